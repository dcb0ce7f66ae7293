// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class QScreen;
class QWidget;

namespace controls {
class ControlWidgets;
}

// Lays the calculator window out as large as its font needs, never larger
// than its screen, and again whenever the screen, the desktop's font or the
// style changes, as a fresh start in them would: at 1 pixel per 15 twips,
// or more where a caption would not be whole in the desktop's font; where
// the window would then not fit in the screen's available area (with the
// window manager's frame), at the largest scale that fits, in the largest
// font, a quarter point at a time, in which every caption is still whole.
// Without a screen, nothing caps it. The window's size is fixed: where the
// desktop maximises it anyway, it is asked back.
class ScreenFit : public QObject
{
    Q_OBJECT

public:
    // The room that the window manager's frame takes above and below the
    // window, or none known yet.
    using FrameHeight = std::optional<int>;

    // Lays the window out now, and from now on follows it.
    ScreenFit(QWidget *window, const controls::ControlWidgets &controls);

    // How many times larger than 15 twips a pixel the window is laid out.
    double scale() const { return m_scale; }

    // What the frame is taken to add before the window manager has said:
    // the common desktops' title bars are up to 37 pixels high at 96 dots
    // per inch (GNOME's; KDE's 30), or the style's own.
    static int frameHeightAllowance(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    FrameHeight knownFrame() const;
    void followScreen(QScreen *screen);
    void moveToScreen(QScreen *screen);

    QWidget *m_window;
    const controls::ControlWidgets &m_controls;
    double m_scale = 1.0;
    bool m_layingOut = false;
    // The frame as the last layout knew it.
    FrameHeight m_frame;
    // The screen whose changes of area and resolution lay the window out again.
    QPointer<QScreen> m_screen;
};
