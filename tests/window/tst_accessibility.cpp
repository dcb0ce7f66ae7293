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

void calculate(Vesk &vesk, const QString &text)
{
    auto *freq = vesk.findChild<QLineEdit *>(QStringLiteral("Freq"));
    freq->clear();
    QTest::keyClicks(freq, text);
    QTest::mouseClick(vesk.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
}

} // namespace

// What a screen reader is given for each control: what it is, what it holds,
// what it is described as, and which caption names it.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void describesEveryControl_data();
    void describesEveryControl();
    void isAWindowNamedByItsTitle();
    void announcesTheTotalAfterEachCalculation();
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
    // A result field is named by what it measures, then the value it shows,
    // so that no number is heard alone; the unit is in its description.
    row("EL1", R::StaticText, "Element 1 0", "Element 1 83,33", "en centimètres");
    row("EL4", R::StaticText, "Element 4 0", "Element 4 95,83", "en centimètres");
    row("Dipole", R::StaticText, "Dipole 0", "Dipole 99,31", "en centimètres");
    row("Reflect", R::StaticText, "Réflecteur 0", "Réflecteur 104,17", "en centimètres");
    row("EA", R::StaticText, "Ecart A 0", "Ecart A 41,67", "en centimètres");
    row("EE", R::StaticText, "Ecart E 0", "Ecart E 33,33", "en centimètres");
    // Its caption names the total; empty at start, it is not named after its
    // caption too, which would be heard twice.
    row("Longueur", R::StaticText, "", "147,91", "en centimètres", {"Label1"});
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

    calculate(vesk, QStringLiteral("144"));
    QCOMPARE(interface->text(QAccessible::Name), nameAt144MHz);
    QCOMPARE(interface->text(QAccessible::Description), description);
}

void TestAccessibility::isAWindowNamedByItsTitle()
{
    // Screen readers announce a frame, and speak its title on request; a
    // plain widget would be a filler, silent on both.
    Vesk vesk;
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&vesk);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Calcul antenne VESK - Orsendil"));
    QCOMPARE(window->childCount(), 25);
}

void TestAccessibility::announcesTheTotalAfterEachCalculation()
{
    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&vesk);
    const int controls = window->childCount();

    // What a screen reader is told to speak at once, after each "Calculer".
    auto notice = [&vesk] {
        const QObject *anchor = vesk.findChild<QObject *>(QStringLiteral("annonce"));
        return anchor ? QAccessible::queryAccessibleInterface(const_cast<QObject *>(anchor)) : nullptr;
    };
    QVERIFY(!notice());
    calculate(vesk, QStringLiteral("144"));
    QVERIFY(notice());
    QCOMPARE(notice()->role(), QAccessible::Notification);
    QCOMPARE(notice()->text(QAccessible::Name), QStringLiteral("Longeur de l'antenne 147,91"));
    QCOMPARE(notice()->parent()->object(), &vesk);
    calculate(vesk, QStringLiteral("abc"));
    QCOMPARE(notice()->text(QAccessible::Name), QStringLiteral("Longeur de l'antenne 0"));

    // Told, never shown: the window's children are its controls alone.
    QCOMPARE(window->childCount(), controls);
    for (int i = 0; i < controls; ++i)
        QVERIFY(window->child(i)->role() != QAccessible::Notification);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
