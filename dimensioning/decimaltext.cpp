// SPDX-License-Identifier: GPL-3.0-or-later
#include "decimaltext.h"

#include "decimalconversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

using decimalconversion::Digits;

constexpr int kSignificantDigits = decimalconversion::kMostDigits;

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

void stripTrailingZeros(Digits &digits)
{
    while (digits.count > 1 && digits.digits[digits.count - 1] == '0')
        --digits.count;
}

// Nearly every value the window shows is a whole number of hundredths; those
// are written from that number, faster than any conversion of a double.
bool hundredthsDigits(double value, Digits &digits)
{
    if (!(value < 1e13))
        return false;
    const double hundredths = std::round(value * 100.0);
    if (hundredths / 100.0 != value)
        return false;
    char text[kSignificantDigits + 1];
    const char *end = std::to_chars(std::begin(text), std::end(text), static_cast<long long>(hundredths)).ptr;
    digits.count = int(end - text);
    std::copy(static_cast<const char *>(text), end, digits.digits);
    digits.exponent = digits.count - 3;
    return true;
}

// A positive finite value rounded to at most 15 significant digits, without
// trailing zeros.
Digits significantDigits(double value)
{
    Digits digits;
    if (!hundredthsDigits(value, digits))
        digits = decimalconversion::rounded(value, kSignificantDigits);
    stripTrailingZeros(digits);
    return digits;
}

} // namespace

namespace decimaltext {

double leadingNumber(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // The number's own characters, in ASCII: where they begin, how many.
    const std::size_t start = i;
    bool hasDigit = false;
    bool hasPoint = false;
    bool hasWholePart = false; // a non-zero digit before the point
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isDigit(c)) {
            hasDigit = true;
            hasWholePart = hasWholePart || (!hasPoint && c != u'0');
        } else if (c == u'.' && !hasPoint) {
            hasPoint = true;
        } else {
            break;
        }
    }
    if (!hasDigit)
        return 0.0;

    // Most texts are short: no allocation for them.
    char shortNumber[64];
    std::string longNumber;
    const std::size_t length = i - start;
    char *number = shortNumber;
    if (length > sizeof shortNumber) {
        longNumber.resize(length);
        number = longNumber.data();
    }
    std::transform(text.begin() + std::ptrdiff_t(start), text.begin() + std::ptrdiff_t(i), number,
                   [](char16_t c) { return char(c); });

    // Too large or too small for a double: the nearest one.
    const double value = decimalconversion::parse({number, length})
                             .value_or(hasWholePart ? std::numeric_limits<double>::infinity() : 0.0);
    return negative ? -value : value;
}

std::u16string numberText(double value, const NumberSymbols &symbols)
{
    if (value == 0.0)
        return u"0";
    if (std::isnan(value))
        return u"NaN";
    if (std::isinf(value))
        return (value < 0 ? std::u16string(symbols.negativeSign) : std::u16string()) + u'\u221E';

    const Digits digits = significantDigits(std::fabs(value));
    // Room for the longest layout below: the zeros after the point of a tiny
    // value, or the digits and exponent of a huge one. Written on the stack
    // where it fits, which it nearly always does, then copied once.
    const std::size_t room = symbols.negativeSign.size() + symbols.decimalPoint.size()
                             + std::size_t(std::max(kSignificantDigits + 8, -digits.exponent + digits.count + 1));
    char16_t onStack[64];
    std::u16string onHeap(room > std::size(onStack) ? room : 0, u'\0');
    char16_t *const begin = room > std::size(onStack) ? onHeap.data() : onStack;
    char16_t *out = begin;
    auto put = [&out](std::u16string_view part) { out = std::copy(part.begin(), part.end(), out); };
    auto putDigits = [&out, &digits](int from, int to) {
        for (int i = from; i < to; ++i)
            *out++ = i < digits.count ? char16_t(digits.digits[i]) : u'0';
    };

    if (value < 0)
        put(symbols.negativeSign);
    if (digits.exponent >= kSignificantDigits) {
        putDigits(0, 1);
        if (digits.count > 1) {
            put(symbols.decimalPoint);
            putDigits(1, digits.count);
        }
        put(u"E+");
        char exponent[8];
        const char *end = std::to_chars(std::begin(exponent), std::end(exponent), digits.exponent).ptr;
        out = std::copy(static_cast<const char *>(exponent), end, out);
    } else if (digits.exponent < 0) {
        *out++ = u'0';
        put(symbols.decimalPoint);
        out = std::fill_n(out, -digits.exponent - 1, u'0');
        putDigits(0, digits.count);
    } else {
        const int whole = digits.exponent + 1;
        putDigits(0, whole);
        if (digits.count > whole) {
            put(symbols.decimalPoint);
            putDigits(whole, digits.count);
        }
    }
    return std::u16string(begin, out);
}

std::u16string frequencyText(std::u16string_view frequencyText, const NumberSymbols &symbols)
{
    return numberText(leadingNumber(frequencyText), symbols);
}

std::array<std::u16string, kDimensionFields.size()> calculationTexts(std::u16string_view frequencyText,
                                                                     const NumberSymbols &symbols)
{
    const double frequency = leadingNumber(frequencyText);
    const DimensionSet dimensions = frequency > 0 ? ComputeDimensions(frequency) : DimensionSet{};
    std::array<std::u16string, kDimensionFields.size()> texts;
    for (std::size_t i = 0; i < kDimensionFields.size(); ++i)
        texts[i] = numberText(dimensions.*kDimensionFields[i].value, symbols);
    return texts;
}

} // namespace decimaltext
