// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots.h"
#include "report.h"
#include "svg.h"

#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

#include <clocale>
#include <cmath>
#include <limits>

using namespace simulation;

// Checks the French text and the drawings made from simulated figures. A slot whose name ends in
// _data fills a table, and Qt Test runs the slot of the same name once per row, which takes its
// values with QFETCH. The input is either the saved nec2c output, taken through ReadNecOutput and
// ComputeFigures, or figures and sweeps made up on the spot. Plots are examined as lists of
// primitives picked out by kind and role, without drawing anything. A comma-decimal locale is set
// before the first test and stays in force for the rest.
Q_DECLARE_METATYPE(Feed)
Q_DECLARE_METATYPE(ModelLimit)
Q_DECLARE_METATYPE(Sweep)

namespace {

// Serves both for an SWR without bound and for a front-to-back ratio with no field behind.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The saved run of the 144 MHz beam of 6 mm elements: a sweep of 5 points,
// a direction every 5°.
DeckSettings savedSettings()
{
    DeckSettings settings;
    settings.frequencyMHz = 144;
    settings.sweepPoints = 5;
    // These settings must match the deck behind the saved output. At 5° a full cut has 360 / 5 + 1
    // = 73 directions, and polarPlot finds the one straight behind at index 180 / 5 = 36.
    settings.patternStepDegrees = 5;
    return settings;
}

// Reads and parses the file anew at each call. A file that cannot be opened ends the whole program
// with qFatal, since QVERIFY by default leaves its function with a bare return, which one that
// returns a value cannot have.
NecOutput savedOutput()
{
    QFile file(QStringLiteral(SIMULATION_DATA "/beam144-6mm.nec2c-1.3.out"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("%s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
    return ReadNecOutput(file.readAll().toStdString());
}

QStringList texts(const std::vector<FigureLine> &lines)
{
    QStringList result;
    for (const FigureLine &line : lines)
        result << QString::fromStdString(line.text());
    return result;
}

// Keeps the order in which the plot holds its primitives. The plot tests rely on this when they
// take the first labels as the rings or the axis ticks.
QStringList texts(const plot::Description &plot, plot::Role role)
{
    QStringList result;
    for (const plot::Primitive &primitive : plot.primitives) {
        if (const auto *text = std::get_if<plot::Text>(&primitive); text && text->role == role)
            result << QString::fromStdString(text->text);
    }
    return result;
}

// Both the kind and the role are needed to single out an item: the E plane's curve is a Polyline
// and its legend mark a Line, and the two share the role EPlane. The order of the plot is kept.
template<typename Kind>
std::vector<Kind> all(const plot::Description &plot, plot::Role role)
{
    std::vector<Kind> result;
    for (const plot::Primitive &primitive : plot.primitives) {
        if (const auto *item = std::get_if<Kind>(&primitive); item && item->role == role)
            result.push_back(*item);
    }
    return result;
}

// A sweep of 41 points over plus and minus 5 %, the SWR a parabola with its
// lowest at `bestMHz`.
Sweep parabola(double frequencyMHz, double bestMHz, double lowest)
{
    Sweep sweep;
    for (int i = 0; i <= 40; ++i) {
        // Goes from 0.95 times the frequency at i = 0 to 1.05 times at i = 40, with the design
        // frequency itself at i = 20.
        const double f = frequencyMHz * (0.95 + i * 0.0025);
        // The factor 40 turns the relative offset into a visible rise. At 144 MHz with the best
        // match at 141.6, the lower end, 136.8, is 4.8 MHz away: off is -1.33 and the SWR 2.48 +
        // 1.78 = 4.26.
        const double off = (f - bestMHz) / frequencyMHz * 40;
        sweep.emplace_back(f, lowest + off * off);
    }
    return sweep;
}

} // namespace

// Qt Test calls the private slots in the order declared here, initTestCase before the others
// whatever its place, and takes the _data slots as tables rather than tests.
class TestPlots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void frenchDecimal_data();
    void frenchDecimal();
    void spokenText_data();
    void spokenText();
    void figureLinesOfTheSavedRun_data();
    void figureLinesOfTheSavedRun();
    void impedanceSign_data();
    void impedanceSign();
    void advice_data();
    void advice();
    void modelLimitSentences();
    void polarPlot();
    void swrPlot_data();
    void swrPlot();
    void svg();
    void readErrorSentences_data();
    void readErrorSentences();
};

// A French locale, whose decimal separator is a comma: what the window and
// the page write must not depend on the program's locale. The test set-up
// makes one (LOCPATH); Windows's C runtime has its own, named in its own way.
void TestPlots::initTestCase()
{
    // setlocale returns null for a name it does not know, so the second name is tried only when
    // the first fails. The setting holds for the whole process and is not put back.
    QVERIFY2(std::setlocale(LC_ALL, "fr_FR.UTF-8") || std::setlocale(LC_ALL, "French_France"),
             "no French C locale: see LOCPATH");
    // A locale that loads but keeps a point would let the later tests pass without proving
    // anything, so the comma itself is checked.
    QCOMPARE(std::localeconv()->decimal_point, ",");
}

void TestPlots::frenchDecimal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("hundredths") << 9.9912 << 2 << "9,99";
    // The rounding has to carry: 17.96 to one decimal is 18,0.
    QTest::newRow("rounds up into the units") << 17.96 << 1 << "18,0";
    // The sign expected is U+2212, the true minus, not the ASCII hyphen.
    QTest::newRow("negative") << -4.66 << 1 << "\u22124,7";
    // -0.04 rounds to zero at one decimal, and the sign must go with it: no "−0,0".
    QTest::newRow("negative that rounds to zero") << -0.04 << 1 << "0,0";
    QTest::newRow("whole") << 55.4 << 0 << "55";
    QTest::newRow("no grouping") << 1296.126 << 2 << "1296,13";
}

void TestPlots::frenchDecimal()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(FrenchDecimal(value, decimals)), expected);
}

