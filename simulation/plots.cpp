// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots.h"

#include "report.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace simulation {

using namespace plot;

namespace {

// The polar plot's box: the circle of 0 dB, and room below it for the legend.
constexpr double kPolarWidth = kPolarPlotSize.x;
constexpr double kPolarHeight = kPolarPlotSize.y;
constexpr Point kPolarCentre{200, 180};
constexpr double kPolarRadius = 140;
constexpr int kSpokeDegrees = 30;

// The SWR plot's box and the frame of its curve inside it.
constexpr double kSwrWidth = kSwrPlotSize.x;
constexpr double kSwrHeight = kSwrPlotSize.y;
constexpr double kSwrLeft = 50;
constexpr double kSwrRight = 385;
constexpr double kSwrTop = 28;
constexpr double kSwrBottom = 210;
// The SWR scales the plot may have: the first that holds the whole curve,
// else the last, above which the curve runs along the top.
constexpr double kSwrScales[] = {1.5, 2, 3, 5, 10};

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// A direction `degrees` from forward, clockwise, at `radius` from the centre.
Point polarPoint(double degrees, double radius)
{
    return {kPolarCentre.x + radius * std::sin(radians(degrees)), kPolarCentre.y - radius * std::cos(radians(degrees))};
}

double polarRadius(double relativeDb)
{
    return kPolarRadius * (std::max(relativeDb, kPolarFloorDb) - kPolarFloorDb) / -kPolarFloorDb;
}

std::string decibels(double db, int decimals)
{
    return FrenchDecimal(db, decimals) + " dB";
}

// A cut's directions as degrees from forward, each with its gain in dBi.
struct Cut
{
    const Pattern &points;
    double PatternPoint::*angle;
    double forward;

    double degrees(const PatternPoint &point) const { return point.*angle - forward; }
};

double maximumDbi(std::initializer_list<Cut> cuts)
{
    double maximum = -std::numeric_limits<double>::infinity();
    for (const Cut &cut : cuts) {
        for (const PatternPoint &point : cut.points)
            maximum = std::max(maximum, point.totalDbi);
    }
    return maximum;
}

// The relative gain of a cut at every spoke, as text.
std::string spokeGains(const Cut &cut, double maximum)
{
    std::string text;
    for (int spoke = 0; spoke < 360; spoke += kSpokeDegrees) {
        const auto point = std::find_if(cut.points.begin(), cut.points.end(), [&](const PatternPoint &p) {
            return std::fabs(std::remainder(cut.degrees(p) - spoke, 360.0)) < 0.005;
        });
        if (point == cut.points.end())
            continue;
        text += (text.empty() ? "" : ", ") + decibels(std::max(point->totalDbi - maximum, kPolarFloorDb), 1) + " à "
                + std::to_string(spoke) + "\u00B0";
    }
    return text;
}

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about
// `parts`.
double roundStep(double span, int parts)
{
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double multiple : {1.0, 2.0, 5.0}) {
        if (multiple * power >= raw * (1 - 1e-9))
            return multiple * power;
    }
    return 10 * power;
}

// The decimals that write every multiple of the step exactly: 2 for 0.25.
int decimalsOf(double step)
{
    int decimals = 0;
    for (double scaled = step; decimals < 6 && std::fabs(scaled - std::round(scaled)) > 1e-9 * scaled; scaled *= 10)
        ++decimals;
    return decimals;
}

} // namespace

// Out of line: GCC 12 warns wrongly (-Wrestrict) of the strings inside the
// variant where a vector's growth is inlined.
[[gnu::noinline]] void Description::add(Primitive primitive)
{
    primitives.push_back(std::move(primitive));
}

Style plot::RoleStyle(Role role)
{
    switch (role) {
    case Role::Background:
        return {"#FFFFFF", 0, false};
    case Role::Grid:
        return {"#A0A0A0", 1, false};
    case Role::Axis:
        return {"#505050", 1.5, false};
    case Role::Label:
        return {"#303030", 0, false};
    case Role::EPlane:
        return {"#E04030", 2, false};
    case Role::HPlane:
        return {"#3070E0", 2, true};
    case Role::Swr:
        return {"#3070E0", 2, false};
    case Role::Design:
        return {"#E04030", 1.5, true};
    }
    return {"#000000", 1, false};
}

