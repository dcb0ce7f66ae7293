// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "appscopes.h"
#include "frequencytexts.h"
#include "typecalculate.h"

#include "contrast.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <random>

namespace {

// The palette of qt6ct's "darker" colour scheme, a dark theme many use
// outside KDE.
QPalette darkerPalette()
{
    QPalette palette;
    const std::pair<QPalette::ColorRole, QRgb> colours[] = {
        {QPalette::WindowText, 0xFFFFFF}, {QPalette::Button, 0x424245},     {QPalette::Light, 0x979797},
        {QPalette::Midlight, 0x5E5C5B},   {QPalette::Dark, 0x302F2E},       {QPalette::Mid, 0x4A4947},
        {QPalette::Text, 0xFFFFFF},       {QPalette::BrightText, 0xFFFFFF}, {QPalette::ButtonText, 0xFFFFFF},
        {QPalette::Base, 0x3D3D3D},       {QPalette::Window, 0x222020},     {QPalette::Shadow, 0xE7E4E0},
    };
    for (const auto &[role, rgb] : colours)
        palette.setColor(role, QColor::fromRgb(rgb));
    return palette;
}

// A dark theme's palette.
QPalette darkPalette()
{
    QPalette dark(QColor(0xEE, 0xEE, 0xEE), QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    return dark;
}

// Every test pins the font the window is laid out in: a small one, in which
// each caption fits at the window's own size, unless it says otherwise.
QFont narrowFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 7);
}

const QStringList kResultNames{"EL1", "EL2", "EL3", "EL4", "Dipole", "Reflect",
                               "EA",  "EB",  "EC",  "ED",  "EE",     "Longueur"};

QStringList resultTexts(const Vesk &vesk)
{
    QStringList texts;
    for (const QString &name : kResultNames)
        texts << vesk.findChild<QLabel *>(name)->text();
    return texts;
}

// Every control's colours, in each role.
QList<QList<QColor>> colours(const Vesk &vesk)
{
    QList<QList<QColor>> all;
    for (const QObject *child : vesk.children()) {
        if (!child->isWidgetType())
            continue;
        const QPalette palette = static_cast<const QWidget *>(child)->palette();
        QList<QColor> roles;
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            roles << palette.color(QPalette::Active, static_cast<QPalette::ColorRole>(role));
        all << roles;
    }
    return all;
}

QLineEdit *freq(const Vesk &vesk)
{
    return vesk.findChild<QLineEdit *>(QStringLiteral("Freq"));
}

QPushButton *button(const Vesk &vesk, const char *name)
{
    return vesk.findChild<QPushButton *>(QLatin1String(name));
}

const QStringList kZeros(12, QStringLiteral("0"));
const QStringList k144 = frequencyTexts(u"144, point").texts;

} // namespace

class TestVesk : public QObject
{
    Q_OBJECT

private slots:
    void laysOutEveryControl_data();
    void laysOutEveryControl();
    void drawsTheLegendFrame_data();
    void drawsTheLegendFrame();
    void followsAThemeChangeInAnyOrder_data();
    void followsAThemeChangeInAnyOrder();
    void followsANewBackgroundAlone();
    void stacksResultFieldsOverThePicture();
    void isAFixedSizeWindow();
    void staysAsItIsWhenMaximised_data();
    void staysAsItIsWhenMaximised();
    void startsWithItsInitialContents();
    void tabCyclesThroughTheThreeControls();
    void calculates_data();
    void calculates();
    void keepsResultsUntilTheNextCalculation();
    void enterAndEscapeRunNoCommand();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();
    void quitAndTheCloseBoxEndTheProgram_data();
    void quitAndTheCloseBoxEndTheProgram();
    void keepsColouredTextReadableInEveryTheme_data();
    void keepsColouredTextReadableInEveryTheme();
    void scalesSoThatEveryCaptionFits_data();
    void scalesSoThatEveryCaptionFits();
};

