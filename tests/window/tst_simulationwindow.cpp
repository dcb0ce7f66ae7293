// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "appscopes.h"
#include "necrun.h"
#include "testhome.h"
#include "typecalculate.h"

#include "accessibility.h"
#include "numbertext.h"
#include "simulationwindow.h"

#include "deck.h"
#include "figures.h"
#include "report.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace simulation;

// Drives the calculator and its simulation window mostly through the keyboard and their public
// calls, then compares the figures shown with those the core computes from a separate nec2c run.
// The usual path is to calculate a frequency, ask for the simulation, wait for isRunning() to turn
// false and read the labels by object name. Runs end asynchronously, so results are read after
// that wait, with kRunWait as its limit. Failures and endless runs come from shell scripts put in
// nec2c's place with setSimulationEngine() before the request they are meant for. main() sets up
// the home folder and locales, and init() empties that home before each test.
Q_DECLARE_METATYPE(Feed)

namespace {

// Far longer than a run of the beam, which takes nec2c a fraction of a
// second; a hung run ends at the injected time limit well before.
constexpr int kRunWait = 60000;

// The order matters: figureTexts() returns the labels in it and the tests compare that list with
// the core's FigureLines() line by line. It is also the Tab order expected of the figures, and
// index 2 must stay the impedance. Its size, nine, gives the list of empty texts expected when
// nothing is simulated.
const QStringList kFigureNames{"gainAvant", "avantArriere", "impedance",  "rosFrequence", "rosDessous",
                               "rosDessus", "rosMinimal",   "ouvertureE", "ouvertureH"};

// The one top-level window of the calculator's that is not the calculator.
SimulationWindow *simulationOf(const Vesk &vesk)
{
    // Null until the window has been created, which opensFromTheCommand() uses to show that
    // calculating alone does not open it.
    return vesk.findChild<SimulationWindow *>(QStringLiteral("simulation"), Qt::FindDirectChildrenOnly);
}

// Finds a control by object name at any depth. With QWidget as the type it finds any kind of
// control, which suits rows that mix buttons, labels and plots. The result is null for a wrong
// name or type, and callers use it unchecked.
template<typename Widget>
Widget *in(const SimulationWindow *window, const char *name)
{
    return window->findChild<Widget *>(QLatin1String(name));
}

// An empty label still adds an empty string, so the list has nine entries whatever the window
// shows.
QStringList figureTexts(const SimulationWindow *window)
{
    QStringList texts;
    for (const QString &name : kFigureNames)
        texts << window->findChild<QLabel *>(name)->text();
    return texts;
}

// Tests that have a local variable called status must call this as ::status(), since the local
// name hides it.
QString status(const SimulationWindow *window)
{
    return in<QLabel>(window, "etat")->text();
}

// What the core says of the beam, run through nec2c by the tests' own
// helper.
QStringList coreFigureTexts(double frequency, double diameter, Feed feed, double sweepSpan = DeckSettings().sweepSpan)
{
    // Settings not assigned here keep their defaults, so the comparison holds only while the
    // window simulates with those same defaults. A test whose window widens its sweep passes the
    // wider span.
    DeckSettings settings;
    settings.frequencyMHz = frequency;
    settings.sweepSpan = sweepSpan;
    const Deck deck = WriteDeck(BeamGeometry(ComputeDimensions(frequency), diameter), settings);
    const NecRun run = RunNec2c(deck.text);
    // QVERIFY cannot be used in a function that returns a value, so a failed reference run ends
    // the whole test program with its reason.
    if (!run.failure.isEmpty())
        qFatal("%s", qPrintable(run.failure));
    // The feed enters only here and not in the deck, so one nec2c output serves both the dipole
    // and the folded dipole.
    const SimulationFigures figures = ComputeFigures(ReadNecOutput(run.output), settings, feed);
    QStringList texts;
    for (const FigureLine &line : FigureLines(figures.figures, settings, feed))
        texts << QString::fromStdString(line.text());
    return texts;
}

// The calculator in French at that frequency, its simulation asked for.
SimulationWindow *simulateInFrench(Vesk &vesk, const QString &frequency)
{
    // The locale is set before anything is shown or calculated, as the callers compare French
    // texts. simulate() is called directly, so no key or focus is needed. The window comes back
    // with its run possibly still going, and the caller must wait for it.
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    vesk.show();
    calculate(vesk, frequency);
    vesk.simulate();
    return simulationOf(vesk);
}

// A stand-in for nec2c: a shell script that does what it is given.
QString fakeProgram(const QTemporaryDir &folder, const QString &name, const QByteArray &script)
{
    // The script lives in the caller's temporary folder, so that folder must outlast the run.
    const QString path = folder.filePath(name);
    QFile file(path);
    // The write is buffered and reaches the disk when the file closes on return. That also matters
    // to the run, as Linux refuses to execute a file still open for writing.
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + script + '\n') < 0)
        qFatal("%s: %s", qPrintable(path), qPrintable(file.errorString()));
    // A newly created file has no execute permission, and without it the engine would report a
    // program that cannot be run.
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    return path;
}

