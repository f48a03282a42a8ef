/*
 * Tests an HTTP request-head parser, a WebSocket frame reader, the handshake accept key and a
 * server frame builder. requestHead runs a table of request heads through HttpRequest::parse and
 * checks the status. For complete heads it also checks the path, keep-alive and consumed length.
 * requestInPieces parses two back-to-back requests by advancing past the first one's length.
 * frames feeds client frames to a WebSocketReader whole and then a byte at a time, and expects the
 * same event kinds and last code both ways.
 */
#include "WebRemoteRig.h"
#include "show/play/WebProtocol.h"

#include <QTest>

using Status = HttpRequest::Status;
using Event = WebSocketReader::Event;

// QTest runs each private slot as a test, and each _data slot supplies the rows for the slot of
// the same name.
class tst_WebProtocol : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requestHead_data();
    void requestHead();
    void requestInPieces();
    void frames_data();
    void frames();
    void accept();
};

void tst_WebProtocol::requestHead_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("keepAlive");
    // Appended after an open field so that the head passes HttpRequest::MaxLength without reaching
    // a blank line, which must give TooLarge rather than Incomplete.
    const QByteArray big(HttpRequest::MaxLength, 'x');
    // The query string is dropped from the path, so "/?token=a" yields "/", and an HTTP/1.1
    // request with no Connection field stays alive.
    QTest::newRow("page") << QByteArray("GET /?token=a HTTP/1.1\r\nHost: h\r\n\r\n")
                          << Status::Complete << QByteArray("/") << true;
    // The Connection tokens are matched without regard to case, and "Close" anywhere in the list
    // turns keep-alive off.
    QTest::newRow("close") << QByteArray("HEAD /app.js HTTP/1.1\r\nConnection: keep-alive, Close\r\n\r\n")
                           << Status::Complete << QByteArray("/app.js") << false;
    // HTTP/1.0 without a Connection field gives keepAlive false.
    QTest::newRow("1.0") << QByteArray("GET / HTTP/1.0\r\n\r\n") << Status::Complete
                         << QByteArray("/") << false;
    QTest::newRow("incomplete") << QByteArray("GET / HTTP/1.1\r\nHost: h\r\n") << Status::Incomplete
                                << QByteArray() << false;
    QTest::newRow("no blank line within the bound")
        << QByteArray("GET / HTTP/1.1\r\nX: ") + big << Status::TooLarge << QByteArray() << false;
    // Sixty-five fields are more than the parser accepts, even though the whole head is short.
    QTest::newRow("too many fields")
        << QByteArray("GET / HTTP/1.1\r\n") + QByteArray("A: b\r\n").repeated(65) + "\r\n"
        << Status::TooLarge << QByteArray() << false;
    QTest::newRow("version 2") << QByteArray("GET / HTTP/2.0\r\n\r\n") << Status::Bad << QByteArray()
                               << false;
    QTest::newRow("absolute target") << QByteArray("GET http://h/ HTTP/1.1\r\n\r\n") << Status::Bad
                                     << QByteArray() << false;
    QTest::newRow("folded field") << QByteArray("GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n")
                                  << Status::Bad << QByteArray() << false;
    QTest::newRow("blank in a name") << QByteArray("GET / HTTP/1.1\r\nHost : h\r\n\r\n")
                                     << Status::Bad << QByteArray() << false;
    QTest::newRow("bare LF") << QByteArray("GET / HTTP/1.1\nHost: h\r\n\r\n") << Status::Bad
                             << QByteArray() << false;
    // The explicit length of 29 keeps the embedded NUL byte, which a plain C string would end at.
    QTest::newRow("NUL in a value") << QByteArray("GET / HTTP/1.1\r\nHost: h\0x\r\n\r\n", 29)
                                    << Status::Bad << QByteArray() << false;
    QTest::newRow("extra word") << QByteArray("GET / HTTP/1.1 x\r\n\r\n") << Status::Bad
                                << QByteArray() << false;
}

void tst_WebProtocol::requestHead()
{
    QFETCH(QByteArray, input);
    QFETCH(Status, status);
    QFETCH(QByteArray, path);
    QFETCH(bool, keepAlive);
    HttpRequest request;
    QCOMPARE(HttpRequest::parse(input, request), status);
    // The path and keepAlive columns are read only for Complete rows.
    if (status == Status::Complete) {
        QCOMPARE(request.path(), path);
        QCOMPARE(request.keepAlive(), keepAlive);
        // The length covers the head through its blank line. For "GET / HTTP/1.0\r\n\r\n", indexOf
        // gives 14, so the length is 18.
        QCOMPARE(request.length, input.indexOf("\r\n\r\n") + 4);
    }
}

void tst_WebProtocol::requestInPieces()
{
    // Two requests in one arrival: the first is parsed and its length says where the next starts.
    const QByteArray two = "GET /app.js HTTP/1.1\r\nHost: Stage.local:8080\r\nUpgrade: websocket\r\n"
                           "\r\nGET /style.css HTTP/1.1\r\n\r\n";
    HttpRequest request;
    QCOMPARE(HttpRequest::parse(two, request), Status::Complete);
    // Fields are looked up by lowercase name, and the value keeps its case.
    QCOMPARE(request.field("host"), QByteArray("Stage.local:8080"));
    // Token matching ignores case, so "WebSocket" matches the sent "websocket".
    QVERIFY(request.fieldHasToken("upgrade", "WebSocket"));
    // The same request object is reused, and mid(request.length) starts exactly at the second
    // request.
    QCOMPARE(HttpRequest::parse(two.mid(request.length), request), Status::Complete);
    QCOMPARE(request.path(), QByteArray("/style.css"));
}

