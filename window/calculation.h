// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls.h"
#include "dimensions.h"

#include <QString>
#include <QStringView>

#include <array>

class QLocale;

// Whether the control of that name is one of the twelve result fields.
bool isResultField(QStringView name);

// The place in the table of controls of the field that shows each
// dimension, in the order of kDimensionFields.
inline constexpr auto kResultControls = []() consteval {
    std::array<std::size_t, kDimensionFields.size()> indexes{};
    for (std::size_t i = 0; i < kDimensionFields.size(); ++i)
        indexes[i] = controls::indexOf(kDimensionFields[i].name);
    return indexes;
}();

// What one "Calculer" gives: the frequency it read, written as the
// dimensions are, and the twelve dimensions as text, in the order of
// kDimensionFields; "0" in every field when the text gives no frequency
// greater than 0.
struct Calculation
{
    QString frequency;
    std::array<QString, kDimensionFields.size()> dimensions;
};

Calculation calculate(QStringView frequencyText, const QLocale &locale);

// What the fields show before the first "Calculer", with the frequency box's
// text for the frequency.
Calculation beforeCalculating(const QString &frequencyText);
