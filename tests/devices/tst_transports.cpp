#include "devices/rivo/TRivo_d.h"
#include "devices/transport/TransportErrors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

// The transports seen from a driver, against plain sockets on the loopback.
class tst_Transports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { setTransportErrorReporter({}); }
    void udpAcceptsOnlyTheDevice();
    void udpSendErrorIsReportedAndCloses();
    void tcpReconnectsWithAPause();
    void tcpRetriesAfterConnectFailingAtOnce();
    void udpBindsItsPortAlone();
    void tcpDeliversUpToZeroByte();
    void setterSideEffects();
    void missingSerialPortFailsQuietly();
};

namespace {
quint16 freeUdpPort()
{
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}
} // namespace

void tst_Transports::udpAcceptsOnlyTheDevice()
{
    QUdpSocket device;
    QVERIFY(device.bind(QHostAddress::LocalHost, 0));
    QUdpSocket stranger;
    QVERIFY(stranger.bind(QHostAddress::LocalHost, 0));

    TRivo_d d;
    const quint16 local = freeUdpPort();
    d.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
    d.setIpRemotePort(device.localPort());
    d.setIpLocalPort(local);
    d.setConType(CON_UDP);
    QVERIFY(d.transportOpen());

    QList<quint32> seen;
    d.onChange(Rivo::EFFDUR).take(this, [&](QObject *, int) { seen << d.value(Rivo::EFFDUR); });
    stranger.writeDatagram("EFD1\r\n", QHostAddress::LocalHost, local);
    device.writeDatagram(QByteArray("EFD2\r\n\0EFD3\r\n", 13), QHostAddress::LocalHost, local);
    device.writeDatagram("EFD4\r\n", QHostAddress::LocalHost, local);
    QTRY_COMPARE(seen, (QList<quint32>{2, 4}));
}

void tst_Transports::udpSendErrorIsReportedAndCloses()
{
    QStringList messages;
    setTransportErrorReporter([&](const QString &m) { messages << m; });
    TRivo_d d;
    d.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
    d.setIpLocalPort(freeUdpPort());
    d.setConType(CON_UDP);
    QVERIFY(d.transportOpen());

    d.SendText(QByteArray(70000, 'x')); // larger than any datagram
    QCOMPARE(messages.size(), 1);
    QVERIFY(!messages.first().isEmpty());
    QVERIFY(!d.transportOpen());
    d.SendText("?"); // closed: nothing more is reported
    QCOMPARE(messages.size(), 1);

    d.setIpLocalPort(d.IpLocalPort()); // reassigning reopens it
    QVERIFY(d.transportOpen());
}

void tst_Transports::tcpReconnectsWithAPause()
{
    // A server that hangs up on every connection: each accepted connection is one attempt.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QList<qint64> attemptTimes;
    QElapsedTimer clock;
    clock.start();
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            attemptTimes << clock.elapsed();
            s->abort();
            s->deleteLater();
        }
    });

    TRivo_d d;
    d.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
    d.setIpRemotePort(server.serverPort());
    d.setConType(CON_TCP);
    QTRY_VERIFY_WITH_TIMEOUT(attemptTimes.size() >= 7, 20000);
    QCOMPARE(d.linkStatus().error.fault, LinkFault::ClosedByDevice);
    QVERIFY(d.linkStatus().down());
    // The first attempt after a failure goes at once; the pauses then grow, never beyond the
    // longest one: never back to back, never given up.
    QVERIFY2(attemptTimes[1] - attemptTimes[0] < TRivo_d::FirstReopenPause,
             qPrintable(QString::number(attemptTimes[1] - attemptTimes[0])));
    for (qsizetype i = 2; i < attemptTimes.size(); ++i) {
        const qint64 gap = attemptTimes[i] - attemptTimes[i - 1];
        QVERIFY2(gap >= TRivo_d::FirstReopenPause - 50 && gap <= TRivo_d::MaxReopenPause + 500,
                 qPrintable(QStringLiteral("attempt %1 after %2 ms").arg(i).arg(gap)));
    }

    d.setConType(CON_NONE); // and stop when the link is switched off
    QVERIFY(!d.linkStatus().down());
    const qsizetype after = attemptTimes.size();
    QTest::qWait(TRivo_d::MaxReopenPause + 200);
    QCOMPARE(attemptTimes.size(), after);
}

namespace {
// Takes every free file descriptor while it lives, so that a socket cannot even be created:
// a connection attempt then fails inside the call that starts it, as it does without a route
// to the device.
class NoFreeDescriptors
{
public:
    NoFreeDescriptors()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit low = m_saved;
        low.rlim_cur = rlim_t(highestOpen() + 1);
        ::setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_taken.push_back(fd);
    }
    ~NoFreeDescriptors()
    {
        for (int fd : m_taken)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }

private:
    static int highestOpen()
    {
        int highest = 2;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString &name : fds.entryList(QDir::Files | QDir::System))
            highest = qMax(highest, name.toInt());
        return highest + 1; // the directory's own descriptor was open while listing
    }

    rlimit m_saved{};
    std::vector<int> m_taken;
};
} // namespace

