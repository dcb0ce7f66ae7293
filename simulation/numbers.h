// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The simulation's conversions between doubles and text, always with a
// point, whatever the C library's locale: std::to_chars and std::from_chars
// where the C++ library has them for doubles, and otherwise (libc++ 13 in
// Debian 12's emscripten) snprintf and strtod, whose locale in WebAssembly is
// always "C".
namespace simulation::decimal {

// As printf's "%.*f": `decimals` digits after the point, correctly rounded.
std::string Fixed(double value, int decimals);

// As printf's "%.*g": `significant` digits, in fixed or scientific notation.
std::string General(double value, int significant);

// A number that is all of the text, as std::from_chars reads it (no blank,
// no plus sign, no hexadecimal); none for any other text.
std::optional<double> Read(std::string_view text);

} // namespace simulation::decimal
