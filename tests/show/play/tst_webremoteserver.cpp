// The web remote's HTTP answers, its WebSocket rules and its API (version 1). Every message a
// client of these tests receives is checked against the API's JSON Schema.
#include "JsonSchemaCheck.h"
#include "WebRemoteRig.h"
#include "common/ResidentMemory.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace {

// Matches, from the start of the line, the warning the server logs when it ignores a message,
// whatever follows "ignored ". Tests hand it to QTest::ignoreMessage, so each expected warning is
// consumed once and does not fail the test.
const QRegularExpression IgnoredLine(QStringLiteral("^Web remote: ignored "));

// Filled by the check that initTestCase installs, one line per received message that is not JSON
// or breaks the schema. cleanup empties and reports it after each test function, so each failure
// is charged to the test that caused it.
QStringList schemaFailures;

// A raw connection that sends `request` and returns everything it is sent until the server
// closes (or 8 s pass).
QByteArray exchange(quint16 port, const QByteArray &request, bool *closed = nullptr)
{
    // Lives on the stack: the connection ends when the function returns, so the server sees even
    // an accepted WebSocket close straight after.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // No connection within 5 s gives an empty answer, which a caller sees as a missing status
    // line.
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
        return {};
    // The whole request goes in one write. A request that never ends its header leaves the server
    // to decide on its own when to answer.
    socket.write(request);
    QByteArray answer;
    // The server runs on this thread: wait by running the event loop, never by blocking.
    (void)QTest::qWaitFor(
        [&] {
            // Bytes arrive in pieces, so each poll appends what is there; the answer grows until
            // one of the two ends below is reached.
            answer += socket.readAll();
            // An accepted WebSocket stays open: its answer is all there is to see.
            return socket.state() != QAbstractSocket::ConnectedState ||
                   (answer.startsWith("HTTP/1.1 101 ") && answer.contains("\r\n\r\n"));
        },
        8000);
    // One more read after the wait takes bytes that came with the close or after the last poll. A
    // timeout is not an error here, so the answer may be partial.
    answer += socket.readAll();
    // True only when the connection has ended by the end of the wait. A connection still open
    // after the 8 s stays false.
    if (closed)
        *closed = socket.state() != QAbstractSocket::ConnectedState;
    // Example: for "HELLO\r\n\r\n" this holds the whole 400 answer, and `closed` is true because
    // the server hung up.
    return answer;
}

// The last reply with `id`.
QJsonObject reply(const QList<QJsonObject> &messages, const QJsonValue &id)
{
    // Walks from the newest message back, so a later reply with the same id wins.
    for (auto m = messages.rbegin(); m != messages.rend(); ++m) {
        // The id is compared as a JSON value, so the number 7 and the text "7" do not match.
        if (m->value("type") == QStringLiteral("reply") && m->value("id") == id)
            return *m;
    }
    // An empty object when no reply has come yet. Callers wait on isEmpty(), and value("ok") on it
    // is undefined, so a missing reply fails a comparison.
    return {};
}

} // namespace

// QTest runs the slots in the order declared. Each _data slot feeds the slot of the same name one
// row at a time. initTestCase runs once before all the others, and cleanup runs after each test
// function.
class tst_WebRemoteServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void pageServed_data();
    void pageServed();
    void httpRefusals_data();
    void httpRefusals();
    void keptConnection();
    void helloThenStateThenChanges();
    void commands_data();
    void commands();
    void everyRequestAnsweredOnce();
    void tokenInHello();
    void stopOnlyToken();
    void badMessagesAnswered_data();
    void badMessagesAnswered();
    void framesRefused_data();
    void framesRefused();
    void messagesBeyondTheRate();
    void wrongTokensRefused();
    void clientBound();
    void heartbeatAndSilence();
    void clientThatDoesNotReadIsDropped();
    void hugeRequestIsHeldBack();
    void refusalsLoggedOnceAMinute();
    void tokenAndSettings();
    void sameToken_data();
    void sameToken();
};

