/*
 * Keeps the last reported state of one Duna device and turns received report lines into stored
 * values and change events. In applyReport, the register table decides where a value goes: one
 * scalar, an eight-channel array picked by PCHAN, a logo slot picked by LINDEX, the empties picked
 * by LCURRENT, or the link's network state. value reads back through the same selectors. write
 * only sends a command through WriteRegister; the stored value changes when the device reports
 * back.
 */
#include "TDuna_d.h"

#include "devices/link/Selectors.h"

using namespace Duna;

int TDuna_d::LastRegisterIndex = -1;

namespace {
const NetworkRows DunaNetworkRows{PADIP, {IPD, IPC, IPB, IPA}, PORT, NTMK, 30};

int channelIndex(int channel)
{
    // Channels 1..8 map to indices 0..7; any other value, including 0, falls back to index 0, so
    // channel 9 reads channel 1.
    return channel >= 1 && channel <= Channels ? channel - 1 : 0;
}
} // namespace

TDuna_d::TDuna_d(QObject *parent) : DeviceLink(DunaNetworkRows, parent) {}

quint32 TDuna_d::channelValue(Register reg, int channel) const
{
    switch (Registers[reg].store) {
    case Store::PerChannel:
        return m_channel[reg][size_t(channelIndex(channel))];
    case Store::LogoSlot:
        return LPLOGOOf(channel, 0);
    default:
        return value(reg);
    }
}

quint32 TDuna_d::LPLOGOOf(int channel, int slot) const
{
    if (channel < 1 || channel > Channels || slot < 0 || slot >= LogoSlots) {
        channel = 1;
        slot = 0;
    }
    return m_logo[size_t(slot)][size_t(channel - 1)];
}

bool TDuna_d::LEMPTYOf(int entry) const
{
    return readSelected(m_empty, quint32(entry)) != 0;
}

quint32 TDuna_d::value(Register reg) const
{
    const quint32 channel = m_value[PCHAN];
    switch (Registers[reg].store) {
    case Store::PerChannel:
        return readSelected(m_channel[reg], channel);
    case Store::LogoSlot:
        // LINDEX 0 or 1 picks that slot; any larger value reads slot 0.
        return readSelected(m_logo[m_value[LINDEX] <= 1 ? m_value[LINDEX] : 0], channel);
    case Store::Empties:
        return readSelected(m_empty, m_value[LCURRENT]);
    case Store::Octet:
        return network().octet(reg, int(m_value[PADIP]));
    case Store::Port:
    case Store::Netmask:
        return 0; // read through LOCAL_PORT, REMOTE_PORT and NETMASK
    case Store::Scalar:
    case Store::AddressSelector:
        break;
    }
    return m_value[reg];
}

void TDuna_d::write(Register reg, quint32 newValue)
{
    if (reg == DEV) {
        setDEV(newValue);
        return;
    }
    if (Registers[reg].readOnly)
        return;
    // Booleans are sent as 0 or 1, so 5 is sent as 1. DEV is handled before the read-only check,
    // so it is always stored locally.
    WriteRegister(reg, Registers[reg].boolean ? quint32(newValue != 0) : newValue);
}

std::optional<ReportMatch> TDuna_d::matchLine(QByteArrayView line) const
{
    return matchReport(line);
}

QByteArrayView TDuna_d::commandCode(int row) const
{
    return QByteArrayView(Registers[size_t(row)].code);
}

void TDuna_d::resetIdentity()
{
    if (m_value[DEV] != 0) {
        m_value[DEV] = 0;
        raise(m_onChange[DEV]);
    }
}

void TDuna_d::store(Register reg, quint32 v)
{
    const quint32 channel = m_value[PCHAN];
    switch (Registers[reg].store) {
    case Store::PerChannel:
        storeSelected(m_channel[reg], channel, v);
        break;
    case Store::LogoSlot:
        // A logo report while LINDEX is 2 or more is dropped, not stored in any slot.
        if (m_value[LINDEX] < LogoSlots)
            storeSelected(m_logo[m_value[LINDEX]], channel, v);
        break;
    case Store::Empties:
        storeSelected(m_empty, m_value[LCURRENT], v);
        break;
    case Store::Octet:
    case Store::Port:
    case Store::Netmask:
        storeNetworkReport(reg, v, m_value[PADIP]);
        break;
    case Store::Scalar:
    case Store::AddressSelector:
        m_value[reg] = v;
        break;
    }
}

void TDuna_d::applyReport(const ReportMatch &report)
{
    const auto reg = Register(report.row);
    if (!report.fits) {
        // The device sent a number no register can hold: consumed, nothing stored.
        LastRegisterIndex = reg;
        return;
    }
    // Boolean rows keep only the low byte, so a reported 0x100 stores 0 while 0x101 stores 1.
    const quint32 v = Registers[reg].boolean ? (report.value & 0xFFu) : report.value;
    if (reg == DEV) {
        identityReported(v);
        m_value[DEV] = v;
        raise(m_onChange[DEV]);
        // LastRegisterIndex is shared by every Duna driver, so two DEV reports in a row from any
        // of them, or a busy serial line, raise the busy event.
        if (LastRegisterIndex == DEV || RS232busy())
            raise(ONRS232busy);
        LastRegisterIndex = DEV;
        return;
    }
    store(reg, v);
    LastRegisterIndex = reg;
    const Store kind = Registers[reg].store;
    if (kind != Store::Octet && kind != Store::Port && kind != Store::Netmask)
        raise(m_onChange[reg]);
}

void TDuna_d::forEachRegisterEvent(const EventVisitor &visit)
{
    QByteArray name;
    for (int row = 0; row < Count; ++row) {
        // One buffer is reused for every name; row PENA gives "OnPENAchange".
        name = "On";
        name.append(Duna::Registers[size_t(row)].name).append("change");
        visit(name, m_onChange[size_t(row)]);
    }
}
