// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plots.h"

#include <QWidget>

class QFontMetricsF;
class QPainter;
class QTransform;

// Where a plot's text is drawn, in the plot's box, in a font of those metrics.
QRectF textBounds(const simulation::plot::Text &text, const QFontMetricsF &metrics);
// From the plot's box to the target's coordinates: as large as fits whole,
// centred.
QTransform plotTransform(const QRectF &target, const simulation::plot::Description &plot);
// The font's family and style at the plots' text size.
QFont plotFont(const QFont &font);

// Draws the plot whole, as large as fits in the target and centred there,
// its grid and texts in the palette's colours, its texts in the font.
void paintPlot(QPainter *painter, const QRectF &target, const simulation::plot::Description &plot,
               const QPalette &palette, const QFont &font);

// A plot painted from its description, scaled to fit the widget whole, and
// told to screen readers as an image whose name says what it shows and
// whose description holds its figures.
class PlotView : public QWidget
{
    Q_OBJECT

public:
    // `size` is the plot's box, which the widget asks for.
    PlotView(const QString &objectName, simulation::plot::Point size, QWidget *parent);

    void setPlot(simulation::plot::Description plot);
    // Nothing drawn; the name says what will be.
    void clear(const QString &name);
    const simulation::plot::Description &plot() const { return m_plot; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    simulation::plot::Description m_plot;
    QSize m_size;
};
