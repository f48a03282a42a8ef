#include "PlayPanelStandIn.h"
#include "show/ShowParams.h"
#include "show/play/PlayCommands.h"
#include "show/play/RemotePlayServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A remote client on loopback that collects the complete lines it receives.
class Client
{
public:
    QTcpSocket socket;
    QByteArrayList lines;

    Client()
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] {
            m_partial += socket.readAll();
            qsizetype start = 0;
            for (qsizetype end; (end = m_partial.indexOf("\r\n", start)) >= 0; start = end + 2)
                lines << m_partial.sliced(start, end - start);
            m_partial.remove(0, start);
        });
    }
    bool connectTo(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(5000);
    }
    // Sent at once, so one write arrives as one read whenever the network allows it.
    void send(const QByteArray &data)
    {
        socket.write(data);
        socket.flush();
    }
    // Takes nothing more off the network, so what the server sends piles up on its side.
    void stopReading()
    {
        QObject::disconnect(&socket, &QTcpSocket::readyRead, nullptr, nullptr);
        socket.setReadBufferSize(1);
    }

private:
    QByteArray m_partial;
};

// The server with a play panel stand-in that behaves like the real one towards the server:
// starting, stopping and loading are reported back as notifications.
struct Rig : PlayPanelStandIn
{
    QTemporaryDir dir;
    ShowParams params{dir.path()};
    int saves = 0;
    QStringList errors;
    PlayCommands commands;
    RemotePlayServer server{params, commands, [this] {
                                ++saves;
                                params.SaveShowParams();
                            }};

    std::unique_ptr<Client> a;
    std::unique_ptr<Client> b;

    Rig()
    {
        server.setBindAddress(QStringLiteral("127.0.0.1"));
        server.OnError = [this](const QString &message) { errors << message; };
        wire(commands);
        notifyPlay = [this](bool now) { server.notifyPlay(now); };
        notifyLoad = [this](int position) { server.notifyLoad(position); };
    }
    // Listens on a port of the system's choice.
    bool enable()
    {
        server.setPort(0);
        server.setEnabled(true);
        return server.isListening();
    }
    std::unique_ptr<Client> connectClient()
    {
        auto client = std::make_unique<Client>();
        const int before = server.clientCount();
        if (!client->connectTo(server.listeningPort()))
            return nullptr;
        // Answers go to the clients accepted so far: wait until this one is among them.
        if (!QTest::qWaitFor([&] { return server.clientCount() == before + 1; }))
            return nullptr;
        return client;
    }
    bool connectTwo()
    {
        a = connectClient();
        b = connectClient();
        return a && b;
    }
    // Adds `count` clients to `to`, all accepted by the server; false when one is missing.
    bool connectClients(int count, std::vector<std::unique_ptr<Client>> &to)
    {
        const int before = server.clientCount();
        for (int i = 1; i <= count; ++i) {
            to.push_back(std::make_unique<Client>());
            if (!to.back()->connectTo(server.listeningPort()))
                return false;
            // A few at a time, so the system's queue of connections waiting to be accepted
            // never overflows.
            if ((i % 16 == 0 || i == count) &&
                !QTest::qWaitFor([&] { return server.clientCount() == before + i; })) {
                return false;
            }
        }
        return true;
    }
    // Whether the server still serves `client`.
    bool serves(const Client &client) const
    {
        const auto sockets = server.findChildren<QTcpSocket *>();
        return std::any_of(sockets.begin(), sockets.end(), [&](const QTcpSocket *socket) {
            return socket->state() == QAbstractSocket::ConnectedState &&
                   socket->peerPort() == client.socket.localPort();
        });
    }
    // What a fresh read of the file on disk holds.
    QString stored(const char *key) const
    {
        ShowParams onDisk(dir.path());
        onDisk.LoadShowParams();
        return onDisk.GetShowParam(QLatin1String(key));
    }
};

// A port nobody listens on right now.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

class tst_RemotePlayServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requests_data();
    void requests();
    void busyDevicesRefuseStartsAndLoads_data();
    void busyDevicesRefuseStartsAndLoads();
    void halfLinesStayWithTheirClient();
    void zeroByteEndsTheRead();
    void largeWriteIsReadWhole();
    void overlongLine_data();
    void overlongLine();
    void clientThatStopsReadingIsDropped();
    void clientLimit_data();
    void clientLimit();
    void nonReadersMakeRoom_data();
    void nonReadersMakeRoom();
    void burstToAFullHouseOfReaders();
    void vanishedClientsAreRemoved_data();
    void vanishedClientsAreRemoved();
    void storedSettings_data();
    void storedSettings();
    void disablingDropsClientsAndSilences();
    void portChangeReopens();
    void portInUseIsReported_data();
    void portInUseIsReported();
    void bindAddress_data();
    void bindAddress();
};

