// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include "decimaltext.h"

#include <QLocale>

double leadingNumber(QStringView text)
{
    return decimaltext::leadingNumber(toView(text));
}

QString numberText(double value, const QLocale &locale)
{
    return numberText(value, locale.decimalPoint(), locale.negativeSign());
}

QString numberText(double value, QStringView decimalPoint, QStringView negativeSign)
{
    return toQString(decimaltext::numberText(value, {toView(decimalPoint), toView(negativeSign)}));
}

QString toQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

std::u16string_view toView(QStringView text)
{
    return {text.utf16(), std::size_t(text.size())};
}
