// The web remote against clients that mean harm, on loopback and bounded in count and time:
// sockets opened and closed every way, a ping flood that reads nothing, idle and slow
// connections, read-only clients filling the places. After each, the stage manager's controlling
// client must still connect and play.
#include "WebRemoteRig.h"
#include "common/ResidentMemory.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <vector>

// The memory bound is checked on resident memory: the address sanitizer's quarantine of freed
// blocks would count every message the server ever handled.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=1";
}

namespace {

// Waits until `socket` has been answered with at least `bytes` bytes, or closed.
bool waitForAnswer(QTcpSocket &socket, qint64 bytes = 1)
{
    return QTest::qWaitFor(
        [&] {
            return socket.bytesAvailable() >= bytes ||
                   socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
}

// A connection of its own, from `from` (any address of the loopback network): the server runs
// on this thread, so this waits by running the event loop.
std::unique_ptr<QTcpSocket> rawConnection(quint16 port, const QHostAddress &from = {})
{
    auto socket = std::make_unique<QTcpSocket>();
    if (!from.isNull() && !socket->bind(from))
        return nullptr;
    socket->connectToHost(QHostAddress::LocalHost, port);
    const bool connected = QTest::qWaitFor(
        [&] { return socket->state() == QAbstractSocket::ConnectedState; }, 5000);
    return connected ? std::move(socket) : nullptr;
}

// The stage manager's tablet: connects with the token and starts the show.
bool controllerPlays(WebRemoteRig &rig)
{
    WebClient controller;
    if (!controller.open(rig.port(), rig.token()))
        return false;
    rig.playing = false;
    rig.calls.clear();
    controller.send(R"({"cmd":"play","id":1})");
    const bool played = QTest::qWaitFor([&] { return rig.calls.contains("play"); }, 5000);
    rig.playing = false;
    return played;
}

} // namespace

class tst_WebRemoteHostile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placesComeBackWhateverTheWayOut();
    void pingFloodWithoutReadingIsDropped();
    void idleAndSlowConnectionsLockNobodyOut();
    void readOnlyClientsLeavePlacesForTheToken();
};

void tst_WebRemoteHostile::placesComeBackWhateverTheWayOut()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    const QByteArray wrong =
        QString(rig.token()).replace(0, 1, rig.token().startsWith('A') ? "B" : "A").toLatin1();
    // The wrong tokens come from another address, which they lock out of using any token.
    const QHostAddress guesser(QStringLiteral("127.0.0.2"));
    enum Way { CleanClose, Dropped, WrongToken, PagePath, UnknownPath, HalfRequest, Ways };
    constexpr int Total = 500;
    constexpr int Batch = 20;
    for (int first = 0; first < Total; first += Batch) {
        std::vector<std::unique_ptr<WebClient>> clients;
        std::vector<std::unique_ptr<QTcpSocket>> raws;
        for (int i = first; i < first + Batch; ++i) {
            switch (Way(i % Ways)) {
            case CleanClose: {
                auto client = std::make_unique<WebClient>();
                QVERIFY2(client->open(rig.port()),
                         qPrintable(QStringLiteral("socket %1 not served").arg(i)));
                clients.push_back(std::move(client));
                break;
            }
            case WrongToken: {
                auto socket = rawConnection(rig.port(), guesser);
                QVERIFY(socket);
                socket->write(upgradeRequest("/ws?token=" + wrong));
                // Refused: told so, and closed by the server.
                QVERIFY(QTest::qWaitFor(
                    [&] { return socket->state() == QAbstractSocket::UnconnectedState; }, 5000));
                QVERIFY(socket->readAll().contains("wrong"));
                break;
            }
            case Dropped:
            case PagePath:
            case UnknownPath:
            case HalfRequest: {
                auto socket = rawConnection(rig.port());
                QVERIFY(socket);
                const QByteArray path = i % Ways == PagePath      ? "/app.js"
                                        : i % Ways == UnknownPath ? "/nothing"
                                                                  : "/ws";
                socket->write(i % Ways == HalfRequest ? QByteArray("GET /ws HTTP/1.1\r\nHo")
                                                      : upgradeRequest(path));
                if (i % Ways != HalfRequest)
                    QVERIFY2(waitForAnswer(*socket),
                             qPrintable(QStringLiteral("socket %1 not answered").arg(i)));
                raws.push_back(std::move(socket));
                break;
            }
            case Ways:
                break;
            }
        }
        // Out, each its own way: a clean close, or the connection simply cut.
        for (auto &client : clients)
            client->socket.close();
        for (auto &socket : raws)
            socket->abort();
        QCOMPARE(rig.server.clientCount() <= WebRemoteServer::MaxClients, true);
        for (auto &client : clients)
            QTRY_COMPARE(client->socket.state(), QAbstractSocket::UnconnectedState);
    }
    QTRY_COMPARE(rig.server.connectionCount(), 0);
    QCOMPARE(rig.server.clientCount(), 0);
    QCOMPARE(fetchPage(rig.port(), "/").status, 200);
    QVERIFY(controllerPlays(rig));
}

void tst_WebRemoteHostile::pingFloodWithoutReadingIsDropped()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    auto flooder = rawConnection(rig.port());
    QVERIFY(flooder);
    flooder->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    flooder->write(upgradeRequest());
    QTRY_COMPARE(rig.server.clientCount(), 1);
    // It takes nothing more off the network from here on.
    flooder->setReadBufferSize(1);

    const long before = residentKiB();
    const QByteArray pings = clientFrame(0x9, QByteArray(125, 'p')).repeated(256);
    QElapsedTimer flooding;
    flooding.start();
    long grown = 0;
    // Pings as fast as the server takes them, for a few seconds at most.
    while (flooder->state() == QAbstractSocket::ConnectedState && flooding.elapsed() < 4000) {
        if (flooder->bytesToWrite() < pings.size())
            flooder->write(pings);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        grown = std::max(grown, residentKiB() - before);
        if (grown > 64 * 1024)
            break; // far beyond the bound: no need to take the machine down to show it
    }
    QVERIFY2(grown < 10 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
    QTRY_COMPARE(rig.server.clientCount(), 0);
    QTRY_COMPARE(flooder->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(controllerPlays(rig));
}

void tst_WebRemoteHostile::idleAndSlowConnectionsLockNobodyOut()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 60; ++i) {
        idle.push_back(rawConnection(rig.port()));
        QVERIFY(idle.back());
        slow.push_back(rawConnection(rig.port()));
        QVERIFY(slow.back());
        slow.back()->write("GET / HTTP/1.1\r\n");
    }
    // The slow ones send a header line now and then, as if the network were bad.
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, &trickle, [&slow] {
        for (auto &socket : slow) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write("X-Slow: 1\r\n");
        }
    });
    trickle.start(500);
    QCoreApplication::processEvents();
    QVERIFY(controllerPlays(rig));
    QVERIFY(rig.server.connectionCount() <= WebRemoteServer::MaxConnections);
    // None of them keeps its place for long.
    QTRY_VERIFY_WITH_TIMEOUT(rig.server.connectionCount() == 0, 15000);
}

void tst_WebRemoteHostile::readOnlyClientsLeavePlacesForTheToken()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    std::vector<std::unique_ptr<WebClient>> followers;
    for (int i = 0; i < WebRemoteServer::MaxClients; ++i) {
        followers.push_back(std::make_unique<WebClient>());
        QVERIFY(followers.back()->open(rig.port()));
    }
    QVERIFY(controllerPlays(rig));
}

QTEST_MAIN(tst_WebRemoteHostile)
#include "tst_webremotehostile.moc"