void tst_RemotePlayServer::requests_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("loaded"); // -1: nothing loaded
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArrayList>("expected"); // every client, ending with a final "P"
    QTest::addColumn<QStringList>("calls");

    using L = QByteArrayList;
    using C = QStringList;
    QTest::newRow("query stopped")
        << false << 1 << QByteArray("P\r\n") << L{"PLAY0", "PLAY0"} << C{};
    QTest::newRow("query playing")
        << true << 1 << QByteArray("P\r\n") << L{"PLAY1", "PLAY1"} << C{};
    QTest::newRow("start then query")
        << false << 1 << QByteArray("1P\r\nP\r\n") << L{"PLAY1", "PLAY1", "PLAY1"} << C{"play"};
    QTest::newRow("start with a plus sign")
        << false << 1 << QByteArray("+12P\r\n") << L{"PLAY1", "PLAY1"} << C{"play"};
    QTest::newRow("start while playing") << true << 1 << QByteArray("5P\r\n") << L{"PLAY1"} << C{};
    QTest::newRow("start with nothing loaded")
        << false << -1 << QByteArray("1P\r\n") << L{"PLAY0"} << C{};
    QTest::newRow("stop while playing")
        << true << 1 << QByteArray("0P\r\n") << L{"PLAY0", "PLAY0"} << C{"stop"};
    QTest::newRow("negative stops")
        << true << 1 << QByteArray("-3P\r\n") << L{"PLAY0", "PLAY0"} << C{"stop"};
    QTest::newRow("stop while stopped") << false << 1 << QByteArray("0P\r\n") << L{"PLAY0"} << C{};
    QTest::newRow("load while stopped")
        << false << 1 << QByteArray("2L\r\n") << L{"LOAD2", "PLAY0"} << C{"select 2", "load 2"};
    QTest::newRow("load over a sequence outside the playlist")
        << false << 0 << QByteArray("3L\r\n") << L{"LOAD3", "PLAY0"} << C{"select 3", "load 3"};
    QTest::newRow("load while playing only selects")
        << true << 1 << QByteArray("2L\r\n") << L{"PLAY1"} << C{"select 2"};
    QTest::newRow("load the loaded entry only selects")
        << false << 2 << QByteArray("2L\r\n") << L{"PLAY0"} << C{"select 2"};
    QTest::newRow("entry past the end") << false << 1 << QByteArray("4L\r\n") << L{"PLAY0"} << C{};
    QTest::newRow("entry zero") << false << 1 << QByteArray("0L\r\n") << L{"PLAY0"} << C{};
    QTest::newRow("negative entry") << false << 1 << QByteArray("-1L\r\n") << L{"PLAY0"} << C{};
    QTest::newRow("query loaded") << false << 3 << QByteArray("L\r\n") << L{"LOAD3", "PLAY0"}
                                  << C{};
    QTest::newRow("query loaded outside the playlist")
        << false << 0 << QByteArray("L\r\n") << L{"LOAD0", "PLAY0"} << C{};
    QTest::newRow("query with nothing loaded")
        << false << -1 << QByteArray("L\r\n") << L{"PLAY0"} << C{};
    QTest::newRow("two requests in one write")
        << false << 1 << QByteArray("2L\r\nL\r\n") << L{"LOAD2", "LOAD2", "PLAY0"}
        << C{"select 2", "load 2"};

    const std::pair<const char *, const char *> malformed[] = {
        {"empty line", ""},           {"letters", "abcP"},      {"fraction", "1.5P"},
        {"leading blank", " 1P"},     {"inner blank", "1 P"},   {"hexadecimal", "0x10P"},
        {"sign alone", "-P"},         {"plus alone", "+P"},     {"two signs", "+-1P"},
        {"overflow", "99999999999P"}, {"other letter", "1X"},   {"lower-case p", "p"},
        {"lower-case l", "l"},        {"trailing blank", "P "}, {"lone CR inside", "L\rP"},
        {"letter twice", "2LL"}};
    for (const auto &[name, line] : malformed) {
        QTest::addRow("error: %s", name) << false << 1 << QByteArray(line) + "\r\n"
                                         << L{"ERROR0", "PLAY0"} << C{};
    }
    QTest::newRow("an error does not stop the next request")
        << false << 1 << QByteArray("X\r\n2L\r\n") << L{"ERROR0", "LOAD2", "PLAY0"}
        << C{"select 2", "load 2"};
}