// Installs, before any test runs, a check that every message a test client receives is JSON that
// fits the API's schema.
void tst_WebRemoteServer::initTestCase()
{
    // The schema is read from the source tree at run time. The path is put together by literal
    // concatenation with the directory macro.
    QFile file(QStringLiteral(SCENORA_SOURCE_DIR "/src/show/play/web/api-v1.schema.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject schema = QJsonDocument::fromJson(file.readAll()).object();
    // A missing file, unreadable JSON or a top-level array all give an empty object, and every
    // test is stopped here.
    QVERIFY(!schema.isEmpty());
    // Static, so the lambda below can use it without capturing anything and it outlives this
    // function.
    static JsonSchemaCheck check(schema);
    webMessageCheck() = [](const QByteArray &text) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        // A text that does parse but is an array gives an empty object from object(), so it is
        // checked as {}.
        const QString why = error.error != QJsonParseError::NoError
                                ? QStringLiteral("not JSON")
                                : check.check(document.object());
        // An empty result means the message passed. The failure text keeps only the first 300
        // bytes of the message.
        if (!why.isEmpty())
            schemaFailures << why + QStringLiteral(" in ") + QString::fromUtf8(text.left(300));
    };
}

void tst_WebRemoteServer::cleanup()
{
    // std::exchange empties the list before the check. QVERIFY2 returns as soon as it fails, and
    // the next test must start with no failures.
    const QStringList failures = std::exchange(schemaFailures, {});
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

// Columns: path, verb, expected status, content type and a piece of the body. Rows that expect a
// refusal leave the last two empty, because pageServed stops before using them.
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
    QTest::newRow("head") << QByteArray("/app.js") << QByteArray("HEAD") << 200
                          << QByteArray("text/javascript; charset=utf-8") << QByteArray();
    QTest::newRow("post") << QByteArray("/") << QByteArray("POST") << 405 << QByteArray()
                          << QByteArray();
    QTest::newRow("resource name")
        << QByteArray("/index.html") << QByteArray("GET") << 404 << QByteArray() << QByteArray();
    // Percent-encoded dot segments must still end in 404 and never in a file outside the served
    // pages.
    QTest::newRow("parent folder") << QByteArray("/%2e%2e/%2e%2e/etc/passwd") << QByteArray("GET")
                                   << 404 << QByteArray() << QByteArray();
    // A path written the way Qt writes its resource paths gets 404 too: what is served is chosen
    // by the path in the request, not by resource name.
    QTest::newRow("resource path") << QByteArray("/:/webremote/app.js") << QByteArray("GET") << 404
                                   << QByteArray() << QByteArray();
    QTest::newRow("schema, not served") << QByteArray("/api-v1.schema.json") << QByteArray("GET")
                                        << 404 << QByteArray() << QByteArray();
    // Without upgrade headers the socket's path serves no page.
    QTest::newRow("socket path, plain")
        << QByteArray("/ws") << QByteArray("GET") << 404 << QByteArray() << QByteArray();
}

// Each row gets a fresh rig, so no state carries over from one row to the next.
void tst_WebRemoteServer::pageServed()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, verb);
    QFETCH(int, status);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, contains);
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    const WebPage page = fetchPage(rig.port(), path, verb);
    QCOMPARE(page.status, status);
    // Header names are lowercased because HTTP names are case-insensitive. QMap::insert replaces,
    // so a repeated name keeps its last value.
    QMap<QByteArray, QByteArray> headers;
    for (const auto &[name, value] : page.headers)
        headers.insert(name.toLower(), value);
    // These two absences are checked on every row, refusals included.
    QVERIFY(!headers.contains("server"));
    QVERIFY(!headers.contains("access-control-allow-origin"));
    if (status != 200)
        return;
    QCOMPARE(page.type, type);
    QVERIFY(page.body.contains(contains));
    // A HEAD answer has the status and type of GET but no body.
    if (verb == "HEAD")
        QVERIFY(page.body.isEmpty());
    // The security headers are only required on pages that were actually served.
    QVERIFY(headers.value("content-security-policy").contains("frame-ancestors 'none'"));
    QCOMPARE(headers.value("referrer-policy"), QByteArray("no-referrer"));
}

// Each row is a raw request and the beginning its answer must have. The space after the code stops
// it matching a longer number.
void tst_WebRemoteServer::httpRefusals_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("statusLine");
    const QByteArray key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    // No blank line ever ends this header, so only a timeout on the server's side can produce the
    // 408.
    QTest::newRow("header never ends") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n")
                                       << QByteArray("HTTP/1.1 408 ");
    // 20000 bytes in one header line, with the header never ended, must give 431 without waiting
    // for the rest.
    QTest::newRow("header too large")
        << QByteArray("GET / HTTP/1.1\r\nX-Pad: ") + QByteArray(20000, 'x')
        << QByteArray("HTTP/1.1 431 ");
    QTest::newRow("not HTTP") << QByteArray("HELLO\r\n\r\n") << QByteArray("HTTP/1.1 400 ");
    QTest::newRow("no host") << QByteArray("GET / HTTP/1.1\r\n\r\n") << QByteArray("HTTP/1.1 400 ");
    // A Host that names neither the address served nor localhost gets 421, whether it is a name or
    // another address.
    QTest::newRow("another name for this address")
        << QByteArray("GET / HTTP/1.1\r\nHost: attacker.example:8080\r\n\r\n")
        << QByteArray("HTTP/1.1 421 ");
    QTest::newRow("another address")
        << QByteArray("GET / HTTP/1.1\r\nHost: 203.0.113.9\r\n\r\n") << QByteArray("HTTP/1.1 421 ");
    QTest::newRow("localhost") << QByteArray("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n")
                               << QByteArray("HTTP/1.1 200 ");
    // An upgrade from a foreign origin gets 403. The page's own origin and the one listed in the
    // settings get 101.
    QTest::newRow("socket, another page's origin")
        << upgradeRequest("/ws", "Origin: http://attacker.example\r\n")
        << QByteArray("HTTP/1.1 403 ");
    QTest::newRow("socket, the page's own origin")
        << upgradeRequest("/ws", "Origin: http://127.0.0.1\r\n")
        << QByteArray("HTTP/1.1 101 ");
    // The origin listed in httpRefusals ends with a slash and this Origin does not, yet the row
    // expects the upgrade.
    QTest::newRow("socket, an origin the operator listed")
        << upgradeRequest("/ws", "Origin: http://10.0.0.5:8000\r\n")
        << QByteArray("HTTP/1.1 101 ");
    QTest::newRow("socket on a page's path") << upgradeRequest("/app.js")
                                             << QByteArray("HTTP/1.1 404 ");
    // Built by hand so that only the version differs. A version of 8 gets 426 (Upgrade Required).
    QTest::newRow("socket, old version")
        << QByteArray("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: "
                      "Upgrade\r\n") + key + "Sec-WebSocket-Version: 8\r\n\r\n"
        << QByteArray("HTTP/1.1 426 ");
}

void tst_WebRemoteServer::httpRefusals()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, statusLine);
    WebRemoteRig rig;
    // Set before enable(), so the listed origin is in the settings when the rig's server is
    // switched on.
    rig.params.SetShowParam(QStringLiteral("Web Remote Origins"), QStringLiteral("http://10.0.0.5:8000/"));
    QVERIFY(rig.enable());
    bool closed = false;
    const QByteArray answer = exchange(rig.port(), request, &closed);
    // On failure the first 200 bytes of what came back are printed.
    QVERIFY2(answer.startsWith(statusLine), answer.left(200).constData());
    // Cut at the blank line that ends the header. Without one, indexOf gives -1 and left(-1) keeps
    // the whole answer.
    const QByteArray head = answer.left(answer.indexOf("\r\n\r\n")).toLower();
    QVERIFY(!head.contains("access-control"));
    QVERIFY(!head.contains("server:"));
    // Every refusal must close the connection and say so in its header. A 101 or a 200 leaves it
    // open.
    if (!statusLine.contains(" 101 ") && !statusLine.contains(" 200 ")) {
        QVERIFY(closed);
        QVERIFY(head.contains("connection: close"));
    }
    // exchange's socket is gone by now, so the server must notice the end of every kind of
    // connection, accepted ones included.
    QTRY_COMPARE(rig.server.connectionCount(), 0);
}

