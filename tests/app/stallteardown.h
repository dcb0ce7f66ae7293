// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The status of a program whose stalled teardown nothing ended.
constexpr int kStallRanOut = 97;