// Sends `request` from the first of two clients, followed by a state query that shows the request
// was handled even when it has no answer; both clients must hear `expected` and the page must have
// been asked for `calls`.
static void checkRequest(Rig &rig, const QByteArray &request, const QByteArrayList &expected,
                  const QStringList &calls)
{
    QVERIFY(rig.enable());
    QVERIFY(rig.connectTwo());
    rig.a->send(request + "P\r\n");
    QTRY_COMPARE(rig.a->lines, expected);
    QTRY_COMPARE(rig.b->lines, expected);
    QCOMPARE(rig.calls, calls);
}

void tst_RemotePlayServer::requests()
{
    QFETCH(bool, playing);
    QFETCH(int, loaded);
    QFETCH(QByteArray, request);
    QFETCH(QByteArrayList, expected);
    QFETCH(QStringList, calls);

    Rig rig;
    rig.playing = playing;
    rig.loaded = loaded < 0 ? std::nullopt : std::optional<int>(loaded);
    checkRequest(rig, request, expected, calls);
}

// While another page drives the devices a start or a load is answered with the error and does
// nothing; a stop and the queries still work.
void tst_RemotePlayServer::busyDevicesRefuseStartsAndLoads_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::addColumn<QStringList>("calls");
    using L = QByteArrayList;
    using C = QStringList;
    QTest::newRow("start") << false << QByteArray("1P\r\n") << L{"ERROR0", "PLAY0"} << C{};
    QTest::newRow("load") << false << QByteArray("2L\r\n") << L{"ERROR0", "PLAY0"} << C{};
    QTest::newRow("loaded entry") << false << QByteArray("L\r\n") << L{"LOAD1", "PLAY0"} << C{};
    QTest::newRow("stop") << true << QByteArray("0P\r\n") << L{"PLAY0", "PLAY0"} << C{"stop"};
}

void tst_RemotePlayServer::busyDevicesRefuseStartsAndLoads()
{
    QFETCH(bool, playing);
    QFETCH(QByteArray, request);
    QFETCH(QByteArrayList, expected);
    QFETCH(QStringList, calls);
    Rig rig;
    rig.playing = playing;
    rig.busy = true;
    checkRequest(rig, request, expected, calls);
}

void tst_RemotePlayServer::halfLinesStayWithTheirClient()
{
    Rig rig;
    QVERIFY(rig.enable());
    QVERIFY(rig.connectTwo());

    // A's query is answered, so the half request behind it has arrived too.
    rig.a->send("P\r\n2");
    QTRY_COMPARE(rig.b->lines, QByteArrayList{"PLAY0"});
    // B's own query: in a buffer shared with A it would have become "2L".
    rig.b->send("L\r\n");
    QTRY_COMPARE(rig.b->lines, (QByteArrayList{"PLAY0", "LOAD1"}));
    QVERIFY(rig.calls.isEmpty());
    // A's request completes when its CR LF arrives.
    rig.a->send("L\r\n");
    const QByteArrayList all{"PLAY0", "LOAD1", "LOAD2"};
    QTRY_COMPARE(rig.a->lines, all);
    QTRY_COMPARE(rig.b->lines, all);
    QCOMPARE(rig.calls, (QStringList{"select 2", "load 2"}));
}

void tst_RemotePlayServer::zeroByteEndsTheRead()
{
    Rig rig;
    QVERIFY(rig.enable());
    QVERIFY(rig.connectTwo());

    // The rest of a read after a zero byte is dropped: "P" stays pending without its CR LF.
    rig.a->send(QByteArray("P\r\nP\0P\r\n", 8));
    QTRY_COMPARE(rig.a->lines, QByteArrayList{"PLAY0"});
    rig.a->send("\r\n");
    QTRY_COMPARE(rig.a->lines, (QByteArrayList{"PLAY0", "PLAY0"}));
    QTRY_COMPARE(rig.b->lines, (QByteArrayList{"PLAY0", "PLAY0"}));
}