void TestVesk::laysOutEveryControl_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QColor>("textColor"); // invalid: the system's
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("bordered");

    // Red as it reads at 4.5:1 on the fields' white and on the light theme's
    // window (#EFEFEF), where the legend lies; blue reads on both as it is.
    const QColor red(0xEE, 0, 0), legendRed(0xDC, 0, 0), blue(0, 0, 0xFF), white(0xFF, 0xFF, 0xFF), system;
    auto row = [](const char *name, const char *type, QRect geometry, const char *text,
                  const char *toolTip, QColor textColor, QColor background, bool bordered) {
        QTest::newRow(name) << QString::fromLatin1(type) << geometry << QString::fromUtf8(text)
                            << QString::fromUtf8(toolTip) << textColor << background << bordered;
    };
    // Pixels at 15 twips a pixel.
    row("EL1", "QLabel", {48, 32, 97, 17}, "0", "Element 1", red, white, true);
    row("EL2", "QLabel", {48, 80, 97, 17}, "0", "Element 2", red, white, true);
    row("EL3", "QLabel", {48, 128, 97, 17}, "0", "Element 3", red, white, true);
    row("EL4", "QLabel", {48, 168, 97, 17}, "0", "Element 4", red, white, true);
    row("Dipole", "QLabel", {48, 208, 97, 17}, "0", "Dipole", red, white, true);
    row("Reflect", "QLabel", {48, 232, 97, 17}, "0", "Réflecteur", red, white, true);
    row("EA", "QLabel", {280, 32, 49, 17}, "0", "Ecart A", blue, white, true);
    row("EB", "QLabel", {280, 80, 49, 17}, "0", "Ecart B", blue, white, true);
    row("EC", "QLabel", {280, 128, 49, 17}, "0", "Ecart C", blue, white, true);
    row("ED", "QLabel", {280, 168, 49, 17}, "0", "Ecart D", blue, white, true);
    row("EE", "QLabel", {280, 216, 49, 17}, "0", "Ecart E", blue, white, true);
    row("Label1", "QLabel", {8, 264, 105, 17}, "Longeur de l'antenne", "", system, system, false);
    row("Longueur", "QLabel", {136, 264, 89, 17}, "", "", red, white, true);
    row("Label14", "QLabel", {8, 292, 121, 17}, "Fréquence en MHz", "", system, system, false);
    row("Freq", "QLineEdit", {136, 288, 121, 25}, "", "Fréquence de l'antenne", system, system, false);
    row("Command1", "QPushButton", {264, 288, 65, 25}, "Calculer", "", system, system, false);
    row("Label8", "QLabel", {24, 344, 217, 25}, "Les longueurs d'éléments sont en rouge", "", legendRed,
        system, false);
    row("Label9", "QLabel", {24, 368, 217, 25}, "Les écarts entre éléments sont en bleu", "", blue,
        system, false);
    row("Label10", "QLabel", {24, 392, 217, 25}, "Toutes les dimensions sont en cm", "", system,
        system, false);
    row("Command2", "QPushButton", {248, 392, 73, 25}, "Quitter", "", system, system, false);
    row("Image1", "QLabel", {0, -8, 335, 260}, "", "", system, system, false);
}

void TestVesk::laysOutEveryControl()
{
    QFETCH(QString, type);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QColor, textColor);
    QFETCH(QColor, background);
    QFETCH(bool, bordered);

    const FontScope font(narrowFont());
    const Vesk vesk;
    const QPalette system = vesk.palette();
    auto *control = vesk.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    QVERIFY(control->inherits(qPrintable(type)));
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->toolTip(), toolTip);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->palette().color(QPalette::WindowText),
                 textColor.isValid() ? textColor : system.color(QPalette::WindowText));
        QCOMPARE(label->palette().color(QPalette::Window),
                 background.isValid() ? background : system.color(QPalette::Window));
        QVERIFY2(label->autoFillBackground() || label->testAttribute(Qt::WA_OpaquePaintEvent),
                 "labels paint over what lies beneath");
        QCOMPARE(label->frameShape(), bordered ? QFrame::Panel : QFrame::NoFrame);
        if (bordered) {
            QCOMPARE(label->frameShadow(), QFrame::Sunken);
            QCOMPARE(label->lineWidth(), 1);
        }
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else if (auto *pushButton = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(pushButton->text(), text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        QCOMPARE(edit->text(), text);
    }
}

void TestVesk::drawsTheLegendFrame_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QColor>("color"); // invalid: the window-text colour
    // In qt6ct's "darker", where black does not show: the theme's own
    // colour for the frame's dark side, its shadow.
    QTest::addColumn<QColor>("inDarker");

    QTest::newRow("Line1") << QRect(16, 336, 1, 89) << QColor(0, 0, 0) << QColor(0xE7, 0xE4, 0xE0);
    QTest::newRow("Line2") << QRect(16, 336, 217, 1) << QColor() << QColor(0xFF, 0xFF, 0xFF);
    QTest::newRow("Line3") << QRect(16, 424, 217, 1) << QColor(0xFF, 0xFF, 0xFF) << QColor(0xFF, 0xFF, 0xFF);
    QTest::newRow("Line4") << QRect(232, 336, 1, 89) << QColor(0xFF, 0xFF, 0xFF) << QColor(0xFF, 0xFF, 0xFF);
}

