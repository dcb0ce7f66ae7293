// SPDX-License-Identifier: GPL-3.0-or-later
#include "plotview.h"

#include "accessibility.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTransform>

using namespace simulation::plot;

namespace {

QPointF toPoint(const Point &point)
{
    return {point.x, point.y};
}

// The grid and texts in the theme's own colours, which keeps them readable
// on a dark background; the curves in theirs.
QPen pen(Role role, const QPalette &palette)
{
    const Style style = RoleStyle(role);
    QColor colour(style.colour);
    if (role == Role::Label || role == Role::Axis)
        colour = palette.color(QPalette::Text);
    else if (role == Role::Grid)
        colour = palette.color(QPalette::Mid);
    QPen pen(colour, style.width);
    if (style.dashed)
        pen.setDashPattern({4, 3});
    return pen;
}

struct Painter
{
    QPainter &painter;
    const QPalette &palette;

    void operator()(const Line &line) const
    {
        painter.setPen(pen(line.role, palette));
        painter.drawLine(toPoint(line.from), toPoint(line.to));
    }
    void operator()(const Polyline &line) const
    {
        painter.setPen(pen(line.role, palette));
        QPolygonF points;
        for (const Point &point : line.points)
            points << toPoint(point);
        painter.drawPolyline(points);
    }
    void operator()(const Circle &circle) const
    {
        painter.setPen(pen(circle.role, palette));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(toPoint(circle.centre), circle.radius, circle.radius);
    }
    void operator()(const Text &text) const
    {
        painter.setPen(pen(text.role, palette));
        painter.drawText(textBounds(text, QFontMetricsF(painter.font(), painter.device())), Qt::AlignCenter,
                         QString::fromStdString(text.text));
    }
};

} // namespace

QRectF textBounds(const Text &text, const QFontMetricsF &metrics)
{
    const QString words = QString::fromStdString(text.text);
    const double width = metrics.horizontalAdvance(words);
    const double height = metrics.height();
    const double left = text.anchor == Anchor::Start ? text.at.x
                        : text.anchor == Anchor::Middle ? text.at.x - width / 2
                                                         : text.at.x - width;
    return {left, text.at.y - height / 2, width, height};
}

QTransform plotTransform(const QRectF &target, const Description &plot)
{
    const double scale = std::min(target.width() / plot.width, target.height() / plot.height);
    return QTransform::fromTranslate(target.left() + (target.width() - scale * plot.width) / 2,
                                     target.top() + (target.height() - scale * plot.height) / 2)
        .scale(scale, scale);
}

QFont plotFont(const QFont &font)
{
    QFont sized = font;
    sized.setPixelSize(int(kTextSize));
    return sized;
}

PlotView::PlotView(const QString &objectName, Point size, QWidget *parent)
    : QWidget(parent)
    , m_size(int(size.x), int(size.y))
{
    setObjectName(objectName);
    accessibility::describeImage(this);
    // Reached by Tab, so that a screen reader's user hears it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(m_size / 2);
}

void PlotView::setPlot(Description plot)
{
    m_plot = std::move(plot);
    setAccessibleName(accessibility::spoken(QString::fromStdString(m_plot.name)));
    setAccessibleDescription(accessibility::spoken(QString::fromStdString(m_plot.summary)));
    update();
}

void PlotView::clear(const QString &name)
{
    m_plot = {};
    setAccessibleName(accessibility::spoken(name));
    setAccessibleDescription({});
    update();
}

QSize PlotView::sizeHint() const
{
    return m_size;
}

void paintPlot(QPainter *painter, const QRectF &target, const Description &plot, const QPalette &palette,
               const QFont &font)
{
    if (plot.width <= 0 || plot.height <= 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setTransform(plotTransform(target, plot), true);
    painter->setFont(plotFont(font));
    for (const Primitive &primitive : plot.primitives)
        std::visit(Painter{*painter, palette}, primitive);
    painter->restore();
}

void PlotView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    paintPlot(&painter, rect(), m_plot, palette(), font());
    if (hasFocus() && m_plot.width > 0 && m_plot.height > 0) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(plotTransform(rect(), m_plot).mapRect(QRectF(0, 0, m_plot.width, m_plot.height)).adjusted(1, 1, -1, -1));
    }
}
