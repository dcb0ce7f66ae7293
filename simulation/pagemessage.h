// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session.h"

#include <string>

namespace simulation {

// The session's state as the page's simulation worker tells the page, a
// JSON object: { type: "message", text, textSpoken } with nothing simulated;
// { type: "running", status, statusSpoken } while a deck waits for nec2c;
// once simulated with the feed, { type: "result", status, statusSpoken,
// figures: [{ id, name, value, spoken }], advice: [sentence…],
// adviceSpoken: [sentence…], polar: { name, spokenName, summary,
// spokenSummary, svg } (null where the run gave no pattern), swr: { the
// same }, deck, deckFile }, each text the window's, and each `…Spoken` or
// `spoken…` what a screen reader is given for it (SpokenText; a figure's
// for its name and value, as the page shows them).
std::string PageMessage(const Session &session, Feed feed);

} // namespace simulation
