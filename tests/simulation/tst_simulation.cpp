// SPDX-License-Identifier: GPL-3.0-or-later
#include "deck.h"
#include "figures.h"
#include "necoutput.h"
#include "necrun.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <sstream>

using namespace simulation;

// Checks the way from an antenna's dimensions to its figures: the deck that is written, the limits
// beyond which none is, the reading of nec2c's output and the figures worked out from it. One
// group of tests works on saved decks and outputs, changed by a regular expression where a fault
// is wanted, and starts no process. The other runs nec2c itself, mostly through simulate, and
// compares the results with reference values, with a deck written by hand or with a scaled
// antenna. The comma-decimal locale set at the start holds throughout, so decks and readings are
// checked under it.
Q_DECLARE_METATYPE(Geometry)
Q_DECLARE_METATYPE(DeckSettings)
Q_DECLARE_METATYPE(ModelLimit)
Q_DECLARE_METATYPE(ReadError)
Q_DECLARE_METATYPE(Feed)
Q_DECLARE_METATYPE(std::complex<double>)

namespace {

// Means "no value": a field that does not parse, a beamwidth that does not exist, a reference not
// measured. A comparison with it is false, so COMPARE_WITHIN fails on it and cannot pass by
// accident.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The default of 21 segments is odd, which gives each element a centre segment, number 21 / 2 + 1
// = 11, for the source. The sweep, the neighbours and the pattern step keep the defaults of
// DeckSettings.
DeckSettings settingsAt(double frequencyMHz, int segments = 21)
{
    DeckSettings settings;
    settings.frequencyMHz = frequencyMHz;
    settings.segments = segments;
    return settings;
}

// A half-wave dipole: half of 299.792458 m / MHz.
Geometry halfWaveDipole(double frequencyMHz, double diameterMillimetres)
{
    // The length is in metres and the diameter in millimetres. At 144 MHz the dipole is 299.792458
    // / 288 = 1.041 m long.
    return {{{"Dipole", 0, 299.792458 / frequencyMHz / 2}}, 0, diameterMillimetres, {"Half-wave dipole"}};
}

// The cards of a deck, each split into its fields.
std::vector<std::vector<std::string>> cards(const std::string &deck)
{
    // Fields are split at any run of blanks. A blank line gives an empty card, which is why the
    // callers check empty() before they look at card[0].
    std::vector<std::vector<std::string>> result;
    std::istringstream lines(deck);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> card;
        for (std::string field; fields >> field;)
            card.push_back(field);
        result.push_back(card);
    }
    return result;
}

// A card's number as nec2c reads it, with a point whatever the locale.
double cardNumber(const std::string &field)
{
    double value = kNaN;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be consumed. A number written with a comma, such as 0,36, stops at the
    // comma and gives NaN, which then fails the comparison of the caller.
    return error == std::errc() && end == field.data() + field.size() ? value : kNaN;
}

// Gives whole lines, not fields, so that a comparison also covers the spacing and the form of the
// numbers. The name is matched as a prefix of the line.
std::vector<std::string> cardLines(const std::string &deck, std::string_view name)
{
    std::vector<std::string> result;
    std::istringstream lines(deck);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(name))
            result.push_back(line);
    }
    return result;
}

// The versions of nec2c whose outputs are saved, each in NAME.nec2c-VERSION.out.
constexpr const char *kNec2cVersions[] = {"1.3", "1.3.1"};

// For example, "beam144-6mm" and "1.3.1" give "beam144-6mm.nec2c-1.3.1.out".
QString savedOutputName(const char *deck, const char *version)
{
    return QStringLiteral("%1.nec2c-%2.out").arg(QLatin1String(deck), QLatin1String(version));
}

