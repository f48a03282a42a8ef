/*
 * Holds the simulated Duna register values, one row per entry of Duna::Registers, where each row's
 * Store kind sets how many copies it has and where they live: per-channel arrays, a logo slot by
 * channel grid, an entries array, per-address arrays, or a single scalar. Copies are numbered from
 * 1. Copy 0 means the copy picked by the selector registers: PCHAN for channel and logo rows (with
 * LINDEX picking the logo slot), LCURRENT for entries, and PADIP for address rows. get and set
 * turn away a bad row or copy, returning 0 or doing nothing, and send explicit copies to at() and
 * copy 0 to the selected helpers.
 */
#include "DunaBank.h"

#include "devices/link/Selectors.h"

namespace devsim {

using Duna::Store;

namespace {
// Indexes Registers without a bounds check, so callers validate the row first.
Store storeOf(int row)
{
    return Duna::Registers[size_t(row)].store;
}

bool validRow(int row)
{
    return row >= 0 && row < Duna::Count;
}
} // namespace

// An invalid row has 0 copies; the scalar-like kinds have 1.
int DunaBank::copies(int row)
{
    if (!validRow(row))
        return 0;
    switch (storeOf(row)) {
    case Store::PerChannel:
        return Channels;
    case Store::LogoSlot:
        return Channels * LogoSlots;
    case Store::Empties:
        return Entries;
    case Store::Octet:
    case Store::Port:
        return Addresses;
    case Store::Scalar:
    case Store::AddressSelector:
    case Store::Netmask:
        break;
    }
    return 1;
}

quint32 &DunaBank::at(int row, int copy)
{
    // Precondition: row is valid and copy is in 1..copies(row). get and set check both before
    // calling, and i is the 0-based copy.
    const auto i = size_t(copy - 1);
    switch (storeOf(row)) {
    case Store::PerChannel:
        return m_channel[size_t(row)][i];
    case Store::LogoSlot:
        // Copies 1..LogoSlots are the slots of channel 0, the next LogoSlots copies are those of
        // channel 1, and so on.
        return m_logo[i % LogoSlots][i / LogoSlots];
    case Store::Empties:
        return m_empty[i];
    case Store::Octet:
    case Store::Port:
        return m_address[size_t(row)][i];
    case Store::Scalar:
    case Store::AddressSelector:
    case Store::Netmask:
        break;
    }
    // The scalar kinds ignore copy and share one value per row.
    return m_scalar[size_t(row)];
}

quint32 DunaBank::at(int row, int copy) const
{
    // Reuses the non-const overload, which only forms a reference here; the value is read, not
    // written.
    return const_cast<DunaBank *>(this)->at(row, copy);
}

quint32 DunaBank::get(int row, int copy) const
{
    if (!validRow(row) || copy < 0 || copy > copies(row))
        return 0;
    if (copy > 0)
        return at(row, copy);
    // For logo rows, a LINDEX past the last slot reads slot 0.
    const quint32 slot = m_scalar[Duna::LINDEX];
    switch (storeOf(row)) {
    case Store::PerChannel:
        return readSelected(m_channel[size_t(row)], m_scalar[Duna::PCHAN]);
    case Store::LogoSlot:
        return readSelected(m_logo[slot < LogoSlots ? slot : 0], m_scalar[Duna::PCHAN]);
    case Store::Empties:
        return readSelected(m_empty, m_scalar[Duna::LCURRENT]);
    case Store::Octet:
    case Store::Port:
        return readSelected(m_address[size_t(row)], m_scalar[Duna::PADIP]);
    case Store::Scalar:
    case Store::AddressSelector:
    case Store::Netmask:
        break;
    }
    return m_scalar[size_t(row)];
}

void DunaBank::set(int row, quint32 value, int copy)
{
    if (!validRow(row) || copy < 0 || copy > copies(row))
        return;
    if (copy > 0) {
        at(row, copy) = value;
        return;
    }
    const quint32 slot = m_scalar[Duna::LINDEX];
    switch (storeOf(row)) {
    case Store::PerChannel:
        storeSelected(m_channel[size_t(row)], m_scalar[Duna::PCHAN], value);
        return;
    case Store::LogoSlot:
        // Unlike get, a write with LINDEX past the last slot is dropped instead of going to slot
        // 0.
        if (slot < LogoSlots)
            storeSelected(m_logo[slot], m_scalar[Duna::PCHAN], value);
        return;
    case Store::Empties:
        storeSelected(m_empty, m_scalar[Duna::LCURRENT], value);
        return;
    case Store::Octet:
    case Store::Port:
        storeSelected(m_address[size_t(row)], m_scalar[Duna::PADIP], value);
        return;
    case Store::Scalar:
    case Store::AddressSelector:
    case Store::Netmask:
        break;
    }
    m_scalar[size_t(row)] = value;
}

} // namespace devsim