void tst_RemotePlayServer::largeWriteIsReadWhole()
{
    Rig rig;
    QVERIFY(rig.enable());
    QVERIFY(rig.connectTwo());

    // Far more than one read's worth and than the input a client may leave with the server,
    // arriving at once: a single readyRead must not leave the remainder waiting for more input,
    // and the capped buffer must not lose any of it.
    const int count = 20000;
    rig.a->send(QByteArray("P\r\n").repeated(count));
    const auto sockets = rig.server.findChildren<QTcpSocket *>();
    QCOMPARE(sockets.size(), 2);
    for (const QTcpSocket *socket : sockets) {
        QVERIFY(socket->readBufferSize() > 0);
        QVERIFY(socket->readBufferSize() < count * 3);
    }
    QTRY_COMPARE(rig.a->lines.size(), count);
    QTRY_COMPARE(rig.b->lines.size(), count);
    QCOMPARE(rig.a->lines.count("PLAY0"), count);
}

void tst_RemotePlayServer::overlongLine_data()
{
    QTest::addColumn<QList<int>>("pieces"); // lengths of the line's writes, without CR LF
    QTest::addColumn<QByteArrayList>("beforeEnd");
    QTest::addColumn<QByteArrayList>("afterEnd");

    // The line is preceded by A's "P" and followed by B's "P", then A ends it and asks "P".
    QTest::newRow("at the limit: an ordinary bad request")
        << QList<int>{4096} << QByteArrayList{"PLAY0"}
        << QByteArrayList{"PLAY0", "PLAY0", "ERROR0", "PLAY0"};
    QTest::newRow("one past the limit") << QList<int>{4097} << QByteArrayList{"PLAY0", "ERROR0"}
                                        << QByteArrayList{"PLAY0", "ERROR0", "PLAY0", "PLAY0"};
    QTest::newRow("endless line in one write")
        << QList<int>{20000} << QByteArrayList{"PLAY0", "ERROR0"}
        << QByteArrayList{"PLAY0", "ERROR0", "PLAY0", "PLAY0"};
    QTest::newRow("endless line over several writes")
        << QList<int>{3000, 3000, 3000, 3000} << QByteArrayList{"PLAY0", "ERROR0"}
        << QByteArrayList{"PLAY0", "ERROR0", "PLAY0", "PLAY0"};
    // The CR that may end the line arrives as the last byte of the discarded part.
    QTest::newRow("CR at the end of the discarded part")
        << QList<int>{-5000} << QByteArrayList{"PLAY0", "ERROR0"}
        << QByteArrayList{"PLAY0", "ERROR0", "PLAY0", "PLAY0"};
}

void tst_RemotePlayServer::overlongLine()
{
    QFETCH(QList<int>, pieces);
    QFETCH(QByteArrayList, beforeEnd);
    QFETCH(QByteArrayList, afterEnd);

    Rig rig;
    QVERIFY(rig.enable());
    QVERIFY(rig.connectTwo());

    bool endsWithCr = false;
    QByteArray prefix = "P\r\n";
    for (int length : pieces) {
        endsWithCr = length < 0;
        rig.a->send(prefix + QByteArray(qAbs(length), 'x') + (endsWithCr ? "\r" : ""));
        prefix.clear();
    }
    QTRY_COMPARE(rig.a->lines, beforeEnd);
    rig.b->send("P\r\n");
    QTRY_COMPARE(rig.b->lines.size(), beforeEnd.size() + 1);
    rig.a->send(endsWithCr ? "\nP\r\n" : "\r\nP\r\n");
    QTRY_COMPARE(rig.a->lines, afterEnd);
    QTRY_COMPARE(rig.b->lines, afterEnd);
    QCOMPARE(rig.server.clientCount(), 2);
}

void tst_RemotePlayServer::clientThatStopsReadingIsDropped()
{
    Rig rig;
    QVERIFY(rig.enable());
    QVERIFY(rig.connectTwo());
    rig.b->stopReading();

    const int burst = 20000;
    int sent = 0;
    for (int round = 0; round < 100 && rig.server.clientCount() == 2; ++round) {
        rig.a->send(QByteArray("P\r\n").repeated(burst));
        sent += burst;
        QTRY_COMPARE(rig.a->lines.size(), sent);
    }
    QCOMPARE(rig.server.clientCount(), 1);
    QTRY_COMPARE(rig.server.findChildren<QTcpSocket *>().size(), 1);
    QVERIFY(rig.errors.isEmpty());
    QCOMPARE(rig.a->lines.count("PLAY0"), sent);
}

