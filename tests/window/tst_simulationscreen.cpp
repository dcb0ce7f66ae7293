// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "appscopes.h"
#include "typecalculate.h"
#include "windowlayout.h"

#include "plotview.h"
#include "simulationwindow.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTransform>

// The simulation window on a 1280 x 1024 screen that the desktop scales to
// 100 %, 150 % and 200 %: 640 x 512 logical pixels at the most.
class TestSimulationScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsThePlotsWhole_data();
    void showsThePlotsWhole();
};

namespace {

// Whether `inner` lies in `outer`, but for the rounding of the plot's
// transform: an edge at -7e-15 where arithmetic with fused multiply-adds
// (arm64) takes it is at 0.
bool within(const QRectF &inner, const QRectF &outer)
{
    constexpr qreal rounding = 1e-9;
    return outer.adjusted(-rounding, -rounding, rounding, rounding).contains(inner);
}

// Far longer than a run of the beam, which takes nec2c a fraction of a second.
constexpr int kRunWait = 60000;

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    qFatal("no screen named %s", qPrintable(name));
}

QString describe(const QRectF &rect)
{
    return QStringLiteral("%1, %2 to %3, %4").arg(rect.left()).arg(rect.top()).arg(rect.right()).arg(rect.bottom());
}

} // namespace

void TestSimulationScreen::initTestCase()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
}

void TestSimulationScreen::showsThePlotsWhole_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<qreal>("ratio"); // device pixels per logical pixel
    QTest::addColumn<int>("points"); // the desktop's font size
    QTest::addColumn<bool>("scrolls"); // the window's controls taller than the screen

    QTest::newRow("100 %") << "sxga100" << 1.0 << 9 << false;
    QTest::newRow("150 %") << "sxga150" << 1.5 << 9 << false;
    QTest::newRow("200 %") << "sxga200" << 2.0 << 9 << false;
    QTest::newRow("200 %, 12 pt: too tall for the screen") << "sxga200" << 2.0 << 12 << true;
}

void TestSimulationScreen::showsThePlotsWhole()
{
    QFETCH(QString, screen);
    QFETCH(qreal, ratio);
    QFETCH(int, points);
    QFETCH(bool, scrolls);
    const FontScope font(QFont(QStringLiteral("DejaVu Sans"), points));
    QScreen *shownOn = screenNamed(screen);

    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    showOn(vesk, shownOn);
    calculate(vesk, QStringLiteral("144"));
    vesk.simulate();
    auto *window = vesk.findChild<SimulationWindow *>(QStringLiteral("simulation"), Qt::FindDirectChildrenOnly);
    QVERIFY(window);
    // Opened again on the screen, as the desktop would place it there.
    window->close();
    window->setScreen(shownOn);
    window->move(shownOn->availableGeometry().topLeft());
    vesk.simulate();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(window->devicePixelRatio(), ratio);

    // The window on the screen, whole.
    const QRect available = window->screen()->availableGeometry();
    QVERIFY2(available.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("the window at %1 on a screen of %2")
                            .arg(describe(window->frameGeometry()), describe(available))));
    for (const char *name : {"diagrammePolaire", "courbeRos"}) {
        auto *view = window->findChild<PlotView *>(QLatin1String(name));
        // Reached by Tab, as a keyboard's user reaches it, which scrolls to it.
        for (int tabs = 0; tabs < 30 && window->focusWidget() != view; ++tabs)
            QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Tab);
        QCOMPARE(window->focusWidget(), view);
        const simulation::plot::Description &plot = view->plot();
        QVERIFY(!plot.primitives.empty());
        // What the window shows of the view, in its coordinates, once the
        // layout that the Tab's scrolling set off has settled.
        QRectF shown;
        const QTransform toView = plotTransform(view->rect(), plot);
        const QRectF box = toView.mapRect(QRectF(0, 0, plot.width, plot.height));
        QTRY_VERIFY2_WITH_TIMEOUT(within(box, shown = view->visibleRegion().boundingRect()),
                 qPrintable(QStringLiteral("%1: the plot at %2, the view shows %3; the window %4 x %5, at least %6 x %7")
                                .arg(QLatin1String(name), describe(box), describe(shown))
                                .arg(window->width())
                                .arg(window->height())
                                .arg(window->minimumSizeHint().width())
                                .arg(window->minimumSizeHint().height())),
                                  2000);
        // Each text of it, the legend's too, within the plot's box.
        const QFontMetricsF metrics(plotFont(view->font()), view);
        for (const simulation::plot::Primitive &primitive : plot.primitives) {
            const auto *text = std::get_if<simulation::plot::Text>(&primitive);
            if (!text)
                continue;
            const QRectF bounds = textBounds(*text, metrics);
            QVERIFY2(within(bounds, QRectF(0, 0, plot.width, plot.height)),
                     qPrintable(QStringLiteral("%1: « %2 » at %3, out of its box")
                                    .arg(QLatin1String(name), QString::fromStdString(text->text), describe(bounds))));
        }
    }
    // A scroll bar where the controls are taller than the screen, and only there.
    const auto *bar = window->findChild<QScrollBar *>(QStringLiteral("defilementVertical"));
    QVERIFY(bar);
    QCOMPARE(bar->isVisible(), scrolls);
}

// The desktop's scale of each screen, as Qt takes it from the desktop, before
// the application starts.
int main(int argc, char *argv[])
{
    qputenv("QT_SCREEN_SCALE_FACTORS", "sxga100=1;sxga150=1.5;sxga200=2");
    QApplication application(argc, argv);
    TestSimulationScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_simulationscreen.moc"
