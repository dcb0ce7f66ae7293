// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QKeySequence;
class QMenu;
class QPoint;
class QPrinter;
class QWidget;

// What a window gives to take away: its sheet as plain text and as HTML,
// the name of the PDF file it is saved as, and the drawing of its page.
struct TakenSheet
{
    QString text;
    QString html;
    QString fileName;
    std::function<void(QPrinter *)> print;
};

// The names a window's menu and its copy command go by.
struct SheetMenu
{
    QString objectName;
    QString copyText; // "Copier les dimensions"
    QString copyName;
};

// The ways to take a window's sheet away, which nothing on the window shows
// until the user asks: copy (Ctrl+Shift+C) and "Imprimer…" (Ctrl+P), and the
// window's other commands added to them, from the keyboard anywhere in the
// window, and in the menu that opens over any control that has no menu of
// its own.
class SheetCommands : public QObject
{
    Q_OBJECT

public:
    // `sheet` gives what the window shows now; none while it shows nothing
    // to take away, when copy and print are greyed in the menu and their
    // keys do nothing.
    SheetCommands(QWidget *window, const SheetMenu &names, std::function<std::optional<TakenSheet>()> sheet);

    // Another command, after those, with its key anywhere in the window.
    QAction *addCommand(const QString &text, const QString &objectName, const QKeySequence &key,
                        std::function<void()> command);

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
    std::function<std::optional<TakenSheet>()> m_sheet;
    QMenu *m_menu;
    QAction *m_copy;
    QAction *m_print;
};