void tst_RemotePlayServer::clientLimit_data()
{
    QTest::addColumn<int>("leaving"); // clients that go before the newcomer connects
    QTest::newRow("full: the newcomer is closed") << 0;
    QTest::newRow("a place set free is taken again") << 1;
}

void tst_RemotePlayServer::clientLimit()
{
    QFETCH(int, leaving);
    Rig rig;
    QVERIFY(rig.enable());
    std::vector<std::unique_ptr<Client>> clients;
    QVERIFY(rig.connectClients(RemotePlayServer::MaxClients, clients));
    for (int i = 0; i < leaving; ++i)
        clients[i]->socket.disconnectFromHost();
    QTRY_COMPARE(rig.server.clientCount(), RemotePlayServer::MaxClients - leaving);

    auto newcomer = std::make_unique<Client>();
    QVERIFY(newcomer->connectTo(rig.server.listeningPort()));
    if (leaving == 0) {
        QTRY_COMPARE(newcomer->socket.state(), QAbstractSocket::UnconnectedState);
        // Its socket is gone on the server's side too.
        QTRY_COMPARE(rig.server.findChildren<QTcpSocket *>().size(), RemotePlayServer::MaxClients);
    } else {
        QTRY_COMPARE(rig.server.clientCount(), RemotePlayServer::MaxClients);
        clients.push_back(std::move(newcomer));
    }
    QCOMPARE(rig.server.clientCount(), RemotePlayServer::MaxClients);

    // Everyone served is still served whole.
    clients.back()->send("P\r\n");
    for (std::size_t i = leaving; i < clients.size(); ++i)
        QTRY_COMPARE(clients[i]->lines, QByteArrayList{"PLAY0"});
    if (newcomer)
        QVERIFY(newcomer->lines.isEmpty());
    QVERIFY(rig.errors.isEmpty());
}

void tst_RemotePlayServer::nonReadersMakeRoom_data()
{
    // Clients that never read: `early` ones connect first and have a head start of unsent
    // answers over the `late` ones, which connect after it.
    QTest::addColumn<int>("early");
    QTest::addColumn<int>("late");
    QTest::addColumn<bool>("fillTotal"); // the total reaches its bound before each own does

    QTest::newRow("enough to fill the total")
        << RemotePlayServer::MaxClients / 2 << RemotePlayServer::MaxClients / 2 - 1 << true;
    QTest::newRow("too few to fill it") << 3 << 3 << false;
}

