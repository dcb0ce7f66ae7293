// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deck.h"
#include "figures.h"
#include "necrunner.h"
#include "session.h"
#include "simulationsheet.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class PlotView;

namespace accessibility {
class Announcer;
}

// The antenna last calculated, as the simulation takes it.
struct SimulatedAntenna
{
    double frequencyMHz = 0;
    // As the calculator's window wrote it, which names the exported file.
    QString frequencyText;
};

// "Simulation de l'antenne": the antenna that the calculator last computed,
// simulated by nec2c with the elements' diameter and the feed it asks for;
// its figures, the sentences they call for, and the pattern and SWR plots.
// A window of its own beside the calculator's, which stays usable while
// nec2c runs.
class SimulationWindow : public QWidget
{
    Q_OBJECT

public:
    SimulationWindow(QWidget *calculator, const NecEngine &engine);

    // Shows the window, in front, and simulates the antenna.
    void open();
    // The antenna that "Calculer" just gave, or none before the first: a run
    // under way for the one before stops; the window, if shown, simulates
    // the new one.
    void setAntenna(std::optional<SimulatedAntenna> antenna);

    // Simulates the antenna with the diameter in the box, as Return does.
    void simulate();
    // Asks where, then writes the deck that was simulated.
    void exportModel();
    // Writes it there; false, with a message shown, when it cannot.
    bool exportModelTo(const QString &file);

    // What the window shows of the last simulation, to copy or print; none
    // before one, or after a message took its place.
    std::optional<SimulationSheet> sheet() const;

    bool isRunning() const;
    void setEngine(const NecEngine &engine);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void finished(const NecResult &result);
    void showFigures();
    void showMessage(const QString &message);
    void clearFigures();
    simulation::Feed feed() const;

    std::optional<SimulatedAntenna> m_antenna;
    // The run under way, then what it gave.
    std::optional<simulation::Session> m_running;
    std::optional<simulation::Session> m_simulated;

    NecRunner *m_runner;
    accessibility::Announcer *m_announcer;
    QLineEdit *m_diameter;
    QRadioButton *m_dipole;
    QRadioButton *m_folded;
    QPushButton *m_simulate;
    QPushButton *m_export;
    QLabel *m_status;
    QProgressBar *m_working;
    std::vector<QLabel *> m_figures;
    QLabel *m_advice;
    PlotView *m_polar;
    PlotView *m_swr;
    QTimer *m_workSign;
};
