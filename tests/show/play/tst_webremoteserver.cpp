#include "PlayPanelStandIn.h"
#include "common/ResidentMemory.h"
#include "show/ShowParams.h"
#include "show/play/PlayCommands.h"
#include "show/play/WebRemoteServer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <memory>
#include <vector>

namespace {

// A page in a browser, as far as the server can tell: a WebSocket that collects what it gets.
class Client
{
public:
    QWebSocket socket;
    QList<QJsonObject> messages;

    Client()
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString &text) {
                             messages << QJsonDocument::fromJson(text.toUtf8()).object();
                         });
    }
    bool open(quint16 port, const QString &token = {})
    {
        QString url = QStringLiteral("ws://127.0.0.1:%1/ws").arg(port);
        if (!token.isEmpty())
            url += QStringLiteral("?token=") + token;
        socket.open(QUrl(url));
        QSignalSpy connected(&socket, &QWebSocket::connected);
        return connected.wait(5000) &&
               QTest::qWaitFor([this] { return !messages.isEmpty(); }, 5000);
    }
    void send(const QByteArray &json) { socket.sendTextMessage(QString::fromUtf8(json)); }
    QJsonObject last() const { return messages.isEmpty() ? QJsonObject() : messages.back(); }
    bool waitForMessages(qsizetype count)
    {
        return QTest::qWaitFor([&] { return messages.size() >= count; }, 5000);
    }
};

// The server with a play page stand-in whose changes reach the clients as the real page's do.
struct Rig : PlayPanelStandIn
{
    QTemporaryDir dir;
    ShowParams params{dir.path()};
    PlayCommands commands;
    WebRemoteServer server{params, commands};
    QStringList playlist{QStringLiteral("Opening"), QStringLiteral("Interval"),
                         QStringLiteral("Finale")};
    double elapsed = 0;
    bool linkUp = true;

    Rig()
    {
        wire(commands);
        notifyPlay = [this](bool) { server.notifyChanged(); };
        notifyLoad = [this](int) { server.notifyChanged(); };
        server.State = [this] {
            WebRemoteState s;
            s.playing = playing;
            s.loaded = loaded;
            s.sequence = loaded && *loaded > 0 ? playlist.value(*loaded - 1) : QString();
            s.elapsed = elapsed;
            s.duration = 60;
            s.playlist = playlist;
            s.devices.append(
                {1, QStringLiteral("Stage left"), QStringLiteral("Rivo"), linkUp, linkUp});
            return s;
        };
        server.OnError = [](const QString &message) { QFAIL(qPrintable(message)); };
    }
    bool enable()
    {
        params.SetShowParam(QStringLiteral("Web Remote Port"), QStringLiteral("0"));
        server.applyStoredSettings();
        server.setEnabled(true);
        return server.isListening();
    }
    quint16 port() const { return server.listeningPort(); }
    QString token() const { return server.token(); }
};

struct Page
{
    int status = 0;
    QByteArray type;
    QByteArray body;
};

Page fetch(quint16 port, const QByteArray &path, const QByteArray &verb = "GET")
{
    QNetworkAccessManager network;
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port) + QString::fromLatin1(path)));
    QNetworkReply *reply = network.sendCustomRequest(request, verb);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(5000))
        return {};
    Page page{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
              reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    delete reply;
    return page;
}

const QRegularExpression IgnoredLine(QStringLiteral("^Web remote: ignored "));

} // namespace

class tst_WebRemoteServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageServed_data();
    void pageServed();
    void stateOnConnectThenChanges();
    void commands_data();
    void commands();
    void badMessagesIgnored_data();
    void badMessagesIgnored();
    void messagesBeyondTheRateIgnored();
    void wrongTokensRefused();
    void clientBound();
    void clientThatDoesNotReadIsDropped();
    void hugeRequestIsHeldBack();
    void tokenAndSettings();
    void sameToken_data();
    void sameToken();
};

