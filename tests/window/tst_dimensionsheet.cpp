// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "appscopes.h"
#include "frequencytexts.h"
#include "typecalculate.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTest>

// The dimensions taken away from the window: copied, and in the menu that
// offers them.
class TestDimensionSheet : public QObject
{
    Q_OBJECT

private slots:
    void copiesWhatTheWindowShows_data();
    void copiesWhatTheWindowShows();
    void makesTheSheetFromACalculation();
    void offersTheMenuOverTheWindow_data();
    void offersTheMenuOverTheWindow();
    void opensTheMenuOnce();
    void printsOnePage();
    void namesTheFileAfterTheFrequency_data();
    void namesTheFileAfterTheFrequency();
};

namespace {

// The lines of the sheet, each what it measures and its value.
QString lines(const QStringList &values, const QString &frequency)
{
    const QStringList what{"Element 1", "Element 2", "Element 3", "Element 4", "Dipole", "Réflecteur",
                           "Ecart A",   "Ecart B",   "Ecart C",   "Ecart D",   "Ecart E", "Longeur de l'antenne"};
    QString text = QStringLiteral("Fréquence en MHz\t") + frequency + u'\n';
    for (qsizetype i = 0; i < what.size(); ++i)
        text += what[i] + QStringLiteral(" (cm)\t") + values[i] + u'\n';
    return text;
}

QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace

void TestDimensionSheet::copiesWhatTheWindowShows_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed"); // none: no "Calculer" yet
    QTest::addColumn<QString>("expected");

    const QLocale french(QLocale::French, QLocale::France), english(QLocale::English, QLocale::UnitedKingdom);
    const QStringList at144 = frequencyTexts(u"144").texts, at144English = frequencyTexts(u"144, point").texts;
    const QStringList zeros(12, QStringLiteral("0"));
    QStringList atStart = zeros;
    atStart.last().clear();

    QTest::newRow("144, French") << french << "144" << lines(at144, "144");
    QTest::newRow("144, English") << english << "144" << lines(at144English, "144");
    QTest::newRow("144.5 MHz, French: the frequency as read")
        << french << "144.5 MHz" << lines(frequencyTexts(u"trailing unit, comma").texts, "144,5");
    QTest::newRow("no frequency: zeros") << french << "abc" << lines(zeros, "0");
    QTest::newRow("before the first Calculer: as shown") << french << QString() << lines(atStart, QString());
}

void TestDimensionSheet::copiesWhatTheWindowShows()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    Vesk vesk;
    vesk.setLocale(locale);
    vesk.show();
    QVERIFY(QTest::qWaitForWindowActive(&vesk));
    if (!typed.isNull())
        calculate(vesk, typed);
    QApplication::clipboard()->clear();
    // From the frequency box, whose own Ctrl+C copies its selection.
    auto *freq = vesk.findChild<QLineEdit *>(QStringLiteral("Freq"));
    freq->setFocus();
    QTest::keyClick(freq, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);

    const QMimeData *copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->text(), expected);
    // The same lines as the rows of a table, each with its two cells, as a
    // word processor reads them.
    QTextDocument pasted;
    pasted.setHtml(copied->html());
    QTextTable *table = nullptr;
    for (QTextFrame *frame : pasted.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable *>(frame);
    QVERIFY(table);
    QStringList rows;
    for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            QTextCursor text(cell.firstCursorPosition());
            text.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
            cells << text.selectedText();
        }
        rows << cells.join(u'\t') + u'\n';
    }
    QCOMPARE(rows.join(QString()), expected);
}

void TestDimensionSheet::makesTheSheetFromACalculation()
{
    // Each value its own, to see where it goes.
    Calculation calculation{QStringLiteral("144,5"), {}};
    for (std::size_t i = 0; i < calculation.dimensions.size(); ++i)
        calculation.dimensions[i] = QString::number(i + 1) + QStringLiteral(",5");
    const DimensionSheet sheet = dimensionSheet(calculation);
    QCOMPARE(sheet.title, QStringLiteral("Calcul antenne VESK - Orsendil"));
    QStringList values;
    for (const QString &value : calculation.dimensions)
        values << value;
    QCOMPARE(sheetText(sheet), lines(values, QStringLiteral("144,5")));
    QCOMPARE(sheetFileName(sheet), QStringLiteral("antenne-144-5-MHz.pdf"));
}

void TestDimensionSheet::offersTheMenuOverTheWindow_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("byKeyboard"); // Shift+F10, or else a right click
    QTest::addColumn<bool>("ours"); // or else the control's own menu

    QTest::newRow("right click on the picture") << "Image1" << false << true;
    QTest::newRow("right click on a result field") << "EL1" << false << true;
    QTest::newRow("right click on a caption") << "Label8" << false << true;
    QTest::newRow("right click on Quitter") << "Command2" << false << true;
    QTest::newRow("Shift+F10 on Calculer") << "Command1" << true << true;
    QTest::newRow("right click in the frequency box: its own") << "Freq" << false << false;
}

