/*
 * Drives the page of device slots. InitDevices creates a Rivo and a Duna driver for every slot,
 * applies the stored show parameters and refreshes each row. After that, the panel's row callbacks
 * reach DeviceTypeChange, ConnectionDialog, ValidClick and SetDeviceName, and each one writes the
 * slot back to the parameters before refreshing its row. Both drivers of a slot always get the
 * same port and IP settings. Only the driver of the slot's family (usedDevice) is given a
 * connection type other than CON_NONE. RefreshDevice does nothing until InitDevices has created
 * the drivers.
 */
#include "TForm_Configuration.h"

#include "devices/transport/SerialTransport.h"
#include "panels/config/TConTypeCfgForm.h"
#include "panels/config/TPanelConfig.h"
#include "show/ShowParams.h"
#include "ui/Prompts.h"

#include <qplatformdefs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollArea>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace {
// Gives the text stored under CON_TYPE; CON_NONE and any value outside the switch both come out as
// "NONE".
const char *conTypeText(tConnectionType kind)
{
    switch (kind) {
    case CON_RS232:
        return "RS232";
    case CON_UDP:
        return "UDP";
    case CON_TCP:
        return "TCP";
    case CON_NONE:
        break;
    }
    return "NONE";
}

// Reverse of conTypeText and case-sensitive, so "tcp", an empty string or any unknown text gives
// CON_NONE, meaning no connection.
tConnectionType conTypeFromText(const QString &text)
{
    if (text == u"RS232")
        return CON_RS232;
    if (text == u"TCP")
        return CON_TCP;
    if (text == u"UDP")
        return CON_UDP;
    return CON_NONE;
}

// Runs f on the slot's Rivo driver, then on its Duna driver, through their common base; this is
// how both drivers keep identical port and IP settings.
template <class F>
void bothDrivers(TRivo_d *rivo, TDuna_d *duna, F f)
{
    f(static_cast<DeviceLink *>(rivo));
    f(static_cast<DeviceLink *>(duna));
}
} // namespace

// Only builds the panel and the dialog; the drivers come later from InitDevices. Both the valid
// and the not-valid radio lead to ValidClick, which reads the radio state itself.
TForm_Configuration::TForm_Configuration(ShowParams &params, std::function<void()> save,
                                         QWidget *parent)
    : QWidget(parent), m_params(params), m_save(std::move(save))
{
    setObjectName(QStringLiteral("Form_Configuration"));
    setWindowTitle(QStringLiteral("Configuration"));
    m_panel = new TPanelConfig(this);
    m_dialog = new TConTypeCfgForm(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addStretch();

    m_panel->OnKeshNameChange = [this](QObject *, int n, const QString &name) {
        SetDeviceName(n, name);
    };
    m_panel->OnDeviceTypeChange = [this](QObject *, int n) { DeviceTypeChange(n); };
    m_panel->OnKeshConTypeClick = [this](QObject *, int n) { ConnectionDialog(n); };
    m_panel->OnKeshValidClick = [this](QObject *, int n) { ValidClick(n); };
    m_panel->OnKeshInvalidClick = [this](QObject *, int n) { ValidClick(n); };
}

TForm_Configuration::~TForm_Configuration() = default;

// Each system port adds its short name, then its by-id paths, so one adapter can appear twice,
// e.g. ttyUSB0 followed by /dev/serial/by-id/<link>. Extra paths are added only when they are not
// already in the list.
QStringList TForm_Configuration::ScanSerialPorts()
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        ports << info.portName();
        // A USB adapter plugged back may come under another number; its name by serial
        // number stays the same, so a slot set to it finds the adapter again.
        ports << stableSerialNames(info.systemLocation());
    }
    const QString extra = qEnvironmentVariable("SCENORA_EXTRA_SERIAL_PORTS");
    for (const QString &path : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!ports.contains(path))
            ports << path;
    }
    return ports;
}

// If `location` does not resolve, for example because the device is gone, canonicalFilePath is
// empty and no names come back. A missing directory yields no entries. The entries are sorted by
// name and returned as absolute paths.
QStringList TForm_Configuration::stableSerialNames(const QString &location, const QString &byIdDir)
{
    QStringList names;
    const QString target = QFileInfo(location).canonicalFilePath();
    if (target.isEmpty())
        return names;
    const QDir dir(byIdDir);
    const QFileInfoList links =
        dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &link : links) {
        if (link.isSymLink() && link.canonicalFilePath() == target)
            names << link.absoluteFilePath();
    }
    return names;
}