// What a screen reader is given for what the window and the page show.
void TestPlots::spokenText_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");

    QTest::newRow("isotropic decibels") << "Gain avant : 9,99 dBi" << "Gain avant : 9,99 décibels isotropes";
    QTest::newRow("decibels") << "Rapport avant/arrière : 25,1 dB" << "Rapport avant/arrière : 25,1 décibels";
    QTest::newRow("ohms, twice") << "ROS sur 50 Ω : 17,9 + j1,7 Ω" << "ROS sur 50 ohms : 17,9 + j1,7 ohms";
    // In UTF-8 the "à" takes two bytes and the minus three, so this row shows that a search by
    // bytes does not lose its place after such a letter.
    QTest::newRow("minus sign after a letter beyond ASCII")
        << "Ouverture à \u22123 dB, plan E" << "Ouverture à moins 3 décibels, plan E";
    // The two spaces in the expected text are deliberate. The sign is replaced by "moins" and a
    // space, which "−3" needs, and here the space that already followed the sign stays as well.
    QTest::newRow("negative reactance") << "21,1 \u2212 j4,7 Ω" << "21,1 moins  j4,7 ohms";
    QTest::newRow("the unit ending the text") << "Plan E : 0,0 dB" << "Plan E : 0,0 décibels";
    QTest::newRow("the unit beginning it") << "dB sous le maximum" << "décibels sous le maximum";
    // The unit is replaced only as a word by itself. A letter, a digit or an underscore touching
    // it keeps it as it is, so even "2dB" is left alone.
    QTest::newRow("not inside a word") << "dBm dBis adB dB_ 2dB" << "dBm dBis adB dB_ 2dB";
    QTest::newRow("the hyphen kept") << "-3 dB" << "-3 décibels";
    QTest::newRow("nothing to say otherwise") << "ROS le plus bas : 2,47 à 141,48 MHz"
                                              << "ROS le plus bas : 2,47 à 141,48 MHz";
    QTest::newRow("empty") << "" << "";
}

void TestPlots::spokenText()
{
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(SpokenText(shown.toStdString())), expected);
}

