// SPDX-License-Identifier: GPL-3.0-or-later
#include "exitwatchdog.h"
#include "fontengine.h"
#include "qttranslations.h"
#include "vesk.h"

#include <QApplication>
#include <QLocale>

using namespace std::chrono_literals;

int main(int argc, char *argv[])
{
    // Made first, so that it outlives the application it watches.
    ExitWatchdog watchdog;
    chooseFontEngine();
    QApplication app(argc, argv);
    // Lets desktop shells match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(VESK_APP_ID));
    installQtTranslations(&app, QLocale::system());
    Vesk vesk;
    vesk.show();
    const int status = app.exec();
    // Works around Qt 6.4's Wayland client, whose QWaylandDisplay teardown
    // sometimes waits forever for its event thread, itself waiting for the
    // compositor: from here, through the window's destruction and then the
    // application's, the program ends within half a second.
    if (QGuiApplication::platformName().startsWith(u"wayland"))
        watchdog.arm(status, 500ms);
    return status;
}
