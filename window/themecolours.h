// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

} // namespace themecolours
