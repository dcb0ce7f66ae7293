// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The simulation window's size each time it opens: as wide as its texts
// ask, within its screen's width, and then as tall as its wrapped texts and
// the plots need at that width, within the screen's height under the title
// bar; taller as its figures and sentences come. Qt would start it at two
// thirds of a small screen, or at its minimum size, which does not count the
// lines that the sentences wrap onto, and would cut the plots' bottoms off.
// Where even at their least the controls are taller than the screen (a
// large font on a small screen), they scroll, and Tab scrolls to each.
void fitWhenShown(QWidget *window);
