// SPDX-License-Identifier: GPL-3.0-or-later
#include "necrunner.h"

QString nec2cProgramName()
{
    return QStringLiteral("nec2c");
}
