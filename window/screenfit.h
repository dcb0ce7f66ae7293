// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls.h"

#include <QRect>

#include <array>
#include <optional>

class QWidget;

// How large the calculator window is laid out: as drawn, larger where the
// font needs it, never larger than the screen.
namespace screenfit {

// The room that the window manager's frame takes above and below the
// window, or none known yet.
using FrameHeight = std::optional<int>;

// Finds the scale, in pixels per 15 twips, at which every caption of the
// window is whole in the window's inherited font: 1 or more. Where the window
// would then not fit in the screen's available area (with its frame), the
// scale is the largest that fits, and the window's font the largest, a
// quarter point at a time, in which every caption is still whole at that
// scale. Without a screen, nothing caps it. Sets the window's font and
// returns the scale; places nothing.
double fit(QWidget *window, const std::array<QWidget *, controls::kControls.size()> &widgets,
           std::optional<QRect> availableArea, FrameHeight frame);

// What the frame is taken to add before the window manager has said: the
// common desktops' title bars are up to 37 pixels high at 96 dots per inch
// (GNOME's; KDE's 30), or the style's own.
int frameHeightAllowance(const QWidget *window);

} // namespace screenfit