void TestPlots::figureLinesOfTheSavedRun_data()
{
    QTest::addColumn<Feed>("feed");
    QTest::addColumn<QStringList>("expected");

    // From what nec2c printed: 9.99 dBi forward, -15.15 dBi behind, 17.902 +
    // j1.6665 ohms at 144 MHz, 20.447 - j7.9524 at 142.56, 15.504 + j12.230
    // at 145.44; of the sweep at 136.8, 140.4, 144, 147.6 and 151.2 MHz,
    // 23.848 - j20.436 at 140.4 matches best. The SWRs worked out by hand.
    QTest::newRow("dipole on 50 ohms")
        << Feed::Dipole
        << QStringList{"Gain avant : 9,99 dBi",
                       "Rapport avant/arrière : 25,1 dB",
                       "Impédance : 17,9 + j1,7 \u03A9",
                       "ROS sur 50 \u03A9 à 144 MHz : 2,80",
                       "ROS à 142,56 MHz (\u22121 %) : 2,52",
                       "ROS à 145,44 MHz (+1 %) : 3,44",
                       "ROS le plus bas : 2,53 à 140,4 MHz",
                       "Ouverture à \u22123 dB, plan E : 55\u00B0",
                       "Ouverture à \u22123 dB, plan H : 75\u00B0"};
    // The folded dipole multiplies the impedance by 4: 17.902 + j1.6665 becomes 71.608 + j6.666,
    // shown as 71,6 + j6,7. The line goes from 50 to 200 ohms, also by 4, so the SWR lines are the
    // same as in the row above.
    QTest::newRow("folded dipole on 200 ohms")
        << Feed::FoldedDipole
        << QStringList{"Gain avant : 9,99 dBi",
                       "Rapport avant/arrière : 25,1 dB",
                       "Impédance : 71,6 + j6,7 \u03A9",
                       "ROS sur 200 \u03A9 à 144 MHz : 2,80",
                       "ROS à 142,56 MHz (\u22121 %) : 2,52",
                       "ROS à 145,44 MHz (+1 %) : 3,44",
                       "ROS le plus bas : 2,53 à 140,4 MHz",
                       "Ouverture à \u22123 dB, plan E : 55\u00B0",
                       "Ouverture à \u22123 dB, plan H : 75\u00B0"};
}

// Takes the saved run all the way from text to figures to lines. The beamwidths show the
// interpolation between directions 5° apart: 2 × 27.6 = 55.2 is written 55 and 2 × 37.3 = 74.6 is
// written 75.
void TestPlots::figureLinesOfTheSavedRun()
{
    QFETCH(Feed, feed);
    QFETCH(QStringList, expected);
    const SimulationFigures figures = ComputeFigures(savedOutput(), savedSettings(), feed);
    // Comes before the comparison of the lines, since the figures mean something only when there
    // was no error.
    QCOMPARE(figures.error, ReadError::None);
    QCOMPARE(texts(FigureLines(figures.figures, savedSettings(), feed)), expected);
}

void TestPlots::impedanceSign_data()
{
    QTest::addColumn<double>("resistance");
    QTest::addColumn<double>("reactance");
    QTest::addColumn<QString>("expected");

    QTest::newRow("capacitive") << 21.1 << -4.7 << "21,1 \u2212 j4,7 \u03A9";
    QTest::newRow("inductive") << 78.9 << 44.8 << "78,9 + j44,8 \u03A9";
    // The sign between the two parts must follow the rounded value: -0.04 is written 0,0 and so
    // takes a plus.
    QTest::newRow("a reactance that rounds to zero") << 50.0 << -0.04 << "50,0 + j0,0 \u03A9";
}

void TestPlots::impedanceSign()
{
    QFETCH(double, resistance);
    QFETCH(double, reactance);
    QFETCH(QString, expected);
    Figures figures;
    figures.feedImpedanceOhms = {resistance, reactance};
    // Index 2 is the impedance, the third line after the gain and the front-to-back ratio. The
    // other figures keep their initial values, as their lines are not looked at.
    QCOMPARE(QString::fromStdString(FigureLines(figures, savedSettings(), Feed::Dipole)[2].value), expected);
}

