// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation.h"

#include "decimaltext.h"
#include "numbertext.h"

#include <QLocale>

#include <algorithm>

QLatin1StringView fieldName(const DimensionField &field)
{
    return QLatin1StringView(field.name.data(), qsizetype(field.name.size()));
}

bool isResultField(QStringView name)
{
    return std::any_of(kDimensionFields.begin(), kDimensionFields.end(),
                       [name](const DimensionField &field) { return name == fieldName(field); });
}

std::array<QString, kDimensionFields.size()> calculationTexts(QStringView frequencyText, const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    const QString minus = locale.negativeSign();
    const auto written = decimaltext::calculationTexts(toView(frequencyText), {toView(point), toView(minus)});
    std::array<QString, kDimensionFields.size()> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = toQString(written[i]);
    return texts;
}

QString frequencyText(QStringView frequencyText, const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    const QString minus = locale.negativeSign();
    return toQString(decimaltext::frequencyText(toView(frequencyText), {toView(point), toView(minus)}));
}
