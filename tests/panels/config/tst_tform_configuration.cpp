/*
 * Tests the device configuration page against a show settings file in a temporary folder of its
 * own. Each test builds a Page, which writes an optional settings text, loads it and builds the
 * form with a save callback and logging hooks. The test then reads back the drivers, the panel's
 * captions and status, and the saved settings. The connection dialog is driven through
 * ScriptedPrompts. Driver states are advanced by forcing the connection and calling ConnectionTick
 * directly.
 */
#include "panels/config/TConTypeCfgForm.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/config/TPanelConfig.h"
#include "show/ShowParams.h"
#include "ScriptedPrompts.h"

#include "devices/link/TrafficLog.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QUdpSocket>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// The configuration page against a show folder of its own; no event loop drives the drivers'
// timers, so connection states are stepped by hand.
class tst_TForm_Configuration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultsWithoutAFile();
    void storedSettingsAreApplied();
    void unlistedSerialDeviceIsProbed();
    void typeSwitchMovesTheConnection();
    void connectionDialogAppliesAndSaves();
    void dialogValidation_data();
    void dialogValidation();
    void readinessAndValidity();
    void linkErrorShownWithItsTime();
    void stableSerialNames();
    void keptPlayingThroughDeviceChanges();
};

namespace {
// A show folder, its settings, the form and a log of the hook calls, built in that order.
struct Page
{
    // Declared before params because params is constructed from dir.path(); members are built in
    // declaration order.
    QTemporaryDir dir;
    ShowParams params{dir.path()};
    // Counts calls of the save callback given to the form.
    int saves = 0;
    std::unique_ptr<TForm_Configuration> form;
    // One entry per hook call, such as "stop" or "selector 9 1", so tests can compare sequences.
    QStringList hookLog;

    // An empty file argument writes nothing, so the form starts from its defaults.
    explicit Page(const QByteArray &file = QByteArray())
    {
        // The raw text is written to the settings path before OpenShowParams, so the form sees it
        // as a stored show.
        if (!file.isEmpty()) {
            QFile f(params.filePath());
            if (f.open(QIODevice::WriteOnly))
                f.write(file);
        }
        params.OpenShowParams();
        // The callback both counts the save and writes the settings to disk, which lets tests
        // reread the file from a second ShowParams.
        form = std::make_unique<TForm_Configuration>(params, [this] {
            ++saves;
            params.SaveShowParams();
        });
        // The hooks are set before InitDevices, so any stop or selector call made while the
        // devices are set up is already logged.
        ConfigurationHooks &h = form->hooks();
        h.stopPlay = [this] { hookLog << QStringLiteral("stop"); };
        h.setSelectorFamily = [this](int slot, ConfigurationHooks::Family f) {
            hookLog << QStringLiteral("selector %1 %2").arg(slot).arg(int(f));
        };
        form->InitDevices();
    }
    // Steps a forced driver through identification and dump to Ready.
    static void makeReady(DeviceLink *d)
    {
        // Forcing the connection lets ticks advance the state with no transport; the loop gives
        // four ticks.
        d->setForceConn(true);
        for (int i = 0; i < 4; ++i)
            d->ConnectionTick();
    }
};
} // namespace

void tst_TForm_Configuration::defaultsWithoutAFile()
{
    Page p;
    // Every one of the 16 slots gets the same defaults, with the slot number in its name and tag.
    for (int n = 1; n <= 16; ++n) {
        QCOMPARE(p.form->DeviceType(n), 0);
        QCOMPARE(p.form->DeviceName(n), QStringLiteral("Device %1").arg(n));
        QCOMPARE(p.form->RivoDevice(n)->ConType(), CON_NONE);
        QCOMPARE(p.form->DunaDevice(n)->ConType(), CON_NONE);
        QCOMPARE(p.form->RivoDevice(n)->IpRemoteAddress(), QStringLiteral("192.168.0.10"));
        QCOMPARE(p.form->DunaDevice(n)->IpRemotePort(), 10500);
        QCOMPARE(p.form->RivoDevice(n)->IpLocalPort(), 10500);
        QCOMPARE(p.form->RivoDevice(n)->Tag(), n);
        QCOMPARE(p.form->PanelConfig()->connectionCaption(n), QStringLiteral("-"));
        QCOMPARE(p.form->PanelConfig()->statusText(n), QStringLiteral("Not Connected"));
        QVERIFY(!p.form->IsDeviceActive(n));
    }
    // The names are written back at once, so the next start finds them.
    ShowParams reread(p.dir.path());
    reread.LoadShowParams();
    QCOMPARE(reread.GetShowParam(QStringLiteral("Name Device16")), QStringLiteral("Device 16"));
    QCOMPARE(p.form->RivoDevice(1)->range(Rivo::EFFECT).maximum, 14u);
}

