#pragma once

#include "show/softedge/CurveRaster.h"

#include <QtGlobal>

#include <array>

namespace SoftEdge {

inline constexpr int LutSize = 512;

// The device's blend table: 512 8-bit gains.
using Lut = std::array<quint8, LutSize>;

// Spreads the sampled table over the first 2 * coverWidth + 1 entries (coverWidth is the
// group's EDGSIZ register): with step = 255 / max(1, 2 * coverWidth + 1) and c accumulating
// step per entry (capped at 255), entry i is table[round(c)], rounded half to even, or 255 once
// the rounded position reaches 255. The last entry is always 255.
Lut buildLut(const SampleTable &table, quint32 coverWidth);

// Index of the first 255 in the table (the transfer stops there), LutSize - 1 when the only
// one is the final entry.
int firstFullIndex(const Lut &lut);

// Rounds to the nearest integer, halves to the even neighbour.
double roundHalfEven(double value);

} // namespace SoftEdge