void TestVesk::drawsTheLegendFrame()
{
    QFETCH(QRect, geometry);
    QFETCH(QColor, color);
    QFETCH(QColor, inDarker);

    const FontScope font(narrowFont());
    Vesk vesk;
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
    auto *line = vesk.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(line);
    QCOMPARE(line->geometry(), geometry);

    const QColor expected = color.isValid() ? color : vesk.palette().color(QPalette::WindowText);
    // The corners are shared with the neighbouring lines.
    QCOMPARE(vesk.grab().toImage().pixelColor(geometry.center()), expected);

    // A window learns of a new application palette through a posted event.
    {
        const PaletteScope darker(darkerPalette());
        QTRY_COMPARE(vesk.grab().toImage().pixelColor(geometry.center()), inDarker);
    }
    QTRY_COMPARE(vesk.grab().toImage().pixelColor(geometry.center()), expected);
}

void TestVesk::followsAThemeChangeInAnyOrder_data()
{
    QTest::addColumn<int>("seed");
    // Each seed an order in which the window and its controls are given the
    // new palette one by one, after the application, as qt6ct reloads a
    // theme: in the order of a hash, which changes from run to run.
    for (int seed = 1; seed <= 12; ++seed)
        QTest::addRow("order %d", seed) << seed;
}

void TestVesk::followsAThemeChangeInAnyOrder()
{
    QFETCH(int, seed);
    const FontScope font(narrowFont());
    const QPalette light = QApplication::palette();
    const PaletteScope restore(light);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    const auto fresh = [](const QPalette &palette) {
        const PaletteScope scope(palette);
        return colours(Vesk());
    };
    const auto inLight = fresh(light), inDarker = fresh(darkerPalette());

    Vesk vesk;
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
    calculate(vesk, QStringLiteral("144"));
    QList<QWidget *> widgets = vesk.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    widgets << &vesk;
    auto reload = [&](const QPalette &palette) {
        QApplication::setPalette(palette);
        std::shuffle(widgets.begin(), widgets.end(), random);
        for (QWidget *widget : std::as_const(widgets))
            widget->setPalette(palette);
    };
    for (int round = 0; round < 3; ++round) {
        reload(darkerPalette());
        QCOMPARE(colours(vesk), inDarker);
        reload(light);
        QCOMPARE(colours(vesk), inLight);
    }
    QCOMPARE(vesk.findChild<QLabel *>(QStringLiteral("EL1"))->palette().color(QPalette::WindowText),
             QColor(0xEE, 0x00, 0x00));
}

void TestVesk::followsANewBackgroundAlone()
{
    const FontScope font(narrowFont());
    const QPalette light = QApplication::palette();
    const PaletteScope restore(light);
    // A theme that darkens the window's background and nothing else: every
    // role that a frame line inherits stays as it was, so the line is told
    // nothing of it; only the window is.
    QPalette darkBackground = light;
    darkBackground.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    const auto inDarkBackground = [&darkBackground] {
        const PaletteScope scope(darkBackground);
        return colours(Vesk());
    }();

    Vesk vesk;
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
    QApplication::setPalette(darkBackground);
    QTRY_COMPARE(colours(vesk), inDarkBackground);
    // Where black would not show, the black frame line takes the theme's shadow.
    QCOMPARE(vesk.findChild<QWidget *>(QStringLiteral("Line1"))->palette().color(QPalette::Window),
             light.color(QPalette::Shadow));
}

void TestVesk::stacksResultFieldsOverThePicture()
{
    const FontScope font(narrowFont());
    const Vesk vesk;
    QStringList backToFront;
    // Its controls, not the menu it opens on request, a window of its own.
    for (const QWidget *child : vesk.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            backToFront.prepend(child->objectName());
    }
    const QStringList frontToBack{"Command2", "Command1", "Freq",    "Label1", "Longueur",
                                  "Line4",    "Line3",    "Line2",   "Line1",  "Label10",
                                  "Label9",   "Label8",   "EE",      "ED",     "EC",
                                  "EA",       "Label14",  "EL2",     "EL3",    "EL4",
                                  "EL1",      "Dipole",   "Reflect", "EB",     "Image1"};
    QCOMPARE(backToFront, frontToBack);
}

