// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "appscopes.h"
#include "windowlayout.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>

// The window on screens that the desktop scales to 100 %, 150 % and 200 %,
// each 1366 x 768 in logical pixels: the same layout in logical pixels on
// each, drawn in as many more device pixels.
class TestScaledScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scalesWithTheScreen_data();
    void scalesWithTheScreen();
};

namespace {

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    qFatal("no screen named %s", qPrintable(name));
}

// What the window hands the window system to show: its buffer, in device pixels.
QImage shownImage(Vesk &vesk)
{
    vesk.repaint();
    QPaintDevice *buffer = vesk.backingStore()->paintDevice();
    if (buffer->devType() != QInternal::Image)
        qFatal("the window's buffer is no image");
    return *static_cast<QImage *>(buffer);
}

// The bounds of the text drawn in that part of the image: the pixels that
// differ from its corner's, the background's.
QRect inkBounds(const QImage &image, const QRect &area)
{
    const QRgb background = image.pixel(area.topLeft());
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The captions whose text is alone in their place, in the desktop's font.
const char *const kCaptions[] = {"Label1", "Label14"};

// A window as it shows on a screen where it starts: its layout in logical
// pixels, and in device pixels its buffer and the text of each caption.
struct Shown
{
    qreal ratio;
    Layout layout;
    QSize buffer;
    QList<QSize> captions;
};

Shown shownOn(QScreen *screen)
{
    Vesk vesk;
    showOn(vesk, screen);
    if (!QTest::qWaitForWindowExposed(&vesk))
        qFatal("the window did not show on %s", qPrintable(screen->name()));
    const qreal ratio = vesk.devicePixelRatio();
    const QImage image = shownImage(vesk);
    Shown shown{ratio, layoutOf(vesk), image.size(), {}};
    for (const char *name : kCaptions) {
        const QRect place = vesk.findChild<QLabel *>(QLatin1String(name))->geometry();
        shown.captions << inkBounds(image, QRectF(QPointF(place.topLeft()) * ratio, QSizeF(place.size()) * ratio).toRect()).size();
    }
    return shown;
}

} // namespace

void TestScaledScreen::initTestCase()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    for (const char *name : {"at100", "at150", "at200"})
        QCOMPARE(screenNamed(QLatin1String(name))->availableGeometry().size(), QSize(1366, 768));
}

void TestScaledScreen::scalesWithTheScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<qreal>("ratio"); // device pixels per logical pixel
    QTest::addColumn<QFont>("font");

    const QFont small(QStringLiteral("DejaVu Sans"), 9), large(QStringLiteral("DejaVu Sans"), 14);
    QTest::newRow("100 %, 9 pt") << "at100" << 1.0 << small;
    QTest::newRow("150 %, 9 pt") << "at150" << 1.5 << small;
    QTest::newRow("200 %, 9 pt") << "at200" << 2.0 << small;
    QTest::newRow("100 %, 14 pt: as large as the screen") << "at100" << 1.0 << large;
    QTest::newRow("200 %, 14 pt: as large as the screen") << "at200" << 2.0 << large;
}

void TestScaledScreen::scalesWithTheScreen()
{
    QFETCH(QString, screen);
    QFETCH(qreal, ratio);
    QFETCH(QFont, font);
    const FontScope scope(font);
    const Shown atHundred = shownOn(screenNamed(QStringLiteral("at100")));
    QCOMPARE(atHundred.ratio, 1.0);

    const Shown shown = shownOn(screenNamed(screen));
    QCOMPARE(shown.ratio, ratio);
    // In logical pixels, as on a screen at 100 %.
    QCOMPARE(shown.layout, atHundred.layout);
    // In device pixels, as many times larger as the screen is scaled: the
    // window, and its texts to within a pixel at 100 %, which the drawing
    // of the text rounds either way.
    QCOMPARE(shown.buffer, (QSizeF(atHundred.buffer) * ratio).toSize());
    for (qsizetype i = 0; i < shown.captions.size(); ++i) {
        const QSizeF expected = QSizeF(atHundred.captions[i]) * ratio;
        const QSize drawn = shown.captions[i];
        QVERIFY2(qAbs(drawn.width() - expected.width()) <= ratio + 0.5
                     && qAbs(drawn.height() - expected.height()) <= ratio + 0.5,
                 qPrintable(QStringLiteral("%1: the text %2 x %3 device pixels, at 100 % %4 x %5 pixels")
                                .arg(QLatin1String(kCaptions[i]))
                                .arg(drawn.width())
                                .arg(drawn.height())
                                .arg(atHundred.captions[i].width())
                                .arg(atHundred.captions[i].height())));
    }
}

// The desktop's scale of each screen, as Qt takes it from the desktop, before
// the application starts.
int main(int argc, char *argv[])
{
    qputenv("QT_SCREEN_SCALE_FACTORS", "at100=1;at150=1.5;at200=2");
    QApplication application(argc, argv);
    TestScaledScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledscreen.moc"
