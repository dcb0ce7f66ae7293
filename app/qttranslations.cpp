// SPDX-License-Identifier: GPL-3.0-or-later
#include "qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Tries each folder in turn with one translator, and installs it at the first that has a qtbase
// file for the locale.
bool installQtTranslations(QCoreApplication *application, const QLocale &locale)
{
    auto *translator = new QTranslator(application);
    for (const QString &folder : {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        // For fr_FR, a file named qtbase_fr also matches.
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
            return QCoreApplication::installTranslator(translator);
    }
    // Never installed, it would otherwise stay until its parent, the application, is destroyed.
    delete translator;
    return false;
}