void tst_RemotePlayServer::nonReadersMakeRoom()
{
    QFETCH(int, early);
    QFETCH(int, late);
    QFETCH(bool, fillTotal);

    Rig rig;
    QVERIFY(rig.enable());
    std::vector<std::unique_ptr<Client>> readers;
    std::vector<std::unique_ptr<Client>> earlyOnes;
    std::vector<std::unique_ptr<Client>> lateOnes;
    QVERIFY(rig.connectClients(1, readers));
    Client &reader = *readers.front();
    QVERIFY(rig.connectClients(early, earlyOnes));
    for (auto &client : earlyOnes)
        client->stopReading();

    const auto left = [&](const std::vector<std::unique_ptr<Client>> &group) {
        return int(std::count_if(group.begin(), group.end(),
                                 [&](const auto &client) { return rig.serves(*client); }));
    };
    // Checked after every notification; the first rule broken, with when.
    QString broken;
    int count = rig.server.clientCount();
    int earlyLeft = early;
    const auto check = [&](int sent) {
        const int now = rig.server.clientCount();
        if (now == count || !broken.isEmpty())
            return;
        const int dropped = count - now;
        const int earlyBefore = earlyLeft;
        count = now;
        earlyLeft = left(earlyOnes);
        const int lateLeft = left(lateOnes);
        if (!rig.serves(reader))
            broken = QStringLiteral("the reader was dropped");
        else if (earlyLeft + lateLeft + 1 != now)
            broken = QStringLiteral("clients counted but not served");
        // Who read least goes first: no late client before every early one has gone.
        else if (earlyLeft > 0 && lateLeft < int(lateOnes.size()))
            broken = QStringLiteral("a late client went before the early ones");
        // A notification adds a line per client, far less than any dropped client held: to
        // bring the total back, one client is enough.
        else if (fillTotal && earlyBefore > 0 && dropped > 1)
            broken = QStringLiteral("%1 clients dropped at once").arg(dropped);
        if (!broken.isEmpty()) {
            broken += QStringLiteral(" at notification %1, %2 early and %3 late left")
                          .arg(sent)
                          .arg(earlyLeft)
                          .arg(lateLeft);
        }
    };

    // Notifications in bursts, the event loop running once between them as it does between
    // the panel's events. Long lines, so the bounds are reached with fewer of them.
    constexpr int Burst = 1000;
    constexpr int MaxNotifications = 400000;
    constexpr qint64 First = 1000000000;
    int sent = 0;
    qint64 peak = 0;
    const auto flood = [&](int bursts) {
        for (int i = 0; i < bursts; ++i) {
            for (int k = 0; k < Burst; ++k) {
                rig.server.notifyLoad(int(First + ++sent));
                peak = std::max(peak, rig.server.unsentOutput());
                check(sent);
            }
            QCoreApplication::processEvents();
        }
    };
    // The head start: 192 KB more for each early client than for any late one.
    flood(12);
    QCOMPARE(rig.server.clientCount(), 1 + early);
    QVERIFY(rig.connectClients(late, lateOnes));
    for (auto &client : lateOnes)
        client->stopReading();
    count = rig.server.clientCount();

    while (count > 1 && sent < MaxNotifications && broken.isEmpty())
        flood(1);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
    QCOMPARE(rig.server.clientCount(), 1);
    QVERIFY(rig.serves(reader));
    QCOMPARE_LE(peak, RemotePlayServer::MaxTotalUnsentOutput);
    // One notification adds at most a line for each client: a total one short of that below the
    // bound went over it with the next.
    const qint64 slack = RemotePlayServer::MaxClients * 16;
    QCOMPARE(peak > RemotePlayServer::MaxTotalUnsentOutput - slack, fillTotal);

    // The reader got everything, in order.
    QTRY_COMPARE(reader.lines.size(), sent);
    for (int i = 0; i < sent; ++i) {
        const QByteArray expected = "LOAD" + QByteArray::number(First + i + 1);
        if (reader.lines.at(i) != expected)
            QCOMPARE(reader.lines.at(i), expected);
    }
    QVERIFY(rig.errors.isEmpty());
}

void tst_RemotePlayServer::burstToAFullHouseOfReaders()
{
    Rig rig;
    QVERIFY(rig.enable());
    std::vector<std::unique_ptr<Client>> clients;
    QVERIFY(rig.connectClients(RemotePlayServer::MaxClients, clients));

    // Said all at once, without the event loop handing anything to the network on the way:
    // together the clients are owed more than the total bound allows, though each one reads.
    constexpr int Count = 9000;
    constexpr qint64 First = 1000000000;
    qint64 peak = 0;
    for (int i = 1; i <= Count; ++i) {
        rig.server.notifyLoad(int(First + i));
        peak = std::max(peak, rig.server.unsentOutput());
    }
    QCOMPARE_LE(peak, RemotePlayServer::MaxTotalUnsentOutput);
    QCOMPARE(rig.server.clientCount(), RemotePlayServer::MaxClients);
    QByteArrayList expected;
    for (int i = 1; i <= Count; ++i)
        expected << "LOAD" + QByteArray::number(First + i);
    for (const auto &client : clients) {
        QTRY_COMPARE(client->lines.size(), Count);
        QCOMPARE(client->lines, expected);
    }
    QCOMPARE(rig.server.clientCount(), RemotePlayServer::MaxClients);
}

void tst_RemotePlayServer::vanishedClientsAreRemoved_data()
{
    QTest::addColumn<bool>("reset");
    QTest::newRow("closed") << false;
    QTest::newRow("reset") << true;
}

void tst_RemotePlayServer::vanishedClientsAreRemoved()
{
    QFETCH(bool, reset);
    Rig rig;
    QVERIFY(rig.enable());
    QVERIFY(rig.connectTwo());
    QCOMPARE(rig.server.findChildren<QTcpSocket *>().size(), 2);

    if (reset) {
        // Closing with unread data makes the close a reset, which the server sees as an error.
        rig.a->stopReading();
        rig.server.notifyPlay(false);
        QTRY_COMPARE(rig.b->lines.size(), 1);
        rig.a->socket.abort();
    } else {
        rig.a->socket.disconnectFromHost();
    }
    QTRY_COMPARE(rig.server.clientCount(), 1);
    // The connection's socket is gone too, not just forgotten.
    QTRY_COMPARE(rig.server.findChildren<QTcpSocket *>().size(), 1);
    QVERIFY(rig.errors.isEmpty());

    rig.b->lines.clear();
    rig.b->send("L\r\n");
    QTRY_COMPARE(rig.b->lines, QByteArrayList{"LOAD1"});
}

