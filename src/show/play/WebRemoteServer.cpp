/*
 * Runs the web remote's server: it accepts TCP connections, parses their request heads with
 * HttpRequest, serves three fixed page files, and turns "/ws" upgrade requests into WebSockets
 * whose frames WebSocketReader reads. Each socket maps to a Connection in m_connections, which
 * moves from Http to WebSocket to Closing; finish ends it gracefully or at once, and forget
 * removes it but parks the record in m_gone until the event loop runs again, so callers further up
 * the stack still hold valid references. A watch timer enforces request deadlines, silence limits
 * and heartbeats while any connection exists. Admitted clients get a hello and the whole state,
 * then only changed keys through notifyChanged and sendToAll. Their JSON commands pass checks on
 * rights (from the control or stop token), rate and playlist range before they reach PlayCommands.
 */
#include "WebRemoteServer.h"

#include "show/ShowParams.h"
#include "show/play/PlayCommands.h"

#include <QFile>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <array>
#include <cmath>
#include <utility>

namespace {

// Keys under which the settings live among the show parameters; EnableKey and PortKey are handed
// to RemoteServerSettings, while the others are read and stored here.
constexpr QLatin1StringView EnableKey("Web Enable Remote");
constexpr QLatin1StringView PortKey("Web Remote Port");
constexpr QLatin1StringView BindKey("Web Remote Bind");
constexpr QLatin1StringView TokenKey("Web Remote Token");
constexpr QLatin1StringView StopTokenKey("Web Remote Stop Token");
constexpr QLatin1StringView OriginsKey("Web Remote Origins");
// The window, in ms, over which wrong tokens from one address are counted.
constexpr qint64 Minute = 60 * 1000;
// Deadlines, silence and heartbeats are checked only on this beat, so any of them may act up to
// this much late.
constexpr int WatchInterval = 500; // ms
// How long, in ms, the cached own addresses and host names are trusted before hostServed gathers
// them again.
constexpr qint64 OwnNamesLife = 30 * 1000;

// The page's files: the only paths the server answers, each from the program's resources.
struct PageFile
{
    // Compared byte for byte with HttpRequest::path(), which has no query, so "/?token=x" still
    // matches "/".
    QByteArrayView path;
    // A path in the Qt resource system, read anew for each request.
    const char *resource;
    const char *type;
};
// Matched exactly: "/index.html" or "/app.js/" are answered 404.
constexpr std::array<PageFile, 3> PageFiles{{
    {"/", ":/webremote/index.html", "text/html; charset=utf-8"},
    {"/app.js", ":/webremote/app.js", "text/javascript; charset=utf-8"},
    {"/style.css", ":/webremote/style.css", "text/css; charset=utf-8"},
}};

// What every page file is served with: nothing of it may be framed by another page, load
// anything from elsewhere, or pass its address (which may hold the token) on as a referrer.
constexpr char PageFields[] =
    "Cache-Control: no-store\r\n"
    "Content-Security-Policy: default-src 'self'; img-src 'self' data:; frame-ancestors 'none'; "
    "base-uri 'none'; form-action 'none'\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: DENY\r\n"
    "Referrer-Policy: no-referrer\r\n";

// Text for the status line; any code not listed still goes out with its number and the word
// "Error".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 421: return "Misdirected Request";
    case 426: return "Upgrade Required";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

// A resource that cannot be opened yields an empty body, which is then served as 200 with
// Content-Length 0.
QByteArray pageContent(const PageFile &file)
{
    QFile resource(QLatin1StringView(file.resource));
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}

// Compact JSON keeps each WebSocket text frame small.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The name sent in hello and state messages; Read, and any value outside the listed ones, falls
// through to "read".
QString rightsName(WebRemoteServer::Rights rights)
{
    switch (rights) {
    case WebRemoteServer::Rights::Control: return QStringLiteral("control");
    case WebRemoteServer::Rights::Stop: return QStringLiteral("stop");
    case WebRemoteServer::Rights::Read: break;
    }
    return QStringLiteral("read");
}

// The host part of a Host field ("name:port", "[v6]:port"), in lower case.
QString hostPart(const QByteArray &field)
{
    // Latin-1 keeps every byte as one character; lower case makes the comparison with own names
    // and listed origins ignore case.
    QString host = QString::fromLatin1(field).trimmed().toLower();
    // A bracketed IPv6 host: "[::1]:8080" gives "::1"; with no closing ']' the result is empty,
    // which hostServed refuses.
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        return close < 0 ? QString() : host.mid(1, close - 1);
    }
    // The last colon divides name and port: "studio:8080" gives "studio", and a field without a
    // colon is kept whole.
    const qsizetype colon = host.lastIndexOf(u':');
    return colon < 0 ? host : host.left(colon);
}

} // namespace

// One live connection, from its first byte to its last: a page request in progress, a
// WebSocket, or one being closed.
struct WebRemoteServer::Connection
{
    // Http until a request upgrades; WebSocket for the remote's messages; Closing while a graceful
    // end waits for the peer or ClosingDeadline.
    enum class Stage { Http, WebSocket, Closing };

    // Not owned by this record: forget hands the socket to deleteLater.
    QTcpSocket *socket = nullptr;
    // Besides picking the oldest connection, it tells this record from a later one that happens to
    // get a socket at the same address, after a command has run an event loop.
    quint64 serial = 0; // order of arrival
    // Used in log lines and as the key under which wrong tokens are counted.
    QString peer;
    Stage stage = Stage::Http;
    // Set by forget; finish and send then do nothing with this record.
    bool gone = false;
    // Starts as RequestDeadline from acceptance and becomes IdleDeadline after an answer that
    // keeps the connection open.
    qint64 deadline = 0; // Http: the request's; Closing: when it is cut
    // After an upgrade, bytes that came with the request head stay here until readWebSocket feeds
    // them to the reader first.
    QByteArray input;    // Http: the request head so far

    // As a WebSocket
    std::unique_ptr<WebSocketReader> reader;
    bool client = false; // admitted: counts among the clients
    Rights rights = Rights::Read;
    // Zero means no deadline; admit sets it for read-only clients beyond MaxReadOnlyClients, and
    // setRights clears it on any hello with a token.
    qint64 helloDeadline = 0; // beyond the read-only places: a token must come before this
    // Drives the heartbeat message, sent after HeartbeatInterval with nothing else sent.
    qint64 lastSent = 0;
    // Drives the ping frames, one per HeartbeatInterval.
    qint64 lastPing = 0;
    // Updated by any event, pongs included; MaxSilence without one ends the connection.
    qint64 lastReceived = 0;
    qint64 secondStart = 0; // ms on the server's clock
    int messages = 0;       // requests within the second from secondStart
    int frames = 0;         // frames of any kind within it
};