// The environment variable's value for as long as the scope lasts.
class EnvironmentScope
{
public:
    // Child processes inherit the value, so it reaches the programs started while the scope lives.
    // The old value is read by the initialiser, before the body overwrites it.
    EnvironmentScope(const char *name, const QByteArray &value)
        : m_name(name)
        , m_saved(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentScope() { qputenv(m_name, m_saved); }
    // A copy would put the saved value back a second time, possibly while another scope is still
    // in force.
    EnvironmentScope(const EnvironmentScope &) = delete;
    EnvironmentScope &operator=(const EnvironmentScope &) = delete;

private:
    // The pointer is kept, not the text, so the name must outlive the scope; the tests pass string
    // literals.
    const char *m_name;
    QByteArray m_saved;
};

QFont narrowFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 7);
}

// Answers the save dialog as the user would, with Return on what it
// proposes, which it keeps.
class SaveAnswerer : public QObject
{
public:
    // Stays empty if no file dialog is ever shown, so comparing it with the expected path also
    // proves that the dialog opened.
    QString proposed;
    // A filter on the application sees the events of its widgets, so it catches a dialog that the
    // test has no pointer to. QObject removes the filter when the answerer is destroyed.
    SaveAnswerer() { QApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (event->type() == QEvent::Show && dialog) {
            // The Show event arrives before the dialog has finished opening, so the answer waits
            // for the dialog's own event loop. With the dialog as context, the timer is dropped if
            // the dialog goes first. The answerer itself must still exist when it fires.
            QTimer::singleShot(0, dialog, [this, dialog] {
                // Read before Return is pressed, since that accepts and closes the dialog. With
                // nothing selected, value(0) gives an empty string instead of failing.
                proposed = dialog->selectedFiles().value(0);
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
            });
        }
        // The event goes on to the dialog, which must still be shown normally.
        return false;
    }
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data supplies the rows
// of the test with the same name, and init() runs again before each row, so no row inherits files
// from the one before.
class TestSimulationWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void opensFromTheCommand_data();
    void opensFromTheCommand();
    void showsTheCoresFigures_data();
    void showsTheCoresFigures();
    void speaksEachFigure_data();
    void speaksEachFigure();
    void tabsInReadingOrder();
    void answersTheKeyboard_data();
    void answersTheKeyboard();
    void changesFeedWithoutRunning();
    void engineFailures_data();
    void engineFailures();
    void diameterTexts_data();
    void diameterTexts();
    void hidingStopsTheRun_data();
    void hidingStopsTheRun();
    void modelLimitsRunNothing_data();
    void modelLimitsRunNothing();
    void newCalculation_data();
    void newCalculation();
    void newRequestReplacesTheOld_data();
    void newRequestReplacesTheOld();
    void exportsTheSimulatedDeck();
    void widensTheSweepToHoldTheLowest_data();
    void widensTheSweepToHoldTheLowest();

private:
    // Kept as a member so that the font outlasts init() and covers the test that follows.
    std::unique_ptr<FontScope> m_font;
};

void TestSimulationWindow::init()
{
    m_font = std::make_unique<FontScope>(narrowFont());
    // This deletes the whole home folder, so main() must have called useTestHome() first. Without
    // that, it would be the real home of whoever runs the tests.
    QDir(QDir::homePath()).removeRecursively();
    // The line above removed the home folder itself, so mkpath() creates both it and Documents
    // again. The export test expects its file to be proposed there.
    QVERIFY(QDir().mkpath(QDir::home().filePath(QStringLiteral("Documents"))));
}

void TestSimulationWindow::opensFromTheCommand_data()
{
    QTest::addColumn<QString>("how"); // "F5 on" a control, or "menu"
    QTest::addColumn<QString>("frequency"); // calculated first, or none
    QTest::addColumn<QString>("status");

    // A null frequency means that Calculer is never used. The "abc" row below does use it, with
    // text that gives no antenna, and must end in the same status.
    QTest::newRow("F5 in the frequency box, before Calculer")
        << "F5 on Freq" << QString() << "Aucune antenne n'est encore calculée";
    QTest::newRow("F5 on Calculer at 144") << "F5 on Command1" << "144" << "Antenne de 144 MHz, éléments de 6 mm";
    QTest::newRow("the menu at 144") << "menu" << "144" << "Antenne de 144 MHz, éléments de 6 mm";
    QTest::newRow("F5 after a Calculer of nothing") << "F5 on Freq" << "abc" << "Aucune antenne n'est encore calculée";
}