void TestVesk::isAFixedSizeWindow()
{
    const FontScope font(narrowFont());
    const Vesk vesk;
    QCOMPARE(vesk.windowTitle(), QStringLiteral("Calcul antenne VESK - Orsendil"));
    QCOMPARE(vesk.layoutScale(), 1.0);
    QCOMPARE(vesk.minimumSize(), QSize(334, 432));
    QCOMPARE(vesk.maximumSize(), QSize(334, 432));
    const Qt::WindowFlags flags = vesk.windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
}

void TestVesk::staysAsItIsWhenMaximised_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    // As Qt's own title bar asks, under Wayland, whatever the window's flags.
    QTest::newRow("maximised") << Qt::WindowMaximized;
    QTest::newRow("full screen") << Qt::WindowFullScreen;
}

void TestVesk::staysAsItIsWhenMaximised()
{
    QFETCH(Qt::WindowState, state);
    const FontScope font(narrowFont());
    Vesk vesk;
    vesk.move(100, 80);
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
    const QRect shown = vesk.geometry();

    vesk.setWindowState(state);
    QTRY_COMPARE(vesk.windowState(), Qt::WindowNoState);
    QCOMPARE(vesk.geometry(), shown);
}

void TestVesk::startsWithItsInitialContents()
{
    const FontScope font(narrowFont());
    Vesk vesk;
    vesk.show();
    QVERIFY(QTest::qWaitForWindowActive(&vesk));
    QCOMPARE(QApplication::focusWidget(), freq(vesk));
    QCOMPARE(freq(vesk)->text(), QString());
    QStringList initial(11, QStringLiteral("0"));
    initial << QString();
    QCOMPARE(resultTexts(vesk), initial);
}

void TestVesk::tabCyclesThroughTheThreeControls()
{
    const FontScope font(narrowFont());
    Vesk vesk;
    vesk.show();
    QVERIFY(QTest::qWaitForWindowActive(&vesk));
    for (const char *next : {"Command1", "Command2", "Freq", "Command1"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(next));
    }
}

// The table of frequency texts that the web page's tests read too, each in
// the language of a locale.
void TestVesk::calculates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("expected");

    for (const FrequencyTexts &row : frequencyTexts()) {
        QVERIFY2(row.locale.language() != QLocale::C, qPrintable(row.why));
        QTest::newRow(qPrintable(row.why)) << row.text << row.locale << row.texts;
    }
}

void TestVesk::calculates()
{
    QFETCH(QString, text);
    QFETCH(QLocale, locale);
    QFETCH(QStringList, expected);

    const FontScope font(narrowFont());
    Vesk vesk;
    vesk.setLocale(locale);
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
    calculate(vesk, text);
    QCOMPARE(resultTexts(vesk), expected);
    QCOMPARE(freq(vesk)->text(), text);
}

void TestVesk::keepsResultsUntilTheNextCalculation()
{
    const FontScope font(narrowFont());
    Vesk vesk;
    vesk.setLocale(QLocale::c());
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));

    calculate(vesk, QStringLiteral("144"));
    QCOMPARE(resultTexts(vesk), k144);
    QTest::keyClicks(freq(vesk), QStringLiteral("5"));
    QCOMPARE(resultTexts(vesk), k144);
    QTest::mouseClick(button(vesk, "Command1"), Qt::LeftButton);
    QTest::mouseClick(button(vesk, "Command1"), Qt::LeftButton);
    QCOMPARE(resultTexts(vesk),
             (QStringList{"8.3", "8.65", "9", "9.55", "9.9", "10.38", "4.15", "3.11", "2.08", "2.08",
                          "3.32", "14.74"}));
    calculate(vesk, QString());
    QCOMPARE(resultTexts(vesk), kZeros);
}

void TestVesk::enterAndEscapeRunNoCommand()
{
    const FontScope font(narrowFont());
    Vesk vesk;
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    vesk.show();
    QVERIFY(QTest::qWaitForWindowActive(&vesk));
    QTest::keyClicks(freq(vesk), QStringLiteral("144"));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(freq(vesk), key);
    QCOMPARE(resultTexts(vesk).first(), QStringLiteral("0"));
    QVERIFY(vesk.isVisible());
    QCOMPARE(lastWindowClosed.count(), 0);
}

