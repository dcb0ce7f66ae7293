// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

QAccessibleInterface *accessible(const Vesk &vesk, const QString &name)
{
    return QAccessible::queryAccessibleInterface(vesk.findChild<QWidget *>(name));
}

// The names of the controls that a screen reader is told label this one.
QStringList labelledBy(QAccessibleInterface *control)
{
    QStringList names;
    for (const auto &[label, relation] : control->relations(QAccessible::Label))
        names << label->object()->objectName();
    return names;
}

} // namespace

// What a screen reader is given for each control: what it is, what it holds,
// what its tooltip says, and which caption names it.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void describesEveryControl_data();
    void describesEveryControl();
};

void TestAccessibility::describesEveryControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("nameAtStart");
    QTest::addColumn<QString>("nameAt144MHz");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("labelledBy");

    auto row = [](const char *control, QAccessible::Role role, const char *atStart, const char *at144,
                  const char *description, const QStringList &labels = {}) {
        QTest::newRow(control) << QString::fromLatin1(control) << role << QString::fromUtf8(atStart)
                               << QString::fromUtf8(at144) << QString::fromUtf8(description) << labels;
    };
    using R = QAccessible::Role;
    // A result field is named by the value it shows and described by its tooltip.
    row("EL1", R::StaticText, "0", "83,33", "Element 1");
    row("EL4", R::StaticText, "0", "95,83", "Element 4");
    row("Dipole", R::StaticText, "0", "99,31", "Dipole");
    row("Reflect", R::StaticText, "0", "104,17", "Réflecteur");
    row("EA", R::StaticText, "0", "41,67", "Ecart A");
    row("EE", R::StaticText, "0", "33,33", "Ecart E");
    // Empty at start, it is named by its caption.
    row("Longueur", R::StaticText, "Longeur de l'antenne", "147,91", "", {"Label1"});
    row("Freq", R::EditableText, "Fréquence en MHz", "Fréquence en MHz", "Fréquence de l'antenne", {"Label14"});
    row("Command1", R::Button, "Calculer", "Calculer", "");
    row("Command2", R::Button, "Quitter", "Quitter", "");
    row("Label1", R::StaticText, "Longeur de l'antenne", "Longeur de l'antenne", "");
    row("Label8", R::StaticText, "Les longueurs d'éléments sont en rouge",
        "Les longueurs d'éléments sont en rouge", "");
    row("Image1", R::Graphic, "Schéma de l'antenne", "Schéma de l'antenne",
        "Les six éléments numérotés de 1 à 6 depuis l'avant, les écarts entre éléments notés de A à E");
}

void TestAccessibility::describesEveryControl()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, nameAtStart);
    QFETCH(QString, nameAt144MHz);
    QFETCH(QString, description);
    QFETCH(QStringList, labelledBy);

    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));

    QAccessibleInterface *interface = accessible(vesk, control);
    QVERIFY(interface);
    QCOMPARE(interface->role(), role);
    QCOMPARE(interface->text(QAccessible::Name), nameAtStart);
    QCOMPARE(interface->text(QAccessible::Description), description);
    QCOMPARE(::labelledBy(interface), labelledBy);

    QTest::keyClicks(vesk.findChild<QLineEdit *>(QStringLiteral("Freq")), QStringLiteral("144"));
    QTest::mouseClick(vesk.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(interface->text(QAccessible::Name), nameAt144MHz);
    QCOMPARE(interface->text(QAccessible::Description), description);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
