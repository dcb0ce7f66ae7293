// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dimensions.h"

#include <string>
#include <vector>

namespace simulation {

// One straight element of the model, a wire across the boom: the boom is the
// X axis, its front (where the directors are) towards +X, and every element
// lies along Y in the plane Z = 0, centred on the boom.
struct Element
{
    std::string name;
    double positionMetres = 0; // along the boom, from the rearmost element
    double lengthMetres = 0;
};

// What nec2c is asked to model: the elements, from front to back, and the one
// fed at its centre, all of one diameter.
struct Geometry
{
    std::vector<Element> elements;
    std::size_t drivenElement = 0;
    double diameterMillimetres = 0;
    // What the deck's comment cards say of the dimensions, a line each.
    std::vector<std::string> description;
};

// The six elements of the computed beam, EL1 first, each wire numbered (its
// NEC tag) in the order of kDimensionFields, EL1 = 1 to Reflect = 6: the
// reflector at 0, then each spacing in turn towards the front (EE behind the
// dipole, EA between EL1 and EL2). The dipole is the driven element. The
// description names each of the twelve dimensions in centimetres.
Geometry BeamGeometry(const DimensionSet &dimensions, double diameterMillimetres);

// What the deck asks of nec2c besides the geometry.
struct DeckSettings
{
    double frequencyMHz = 0;
    // Per element; odd, so that one segment sits at the centre for the source.
    int segments = 21;
    // The sweep for the SWR curve: this many frequencies, evenly spread over
    // the design frequency plus and minus sweepSpan (a fraction).
    int sweepPoints = 41;
    double sweepSpan = 0.05;
    // The frequencies either side of the design one at which SWR is given,
    // as fractions of it.
    double nearOffset = 0.01;
    // The angle between neighbouring directions of the pattern cuts; a
    // divisor of 360.
    int patternStepDegrees = 1;
};

// Why a model cannot be trusted, or cannot be made, so that nothing is
// simulated. Each rule is a thin-wire condition of NEC-2: the current is
// taken to flow along the wire's axis, which holds only while the wire is
// thin against what surrounds it.
enum class ModelLimit {
    None,
    // The frequency, a dimension or the diameter is not a positive finite
    // number, or the settings ask for an even or too small segment count, or
    // fewer than two sweep points, or a pattern step that does not divide a
    // turn.
    InvalidInput,
    // The shortest segment is shorter than the diameter. NEC-2's thin-wire
    // kernel is within about 1 % of the exact one from a segment length of 8
    // wire radii (4 diameters) up; its extended kernel, which the deck asks
    // for below that, from 2 radii on straight wires such as these.
    DiameterAgainstSegment,
    // The closest two elements are under 5 diameters apart: the field of one
    // then varies across the other's section, which the model, with the
    // current on each wire's axis, does not see.
    DiameterAgainstSpacing,
    // The circumference exceeds a tenth of the wavelength at the highest
    // swept frequency: currents around the wire, which NEC-2 leaves out, are
    // then no longer negligible.
    DiameterAgainstWavelength,
    // The longest segment exceeds a tenth of the wavelength at the highest
    // swept frequency: NEC-2 takes the current on each segment as a sum of a
    // constant, a sine and a cosine, too coarse beyond that.
    SegmentAgainstWavelength,
};

// The first limit, in the order above, that the model at these settings
// reaches, or None.
ModelLimit CheckModel(const Geometry &geometry, const DeckSettings &settings);

// The NEC-2 input deck, as nec2c reads it, or nothing with the reason when
// the model is beyond its limits.
struct Deck
{
    ModelLimit limit = ModelLimit::None;
    std::string text;
};

// Comment cards naming the frequency, diameter and segment count, then the
// geometry's description; a straight wire (GW) per element, tag 1 the first, in
// metres; free space (GE 0, no ground card); a 1 V source (EX) at the centre
// segment of the driven element; the extended thin-wire kernel (EK) where a
// segment is under 4 diameters long; no printing of the currents (PT -1).
// Then the cards that make nec2c compute, in
// this order: the sweep (FR, XQ), the design frequency and its neighbours at
// nearOffset (FR, XQ), and last the design frequency alone with the two
// pattern cuts (RP) at every patternStepDegrees, the E plane (theta 90°, phi 0° to 360°, the plane
// of the elements) and the H plane (phi 0°, theta 0° to 360°, the plane
// across them through the boom). Forward is phi 0° in the E plane and theta
// 90° in the H plane.
Deck WriteDeck(const Geometry &geometry, const DeckSettings &settings);

} // namespace simulation