void tst_TForm_Configuration::storedSettingsAreApplied()
{
    // Colon-separated extra port names, set before the Page so they are present while InitDevices
    // checks the stored ports. They are unset straight after so later tests don't see them.
    qputenv("SCENORA_EXTRA_SERIAL_PORTS", "/tmp/scenora-test-port-a:/tmp/scenora-test-port-b");
    // Each slot tests one case: 2 a valid TCP link, 3 unparsable and out-of-range ports, 4 a
    // missing serial port, 5 an unknown device type with an old-style port name, 6 an unknown
    // connection type.
    Page p("Version=Tzoba_1_0\r\n"
           "Name Device2=Stage left\r\n"
           "DEVICE_TYPE2=0\r\nCON_TYPE2=TCP\r\nCOM_PORT2=NA\r\nREMOTE_IP2=127.0.0.1\r\n"
           "REMOTE_PORT2=1\r\nLOCAL_PORT2=10000\r\n"
           "DEVICE_TYPE3=1\r\nCON_TYPE3=UDP\r\nREMOTE_PORT3=abc\r\nLOCAL_PORT3=99999\r\n"
           "DEVICE_TYPE4=0\r\nCON_TYPE4=RS232\r\nCOM_PORT4=ttyGone7\r\n"
           "DEVICE_TYPE5=7\r\nCON_TYPE5=RS232\r\nCOM_PORT5=\\\\.\\/tmp/scenora-test-port-b\r\n"
           "CON_TYPE6=bogus\r\n");
    qunsetenv("SCENORA_EXTRA_SERIAL_PORTS");

    QCOMPARE(p.form->DeviceName(2), QStringLiteral("Stage left"));
    QCOMPARE(p.form->RivoDevice(2)->ConType(), CON_TCP);
    // Only the driver of the slot's device type connects; the other driver still holds the stored
    // address, as the next line shows.
    QCOMPARE(p.form->DunaDevice(2)->ConType(), CON_NONE);
    QCOMPARE(p.form->DunaDevice(2)->IpRemoteAddress(), QStringLiteral("127.0.0.1"));
    QCOMPARE(p.form->PanelConfig()->connectionCaption(2), QStringLiteral("TCP"));

    QCOMPARE(p.form->DeviceType(3), 1);
    QCOMPARE(p.form->DunaDevice(3)->ConType(), CON_UDP);
    QCOMPARE(p.form->RivoDevice(3)->ConType(), CON_NONE);
    QCOMPARE(p.form->DunaDevice(3)->IpRemotePort(), 10500); // not a number: the default
    // 99999 is above 65535, so the stored value is refused and the default is kept.
    QCOMPARE(p.form->DunaDevice(3)->IpLocalPort(), 10500);  // not a port: the default
    QCOMPARE(p.form->PanelConfig()->deviceType(3), 1);

    // A port this machine does not have: no serial connection.
    QCOMPARE(p.form->RivoDevice(4)->ConType(), CON_NONE);
    QCOMPARE(p.form->RivoDevice(4)->Port(), QString());
    QCOMPARE(p.form->PanelConfig()->connectionCaption(4), QStringLiteral("-"));

    // A stored name with the old prefix is found; the button shows it without.
    QCOMPARE(p.form->DeviceType(5), 0);
    QCOMPARE(p.form->RivoDevice(5)->ConType(), CON_RS232);
    QCOMPARE(p.form->RivoDevice(5)->Port(), QStringLiteral("\\\\.\\/tmp/scenora-test-port-b"));
    // The C string gives the stored name the prefix backslash, backslash, dot, backslash. The
    // caption drops it, leaving the plain path.
    QCOMPARE(p.form->PanelConfig()->connectionCaption(5), QStringLiteral("/tmp/scenora-test-port-b"));
    // CON_TYPE6=bogus falls back to no connection.
    QCOMPARE(p.form->RivoDevice(6)->ConType(), CON_NONE);
}