Description PolarPlot(const Pattern &ePlane, const Pattern &hPlane)
{
    Description plot{kPolarWidth, kPolarHeight, "Diagramme de rayonnement dans les plans E et H, en dB sous le maximum",
                     {}, {}};
    for (int ring : kPolarRingsDb) {
        plot.add(Circle{kPolarCentre, polarRadius(ring), Role::Grid});
        plot.add(Text{{kPolarCentre.x + 4, kPolarCentre.y - polarRadius(ring) + kTextSize / 2 + 2},
                                       decibels(ring, 0), Anchor::Start, Role::Label});
    }
    for (int spoke = 0; spoke < 360; spoke += kSpokeDegrees) {
        plot.add(Line{kPolarCentre, polarPoint(spoke, kPolarRadius), Role::Grid});
        const Point at = polarPoint(spoke, kPolarRadius + 16);
        const Anchor anchor = spoke == 0 || spoke == 180 ? Anchor::Middle : spoke < 180 ? Anchor::Start : Anchor::End;
        plot.add(Text{at, std::to_string(spoke) + "\u00B0", anchor, Role::Label});
    }

    const Cut e{ePlane, &PatternPoint::phiDegrees, 0};
    const Cut h{hPlane, &PatternPoint::thetaDegrees, 90};
    const double maximum = maximumDbi({e, h});
    for (const auto &[cut, role] : {std::pair{e, Role::EPlane}, std::pair{h, Role::HPlane}}) {
        Polyline curve{{}, role};
        for (const PatternPoint &point : cut.points)
            curve.points.push_back(polarPoint(cut.degrees(point), polarRadius(point.totalDbi - maximum)));
        plot.add(std::move(curve));
    }

    const double legend = kPolarHeight - 20;
    plot.add(Line{{90, legend}, {120, legend}, Role::EPlane});
    plot.add(Text{{126, legend}, "Plan E (des éléments)", Anchor::Start, Role::Label});
    plot.add(Line{{90, legend - 18}, {120, legend - 18}, Role::HPlane});
    plot.add(Text{{126, legend - 18}, "Plan H (à travers les éléments)", Anchor::Start, Role::Label});

    plot.summary = "Avant en haut, gain sous le maximum tous les 30\u00B0. Plan E : " + spokeGains(e, maximum)
                   + ". Plan H : " + spokeGains(h, maximum) + ".";
    return plot;
}

Sweep SwrSweep(const NecOutput &output, const DeckSettings &settings, Feed feed)
{
    Sweep sweep;
    const double line = ReferenceImpedanceOhms(feed);
    for (std::size_t i = 0; i < output.frequencies.size() && i < std::size_t(settings.sweepPoints); ++i) {
        const FrequencyResult &result = output.frequencies[i];
        sweep.emplace_back(result.frequencyMHz, StandingWaveRatio(FeedImpedanceOhms(feed, result.impedanceOhms), line));
    }
    std::sort(sweep.begin(), sweep.end());
    return sweep;
}

std::pair<const Pattern *, const Pattern *> DesignPatterns(const NecOutput &output, const DeckSettings &)
{
    for (auto result = output.frequencies.rbegin(); result != output.frequencies.rend(); ++result) {
        if (result->patterns.size() == 2)
            return {&result->patterns[0], &result->patterns[1]};
    }
    return {nullptr, nullptr};
}

