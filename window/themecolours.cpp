// SPDX-License-Identifier: GPL-3.0-or-later
#include "themecolours.h"

#include "contrast.h"
#include "controls.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

using namespace controls;

namespace themecolours {
namespace {

// A frame line's colour on the window's background: as drawn where it shows,
// otherwise the theme's colour for its side, dark or light.
QColor lineColour(QRgb designed, const QPalette &theme)
{
    const QColor colour = QColor::fromRgb(designed);
    if (contrast::ratio(colour, theme.color(QPalette::Window)) >= contrast::kVisible)
        return colour;
    return theme.color(qGray(designed) < 128 ? QPalette::Shadow : QPalette::Light);
}

// The colour of each role the control sets, on the theme's colours.
std::optional<std::pair<QPalette::ColorRole, QColor>> ownColour(const Control &control, const QPalette &theme)
{
    switch (control.kind) {
    case Kind::Label:
        if (const auto colour = textColour(control, theme.color(QPalette::Window)))
            return std::pair{QPalette::WindowText, *colour};
        return std::nullopt;
    case Kind::Line:
        // A line is a widget one pixel thick, filled with its colour.
        return std::pair{QPalette::Window, control.color ? lineColour(*control.color, theme)
                                                         : theme.color(QPalette::WindowText)};
    default:
        return std::nullopt;
    }
}

// Gives the widget its own colours, and leaves every other role to what it
// inherits from the window, whatever palette it was given before.
void setColours(QWidget *widget, const std::vector<std::pair<QPalette::ColorRole, QColor>> &colours)
{
    // Setting them again would be harmless, but would send the widget
    // another palette change.
    if (std::all_of(colours.begin(), colours.end(), [widget](const auto &colour) {
            return widget->palette().isBrushSet(QPalette::Active, colour.first)
                   && widget->palette().color(colour.first) == colour.second;
        }))
        return;
    QPalette own;
    own.setResolveMask(0);
    for (const auto &[role, colour] : colours)
        own.setColor(role, colour);
    widget->setPalette(own);
}

// Gives the colours again whenever the widget or the window is given a new
// palette: a theme change reaches each widget in an order of its own, and
// may give the widget the theme's plain colours after the window's.
class Keeper : public QObject
{
public:
    Keeper(QWidget *widget, const Control &control, QWidget *window)
        : QObject(widget)
        , m_widget(widget)
        , m_control(control)
        , m_window(window)
    {
        apply();
        widget->installEventFilter(this);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        std::vector<std::pair<QPalette::ColorRole, QColor>> colours;
        if (m_control.background)
            colours.emplace_back(QPalette::Window, QColor::fromRgb(*m_control.background));
        if (const auto colour = ownColour(m_control, m_window->palette()))
            colours.push_back(*colour);
        setColours(m_widget, colours);
    }

    QWidget *m_widget;
    const Control &m_control;
    QWidget *m_window;
};

} // namespace

void follow(QWidget *widget, const Control &control, QWidget *window)
{
    if (control.background || control.color || control.kind == Kind::Line)
        new Keeper(widget, control, window);
}

std::optional<QColor> textColour(const Control &control, const QColor &window)
{
    if (!control.color)
        return std::nullopt;
    return contrast::nearestReadable(QColor::fromRgb(*control.color),
                                     control.background ? QColor::fromRgb(*control.background) : window);
}

} // namespace themecolours
