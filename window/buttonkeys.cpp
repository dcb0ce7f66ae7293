// SPDX-License-Identifier: GPL-3.0-or-later
#include "buttonkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace buttonkeys {
namespace {

// Qt's push buttons take Return only when they are default or auto-default,
// as a dialog's are; these are neither. Their look stays as it is: an
// auto-default button would be drawn with room for the default frame.
class ReturnPresses : public QObject
{
public:
    explicit ReturnPresses(QPushButton *button)
        : QObject(button)
    {
        button->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        // Shown down for a moment, then clicked, as after space; a key held
        // down presses it once.
        if (!key->isAutoRepeat())
            static_cast<QPushButton *>(watched)->animateClick();
        return true;
    }
};

// Qt opens a menu for the menu key but not for Shift+F10, which Windows and
// GTK programs take as the same.
class ShiftF10Opens : public QObject
{
public:
    explicit ShiftF10Opens(QWidget *control)
        : QObject(control)
    {
        control->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier)
            return false;
        auto *control = static_cast<QWidget *>(watched);
        const QPoint middle = control->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, middle, control->mapToGlobal(middle));
        QCoreApplication::sendEvent(control, &menu);
        return true;
    }
};

} // namespace

void pressOnReturn(QPushButton *button)
{
    new ReturnPresses(button);
}

void menuOnShiftF10(QPushButton *button)
{
    new ShiftF10Opens(button);
}

} // namespace buttonkeys