void TestPlots::advice_data()
{
    QTest::addColumn<double>("swr");
    QTest::addColumn<double>("bestFrequency");
    QTest::addColumn<double>("frontToBack");
    QTest::addColumn<Feed>("feed");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing to say") << 1.2 << 144.2 << 25.0 << Feed::Dipole << QStringList();
    // The quiet side of two limits: an SWR of 1.49 and a ratio of 15.0 dB draw no sentence, while
    // the 1.50 of the folded dipole's row and the 10.6 dB further down do.
    QTest::newRow("just matched") << 1.49 << 144.0 << 15.0 << Feed::Dipole << QStringList();
    QTest::newRow("a dipole that needs matching")
        << 2.8 << 144.0 << 25.0 << Feed::Dipole
        << QStringList{"L'impédance de 17,9 + j1,7 \u03A9 ne convient pas au câble de 50 \u03A9 (ROS de 2,80) : il faut "
                       "un dispositif d'adaptation entre l'antenne et le câble."};
    QTest::newRow("a folded dipole that needs matching")
        << 1.5 << 144.0 << 25.0 << Feed::FoldedDipole
        << QStringList{"L'impédance de 17,9 + j1,7 \u03A9 ne convient pas au câble de 200 \u03A9 (ROS de 1,50) : il "
                       "faut un dispositif d'adaptation entre l'antenne et le câble."};
    // (144 - 141.6) / 144 is 1.67 %, written 1,7 %. The offset of 0.14 % in the first row is too
    // small to be mentioned.
    QTest::newRow("best match below")
        << 1.2 << 141.6 << 25.0 << Feed::Dipole
        << QStringList{"Le meilleur accord est à 141,6 MHz, 1,7 % au-dessous de la fréquence de travail."};
    // 2 / 144 is 1.39 %, written 1,4 %. The frequency is written without a useless decimal: 146,
    // not 146,0.
    QTest::newRow("best match above")
        << 1.2 << 146.0 << 25.0 << Feed::Dipole
        << QStringList{"Le meilleur accord est à 146 MHz, 1,4 % au-dessus de la fréquence de travail."};
    QTest::newRow("poor front-to-back")
        << 1.2 << 144.0 << 10.6 << Feed::Dipole
        << QStringList{"Le rapport avant/arrière est faible avec ce diamètre (10,6 dB) : avec les mêmes dimensions, "
                       "des éléments plus fins le relèvent."};
    // An infinite ratio is the best there can be and must not be taken for a poor one.
    QTest::newRow("no field behind") << 1.2 << 144.0 << kInfinity << Feed::Dipole << QStringList();
}

void TestPlots::advice()
{
    QFETCH(double, swr);
    QFETCH(double, bestFrequency);
    QFETCH(double, frontToBack);
    QFETCH(Feed, feed);
    QFETCH(QStringList, expected);
    Figures figures;
    // This impedance stays the same in all the rows and does not agree with their SWR. Advice has
    // to judge by standingWaveRatio and use the impedance only in its wording: the rows with 1.2
    // expect no sentence about matching.
    figures.feedImpedanceOhms = {17.9, 1.7};
    figures.standingWaveRatio = swr;
    figures.bestFrequencyMHz = bestFrequency;
    figures.frontToBackDb = frontToBack;
    QStringList sentences;
    for (const std::string &sentence : Advice(figures, savedSettings(), feed))
        sentences << QString::fromStdString(sentence);
    QCOMPARE(sentences, expected);
}

// Fixes no wording: each limit must give a sentence that ends with a full stop and differs from
// those before it, and None must give an empty text. The list of limits is written by hand, so a
// new value of ModelLimit has to be added to it.
void TestPlots::modelLimitSentences()
{
    QVERIFY(ModelLimitSentence(ModelLimit::None).empty());
    QStringList sentences;
    for (ModelLimit limit : {ModelLimit::InvalidInput, ModelLimit::DiameterAgainstSegment,
                             ModelLimit::DiameterAgainstSpacing, ModelLimit::DiameterAgainstWavelength,
                             ModelLimit::SegmentAgainstWavelength}) {
        const QString sentence = QString::fromStdString(ModelLimitSentence(limit));
        QVERIFY2(sentence.endsWith(u'.') && !sentences.contains(sentence), qPrintable(sentence));
        sentences << sentence;
    }
}

