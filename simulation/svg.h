// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plots.h"

#include <string>

namespace simulation {

// A plot as a standalone SVG image of its box's size, each primitive in its
// role's style, the texts escaped, its name as the image's title and its
// summary as its description.
std::string WriteSvg(const plot::Description &plot);

} // namespace simulation
