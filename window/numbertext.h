// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

class QLocale;

// The number a text begins with: leading blanks (space, tab) are skipped, then
// an optional sign and ASCII digits holding at most one point are read, up to
// the first character that cannot continue the number. The point is the only
// decimal separator, whatever the locale. A text that does not begin with a
// number reads as 0; one beyond the range of a double reads as an infinity.
// Never NaN.
double leadingNumber(QStringView text);

// A value as a person reads it: plain decimal with at most 15 significant
// digits, no grouping, no trailing zeros, and the locale's decimal separator
// only where there is a fraction. Values of 1e15 and more, which plain
// decimal cannot give to 15 digits, are written as "1,2E+20".
QString numberText(double value, const QLocale &locale);

// The same with the locale's decimal point and negative sign looked up once,
// for writing many numbers.
QString numberText(double value, QStringView decimalPoint, QStringView negativeSign);
