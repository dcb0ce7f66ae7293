// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr int kSignificantDigits = 15;

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A positive finite value rounded to at most 15 significant digits: the
// digits without trailing zeros, and the power of ten of the first one.
struct Digits
{
    char digits[kSignificantDigits];
    int count = 0;
    int exponent = 0;
};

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
    stripTrailingZeros(digits);
    return true;
}

Digits significantDigits(double value)
{
    Digits digits;
    if (hundredthsDigits(value, digits))
        return digits;

    // The shortest text that reads back as the value, when it has at most 15
    // digits, is also the value rounded to 15.
    char scientific[32];
    auto written = std::to_chars(std::begin(scientific), std::end(scientific), value,
                                 std::chars_format::scientific);
    const char *exponentMark = std::find(scientific, written.ptr, 'e');
    const int shortestCount = int(exponentMark - scientific) - (exponentMark - scientific > 1);
    if (shortestCount > kSignificantDigits) {
        written = std::to_chars(std::begin(scientific), std::end(scientific), value,
                                std::chars_format::scientific, kSignificantDigits - 1);
        exponentMark = std::find(scientific, written.ptr, 'e');
    }

    for (const char *c = scientific; c != exponentMark; ++c) {
        if (*c != '.')
            digits.digits[digits.count++] = *c;
    }
    stripTrailingZeros(digits);
    const char *exponent = exponentMark + 1;
    std::from_chars(exponent + (*exponent == '+'), written.ptr, digits.exponent);
    return digits;
}

} // namespace

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i].unicode()))
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // The number's own characters, in the ASCII form that from_chars reads.
    QVarLengthArray<char, 64> number;
    bool hasDigit = false;
    bool hasPoint = false;
    bool hasWholePart = false; // a non-zero digit before the point
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (isDigit(c)) {
            hasDigit = true;
            hasWholePart = hasWholePart || (!hasPoint && c != u'0');
        } else if (c == u'.' && !hasPoint) {
            hasPoint = true;
        } else {
            break;
        }
        number.append(char(c));
    }
    if (!hasDigit)
        return 0.0;

    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: take the nearest one.
        value = hasWholePart ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

QString numberText(double value, const QLocale &locale)
{
    return numberText(value, locale.decimalPoint(), locale.negativeSign());
}

QString numberText(double value, QStringView decimalPoint, QStringView negativeSign)
{
    if (value == 0.0)
        return QStringLiteral("0");
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return (value < 0 ? negativeSign.toString() : QString()) + QChar(u'\u221E');

    const Digits digits = significantDigits(std::fabs(value));
    // Room for the longest layout below: the zeros after the point of a tiny
    // value, or the digits and exponent of a huge one.
    const qsizetype room = negativeSign.size() + decimalPoint.size()
                           + std::max(kSignificantDigits + 8, -digits.exponent + digits.count + 1);
    QVarLengthArray<char16_t, 64> buffer(room);
    char16_t *out = buffer.data();
    auto put = [&out](QStringView part) { out = std::copy(part.utf16(), part.utf16() + part.size(), out); };
    auto putDigits = [&out, &digits](int from, int to) {
        for (int i = from; i < to; ++i)
            *out++ = i < digits.count ? char16_t(digits.digits[i]) : u'0';
    };

    if (value < 0)
        put(negativeSign);
    if (digits.exponent >= kSignificantDigits) {
        putDigits(0, 1);
        if (digits.count > 1) {
            put(decimalPoint);
            putDigits(1, digits.count);
        }
        put(u"E+");
        char exponent[8];
        const char *end = std::to_chars(std::begin(exponent), std::end(exponent), digits.exponent).ptr;
        out = std::copy(static_cast<const char *>(exponent), end, out);
    } else if (digits.exponent < 0) {
        *out++ = u'0';
        put(decimalPoint);
        out = std::fill_n(out, -digits.exponent - 1, u'0');
        putDigits(0, digits.count);
    } else {
        const int whole = digits.exponent + 1;
        putDigits(0, whole);
        if (digits.count > whole) {
            put(decimalPoint);
            putDigits(whole, digits.count);
        }
    }
    return QString(reinterpret_cast<const QChar *>(buffer.data()), out - buffer.data());
}
