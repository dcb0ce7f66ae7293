// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheetcommands.h"

#include "printdialog.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QWidget>

SheetCommands::SheetCommands(QWidget *window, const SheetMenu &names,
                             std::function<std::optional<TakenSheet>()> sheet)
    : QObject(window)
    , m_window(window)
    , m_sheet(std::move(sheet))
    , m_menu(new QMenu(window))
{
    m_menu->setObjectName(names.objectName);
    // Ctrl+Shift+C, not Ctrl+C, which copies what is selected in a text box
    // or a selectable text.
    m_copy = m_menu->addAction(names.copyText, this, &SheetCommands::copy);
    m_copy->setObjectName(names.copyName);
    m_copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_print = m_menu->addAction(QStringLiteral("Imprimer…"), this, &SheetCommands::print);
    m_print->setObjectName(QStringLiteral("imprimer"));
    m_print->setShortcut(QKeySequence::Print);
    // Their keys work wherever the focus is in the window.
    for (QAction *action : {m_copy, m_print}) {
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
    }
    // Greyed while there is nothing to take away.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        const bool available = m_sheet().has_value();
        m_copy->setEnabled(available);
        m_print->setEnabled(available);
    });
    window->installEventFilter(this);
}

QAction *SheetCommands::addCommand(const QString &text, const QString &objectName, const QKeySequence &key,
                                   std::function<void()> command)
{
    QAction *action = m_menu->addAction(text, this, std::move(command));
    action->setObjectName(objectName);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    m_window->addAction(action);
    return action;
}

bool SheetCommands::eventFilter(QObject *watched, QEvent *event)
{
    // Sent to the window itself, or passed on to it by a control that has no
    // menu of its own.
    if (watched != m_window || event->type() != QEvent::ContextMenu)
        return false;
    const auto *request = static_cast<QContextMenuEvent *>(event);
    showMenu(request->globalPos(), request->reason() == QContextMenuEvent::Keyboard);
    return true;
}

void SheetCommands::showMenu(const QPoint &globalPosition, bool fromKeyboard)
{
    // Once: Windows may follow Shift+F10 with a menu request of its own.
    if (m_menu->isVisible())
        return;
    m_menu->popup(globalPosition);
    if (fromKeyboard)
        m_menu->setActiveAction(m_menu->actions().constFirst());
}

void SheetCommands::copy()
{
    const std::optional<TakenSheet> sheet = m_sheet();
    if (!sheet)
        return;
    auto *data = new QMimeData;
    data->setText(sheet->text);
    data->setHtml(sheet->html);
    QGuiApplication::clipboard()->setMimeData(data);
}

void SheetCommands::print()
{
    const std::optional<TakenSheet> sheet = m_sheet();
    if (!sheet)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // With no printer, a PDF file, in the documents folder and named after
    // the frequency, which Return saves: in the print dialog where it offers
    // one, otherwise in the dialog that saves a file. Where the home has no
    // documents folder (a system without the desktop's folders), in the home
    // itself: a folder that is not there takes no file.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        const QString proposed = (documents.exists() ? documents : QDir::home()).filePath(sheet->fileName);
        if (!kPrintDialogPrintsToFile) {
            const QString file =
                QFileDialog::getSaveFileName(m_window, QStringLiteral("Imprimer"), proposed, QStringLiteral("PDF (*.pdf)"));
            if (!file.isEmpty()) {
                printer.setOutputFileName(file);
                sheet->print(&printer);
            }
            return;
        }
        printer.setOutputFileName(proposed);
    }
    QPrintDialog dialog(&printer, m_window);
    if (dialog.exec() == QDialog::Accepted)
        sheet->print(&printer);
}
