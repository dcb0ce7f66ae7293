// SPDX-License-Identifier: GPL-3.0-or-later
#include "report.h"

#include "numbers.h"

#include <array>
#include <cctype>
#include <cmath>

namespace simulation {

namespace {

constexpr std::string_view kMinus = "\u2212";

std::string megahertz(double frequencyMHz)
{
    // The sweep's frequencies fall on hundredths of a MHz at the bands a
    // builder uses; more digits say nothing to them.
    return FrenchNumber(frequencyMHz, 2) + " MHz";
}

std::string impedance(std::complex<double> ohms)
{
    const double reactance = std::round(ohms.imag() * 10) / 10;
    return FrenchDecimal(ohms.real(), 1) + (reactance < 0 ? " " + std::string(kMinus) + " j" : " + j")
           + FrenchDecimal(std::fabs(reactance), 1) + " \u03A9";
}

std::string beamwidth(const std::optional<double> &degrees)
{
    return degrees ? FrenchDecimal(*degrees, 0) + "\u00B0" : std::string("non définie");
}

std::string percent(double fraction)
{
    return FrenchDecimal(fraction * 100, 1) + " %";
}

} // namespace

std::string FrenchDecimal(double value, int decimals)
{
    std::string text = decimal::Fixed(std::fabs(value), decimals);
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    for (char &c : text) {
        if (c == '.')
            c = ',';
    }
    return (value < 0 && !zero ? std::string(kMinus) : std::string()) + text;
}

std::string FrenchNumber(double value, int decimals)
{
    std::string text = FrenchDecimal(value, decimals);
    if (text.find(',') != std::string::npos) {
        while (text.ends_with('0'))
            text.pop_back();
        if (text.ends_with(','))
            text.pop_back();
    }
    return text;
}

namespace {

// A letter or digit of a word, as a regular expression's \\b sees one: a
// byte of UTF-8 beyond ASCII, such as the "à" in "à −3 dB", ends a word.
bool inWord(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 && (std::isalnum(byte) || c == '_');
}

} // namespace

std::string SpokenText(std::string_view shown)
{
    struct Said
    {
        std::string_view shown;
        std::string_view spoken;
        // Whether it is said so only as a word of its own.
        bool word;
    };
    // "dBi" before "dB", which begins it.
    static constexpr Said kSaid[] = {
        {"dBi", "décibels isotropes", true},
        {"dB", "décibels", true},
        {"\u03A9", "ohms", false},
        {"\u2212", "moins ", false},
    };
    std::string spoken;
    spoken.reserve(shown.size() + 16);
    std::size_t i = 0;
    while (i < shown.size()) {
        const Said *found = nullptr;
        for (const Said &said : kSaid) {
            if (shown.substr(i, said.shown.size()) != said.shown)
                continue;
            const std::size_t end = i + said.shown.size();
            if (said.word && ((i > 0 && inWord(shown[i - 1])) || (end < shown.size() && inWord(shown[end]))))
                continue;
            found = &said;
            break;
        }
        if (found) {
            spoken += found->spoken;
            i += found->shown.size();
        } else {
            spoken += shown[i++];
        }
    }
    return spoken;
}

std::string StandingWaveRatioText(double swr)
{
    return std::isfinite(swr) ? FrenchDecimal(swr, 2) : std::string("infini");
}

std::vector<FigureLine> FigureLines(const Figures &figures, const DeckSettings &settings, Feed feed)
{
    const double f = settings.frequencyMHz;
    const std::string line = FrenchDecimal(ReferenceImpedanceOhms(feed), 0) + " \u03A9";
    const std::string near = FrenchDecimal(settings.nearOffset * 100, 0) + " %";
    return {
        {"Gain avant", FrenchDecimal(figures.forwardGainDbi, 2) + " dBi"},
        {"Rapport avant/arrière",
         std::isfinite(figures.frontToBackDb) ? FrenchDecimal(figures.frontToBackDb, 1) + " dB" : "infini"},
        {"Impédance", impedance(figures.feedImpedanceOhms)},
        {"ROS sur " + line + " à " + megahertz(f), StandingWaveRatioText(figures.standingWaveRatio)},
        {"ROS à " + megahertz(f * (1 - settings.nearOffset)) + " (" + std::string(kMinus) + near + ")",
         StandingWaveRatioText(figures.standingWaveRatioBelow)},
        {"ROS à " + megahertz(f * (1 + settings.nearOffset)) + " (+" + near + ")",
         StandingWaveRatioText(figures.standingWaveRatioAbove)},
        {"ROS le plus bas", StandingWaveRatioText(figures.bestStandingWaveRatio) + " à " + megahertz(figures.bestFrequencyMHz)},
        {"Ouverture à " + std::string(kMinus) + "3 dB, plan E", beamwidth(figures.beamwidthEDegrees)},
        {"Ouverture à " + std::string(kMinus) + "3 dB, plan H", beamwidth(figures.beamwidthHDegrees)},
    };
}

std::vector<std::string> Advice(const Figures &figures, const DeckSettings &settings, Feed feed)
{
    std::vector<std::string> sentences;
    const std::string line = FrenchDecimal(ReferenceImpedanceOhms(feed), 0) + " \u03A9";
    if (!(figures.standingWaveRatio < kMatchedStandingWaveRatio))
        sentences.push_back("L'impédance de " + impedance(figures.feedImpedanceOhms) + " ne convient pas au câble de "
                            + line + " (ROS de " + StandingWaveRatioText(figures.standingWaveRatio)
                            + ") : il faut un dispositif d'adaptation entre l'antenne et le câble.");
    const double offset = (figures.bestFrequencyMHz - settings.frequencyMHz) / settings.frequencyMHz;
    if (std::fabs(offset) > kBestMatchOffset)
        sentences.push_back("Le meilleur accord est à " + megahertz(figures.bestFrequencyMHz) + ", "
                            + percent(std::fabs(offset)) + (offset < 0 ? " au-dessous" : " au-dessus")
                            + " de la fréquence de travail.");
    if (figures.frontToBackDb < kPoorFrontToBackDb)
        sentences.push_back("Le rapport avant/arrière est faible avec ce diamètre (" + FrenchDecimal(figures.frontToBackDb, 1)
                            + " dB) : avec les mêmes dimensions, des éléments plus fins le relèvent.");
    return sentences;
}

std::string ModelLimitSentence(ModelLimit limit)
{
    switch (limit) {
    case ModelLimit::None:
        return {};
    case ModelLimit::InvalidInput:
        return "Il faut un diamètre et une fréquence supérieurs à 0 pour simuler l'antenne.";
    case ModelLimit::DiameterAgainstSegment:
        return "Le diamètre est trop grand devant la longueur des segments du modèle : NEC-2 ne peut pas simuler ces éléments.";
    case ModelLimit::DiameterAgainstSpacing:
        return "Le diamètre est trop grand devant l'écart entre deux éléments voisins : le modèle de fils fins ne tient plus.";
    case ModelLimit::DiameterAgainstWavelength:
        return "Le diamètre est trop grand devant la longueur d'onde : le modèle de fils fins ne tient plus.";
    case ModelLimit::SegmentAgainstWavelength:
        return "À cette fréquence, les segments du modèle sont trop longs devant la longueur d'onde : NEC-2 ne peut pas simuler l'antenne.";
    }
    return {};
}

std::string ReadErrorSentence(ReadError error, const std::string &message)
{
    const std::string unread = "La sortie de nec2c n'a pas pu être lue : ";
    switch (error) {
    case ReadError::None:
        return {};
    case ReadError::RunFailed:
        return "nec2c a échoué : " + message;
    case ReadError::EmptyPattern:
        return unread + "un diagramme de rayonnement n'a aucune direction.";
    case ReadError::Malformed:
        return unread + message;
    case ReadError::NoResults:
        return unread + "elle ne donne aucun résultat.";
    }
    return {};
}

} // namespace simulation
