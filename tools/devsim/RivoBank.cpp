/*
 * Stores Rivo registers with Channels slots per row, of which copies() says how many are used.
 * get() and set() resolve copy 0 through selector(), which reads PCHAN or PADIP.
 */
#include "RivoBank.h"

namespace devsim {

namespace {
bool isAddressRow(int row)
{
    return row >= Rivo::IPA_ && row <= Rivo::PORT;
}
} // namespace

int RivoBank::copies(int row)
{
    if (RivoRegisterInfos[row].perChannel)
        return Channels;
    return isAddressRow(row) ? Addresses : 1;
}

int RivoBank::selector(int row) const
{
    const int n = copies(row);
    if (n == 1)
        return 1;
    // The selector rows keep a single copy, so their value sits at index 0.
    const quint32 s = m_values[n == Channels ? Rivo::PCHAN : Rivo::PADIP][0];
    // PCHAN 9 gives 0: a write reaches all eight channels and a read shows the first.
    return s <= quint32(n) ? int(s) : 0; // out of range selects nothing in particular: all
}

quint32 RivoBank::get(int row, int copy) const
{
    if (row < 0 || row >= Rivo::Count)
        return 0;
    if (copy == 0)
        copy = qMax(1, selector(row));
    return copy >= 1 && copy <= copies(row) ? m_values[row][copy - 1] : 0;
}

void RivoBank::set(int row, quint32 value, int copy)
{
    // An explicit copy beyond the row's copies is ignored rather than clamped.
    if (row < 0 || row >= Rivo::Count || copy < 0 || copy > copies(row))
        return;
    if (copy == 0)
        copy = selector(row);
    if (copy == 0) {
        for (int i = 0; i < copies(row); ++i)
            m_values[row][i] = value;
    } else {
        m_values[row][copy - 1] = value;
    }
}

} // namespace devsim
