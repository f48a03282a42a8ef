#pragma once

#include "PlayPanelStandIn.h"
#include "show/ShowParams.h"
#include "show/play/PlayCommands.h"
#include "show/play/WebRemoteServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <functional>

// Called with every text message a WebClient receives (a test sets it to check them all).
inline std::function<void(const QByteArray &)> &webMessageCheck()
{
    // A function-local static, so every WebClient in the process shares one check; it stays set
    // until a test clears it, and an empty function means no check.
    static std::function<void(const QByteArray &)> check;
    return check;
}

// A page in a browser, as far as the server can tell: a WebSocket that collects what it gets
// (heartbeats aside).
class WebClient
{
public:
    QWebSocket socket;
    QList<QJsonObject> messages;

    WebClient()
    {
        // The socket is the context object, so the connection ends when the socket, and with it
        // the client, is destroyed.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString &text) {
                             // The check sees the raw text before parsing, heartbeats included.
                             if (webMessageCheck())
                                 webMessageCheck()(text.toUtf8());
                             // Text that is not a JSON object gives an empty object, which has no
                             // type and so is kept.
                             const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
                             if (m.value(QStringLiteral("type")) != QStringLiteral("heartbeat"))
                                 messages << m;
                         });
    }
    // Opens /ws (with the token in the address when given) and waits for the first message.
    bool open(quint16 port, const QString &token = {})
    {
        // Only the loopback address is used, so the server must be listening there.
        QString url = QStringLiteral("ws://127.0.0.1:%1/ws").arg(port);
        if (!token.isEmpty())
            url += QStringLiteral("?token=") + token;
        socket.open(QUrl(url));
        // QWebSocket connects asynchronously, so the signal comes only once wait() runs the event
        // loop and the spy is not too late.
        QSignalSpy connected(&socket, &QWebSocket::connected);
        // Success needs the connection within 5 s and then one kept message within another 5 s; a
        // heartbeat alone does not count, since it is never stored.
        return connected.wait(5000) &&
               QTest::qWaitFor([this] { return !messages.isEmpty(); }, 5000);
    }
    void send(const QByteArray &json) { socket.sendTextMessage(QString::fromUtf8(json)); }
    // An empty object when nothing has arrived, so a test can read fields without checking the
    // count first.
    QJsonObject last() const { return messages.isEmpty() ? QJsonObject() : messages.back(); }
    bool waitForMessages(qsizetype count)
    {
        // Counts every message kept since the client was made, not since this call, so a test
        // passes the running total it expects.
        return QTest::qWaitFor([&] { return messages.size() >= count; }, 5000);
    }
};

// The server with a play page stand-in whose changes reach the clients as the real page's do.
struct WebRemoteRig : PlayPanelStandIn
{
    QTemporaryDir dir;
    // Members are built in declaration order: the directory exists before params takes its path,
    // and params and commands before the server that takes both.
    ShowParams params{dir.path()};
    PlayCommands commands;
    WebRemoteServer server{params, commands};
    QStringList playlist{QStringLiteral("Opening"), QStringLiteral("Interval"),
                         QStringLiteral("Finale")};
    double elapsed = 0;
    bool linkUp = true;
    bool repeat = false;

    WebRemoteRig()
    {
        wire(commands);
        notifyPlay = [this](bool) { server.notifyChanged(); };
        notifyLoad = [this](int) { server.notifyChanged(); };
        server.State = [this] {
            WebRemoteState s;
            s.playing = playing;
            s.loaded = loaded;
            // loaded counts playlist entries from 1: loaded 2 gives "Interval"; no value, 0, or a
            // number past the end such as 4 gives an empty name.
            s.sequence = loaded && *loaded > 0 ? playlist.value(*loaded - 1) : QString();
            s.elapsed = elapsed;
            s.duration = 60;
            for (const QString &name : playlist)
                s.playlist.append({name, 60});
            s.repeat = repeat;
            // One device whose two boolean fields both follow linkUp.
            s.devices.append(
                {1, QStringLiteral("Stage left"), QStringLiteral("Rivo"), linkUp, linkUp});
            return s;
        };
        // Any server error fails the running test; QFAIL returns from this lambda only, after
        // recording the failure.
        server.OnError = [](const QString &message) { QFAIL(qPrintable(message)); };
    }
    bool enable()
    {
        // Written as a show parameter first so that applyStoredSettings picks it up; port 0 lets
        // the system choose, and port() then reads the one bound.
        params.SetShowParam(QStringLiteral("Web Remote Port"), QStringLiteral("0"));
        server.applyStoredSettings();
        server.setEnabled(true);
        return server.isListening();
    }
    quint16 port() const { return server.listeningPort(); }
    QString token() const { return server.token(); }
};

struct WebPage
{
    int status = 0;
    QByteArray type;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QList<QNetworkReply::RawHeaderPair> headers;
};

inline WebPage fetchPage(quint16 port, const QByteArray &path, const QByteArray &verb = "GET",
                         const QList<QPair<QByteArray, QByteArray>> &extra = {})
{
    QNetworkAccessManager network;
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port) + QString::fromLatin1(path)));
    for (const auto &[name, value] : extra)
        request.setRawHeader(name, value);
    // HEAD needs its own call; every other verb, GET included, goes out as a custom request with
    // that verb.
    QNetworkReply *reply =
        verb == "HEAD" ? network.head(request) : network.sendCustomRequest(request, verb);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A reply finished before the spy existed would never signal, hence the isFinished check; on a
    // 5 s timeout the result is an empty WebPage with status 0.
    if (!reply->isFinished() && !finished.wait(5000)) {
        delete reply;
        return {};
    }
    // Status is 0 when no HTTP status was received, for instance on a refused connection; error
    // then tells why.
    WebPage page{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                 reply->readAll(), reply->error(), reply->rawHeaderPairs()};
    // Everything needed has been copied into page before the reply is deleted.
    delete reply;
    return page;
}

// A WebSocket handshake written by hand, for clients that do what a library would not.
inline QByteArray upgradeRequest(const QByteArray &path = "/ws", const QByteArray &extra = {})
{
    // Ends with the blank line that closes the headers, so each extra header must bring its own
    // CRLF.
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                           "Sec-WebSocket-Version: 13\r\n" +
           extra + "\r\n";
}

// A client frame, masked as a client must (or not, to test the refusal).
inline QByteArray clientFrame(quint8 opcode, const QByteArray &payload, bool masked = true)
{
    QByteArray frame;
    // FIN set together with the opcode: every frame is a whole message.
    frame += char(0x80 | opcode);
    const char mask[4] = {0x11, 0x22, 0x33, 0x44};
    const char maskBit = masked ? char(0x80) : char(0);
    // Lengths under 126 fit in the second byte; otherwise 126 marks a 16-bit big-endian length, so
    // payloads must stay below 65536 bytes. E.g. 300 bytes: 126, then 0x01, 0x2C.
    if (payload.size() < 126) {
        frame += char(maskBit | char(payload.size()));
    } else {
        frame += char(maskBit | 126);
        frame += char(payload.size() >> 8);
        frame += char(payload.size() & 0xFF);
    }
    if (masked)
        frame.append(mask, 4);
    // Each payload byte is XORed with the mask byte at its index mod 4; an unmasked frame carries
    // the bytes as they are and no mask key.
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame += masked ? char(payload[i] ^ mask[i % 4]) : payload[i];
    return frame;
}
