#include "WebRemoteServer.h"

#include "show/ShowParams.h"
#include "show/play/PlayCommands.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr QLatin1StringView EnableKey("Web Enable Remote");
constexpr QLatin1StringView PortKey("Web Remote Port");
constexpr QLatin1StringView BindKey("Web Remote Bind");
constexpr QLatin1StringView TokenKey("Web Remote Token");
constexpr qint64 Minute = 60 * 1000;

// The page's files: the only paths the server answers, each from the program's resources.
struct PageFile
{
    QLatin1StringView path;
    const char *resource;
    const char *type;
};
constexpr std::array<PageFile, 3> PageFiles{{
    {QLatin1StringView("/"), ":/webremote/index.html", "text/html; charset=utf-8"},
    {QLatin1StringView("/app.js"), ":/webremote/app.js", "text/javascript; charset=utf-8"},
    {QLatin1StringView("/style.css"), ":/webremote/style.css", "text/css; charset=utf-8"},
}};

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject errorObject(const QString &text)
{
    return QJsonObject{{QStringLiteral("error"), text}};
}

} // namespace

// Accepts the connections of the web remote: gives each a small send buffer, so a client that
// does not read leaves its backlog where the server sees it, and closes those beyond the bound.
class WebRemoteTcp : public QTcpServer
{
public:
    explicit WebRemoteTcp(QObject *parent) : QTcpServer(parent) {}
    int live() const { return m_live; }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor) || m_live >= WebRemoteServer::MaxConnections) {
            delete socket;
            return;
        }
        ++m_live;
        connect(socket, &QObject::destroyed, this, [this] { --m_live; });
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption,
                                WebRemoteServer::SocketSendBuffer);
        socket->setReadBufferSize(WebRemoteServer::ClientReadBuffer);
        addPendingConnection(socket);
    }

private:
    int m_live = 0;
};

// Serves the page's own files, by a fixed table: no part of a request names a file.
class WebRemoteHttp : public QAbstractHttpServer
{
public:
    using QAbstractHttpServer::QAbstractHttpServer;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        const QString path = request.url().path();
        // The one WebSocket: answered by the upgrade that follows, once this says it is taken.
        if (path == u"/ws" && request.method() == QHttpServerRequest::Method::Get &&
            request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
            return true;
        for (const PageFile &file : PageFiles) {
            if (path != file.path)
                continue;
            QHttpServerResponder responder = makeResponder(request, socket);
            if (request.method() != QHttpServerRequest::Method::Get) {
                responder.write(QHttpServerResponder::StatusCode::MethodNotAllowed);
                return true;
            }
            responder.write(content(file), {{"Content-Type", file.type},
                                            {"Cache-Control", "no-store"},
                                            {"Content-Security-Policy", "default-src 'self'"},
                                            {"X-Content-Type-Options", "nosniff"},
                                            {"Referrer-Policy", "no-referrer"}});
            return true;
        }
        return false;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    static QByteArray content(const PageFile &file)
    {
        QFile resource(QLatin1StringView(file.resource));
        return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
    }
};

// --- MinuteLog -------------------------------------------------------------------------------

void MinuteLog::warn(const QString &text)
{
    if (!m_window.isValid() || m_window.elapsed() >= Minute) {
        m_window.start();
        m_logged = 0;
        if (m_left > 0) {
            qWarning("%s (%d more left out of the log in the minute before)", qPrintable(text),
                     m_left);
            m_left = 0;
            ++m_logged;
            return;
        }
    }
    if (m_logged < m_perMinute) {
        qWarning("%s", qPrintable(text));
        ++m_logged;
    } else {
        ++m_left;
    }
}

// --- WebRemoteServer -------------------------------------------------------------------------

WebRemoteServer::WebRemoteServer(ShowParams &params, const PlayCommands &commands,
                                 std::function<void()> save, QObject *parent)
    : QObject(parent), RemoteServerSettings(params,
                                            {EnableKey, PortKey, &ShowParams::WebEnableRemote,
                                             &ShowParams::WebRemotePort, DefaultPort},
                                            std::move(save)),
      m_commands(commands), m_tick(new QTimer(this))
{
    m_clock.start();
    m_tick->setInterval(TickInterval);
    connect(m_tick, &QTimer::timeout, this, &WebRemoteServer::tick);
}

WebRemoteServer::~WebRemoteServer()
{
    if (m_http)
        m_http->disconnect(this);
    WebRemoteServer::close();
}

// The HTTP server is made the first time the remote opens: made at once, its WebSocket server
// loads the TLS library, about 4 MiB, for a remote that is off in most shows.
std::vector<WebRemoteTcp *> WebRemoteServer::listeners() const
{
    if (!m_http)
        return {};
    const auto servers = m_http->findChildren<WebRemoteTcp *>();
    return {servers.begin(), servers.end()};
}

QString WebRemoteServer::bindAddress() const
{
    const QString stored = m_params.GetShowParam(BindKey).trimmed();
    return stored.isEmpty() ? QStringLiteral("127.0.0.1") : stored;
}

void WebRemoteServer::setBindAddress(const QString &address)
{
    close();
    store(BindKey, address.trimmed());
    if (isEnabled())
        open();
}

QString WebRemoteServer::token() const
{
    return m_params.GetShowParam(TokenKey);
}

void WebRemoteServer::renewToken(const QString &newToken)
{
    store(TokenKey, newToken);
    std::vector<QWebSocket *> controlling;
    for (const auto &[socket, client] : m_clients) {
        if (client.control)
            controlling.push_back(socket);
    }
    for (QWebSocket *socket : controlling)
        dropClient(socket);
}

void WebRemoteServer::ensureToken()
{
    // A token shorter than a made one is too easy to guess: it is replaced.
    if (token().size() < (TokenBytes * 4 + 2) / 3)
        store(TokenKey, makeToken());
}

QString WebRemoteServer::makeToken()
{
    std::array<quint32, TokenBytes / sizeof(quint32)> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), TokenBytes);
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool WebRemoteServer::sameToken(QByteArrayView expected, QByteArrayView given)
{
    // Every byte of the expected token is looked at whatever the given one holds, so the time
    // taken tells nothing of how much of a guess was right.
    unsigned difference = expected.size() != given.size() ? 1u : 0u;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const char other = i < given.size() ? given[i] : char(0);
        difference |= unsigned(static_cast<unsigned char>(expected[i] ^ other));
    }
    return difference == 0 && !expected.isEmpty();
}

