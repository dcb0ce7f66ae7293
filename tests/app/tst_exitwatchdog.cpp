// SPDX-License-Identifier: GPL-3.0-or-later
#include "exitwatchdog.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <string_view>
#include <thread>

using namespace std::chrono_literals;

// The program's end after its event loop: this test starts itself again as
// a child that arms a watchdog, once or twice, and then either stalls, as
// Qt's Wayland teardown sometimes does, or ends in time; some children leave
// a leak behind first.
class TestExitWatchdog : public QObject
{
    Q_OBJECT

private slots:
    void endsTheProgram_data();
    void endsTheProgram();
};

namespace {

// What LeakSanitizer is told to end a leaking process with in these tests:
// neither a status the children arm with nor EXIT_FAILURE.
constexpr int kLeakExitCode = 42;

// Kept where no scan for roots finds it once the pointer is overwritten.
void *volatile planted = nullptr;

void plantLeak()
{
    // Made and forgotten on a thread of its own, so that no register or
    // stack slot of the main thread still holds it.
    std::thread([] {
        planted = std::malloc(64);
        planted = nullptr;
    }).join();
}

} // namespace

void TestExitWatchdog::endsTheProgram_data()
{
    QTest::addColumn<QString>("teardown");
    QTest::addColumn<int>("armedWith");
    QTest::addColumn<int>("armings");
    QTest::addColumn<bool>("leaks");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("note");

    QTest::newRow("teardown stalls: ended with the loop's status") << "stall" << 0 << 1 << false << 0 << true;
    QTest::newRow("teardown stalls, loop's status 4") << "stall" << 4 << 1 << false << 4 << true;
    QTest::newRow("teardown ends in time: the watchdog does nothing") << "end" << 0 << 1 << false << 3 << false;
    QTest::newRow("armed twice, teardown stalls: the first arming holds")
        << "stall" << 4 << 2 << false << 4 << true;
    QTest::newRow("armed twice, teardown ends in time") << "end" << 0 << 2 << false << 3 << false;
#ifdef VESK_LEAK_CHECKED
    QTest::newRow("teardown stalls after a leak: LeakSanitizer's exit code")
        << "stall" << 4 << 1 << true << kLeakExitCode << true;
#else
    QTest::newRow("teardown stalls after a leak: no leak check, the loop's status")
        << "stall" << 4 << 1 << true << 4 << true;
#endif
}

void TestExitWatchdog::endsTheProgram()
{
    QFETCH(QString, teardown);
    QFETCH(int, armedWith);
    QFETCH(int, armings);
    QFETCH(bool, leaks);
    QFETCH(int, status);
    QFETCH(bool, note);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString lsanOptions = environment.value("LSAN_OPTIONS");
    environment.insert("LSAN_OPTIONS", lsanOptions + (lsanOptions.isEmpty() ? "" : ":")
                                           + QString("exitcode=%1").arg(kLeakExitCode));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--" + teardown, QString::number(armedWith), QString::number(armings), leaks ? "leak" : "tidy"});
    // A generous bound: only a child that never ends fails it.
    QVERIFY2(child.waitForFinished(20000), "the child never ended");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), status);
    // A watchdog that ends the process says so in one line, first; one that
    // does nothing says nothing.
    const QByteArray errors = child.readAllStandardError();
    if (note) {
        const qsizetype end = errors.indexOf('\n');
        QVERIFY2(end > 0, errors.constData());
        QVERIFY2(leaks || end == errors.size() - 1, errors.constData());
    } else {
        QVERIFY2(errors.isEmpty(), errors.constData());
    }
}

int main(int argc, char *argv[])
{
    if (argc == 5) {
        const std::string_view teardown = argv[1];
        const int status = std::atoi(argv[2]);
        const int armings = std::atoi(argv[3]);
        const bool stall = teardown == "--stall";
        if (std::string_view(argv[4]) == "leak")
            plantLeak();
        ExitWatchdog watchdog;
        watchdog.arm(status, stall ? 100ms : 600s);
        if (armings == 2)
            watchdog.arm(status + 1, stall ? 100ms : 600s);
        if (stall) {
            std::this_thread::sleep_for(600s);
            return 99;
        }
        return 3;
    }
    QCoreApplication app(argc, argv);
    TestExitWatchdog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exitwatchdog.moc"
