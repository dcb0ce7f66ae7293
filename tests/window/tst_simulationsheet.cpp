// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "appscopes.h"
#include "runprogram.h"
#include "testhome.h"
#include "typecalculate.h"

#include "plotview.h"
#include "simulationsheet.h"
#include "simulationwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

// The simulation window's figures taken away: on the clipboard, as plain
// text and HTML, and printed, read back from the PDF by poppler's tools.
class TestSimulationSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsEveryFigureAsShown_data();
    void holdsEveryFigureAsShown();
    void printsBothPlots();
    void copiesOnlyASimulation_data();
    void copiesOnlyASimulation();

private:
    std::unique_ptr<FontScope> m_font;
    std::unique_ptr<Vesk> m_vesk;
    SimulationWindow *m_window = nullptr;
    QTemporaryDir m_folder;
    QString m_pdf;
    QString m_status;
};

namespace {

// Far longer than a run of the beam, which takes nec2c a fraction of a second.
constexpr int kRunWait = 60000;

const char *const kFigureNames[] = {"gainAvant", "avantArriere", "impedance",  "rosFrequence", "rosDessous",
                                    "rosDessus", "rosMinimal",   "ouvertureE", "ouvertureH"};


SimulationWindow *simulationOf(const Vesk &vesk)
{
    return vesk.findChild<SimulationWindow *>(QStringLiteral("simulation"), Qt::FindDirectChildrenOnly);
}

// What the clipboard holds: its text, or its HTML as a word processor
// that pastes it reads it.
QString clipboardText(bool html)
{
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    if (!copied)
        return {};
    if (!html)
        return copied->text();
    QTextDocument pasted;
    pasted.setHtml(copied->html());
    return pasted.toPlainText();
}

// The menu that Shift+F10 opens on that widget, and its items with their keys.
QStringList menuItems(QWidget *widget, QList<QAction *> *actions)
{
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier);
    QStringList items;
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
        return items;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    for (QAction *action : menu->actions()) {
        items << action->text() + u'|' + action->shortcut().toString(QKeySequence::PortableText);
        actions->append(action);
    }
    menu->close();
    return items;
}

} // namespace

void TestSimulationSheet::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_font = std::make_unique<FontScope>(QFont(QStringLiteral("DejaVu Sans"), 9));
    m_vesk = std::make_unique<Vesk>();
    m_vesk->setLocale(QLocale(QLocale::French, QLocale::France));
    m_vesk->show();
    calculate(*m_vesk, QStringLiteral("144"));
    m_vesk->simulate();
    m_window = simulationOf(*m_vesk);
    QVERIFY(m_window);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isRunning(), kRunWait);
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("gainAvant"))->text(), QStringLiteral("Gain avant : 9,99 dBi"));
    // What the window said of the antenna, which the export's message then
    // replaces on the window, and not on the sheet.
    m_status = m_window->findChild<QLabel *>(QStringLiteral("etat"))->text();
    QVERIFY(m_window->exportModelTo(m_folder.filePath(QStringLiteral("antenne.nec"))));
    QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("etat"))->text() != m_status);

    m_pdf = m_folder.filePath(QStringLiteral("simulation.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(m_pdf);
    const std::optional<SimulationSheet> sheet = m_window->sheet();
    QVERIFY(sheet);
    QCOMPARE(simulationFileName(*sheet), QStringLiteral("simulation-antenne-144-MHz.pdf"));
    printSimulation(*sheet, &printer);
}

void TestSimulationSheet::holdsEveryFigureAsShown_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("tabbed"); // each figure a line: its name, a tab, its value

    QTest::newRow("the clipboard's text") << "text" << true;
    QTest::newRow("the clipboard's HTML, pasted") << "html" << false;
    QTest::newRow("the PDF, as a reader finds its text") << "pdf" << false;
}

void TestSimulationSheet::holdsEveryFigureAsShown()
{
    QFETCH(QString, where);
    QFETCH(bool, tabbed);

    QString text;
    if (where == u"pdf") {
        text = QString::fromUtf8(run(QStringLiteral(PDFTOTEXT), {QStringLiteral("-layout"), m_pdf, QStringLiteral("-")}));
    } else {
        QApplication::clipboard()->clear();
        m_window->activateWindow();
        QTest::keyClick(m_window->findChild<QWidget *>(QStringLiteral("diagrammePolaire")), Qt::Key_C,
                        Qt::ControlModifier | Qt::ShiftModifier);
        text = clipboardText(where == u"html");
    }
    const QString simplified = text.simplified();
    const auto holds = [&](const QString &shown) {
        return simplified.contains(shown.simplified());
    };
    const QString shownIn = QStringLiteral("\n--- in ---\n") + text;
    QStringList expected{m_window->windowTitle(), m_status,
                         m_window->findChild<QLabel *>(QStringLiteral("conseils"))->text()};
    // Each plot's name, as the sheet writes it below the plot.
    for (const char *name : {"diagrammePolaire", "courbeRos"})
        expected << QString::fromStdString(m_window->findChild<PlotView *>(QLatin1String(name))->plot().name);
    for (const QString &shown : std::as_const(expected))
        QVERIFY2(!shown.isEmpty() && holds(shown), qPrintable(shown + shownIn));
    for (const char *name : kFigureNames) {
        // "Gain avant : 9,99 dBi": what it measures, then its value and unit.
        const QStringList shown = m_window->findChild<QLabel *>(QLatin1String(name))->text().split(QStringLiteral(" : "));
        QCOMPARE(shown.size(), 2);
        QVERIFY2(holds(shown[0] + u' ' + shown[1]), qPrintable(shown.join(u'|') + shownIn));
        if (tabbed)
            QVERIFY2(text.split(u'\n').contains(shown[0] + u'\t' + shown[1]), qPrintable(shown.join(u'|') + shownIn));
    }
}