void TestPlots::polarPlot()
{
    const NecOutput output = savedOutput();
    const auto [e, h] = DesignPatterns(output, savedSettings());
    // Either cut may be missing from an output, so both are checked before they are dereferenced
    // below.
    QVERIFY(e && h);
    const plot::Description plot = PolarPlot(*e, *h);
    QVERIFY(plot.width > 0 && plot.height > 0);

    const auto rings = all<plot::Circle>(plot, plot::Role::Grid);
    QCOMPARE(rings.size(), std::size(kPolarRingsDb));
    // The first ring is the 0 dB one, the outermost. Its radius and centre are the scale for the
    // positions checked below.
    const double outer = rings.front().radius;
    const plot::Point centre = rings.front().centre;
    // The radius is linear in decibels, from the floor at the centre to 0 dB at the outer ring.
    // With the floor at -40 dB, the -10 dB ring has a radius of 30 / 40 = 0.75 of the outer one.
    for (std::size_t i = 0; i < rings.size(); ++i)
        QCOMPARE(rings[i].radius, outer * (kPolarRingsDb[i] - kPolarFloorDb) / -kPolarFloorDb);
    QCOMPARE(texts(plot, plot::Role::Label).mid(0, 4),
             (QStringList{"0 dB", "\u221210 dB", "\u221220 dB", "\u221230 dB"}));
    QVERIFY(texts(plot, plot::Role::Label).contains("90\u00B0"));

    // Forward is up and is the maximum; straight behind, 25.14 dB lower, down.
    const auto eCurve = all<plot::Polyline>(plot, plot::Role::EPlane);
    const auto hCurve = all<plot::Polyline>(plot, plot::Role::HPlane);
    QCOMPARE(eCurve.size(), 1u);
    QCOMPARE(hCurve.size(), 1u);
    QCOMPARE(eCurve[0].points.size(), e->size());
    QCOMPARE(hCurve[0].points.size(), h->size());
    QCOMPARE(eCurve[0].points[0].x, centre.x);
    // Y grows downwards, as in SVG, so up is the centre less the radius.
    QCOMPARE(eCurve[0].points[0].y, centre.y - outer);
    // Index 36 is 180° at 5° a step. At 25.14 dB below the maximum its radius is 14.86 / 40 = 0.37
    // of the outer one, and it is added to the centre's y because it points down.
    const plot::Point back = eCurve[0].points[180 / 5];
    QVERIFY(std::fabs(back.x - centre.x) < 1e-9);
    QVERIFY(std::fabs(back.y - (centre.y + outer * (40 - 25.14) / 40)) < 1e-9);
    // The H plane's forward, at theta 90°, is up too.
    QVERIFY(std::fabs(hCurve[0].points[90 / 5].y - (centre.y - outer)) < 1e-9);
    // Both in the legend.
    QCOMPARE(all<plot::Line>(plot, plot::Role::EPlane).size(), 1u);
    QCOMPARE(all<plot::Line>(plot, plot::Role::HPlane).size(), 1u);

    const QString summary = QString::fromStdString(plot.summary);
    QVERIFY2(summary.contains("Plan E : 0,0 dB à 0\u00B0") && summary.contains("\u221225,1 dB à 180\u00B0"),
             qPrintable(summary));
    QVERIFY(summary.contains("Plan H : "));
}

void TestPlots::swrPlot_data()
{
    QTest::addColumn<Sweep>("sweep");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<QStringList>("frequencyTicks");
    QTest::addColumn<QStringList>("swrTicks");
    // A null string, QString(), leaves the summary unchecked apart from a few words. An empty but
    // non-null string would be compared.
    QTest::addColumn<QString>("summary"); // the whole description, if given

    QTest::newRow("144 MHz") << parabola(144, 141.6, 2.48) << 144.0
                             << QStringList{"138", "140", "142", "144", "146", "148", "150"}
                             << QStringList{"1", "2", "3", "4", "5"} << QString();
    // The sweep ends at 26.6 and 29.4 MHz, but the ticks are the round values inside it, 27,0 to
    // 29,0. The decimals follow the step: one for 0.5, and two for the 0.25 of the next rows.
    QTest::newRow("28 MHz, well matched")
        << Sweep{{26.6, 2.2}, {28, 1.1}, {29.4, 2.9}} << 28.0 << QStringList{"27,0", "27,5", "28,0", "28,5", "29,0"}
        << QStringList{"1,0", "1,5", "2,0", "2,5", "3,0"} << QString();
    QTest::newRow("a scale up to 1.5")
        << Sweep{{26.6, 1.4}, {28, 1.1}, {29.4, 1.45}} << 28.0 << QStringList{"27,0", "27,5", "28,0", "28,5", "29,0"}
        << QStringList{"1,00", "1,25", "1,50"} << QString();
    QTest::newRow("a scale up to 2")
        << Sweep{{26.6, 1.9}, {28, 1.1}, {29.4, 1.6}} << 28.0 << QStringList{"27,0", "27,5", "28,0", "28,5", "29,0"}
        << QStringList{"1,00", "1,25", "1,50", "1,75", "2,00"}
        << "ROS 1,90 à 26,60 MHz, 1,10 à 28,00 MHz, 1,60 à 29,40 MHz. Le plus bas : 1,10 à 28,00 MHz.";
    // The three points are all above the top of the scale, 10, and one is infinite. The curve must
    // still stay inside the frame, while the summary gives the true values and finds the lowest,
    // 20, at the last point.
    QTest::newRow("an SWR beyond the scale") << Sweep{{100, 40}, {105, kInfinity}, {110, 20}} << 105.0
                                             << QStringList{"100", "102", "104", "106", "108", "110"}
                                             << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}
                                             << "ROS 40,00 à 100,0 MHz, infini à 105,0 MHz, 20,00 à 110,0 MHz. "
                                                "Le plus bas : 20,00 à 110,0 MHz.";
}

