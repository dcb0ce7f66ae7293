// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions by std::to_chars and std::from_chars, which never depend on
// the C locale: a Qt program takes the user's, whose decimal separator may be
// a comma.
#include "decimalconversion.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace decimalconversion {

Digits rounded(double value, int significant)
{
    // The shortest text that reads back as the value, when it has no more
    // digits than asked for, is also the value rounded to them, and quicker.
    char scientific[32];
    auto written = std::to_chars(std::begin(scientific), std::end(scientific), value,
                                 std::chars_format::scientific);
    const char *exponentMark = std::find(scientific, written.ptr, 'e');
    const int shortestCount = int(exponentMark - scientific) - (exponentMark - scientific > 1);
    if (shortestCount > significant) {
        written = std::to_chars(std::begin(scientific), std::end(scientific), value,
                                std::chars_format::scientific, significant - 1);
        exponentMark = std::find(scientific, written.ptr, 'e');
    }

    Digits digits;
    for (const char *c = scientific; c != exponentMark; ++c) {
        if (*c != '.')
            digits.digits[digits.count++] = *c;
    }
    const char *exponent = exponentMark + 1;
    std::from_chars(exponent + (*exponent == '+'), written.ptr, digits.exponent);
    return digits;
}

std::optional<double> parse(std::string_view number)
{
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range)
        return std::nullopt;
    return value;
}

} // namespace decimalconversion