// A plain prefix test that does not check whether the link exists; this is what lets an unplugged
// adapter keep its slot.
bool TForm_Configuration::isStableSerialName(const QString &name)
{
    return name.startsWith(QLatin1String(SerialByIdDir) + QLatin1Char('/'));
}

// Relative names such as "ttyS0" are rejected before any stat call. stat follows symlinks, so a
// by-id link to a character device passes.
bool TForm_Configuration::isSerialDevice(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    QT_STATBUF info;
    return QT_STAT(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

// Any type other than Duna, including unexpected values, selects the Rivo driver.
DeviceLink *TForm_Configuration::usedDevice(int n) const
{
    return DeviceType(n) == Duna ? static_cast<DeviceLink *>(DunaDevice(n))
                                 : static_cast<DeviceLink *>(RivoDevice(n));
}

// Points the connected, ready and identity events of both drivers at RefreshDevice(n), ignoring
// the event's int argument, so a change in either driver redraws the row.
void TForm_Configuration::reclaimEvents(int n)
{
    auto refresh = [this, n](QObject *, int) { RefreshDevice(n); };
    TRivo_d *rivo = RivoDevice(n);
    rivo->OnConnected.take(this, refresh);
    rivo->OnReady.take(this, refresh);
    rivo->onChange(Rivo::VERI).take(this, refresh);
    TDuna_d *duna = DunaDevice(n);
    duna->OnConnected.take(this, refresh);
    duna->OnReady.take(this, refresh);
    duna->onChange(Duna::VERI).take(this, refresh);
}

// Scans ports first because LoadDeviceSettings checks stored ports against m_ports. SetDeviceName
// runs for every slot and each call saves the file. RefreshAllDevices comes last so every row
// shows the loaded state.
void TForm_Configuration::InitDevices()
{
    m_ports = ScanSerialPorts();
    m_dialog->ClearPorts();
    for (const QString &port : std::as_const(m_ports))
        m_dialog->AddPort(port);

    for (int n = 1; n <= DeviceCount; ++n) {
        auto rivo = std::make_unique<TRivo_d>(this);
        rivo->setTag(n);
        rivo->SetMinMax(RivoRegisterRanges, false);
        auto duna = std::make_unique<TDuna_d>(this);
        duna->setTag(n);
        for (DeviceLink *d : {static_cast<DeviceLink *>(rivo.get()), static_cast<DeviceLink *>(duna.get())}) {
            // showLinkStatus reads the used driver, so a status change on the idle driver only
            // redraws the used driver's status.
            connect(d, &DeviceLink::linkStatusChanged, this, [this, n] { showLinkStatus(n); });
        }
        m_rivo[size_t(n - 1)] = std::move(rivo);
        m_duna[size_t(n - 1)] = std::move(duna);
        // Resets the slot to a Rivo that is neither connected nor active and has no name.
        m_slots[size_t(n - 1)] = Slot{};
        reclaimEvents(n);
    }
    for (int n = 1; n <= DeviceCount; ++n)
        SetDeviceName(n, m_params.DeviceName(n));
    for (int n = 1; n <= DeviceCount; ++n)
        LoadDeviceSettings(n);
    RefreshAllDevices();
}

// Both drivers are set to CON_NONE first, so nothing stays open on old settings while ports and
// addresses change. The connection type is applied last, and only to the used driver.
void TForm_Configuration::LoadDeviceSettings(int n)
{
    TRivo_d *rivo = RivoDevice(n);
    TDuna_d *duna = DunaDevice(n);
    bothDrivers(rivo, duna, [](DeviceLink *d) { d->setConType(CON_NONE); });
    m_slots[size_t(n - 1)].type = m_params.DeviceType(n);
    tConnectionType pending = conTypeFromText(m_params.ConType(n));

    const QString stored = m_params.ComPort(n);
    const QString name = SerialTransport::systemName(stored);
    if (!m_ports.contains(name) && (isSerialDevice(name) || isStableSerialName(name))) {
        // A port the system does not list (a virtual one) but that is there: probed like the
        // listed ones, it joins the list. An adapter named by its serial number that is not
        // plugged in yet keeps its slot: the link opens it when it comes.
        m_ports << name;
        m_dialog->AddPort(name);
    }
    // The drivers keep the stored form of the port; the list check uses its system name.
    if (m_ports.contains(name)) {
        bothDrivers(rivo, duna, [&](DeviceLink *d) { d->setPort(stored); });
    } else {
        // The port is gone from this machine: no serial connection for this slot.
        bothDrivers(rivo, duna, [](DeviceLink *d) { d->setPort(QString()); });
        // Only a serial connection needs the lost port; TCP and UDP settings stay as they are.
        if (pending == CON_RS232)
            pending = CON_NONE;
    }
    const QString address = m_params.RemoteIp(n);
    const int remotePort = m_params.RemotePort(n);
    const int localPort = m_params.LocalPort(n);
    bothDrivers(rivo, duna, [&](DeviceLink *d) {
        d->setIpRemoteAddress(address);
        d->setIpRemotePort(remotePort);
        d->setIpLocalPort(localPort);
    });
    usedDevice(n)->setConType(pending);
}

// Port and IP are read from the Rivo driver only, which is enough because bothDrivers keeps the
// two identical. The connection type comes from the used driver. An empty port is written as "NA".
void TForm_Configuration::SaveDeviceSettings(int n)
{
    const TRivo_d *rivo = RivoDevice(n);
    auto key = [n](const char *name) { return ShowParams::SlotKey(name, n); };
    m_params.SetShowParam(key("DEVICE_TYPE"), QString::number(DeviceType(n)));
    m_params.SetShowParam(key("CON_TYPE"), QLatin1String(conTypeText(usedDevice(n)->ConType())));
    m_params.SetShowParam(key("COM_PORT"),
                          rivo->Port().isEmpty() ? QStringLiteral("NA") : rivo->Port());
    m_params.SetShowParam(key("REMOTE_IP"), rivo->IpRemoteAddress());
    m_params.SetShowParam(key("REMOTE_PORT"), QString::number(rivo->IpRemotePort()));
    m_params.SetShowParam(key("LOCAL_PORT"), QString::number(rivo->IpLocalPort()));
    if (m_save)
        m_save();
}

// The edit is rewritten only when its text differs. textEdited fires only on user edits, so
// setName cannot loop back into this method. The name is then stored under "Name Device" and
// saved.
void TForm_Configuration::SetDeviceName(int n, const QString &name)
{
    m_slots[size_t(n - 1)].name = name;
    if (m_panel->name(n) != name)
        m_panel->setName(n, name);
    if (m_hooks.renameSelectors)
        m_hooks.renameSelectors(n, name);
    if (m_hooks.rereadDeviceNames)
        m_hooks.rereadDeviceNames();
    m_params.SetShowParam(ShowParams::SlotKey("Name Device", n), name);
    if (m_save)
        m_save();
}

// `from` must be read before slot.type changes, because usedDevice depends on it. Example: a Rivo
// slot on TCP switched to Duna gets Rivo set to CON_NONE and Duna set to TCP. Any panel value
// other than Duna counts as Rivo.
void TForm_Configuration::DeviceTypeChange(int n)
{
    Slot &slot = m_slots[size_t(n - 1)];
    const int wanted = m_panel->deviceType(n) == Duna ? Duna : Rivo;
    DeviceLink *from = usedDevice(n);
    slot.type = wanted;
    DeviceLink *to = usedDevice(n);
    if (from != to) {
        // The connection moves to the other family's driver with the same settings.
        const tConnectionType kind = from->ConType();
        from->setConType(CON_NONE);
        to->setConType(kind);
    }
    SaveDeviceSettings(n);
    RefreshDevice(n);
}

// The dialog is filled from the Rivo driver's settings, which both drivers share. clearAccepted
// runs first so an earlier acceptance cannot apply to this slot. Cancelling leaves everything
// untouched.
void TForm_Configuration::ConnectionDialog(int n)
{
    TRivo_d *rivo = RivoDevice(n);
    TDuna_d *duna = DunaDevice(n);
    m_dialog->clearAccepted();
    m_dialog->setChosenConType(usedDevice(n)->ConType());
    m_dialog->SelectPort(rivo->Port());
    m_dialog->setChosenLocalPort(rivo->IpLocalPort());
    m_dialog->setChosenRemotePort(rivo->IpRemotePort());
    m_dialog->setChosenRemoteAddress(rivo->IpRemoteAddress());
    Prompts::instance().exec(m_dialog);
    if (!m_dialog->Accepted())
        return;

    // Closes the connection before the new settings go in, then reopens it with the chosen kind so
    // the new port or address takes effect.
    usedDevice(n)->setConType(CON_NONE);
    bothDrivers(rivo, duna, [this](DeviceLink *d) {
        d->setPort(m_dialog->ChosenPort());
        d->setIpLocalPort(m_dialog->ChosenLocalPort());
        d->setIpRemotePort(m_dialog->ChosenRemotePort());
        d->setIpRemoteAddress(m_dialog->ChosenRemoteAddress());
    });
    usedDevice(n)->setConType(m_dialog->ChosenConType());
    SaveDeviceSettings(n);
    RefreshDevice(n);
}

// Stops play unconditionally, unlike RefreshDevice, which lets keepPlaying veto it; the refresh
// then recomputes `active` from the radio.
void TForm_Configuration::ValidClick(int n)
{
    if (m_hooks.stopPlay)
        m_hooks.stopPlay();
    RefreshDevice(n);
}

void TForm_Configuration::RefreshDevice(int n)
{
    // Guards both the row range and calls made before InitDevices has created the drivers.
    if (n < 1 || n > DeviceCount || !RivoDevice(n))
        return;
    // Any change of a device's state stops a running sequence, unless the play panel keeps
    // playing through it.
    if (m_hooks.stopPlay && !(m_hooks.keepPlaying && m_hooks.keepPlaying()))
        m_hooks.stopPlay();
    Slot &slot = m_slots[size_t(n - 1)];
    m_panel->setDeviceType(n, slot.type);

    DeviceLink *used = usedDevice(n);
    switch (used->ConType()) {
    case CON_NONE:
        m_panel->setConnectionCaption(n, QStringLiteral("-"));
        break;
    case CON_RS232:
        m_panel->setConnectionCaption(n, SerialTransport::systemName(used->Port()));
        break;
    case CON_UDP:
        m_panel->setConnectionCaption(n, QStringLiteral("UDP"));
        break;
    case CON_TCP:
        m_panel->setConnectionCaption(n, QStringLiteral("TCP"));
        break;
    }
    showLinkStatus(n);
    m_panel->setConnecting(n, used->Connected());
    m_panel->setReady(n, used->Ready());
    // Sent whenever a ready Duna slot is not active; because `active` is updated further down,
    // this includes the refresh on which the slot first becomes ready.
    if (slot.type == Duna && used->Ready() && !slot.active)
        DunaDevice(n)->write(Duna::LMODE, 3);

    slot.connected = used->Connected();
    // The valid choice can be changed only while the link is connected.
    m_panel->setValidEnabled(n, slot.connected);

    // Active means the row is marked valid and the used driver is ready; inactive slots report
    // family None to the selectors.
    slot.active = m_panel->isValid(n) && used->Ready();
    if (m_hooks.refreshAboutVersions)
        m_hooks.refreshAboutVersions(n);
    if (m_hooks.refreshPlaySlot)
        m_hooks.refreshPlaySlot(n);
    if (m_hooks.setSelectorFamily) {
        m_hooks.setSelectorFamily(n, !slot.active        ? ConfigurationHooks::None
                                     : slot.type == Duna ? ConfigurationHooks::Duna
                                                         : ConfigurationHooks::Rivo);
    }
    if (m_hooks.rebuildDeviceLists)
        m_hooks.rebuildDeviceLists();
}

// No fault gives an empty string, which clears the label. Times from today show only HH:mm:ss,
// older ones include the date. A link that is still down shows "since"; a recovered one shows
// "from … to".
QString TForm_Configuration::linkStatusText(const DeviceLink::LinkStatus &status)
{
    if (status.error.fault == LinkFault::None)
        return QString();
    const QDate today = QDate::currentDate();
    auto time = [&](const QDateTime &t) {
        return t.toString(t.date() == today ? QStringLiteral("HH:mm:ss")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    if (status.down())
        return QStringLiteral("%1 since %2").arg(status.error.text(), time(status.since));
    return QStringLiteral("%1 from %2 to %3")
        .arg(status.error.text(), time(status.since), time(status.until));
}

// The label turns red only while the link is down.
void TForm_Configuration::showLinkStatus(int n)
{
    const DeviceLink::LinkStatus &status = usedDevice(n)->linkStatus();
    m_panel->setLinkError(n, linkStatusText(status), status.down());
}

// Each row's refresh may call stopPlay on its own.
void TForm_Configuration::RefreshAllDevices()
{
    for (int n = 1; n <= DeviceCount; ++n)
        RefreshDevice(n);
}
