#include "show/ShowParams.h"
#include "show/play/RemotePlayServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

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
            for (qsizetype end; (end = m_partial.indexOf("\r\n")) >= 0;) {
                lines << m_partial.left(end);
                m_partial.remove(0, end + 2);
            }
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

private:
    QByteArray m_partial;
};

// The server with a play panel stand-in that behaves like the real one towards the server:
// starting, stopping and loading are reported back as notifications.
struct Rig
{
    QTemporaryDir dir;
    ShowParams params{dir.path()};
    int saves = 0;
    QStringList errors;
    RemotePlayServer server{params, [this] {
                                ++saves;
                                params.SaveShowParams();
                            }};

    bool playing = false;
    std::optional<int> loaded = 1;
    int entries = 3;
    QStringList calls;

    std::unique_ptr<Client> a;
    std::unique_ptr<Client> b;

    Rig()
    {
        server.setListenAddress(QHostAddress::LocalHost);
        server.OnError = [this](const QString &message) { errors << message; };
        server.IsPlaying = [this] { return playing; };
        server.LoadedEntry = [this] { return loaded; };
        server.EntryCount = [this] { return entries; };
        server.OnPlay = [this] {
            calls << QStringLiteral("play");
            playing = true;
            server.notifyPlay(true);
        };
        server.OnStop = [this] {
            calls << QStringLiteral("stop");
            playing = false;
            server.notifyPlay(false);
        };
        server.OnSelectEntry = [this](int entry) {
            calls << QStringLiteral("select %1").arg(entry);
        };
        server.OnLoadEntry = [this](int entry) {
            calls << QStringLiteral("load %1").arg(entry);
            loaded = entry;
            server.notifyLoad(entry);
        };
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
    void halfLinesStayWithTheirClient();
    void zeroByteEndsTheRead();
    void largeWriteIsReadWhole();
    void overlongLine_data();
    void overlongLine();
    void clientThatStopsReadingIsDropped();
    void vanishedClientsAreRemoved_data();
    void vanishedClientsAreRemoved();
    void storedSettings_data();
    void storedSettings();
    void disablingDropsClientsAndSilences();
    void portChangeReopens();
    void portInUseIsReported_data();
    void portInUseIsReported();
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
    QVERIFY(rig.enable());
    QVERIFY(rig.connectTwo());

    // The final query shows that the request was handled, including when it has no answer.
    rig.a->send(request + "P\r\n");
    QTRY_COMPARE(rig.a->lines, expected);
    QTRY_COMPARE(rig.b->lines, expected);
    QCOMPARE(rig.calls, calls);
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

    // Far more than one read's worth, arriving at once: a single readyRead must not leave the
    // remainder waiting for more input.
    const int count = 3000;
    rig.a->send(QByteArray("P\r\n").repeated(count));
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
    // B stops taking anything off the network, so its answers pile up in the server.
    QObject::disconnect(&rig.b->socket, &QTcpSocket::readyRead, nullptr, nullptr);
    rig.b->socket.setReadBufferSize(1);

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
        QObject::disconnect(&rig.a->socket, &QTcpSocket::readyRead, nullptr, nullptr);
        rig.a->socket.setReadBufferSize(1);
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
    QCOMPARE(rig.errors, QStringList{probe.errorString()});
    QVERIFY(!rig.server.isListening());
    QVERIFY(rig.server.isEnabled());
    QCOMPARE(rig.stored("Play Enable Remote"), u"1");
    QCOMPARE(rig.stored("Play Remote Port"), QString::number(port));
}

QTEST_GUILESS_MAIN(tst_RemotePlayServer)
#include "tst_remoteplayserver.moc"
