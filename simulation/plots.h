// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deck.h"
#include "figures.h"
#include "necoutput.h"

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace simulation {

// A plot as plain primitives in a box of its own, x to the right and y down
// from its top left corner, so that any painter draws it: the window with
// QPainter, the page as SVG.
namespace plot {

// What a primitive shows, which decides its colour and stroke.
enum class Role {
    Background,
    Grid,      // the rings and spokes, the SWR grid
    Axis,      // the SWR plot's frame
    Label,     // the grid's and axes' texts
    EPlane,    // the E-plane curve and its legend
    HPlane,    // the H-plane curve and its legend
    Swr,       // the SWR curve
    Design,    // the mark of the design frequency
};

struct Point
{
    double x = 0;
    double y = 0;
};

struct Line
{
    Point from;
    Point to;
    Role role;
};

struct Polyline
{
    std::vector<Point> points;
    Role role;
};

struct Circle
{
    Point centre;
    double radius = 0;
    Role role;
};

// Where a text stands against its point: its start, middle or end on the
// horizontal, its vertical middle on the point.
enum class Anchor { Start, Middle, End };

struct Text
{
    Point at;
    std::string text;
    Anchor anchor;
    Role role;
};

using Primitive = std::variant<Line, Polyline, Circle, Text>;

// A colour as #RRGGBB, and a stroke width in the box's units.
struct Style
{
    const char *colour;
    double width;
    bool dashed;
};

// The curves' colours, of a relative luminance between 0.17 and 0.30, contrast
// at least 3:1 with a white background and with a dark one alike.
Style RoleStyle(Role role);

// The height of a text in the box's units.
inline constexpr double kTextSize = 12;

struct Description
{
    double width = 0;
    double height = 0;
    // What it shows, as an image's name.
    std::string name;
    // Its figures as text, for whoever cannot see it.
    std::string summary;
    // In painting order.
    std::vector<Primitive> primitives;

    void add(Primitive primitive);
};

} // namespace plot

// The boxes of the two plots, which a painter may reserve before it has
// either.
inline constexpr plot::Point kPolarPlotSize{400, 400};
inline constexpr plot::Point kSwrPlotSize{400, 260};

// The rings of the polar plot, in dB below the maximum.
inline constexpr int kPolarRingsDb[] = {0, -10, -20, -30};
// Where its centre lies: gains this far below the maximum and lower.
inline constexpr double kPolarFloorDb = -40;

// The E-plane and H-plane patterns (the E-plane cut first, as WriteDeck asks
// for them) in dB below their common maximum, forward up: the rings, a spoke
// every 30° with its angle, both curves and a legend.
plot::Description PolarPlot(const Pattern &ePlane, const Pattern &hPlane);

// The standing wave ratio at each swept frequency in MHz, in ascending order.
using Sweep = std::vector<std::pair<double, double>>;

// The swept frequencies of a run that ComputeFigures read without error: the
// first sweepPoints of its results, as WriteDeck asks for them.
Sweep SwrSweep(const NecOutput &output, const DeckSettings &settings, Feed feed);

// The SWR against frequency over the sweep: the frame, a grid with ticks
// labelled with decimal commas, the curve (clipped at the plot's top) and
// the design frequency marked.
plot::Description SwrPlot(const Sweep &sweep, double designFrequencyMHz, const std::string &lineName);

// The E and H plane patterns of a run that ComputeFigures read without error.
std::pair<const Pattern *, const Pattern *> DesignPatterns(const NecOutput &output, const DeckSettings &settings);

} // namespace simulation
