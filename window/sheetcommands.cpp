// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheetcommands.h"

#include "printdialog.h"
#include "simulationcontrols.h"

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

SheetCommands::SheetCommands(QWidget *window, std::function<DimensionSheet()> sheet, std::function<void()> simulate)
    : QObject(window)
    , m_window(window)
    , m_sheet(std::move(sheet))
    , m_simulate(std::move(simulate))
    , m_menu(new QMenu(window))
{
    m_menu->setObjectName(QStringLiteral("menuDimensions"));
    // Ctrl+Shift+C, not Ctrl+C, which copies what is selected in the
    // frequency box.
    auto *copy = m_menu->addAction(QStringLiteral("Copier les dimensions"), this, &SheetCommands::copy);
    copy->setObjectName(QStringLiteral("copierDimensions"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    auto *print = m_menu->addAction(QStringLiteral("Imprimer…"), this, &SheetCommands::print);
    print->setObjectName(QStringLiteral("imprimer"));
    print->setShortcut(QKeySequence::Print);
    // F5, which nothing else in the window takes, where the focus may be in
    // the frequency box: its own keys all hold Ctrl.
    auto *simulation = m_menu->addAction(simulationcontrols::kOpen.text.toString() + u'…', this, [this] { m_simulate(); });
    simulation->setObjectName(QStringLiteral("simuler"));
    simulation->setShortcut(QKeySequence(Qt::Key_F5));
    // Their keys work wherever the focus is in the window.
    for (QAction *action : {copy, print, simulation}) {
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
    }
    window->installEventFilter(this);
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
    const DimensionSheet sheet = m_sheet();
    auto *data = new QMimeData;
    data->setText(sheetText(sheet));
    data->setHtml(sheetHtml(sheet));
    QGuiApplication::clipboard()->setMimeData(data);
}

void SheetCommands::print()
{
    const DimensionSheet sheet = m_sheet();
    QPrinter printer(QPrinter::HighResolution);
    // With no printer, a PDF file, in the documents folder and named after
    // the frequency, which Return saves: in the print dialog where it offers
    // one, otherwise in the dialog that saves a file. Where the home has no
    // documents folder (a system without the desktop's folders), in the home
    // itself: a folder that is not there takes no file.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        const QString proposed = (documents.exists() ? documents : QDir::home()).filePath(sheetFileName(sheet));
        if (!kPrintDialogPrintsToFile) {
            const QString file =
                QFileDialog::getSaveFileName(m_window, QStringLiteral("Imprimer"), proposed, QStringLiteral("PDF (*.pdf)"));
            if (!file.isEmpty()) {
                printer.setOutputFileName(file);
                printSheet(sheet, &printer);
            }
            return;
        }
        printer.setOutputFileName(proposed);
    }
    QPrintDialog dialog(&printer, m_window);
    if (dialog.exec() == QDialog::Accepted)
        printSheet(sheet, &printer);
}
