#include "devices/rivo/TRivo_d.h"
#include "devices/transport/TransportErrors.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

// The transports seen from a driver, against plain sockets on the loopback.
class tst_Transports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { setTransportErrorReporter({}); }
    void udpAcceptsOnlyTheDevice();
    void udpSendErrorIsReportedAndCloses();
    void tcpReconnectsWithAPause();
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
    int attempts = 0;
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            ++attempts;
            s->abort();
            s->deleteLater();
        }
    });

    TRivo_d d;
    d.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
    d.setIpRemotePort(server.serverPort());
    d.setConType(CON_TCP);
    QTRY_VERIFY(attempts >= 3);
    QElapsedTimer clock;
    clock.start();
    const int before = attempts;
    QTest::qWait(4 * TRivo_d::TcpRetryPause);
    // Attempts keep coming, but paced: never back to back.
    const int during = attempts - before;
    QVERIFY2(during >= 2 && during <= clock.elapsed() / TRivo_d::TcpRetryPause + 1,
             qPrintable(QString::number(during)));

    d.setConType(CON_NONE); // and stop when the link is switched off
    QTest::qWait(2 * TRivo_d::TcpRetryPause);
    const int after = attempts;
    QTest::qWait(2 * TRivo_d::TcpRetryPause);
    QCOMPARE(attempts, after);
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
