// SPDX-License-Identifier: GPL-3.0-or-later
#include "deck.h"
#include "figures.h"
#include "necoutput.h"
#include "necrun.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

using namespace simulation;

namespace {

DeckSettings settingsAt(double frequencyMHz)
{
    DeckSettings settings;
    settings.frequencyMHz = frequencyMHz;
    return settings;
}

void writeDeck(benchmark::State &state)
{
    const Geometry beam = BeamGeometry(ComputeDimensions(144), 6);
    const DeckSettings settings = settingsAt(144);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteDeck(beam, settings));
}
BENCHMARK(writeDeck);

// nec2c's whole run of the beam's deck as the window asks for it: 45
// frequencies and two cuts at 1°, from writing the deck in a temporary
// folder to its output read back.
std::string beamOutput()
{
    const Deck deck = WriteDeck(BeamGeometry(ComputeDimensions(144), 6), settingsAt(144));
    return RunNec2c(deck.text).output;
}

void runNec2c(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(beamOutput());
}
BENCHMARK(runNec2c)->Unit(benchmark::kMillisecond);

void readOutputAndFigures(benchmark::State &state)
{
    const std::string output = beamOutput();
    state.counters["bytes"] = double(output.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeFigures(ReadNecOutput(output), settingsAt(144), Feed::Dipole));
}
BENCHMARK(readOutputAndFigures)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
