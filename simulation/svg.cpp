// SPDX-License-Identifier: GPL-3.0-or-later
#include "svg.h"

#include "numbers.h"

#include <array>

namespace simulation {

using namespace plot;

namespace {

// Two decimals: a hundredth of the box's unit, far below a pixel.
std::string number(double value)
{
    std::string text = decimal::Fixed(value, 2);
    while (text.ends_with('0'))
        text.pop_back();
    if (text.ends_with('.'))
        text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;

        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string stroke(Role role)
{
    const Style style = RoleStyle(role);
    return " fill=\"none\" stroke=\"" + std::string(style.colour) + "\" stroke-width=\"" + number(style.width) + '"'
           + (style.dashed ? " stroke-dasharray=\"6 4\"" : "");
}

std::string points(const std::vector<Point> &points)
{
    std::string text;
    for (const Point &point : points)
        text += (text.empty() ? "" : " ") + number(point.x) + ',' + number(point.y);
    return text;
}

struct Writer
{
    std::string &out;

    void operator()(const Line &line) const
    {
        out += "<line x1=\"" + number(line.from.x) + "\" y1=\"" + number(line.from.y) + "\" x2=\"" + number(line.to.x)
               + "\" y2=\"" + number(line.to.y) + '"' + stroke(line.role) + "/>\n";
    }
    void operator()(const Polyline &line) const
    {
        out += "<polyline points=\"" + points(line.points) + '"' + stroke(line.role) + "/>\n";
    }
    void operator()(const Circle &circle) const
    {
        out += "<circle cx=\"" + number(circle.centre.x) + "\" cy=\"" + number(circle.centre.y) + "\" r=\""
               + number(circle.radius) + '"' + stroke(circle.role) + "/>\n";
    }
    void operator()(const Text &text) const
    {
        static constexpr const char *kAnchors[] = {"start", "middle", "end"};
        out += "<text x=\"" + number(text.at.x) + "\" y=\"" + number(text.at.y) + "\" text-anchor=\""
               + kAnchors[int(text.anchor)] + "\" dominant-baseline=\"central\" fill=\""
               + RoleStyle(text.role).colour + "\">" + escaped(text.text) + "</text>\n";
    }
};

} // namespace

std::string WriteSvg(const Description &plot)
{
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" + number(plot.width)
                      + "\" height=\"" + number(plot.height) + "\" viewBox=\"0 0 " + number(plot.width) + ' '
                      + number(plot.height) + "\" font-family=\"sans-serif\" font-size=\"" + number(kTextSize)
                      + "\">\n";
    out += "<title>" + escaped(plot.name) + "</title>\n<desc>" + escaped(plot.summary) + "</desc>\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"" + std::string(RoleStyle(Role::Background).colour) + "\"/>\n";
    for (const Primitive &primitive : plot.primitives)
        std::visit(Writer{out}, primitive);
    out += "</svg>\n";
    return out;
}

} // namespace simulation
