#include "devices/rivo/TRivo_d.h"
#include "devsim/PtyEndpoint.h"
#include "devsim/RivoDevice.h"
#include "devsim/TcpEndpoint.h"
#include "devsim/UdpEndpoint.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <memory>

using namespace Rivo;

// A driver and a simulated mixer on the loopback, over each transport.
class tst_RivoLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void transports_data();
    void transports();
    void switchConTypeWhileConnected();
    void identificationDumpAndKeepAliveInRealTime();
    void comesBackByItself_data();
    void comesBackByItself();
};

namespace {
struct Bench
{
    devsim::RivoDevice device;
    std::unique_ptr<devsim::Endpoint> endpoint;
    TRivo_d driver;

    Bench() { device.setRecording(true); }

    // Opens the device on `kind` and points the driver at it, without choosing the transport.
    void open(tConnectionType kind)
    {
        QString error;
        if (kind == CON_TCP) {
            auto *tcp = new devsim::TcpEndpoint(&device);
            endpoint.reset(tcp);
            QVERIFY2(tcp->open(&error), qPrintable(error));
            driver.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
            driver.setIpRemotePort(tcp->port());
        } else if (kind == CON_UDP) {
            QUdpSocket probe; // a free port for the driver to bind
            QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
            const quint16 local = probe.localPort();
            probe.close();
            auto *udp = new devsim::UdpEndpoint(&device, 0, local);
            endpoint.reset(udp);
            QVERIFY2(udp->open(&error), qPrintable(error));
            driver.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
            driver.setIpRemotePort(udp->port());
            driver.setIpLocalPort(local);
        } else {
            auto *pty = new devsim::PtyEndpoint(&device);
            endpoint.reset(pty);
            QVERIFY2(pty->open(&error), qPrintable(error));
            driver.setPort(pty->slavePath());
        }
    }

    // Steps the state machine by hand through identification and dump; the device answers
    // in real time.
    void bringUp()
    {
        driver.ConnectionTick(); // 0: reset
        QCOMPARE(int(driver.LinkState()), 1);
        driver.ConnectionTick(); // 1: "?"
        QTRY_VERIFY(driver.Connected());
        QCOMPARE(int(driver.LinkState()), 3);
        device.setValue(EFFDUR, 37);
        driver.ConnectionTick(); // 3: dump request
        QTRY_COMPARE(driver.value(EFFDUR), 37u);
        QTRY_COMPARE(driver.value(EDSEBICH), device.value(EDSEBICH)); // the dump's last row
        driver.ConnectionTick(); // 4: ready
        QVERIFY(driver.Ready());
    }
};
} // namespace

void tst_RivoLink::transports_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("tcp") << int(CON_TCP);
    QTest::newRow("udp") << int(CON_UDP);
    QTest::newRow("serial on a pty") << int(CON_RS232);
}

void tst_RivoLink::transports()
{
    QFETCH(int, kind);
    Bench b;
    b.open(tConnectionType(kind));
    b.driver.SetMinMax(RivoRegisterRanges, false);
    b.driver.setConType(tConnectionType(kind));
    QTRY_VERIFY(b.driver.transportOpen());
    b.bringUp();
    QCOMPARE(b.device.receivedCommands().mid(0, 2), (QByteArrayList{"?", "#"}));

    // Commands travel, values come back only through the device's reports.
    b.driver.write(EFFECT, 3);
    QCOMPARE(b.driver.value(EFFECT), 0u);
    QTRY_COMPARE(b.driver.value(EFFECT), 3u);
    b.driver.setLOCAL_IP(QStringLiteral("10.1.2.3"));
    QTRY_COMPARE(b.driver.LOCAL_IP(), QStringLiteral("10.1.2.3"));

    // A take runs the effect for its duration and puts the preview input on main.
    b.driver.write(ICHNP, 4);
    QTRY_COMPARE(b.driver.value(ICHP), 4u);
    QTRY_COMPARE(b.driver.value(TAKEEVA), 1u);
    b.driver.write(EFFDUR, 2);
    QTRY_COMPARE(b.driver.value(EFFDUR), 2u);
    QList<quint32> effon;
    b.driver.onChange(EFFON).take(this, [&](QObject *, int) { effon << b.driver.value(EFFON); });
    b.driver.write(TAKE, 1);
    QTRY_COMPARE(effon, (QList<quint32>{1, 0}));
    QTRY_COMPARE(b.driver.value(ICHM), 4u);
    QCOMPARE(b.driver.value(TAKE), 0u);
}

void tst_RivoLink::switchConTypeWhileConnected()
{
    Bench b;
    b.open(CON_TCP);
    auto *tcp = static_cast<devsim::TcpEndpoint *>(b.endpoint.release());
    std::unique_ptr<devsim::Endpoint> keepTcp(tcp);
    b.driver.setConType(CON_TCP);
    QTRY_VERIFY(b.driver.transportOpen());
    b.bringUp();

    QStringList log;
    b.driver.OnConnected.take(this, [&](QObject *, int) { log << QStringLiteral("connected=%1").arg(b.driver.Connected()); });
    b.driver.OnReady.take(this, [&](QObject *, int) { log << QStringLiteral("ready=%1").arg(b.driver.Ready()); });
    b.open(CON_UDP);
    b.driver.setConType(CON_UDP);
    QCOMPARE(log, (QStringList{"ready=0", "connected=0"}));
    QCOMPARE(int(b.driver.LinkState()), 0);
    QCOMPARE(b.driver.value(DEV), 0u);
    QTRY_COMPARE(tcp->clientCount(), 0); // the TCP connection is gone
    b.device.clearReceived();
    b.bringUp(); // and identification starts over UDP
    QCOMPARE(b.device.receivedCommands().first(), QByteArray("?"));
}

