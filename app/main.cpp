// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Lets desktop shells match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(VESK_APP_ID));
    Vesk vesk;
    vesk.show();
    return app.exec();
}
