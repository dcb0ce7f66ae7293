// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimensions.h"

#include <cmath>

namespace {

// K / f gives a dimension in metres for a frequency f in MHz.
struct Numerator
{
    double DimensionSet::*value;
    double metresTimesMHz;
};

constexpr std::array<Numerator, 11> kNumerators{{
    {&DimensionSet::EL1, 120},
    {&DimensionSet::EL2, 125},
    {&DimensionSet::EL3, 130},
    {&DimensionSet::EL4, 138},
    {&DimensionSet::Dipole, 143},
    {&DimensionSet::Reflect, 150},
    {&DimensionSet::EA, 60},
    {&DimensionSet::EB, 45},
    {&DimensionSet::EC, 30},
    {&DimensionSet::ED, 30},
    {&DimensionSet::EE, 48},
}};

// Exact halves go away from zero. From 2^52 on every double is a whole
// number, and counting it in hundredths could overflow.
double roundToHundredths(double centimetres)
{
    if (!(std::fabs(centimetres) < 0x1p52))
        return centimetres;
    return std::round(centimetres * 100.0) / 100.0;
}

} // namespace

DimensionSet ComputeDimensions(double frequencyMHz)
{
    DimensionSet set;
    for (const auto &[value, numerator] : kNumerators)
        set.*value = roundToHundredths(numerator / frequencyMHz * 100.0);
    // The boom is cut from the rounded spacings the builder marks out, so they
    // are what adds up, left to right.
    set.Longueur = set.EA + set.EB + set.EC + set.ED + set.EE;
    return set;
}
