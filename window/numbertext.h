// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <string_view>

class QLocale;

// The window's side of the number texts (decimaltext.h), in Qt's strings and
// with the decimal separator and negative sign of a QLocale.

// The number a text begins with, the point its only decimal separator.
double leadingNumber(QStringView text);

// A value as a person reads it, with the locale's decimal separator.
QString numberText(double value, const QLocale &locale);

// The same with the locale's decimal point and negative sign looked up once,
// for writing many numbers.
QString numberText(double value, QStringView decimalPoint, QStringView negativeSign);

// Between Qt's strings and those of the number texts, both UTF-16.
std::u16string_view toView(QStringView text);
QString toQString(std::u16string_view text);