void TestVesk::returnPressesTheFocusedButton_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("pressed");

    QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers() << true;
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
    QTest::newRow("space") << Qt::Key_Space << Qt::KeyboardModifiers() << true;
    QTest::newRow("Ctrl+Return") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("Escape") << Qt::Key_Escape << Qt::KeyboardModifiers() << false;
}

void TestVesk::returnPressesTheFocusedButton()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, pressed);

    const FontScope font(narrowFont());
    Vesk vesk;
    vesk.show();
    QVERIFY(QTest::qWaitForWindowActive(&vesk));
    QTest::keyClicks(freq(vesk), QStringLiteral("144"));
    QTest::keyClick(freq(vesk), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button(vesk, "Command1"));
    const QStringList expected = pressed ? k144 : resultTexts(vesk);
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QTRY_COMPARE(resultTexts(vesk), expected);
    // Held down, it presses once; Quitter is pressed the same way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button(vesk, "Command2"));
    QSignalSpy quit(button(vesk, "Command2"), &QPushButton::clicked);
    QTest::keyPress(QApplication::focusWidget(), key, modifiers);
    QKeyEvent repeated(QEvent::KeyPress, key, modifiers, QString(), true);
    QApplication::sendEvent(QApplication::focusWidget(), &repeated);
    QTest::keyRelease(QApplication::focusWidget(), key, modifiers);
    QTest::qWait(300); // longer than a pressed button is shown down
    QCOMPARE(quit.count(), pressed ? 1 : 0);
}

void TestVesk::quitAndTheCloseBoxEndTheProgram_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("Quitter") << false;
    QTest::newRow("close box") << true;
}

void TestVesk::quitAndTheCloseBoxEndTheProgram()
{
    QFETCH(bool, byCloseBox);

    const FontScope font(narrowFont());
    Vesk vesk;
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
    calculate(vesk, QStringLiteral("144"));

    QTimer::singleShot(0, &vesk, [&vesk, byCloseBox] {
        if (byCloseBox) {
            // What the window system sends when its close box is clicked.
            QCloseEvent close;
            QApplication::sendEvent(vesk.windowHandle(), &close);
        } else {
            QTest::mouseClick(button(vesk, "Command2"), Qt::LeftButton);
        }
    });
    // Should the program not end, the event loop is stopped with a failure code.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &vesk, [] { QApplication::exit(1); });
    watchdog.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!vesk.isVisible());
}

void TestVesk::keepsColouredTextReadableInEveryTheme_data()
{
    QTest::addColumn<QPalette>("theme");
    QTest::addColumn<QColor>("meant");
    QTest::addColumn<bool>("onWhite");
    QTest::addColumn<QColor>("expected"); // invalid: the nearest of its hue that reads, whatever it is
    QTest::addColumn<bool>("whileOpen");

    const QColor red(Qt::red), blue(Qt::blue), fieldRed(0xEE, 0, 0), unpinned;
    // The legend lies on the theme's background; the result fields stay
    // white boxes in every theme, where red reads as #EE0000. The legend's
    // red and blue on the theme's window, where they are pinned.
    const auto theme = [&](const char *name, const QPalette &palette, QColor legendRed, QColor legendBlue) {
        for (const bool whileOpen : {false, true}) {
            const char *when = whileOpen ? "theme changed while open" : "opened in the theme";
            QTest::addRow("Label8, %s, %s", name, when) << palette << red << false << legendRed << whileOpen;
            QTest::addRow("Label9, %s, %s", name, when) << palette << blue << false << legendBlue << whileOpen;
            QTest::addRow("EL1, %s, %s", name, when) << palette << red << true << fieldRed << whileOpen;
            QTest::addRow("EA, %s, %s", name, when) << palette << blue << true << blue << whileOpen;
            QTest::addRow("Longueur, %s, %s", name, when) << palette << red << true << fieldRed << whileOpen;
        }
    };
    // Fusion's, which the offscreen platform gives: a window of #EFEFEF.
    theme("light", QApplication::palette(), QColor(0xDC, 0, 0), blue);
    theme("dark", darkPalette(), unpinned, unpinned);
    theme("darker", darkerPalette(), unpinned, unpinned);
}

