// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// Keeping coloured text and lines readable on the system's colours.
namespace contrast {

// The least contrast for text that WCAG 2 asks for: 4.5 to 1.
inline constexpr double kReadable = 4.5;
// The least that WCAG 2 asks for lines and for large text, 3 to 1: the
// program's own red on a light window colour (4.0:1 on white) reaches it.
inline constexpr double kVisible = 3.0;

// WCAG 2's contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ratio(const QColor &a, const QColor &b);

// Whether text is read on the colour as on a dark theme's background: light
// text reads better on it than dark text does.
bool isDark(const QColor &background);

// The colour in which to write text meant to be `color` on `background`:
// the colour itself where it is readable, or on a light background where it
// is visible; otherwise the colour of the same hue and saturation nearest in
// lightness, darker or lighter, that is readable there. Always a colour of
// eight bits a channel, so that what is measured is what is drawn.
QColor readableOn(const QColor &color, const QColor &background);

// The colour of the same hue and saturation as `color`, nearest in lightness,
// that reads at 4.5:1 on `background`: the colour itself where it does.
QColor nearestReadable(const QColor &color, const QColor &background);

} // namespace contrast
