// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QScopeGuard>
#include <QTest>

// The window on a laptop's 1366 x 768 screen, whatever font the desktop has.
class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fitsTheScreen_data();
    void fitsTheScreen();
};

namespace {

const char *const kCaptions[] = {"Label1", "Label14", "Label8", "Label9", "Label10"};

bool captionsWhole(const Vesk &vesk)
{
    for (const char *name : kCaptions) {
        const auto *label = vesk.findChild<QLabel *>(QLatin1String(name));
        if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width()
            || label->fontMetrics().height() > label->contentsRect().height())
            return false;
    }
    for (const char *name : {"Command1", "Command2"}) {
        const auto *command = vesk.findChild<QPushButton *>(QLatin1String(name));
        if (command->fontMetrics().horizontalAdvance(command->text()) >= command->width())
            return false;
    }
    return true;
}

// The font of a window built while the desktop's font is the one given.
QFont fontOfWindowBuiltIn(const QFont &font)
{
    const QFont saved = QApplication::font();
    QApplication::setFont(font);
    const QFont built = Vesk().font();
    QApplication::setFont(saved);
    return built;
}

QFont pointLarger(QFont font)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 1);
    else
        font.setPixelSize(font.pixelSize() + 1);
    return font;
}

} // namespace

void TestScreenFit::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1366, 768));
}

void TestScreenFit::fitsTheScreen_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<bool>("shrunk");

    QTest::newRow("DejaVu Sans 9: as large as it needs") << QFont(QStringLiteral("DejaVu Sans"), 9) << false;
    QTest::newRow("DejaVu Sans 14: as large as the screen") << QFont(QStringLiteral("DejaVu Sans"), 14) << true;
    QTest::newRow("DejaVu Sans 20") << QFont(QStringLiteral("DejaVu Sans"), 20) << true;
    QTest::newRow("pixel-sized, 40 px") << [] {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(40);
        return font;
    }() << true;
}

void TestScreenFit::fitsTheScreen()
{
    QFETCH(QFont, font);
    QFETCH(bool, shrunk);
    const QFont saved = QApplication::font();
    const auto restore = qScopeGuard([&saved] { QApplication::setFont(saved); });

    QApplication::setFont(font);
    const Vesk vesk;

    const int titleBar = vesk.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QVERIFY2(vesk.width() <= 1366 && vesk.height() + titleBar <= 768,
             qPrintable(QStringLiteral("%1 x %2").arg(vesk.width()).arg(vesk.height())));
    QVERIFY(captionsWhole(vesk));
    QCOMPARE(vesk.font() != font, shrunk);
    if (shrunk) {
        // Most of the screen's height, leaving room for a title bar, in the
        // largest font that fits there: in that font the window is built as
        // it is, a point larger it is not.
        QVERIFY2(vesk.height() > 768 * 0.85, qPrintable(QString::number(vesk.height())));
        const QFont chosen = vesk.font();
        QCOMPARE(fontOfWindowBuiltIn(chosen), chosen);
        const QFont larger = pointLarger(chosen);
        QVERIFY(fontOfWindowBuiltIn(larger) != larger);
    }
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
