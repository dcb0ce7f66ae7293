// SPDX-License-Identifier: GPL-3.0-or-later
// nec2c_figures NAME COMMAND...: the figures that the simulation window
// shows for three beams, as one NEC-2 program computes them (COMMAND: the
// program, or an emulator's command with the program last), a row of a
// Markdown table each, NAME first; with --header, the table's header alone.
// The last column is a digest of the program's output file with its run
// times and line ends set aside: the same digest, the same output.
#include "deck.h"
#include "figures.h"
#include "necoutput.h"
#include "necrun.h"
#include "report.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>

#include <cstdio>

using namespace simulation;

namespace {

struct Beam
{
    double frequencyMHz;
    double diameterMillimetres;
};

constexpr Beam kBeams[] = {{144, 6}, {432, 10}, {28, 20}};

QString digest(const std::string &output)
{
    QString text = QString::fromStdString(output);
    text.remove(QLatin1Char('\r'));
    text.replace(QRegularExpression(QStringLiteral("\\b\\d+ msec\\b")), QStringLiteral("N msec"));
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--header")}) {
        std::puts("| nec2c | Beam | Gain | F/B | Impedance | SWR | SWR -1 % | SWR +1 % | Lowest SWR | "
                  "Beamwidth E | Beamwidth H | Output |");
        std::puts("|---|---|---|---|---|---|---|---|---|---|---|---|");
        return 0;
    }
    if (arguments.size() < 2) {
        std::fputs("usage: nec2c_figures NAME COMMAND... | --header\n", stderr);
        return 2;
    }
    int status = 0;
    for (const Beam &beam : kBeams) {
        DeckSettings settings;
        settings.frequencyMHz = beam.frequencyMHz;
        const Deck deck = WriteDeck(BeamGeometry(ComputeDimensions(beam.frequencyMHz), beam.diameterMillimetres),
                                    settings);
        std::string row = "| " + arguments.front().toStdString() + " | " + FrenchNumber(beam.frequencyMHz, 2)
                          + " MHz, " + FrenchNumber(beam.diameterMillimetres, 2) + " mm |";
        const NecRun run = deck.limit == ModelLimit::None ? RunNecCommand(arguments.mid(1), deck.text) : NecRun{};
        const SimulationFigures figures = ComputeFigures(ReadNecOutput(run.output), settings, Feed::Dipole);
        if (deck.limit != ModelLimit::None || !run.failure.isEmpty() || figures.error != ReadError::None) {
            const std::string why = deck.limit != ModelLimit::None ? ModelLimitSentence(deck.limit)
                                    : !run.failure.isEmpty()       ? run.failure.toStdString()
                                                                   : ReadErrorSentence(figures.error, figures.message);
            std::printf("%s %s |\n", row.c_str(), why.c_str());
            status = 1;
            continue;
        }
        for (const FigureLine &line : FigureLines(figures.figures, settings, Feed::Dipole))
            row += " " + line.value + " |";
        std::printf("%s %s |\n", row.c_str(), qPrintable(digest(run.output)));
    }
    return status;
}