void tst_RemotePlayServer::storedSettings_data()
{
    QTest::addColumn<QString>("enable"); // "<none>": no line
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("storedPort");

    const QString none = QStringLiteral("<none>");
    QTest::newRow("no lines") << none << none << false << QStringLiteral("15000");
    QTest::newRow("enabled") << QStringLiteral("1") << QStringLiteral("0") << true
                             << QStringLiteral("0");
    QTest::newRow("disabled") << QStringLiteral("0") << QStringLiteral("15001") << false
                              << QStringLiteral("15001");
    QTest::newRow("only 1 enables")
        << QStringLiteral("true") << QStringLiteral("0") << false << QStringLiteral("0");
    QTest::newRow("port out of range")
        << QStringLiteral("0") << QStringLiteral("70000") << false << QStringLiteral("15000");
    QTest::newRow("port not a number")
        << QStringLiteral("0") << QStringLiteral("port") << false << QStringLiteral("15000");
}

void tst_RemotePlayServer::storedSettings()
{
    QFETCH(QString, enable);
    QFETCH(QString, port);
    QFETCH(bool, enabled);
    QFETCH(QString, storedPort);

    Rig rig;
    if (enable != u"<none>")
        rig.params.SetShowParam(QStringLiteral("Play Enable Remote"), enable);
    if (port != u"<none>")
        rig.params.SetShowParam(QStringLiteral("Play Remote Port"), port);
    rig.server.applyStoredSettings();

    QCOMPARE(rig.server.isEnabled(), enabled);
    QCOMPARE(rig.server.isListening(), enabled);
    QCOMPARE(QString::number(rig.server.port()), storedPort);
    QCOMPARE(rig.stored("Play Enable Remote"), enabled ? u"1" : u"0");
    QCOMPARE(rig.stored("Play Remote Port"), storedPort);
    QVERIFY(rig.saves > 0);
    QVERIFY(rig.errors.isEmpty());
    if (enabled) {
        rig.a = rig.connectClient();
        QVERIFY(rig.a);
    }
}

