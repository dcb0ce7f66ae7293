// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimensionsheet.h"

#include "controls.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>

namespace {

// The font of the sheet, in points, without ligatures: a PDF reader would
// find "Réflecteur" written with an "fl" of its own, and not find it.
QFont sheetFont(double points)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(points);
    // Qt ligates only text without letter spacing; this is 1/64 pixel.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return font;
}

template<typename Visit>
void forEachLine(const DimensionSheet &sheet, Visit visit)
{
    visit(sheet.frequency);
    for (const DimensionSheet::Line &line : sheet.dimensions)
        visit(line);
}

} // namespace

QString sheetCaption(const QString &what)
{
    return what + QStringLiteral(" (") + controls::kWrittenUnit.toString() + u')';
}

QString sheetText(const DimensionSheet &sheet)
{
    QString text;
    forEachLine(sheet, [&text](const DimensionSheet::Line &line) {
        text += line.what + u'\t' + line.value + u'\n';
    });
    return text;
}

QString sheetHtml(const DimensionSheet &sheet)
{
    QString html = QStringLiteral("<table>\n");
    forEachLine(sheet, [&html](const DimensionSheet::Line &line) {
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>\n")
                    .arg(line.what.toHtmlEscaped(), line.value.toHtmlEscaped());
    });
    return html + QStringLiteral("</table>\n");
}

QString sheetFileName(const DimensionSheet &sheet)
{
    // Only what every file system takes: the decimal separator, whatever it
    // is, becomes a hyphen.
    QString frequency;
    for (const QChar c : sheet.frequency.value)
        frequency += c.isLetterOrNumber() ? c : u'-';
    return QStringLiteral("antenne-%1-MHz.pdf").arg(frequency);
}

void printSheet(const DimensionSheet &sheet, QPrinter *printer, QSizeF pictureSize,
                const std::function<void(QPainter *, const QRectF &)> &drawPicture)
{
    QPainter painter(printer);
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRectF area(0, 0, page.width(), page.height());

    // Sizes in points, whatever the printer's resolution.
    const double point = printer->resolution() / 72.0;
    const QFont titleFont = sheetFont(16);
    painter.setFont(titleFont);
    const QFontMetricsF titleMetrics(titleFont, printer);
    double y = 0;
    painter.drawText(QRectF(0, y, area.width(), titleMetrics.height()), Qt::AlignLeft, sheet.title);
    y += titleMetrics.height() + 8 * point;

    const QFont font = sheetFont(11);
    painter.setFont(font);
    const QFontMetricsF metrics(font, printer);
    painter.drawText(QRectF(0, y, area.width(), metrics.height()), Qt::AlignLeft,
                     sheet.frequency.what + QStringLiteral(" : ") + sheet.frequency.value);
    y += metrics.height() + 12 * point;

    // The picture as wide as the page allows, but leaving half the page's
    // height for the table.
    const double scale = std::min(area.width() / pictureSize.width(), area.height() / 2 / pictureSize.height());
    const QRectF picture(0, y, pictureSize.width() * scale, pictureSize.height() * scale);
    drawPicture(&painter, picture);
    y = picture.bottom() + 16 * point;

    QTextDocument table;
    table.documentLayout()->setPaintDevice(printer);
    table.setDefaultFont(font);
    table.setHtml(sheetHtml(sheet));
    table.setTextWidth(area.width() / 2);
    painter.translate(0, y);
    table.drawContents(&painter);
}
