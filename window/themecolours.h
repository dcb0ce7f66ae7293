// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

#include <optional>

class QWidget;

namespace controls {
struct Control;
}

// The colours a control is drawn in: its own over the theme's.
namespace themecolours {

// Gives the widget the colours the control has, over those of the window's
// theme, and gives them again after every change of the theme, whatever
// widget it reaches first: every palette change of the widget or of the
// window leaves the widget as it would have been had the program started in
// the new theme. Coloured text is kept readable on the theme's background,
// and a frame line that would not show there takes the theme's own colour
// for that side.
void follow(QWidget *widget, const controls::Control &control, QWidget *window);

// The colour a control's text is drawn in, in the window, on its sheet and
// on the web page alike, where the window's background is `window`: the
// control's own colour where it reads at 4.5:1 on what the text stands on
// (the control's own background, or else the window's), otherwise the
// nearest colour of its hue that does. None for a control that writes in the
// theme's colour.
std::optional<QColor> textColour(const controls::Control &control, const QColor &window);

} // namespace themecolours