void tst_RemotePlayServer::disablingDropsClientsAndSilences()
{
    Rig rig;
    QVERIFY(rig.enable());
    QVERIFY(rig.connectTwo());

    // Enabling what is already enabled keeps the clients.
    rig.server.setEnabled(true);
    QCOMPARE(rig.server.clientCount(), 2);
    rig.a->send("P\r\n");
    QTRY_COMPARE(rig.b->lines, QByteArrayList{"PLAY0"});

    const int saves = rig.saves;
    const quint16 oldPort = rig.server.listeningPort();
    rig.server.setEnabled(false);
    QCOMPARE(rig.saves, saves + 1);
    QCOMPARE(rig.stored("Play Enable Remote"), u"0");
    QVERIFY(!rig.server.isListening());
    QCOMPARE(rig.server.clientCount(), 0);
    QTRY_COMPARE(rig.a->socket.state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(rig.b->socket.state(), QAbstractSocket::UnconnectedState);
    Client refused;
    QVERIFY(!refused.connectTo(oldPort));

    // Nothing said while disabled reaches anyone later.
    rig.server.notifyPlay(true);
    rig.server.notifyLoad(2);
    rig.server.setEnabled(true);
    QCOMPARE(rig.stored("Play Enable Remote"), u"1");
    auto late = rig.connectClient();
    QVERIFY(late);
    late->send("L\r\n");
    QTRY_COMPARE(late->lines, QByteArrayList{"LOAD1"});
    QCOMPARE(rig.a->lines, QByteArrayList{"PLAY0"});
}

void tst_RemotePlayServer::portChangeReopens()
{
    Rig rig;
    QVERIFY(rig.enable());
    QVERIFY(rig.connectTwo());

    const quint16 port = freePort();
    QVERIFY(port != 0);
    rig.server.setPort(port);
    QCOMPARE(rig.server.listeningPort(), port);
    QCOMPARE(rig.stored("Play Remote Port"), QString::number(port));
    // Clients of the old port are dropped.
    QTRY_COMPARE(rig.a->socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(rig.server.clientCount(), 0);
    auto client = rig.connectClient();
    QVERIFY(client);
    client->send("P\r\n");
    QTRY_COMPARE(client->lines, QByteArrayList{"PLAY0"});

    // While disabled the port is only remembered.
    rig.server.setEnabled(false);
    const int saves = rig.saves;
    rig.server.setPort(15123);
    QVERIFY(!rig.server.isListening());
    QCOMPARE(rig.saves, saves + 1);
    QCOMPARE(rig.stored("Play Remote Port"), u"15123");
}

void tst_RemotePlayServer::portInUseIsReported_data()
{
    QTest::addColumn<bool>("atStartUp");
    QTest::newRow("enabling") << false;
    QTest::newRow("stored settings at start-up") << true;
}

void tst_RemotePlayServer::portInUseIsReported()
{
    QFETCH(bool, atStartUp);
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    const quint16 port = holder.serverPort();
    QTcpServer probe;
    QVERIFY(!probe.listen(QHostAddress::LocalHost, port));

    Rig rig;
    if (atStartUp) {
        rig.params.SetShowParam(QStringLiteral("Play Enable Remote"), QStringLiteral("1"));
        rig.params.SetShowParam(QStringLiteral("Play Remote Port"), QString::number(port));
        rig.server.applyStoredSettings();
    } else {
        rig.server.setPort(port);
        rig.server.setEnabled(true);
    }
    QCOMPARE(rig.errors, QStringList{QStringLiteral("Remote play server, 127.0.0.1:%1: %2")
                                         .arg(port)
                                         .arg(probe.errorString())});
    QVERIFY(!rig.server.isListening());
    QVERIFY(rig.server.isEnabled());
    QCOMPARE(rig.stored("Play Enable Remote"), u"1");
    QCOMPARE(rig.stored("Play Remote Port"), QString::number(port));
}

// The server listens where the operator says: every network unless told otherwise, as it always
// did. Two loopback addresses stand for two networks of the computer.
void tst_RemotePlayServer::bindAddress_data()
{
    QTest::addColumn<QString>("bind"); // stored; "<none>": never set
    QTest::addColumn<QString>("listeningOn");
    QTest::addColumn<bool>("reachedOnFirst");
    QTest::addColumn<bool>("reachedOnSecond");
    QTest::newRow("default: every network") << "<none>" << "0.0.0.0" << true << true;
    QTest::newRow("first only") << "127.0.0.1" << "127.0.0.1" << true << false;
    QTest::newRow("second only") << " 127.0.0.2 " << "127.0.0.2" << false << true;
    QTest::newRow("not an address") << "stage" << "" << false << false;
}

void tst_RemotePlayServer::bindAddress()
{
    QFETCH(QString, bind);
    QFETCH(QString, listeningOn);
    QFETCH(bool, reachedOnFirst);
    QFETCH(bool, reachedOnSecond);
    Rig rig;
    rig.params.SetShowParam(QStringLiteral("Play Remote Bind"),
                            bind == u"<none>" ? QString() : bind);
    rig.params.SetShowParam(QStringLiteral("Play Enable Remote"), QStringLiteral("1"));
    rig.params.SetShowParam(QStringLiteral("Play Remote Port"), QStringLiteral("0"));
    rig.server.applyStoredSettings();
    QCOMPARE(rig.server.bindAddress(), bind == u"<none>" ? QStringLiteral("0.0.0.0") : bind.trimmed());
    QCOMPARE(rig.server.isListening(), !listeningOn.isEmpty());
    if (listeningOn.isEmpty()) {
        QCOMPARE(rig.errors.size(), 1);
        QVERIFY2(rig.errors.first().contains(u"stage"), qPrintable(rig.errors.first()));
        return;
    }
    QCOMPARE(rig.server.listeningOn(),
             QStringLiteral("%1:%2").arg(listeningOn).arg(rig.server.listeningPort()));
    const auto reached = [&](const char *address) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QLatin1String(address)), rig.server.listeningPort());
        return socket.waitForConnected(5000);
    };
    QCOMPARE(reached("127.0.0.1"), reachedOnFirst);
    QCOMPARE(reached("127.0.0.2"), reachedOnSecond);
}

QTEST_GUILESS_MAIN(tst_RemotePlayServer)
#include "tst_remoteplayserver.moc"
