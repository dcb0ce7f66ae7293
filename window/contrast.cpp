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

QColor nearestReadable(const QColor &color, const QColor &background)
{
    if (ratio(color, background) >= kReadable)
        return color;
    // Lightness a thousandth at a time away from the colour's own, both ways
    // at once: the first that reads, once rounded as it will be drawn, is the
    // nearest. One of black and white, at the ends, reads on every background.
    const QColor hsl = color.toHsl();
    const double lightness = hsl.lightnessF();
    for (int step = 1; step <= 1000; ++step) {
        for (const double candidate : {lightness - step / 1000.0, lightness + step / 1000.0}) {
            if (candidate < 0 || candidate > 1)
                continue;
            const QColor drawn =
                QColor::fromRgb(QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), candidate).rgb());
            if (ratio(drawn, background) >= kReadable)
                return drawn;
        }
    }
    return ratio(Qt::black, background) > ratio(Qt::white, background) ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace contrast