void tst_WebRemoteServer::keptConnection()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    // Two requests in one write, the second asking to close: both answered, then closed.
    bool closed = false;
    // Both requests travel in one write, so the server must find where the first one ends inside a
    // single read.
    const QByteArray answer =
        exchange(rig.port(),
                 "HEAD /style.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                 "GET /style.css HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
                 &closed);
    // Counted as exact text: both answers are 200, and only the second one says Connection: close.
    QCOMPARE(answer.count("HTTP/1.1 200 OK"), 2);
    QCOMPARE(answer.count("Connection: close"), 1);
    // The stylesheet sent for the GET comes last. The HEAD answer before it carried no body.
    QVERIFY(answer.endsWith("}\n"));
    QVERIFY(closed);
}

void tst_WebRemoteServer::helloThenStateThenChanges()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    // Set before the client connects, so the full state it first receives shows entry 2.
    rig.loaded = 2;
    WebClient client;
    QVERIFY(client.open(rig.port()));
    // A client with no token gets two messages: hello, then the whole state.
    QVERIFY(client.waitForMessages(2));
    const QJsonObject hello = client.messages.front();
    QCOMPARE(hello.value("type"), QJsonValue("hello"));
    QCOMPARE(hello.value("api"), QJsonValue(1));
    QCOMPARE(hello.value("version"), QJsonValue(SCENORA_VERSION));
    QCOMPARE(hello.value("rights"), QJsonValue("read"));
    const QJsonObject whole = client.messages.at(1);
    QCOMPARE(whole.value("type"), QJsonValue("state"));
    QCOMPARE(whole.value("control"), QJsonValue(false));
    QCOMPARE(whole.value("rights"), QJsonValue("read"));
    QCOMPARE(whole.value("playing"), QJsonValue(0));
    QCOMPARE(whole.value("loaded"), QJsonValue(2));
    // Entry numbers count from 1, so loaded 2 is the playlist array's element at(1), checked below
    // as "Interval".
    QCOMPARE(whole.value("sequence"), QJsonValue("Interval"));
    QCOMPARE(whole.value("duration"), QJsonValue(60));
    // Nothing has played yet, so remaining equals the 60 of duration.
    QCOMPARE(whole.value("remaining"), QJsonValue(60));
    QCOMPARE(whole.value("playlist").toArray().at(1).toObject(),
             (QJsonObject{{"name", "Interval"}, {"duration", 60}}));
    QCOMPARE(whole.value("options").toObject().value("repeat"), QJsonValue(false));
    const QJsonObject device = whole.value("devices").toArray().at(0).toObject();
    QCOMPARE(device.value("name"), QJsonValue("Stage left"));
    QCOMPARE(device.value("ready"), QJsonValue(true));

    // Play: only what changed.
    rig.playing = true;
    // At one decimal 0.04 shows as 0, so elapsed has not changed and only playing is sent.
    rig.elapsed = 0.04;
    rig.server.notifyChanged();
    QVERIFY(client.waitForMessages(3));
    QCOMPARE(client.last(), (QJsonObject{{"type", "state"}, {"playing", 1}}));

    // A second later the clock has moved on; nothing else has.
    rig.elapsed = 1.26;
    // A tick sends the clock: 1.26 shows as 1.3, and 60 − 1.26 = 58.74 shows as 58.7.
    rig.server.tick();
    QVERIFY(client.waitForMessages(4));
    QCOMPARE(client.last(),
             (QJsonObject{{"type", "state"}, {"elapsed", 1.3}, {"remaining", 58.7}}));

    // Nothing changed: nothing sent, so the next message is the next change alone.
    rig.server.notifyChanged();
    rig.linkUp = false;
    rig.server.tick();
    QVERIFY(client.waitForMessages(5));
    QCOMPARE(client.messages.size(), 5);
    // QJsonObject keeps its keys sorted, hence "devices" before "type".
    QCOMPARE(client.last().keys(), (QStringList{"devices", "type"}));

    // A newcomer gets the whole current state; the one in place only what changed.
    rig.loaded = std::nullopt;
    // loaded changed with no notifyChanged or tick in between. The newcomer's full state still
    // shows it, and the first client receives it as a change.
    WebClient late;
    QVERIFY(late.open(rig.port()));
    QVERIFY(late.waitForMessages(2));
    // Nothing loaded is sent as JSON null, not left out.
    QCOMPARE(late.messages.at(1).value("loaded"), QJsonValue(QJsonValue::Null));
    QCOMPARE(late.messages.at(1).value("playing"), QJsonValue(1));
    QVERIFY(client.waitForMessages(6));
    QCOMPARE(client.last().value("loaded"), QJsonValue(QJsonValue::Null));
}

