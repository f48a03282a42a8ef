/*
 * Groups several TDuna_d devices behind one Duna interface: reads come from the first device and
 * writes go to every device. Each device's change events are taken over, and agreement across
 * devices is recomputed before the event is passed on. m_same holds one flag per register,
 * m_sameChannel one per register and channel, and m_sameLogo one per channel and slot; all start
 * true. RefreshSame replays the relays in a fixed order to recompute every flag and notify
 * listeners.
 */
#include "TMultiDuna.h"

using namespace Duna;

namespace {
TDuna_d *duna(DeviceLink *d)
{
    return static_cast<TDuna_d *>(d);
}

bool isNetworkStore(Store s)
{
    return s == Store::Octet || s == Store::Port || s == Store::Netmask;
}

bool isChannelStore(Store s)
{
    return s == Store::PerChannel || s == Store::LogoSlot;
}
} // namespace

TMultiDuna::TMultiDuna(QObject *parent) : MultiLink(parent)
{
    m_same.fill(true);
    for (auto &flags : m_sameChannel)
        flags.fill(true);
    for (auto &flags : m_sameLogo)
        flags.fill(true);
}

TMultiDuna::~TMultiDuna()
{
    RemoveAllDevices();
}

void TMultiDuna::AddDevice(TDuna_d *device)
{
    if (device)
        addDevice(device);
}

void TMultiDuna::RemoveDevice(TDuna_d *device)
{
    const int position = int(devices().indexOf(device));
    if (position >= 0)
        RemoveDeviceAt(position);
}

void TMultiDuna::takeOverRegisters(DeviceLink *device)
{
    TDuna_d *d = duna(device);
    for (int row = 0; row < Count; ++row) {
        const Store s = Registers[size_t(row)].store;
        // UNITY, PADIP and the network rows are not taken over, so their device events are not
        // relayed as register events here.
        if (row == UNITY || row == PADIP || isNetworkStore(s))
            continue;
        // The store kind is captured with the row, so each event chooses channel or plain relaying
        // without another table lookup.
        d->onChange(Register(row)).take(this, [this, row, s](QObject *sender, int tag) {
            if (isChannelStore(s))
                relayChannel(Register(row), sender, tag);
            else
                relay(Register(row), sender, tag);
        });
    }
}

quint32 TMultiDuna::value(Register reg) const
{
    return first() ? duna(first())->value(reg) : 0;
}

void TMultiDuna::write(Register reg, quint32 newValue)
{
    forEach([&](DeviceLink *d) { duna(d)->write(reg, newValue); });
}

void TMultiDuna::setDEV(quint32 dev)
{
    forEach([&](DeviceLink *d) { duna(d)->setDEV(dev); });
}

bool TMultiDuna::sameChannel(Register reg, int channel) const
{
    return channel >= 1 && channel <= Channels ? m_sameChannel[reg][size_t(channel - 1)] : true;
}

bool TMultiDuna::SameLPLOGO(int channel, int slot) const
{
    if (channel < 1 || channel > Channels || slot < 0 || slot >= LogoSlots)
        return true;
    // Indexed [channel][slot], the reverse of the device's own logo array.
    return m_sameLogo[size_t(channel - 1)][size_t(slot)];
}

void TMultiDuna::relay(Register reg, QObject *sender, int tag)
{
    // The flag is recomputed over all devices, whichever device raised the event; the change and
    // same events then pass the original sender and tag on.
    m_same[reg] = agree([reg](DeviceLink *a, DeviceLink *b) {
        return duna(a)->value(reg) == duna(b)->value(reg);
    });
    raise(m_onChange[reg], sender, tag);
    raise(m_onSame[reg], sender, tag);
}

void TMultiDuna::relayChannel(Register reg, QObject *sender, int tag)
{
    // Flags exist for channels 1..8 only: a device that selects all channels (0) or none, or
    // that is not listed, leaves them as they are.
    const int position = IndexOfTag(tag);
    if (position >= 0) {
        const quint32 channel = device(position)->value(PCHAN);
        if (channel >= 1 && channel <= Channels) {
            const int ch = int(channel);
            if (reg == LPLOGO) {
                const quint32 slot = device(position)->value(LINDEX);
                if (slot < LogoSlots) {
                    m_sameLogo[size_t(ch - 1)][slot] = agree([&](DeviceLink *a, DeviceLink *b) {
                        return duna(a)->LPLOGOOf(ch, int(slot)) == duna(b)->LPLOGOOf(ch, int(slot));
                    });
                }
            } else {
                m_sameChannel[reg][size_t(ch - 1)] = agree([&](DeviceLink *a, DeviceLink *b) {
                    return duna(a)->channelValue(reg, ch) == duna(b)->channelValue(reg, ch);
                });
            }
        }
    }
    raise(m_onChange[reg], sender, tag);
    raise(m_onSame[reg], sender, tag);
}

void TMultiDuna::RefreshSame()
{
    // Each step runs a relay as if the first device had raised the event; a handler that
    // empties the list ends the refresh.
    auto step = [this](auto relayOne) {
        if (isEmpty())
            return false;
        relayOne(first(), first()->Tag());
        return true;
    };
    auto reg = [&](Register r) {
        return step([&](QObject *s, int t) {
            if (isChannelStore(Registers[r].store))
                relayChannel(r, s, t);
            else
                relay(r, s, t);
        });
    };
    auto link = [&](LinkItem item) { return step([&](QObject *s, int t) { relayLink(item, s, t); }); };

    // The order below is the order listeners receive events: link busy state, identity and
    // versions, scalar rows FRESET..DPHASE, then ARELEASE, queryall, network items, LAN rows,
    // connection items and last the per-channel readers.
    if (!link(LinkItem::RS232BUSY))
        return;
    for (Register r : {ADDRDBG, DATADBG, DEV, VERK, VERS, VERF, VERV, OPT}) {
        if (!reg(r))
            return;
    }
    for (int row = FRESET; row <= DPHASE; ++row) {
        const Register r = Register(row);
        // Per-channel rows other than LDYSPLAY, and LPLOGO and ARELEASE, are skipped here; they
        // are relayed later, so those channel events come after the scalar ones.
        if (r == ARELEASE || (Registers[r].store == Store::PerChannel && r != LDYSPLAY)
            || r == LPLOGO)
            continue;
        if (!reg(r))
            return;
    }
    if (!reg(ARELEASE) || !reg(queryall) || !link(LinkItem::SENTSTRING))
        return;
    for (LinkItem item : {LinkItem::LOCAL_IP, LinkItem::REMOTE_IP, LinkItem::GATEWAY_IP, LinkItem::LOCAL_PORT, LinkItem::REMOTE_PORT, LinkItem::NETMASK}) {
        if (!link(item))
            return;
    }
    for (int row = LANENABLE; row <= AUTOFRAME; ++row) {
        if (!reg(Register(row)))
            return;
    }
    for (LinkItem item : {LinkItem::CONTYPE, LinkItem::IPLOCALPORT, LinkItem::IPREMOTEPORT, LinkItem::IPREMOTEADDRESS}) {
        if (!link(item))
            return;
    }
    for (Register r : {PENA, PLOAD, PRGBI, PISTD, PPROC, LDYSPLAY, ALEV, ABALANCE, LPLOGO, LEMPTY, OPT}) {
        if (!reg(r))
            return;
    }
}
