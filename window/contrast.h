// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// Keeping coloured text readable on the system's colours.
namespace contrast {

// The least contrast for text that WCAG 2 asks for: 4.5 to 1.
inline constexpr double kReadable = 4.5;

// WCAG 2's contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ratio(const QColor &a, const QColor &b);

// Whether text is read on the colour as on a dark theme's background: light
// text reads better on it than dark text does.
bool isDark(const QColor &background);

// The colour in which to write text meant to be `color` on `background`:
// the colour itself on a light background, or on a dark one where it is
// readable already; otherwise the same hue and saturation made just light
// enough to be read.
QColor readableOn(const QColor &color, const QColor &background);

} // namespace contrast
