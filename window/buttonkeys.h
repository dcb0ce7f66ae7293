// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPushButton;
class QWidget;

// The keys a button answers while it has the keyboard focus, beyond space.
namespace buttonkeys {

// From now on Return and the keypad's Enter press the button, as space does
// and as Windows and GTK buttons do; the button still is nobody's default:
// Return elsewhere in the window presses nothing. And Shift+F10 opens the
// window's menu, as the keyboard's menu key does.
void install(QPushButton *button);

// Only Shift+F10, for another control that the focus reaches.
void installMenuKey(QWidget *widget);

} // namespace buttonkeys
