// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;
class QLocale;

// Qt's own texts (the edit menu of the frequency box, the print dialog) in
// the user's language, from Qt's translations: those beside the program,
// in its folder "translations", as the Windows folder has them, or else
// those of the Qt it runs with (Debian's qt6-translations-l10n). The
// program's own texts are French whatever the language. Returns whether a
// translation was found; without one, Qt's texts stay in English.
bool installQtTranslations(QCoreApplication *application, const QLocale &locale);
