// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dimensions.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>

class QLocale;

// The name of the window's field that shows the dimension.
QLatin1StringView fieldName(const DimensionField &field);

// Whether the control of that name is one of the twelve result fields.
bool isResultField(QStringView name);

// What "Calculer" writes for the text of the frequency box: the twelve
// dimensions as text, in the order of kDimensionFields, or "0" in every field
// when the text gives no frequency greater than 0.
std::array<QString, kDimensionFields.size()> calculationTexts(QStringView frequencyText, const QLocale &locale);

// The frequency that the text gives "Calculer", written as the dimensions are.
QString frequencyText(QStringView frequencyText, const QLocale &locale);
