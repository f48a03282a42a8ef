/*
 * Turns a 256-entry sampled curve into the device's 512-entry blend table and finds where that
 * table first reaches full gain.
 */
#include "show/softedge/SoftEdgeLut.h"

#include <algorithm>
#include <cmath>

namespace SoftEdge {

double roundHalfEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return below + 1.0;
    if (fraction < 0.5)
        return below;
    // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

Lut buildLut(const SampleTable &table, quint32 coverWidth)
{
    // 64-bit so that any register value, not only 0 .. 255, gives a positive width.
    const qint64 width = std::max<qint64>(1, 2 * qint64(coverWidth) + 1);
    // Example: coverWidth 127 gives width 255 and step 1, so entry i reads table[i + 1] until c
    // reaches 255 at entry 254. coverWidth 0 gives step 255 and a table of all 255.
    const double step = 255.0 / double(width);

    Lut lut{};
    double c = 0.0;
    for (int i = 0; i < LutSize; ++i) {
        c = std::min(255.0, c + step);
        const int r = int(roundHalfEven(c));
        lut[i] = r >= 255 ? 255 : quint8(std::clamp(table[r], 0, 255));
    }
    lut[LutSize - 1] = 255;
    return lut;
}

int firstFullIndex(const Lut &lut)
{
    const auto it = std::find(lut.begin(), lut.end(), quint8(255));
    return int(it - lut.begin());
}

} // namespace SoftEdge
