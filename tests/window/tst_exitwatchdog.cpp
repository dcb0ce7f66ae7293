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
// a child that arms a watchdog and then either stalls, as Qt's Wayland
// teardown sometimes does, or ends in time.
class TestExitWatchdog : public QObject
{
    Q_OBJECT

private slots:
    void endsTheProgram_data();
    void endsTheProgram();
};

void TestExitWatchdog::endsTheProgram_data()
{
    QTest::addColumn<QString>("teardown");
    QTest::addColumn<int>("armedWith");
    QTest::addColumn<int>("status");

    QTest::newRow("teardown stalls: ended with the loop's status") << "stall" << 0 << 0;
    QTest::newRow("teardown stalls, loop's status 4") << "stall" << 4 << 4;
    QTest::newRow("teardown ends in time: the watchdog does nothing") << "end" << 0 << 3;
}

void TestExitWatchdog::endsTheProgram()
{
    QFETCH(QString, teardown);
    QFETCH(int, armedWith);
    QFETCH(int, status);

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--" + teardown, QString::number(armedWith)});
    // A generous bound: only a child that never ends fails it.
    QVERIFY2(child.waitForFinished(20000), "the child never ended");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), status);
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::string_view(argv[1]) == "--stall") {
        ExitWatchdog watchdog;
        watchdog.arm(std::atoi(argv[2]), 100ms);
        std::this_thread::sleep_for(600s);
        return 99;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--end") {
        ExitWatchdog watchdog;
        watchdog.arm(std::atoi(argv[2]), 600s);
        return 3;
    }
    QCoreApplication app(argc, argv);
    TestExitWatchdog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exitwatchdog.moc"