void TestSimulationSheet::printsBothPlots()
{
    // Their texts as text: the angles, the legend, the SWR scale.
    const QString text =
        QString::fromUtf8(run(QStringLiteral(PDFTOTEXT), {QStringLiteral("-layout"), m_pdf, QStringLiteral("-")})).simplified();
    for (const char *label : {"Plan E (des éléments)", "Plan H (à travers les éléments)", "150°", "−30 dB", "144"})
        QVERIFY2(text.contains(QString::fromUtf8(label)), label);
    // Each plot's name below it, in its column: the polar plot's on the
    // left, below its legend, the SWR plot's on the right.
    const QString boxes = QString::fromUtf8(run(QStringLiteral(PDFTOTEXT), {QStringLiteral("-bbox"), m_pdf, QStringLiteral("-")}));
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re"));
    QMap<QString, QPointF> firstAt; // each word's first place: its left and its top
    QMap<QString, double> lastBottom;
    for (const QRegularExpressionMatch &match : word.globalMatch(boxes)) {
        if (!firstAt.contains(match.captured(4)))
            firstAt.insert(match.captured(4), {match.captured(1).toDouble(), match.captured(2).toDouble()});
        lastBottom.insert(match.captured(4), match.captured(3).toDouble());
    }
    const double middle = QPageSize(QPageSize::A4).rect(QPageSize::Point).width() / 2;
    QVERIFY2(firstAt.contains(QStringLiteral("Diagramme")) && firstAt.value(QStringLiteral("Diagramme")).x() < middle, qPrintable(boxes));
    QVERIFY2(firstAt.value(QStringLiteral("Diagramme")).y() > lastBottom.value(QStringLiteral("Plan")), qPrintable(boxes));
    QVERIFY2(firstAt.contains(QStringLiteral("Courbe")) && firstAt.value(QStringLiteral("Courbe")).x() > middle, qPrintable(boxes));
    QVERIFY2(firstAt.value(QStringLiteral("Courbe")).y() > lastBottom.value(QStringLiteral("(MHz)")), qPrintable(boxes));

    // One page, each curve drawn in its colour.
    run(QStringLiteral(PDFTOPPM), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-aa"), QStringLiteral("no"),
                                   QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-png"), m_pdf,
                                   m_folder.filePath(QStringLiteral("page"))});
    const QStringList pages = QDir(m_folder.path()).entryList({QStringLiteral("page*.png")});
    QCOMPARE(pages.size(), 1);
    const QImage page(m_folder.filePath(pages.first()));
    qsizetype eplane = 0, blue = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y) & 0xFFFFFF;
            eplane += pixel == 0xE04030;
            blue += pixel == 0x3070E0;
        }
    }
    // Lines hundreds of pixels long, a pixel or two thick.
    QVERIFY2(eplane > 300, qPrintable(QString::number(eplane)));
    QVERIFY2(blue > 300, qPrintable(QString::number(blue)));
}

void TestSimulationSheet::copiesOnlyASimulation_data()
{
    QTest::addColumn<QString>("frequency"); // calculated first, or none
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<bool>("simulated");

    QTest::newRow("before Calculer") << QString() << "6" << false;
    QTest::newRow("elements as thick as a segment") << "144" << "60" << false;
    QTest::newRow("144 MHz, 6 mm") << "144" << "6" << true;
}

void TestSimulationSheet::copiesOnlyASimulation()
{
    QFETCH(QString, frequency);
    QFETCH(QString, diameter);
    QFETCH(bool, simulated);

    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    vesk.show();
    if (!frequency.isNull())
        calculate(vesk, frequency);
    vesk.simulate();
    SimulationWindow *window = simulationOf(vesk);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    auto *box = window->findChild<QLineEdit *>(QStringLiteral("diametre"));
    box->setText(diameter);
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    QVERIFY(QTest::qWaitForWindowActive(window));

    QList<QAction *> actions;
    auto *plot = window->findChild<QWidget *>(QStringLiteral("courbeRos"));
    QCOMPARE(menuItems(plot, &actions), QStringList({"Copier la simulation|Ctrl+Shift+C", "Imprimer…|Ctrl+P"}));
    for (const QAction *action : std::as_const(actions))
        QCOMPARE(action->isEnabled(), simulated);

    const QString before = QStringLiteral("avant la copie");
    QApplication::clipboard()->setText(before);
    QTest::keyClick(plot, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(clipboardText(false) != before, simulated);
    QCOMPARE(window->sheet().has_value(), simulated);
}

int main(int argc, char *argv[])
{
    useTestHome(VESK_TEST_HOME, VESK_TEST_LOCALES);
    QApplication application(argc, argv);
    TestSimulationSheet test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_simulationsheet.moc"
