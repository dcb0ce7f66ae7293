// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// Keeping coloured text and lines readable on the system's colours.
namespace contrast {

// The least contrast for text that WCAG 2 asks for: 4.5 to 1.
inline constexpr double kReadable = 4.5;
// The least that WCAG 2 asks for lines, 3 to 1: the legend's frame.
inline constexpr double kVisible = 3.0;

// WCAG 2's contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ratio(const QColor &a, const QColor &b);

// The colour in which to write text meant to be `color` on `background`, on
// a light background as on a dark one: the colour itself where it reads at
// 4.5:1, otherwise the colour of the same hue and saturation nearest in
// lightness, darker or lighter, that does. Always a colour of eight bits a
// channel, so that what is measured is what is drawn.
QColor nearestReadable(const QColor &color, const QColor &background);

} // namespace contrast
