// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vesk.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// What a user does to calculate: types the text in the emptied frequency
// box, then clicks "Calculer".
inline void calculate(Vesk &vesk, const QString &text)
{
    auto *freq = vesk.findChild<QLineEdit *>(QStringLiteral("Freq"));
    freq->clear();
    QTest::keyClicks(freq, text);
    QTest::mouseClick(vesk.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
}
