/*
 * Remembers the last values of a fixed set of per-channel Duna registers. There is one row per
 * register column and LogoSlots rows for LPLOGO. store takes a channel number where 0 writes every
 * channel. value and logo return 0 for registers that are not cached and for out-of-range channels
 * or slots.
 */
#include "panels/duna/DunaChannelCache.h"

using namespace Duna;

// Maps each of the eight cached registers to a row 0..7; -1 marks a register this cache ignores.
int DunaChannelCache::column(Register reg)
{
    switch (reg) {
    case PENA:
        return 0;
    case PLOAD:
        return 1;
    case PRGBI:
        return 2;
    case PISTD:
        return 3;
    case PPROC:
        return 4;
    case ALEV:
        return 5;
    case ABALANCE:
        return 6;
    case LDYSPLAY:
        return 7;
    default:
        return -1;
    }
}

bool DunaChannelCache::isCached(Register reg)
{
    return reg == LPLOGO || column(reg) >= 0;
}

// pchan 0 fills the whole row and pchan 3 writes index 2; larger values above Channels are
// dropped. logoSlot matters only for LPLOGO.
void DunaChannelCache::store(Register reg, quint32 pchan, quint32 value, quint32 logoSlot)
{
    if (pchan > quint32(Channels))
        return;
    std::array<quint32, Channels> *row = nullptr;
    if (reg == LPLOGO) {
        if (logoSlot >= quint32(LogoSlots))
            return;
        row = &m_logo[logoSlot];
    } else if (const int c = column(reg); c >= 0) {
        row = &m_values[size_t(c)];
    } else {
        return;
    }
    if (pchan == 0)
        row->fill(value);
    else
        (*row)[pchan - 1] = value;
}

quint32 DunaChannelCache::value(Register reg, int channel) const
{
    const int c = column(reg);
    if (c < 0 || channel < 1 || channel > Channels)
        return reg == LPLOGO ? logo(channel, 0) : 0;
    return m_values[size_t(c)][size_t(channel - 1)];
}

quint32 DunaChannelCache::logo(int channel, int slot) const
{
    if (channel < 1 || channel > Channels || slot < 0 || slot >= LogoSlots)
        return 0;
    return m_logo[size_t(slot)][size_t(channel - 1)];
}
