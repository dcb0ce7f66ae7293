// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "appscopes.h"
#include "typecalculate.h"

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

// The notification that announces the results, among the window's
// accessible children before Qt 6.8.
constexpr int kNotifications = QT_VERSION < QT_VERSION_CHECK(6, 8, 0) ? 1 : 0;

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
    void readsTopToBottomLeftToRight();
    void givesTheFieldsTextToReadByCharacter();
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
    // A result field is named by what it measures, then the value it shows
    // with its unit, so that no number is heard alone.
    row("EL1", R::StaticText, "Element 1 0 centimètres", "Element 1 83,33 centimètres", "");
    row("EL4", R::StaticText, "Element 4 0 centimètres", "Element 4 95,83 centimètres", "");
    row("Dipole", R::StaticText, "Dipole 0 centimètres", "Dipole 99,31 centimètres", "");
    row("Reflect", R::StaticText, "Réflecteur 0 centimètres", "Réflecteur 104,17 centimètres", "");
    row("EA", R::StaticText, "Ecart A 0 centimètres", "Ecart A 41,67 centimètres", "");
    row("EE", R::StaticText, "Ecart E 0 centimètres", "Ecart E 33,33 centimètres", "");
    // Its caption names the total; empty at start, it is not named after its
    // caption too, which would be heard twice.
    row("Longueur", R::StaticText, "", "147,91 centimètres", "", {"Label1"});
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
    QCOMPARE(window->childCount(), 25 + kNotifications);
}

void TestAccessibility::readsTopToBottomLeftToRight()
{
    const FontScope font(QFont(QStringLiteral("DejaVu Sans"), 9));
    Vesk vesk;
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&vesk);
    QStringList order;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        QCOMPARE(window->indexOfChild(child), i);
        QCOMPARE(child->parent()->object(), &vesk);
        if (child->role() != QAccessible::Notification && child->role() != QAccessible::Client)
            order << child->object()->objectName();
    }
    // The lines of the legend's frame, fillers, are left out here.
    const QStringList asRead{"Image1", "EL1",    "EA",      "EL2",      "EB",       "EL3",    "EC",
                             "EL4",    "ED",     "Dipole",  "EE",       "Reflect",  "Label1", "Longueur",
                             "Label14", "Freq",  "Command1", "Label8",  "Label9",   "Label10", "Command2"};
    QCOMPARE(order, asRead);
    // Drawn as before: the picture beneath the fields.
    QCOMPARE(vesk.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).first()->objectName(),
             QStringLiteral("Image1"));
}

void TestAccessibility::givesTheFieldsTextToReadByCharacter()
{
    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    calculate(vesk, QStringLiteral("144"));
    QAccessibleTextInterface *text = accessible(vesk, QStringLiteral("EL1"))->textInterface();
    QVERIFY(text);
    const QString spoken = QStringLiteral("Element 1 83,33 centimètres");
    QCOMPARE(text->characterCount(), spoken.size());
    QCOMPARE(text->text(0, text->characterCount()), spoken);
    QCOMPARE(text->text(10, 15), QStringLiteral("83,33"));
    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(12, QAccessible::WordBoundary, &start, &end), QStringLiteral("83,33"));
}

void TestAccessibility::announcesTheTotalAfterEachCalculation()
{
    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&vesk);

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Before Qt 6.8, as a notification: the window's last child, hidden
    // until the first "Calculer", then shown with the total, nowhere on the
    // screen, nameless, and holding the text as a child of its own, which
    // Orca puts on a braille display.
    QAccessibleInterface *notification = window->child(window->childCount() - 1);
    QCOMPARE(notification->role(), QAccessible::Notification);
    QCOMPARE(notification->parent()->object(), &vesk);
    QCOMPARE(window->indexOfChild(notification), window->childCount() - 1);
    QVERIFY(notification->state().invisible);
    QCOMPARE(notification->childCount(), 1);
    QAccessibleInterface *text = notification->child(0);
    QCOMPARE(text->parent(), notification);
    QCOMPARE(notification->indexOfChild(text), 0);
    QCOMPARE(text->role(), QAccessible::StaticText);

    const struct
    {
        const char *frequency;
        const char *told;
    } calculations[] = {{"144", "Longeur de l'antenne 147,91 centimètres"},
                        {"abc", "Longeur de l'antenne 0 centimètres"}};
    for (const auto &[frequency, told] : calculations) {
        calculate(vesk, QString::fromLatin1(frequency));
        QVERIFY(!notification->state().invisible);
        QVERIFY(!text->state().invisible);
        QVERIFY(notification->rect().isEmpty());
        QCOMPARE(notification->text(QAccessible::Name), QString());
        QCOMPARE(text->text(QAccessible::Name), QString::fromUtf8(told));
    }
#else
    // With Qt 6.8 and later, an announcement alone: nothing in the tree.
    calculate(vesk, QStringLiteral("144"));
    QCOMPARE(window->childCount(), 25);
#endif
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
