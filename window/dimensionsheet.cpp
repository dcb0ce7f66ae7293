// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimensionsheet.h"

#include "controls.h"
#include "controlwidgets.h"
#include "sheetcommands.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace controls;

namespace {

// The desktop's font as large, against the controls laid out at the scale,
// as in a window laid out at 1 pixel per 15 twips: a point is 20 twips.
QFont fontAtScale(double scale)
{
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * 20 / 15 * scale))));
    else
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
    return font;
}

// Every line of the sheet, the frequency first.
std::vector<DimensionSheet::Line> allLines(const DimensionSheet &sheet)
{
    std::vector<DimensionSheet::Line> lines{sheet.frequency};
    lines.insert(lines.end(), sheet.dimensions.begin(), sheet.dimensions.end());
    return lines;
}

} // namespace

QFont sheetFont(double points)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(points);
    // Qt ligates only text without letter spacing; this is 1/64 pixel.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return font;
}

QString sheetCaption(QStringView what)
{
    return what.toString() + QStringLiteral(" (") + kWrittenUnit.toString() + u')';
}

DimensionSheet dimensionSheet(const Calculation &calculation)
{
    DimensionSheet sheet;
    sheet.title = kWindowTitle.toString();
    sheet.frequency = {captionOf(*controlNamed(u"Freq"))->text.toString(), calculation.frequency};
    for (std::size_t i = 0; i < sheet.dimensions.size(); ++i)
        sheet.dimensions[i] = {sheetCaption(measuredBy(kControls[kResultControls[i]])), calculation.dimensions[i]};
    return sheet;
}

bool onTheSheet(const Control &control)
{
    if (control.kind == Kind::Picture)
        return true;
    const TwipRect over = intersection(control.place, kSheetArea);
    return isResultField(control.name) && over.width > 0 && over.height > 0;
}

QString linesText(std::span<const DimensionSheet::Line> lines)
{
    QString text;
    for (const DimensionSheet::Line &line : lines)
        text += line.what + u'\t' + line.value + u'\n';
    return text;
}

QString linesHtml(std::span<const DimensionSheet::Line> lines)
{
    QString html = QStringLiteral("<table>\n");
    for (const DimensionSheet::Line &line : lines) {
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>\n")
                    .arg(line.what.toHtmlEscaped(), line.value.toHtmlEscaped());
    }
    return html + QStringLiteral("</table>\n");
}

QString sheetText(const DimensionSheet &sheet)
{
    return linesText(allLines(sheet));
}

QString sheetHtml(const DimensionSheet &sheet)
{
    return linesHtml(allLines(sheet));
}

TakenSheet takenSheet(const DimensionSheet &sheet)
{
    return {sheetText(sheet), sheetHtml(sheet), sheetFileName(sheet),
            [sheet](QPrinter *printer) { printSheet(sheet, printer); }};
}

QString sheetFileName(const DimensionSheet &sheet)
{
    return antennaFileName(sheet.frequency.value, u"pdf");
}

QString antennaFileName(const QString &value, QStringView extension)
{
    // Only what every file system takes: the decimal separator, whatever it
    // is, becomes a hyphen, and so does each half of a character outside the
    // Basic Multilingual Plane. Before the first "Calculer" the frequency is
    // whatever the box holds, up to 32767 characters, where a file name may
    // have 255 bytes: its first 32 characters name the file, in at most 3
    // bytes each.
    constexpr qsizetype kLongestFrequency = 32;
    QString frequency;
    for (const QChar c : QStringView(value).first(std::min(value.size(), kLongestFrequency)))
        frequency += c.isLetterOrNumber() ? c : u'-';
    return QStringLiteral("antenne-%1-MHz.%2").arg(frequency, extension);
}

