// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deck.h"
#include "figures.h"

#include <string>
#include <string_view>
#include <vector>

namespace simulation {

// A value as French writes it: `decimals` digits after a decimal comma, a
// minus sign (U+2212) before a negative value, none before a value that
// rounds to zero.
std::string FrenchDecimal(double value, int decimals);

// The same with at most `decimals` digits after the comma, and none that
// ends it with a zero: "6", "6,5".
std::string FrenchNumber(double value, int decimals);

// A standing wave ratio to hundredths, or "infini".
std::string StandingWaveRatioText(double swr);

// One figure of a simulation as the window and the page show it.
struct FigureLine
{
    // What it measures, in French: "Gain avant".
    std::string name;
    // Its value with its unit: "9,99 dBi".
    std::string value;
    // "Gain avant : 9,99 dBi".
    std::string text() const { return name + " : " + value; }
};

// A text as a screen reader should say it: "dBi" as "décibels isotropes",
// "dB" as "décibels" (each a word of its own, not "dBm"), "Ω" as "ohms" and
// the minus sign (U+2212) as "moins ", where espeak says "oméga" and the
// English "minus". The window, the page and the page's generator all take
// this one, so that a listener hears the same everywhere.
std::string SpokenText(std::string_view shown);

// The figures in the order they are read: forward gain, front-to-back, feed
// impedance, the SWR at the design frequency and either side of it, the
// lowest SWR and where, the two beamwidths.
std::vector<FigureLine> FigureLines(const Figures &figures, const DeckSettings &settings, Feed feed);

// Below it, the standing wave ratio on the feed's cable calls for a
// matching device.
inline constexpr double kMatchedStandingWaveRatio = 1.5;
// Below it, the front-to-back ratio is poor for a six-element beam.
inline constexpr double kPoorFrontToBackDb = 15;
// Beyond it, as a fraction of the design frequency, the best match is said
// to lie away from it.
inline constexpr double kBestMatchOffset = 0.005;

// The plain sentences that the figures call for, each on its own: the
// feed impedance needs a matching device for the chosen cable; the best
// match lies some per cent below or above the design frequency; the
// front-to-back is poor with this diameter.
std::vector<std::string> Advice(const Figures &figures, const DeckSettings &settings, Feed feed);

// Why nothing is simulated, as one French sentence; empty for None.
std::string ModelLimitSentence(ModelLimit limit);

// Why nec2c's output gives no figures, as the window says it: the error of
// the reader or of ComputeFigures with its message; empty for None.
std::string ReadErrorSentence(ReadError error, const std::string &message);

} // namespace simulation