void tst_TForm_Configuration::unlistedSerialDeviceIsProbed()
{
    // /dev/null stands for a virtual serial port that the system's list does not name: it is a
    // character device, so the stored setting is kept (opening it as a port then fails quietly).
    Page p("Version=Tzoba_1_0\r\nCON_TYPE1=RS232\r\nCOM_PORT1=/dev/null\r\n"
           "CON_TYPE2=RS232\r\nCOM_PORT2=/etc/hostname\r\n");
    QCOMPARE(p.form->RivoDevice(1)->ConType(), CON_RS232);
    QCOMPARE(p.form->RivoDevice(1)->Port(), QStringLiteral("/dev/null"));
    // The probed device is added to the dialog's list of ports.
    QVERIFY(p.form->ConTypeCfgForm()->ports().contains(QStringLiteral("/dev/null")));
    QCOMPARE(p.form->RivoDevice(2)->ConType(), CON_NONE); // a plain file is no port
    // Switches the slot off before the page is destroyed.
    p.form->RivoDevice(1)->setConType(CON_NONE);
}

void tst_TForm_Configuration::typeSwitchMovesTheConnection()
{
    Page p("Version=Tzoba_1_0\r\nCON_TYPE1=TCP\r\nREMOTE_IP1=127.0.0.1\r\nREMOTE_PORT1=1\r\n");
    QCOMPARE(p.form->RivoDevice(1)->ConType(), CON_TCP);
    // The panel's type is set first because DeviceTypeChange reads it from there.
    p.form->PanelConfig()->setDeviceType(1, 1);
    p.form->DeviceTypeChange(1);
    // The connection moves from the Rivo driver to the Duna driver of the same slot.
    QCOMPARE(p.form->RivoDevice(1)->ConType(), CON_NONE);
    QCOMPARE(p.form->DunaDevice(1)->ConType(), CON_TCP);
    QCOMPARE(p.params.GetShowParam(QStringLiteral("DEVICE_TYPE1")), QStringLiteral("1"));
    QCOMPARE(p.params.GetShowParam(QStringLiteral("CON_TYPE1")), QStringLiteral("TCP"));

    ShowParams reread(p.dir.path());
    reread.LoadShowParams();
    QCOMPARE(reread.GetShowParam(QStringLiteral("DEVICE_TYPE1")), QStringLiteral("1"));
    // A non-serial connection is stored with the port name "NA".
    QCOMPARE(reread.GetShowParam(QStringLiteral("COM_PORT1")), QStringLiteral("NA"));
}

void tst_TForm_Configuration::connectionDialogAppliesAndSaves()
{
    Page p;
    ScriptedPrompts prompts;
    // Each scripted callback stands in for the dialog's modal run and returns the result that run
    // would have given.
    prompts.dialogs.push_back([](QDialog *d) {
        d->findChild<QRadioButton *>(QStringLiteral("RBUDP"))->click();
        d->findChild<QLineEdit *>(QStringLiteral("EUdpRemoteAddress"))->setText(QStringLiteral("127.0.0.1"));
        d->findChild<QLineEdit *>(QStringLiteral("EUdpRemotePort"))->setText(QStringLiteral("9300"));
        // 0 is inside the accepted range of 0 to 65535.
        d->findChild<QLineEdit *>(QStringLiteral("EUdpLocalPort"))->setText(QStringLiteral("0"));
        static_cast<TConTypeCfgForm *>(d)->BOkClick();
        return d->result();
    });
    // Opens the dialog for slot 7, which consumes the first scripted callback.
    p.form->ConnectionDialog(7);
    QVERIFY(prompts.errors.isEmpty());
    QCOMPARE(p.form->RivoDevice(7)->ConType(), CON_UDP);
    QCOMPARE(p.form->DunaDevice(7)->IpRemotePort(), 9300); // both drivers carry the settings
    QCOMPARE(p.form->RivoDevice(7)->IpRemoteAddress(), QStringLiteral("127.0.0.1"));
    QCOMPARE(p.form->PanelConfig()->connectionCaption(7), QStringLiteral("UDP"));
    QCOMPARE(p.params.GetShowParam(QStringLiteral("CON_TYPE7")), QStringLiteral("UDP"));
    QCOMPARE(p.params.GetShowParam(QStringLiteral("REMOTE_PORT7")), QStringLiteral("9300"));
    QCOMPARE(p.params.GetShowParam(QStringLiteral("LOCAL_PORT7")), QStringLiteral("0"));

    // Cancel changes nothing.
    prompts.dialogs.push_back([](QDialog *d) {
        d->findChild<QRadioButton *>(QStringLiteral("RBNone"))->click();
        static_cast<TConTypeCfgForm *>(d)->BCancelClick();
        return d->result();
    });
    p.form->ConnectionDialog(7);
    QCOMPARE(p.form->RivoDevice(7)->ConType(), CON_UDP);
    // Switches the slot off before the page is destroyed.
    p.form->RivoDevice(7)->setConType(CON_NONE);
}