QString WebRemoteServer::pageAddress(const QString &withToken) const
{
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
    url.setPort(isListening() ? listeningPort() : port());
    url.setPath(QStringLiteral("/"));
    url.setQuery(QStringLiteral("token=") + withToken);
    return url.toString();
}

bool WebRemoteServer::isListening() const
{
    const auto servers = listeners();
    return !servers.empty() && servers.front()->isListening();
}

quint16 WebRemoteServer::listeningPort() const
{
    return isListening() ? listeners().front()->serverPort() : 0;
}

int WebRemoteServer::connectionCount() const
{
    const auto servers = listeners();
    return servers.empty() ? 0 : servers.front()->live();
}

void WebRemoteServer::open()
{
    ensureToken();
    if (!m_http) {
        m_http = std::make_unique<WebRemoteHttp>();
        connect(m_http.get(), &QAbstractHttpServer::newWebSocketConnection, this,
                &WebRemoteServer::acceptWebSockets);
    }
    const QHostAddress address(bindAddress());
    auto *tcp = new WebRemoteTcp(m_http.get());
    QString message;
    if (address.isNull())
        message = QStringLiteral("\"%1\" is not an IP address").arg(bindAddress());
    else if (!tcp->listen(address, port()))
        message = tcp->errorString();
    if (message.isEmpty()) {
        m_http->bind(tcp);
        return;
    }
    delete tcp;
    message = QStringLiteral("Web remote, %1 port %2: %3")
                  .arg(bindAddress(), QString::number(port()), message);
    if (OnError)
        OnError(message);
    else
        qWarning("%s", qPrintable(message));
}

void WebRemoteServer::close()
{
    // The WebSockets go first, at once: their connections were the listening socket's.
    m_clients.clear();
    m_tick->stop();
    for (QWebSocket *socket : findChildren<QWebSocket *>(Qt::FindDirectChildrenOnly)) {
        socket->disconnect(this);
        delete socket;
    }
    for (WebRemoteTcp *tcp : listeners())
        delete tcp;
}

