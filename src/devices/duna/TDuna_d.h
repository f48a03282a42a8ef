#pragma once

#include "devices/duna/DunaRegisters.h"
#include "devices/link/DeviceLink.h"

#include <array>

// One device of the Duna range. Register values are what the device last reported: writing a
// register only sends the command, and the value changes when the device reports it back.
class TDuna_d : public DeviceLink
{
    Q_OBJECT
public:
    explicit TDuna_d(QObject *parent = nullptr);

    // The register handled last by any Duna driver.
    static int LastRegisterIndex;

    // Register properties. Per-channel registers read the channel selected by PCHAN (channel 1
    // when PCHAN is not 1..8), LPLOGO the slot LINDEX of that channel, LEMPTY the entry
    // LCURRENT (entry 1 when LCURRENT is not 1..9).
    quint32 value(Duna::Register reg) const;
    bool isOn(Duna::Register reg) const { return value(reg) != 0; }
    // Sends the command (Booleans as 0 or 1; a negative number as its two's complement).
    // Read-only registers have no setter; DEV is stored locally without a command.
    void write(Duna::Register reg, quint32 newValue);
    void setDEV(quint32 dev) { m_value[Duna::DEV] = dev; }

    // Readers that do not depend on the selectors (channel outside 1..8: channel 1).
    quint32 channelValue(Duna::Register reg, int channel) const;
    bool PENAOf(int channel) const { return channelValue(Duna::PENA, channel) != 0; }
    bool PLOADOf(int channel) const { return channelValue(Duna::PLOAD, channel) != 0; }
    quint32 PRGBIOf(int channel) const { return channelValue(Duna::PRGBI, channel); }
    quint32 PISTDOf(int channel) const { return channelValue(Duna::PISTD, channel); }
    quint32 PPROCOf(int channel) const { return channelValue(Duna::PPROC, channel); }
    bool LDYSPLAYOf(int channel) const { return channelValue(Duna::LDYSPLAY, channel) != 0; }
    quint32 ALEVOf(int channel) const { return channelValue(Duna::ALEV, channel); }
    quint32 ABALANCEOf(int channel) const { return channelValue(Duna::ABALANCE, channel); }
    // Channel outside 1..8 or slot above 1: channel 1, slot 0.
    quint32 LPLOGOOf(int channel, int slot) const;
    bool LEMPTYOf(int entry) const; // entry outside 1..9: entry 1

    // Change event of a register: "On" + property + "change". The address octets, PORT and
    // NTMK raise the address, port and netmask events of the link instead.
    TDunaNotifyEvent &onChange(Duna::Register reg) { return m_onChange[reg]; }

protected:
    std::optional<ReportMatch> matchLine(QByteArrayView line) const override;
    void applyReport(const ReportMatch &report) override;
    QByteArrayView commandCode(int row) const override;
    bool isOwnIdentity(quint32 dev) const override { return Duna::isDunaIdentity(dev); }
    void resetIdentity() override;
    void forEachRegisterEvent(const EventVisitor &visit) override;

private:
    void store(Duna::Register reg, quint32 value);

    std::array<quint32, Duna::Count> m_value{};
    std::array<std::array<quint32, Duna::Channels>, Duna::Count> m_channel{};
    std::array<std::array<quint32, Duna::Channels>, Duna::LogoSlots> m_logo{}; // [slot][channel]
    std::array<quint32, Duna::EmptyEntries> m_empty{};
    std::array<TDunaNotifyEvent, Duna::Count> m_onChange;
};
