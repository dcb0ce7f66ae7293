// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include <QAccessibleObject>
#include <QTimer>
#include <QWidget>

// Qt before 6.8 has no announcement: the message goes out the way desktop
// notifications do. A notification among the window's accessible children
// holds the message as the text of a child of its own, and is shown for a
// while; Orca speaks a notification when it is shown, and puts the texts of
// its children on the braille display and among its notifications. It has
// no name, or Orca would take the text for its name and leave it out there.
// Its place on the screen is nowhere, so that nobody finds it by reviewing
// the window, and nothing draws it.
namespace accessibility {

class Announcer::Notification : public QObject
{
public:
    explicit Notification(Announcer *announcer)
        : QObject(announcer)
        , m_text(new QObject(this))
        , m_hide(new QTimer(this))
    {
        // Longer than a screen reader takes to read it, and to keep it on
        // a braille display.
        m_hide->setSingleShot(true);
        m_hide->setInterval(10000);
        connect(m_hide, &QTimer::timeout, this, [this] { setShown(false); });
        // The cache owns the descriptions, and deletes them with their objects.
        QAccessible::registerAccessibleInterface(new Description(this));
        QAccessible::registerAccessibleInterface(new Text(this));
    }

    void show(const QString &message)
    {
        // Hidden first, where it still shows the last one: each message is
        // shown anew, and spoken.
        setShown(false);
        m_message = message;
        setShown(true);
        m_hide->start();
    }

    QAccessibleInterface *description() { return QAccessible::queryAccessibleInterface(this); }

private:
    class Description : public QAccessibleObject
    {
    public:
        explicit Description(Notification *notification)
            : QAccessibleObject(notification)
        {
        }

        QAccessibleInterface *parent() const override
        {
            return QAccessible::queryAccessibleInterface(static_cast<Announcer *>(notification()->parent())->m_window);
        }
        int childCount() const override { return 1; }
        QAccessibleInterface *child(int index) const override
        {
            return index == 0 ? QAccessible::queryAccessibleInterface(notification()->m_text) : nullptr;
        }
        int indexOfChild(const QAccessibleInterface *child) const override
        {
            return child && child->object() == notification()->m_text ? 0 : -1;
        }
        QString text(QAccessible::Text) const override { return {}; }
        QAccessible::Role role() const override { return QAccessible::Notification; }
        QAccessible::State state() const override { return notification()->state(); }
        QRect rect() const override { return {}; }

    private:
        Notification *notification() const { return static_cast<Notification *>(object()); }
    };

    class Text : public QAccessibleObject
    {
    public:
        explicit Text(Notification *notification)
            : QAccessibleObject(notification->m_text)
            , m_notification(notification)
        {
        }

        QAccessibleInterface *parent() const override { return m_notification->description(); }
        int childCount() const override { return 0; }
        QAccessibleInterface *child(int) const override { return nullptr; }
        int indexOfChild(const QAccessibleInterface *) const override { return -1; }
        QString text(QAccessible::Text kind) const override
        {
            return kind == QAccessible::Name ? m_notification->m_message : QString();
        }
        QAccessible::Role role() const override { return QAccessible::StaticText; }
        QAccessible::State state() const override { return m_notification->state(); }
        QRect rect() const override { return {}; }

    private:
        Notification *m_notification;
    };

    QAccessible::State state() const
    {
        QAccessible::State state;
        state.invisible = !m_shown;
        return state;
    }

    void setShown(bool shown)
    {
        if (m_shown == shown)
            return;
        m_shown = shown;
        QAccessibleEvent event(this, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&event);
    }

    QObject *m_text;
    QTimer *m_hide;
    QString m_message;
    bool m_shown = false;
};

Announcer::Announcer(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_notification(new Notification(this))
{
}

void Announcer::announce(const QString &message)
{
    m_notification->show(message);
}

QAccessibleInterface *Announcer::notification()
{
    return m_notification->description();
}

} // namespace accessibility
