// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "appscopes.h"
#include "frequencytexts.h"
#include "typecalculate.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <utility>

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

// A message told to a screen reader that the window does not show.
struct Announcement
{
    QString message;
    QObject *from = nullptr; // the object it is told of
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessible::AnnouncementPoliteness politeness = QAccessible::AnnouncementPoliteness::Polite;
#else
    QAccessibleInterface *notification = nullptr;
#endif
};

// The messages told of a window, as a screen reader gets them: taken from
// the events that Qt hands the platform's bridge to screen readers, by an
// update handler that stands in for it. With Qt 6.8 and later, the
// announcements, which Qt hands on whether a screen reader listens or not.
// Before, each showing of the window's notification, which is what Orca
// speaks (a "showing" state change of a notification, to true), with its
// child's text then; those Qt hands on only while a screen reader's bus
// listens, as on Linux this test's does (tests/CMakeLists.txt). Where none
// listens (Windows), the notification as it stands, when it is shown.
class Announcements
{
public:
    explicit Announcements([[maybe_unused]] QWidget *window)
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        : m_window(window)
#endif
    {
        m_previous = QAccessible::installUpdateHandler(&Announcements::sent);
    }
    ~Announcements()
    {
        QAccessible::installUpdateHandler(m_previous);
        sentSoFar().clear();
    }
    Announcements(const Announcements &) = delete;
    Announcements &operator=(const Announcements &) = delete;

    // Whether the messages are counted as they are sent.
    static bool counted()
    {
        return QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) || QAccessible::isActive();
    }

    QList<Announcement> take() const
    {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        if (!counted()) {
            QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_window);
            QAccessibleInterface *notification = window->child(window->childCount() - 1);
            if (notification->role() != QAccessible::Notification || notification->state().invisible)
                return {};
            return {{texts(notification), notification->parent()->object(), notification}};
        }
#endif
        return std::exchange(sentSoFar(), {});
    }

private:
    static QList<Announcement> &sentSoFar()
    {
        static QList<Announcement> sent;
        return sent;
    }

    static void sent(QAccessibleEvent *event)
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (event->type() == QAccessible::Announcement) {
            const auto *announcement = static_cast<QAccessibleAnnouncementEvent *>(event);
            sentSoFar().append({announcement->message(), announcement->object(), announcement->politeness()});
        }
#else
        QAccessibleInterface *shown = event->accessibleInterface();
        if (event->type() == QAccessible::ObjectShow && shown && shown->role() == QAccessible::Notification)
            sentSoFar().append({texts(shown), shown->parent()->object(), shown});
#endif
    }

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // What Orca says of a notification: the texts of its children.
    static QString texts(QAccessibleInterface *notification)
    {
        QStringList texts;
        for (int i = 0; i < notification->childCount(); ++i)
            texts << notification->child(i)->text(QAccessible::Name);
        return texts.join(u' ');
    }

    QWidget *m_window;
