// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulationwindow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// Watches the simulation window for the end of a run as the user sees it:
// the figures set (the export button enabled, which showFigures does last)
// and then each plot painted with them.
class ShownWatcher : public QObject
{
public:
    ShownWatcher(QPushButton *exporter, QWidget *polar, QWidget *swr)
        : m_exporter(exporter), m_polar(polar), m_swr(swr)
    {
        for (QObject *watched : {static_cast<QObject *>(exporter), static_cast<QObject *>(polar),
                                 static_cast<QObject *>(swr)})
            watched->installEventFilter(this);
    }

    void start()
    {
        m_figures = false;
        m_polarPainted = m_swrPainted = false;
        m_figuresNanoseconds = 0;
        m_clock.start();
    }
    bool shown() const { return m_figures && m_polarPainted && m_swrPainted; }
    qint64 figuresNanoseconds() const { return m_figuresNanoseconds; }
    QEventLoop loop;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_exporter && event->type() == QEvent::EnabledChange && m_exporter->isEnabled()
            && !m_figures) {
            m_figures = true;
            m_figuresNanoseconds = m_clock.nsecsElapsed();
        } else if (event->type() == QEvent::Paint && m_figures) {
            // Painted after the figures were set: with the new plots. The
            // loop ends only once the widget has had the event.
            (watched == m_polar ? m_polarPainted : m_swrPainted) = true;
            if (shown())
                loop.quit();
        }
        return false;
    }

private:
    QPushButton *m_exporter;
    QWidget *m_polar;
    QWidget *m_swr;
    QElapsedTimer m_clock;
    bool m_figures = false;
    bool m_polarPainted = false;
    bool m_swrPainted = false;
    qint64 m_figuresNanoseconds = 0;
};

// "Simuler" in the simulation window of the 144 MHz beam with 6 mm elements,
// with Debian's nec2c: from the click to the figures shown and both plots
// painted. The counter "figures" is the time to the figures alone, of which
// nec2c's run is nearly all.
void simulate144(benchmark::State &state)
{
    QWidget calculator;
    SimulationWindow window(&calculator, NecEngine{QStringLiteral(NEC2C)});
    window.setAntenna(SimulatedAntenna{144, QStringLiteral("144")});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    auto *simuler = window.findChild<QPushButton *>(QStringLiteral("simuler"));
    auto *exporter = window.findChild<QPushButton *>(QStringLiteral("exporter"));
    auto *polar = window.findChild<QWidget *>(QStringLiteral("diagrammePolaire"));
    auto *swr = window.findChild<QWidget *>(QStringLiteral("courbeRos"));
    if (!simuler || !exporter || !polar || !swr) {
        state.SkipWithError("the window lacks its button, its export or its plots");
        return;
    }
    ShownWatcher watcher(exporter, polar, swr);
    // A run that never shows its figures fails the benchmark, not the machine.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &watcher.loop, &QEventLoop::quit);
    qint64 figuresNanoseconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The run that opening the window started, or the last iteration's,
        // is over and painted.
        while (window.isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        watcher.start();
        limit.start(30000);
        QTest::mouseClick(simuler, Qt::LeftButton);
        if (!watcher.shown())
            watcher.loop.exec();
        if (!watcher.shown()) {
            state.SkipWithError("the figures and plots were not shown within 30 s");
            return;
        }
        figuresNanoseconds += watcher.figuresNanoseconds();
    }
    state.counters["figures"] =
        benchmark::Counter(double(figuresNanoseconds) * 1e-9, benchmark::Counter::kAvgIterations);
}
BENCHMARK(simulate144)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