void tst_WebRemoteServer::commands_data()
{
    QTest::addColumn<QString>("rights"); // "control", "stop" or "read"
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("loaded"); // 0: nothing loaded
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("error");
    // An empty list means the rig must see no call. An empty error means the reply must say ok.
    const QStringList none;
    const QString ok;
    const QString control = "control", stop = "stop", read = "read";
    // Every command carries id 7, which commands waits for.
    const QByteArray play = R"({"cmd":"play","id":7})";
    const QByteArray halt = R"({"cmd":"stop","id":7})";
    const QByteArray load3 = R"({"cmd":"load","entry":3,"id":7})";
    const QByteArray go = R"({"cmd":"go","id":7})";
    QTest::newRow("play") << control << false << false << 1 << false << play
                          << QStringList{"play"} << ok;
    QTest::newRow("play, no token") << read << false << false << 1 << false << play << none
                                    << "not-allowed";
    QTest::newRow("play, stop token") << stop << false << false << 1 << false << play << none
                                      << "not-allowed";
    QTest::newRow("play, busy") << control << false << true << 1 << false << play << none << "busy";
    QTest::newRow("play, nothing loaded") << control << false << false << 0 << false << play << none
                                          << "nothing-loaded";
    // Playing while already playing is answered ok and calls nothing.
    QTest::newRow("play while playing") << control << true << false << 1 << false << play << none
                                        << ok;
    QTest::newRow("stop") << control << true << false << 1 << false << halt << QStringList{"stop"}
                          << ok;
    QTest::newRow("stop, stop token") << stop << true << false << 1 << false << halt
                                      << QStringList{"stop"} << ok;
    // Stop goes through even while busy, unlike play, load and go.
    QTest::newRow("stop, busy") << control << true << true << 1 << false << halt
                                << QStringList{"stop"} << ok;
    QTest::newRow("stop while stopped") << control << false << false << 1 << false << halt << none
                                        << ok;
    QTest::newRow("stop, no token") << read << true << false << 1 << false << halt << none
                                    << "not-allowed";
    QTest::newRow("load") << control << false << false << 1 << false << load3
                          << QStringList{"select 3", "load 3"} << ok;
    // Loading the entry already loaded only selects it; it is not loaded again.
    QTest::newRow("load the loaded one") << control << false << false << 3 << false << load3
                                         << QStringList{"select 3"} << ok;
    QTest::newRow("load, stop token") << stop << false << false << 1 << false << load3 << none
                                      << "not-allowed";
    QTest::newRow("load, busy") << control << false << true << 1 << false << load3 << none << "busy";
    QTest::newRow("load while playing") << control << true << false << 1 << false << load3 << none
                                        << "busy";
    // The playlist has three entries, as the rows after the last one show. Out of range,
    // fractional, text, null, negative and huge entries are all refused alike.
    for (const char *entry : {"0", "4", "2.5", "\"2\"", "null", "-1", "1e300"}) {
        // addRow puts the entry's text in the row's name.
        QTest::addRow("load %s", entry)
            << control << false << false << 1 << false
            << QByteArray(R"({"cmd":"load","id":7,"entry":)") + entry + '}' << none
            << "no-such-entry";
    }
    QTest::newRow("next") << control << false << false << 1 << false
                          << QByteArray(R"({"cmd":"next","id":7})")
                          << QStringList{"select 2", "load 2"} << ok;
    // Next after the last is refused even with repeat on. Go, given the same state, wraps round to
    // entry 1.
    QTest::newRow("next after the last") << control << false << false << 3 << true
                                         << QByteArray(R"({"cmd":"next","id":7})") << none
                                         << "no-such-entry";
    QTest::newRow("previous") << control << false << false << 2 << false
                              << QByteArray(R"({"cmd":"previous","id":7})")
                              << QStringList{"select 1", "load 1"} << ok;
    QTest::newRow("previous of the first") << control << false << false << 1 << false
                                           << QByteArray(R"({"cmd":"previous","id":7})") << none
                                           << "no-such-entry";
    // Go selects, loads and plays the following entry, in that order.
    QTest::newRow("go") << control << false << false << 1 << false << go
                        << QStringList{"select 2", "load 2", "play"} << ok;
    // With nothing loaded, go starts from entry 1.
    QTest::newRow("go, nothing loaded") << control << false << false << 0 << false << go
                                        << QStringList{"select 1", "load 1", "play"} << ok;
    QTest::newRow("go after the last, repeat") << control << false << false << 3 << true << go
                                               << QStringList{"select 1", "load 1", "play"} << ok;
    QTest::newRow("go after the last") << control << false << false << 3 << false << go << none
                                       << "no-such-entry";
    QTest::newRow("go while playing") << control << true << false << 1 << false << go << none
                                      << "busy";
    QTest::newRow("go, busy") << control << false << true << 1 << false << go << none << "busy";
    QTest::newRow("go, no token") << read << false << false << 1 << false << go << none
                                  << "not-allowed";
    // A command name the server does not know is a bad request, not ignored.
    QTest::newRow("unknown") << control << false << false << 1 << false
                             << QByteArray(R"({"cmd":"eject","id":7})") << none << "bad-request";
}

void tst_WebRemoteServer::commands()
{
    QFETCH(QString, rights);
    QFETCH(bool, playing);
    QFETCH(bool, busy);
    QFETCH(int, loaded);
    QFETCH(bool, repeat);
    QFETCH(QByteArray, message);
    QFETCH(QStringList, calls);
    QFETCH(QString, error);
    WebRemoteRig rig;
    // A stop token is set before enable(), so rows with "stop" rights have one to connect with.
    rig.params.SetShowParam(QStringLiteral("Web Remote Stop Token"), QStringLiteral("stop-only-token-0123456789abcdef"));
    QVERIFY(rig.enable());
    rig.playing = playing;
    rig.busy = busy;
    rig.repeat = repeat;
    // Loaded 0 in the table stands for nothing loaded, which the rig holds as nullopt.
    rig.loaded = loaded ? std::optional<int>(loaded) : std::nullopt;
    WebClient client;
    // Read rights are tested by connecting with an empty token.
    const QString token = rights == "control" ? rig.token()
                          : rights == "stop"  ? rig.server.stopToken()
                                              : QString();
    QVERIFY(client.open(rig.port(), token));
    QVERIFY(client.waitForMessages(2));
    // The rights in the state message confirm how the token was taken before any command is sent.
    QCOMPARE(client.messages.at(1).value("rights"), QJsonValue(rights));

    client.send(message);
    QTRY_VERIFY(!reply(client.messages, 7).isEmpty());
    const QJsonObject answer = reply(client.messages, 7);
    // ok must be true exactly when no error is expected. A missing error reads as an empty text
    // and matches ok rows.
    QCOMPARE(answer.value("ok"), QJsonValue(error.isEmpty()));
    QCOMPARE(answer.value("error").toString(), error);
    // The rig records each call it receives, in order. This compares the whole list, so an extra
    // call also fails.
    QCOMPARE(rig.calls, calls);
}

