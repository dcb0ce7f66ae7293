// SPDX-License-Identifier: GPL-3.0-or-later
// What the page's simulation worker (page/simulation.js) calls, compiled to
// WebAssembly: the window's own simulation session, from the boxes' texts
// to the deck for nec2c, and from nec2c's output to the messages the page
// shows, as JSON, every text of them the window's. The worker writes its
// texts, in UTF-16 as JavaScript holds them, into the buffers below, and
// nec2c's output, ASCII, into the one vesk_sim_output gives.
#include "decimaltext.h"
#include "pagemessage.h"
#include "session.h"

#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <string>

using namespace simulation;

namespace {

// As long a text as a box holds, and its end.
constexpr std::size_t kLongestText = 32767;
char16_t frequencyBox[kLongestText + 1];
char16_t diameterBox[kLongestText + 1];
// A language's separator and sign, of a few characters at most.
constexpr std::size_t kLongestSymbol = 15;
char16_t decimalPoint[kLongestSymbol + 1] = u".";
char16_t negativeSign[kLongestSymbol + 1] = u"-";

std::optional<Session> session;
Feed feed = Feed::Dipole;
std::string output;
std::string message;

int state()
{
    return session ? int(session->state()) : int(Session::State::Message);
}

} // namespace

extern "C" {

// Where the worker writes, NUL-terminated, each text of its request: 0 the
// frequency box's text as the last "Calculer" read it and 1 the diameter
// box's, each of at most 32767 characters; 2 the language's decimal
// separator and 3 its negative sign, of at most 15.
EMSCRIPTEN_KEEPALIVE char16_t *vesk_sim_text(int which)
{
    char16_t *const texts[] = {frequencyBox, diameterBox, decimalPoint, negativeSign};
    return which >= 0 && which < 4 ? texts[which] : nullptr;
}

// A new simulation of the first `frequencyLength` and `diameterLength`
// characters of the boxes, with the folded dipole where `folded` is not 0:
// its state, 0 for a message, 1 for a deck to run (vesk_sim_deck).
EMSCRIPTEN_KEEPALIVE int vesk_sim_start(int frequencyLength, int diameterLength, int folded)
{
    const std::u16string_view frequency(frequencyBox, std::min(std::size_t(std::max(frequencyLength, 0)), kLongestText));
    const std::u16string_view diameter(diameterBox, std::min(std::size_t(std::max(diameterLength, 0)), kLongestText));
    feed = folded ? Feed::FoldedDipole : Feed::Dipole;
    // As the calculator's window takes it: no antenna where "Calculer" gave
    // zeros, and the frequency written as the calculator writes it.
    std::optional<Antenna> antenna;
    const double frequencyMHz = decimaltext::leadingNumber(frequency);
    if (frequencyMHz > 0)
        antenna = Antenna{frequencyMHz, decimaltext::frequencyText(frequency, {decimalPoint, negativeSign})};
    session.emplace(antenna, diameter);
    return state();
}

// The deck to run, NUL-terminated.
EMSCRIPTEN_KEEPALIVE const char *vesk_sim_deck()
{
    return session ? session->deck().c_str() : "";
}

// A buffer of `length` bytes and a NUL for nec2c's output.
EMSCRIPTEN_KEEPALIVE char *vesk_sim_output(int length)
{
    output.assign(std::size_t(std::max(length, 0)), '\0');
    return output.data();
}

// Reads that output of the deck: the state, 0 for a message, 1 for a wider
// deck to run, 2 for the simulated antenna.
EMSCRIPTEN_KEEPALIVE int vesk_sim_read()
{
    if (session)
        session->read(ReadNecOutput(output), feed);
    output.clear();
    return state();
}

// The engine gave no output: crashed (0) or could not be downloaded (1).
EMSCRIPTEN_KEEPALIVE int vesk_sim_fail(int failure)
{
    if (session)
        session->fail(EngineFailureSentence(failure ? EngineFailure::Unavailable : EngineFailure::Crashed));
    return state();
}

// The message to the page for the state, JSON, NUL-terminated: running,
// message or result.
EMSCRIPTEN_KEEPALIVE const char *vesk_sim_message()
{
    message = session ? PageMessage(*session, feed) : std::string("{}");
    return message.c_str();
}

} // extern "C"
