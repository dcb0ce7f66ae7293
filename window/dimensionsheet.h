// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dimensions.h"

#include <QString>

#include <array>
#include <functional>

class QPainter;
class QPrinter;
class QRectF;
class QSizeF;

// The dimensions as a builder takes them to the workshop: on the clipboard,
// or printed on a sheet.
struct DimensionSheet
{
    struct Line
    {
        QString what; // with its unit: "Element 1 (cm)"
        QString value; // as the window shows it
    };

    QString title;
    Line frequency;
    // In the order a builder reads them: the elements from the front, the
    // spacings from the front, the total.
    std::array<Line, kDimensionFields.size()> dimensions;
};

// What a line of the sheet says it gives, with the unit: "Element 1 (cm)".
QString sheetCaption(const QString &what);

// One line for the frequency, then one for each dimension: what it measures,
// a tab, its value, so that a spreadsheet takes them as two columns.
QString sheetText(const DimensionSheet &sheet);

// The same lines as the rows of an HTML table.
QString sheetHtml(const DimensionSheet &sheet);

// The name of the PDF file a sheet is saved as: after its frequency.
QString sheetFileName(const DimensionSheet &sheet);

// Draws the sheet on one page: its title, its frequency, the picture that
// `drawPicture` draws in the rectangle it is given (whose width and height
// keep the proportions `pictureSize` gives), and the table of the
// dimensions. Everything is drawn anew at the printer's resolution, the
// texts as text.
void printSheet(const DimensionSheet &sheet, QPrinter *printer, QSizeF pictureSize,
                const std::function<void(QPainter *, const QRectF &)> &drawPicture);
