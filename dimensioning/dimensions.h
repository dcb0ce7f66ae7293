// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

// The dimensions of a six-element beam, in centimetres. Elements are numbered
// from the front: EL1..EL4 are the directors, Dipole the driven element,
// Reflect the reflector. EA..EE are the spacings between neighbouring
// elements, front to back; Longueur is the length of the whole antenna.
struct DimensionSet
{
    double EL1 = 0;
    double EL2 = 0;
    double EL3 = 0;
    double EL4 = 0;
    double Dipole = 0;
    double Reflect = 0;
    double EA = 0;
    double EB = 0;
    double EC = 0;
    double ED = 0;
    double EE = 0;
    double Longueur = 0;
};

// Each dimension under the name of the window field that shows it, in the
// order in which they are computed and written.
struct DimensionField
{
    std::string_view name;
    double DimensionSet::*value;
};

inline constexpr std::array<DimensionField, 12> kDimensionFields{{
    {"EL1", &DimensionSet::EL1},
    {"EL2", &DimensionSet::EL2},
    {"EL3", &DimensionSet::EL3},
    {"EL4", &DimensionSet::EL4},
    {"Dipole", &DimensionSet::Dipole},
    {"Reflect", &DimensionSet::Reflect},
    {"EA", &DimensionSet::EA},
    {"EB", &DimensionSet::EB},
    {"EC", &DimensionSet::EC},
    {"ED", &DimensionSet::ED},
    {"EE", &DimensionSet::EE},
    {"Longueur", &DimensionSet::Longueur},
}};

// The dimensions for a working frequency in MHz (greater than 0), each
// rounded to the nearest hundredth of a centimetre, exact halves away from
// zero. Longueur is the sum of the rounded spacings, not rounded again.
DimensionSet ComputeDimensions(double frequencyMHz);
