// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenfit.h"

#include "calculation.h"
#include "controlwidgets.h"

#include <QEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <QWindow>

#include <algorithm>

using namespace controls;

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

// Finds the scale at which every caption of the window is whole in the
// window's inherited font, capped by the area; sets the window's font.
double fit(QWidget *window, const std::array<QWidget *, kControls.size()> &widgets,
           std::optional<QRect> availableArea, int frame)
{
    // Measured in the font the window inherits, the desktop's, as at a
    // fresh start: not in one it was given by an earlier fit.
    window->setFont(QFont());
    double scale = std::max(1.0, captionsScale(widgets));
    if (!availableArea)
        return scale;
    const double largest = largestScaleWithin(*availableArea, frame);
    if (scale > largest) {
        scale = largest;
        QFont smaller = window->font();
        while (captionsScale(widgets) > scale && shrink(smaller))
            window->setFont(smaller);
    }
    return scale;
}

} // namespace

ScreenFit::ScreenFit(QWidget *window, const ControlWidgets &controls)
    : QObject(window)
    , m_window(window)
    , m_controls(controls)
{
    layOut();
    window->installEventFilter(this);
}

int ScreenFit::frameHeightAllowance(const QWidget *window)
{
    const QStyle *style = window->style();
    return std::max(style->pixelMetric(QStyle::PM_TitleBarHeight), 40)
           + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

void ScreenFit::layOut()
{
    // The fit sets the window's font, which would bring it here again.
    const QScopedValueRollback guard(m_layingOut, true);
    QScreen *const shownOn = m_window->screen();
    // Once shown, the window manager's frame is known, where it has one.
    m_frame = knownFrame();
    m_scale = fit(m_window, m_controls.all(), shownOn ? std::optional(shownOn->availableGeometry()) : std::nullopt,
                  m_frame.value_or(frameHeightAllowance(m_window)));
    m_controls.place(m_scale);
    m_window->setFixedSize(toPixels(kClientArea, m_scale).size());
}

ScreenFit::FrameHeight ScreenFit::knownFrame() const
{
    if (m_window->isVisible() && m_window->frameGeometry() != m_window->geometry())
        return m_window->frameGeometry().height() - m_window->height();
    return std::nullopt;
}

void ScreenFit::followScreen(QScreen *screen)
{
    if (m_screen == screen)
        return;
    if (m_screen)
        m_screen->disconnect(this);
    m_screen = screen;
    if (screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &ScreenFit::layOut);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &ScreenFit::layOut);
    }
}

void ScreenFit::moveToScreen(QScreen *screen)
{
    followScreen(screen);
    layOut();
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    // Laid out at first for the screen that Qt expected it on; from now on,
    // for the one it is on.
    case QEvent::Show:
        if (QWindow *window = m_window->windowHandle()) {
            connect(window, &QWindow::screenChanged, this, &ScreenFit::moveToScreen, Qt::UniqueConnection);
            followScreen(window->screen());
        }
        layOut();
        break;
    // A font of the desktop's reaches the window only if it has none of
    // its own, which it has where it fits the screen in a smaller one.
    case QEvent::ApplicationFontChange:
        layOut();
        break;
    // The frame that the window manager has put around the window, once it
    // has placed it.
    case QEvent::Move:
        if (knownFrame() != m_frame)
            layOut();
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        if (!m_layingOut)
            layOut();
        break;
    // Where the desktop offers to maximise it anyway (Qt's own title bar under
    // Wayland), the window stays as it is: its size is fixed. Asked back at
    // once, before the window draws again, as a Wayland compositor wants a
    // maximised window to take the whole screen in the next frame it draws.
    case QEvent::WindowStateChange: {
        const Qt::WindowStates state = m_window->windowState();
        if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
            m_window->setWindowState(state & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        break;
    }
    default:
        break;
    }
    return false;
}
