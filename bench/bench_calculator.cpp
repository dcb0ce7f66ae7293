// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation.h"
#include "dimensions.h"
#include "numbertext.h"
#include "vesk.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void computeDimensions(benchmark::State &state)
{
    double frequency = 144.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frequency);
        benchmark::DoNotOptimize(ComputeDimensions(frequency));
    }
}
BENCHMARK(computeDimensions);

void readTypicalText(benchmark::State &state)
{
    const QString text = QStringLiteral("144.5");
    for (auto _ : state)
        benchmark::DoNotOptimize(leadingNumber(text));
}
BENCHMARK(readTypicalText);

// The reading is linear in the length of the text, up to what the box holds.
void readLongText(benchmark::State &state)
{
    QString text = QStringLiteral("144.");
    while (text.size() < state.range(0))
        text += QLatin1Char(char('0' + text.size() % 10));
    for (auto _ : state)
        benchmark::DoNotOptimize(leadingNumber(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(readLongText)->RangeMultiplier(4)->Range(500, 32000)->Complexity(benchmark::oN);

void writeTwelveValues(benchmark::State &state)
{
    const DimensionSet dimensions = ComputeDimensions(144.0);
    const QLocale french(QLocale::French, QLocale::France);
    for (auto _ : state) {
        for (const auto &field : kDimensionFields)
            benchmark::DoNotOptimize(numberText(dimensions.*field.value, french));
    }
}
BENCHMARK(writeTwelveValues);

// Text of the box to the twelve texts of the fields.
void calculateTexts(benchmark::State &state)
{
    const QString text = QStringLiteral("144");
    const QLocale french(QLocale::French, QLocale::France);
    for (auto _ : state)
        benchmark::DoNotOptimize(calculate(text, french));
}
BENCHMARK(calculateTexts);

// A click on "Calculer" in a real window, to the twelve labels holding their
// new texts; with repaint, also until the window has drawn them. The counter
// "command" is the share of the command itself, from the button's released
// signal to the end of its clicked signal.
void clickCalculer(benchmark::State &state)
{
    const bool repaint = state.range(0) != 0;
    Vesk vesk;
    vesk.show();
    if (!QTest::qWaitForWindowExposed(&vesk)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    auto *freq = vesk.findChild<QLineEdit *>(QStringLiteral("Freq"));
    auto *calculer = vesk.findChild<QPushButton *>(QStringLiteral("Command1"));
    auto *longueur = vesk.findChild<QLabel *>(QStringLiteral("Longueur"));

    QElapsedTimer command;
    qint64 commandNanoseconds = 0;
    QObject::connect(calculer, &QPushButton::released, calculer, [&command] { command.start(); });
    // Connected after the window's own handler, so it runs when that is done.
    QObject::connect(calculer, &QPushButton::clicked, calculer,
                     [&] { commandNanoseconds += command.nsecsElapsed(); });

    const QString texts[] = {QStringLiteral("144"), QStringLiteral("432")};
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freq->setText(texts[i++ % 2]); // new texts every time, as a user's would be
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::mouseClick(calculer, Qt::LeftButton);
        if (repaint)
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(longueur->text());
    }
    state.counters["command"] = benchmark::Counter(double(commandNanoseconds) * 1e-9,
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(clickCalculer)->ArgName("repaint")->Arg(0)->Arg(1);

// What the toolkit alone takes for the same click: a button of the same size
// and text, in a window of the same size, with nothing connected. Qt repaints
// a push button as it is pressed and as it is released, before any command.
void clickPlainButton(benchmark::State &state)
{
    const Vesk vesk; // only for its sizes
    const QPushButton *calculer = vesk.findChild<QPushButton *>(QStringLiteral("Command1"));
    QWidget window;
    window.setFixedSize(vesk.size());
    QPushButton button(calculer->text(), &window);
    button.setGeometry(calculer->geometry());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::mouseClick(&button, Qt::LeftButton);
    }
}
BENCHMARK(clickPlainButton);

} // namespace
