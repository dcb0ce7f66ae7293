// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include <QAccessible>
#include <QWidget>

// Qt 6.8 and later announce a message as it is meant to be: an event of the
// window that screen readers speak, put on a braille display and keep, with
// nothing in the window's tree for anyone to find again.
namespace accessibility {

class Announcer::Notification
{
};

Announcer::Announcer(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

void Announcer::announce(const QString &message)
{
    QAccessibleAnnouncementEvent event(m_window, message);
    QAccessible::updateAccessibility(&event);
}

QAccessibleInterface *Announcer::notification()
{
    // None: the announcement is an event alone.
    Q_ASSERT(!m_notification);
    return nullptr;
}

} // namespace accessibility
