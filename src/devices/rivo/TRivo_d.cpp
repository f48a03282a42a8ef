/*
 * Holds one mixer's register state: plain values in m_value, eight slots per per-channel register
 * in m_channel (chosen by PCHAN), and address octets held by the link's network helper (chosen by
 * PADIP). Received lines are matched into reports that applyReport passes to AccessRegister, which
 * checks the range, stores the value and raises the register's change event; the same routine also
 * serves reads. A report of the register that playback is awaiting sends the next
 * mini-configuration line. LastRegisterIndex is shared by all instances.
 */
#include "TRivo_d.h"

#include "devices/link/Selectors.h"

using namespace Rivo;

// Shared by every instance; -1 until any register has been handled.
int TRivo_d::LastRegisterIndex = -1;

namespace {
bool isOctet(int row)
{
    // Relies on IPA_ to IPD_ being contiguous in the register order.
    return row >= IPA_ && row <= IPD_;
}

const NetworkRows RivoNetworkRows{PADIP, {IPD_, IPC_, IPB_, IPA_}, PORT, NTMK, 31};
} // namespace

TRivo_d::TRivo_d(QObject *parent) : DeviceLink(RivoNetworkRows, parent) {}

quint32 TRivo_d::channelValue(Register reg, int channel) const
{
    if (!RivoRegisterInfos[reg].perChannel)
        return m_value[reg];
    // A negative channel is clamped to 0 before the lookup.
    return readSelected(m_channel[reg], quint32(qMax(channel, 0)));
}

quint32 TRivo_d::value(Register reg) const
{
    if (RivoRegisterInfos[reg].perChannel)
        return readSelected(m_channel[reg], m_value[PCHAN]);
    if (isOctet(reg)) {
        return network().octet(reg, int(m_value[PADIP])); // 1 when it selects none
    }
    if (reg == PORT || reg == NTMK)
        return 0; // read through LOCAL_PORT, REMOTE_PORT and NETMASK
    return m_value[reg];
}

void TRivo_d::write(Register reg, quint32 newValue)
{
    // DEV is only stored locally and sends no command.
    if (reg == DEV) {
        setDEV(newValue);
        return;
    }
    // Writes to read-only registers are silently dropped.
    if (RivoRegisterInfos[reg].readOnly)
        return;
    // Booleans go out as 0 or 1: writing 5 sends 1.
    WriteRegister(reg, RivoRegisterInfos[reg].boolean ? quint32(newValue != 0) : newValue);
}

void TRivo_d::SetMinMax(const std::array<RegisterRange, Count> &table, bool allOpen)
{
    if (allOpen)
        m_range.fill(RegisterRange{});
    else
        m_range = table;
}

std::optional<ReportMatch> TRivo_d::matchLine(QByteArrayView line) const
{
    return matchReport(line);
}

QByteArrayView TRivo_d::commandCode(int row) const
{
    return QByteArrayView(RivoRegisterTable[size_t(row)].Code);
}

void TRivo_d::resetIdentity()
{
    // The event is raised only when DEV actually changes from a non-zero value.
    if (m_value[DEV] != 0) {
        m_value[DEV] = 0;
        raise(m_onChange[DEV]);
    }
}

void TRivo_d::applyReport(const ReportMatch &report)
{
    if (!report.fits) {
        // The device sent a number no register can hold: consumed, nothing stored; it still
        // answers a line being played back.
        LastRegisterIndex = report.row;
    } else {
        quint32 unused = 0;
        AccessRegister(false, report.row, unused, report.value);
    }
    // Playback advances on a report of the awaited row, whether or not the value fitted.
    if (m_miniLoading && report.row == m_miniAwaited)
        sendNextMiniConfigLine();
}

bool TRivo_d::AccessRegister(bool read, int index, quint32 &valueOut, quint32 newValue)
{
    const auto reg = Register(index);
    const RivoRegisterInfo &info = RivoRegisterInfos[size_t(index)];
    bool done = true;

    if (read) {
        if (info.perChannel) {
            const quint32 ch = m_value[PCHAN];
            // Unlike value(), a PCHAN outside 1..8 returns false and 0 here instead of channel 1.
            done = ch >= 1 && ch <= 8;
            valueOut = done ? m_channel[size_t(index)][ch - 1] : 0;
        } else if (isOctet(index)) {
            const quint32 sel = m_value[PADIP];
            done = sel >= 1 && sel <= 3;
            valueOut = done ? network().octet(index, int(sel)) : 0;
        } else if (reg == PORT) {
            // PORT reads fail and leave valueOut as it was.
            done = false;
        } else if (reg == NTMK) {
            valueOut = 0;
        } else {
            valueOut = m_value[size_t(index)];
        }
        // Reads also count as handling: a read of DEV just before a DEV report makes that report
        // raise ONRS232busy.
        LastRegisterIndex = index;
        return done;
    }

    const RegisterRange r = m_range[size_t(index)];
    // An out-of-range report is rejected unstored and raises no event; with a range of 0..100, a
    // report of 150 returns false.
    if (newValue < r.minimum || newValue > r.maximum) {
        LastRegisterIndex = index;
        return false;
    }
    // A Boolean keeps only its low byte, so 0x100 is stored as 0 and reads as false.
    const quint32 stored = info.boolean ? (newValue & 0xFFu) : newValue;

    if (info.perChannel) {
        storeSelected(m_channel[size_t(index)], m_value[PCHAN], stored);
    } else if (network().isNetworkRow(index)) {
        storeNetworkReport(index, stored, m_value[PADIP]);
    } else {
        m_value[size_t(index)] = stored;
    }

    // Network rows raise no event of their own here.
    if (!network().isNetworkRow(index))
        raise(m_onChange[size_t(index)]);

    if (reg == DEV) {
        identityReported(stored);
        // LastRegisterIndex still holds the previous register at this point, because it is only
        // updated below.
        if (LastRegisterIndex == DEV || RS232busy())
            raise(ONRS232busy);
    } else if (reg == VERI) {
        // Any VERI report clears the DisableMSG flag.
        setDisableMSG(false);
    }
    LastRegisterIndex = index;
    return true;
}

void TRivo_d::forEachRegisterEvent(const EventVisitor &visit)
{
    QByteArray name;
    for (int row = 0; row < Count; ++row) {
        // The buffer is reset for each row, giving for example "On" + name + "change".
        name = "On";
        name.append(RivoRegisterInfos[row].name).append("change");
        visit(name, m_onChange[size_t(row)]);
    }
    visit("OnVarNroLigneMiniConfigOfFile", OnVarNroLigneMiniConfigOfFile);
}