void tst_WebRemoteServer::everyRequestAnsweredOnce()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    WebClient client;
    // With the token, so that play and stop are allowed and the replies differ only by what each
    // request found.
    QVERIFY(client.open(rig.port(), rig.token()));
    // Requests of every kind, answered in order, each exactly once, whatever it did.
    const QList<QByteArray> requests = {
        R"({"cmd":"state","id":"a"})", R"({"cmd":"stop","id":"b"})",
        R"({"cmd":"load","entry":9,"id":"c"})", R"({"cmd":"play","id":"d"})",
        R"({"cmd":"play","id":"e"})", R"({"cmd":"stop"})", R"(not json)"};
    // Sent back to back without waiting, so the server handles them in one burst.
    for (const QByteArray &r : requests)
        client.send(r);
    // The text that is not JSON makes the server log that it ignored it.
    QTest::ignoreMessage(QtWarningMsg, IgnoredLine);
    const auto replies = [&client] {
        QList<QJsonObject> found;
        for (const QJsonObject &m : client.messages) {
            if (m.value("type") == QStringLiteral("reply"))
                found << m;
        }
        return found;
    };
    // Requests without an id get replies without one, which toString turns into "-" below.
    QTRY_COMPARE(replies().size(), requests.size());
    QStringList ids;
    for (const QJsonObject &r : replies())
        ids << r.value("id").toString(QStringLiteral("-"));
    QCOMPARE(ids, (QStringList{"a", "b", "c", "d", "e", "-", "-"}));
    // The state reply carries the state itself, from the rig's starting state.
    QCOMPARE(replies().at(0).value("state").toObject().value("sequence"), QJsonValue("Opening"));
    QCOMPARE(replies().at(2).value("error"), QJsonValue("no-such-entry"));
    QCOMPARE(replies().at(6).value("error"), QJsonValue("bad-request"));
    // b finds nothing playing and calls nothing, d plays, e finds it already playing, and the stop
    // without an id still stops.
    QCOMPARE(rig.calls, (QStringList{"play", "stop"}));
    // Events run once more; the count must not grow, so no request is answered twice.
    QTest::qWait(0);
    QCOMPARE(replies().size(), requests.size());
}

// A client that connected without a token gains control by sending it in a hello.
void tst_WebRemoteServer::tokenInHello()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    WebClient client;
    QVERIFY(client.open(rig.port()));
    client.send(QByteArray(R"({"cmd":"hello","id":1,"token":")") + rig.token().toLatin1() + "\"}");
    QTRY_VERIFY(!reply(client.messages, 1).isEmpty());
    QCOMPARE(reply(client.messages, 1).value("ok"), QJsonValue(true));
    // The rights from the newest message that has any, read oldest to newest.
    const auto rightsNow = [&client] {
        QJsonValue rights;
        for (const QJsonObject &m : client.messages)
            rights = m.value("rights").isUndefined() ? rights : m.value("rights");
        return rights;
    };
    QCOMPARE(rightsNow(), QJsonValue("control"));
    client.send(R"({"cmd":"play","id":2})");
    QTRY_COMPARE(rig.calls, QStringList{"play"});

    // A wrong one: refused, and the connection closes.
    WebClient guesser;
    QVERIFY(guesser.open(rig.port()));
    // A plain text must match the whole warning, address included.
    QTest::ignoreMessage(QtWarningMsg, "Web remote: wrong token from 127.0.0.1");
    guesser.send(R"({"cmd":"hello","id":1,"token":"guess-guess-guess-guess-guess-guess"})");
    QTRY_COMPARE(guesser.socket.state(), QAbstractSocket::UnconnectedState);
    // The refusal is sent as a reply before the server closes.
    QCOMPARE(reply(guesser.messages, 1).value("error"), QJsonValue("not-allowed"));
}

void tst_WebRemoteServer::stopOnlyToken()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    // There is no stop token until one is set.
    QVERIFY(rig.server.stopToken().isEmpty());
    // One that is too easy to guess does not count.
    rig.server.setStopToken(QString(32, u'a'));
    QVERIFY(rig.server.stopToken().isEmpty());
    const QString stopToken = WebRemoteServer::makeToken();
    rig.server.setStopToken(stopToken);
    QCOMPARE(rig.server.stopToken(), stopToken);
    WebClient stopper;
    QVERIFY(stopper.open(rig.port(), stopToken));
    QVERIFY(stopper.waitForMessages(2));
    // The rights are already stated in the hello, the first message.
    QCOMPARE(stopper.messages.front().value("rights"), QJsonValue("stop"));
    // A new stop token drops those that held the old one, and only them.
    WebClient controller;
    QVERIFY(controller.open(rig.port(), rig.token()));
    // A new stop token closes the client holding the old one. The controller stays, so the count
    // is 1.
    rig.server.setStopToken(WebRemoteServer::makeToken());
    QTRY_COMPARE(stopper.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(rig.server.clientCount(), 1);
}

void tst_WebRemoteServer::badMessagesAnswered_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("binary");
    QTest::newRow("not JSON") << QByteArray("play") << false;
    QTest::newRow("array") << QByteArray(R"(["play"])") << false;
    QTest::newRow("no command") << QByteArray(R"({"play":1})") << false;
    QTest::newRow("command not a text") << QByteArray(R"({"cmd":1})") << false;
    QTest::newRow("id an object") << QByteArray(R"({"cmd":"play","id":{}})") << false;
    QTest::newRow("binary") << QByteArray(R"({"cmd":"play"})") << true;
    // MaxMessageLength characters of padding plus the JSON around them, so the message is longer
    // than the bound.
    QTest::newRow("oversized") << QByteArray(R"({"cmd":"play","pad":")") +
                                      QByteArray(WebRemoteServer::MaxMessageLength, 'x') + "\"}"
                               << false;
}

