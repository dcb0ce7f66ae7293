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
    if (value == 0.0)
        return QStringLiteral("0");
    if (std::isnan(value))
        return QStringLiteral("NaN");

    QString text;
    if (std::signbit(value))
        text += locale.negativeSign();
    if (std::isinf(value))
        return text + QChar(u'\u221E');

    // d.dddddddddddddde±x: the value rounded to 15 significant digits.
    char scientific[32];
    const auto written = std::to_chars(std::begin(scientific), std::end(scientific), std::fabs(value),
                                       std::chars_format::scientific, kSignificantDigits - 1);
    const char *exponentMark = std::find(scientific, written.ptr, 'e');
    int exponent = 0;
    std::from_chars(exponentMark + 1 + (exponentMark[1] == '+'), written.ptr, exponent);

    QByteArray digits(scientific, 1);
    digits.append(scientific + 2, exponentMark - (scientific + 2));
    while (digits.endsWith('0'))
        digits.chop(1);

    const QString point = locale.decimalPoint();
    if (exponent >= kSignificantDigits) {
        text += QLatin1Char(digits[0]);
        if (digits.size() > 1)
            text += point + QLatin1String(digits.mid(1));
        return text + QStringLiteral("E+") + QString::number(exponent);
    }
    if (exponent < 0) {
        text += QLatin1Char('0') + point + QString(-exponent - 1, u'0');
        return text + QLatin1String(digits);
    }
    const qsizetype whole = exponent + 1;
    text += QLatin1String(digits.left(whole));
    if (digits.size() < whole)
        text += QString(whole - digits.size(), u'0');
    else if (digits.size() > whole)
        text += point + QLatin1String(digits.mid(whole));
    return text;
}