void tst_WebRemoteServer::pageServed_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("contains");
    QTest::newRow("page") << QByteArray("/") << QByteArray("GET") << 200
                          << QByteArray("text/html; charset=utf-8") << QByteArray("app.js");
    QTest::newRow("page with token")
        << QByteArray("/?token=abc") << QByteArray("GET") << 200
        << QByteArray("text/html; charset=utf-8") << QByteArray("app.js");
    QTest::newRow("script") << QByteArray("/app.js") << QByteArray("GET") << 200
                            << QByteArray("text/javascript; charset=utf-8")
                            << QByteArray("WebSocket");
    QTest::newRow("style") << QByteArray("/style.css") << QByteArray("GET") << 200
                           << QByteArray("text/css; charset=utf-8") << QByteArray("body");
    QTest::newRow("post") << QByteArray("/") << QByteArray("POST") << 405 << QByteArray()
                          << QByteArray();
    QTest::newRow("resource name")
        << QByteArray("/index.html") << QByteArray("GET") << 404 << QByteArray() << QByteArray();
    QTest::newRow("parent folder") << QByteArray("/%2e%2e/%2e%2e/etc/passwd") << QByteArray("GET")
                                   << 404 << QByteArray() << QByteArray();
    QTest::newRow("resource path") << QByteArray("/:/webremote/app.js") << QByteArray("GET") << 404
                                   << QByteArray() << QByteArray();
    QTest::newRow("socket path, plain")
        << QByteArray("/ws") << QByteArray("GET") << 404 << QByteArray() << QByteArray();
}

void tst_WebRemoteServer::pageServed()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, verb);
    QFETCH(int, status);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, contains);
    Rig rig;
    QVERIFY(rig.enable());
    const Page page = fetch(rig.port(), path, verb);
    QCOMPARE(page.status, status);
    if (status == 200) {
        QCOMPARE(page.type, type);
        QVERIFY(page.body.contains(contains));
    }
}

void tst_WebRemoteServer::stateOnConnectThenChanges()
{
    Rig rig;
    QVERIFY(rig.enable());
    rig.loaded = 2;
    Client client;
    QVERIFY(client.open(rig.port()));
    const QJsonObject whole = client.messages.front();
    QCOMPARE(whole.value("control"), QJsonValue(false));
    QCOMPARE(whole.value("playing"), QJsonValue(0));
    QCOMPARE(whole.value("loaded"), QJsonValue(2));
    QCOMPARE(whole.value("sequence"), QJsonValue("Interval"));
    QCOMPARE(whole.value("duration"), QJsonValue(60));
    QCOMPARE(whole.value("playlist").toArray().size(), 3);
    const QJsonObject device = whole.value("devices").toArray().at(0).toObject();
    QCOMPARE(device.value("name"), QJsonValue("Stage left"));
    QCOMPARE(device.value("family"), QJsonValue("Rivo"));
    QCOMPARE(device.value("ready"), QJsonValue(true));

    // Play: only what changed.
    rig.playing = true;
    rig.elapsed = 0.04;
    rig.server.notifyChanged();
    QVERIFY(client.waitForMessages(2));
    QCOMPARE(client.last(), (QJsonObject{{"playing", 1}}));

    // A second later the clock has moved on; nothing else has.
    rig.elapsed = 1.26;
    rig.server.tick();
    QVERIFY(client.waitForMessages(3));
    QCOMPARE(client.last(), (QJsonObject{{"elapsed", 1.3}}));

    // Nothing changed: nothing sent, so the next message is the next change alone.
    rig.server.notifyChanged();
    rig.linkUp = false;
    rig.server.tick();
    QVERIFY(client.waitForMessages(4));
    QCOMPARE(client.messages.size(), 4);
    QCOMPARE(client.last().keys(), QStringList{"devices"});

    // A newcomer gets the whole current state; the one in place only what changed.
    rig.loaded = std::nullopt;
    Client late;
    QVERIFY(late.open(rig.port()));
    QCOMPARE(late.messages.front().value("loaded"), QJsonValue(QJsonValue::Null));
    QCOMPARE(late.messages.front().value("playing"), QJsonValue(1));
    QVERIFY(client.waitForMessages(5));
    QCOMPARE(client.last().value("loaded"), QJsonValue(QJsonValue::Null));
}