void tst_WebRemoteServer::badMessagesAnswered()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, binary);
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    WebClient client;
    QVERIFY(client.open(rig.port(), rig.token()));
    // The hello and the state come first, which is why the bad message's reply is at index 2.
    QVERIFY(client.waitForMessages(2));
    QTest::ignoreMessage(QtWarningMsg, IgnoredLine);
    if (binary)
        client.socket.sendBinaryMessage(message);
    else
        client.send(message);
    // The probe comes after the bad message, so once its reply is in, the bad message has been
    // handled.
    client.send(R"({"cmd":"state","id":"probe"})");
    QTRY_VERIFY(!reply(client.messages, "probe").isEmpty());
    // Answered as a bad request, not acted on, and the client is still served.
    QCOMPARE(client.messages.size(), 4);
    QCOMPARE(client.messages.at(2).value("error"), QJsonValue("bad-request"));
    QVERIFY(rig.calls.isEmpty());
    // The bad message did not cost the client its connection.
    QCOMPARE(rig.server.clientCount(), 1);
}

void tst_WebRemoteServer::framesRefused_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("code");
    // Under the WebSocket protocol a client's frames must be masked; this row's frame is built
    // unmasked.
    QTest::newRow("unmasked") << clientFrame(0x1, R"({"cmd":"play"})", false)
                              << int(WebSocketClose::ProtocolError);
    // One byte over the frame bound closes the socket as too big before the frame is read.
    QTest::newRow("beyond the frame bound")
        << clientFrame(0x1, QByteArray(WebRemoteServer::MaxFrameLength + 1, ' '))
        << int(WebSocketClose::TooBig);
    // A text frame must hold UTF-8, and these two bytes do not.
    QTest::newRow("not UTF-8") << clientFrame(0x1, "\xFF\xFE") << int(WebSocketClose::BadData);
}

void tst_WebRemoteServer::framesRefused()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, code);
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Web remote: closed the WebSocket"));
    // The upgrade and the frame go in one write, so the frame arrives right behind the handshake.
    const QByteArray answer = exchange(rig.port(), upgradeRequest() + frame);
    // The close frame is the last thing sent: 0x88, its length, the code.
    const qsizetype at = answer.lastIndexOf("\x88");
    QVERIFY(at > 0);
    // The code is two bytes, high byte first. Example: bytes 0x03 and 0xF1 give 3 × 256 + 241 =
    // 1009.
    QCOMPARE((quint8(answer[at + 2]) << 8) | quint8(answer[at + 3]), code);
    QVERIFY(rig.calls.isEmpty());
    // After the close the server must also let the connection go.
    QTRY_COMPARE(rig.server.connectionCount(), 0);
}

void tst_WebRemoteServer::messagesBeyondTheRate()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    // Set playing, so the stop sent beyond the rate has something to stop.
    rig.playing = true;
    WebClient client;
    QVERIFY(client.open(rig.port(), rig.token()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Web remote: held a message beyond"));
    // Five requests beyond the allowance, each to be refused as rate-limited.
    const int beyond = 5;
    for (int i = 0; i < WebRemoteServer::MaxMessagesPerSecond + beyond; ++i)
        client.send(QByteArray(R"({"cmd":"state","id":)") + QByteArray::number(i) + '}');
    // Stop goes through whatever the count.
    client.send(R"({"cmd":"stop","id":"stop"})");
    // Stop is answered ok though it comes after the allowance is spent.
    QTRY_VERIFY(!reply(client.messages, "stop").isEmpty());
    QCOMPARE(reply(client.messages, "stop").value("ok"), QJsonValue(true));
    QCOMPARE(rig.calls, QStringList{"stop"});
    int limited = 0;
    for (const QJsonObject &m : client.messages)
        limited += m.value("error") == QJsonValue("rate-limited") ? 1 : 0;
    // Exactly the five extra requests are refused, so all the others were served. The wait that
    // follows sends a new request on every try until one is answered ok.
    QCOMPARE(limited, beyond);
    // The allowance comes back with the next second.
    QTRY_VERIFY_WITH_TIMEOUT((client.send(R"({"cmd":"state","id":"later"})"),
                              reply(client.messages, "later").value("ok") == QJsonValue(true)),
                             5000);
}

void tst_WebRemoteServer::wrongTokensRefused()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    // One log line for the whole run of refusals within the minute.
    QTest::ignoreMessage(QtWarningMsg, "Web remote: wrong token from 127.0.0.1");
    // Differs from the right token in its first character only. Example: "Axyz…" becomes "Bxyz…",
    // and "kxyz…" becomes "Axyz…".
    const QString wrong =
        QString(rig.token()).replace(0, 1, rig.token().startsWith('A') ? "B" : "A");
    // Exactly the allowance of wrong tries, each refused with wrong-token and closed.
    for (int i = 0; i < WebRemoteServer::MaxWrongTokens; ++i) {
        WebClient client;
        QVERIFY(client.open(rig.port(), wrong));
        QCOMPARE(client.messages.front().value("error"), QJsonValue("wrong-token"));
        QTRY_COMPARE(client.socket.state(), QAbstractSocket::UnconnectedState);
    }
    // Past the allowance even the right token is refused from that address for the minute.
    WebClient right;
    // Past the allowance the right token is refused as well, with its own error.
    QVERIFY(right.open(rig.port(), rig.token()));
    QCOMPARE(right.messages.front().value("error"), QJsonValue("too-many-wrong-tokens"));
    QTRY_COMPARE(right.socket.state(), QAbstractSocket::UnconnectedState);
    // Following the show needs no token and stays possible.
    WebClient follower;
    // Connecting with no token at all is still served, with read rights.
    QVERIFY(follower.open(rig.port()));
    QCOMPARE(follower.messages.front().value("rights"), QJsonValue("read"));
    // Only the follower counts. None of the refused connections stays a client.
    QCOMPARE(rig.server.clientCount(), 1);
}

