// SPDX-License-Identifier: GPL-3.0-or-later
#include "exitwatchdog.h"
#include "vesk.h"

#include <QApplication>

using namespace std::chrono_literals;

int main(int argc, char *argv[])
{
    // Made first, so that it outlives the application it watches.
    ExitWatchdog watchdog;
    QApplication app(argc, argv);
    // Lets desktop shells match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(VESK_APP_ID));
    int status = 0;
    {
        Vesk vesk;
        vesk.show();
        status = app.exec();
    }
    // The window is gone: the program ends within the half second that
    // follows, whatever the toolkit's teardown does.
    watchdog.arm(status, 500ms);
    return status;
}
