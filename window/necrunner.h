// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "necoutput.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class QProcess;
class QTemporaryDir;
class QTimer;

// Which nec2c runs a deck, and for how long at most.
struct NecEngine
{
    // Empty: the one that nec2cProgram() finds.
    QString program;
    // A whole run of the beam takes a fraction of a second; one that lasts
    // far longer has gone wrong.
    int timeLimitMilliseconds = 20000;
};

// The file name of the NEC-2 program on this system.
QString nec2cProgramName();

// The NEC-2 program: beside this program first, where the Windows folder
// ships it, then on the PATH; empty when neither has it.
QString nec2cProgram();

// What a run of nec2c gave: its output as read, or why there is none, in
// French, as the window says it.
struct NecResult
{
    QString failure;
    simulation::NecOutput output;
};

// Runs nec2c on one deck at a time, in the background: the deck in a
// private temporary folder, nec2c started there without a shell, stopped
// at its time limit. A new run, or cancel(), stops the one before it, whose
// result is never reported.
class NecRunner : public QObject
{
    Q_OBJECT

public:
    explicit NecRunner(QObject *parent);
    ~NecRunner() override;

    void setEngine(const NecEngine &engine);

    void run(const std::string &deck);
    void cancel();
    bool isRunning() const;

signals:
    void finished(const NecResult &result);

private:
    void report(const QString &failure);
    void done();
    // nec2c's last words in its output file, after a failed run; empty when
    // it wrote none there.
    QString failureInOutput() const;
    // Reports a failure found before nec2c starts, from the event loop as a
    // run's end is, unless another run or cancel() came first.
    void reportLater(const QString &failure);

    NecEngine m_engine;
    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess *m_process = nullptr;
    QTimer *m_limit;
    // Counts the runs and cancellations, so that a report of an older run
    // is known.
    unsigned m_generation = 0;
};
