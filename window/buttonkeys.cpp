// SPDX-License-Identifier: GPL-3.0-or-later
#include "buttonkeys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace buttonkeys {
namespace {

// Qt's buttons take Return only as a dialog's default button, which these
// are not. The look stays as it is: an auto-default button would be drawn
// with room for the default frame.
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

} // namespace

void pressOnReturn(QPushButton *button)
{
    new ReturnPresses(button);
}

} // namespace buttonkeys
