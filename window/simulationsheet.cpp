// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulationsheet.h"

#include "buttonkeys.h"
#include "plotview.h"
#include "sheetcommands.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>

#include <algorithm>

using simulation::plot::Description;

namespace {

// The plots on paper or pasted in a document: the grid, texts and
// background of a light theme, in the plots' own colours, which read on
// white.
QPalette paperPalette()
{
    using simulation::plot::Role;
    using simulation::plot::RoleStyle;
    QPalette palette;
    palette.setColor(QPalette::Text, QColor(RoleStyle(Role::Label).colour));
    palette.setColor(QPalette::Mid, QColor(RoleStyle(Role::Grid).colour));
    palette.setColor(QPalette::Base, QColor(RoleStyle(Role::Background).colour));
    return palette;
}

// The plot as a PNG image at twice its box's size, in an HTML image whose
// alternative text holds what it shows and its figures, and its name below.
QString htmlImage(const Description &plot)
{
    QImage image(int(plot.width * 2), int(plot.height * 2), QImage::Format_RGB32);
    const QPalette palette = paperPalette();
    image.fill(palette.color(QPalette::Base));
    {
        QPainter painter(&image);
        paintPlot(&painter, QRectF(image.rect()), plot, palette, QGuiApplication::font());
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString alternative = QString::fromStdString(plot.name + " : " + plot.summary);
    return QStringLiteral("<p><img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%3\" alt=\"%4\"></p>\n"
                          "<p>%5</p>\n")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(int(plot.width))
        .arg(int(plot.height))
        .arg(alternative.toHtmlEscaped(), QString::fromStdString(plot.name).toHtmlEscaped());
}

// The plots that the sheet has: none before a simulation gave them.
std::vector<const Description *> plotsOf(const SimulationSheet &sheet)
{
    std::vector<const Description *> plots;
    for (const Description *plot : {&sheet.polar, &sheet.swr}) {
        if (plot->width > 0 && plot->height > 0)
            plots.push_back(plot);
    }
    return plots;
}

// A paragraph that wraps within the width, from its top left corner down;
// its height.
double printParagraph(QPainter *painter, QPrinter *printer, const QString &text, QPointF at, double width)
{
    const QFont font = sheetFont(11);
    painter->setFont(font);
    const QFontMetricsF metrics(font, printer);
    const QRectF box = metrics.boundingRect(QRectF(at, QSizeF(width, 1e6)), Qt::TextWordWrap, text);
    painter->drawText(QRectF(at, QSizeF(width, box.height())), Qt::TextWordWrap, text);
    return box.height();
}

} // namespace

QString simulationText(const SimulationSheet &sheet)
{
    QString text = sheet.title + u'\n' + sheet.status + u'\n' + linesText(sheet.figures);
    if (!sheet.advice.isEmpty())
        text += sheet.advice + u'\n';
    for (const Description *plot : plotsOf(sheet))
        text += QString::fromStdString(plot->name + " : " + plot->summary) + u'\n';
    return text;
}

QString simulationHtml(const SimulationSheet &sheet)
{
    QString html = QStringLiteral("<h1>%1</h1>\n<p>%2</p>\n").arg(sheet.title.toHtmlEscaped(), sheet.status.toHtmlEscaped())
                   + linesHtml(sheet.figures);
    if (!sheet.advice.isEmpty())
        html += QStringLiteral("<p>%1</p>\n").arg(sheet.advice.toHtmlEscaped());
    for (const Description *plot : plotsOf(sheet))
        html += htmlImage(*plot);
    return html;
}

QString simulationFileName(const SimulationSheet &sheet)
{
    return QStringLiteral("simulation-") + antennaFileName(sheet.frequency, u"pdf");
}

void printSimulation(const SimulationSheet &sheet, QPrinter *printer)
{
    QPainter painter(printer);
    const double width = printer->pageLayout().paintRectPixels(printer->resolution()).width();
    // Sizes in points, whatever the printer's resolution.
    const double point = printer->resolution() / 72.0;
    double y = printTitle(&painter, printer, sheet.title);
    y += printParagraph(&painter, printer, sheet.status, {0, y}, width) + 12 * point;
    y += printTable(&painter, printer, sheet.figures, y, width) + 12 * point;
    if (!sheet.advice.isEmpty())
        y += printParagraph(&painter, printer, sheet.advice, {0, y}, width) + 12 * point;

    // Side by side, each in half the width, at the scale of the wider, so
    // that both plots' texts are as large.
    const std::vector<const Description *> plots = plotsOf(sheet);
    const double gap = 12 * point;
    const double column = (width - gap) / 2;
    double widest = 0;
    for (const Description *plot : plots)
        widest = std::max(widest, plot->width);
    const double scale = widest > 0 ? column / widest : 0;
    const QPalette palette = paperPalette();
    double x = 0;
    for (const Description *plot : plots) {
        const QRectF box(x, y, plot->width * scale, plot->height * scale);
        paintPlot(&painter, box, *plot, palette, sheetFont(11));
        printParagraph(&painter, printer, QString::fromStdString(plot->name), {x, box.bottom() + 4 * point}, column);
        x += column + gap;
    }
}

void addSimulationCommands(QWidget *window, std::function<std::optional<SimulationSheet>()> shown)
{
    // The keys of the calculator's window: Return presses the button that
    // has the focus, Shift+F10 opens the menu as the menu key does.
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (auto *button = qobject_cast<QPushButton *>(control))
            buttonkeys::install(button);
        else if (control->focusPolicy() & Qt::TabFocus)
            buttonkeys::installMenuKey(control);
    }
    new SheetCommands(
        window, {QStringLiteral("menuSimulation"), QStringLiteral("Copier la simulation"), QStringLiteral("copierSimulation")},
        [shown = std::move(shown)]() -> std::optional<TakenSheet> {
            const std::optional<SimulationSheet> sheet = shown();
            if (!sheet)
                return std::nullopt;
            return TakenSheet{simulationText(*sheet), simulationHtml(*sheet), simulationFileName(*sheet),
                              [sheet = *sheet](QPrinter *printer) { printSimulation(sheet, printer); }};
        });
}
