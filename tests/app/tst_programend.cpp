// SPDX-License-Identifier: GPL-3.0-or-later
#include "stallteardown.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/prctl.h>

// The program itself, as built, on the platform whose teardown can stall (Qt's
// Wayland client, on a headless weston of the test's own) and on one whose
// teardown does not. A library loaded into it closes its window and then
// stalls the teardown that follows (stallteardown.cpp).
class TestProgramEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void endsDespiteAStalledTeardown_data();
    void endsDespiteAStalledTeardown();

private:
    std::unique_ptr<QTemporaryDir> m_runtimeDir;
    QProcess m_compositor;
};

namespace {
const char kSocket[] = "tst-programend";
} // namespace

void TestProgramEnd::initTestCase()
{
    const QString weston = QStandardPaths::findExecutable("weston");
    QVERIFY2(!weston.isEmpty(), "weston is missing: apt-get install weston qt6-wayland");
    // In the build tree, which is this test's own, whatever ends it.
    m_runtimeDir = std::make_unique<QTemporaryDir>(QCoreApplication::applicationDirPath() + "/wayland-XXXXXX");
    QVERIFY(m_runtimeDir->isValid());
    QFile::setPermissions(m_runtimeDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", m_runtimeDir->path());
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("DISPLAY");
    m_compositor.setProcessEnvironment(environment);
    // Its log, shown only when it does not start.
    const QString log = QDir(m_runtimeDir->path()).filePath("weston.log");
    m_compositor.setProcessChannelMode(QProcess::MergedChannels);
    m_compositor.setStandardOutputFile(log);
    // Ends with this test, however this test ends.
    m_compositor.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_compositor.start(weston, {"--backend=headless-backend.so", "--shell=kiosk-shell.so", "--idle-time=0",
                                QString("--socket=%1").arg(kSocket), "--no-config"});
    QVERIFY2(m_compositor.waitForStarted(), qPrintable("weston could not be started: " + m_compositor.errorString()));
    const QString socket = QDir(m_runtimeDir->path()).filePath(kSocket);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket) || m_compositor.state() == QProcess::NotRunning, 10000);
    if (!QFileInfo::exists(socket)) {
        // In one line, what weston last said: why it stopped, as a rule.
        QFile file(log);
        const QByteArray output = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
        const QByteArray why = output.isEmpty() ? "it printed nothing" : output.mid(output.lastIndexOf('\n') + 1);
        QFAIL(qPrintable(QString("weston could not start (%1): %2")
                             .arg(m_compositor.state() == QProcess::NotRunning ? "it ended" : "no socket in 10 s",
                                  QString::fromLocal8Bit(why))));
    }
}

void TestProgramEnd::cleanupTestCase()
{
    m_compositor.terminate();
    m_compositor.waitForFinished();
}

void TestProgramEnd::endsDespiteAStalledTeardown_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("stalls");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("note");

    QTest::newRow("Wayland, the window's destruction stalls") << "wayland" << "window" << 0 << true;
    QTest::newRow("Wayland, the application's teardown stalls") << "wayland" << "application" << 0 << true;
    QTest::newRow("offscreen: nothing to end, the stall runs out")
        << "offscreen" << "application" << kStallRanOut << false;
}

void TestProgramEnd::endsDespiteAStalledTeardown()
{
    QFETCH(QString, platform);
    QFETCH(QString, stalls);
    QFETCH(int, status);
    QFETCH(bool, note);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform);
    environment.insert("XDG_RUNTIME_DIR", m_runtimeDir->path());
    environment.insert("WAYLAND_DISPLAY", kSocket);
    environment.insert("LD_PRELOAD", STALL_TEARDOWN_LIBRARY);
    environment.insert("STALL_TEARDOWN", stalls);
    QProcess program;
    program.setProcessEnvironment(environment);
    // Killed if this test dies first: a stalled program would otherwise stay.
    program.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    program.start(VESK_PROGRAM);
    // A generous bound: only a program that never ends fails it, saying what
    // it printed; QProcess kills it then.
    if (!program.waitForFinished(30000))
        QFAIL(qPrintable("the program never ended; it printed: "
                         + QString::fromLocal8Bit(program.readAllStandardError().trimmed())));
    const QByteArray errors = program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    if (program.exitCode() != status)
        qWarning("%s", errors.constData());
    QCOMPARE(program.exitCode(), status);
    QCOMPARE(errors.contains("ending the process"), note);
}

QTEST_GUILESS_MAIN(TestProgramEnd)
#include "tst_programend.moc"
