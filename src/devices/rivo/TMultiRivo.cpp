/*
 * Presents a group of Rivo mixers as one: writes go to every listed mixer, reads come from the
 * first, and agreement flags say whether all of them hold the same value. takeOverRegisters routes
 * each added mixer's register change events into relay, which recomputes the flag for that
 * register and re-raises both the group's change event and its agreement event. RefreshSame
 * replays relay once for the first mixer, in a fixed order, so that every flag and event is
 * brought up to date. Per-channel registers also keep one flag per channel index alongside their
 * overall flag.
 */
#include "TMultiRivo.h"

#include <algorithm>

using namespace Rivo;

namespace {
// Unchecked cast: it relies on every listed link being a TRivo_d, which AddDevice ensures for the
// mixers it adds.
TRivo_d *rivo(DeviceLink *d)
{
    return static_cast<TRivo_d *>(d);
}

// The driver raises the address, port and netmask events for these rows instead of their own.
bool isNetworkRow(int row)
{
    // Relies on the address, port and netmask rows lying contiguously from IPA_ to NTMK in the
    // register order.
    return row >= IPA_ && row <= NTMK;
}

// Registers whose relay a refresh does not run.
bool notRefreshed(int row)
{
    return row == VERI || row == PCHAN || row == DOLLARS || row == queryall || row == UPDATER
           || row == UNITy || isNetworkRow(row);
}
} // namespace

TMultiRivo::TMultiRivo(QObject *parent) : MultiLink(parent)
{
    // Every flag starts true, so a group that has not yet compared any values reads as agreeing.
    m_same.fill(true);
    for (auto &flags : m_sameChannel)
        flags.fill(true);
}

TMultiRivo::~TMultiRivo()
{
    RemoveAllDevices();
}

void TMultiRivo::AddDevice(TRivo_d *device)
{
    if (!device || devices().contains(device))
        return;
    addDevice(device);
}

void TMultiRivo::RemoveDevice(TRivo_d *device)
{
    const int position = int(devices().indexOf(device));
    if (position >= 0)
        RemoveDeviceAt(position);
}

void TMultiRivo::takeOverRegisters(DeviceLink *device)
{
    TRivo_d *d = rivo(device);
    for (int row = 0; row < Count; ++row) {
        // UNITy and the network rows are not taken over, so their events from the mixer never
        // reach relay.
        if (row == UNITy || isNetworkRow(row))
            continue;
        // The row is captured by value, so each register's event calls relay with its own
        // register.
        d->onChange(Register(row)).take(this, [this, row](QObject *sender, int tag) {
            relay(Register(row), sender, tag);
        });
    }
}


quint32 TMultiRivo::value(Register reg) const
{
    // An empty group reads 0 for every register.
    return first() ? rivo(first())->value(reg) : 0;
}

void TMultiRivo::write(Register reg, quint32 newValue)
{
    forEach([&](DeviceLink *d) { rivo(d)->write(reg, newValue); });
}

void TMultiRivo::setDEV(quint32 dev)
{
    forEach([&](DeviceLink *d) { rivo(d)->setDEV(dev); });
}

bool TMultiRivo::sameChannel(Register reg, int channel) const
{
    // A channel outside 0..8 reads as agreeing.
    return channel >= 0 && channel < ChannelFlags ? m_sameChannel[reg][size_t(channel)] : true;
}

bool TMultiRivo::DisableMSG() const
{
    return first() && rivo(first())->DisableMSG();
}

void TMultiRivo::setDisableMSG(bool disable)
{
    forEach([&](DeviceLink *d) { rivo(d)->setDisableMSG(disable); });
    // The agreement flag is recomputed only when the group is not empty, because both events are
    // raised with the first mixer as sender.
    if (isEmpty())
        return;
    m_sameDisableMsg = agree([](DeviceLink *a, DeviceLink *b) {
        return rivo(a)->DisableMSG() == rivo(b)->DisableMSG();
    });
    raise(OnDisableMSGchange, first(), first()->Tag());
    raise(On_event_SAME_DisableMSG, first(), first()->Tag());
}

void TMultiRivo::relay(Register reg, QObject *sender, int tag)
{
    if (RivoRegisterInfos[reg].perChannel) {
        // The channel the reporting mixer has selected; every mixer is compared on it.
        const int position = IndexOfTag(tag);
        // An unknown tag leaves every flag unchanged, but both events are still raised below.
        if (position >= 0) {
            const quint32 pchan = device(position)->value(PCHAN);
            // The channel is compared the way value() reads it. Example: PCHAN 0 is compared on
            // channel 1 but stored in flag slot 0; PCHAN 12 is compared on channel 1 and stores no
            // per-channel flag.
            const int channel = pchan >= 1 && pchan <= 8 ? int(pchan) : 1;
            const bool agreed = agree([&](DeviceLink *a, DeviceLink *b) {
                return rivo(a)->channelValue(reg, channel) == rivo(b)->channelValue(reg, channel);
            });
            if (pchan < ChannelFlags)
                m_sameChannel[reg][pchan] = agreed;
            // The overall flag follows whichever channel was reported last.
            m_same[reg] = agreed;
        }
    } else {
        if (reg == DEV) {
            // The DEV list is rebuilt in list order on every DEV change.
            m_tableauDev.clear();
            for (DeviceLink *d : devices())
                m_tableauDev.push_back(rivo(d)->value(DEV));
            // On an empty group minmax_element returns end for both extremes, which then read as
            // 0.
            const auto [lo, hi] = std::minmax_element(m_tableauDev.begin(), m_tableauDev.end());
            m_minDev = lo == m_tableauDev.end() ? 0 : int(*lo);
            m_maxDev = hi == m_tableauDev.end() ? 0 : int(*hi);
        }
        m_same[reg] = agree([reg](DeviceLink *a, DeviceLink *b) {
            return rivo(a)->value(reg) == rivo(b)->value(reg);
        });
    }
    raise(m_onChange[reg], sender, tag);
    raise(m_onSame[reg], sender, tag);
}

void TMultiRivo::RefreshSame()
{
    // Checked before every step: once the group is empty, the remaining steps are all skipped.
    auto run = [this](auto relayOne) {
        if (isEmpty())
            return false;
        relayOne(first(), first()->Tag());
        return true;
    };
    // Addresses and ports first.
    for (LinkItem item : {LinkItem::LOCAL_IP, LinkItem::REMOTE_IP, LinkItem::GATEWAY_IP, LinkItem::LOCAL_PORT, LinkItem::REMOTE_PORT, LinkItem::NETMASK}) {
        if (!run([&](QObject *s, int t) { relayLink(item, s, t); }))
            return;
    }
    for (int row = 0; row < Count; ++row) {
        // Per-channel rows and OPT are left out here so that they run after the link items.
        if (notRefreshed(row) || RivoRegisterInfos[row].perChannel || row == OPT)
            continue;
        if (!run([&](QObject *s, int t) { relay(Register(row), s, t); }))
            return;
    }
    for (LinkItem item : {LinkItem::CONTYPE, LinkItem::IPLOCALPORT, LinkItem::IPREMOTEPORT, LinkItem::IPREMOTEADDRESS}) {
        if (!run([&](QObject *s, int t) { relayLink(item, s, t); }))
            return;
    }
    // The per-channel registers, then OPT, come last.
    for (int row = 0; row < Count; ++row) {
        if (!RivoRegisterInfos[row].perChannel)
            continue;
        if (!run([&](QObject *s, int t) { relay(Register(row), s, t); }))
            return;
    }
    // OPT is relayed last of all, after every per-channel register.
    run([&](QObject *s, int t) { relay(OPT, s, t); });
}
