// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenfit.h"

#include "calculation.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

using namespace controls;

namespace screenfit {
namespace {

// The fixed captions are every label that is not a result field, and the buttons.
bool isCaption(const Control &control)
{
    if (control.kind == Kind::Button)
        return true;
    return control.kind == Kind::Label && !isResultField(control.name);
}

// The room that a widget of its present size keeps around its text.
QSize textMargins(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->size()
               - button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).size();
    }
    return widget->size() - widget->contentsRect().size();
}

// The smallest scale at which the caption's text fits whole, in the font the
// widget has now.
double scaleToFit(QWidget *widget, const Control &control)
{
    widget->resize(twipsToPixels(control.place.width, 1.0), twipsToPixels(control.place.height, 1.0));
    const QFontMetrics metrics = widget->fontMetrics();
    const QString text = control.text.toString();
    const QSize needed = QSize(std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width()),
                               metrics.height())
                         + textMargins(widget);
    return std::max(needed.width() * 15.0 / control.place.width, needed.height() * 15.0 / control.place.height);
}

// The smallest scale at which every caption fits whole.
double captionsScale(const std::array<QWidget *, kControls.size()> &widgets)
{
    double scale = 0;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (isCaption(kControls[i]))
            scale = std::max(scale, scaleToFit(widgets[i], kControls[i]));
    }
    return scale;
}

// The largest scale at which the window and its frame fit in the area.
double largestScaleWithin(const QRect &area, int frame)
{
    return std::min(area.width() * 15.0 / kClientArea.width, (area.height() - frame) * 15.0 / kClientArea.height);
}

// A quarter point smaller, or a pixel for a font sized in pixels; false when
// it is as small as it gets.
bool shrink(QFont &font)
{
    if (font.pointSizeF() > 0) {
        if (font.pointSizeF() <= 1)
            return false;
        font.setPointSizeF(font.pointSizeF() - 0.25);
        return true;
    }
    if (font.pixelSize() <= 1)
        return false;
    font.setPixelSize(font.pixelSize() - 1);
    return true;
}

} // namespace

double fit(QWidget *window, const std::array<QWidget *, kControls.size()> &widgets,
           std::optional<QRect> availableArea, FrameHeight frame)
{
    // Measured in the font the window inherits, the desktop's, as at a
    // fresh start: not in one it was given by an earlier fit.
    window->setFont(QFont());
    double scale = std::max(1.0, captionsScale(widgets));
    if (!availableArea)
        return scale;
    const double largest = largestScaleWithin(*availableArea, frame.value_or(frameHeightAllowance(window)));
    if (scale > largest) {
        scale = largest;
        QFont smaller = window->font();
        while (captionsScale(widgets) > scale && shrink(smaller))
            window->setFont(smaller);
    }
    return scale;
}

int frameHeightAllowance(const QWidget *window)
{
    const QStyle *style = window->style();
    return std::max(style->pixelMetric(QStyle::PM_TitleBarHeight), 40)
           + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

} // namespace screenfit
