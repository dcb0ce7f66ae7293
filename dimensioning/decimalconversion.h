// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

// The two conversions between a double and its decimal digits that the
// number texts rest on. Each platform's C++ library offers them in its own
// way; the build picks the unit that fits it.
namespace decimalconversion {

// Up to 15 digits, every decimal number stands for a double of its own.
inline constexpr int kMostDigits = 15;

// A positive finite value's significant digits, the first of them worth
// 10^exponent; count is at most kMostDigits, trailing zeros included.
struct Digits
{
    char digits[kMostDigits];
    int count = 0;
    int exponent = 0;
};

// The fewest digits that read back as the value, where they are no more than
// `significant` (1 to kMostDigits); otherwise the value rounded to that many,
// to the nearest.
Digits rounded(double value, int significant);

// The double nearest to a decimal number of ASCII digits holding at most one
// point, with at least one digit; none where it lies beyond the range of
// doubles, too large or too small.
std::optional<double> parse(std::string_view number);

} // namespace decimalconversion
