#pragma once

#include "devices/link/DeviceLink.h"
#include "devices/rivo/RivoRegisters.h"

#include <array>

// One Rivo mixer. Register values are what the device last reported: writing a register only
// sends the command, and the value changes when the device reports it back.
class TRivo_d : public DeviceLink
{
    Q_OBJECT
public:
    explicit TRivo_d(QObject *parent = nullptr);

    // The register handled last by any Rivo driver (a DEV report after a DEV report raises
    // ONRS232busy, whichever drivers they came from).
    static int LastRegisterIndex;

    // Register properties. Per-channel registers read the channel selected by PCHAN (channel 1
    // when PCHAN is not 1..8); the address octets read the address selected by PADIP.
    quint32 value(Rivo::Register reg) const;
    bool isOn(Rivo::Register reg) const { return value(reg) != 0; }
    quint32 channelValue(Rivo::Register reg, int channel) const;
    // Sends the command (Booleans as 0 or 1). Read-only registers have no setter; DEV is stored
    // locally without a command.
    void write(Rivo::Register reg, quint32 newValue);
    void setDEV(quint32 dev) { m_value[Rivo::DEV] = dev; }

    // Change event of a register: "On" + property + "change". The address octets, PORT and
    // NTMK raise the address, port and netmask events of the link instead.
    TRivoNotifyEvent &onChange(Rivo::Register reg) { return m_onChange[reg]; }

    // allOpen: every range becomes 0..4294967295; else the table is copied.
    void SetMinMax(const std::array<RegisterRange, Rivo::Count> &table, bool allOpen);
    RegisterRange range(Rivo::Register reg) const { return m_range[reg]; }

    // The single register routine: with `read` it returns the stored value in `valueOut`,
    // otherwise it applies `newValue` as reported by the device. False when nothing is
    // returned or the value was rejected.
    bool AccessRegister(bool read, int index, quint32 &valueOut, quint32 newValue);

    // Mini-configuration files: the savable registers written as the commands that set them,
    // played back into a device one line per echo. A line is one command of a few characters:
    // a far longer one is no command, and sending it would tie up a serial link for seconds or
    // overflow a UDP datagram, so a file holding one is refused like an unreadable one.
    static constexpr qsizetype MaxMiniConfigLine = 256;
    // Writes the snapshot; false (and the error flag) when the file cannot be written. The
    // stored PCHAN is 8 afterwards, until the device reports it again.
    bool setPropertyVarSaveMiniConfigToFile(const QString &fileName);
    // Starts playing a file back: the first line goes out at once, each further line when the
    // device has reported the register the previous line set.
    void setPropertyVarLoadMiniConfigToFile(const QString &fileName);
    quint32 PropertyVarNroLigneMiniConfigOfFile() const { return m_miniProgress; }
    void setPropertyVarNroLigneMiniConfigOfFile(quint32 nextLine) { m_miniNextLine = nextLine; }
    bool miniConfigLoading() const { return m_miniLoading; }
    bool miniConfigError() const { return m_miniError; }
    static QByteArrayList miniConfigLines(TRivo_d &device);
    TRivoNotifyEvent OnVarNroLigneMiniConfigOfFile;

    // Free flag for panels that hold back their notices; a VERI report clears it.
    bool DisableMSG() const { return m_disableMsg; }
    void setDisableMSG(bool disable) { m_disableMsg = disable; }

protected:
    std::optional<ReportMatch> matchLine(QByteArrayView line) const override;
    void applyReport(const ReportMatch &report) override;
    QByteArrayView commandCode(int row) const override;
    bool isOwnIdentity(quint32 dev) const override { return Rivo::isRivoIdentity(dev); }
    void resetIdentity() override;
    void forEachRegisterEvent(const EventVisitor &visit) override;

private:

    std::array<quint32, Rivo::Count> m_value{};
    std::array<std::array<quint32, 8>, Rivo::Count> m_channel{};
    std::array<RegisterRange, Rivo::Count> m_range{};
    std::array<TRivoNotifyEvent, Rivo::Count> m_onChange;
    bool m_disableMsg = false;

    void sendNextMiniConfigLine();
    QByteArrayList m_miniLines;
    quint32 m_miniNextLine = 0;
    int m_miniAwaited = -1;
    bool m_miniLoading = false;
    bool m_miniError = false;
    quint32 m_miniProgress = 0;
};
