// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QStringList>

// What a tool the test reads its results with writes on its output; the
// test stops, with the tool's reason, where the tool fails.
inline QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program),
               qPrintable(process.error() == QProcess::FailedToStart
                              ? process.errorString()
                              : QString::fromLocal8Bit(process.readAllStandardError().simplified())));
    return process.readAllStandardOutput();
}
