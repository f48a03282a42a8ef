#pragma once

#include "devices/duna/TDuna_d.h"
#include "devices/link/MultiLink.h"

#include <array>

// A selection of Duna range devices presented as one: writing a register writes it to every
// listed device, reading it reads the first, and for every register an agreement flag (and its
// event) says whether all listed devices hold the same value. Per-channel registers keep one
// flag per channel (and logo slot), compared on the channel the reporting device selects.
class TMultiDuna : public MultiLink
{
    Q_OBJECT
public:
    explicit TMultiDuna(QObject *parent = nullptr);
    ~TMultiDuna() override;

    // Appends the device and takes over its events (all but UNITY's, PADIP's and OnRecString).
    // The panel checks for duplicates: a device added twice stands twice.
    void AddDevice(TDuna_d *device);
    void RemoveDevice(TDuna_d *device);
    TDuna_d *device(int position) const { return static_cast<TDuna_d *>(at(position)); }

    void RefreshSame() override;

    quint32 value(Duna::Register reg) const;
    bool isOn(Duna::Register reg) const { return value(reg) != 0; }
    void write(Duna::Register reg, quint32 newValue);
    void setDEV(quint32 dev);

    bool same(Duna::Register reg) const { return m_same[reg]; }
    using MultiLink::same;
    // Per-channel agreement, channel 1..8 (outside: true).
    bool sameChannel(Duna::Register reg, int channel) const;
    bool SamePENA(int channel) const { return sameChannel(Duna::PENA, channel); }
    bool SamePLOAD(int channel) const { return sameChannel(Duna::PLOAD, channel); }
    bool SamePRGBI(int channel) const { return sameChannel(Duna::PRGBI, channel); }
    bool SamePISTD(int channel) const { return sameChannel(Duna::PISTD, channel); }
    bool SamePPROC(int channel) const { return sameChannel(Duna::PPROC, channel); }
    bool SameLDYSPLAY(int channel) const { return sameChannel(Duna::LDYSPLAY, channel); }
    bool SameLPLOGO(int channel, int slot) const;

    TDunaNotifyEvent &onChange(Duna::Register reg) { return m_onChange[reg]; }
    TDunaNotifyEvent &onSame(Duna::Register reg) { return m_onSame[reg]; }
    using MultiLink::onSame;

protected:
    void takeOverRegisters(DeviceLink *device) override;

private:
    void relay(Duna::Register reg, QObject *sender, int tag);
    void relayChannel(Duna::Register reg, QObject *sender, int tag);

    std::array<bool, Duna::Count> m_same;
    std::array<std::array<bool, Duna::Channels>, Duna::Count> m_sameChannel;
    std::array<std::array<bool, Duna::LogoSlots>, Duna::Channels> m_sameLogo;
    std::array<TDunaNotifyEvent, Duna::Count> m_onChange;
    std::array<TDunaNotifyEvent, Duna::Count> m_onSame;
};