void TestVesk::keepsColouredTextReadableInEveryTheme()
{
    QFETCH(QPalette, theme);
    QFETCH(QColor, meant);
    QFETCH(bool, onWhite);
    QFETCH(QColor, expected);
    QFETCH(bool, whileOpen);

    const FontScope font(narrowFont());
    const QString name = QString::fromLatin1(QTest::currentDataTag()).section(u',', 0, 0);
    const QPalette light = QApplication::palette();
    const QColor inLight = Vesk().findChild<QLabel *>(name)->palette().color(QPalette::WindowText);
    std::optional<PaletteScope> themed;
    if (!whileOpen)
        themed.emplace(theme);
    Vesk vesk;
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
    // A window learns of a new application palette through a posted event.
    if (whileOpen) {
        themed.emplace(theme);
        QTRY_COMPARE(vesk.palette().color(QPalette::Window), theme.color(QPalette::Window));
    }
    const auto *label = vesk.findChild<QLabel *>(name);
    const QColor text = label->palette().color(QPalette::WindowText);
    const QColor background = label->palette().color(QPalette::Window);
    QCOMPARE(background, onWhite ? QColor(Qt::white) : theme.color(QPalette::Window));
    if (expected.isValid())
        QCOMPARE(text, expected);
    // Readable as drawn, and of its own hue: only darker or lighter.
    QVERIFY2(contrast::ratio(text, background) >= contrast::kReadable,
             qPrintable(QStringLiteral("%1 on %2").arg(text.name(), background.name())));
    QCOMPARE(text.hslHue(), meant.hslHue());
    // Back in the light theme, every colour is as in a window opened there.
    themed.reset();
    QTRY_COMPARE(vesk.palette().color(QPalette::Window), light.color(QPalette::Window));
    QTRY_COMPARE(label->palette().color(QPalette::WindowText), inLight);
}

void TestVesk::scalesSoThatEveryCaptionFits_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<bool>("enlarged");

    QTest::newRow("narrow font: drawn as laid out") << narrowFont() << false;
    QTest::newRow("wide font: every place scaled") << QFont(QStringLiteral("DejaVu Sans"), 9) << true;
}

void TestVesk::scalesSoThatEveryCaptionFits()
{
    QFETCH(QFont, font);
    QFETCH(bool, enlarged);

    const FontScope scope(font);
    const Vesk vesk;
    const double scale = vesk.layoutScale();
    QCOMPARE(scale > 1.0, enlarged);

    // The window as drawn, every place and size times the scale, to the
    // nearest pixel: the same picture, larger.
    auto places = [](const Vesk &window) {
        QMap<QString, QRect> all{{QString(), window.rect()}};
        for (const QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!control->isWindow())
                all.insert(control->objectName(), control->geometry());
        }
        return all;
    };
    const auto asDrawn = [&places] {
        const FontScope drawn(narrowFont());
        const Vesk window;
        return window.layoutScale() == 1.0 ? places(window) : QMap<QString, QRect>();
    }();
    QVERIFY(!asDrawn.isEmpty());
    const auto scaled = places(vesk);
    QCOMPARE(scaled.keys(), asDrawn.keys());
    auto near = [scale](int enlarged, int original) { return qAbs(enlarged - original * scale) <= 1; };
    for (auto [name, original] : asDrawn.asKeyValueRange()) {
        const QRect place = scaled[name];
        QVERIFY2(near(place.x(), original.x()) && near(place.y(), original.y())
                     && near(place.width(), original.width()) && near(place.height(), original.height()),
                 qPrintable(name));
    }

    for (const char *name : {"Label1", "Label14", "Label8", "Label9", "Label10"}) {
        const auto *label = vesk.findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                 name);
        QVERIFY2(label->fontMetrics().height() <= label->contentsRect().height(), name);
    }
    for (const char *name : {"Command1", "Command2"}) {
        const auto *command = button(vesk, name);
        QVERIFY2(command->fontMetrics().horizontalAdvance(command->text()) < command->width(), name);
    }
    if (enlarged) {
        // Only as large as the widest caption needs: one pixel less and it would not fit.
        bool tight = false;
        for (const char *name : {"Label1", "Label14", "Label8", "Label9", "Label10"}) {
            const auto *label = vesk.findChild<QLabel *>(QLatin1String(name));
            tight = tight
                    || label->fontMetrics().horizontalAdvance(label->text()) >= label->width() - 1;
        }
        QVERIFY(tight);
    }
}

QTEST_MAIN(TestVesk)
#include "tst_vesk.moc"
