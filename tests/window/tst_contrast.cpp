// SPDX-License-Identifier: GPL-3.0-or-later
#include "contrast.h"

#include <QTest>

#include <algorithm>
#include <cmath>

// The program's red and blue on the system's window colour and on white.
class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    void measuresAsWcagDoes_data();
    void measuresAsWcagDoes();
    void keepsTextReadable_data();
    void keepsTextReadable();
    void isReadableAsDrawnOnEveryBackground();
};

void TestContrast::measuresAsWcagDoes_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");

    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("the same") << QColor(0x35, 0x35, 0x35) << QColor(0x35, 0x35, 0x35) << 1.0;
    QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 3.998;
    QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.592;
    QTest::newRow("blue on a dark grey") << QColor(Qt::blue) << QColor(0x35, 0x35, 0x35) << 1.428;
}

void TestContrast::measuresAsWcagDoes()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(contrast::ratio(a, b) - ratio) < 0.001, qPrintable(QString::number(contrast::ratio(a, b))));
    QCOMPARE(contrast::ratio(a, b), contrast::ratio(b, a));
}

void TestContrast::keepsTextReadable_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("expected"); // invalid: whatever the nearest readable one is

    const QColor red(Qt::red), blue(Qt::blue), unpinned;
    // The window colours of common themes, light and dark alike: red and
    // blue kept where they read at 4.5:1, otherwise the nearest that does.
    const struct
    {
        const char *theme;
        QColor window;
        QColor red;
        QColor blue;
    } themes[] = {
        // The result fields' white: red is 4.00:1 there.
        {"white", QColor(Qt::white), QColor(0xEE, 0x00, 0x00), blue},
        // Fusion's window, the legend's background: red is 3.48:1 there.
        {"Fusion", QColor(0xEF, 0xEF, 0xEF), QColor(0xDC, 0x00, 0x00), blue},
        {"Adwaita", QColor(0xF6, 0xF5, 0xF4), unpinned, blue},
        {"Adwaita-dark", QColor(0x35, 0x35, 0x35), unpinned, unpinned},
        {"Breeze Dark", QColor(0x31, 0x36, 0x3B), unpinned, unpinned},
        {"qt6ct darker", QColor(0x22, 0x20, 0x20), unpinned, unpinned},
        // Grey: neither colour reads on it, whichever way it is taken.
        {"qt6ct dusk", QColor(0x7F, 0x7F, 0x7F), unpinned, unpinned},
        {"black", QColor(Qt::black), red, unpinned}, // red on black: 5.25:1
    };
    for (const auto &[theme, window, redShown, blueShown] : themes) {
        QTest::addRow("red on %s", theme) << red << window << redShown;
        QTest::addRow("blue on %s", theme) << blue << window << blueShown;
    }
    // Readable already: as it is, dark background or not.
    QTest::newRow("light blue on Adwaita-dark") << QColor(0x99, 0xC1, 0xF1) << QColor(0x35, 0x35, 0x35)
                                                << QColor(0x99, 0xC1, 0xF1);
}

void TestContrast::keepsTextReadable()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(QColor, expected);

    const QColor shown = contrast::nearestReadable(text, background);
    if (expected.isValid())
        QCOMPARE(shown, expected);
    if (contrast::ratio(text, background) >= contrast::kReadable) {
        QCOMPARE(shown, text);
        return;
    }
    QVERIFY2(contrast::ratio(shown, background) >= contrast::kReadable, qPrintable(shown.name()));
    QCOMPARE(shown, QColor::fromRgb(shown.rgb()));
    // Red stays red, blue stays blue: only darker or lighter.
    QCOMPARE(shown.hslHue(), text.hslHue());
    QCOMPARE(shown.hslSaturation(), text.hslSaturation());
    // And no further from the colour than it takes: a hundredth nearer, on
    // either side, would not be read.
    const double away = std::abs(shown.lightnessF() - text.lightnessF());
    for (const double lightness : {text.lightnessF() - away + 0.01, text.lightnessF() + away - 0.01}) {
        const QColor nearer = QColor::fromHslF(text.hslHueF(), text.hslSaturationF(), std::clamp(lightness, 0.0, 1.0));
        QVERIFY2(contrast::ratio(QColor::fromRgb(nearer.rgb()), background) < contrast::kReadable,
                 qPrintable(nearer.name()));
    }
}

void TestContrast::isReadableAsDrawnOnEveryBackground()
{
    // Every grey, and colours across the whole cube: what is drawn is the
    // colour rounded to eight bits a channel, and that is what must read,
    // on light backgrounds as on dark ones.
    QList<QColor> backgrounds;
    for (int grey = 0; grey < 256; ++grey)
        backgrounds << QColor(grey, grey, grey);
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 15) {
            for (int b = 0; b < 256; b += 15)
                backgrounds << QColor(r, g, b);
        }
    }
    for (const QColor &text : {QColor(Qt::red), QColor(Qt::blue)}) {
        for (const QColor &background : std::as_const(backgrounds)) {
            const QColor drawn = QColor::fromRgb(contrast::nearestReadable(text, background).rgb());
            const double ratio = contrast::ratio(drawn, background);
            if (ratio < contrast::kReadable)
                QFAIL(qPrintable(QStringLiteral("%1 on %2: %3").arg(drawn.name(), background.name()).arg(ratio)));
        }
    }
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
