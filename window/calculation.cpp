// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation.h"

#include "decimaltext.h"
#include "numbertext.h"

#include <QLocale>

#include <algorithm>

// Supplies the texts of the result fields, either calculated from the frequency typed or as they
// stand before any calculation, and tells which controls are such fields.
bool isResultField(QStringView name)
{
    return std::any_of(kResultControls.begin(), kResultControls.end(),
                       [name](std::size_t index) { return controls::kControls[index].name == name; });
}

Calculation calculate(QStringView frequencyText, const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    const QString minus = locale.negativeSign();
    const decimaltext::NumberSymbols symbols{toView(point), toView(minus)};
    const auto written = decimaltext::calculationTexts(toView(frequencyText), symbols);
    // The frequency is rewritten with the same symbols as the dimensions, so both follow the
    // locale.
    Calculation calculation{toQString(decimaltext::frequencyText(toView(frequencyText), symbols)), {}};
    for (std::size_t i = 0; i < written.size(); ++i)
        calculation.dimensions[i] = toQString(written[i]);
    return calculation;
}

// The frequency is kept as given; dimension i takes the initial text of the control at
// kResultControls[i], so that table's order matters.
Calculation beforeCalculating(const QString &frequencyText)
{
    Calculation shown{frequencyText, {}};
    for (std::size_t i = 0; i < kResultControls.size(); ++i)
        shown.dimensions[i] = controls::kControls[kResultControls[i]].text.toString();
    return shown;
}
