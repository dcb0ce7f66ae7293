// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dimensionsheet.h"

#include <QObject>

#include <functional>

class QMenu;
class QPoint;
class QWidget;

// The two ways to take the dimensions away, and the second look at the
// antenna, which nothing on the window shows until the user asks: "Copier
// les dimensions" (Ctrl+Shift+C), "Imprimer…" (Ctrl+P) and "Simuler
// l'antenne…" (F5), from the keyboard anywhere in the window, and in the
// menu that opens over any control but the frequency box, which has its own.
class SheetCommands : public QObject
{
    Q_OBJECT

public:
    // `sheet` gives what the window shows now; `simulate` opens the
    // simulation of the antenna last calculated.
    SheetCommands(QWidget *window, std::function<DimensionSheet()> sheet, std::function<void()> simulate);

    // The menu, at that place on the screen; opened from the keyboard, with
    // its first item chosen, which a screen reader then speaks.
    void showMenu(const QPoint &globalPosition, bool fromKeyboard);

    // Puts the sheet on the clipboard, as plain text and as HTML.
    void copy();
    // Opens the system's print dialog, then prints the sheet.
    void print();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<DimensionSheet()> m_sheet;
    std::function<void()> m_simulate;
    QMenu *m_menu;
};