void TestSimulationWindow::opensFromTheCommand()
{
    QFETCH(QString, how);
    QFETCH(QString, frequency);
    QFETCH(QString, status);

    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    vesk.show();
    // Focus takes effect only in the active window, so the keys have to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&vesk));
    // Tests for null and not for empty, so that a row could still calculate an empty text.
    if (!frequency.isNull())
        calculate(vesk, frequency);
    QVERIFY(!simulationOf(vesk));

    if (how == "menu") {
        auto *calculer = vesk.findChild<QWidget *>(QStringLiteral("Command1"));
        calculer->setFocus();
        // Shift+F10 opens the context menu from the keyboard. The popup may not be up when
        // keyClick() returns, hence the retry on the next line.
        QTest::keyClick(calculer, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // From the keyboard: down to the item, then Return.
        QAction *simulate = menu->findChild<QAction *>(QStringLiteral("simuler"));
        QVERIFY(simulate);
        // Down is pressed as often as needed, so the test does not depend on the item's position.
        // The loop ends only on that item, which must therefore be one that Down can reach.
        while (menu->activeAction() != simulate)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        // Takes everything from the third word on: "F5 on Command1" gives "Command1".
        auto *control = vesk.findChild<QWidget *>(how.section(u' ', 2));
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F5);
    }
    SimulationWindow *window = simulationOf(vesk);
    QVERIFY(window);
    // The window has the calculator as its parent, yet must be a top-level window and not a panel
    // inside it.
    QVERIFY(window->isWindow() && window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Simulation de l'antenne"));
    QCOMPARE(window->parentWidget(), &vesk);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    QVERIFY2(::status(window).startsWith(status), qPrintable(::status(window)));
    // Every control has its name.
    for (const QWidget *widget : window->findChildren<QWidget *>())
        QVERIFY2(!widget->objectName().isEmpty(), widget->metaObject()->className());
}

void TestSimulationWindow::showsTheCoresFigures_data()
{
    QTest::addColumn<QString>("diameter"); // typed, then Return
    QTest::addColumn<Feed>("feed");
    QTest::addColumn<double>("diameterMillimetres");
    QTest::addColumn<QStringList>("known"); // gain, F/B, impedance

    // A null diameter leaves the box alone, so this row also covers the diameter the window
    // proposes by itself.
    QTest::newRow("6 mm, the dipole on 50 ohms")
        << QString() << Feed::Dipole << 6.0
        << QStringList{"Gain avant : 9,99 dBi", "Rapport avant/arrière : 25,1 dB", "Impédance : 17,9 + j1,7 Ω"};
    QTest::newRow("4 mm, typed, with Return")
        << "4" << Feed::Dipole << 4.0
        << QStringList{"Gain avant : 9,84 dBi", "Rapport avant/arrière : 32,8 dB", "Impédance : 21,1 − j4,7 Ω"};
    // With no known figures, the last comparison of the test is between two empty lists. This row
    // therefore rests on the core's figures for 6.5 mm, which fail to match if the unit spoils the
    // reading.
    QTest::newRow("6.5 mm, read as the frequency box reads it")
        << "6.5 mm" << Feed::Dipole << 6.5 << QStringList();
}

void TestSimulationWindow::showsTheCoresFigures()
{
    QFETCH(QString, diameter);
    QFETCH(Feed, feed);
    QFETCH(double, diameterMillimetres);
    QFETCH(QStringList, known);

    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    vesk.show();
    QVERIFY(QTest::qWaitForWindowActive(&vesk));
    calculate(vesk, QStringLiteral("144"));
    QTest::keyClick(vesk.focusWidget(), Qt::Key_F5);
    SimulationWindow *window = simulationOf(vesk);
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    if (!diameter.isNull()) {
        auto *box = in<QLineEdit>(window, "diametre");
        // Confirms the proposed 6 mm before it is replaced, which is what the row without a typed
        // diameter relies on.
        QCOMPARE(box->text(), QStringLiteral("6"));
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, diameter);
        QTest::keyClick(box, Qt::Key_Return);
        // The run must start within the key press. Without this check, the wait below would pass
        // at once on a Return that did nothing, and the old figures would be read.
        QVERIFY(window->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    }
    const QStringList shown = figureTexts(window);
    QCOMPARE(shown, coreFigureTexts(144, diameterMillimetres, feed));
    // The window and coreFigureTexts() share the core, so a mistake there would show in both and
    // cancel out. These fixed texts catch it.
    QCOMPARE(shown.mid(0, known.size()), known);

    // Each figure says what it measures and its unit to a screen reader,
    // in words.
    for (const QString &name : kFigureNames) {
        QAccessibleInterface *label = QAccessible::queryAccessibleInterface(window->findChild<QLabel *>(name));
        QCOMPARE(label->text(QAccessible::Name), accessibility::spoken(window->findChild<QLabel *>(name)->text()));
    }
    // The plots are images, named for what they show, their figures in
    // their descriptions.
    for (const char *name : {"diagrammePolaire", "courbeRos"}) {
        QAccessibleInterface *plot = QAccessible::queryAccessibleInterface(in<QWidget>(window, name));
        QCOMPARE(plot->role(), QAccessible::Graphic);
        QVERIFY(!plot->text(QAccessible::Name).isEmpty());
        // French decimals such as 136,8 carry a comma, so one is looked for as the sign that the
        // description holds figures.
        QVERIFY2(plot->text(QAccessible::Description).contains(u','), qPrintable(plot->text(QAccessible::Description)));
    }
    // The range is 5 % either side of the frequency: 144 × 0,95 = 136,8 and 144 × 1,05 = 151,2.
    QVERIFY(QAccessible::queryAccessibleInterface(in<QWidget>(window, "courbeRos"))
                ->text(QAccessible::Name)
                .startsWith(QStringLiteral("Courbe du ROS sur 50 ohms de 136,8 à 151,2 MHz")));
}

void TestSimulationWindow::speaksEachFigure_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name"); // what a screen reader says of it at 144 MHz, 6 mm, on 50 ohms

    // Units and minus signs in words, which a speech synthesiser reads right.
    QTest::newRow("gain") << "gainAvant" << "Gain avant : 9,99 décibels isotropes";
    QTest::newRow("front to back") << "avantArriere" << "Rapport avant/arrière : 25,1 décibels";
    QTest::newRow("impedance") << "impedance" << "Impédance : 17,9 + j1,7 ohms";
    // This agrees with the impedance above. For 17,9 + j1,7 on 50 ohms the reflection is about
    // 32,1 / 67,9 = 0,473, and (1 + 0,473) / (1 − 0,473) gives 2,80.
    QTest::newRow("SWR") << "rosFrequence" << "ROS sur 50 ohms à 144 MHz : 2,80";
    // The neighbouring frequencies are 1 % away: 144 × 0,99 = 142,56 and, in the next row, 144 ×
    // 1,01 = 145,44.
    QTest::newRow("SWR below") << "rosDessous" << "ROS à 142,56 MHz (moins 1 %) : 2,52";
    QTest::newRow("SWR above") << "rosDessus" << "ROS à 145,44 MHz (+1 %) : 3,44";
    QTest::newRow("lowest SWR") << "rosMinimal" << "ROS le plus bas : 2,47 à 141,48 MHz";
    QTest::newRow("E plane") << "ouvertureE" << "Ouverture à moins 3 décibels, plan E : 55°";
    QTest::newRow("H plane") << "ouvertureH" << "Ouverture à moins 3 décibels, plan H : 75°";
    QTest::newRow("the dipole") << "dipole50" << "Dipôle sur 50 ohms";
    QTest::newRow("the folded dipole") << "dipoleReplie200" << "Dipôle replié sur 200 ohms";
    QTest::newRow("the SWR plot") << "courbeRos" << "Courbe du ROS sur 50 ohms de 136,8 à 151,2 MHz";
    // The advice repeats figures from the rows above and must change with them. The lowest SWR is
    // at 141,48 MHz, 2,52 MHz below 144, which is 1,75 % and is written 1,8 %.
    QTest::newRow("the advice") << "conseils"
                                << "L'impédance de 17,9 + j1,7 ohms ne convient pas au câble de 50 ohms (ROS de 2,80) : il "
                                   "faut un dispositif d'adaptation entre l'antenne et le câble. Le meilleur accord est à "
                                   "141,48 MHz, 1,8 % au-dessous de la fréquence de travail.";
}

