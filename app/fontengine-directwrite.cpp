// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontengine.h"

#include <QByteArray>
#include <QtGlobal>

// Qt 6.4 draws text on Windows through GDI by default, and under Wine at
// 100 % scaling its line edits then show none of what is typed. DirectWrite,
// Qt's own default from 6.8 on, draws them. A platform that the user names
// (QT_QPA_PLATFORM, or -platform, which wins over it) is left as it is.
void chooseFontEngine()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=directwrite");
}
