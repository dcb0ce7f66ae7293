// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <string>

// What nec2c did with a deck.
struct NecRun
{
    // Empty when nec2c ran to its end with status 0; otherwise why not.
    QString failure;
    // Its output file, whatever its status (nec2c writes its error messages
    // there).
    std::string output;
};

// Runs Debian's nec2c on a deck in a temporary folder of its own, removed
// afterwards. nec2c aborts ("Input file name too long") on an input or output
// path of more than 75 characters, which a temporary folder's full path can
// reach: it is started in that folder with the short relative names
// deck.nec and deck.out, never full paths. nec2c reads the deck's numbers
// with a point whatever the environment's locale: it never sets one.
NecRun RunNec2c(const std::string &deck);

// The same with another NEC-2 program: the command's first word is the
// program, the rest its first arguments (an emulator's command, with the
// program it runs last), before nec2c's own -i and -o.
NecRun RunNecCommand(const QStringList &command, const std::string &deck);
