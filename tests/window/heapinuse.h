// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Bytes the program holds on the heap now, as far as the platform lets a
// test see them.
std::size_t heapInUse();
