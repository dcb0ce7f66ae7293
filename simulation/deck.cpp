// SPDX-License-Identifier: GPL-3.0-or-later
#include "deck.h"

#include "numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace simulation {

namespace {

// In metres per second; the limits are far from needing more digits.
constexpr double kSpeedOfLight = 299.792458e6;

// Nine significant digits: far finer than any workshop (a nanometre on a
// metre) and short enough for nec2c's card lines. Always a point, whatever
// the C library's locale.
std::string number(double value)
{
    return decimal::General(value, 9);
}

bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0;
}

double highestFrequencyMHz(const DeckSettings &settings)
{
    return settings.frequencyMHz * (1 + std::max(settings.sweepSpan, settings.nearOffset));
}

void card(std::string &deck, std::string_view name, std::initializer_list<std::string> fields)
{
    deck += name;
    for (const std::string &field : fields) {
        deck += ' ';
        deck += field;
    }
    deck += '\n';
}

// A frequency card for `count` frequencies from `first` by `step`, in MHz.
void frequencies(std::string &deck, int count, double first, double step)
{
    card(deck, "FR", {"0", std::to_string(count), "0", "0", number(first), number(step)});
}

double shortestSegmentMetres(const Geometry &geometry, const DeckSettings &settings)
{
    double shortest = std::numeric_limits<double>::infinity();
    for (const Element &element : geometry.elements)
        shortest = std::min(shortest, element.lengthMetres / settings.segments);
    return shortest;
}

bool needsExtendedKernel(const Geometry &geometry, const DeckSettings &settings)
{
    return shortestSegmentMetres(geometry, settings) < 4 * geometry.diameterMillimetres / 1000.0;
}

} // namespace

Geometry BeamGeometry(const DimensionSet &dimensions, double diameterMillimetres)
{
    // From the front: each element and the spacing that follows it.
    const std::array<std::pair<double DimensionSet::*, double DimensionSet::*>, 6> frontToBack{{
        {&DimensionSet::EL1, &DimensionSet::EA},
        {&DimensionSet::EL2, &DimensionSet::EB},
        {&DimensionSet::EL3, &DimensionSet::EC},
        {&DimensionSet::EL4, &DimensionSet::ED},
        {&DimensionSet::Dipole, &DimensionSet::EE},
        {&DimensionSet::Reflect, nullptr},
    }};
    Geometry geometry;
    geometry.diameterMillimetres = diameterMillimetres;
    geometry.drivenElement = 4;
    // Positions are summed from the reflector forwards, as the boom is marked.
    double position = 0;
    std::array<double, 6> positions{};
    for (std::size_t i = frontToBack.size(); i-- > 0;) {
        if (frontToBack[i].second)
            position += dimensions.*frontToBack[i].second;
        positions[i] = position;
    }
    for (std::size_t i = 0; i < frontToBack.size(); ++i) {
        const auto field = std::find_if(kDimensionFields.begin(), kDimensionFields.end(),
                                        [&](const DimensionField &f) { return f.value == frontToBack[i].first; });
        geometry.elements.push_back({std::string(field->name), positions[i] / 100.0,
                                     dimensions.*frontToBack[i].first / 100.0});
    }
    for (const auto &[name, value] : kDimensionFields)
        geometry.description.push_back(std::string(name) + ' ' + number(dimensions.*value) + " cm");
    return geometry;
}