void tst_WebRemoteServer::commands_data()
{
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("nothingLoaded");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("error");
    const QStringList none;
    const QString ok;
    QTest::newRow("play") << true << false << false << false << QByteArray(R"({"cmd":"play"})")
                          << QStringList{"play"} << ok;
    QTest::newRow("play, no token") << false << false << false << false
                                    << QByteArray(R"({"cmd":"play"})") << none << "no token";
    QTest::newRow("play, busy") << true << false << true << false << QByteArray(R"({"cmd":"play"})")
                                << none << "devices busy";
    QTest::newRow("play, nothing loaded")
        << true << false << false << true << QByteArray(R"({"cmd":"play"})") << none
        << "nothing loaded";
    QTest::newRow("stop") << true << true << false << false << QByteArray(R"({"cmd":"stop"})")
                          << QStringList{"stop"} << ok;
    QTest::newRow("stop, busy") << true << true << true << false << QByteArray(R"({"cmd":"stop"})")
                                << QStringList{"stop"} << ok;
    QTest::newRow("stop, no token")
        << false << true << false << false << QByteArray(R"({"cmd":"stop"})") << none << "no token";
    QTest::newRow("load") << true << false << false << false
                          << QByteArray(R"({"cmd":"load","entry":3})")
                          << QStringList{"select 3", "load 3"} << ok;
    QTest::newRow("load, no token")
        << false << false << false << false << QByteArray(R"({"cmd":"load","entry":3})") << none
        << "no token";
    QTest::newRow("load, busy") << true << false << true << false
                                << QByteArray(R"({"cmd":"load","entry":3})") << none
                                << "devices busy";
    QTest::newRow("load while playing")
        << true << true << false << false << QByteArray(R"({"cmd":"load","entry":3})") << none
        << "playing";
    for (const char *entry : {"0", "4", "2.5", "\"2\"", "null", "-1", "1e300"}) {
        QTest::addRow("load %s", entry)
            << true << false << false << false
            << QByteArray(R"({"cmd":"load","entry":)") + entry + '}' << none << "no such entry";
    }
    QTest::newRow("load without entry")
        << true << false << false << false << QByteArray(R"({"cmd":"load"})") << none
        << "no such entry";
    QTest::newRow("unknown") << true << false << false << false << QByteArray(R"({"cmd":"eject"})")
                             << none << "unknown command";
}

void tst_WebRemoteServer::commands()
{
    QFETCH(bool, withToken);
    QFETCH(bool, playing);
    QFETCH(bool, busy);
    QFETCH(bool, nothingLoaded);
    QFETCH(QByteArray, message);
    QFETCH(QStringList, calls);
    QFETCH(QString, error);
    Rig rig;
    QVERIFY(rig.enable());
    rig.playing = playing;
    rig.busy = busy;
    if (nothingLoaded)
        rig.loaded = std::nullopt;
    Client client;
    QVERIFY(client.open(rig.port(), withToken ? rig.token() : QString()));
    QCOMPARE(client.messages.front().value("control"), QJsonValue(withToken));

    client.send(message);
    // A probe behind the command: its answer comes after whatever the command caused.
    client.send(R"({"cmd":"probe"})");
    const auto errors = [&client] {
        QStringList found;
        for (const QJsonObject &m : client.messages) {
            if (m.contains("error"))
                found << m.value("error").toString();
        }
        return found;
    };
    QStringList expected;
    if (!error.isEmpty())
        expected << error;
    expected << (withToken ? "unknown command" : "no token");
    QTRY_COMPARE(errors(), expected);
    QCOMPARE(rig.calls, calls);
}

void tst_WebRemoteServer::badMessagesIgnored_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("binary");
    QTest::newRow("not JSON") << QByteArray("play") << false;
    QTest::newRow("array") << QByteArray(R"(["play"])") << false;
    QTest::newRow("no command") << QByteArray(R"({"play":1})") << false;
    QTest::newRow("command not a text") << QByteArray(R"({"cmd":1})") << false;
    QTest::newRow("binary") << QByteArray(R"({"cmd":"play"})") << true;
    QTest::newRow("oversized") << QByteArray(R"({"cmd":"play","pad":")") +
                                      QByteArray(WebRemoteServer::MaxMessageLength, 'x') + "\"}"
                               << false;
}

void tst_WebRemoteServer::badMessagesIgnored()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, binary);
    Rig rig;
    QVERIFY(rig.enable());
    Client client;
    QVERIFY(client.open(rig.port(), rig.token()));
    QTest::ignoreMessage(QtWarningMsg, IgnoredLine);
    if (binary)
        client.socket.sendBinaryMessage(message);
    else
        client.send(message);
    client.send(R"({"cmd":"probe"})");
    QVERIFY(client.waitForMessages(2));
    // Not acted on, not answered, and the client is still served.
    QCOMPARE(client.last(), (QJsonObject{{"error", "unknown command"}}));
    QCOMPARE(client.messages.size(), 2);
    QVERIFY(rig.calls.isEmpty());
    QCOMPARE(rig.server.clientCount(), 1);
}

