// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

// Before the application is made: a home of the test's own, in its build
// folder, for the documents folder that a command proposes and for what Qt
// keeps; French regional settings, from the locales built for the tests.
inline void useTestHome(const QByteArray &home, const QByteArray &locales)
{
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("LOCPATH", locales);
    qputenv("LC_ALL", "fr_FR.UTF-8");
}