// Opened without the Text flag, so the bytes come back as stored. savedDeckIsTheWritersOwn
// compares them character for character.
std::string savedFile(const QString &name)
{
    QFile file(QStringLiteral(SIMULATION_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("%s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
    return file.readAll().toStdString();
}

// The figures of a deck as nec2c computes them; a run that fails, fails the test.
Figures simulate(const Geometry &geometry, const DeckSettings &settings, Feed feed = Feed::Dipole)
{
    // The same settings go to the writer and later to ComputeFigures, which has to find in the
    // output what the deck asked for.
    const Deck deck = WriteDeck(geometry, settings);
    // Beyond the limits the deck's text is empty, so there would be nothing to run. qFatal is used
    // because this helper returns a value and so cannot use QVERIFY.
    if (deck.limit != ModelLimit::None)
        qFatal("the model is beyond its limits: %d", int(deck.limit));
    const NecRun run = RunNec2c(deck.text);
    if (!run.failure.isEmpty())
        qFatal("%s", qPrintable(run.failure));
    const SimulationFigures figures = ComputeFigures(ReadNecOutput(run.output), settings, feed);
    if (figures.error != ReadError::None)
        qFatal("nec2c's output unread (%d): %s", int(figures.error), figures.message.c_str());
    return figures.figures;
}

// Gives all the figures on one line, for the log and also for comparison: deckByHand takes two
// runs as equal when these texts are, that is, to the decimals printed here. The sign of the
// reactance is written apart, hence the absolute value. A cut that has no beamwidth shows as nan.
QString describe(const Figures &f)
{
    return QStringLiteral("%1 dBi, F/B %2 dB, %3 %4 j%5 ohms, SWR %6 (-1 %: %7, +1 %: %8), best %9 at %10 MHz, "
                          "-3 dB beamwidths E %11, H %12 degrees")
        .arg(f.forwardGainDbi, 0, 'f', 3)
        .arg(f.frontToBackDb, 0, 'f', 3)
        .arg(f.feedImpedanceOhms.real(), 0, 'f', 3)
        .arg(f.feedImpedanceOhms.imag() < 0 ? '-' : '+')
        .arg(std::fabs(f.feedImpedanceOhms.imag()), 0, 'f', 3)
        .arg(f.standingWaveRatio, 0, 'f', 3)
        .arg(f.standingWaveRatioBelow, 0, 'f', 3)
        .arg(f.standingWaveRatioAbove, 0, 'f', 3)
        .arg(f.bestStandingWaveRatio, 0, 'f', 4)
        .arg(f.bestFrequencyMHz, 0, 'f', 3)
        .arg(f.beamwidthEDegrees.value_or(kNaN), 0, 'f', 2)
        .arg(f.beamwidthHDegrees.value_or(kNaN), 0, 'f', 2);
}

// A macro and not a function, so that a failure returns from the test itself, is reported at the
// line of the caller and can quote the expression compared. The bound is inclusive. The arguments
// are evaluated more than once, so they should have no side effects.
#define COMPARE_WITHIN(actual, expected, tolerance)                                                    \
    QVERIFY2(std::fabs((actual) - (expected)) <= (tolerance),                                          \
             qPrintable(QStringLiteral("%1 is %2, expected %3 within %4")                              \
                            .arg(QLatin1String(#actual))                                               \
                            .arg(actual, 0, 'g', 8)                                                    \
                            .arg(expected, 0, 'g', 8)                                                  \
                            .arg(tolerance)))

} // namespace

// Qt Test runs the slots in this order, with initTestCase ahead of the others. The tests that need
// only saved files and the writer come mostly first, and those that rest on nec2c's computation
// last.
class TestSimulation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void beamGeometry_data();
    void beamGeometry();
    void computingCards_data();
    void computingCards();
    void savedDeckIsTheWritersOwn();
    void deckByHand();
    void modelLimits_data();
    void modelLimits();
    void readsSavedOutput_data();
    void readsSavedOutput();
    void figuresFromSavedOutput_data();
    void figuresFromSavedOutput();
    void standingWaveRatio_data();
    void standingWaveRatio();
    void dipoleAgainstTextbook();
    void beamAsNec2cComputesIt_data();
    void beamAsNec2cComputesIt();
    void scaleInvariance_data();
    void scaleInvariance();
};

// A French locale, whose decimal separator is a comma: the decks and the
// reading of nec2c's numbers must keep to points whatever the program's
// locale is.
void TestSimulation::initTestCase()
{
    // Set for the whole process and not put back, so the tests that follow all run under it.
    QVERIFY2(std::setlocale(LC_ALL, "fr_FR.UTF-8"), "no fr_FR.UTF-8 locale in LOCPATH");
    // Makes sure that the locale really uses a comma; otherwise the later tests would say nothing
    // about the decimal separator.
    QCOMPARE(std::localeconv()->decimal_point, ",");
}

void TestSimulation::beamGeometry_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("diameter");
    QTest::addColumn<int>("segments");
    // From EL1 to Reflect: the position along the boom from the reflector
    // and the length, in centimetres, as the twelve values give them.
    QTest::addColumn<QList<double>>("positions");
    QTest::addColumn<QList<double>>("lengths");

    // The positions are running sums of the spacings from the reflector, each rounded to
    // hundredths: 33.33, + 20.83 = 54.16, + 20.83 = 74.99, + 31.25 = 106.24, + 41.67 = 147.91.
    QTest::newRow("144 MHz, 6 mm, 21 segments")
        << 144.0 << 6.0 << 21 << QList<double>{147.91, 106.24, 74.99, 54.16, 33.33, 0}
        << QList<double>{83.33, 86.81, 90.28, 95.83, 99.31, 104.17};
    // Another odd segment count, to show that the source follows it: 7 / 2 + 1 puts it on segment
    // 4.
    QTest::newRow("50 MHz, 20 mm, 7 segments")
        << 50.0 << 20.0 << 7 << QList<double>{426, 306, 216, 156, 96, 0}
        << QList<double>{240, 250, 260, 276, 286, 300};
}

void TestSimulation::beamGeometry()
{
    QFETCH(double, frequency);
    QFETCH(double, diameter);
    QFETCH(int, segments);
    QFETCH(QList<double>, positions);
    QFETCH(QList<double>, lengths);

    const Deck deck = WriteDeck(BeamGeometry(ComputeDimensions(frequency), diameter), settingsAt(frequency, segments));
    QCOMPARE(deck.limit, ModelLimit::None);
    std::vector<std::vector<std::string>> wires;
    for (const auto &card : cards(deck.text)) {
        // A blank line makes an empty card, so empty() must be asked first.
        if (!card.empty() && card[0] == "GW")
            wires.push_back(card);
    }
    QCOMPARE(wires.size(), std::size_t(6));
    for (std::size_t i = 0; i < wires.size(); ++i) {
        const auto &wire = wires[i];
        QCOMPARE(wire.size(), std::size_t(10));
        // The tags run from 1 for EL1 to 6 for the reflector. The dipole is therefore tag 5, the
        // one named in the EX card below.
        QCOMPARE(wire[1], std::to_string(i + 1));
        QCOMPARE(wire[2], std::to_string(segments));
        // From centimetres to metres, and for the length to half of it, as a wire reaches equally
        // far on both sides of the boom: 83.33 cm gives ends at ±0.41665 m. Likewise the diameter
        // in millimetres over 2000 is the radius in metres: 6 gives 0.003.
        const double x = positions[qsizetype(i)] / 100, half = lengths[qsizetype(i)] / 200;
        // X1 Y1 Z1, X2 Y2 Z2, radius: across the boom in the plane Z = 0.
        const double expected[] = {x, -half, 0, x, half, 0, diameter / 2000};
        for (std::size_t k = 0; k < 7; ++k)
            COMPARE_WITHIN(cardNumber(wire[3 + k]), expected[k], 1e-9);
    }
    // The source on the dipole's centre segment.
    QCOMPARE(cardLines(deck.text, "EX"), std::vector<std::string>{"EX 0 5 " + std::to_string(segments / 2 + 1) + " 0 1 0"});
    // GE 0 and the absence of a GN card below mean that there is no ground: the beam is in free
    // space, which scaleInvariance also depends on.
    QCOMPARE(cardLines(deck.text, "GE"), std::vector<std::string>{"GE 0"});
    QVERIFY(cardLines(deck.text, "GN").empty());
}

void TestSimulation::computingCards_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<DeckSettings>("settings");
    QTest::addColumn<QStringList>("comments");
    QTest::addColumn<QStringList>("expected");

    // The first FR card sweeps 5 % either side of 144 MHz: 41 points from 136.8 by 0.36 end at
    // 151.2. The second takes the neighbours at 1 %, 142.56 to 145.44 by 1.44. The third is 144
    // alone, for the two RP cuts of 360 / 1 + 1 = 361 directions: round phi at theta 90, then
    // round theta at phi 0.
    QTest::newRow("144 MHz, 6 mm, as by default")
        << 144.0 << settingsAt(144)
        << QStringList{"CM Frequency 144 MHz", "CM Element diameter 6 mm, 21 segments each", "CM EL1 83.33 cm",
                       "CM EL2 86.81 cm", "CM EL3 90.28 cm", "CM EL4 95.83 cm", "CM Dipole 99.31 cm",
                       "CM Reflect 104.17 cm", "CM EA 41.67 cm", "CM EB 31.25 cm", "CM EC 20.83 cm",
                       "CM ED 20.83 cm", "CM EE 33.33 cm", "CM Longueur 147.91 cm",
                       "CE Fed at the centre of Dipole"}
        << QStringList{"FR 0 41 0 0 136.8 0.36", "XQ", "FR 0 3 0 0 142.56 1.44", "XQ", "FR 0 1 0 0 144 0",
                       "RP 0 1 361 1000 90 0 0 1", "RP 0 361 1 1000 0 0 1 0", "EN"};
    // Changes each setting that shapes the computing cards, so that none of them can be a constant
    // in the writer. At 28 MHz, 10 % either side in 20 steps is 5.6 / 20 = 0.28 from 25.2, 2 % is
    // 0.56, and a step of 2 degrees makes 181 directions.
    DeckSettings wide = settingsAt(28);
    wide.sweepPoints = 21;
    wide.sweepSpan = 0.1;
    wide.nearOffset = 0.02;
    wide.patternStepDegrees = 2;
    QTest::newRow("28 MHz, 6 mm, 21 points over 10 %, neighbours at 2 %, 2 degrees")
        << 28.0 << wide
        << QStringList{"CM Frequency 28 MHz", "CM Element diameter 6 mm, 21 segments each", "CM EL1 428.57 cm",
                       "CM EL2 446.43 cm", "CM EL3 464.29 cm", "CM EL4 492.86 cm", "CM Dipole 510.71 cm",
                       "CM Reflect 535.71 cm", "CM EA 214.29 cm", "CM EB 160.71 cm", "CM EC 107.14 cm",
                       "CM ED 107.14 cm", "CM EE 171.43 cm", "CM Longueur 760.71 cm",
                       "CE Fed at the centre of Dipole"}
        << QStringList{"FR 0 21 0 0 25.2 0.28", "XQ", "FR 0 3 0 0 27.44 0.56", "XQ", "FR 0 1 0 0 28 0",
                       "RP 0 1 181 1000 90 0 0 2", "RP 0 181 1 1000 0 0 2 0", "EN"};
}

void TestSimulation::computingCards()
{
    QFETCH(double, frequency);
    QFETCH(DeckSettings, settings);
    QFETCH(QStringList, comments);
    QFETCH(QStringList, expected);

    const Deck deck = WriteDeck(BeamGeometry(ComputeDimensions(frequency), 6), settings);
    QCOMPARE(deck.limit, ModelLimit::None);
    // Empty parts are dropped, so the newline at the end leaves no blank last line to upset the
    // count from the end. That the newline is there is checked separately below.
    const QStringList lines = QString::fromStdString(deck.text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The comments open the deck; the cards that make nec2c compute close it,
    // the patterns last, for the design frequency alone.
    QCOMPARE(lines.mid(0, comments.size()), comments);
    // Counted back from the end. The wires and the source between the comments and these cards are
    // left to beamGeometry.
    QCOMPARE(lines.mid(lines.size() - expected.size()), expected);
    QVERIFY(deck.text.ends_with("\n"));
}

// The saved output is of the deck that WriteDeck writes: were the deck to
// change, the reader's tests below would test an output it no longer has.
void TestSimulation::savedDeckIsTheWritersOwn()
{
    // The settings of the saved deck: 5 sweep points and directions 5 degrees apart, the same as
    // figuresFromSavedOutput uses to read its outputs.
    DeckSettings settings = settingsAt(144);
    settings.sweepPoints = 5;
    settings.patternStepDegrees = 5;
    // The text is compared as it stands, so even a change of spacing or of number format fails.
    // The saved deck and the saved outputs belong together and must be renewed together.
    QCOMPARE(WriteDeck(BeamGeometry(ComputeDimensions(144), 6), settings).text,
             savedFile(QStringLiteral("beam144-6mm.nec")));
}

// A deck written by hand from the twelve values the calculator shows, not
// by the program: the writer's wires must be where the hand put them, and
// nec2c must find the same beam in both.
void TestSimulation::deckByHand()
{
    DeckSettings settings = settingsAt(144);
    settings.sweepPoints = 5;
    settings.patternStepDegrees = 5;
    const std::string byHand = savedFile(QStringLiteral("beam144-6mm-by-hand.nec"));
    const Deck written = WriteDeck(BeamGeometry(ComputeDimensions(144), 6), settings);
    QCOMPARE(written.limit, ModelLimit::None);
    // Keeps the GW cards alone: the comments and other cards of the deck written by hand may
    // differ without the antenna being another one.
    const auto wires = [](const std::string &deck) {
        std::vector<std::vector<std::string>> result;
        for (const auto &card : cards(deck)) {
            if (!card.empty() && card[0] == "GW")
                result.push_back(card);
        }
        return result;
    };
    const auto handWires = wires(byHand), writtenWires = wires(written.text);
    QCOMPARE(writtenWires.size(), handWires.size());
    for (std::size_t i = 0; i < handWires.size(); ++i) {
        QCOMPARE(writtenWires[i].size(), std::size_t(10));
        QCOMPARE(handWires[i].size(), std::size_t(10));
        // The tag and segment count, then X1 Y1 Z1, X2 Y2 Z2 and the radius.
        for (std::size_t k = 1; k < 10; ++k) {
            QVERIFY2(std::fabs(cardNumber(writtenWires[i][k]) - cardNumber(handWires[i][k])) <= 1e-9,
                     qPrintable(QStringLiteral("wire %1, field %2: the writer's %3, by hand %4")
                                    .arg(i + 1)
                                    .arg(k + 1)
                                    .arg(QString::fromStdString(writtenWires[i][k]),
                                         QString::fromStdString(handWires[i][k]))));
        }
    }

    // Runs nec2c on the text as given, so the deck written by hand goes in unchanged. Both runs
    // share the settings, which have to suit both decks. The error of ComputeFigures is left to
    // the caller to check.
    const auto figuresOf = [&settings](const std::string &deck) {
        const NecRun run = RunNec2c(deck);
        if (!run.failure.isEmpty())
            qFatal("%s", qPrintable(run.failure));
        return ComputeFigures(ReadNecOutput(run.output), settings, Feed::Dipole);
    };
    const SimulationFigures fromHand = figuresOf(byHand), fromWriter = figuresOf(written.text);
    QCOMPARE(fromHand.error, ReadError::None);
    QCOMPARE(fromWriter.error, ReadError::None);
    qInfo("by hand: %s", qPrintable(describe(fromHand.figures)));
    // The texts are compared, not the numbers behind them: the decks may differ by up to 1e-9 in a
    // coordinate, and the last bits of the results with them.
    QCOMPARE(describe(fromWriter.figures), describe(fromHand.figures));
}

void TestSimulation::modelLimits_data()
{
    QTest::addColumn<Geometry>("geometry");
    QTest::addColumn<DeckSettings>("settings");
    QTest::addColumn<ModelLimit>("expected");
    QTest::addColumn<bool>("extendedKernel");

    const auto beam = [](double frequency, double diameter) {
        return BeamGeometry(ComputeDimensions(frequency), diameter);
    };
    // The shortest element, 83.33 cm, has segments of 83.33 / 21 = 3.97 cm, or 6.6 diameters, so
    // the ordinary kernel will do.
    QTest::newRow("144 MHz, 6 mm: 4.0 cm segments, over 4 diameters")
        << beam(144, 6) << settingsAt(144) << ModelLimit::None << false;
    // EL1 is about 27.8 cm at 432 MHz, so its segments are 1.32 cm, only 1.3 diameters. That is
    // still accepted, but with the EK card.
    QTest::newRow("432 MHz, 10 mm: 1.3 cm segments, the extended kernel")
        << beam(432, 10) << settingsAt(432) << ModelLimit::None << true;
    // EL1 is about 9.26 cm here, and over 21 segments that is 4.4 mm, less than the diameter of 6
    // mm.
    QTest::newRow("1296 MHz, 6 mm: 4.4 mm segments")
        << beam(1296, 6) << settingsAt(1296) << ModelLimit::DiameterAgainstSegment << false;
    // With 5 segments the shortest are still 5.6 cm, 3.7 times the diameter, so it is the spacing
    // that fails and not the segment. The closest elements, 6.94 cm apart, are 4.6 diameters from
    // each other.
    QTest::newRow("432 MHz, 15 mm, 5 segments: 6.94 cm spacings")
        << beam(432, 15) << settingsAt(432, 5) << ModelLimit::DiameterAgainstSpacing << false;
    // The circumference is 0.251 m against a wavelength of 2.08 m, or 0.12 of it. A dipole alone
    // has no spacing to fail first, and 11 segments of 9.5 cm are still longer than the diameter.
    QTest::newRow("a dipole of 80 mm at 144 MHz, circumference a tenth of a wavelength")
        << halfWaveDipole(144, 80) << settingsAt(144, 11) << ModelLimit::DiameterAgainstWavelength << false;
    // The reflector's 104.17 cm over 3 is 34.7 cm, a sixth of the wavelength.
    QTest::newRow("144 MHz, 6 mm, 3 segments of 35 cm")
        << beam(144, 6) << settingsAt(144, 3) << ModelLimit::SegmentAgainstWavelength << false;
    // An even count has no centre segment on which to put the source.
    QTest::newRow("an even segment count") << beam(144, 6) << settingsAt(144, 20) << ModelLimit::InvalidInput
                                           << false;
    QTest::newRow("no diameter") << beam(144, 0) << settingsAt(144) << ModelLimit::InvalidInput << false;
    QTest::newRow("a negative diameter") << beam(144, -6) << settingsAt(144) << ModelLimit::InvalidInput << false;
    QTest::newRow("no frequency: dimensions of 0") << beam(kInfinity, 6) << settingsAt(kInfinity)
                                                   << ModelLimit::InvalidInput << false;
    QTest::newRow("a frequency that is not a number") << beam(144, 6) << settingsAt(kNaN)
                                                      << ModelLimit::InvalidInput << false;
    DeckSettings onePoint = settingsAt(144);
    // The step of a sweep is its width over the number of points less one, which one point would
    // make a division by zero.
    onePoint.sweepPoints = 1;
    QTest::newRow("a sweep of one point") << beam(144, 6) << onePoint << ModelLimit::InvalidInput << false;
    DeckSettings oddStep = settingsAt(144);
    // 360 is not a multiple of 7, so a cut with this step would neither close on itself nor have a
    // direction at 180 degrees, straight behind.
    oddStep.patternStepDegrees = 7;
    QTest::newRow("a pattern step of 7 degrees") << beam(144, 6) << oddStep << ModelLimit::InvalidInput << false;
}

void TestSimulation::modelLimits()
{
    QFETCH(Geometry, geometry);
    QFETCH(DeckSettings, settings);
    QFETCH(ModelLimit, expected);
    QFETCH(bool, extendedKernel);

    // CheckModel asked directly and WriteDeck must give the same verdict, so that a caller may ask
    // before writing.
    QCOMPARE(CheckModel(geometry, settings), expected);
    const Deck deck = WriteDeck(geometry, settings);
    QCOMPARE(deck.limit, expected);
    // Nothing to simulate beyond the limits.
    QCOMPARE(deck.text.empty(), expected != ModelLimit::None);
    // One EK card where the extended kernel is wanted, otherwise none. A rejected model has an
    // empty text, so its rows expect false whatever the thickness.
    QCOMPARE(cardLines(deck.text, "EK").size(), std::size_t(extendedKernel ? 1 : 0));
}

void TestSimulation::readsSavedOutput_data()
{
    QTest::addColumn<QString>("file");
    // A change to nec2c's output as it was saved: every match of a pattern
    // replaced, as QString::replace does.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<ReadError>("error");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<double>>("frequencies");
    QTest::addColumn<std::complex<double>>("lastImpedance");
    QTest::addColumn<QList<int>>("lastPatternSizes");

    // In the order in which the deck asks for them: five of the sweep, three of the neighbours,
    // then the design frequency. 144 comes three times and must be kept three times.
    const QList<double> beamFrequencies{136.8, 140.4, 144, 147.6, 151.2, 142.56, 144, 145.44, 144};
    const std::complex<double> beamImpedance(17.902, 1.6665);
    // Each output as each version of nec2c printed it: Debian 12's 1.3 and
    // Debian 13's 1.3.1.
    for (const char *version : kNec2cVersions) {
        const auto saved = [version](const char *deck) { return savedOutputName(deck, version); };
        QTest::addRow("nec2c %s: a beam, its sweep, neighbours and two cuts at 5 degrees", version)
            << saved("beam144-6mm") << QString() << QString() << ReadError::None << QString() << beamFrequencies
            << beamImpedance << QList<int>{73, 73};
        // Takes out the blank lines between the last pattern and the echo of the next card, so the
        // reader must see the end of the table without them.
        QTest::addRow("nec2c %s: the last pattern running into the echo of EN", version)
            << saved("beam144-6mm") << R"(\n+(  DATA CARD No: +\d+ EN))" << R"(\n\1)" << ReadError::None
            << QString() << beamFrequencies << beamImpedance << QList<int>{73, 73};
        QTest::addRow("nec2c %s: impedances only, the last power budget running into the echo of EN", version)
            << saved("impedance-only") << QString() << QString() << ReadError::None << QString()
            << QList<double>{136.8, 144, 151.2, 142.56, 144, 145.44} << std::complex<double>(81.328, 59.978)
            << QList<int>{};
        // As in the other rows with an error, no frequency is expected: the reader must hand back
        // no partial results.
        QTest::addRow("nec2c %s: a failed run, a source on a wire that is not there", version)
            << saved("failed-run") << QString() << QString() << ReadError::RunFailed << "NO SEGMENT HAS AN ITAG OF 7"
            << QList<double>{} << std::complex<double>() << QList<int>{};
        QTest::addRow("nec2c %s: an empty pattern", version)
            << saved("empty-pattern") << QString() << QString() << ReadError::EmptyPattern << QString()
            << QList<double>{} << std::complex<double>() << QList<int>{};
    }
    // Keeps the output up to the line for 90 degrees and drops the rest; [\s\S] is used because a
    // dot does not match a newline. With no final run time the run counts as failed, and the last
    // line that was printed becomes the message.
    QTest::newRow("a run cut short in a pattern")
        << "beam144-6mm.nec2c-1.3.out" << R"((\n   90.00     90.00 [^\n]*)[\s\S]*)" << R"(\1)" << ReadError::RunFailed
        << "90.00     90.00   -999.99  -999.99  -999.99      0.0000      0.00         1.3482E-12   -153.27  "
           "1.3482E-12   -153.27" << QList<double>{}
        << std::complex<double>() << QList<int>{};
    // Everything is there but the mark of a finished run. That alone must be enough for a failure,
    // with the altered last line as the message.
    QTest::newRow("a run without its run time") << "beam144-6mm.nec2c-1.3.out" << R"(TOTAL RUN TIME)" << "RUN"
                                                << ReadError::RunFailed << "RUN: 30 msec" << QList<double>{}
                                                << std::complex<double>() << QList<int>{};
    // Written as "nan", the gain could still be accepted by a number parser, so the reader must
    // refuse values that are not finite. The message is the offending line, without the blanks
    // around it.
    QTest::newRow("a gain that is not a number")
        << "beam144-6mm.nec2c-1.3.out" << R"(( 90.00    180.00   -999.99) +-15.15 +-15.15)" << R"(\1      nan      nan)"
        << ReadError::Malformed << "90.00    180.00   -999.99      nan      nan      0.0000    -90.00 LINEAR  1.1735E-23    -82.42  "
           "2.2529E-01     97.58"
        << QList<double>{} << std::complex<double>() << QList<int>{};
    QTest::newRow("an impedance that is infinite")
        << "impedance-only.nec2c-1.3.out" << R"( 7\.8865E\+01 )" << " inf " << ReadError::Malformed
        << "1    11  1.0000E+00  0.0000E+00  9.5954E-03 -5.4403E-03  inf  4.4714E+01  9.5954E-03 -5.4403E-03  "
           "4.7977E-03"
        << QList<double>{} << std::complex<double>() << QList<int>{};
    // Renames the headings, so the impedance tables are no longer recognised. No single line is to
    // blame here, so the message is a description instead of a quotation.
    QTest::newRow("a frequency without its input impedance")
        << "impedance-only.nec2c-1.3.out" << R"(ANTENNA INPUT PARAMETERS)" << "ANTENNA" << ReadError::Malformed
        << "il y manque l'impédance d'entrée à l'une des fréquences" << QList<double>{} << std::complex<double>() << QList<int>{};
    // An empty output has no final run time, hence a failed run, and no last line to quote, hence
    // an empty message.
    QTest::newRow("nothing at all") << "impedance-only.nec2c-1.3.out" << R"([\s\S]*)" << QString() << ReadError::RunFailed
                                    << QString() << QList<double>{} << std::complex<double>() << QList<int>{};
    // Unlike the row above, the run time stays: the run did finish, but it has nothing to show,
    // which is an error of its own kind.
    QTest::newRow("a run that computed nothing")
        << "impedance-only.nec2c-1.3.out" << R"(FREQUENCY :[\s\S]*(TOTAL RUN TIME))" << R"(\1)" << ReadError::NoResults
        << QString() << QList<double>{} << std::complex<double>() << QList<int>{};
}

void TestSimulation::readsSavedOutput()
{
    QFETCH(QString, file);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(ReadError, error);
    QFETCH(QString, message);
    QFETCH(QList<double>, frequencies);
    QFETCH(std::complex<double>, lastImpedance);
    QFETCH(QList<int>, lastPatternSizes);

    QString text = QString::fromStdString(savedFile(file));
    if (!pattern.isEmpty()) {
        const QString saved = text;
        text.replace(QRegularExpression(pattern), replacement);
        // Without this, a pattern that no longer matches would leave the output as it was, and the
        // row would not test the change that its name announces.
        QVERIFY2(text != saved, "the change to the saved output changed nothing");
    }
    const NecOutput output = ReadNecOutput(text.toStdString());
    QCOMPARE(output.error, error);
    QCOMPARE(QString::fromStdString(output.message), message);
    QCOMPARE(output.frequencies.size(), std::size_t(frequencies.size()));
    for (std::size_t i = 0; i < output.frequencies.size(); ++i)
        QCOMPARE(output.frequencies[i].frequencyMHz, frequencies[qsizetype(i)]);
    // The rows that expect an error or no frequencies end here, since back() needs at least one
    // element.
    if (output.frequencies.empty())
        return;
    const FrequencyResult &last = output.frequencies.back();
    QCOMPARE(last.impedanceOhms, lastImpedance);
    QCOMPARE(last.patterns.size(), std::size_t(lastPatternSizes.size()));
    for (std::size_t i = 0; i < last.patterns.size(); ++i)
        QCOMPARE(last.patterns[i].size(), std::size_t(lastPatternSizes[qsizetype(i)]));
    // Only the beam's outputs have both cuts; the one with impedances alone has no pattern to look
    // into.
    if (last.patterns.size() == 2) {
        // The first and last directions of each cut, E then H, as printed.
        const Pattern &e = last.patterns[0], &h = last.patterns[1];
        // The E cut turns in phi at theta 90 and the H cut in theta at phi 0. Both go the full 360
        // degrees, so the first direction comes again as the last, which makes 73 directions and
        // not 72.
        QCOMPARE(e.front().phiDegrees, 0.0);
        QCOMPARE(e.back().phiDegrees, 360.0);
        QCOMPARE(e.front().thetaDegrees, 90.0);
        QCOMPARE(h.back().thetaDegrees, 360.0);
        QCOMPARE(h.back().phiDegrees, 0.0);
        // Index 36 is 180 degrees, straight behind. The elements are horizontal, so the vertical
        // part has no field, which nec2c prints as -999.99, and the total equals the horizontal
        // part.
        QCOMPARE(e[36].totalDbi, -15.15);
        QCOMPARE(e[36].horizontalDbi, -15.15);
        QCOMPARE(e[36].verticalDbi, -999.99);
    }
}

void TestSimulation::figuresFromSavedOutput_data()
{
    QTest::addColumn<QString>("file");
    // A change to the saved output, as readsSavedOutput makes them.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<Feed>("feed");
    QTest::addColumn<ReadError>("error");
    QTest::addColumn<std::complex<double>>("impedance");
    // NaN in the rows that expect an error: the test returns before it would compare it.
    QTest::addColumn<double>("frontToBack");

    for (const char *version : kNec2cVersions) {
        const QString saved = savedOutputName("beam144-6mm", version);
        QTest::addRow("nec2c %s: the dipole on 50 ohms", version)
            << saved << QString() << QString() << Feed::Dipole << ReadError::None
            << std::complex<double>(17.902, 1.6665) << 25.14;
        // A folded dipole multiplies the impedance by 4: 17.902 × 4 = 71.608 and 1.6665 × 4 =
        // 6.666. The line of 200 ohms is also 4 times 50, so the test can expect the same SWRs for
        // both feeds.
        QTest::addRow("nec2c %s: a folded dipole on 200 ohms", version)
            << saved << QString() << QString() << Feed::FoldedDipole << ReadError::None
            << std::complex<double>(71.608, 6.666) << 25.14;
        QTest::addRow("nec2c %s: a failed run", version)
            << savedOutputName("failed-run", version) << QString() << QString() << Feed::Dipole
            << ReadError::RunFailed << std::complex<double>() << kNaN;
    }
    // Puts the printed value for no field in the direction at 180 degrees. The ratio must then be
    // infinite, not 9.99 + 999.99 dB.
    QTest::newRow("no field straight behind")
        << "beam144-6mm.nec2c-1.3.out" << R"(( 90.00    180.00   -999.99) +-15.15 +-15.15)" << R"(\1  -999.99  -999.99)"
        << Feed::Dipole << ReadError::None << std::complex<double>(17.902, 1.6665) << kInfinity;
    // Without a field forward there is nothing to refer the ratio and the beamwidths to, so this
    // is an error and not a figure.
    QTest::newRow("no field forward")
        << "beam144-6mm.nec2c-1.3.out" << R"(( 90.00      0.00   -999.99) +9.99 +9.99)" << R"(\1  -999.99  -999.99)"
        << Feed::Dipole << ReadError::Malformed << std::complex<double>() << kNaN;
    // The reader accepts this output, as readsSavedOutput shows; it is ComputeFigures that cannot
    // do without the two cuts.
    QTest::newRow("impedances but no patterns") << "impedance-only.nec2c-1.3.out" << QString() << QString() << Feed::Dipole
                                                << ReadError::Malformed << std::complex<double>() << kNaN;
}

// The figures as read by hand from the saved output of the 144 MHz beam of
// 6 mm elements, whose sweep has 5 points, its patterns a direction every 5°.
void TestSimulation::figuresFromSavedOutput()
{
    QFETCH(QString, file);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(Feed, feed);
    QFETCH(ReadError, error);
    QFETCH(std::complex<double>, impedance);
    QFETCH(double, frontToBack);

    QString text = QString::fromStdString(savedFile(file));
    if (!pattern.isEmpty()) {
        const QString saved = text;
        text.replace(QRegularExpression(pattern), replacement);
        QVERIFY2(text != saved, "the change to the saved output changed nothing");
    }
    // These must be the settings of the saved deck, with 5 points and 5 degrees, or the results
    // would not be found where they are expected.
    DeckSettings settings = settingsAt(144);
    settings.sweepPoints = 5;
    settings.patternStepDegrees = 5;
    const SimulationFigures result = ComputeFigures(ReadNecOutput(text.toStdString()), settings, feed);
    QCOMPARE(result.error, error);
    // After an expected error the figures are not looked at.
    if (error != ReadError::None)
        return;
    const Figures &figures = result.figures;
    COMPARE_WITHIN(figures.forwardGainDbi, 9.99, 1e-12);
    // Forward 9.99 dBi, behind -15.15 dBi.
    if (std::isinf(frontToBack))
        QCOMPARE(figures.frontToBackDb, frontToBack);
    else
        COMPARE_WITHIN(figures.frontToBackDb, frontToBack, 1e-12);
    COMPARE_WITHIN(figures.feedImpedanceOhms.real(), impedance.real(), 1e-9);
    COMPARE_WITHIN(figures.feedImpedanceOhms.imag(), impedance.imag(), 1e-9);
    // 17.902 + j1.6665, 20.447 - j7.9524 and 15.504 + j12.230 ohms on 50 ohms.
    COMPARE_WITHIN(figures.standingWaveRatio, 2.796542281, 1e-8);
    COMPARE_WITHIN(figures.standingWaveRatioBelow, 2.519191962, 1e-8);
    COMPARE_WITHIN(figures.standingWaveRatioAbove, 3.437054937, 1e-8);
    // Of 136.8 to 151.2 MHz, 23.848 - j20.436 ohms at 140.4 MHz.
    COMPARE_WITHIN(figures.bestStandingWaveRatio, 2.528291085, 1e-8);
    COMPARE_WITHIN(figures.bestFrequencyMHz, 140.4, 1e-9);
    // E plane: 7.57 dBi at 25°, 6.46 at 30°, either side; H plane: 7.40 at
    // 35° from forward, 6.50 at 40°.
    QVERIFY(figures.beamwidthEDegrees && figures.beamwidthHDegrees);
    // The level sought is 9.99 - 3 = 6.99 dBi. From 7.57 at 25° it is 0.58 down, out of the 1.11
    // to the next direction, so the half width is 25 + 5 × 0.58 / 1.11 = 27.6°, and the whole
    // 55.2°.
    COMPARE_WITHIN(*figures.beamwidthEDegrees, 2 * (25 + 5 * 0.58 / 1.11), 1e-9);
    // In the same way 7.40 - 6.99 = 0.41 out of 0.90 gives 37.3°, and the whole 74.6°.
    COMPARE_WITHIN(*figures.beamwidthHDegrees, 2 * (35 + 5 * 0.41 / 0.90), 1e-9);
}

void TestSimulation::standingWaveRatio_data()
{
    QTest::addColumn<std::complex<double>>("load");
    QTest::addColumn<double>("line");
    QTest::addColumn<double>("expected");

    QTest::newRow("matched") << std::complex<double>(50, 0) << 50.0 << 1.0;
    QTest::newRow("twice the line") << std::complex<double>(100, 0) << 50.0 << 2.0;
    QTest::newRow("half the line") << std::complex<double>(25, 0) << 50.0 << 2.0;
    // The reflection coefficient is j50 / (100 + j50), of magnitude 0.447, and 1.447 / 0.553 =
    // 2.618.
    QTest::newRow("50 + j50 on 50") << std::complex<double>(50, 50) << 50.0 << 2.618033988749895;
    // The magnitude of (-20 - j40) / (80 - j40) is 44.7 / 89.4 = 0.5, so the SWR is 1.5 / 0.5 = 3.
    // The sign of the reactance makes no difference.
    QTest::newRow("30 - j40 on 50") << std::complex<double>(30, -40) << 50.0 << 3.0;
    QTest::newRow("matched on 200") << std::complex<double>(200, 0) << 200.0 << 1.0;
    // A short reflects everything: the coefficient has magnitude 1, and the SWR has no bound. The
    // same goes for the pure reactance below.
    QTest::newRow("a short") << std::complex<double>(0, 0) << 50.0 << kInfinity;
    QTest::newRow("a pure reactance") << std::complex<double>(0, 30) << 50.0 << kInfinity;
    // Here the magnitude is 55 / 45, more than 1, and the usual formula would give a negative SWR.
    // It must be infinite instead.
    QTest::newRow("a negative resistance") << std::complex<double>(-5, 0) << 50.0 << kInfinity;
}

void TestSimulation::standingWaveRatio()
{
    QFETCH(std::complex<double>, load);
    QFETCH(double, line);
    QFETCH(double, expected);

    // Infinity is compared apart, because infinity less infinity is NaN, which no tolerance
    // accepts.
    const double actual = StandingWaveRatio(load, line);
    if (std::isinf(expected))
        QCOMPARE(actual, expected);
    else
        COMPARE_WITHIN(actual, expected, 1e-12);
}

// A half-wave dipole of thin wire: the textbook's 2.15 dBi and 73 + j42.5
// ohms, which NEC-2 gives a little above for a wire of finite thickness.
void TestSimulation::dipoleAgainstTextbook()
{
    const Figures figures = simulate(halfWaveDipole(144, 0.2), settingsAt(144));
    qInfo("half-wave dipole, 144 MHz, 0.2 mm: %s", qPrintable(describe(figures)));
    COMPARE_WITHIN(figures.forwardGainDbi, 2.15, 0.02);
    // The impedance is held twice: to 0.1 ohm of the value expected from nec2c, which catches a
    // change in the deck, and below to 10 % of the textbook's, which catches a deck that is wrong
    // as a whole. 78.9 is 5.8 above 73.1, within the 7.3 allowed.
    COMPARE_WITHIN(figures.feedImpedanceOhms.real(), 78.9, 0.1);
    COMPARE_WITHIN(figures.feedImpedanceOhms.imag(), 44.8, 0.1);
    COMPARE_WITHIN(figures.feedImpedanceOhms.real(), 73.1, 0.1 * 73.1);
    COMPARE_WITHIN(figures.feedImpedanceOhms.imag(), 42.5, 0.1 * 42.5);
    // As much behind as in front; round in the H plane; 78° in the E plane.
    COMPARE_WITHIN(figures.frontToBackDb, 0.0, 1e-12);
    QVERIFY(figures.beamwidthEDegrees);
    COMPARE_WITHIN(*figures.beamwidthEDegrees, 78.0, 1.0);
    // The H plane's pattern is round and does not drop by 3 dB anywhere, so the beamwidth must be
    // absent, not 0 or 360.
    QVERIFY(!figures.beamwidthHDegrees);
}

void TestSimulation::beamAsNec2cComputesIt_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("diameter");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("frontToBack");
    QTest::addColumn<std::complex<double>>("impedance");
    // This column and the three that follow go together: the test looks for NaN in this one alone,
    // so a row gives all four or none.
    QTest::addColumn<double>("bestSwr");
    QTest::addColumn<double>("bestFrequency");
    QTest::addColumn<double>("beamwidthE");
    QTest::addColumn<double>("beamwidthH");

    // As measured beside this program with nec2c 1.3 on the same deck, 21
    // segments an element; where not, NaN.
    QTest::newRow("144 MHz, 6 mm") << 144.0 << 6.0 << 9.99 << 25.1 << std::complex<double>(17.9, 1.6) << 2.48
                                   << 141.6 << 55.0 << 75.0;
    QTest::newRow("144 MHz, 4 mm") << 144.0 << 4.0 << 9.84 << 32.7 << std::complex<double>(21.1, -4.7) << kNaN
                                   << kNaN << kNaN << kNaN;
    // As this deck gave with nec2c 1.3, elements thick enough for the
    // extended kernel.
    QTest::newRow("432 MHz, 10 mm") << 432.0 << 10.0 << 9.48 << 11.4 << std::complex<double>(15.0, 29.0) << kNaN
                                    << kNaN << kNaN << kNaN;
}

void TestSimulation::beamAsNec2cComputesIt()
{
    QFETCH(double, frequency);
    QFETCH(double, diameter);
    QFETCH(double, gain);
    QFETCH(double, frontToBack);
    QFETCH(std::complex<double>, impedance);
    QFETCH(double, bestSwr);
    QFETCH(double, bestFrequency);
    QFETCH(double, beamwidthE);
    QFETCH(double, beamwidthH);

    const Figures figures = simulate(BeamGeometry(ComputeDimensions(frequency), diameter), settingsAt(frequency));
    qInfo("%g MHz, %g mm: %s", frequency, diameter, qPrintable(describe(figures)));
    // The reference's own rounding: to hundredths of a dB, tenths of an ohm,
    // of a dB of F/B and of a MHz, whole degrees; the sweep's step is 0.36 MHz.
    COMPARE_WITHIN(figures.forwardGainDbi, gain, 0.005);
    COMPARE_WITHIN(figures.frontToBackDb, frontToBack, 0.1);
    COMPARE_WITHIN(figures.feedImpedanceOhms.real(), impedance.real(), 0.1);
    COMPARE_WITHIN(figures.feedImpedanceOhms.imag(), impedance.imag(), 0.1);
    // NaN marks a row without reference values for the sweep and the beamwidths. It has to be
    // tested with isnan, as NaN is not equal even to itself.
    if (!std::isnan(bestSwr)) {
        COMPARE_WITHIN(figures.bestStandingWaveRatio, bestSwr, 0.01);
        // The best frequency can only be a point of the sweep, so the tolerance is a little over
        // half a step: near 141.6 the points are 141.48, which passes, and 141.84, which does not.
        COMPARE_WITHIN(figures.bestFrequencyMHz, bestFrequency, 0.2);
        // Both must be present before they are dereferenced below.
        QVERIFY(figures.beamwidthEDegrees && figures.beamwidthHDegrees);
        COMPARE_WITHIN(*figures.beamwidthEDegrees, beamwidthE, 1.0);
        COMPARE_WITHIN(*figures.beamwidthHDegrees, beamwidthH, 1.0);
    }
}

// Two beams are scaled copies when frequency times diameter is the same. 28 × 20 = 560 against 144
// × 4 = 576 is 3 % off, while 72 × 10 and 144 × 5 are both 720; the tolerance on the front-to-back
// ratio is wider for the first pair.
void TestSimulation::scaleInvariance_data()
{
    QTest::addColumn<double>("lowFrequency");
    QTest::addColumn<double>("lowDiameter");
    QTest::addColumn<double>("highFrequency");
    QTest::addColumn<double>("highDiameter");
    QTest::addColumn<double>("frontToBackTolerance");

    // Diameters in the ratio of the frequencies, within 3 %: F/B, the depth
    // of a null, moves the most.
    QTest::newRow("28 MHz, 20 mm against 144 MHz, 4 mm") << 28.0 << 20.0 << 144.0 << 4.0 << 1.0;
    // Exactly, but for the rounding of the dimensions to hundredths of a cm.
    QTest::newRow("72 MHz, 10 mm against 144 MHz, 5 mm") << 72.0 << 10.0 << 144.0 << 5.0 << 0.2;
}

// Maxwell's equations in free space have no scale of their own: the same
// antenna in wavelengths gives the same figures.
void TestSimulation::scaleInvariance()
{
    QFETCH(double, lowFrequency);
    QFETCH(double, lowDiameter);
    QFETCH(double, highFrequency);
    QFETCH(double, highDiameter);
    QFETCH(double, frontToBackTolerance);

    // Each beam gets its dimensions and its sweep from its own frequency, with the same number of
    // segments, so the two decks describe the same antenna in wavelengths.
    const Figures low = simulate(BeamGeometry(ComputeDimensions(lowFrequency), lowDiameter), settingsAt(lowFrequency));
    const Figures high =
        simulate(BeamGeometry(ComputeDimensions(highFrequency), highDiameter), settingsAt(highFrequency));
    qInfo("%g MHz, %g mm: %s", lowFrequency, lowDiameter, qPrintable(describe(low)));
    qInfo("%g MHz, %g mm: %s", highFrequency, highDiameter, qPrintable(describe(high)));
    COMPARE_WITHIN(low.forwardGainDbi, high.forwardGainDbi, 0.05);
    COMPARE_WITHIN(low.frontToBackDb, high.frontToBackDb, frontToBackTolerance);
    COMPARE_WITHIN(low.feedImpedanceOhms.real(), high.feedImpedanceOhms.real(), 0.6);
    COMPARE_WITHIN(low.feedImpedanceOhms.imag(), high.feedImpedanceOhms.imag(), 0.6);
    // Where the SWR curve is flat, one sweep step apart.
    const DeckSettings settings;
    // The best frequencies are compared as fractions of the design frequency. The default sweep
    // has 41 points over 5 % either side, so one step is 2 × 0.05 / 40 = 0.0025; the 1e-9 lets a
    // difference of exactly one step through in spite of rounding.
    COMPARE_WITHIN(low.bestFrequencyMHz / lowFrequency, high.bestFrequencyMHz / highFrequency,
                   2 * settings.sweepSpan / (settings.sweepPoints - 1) + 1e-9);
}

// No application object is needed: nec2c is waited for with waitForFinished, which works without
// an event loop. The moc file follows because the class with Q_OBJECT is defined in this source
// file.
QTEST_APPLESS_MAIN(TestSimulation)
#include "tst_simulation.moc"