void tst_WebRemoteServer::messagesBeyondTheRateIgnored()
{
    Rig rig;
    QVERIFY(rig.enable());
    Client client;
    QVERIFY(client.open(rig.port(), rig.token()));
    const int beyond = 5;
    for (int i = 0; i < beyond; ++i)
        QTest::ignoreMessage(QtWarningMsg, IgnoredLine);
    const auto answers = [&client] { return client.messages.size() - 1; };
    for (int i = 0; i < WebRemoteServer::MaxMessagesPerSecond + beyond; ++i)
        client.send(R"({"cmd":"probe"})");
    QTRY_COMPARE(answers(), WebRemoteServer::MaxMessagesPerSecond);
    // The allowance comes back with the next second: a probe sent now and then gets through.
    QTRY_VERIFY_WITH_TIMEOUT(
        (client.send(R"({"cmd":"probe"})"), answers() > WebRemoteServer::MaxMessagesPerSecond),
        5000);
    QCOMPARE(rig.server.clientCount(), 1);
}

void tst_WebRemoteServer::wrongTokensRefused()
{
    Rig rig;
    QVERIFY(rig.enable());
    // One log line for the whole run of refusals within the minute.
    QTest::ignoreMessage(QtWarningMsg, "Web remote: wrong token from 127.0.0.1");
    // Nothing else is logged: the refused sockets are closed cleanly.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Web remote|QIODevice")));
    const QString wrong =
        QString(rig.token()).replace(0, 1, rig.token().startsWith('A') ? "B" : "A");
    for (int i = 0; i < WebRemoteServer::MaxWrongTokens; ++i) {
        Client client;
        QVERIFY(client.open(rig.port(), wrong));
        QCOMPARE(client.messages.front(), (QJsonObject{{"error", "wrong token"}}));
        QTRY_COMPARE(client.socket.state(), QAbstractSocket::UnconnectedState);
    }
    // Past the allowance even the right token is refused from that address for the minute.
    Client right;
    QVERIFY(right.open(rig.port(), rig.token()));
    QCOMPARE(right.messages.front(), (QJsonObject{{"error", "too many wrong tokens"}}));
    QTRY_COMPARE(right.socket.state(), QAbstractSocket::UnconnectedState);
    // Following the show needs no token and stays possible.
    Client follower;
    QVERIFY(follower.open(rig.port()));
    QCOMPARE(follower.messages.front().value("control"), QJsonValue(false));
    QCOMPARE(rig.server.clientCount(), 1);
}

void tst_WebRemoteServer::clientBound()
{
    Rig rig;
    QVERIFY(rig.enable());
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < WebRemoteServer::MaxClients; ++i) {
        clients.push_back(std::make_unique<Client>());
        QVERIFY(clients.back()->open(rig.port()));
    }
    QCOMPARE(rig.server.clientCount(), WebRemoteServer::MaxClients);
    Client extra;
    QVERIFY(extra.open(rig.port()));
    QCOMPARE(extra.messages.front(), (QJsonObject{{"error", "too many clients"}}));
    QTRY_COMPARE(extra.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(extra.socket.closeReason(), QStringLiteral("too many clients"));
    QCOMPARE(rig.server.clientCount(), WebRemoteServer::MaxClients);

    // The clients in place are still served.
    rig.playing = true;
    rig.server.notifyChanged();
    for (auto &client : clients)
        QVERIFY(client->waitForMessages(2));

    // One leaves: there is room again.
    clients.front()->socket.close();
    QTRY_COMPARE(rig.server.clientCount(), WebRemoteServer::MaxClients - 1);
    Client next;
    QVERIFY(next.open(rig.port()));
    QVERIFY(next.messages.front().contains("playlist"));
}

void tst_WebRemoteServer::clientThatDoesNotReadIsDropped()
{
    Rig rig;
    QVERIFY(rig.enable());
    Client reader;
    QVERIFY(reader.open(rig.port()));

    // A client that completes the handshake and then takes nothing more off the network.
    QTcpSocket stalled;
    stalled.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    stalled.connectToHost(QHostAddress::LocalHost, rig.port());
    QVERIFY(stalled.waitForConnected(5000));
    stalled.write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                  "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                  "Sec-WebSocket-Version: 13\r\n\r\n");
    QTRY_COMPARE(rig.server.clientCount(), 2);
    stalled.setReadBufferSize(1);

    QTest::ignoreMessage(QtWarningMsg,
                         "Web remote: dropped 127.0.0.1, which does not read what it is sent");
    // Big changes, one after the other: the reader keeps up, the other falls behind.
    const QString padding(2000, QLatin1Char('x'));
    qsizetype sent = reader.messages.size();
    for (int round = 0; round < 400 && rig.server.clientCount() == 2; ++round) {
        rig.playlist = QStringList(20, padding + QString::number(round));
        rig.server.notifyChanged();
        ++sent;
        QVERIFY(reader.waitForMessages(sent));
    }
    QCOMPARE(rig.server.clientCount(), 1);
    rig.playing = true;
    rig.server.notifyChanged();
    QVERIFY(reader.waitForMessages(sent + 1));
    QCOMPARE(reader.last(), (QJsonObject{{"playing", 1}}));
}

