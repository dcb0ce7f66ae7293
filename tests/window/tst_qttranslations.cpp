// SPDX-License-Identifier: GPL-3.0-or-later
#include "qttranslations.h"
#include "vesk.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// Qt's own texts in the user's language, the program's in French always.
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

    const Vesk vesk;
    QCOMPARE(vesk.findChild<QPushButton *>(QStringLiteral("Command1"))->text(), QStringLiteral("Calculer"));
    QCOMPARE(vesk.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Longeur de l'antenne"));
}

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
