// SPDX-License-Identifier: GPL-3.0-or-later
// What the web page calls, compiled to WebAssembly: the window's own reading
// of the frequency box and writing of the twelve dimensions, with the
// decimal separator and negative sign of the browser's language. The page
// writes its texts, in UTF-16 as JavaScript holds them, into the buffers
// below, and reads the results from the others.
#include "decimaltext.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

// As long a text as the frequency box holds, and its end.
constexpr std::size_t kLongestText = 32767;
char16_t frequencyBox[kLongestText + 1];
// A language's separator and sign, of a few characters at most.
constexpr std::size_t kLongestSymbol = 15;
char16_t decimalPoint[kLongestSymbol + 1] = u".";
char16_t negativeSign[kLongestSymbol + 1] = u"-";

std::array<std::u16string, kDimensionFields.size()> results;
std::u16string frequency;

} // namespace

extern "C" {

// Where the page writes the text of the frequency box, NUL-terminated.
EMSCRIPTEN_KEEPALIVE char16_t *vesk_frequency_box()
{
    return frequencyBox;
}

// Where it writes the language's decimal separator and negative sign.
EMSCRIPTEN_KEEPALIVE char16_t *vesk_decimal_point()
{
    return decimalPoint;
}

EMSCRIPTEN_KEEPALIVE char16_t *vesk_negative_sign()
{
    return negativeSign;
}

// What "Calculer" does with the first `length` characters of the box.
EMSCRIPTEN_KEEPALIVE void vesk_calculate(int length)
{
    const std::u16string_view text(frequencyBox, std::min(std::size_t(length), kLongestText));
    const decimaltext::NumberSymbols symbols{decimalPoint, negativeSign};
    results = decimaltext::calculationTexts(text, symbols);
    frequency = decimaltext::frequencyText(text, symbols);
}

// The text of the result field of that index, in the order of the window's
// fields, NUL-terminated.
EMSCRIPTEN_KEEPALIVE const char16_t *vesk_result(int index)
{
    return index >= 0 && std::size_t(index) < results.size() ? results[std::size_t(index)].c_str() : u"";
}

// The frequency the last calculation read, written as the results are.
EMSCRIPTEN_KEEPALIVE const char16_t *vesk_frequency()
{
    return frequency.c_str();
}

} // extern "C"