#endif
    QAccessible::UpdateHandler m_previous = nullptr;
};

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
    void announcesTheTotalAfterEachCalculation_data();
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

    auto row = [](const char *control, QAccessible::Role role, const char *atStart, const QString &at144,
                  const char *description, const QStringList &labels = {}) {
        QTest::newRow(control) << QString::fromLatin1(control) << role << QString::fromUtf8(atStart) << at144
                               << QString::fromUtf8(description) << labels;
    };
    // What a field says at 144 MHz: its value in the sentence.
    const QStringList values = frequencyTexts(u"144").texts;
    auto heard = [&values](qsizetype field, const char *sentence) {
        return QString::fromUtf8(sentence).arg(values[field]);
    };
    using R = QAccessible::Role;
    // A result field is named by what it measures, then the value it shows
    // with its unit, so that no number is heard alone.
    row("EL1", R::StaticText, "Element 1 0 centimètres", heard(0, "Element 1 %1 centimètres"), "");
    row("EL4", R::StaticText, "Element 4 0 centimètres", heard(3, "Element 4 %1 centimètres"), "");
    row("Dipole", R::StaticText, "Dipole 0 centimètres", heard(4, "Dipole %1 centimètres"), "");
    row("Reflect", R::StaticText, "Réflecteur 0 centimètres", heard(5, "Réflecteur %1 centimètres"), "");
    row("EA", R::StaticText, "Ecart A 0 centimètres", heard(6, "Ecart A %1 centimètres"), "");
    row("EE", R::StaticText, "Ecart E 0 centimètres", heard(10, "Ecart E %1 centimètres"), "");
    // Its caption names the total; empty at start, it is not named after its
    // caption too, which would be heard twice.
    row("Longueur", R::StaticText, "", heard(11, "%1 centimètres"), "", {"Label1"});
    row("Freq", R::EditableText, "Fréquence en MHz", QStringLiteral("Fréquence en MHz"), "Fréquence de l'antenne",
        {"Label14"});
    row("Command1", R::Button, "Calculer", QStringLiteral("Calculer"), "");
    row("Command2", R::Button, "Quitter", QStringLiteral("Quitter"), "");
    row("Label1", R::StaticText, "Longeur de l'antenne", QStringLiteral("Longeur de l'antenne"), "");
    row("Label8", R::StaticText, "Les longueurs d'éléments sont en rouge",
        QStringLiteral("Les longueurs d'éléments sont en rouge"), "");
    row("Image1", R::Graphic, "Schéma de l'antenne", QStringLiteral("Schéma de l'antenne"),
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
    const QString value = frequencyTexts(u"144").texts.first();
    const QString spoken = QStringLiteral("Element 1 %1 centimètres").arg(value);
    QCOMPARE(text->characterCount(), spoken.size());
    QCOMPARE(text->text(0, text->characterCount()), spoken);
    QCOMPARE(text->text(10, 10 + int(value.size())), value);
    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(12, QAccessible::WordBoundary, &start, &end), value);
}

void TestAccessibility::announcesTheTotalAfterEachCalculation_data()
{
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("told");
    for (const auto why : {u"144", u"letters"}) {
        const FrequencyTexts &row = frequencyTexts(why);
        QTest::newRow(qPrintable(row.why))
            << row.text << QStringLiteral("Longeur de l'antenne %1 centimètres").arg(row.texts.last());
    }
}

void TestAccessibility::announcesTheTotalAfterEachCalculation()
{
    QFETCH(QString, frequency);
    QFETCH(QString, told);

    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    const Announcements announcements(&vesk);
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
#ifdef Q_OS_LINUX
    // Where a screen reader's bus is there to listen, its events counted.
    QTRY_VERIFY2(Announcements::counted(), "Qt hands on no accessibility event: no screen reader's bus listens");
#endif
    // Nothing before the first "Calculer".
    QCOMPARE(announcements.take().size(), 0);

    // Each "Calculer" tells the total once, from the window, and again when
    // it is the same.
    for (int calculation = 1; calculation <= 2; ++calculation) {
        calculate(vesk, frequency);
        const QList<Announcement> heard = announcements.take();
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.front().message, told);
        QCOMPARE(heard.front().from, &vesk);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // The answer to the user's own command, which nothing else is being
        // said over: it waits for the echo of the key or the click to end
        // rather than cutting it off.
        QCOMPARE(heard.front().politeness, QAccessible::AnnouncementPoliteness::Polite);
        // An event alone: nothing in the window's tree.
        QCOMPARE(QAccessible::queryAccessibleInterface(&vesk)->childCount(), 25);
#else
        // A notification nowhere on the screen, nameless, that holds the
        // text as a child of its own, which Orca puts on a braille display.
        QAccessibleInterface *notification = heard.front().notification;
        QCOMPARE(notification->rect(), QRect());
        QCOMPARE(notification->text(QAccessible::Name), QString());
        QCOMPARE(notification->childCount(), 1);
        QAccessibleInterface *text = notification->child(0);
        QCOMPARE(text->role(), QAccessible::StaticText);
        QCOMPARE(text->parent(), notification);
        QCOMPARE(notification->indexOfChild(text), 0);
        QVERIFY(!text->state().invisible);
        // Found where it is: the window's last child.
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&vesk);
        QCOMPARE(window->indexOfChild(notification), window->childCount() - 1);
#endif
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
