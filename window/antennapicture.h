// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

class QPainter;
class QPicture;

// The picture of the antenna under the result fields: the boom, the six
// elements numbered 1 to 6 from the front, and the spacings lettered A to E.

// Its own size, in its pixels.
inline constexpr QSize kAntennaPictureSize{335, 260};

// Paints it into the rectangle (0, 0) to kAntennaPictureSize of the
// painter's coordinates.
void paintAntenna(QPainter &painter);

// The same, recorded as drawing commands: replayed at any scale and on any
// screen, it is as sharp as the text drawn over it.
QPicture antennaPicture();
