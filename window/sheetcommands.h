// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QPoint;
class QPrinter;
class QWidget;

// The two ways to take the dimensions away, which nothing on the window
// shows until the user asks: "Copier les dimensions" (Ctrl+Shift+C) and
// "Imprimer…" (Ctrl+P), from the keyboard anywhere in the window, and in the
// menu that opens over it.
class SheetCommands : public QObject
{
    Q_OBJECT

public:
    struct Sheet
    {
        // What the window shows now, as text and as HTML.
        std::function<QString()> text;
        std::function<QString()> html;
        // The PDF file a sheet is saved as where there is no printer.
        std::function<QString()> fileName;
        // Draws the sheet on one page of the printer.
        std::function<void(QPrinter *)> print;
    };

    SheetCommands(QWidget *window, Sheet sheet);

    // The menu, at that place on the screen; opened from the keyboard, with
    // its first item chosen, which a screen reader then speaks.
    void showMenu(const QPoint &globalPosition, bool fromKeyboard);

    QMenu *menu() const { return m_menu; }

    // Puts the sheet on the clipboard, as plain text and as HTML.
    void copy();
    // Opens the system's print dialog, then prints the sheet.
    void print();

private:
    QWidget *m_window;
    Sheet m_sheet;
    QMenu *m_menu;
};
