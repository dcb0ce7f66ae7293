// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "appscopes.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

// The window built where there is no screen at all, as on a display server
// whose last monitor has just gone: nothing caps its size.
class TestNoScreen : public QObject
{
    Q_OBJECT

private slots:
    void takesItsOwnSize();
};

void TestNoScreen::takesItsOwnSize()
{
    QCOMPARE(QGuiApplication::screens().size(), 0);
    // A font in which every caption fits at the window's drawn size.
    const FontScope font(QFont(QStringLiteral("DejaVu Sans"), 7));
    const Vesk vesk;
    QCOMPARE(vesk.layoutScale(), 1.0);
    QCOMPARE(vesk.size(), QSize(334, 432));
}

QTEST_MAIN(TestNoScreen)
#include "tst_noscreen.moc"
