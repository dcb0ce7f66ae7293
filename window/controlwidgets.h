// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <tuple>
#include <utility>

namespace controls {

// The widget that shows a control of each kind.
template<Kind> struct WidgetFor;
template<> struct WidgetFor<Kind::Picture> { using type = QLabel; };
template<> struct WidgetFor<Kind::Label> { using type = QLabel; };
template<> struct WidgetFor<Kind::Line> { using type = QWidget; };
template<> struct WidgetFor<Kind::Edit> { using type = QLineEdit; };
template<> struct WidgetFor<Kind::Button> { using type = QPushButton; };

// The widget of the control at that place in the table.
template<std::size_t Index>
using WidgetOf = typename WidgetFor<kControls[Index].kind>::type;

// Sets the widget up as the table describes the control, in the colours of
// the window's theme.
void setUp(QLabel *label, const Control &control, QWidget *window);
void setUp(QWidget *line, const Control &control, QWidget *window);
void setUp(QLineEdit *edit, const Control &control, QWidget *window);
void setUp(QPushButton *button, const Control &control, QWidget *window);

// Makes the control at that place in the table as a child of the window.
template<std::size_t Index>
WidgetOf<Index> *makeControl(QWidget *window)
{
    auto *widget = new WidgetOf<Index>(window);
    setUp(widget, kControls[Index], window);
    return widget;
}

// Every control of the table, as a child of the window: back to front, each
// caption the buddy of what it names, in the table's tab order.
class ControlWidgets
{
public:
    explicit ControlWidgets(QWidget *window);

    // The control of that place in the table, as the widget its kind gives:
    // widget<indexOf(u"Freq")>() is a QLineEdit.
    template<std::size_t Index>
    WidgetOf<Index> *widget() const
    {
        return std::get<Index>(m_typed);
    }

    // All of them, in the table's order.
    const std::array<QWidget *, kControls.size()> &all() const { return m_all; }

    // Places every control as the table does, at that scale in pixels per
    // 15 twips.
    void place(double scale) const;

private:
    template<std::size_t... Index>
    static std::tuple<WidgetOf<Index> *...> typed(std::index_sequence<Index...>);

    decltype(typed(std::make_index_sequence<kControls.size()>())) m_typed;
    std::array<QWidget *, kControls.size()> m_all{};
};

} // namespace controls
