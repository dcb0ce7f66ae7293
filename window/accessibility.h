// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <vector>

class QAccessibleInterface;
class QLabel;
class QWidget;

// What screen readers are told of the calculator beyond what Qt tells of
// each widget on its own. Every text they say is in the table of controls,
// beside the captions.
namespace accessibility {

// From now on, Qt asks the descriptions below before its own. Call it before
// the window is built; calling it again does nothing.
void install();

// Describes the window as a window, whose title screen readers speak, with
// its controls in reading order, top to bottom and left to right, whatever
// lies above what. Call it before the window is given its title.
void describeWindow(QWidget *window);

// Describes the label as a result field, named by what it measures (its
// accessible name), then its value with its unit ("Element 1 83,33
// centimètres"), so that no number is ever heard alone; that is also its
// text, to be read by character. Call it before the label is given a name.
void describeResultField(QLabel *label);

// Describes the widget as an image, whose accessible name says what it
// shows and whose accessible description holds its figures as text.
void describeImage(QWidget *widget);

// The order in which the eye reads controls at these places, as indexes
// into them: line by line from the top, each line from the left. The order
// in which they were made says what lies above what, not how they read.
std::vector<std::size_t> readingOrder(const std::vector<QRect> &places);

// A value as a screen reader says it: with its unit.
QString withUnit(const QString &value);

// A simulation's text as a screen reader should say it: its units and minus
// signs in words ("moins 3 décibels", "17,9 plus j1,7 ohms"), which a speech
// synthesiser would otherwise spell out letter by letter, read as a Greek
// letter, or name in English: the simulation core's SpokenText.
QString spoken(const QString &shown);

// Tells a screen reader a message that the window does not show, wherever
// the keyboard focus is: it speaks it at once, shows it on a braille display
// and keeps it among its notifications. With Qt 6.8 and later, as an
// announcement, the standard way; with older Qt, as a notification among the
// window's accessible children, which holds the message as a text of its
// own, as a desktop notification does.
class Announcer : public QObject
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *window);

    void announce(const QString &message);

    // The notification among the window's accessible children, or none.
    QAccessibleInterface *notification();

private:
    class Notification;

    QWidget *m_window;
    Notification *m_notification = nullptr; // with older Qt only
};

} // namespace accessibility
