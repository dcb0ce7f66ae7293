#include "calculation.h"

#include "numbertext.h"

std::array<QString, kDimensionFields.size()> calculationTexts(QStringView frequencyText, const QLocale &locale)
{
    const double frequency = leadingNumber(frequencyText);
    const DimensionSet dimensions = frequency > 0 ? ComputeDimensions(frequency) : DimensionSet{};
    std::array<QString, kDimensionFields.size()> texts;
    for (std::size_t i = 0; i < kDimensionFields.size(); ++i)
        texts[i] = numberText(dimensions.*kDimensionFields[i].value, locale);
    return texts;
}