// --- WebRemoteServer: settings -----------------------------------------------------------------

WebRemoteServer::WebRemoteServer(ShowParams &params, const PlayCommands &commands,
                                 std::function<void()> save, QObject *parent)
    : QObject(parent), RemoteServerSettings(params,
                                            {EnableKey, PortKey, &ShowParams::WebEnableRemote,
                                             &ShowParams::WebRemotePort, DefaultPort},
                                            std::move(save)),
      m_commands(commands), m_tick(new QTimer(this)), m_watch(new QTimer(this))
{
    // Only the clock starts here: the watch starts with the first connection and the tick with the
    // first admitted client.
    m_clock.start();
    m_tick->setInterval(TickInterval);
    connect(m_tick, &QTimer::timeout, this, &WebRemoteServer::tick);
    m_watch->setInterval(WatchInterval);
    connect(m_watch, &QTimer::timeout, this, &WebRemoteServer::watch);
}

WebRemoteServer::~WebRemoteServer()
{
    // Aborts every socket and deletes the listener before the members they use are destroyed.
    WebRemoteServer::close();
}

QString WebRemoteServer::bindAddress() const
{
    // With nothing stored, only the loopback address is listened on, so the remote is reachable
    // from this machine alone until an address is set.
    const QString stored = m_params.GetShowParam(BindKey).trimmed();
    return stored.isEmpty() ? QStringLiteral("127.0.0.1") : stored;
}

void WebRemoteServer::setBindAddress(const QString &address)
{
    // The listener is bound when opened, so a new address takes effect only after closing and
    // reopening; every connection is cut meanwhile.
    close();
    store(BindKey, address.trimmed());
    if (isEnabled())
        open();
}

QString WebRemoteServer::token() const
{
    return m_params.GetShowParam(TokenKey);
}

QString WebRemoteServer::stopToken() const
{
    const QString stored = m_params.GetShowParam(StopTokenKey);
    // A weak stop token, or one equal to the control token, counts as none, so holding it can
    // never grant more than the control token does; the empty result never matches in sameToken.
    return weakToken(stored) || stored == token() ? QString() : stored;
}

QStringList WebRemoteServer::allowedOrigins() const
{
    // Origins may be separated by commas, spaces or line breaks.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QStringList origins;
    for (const QString &origin :
         m_params.GetShowParam(OriginsKey).split(separators, Qt::SkipEmptyParts)) {
        QString o = origin.toLower();
        while (o.endsWith(u'/'))
            o.chop(1);
        origins << o;
    }
    return origins;
}

void WebRemoteServer::setAllowedOrigins(const QStringList &origins)
{
    // Kept as one string; allowedOrigins splits it back.
    store(OriginsKey, origins.join(QStringLiteral(", ")));
}

void WebRemoteServer::renewToken(const QString &newToken)
{
    store(TokenKey, newToken);
    // Clients admitted with the old token are cut at once, so it loses its force immediately;
    // read-only clients stay.
    dropHolders(Rights::Control);
}

void WebRemoteServer::setStopToken(const QString &newToken)
{
    store(StopTokenKey, newToken);
    dropHolders(Rights::Stop);
}

void WebRemoteServer::dropHolders(Rights rights)
{
    // Collected first because finish with atOnce erases entries from m_connections, which would
    // spoil the loop.
    std::vector<Connection *> holders;
    for (auto &entry : m_connections) {
        if (entry.second->client && entry.second->rights == rights)
            holders.push_back(entry.second.get());
    }
    for (Connection *c : holders)
        finish(*c, 0, {}, true);
}

void WebRemoteServer::ensureToken()
{
    // A missing or weak token is replaced before the server listens, so a page address always
    // carries a usable token.
    if (weakToken(token()))
        store(TokenKey, makeToken());
}

bool WebRemoteServer::weakToken(const QString &token)
{
    // A made token has 32 characters of 64 kinds; one typed by hand must come near that.
    if (token.size() < (TokenBytes * 4 + 2) / 3)
        return true;
    // Distinct characters are counted so a long but repetitive token such as one letter repeated
    // is still weak.
    QSet<QChar> kinds;
    for (QChar c : token)
        kinds.insert(c);
    return kinds.size() < 8;
}

QString WebRemoteServer::makeToken()
{
    // QRandomGenerator::system draws from the operating system's random source; the words are then
    // read as TokenBytes raw bytes.
    std::array<quint32, TokenBytes / sizeof(quint32)> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), TokenBytes);
    // URL-safe base64 without '=' so the token can sit in a query string as it is.
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool WebRemoteServer::sameToken(QByteArrayView expected, QByteArrayView given)
{
    // Every byte of the expected token is looked at whatever the given one holds, so the time
    // taken tells nothing of how much of a guess was right.
    unsigned difference = expected.size() != given.size() ? 1u : 0u;
    // Runs over the expected length only; a shorter guess is compared against zero bytes, and a
    // different length has already set difference.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const char other = i < given.size() ? given[i] : char(0);
        difference |= unsigned(static_cast<unsigned char>(expected[i] ^ other));
    }
    // An empty expected token never matches, so an unset stop token grants nothing.
    return difference == 0 && !expected.isEmpty();
}

QString WebRemoteServer::pageAddress(const QString &withToken) const
{
    // For a wildcard bind, the first non-loopback IPv4 address is offered, so a phone on the
    // network can reach it; with none, the loopback address is used.
    QHostAddress host(bindAddress());
    if (host == QHostAddress::Any || host == QHostAddress::AnyIPv4 ||
        host == QHostAddress::AnyIPv6) {
        host = QHostAddress::LocalHost;
        for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
            if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) {
                host = address;
                break;
            }
        }
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host.toString());
    // The port actually bound while listening, otherwise the configured one.
    url.setPort(isListening() ? listeningPort() : port());
    url.setPath(QStringLiteral("/"));
    // makeToken's URL-safe alphabet needs no escaping in the query.
    url.setQuery(QStringLiteral("token=") + withToken);
    return url.toString();
}

bool WebRemoteServer::isListening() const
{
    // Null before open, after close, and after a failed open.
    return m_listener && m_listener->isListening();
}

quint16 WebRemoteServer::listeningPort() const
{
    return isListening() ? m_listener->serverPort() : 0;
}

int WebRemoteServer::clientCount() const
{
    // Only admitted WebSockets count: HTTP requests, refused sockets and closing ones do not.
    int count = 0;
    for (const auto &entry : m_connections)
        count += entry.second->client ? 1 : 0;
    return count;
}

