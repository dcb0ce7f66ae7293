// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "appscopes.h"
#include "windowlayout.h"

#include <QApplication>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>

// The window on a laptop's 1366 x 768 screen, whatever font the desktop has,
// and on a small 800 x 480 screen to its right.
class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fitsTheScreen_data();
    void fitsTheScreen();
    void measuresTheButtons();
    void followsAChangeOfFontOrStyle_data();
    void followsAChangeOfFontOrStyle();
    void followsTheScreenItIsOn();
};

namespace {

const char *const kCaptions[] = {"Label1", "Label14", "Label8", "Label9", "Label10"};

QScreen *smallScreen()
{
    return QGuiApplication::screens().at(1);
}

// Whether the text is whole inside the room the button keeps for it.
bool buttonTextWhole(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return button->fontMetrics().horizontalAdvance(button->text()) <= room.width()
           && button->fontMetrics().height() <= room.height();
}

bool captionsWhole(const Vesk &vesk)
{
    for (const char *name : kCaptions) {
        const auto *label = vesk.findChild<QLabel *>(QLatin1String(name));
        if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width()
            || label->fontMetrics().height() > label->contentsRect().height())
            return false;
    }
    for (const char *name : {"Command1", "Command2"}) {
        if (!buttonTextWhole(vesk.findChild<QPushButton *>(QLatin1String(name))))
            return false;
    }
    return true;
}

// The font of a window built while the desktop's font is the one given.
QFont fontOfWindowBuiltIn(const QFont &font)
{
    const FontScope scope(font);
    return Vesk().font();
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
    QApplication::setStyle(QStringLiteral("Fusion"));
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1366, 768));
    QCOMPARE(smallScreen()->availableGeometry(), QRect(1366, 0, 800, 480));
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
    const FontScope scope(font);
    const Vesk vesk;

    // Before the window manager has said how high its frame is, room for
    // the highest of the common desktops' title bars, GNOME's 37 pixels,
    // whatever the style says of its own.
    const int titleBar = 37;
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

void TestScreenFit::measuresTheButtons()
{
    // A style whose buttons keep a wide margin around their text: the buttons,
    // not the labels, then say how large the window must be.
    class WideButtons : public QProxyStyle
    {
    public:
        using QProxyStyle::QProxyStyle;
        int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
        {
            if (metric == PM_DefaultFrameWidth && qobject_cast<const QPushButton *>(widget))
                return 12;
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    };
    const FontScope font(QFont(QStringLiteral("DejaVu Sans"), 9));
    const auto restore = qScopeGuard([] { QApplication::setStyle(QStringLiteral("Fusion")); });
    QApplication::setStyle(new WideButtons(QStyleFactory::create(QStringLiteral("Fusion"))));

    const Vesk vesk;
    QVERIFY(captionsWhole(vesk));
}

void TestScreenFit::followsAChangeOfFontOrStyle_data()
{
    QTest::addColumn<QFont>("before");
    QTest::addColumn<QFont>("after");
    QTest::addColumn<QString>("styleAfter");

    const QFont small(QStringLiteral("DejaVu Sans"), 9), large(QStringLiteral("DejaVu Sans"), 14);
    QTest::newRow("9 pt, then 14 pt, larger than the screen") << small << large << QStringLiteral("Fusion");
    QTest::newRow("14 pt, then 9 pt") << large << small << QStringLiteral("Fusion");
    QTest::newRow("9 pt, then 11 pt") << small << QFont(QStringLiteral("DejaVu Sans"), 11)
                                      << QStringLiteral("Fusion");
    QTest::newRow("the Windows style") << small << small << QStringLiteral("Windows");
}

void TestScreenFit::followsAChangeOfFontOrStyle()
{
    QFETCH(QFont, before);
    QFETCH(QFont, after);
    QFETCH(QString, styleAfter);
    const FontScope font(before);
    const auto restore = qScopeGuard([] { QApplication::setStyle(QStringLiteral("Fusion")); });
    QScreen *const laptop = QGuiApplication::primaryScreen();

    QApplication::setStyle(QStringLiteral("Fusion"));
    const Layout atFirst = freshLayout(laptop);
    Vesk vesk;
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
    QCOMPARE(layoutOf(vesk), atFirst);

    // As a desktop changes them: the application's font and style. A window
    // learns of a new application font through a posted event.
    QApplication::setStyle(styleAfter);
    QApplication::setFont(after);
    const Layout afterChange = freshLayout(laptop);
    QTRY_COMPARE(layoutOf(vesk), afterChange);
    QVERIFY(captionsWhole(vesk));

    // And back.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(before);
    QTRY_COMPARE(layoutOf(vesk), atFirst);
}

void TestScreenFit::followsTheScreenItIsOn()
{
    // Larger than either screen: the window takes the font each leaves room for.
    const FontScope font(QFont(QStringLiteral("DejaVu Sans"), 14));
    QScreen *const laptop = QGuiApplication::primaryScreen();
    const Layout onLaptop = freshLayout(laptop), onSmall = freshLayout(smallScreen());
    QVERIFY(onSmall.font.pointSizeF() < onLaptop.font.pointSizeF());

    Vesk vesk;
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
    QCOMPARE(layoutOf(vesk), onLaptop);
    vesk.move(smallScreen()->geometry().topLeft());
    QTRY_COMPARE(vesk.screen(), smallScreen());
    QCOMPARE(layoutOf(vesk), onSmall);
    QVERIFY(vesk.height() <= 480);
    vesk.move(0, 0);
    QTRY_COMPARE(vesk.screen(), laptop);
    QCOMPARE(layoutOf(vesk), onLaptop);
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
