// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deck.h"
#include "necoutput.h"

#include <complex>
#include <optional>

namespace simulation {

// How the beam is fed. The deck always models the plain dipole, a single
// wire; a folded dipole's figures are derived from it here and nowhere else.
enum class Feed {
    // The dipole, split at its centre, on 50 Ω coaxial cable.
    Dipole,
    // A half-wave folded dipole of two equal conductors on 200 Ω (as a 4:1
    // half-wave coaxial balun gives from 50 Ω). Its input impedance is four
    // times the plain dipole's: the antenna current divides equally between
    // the two conductors, so that the same radiated power flows with half the
    // current at the feed. This leaves out the current of the two conductors
    // as a shorted line, whose impedance is infinite at half-wave resonance
    // and, for this beam's dipole (0.48 wavelength) and conductors a few
    // diameters apart, well over ten times the folded dipole's within the
    // sweep: the rule is the model's own approximation within that range.
    // With it, the SWR against 200 Ω is that of the plain dipole against 50 Ω.
    FoldedDipole,
};

// What the SWR is measured against: 50 Ω or 200 Ω.
double ReferenceImpedanceOhms(Feed feed);

// The feed's input impedance from the plain dipole's, as nec2c gave it.
std::complex<double> FeedImpedanceOhms(Feed feed, std::complex<double> dipoleOhms);

// The standing wave ratio of a load on a line of a real impedance; infinite
// for a load that returns all the power (no positive resistance).
double StandingWaveRatio(std::complex<double> loadOhms, double lineOhms);

// The figures of a simulated beam, all from nec2c's printed results.
struct Figures
{
    // Along the boom, forwards (phi 0° in the E plane).
    double forwardGainDbi = 0;
    // The forward gain less the gain straight behind (phi 180°); infinite
    // where nec2c finds no field behind.
    double frontToBackDb = 0;
    // At the design frequency, of the feed.
    std::complex<double> feedImpedanceOhms;
    double standingWaveRatio = 0;
    // At the design frequency less and plus DeckSettings::nearOffset.
    double standingWaveRatioBelow = 0;
    double standingWaveRatioAbove = 0;
    // The swept frequency of the lowest SWR, and that SWR.
    double bestFrequencyMHz = 0;
    double bestStandingWaveRatio = 0;
    // The full angle between the directions either side of forward where
    // the gain has fallen 3 dB, the crossings found by linear interpolation
    // in dB between neighbouring directions; none where it never falls that
    // far.
    std::optional<double> beamwidthEDegrees;
    std::optional<double> beamwidthHDegrees;
};

struct SimulationFigures
{
    // The reader's error, or Malformed with a message naming, in French,
    // what the output lacks of what WriteDeck asked for.
    ReadError error = ReadError::None;
    std::string message;
    Figures figures;
};

// The figures from nec2c's output for a deck that WriteDeck wrote with these
// settings.
SimulationFigures ComputeFigures(const NecOutput &output, const DeckSettings &settings, Feed feed);

} // namespace simulation
