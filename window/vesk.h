// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation.h"
#include "controlwidgets.h"
#include "dimensionsheet.h"
#include "necrunner.h"

#include <QWidget>

#include <array>
#include <optional>

namespace accessibility {
class Announcer;
}
class ScreenFit;
class SimulationWindow;
struct SimulatedAntenna;

// The calculator's one window: the frequency box, "Calculer" and "Quitter",
// and the twelve result fields laid over the picture of the antenna.
class Vesk : public QWidget
{
    Q_OBJECT

public:
    explicit Vesk(QWidget *parent = nullptr);

    // How many times larger than 15 twips a pixel the window is laid out: 1,
    // or more where a caption would not be whole in the desktop's font, but
    // never more than fits the screen, where the window's font is smaller.
    double layoutScale() const;

    // What the window shows, to take away: the last "Calculer" (before it,
    // the frequency box's text and the fields' first values).
    DimensionSheet dimensionSheet() const;

    // The nec2c that the simulation runs, and its time limit, from the next
    // simulation on.
    void setSimulationEngine(const NecEngine &engine);
    // Opens the simulation of the antenna last calculated.
    void simulate();

private:
    void calculate();
    std::optional<SimulatedAntenna> simulatedAntenna() const;

    controls::ControlWidgets m_controls;
    ScreenFit *m_fit;
    accessibility::Announcer *m_announcer;
    std::array<QLabel *, kResultControls.size()> m_results;
    // What the last "Calculer" gave, which the fields show; none before.
    std::optional<Calculation> m_shown;
    // The frequency box's text that the last "Calculer" read.
    QString m_calculatedText;
    NecEngine m_engine;
    // Made when first asked for.
    SimulationWindow *m_simulation = nullptr;
};
