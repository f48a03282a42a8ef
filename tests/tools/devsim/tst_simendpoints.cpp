/*
 * Runs each endpoint over a real localhost TCP socket, UDP socket or pseudo-terminal against a
 * RivoDevice, checking the exact bytes a peer gets back and, with recording on, where the device
 * split commands. Each test opens an endpoint, checks its describe() text, writes raw bytes the
 * way a client would, then waits with QTRY_COMPARE, which spins the event loop until the value
 * matches or its timeout passes. Client collects TCP bytes through readyRead, while Terminal opens
 * the pty's slave path non-blocking and polls it with drain(). Replies are compared byte for byte,
 * so CR LF and where output is cut both matter.
 */
#include "devsim/PtyEndpoint.h"
#include "devsim/RivoDevice.h"
#include "devsim/TcpEndpoint.h"
#include "devsim/UdpEndpoint.h"

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace devsim;

namespace {

// A TCP client that keeps everything it received.
struct Client
{
    QTcpSocket socket;
    QByteArray in;

    explicit Client(quint16 port)
    {
        // The socket is the connection's context, so the connection goes away with the socket and
        // the lambda cannot run on a destroyed Client.
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                         [this] { in += socket.readAll(); });
        // connectToHost returns at once; callers must waitForConnected before writing.
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
};

// The test's side of the pseudo-terminal, opened the way a program opens a serial port.
struct Terminal
{
    int fd = -1;
    QByteArray in;

