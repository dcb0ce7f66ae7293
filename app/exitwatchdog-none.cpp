// SPDX-License-Identifier: GPL-3.0-or-later
#include "exitwatchdog.h"

// On Windows, Qt's teardown after the window has closed does not stall: the
// program ends on its own, and the watchdog has nothing to do.
void ExitWatchdog::arm(int, std::chrono::milliseconds)
{
}

ExitWatchdog::~ExitWatchdog() = default;
