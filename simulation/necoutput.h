// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>
#include <string>
#include <string_view>
#include <vector>

namespace simulation {

// One direction of a radiation pattern as nec2c prints it: the angles in
// degrees and the power gains in dBi (-999.99 where nec2c finds no field).
struct PatternPoint
{
    double thetaDegrees = 0;
    double phiDegrees = 0;
    double verticalDbi = 0;
    double horizontalDbi = 0;
    double totalDbi = 0;
};

using Pattern = std::vector<PatternPoint>;

// What nec2c computed at one frequency: the input impedance at the source,
// and each pattern that an RP card asked for there, in the deck's order.
struct FrequencyResult
{
    double frequencyMHz = 0;
    std::complex<double> impedanceOhms;
    std::vector<Pattern> patterns;
};

enum class ReadError {
    None,
    // nec2c stopped before the end of its run: its output ends without the
    // run time it prints last, as after an error message; message holds that
    // last line.
    RunFailed,
    // A pattern heading with no direction under it.
    EmptyPattern,
    // A line where nec2c's figures should be that does not read as them, or
    // a frequency without its input impedance.
    Malformed,
    // A whole run that computed nothing.
    NoResults,
};

struct NecOutput
{
    ReadError error = ReadError::None;
    // For RunFailed, nec2c's own last words; otherwise the line at fault,
    // or what the output lacks, in French, as the window shows it.
    std::string message;
    // Every frequency in the order computed; empty unless error is None.
    std::vector<FrequencyResult> frequencies;
};

// Reads nec2c's printed output (nec2c 1.3's fixed format, a single source).
NecOutput ReadNecOutput(std::string_view text);

} // namespace simulation
