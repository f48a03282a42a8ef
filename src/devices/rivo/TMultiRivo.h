#pragma once

#include "devices/link/MultiLink.h"
#include "devices/rivo/TRivo_d.h"

#include <array>
#include <vector>

// A selection of Rivo mixers presented as one: writing a register writes it to every listed
// mixer, reading it reads the first, and for every register an agreement flag (and its event)
// says whether all listed mixers hold the same value, so a panel can mark mixed values.
class TMultiRivo : public MultiLink
{
    Q_OBJECT
public:
    static constexpr int ChannelFlags = 9; // channel 0..8

    explicit TMultiRivo(QObject *parent = nullptr);
    ~TMultiRivo() override;

    // Appends the mixer and takes over its events (all but UNITY's and OnRecString).
    // A mixer already listed is not added again.
    void AddDevice(TRivo_d *device);
    void RemoveDevice(TRivo_d *device);
    TRivo_d *device(int position) const { return static_cast<TRivo_d *>(at(position)); }

    // Runs every relay once for the first mixer: recomputes every flag and raises every event.
    void RefreshSame() override;

    quint32 value(Rivo::Register reg) const;
    bool isOn(Rivo::Register reg) const { return value(reg) != 0; }
    void write(Rivo::Register reg, quint32 newValue);
    void setDEV(quint32 dev);

    bool same(Rivo::Register reg) const { return m_same[reg]; }
    using MultiLink::same;
    // Agreement of a per-channel register on channel 0..8 (0: the mixers' PCHAN was 0).
    bool sameChannel(Rivo::Register reg, int channel) const;

    TRivoNotifyEvent &onChange(Rivo::Register reg) { return m_onChange[reg]; }
    TRivoNotifyEvent &onSame(Rivo::Register reg) { return m_onSame[reg]; }
    using MultiLink::onSame;

    // DEV of every listed mixer, in list order, with its extremes.
    const std::vector<quint32> &TableauDev() const { return m_tableauDev; }
    int MinTableauDev() const { return m_minDev; }
    int MaxTableauDev() const { return m_maxDev; }

    bool DisableMSG() const;
    void setDisableMSG(bool disable);
    bool property_SAME_DisableMSG() const { return m_sameDisableMsg; }
    TRivoNotifyEvent OnDisableMSGchange;
    TRivoNotifyEvent On_event_SAME_DisableMSG;

protected:
    void takeOverRegisters(DeviceLink *device) override;

private:
    void relay(Rivo::Register reg, QObject *sender, int tag);

    std::array<bool, Rivo::Count> m_same;
    std::array<std::array<bool, ChannelFlags>, Rivo::Count> m_sameChannel;
    std::array<TRivoNotifyEvent, Rivo::Count> m_onChange;
    std::array<TRivoNotifyEvent, Rivo::Count> m_onSame;
    std::vector<quint32> m_tableauDev;
    int m_minDev = 0;
    int m_maxDev = 0;
    bool m_sameDisableMsg = true;
};