    // O_NOCTTY keeps the pty from becoming the process's controlling terminal, and O_NONBLOCK lets
    // drain() return when nothing waits; on failure fd stays -1, which callers check together with
    // errno.
    explicit Terminal(const QString &path)
        : fd(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {}
    ~Terminal()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool write(const QByteArray &bytes) const
    {
        // Counts a short write as failure: the whole buffer must go out in one call.
        return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    QByteArray drain()
    {
        char buffer[1024];
        ssize_t n;
        // On the non-blocking descriptor read returns -1 once nothing waits, ending the loop; in
        // keeps growing across calls, so each call returns everything received so far, which is
        // what QTRY_COMPARE re-evaluates.
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            in.append(buffer, n);
        return in;
    }
};

} // namespace

class tst_SimEndpoints : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tcpServesClientsInTurnAndTogether();
    void udpAnswersThePeer();
    void ptyIsRawAndOutlivesItsClients();
};

void tst_SimEndpoints::tcpServesClientsInTurnAndTogether()
{
    RivoDevice device;
    // With recording on, receivedCommands() lists each parsed command, used below to check command
    // boundaries.
    device.setRecording(true);
    TcpEndpoint endpoint(&device);
    QString error;
    QVERIFY2(endpoint.open(&error), qPrintable(error));
    QVERIFY(endpoint.port() != 0);
    QCOMPARE(endpoint.describe(), QString("tcp 127.0.0.1:%1").arg(endpoint.port()));

    {
        Client first(endpoint.port());
        QVERIFY(first.socket.waitForConnected(5000));
        first.socket.write("3E?");
        // One write carrying "3E?" yields two reply lines in order, one per command the device
        // found.
        QTRY_COMPARE(first.in, QByteArray("EFF3\r\nDEV27\r\n"));
        first.socket.disconnectFromHost();
        // The endpoint must notice the close and drop the client, or the count of 2 below would be
        // off by one.
        QTRY_COMPARE(endpoint.clientCount(), 0);
    }

    Client second(endpoint.port());
    Client third(endpoint.port());
    QVERIFY(second.socket.waitForConnected(5000));
    QVERIFY(third.socket.waitForConnected(5000));
    // Both clients are registered before anything is written, because the reply to third's command
    // is expected at second as well.
    QTRY_COMPARE(endpoint.clientCount(), 2);
    third.socket.write("E");
    QTRY_COMPARE(second.in, QByteArray("EFF3\r\n"));
    QTRY_COMPARE(third.in, QByteArray("EFF3\r\n"));
    // Commands from all three connections reach the same device, in arrival order.
    QCOMPARE(device.receivedCommands(), (QByteArrayList{"3E", "?", "E"}));
}

void tst_SimEndpoints::udpAnswersThePeer()
{
    RivoDevice device;
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
    // Replies are expected at peer, a separate socket from sender, so sender never reads.
    UdpEndpoint endpoint(&device, 0, peer.localPort());
    QString error;
    QVERIFY2(endpoint.open(&error), qPrintable(error));
    QCOMPARE(
        endpoint.describe(),
        QString("udp 127.0.0.1:%1 peer 127.0.0.1:%2").arg(endpoint.port()).arg(peer.localPort()));

    QList<QByteArray> datagrams;
    // Datagrams are kept apart so the dump check can see where the endpoint cut its output.
    connect(&peer, &QUdpSocket::readyRead, &peer, [&] {
        while (peer.hasPendingDatagrams())
            datagrams.append(peer.receiveDatagram().data());
    });

    // A command split over two datagrams, then a query.
    QUdpSocket sender;
    sender.writeDatagram("1", QHostAddress::LocalHost, endpoint.port());
    sender.writeDatagram("2eD", QHostAddress::LocalHost, endpoint.port());
    sender.writeDatagram("?", QHostAddress::LocalHost, endpoint.port());
    // join() adds no separator, so this checks only the byte stream: "1" and "2eD" form one
    // command across two datagrams.
    QTRY_COMPARE(datagrams.join(), QByteArray("EFD12\r\nDEV27\r\n"));

    // A dump is cut into datagrams at line ends.
    datagrams.clear();
    sender.writeDatagram("#\r\n", QHostAddress::LocalHost, endpoint.port());
    // Waits until all DumpRows lines arrived; then there must be more than one piece, each ending
    // on CR LF and no longer than MaxDatagram.
    QTRY_COMPARE(datagrams.join().count("\r\n"), RivoDevice::DumpRows);
    QVERIFY(datagrams.size() > 1);
    for (const QByteArray &d : std::as_const(datagrams)) {
        QVERIFY(d.endsWith("\r\n"));
        QVERIFY(d.size() <= UdpEndpoint::MaxDatagram);
    }
    QVERIFY(datagrams.join().startsWith("ADBG0\r\nDDBG0\r\nDEV27\r\n"));
}

void tst_SimEndpoints::ptyIsRawAndOutlivesItsClients()
{
    RivoDevice device;
    device.setRecording(true);
    PtyEndpoint endpoint(&device);
    QString error;
    QVERIFY2(endpoint.open(&error), qPrintable(error));
    QVERIFY(endpoint.slavePath().startsWith("/dev/"));
    QCOMPARE(endpoint.describe(), "pty " + endpoint.slavePath());

    {
        Terminal program(endpoint.slavePath());
        QVERIFY2(program.fd >= 0, strerror(errno));
        // One write carries three commands and a CR LF; the replies are two lines plus the
        // DumpRows lines of the dump.
        QVERIFY(program.write("3E?#\r\n"));
        // CR LF arrive untouched and nothing is echoed back into the device.
        QTRY_COMPARE(program.drain().count("\r\n"), 2 + RivoDevice::DumpRows);
        QVERIFY(program.in.startsWith("EFF3\r\nDEV27\r\nADBG0\r\n"));
        // A doubled CR would show up if the terminal added a CR before each LF the device sends.
        QVERIFY(!program.in.contains("\r\r"));
        QCOMPARE(device.receivedCommands(), (QByteArrayList{"3E", "?", "#"}));
    }

    // Opened after the first Terminal closed its descriptor, so the endpoint must keep serving the
    // slave path; this Terminal's buffer starts empty.
    Terminal again(endpoint.slavePath());
    QVERIFY2(again.fd >= 0, strerror(errno));
    QVERIFY(again.write("E"));
    QTRY_COMPARE(again.drain(), QByteArray("EFF3\r\n"));
    // The recorded list belongs to the device, so it keeps growing across clients.
    QCOMPARE(device.receivedCommands(), (QByteArrayList{"3E", "?", "#", "E"}));
}

QTEST_GUILESS_MAIN(tst_SimEndpoints)
#include "tst_simendpoints.moc"
