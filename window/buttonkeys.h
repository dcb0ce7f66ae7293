// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPushButton;

// The keys that press a button.
namespace buttonkeys {

// From now on Return and the keypad's Enter press the button while it has
// the keyboard focus, as space does and as Windows and GTK buttons do; the
// button still is nobody's default: Return elsewhere in the window presses
// nothing.
void pressOnReturn(QPushButton *button);

// From now on Shift+F10 opens the window's menu while the button has the
// focus, as the keyboard's menu key does.
void menuOnShiftF10(QPushButton *button);

} // namespace buttonkeys
