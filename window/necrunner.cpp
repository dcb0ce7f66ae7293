// SPDX-License-Identifier: GPL-3.0-or-later
#include "necrunner.h"

#include "report.h"
#include "session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// nec2c aborts on an input or output path of more than 75 characters, which
// a temporary folder's full path can reach: it runs in the folder, on these.
constexpr QLatin1StringView kDeckName("deck.nec");
constexpr QLatin1StringView kOutputName("deck.out");

// The last line a program wrote that says something, for its failure.
QString lastWords(const QByteArray &text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromLocal8Bit(lines.last().trimmed());
}

} // namespace

QString nec2cProgram()
{
    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()), nec2cProgramName());
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(nec2cProgramName());
}

NecRunner::NecRunner(QObject *parent)
    : QObject(parent)
    , m_limit(new QTimer(this))
{
    m_limit->setSingleShot(true);
    connect(m_limit, &QTimer::timeout, this, [this] {
        report(QStringLiteral("nec2c n'a pas fini en %1 s : la simulation est abandonnée.")
                   .arg(QString::fromStdString(simulation::FrenchNumber(m_engine.timeLimitMilliseconds / 1000.0, 3))));
    });
}

NecRunner::~NecRunner()
{
    cancel();
}

void NecRunner::setEngine(const NecEngine &engine)
{
    m_engine = engine;
}

bool NecRunner::isRunning() const
{
    return m_process != nullptr;
}

void NecRunner::cancel()
{
    ++m_generation;
    m_limit->stop();
    if (m_process) {
        // Killed and reaped before its folder goes, so that nothing of it
        // outlives the run: a kill ends it at once.
        m_process->disconnect(this);
        m_process->kill();
        // Within its finished signal it has ended already, and waiting
        // would say it timed out.
        if (m_process->state() == QProcess::NotRunning || m_process->waitForFinished(1000)) {
            // Later: this may be within one of its signals.
            m_process->deleteLater();
        } else {
            // Still ending: its folder stays until it has, and nothing waits
            // for it, as its destructor would.
            m_process->setParent(nullptr);
            connect(m_process, &QProcess::finished, m_process,
                    [process = m_process, folder = m_folder.release()] {
                        delete folder;
                        process->deleteLater();
                    });
        }
        m_process = nullptr;
    }
    m_folder.reset();
}

void NecRunner::run(const std::string &deck)
{
    cancel();
    const QString program = m_engine.program.isEmpty() ? nec2cProgram() : m_engine.program;
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        reportLater(QStringLiteral("Le programme de simulation %1 est introuvable : sans lui, rien n'est simulé.")
                        .arg(m_engine.program.isEmpty() ? nec2cProgramName() : program));
        return;
    }
    if (!QFileInfo(program).isExecutable()) {
        reportLater(QStringLiteral("Le programme de simulation %1 n'est pas exécutable : sans lui, rien n'est simulé.")
                        .arg(program));
        return;
    }
    m_folder = std::make_unique<QTemporaryDir>();
    QFile file(m_folder->filePath(kDeckName));
    if (!m_folder->isValid() || !file.open(QIODevice::WriteOnly)
        || file.write(deck.data(), qint64(deck.size())) != qint64(deck.size()) || !file.flush()) {
        const QString why = m_folder->isValid() ? file.errorString() : m_folder->errorString();
        m_folder.reset();
        reportLater(QStringLiteral("Le modèle n'a pas pu être écrit pour nec2c : %1.").arg(why));
        return;
    }
    file.close();

    m_process = new QProcess(this);
    m_process->setWorkingDirectory(m_folder->path());
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            report(QStringLiteral("nec2c n'a pas pu démarrer : %1.").arg(m_process->errorString()));
    });
    connect(m_process, &QProcess::finished, this, [this](int status, QProcess::ExitStatus how) {
        if (how == QProcess::CrashExit)
            report(QString::fromStdString(simulation::EngineFailureSentence(simulation::EngineFailure::Crashed)));
        else if (status != 0) {
            // nec2c gives its reason in its output file, and nothing on its
            // own output.
            QString words = failureInOutput();
            if (words.isEmpty())
                words = lastWords(m_process->readAll());
            report(QStringLiteral("nec2c a échoué (code %1)%2").arg(status).arg(words.isEmpty() ? QStringLiteral(".") : " : " + words));
        } else
            done();
    });
    m_limit->start(m_engine.timeLimitMilliseconds);
    m_process->start(program, {QStringLiteral("-i"), kDeckName, QStringLiteral("-o"), kOutputName});
}

void NecRunner::done()
{
    QFile file(m_folder->filePath(kOutputName));
    if (!file.open(QIODevice::ReadOnly)) {
        report(QStringLiteral("nec2c n'a rien écrit : %1.").arg(file.errorString()));
        return;
    }
    NecResult result{{}, simulation::ReadNecOutput(file.readAll().toStdString())};
    file.close();
    cancel();
    result.failure = QString::fromStdString(simulation::ReadErrorSentence(result.output.error, result.output.message));
    emit finished(result);
}

QString NecRunner::failureInOutput() const
{
    QFile file(m_folder->filePath(kOutputName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const simulation::NecOutput output = simulation::ReadNecOutput(file.readAll().toStdString());
    return output.error == simulation::ReadError::RunFailed ? QString::fromStdString(output.message) : QString();
}

void NecRunner::reportLater(const QString &failure)
{
    QTimer::singleShot(0, this, [this, failure, generation = m_generation] {
        if (generation == m_generation)
            emit finished({failure, {}});
    });
}

void NecRunner::report(const QString &failure)
{
    cancel();
    emit finished({failure, {}});
}