void TestPlots::swrPlot()
{
    QFETCH(Sweep, sweep);
    QFETCH(double, frequency);
    QFETCH(QStringList, frequencyTicks);
    QFETCH(QStringList, swrTicks);
    QFETCH(QString, summary);

    const plot::Description plot = SwrPlot(sweep, frequency, "50 \u03A9");
    const QStringList labels = texts(plot, plot::Role::Label);
    // The labels come in a fixed order: the frequency ticks, then the SWR ticks. The number of
    // frequency ticks in the row therefore tells where the SWR ticks begin.
    QCOMPARE(labels.mid(0, frequencyTicks.size()), frequencyTicks);
    QCOMPARE(labels.mid(frequencyTicks.size(), swrTicks.size()), swrTicks);
    QVERIFY(labels.contains("ROS sur 50 \u03A9"));

    // The curve inside the frame, the design frequency marked within it.
    const auto frame = all<plot::Polyline>(plot, plot::Role::Axis);
    QCOMPARE(frame.size(), 1u);
    // The frame is a polyline that starts at its top left corner, so points 0 and 2 are opposite
    // corners and give its four sides. Drawing it from another corner would upset the checks
    // below.
    const double left = frame[0].points[0].x, top = frame[0].points[0].y;
    const double right = frame[0].points[2].x, bottom = frame[0].points[2].y;
    const auto curve = all<plot::Polyline>(plot, plot::Role::Swr);
    QCOMPARE(curve.size(), 1u);
    QCOMPARE(curve[0].points.size(), sweep.size());
    for (const plot::Point &point : curve[0].points)
        QVERIFY(point.x >= left - 1e-9 && point.x <= right + 1e-9 && point.y >= top - 1e-9 && point.y <= bottom + 1e-9);
    QCOMPARE(curve[0].points.front().x, left);
    QCOMPARE(curve[0].points.back().x, right);
    const auto design = all<plot::Line>(plot, plot::Role::Design);
    QCOMPARE(design.size(), 1u);
    // The frequency axis is linear from the first point of the sweep to the last: 28 MHz between
    // 26.6 and 29.4 is 1.4 / 2.8, halfway across.
    const double expectedX = left + (frequency - sweep.front().first) / (sweep.back().first - sweep.front().first) * (right - left);
    QVERIFY(std::fabs(design[0].from.x - expectedX) < 1e-9);
    QVERIFY(QString::fromStdString(plot.summary).contains("Le plus bas"));
    if (!summary.isNull())
        QCOMPARE(QString::fromStdString(plot.summary), summary);
    QVERIFY(QString::fromStdString(plot.name).startsWith("Courbe du ROS sur 50 \u03A9 de "));
}

