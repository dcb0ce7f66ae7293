// SPDX-License-Identifier: GPL-3.0-or-later
#include "antennapicture.h"
#include "vesk.h"

#include "appscopes.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QTest>

namespace {

const QColor kSky(36, 173, 209);
const QColor kInk(0, 0, 0);

QImage render(qreal devicePixelRatio)
{
    const QSize size = kAntennaPictureSize * devicePixelRatio;
    QImage image(size, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    painter.drawPicture(0, 0, antennaPicture()); // as the window replays it
    return image;
}

} // namespace

class TestAntennaPicture : public QObject
{
    Q_OBJECT

private slots:
    void drawsTheAntenna_data();
    void drawsTheAntenna();
    void staysSharpOnDenseScreens();
    void liesUnderTheResultFields_data();
    void liesUnderTheResultFields();
};

void TestAntennaPicture::drawsTheAntenna_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("color");

    auto at = [](const char *what, int x, int y, const QColor &color) {
        QTest::newRow(what) << QPoint(x, y) << color;
    };
    at("sky, top left", 2, 2, kSky);
    at("sky, between elements", 100, 50, kSky);
    at("sky, right of the elements", 320, 120, kSky);
    at("sky, under the reflector", 100, 255, kSky);
    at("boom, left column", 162, 60, kInk);
    at("boom, right column", 164, 180, kInk);
    at("boom, bottom", 163, 241, kInk);
    at("left of the boom", 161, 60, kSky);
    at("right of the boom", 165, 60, kSky);
    at("above the boom", 163, 18, kSky);

    // Each element: its two rows, its two ends, the sky just past them.
    const struct
    {
        int row, left, right;
    } elements[] = {{20, 73, 261}, {76, 64, 274}, {123, 48, 286}, {161, 38, 297}, {240, 9, 334}};
    for (const auto &[row, left, right] : elements) {
        const QByteArray name = "element at " + QByteArray::number(row);
        at(name + ", left end", left, row, kInk);
        at(name + ", right end", right, row + 1, kInk);
        at(name + ", middle", (left + 2 * right) / 3, row + 1, kInk);
        at(name + ", above", left + 4, row - 1, kSky);
        at(name + ", below", left + 4, row + 2, kSky);
        at(name + ", past the left end", left - 1, row, kSky);
        if (right < 334)
            at(name + ", past the right end", right + 1, row, kSky);
    }

    at("dipole, top edge", 100, 201, kInk);
    at("dipole, open upper half", 100, 206, kSky);
    at("dipole, left side", 23, 205, kInk);
    at("dipole, right side", 316, 205, kInk);
    at("dipole, filled lower half", 100, 214, kInk);
    at("dipole, bottom row", 300, 219, kInk);
    at("dipole, below", 100, 220, kSky);
    at("dipole, past the left end", 22, 214, kSky);
    at("dipole, past the right end", 317, 214, kSky);

    // A double-headed arrow in each spacing: shaft in the middle, heads at the
    // ends wider than the shaft.
    const struct
    {
        const char *name;
        int from, to;
    } spacings[] = {{"A", 22, 75}, {"B", 78, 122}, {"C", 125, 160}, {"D", 163, 200}, {"E", 220, 239}};
    for (const auto &[name, from, to] : spacings) {
        const QByteArray spacing = QByteArray("spacing ") + name;
        at(spacing + ", shaft", 246, (from + to) / 2, kInk);
        at(spacing + ", beside the shaft", 243, (from + to) / 2, kSky);
        at(spacing + ", head at the front", 245, from + 2, kInk);
        at(spacing + ", head at the back", 247, to - 2, kInk);
    }
}

void TestAntennaPicture::drawsTheAntenna()
{
    QFETCH(QPoint, point);
    QFETCH(QColor, color);

    const QImage image = render(1);
    const QColor actual = image.pixelColor(point);
    // Arrowheads are smoothed: their inner pixels are full ink, but allow a
    // little for the rasteriser.
    QVERIFY2(qAbs(actual.red() - color.red()) + qAbs(actual.green() - color.green())
                     + qAbs(actual.blue() - color.blue())
                 <= 30,
             qPrintable(actual.name()));
}

// At twice the density, each edge still goes from sky to ink from one device
// pixel to the next: drawn at the screen's resolution, not blown up.
void TestAntennaPicture::staysSharpOnDenseScreens()
{
    const QImage image = render(2);
    QCOMPARE(image.size(), kAntennaPictureSize * 2);
    // The top edge of element 2 (picture row 76), at picture column 100.
    QCOMPARE(image.pixelColor(200, 151), kSky);
    QCOMPARE(image.pixelColor(200, 152), kInk);
    QCOMPARE(image.pixelColor(200, 155), kInk);
    QCOMPARE(image.pixelColor(200, 156), kSky);
    // The left edge of the boom (picture column 162).
    QCOMPARE(image.pixelColor(323, 100), kSky);
    QCOMPARE(image.pixelColor(324, 100), kInk);

    // The digits are drawn at full resolution: a half-size copy of the dense
    // rendering must not be what the plain one is.
    const QImage plain = render(1);
    const QRect digitOne(60, 14, 12, 14);
    QVERIFY(image.copy(QRect(digitOne.topLeft() * 2, digitOne.size() * 2)).scaled(digitOne.size())
            != plain.copy(digitOne));
}

void TestAntennaPicture::liesUnderTheResultFields_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::newRow("narrow font, laid out as drawn") << 7;
    QTest::newRow("wide font, scaled") << 14;
}

void TestAntennaPicture::liesUnderTheResultFields()
{
    QFETCH(int, pointSize);

    const FontScope font(QFont(QStringLiteral("DejaVu Sans"), pointSize));
    const Vesk vesk;
    const double scale = vesk.layoutScale();

    auto *image = vesk.findChild<QLabel *>(QStringLiteral("Image1"));
    QVERIFY(image && !image->picture().isNull());
    // The first widget made: beneath every other one.
    QCOMPARE(vesk.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).indexOf(image), 0);
    QCOMPARE(image->geometry(),
             QRect(0, qRound(-8 * scale), qRound(kAntennaPictureSize.width() * scale),
                   qRound(kAntennaPictureSize.height() * scale)));

    // Where each field falls on the picture, in picture pixels.
    const struct
    {
        const char *name;
        QRect area;
    } fields[] = {
        {"EL1", {48, 40, 97, 17}},  {"EL2", {48, 88, 97, 17}},     {"EL3", {48, 136, 97, 17}},
        {"EL4", {48, 176, 97, 17}}, {"Dipole", {48, 216, 97, 17}}, {"Reflect", {48, 240, 97, 17}},
        {"EA", {280, 40, 49, 17}},  {"EB", {280, 88, 49, 17}},     {"EC", {280, 136, 49, 17}},
        {"ED", {280, 176, 49, 17}}, {"EE", {280, 224, 49, 17}},
    };
    for (const auto &[name, area] : fields) {
        const QRect onPicture = vesk.findChild<QLabel *>(QLatin1String(name))->geometry().translated(-image->pos());
        const QRectF expected(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale);
        // Within a pixel for the rounding of each edge.
        QVERIFY2(qAbs(onPicture.x() - expected.x()) <= 1 && qAbs(onPicture.y() - expected.y()) <= 1
                     && qAbs(onPicture.width() - expected.width()) <= 1
                     && qAbs(onPicture.height() - expected.height()) <= 1,
                 name);
    }
}

QTEST_MAIN(TestAntennaPicture)
#include "tst_antennapicture.moc"