void tst_TForm_Configuration::dialogValidation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("remotePort");
    QTest::addColumn<QString>("localPort");
    QTest::addColumn<QStringList>("errors");
    const QString remote = QStringLiteral("Remote Port must be an integer between 0 and 65535.");
    const QString local = QStringLiteral("Local Port must be an integer between 0 and 65535.");
    // 65536 is one past the largest port, and "x" is not a number, so both messages appear in that
    // order.
    QTest::newRow("udp both wrong") << "RBUDP" << "65536" << "x" << QStringList{remote, local};
    QTest::newRow("udp local wrong") << "RBUDP" << "10" << "-1" << QStringList{local};
    QTest::newRow("tcp remote wrong") << "RBTCP" << "port" << "x" << QStringList{remote};
    // The local port is checked only for UDP, so "x" passes on the TCP row.
    QTest::newRow("tcp fine") << "RBTCP" << "65535" << "x" << QStringList{};
    // No port is listed, so the serial choice is refused.
    QTest::newRow("no ports to choose") << "RBRS232" << "" << "" << QStringList{"Serial Port not valid"};
}

void tst_TForm_Configuration::dialogValidation()
{
    QFETCH(QString, kind);
    QFETCH(QString, remotePort);
    QFETCH(QString, localPort);
    QFETCH(QStringList, errors);

    ScriptedPrompts prompts;
    // The dialog is built on its own, without a configuration page, to test only its OK button.
    TConTypeCfgForm dialog;
    dialog.findChild<QRadioButton *>(kind)->click();
    // The same remote port goes into the TCP and UDP fields, so each row works whichever kind it
    // chooses.
    for (const char *name : {"ETcpPort", "EUdpRemotePort"})
        dialog.findChild<QLineEdit *>(QLatin1String(name))->setText(remotePort);
    dialog.findChild<QLineEdit *>(QStringLiteral("EUdpLocalPort"))->setText(localPort);
    dialog.BOkClick();
    QCOMPARE(prompts.errors, errors);
    QCOMPARE(dialog.Accepted(), errors.isEmpty()); // the dialog stays open on an error
}

void tst_TForm_Configuration::readinessAndValidity()
{
    // Slot 9 uses device type 1, so its Duna driver is the one that connects.
    Page p("Version=Tzoba_1_0\r\nDEVICE_TYPE9=1\r\n");
    QByteArrayList sent;
    TDuna_d *duna = p.form->DunaDevice(9);
    // Records each string the driver sends while the test runs.
    duna->OnSentString.take(this, [&](QObject *, int) { sent << duna->sentString(); });
    // Drops the hook calls made while the page was set up.
    p.hookLog.clear();

    duna->setForceConn(true);
    duna->ConnectionTick(); // connected
    QCOMPARE(p.form->PanelConfig()->statusText(9), QStringLiteral("Connecting"));
    // The valid/invalid control is usable while the device is still connecting.
    QVERIFY(p.form->PanelConfig()->validPanel(9)->isEnabled());
    QVERIFY(!p.form->IsDeviceActive(9));
    duna->ConnectionTick();
    duna->ConnectionTick(); // ready
    QCOMPARE(p.form->PanelConfig()->statusText(9), QStringLiteral("Ready"));
    QVERIFY(p.form->IsDeviceActive(9));
    QCOMPARE(sent, QByteArrayList{"3LM"}); // once, when the slot becomes active
    QVERIFY(p.hookLog.contains(QStringLiteral("selector 9 1")));
    QVERIFY(p.hookLog.contains(QStringLiteral("stop")));

    p.hookLog.clear();
    p.form->PanelConfig()->validPanel(9)->invalidButton()->click();
    QVERIFY(!p.form->IsDeviceActive(9));
    // Marking the slot invalid logs two stops and then sets the slot's selector to -1.
    QCOMPARE(p.hookLog, (QStringList{"stop", "stop", "selector 9 -1"}));
    // Stops forcing the connection before the page is destroyed.
    duna->setForceConn(false);
}

