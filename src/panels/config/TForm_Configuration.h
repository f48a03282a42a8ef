#pragma once

#include "devices/duna/TDuna_d.h"
#include "devices/rivo/TRivo_d.h"
#include "panels/config/ConfigurationHooks.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ShowParams;
class TConTypeCfgForm;
class TPanelConfig;

// "Configuration": the sixteen device slots of the show. The page owns both drivers of every
// slot for the whole run; at most one of them (the slot's family) has a connection. Every
// setting is kept in the show parameter file and applied again at the next start.
class TForm_Configuration : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DeviceCount = 16;
    enum DeviceFamily { Rivo = 0, Duna = 1 };

    // `save` writes the parameter file after a group of changes (the main window reports a
    // failure to the operator).
    TForm_Configuration(ShowParams &params, std::function<void()> save, QWidget *parent = nullptr);
    ~TForm_Configuration() override;

    // Creates the drivers and applies the stored settings, which starts the connections.
    void InitDevices();

    TRivo_d *RivoDevice(int n) const { return m_rivo[size_t(n - 1)].get(); }
    TDuna_d *DunaDevice(int n) const { return m_duna[size_t(n - 1)].get(); }
    int DeviceType(int n) const { return m_slots[size_t(n - 1)].type; }
    bool IsDeviceActive(int n) const { return m_slots[size_t(n - 1)].active; }
    QString DeviceName(int n) const { return m_slots[size_t(n - 1)].name; }
    DeviceLink *usedDevice(int n) const;

    void RefreshDevice(int n);
    void RefreshAllDevices();
    void SetDeviceName(int n, const QString &name);
    void LoadDeviceSettings(int n);
    void SaveDeviceSettings(int n);

    // Row actions, as the panel raises them.
    void DeviceTypeChange(int n);
    void ConnectionDialog(int n);
    void ValidClick(int n);

    // The serial ports this machine offers: the system's ports, then the paths listed in
    // SCENORA_EXTRA_SERIAL_PORTS (colon-separated; virtual ports).
    static QStringList ScanSerialPorts();
    // The names under `byIdDir` that lead to the port at `location`: stable across
    // replugging, where ttyUSB numbers are not.
    static constexpr const char *SerialByIdDir = "/dev/serial/by-id";
    static QStringList stableSerialNames(const QString &location,
                                         const QString &byIdDir = QLatin1String(SerialByIdDir));
    static bool isStableSerialName(const QString &name);
    // An absolute path naming a character device (a serial port the system does not list).
    static bool isSerialDevice(const QString &path);
    const QStringList &AvailablePorts() const { return m_ports; }

    // "connection refused since 18:42:07", or "… from 18:42:07 to 18:43:10" once it is back.
    static QString linkStatusText(const DeviceLink::LinkStatus &status);

    TPanelConfig *PanelConfig() const { return m_panel; }
    TConTypeCfgForm *ConTypeCfgForm() const { return m_dialog; }
    ConfigurationHooks &hooks() { return m_hooks; }

    // Gives slot n's connected, ready and identity events back to this page (a panel that took
    // the driver over calls this when it lets go).
    void reclaimEvents(int n);

private:
    void showLinkStatus(int n);

    struct Slot
    {
        int type = Rivo;
        bool connected = false;
        bool active = false;
        QString name;
    };

    ShowParams &m_params;
    std::function<void()> m_save;
    ConfigurationHooks m_hooks;
    TPanelConfig *m_panel;
    TConTypeCfgForm *m_dialog;
    QStringList m_ports;
    std::array<std::unique_ptr<TRivo_d>, DeviceCount> m_rivo;
    std::array<std::unique_ptr<TDuna_d>, DeviceCount> m_duna;
    std::array<Slot, DeviceCount> m_slots;
};
