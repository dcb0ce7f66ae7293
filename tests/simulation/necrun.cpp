// SPDX-License-Identifier: GPL-3.0-or-later
#include "necrun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// Runs an NEC-2 program on a deck as a child process and returns the text of its output file, with
// a reason when the run failed. RunNec2c supplies the configured program name; RunNecCommand
// writes the deck, starts the process and waits for it. The output is read into memory before
// returning, because the temporary folder and its files go with the local variable.
NecRun RunNec2c(const std::string &deck)
{
    return RunNecCommand({QStringLiteral(NEC2C)}, deck);
}

NecRun RunNecCommand(const QStringList &command, const std::string &deck)
{
    NecRun run;
    QTemporaryDir folder;
    if (!folder.isValid())
        return {QStringLiteral("no temporary folder: %1").arg(folder.errorString()), {}};
    QFile input(folder.filePath(QStringLiteral("deck.nec")));
    if (!input.open(QIODevice::WriteOnly)
        || input.write(deck.data(), qint64(deck.size())) != qint64(deck.size()) || !input.flush())
        return {QStringLiteral("the deck could not be written: %1").arg(input.errorString()), {}};
    input.close();

    QProcess nec2c;
    nec2c.setWorkingDirectory(folder.path());
    nec2c.setProcessChannelMode(QProcess::MergedChannels);
    // The command needs at least one word: front() has nothing to return from an empty list.
    nec2c.start(command.front(), command.mid(1) + QStringList{QStringLiteral("-i"), QStringLiteral("deck.nec"),
                                                              QStringLiteral("-o"), QStringLiteral("deck.out")});
    // No time limit of ours: the largest deck here takes nec2c well under a
    // second, and a hung nec2c is ended by ctest's own timeout.
    if (!nec2c.waitForFinished(-1))
        return {QStringLiteral("nec2c did not run: %1").arg(nec2c.errorString()), {}};
    // A bad status does not return here: the output file is still read, and a missing file does
    // not replace this first reason.
    if (nec2c.exitStatus() != QProcess::NormalExit || nec2c.exitCode() != 0)
        run.failure = QStringLiteral("nec2c ended with status %1: %2")
                          .arg(nec2c.exitCode())
                          .arg(QString::fromLocal8Bit(nec2c.readAll()).trimmed());
    QFile output(folder.filePath(QStringLiteral("deck.out")));
    if (output.open(QIODevice::ReadOnly))
        run.output = output.readAll().toStdString();
    else if (run.failure.isEmpty())
        run.failure = QStringLiteral("nec2c wrote no output: %1").arg(output.errorString());
    return run;
}
