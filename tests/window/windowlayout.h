// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vesk.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QTest>

// What a layout is made of: the window's size, scale and font, and where
// each control lies, in logical pixels.
struct Layout
{
    QSize size;
    double scale;
    QFont font;
    QList<QRect> places;
    bool operator==(const Layout &) const = default;
};

inline char *toString(const Layout &layout)
{
    return qstrdup(qPrintable(QStringLiteral("%1 x %2 at %3, %4")
                                  .arg(layout.size.width())
                                  .arg(layout.size.height())
                                  .arg(layout.scale)
                                  .arg(layout.font.toString())));
}

inline Layout layoutOf(const Vesk &vesk)
{
    Layout layout{vesk.size(), vesk.layoutScale(), vesk.font(), {}};
    for (const QWidget *child : vesk.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            layout.places << child->geometry();
    }
    return layout;
}

// Shows the window on the screen given, as a window that starts there.
inline void showOn(Vesk &vesk, QScreen *screen)
{
    vesk.setScreen(screen);
    vesk.move(screen->geometry().topLeft());
    vesk.show();
}

// The layout of a window that starts, and shows, in the desktop's font and
// style as they are now, on the screen given.
inline Layout freshLayout(QScreen *screen)
{
    Vesk fresh;
    showOn(fresh, screen);
    return layoutOf(fresh);
}