int WebRemoteServer::clientsWith(Rights rights) const
{
    int count = 0;
    for (const auto &entry : m_connections)
        count += entry.second->client && entry.second->rights == rights ? 1 : 0;
    return count;
}

void WebRemoteServer::open()
{
    ensureToken();
    const QHostAddress address(bindAddress());
    // Held in a unique_ptr so a listener that failed is deleted on return; it is released to
    // m_listener only on success.
    auto listener = std::make_unique<QTcpServer>(this);
    QString message;
    // QHostAddress parses only literal addresses, so a host name such as "localhost" is refused
    // here.
    if (address.isNull())
        message = QStringLiteral("\"%1\" is not an IP address").arg(bindAddress());
    else if (!listener->listen(address, port()))
        message = listener->errorString();
    if (message.isEmpty()) {
        m_listener = listener.release();
        connect(m_listener, &QTcpServer::newConnection, this,
                &WebRemoteServer::acceptConnections);
        // Forces hostServed to gather the own names anew at the first request after opening.
        m_ownNamesAt = -1;
        return;
    }
    message = QStringLiteral("Web remote, %1 port %2: %3")
                  .arg(bindAddress(), QString::number(port()), message);
    // The error goes to the OnError callback when one is set, otherwise to Qt's warning log.
    if (OnError)
        OnError(message);
    else
        qWarning("%s", qPrintable(message));
}

void WebRemoteServer::close()
{
    m_tick->stop();
    m_watch->stop();
    // The first entry is taken each time because forget erases it.
    while (!m_connections.empty()) {
        QTcpSocket *socket = m_connections.begin()->first;
        // forget disconnects the socket's signals from this first, so abort cannot call back into
        // forget or readable.
        forget(socket);
        socket->abort();
    }
    // Parked records are freed now instead of waiting for the queued clear.
    m_gone.clear();
    delete m_listener;
    m_listener = nullptr;
}

// --- connections ---------------------------------------------------------------------------------

WebRemoteServer::Connection *WebRemoteServer::find(QTcpSocket *socket)
{
    const auto found = m_connections.find(socket);
    return found == m_connections.end() ? nullptr : found->second.get();
}

void WebRemoteServer::refused(const QString &kind, const QString &text)
{
    // Each kind of refusal has its own entry in m_refusals, created on first use.
    m_refusals[kind].warn(QStringLiteral("Web remote: ") + text);
}

void WebRemoteServer::acceptConnections()
{
    // Drains every pending connection; a null listener, after close inside a handler, ends the
    // loop.
    while (QTcpSocket *socket = m_listener ? m_listener->nextPendingConnection() : nullptr) {
        if (m_connections.size() >= std::size_t(MaxConnections)) {
            // Every place is taken: the oldest connection that has not become a WebSocket
            // gives its place up, so idle and slow connections can never lock a page out.
            Connection *oldest = nullptr;
            for (auto &entry : m_connections) {
                Connection *c = entry.second.get();
                // The smallest serial is the earliest arrival; admitted clients are never taken.
                if (!c->client && (!oldest || c->serial < oldest->serial))
                    oldest = c;
            }
            refused(QStringLiteral("places"),
                    QStringLiteral("every place taken; the oldest waiting connection was closed"));
            if (oldest) {
                finish(*oldest, 0, {}, true);
            } else {
                // Every place is held by an admitted client, so the newcomer is cut; it was never
                // tracked, so it is deleted here.
                socket->abort();
                socket->deleteLater();
                continue;
            }
        }
        // Disables Nagle's algorithm so small frames leave at once instead of waiting to be
        // combined.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, SocketSendBuffer);
        // Bounds what Qt buffers from this client; readHttp and readWebSocket take from that
        // buffer in bounded pieces.
        socket->setReadBufferSize(ClientReadBuffer);
        auto c = std::make_unique<Connection>();
        c->socket = socket;
        c->serial = m_nextSerial++;
        c->peer = socket->peerAddress().toString();
        // The whole request head must arrive within RequestDeadline of acceptance, however slowly
        // its bytes trickle in.
        c->deadline = now() + RequestDeadline;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        // An error can be reported while the socket is still connected; only an unconnected socket
        // is forgotten.
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
            if (socket->state() == QAbstractSocket::UnconnectedState)
                forget(socket);
        });
        m_connections.emplace(socket, std::move(c));
        // The watch runs only while there are connections; forget stops it when the last one goes.
        if (!m_watch->isActive())
            m_watch->start();
        // Bytes that arrived before the signals were connected are read now instead of waiting for
        // another readyRead.
        if (socket->bytesAvailable() > 0)
            readable(socket);
    }
}

void WebRemoteServer::forget(QTcpSocket *socket)
{
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    // Moved out before erasing so the record outlives the map entry; handlers further up the stack
    // may still refer to it.
    std::unique_ptr<Connection> c = std::move(found->second);
    m_connections.erase(found);
    const bool wasClient = c->client;
    // Marks the parked record so any later finish or send on it does nothing.
    c->gone = true;
    c->client = false;
    // Removes every connection from this socket to the server, the three lambdas included, so no
    // signal reaches a forgotten socket.
    socket->disconnect(this);
    socket->deleteLater();
    // One clear is queued per batch: only the first record parked since the last clear schedules
    // it.
    if (m_gone.empty())
        QTimer::singleShot(0, this, [this] { m_gone.clear(); });
    m_gone.push_back(std::move(c));
    // The tick is stopped when the last admitted client leaves.
    if (wasClient && clientCount() == 0)
        m_tick->stop();
    if (m_connections.empty())
        m_watch->stop();
}

void WebRemoteServer::finish(Connection &c, quint16 code, const QString &reason, bool atOnce)
{
    // A second finish on the same connection does nothing.
    if (c.gone)
        return;
    QTcpSocket *socket = c.socket;
    const bool wasClient = c.client;
    // Cleared before any frame is sent so clientCount and sendToAll leave this connection out from
    // here on.
    c.client = false;
    if (wasClient && clientCount() == 0)
        m_tick->stop();
    // No Close frame and no grace: the socket is forgotten and cut at once.
    if (atOnce) {
        forget(socket);
        socket->abort();
        return;
    }
    // The Close payload is the code in two big-endian bytes, then the reason: 1008 becomes 0x03
    // 0xF0; 123 bytes of reason keep it within the 125 allowed in a control frame.
    if (c.stage == Connection::Stage::WebSocket && code != 0) {
        QByteArray payload;
        payload += char(code >> 8);
        payload += char(code & 0xFF);
        payload += reason.toUtf8().left(123);
        socket->write(webSocketFrame(WebSocketOpcode::Close, payload));
    }
    // In Closing, input is discarded and watch cuts the socket at ClosingDeadline if the peer has
    // not closed it.
    c.stage = Connection::Stage::Closing;
    c.deadline = now() + ClosingDeadline;
    c.input.clear();
    c.reader.reset();
    // Qt closes after what is queued has been written, so the answer or Close frame still leaves.
    socket->disconnectFromHost();
}

