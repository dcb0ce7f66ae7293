// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dimensions.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;

// The calculator's one window: the frequency box, "Calculer" and "Quitter",
// and the twelve result fields laid over the picture of the antenna.
class Vesk : public QWidget
{
    Q_OBJECT

public:
    explicit Vesk(QWidget *parent = nullptr);

    // How many times larger than 15 twips a pixel the window is laid out: 1,
    // or more where a caption would not be whole in the default font, but
    // never more than fits the screen, where the window's font is smaller.
    double layoutScale() const { return m_scale; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void calculate();

    QLineEdit *m_freq = nullptr;
    std::array<QLabel *, kDimensionFields.size()> m_results{};
    QLabel *m_totalCaption = nullptr;
    double m_scale = 1.0;
};
