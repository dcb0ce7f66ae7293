// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dimensions.h"

#include <array>
#include <string>
#include <string_view>

namespace decimaltext {

// How a reader of some language writes numbers: the decimal separator and
// the sign of negative numbers, each one or more UTF-16 code units.
struct NumberSymbols
{
    std::u16string_view decimalPoint;
    std::u16string_view negativeSign;
};

// The number a text begins with: leading blanks (space, tab) are skipped, then
// an optional sign and ASCII digits holding at most one point are read, up to
// the first character that cannot continue the number. The point is the only
// decimal separator, whatever the language. A text that does not begin with a
// number reads as 0; one beyond the range of a double reads as an infinity.
// Never NaN.
double leadingNumber(std::u16string_view text);

// A value as a person reads it: plain decimal with at most 15 significant
// digits, no grouping, no trailing zeros, and the decimal separator only
// where there is a fraction. Values of 1e15 and more, which plain decimal
// cannot give to 15 digits, are written as "1,2E+20".
std::u16string numberText(double value, const NumberSymbols &symbols);

// The frequency that the text gives "Calculer", written as the dimensions are.
std::u16string frequencyText(std::u16string_view frequencyText, const NumberSymbols &symbols);

// What "Calculer" writes for the text of the frequency box: the twelve
// dimensions as text, in the order of kDimensionFields, or "0" in every field
// when the text gives no frequency greater than 0.
std::array<std::u16string, kDimensionFields.size()> calculationTexts(std::u16string_view frequencyText,
                                                                     const NumberSymbols &symbols);

} // namespace decimaltext
