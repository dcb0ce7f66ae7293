// SPDX-License-Identifier: GPL-3.0-or-later
#include "contrast.h"

#include <algorithm>
#include <cmath>

namespace contrast {
namespace {

// The relative luminance of WCAG 2, from the sRGB channels.
double luminance(const QColor &color)
{
    auto linear = [](float channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

double ratio(const QColor &a, const QColor &b)
{
    const double first = luminance(a), second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

bool isDark(const QColor &background)
{
    return ratio(background, Qt::white) > ratio(background, Qt::black);
}

QColor readableOn(const QColor &color, const QColor &background)
{
    if (!isDark(background) || ratio(color, background) >= kReadable)
        return color;
    // Lightness up in steps of a hundredth, until the text is readable; at
    // full lightness any colour is white, readable on every dark background.
    const QColor hsl = color.toHsl();
    for (int lightness = qRound(hsl.lightnessF() * 100) + 1; lightness <= 100; ++lightness) {
        const QColor lighter = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness / 100.0);
        if (ratio(lighter, background) >= kReadable)
            return lighter.toRgb();
    }
    return QColor(Qt::white);
}

} // namespace contrast