void tst_Transports::tcpRetriesAfterConnectFailingAtOnce()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket *> peers;
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *s = server.nextPendingConnection())
            peers << s;
    });
    TRivo_d d;
    d.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
    d.setIpRemotePort(server.serverPort());
    {
        NoFreeDescriptors exhausted;
        d.setConType(CON_TCP);
        QVERIFY(!d.TcpConnectPending()); // failed inside the call
        QVERIFY(d.linkStatus().down());
        // Tried again at once, then paced, and never given up.
        QTRY_VERIFY_WITH_TIMEOUT(d.linkFailures() >= 4, 5000);
    }
    // With the cause gone, the next attempt connects without the connection being applied
    // again by hand.
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 1, TRivo_d::MaxReopenPause + 2000);
    QTRY_VERIFY(d.transportOpen());
    // …and the device is asked who it is at once, not a poll interval later.
    QTRY_VERIFY_WITH_TIMEOUT(peers.first()->bytesAvailable() > 0, DeviceLink::PollInterval / 2);
    QCOMPARE(peers.first()->readAll(), QByteArray("?"));
}

void tst_Transports::udpBindsItsPortAlone()
{
    QUdpSocket device;
    QVERIFY(device.bind(QHostAddress::LocalHost, 0));
    const quint16 local = freeUdpPort();
    TRivo_d first;
    TRivo_d second;
    for (TRivo_d *d : {&first, &second}) {
        d->setIpRemoteAddress(QStringLiteral("127.0.0.1"));
        d->setIpRemotePort(device.localPort());
        d->setIpLocalPort(local);
    }
    first.setConType(CON_UDP);
    QVERIFY(first.transportOpen());
    second.setConType(CON_UDP);
    QVERIFY(!second.transportOpen());
    QCOMPARE(second.linkStatus().error.fault, LinkFault::LocalPortInUse);
    QCOMPARE(second.linkStatus().error.text(), QStringLiteral("local port in use"));
    QVERIFY(!first.linkStatus().down());

    // The first slot keeps hearing its device, also while the second one tries again.
    QList<quint32> seen;
    first.onChange(Rivo::EFFDUR).take(this, [&](QObject *, int) { seen << first.value(Rivo::EFFDUR); });
    device.writeDatagram("EFD3\r\n", QHostAddress::LocalHost, local);
    QTRY_COMPARE(seen, QList<quint32>{3});
    QTRY_VERIFY(second.linkFailures() >= 3);
    device.writeDatagram("EFD4\r\n", QHostAddress::LocalHost, local);
    QTRY_COMPARE(seen, (QList<quint32>{3, 4}));

    // Once the port is free, the second slot takes it by itself.
    first.setConType(CON_NONE);
    QTRY_VERIFY_WITH_TIMEOUT(second.transportOpen(), TRivo_d::MaxReopenPause + 1000);
}

void tst_Transports::tcpDeliversUpToZeroByte()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TRivo_d d;
    d.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
    d.setIpRemotePort(server.serverPort());
    d.setConType(CON_TCP);
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket *peer = server.nextPendingConnection();
    QTRY_VERIFY(d.transportOpen());
    QVERIFY(!d.TcpConnectPending());

    QList<quint32> seen;
    d.onChange(Rivo::EFFDUR).take(this, [&](QObject *, int) { seen << d.value(Rivo::EFFDUR); });
    peer->write(QByteArray("EFD5\r\n\0EFD6\r\n", 13));
    peer->flush();
    QTRY_COMPARE(seen, QList<quint32>{5});
    peer->write("EFD7\r\n");
    QTRY_COMPARE(seen, (QList<quint32>{5, 7}));
}

void tst_Transports::setterSideEffects()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (server.nextPendingConnection())
            ++connections;
    });
    TRivo_d d;
    QStringList events;
    d.OnIpRemoteAddresschange.take(this, [&](QObject *, int) { events << QStringLiteral("address"); });
    d.OnConTypechange.take(this, [&](QObject *, int) { events << QStringLiteral("contype"); });
    d.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
    d.setIpRemotePort(server.serverPort());
    d.setConType(CON_TCP);
    QTRY_COMPARE(connections, 1);
    QTRY_VERIFY(d.transportOpen());

    d.setIpRemoteAddress(QStringLiteral("127.0.0.1")); // same text: no reconnection
    d.setConType(CON_TCP);                             // same kind: nothing reopens
    QTest::qWait(100);
    QCOMPARE(connections, 1);
    QCOMPARE(events, (QStringList{"address", "contype", "address", "contype"}));

    d.setPort(QStringLiteral("/dev/null-port")); // stored, not opened while on TCP
    QCOMPARE(d.Port(), QStringLiteral("/dev/null-port"));
    QVERIFY(d.transportOpen());

    d.setConType(CON_UDP); // switching closes TCP and opens UDP
    QCOMPARE(int(d.LinkState()), 0);
    QVERIFY(d.transportOpen());
    QVERIFY(d.pollTimer().isActive());
    d.setConType(CON_NONE);
    QVERIFY(!d.transportOpen());
    QVERIFY(!d.pollTimer().isActive());
}

void tst_Transports::missingSerialPortFailsQuietly()
{
    TRivo_d d;
    d.setPort(QStringLiteral("\\\\.\\ttyScenoraMissing0"));
    d.setConType(CON_RS232);
    QVERIFY(!d.transportOpen());
    QCOMPARE(d.Port(), QStringLiteral("\\\\.\\ttyScenoraMissing0"));
    QCOMPARE(SerialTransport::systemName(d.Port()), QStringLiteral("ttyScenoraMissing0"));
    d.ConnectionTick();
    d.ConnectionTick(); // identification goes nowhere, without complaint
    QVERIFY(!d.Connected());
}

QTEST_GUILESS_MAIN(tst_Transports)
#include "tst_transports.moc"
