// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dimensions.h"

#include <QString>
#include <QStringView>

#include <array>

class QLocale;

// What "Calculer" writes for the text of the frequency box: the twelve
// dimensions as text, in the order of kDimensionFields, or "0" in every field
// when the text gives no frequency greater than 0.
std::array<QString, kDimensionFields.size()> calculationTexts(QStringView frequencyText, const QLocale &locale);
