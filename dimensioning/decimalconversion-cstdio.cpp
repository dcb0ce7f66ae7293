// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions by snprintf and strtod, for C++ libraries without
// std::to_chars and std::from_chars for doubles. Both follow the C locale,
// which must be "C": so it always is in WebAssembly, whose C library has no
// other.
#include "decimalconversion.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace decimalconversion {

namespace {

// "d.ddde+x", correctly rounded to `significant` digits.
Digits scientific(double value, int significant)
{
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.*e", significant - 1, value);
    Digits digits;
    int i = 0;
    for (; i < length && text[i] != 'e'; ++i) {
        if (text[i] != '.')
            digits.digits[digits.count++] = text[i];
    }
    digits.exponent = std::atoi(text + i + 1);
    return digits;
}

double readBack(const Digits &digits)
{
    char text[kMostDigits + 16];
    int length = 0;
    for (int i = 0; i < digits.count; ++i)
        text[length++] = digits.digits[i];
    std::snprintf(text + length, sizeof text - std::size_t(length), "e%d", digits.exponent - digits.count + 1);
    return std::strtod(text, nullptr);
}

} // namespace

Digits rounded(double value, int significant)
{
    // A normal double is precise to more than 15 digits: where fewer read
    // back as it, they are also the value rounded to 15. Only denormal ones,
    // less precise, can read back from fewer digits than the rounding gives.
    if (value >= std::numeric_limits<double>::min())
        return scientific(value, significant);
    for (int count = 1; count < significant; ++count) {
        const Digits fewer = scientific(value, count);
        if (readBack(fewer) == value)
            return fewer;
    }
    return scientific(value, significant);
}

std::optional<double> parse(std::string_view number)
{
    const std::string terminated(number);
    errno = 0;
    const double value = std::strtod(terminated.c_str(), nullptr);
    // Out of range, strtod gives an infinity or 0, but the nearest double,
    // a denormal one, to a number that is only very small.
    if (errno == ERANGE && (std::isinf(value) || value == 0.0))
        return std::nullopt;
    return value;
}

} // namespace decimalconversion
