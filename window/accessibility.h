// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;
class QWidget;

// What screen readers are told of the calculator beyond what Qt tells of
// each widget on its own.
namespace accessibility {

// From now on, Qt describes the calculator window as a window, whose title
// screen readers speak, and each result field by what it measures followed
// by the value it shows ("Element 1 83,33"), so that the number is never
// heard alone. Call it before the window is built; calling it again does
// nothing.
void install();

// Tells a screen reader that the window now shows the message, wherever the
// keyboard focus is, as a notification that it speaks at once. Nothing is
// shown on the screen.
void announce(QWidget *window, const QString &message);

} // namespace accessibility
