// SPDX-License-Identifier: GPL-3.0-or-later
#include "antennapicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPicture>

#include <array>

namespace {

// Draws the antenna from fixed tables of pixel positions. Painting runs in layers, later ones over
// earlier: the background, the boom, the elements with their numbers, then an arrow and a letter
// for each gap between neighbours. The recorded picture goes through the same painting function,
// so a change to the tables reaches both.
constexpr QColor kSky(36, 173, 209);
constexpr QColor kInk(0, 0, 0);

// Positions in picture pixels; rows and columns are inclusive.
struct Element
{
    char number;
    int top;
    int bottom;
    int left;
    int right;
};

// Front to back; each line is two pixels thick, except the folded dipole.
constexpr std::array<Element, 6> kElements{{
    {'1', 20, 21, 73, 261},
    {'2', 76, 77, 64, 274},
    {'3', 123, 124, 48, 286},
    {'4', 161, 162, 38, 297},
    {'5', 201, 219, 23, 316},
    {'6', 240, 241, 9, 334},
}};
// An index into kElements, not the number drawn: index 4 is the element numbered 5. Keep it in
// step when the table changes.
constexpr std::size_t kDipole = 4;

// The letter's row is set by hand: moving an element moves its arrows, but not the letters beside
// them.
struct Spacing
{
    char letter;
    int letterY; // centre of the letter
};

// The spacing between element i and element i + 1.
constexpr std::array<Spacing, 5> kSpacings{{{'A', 49}, {'B', 97}, {'C', 145}, {'D', 183}, {'E', 230}}};

constexpr int kBoomLeft = 162;
constexpr int kBoomRight = 164;
constexpr int kArrowX = 246;
constexpr int kLetterLeft = 262;
constexpr int kStroke = 2;
constexpr int kArrowHead = 3; // half its width, and its length

QRect inclusiveRect(int top, int bottom, int left, int right) // rows top to bottom, columns left to right
{
    // QRect counts both corners as inside, so rows 20 to 21 give a height of 2.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void drawFoldedDipole(QPainter &painter, const Element &dipole)
{
    // For rows 201 to 219 the middle is 210: a thin bar on 201 and 202, sides down to 210, and a
    // solid bar from 210 to 219, leaving 203 to 209 open.
    const int middle = (dipole.top + dipole.bottom + 1) / 2;
    painter.fillRect(inclusiveRect(dipole.top, dipole.top + kStroke - 1, dipole.left, dipole.right), kInk);
    painter.fillRect(inclusiveRect(dipole.top, middle, dipole.left, dipole.left + kStroke - 1), kInk);
    painter.fillRect(inclusiveRect(dipole.top, middle, dipole.right - kStroke + 1, dipole.right), kInk);
    painter.fillRect(inclusiveRect(middle, dipole.bottom, dipole.left, dipole.right), kInk);
}

// A one-pixel shaft from row `from` to row `to`, with a head at each end.
void drawDoubleArrow(QPainter &painter, int from, int to)
{
    painter.fillRect(inclusiveRect(from, to, kArrowX, kArrowX), kInk);
    // The shaft fills column 246, whose centre is at 246.5; without the half pixel the heads would
    // sit off its axis.
    const qreal x = kArrowX + 0.5;
    QPainterPath heads;
    heads.addPolygon(QPolygonF({{x, qreal(from)}, {x - kArrowHead, qreal(from + kArrowHead)},
                                {x + kArrowHead, qreal(from + kArrowHead)}}));
    // Row `to` ends at coordinate to + 1, so this tip is flush with the end of the shaft.
    heads.addPolygon(QPolygonF({{x, qreal(to + 1)}, {x - kArrowHead, qreal(to + 1 - kArrowHead)},
                                {x + kArrowHead, qreal(to + 1 - kArrowHead)}}));
    // Smoothing is for the slanted heads alone; restoring keeps it from the drawing that follows.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(heads, kInk);
    painter.restore();
}

} // namespace

void paintAntenna(QPainter &painter)
{
    painter.fillRect(QRect(QPoint(0, 0), kAntennaPictureSize), kSky);
    painter.fillRect(inclusiveRect(kElements.front().top, kElements.back().bottom, kBoomLeft, kBoomRight), kInk);

    QFont font = painter.font();
    // In pixels rather than points, so that the text keeps its proportion to the drawing at any
    // scale.
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(kInk);
    constexpr int kTextBox = 14; // wide and high enough for one character
    constexpr int kTextGap = 2;

    for (std::size_t i = 0; i < kElements.size(); ++i) {
        const Element &element = kElements[i];
        if (i == kDipole)
            drawFoldedDipole(painter, element);
        else
            painter.fillRect(inclusiveRect(element.top, element.bottom, element.left, element.right), kInk);
        const int centre = (element.top + element.bottom + 1) / 2;
        // Aligned right, the digit ends two pixels before the element, however wide it is.
        painter.drawText(QRect(element.left - kTextGap - kTextBox, centre - kTextBox / 2, kTextBox, kTextBox),
                         Qt::AlignRight | Qt::AlignVCenter, QString(QLatin1Char(element.number)));
    }

    for (std::size_t i = 0; i < kSpacings.size(); ++i) {
        // Only the free rows between two elements: 22 to 75 for A.
        drawDoubleArrow(painter, kElements[i].bottom + 1, kElements[i + 1].top - 1);
        painter.drawText(QRect(kLetterLeft, kSpacings[i].letterY - kTextBox / 2, kTextBox, kTextBox),
                         Qt::AlignLeft | Qt::AlignVCenter, QString(QLatin1Char(kSpacings[i].letter)));
    }
}

QPicture antennaPicture()
{
    QPicture picture;
    // Overrides the bounds QPicture would work out from what is drawn.
    picture.setBoundingRect(QRect(QPoint(0, 0), kAntennaPictureSize));
    QPainter painter(&picture);
    paintAntenna(painter);
    return picture;
}