bool WebRemoteServer::send(Connection &c, const QByteArray &bytes)
{
    // Nothing is written after a Close frame or a final answer.
    if (c.gone || c.stage == Connection::Stage::Closing)
        return false;
    c.socket->write(bytes);
    // bytesToWrite is what Qt holds unsent; a client that stops reading makes it grow past
    // MaxUnsentOutput and is cut, which bounds memory per connection.
    if (c.socket->bytesToWrite() <= MaxUnsentOutput)
        return true;
    refused(QStringLiteral("unread"),
            QStringLiteral("dropped %1, which does not read what it is sent").arg(c.peer));
    finish(c, 0, {}, true);
    return false;
}

bool WebRemoteServer::sendJson(Connection &c, const QJsonObject &object)
{
    // Stamped even if the send fails; only the heartbeat timing reads it.
    c.lastSent = now();
    return send(c, webSocketFrame(WebSocketOpcode::Text, compact(object)));
}

void WebRemoteServer::readable(QTcpSocket *socket)
{
    Connection *c = find(socket);
    if (!c)
        return;
    switch (c->stage) {
    case Connection::Stage::Http:
        readHttp(*c);
        break;
    case Connection::Stage::WebSocket:
        readWebSocket(*c);
        break;
    case Connection::Stage::Closing:
        // Drained so the read buffer cannot fill while the connection waits to close.
        socket->readAll(); // nothing said now matters
        break;
    }
}

void WebRemoteServer::readHttp(Connection &c)
{
    // Loops so several requests already in the buffer are answered in turn; it stops once an
    // answer closes the connection or a request upgrades it.
    while (!c.gone && c.stage == Connection::Stage::Http) {
        // Reads no more than the head's bound: with 8000 bytes held, only 192 more are taken, and
        // a head that needs more is reported TooLarge by the parser.
        const qint64 room = HttpRequest::MaxLength - c.input.size();
        if (room > 0 && c.socket->bytesAvailable() > 0)
            c.input += c.socket->read(room);
        // The head is parsed from the start of input each time, so a partial head is simply parsed
        // again with more bytes.
        HttpRequest request;
        switch (HttpRequest::parse(c.input, request)) {
        case HttpRequest::Status::Incomplete:
            return;
        case HttpRequest::Status::TooLarge:
            refused(QStringLiteral("large"),
                    QStringLiteral("refused a request head over %1 bytes from %2")
                        .arg(HttpRequest::MaxLength)
                        .arg(c.peer));
            respond(c, 431);
            return;
        case HttpRequest::Status::Bad:
            refused(QStringLiteral("bad"),
                    QStringLiteral("refused a request that is not HTTP from %1").arg(c.peer));
            respond(c, 400);
            return;
        case HttpRequest::Status::Complete:
            // Only the head is removed; bytes after it, a next request or the first WebSocket
            // frames, stay in input.
            c.input.remove(0, request.length);
            answerHttp(c, request);
            break;
        }
    }
    // Bytes that came with the upgrade, still in input or in the socket, are read now, since no
    // further readyRead may come for them.
    if (!c.gone && c.stage == Connection::Stage::WebSocket)
        readWebSocket(c);
}

void WebRemoteServer::respond(Connection &c, int status, const QByteArray &fields,
                              const QByteArray &body, bool headOnly, bool keepAlive)
{
    // Content-Length is always given, for errors with no body and for HEAD, where it is the length
    // GET would send.
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                          "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
                          fields;
    if (!keepAlive)
        response += "Connection: close\r\n";
    response += "\r\n";
    if (!headOnly)
        response += body;
    if (!send(c, response))
        return;
    // The answer could leave, so the connection now has IdleDeadline to send its next request.
    if (keepAlive)
        c.deadline = now() + IdleDeadline;
    else
        finish(c);
}

void WebRemoteServer::answerHttp(Connection &c, const HttpRequest &request)
{
    const QByteArray host = request.field("host");
    // An absent Host field is refused, while one present but unusable is left to hostServed.
    if (!request.hasField("host")) {
        respond(c, 400);
        return;
    }
    // Checked before anything else, upgrades included.
    if (!hostServed(host)) {
        refused(QStringLiteral("host"),
                QStringLiteral("refused a request for host \"%1\" from %2")
                    .arg(QString::fromLatin1(host).left(100), c.peer));
        respond(c, 421);
        return;
    }
    const QByteArray path = request.path();
    // An upgrade to "/ws" goes to upgrade; an upgrade to any other path, and a plain request for
    // "/ws", is answered 404.
    const bool upgrading = request.fieldHasToken("upgrade", "websocket");
    if (path == "/ws" && upgrading) {
        upgrade(c, request);
        return;
    }
    const PageFile *file = nullptr;
    for (const PageFile &f : PageFiles) {
        // Paths in PageFiles are distinct, so at most one matches.
        if (path == f.path)
            file = &f;
    }
    if (!file || upgrading) {
        refused(QStringLiteral("path"),
                QStringLiteral("no such page \"%1\" for %2")
                    .arg(QString::fromLatin1(path).left(100), c.peer));
        respond(c, 404);
        return;
    }
    const bool head = request.method == "HEAD";
    if (request.method != "GET" && !head) {
        respond(c, 405, "Allow: GET, HEAD\r\n");
        return;
    }
    // A request body is never read: the connection ends with the answer.
    const bool body = request.hasField("transfer-encoding") ||
                      (request.hasField("content-length") &&
                       request.field("content-length") != "0");
    const QByteArray content = pageContent(*file);
    // HEAD gets the same fields and length as GET but no body.
    respond(c, 200, QByteArray("Content-Type: ") + file->type + "\r\n" + PageFields, content,
            head, request.keepAlive() && !body);
}