// Two slots set to the same local UDP port: the second cannot bind it, and its row says so,
// with the time; the traffic monitor has the same event. The first keeps its port.
void tst_TForm_Configuration::linkErrorShownWithItsTime()
{
    QUdpSocket probe;
    // Binding to port 0 lets the system pick a free port, which both slots are then given.
    QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
    const quint16 port = probe.localPort();
    probe.close();
    TrafficLog &log = TrafficLog::instance();
    // Recording starts before the Page is built, and events are read after the number taken here.
    log.startRecording();
    const quint64 before = log.lastNumber();
    Page p(QStringLiteral("Version=Tzoba_1_0\r\nCON_TYPE1=UDP\r\nREMOTE_IP1=127.0.0.1\r\nLOCAL_PORT1=%1\r\n"
                          "CON_TYPE2=UDP\r\nREMOTE_IP2=127.0.0.1\r\nLOCAL_PORT2=%1\r\n")
               .arg(port)
               .toUtf8());
    TPanelConfig *panel = p.form->PanelConfig();
    QVERIFY(p.form->RivoDevice(1)->transportOpen());
    // The first slot bound the port, so it has no error.
    QCOMPARE(panel->linkErrorText(1), QString());
    QVERIFY2(QRegularExpression(QStringLiteral("^local port in use since \\d\\d:\\d\\d:\\d\\d$"))
                 .match(panel->linkErrorText(2))
                 .hasMatch(),
             qPrintable(panel->linkErrorText(2)));
    QCOMPARE(panel->statusText(2), QStringLiteral("Not Connected"));

    QStringList events;
    for (const TrafficLog::Line &line : log.linesAfter(before, 2)) {
        // section(' ', -8) keeps the last eight space-separated fields. The double space after "!"
        // makes an empty field, so "!", "", "link", "down:", "local", "port", "in", "use" are the
        // eight, and everything before them is dropped.
        if (line.direction == TrafficLog::Direction::Event)
            events << TrafficLog::format(line).section(QLatin1Char(' '), -8);
    }
    log.stopRecording();
    QCOMPARE(events, QStringList{QStringLiteral("!  link down: local port in use")});

    // A slot switched off has no link to be down.
    p.form->RivoDevice(2)->setConType(CON_NONE);
    QCOMPARE(panel->linkErrorText(2), QString());
    // Switches the remaining slot off before the page is destroyed.
    p.form->RivoDevice(1)->setConType(CON_NONE);
}

// The names by serial number that lead to a port, for an adapter that comes back under
// another number.
void tst_TForm_Configuration::stableSerialNames()
{
    QTemporaryDir byId;
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), byId.filePath(QStringLiteral("usb-Maker_A1-if00-port0"))));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), byId.filePath(QStringLiteral("usb-Maker_B2-if00-port0"))));
    // Only the link that resolves to /dev/null is returned; the /dev/zero link is left out.
    QCOMPARE(TForm_Configuration::stableSerialNames(QStringLiteral("/dev/null"), byId.path()),
             QStringList{byId.filePath(QStringLiteral("usb-Maker_A1-if00-port0"))});
    // A device that no link points to gives an empty list.
    QCOMPARE(TForm_Configuration::stableSerialNames(QStringLiteral("/dev/ttyScenoraNone"), byId.path()),
             QStringList());

    // A slot set to an adapter by its serial number keeps it while the adapter is unplugged.
    Page p("Version=Tzoba_1_0\r\nCON_TYPE3=RS232\r\nCOM_PORT3=/dev/serial/by-id/usb-Scenora_Missing-if00-port0\r\n");
    QCOMPARE(p.form->RivoDevice(3)->ConType(), CON_RS232);
    // The first three words of the error; the time that follows varies.
    QCOMPARE(p.form->PanelConfig()->linkErrorText(3).section(QLatin1Char(' '), 0, 2),
             QStringLiteral("adapter unplugged since"));
    // Switches the slot off before the page is destroyed.
    p.form->RivoDevice(3)->setConType(CON_NONE);
}

// With the play page keeping the show going, a device's change of state leaves the run alone;
// the operator's "not valid" still stops it.
void tst_TForm_Configuration::keptPlayingThroughDeviceChanges()
{
    Page p;
    bool keep = true;
    // While keepPlaying returns true, a device becoming ready does not stop playback.
    p.form->hooks().keepPlaying = [&keep] { return keep; };
    p.hookLog.clear();
    Page::makeReady(p.form->RivoDevice(2));
    QVERIFY(p.form->IsDeviceActive(2));
    QVERIFY(!p.hookLog.contains(QStringLiteral("stop")));
    // The invalid button stops playback even while keepPlaying returns true.
    p.form->PanelConfig()->validPanel(2)->invalidButton()->click();
    QVERIFY(p.hookLog.contains(QStringLiteral("stop")));
    QVERIFY(!p.form->IsDeviceActive(2));

    keep = false;
    p.hookLog.clear();
    // With keepPlaying false, refreshing the device stops playback again.
    p.form->RefreshDevice(2);
    QVERIFY(p.hookLog.contains(QStringLiteral("stop")));
    // Stops forcing the connection set by makeReady.
    p.form->RivoDevice(2)->setForceConn(false);
}

QTEST_MAIN(tst_TForm_Configuration)
#include "tst_tform_configuration.moc"
