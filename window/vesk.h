// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls.h"
#include "dimensions.h"
#include "dimensionsheet.h"
#include "screenfit.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

namespace accessibility {
class Announcer;
}
class QLabel;
class QPrinter;
class SheetCommands;
class QLineEdit;
class QPushButton;
class QScreen;

// The calculator's one window: the frequency box, "Calculer" and "Quitter",
// and the twelve result fields laid over the picture of the antenna.
class Vesk : public QWidget
{
    Q_OBJECT

public:
    explicit Vesk(QWidget *parent = nullptr);

    // How many times larger than 15 twips a pixel the window is laid out: 1,
    // or more where a caption would not be whole in the desktop's font, but
    // never more than fits the screen, where the window's font is smaller.
    double layoutScale() const { return m_scale; }

    // What the window shows, to take away: the frequency of the last
    // "Calculer" (before it, the frequency box's text) and the twelve
    // dimensions as the fields show them.
    DimensionSheet dimensionSheet() const;
    // Draws that sheet on one page of the printer, with the picture and the
    // values in place as on the screen.
    void printSheet(QPrinter *printer);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Lays the window out again for the font, style and screen it has now,
    // as a fresh start in them would.
    void layOut();
    screenfit::FrameHeight knownFrame() const;
    void followScreen(QScreen *screen);
    void moveToScreen(QScreen *screen);
    QWidget *widgetNamed(QAnyStringView name) const;
    void calculate();

    std::array<QWidget *, controls::kControls.size()> m_widgets{};
    QLineEdit *m_freq = nullptr;
    std::array<QLabel *, kDimensionFields.size()> m_results{};
    QLabel *m_totalCaption = nullptr;
    accessibility::Announcer *m_announcer = nullptr;
    SheetCommands *m_sheetCommands = nullptr;
    // The frequency as the last "Calculer" read it; none before.
    std::optional<QString> m_frequency;
    double m_scale = 1.0;
    bool m_layingOut = false;
    // The window manager's frame as the last layout knew it.
    screenfit::FrameHeight m_frame;
    // The screen whose changes of area and resolution lay the window out again.
    QPointer<QScreen> m_screen;
};
