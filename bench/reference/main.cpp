// SPDX-License-Identifier: GPL-3.0-or-later
// A minimal Qt Widgets window: the same title and one line of text, so that
// it loads fonts as any window with text must, and nothing else.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Calcul antenne VESK - Orsendil"));
    window.setFixedSize(334, 432);
    QLabel label(QStringLiteral("Fréquence en MHz"), &window);
    label.move(8, 8);
    window.show();
    return app.exec();
}
