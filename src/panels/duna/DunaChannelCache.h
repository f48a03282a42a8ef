#pragma once

#include "devices/duna/DunaRegisters.h"

#include <array>

// The last value reported for each per-input setting of the selected Duna devices, by input
// channel 1..8 (and logo slot 0..1 for LPLOGO). A per-channel report belongs to the channel
// PCHAN names when it arrives; PCHAN 0 means every channel. A report under a channel above 8
// has nowhere to go and is dropped.
class DunaChannelCache
{
public:
    static constexpr int Channels = Duna::Channels;
    static constexpr int LogoSlots = Duna::LogoSlots;

    // Whether the register is one of the cached per-channel settings.
    static bool isCached(Duna::Register reg);
    // Stores `value` under the channel `pchan` names (LPLOGO: under `logoSlot` 0..1).
    void store(Duna::Register reg, quint32 pchan, quint32 value, quint32 logoSlot = 0);
    // The cached value of an input 1..8 (0 outside).
    quint32 value(Duna::Register reg, int channel) const;
    quint32 logo(int channel, int slot) const;

private:
    static int column(Duna::Register reg); // -1 when not cached
    static constexpr int Columns = 8;      // PENA PLOAD PRGBI PISTD PPROC ALEV ABALANCE LDYSPLAY
    // An input counts as used until the devices say otherwise, so an input never reported
    // (a device reports the channel it has selected) can still be chosen.
    std::array<std::array<quint32, Channels>, Columns> m_values = [] {
        std::array<std::array<quint32, Channels>, Columns> values{};
        values[0].fill(1);
        return values;
    }();
    std::array<std::array<quint32, Channels>, LogoSlots> m_logo{};
};
