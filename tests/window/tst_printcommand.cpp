// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "testhome.h"
#include "typecalculate.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

// "Imprimer…" as a user runs it, with no printer installed: from its key or
// from the window's menu, through the system's print dialog, which the test
// answers as the user would, with Return.
class TestPrintCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void savesTheProposedFile_data();
    void savesTheProposedFile();
};

namespace {

// What the user was shown, and did.
struct Answer
{
    QString printer; // the printer chosen in the dialog
    QString file; // the file it proposes
    QStringList unexpected; // any other dialog, by its text
};

// Answers each dialog as it opens while the command runs: the print dialog
// with Return, after reading what it proposes; any other, which the user
// should not meet, with Escape.
class Answerer : public QObject
{
public:
    Answer answer;
    Answerer() { QApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow())
            // Once it is shown and its event loop runs.
            QTimer::singleShot(0, dialog, [this, dialog] { look(dialog); });
        return false;
    }

private:
    void look(QDialog *dialog)
    {
        Qt::Key key = Qt::Key_Escape;
        if (auto *print = qobject_cast<QPrintDialog *>(dialog); print && !m_answered) {
            m_answered = true;
            m_print = print;
            answer.printer = print->findChild<QComboBox *>(QStringLiteral("printers"))->currentText();
            answer.file = print->findChild<QLineEdit *>(QStringLiteral("filename"))->text();
            key = Qt::Key_Return;
        } else if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            answer.unexpected << box->text();
        } else {
            answer.unexpected << QString::fromLatin1(dialog->metaObject()->className());
        }
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key);
        // A dialog that the print dialog opened leaves it open: it is
        // closed as the user would, who then gives up.
        if (m_print && dialog != m_print)
            QTimer::singleShot(0, m_print, [this] { m_print->reject(); });
    }

    QPointer<QPrintDialog> m_print;
    bool m_answered = false;
};

QString documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The size of the PDF's page, in points, as its MediaBox says.
QSizeF pageSize(const QByteArray &pdf)
{
    static const QRegularExpression box(QStringLiteral(R"(/MediaBox \[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

} // namespace

void TestPrintCommand::init()
{
    QDir(QDir::homePath()).removeRecursively();
    QVERIFY(QDir().mkpath(QDir::homePath()));
}

void TestPrintCommand::savesTheProposedFile_data()
{
    QTest::addColumn<bool>("fromMenu"); // or else Ctrl+P
    QTest::addColumn<bool>("documentsFolder"); // whether the home has one
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file"); // from the home

    QTest::newRow("Ctrl+P at 144") << false << true << "144" << "Documents/antenne-144-MHz.pdf";
    QTest::newRow("the menu's Imprimer… at 144.5") << true << true << "144.5" << "Documents/antenne-144-5-MHz.pdf";
    QTest::newRow("no documents folder: in the home") << false << false << "144" << "antenne-144-MHz.pdf";
}

void TestPrintCommand::savesTheProposedFile()
{
    QFETCH(bool, fromMenu);
    QFETCH(bool, documentsFolder);
    QFETCH(QString, typed);
    QFETCH(QString, file);
    if (documentsFolder)
        QVERIFY(QDir::home().mkdir(QStringLiteral("Documents")));
    QCOMPARE(documents(), QDir::home().filePath(QStringLiteral("Documents")));

    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    vesk.show();
    QVERIFY(QTest::qWaitForWindowActive(&vesk));
    calculate(vesk, typed);

    Answerer answerer;
    if (fromMenu) {
        auto *picture = vesk.findChild<QWidget *>(QStringLiteral("Image1"));
        const QPoint at = picture->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, picture->mapToGlobal(at));
        QApplication::sendEvent(picture, &click);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *print = menu->findChild<QAction *>(QStringLiteral("imprimer"));
        QVERIFY(print);
        // Chosen as from the keyboard, the command highlighted and Return
        // pressed: Qt 6.8's menu takes no click this soon after it opened.
        menu->setActiveAction(print);
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        QTest::keyClick(vesk.focusWidget(), Qt::Key_P, Qt::ControlModifier);
    }
    // The dialog proposed the file, which Return saved, and nothing else came.
    const Answer &answer = answerer.answer;
    QCOMPARE(answer.printer, QStringLiteral("Print to File (PDF)"));
    const QString expected = QDir::home().filePath(file);
    QCOMPARE(answer.file, expected);
    QCOMPARE(answer.unexpected, QStringList());
    QFile pdf(expected);
    QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(expected));
    const QByteArray content = pdf.readAll();
    QVERIFY(content.startsWith("%PDF"));
    // On the page the user's paper has: with no printer, Qt's, A4, as
    // French regional settings have it too.
    QCOMPARE(pageSize(content), QPageSize(QPageSize::A4).size(QPageSize::Point));
}

// A home of the test's own, in its build folder, for the documents folder
// that the command proposes and for what Qt keeps, where no printer can be
// found: none that the machine has can be printed on.
int main(int argc, char *argv[])
{
    // French regional settings, paper among them.
    useTestHome(VESK_TEST_HOME, VESK_TEST_LOCALES);
    qputenv("CUPS_SERVER", VESK_TEST_HOME "/no-cups-server");
    QApplication application(argc, argv);
    TestPrintCommand test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printcommand.moc"
