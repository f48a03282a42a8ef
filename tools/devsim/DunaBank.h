#pragma once

#include "devices/duna/DunaRegisters.h"

#include <array>

namespace devsim {

// The values of every Duna register, kept the way the table's store column says:
//   PerChannel  one value per input channel 1..8, chosen by PCHAN
//   LogoSlot    one per channel 1..8 and logo slot 0..1, chosen by PCHAN and LINDEX
//   Empties     one per picture slot 1..9, chosen by LCURRENT
//   Octet, Port one per address (1 local, 2 remote, 3 gateway), chosen by PADIP
//   otherwise   a single value
// A selector at 0 makes a write reach every copy it covers and a read show the first one; a
// selector beyond its copies makes a write reach none and a read show the first one, which is
// how the driver files the same reports, so device and program never disagree about a copy.
class DunaBank
{
public:
    static constexpr int Channels = Duna::Channels;
    static constexpr int LogoSlots = Duna::LogoSlots;
    static constexpr int Entries = Duna::EmptyEntries;
    static constexpr int Addresses = 3;

    DunaBank() = default;

    // How many copies the row keeps: 1, Addresses, Channels, Entries or Channels × LogoSlots.
    static int copies(int row);
    // The copy number of LPLOGO for channel 1..8 and slot 0..1.
    static int logoCopy(int channel, int slot) { return (channel - 1) * LogoSlots + slot + 1; }

    // copy 1..copies(row); 0: the one the selectors pick.
    quint32 get(int row, int copy = 0) const;
    // copy 1..copies(row); 0: the ones the selectors cover.
    void set(int row, quint32 value, int copy = 0);

private:
    quint32 &at(int row, int copy); // copy 1..copies(row)
    quint32 at(int row, int copy) const;

    std::array<quint32, Duna::Count> m_scalar{};
    std::array<std::array<quint32, Channels>, Duna::Count> m_channel{};
    std::array<std::array<quint32, Channels>, LogoSlots> m_logo{}; // [slot][channel]
    std::array<quint32, Entries> m_empty{};
    std::array<std::array<quint32, Addresses>, Duna::Count> m_address{};
};

} // namespace devsim