void tst_WebRemoteServer::clientBound()
{
    WebRemoteRig rig;
    qint64 clock = 0;
    // The server reads time from this counter, set before enable(), so deadlines pass only when
    // the test moves it.
    rig.server.Clock = [&clock] { return clock; };
    QVERIFY(rig.enable());
    std::vector<std::unique_ptr<WebClient>> clients;
    // Filling the read-only places with clients that show no token.
    for (int i = 0; i < WebRemoteServer::MaxReadOnlyClients; ++i) {
        clients.push_back(std::make_unique<WebClient>());
        QVERIFY(clients.back()->open(rig.port()));
    }
    // Beyond the read-only places a newcomer must show a token in time.
    WebClient late;
    // Connected without a token beyond those places: let in for now, until the hello deadline.
    QVERIFY(late.open(rig.port()));
    WebClient lateWithToken;
    QVERIFY(lateWithToken.open(rig.port()));
    // This one shows the token in a hello before the deadline.
    lateWithToken.send(QByteArray(R"({"cmd":"hello","id":1,"token":")") + rig.token().toLatin1() + "\"}");
    QTRY_VERIFY(!reply(lateWithToken.messages, 1).isEmpty());
    QTest::ignoreMessage(QtWarningMsg, "Web remote: too many clients; refused 127.0.0.1");
    // Moving the clock on by exactly the deadline, then watch() checks it: the one without a token
    // is dropped with too-many-clients, and the other stays.
    clock += WebRemoteServer::HelloDeadline;
    rig.server.watch();
    QTRY_COMPARE(late.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(late.last().value("error"), QJsonValue("too-many-clients"));
    QCOMPARE(lateWithToken.socket.state(), QAbstractSocket::ConnectedState);

    // Token holders fill the rest; then even they are refused.
    while (rig.server.clientCount() < WebRemoteServer::MaxClients) {
        // Token holders fill the places up to MaxClients.
        clients.push_back(std::make_unique<WebClient>());
        QVERIFY(clients.back()->open(rig.port(), rig.token()));
    }
    WebClient extra;
    // One more, even with the token, is refused and closed, and the count stays at MaxClients.
    QVERIFY(extra.open(rig.port(), rig.token()));
    QCOMPARE(extra.messages.front().value("error"), QJsonValue("too-many-clients"));
    QTRY_COMPARE(extra.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(rig.server.clientCount(), WebRemoteServer::MaxClients);

    // One leaves: there is room again.
    clients.front()->socket.close();
    // Closing one client frees a place, and the next token holder gets a hello instead of an
    // error.
    QTRY_COMPARE(rig.server.clientCount(), WebRemoteServer::MaxClients - 1);
    WebClient next;
    QVERIFY(next.open(rig.port(), rig.token()));
    QCOMPARE(next.messages.front().value("type"), QJsonValue("hello"));
}

void tst_WebRemoteServer::heartbeatAndSilence()
{
    WebRemoteRig rig;
    qint64 clock = 0;
    rig.server.Clock = [&clock] { return clock; };
    QVERIFY(rig.enable());
    // A client that answers pings, and a raw one that never sends anything.
    WebClient live;
    QVERIFY(live.open(rig.port()));
    // A QTcpSocket does not take part in WebSocket after the handshake, so it never answers a
    // ping.
    QTcpSocket mute;
    mute.connectToHost(QHostAddress::LocalHost, rig.port());
    QVERIFY(mute.waitForConnected(5000));
    mute.write(upgradeRequest());
    // Both count as clients once the server has handled the raw upgrade.
    QTRY_COMPARE(rig.server.clientCount(), 2);
    int heartbeats = 0;
    // Counts the heartbeat messages that reach the live client.
    QObject::connect(&live.socket, &QWebSocket::textMessageReceived, &live.socket,
                     [&heartbeats](const QString &text) {
                         heartbeats += text.contains(QStringLiteral("heartbeat")) ? 1 : 0;
                     });
    QSignalSpy pongs(&live.socket, &QWebSocket::pong);
    // The warning for the mute client, closed for its silence.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Web remote: closed 127.0.0.1, silent"));
    // One step per heartbeat interval until MaxSilence has passed. Example: a bound three
    // intervals long gives three steps.
    for (int step = 0; step < WebRemoteServer::MaxSilence / WebRemoteServer::HeartbeatInterval; ++step) {
        clock += WebRemoteServer::HeartbeatInterval;
        rig.server.watch();
        // Waiting for each heartbeat lets QWebSocket's automatic pong reach the server before the
        // clock moves on.
        QTRY_COMPARE(heartbeats, step + 1);
    }
    // The mute one has not answered a single ping in that time: it is gone, the other is not.
    QTRY_COMPARE(rig.server.clientCount(), 1);
    QTRY_COMPARE(mute.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(live.socket.state(), QAbstractSocket::ConnectedState);
}

void tst_WebRemoteServer::clientThatDoesNotReadIsDropped()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    WebClient reader;
    QVERIFY(reader.open(rig.port()));
    QVERIFY(reader.waitForMessages(2));

    // A client that completes the handshake and then takes nothing more off the network.
    QTcpSocket stalled;
    // A small kernel receive buffer, set before connecting, so data the server sends backs up
    // soon.
    stalled.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    stalled.connectToHost(QHostAddress::LocalHost, rig.port());
    QVERIFY(stalled.waitForConnected(5000));
    stalled.write(upgradeRequest());
    // Wait for the handshake before stopping reads; otherwise the 101 answer could be held back
    // too.
    QTRY_COMPARE(rig.server.clientCount(), 2);
    // With a read buffer of one byte, Qt stops taking data off the network.
    stalled.setReadBufferSize(1);

    QTest::ignoreMessage(QtWarningMsg,
                         "Web remote: dropped 127.0.0.1, which does not read what it is sent");
    // Big changes, one after the other: the reader keeps up, the other falls behind.
    const QString padding(2000, QLatin1Char('x'));
    qsizetype sent = reader.messages.size();
    // At most 400 rounds, ending early once the stalled client has been dropped.
    for (int round = 0; round < 400 && rig.server.clientCount() == 2; ++round) {
        // The round number makes each playlist differ from the last, so every notifyChanged has
        // something to send.
        rig.playlist = QStringList(20, padding + QString::number(round));
        rig.server.notifyChanged();
        ++sent;
        // The reader gets every message, so the stalled client does not hold it back.
        QVERIFY(reader.waitForMessages(sent));
    }
    // The stalled client was dropped within the 400 rounds.
    QCOMPARE(rig.server.clientCount(), 1);
    rig.playing = true;
    rig.server.notifyChanged();
    QVERIFY(reader.waitForMessages(sent + 1));
    // After the drop the reader still gets an ordinary change, alone.
    QCOMPARE(reader.last(), (QJsonObject{{"type", "state"}, {"playing", 1}}));
}

void tst_WebRemoteServer::hugeRequestIsHeldBack()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    const long before = residentKiB();
    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, rig.port());
    QVERIFY(sender.waitForConnected(5000));
    // Announces a body of a thousand million bytes, more than is ever sent.
    sender.write("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000000000\r\n\r\n");
    // Writes as fast as the server takes it, until it takes no more for a second.
    const QByteArray chunk(64 * 1024, 'x');
    // Sends at most 64 MiB, in chunks of 64 KiB.
    const qint64 total = 64 * 1024 * 1024;
    qint64 sent = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    while (sent < total && sinceProgress.elapsed() < 1000 &&
           sender.state() == QAbstractSocket::ConnectedState) {
        // Writes only when less than a chunk is waiting, so bytes count as progress only once the
        // server's side takes them in.
        if (sender.bytesToWrite() < chunk.size()) {
            sender.write(chunk);
            sent += chunk.size();
            // Restarted on each write: the loop ends after a second with no progress.
            sinceProgress.start();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The server stopped reading before 64 MiB had gone in.
    QVERIFY2(sent < total, "the server took the whole request in");
    // Resident memory grew by less than 16 MiB while the body was sent.
    QVERIFY(residentKiB() - before < 16 * 1024);
    // Others are still served.
    QCOMPARE(fetchPage(rig.port(), "/").status, 200);
}

void tst_WebRemoteServer::refusalsLoggedOnceAMinute()
{
    WebRemoteRig rig;
    QVERIFY(rig.enable());
    // Many refusals of one kind in a row: one line.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Web remote: no such page"));
    // The one expected line is taken by ignoreMessage; any second warning from the web remote
    // fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Web remote")));
    // Fifty requests for an unknown path, each still answered 404.
    for (int i = 0; i < 50; ++i)
        QVERIFY(exchange(rig.port(), upgradeRequest("/nothing")).startsWith("HTTP/1.1 404"));
}

void tst_WebRemoteServer::tokenAndSettings()
{
    // Holds the show settings for this test and is removed at its end.
    QTemporaryDir dir;
    QString token;
    {
        // Inside a block, so the first server and its settings are gone before the same folder is
        // read again.
        ShowParams params(dir.path());
        PlayCommands commands;
        WebRemoteServer server(params, commands);
        server.applyStoredSettings();
        // Off by default, on the loopback address, no token until first switched on.
        QVERIFY(!server.isEnabled());
        QVERIFY(!server.isListening());
        // Port 8080 by default.
        QCOMPARE(server.port(), quint16(8080));
        QCOMPARE(server.bindAddress(), QStringLiteral("127.0.0.1"));
        QVERIFY(server.token().isEmpty());
        // One typed by hand that is too easy to guess is replaced when the server opens.
        params.SetShowParam(QStringLiteral("Web Remote Token"), QString(40, u'x'));
        // Port 0 asks the system for any free port, which listeningPort() reports later.
        server.setPort(0);
        server.setEnabled(true);
        QVERIFY(server.isListening());
        token = server.token();
        // 32 URL-safe characters: 192 random bits.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{32}$")).match(token).hasMatch());
        // The page's address carries the token as its query.
        QVERIFY(server.pageAddress().endsWith(QStringLiteral("/?token=") + token));
        QVERIFY(server.pageAddress().startsWith(QStringLiteral("http://127.0.0.1:")));
        // Another token that makeToken produces differs from this one.
        QVERIFY(WebRemoteServer::makeToken() != token);
    }
    ShowParams reread(dir.path());
    // Reads from the folder what the first server stored.
    QVERIFY(reread.LoadShowParams());
    // The switch is stored as "1".
    QCOMPARE(reread.GetShowParam(QStringLiteral("Web Enable Remote")), QStringLiteral("1"));
    QCOMPARE(reread.GetShowParam(QStringLiteral("Web Remote Token")), token);
    PlayCommands commands;
    WebRemoteServer again(reread, commands);
    // With the switch stored on, the new server listens at once with the stored token.
    again.applyStoredSettings();
    QVERIFY(again.isListening());
    QCOMPARE(again.token(), token);
    // A new token drops the clients that held the old one.
    WebClient holder;
    // listeningPort() is used because the stored port is 0.
    QVERIFY(holder.open(again.listeningPort(), token));
    // renewToken replaces the token, and the client holding the old one is dropped.
    again.renewToken();
    QVERIFY(again.token() != token);
    QTRY_COMPARE(again.clientCount(), 0);
    // An address that is not one is reported, and nothing listens.
    QString failure;
    // The server reports failures through OnError, caught here as text.
    again.OnError = [&](const QString &message) { failure = message; };
    // A name is refused as a bind address, and the server that was listening stops.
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
    // The explicit length keeps the zero byte, so the two differ in length. A comparison that
    // stopped at a zero byte would call them equal.
    QTest::newRow("padded with zero") << QByteArray("abc") << QByteArray("abc\0", 4) << false;
    // With no token set, nothing matches, not even an empty one.
    QTest::newRow("no token set") << QByteArray() << QByteArray() << false;
}

void tst_WebRemoteServer::sameToken()
{
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, given);
    QFETCH(bool, same);
    // sameToken is static, so it is checked without a running server.
    QCOMPARE(WebRemoteServer::sameToken(expected, given), same);
}

QTEST_MAIN(tst_WebRemoteServer)
#include "tst_webremoteserver.moc"
