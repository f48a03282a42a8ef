#pragma once

#include "devices/rivo/RivoRegisters.h"

#include <array>

namespace devsim {

// The values of every Rivo register. Per-channel rows keep one value per input channel
// (1..8), chosen by PCHAN; the address rows IPA_..IPD_ and PORT keep one per address
// (1 local, 2 remote, 3 gateway), chosen by PADIP. A selector at 0 makes writes reach every
// copy and reads show the first one.
class RivoBank
{
public:
    static constexpr int Channels = 8;
    static constexpr int Addresses = 3;

    RivoBank() = default;

    // How many copies the row keeps: 1, Addresses or Channels.
    static int copies(int row);

    // copy 1..copies(row); 0: the one the selector picks.
    quint32 get(int row, int copy = 0) const;
    // copy 1..copies(row); 0: the ones the selector covers.
    void set(int row, quint32 value, int copy = 0);

private:
    int selector(int row) const; // 0 (all) or 1..copies(row)

    std::array<std::array<quint32, Channels>, Rivo::Count> m_values{};
};

} // namespace devsim