void WebRemoteServer::upgrade(Connection &c, const HttpRequest &request)
{
    // RFC 6455 requires GET and an Upgrade token in Connection.
    if (request.method != "GET" || !request.fieldHasToken("connection", "upgrade")) {
        respond(c, 400);
        return;
    }
    // Only version 13 is spoken; 426 tells the client which one.
    if (request.field("sec-websocket-version") != "13") {
        respond(c, 426, "Sec-WebSocket-Version: 13\r\n");
        return;
    }
    const QByteArray key = request.field("sec-websocket-key");
    // The key must be 16 bytes in base64, as RFC 6455 requires.
    if (QByteArray::fromBase64(key).size() != 16) {
        respond(c, 400);
        return;
    }
    // A request with no Origin, as from a program, passes; a browser page must share the Host or
    // be listed in the allowed origins.
    if (request.hasField("origin") && !originAllowed(request.field("origin"), request.field("host"))) {
        refused(QStringLiteral("origin"),
                QStringLiteral("refused a WebSocket from the page of \"%1\" (from %2)")
                    .arg(QString::fromLatin1(request.field("origin")).left(100), c.peer));
        respond(c, 403);
        return;
    }
    // The token from the query, percent-decoded; without one the client is admitted read-only.
    const QString given = QUrlQuery(QString::fromLatin1(request.query()))
                              .queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);

    // No CORS member and no server name: the page is the only one meant to use this.
    if (!send(c, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                 "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                     webSocketAccept(key) + "\r\n\r\n"))
        return;
    const qint64 at = now();
    c.stage = Connection::Stage::WebSocket;
    c.reader = std::make_unique<WebSocketReader>(MaxFrameLength);
    c.lastReceived = c.lastPing = c.lastSent = at;
    // All timings start at the upgrade, so a new WebSocket gets a full MaxSilence and
    // HeartbeatInterval.
    c.secondStart = at;

    // At MaxClients, the oldest client still owing a token (helloDeadline set) is refused to make
    // room; with none such, the newcomer itself is refused.
    if (clientCount() >= MaxClients) {
        // A newcomer takes the place of the oldest one still waiting to show a token, so pages
        // that only follow can never keep a token holder out for long.
        Connection *waiting = nullptr;
        for (auto &entry : m_connections) {
            Connection *o = entry.second.get();
            if (o->client && o->helloDeadline > 0 && (!waiting || o->serial < waiting->serial))
                waiting = o;
        }
        refused(QStringLiteral("clients"), QStringLiteral("too many clients; refused %1")
                                               .arg(waiting ? waiting->peer : c.peer));
        if (!waiting) {
            refuseClient(c, QStringLiteral("too-many-clients"));
            return;
        }
        refuseClient(*waiting, QStringLiteral("too-many-clients"));
    }
    Rights rights = Rights::Read;
    // The token is checked only after a place is secured; a wrong one closes the connection.
    if (!given.isEmpty()) {
        QString refusal;
        const std::optional<Rights> found = rightsOf(given, c.peer, &refusal);
        if (!found) {
            refuseClient(c, refusal);
            return;
        }
        rights = *found;
    }
    admit(c, rights);
}

void WebRemoteServer::refuseClient(Connection &c, const QString &code)
{
    // "too-many-clients" becomes "too many clients", the reason sent with the Close frame.
    const QString text = QString(code).replace(u'-', u' ');
    sendJson(c, QJsonObject{{QStringLiteral("type"), QStringLiteral("refused")},
                            {QStringLiteral("error"), code},
                            {QStringLiteral("message"), text}});
    // Graceful, so the JSON reason and the Close frame go out before the disconnect.
    finish(c, WebSocketClose::PolicyViolated, text);
}

void WebRemoteServer::readWebSocket(Connection &c)
{
    std::vector<WebSocketReader::Event> events;
    // Bytes left over from the HTTP stage are fed before any read from the socket, keeping their
    // order.
    if (!c.input.isEmpty()) {
        c.reader->feed(c.input, events);
        c.input.clear();
    }
    // Read in pieces of ClientReadBuffer; the reader keeps its own bound on what it holds.
    while (c.socket->bytesAvailable() > 0)
        c.reader->feed(c.socket->read(ClientReadBuffer), events);
    // Any event, pongs included, counts as life for the silence check.
    if (!events.empty())
        c.lastReceived = now();
    QTcpSocket *socket = c.socket;
    const quint64 serial = c.serial;
    for (WebSocketReader::Event &event : events) {
        // An event may have ended the connection, or a command may have run an event loop.
        Connection *live = find(socket);
        if (!live || live->serial != serial || live->stage != Connection::Stage::WebSocket)
            return;
        Connection &d = *live;
        const qint64 at = now();
        // A window of one second from its first frame: frames at 0 and 999 ms share one, a frame
        // at 1000 ms opens the next.
        if (at - d.secondStart >= 1000) {
            d.secondStart = at;
            d.messages = 0;
            d.frames = 0;
        }
        // Every frame counts, pings and pongs included; going past MaxFramesPerSecond closes the
        // WebSocket.
        if (++d.frames > MaxFramesPerSecond) {
            refused(QStringLiteral("flood"),
                    QStringLiteral("closed the WebSocket of %1 for a flood of frames").arg(d.peer));
            finish(d, WebSocketClose::PolicyViolated, QStringLiteral("flood"));
            return;
        }
        switch (event.kind) {
        case WebSocketReader::Event::Text:
            // A text message is a JSON command; receive parses and answers it.
            receive(d, event.payload);
            break;
        case WebSocketReader::Event::Binary:
            refused(QStringLiteral("ignored"),
                    QStringLiteral("ignored a binary message from %1").arg(d.peer));
            reply(d, QJsonValue(), QStringLiteral("bad-request"),
                  QStringLiteral("binary messages are not understood"));
            break;
        case WebSocketReader::Event::Ping:
            // Answered within the message allowance; beyond it they go unanswered.
            if (d.frames <= MaxMessagesPerSecond)
                send(d, webSocketFrame(WebSocketOpcode::Pong, event.payload));
            break;
        case WebSocketReader::Event::Pong:
            break;
        case WebSocketReader::Event::Close:
            // The client's code is echoed when it lies from 1000 to 4999; a missing code (0) or
            // any other is answered with Normal.
            finish(d, event.code >= 1000 && event.code < 5000 ? event.code : WebSocketClose::Normal,
                   {});
            return;
        case WebSocketReader::Event::Fail:
            refused(QStringLiteral("frame"),
                    QStringLiteral("closed the WebSocket of %1 for a frame that breaks the rules "
                                   "(%2)")
                        .arg(d.peer)
                        .arg(event.code));
            // The reader chose the close code for the breach; it is sent back as is.
            finish(d, event.code, QStringLiteral("frame refused"));
            return;
        }
    }
}

void WebRemoteServer::refreshOwnNames()
{
    // Every interface address, plus the bound one when it is a literal address.
    m_ownAddresses = QNetworkInterface::allAddresses();
    const QHostAddress bound(bindAddress());
    if (!bound.isNull())
        m_ownAddresses.append(bound);
    const QString name = QHostInfo::localHostName().toLower();
    const QString domain = QHostInfo::localDomainName().toLower();
    // localhost, the machine's name, that name under ".local", and that name under the local
    // domain when one is known.
    m_ownNames = {QStringLiteral("localhost")};
    if (!name.isEmpty()) {
        m_ownNames << name << name + QStringLiteral(".local");
        if (!domain.isEmpty())
            m_ownNames << name + u'.' + domain;
    }
    m_ownNamesAt = now();
}

bool WebRemoteServer::hostServed(const QByteArray &field) const
{
    // A page fetched under a name of somebody else's (DNS rebinding) is not served.
    const QString host = hostPart(field);
    if (host.isEmpty())
        return false;
    // The cache is refreshed lazily, on a request after OwnNamesLife has passed or after open
    // reset it.
    if (m_ownNamesAt < 0 || now() - m_ownNamesAt > OwnNamesLife)
        const_cast<WebRemoteServer *>(this)->refreshOwnNames();
    const QHostAddress address(host);
    // A literal address is served if it is loopback or one of this machine's.
    if (!address.isNull())
        return address.isLoopback() || m_ownAddresses.contains(address);
    if (m_ownNames.contains(host))
        return true;
    // Names the operator gave for integrations.
    for (const QString &origin : allowedOrigins()) {
        if (hostPart(QUrl(origin).host().toLatin1()) == host)
            return true;
    }
    return false;
}

bool WebRemoteServer::originAllowed(const QByteArray &origin, const QByteArray &host) const
{
    // Normalized as allowedOrigins normalizes its entries, so both compare alike.
    QString o = QString::fromLatin1(origin).trimmed().toLower();
    while (o.endsWith(u'/'))
        o.chop(1);
    const QString h = QString::fromLatin1(host).trimmed().toLower();
    if (o == QStringLiteral("http://") + h || o == QStringLiteral("https://") + h)
        return true;
    return allowedOrigins().contains(o);
}

void WebRemoteServer::watch()
{
    const qint64 at = now();
    // Sockets are copied out first because finish and respond can erase entries from the map.
    std::vector<QTcpSocket *> sockets;
    sockets.reserve(m_connections.size());
    for (const auto &entry : m_connections)
        sockets.push_back(entry.first);
    for (QTcpSocket *socket : sockets) {
        // An earlier turn of this loop may have removed this connection.
        Connection *c = find(socket);
        if (!c)
            continue;
        switch (c->stage) {
        case Connection::Stage::Http:
            if (at < c->deadline)
                break;
            // Nothing was sent yet, so there is nothing to answer: the socket is cut without a
            // 408.
            if (c->input.isEmpty() && c->socket->bytesAvailable() == 0) {
                finish(*c, 0, {}, true); // idle: nothing to answer
            } else {
                refused(QStringLiteral("slow"),
                        QStringLiteral("closed a request from %1 that took too long").arg(c->peer));
                // A 408 with Connection: close, after which the connection closes.
                respond(*c, 408);
            }
            break;
        case Connection::Stage::Closing:
            if (at >= c->deadline)
                finish(*c, 0, {}, true);
            break;
        case Connection::Stage::WebSocket:
            // A read-only client beyond the allowance that did not show a token in time is
            // refused.
            if (c->helloDeadline > 0 && at >= c->helloDeadline) {
                refused(QStringLiteral("clients"),
                        QStringLiteral("too many clients; refused %1").arg(c->peer));
                refuseClient(*c, QStringLiteral("too-many-clients"));
                break;
            }
            // MaxSilence with no frame at all, not even a pong, ends the connection with
            // GoingAway.
            if (at - c->lastReceived >= MaxSilence) {
                refused(QStringLiteral("silent"),
                        QStringLiteral("closed %1, silent for %2 s")
                            .arg(c->peer)
                            .arg(MaxSilence / 1000));
                finish(*c, WebSocketClose::GoingAway, QStringLiteral("no answer"));
                break;
            }
            if (at - c->lastPing >= HeartbeatInterval) {
                c->lastPing = at;
                // A failed send means the connection was cut; the heartbeat is skipped.
                if (!send(*c, webSocketFrame(WebSocketOpcode::Ping, {})))
                    break;
            }
            // Only admitted clients get a heartbeat message, and only when nothing else was sent
            // for a whole HeartbeatInterval.
            if (c->client && at - c->lastSent >= HeartbeatInterval)
                sendJson(*c, QJsonObject{{QStringLiteral("type"), QStringLiteral("heartbeat")}});
            break;
        }
    }
}

// --- the API ---------------------------------------------------------------------------------------

std::optional<WebRemoteServer::Rights>
WebRemoteServer::rightsOf(const QString &given, const QString &from, QString *refusal)
{
    // An address past MaxWrongTokens within its minute is refused before the token is looked at.
    if (!allowTokenFrom(from)) {
        refused(QStringLiteral("tokens"),
                QStringLiteral("too many wrong tokens from %1").arg(from));
        *refusal = QStringLiteral("too-many-wrong-tokens");
        return std::nullopt;
    }
    // Both compared every time, so the time taken says nothing of which one was near.
    const bool control = sameToken(token().toUtf8(), given.toUtf8());
    const QString stop = stopToken();
    // An empty stop token never matches.
    const bool stopOnly = sameToken(stop.toUtf8(), given.toUtf8());
    // Control wins when both match; stopToken is empty whenever it equals the control token.
    if (control)
        return Rights::Control;
    if (stopOnly)
        return Rights::Stop;
    // Only wrong tokens are counted; a right one does not reset the count.
    noteWrongToken(from);
    refused(QStringLiteral("tokens"), QStringLiteral("wrong token from %1").arg(from));
    *refusal = QStringLiteral("wrong-token");
    return std::nullopt;
}

void WebRemoteServer::admit(Connection &c, Rights rights)
{
    // The clients in place catch up first, so all of them hold the same state afterwards.
    if (clientCount() == 0)
        m_sent = toJson(State ? State() : WebRemoteState());
    else
        notifyChanged();
    // Nothing more is done for a connection that ended meanwhile.
    if (c.gone)
        return;
    c.client = true;
    c.rights = rights;
    // Read-only clients beyond MaxReadOnlyClients must send a hello with a token before
    // HelloDeadline; watch refuses them otherwise.
    if (rights == Rights::Read && clientsWith(Rights::Read) > MaxReadOnlyClients)
        c.helloDeadline = now() + HelloDeadline;
    if (!sendJson(c, QJsonObject{{QStringLiteral("type"), QStringLiteral("hello")},
                                 {QStringLiteral("api"), ApiVersion},
                                 {QStringLiteral("program"), QStringLiteral("Scenora")},
                                 {QStringLiteral("version"), QStringLiteral(SCENORA_VERSION)},
                                 {QStringLiteral("rights"), rightsName(rights)}}))
        return;
    // The full state follows the hello, from m_sent, the baseline every later change message is
    // measured against.
    if (!sendJson(c, wholeState(c)))
        return;
    // The tick runs only while clients are admitted.
    if (!m_tick->isActive())
        m_tick->start();
}

QJsonObject WebRemoteServer::wholeState(const Connection &c) const
{
    // The shared snapshot plus the fields that depend on this client's rights.
    QJsonObject whole = m_sent;
    whole.insert(QStringLiteral("type"), QStringLiteral("state"));
    whole.insert(QStringLiteral("rights"), rightsName(c.rights));
    whole.insert(QStringLiteral("control"), c.rights == Rights::Control);
    return whole;
}

void WebRemoteServer::setRights(Connection &c, Rights rights)
{
    // Any hello with a right token clears the deadline, even when the rights stay the same.
    c.helloDeadline = 0;
    if (c.rights == rights)
        return;
    c.rights = rights;
    // A partial state message carrying only the rights fields.
    sendJson(c, QJsonObject{{QStringLiteral("type"), QStringLiteral("state")},
                            {QStringLiteral("rights"), rightsName(rights)},
                            {QStringLiteral("control"), rights == Rights::Control}});
}

void WebRemoteServer::reply(Connection &c, const QJsonValue &id, const QString &error,
                            const QString &message, const QJsonObject &extra)
{
    QJsonObject object = extra;
    object.insert(QStringLiteral("type"), QStringLiteral("reply"));
    // A missing id is answered with null, so every reply carries an id key.
    object.insert(QStringLiteral("id"), id.isUndefined() ? QJsonValue() : id);
    // A success carries ok true and no error fields.
    object.insert(QStringLiteral("ok"), error.isEmpty());
    if (!error.isEmpty()) {
        object.insert(QStringLiteral("error"), error);
        object.insert(QStringLiteral("message"), message);
    }
    sendJson(c, object);
}

void WebRemoteServer::receive(Connection &c, const QByteArray &text)
{
    // Logs the refusal and answers bad-request with the reason as the message.
    const auto bad = [this, &c](const QJsonValue &id, const QString &why) {
        refused(QStringLiteral("ignored"), QStringLiteral("ignored %1 from %2").arg(why, c.peer));
        reply(c, id, QStringLiteral("bad-request"), why);
    };
    const QString message = QString::fromUtf8(text);
    // Counted in UTF-16 characters after decoding, on top of the reader's byte bound on a message.
    if (message.size() > MaxMessageLength)
        return bad(QJsonValue(), QStringLiteral("a message of %1 characters").arg(message.size()));
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return bad(QJsonValue(), QStringLiteral("a message that is not a JSON object"));
    const QJsonObject request = document.object();
    const QJsonValue id = request.value(QStringLiteral("id"));
    // A string, a number, null or no id is echoed in the reply; any other id is refused and
    // answered with null.
    if (!id.isUndefined() && !id.isString() && !id.isDouble() && !id.isNull())
        return bad(QJsonValue(), QStringLiteral("an id that is not a text or a number"));
    const QJsonValue command = request.value(QStringLiteral("cmd"));
    if (!command.isString())
        return bad(id, QStringLiteral("a message that is not a command"));
    const QString name = command.toString();

    // Stop always goes through: it must never wait for an allowance.
    if (++c.messages > MaxMessagesPerSecond && name != u"stop") {
        refused(QStringLiteral("rate"), QStringLiteral("held a message beyond %1 a second from %2")
                                            .arg(MaxMessagesPerSecond)
                                            .arg(c.peer));
        return reply(c, id, QStringLiteral("rate-limited"),
                     QStringLiteral("more than %1 requests a second").arg(MaxMessagesPerSecond));
    }

    // Rights compare by their numeric values: a client whose value is at least the one needed may
    // proceed.
    const auto needs = [&](Rights rights) {
        if (int(c.rights) >= int(rights))
            return true;
        reply(c, id, QStringLiteral("not-allowed"),
              c.rights == Rights::Read ? QStringLiteral("no token")
                                       : QStringLiteral("this token may only stop the show"));
        return false;
    };
    // Refuses while the devices are reported busy.
    const auto notBusy = [&] {
        if (!m_commands.devicesBusy())
            return true;
        reply(c, id, QStringLiteral("busy"),
              QStringLiteral("another page drives the devices"));
        return false;
    };
    const auto stopped = [&] {
        if (!m_commands.playing())
            return true;
        reply(c, id, QStringLiteral("busy"), QStringLiteral("playing"));
        return false;
    };
    const int entries = m_commands.entryCount();
    // Entries are numbered from 1 to the playlist's length.
    const auto inPlaylist = [&](int entry) {
        if (entry >= 1 && entry <= entries)
            return true;
        reply(c, id, QStringLiteral("no-such-entry"), QStringLiteral("no such entry"));
        return false;
    };
    QTcpSocket *socket = c.socket;
    const quint64 serial = c.serial;
    // A command may run an event loop in which this client goes: answer only a client still here.
    const auto done = [&] {
        Connection *live = find(socket);
        if (live && live->serial == serial)
            reply(*live, id);
    };

    if (name == u"hello") {
        const QJsonValue given = request.value(QStringLiteral("token"));
        if (!given.isUndefined() && !given.isString())
            return bad(id, QStringLiteral("a token that is not a text"));
        // With no token: a client owing one gets no reply and is left to the watch; any other gets
        // a plain ok.
        if (given.toString().isEmpty()) {
            if (c.helloDeadline > 0)
                return; // the watch refuses it when its time is out
            return reply(c, id);
        }
        QString refusal;
        const std::optional<Rights> rights = rightsOf(given.toString(), c.peer, &refusal);
        // A wrong token in a hello closes the WebSocket, as a wrong token in the query does.
        if (!rights) {
            const QString text = QString(refusal).replace(u'-', u' ');
            reply(c, id, QStringLiteral("not-allowed"), text);
            finish(c, WebSocketClose::PolicyViolated, text);
            return;
        }
        setRights(c, *rights);
        return reply(c, id);
    }
    if (name == u"state")
        return reply(c, id, {}, {}, {{QStringLiteral("state"), wholeState(c)}});
    if (name == u"stop") {
        if (!needs(Rights::Stop))
            return;
        // Stop is sent as play(0).
        m_commands.play(0);
        return done();
    }
    if (name == u"play") {
        if (!needs(Rights::Control) || !notBusy())
            return;
        // loaded() holds no value when no entry is loaded.
        if (!m_commands.loaded())
            return reply(c, id, QStringLiteral("nothing-loaded"), QStringLiteral("nothing loaded"));
        m_commands.play(1);
        return done();
    }
    if (name == u"load" || name == u"next" || name == u"previous" || name == u"go") {
        if (!needs(Rights::Control) || !notBusy() || !stopped())
            return;
        const std::optional<int> loaded = m_commands.loaded();
        const int current = loaded.value_or(0);
        int entry = -1;
        if (name == u"load") {
            // The entry must be a whole number within the playlist: 2.5, 0 or a missing value
            // (read as -1) become -1 and get no-such-entry.
            const double asked = request.value(QStringLiteral("entry")).toDouble(-1);
            entry = asked == std::floor(asked) && asked >= 1 && asked <= entries ? int(asked) : -1;
        } else if (name == u"next") {
            // From nothing loaded (0) this is entry 1; past the last entry it is out of range,
            // with no wrap.
            entry = current + 1;
        } else if (name == u"previous") {
            // On the first entry, or with none loaded, there is no previous one.
            entry = current > 1 ? current - 1 : -1;
        } else {
            // GO: the next entry (the first when none is loaded, or after the last with Repeat)
            // is loaded and played at once.
            entry = current + 1;
            // With 5 entries and entry 5 loaded, GO asks for 6, which becomes 1 only with Repeat;
            // otherwise it is refused as no such entry.
            if (entry > entries && entries > 0 && State && State().repeat)
                entry = 1;
        }
        if (!inPlaylist(entry))
            return;
        m_commands.load(entry);
        if (name == u"go") {
            // Loading may have run an event loop in which this client went; playing is then
            // skipped.
            Connection *live = find(socket);
            if (!live || live->serial != serial)
                return;
            m_commands.play(1);
        }
        return done();
    }
    reply(c, id, QStringLiteral("bad-request"), QStringLiteral("unknown command"));
}

void WebRemoteServer::notifyChanged()
{
    // Without clients m_sent is left as is; admit takes a fresh baseline for the next first
    // client.
    if (clientCount() == 0)
        return;
    const QJsonObject current = toJson(State ? State() : WebRemoteState());
    QJsonObject changed;
    // Only top-level keys are compared: one changed device re-sends the whole devices array.
    for (auto it = current.begin(); it != current.end(); ++it) {
        if (m_sent.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // The baseline moves even when nothing changed, so it always matches the latest snapshot.
    m_sent = current;
    if (changed.isEmpty())
        return;
    changed.insert(QStringLiteral("type"), QStringLiteral("state"));
    sendToAll(changed);
    ++m_stateMessages;
}

void WebRemoteServer::sendToAll(const QJsonObject &object)
{
    // The frame is built once and the same bytes go to every client.
    const QByteArray frame = webSocketFrame(WebSocketOpcode::Text, compact(object));
    const qint64 at = now();
    // Sockets are copied out first because send can cut a client and erase it from the map.
    std::vector<QTcpSocket *> sockets;
    for (const auto &entry : m_connections) {
        if (entry.second->client)
            sockets.push_back(entry.first);
    }
    for (QTcpSocket *socket : sockets) {
        if (Connection *c = find(socket)) {
            c->lastSent = at;
            send(*c, frame);
        }
    }
}

bool WebRemoteServer::allowTokenFrom(const QString &address) const
{
    const auto found = m_attempts.find(address);
    // Allowed with no record, once the record's minute is out, or while fewer than MaxWrongTokens
    // were wrong within it.
    return found == m_attempts.end() || now() - found->second.windowStart >= Minute ||
           found->second.wrong < MaxWrongTokens;
}

void WebRemoteServer::noteWrongToken(const QString &address)
{
    const qint64 at = now();
    // Keeps at most MaxRememberedAddresses records; a known address never causes an eviction.
    if (m_attempts.size() >= std::size_t(MaxRememberedAddresses) && !m_attempts.count(address)) {
        // Forget the addresses whose minute is out, or else the one heard from longest ago.
        std::erase_if(m_attempts,
                      [at](const auto &e) { return at - e.second.windowStart >= Minute; });
        // With no minute out, the record whose window began earliest is dropped.
        if (m_attempts.size() >= std::size_t(MaxRememberedAddresses)) {
            auto oldest = m_attempts.begin();
            for (auto it = m_attempts.begin(); it != m_attempts.end(); ++it) {
                if (it->second.windowStart < oldest->second.windowStart)
                    oldest = it;
            }
            m_attempts.erase(oldest);
        }
    }
    Attempts &attempts = m_attempts[address];
    // A new window starts with the first wrong token or once the minute is out: three wrong at 0 s
    // and one at 61 s leave a count of 1.
    if (attempts.wrong == 0 || at - attempts.windowStart >= Minute)
        attempts = Attempts{at, 0};
    ++attempts.wrong;
}

QJsonObject WebRemoteServer::toJson(const WebRemoteState &state)
{
    QJsonArray playlist;
    for (const WebRemoteState::Entry &entry : state.playlist) {
        playlist.append(QJsonObject{{QStringLiteral("name"), entry.name},
                                    {QStringLiteral("duration"), entry.duration}});
    }
    QJsonArray devices;
    for (const WebRemoteState::Device &d : state.devices) {
        devices.append(QJsonObject{{QStringLiteral("slot"), d.slot},
                                   {QStringLiteral("name"), d.name},
                                   {QStringLiteral("family"), d.family},
                                   {QStringLiteral("connected"), d.connected},
                                   {QStringLiteral("ready"), d.ready},
                                   {QStringLiteral("lost"), d.lost}});
    }
    // Tenths of a second, as the page's clock shows them.
    const double elapsed = std::round(state.elapsed * 10) / 10;
    // Computed from the rounded elapsed time and never below zero; with nothing loaded it is 0.
    // Duration 10 and elapsed 3.04 give elapsed 3.0 and remaining 7.0.
    const double remaining = state.loaded ? std::max(0.0, state.duration - elapsed) : 0.0;
    return QJsonObject{
        {QStringLiteral("playing"), state.playing ? 1 : 0},
        {QStringLiteral("loaded"), state.loaded ? QJsonValue(*state.loaded) : QJsonValue()},
        {QStringLiteral("sequence"), state.sequence},
        {QStringLiteral("elapsed"), elapsed},
        {QStringLiteral("duration"), state.duration},
        {QStringLiteral("remaining"), std::round(remaining * 10) / 10},
        {QStringLiteral("playlist"), playlist},
        {QStringLiteral("options"), QJsonObject{{QStringLiteral("autoLoad"), state.autoLoad},
                                                {QStringLiteral("autoPlay"), state.autoPlay},
                                                {QStringLiteral("repeat"), state.repeat}}},
        {QStringLiteral("devices"), devices},
    };
}
