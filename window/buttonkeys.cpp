// SPDX-License-Identifier: GPL-3.0-or-later
#include "buttonkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace buttonkeys {
namespace {

// Qt's push buttons take Return only when they are default or auto-default,
// as a dialog's are; these are neither. Their look stays as it is: an
// auto-default button would be drawn with room for the default frame. And Qt
// opens a menu for the menu key but not for Shift+F10, which Windows and GTK
// programs take as the same.
class Keys : public QObject
{
public:
    explicit Keys(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        auto *button = qobject_cast<QPushButton *>(widget);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & ~Qt::KeypadModifier)) {
            // Shown down for a moment, then clicked, as after space; a key
            // held down presses it once.
            if (!key->isAutoRepeat())
                button->animateClick();
            return true;
        }
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            const QPoint middle = widget->rect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, middle, widget->mapToGlobal(middle));
            QCoreApplication::sendEvent(widget, &menu);
            return true;
        }
        return false;
    }
};

} // namespace

void install(QPushButton *button)
{
    new Keys(button);
}

void installMenuKey(QWidget *widget)
{
    new Keys(widget);
}

} // namespace buttonkeys