// The whole conversation on the real clock: the first identity query, the dump request two
// seconds after identification, Ready two seconds after the dump, the poll every two seconds,
// and a new identification after the device falls silent.
void tst_RivoLink::identificationDumpAndKeepAliveInRealTime()
{
    Bench b;
    b.open(CON_TCP);
    b.driver.setConType(CON_TCP);
    QTRY_VERIFY_WITH_TIMEOUT(b.driver.Connected(), 8000);
    QTRY_VERIFY_WITH_TIMEOUT(b.driver.Ready(), 6000);
    QTRY_VERIFY_WITH_TIMEOUT(b.device.receivedCommands().size() >= 4, 5000);

    const QByteArrayList commands = b.device.receivedCommands();
    const QList<qint64> times = b.device.receivedTimes();
    QCOMPARE(commands.mid(0, 4), (QByteArrayList{"?", "#", "?", "?"}));
    // The first tick after the transport opens comes after 3 s, the first query 2 s later.
    QVERIFY2(times[0] >= 4900 && times[0] <= 5800, qPrintable(QString::number(times[0])));
    auto gap = [&](int i) { return times[i] - times[i - 1]; };
    QVERIFY2(gap(1) >= 1900 && gap(1) <= 2600, qPrintable(QString::number(gap(1)))); // dump
    QVERIFY2(gap(2) >= 1900 && gap(2) <= 2600, qPrintable(QString::number(gap(2)))); // ready, poll
    QVERIFY2(gap(3) >= 1900 && gap(3) <= 2600, qPrintable(QString::number(gap(3)))); // keep-alive

    b.device.setSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(!b.driver.Connected(), 5000);
    QVERIFY(!b.driver.Ready());
    b.device.setSilent(false);
    QTRY_VERIFY_WITH_TIMEOUT(b.driver.Connected(), 5000);
}

void tst_RivoLink::comesBackByItself_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    // The device's listening port closes (device restarted, or unreachable) and opens again.
    QTest::newRow("tcp port closed") << int(CON_TCP) << QStringLiteral("connection refused");
    // The serial port vanishes (a USB adapter pulled) and comes back under the same name.
    QTest::newRow("serial unplugged") << int(CON_RS232) << QStringLiteral("adapter unplugged");
}

// A link taken away under a running driver: the slot goes not connected with the reason,
// the driver tries again without keeping a core busy, and it is back by itself once the
// device is.
void tst_RivoLink::comesBackByItself()
{
    QFETCH(int, kind);
    QFETCH(QString, reason);
    Bench b;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name the slot is configured with, like /dev/serial/by-id/…: the terminal behind it
    // is a new one after each plug.
    const QString portLink = dir.filePath(QFileInfo(dir.path()).fileName() + QStringLiteral("-port"));
    quint16 tcpPort = 0;
    auto plugIn = [&] {
        QString error;
        if (kind == CON_TCP) {
            auto *tcp = new devsim::TcpEndpoint(&b.device, QHostAddress::LocalHost, tcpPort);
            b.endpoint.reset(tcp);
            QVERIFY2(tcp->open(&error), qPrintable(error));
            tcpPort = tcp->port();
        } else {
            auto *pty = new devsim::PtyEndpoint(&b.device);
            b.endpoint.reset(pty);
            QVERIFY2(pty->open(&error), qPrintable(error));
            QVERIFY(QFile::link(pty->slavePath(), portLink));
        }
    };
    plugIn();
    b.driver.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
    b.driver.setIpRemotePort(tcpPort);
    b.driver.setPort(portLink);
    b.driver.setConType(tConnectionType(kind));
    QTRY_VERIFY(b.driver.transportOpen());
    b.bringUp();
    QVERIFY(!b.driver.linkStatus().down());

    QElapsedTimer sinceUnplug;
    sinceUnplug.start();
    b.endpoint.reset();
    QFile::remove(portLink);
    QTRY_VERIFY(!b.driver.Connected());
    QVERIFY(!b.driver.Ready());
    QVERIFY(!b.driver.transportOpen());
    QTRY_COMPARE(b.driver.linkStatus().error.text(), reason);
    QVERIFY(b.driver.linkStatus().down());
    // Attempts follow the pauses: six failures take at least the first four pauses.
    QTRY_VERIFY_WITH_TIMEOUT(b.driver.linkFailures() >= 6, 15000);
    int pauses = 0;
    for (int failures = 1; failures < 6; ++failures)
        pauses += TRivo_d::reopenPause(failures);
    QVERIFY2(sinceUnplug.elapsed() >= pauses - 100, qPrintable(QString::number(sinceUnplug.elapsed())));

    b.device.clearReceived();
    plugIn();
    QTRY_VERIFY_WITH_TIMEOUT(b.driver.Connected(), TRivo_d::MaxReopenPause + 3000);
    QCOMPARE(b.device.receivedCommands().first(), QByteArray("?"));
    QVERIFY(!b.driver.linkStatus().down());
    QVERIFY(b.driver.linkStatus().until.isValid());
    QCOMPARE(b.driver.linkFailures(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(b.driver.Ready(), 3 * DeviceLink::PollInterval);
}

QTEST_GUILESS_MAIN(tst_RivoLink)
#include "tst_rivo_link.moc"