void TestSimulationWindow::speaksEachFigure()
{
    QFETCH(QString, control);
    QFETCH(QString, name);

    Vesk vesk;
    SimulationWindow *window = simulateInFrench(vesk, QStringLiteral("144"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    QCOMPARE(QAccessible::queryAccessibleInterface(in<QWidget>(window, qPrintable(control)))->text(QAccessible::Name), name);
}

void TestSimulationWindow::tabsInReadingOrder()
{
    Vesk vesk;
    SimulationWindow *window = simulateInFrench(vesk, QStringLiteral("144"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    QVERIFY(QTest::qWaitForWindowActive(window));
    in<QWidget>(window, "diametre")->setFocus();
    // The inputs, the figures beside them from the top, the advice, the
    // plots from the left; then round again.
    const QStringList expected = QStringList{"diametre", "dipole50", "simuler", "exporter"} + kFigureNames
                                 + QStringList{"conseils", "diagrammePolaire", "courbeRos", "diametre"};
    // The start counts as the first visit, so seventeen names take sixteen Tabs. Only one of the
    // two feed buttons is expected, because Tab stops at the checked button of a group and the
    // arrows reach the other.
    QStringList visited{window->focusWidget()->objectName()};
    // Each pass adds a name even if Tab moves nowhere, so a stuck focus ends in a failed
    // comparison and not in an endless loop.
    while (visited.size() < expected.size()) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        visited << window->focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void TestSimulationWindow::answersTheKeyboard_data()
{
    QTest::addColumn<QString>("control"); // that has the focus
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("runs"); // a simulation starts
    QTest::addColumn<bool>("closes");

    QTest::newRow("Return on Simuler") << "simuler" << int(Qt::Key_Return) << true << false;
    QTest::newRow("the keypad's Enter on Simuler") << "simuler" << int(Qt::Key_Enter) << true << false;
    QTest::newRow("Return in the diameter box") << "diametre" << int(Qt::Key_Return) << true << false;
    QTest::newRow("Return on a figure") << "gainAvant" << int(Qt::Key_Return) << false << false;
    QTest::newRow("Escape in the diameter box") << "diametre" << int(Qt::Key_Escape) << false << true;
    QTest::newRow("Escape on a plot") << "courbeRos" << int(Qt::Key_Escape) << false << true;
}

void TestSimulationWindow::answersTheKeyboard()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(bool, runs);
    QFETCH(bool, closes);

    // Declared before the calculator so that it is destroyed after it: the window and its run are
    // gone before the folder holding the script is removed.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Vesk vesk;
    SimulationWindow *window = simulateInFrench(vesk, QStringLiteral("144"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // A run that lasts until the window closes, to be seen running.
    vesk.setSimulationEngine({fakeProgram(folder, "nec2c", "exec sleep 600"), 20000});
    auto *widget = in<QWidget>(window, qPrintable(control));
    widget->setFocus();
    // The keypad's Enter is a different key from Return and carries the keypad modifier, as a real
    // press would.
    QTest::keyClick(widget, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QTRY_COMPARE(window->isRunning(), runs);
    QCOMPARE(window->isVisible(), !closes);
}

void TestSimulationWindow::changesFeedWithoutRunning()
{
    Vesk vesk;
    vesk.show();
    calculate(vesk, QStringLiteral("144"));
    vesk.simulate();
    SimulationWindow *window = simulationOf(vesk);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    // No nec2c from now on: the folded dipole's figures come from the same
    // run.
    vesk.setSimulationEngine({QStringLiteral("/nonexistent/nec2c"), 20000});
    in<QRadioButton>(window, "dipoleReplie200")->click();
    QVERIFY(!window->isRunning());
    QCOMPARE(figureTexts(window), coreFigureTexts(144, 6, Feed::FoldedDipole));
    // A folded dipole multiplies the impedance by four: 17,9 becomes 71,6. The 6,7 is four times
    // the reactance before rounding, which is why it is not 4 × 1,7 = 6,8.
    QCOMPARE(figureTexts(window)[2], QStringLiteral("Impédance : 71,6 + j6,7 Ω"));
}

void TestSimulationWindow::engineFailures_data()
{
    QTest::addColumn<QByteArray>("script"); // of a fake nec2c; none: no program at all
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("emptyPath"); // nec2c looked up on a PATH without it
    QTest::addColumn<QString>("message"); // %1: the program
    QTest::addColumn<bool>("workSign"); // whether a sign of work shows first

    // A null script means that no program is written. With emptyPath the engine's program stays
    // empty and nec2c is searched for; otherwise a path that does not exist is given.
    QTest::newRow("nec2c missing from the PATH")
        << QByteArray() << true << true << "Le programme de simulation nec2c est introuvable : sans lui, rien n'est simulé."
        << false;
    QTest::newRow("an injected program that is not there")
        << QByteArray() << true << false << "Le programme de simulation /nonexistent/nec2c est introuvable" << false;
    // Here the reason is printed on standard output. In the next row it is written to the file
    // named by the fourth argument, and the message must give the last line and not the card
    // echoed before it.
    QTest::newRow("nec2c failing") << QByteArray("echo 'cannot read the deck'; exit 1") << true << false
                                   << "nec2c a échoué (code 1) : cannot read the deck" << false;
    // As nec2c does: its reason in its output file only.
    QTest::newRow("nec2c failing, its reason in its output")
        << QByteArray("printf '\\n  DATA CARD No:   1 EX   0     7\\n\\n  NO SEGMENT HAS AN ITAG OF 7\\n' >\"$4\"; exit 255")
        << true << false << "nec2c a échoué (code 255) : NO SEGMENT HAS AN ITAG OF 7" << false;
    // The script exists and would succeed, but loses its execute permission in the test, so the
    // message must differ from that of a missing program.
    QTest::newRow("a program that cannot be run")
        << QByteArray("exit 0") << false << false
        << "Le programme de simulation %1 n'est pas exécutable : sans lui, rien n'est simulé." << false;
    // The shell sends the signal to itself, so the process ends by a signal and has no exit code
    // to report.
    QTest::newRow("nec2c crashing") << QByteArray("kill -SEGV $$") << true << false
                                    << "nec2c s'est arrêté brutalement pendant la simulation." << false;
    // The 1,5 s is the 1500 ms limit that the test gives the engine.
    QTest::newRow("nec2c never ending") << QByteArray("exec sleep 600") << true << false
                                        << "nec2c n'a pas fini en 1,5 s : la simulation est abandonnée." << true;
    // An exit code of 0 is not enough: without output there are no figures to read, so this must
    // count as a failure too.
    QTest::newRow("nec2c ending without output") << QByteArray("exit 0") << true << false << "nec2c n'a rien écrit" << false;
}

void TestSimulationWindow::engineFailures()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, executable);
    QFETCH(bool, emptyPath);
    QFETCH(QString, message);
    QFETCH(bool, workSign);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The runs' own temporary folders, there.
    const QString temporary = folder.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(temporary));
    // Qt takes its temporary folder from TMPDIR on Unix. Sending it to a folder that starts empty
    // lets the last check see anything a failed run leaves behind.
    const EnvironmentScope tmpdir("TMPDIR", QFile::encodeName(temporary));
    // Optional because a single row changes PATH. Being declared before the calculator, it
    // restores PATH only after the calculator is gone.
    std::optional<EnvironmentScope> path;
    NecEngine engine{{}, 1500};
    if (emptyPath)
        path.emplace("PATH", QFile::encodeName(folder.path()));
    else
        engine.program = script.isNull() ? QStringLiteral("/nonexistent/nec2c") : fakeProgram(folder, "nec2c", script);
    if (!executable)
        QVERIFY(QFile::setPermissions(engine.program, QFile::ReadOwner | QFile::WriteOwner));
    message.replace(QStringLiteral("%1"), engine.program);

    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    vesk.setSimulationEngine(engine);
    vesk.show();
    calculate(vesk, QStringLiteral("144"));
    vesk.simulate();
    SimulationWindow *window = simulationOf(vesk);
    if (workSign) {
        // Only the endless program lasts long enough for the progress bar to be seen.
        QTRY_VERIFY(in<QProgressBar>(window, "travail")->isVisible());
        // The calculator answers meanwhile; its new antenna is run instead.
        auto *dipole = vesk.findChild<QLabel *>(QStringLiteral("Dipole"));
        const QString at144 = dipole->text();
        calculate(vesk, QStringLiteral("145"));
        // The new result shows that the calculator was not blocked by the run. The run of the new
        // antenna then meets the same time limit, so the expected message still holds.
        QVERIFY(dipole->text() != at144);
        QVERIFY(window->isRunning());
    }
    // Waiting for the run alone is not enough: a status that still begins with "Simulation" means
    // that the outcome has not been told yet.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning() && !::status(window).startsWith("Simulation"), kRunWait);
    QVERIFY2(::status(window).startsWith(message), qPrintable(::status(window)));
    QVERIFY(!in<QProgressBar>(window, "travail")->isVisible());
    // Null and empty strings compare equal in Qt, so this asks for nine blank labels: no figure
    // may remain beside a failure message.
    QCOMPARE(figureTexts(window), QStringList(kFigureNames.size(), QString()));
    QVERIFY(!in<QPushButton>(window, "exporter")->isEnabled());
    QCOMPARE(QDir(temporary).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestSimulationWindow::diameterTexts_data()
{
    QTest::addColumn<QString>("diameter"); // typed, then Return
    QTest::addColumn<QString>("status"); // what it begins with

    const QString point = QStringLiteral("Le diamètre s'écrit avec un point, en millimètres (par exemple 6.5) : "
                                         "corrigez-le pour simuler l'antenne.");
    const QString invalid = QString::fromStdString(ModelLimitSentence(ModelLimit::InvalidInput));
    QTest::newRow("6.5") << "6.5" << "Antenne de 144 MHz, éléments de 6,5 mm";
    // A comma gets advice of its own instead of being read as 6 or as 6.5, either of which could
    // simulate a diameter the user did not mean.
    QTest::newRow("6,5: a comma") << "6,5" << point;
    QTest::newRow("6.5.1") << "6.5.1" << point;
    QTest::newRow("nothing") << "" << invalid;
    QTest::newRow("abc") << "abc" << invalid;
}

void TestSimulationWindow::diameterTexts()
{
    QFETCH(QString, diameter);
    QFETCH(QString, status);

    Vesk vesk;
    SimulationWindow *window = simulateInFrench(vesk, QStringLiteral("144"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    auto *box = in<QLineEdit>(window, "diametre");
    box->setFocus();
    box->clear();
    // An empty text types nothing, so that row presses Return on the box just cleared.
    QTest::keyClicks(box, diameter);
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    QVERIFY2(::status(window).startsWith(status), qPrintable(::status(window)));
    // Only the accepted diameter may leave figures on show; a refused one must clear those of the
    // first run.
    if (!status.startsWith(QStringLiteral("Antenne")))
        QCOMPARE(figureTexts(window), QStringList(kFigureNames.size(), QString()));
}

void TestSimulationWindow::hidingStopsTheRun_data()
{
    QTest::addColumn<bool>("close"); // closed, or hidden

    QTest::newRow("closed") << true;
    QTest::newRow("hidden") << false;
}

void TestSimulationWindow::hidingStopsTheRun()
{
    QFETCH(bool, close);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Vesk vesk;
    vesk.setSimulationEngine({fakeProgram(folder, "nec2c", "exec sleep 600"), 20000});
    vesk.show();
    calculate(vesk, QStringLiteral("144"));
    vesk.simulate();
    SimulationWindow *window = simulationOf(vesk);
    // Proves that there is a run to stop; otherwise the check after closing would pass without
    // meaning anything.
    QVERIFY(window->isRunning());
    if (close)
        window->close();
    else
        window->hide();
    // Checked without a wait, so the run must be stopped before close() or hide() returns.
    QVERIFY(!window->isRunning());
    // Opened again, it simulates anew.
    vesk.setSimulationEngine({});
    vesk.simulate();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    QVERIFY2(::status(window).startsWith("Antenne de 144 MHz"), qPrintable(::status(window)));
}

void TestSimulationWindow::modelLimitsRunNothing_data()
{
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("diameter");
    // Passed as an int because, unlike Feed, ModelLimit is not declared to Qt's meta-type system
    // in this file.
    QTest::addColumn<int>("limit");

    QTest::newRow("elements as thick as a segment") << "144" << "60" << int(ModelLimit::DiameterAgainstSegment);
    QTest::newRow("a diameter that is no number") << "144" << "environ 6" << int(ModelLimit::InvalidInput);
    QTest::newRow("no diameter") << "144" << "0" << int(ModelLimit::InvalidInput);
    QTest::newRow("a frequency beyond thin wires") << "100000" << "6" << int(ModelLimit::DiameterAgainstSegment);
}

void TestSimulationWindow::modelLimitsRunNothing()
{
    QFETCH(QString, frequency);
    QFETCH(QString, diameter);
    QFETCH(int, limit);
    const auto expected = static_cast<ModelLimit>(limit);
    // Asks the core first, so that a row whose input no longer meets its limit fails here and not
    // later on the sentence. The lambda builds the settings in place, as CheckModel() needs the
    // frequency in them.
    QCOMPARE(CheckModel(BeamGeometry(ComputeDimensions(leadingNumber(frequency)), leadingNumber(diameter)), [&] {
                 DeckSettings settings;
                 settings.frequencyMHz = leadingNumber(frequency);
                 return settings;
             }()),
             expected);

    // A fake nec2c that leaves a mark where it runs.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString mark = folder.filePath(QStringLiteral("ran"));
    Vesk vesk;
    // The quotes keep a path with spaces as one word for the shell.
    vesk.setSimulationEngine({fakeProgram(folder, "nec2c", "touch '" + QFile::encodeName(mark) + "'; exit 1"), 20000});
    vesk.show();
    calculate(vesk, frequency);
    vesk.simulate();
    SimulationWindow *window = simulationOf(vesk);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    auto *box = in<QLineEdit>(window, "diametre");
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, diameter);
    // The first request, made with the proposed diameter, may have run the program and left the
    // mark. With it removed, only a run started by the Return below can bring it back.
    QFile::remove(mark);
    QTest::keyClick(box, Qt::Key_Return);
    // No wait here: the refusal must come without a run ever starting.
    QVERIFY(!window->isRunning());
    QCOMPARE(::status(window), QString::fromStdString(ModelLimitSentence(expected)));
    // Gives any work queued by the key press its chance to happen before the mark is looked for.
    QCoreApplication::processEvents();
    QVERIFY(!QFile::exists(mark));
    QCOMPARE(figureTexts(window), QStringList(kFigureNames.size(), QString()));
}

void TestSimulationWindow::newCalculation_data()
{
    QTest::addColumn<bool>("hidden"); // the window closed before "Calculer"
    QTest::addColumn<QString>("status");

    QTest::newRow("shown: simulates the new antenna") << false << "Antenne de 432 MHz";
    QTest::newRow("closed: forgets the old one") << true << "Antenne de 432 MHz";
}

void TestSimulationWindow::newCalculation()
{
    QFETCH(bool, hidden);
    QFETCH(QString, status);

    Vesk vesk;
    SimulationWindow *window = simulateInFrench(vesk, QStringLiteral("144"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    // Kept so that the end of the test can tell fresh figures from those of the first antenna left
    // in place.
    const QStringList at144 = figureTexts(window);
    if (hidden)
        window->close();
    calculate(vesk, QStringLiteral("432"));
    if (hidden) {
        QVERIFY(!window->isRunning());
        // A closed window must not run by itself, yet must drop the old figures, which no longer
        // belong to the antenna calculated.
        QCOMPARE(figureTexts(window), QStringList(kFigureNames.size(), QString()));
        vesk.simulate();
    }
    // For the window left open nothing has asked for this run: the new calculation alone must have
    // started it.
    QVERIFY(window->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    QVERIFY2(::status(window).startsWith(status), qPrintable(::status(window)));
    QCOMPARE(figureTexts(window), coreFigureTexts(432, 6, Feed::Dipole));
    QVERIFY(figureTexts(window) != at144);
}

void TestSimulationWindow::newRequestReplacesTheOld_data()
{
    QTest::addColumn<QByteArray>("script"); // of the first run's nec2c; none: no program

    QTest::newRow("after a missing nec2c, not yet told") << QByteArray();
    QTest::newRow("during a run that would never end") << QByteArray("exec sleep 600");
}

void TestSimulationWindow::newRequestReplacesTheOld()
{
    QFETCH(QByteArray, script);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    // The first request gets this engine and is deliberately not waited for, so that its failure
    // or its endless run is still pending when the second one comes.
    vesk.setSimulationEngine(
        {script.isNull() ? QStringLiteral("/nonexistent/nec2c") : fakeProgram(folder, "nec2c", script), 20000});
    vesk.show();
    calculate(vesk, QStringLiteral("144"));
    vesk.simulate();
    SimulationWindow *window = simulationOf(vesk);
    // Return at once, with Debian's nec2c: only its run is told.
    vesk.setSimulationEngine({});
    auto *box = in<QLineEdit>(window, "diametre");
    box->setFocus();
    // The box still holds the proposed diameter, so only the engine differs between the two
    // requests.
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    // A late message from the first run would replace this status and fail the test.
    QVERIFY2(::status(window).startsWith("Antenne de 144 MHz"), qPrintable(::status(window)));
    QCOMPARE(figureTexts(window), coreFigureTexts(144, 6, Feed::Dipole));
}

void TestSimulationWindow::exportsTheSimulatedDeck()
{
    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    vesk.show();
    QVERIFY(QTest::qWaitForWindowActive(&vesk));
    calculate(vesk, QStringLiteral("144.5"));
    vesk.simulate();
    SimulationWindow *window = simulationOf(vesk);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    auto *exportButton = in<QPushButton>(window, "exporter");
    QVERIFY(exportButton->isEnabled());
    QCOMPARE(exportButton->text(), QStringLiteral("Exporter le modèle NEC-2…"));

    // Must exist before the button is pressed, as it has to see the dialog's Show event.
    SaveAnswerer answerer;
    exportButton->setFocus();
    QTest::keyClick(exportButton, Qt::Key_Space);
    // The decimal point of 144.5 becomes a hyphen in the proposed name, leaving the extension as
    // its only point.
    const QString expected = QDir::home().filePath(QStringLiteral("Documents/antenne-144-5-MHz.nec"));
    QCOMPARE(answerer.proposed, expected);
    QFile deck(expected);
    QVERIFY2(deck.open(QIODevice::ReadOnly), qPrintable(expected));
    DeckSettings settings;
    settings.frequencyMHz = 144.5;
    // The whole text is compared, with the proposed 6 mm and the default sweep, so any change to
    // the exported deck shows here.
    QCOMPARE(deck.readAll().toStdString(), WriteDeck(BeamGeometry(ComputeDimensions(144.5), 6), settings).text);
}

void TestSimulationWindow::widensTheSweepToHoldTheLowest_data()
{
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<double>("span"); // of the sweep shown
    QTest::addColumn<QString>("plotName");

    // The lowest SWR at 144 MHz is at 141,48 MHz, inside the range from 136,8 to 151,2, so the
    // sweep stays as it is.
    QTest::newRow("144 MHz, 6 mm: lowest within 5 %") << "144" << "6" << 0.05 << "de 136,8 à 151,2 MHz";
    // Lowest at the first frequency of a 5 % sweep; within 10 %.
    QTest::newRow("432 MHz, 10 mm: lowest beyond 5 %") << "432" << "10" << 0.1 << "de 388,8 à 475,2 MHz";
}

void TestSimulationWindow::widensTheSweepToHoldTheLowest()
{
    QFETCH(QString, frequency);
    QFETCH(QString, diameter);
    QFETCH(double, span);
    QFETCH(QString, plotName);

    Vesk vesk;
    vesk.show();
    calculate(vesk, frequency);
    vesk.simulate();
    SimulationWindow *window = simulationOf(vesk);
    auto *box = in<QLineEdit>(window, "diametre");
    // The first request has not been waited for, so Return may replace a run still going. The
    // figures must be those of this diameter alone.
    box->setText(diameter);
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), kRunWait);
    // The span goes to the core as well, since the lowest SWR can only be found among the
    // frequencies swept. At 432 MHz, 10 % gives 432 × 0,9 = 388,8 to 432 × 1,1 = 475,2.
    QCOMPARE(figureTexts(window), coreFigureTexts(leadingNumber(frequency), leadingNumber(diameter), Feed::Dipole, span));
    const QString name = in<QWidget>(window, "courbeRos")->accessibleName();
    QVERIFY2(name.endsWith(plotName), qPrintable(name));
    // The deck exported is the one whose sweep is shown.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Writes straight to a given path, so neither the dialog nor the proposed name plays a part
    // here.
    QVERIFY(window->exportModelTo(folder.filePath(QStringLiteral("beam.nec"))));
    QFile deck(folder.filePath(QStringLiteral("beam.nec")));
    QVERIFY(deck.open(QIODevice::ReadOnly));
    DeckSettings settings;
    settings.frequencyMHz = leadingNumber(frequency);
    // With the default span, the 432 MHz deck would not match, as its sweep has been widened.
    settings.sweepSpan = span;
    QCOMPARE(deck.readAll().toStdString(),
             WriteDeck(BeamGeometry(ComputeDimensions(settings.frequencyMHz), leadingNumber(diameter)), settings).text);
}

// A home of the test's own for the documents folder that the export
// proposes; French regional settings.
int main(int argc, char *argv[])
{
    // Must come before the application object and before any test, since init() empties whatever
    // the home folder is at that moment.
    useTestHome(VESK_TEST_HOME, VESK_TEST_LOCALES);
    QApplication application(argc, argv);
    // Declared after the application and so destroyed before it, along with the font scope it
    // holds.
    TestSimulationWindow test;
    // The result counts the failed tests, so the program exits with 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_simulationwindow.moc"
