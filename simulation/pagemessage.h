// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session.h"

#include <string>

namespace simulation {

// The session's state as the page's simulation worker tells the page, a
// JSON object: { type: "message", text } with nothing simulated;
// { type: "running", status } while a deck waits for nec2c; once simulated
// with the feed, { type: "result", status, figures: [{ id, name, value }],
// advice: [sentence…], polar: { name, summary, svg } (null where the run gave
// no pattern), swr: { name, summary, svg }, deck, deckFile }, each text the
// window's.
std::string PageMessage(const Session &session, Feed feed);

} // namespace simulation
