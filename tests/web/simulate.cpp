// SPDX-License-Identifier: GPL-3.0-or-later
// The page's simulation as the desktop computes it: the native simulation
// session, through Debian's nec2c, printing the page's last message for a
// request, which the page's tests hold the worker's WebAssembly against.
// vesk_simulate FREQUENCY DIAMETER dipole|folded
// The frequency is read as "Calculer" reads it, written with a point.
#include "decimaltext.h"
#include "../simulation/necrun.h"
#include "pagemessage.h"
#include "session.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

using namespace simulation;

namespace {

std::u16string utf16(const char *ascii)
{
    std::u16string text;
    for (; *ascii; ++ascii)
        text += char16_t(static_cast<unsigned char>(*ascii));
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fputs("vesk_simulate FREQUENCY DIAMETER dipole|folded\n", stderr);
        return 2;
    }
    const std::u16string frequency = utf16(argv[1]);
    const Feed feed = std::strcmp(argv[3], "folded") == 0 ? Feed::FoldedDipole : Feed::Dipole;
    std::optional<Antenna> antenna;
    const double frequencyMHz = decimaltext::leadingNumber(frequency);
    if (frequencyMHz > 0)
        antenna = Antenna{frequencyMHz, decimaltext::frequencyText(frequency, {u".", u"-"})};
    Session session(antenna, utf16(argv[2]));
    while (session.state() == Session::State::Running)
        session.read(ReadNecOutput(RunNec2c(session.deck()).output), feed);
    std::puts(PageMessage(session, feed).c_str());
    return 0;
}