void WebRemoteServer::acceptWebSockets()
{
    while (std::unique_ptr<QWebSocket> socket = m_http->nextPendingWebSocketConnection())
        admit(std::move(socket));
}

void WebRemoteServer::admit(std::unique_ptr<QWebSocket> owned)
{
    QWebSocket *socket = owned.release();
    const QUrl url = socket->requestUrl();
    if (!isEnabled() || url.path() != u"/ws") {
        refuse(socket, QStringLiteral("not found"));
        return;
    }
    if (m_clients.size() >= std::size_t(MaxClients)) {
        refuse(socket, QStringLiteral("too many clients"));
        return;
    }
    const QString given =
        QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    Client client;
    if (!given.isEmpty()) {
        const QString from = socket->peerAddress().toString();
        if (!allowTokenFrom(from)) {
            m_refusals.warn(QStringLiteral("Web remote: too many wrong tokens from %1").arg(from));
            refuse(socket, QStringLiteral("too many wrong tokens"));
            return;
        }
        if (!sameToken(token().toUtf8(), given.toUtf8())) {
            noteWrongToken(from);
            m_refusals.warn(QStringLiteral("Web remote: wrong token from %1").arg(from));
            refuse(socket, QStringLiteral("wrong token"));
            return;
        }
        client.control = true;
    }

    // The clients in place catch up first, so all of them hold the same state afterwards.
    if (m_clients.empty())
        m_sent = toJson(State ? State() : WebRemoteState());
    else
        notifyChanged();

    socket->setParent(this);
    socket->setMaxAllowedIncomingFrameSize(MaxFrameLength);
    socket->setMaxAllowedIncomingMessageSize(MaxFrameLength);
    m_clients.emplace(socket, client);
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString &message) { receive(socket, message); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, socket] { ignored(socket, QStringLiteral("a binary message")); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { dropClient(socket); });
    QJsonObject whole = m_sent;
    whole.insert(QStringLiteral("control"), client.control);
    socket->sendTextMessage(QString::fromUtf8(compact(whole)));
    if (!m_tick->isActive())
        m_tick->start();
}

void WebRemoteServer::refuse(QWebSocket *socket, const QString &reason)
{
    // Told why and closed, without waiting for the client's answer to the close: nothing it
    // says matters any more, and a refused client can hold nothing here. The closing waits for
    // the next turn of the event loop, as the library still works on the socket after it has
    // handed it over.
    socket->setParent(this);
    socket->sendTextMessage(QString::fromUtf8(compact(errorObject(reason))));
    QTimer::singleShot(0, socket, [socket, reason] {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, reason);
        socket->flush();
        socket->abort();
        socket->deleteLater();
    });
}

void WebRemoteServer::dropClient(QWebSocket *socket)
{
    if (m_clients.erase(socket) == 0)
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (m_clients.empty())
        m_tick->stop();
}

void WebRemoteServer::ignored(QWebSocket *socket, const QString &why)
{
    m_malformed.warn(QStringLiteral("Web remote: ignored %1 from %2")
                         .arg(why, socket->peerAddress().toString()));
}

void WebRemoteServer::reply(QWebSocket *socket, const QJsonObject &object)
{
    socket->sendTextMessage(QString::fromUtf8(compact(object)));
    dropThoseBehind({socket});
}

