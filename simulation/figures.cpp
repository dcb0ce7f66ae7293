// SPDX-License-Identifier: GPL-3.0-or-later
#include "figures.h"

#include <cmath>
#include <functional>
#include <limits>

namespace simulation {

namespace {

// nec2c prints frequencies to five significant digits, so that what it
// printed lies within half a unit of the fifth of the frequency asked.
constexpr double kFrequencyTolerance = 1e-4;
// Its angles are printed to hundredths of a degree.
constexpr double kAngleTolerance = 0.005;
// What it prints for the gain of a direction with no field at all.
constexpr double kNoField = -999.99;

const FrequencyResult *atFrequency(const NecOutput &output, double frequencyMHz)
{
    const FrequencyResult *nearest = nullptr;
    for (const FrequencyResult &result : output.frequencies) {
        const double distance = std::fabs(result.frequencyMHz - frequencyMHz);
        if (distance <= kFrequencyTolerance * frequencyMHz
            && (!nearest || distance < std::fabs(nearest->frequencyMHz - frequencyMHz)))
            nearest = &result;
    }
    return nearest;
}

// The difference of two angles, folded into -180° to 180°.
double angleBetween(double a, double b)
{
    return std::remainder(a - b, 360.0);
}

// A pattern cut: the direction of each point is one of its two angles.
struct Cut
{
    const Pattern &points;
    double PatternPoint::*angle;

    std::optional<double> gainAt(double degrees) const
    {
        for (const PatternPoint &point : points) {
            if (std::fabs(angleBetween(point.*angle, degrees)) < kAngleTolerance)
                return point.totalDbi <= kNoField ? -std::numeric_limits<double>::infinity() : point.totalDbi;
        }
        return std::nullopt;
    }

    // How far from `forward`, stepping by `step` degrees, the gain first
    // falls to `level`; none when it does not within half a turn.
    std::optional<double> crossing(double forward, double step, double level) const
    {
        double previous = *gainAt(forward);
        for (int k = 1; k * std::fabs(step) <= 180 + kAngleTolerance; ++k) {
            const auto gain = gainAt(forward + k * step);
            if (!gain)
                return std::nullopt;
            if (*gain <= level)
                return std::fabs(step) * ((k - 1) + (previous - level) / (previous - *gain));
            previous = *gain;
        }
        return std::nullopt;
    }

    std::optional<double> beamwidth(double forward) const
    {
        if (points.size() < 2 || !gainAt(forward) || !std::isfinite(*gainAt(forward)))
            return std::nullopt;
        const double step = std::fabs(angleBetween(points[1].*angle, points[0].*angle));
        if (step < kAngleTolerance)
            return std::nullopt;
        const double level = *gainAt(forward) - 3;
        const auto ahead = crossing(forward, step, level);
        const auto behind = crossing(forward, -step, level);
        if (!ahead || !behind)
            return std::nullopt;
        return *ahead + *behind;
    }
};

SimulationFigures missing(std::string what)
{
    return {ReadError::Malformed, "il y manque " + std::move(what), {}};
}

} // namespace

double ReferenceImpedanceOhms(Feed feed)
{
    return feed == Feed::FoldedDipole ? 200.0 : 50.0;
}

std::complex<double> FeedImpedanceOhms(Feed feed, std::complex<double> dipoleOhms)
{
    return feed == Feed::FoldedDipole ? 4.0 * dipoleOhms : dipoleOhms;
}

double StandingWaveRatio(std::complex<double> loadOhms, double lineOhms)
{
    if (!(loadOhms.real() > 0))
        return std::numeric_limits<double>::infinity();
    const double reflection = std::abs((loadOhms - lineOhms) / (loadOhms + lineOhms));
    return (1 + reflection) / (1 - reflection);
}

SimulationFigures ComputeFigures(const NecOutput &output, const DeckSettings &settings, Feed feed)
{
    if (output.error != ReadError::None)
        return {output.error, output.message, {}};

    const double f = settings.frequencyMHz;
    const double line = ReferenceImpedanceOhms(feed);
    auto swrAt = [&](double frequencyMHz) -> std::optional<double> {
        const FrequencyResult *result = atFrequency(output, frequencyMHz);
        if (!result)
            return std::nullopt;
        return StandingWaveRatio(FeedImpedanceOhms(feed, result->impedanceOhms), line);
    };

    // The design frequency's patterns come last, after the sweep.
    const FrequencyResult *design = nullptr;
    for (const FrequencyResult &result : output.frequencies) {
        if (std::fabs(result.frequencyMHz - f) <= kFrequencyTolerance * f && result.patterns.size() == 2)
            design = &result;
    }
    if (!design)
        return missing("les diagrammes des plans E et H à la fréquence de travail");

    Figures figures;
    const Cut ePlane{design->patterns[0], &PatternPoint::phiDegrees};
    const Cut hPlane{design->patterns[1], &PatternPoint::thetaDegrees};
    const auto forward = ePlane.gainAt(0);
    const auto back = ePlane.gainAt(180);
    if (!forward || !back)
        return missing("les gains vers l'avant et vers l'arrière");
    if (!std::isfinite(*forward))
        return missing("le champ vers l'avant");
    figures.forwardGainDbi = *forward;
    figures.frontToBackDb = *forward - *back;
    figures.beamwidthEDegrees = ePlane.beamwidth(0);
    figures.beamwidthHDegrees = hPlane.beamwidth(90);

    figures.feedImpedanceOhms = FeedImpedanceOhms(feed, design->impedanceOhms);
    figures.standingWaveRatio = StandingWaveRatio(figures.feedImpedanceOhms, line);
    const auto below = swrAt(f * (1 - settings.nearOffset));
    const auto above = swrAt(f * (1 + settings.nearOffset));
    if (!below || !above)
        return missing("l'impédance de part et d'autre de la fréquence de travail");
    figures.standingWaveRatioBelow = *below;
    figures.standingWaveRatioAbove = *above;

    int swept = 0;
    figures.bestStandingWaveRatio = std::numeric_limits<double>::infinity();
    for (int i = 0; i < settings.sweepPoints; ++i) {
        const double frequency = f * (1 - settings.sweepSpan) + i * f * 2 * settings.sweepSpan / (settings.sweepPoints - 1);
        const auto swr = swrAt(frequency);
        if (!swr)
            continue;
        ++swept;
        if (*swr < figures.bestStandingWaveRatio || swept == 1) {
            figures.bestStandingWaveRatio = *swr;
            figures.bestFrequencyMHz = frequency;
        }
    }
    if (swept != settings.sweepPoints)
        return missing("l'impédance à l'une des fréquences balayées");
    return {ReadError::None, {}, figures};
}

} // namespace simulation