void tst_WebProtocol::frames_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<int>("code"); // of the last event
    const QByteArray hello = R"({"cmd":"hello"})";
    QTest::newRow("text") << clientFrame(0x1, hello) << QList<int>{Event::Text} << 0;
    QTest::newRow("two in one arrival, a ping between")
        << clientFrame(0x1, hello) + clientFrame(0x9, "p") + clientFrame(0x1, hello)
        << QList<int>{Event::Text, Event::Ping, Event::Text} << 0;
    QByteArray fragmented = clientFrame(0x1, "{\"cmd\":");
    fragmented[0] = char(0x01); // not final
    QTest::newRow("fragments") << fragmented + clientFrame(0x0, "\"stop\"}")
                               << QList<int>{Event::Text} << 0;
    // The rows with false expect Fail, so unmasked client frames are rejected with ProtocolError.
    QTest::newRow("unmasked") << clientFrame(0x1, hello, false) << QList<int>{Event::Fail}
                              << int(WebSocketClose::ProtocolError);
    QTest::newRow("reserved bit")
        << QByteArray(1, char(0xC1)) + clientFrame(0x1, hello).mid(1) << QList<int>{Event::Fail}
        << int(WebSocketClose::ProtocolError);
    QTest::newRow("reserved opcode") << clientFrame(0x3, hello) << QList<int>{Event::Fail}
                                     << int(WebSocketClose::ProtocolError);
    QTest::newRow("continuation first") << clientFrame(0x0, hello) << QList<int>{Event::Fail}
                                        << int(WebSocketClose::ProtocolError);
    // A one-byte ping passes in the row above, but a 126-byte ping payload is a ProtocolError.
    QTest::newRow("long ping") << clientFrame(0x9, QByteArray(126, 'p')) << QList<int>{Event::Fail}
                               << int(WebSocketClose::ProtocolError);
    // One byte beyond MaxFrameLength is enough for TooBig.
    QTest::newRow("too long") << clientFrame(0x1, QByteArray(WebRemoteServer::MaxFrameLength + 1, 'x'))
                              << QList<int>{Event::Fail} << int(WebSocketClose::TooBig);
    // The reader has to fail on the declared length in the head alone, without waiting for any
    // payload.
    QTest::newRow("too long, said by the head alone")
        << QByteArray("\x81\xFF\x00\x00\x00\x01\x00\x00\x00\x00", 10) << QList<int>{Event::Fail}
        << int(WebSocketClose::TooBig);
    // Text payloads must be valid UTF-8, otherwise the reader fails with BadData.
    QTest::newRow("not UTF-8") << clientFrame(0x1, "\xC3\x28") << QList<int>{Event::Fail}
                               << int(WebSocketClose::BadData);
    QTest::newRow("close with code") << clientFrame(0x8, QByteArray("\x03\xE8" "bye", 5))
                                     << QList<int>{Event::Close} << 1000;
    // The empty close payload gives code 0, and the text frame after it produces no event.
    QTest::newRow("nothing after close") << clientFrame(0x8, {}) + clientFrame(0x1, hello)
                                         << QList<int>{Event::Close} << 0;
}

void tst_WebProtocol::frames()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<int>, kinds);
    QFETCH(int, code);
    // Whole, and a byte at a time: the same events.
    for (const qsizetype piece : {input.size(), qsizetype(1)}) {
        WebSocketReader reader(WebRemoteServer::MaxFrameLength);
        std::vector<Event> events;
        // The min clamps the last piece to the bytes that remain.
        for (qsizetype at = 0; at < input.size(); at += piece)
            reader.feed(QByteArrayView(input).sliced(at, std::min(piece, input.size() - at)), events);
        QList<int> seen;
        for (const Event &e : events)
            seen << e.kind;
        QCOMPARE(seen, kinds);
        // Every row expects at least one event, so events.back() always exists.
        QCOMPARE(int(events.back().code), code);
        // For the fragments row, this shows that the two pieces were joined into one payload.
        if (kinds.front() == Event::Text)
            QVERIFY(events.front().payload.startsWith("{\"cmd\":"));
        // The reader's buffered bytes stay bounded by the frame limit plus a fixed allowance and
        // one fed piece.
        QVERIFY(reader.held() <= WebRemoteServer::MaxFrameLength + 14 + piece);
    }
}

void tst_WebProtocol::accept()
{
    // The example of the WebSocket standard.
    QCOMPARE(webSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
    // webSocketFrame builds an unmasked frame with the opcode and payload.
    QCOMPARE(webSocketFrame(WebSocketOpcode::Text, "hi"), QByteArray("\x81\x02hi"));
    // A 300-byte payload gets a longer head than "hi" does, so only its first four bytes are
    // compared.
    QCOMPARE(webSocketFrame(WebSocketOpcode::Text, QByteArray(300, 'x')).left(4),
             QByteArray("\x81\x7E\x01\x2C"));
}

// QTEST_MAIN supplies main(), which runs every slot of tst_WebProtocol.
QTEST_MAIN(tst_WebProtocol)
#include "tst_webprotocol.moc"