void TestDimensionSheet::offersTheMenuOverTheWindow()
{
    QFETCH(QString, control);
    QFETCH(bool, byKeyboard);
    QFETCH(bool, ours);

    Vesk vesk;
    vesk.show();
    QVERIFY(QTest::qWaitForWindowActive(&vesk));
    auto *widget = vesk.findChild<QWidget *>(control);
    if (byKeyboard) {
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier);
    } else {
        // What the window system turns a right click into.
        const QPoint at = widget->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &click);
    }
    QTRY_VERIFY(openMenu());
    QMenu *menu = openMenu();
    QStringList items;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            items << action->text() + u'|' + action->shortcut().toString(QKeySequence::PortableText);
    }
    const QStringList ourItems{"Copier les dimensions|Ctrl+Shift+C", "Imprimer…|Ctrl+P", "Simuler l'antenne…|F5"};
    if (ours) {
        QCOMPARE(items, ourItems);
        // Opened from the keyboard, on its first item.
        QCOMPARE(menu->activeAction() == menu->actions().constFirst(), byKeyboard);
    }
    else
        QVERIFY(items.size() > 2 && !items.contains(ourItems.first()));
    menu->close();
    // Not a widget of the window's until asked for.
    QVERIFY(!openMenu());
}

void TestDimensionSheet::opensTheMenuOnce()
{
    Vesk vesk;
    vesk.show();
    QVERIFY(QTest::qWaitForWindowActive(&vesk));
    auto *menu = vesk.findChild<QMenu *>(QStringLiteral("menuDimensions"));
    QSignalSpy shown(menu, &QMenu::aboutToShow);
    // Shift+F10 on a button, then the request that Windows sends for the
    // same key once the button has let it pass.
    auto *calculer = vesk.findChild<QPushButton *>(QStringLiteral("Command1"));
    calculer->setFocus();
    QTest::keyClick(calculer, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(openMenu());
    const QPoint at = calculer->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, calculer->mapToGlobal(at));
    QApplication::sendEvent(calculer, &request);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(openMenu(), menu);
    menu->close();
}

void TestDimensionSheet::printsOnePage()
{
    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    calculate(vesk, QStringLiteral("144"));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QCOMPARE(sheetFileName(vesk.dimensionSheet()), QStringLiteral("antenne-144-MHz.pdf"));
    const QString file = folder.filePath(sheetFileName(vesk.dimensionSheet()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printSheet(vesk.dimensionSheet(), &printer);
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray content = pdf.readAll();
    QVERIFY(content.startsWith("%PDF"));
    QCOMPARE(content.count("/Type /Page\n") + content.count("/Type /Page "), 1);
}

void TestDimensionSheet::namesTheFileAfterTheFrequency_data()
{
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("expected"); // none: only within bounds

    QTest::newRow("whole") << "144" << "antenne-144-MHz.pdf";
    QTest::newRow("decimal comma") << "144,5" << "antenne-144-5-MHz.pdf";
    QTest::newRow("decimal point") << "144.5" << "antenne-144-5-MHz.pdf";
    QTest::newRow("before Calculer: what the box holds") << "1/2\\:*?\"<>|" << "antenne-1-2---------MHz.pdf";
    QTest::newRow("a full box of digits") << QString(32767, u'9') << QString();
    QTest::newRow("a full box of accented letters") << QString(32767, u'é') << QString();
    QTest::newRow("a full box of emoji") << QString::fromUtf16(u"\U0001F4E1").repeated(32767 / 2) << QString();
}

void TestDimensionSheet::namesTheFileAfterTheFrequency()
{
    QFETCH(QString, frequency);
    QFETCH(QString, expected);

    DimensionSheet sheet;
    sheet.frequency.value = frequency;
    const QString name = sheetFileName(sheet);
    if (!expected.isNull())
        QCOMPARE(name, expected);
    // Within what every file system takes: 255 bytes (ext4) and 255 UTF-16
    // units (NTFS), of whole characters.
    QVERIFY2(name.toUtf8().size() <= 255 && name.size() <= 255, qPrintable(QString::number(name.toUtf8().size())));
    QVERIFY(name.startsWith(u"antenne-") && name.endsWith(u"-MHz.pdf"));
    QVERIFY(!name.contains(u'/') && !name.contains(u'\\') && name.isValidUtf16());
}

QTEST_MAIN(TestDimensionSheet)
#include "tst_dimensionsheet.moc"
