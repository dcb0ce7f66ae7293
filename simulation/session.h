// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deck.h"
#include "figures.h"
#include "necoutput.h"
#include "plots.h"
#include "report.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simulation {

// How far the sweep may widen to hold the lowest SWR, as a fraction of the
// design frequency either side.
inline constexpr double kWidestSweep = 0.2;

// The plots' names, which they have before anything is simulated too.
inline constexpr std::string_view kPolarPlotName = "Diagramme de rayonnement dans les plans E et H";
inline constexpr std::string_view kSwrPlotName = "Courbe du ROS";

// The figures' names as the window's labels and the page's fields have them,
// in the order of FigureLines.
inline constexpr const char *kFigureIds[] = {"gainAvant",   "avantArriere", "impedance",  "rosFrequence", "rosDessous",
                                             "rosDessus",   "rosMinimal",   "ouvertureE", "ouvertureH"};

// How the engine failed to give an output at all.
enum class EngineFailure {
    // It stopped in the middle, killed or aborted.
    Crashed,
    // The page could not download it.
    Unavailable,
};

// That failure as one French sentence.
std::string EngineFailureSentence(EngineFailure failure);

// The antenna of the last "Calculer", as the simulation takes it.
struct Antenna
{
    double frequencyMHz = 0;
    // As the calculator wrote it, in the reader's language ("144,5"): the
    // status lines and the exported file name give it.
    std::u16string frequencyText;
};

// The feed as the status line names it: "dipôle sur 50 Ω".
std::string FeedName(Feed feed);

// Whether the diameter's text goes on after its number with more than its
// unit, as a decimal comma does: "6,5" would read as 6.
bool MoreThanTheNumber(std::u16string_view diameterText);

// The file name that the deck's export proposes for a frequency written as
// the calculator writes it: "antenne-144-5-MHz.nec".
std::string DeckFileName(std::u16string_view frequencyText);

// Everything that a simulated antenna shows, with one feed.
struct Report
{
    // "Antenne de 144 MHz, éléments de 6 mm, dipôle sur 50 Ω : simulée par
    // NEC-2 en espace libre."
    std::string status;
    std::vector<FigureLine> figures;
    std::vector<std::string> advice;
    // None where the run gave no pattern for either plane.
    std::optional<plot::Description> polar;
    plot::Description swr;
};

// One simulation of an antenna, from the diameter box's text to what the
// window and the page show: it says why nothing is simulated, or gives the
// decks for nec2c to run one after the other, the sweep widened until the
// lowest SWR lies inside, and then the figures, sentences and plots. Its
// runner (the window's process, the page's WebAssembly) only runs decks.
class Session
{
public:
    enum class State {
        // Nothing simulated: message() says why.
        Message,
        // deck() waits for nec2c's output.
        Running,
        // deck() was simulated: report() gives what it shows.
        Simulated,
    };

    // No antenna before the first "Calculer".
    Session(const std::optional<Antenna> &antenna, std::u16string_view diameterText);

    State state() const { return m_state; }
    const std::string &message() const { return m_message; }
    // The deck to run, or the one simulated.
    const std::string &deck() const { return m_deck; }
    // While running: "Simulation de l'antenne de 144 MHz…".
    std::string runningStatus() const;

    // What nec2c printed for deck(), read with the feed chosen then; after
    // it, the session is in either of the three states, running a wider
    // sweep.
    void read(const NecOutput &output, Feed feed);
    // The run of deck() failed for this reason, in French.
    void fail(std::string sentence);

    // Once simulated, with any feed: the feed changes only what is derived
    // from the dipole's impedance.
    Report report(Feed feed) const;
    // The export's proposed name for deck().
    std::string deckFileName() const;

private:
    void stop(std::string sentence);

    State m_state = State::Message;
    std::string m_message;
    Antenna m_antenna;
    DeckSettings m_settings;
    double m_diameterMillimetres = 0;
    std::string m_deck;
    NecOutput m_output;
};

} // namespace simulation