void tst_WebRemoteServer::hugeRequestIsHeldBack()
{
    Rig rig;
    QVERIFY(rig.enable());
    const long before = residentKiB();
    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, rig.port());
    QVERIFY(sender.waitForConnected(5000));
    sender.write("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000000000\r\n\r\n");
    // Writes as fast as the server takes it, until it takes no more for a second.
    const QByteArray chunk(64 * 1024, 'x');
    const qint64 total = 64 * 1024 * 1024;
    qint64 sent = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    while (sent < total && sinceProgress.elapsed() < 1000) {
        if (sender.bytesToWrite() < chunk.size()) {
            sender.write(chunk);
            sent += chunk.size();
            sinceProgress.start();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QVERIFY2(sent < total, "the server took the whole request in");
    QVERIFY(residentKiB() - before < 16 * 1024);
    // Others are still served.
    QCOMPARE(fetch(rig.port(), "/").status, 200);
}

void tst_WebRemoteServer::tokenAndSettings()
{
    QTemporaryDir dir;
    QString token;
    {
        ShowParams params(dir.path());
        PlayCommands commands;
        WebRemoteServer server(params, commands);
        server.applyStoredSettings();
        // Off by default, on the loopback address, no token until first switched on.
        QVERIFY(!server.isEnabled());
        QVERIFY(!server.isListening());
        QCOMPARE(server.port(), quint16(8080));
        QCOMPARE(server.bindAddress(), QStringLiteral("127.0.0.1"));
        QVERIFY(server.token().isEmpty());
        server.setPort(0);
        server.setEnabled(true);
        QVERIFY(server.isListening());
        token = server.token();
        // 32 URL-safe characters: 192 random bits.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{32}$")).match(token).hasMatch());
        QVERIFY(server.pageAddress().endsWith(QStringLiteral("/?token=") + token));
        QVERIFY(server.pageAddress().startsWith(QStringLiteral("http://127.0.0.1:")));
        QVERIFY(WebRemoteServer::makeToken() != token);
    }
    ShowParams reread(dir.path());
    QVERIFY(reread.LoadShowParams());
    QCOMPARE(reread.GetShowParam(QStringLiteral("Web Enable Remote")), QStringLiteral("1"));
    QCOMPARE(reread.GetShowParam(QStringLiteral("Web Remote Token")), token);
    PlayCommands commands;
    WebRemoteServer again(reread, commands);
    again.applyStoredSettings();
    QVERIFY(again.isListening());
    QCOMPARE(again.token(), token);
    // A new token drops the clients that held the old one.
    Client holder;
    QVERIFY(holder.open(again.listeningPort(), token));
    again.renewToken();
    QVERIFY(again.token() != token);
    QTRY_COMPARE(again.clientCount(), 0);
    // An address that is not one is reported, and nothing listens.
    QString failure;
    again.OnError = [&](const QString &message) { failure = message; };
    again.setBindAddress(QStringLiteral("stage.local"));
    QVERIFY(!again.isListening());
    QVERIFY(failure.contains(QStringLiteral("not an IP address")));
}

void tst_WebRemoteServer::sameToken_data()
{
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<bool>("same");
    QTest::newRow("same") << QByteArray("abcDEF-_") << QByteArray("abcDEF-_") << true;
    QTest::newRow("last differs") << QByteArray("abcDEF-_") << QByteArray("abcDEF--") << false;
    QTest::newRow("prefix") << QByteArray("abcDEF-_") << QByteArray("abcDEF") << false;
    QTest::newRow("longer") << QByteArray("abcDEF-_") << QByteArray("abcDEF-_x") << false;
    QTest::newRow("padded with zero") << QByteArray("abc") << QByteArray("abc\0", 4) << false;
    QTest::newRow("no token set") << QByteArray() << QByteArray() << false;
}

void tst_WebRemoteServer::sameToken()
{
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, given);
    QFETCH(bool, same);
    QCOMPARE(WebRemoteServer::sameToken(expected, given), same);
}

QTEST_MAIN(tst_WebRemoteServer)
#include "tst_webremoteserver.moc"
