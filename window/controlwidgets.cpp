// SPDX-License-Identifier: GPL-3.0-or-later
#include "controlwidgets.h"

#include "accessibility.h"
#include "antennapicture.h"
#include "buttonkeys.h"
#include "calculation.h"
#include "themecolours.h"

#include <QPicture>

#include <map>

namespace controls {
namespace {

// Named before anything else is set: a screen reader may be told of the
// control from then on, and what it is told depends on the name.
void describe(QWidget *widget, const Control &control)
{
    widget->setObjectName(control.name.toString());
    if (!control.toolTip.isEmpty())
        widget->setToolTip(control.toolTip.toString());
    if (!control.accessibleName.isEmpty())
        widget->setAccessibleName(control.accessibleName.toString());
    if (!control.accessibleDescription.isEmpty())
        widget->setAccessibleDescription(control.accessibleDescription.toString());
}

} // namespace

void setUp(QLabel *label, const Control &control, QWidget *window)
{
    // Before anything is told of it: a screen reader is then told of it as
    // a result field from the first.
    if (isResultField(control.name))
        accessibility::describeResultField(label);
    describe(label, control);
    if (control.kind == Kind::Picture) {
        label->setPicture(antennaPicture());
        label->setScaledContents(true);
        label->setAttribute(Qt::WA_OpaquePaintEvent); // it covers itself whole
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(control.text.toString());
        if (control.border == Border::Single)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(control.alignment);
        // Opaque, so that the result fields show as boxes over the picture.
        label->setAutoFillBackground(true);
    }
    themecolours::follow(label, control, window);
}

// A line is a widget one pixel thick, filled with its colour.
void setUp(QWidget *line, const Control &control, QWidget *window)
{
    describe(line, control);
    line->setAutoFillBackground(true);
    themecolours::follow(line, control, window);
}

void setUp(QLineEdit *edit, const Control &control, QWidget *window)
{
    describe(edit, control);
    themecolours::follow(edit, control, window);
}

void setUp(QPushButton *button, const Control &control, QWidget *window)
{
    describe(button, control);
    button->setText(control.text.toString());
    // Neither button is the window's default or cancel button: Enter and
    // Escape run no command, but Return presses the button that has the
    // focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    buttonkeys::install(button);
    themecolours::follow(button, control, window);
}

ControlWidgets::ControlWidgets(QWidget *window)
{
    [&]<std::size_t... Index>(std::index_sequence<Index...>) {
        ((std::get<Index>(m_typed) = makeControl<Index>(window), m_all[Index] = std::get<Index>(m_typed)), ...);
    }(std::make_index_sequence<kControls.size()>());

    // No access key: the caption only tells a screen reader what it names.
    [&]<std::size_t... Index>(std::index_sequence<Index...>) {
        const auto nameBy = [&]<std::size_t Caption>() {
            if constexpr (!kControls[Caption].labels.isEmpty())
                widget<Caption>()->setBuddy(widget<indexOf(kControls[Caption].labels)>());
        };
        (nameBy.template operator()<Index>(), ...);
    }(std::make_index_sequence<kControls.size()>());

    std::map<int, QWidget *> tabOrder;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].tabIndex >= 0)
            tabOrder.emplace(kControls[i].tabIndex, m_all[i]);
    }
    for (auto it = tabOrder.begin(); std::next(it) != tabOrder.end(); ++it)
        QWidget::setTabOrder(it->second, std::next(it)->second);
}

void ControlWidgets::place(double scale) const
{
    for (std::size_t i = 0; i < kControls.size(); ++i)
        m_all[i]->setGeometry(pixelPlace(kControls[i], scale));
}

} // namespace controls
