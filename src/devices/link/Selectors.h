#pragma once

#include <QtGlobal>

#include <array>

// Devices keep several copies of some registers (one per input channel, logo slot, address...)
// and a selector register says which copy the next report or command concerns.

// Stores into the copies `selector` picks: 1..N that one, 0 every one, anything else none.
template <size_t N>
void storeSelected(std::array<quint32, N> &copies, quint32 selector, quint32 value)
{
    if (selector == 0)
        copies.fill(value);
    else if (selector <= N)
        copies[selector - 1] = value;
}

// The copy `selector` reads: 1..N that one, anything else the first.
template <size_t N>
quint32 readSelected(const std::array<quint32, N> &copies, quint32 selector)
{
    return copies[selector >= 1 && selector <= N ? selector - 1 : 0];
}