void paintSheetPicture(QPainter *painter, const QRectF &target, const DimensionSheet &sheet)
{
    // In the page's pixels per 15 twips.
    const double scale = target.width() * 15.0 / kSheetArea.width;
    const QRect area = toPixels(kSheetArea, scale);
    // A window of its own, never shown, of the controls the sheet shows,
    // each made as the window makes it, with the sheet's values.
    QWidget plan;
    plan.setFont(fontAtScale(scale));
    plan.resize(area.size());
    [&]<std::size_t... Index>(std::index_sequence<Index...>) {
        const auto make = [&]<std::size_t Made>() {
            if (!onTheSheet(kControls[Made]))
                return;
            auto *control = makeControl<Made>(&plan);
            control->setGeometry(pixelPlace(kControls[Made], scale).translated(-area.topLeft()));
            // The result fields, which show the sheet's values.
            if constexpr (kControls[Made].kind == Kind::Label) {
                const auto field = std::find(kResultControls.begin(), kResultControls.end(), Made);
                control->setText(sheet.dimensions[std::size_t(field - kResultControls.begin())].value);
                // As thick on the page as on the screen.
                control->setLineWidth(std::max(1, int(std::lround(scale))));
            }
        };
        (make.template operator()<Index>(), ...);
    }(std::make_index_sequence<kControls.size()>());
    // Recorded as drawing commands, then drawn on the page: a widget drawn
    // straight on a printer would be drawn as an image.
    QPicture drawn;
    {
        QPainter recording(&drawn);
        plan.render(&recording, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    painter->save();
    // Within the window's bounds, as on the screen: the picture reaches past them.
    painter->setClipRect(target, Qt::IntersectClip);
    painter->translate(target.topLeft());
    // A picture scales what it replays from the screen's resolution to the
    // device's; this one was recorded in the page's pixels already.
    painter->scale(double(drawn.logicalDpiX()) / painter->device()->logicalDpiX(),
                   double(drawn.logicalDpiY()) / painter->device()->logicalDpiY());
    painter->drawPicture(0, 0, drawn);
    painter->restore();
}

double printTitle(QPainter *painter, QPrinter *printer, const QString &title)
{
    const QFont titleFont = sheetFont(16);
    painter->setFont(titleFont);
    const QFontMetricsF titleMetrics(titleFont, printer);
    const double width = printer->pageLayout().paintRectPixels(printer->resolution()).width();
    painter->drawText(QRectF(0, 0, width, titleMetrics.height()), Qt::AlignLeft, title);
    return titleMetrics.height() + 8 * printer->resolution() / 72.0;
}

double printTable(QPainter *painter, QPrinter *printer, std::span<const DimensionSheet::Line> lines, double y,
                  double width)
{
    // Ruled, each caption on the left and each value in one column on the
    // right, read at arm's length in the workshop: room to spare between the
    // widest caption and its value.
    QTextDocument table;
    table.documentLayout()->setPaintDevice(printer);
    table.setDefaultFont(sheetFont(11));
    table.setDocumentMargin(0);
    table.setTextWidth(width);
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
    QTextTable *rows = cursor.insertTable(int(lines.size()), 2, format);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    int row = 0;
    for (const DimensionSheet::Line &line : lines) {
        rows->cellAt(row, 0).firstCursorPosition().insertText(line.what);
        QTextCursor value = rows->cellAt(row, 1).firstCursorPosition();
        value.setBlockFormat(right);
        value.insertText(line.value);
        ++row;
    }
    painter->save();
    painter->translate(0, y);
    table.drawContents(painter);
    painter->restore();
    return table.size().height();
}

void printSheet(const DimensionSheet &sheet, QPrinter *printer)
{
    QPainter painter(printer);
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRectF area(0, 0, page.width(), page.height());

    // Sizes in points, whatever the printer's resolution.
    const double point = printer->resolution() / 72.0;
    double y = printTitle(&painter, printer, sheet.title);

    const QFont font = sheetFont(11);
    painter.setFont(font);
    const QFontMetricsF metrics(font, printer);
    painter.drawText(QRectF(0, y, area.width(), metrics.height()), Qt::AlignLeft,
                     sheet.frequency.what + QStringLiteral(" : ") + sheet.frequency.value);
    y += metrics.height() + 12 * point;

    // The picture as wide as the page allows, but leaving half the page's
    // height for the table.
    const double scale = std::min(area.width() / kSheetArea.width, area.height() / 2 / kSheetArea.height);
    const QRectF picture(0, y, kSheetArea.width * scale, kSheetArea.height * scale);
    paintSheetPicture(&painter, picture, sheet);
    y = picture.bottom() + 16 * point;

    // The table as wide as the picture.
    printTable(&painter, printer, allLines(sheet), y, picture.width());
}
