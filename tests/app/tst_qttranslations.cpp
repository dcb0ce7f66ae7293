// SPDX-License-Identifier: GPL-3.0-or-later
#include "qttranslations.h"

#include <QApplication>
#include <QTest>

// Qt's own texts in the user's language: those of the widgets the window
// uses, and of the print dialog. The program's own texts are not Qt's, and
// no translation of Qt's reaches them.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void speaksTheUsersLanguage();
};

void TestQtTranslations::speaksTheUsersLanguage()
{
    QVERIFY(installQtTranslations(qApp, QLocale(QLocale::French, QLocale::France)));
    // The frequency box's menu, and the print dialog.
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Annuler"));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("Co&ller"));
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimer"));
}

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
