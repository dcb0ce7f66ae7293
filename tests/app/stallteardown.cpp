// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into the program by LD_PRELOAD, with STALL_TEARDOWN naming where:
// closes the program's window, as a person would, and then stalls the
// teardown that follows the event loop, the way Qt 6.4's Wayland display
// sometimes does, either while the window is destroyed ("window") or while
// the application is ("application"), until it gives up and ends the process
// with kStallRanOut.
#include "stallteardown.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;

namespace {

void stall()
{
    std::this_thread::sleep_for(4s);
    std::_Exit(kStallRanOut);
}

void injectStall()
{
    const QByteArray where = qgetenv("STALL_TEARDOWN");
    if (where.isEmpty())
        return;
    if (where == "application")
        qAddPostRoutine(stall);
    // Once the event loop runs, and so the window is shown.
    QMetaObject::invokeMethod(
        qApp,
        [where] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (where == "window")
                    QObject::connect(window, &QObject::destroyed, stall);
                QTimer::singleShot(300ms, window, &QWidget::close);
            }
        },
        Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(injectStall)
