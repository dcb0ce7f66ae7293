// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation.h"

#include "numbertext.h"

#include <QLocale>

std::array<QString, kDimensionFields.size()> calculationTexts(QStringView frequencyText, const QLocale &locale)
{
    const double frequency = leadingNumber(frequencyText);
    const DimensionSet dimensions = frequency > 0 ? ComputeDimensions(frequency) : DimensionSet{};
    const QString point = locale.decimalPoint();
    const QString minus = locale.negativeSign();
    std::array<QString, kDimensionFields.size()> texts;
    for (std::size_t i = 0; i < kDimensionFields.size(); ++i)
        texts[i] = numberText(dimensions.*kDimensionFields[i].value, point, minus);
    return texts;
}
