// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation.h"
#include "dimensions.h"

#include <QString>

#include <array>
#include <span>

class QFont;
class QPainter;
class QPrinter;
class QRectF;
struct TakenSheet;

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

// The font of a printed sheet, in points, without ligatures: a PDF reader
// would find "Réflecteur" written with an "fl" of its own, and not find it.
QFont sheetFont(double points);

// What a line of the sheet says it gives, with the unit: "Element 1 (cm)".
QString sheetCaption(QStringView what);

// The sheet of a calculation: the window's title, and each line captioned
// as the window captions its field.
DimensionSheet dimensionSheet(const Calculation &calculation);

// The part of the window the sheet's picture shows: the picture, inside the
// window.
inline constexpr controls::TwipRect kSheetArea =
    controls::intersection(controls::controlNamed(u"Image1")->place, controls::kClientArea);

// Whether the sheet's picture shows the control: the picture itself, and the
// result fields over the part of it inside the window.
bool onTheSheet(const controls::Control &control);

// One line for the frequency, then one for each dimension: what it measures,
// a tab, its value, so that a spreadsheet takes them as two columns.
QString sheetText(const DimensionSheet &sheet);

// The same lines as the rows of an HTML table.
QString sheetHtml(const DimensionSheet &sheet);

// Lines of a sheet, each as what it gives, a tab and its value; and the
// same as the rows of an HTML table.
QString linesText(std::span<const DimensionSheet::Line> lines);
QString linesHtml(std::span<const DimensionSheet::Line> lines);

// The sheet for the copy and print commands.
TakenSheet takenSheet(const DimensionSheet &sheet);

// The name of the PDF file a sheet is saved as: after its frequency.
QString sheetFileName(const DimensionSheet &sheet);

// The name of a file of the antenna of that frequency, as the calculator
// wrote it, with that extension: "antenne-144-MHz.nec".
QString antennaFileName(const QString &frequency, QStringView extension);

// Draws the picture with the result fields over it, as the window shows
// them, at the scale at which the part of the window the picture covers
// fills the rectangle, by the same widgets as the window's.
void paintSheetPicture(QPainter *painter, const QRectF &target, const DimensionSheet &sheet);

// On a page being printed: the title at its top, in 16 pt, and the height
// it takes with the room below it; a ruled table of lines, in 11 pt, from y
// down and that wide, and its height.
double printTitle(QPainter *painter, QPrinter *printer, const QString &title);
double printTable(QPainter *painter, QPrinter *printer, std::span<const DimensionSheet::Line> lines, double y,
                  double width);

// Draws the sheet on one page: its title, its frequency, the picture with the
// values over it, and the table of the dimensions. Everything is drawn anew
// at the printer's resolution, the texts as text.
void printSheet(const DimensionSheet &sheet, QPrinter *printer);