void WebRemoteServer::receive(QWebSocket *socket, const QString &message)
{
    const auto found = m_clients.find(socket);
    if (found == m_clients.end())
        return;
    Client &client = found->second;
    const qint64 now = m_clock.elapsed();
    if (now - client.secondStart >= 1000) {
        client.secondStart = now;
        client.messages = 0;
    }
    if (++client.messages > MaxMessagesPerSecond) {
        ignored(socket, QStringLiteral("a message beyond %1 a second").arg(MaxMessagesPerSecond));
        return;
    }
    if (message.size() > MaxMessageLength) {
        ignored(socket, QStringLiteral("a message of %1 characters").arg(message.size()));
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8());
    const QJsonValue command = document.object().value(QStringLiteral("cmd"));
    if (!document.isObject() || !command.isString()) {
        ignored(socket, QStringLiteral("a message that is not a command"));
        return;
    }
    if (!client.control) {
        reply(socket, errorObject(QStringLiteral("no token")));
        return;
    }

    const QString name = command.toString();
    QString refusal;
    if (name == u"play") {
        if (m_commands.devicesBusy())
            refusal = QStringLiteral("devices busy");
        else if (!m_commands.loaded())
            refusal = QStringLiteral("nothing loaded");
        else
            m_commands.play(1);
    } else if (name == u"stop") {
        m_commands.play(0);
    } else if (name == u"load") {
        const double entry = document.object().value(QStringLiteral("entry")).toDouble(-1);
        if (m_commands.devicesBusy())
            refusal = QStringLiteral("devices busy");
        else if (entry != std::floor(entry) || entry < 1 || entry > m_commands.entryCount())
            refusal = QStringLiteral("no such entry");
        else if (m_commands.playing())
            refusal = QStringLiteral("playing");
        else
            m_commands.load(int(entry));
    } else {
        refusal = QStringLiteral("unknown command");
    }
    // The command may have run an event loop that dropped this client.
    if (!refusal.isEmpty() && m_clients.count(socket) != 0)
        reply(socket, errorObject(refusal));
}

void WebRemoteServer::notifyChanged()
{
    if (m_clients.empty())
        return;
    const QJsonObject now = toJson(State ? State() : WebRemoteState());
    QJsonObject changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (m_sent.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_sent = now;
    if (!changed.isEmpty())
        sendToAll(compact(changed));
}

void WebRemoteServer::sendToAll(const QByteArray &text)
{
    const QString message = QString::fromUtf8(text);
    std::vector<QWebSocket *> sockets;
    for (const auto &entry : m_clients) {
        entry.first->sendTextMessage(message);
        sockets.push_back(entry.first);
    }
    dropThoseBehind(sockets);
}

void WebRemoteServer::dropThoseBehind(const std::vector<QWebSocket *> &sockets)
{
    for (QWebSocket *socket : sockets) {
        if (m_clients.count(socket) == 0 || socket->bytesToWrite() <= MaxUnsentOutput)
            continue;
        qWarning("Web remote: dropped %s, which does not read what it is sent",
                 qPrintable(socket->peerAddress().toString()));
        dropClient(socket);
    }
}

bool WebRemoteServer::allowTokenFrom(const QString &address) const
{
    const auto found = m_attempts.find(address);
    return found == m_attempts.end() || m_clock.elapsed() - found->second.windowStart >= Minute ||
           found->second.wrong < MaxWrongTokens;
}

void WebRemoteServer::noteWrongToken(const QString &address)
{
    const qint64 now = m_clock.elapsed();
    if (m_attempts.size() >= std::size_t(MaxRememberedAddresses) && !m_attempts.count(address)) {
        // Forget the addresses whose minute is out, or else the one heard from longest ago.
        std::erase_if(m_attempts,
                      [now](const auto &e) { return now - e.second.windowStart >= Minute; });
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
    if (attempts.wrong == 0 || now - attempts.windowStart >= Minute)
        attempts = Attempts{now, 0};
    ++attempts.wrong;
}

QJsonObject WebRemoteServer::toJson(const WebRemoteState &state)
{
    QJsonArray playlist;
    for (const QString &name : state.playlist)
        playlist.append(name);
    QJsonArray devices;
    for (const WebRemoteState::Device &d : state.devices) {
        devices.append(QJsonObject{{QStringLiteral("slot"), d.slot},
                                   {QStringLiteral("name"), d.name},
                                   {QStringLiteral("family"), d.family},
                                   {QStringLiteral("connected"), d.connected},
                                   {QStringLiteral("ready"), d.ready},
                                   {QStringLiteral("lost"), d.lost}});
    }
    return QJsonObject{
        {QStringLiteral("playing"), state.playing ? 1 : 0},
        {QStringLiteral("loaded"), state.loaded ? QJsonValue(*state.loaded) : QJsonValue()},
        {QStringLiteral("sequence"), state.sequence},
        // Tenths of a second, as the page's clock shows them.
        {QStringLiteral("elapsed"), std::round(state.elapsed * 10) / 10},
        {QStringLiteral("duration"), state.duration},
        {QStringLiteral("playlist"), playlist},
        {QStringLiteral("devices"), devices},
    };
}