ModelLimit CheckModel(const Geometry &geometry, const DeckSettings &settings)
{
    bool valid = positiveFinite(settings.frequencyMHz) && positiveFinite(geometry.diameterMillimetres)
                 && settings.segments >= 1 && settings.segments % 2 == 1 && settings.sweepPoints >= 2
                 && settings.patternStepDegrees >= 1 && 360 % settings.patternStepDegrees == 0
                 && positiveFinite(settings.sweepSpan) && positiveFinite(settings.nearOffset)
                 && settings.sweepSpan < 1 && settings.nearOffset < 1 && !geometry.elements.empty()
                 && geometry.drivenElement < geometry.elements.size();
    for (const Element &element : geometry.elements)
        valid = valid && positiveFinite(element.lengthMetres) && std::isfinite(element.positionMetres);
    if (!valid)
        return ModelLimit::InvalidInput;

    const double diameter = geometry.diameterMillimetres / 1000.0;
    const auto longest = std::max_element(
        geometry.elements.begin(), geometry.elements.end(),
        [](const Element &a, const Element &b) { return a.lengthMetres < b.lengthMetres; });
    if (shortestSegmentMetres(geometry, settings) < diameter)
        return ModelLimit::DiameterAgainstSegment;

    std::vector<double> positions;
    for (const Element &element : geometry.elements)
        positions.push_back(element.positionMetres);
    std::sort(positions.begin(), positions.end());
    double closest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < positions.size(); ++i)
        closest = std::min(closest, positions[i] - positions[i - 1]);
    if (closest < 5 * diameter)
        return ModelLimit::DiameterAgainstSpacing;

    const double shortestWavelength = kSpeedOfLight / (highestFrequencyMHz(settings) * 1e6);
    if (std::numbers::pi * diameter > shortestWavelength / 10)
        return ModelLimit::DiameterAgainstWavelength;
    if (longest->lengthMetres / settings.segments > shortestWavelength / 10)
        return ModelLimit::SegmentAgainstWavelength;
    return ModelLimit::None;
}

Deck WriteDeck(const Geometry &geometry, const DeckSettings &settings)
{
    const ModelLimit limit = CheckModel(geometry, settings);
    if (limit != ModelLimit::None)
        return {limit, {}};

    std::string deck;
    card(deck, "CM", {"Frequency", number(settings.frequencyMHz), "MHz"});
    card(deck, "CM", {"Element diameter", number(geometry.diameterMillimetres), "mm,",
                      std::to_string(settings.segments), "segments each"});
    for (const std::string &line : geometry.description)
        card(deck, "CM", {line});
    card(deck, "CE", {"Fed at the centre of", geometry.elements[geometry.drivenElement].name});

    const std::string segments = std::to_string(settings.segments);
    const std::string radius = number(geometry.diameterMillimetres / 2000.0);
    for (std::size_t i = 0; i < geometry.elements.size(); ++i) {
        const Element &element = geometry.elements[i];
        const std::string x = number(element.positionMetres);
        card(deck, "GW", {std::to_string(i + 1), segments, x, number(-element.lengthMetres / 2), "0", x,
                          number(element.lengthMetres / 2), "0", radius});
    }
    card(deck, "GE", {"0"});
    if (needsExtendedKernel(geometry, settings))
        card(deck, "EK", {"0"});
    card(deck, "EX", {"0", std::to_string(geometry.drivenElement + 1), std::to_string(settings.segments / 2 + 1),
                      "0", "1", "0"});

    // No table of the currents on every segment at every frequency: only
    // the source's are read, and those nec2c prints anyway.
    card(deck, "PT", {"-1", "0", "0", "0"});
    const double f = settings.frequencyMHz;
    frequencies(deck, settings.sweepPoints, f * (1 - settings.sweepSpan),
                f * 2 * settings.sweepSpan / (settings.sweepPoints - 1));
    card(deck, "XQ", {});
    frequencies(deck, 3, f * (1 - settings.nearOffset), f * settings.nearOffset);
    card(deck, "XQ", {});
    frequencies(deck, 1, f, 0);
    // XNDA 1000: vertical, horizontal and total power gains in dBi, neither
    // normalized nor averaged.
    const std::string directions = std::to_string(360 / settings.patternStepDegrees + 1);
    const std::string step = std::to_string(settings.patternStepDegrees);
    card(deck, "RP", {"0", "1", directions, "1000", "90", "0", "0", step});
    card(deck, "RP", {"0", directions, "1", "1000", "0", "0", step, "0"});
    card(deck, "EN", {});
    return {ModelLimit::None, deck};
}

} // namespace simulation