// Writes one primitive of each kind and reads the result back with an XML parser. The markup
// characters in the name and the label must come back unchanged, whatever way the writer escapes
// them.
void TestPlots::svg()
{
    plot::Description plot{200, 100, "Un <nom> & \"lui\"", "Ses chiffres", {}};
    plot.add(plot::Line{{0, 0}, {10.5, 20.25}, plot::Role::Axis});
    plot.add(plot::Polyline{{{1, 2}, {3, 4}, {5, 6}}, plot::Role::Swr});
    plot.add(plot::Circle{{50, 50}, 25, plot::Role::Grid});
    plot.add(plot::Text{{7, 8}, "a < b & c", plot::Anchor::End, plot::Role::Label});
    const QString svg = QString::fromStdString(WriteSvg(plot));

    QXmlStreamReader xml(svg);
    QStringList elements;
    QMap<QString, QXmlStreamAttributes> attributes;
    QMap<QString, QString> contents;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        elements << name;
        // Keyed by element name, so a second element of the same name would replace the first. The
        // list compared below shows that each name occurs once here. The attributes must be taken
        // before readElementText, which moves the reader on to the end tag.
        attributes[name] = xml.attributes();
        if (name == "title" || name == "desc" || name == "text")
            contents[name] = xml.readElementText();
    }
    // The loop also stops at an error, so without this check a malformed document would look like
    // a short one.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The rect is the writer's own, as the plot has no such primitive. The title and the
    // description come before the drawing.
    QCOMPARE(elements, (QStringList{"svg", "title", "desc", "rect", "line", "polyline", "circle", "text"}));
    QCOMPARE(attributes["svg"].value("viewBox").toString(), "0 0 200 100");
    QCOMPARE(contents["title"], "Un <nom> & \"lui\"");
    QCOMPARE(contents["desc"], "Ses chiffres");
    QCOMPARE(contents["text"], "a < b & c");
    QCOMPARE(attributes["text"].value("text-anchor").toString(), "end");
    // A point in spite of the comma locale: SVG numbers take no decimal comma, and in the
    // polyline's points below the comma separates x from y.
    QCOMPARE(attributes["line"].value("x2").toString(), "10.5");
    QCOMPARE(attributes["line"].value("y2").toString(), "20.25");
    QCOMPARE(attributes["polyline"].value("points").toString(), "1,2 3,4 5,6");
    QCOMPARE(attributes["circle"].value("r").toString(), "25");
    // The colours are looked up in RoleStyle instead of being repeated, so a change of palette
    // does not fail the test.
    QCOMPARE(attributes["circle"].value("stroke").toString(), plot::RoleStyle(plot::Role::Grid).colour);
    QCOMPARE(attributes["polyline"].value("stroke").toString(), plot::RoleStyle(plot::Role::Swr).colour);
}

void TestPlots::readErrorSentences_data()
{
    QTest::addColumn<QString>("file"); // a saved output, or none
    QTest::addColumn<QString>("text"); // the output, without a file
    QTest::addColumn<QString>("sentence");

    const QString unread = "La sortie de nec2c n'a pas pu être lue : ";
    QTest::newRow("a run that stopped") << "failed-run.nec2c-1.3.out" << QString()
                                        << "nec2c a échoué : NO SEGMENT HAS AN ITAG OF 7";
    // This output reads without error: it is ComputeFigures that finds the cuts missing, where the
    // other rows fail in ReadNecOutput.
    QTest::newRow("no patterns") << "impedance-only.nec2c-1.3.out" << QString()
                                 << unread + "il y manque les diagrammes des plans E et H à la fréquence de travail";
    // The run time line marks a run that reached its end, so what is reported is the missing
    // impedance and not a run that stopped.
    QTest::newRow("a frequency without its impedance")
        << QString() << "  FREQUENCY : 1.4400E+02 MHZ\n  TOTAL RUN TIME: 0 msec\n"
        << unread + "il y manque l'impédance d'entrée à l'une des fréquences";
    QTest::newRow("no results") << QString() << "  TOTAL RUN TIME: 0 msec\n" << unread + "elle ne donne aucun résultat.";
}

void TestPlots::readErrorSentences()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QString, sentence);

    // A row gives either a file or a text; when there is a file, its contents take the place of
    // the text.
    if (!file.isEmpty()) {
        QFile saved(QStringLiteral(SIMULATION_DATA "/") + file);
        QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(saved.fileName()));
        text = QString::fromUtf8(saved.readAll());
    }
    // An error of the reader must pass through ComputeFigures with its message, as the sentence is
    // made from the result of ComputeFigures alone.
    const SimulationFigures figures = ComputeFigures(ReadNecOutput(text.toStdString()), savedSettings(), Feed::Dipole);
    QCOMPARE(QString::fromStdString(ReadErrorSentence(figures.error, figures.message)), sentence);
}

// No application object is made, as nothing here needs an event loop. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestPlots)
#include "tst_plots.moc"