Description SwrPlot(const Sweep &sweep, double designFrequencyMHz, const std::string &lineName)
{
    Description plot{kSwrWidth, kSwrHeight, {}, {}, {}};
    if (sweep.size() < 2)
        return plot;
    const double low = sweep.front().first;
    const double high = sweep.back().first;
    double highest = 1;
    for (const auto &[frequency, swr] : sweep)
        highest = std::max(highest, swr);
    const double *scale = std::find_if(std::begin(kSwrScales), std::end(kSwrScales),
                                       [&](double top) { return highest <= top; });
    const double top = scale == std::end(kSwrScales) ? kSwrScales[std::size(kSwrScales) - 1] : *scale;
    auto x = [&](double frequency) { return kSwrLeft + (frequency - low) / (high - low) * (kSwrRight - kSwrLeft); };
    auto y = [&](double swr) {
        return kSwrBottom - (std::min(swr, top) - 1) / (top - 1) * (kSwrBottom - kSwrTop);
    };

    const double frequencyStep = roundStep(high - low, 8);
    for (double tick = std::ceil(low / frequencyStep - 1e-9) * frequencyStep; tick <= high + 1e-9 * high;
         tick += frequencyStep) {
        plot.add(Line{{x(tick), kSwrTop}, {x(tick), kSwrBottom}, Role::Grid});
        plot.add(Line{{x(tick), kSwrBottom}, {x(tick), kSwrBottom + 5}, Role::Axis});
        plot.add(Text{{x(tick), kSwrBottom + 16}, FrenchDecimal(tick, decimalsOf(frequencyStep)),
                                       Anchor::Middle, Role::Label});
    }
    const double swrStep = top <= 2 ? 0.25 : top <= 3 ? 0.5 : 1;
    for (double tick = 1; tick <= top + 1e-9; tick += swrStep) {
        plot.add(Line{{kSwrLeft, y(tick)}, {kSwrRight, y(tick)}, Role::Grid});
        plot.add(Line{{kSwrLeft - 5, y(tick)}, {kSwrLeft, y(tick)}, Role::Axis});
        plot.add(Text{{kSwrLeft - 8, y(tick)}, FrenchDecimal(tick, decimalsOf(swrStep)),
                                       Anchor::End, Role::Label});
    }
    plot.add(Polyline{{{kSwrLeft, kSwrTop}, {kSwrRight, kSwrTop}, {kSwrRight, kSwrBottom},
                                        {kSwrLeft, kSwrBottom}, {kSwrLeft, kSwrTop}},
                                       Role::Axis});
    plot.add(Line{{x(designFrequencyMHz), kSwrTop}, {x(designFrequencyMHz), kSwrBottom}, Role::Design});
    const std::string design = FrenchNumber(designFrequencyMHz, decimalsOf(frequencyStep) + 2);
    plot.add(Text{{x(designFrequencyMHz) + 4, kSwrTop + 10}, design + " MHz", Anchor::Start, Role::Design});

    Polyline curve{{}, Role::Swr};
    for (const auto &[frequency, swr] : sweep)
        curve.points.push_back({x(frequency), y(swr)});
    plot.add(std::move(curve));
    plot.add(Text{{kSwrLeft, kSwrTop - 14}, "ROS sur " + lineName, Anchor::Start, Role::Label});
    plot.add(Text{{(kSwrLeft + kSwrRight) / 2, kSwrHeight - 12}, "Fréquence (MHz)", Anchor::Middle,
                                   Role::Label});

    const int decimals = decimalsOf(frequencyStep) + 1;
    plot.name = "Courbe du ROS sur " + lineName + " de " + FrenchDecimal(low, decimals) + " à "
                + FrenchDecimal(high, decimals) + " MHz";
    const auto best = std::min_element(sweep.begin(), sweep.end(),
                                       [](const auto &a, const auto &b) { return a.second < b.second; });
    std::string points;
    const std::size_t every = std::max<std::size_t>(1, (sweep.size() - 1) / 8);
    for (std::size_t i = 0; i < sweep.size(); i += every)
        points += (points.empty() ? "" : ", ") + StandingWaveRatioText(sweep[i].second) + " à "
                  + FrenchDecimal(sweep[i].first, decimals) + " MHz";
    plot.summary = "ROS " + points + ". Le plus bas : " + StandingWaveRatioText(best->second) + " à "
                   + FrenchDecimal(best->first, decimals) + " MHz.";
    return plot;
}

} // namespace simulation
