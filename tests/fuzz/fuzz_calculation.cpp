// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds any text to what "Calculer" does with the frequency box, and checks
// what must hold for every input.

#include "calculation.h"
#include "dimensions.h"
#include "numbertext.h"

#include <QLocale>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Aborts rather than returning, so that the fuzzer stops at the failing input and reports it.
// Unlike assert, it stays in force when NDEBUG is defined.
void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// A written value is "0", "∞", or digits with at most one separator, then
// for values past plain decimal "E+" and the exponent's digits.
bool isWellFormed(const QString &text, QChar separator)
{
    if (text == QStringLiteral("\u221E"))
        return true;
    qsizetype i = 0;
    bool digits = false, separated = false;
    for (; i < text.size(); ++i) {
        if (text[i].unicode() >= '0' && text[i].unicode() <= '9')
            digits = true;
        else if (text[i] == separator && digits && !separated)
            separated = true;
        else
            break;
    }
    // A separator needs a digit on both sides: "41," stops here, and ",5" has already left the
    // loop without a digit. Empty text, a sign or "nan" fail here too.
    if (!digits || (separated && !text[i - 1].isDigit()))
        return false;
    if (i == text.size())
        return true;
    // What follows the digits must be "E+" and at least one more character, so a bare "1E+" is
    // refused.
    if (text.mid(i, 2) != QStringLiteral("E+") || i + 2 == text.size())
        return false;
    for (i += 2; i < text.size(); ++i) {
        if (text[i].unicode() < '0' || text[i].unicode() > '9')
            return false;
    }
    return true;
}

// The value a point-separated text stands for, read independently of the
// program's own reading.
double readBack(const QString &text)
{
    // Handled before the conversion below, since Latin-1 has no infinity sign.
    if (text == QStringLiteral("\u221E"))
        return INFINITY;
    const QByteArray latin = text.toLatin1();
    // from_chars leaves the value untouched when it fails, so an unreadable text comes back as NaN
    // and then fails the comparison with the real value.
    double value = NAN;
    std::from_chars(latin.data(), latin.data() + latin.size(), value, std::chars_format::general);
    return value;
}

// One digit before the point and 14 after it make 15, so 49.300000000000004 and 49.3 count as the
// same. Infinities match only themselves.
bool sameTo15Digits(double a, double b)
{
    if (std::isinf(a) || std::isinf(b))
        return a == b;
    char left[32], right[32];
    std::snprintf(left, sizeof left, "%.14e", a);
    std::snprintf(right, sizeof right, "%.14e", b);
    return std::strcmp(left, right) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString decoded = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // An exact-size copy, so that any read past the text's end is caught.
    const std::vector<char16_t> buffer(decoded.utf16(), decoded.utf16() + decoded.size());
    // The view neither owns the characters nor ends in a terminator, so the buffer must outlive
    // it.
    const QStringView text(buffer.data(), qsizetype(buffer.size()));

    const double frequency = leadingNumber(text);
    check(!std::isnan(frequency), "the reading is never NaN");

    // Computed here apart from calculate(), to be held against the texts it writes below. A
    // frequency of zero or less takes the empty set.
    const DimensionSet dimensions = frequency > 0 ? ComputeDimensions(frequency) : DimensionSet{};
    for (const auto &field : kDimensionFields)
        check(dimensions.*field.value >= 0, "every dimension is at least 0");
    check(dimensions.EC == dimensions.ED, "EC equals ED");
    // Double addition depends on its order, so an exact comparison needs the same grouping. An
    // overflowing sum is infinite on both sides and still equal.
    check(dimensions.Longueur
              == (((dimensions.EA + dimensions.EB) + dimensions.EC) + dimensions.ED) + dimensions.EE,
          "Longueur is the sum of the spacings, left to right");

    static const QLocale point = QLocale::c();
    static const QLocale french(QLocale::French, QLocale::France);
    const auto pointTexts = calculate(text, point).dimensions;
    const auto frenchTexts = calculate(text, french).dimensions;
    // Texts and fields are paired by position: text i must belong to entry i of kDimensionFields.
    for (std::size_t i = 0; i < kDimensionFields.size(); ++i) {
        const double value = dimensions.*kDimensionFields[i].value;
        check(isWellFormed(pointTexts[i], u'.'), "a point-separated text is well formed");
        check(isWellFormed(frenchTexts[i], u','), "a comma-separated text is well formed");
        // replace() changes its string in place, hence the copy.
        check(QString(pointTexts[i]).replace(u'.', u',') == frenchTexts[i],
              "the locales differ only in the separator");
        check(sameTo15Digits(readBack(pointTexts[i]), value), "the text reads back as the value");
        // Exact this time, not to 15 digits: both readings start from the same characters.
        // Exponent forms and infinity are left out.
        if (!pointTexts[i].contains(u'E') && !std::isinf(value))
            check(leadingNumber(pointTexts[i]) == readBack(pointTexts[i]),
                  "the box reads a plain result as it was written");
    }
    return 0;
}
