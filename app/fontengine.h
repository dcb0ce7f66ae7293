// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Chooses, before the application is made, how the platform draws text.
// Where the platform's default draws every text, nothing is changed.
void chooseFontEngine();
