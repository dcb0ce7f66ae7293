// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimensionsheet.h"

#include "controls.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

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
    // is, becomes a hyphen, and so does each half of a character outside the
    // Basic Multilingual Plane. Before the first "Calculer" the frequency is
    // whatever the box holds, up to 32767 characters, where a file name may
    // have 255 bytes: its first 32 characters name the file, in at most 3
    // bytes each.
    constexpr qsizetype kLongestFrequency = 32;
    QString frequency;
    for (const QChar c : QStringView(sheet.frequency.value).first(
             std::min(sheet.frequency.value.size(), kLongestFrequency)))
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

    // The table as wide as the picture, ruled, each caption on the left and each
    // value in one column on the right, read at arm's length in the
    // workshop: room to spare between the widest caption and its value.
    QTextDocument table;
    table.documentLayout()->setPaintDevice(printer);
    table.setDefaultFont(font);
    table.setDocumentMargin(0);
    table.setTextWidth(picture.width());
    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 70),
                                      QTextLength(QTextLength::PercentageLength, 30)});
    format.setBorderCollapse(true);
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(Qt::black);
    format.setCellSpacing(0);
    format.setCellPadding(4);
    QTextCursor cursor(&table);
    QTextTable *rows = cursor.insertTable(int(sheet.dimensions.size()) + 1, 2, format);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    int row = 0;
    forEachLine(sheet, [&](const DimensionSheet::Line &line) {
        rows->cellAt(row, 0).firstCursorPosition().insertText(line.what);
        QTextCursor value = rows->cellAt(row, 1).firstCursorPosition();
        value.setBlockFormat(right);
        value.insertText(line.value);
        ++row;
    });
    painter.translate(0, y);
    table.drawContents(&painter);
}
