// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

#include "decimaltext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace simulation {

namespace {

// A separator as Unicode classes it (Zs, Zl, Zp), or a control that acts as
// one (tab to carriage return, next line): the blanks that may stand around
// a number in a box.
bool isSpace(char16_t c)
{
    return (c >= u'\t' && c <= u'\r') || c == u' ' || c == u'\u0085' || c == u'\u00A0' || c == u'\u1680'
           || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u2028' || c == u'\u2029' || c == u'\u202F'
           || c == u'\u205F' || c == u'\u3000';
}

std::string utf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // a lone half of a pair
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Whether the lowest SWR of the sweep lies at one of its ends: the true
// lowest may then lie beyond.
bool bestAtAnEnd(const Figures &figures, const DeckSettings &settings)
{
    const double step = settings.frequencyMHz * 2 * settings.sweepSpan / (settings.sweepPoints - 1);
    const double low = settings.frequencyMHz * (1 - settings.sweepSpan);
    const double high = settings.frequencyMHz * (1 + settings.sweepSpan);
    return std::fabs(figures.bestFrequencyMHz - low) < step / 2 || std::fabs(figures.bestFrequencyMHz - high) < step / 2;
}

} // namespace

std::string FeedName(Feed feed)
{
    return feed == Feed::Dipole ? "dipôle sur 50 Ω" : "dipôle replié sur 200 Ω";
}

std::string EngineFailureSentence(EngineFailure failure)
{
    switch (failure) {
    case EngineFailure::Crashed:
        return "nec2c s'est arrêté brutalement pendant la simulation.";
    case EngineFailure::Unavailable:
        return "Le moteur de simulation nec2c n'a pas pu être téléchargé : vérifiez la connexion, puis simulez à nouveau.";
    }
    return {};
}

bool MoreThanTheNumber(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const std::size_t start = i;
    bool point = false;
    for (; i < text.size() && ((text[i] >= u'0' && text[i] <= u'9') || (text[i] == u'.' && !point)); ++i)
        point = point || text[i] == u'.';
    std::u16string_view rest = text.substr(i);
    while (!rest.empty() && isSpace(rest.front()))
        rest.remove_prefix(1);
    while (!rest.empty() && isSpace(rest.back()))
        rest.remove_suffix(1);
    return i > start && !rest.empty() && rest != u"mm";
}

std::string DeckFileName(std::u16string_view frequencyText)
{
    // Only what every file system takes: the decimal separator, whatever it
    // is, becomes a hyphen. The calculator writes a frequency with ASCII
    // digits, an exponent's E and + and the language's separator, none of
    // them a letter; its first 32 characters name the file, as the printed
    // sheet's are.
    constexpr std::size_t kLongestFrequency = 32;
    std::string frequency;
    for (const char16_t c : frequencyText.substr(0, std::min(frequencyText.size(), kLongestFrequency))) {
        const bool kept = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        frequency += kept ? char(c) : '-';
    }
    return "antenne-" + frequency + "-MHz.nec";
}

Session::Session(const std::optional<Antenna> &antenna, std::u16string_view diameterText)
{
    if (!antenna) {
        m_message = "Aucune antenne n'est encore calculée : donnez une fréquence au calculateur, "
                    "puis « Calculer ». La simulation sera celle de l'antenne calculée.";
        return;
    }
    m_antenna = *antenna;
    // As the calculator reads its frequency box, but never a part of it.
    if (MoreThanTheNumber(diameterText)) {
        m_message = "Le diamètre s'écrit avec un point, en millimètres (par exemple 6.5) : "
                    "corrigez-le pour simuler l'antenne.";
        return;
    }
    m_diameterMillimetres = decimaltext::leadingNumber(diameterText);
    m_settings.frequencyMHz = m_antenna.frequencyMHz;
    const Deck deck = WriteDeck(BeamGeometry(ComputeDimensions(m_settings.frequencyMHz), m_diameterMillimetres),
                                m_settings);
    if (deck.limit != ModelLimit::None) {
        m_message = ModelLimitSentence(deck.limit);
        return;
    }
    m_deck = deck.text;
    m_state = State::Running;
}

std::string Session::runningStatus() const
{
    return "Simulation de l'antenne de " + utf8(m_antenna.frequencyText) + " MHz…";
}

void Session::read(const NecOutput &output, Feed feed)
{
    if (m_state != State::Running)
        return;
    const SimulationFigures computed = ComputeFigures(output, m_settings, feed);
    if (computed.error != ReadError::None) {
        stop(ReadErrorSentence(computed.error, computed.message));
        return;
    }
    // Swept again, wider, until the lowest SWR lies within.
    if (bestAtAnEnd(computed.figures, m_settings) && m_settings.sweepSpan * 2 <= kWidestSweep) {
        DeckSettings wider = m_settings;
        wider.sweepSpan *= 2;
        const Deck deck = WriteDeck(BeamGeometry(ComputeDimensions(wider.frequencyMHz), m_diameterMillimetres), wider);
        if (deck.limit == ModelLimit::None) {
            m_settings = wider;
            m_deck = deck.text;
            return;
        }
    }
    m_output = output;
    m_state = State::Simulated;
}

void Session::fail(std::string sentence)
{
    if (m_state == State::Running)
        stop(std::move(sentence));
}

void Session::stop(std::string sentence)
{
    m_message = std::move(sentence);
    m_deck.clear();
    m_state = State::Message;
}

Report Session::report(Feed feed) const
{
    Report report;
    if (m_state != State::Simulated)
        return report;
    const SimulationFigures computed = ComputeFigures(m_output, m_settings, feed);
    report.figures = FigureLines(computed.figures, m_settings, feed);
    report.advice = Advice(computed.figures, m_settings, feed);
    const auto [ePlane, hPlane] = DesignPatterns(m_output, m_settings);
    if (ePlane && hPlane)
        report.polar = PolarPlot(*ePlane, *hPlane);
    report.swr = SwrPlot(SwrSweep(m_output, m_settings, feed), m_settings.frequencyMHz,
                         FrenchDecimal(ReferenceImpedanceOhms(feed), 0) + " \u03A9");
    report.status = "Antenne de " + utf8(m_antenna.frequencyText) + " MHz, éléments de "
                    + FrenchNumber(m_diameterMillimetres, 2) + " mm, " + FeedName(feed)
                    + " : simulée par NEC-2 en espace libre.";
    return report;
}

std::string Session::deckFileName() const
{
    return DeckFileName(m_antenna.frequencyText);
}

} // namespace simulation
