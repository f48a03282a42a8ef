#include "RemotePlayServer.h"

#include "show/ShowParams.h"
#include "show/play/PlayCommands.h"

#include <QDebug>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <charconv>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr QLatin1StringView EnableKey("Play Enable Remote");
constexpr QLatin1StringView PortKey("Play Remote Port");
constexpr QLatin1StringView BindKey("Play Remote Bind");
constexpr QByteArrayView LineEnd("\r\n");

// A signed decimal integer and nothing else: no blanks, no other base, no overflow.
std::optional<int> parseArgument(QByteArrayView text)
{
    const char *first = text.data();
    const char *last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
        if (first == last || *first == '-')
            return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last)
        return std::nullopt;
    return value;
}

// Empties a buffer, keeping a final CR: its LF may be the next byte to arrive.
void clearKeepingCr(QByteArray &buffer)
{
    const bool cr = buffer.endsWith('\r');
    buffer.clear();
    if (cr)
        buffer.append('\r');
}

} // namespace

RemotePlayServer::RemotePlayServer(ShowParams &params, const PlayCommands &commands,
                                   std::function<void()> save, QObject *parent)
    : QObject(parent), RemoteServerSettings(params,
                                            {EnableKey, PortKey, &ShowParams::PlayEnableRemote,
                                             &ShowParams::PlayRemotePort, DefaultPort, BindKey,
                                             DefaultBind},
                                            std::move(save)),
      m_commands(commands), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &RemotePlayServer::acceptClients);
}

RemotePlayServer::~RemotePlayServer()
{
    // The sockets die with their parent after this object has stopped being a RemotePlayServer;
    // their last signals must not reach it.
    m_server->disconnect(this);
    for (auto &entry : m_clients)
        entry.first->disconnect(this);
}

bool RemotePlayServer::isListening() const
{
    return m_server->isListening();
}

quint16 RemotePlayServer::listeningPort() const
{
    return m_server->isListening() ? m_server->serverPort() : 0;
}

qint64 RemotePlayServer::unsentOutput() const
{
    qint64 total = 0;
    for (const auto &entry : m_clients)
        total += entry.first->bytesToWrite();
    return total;
}

void RemotePlayServer::notifyPlay(bool playing)
{
    send(playing ? "PLAY1" : "PLAY0");
}

void RemotePlayServer::notifyLoad(int position)
{
    send("LOAD" + QByteArray::number(position));
}

void RemotePlayServer::open()
{
    const QHostAddress address(bindAddress());
    if (!address.isNull() && m_server->listen(address, port()))
        return;
    const QString message =
        QStringLiteral("Remote play server, %1: %2")
            .arg(hostPort(bindAddress(), port()),
                 address.isNull() ? QStringLiteral("not an IP address") : m_server->errorString());
    if (OnError)
        OnError(message);
    else
        qWarning("%s", qPrintable(message));
}

void RemotePlayServer::close()
{
    m_server->close();
    dropAllClients();
}

void RemotePlayServer::acceptClients()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (m_clients.size() >= std::size_t(MaxClients)) {
            // The newcomer sees its connection closed at once; the clients in place are not
            // touched.
            delete socket;
            continue;
        }
        m_clients.emplace(socket, Client());
        // Answers are a few bytes each and a remote waits on them: no coalescing delay.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, SocketSendBuffer);
        socket->setReadBufferSize(ClientReadBuffer);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readClient(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropClient(socket); });
        // A client's failure concerns that client alone: it is closed without a word.
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { dropClient(socket); });
    }
}

void RemotePlayServer::dropClient(QTcpSocket *socket)
{
    if (m_clients.erase(socket) == 0)
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void RemotePlayServer::dropAllClients()
{
    while (!m_clients.empty())
        dropClient(m_clients.begin()->first);
}

void RemotePlayServer::readClient(QTcpSocket *socket)
{
    auto found = m_clients.find(socket);
    // While a request of this client is being acted on, the panel may run an event loop that
    // signals more input; the loop below picks it up, in order, once the request is done.
    if (found == m_clients.end() || found->second.reading)
        return;
    found->second.reading = true;
    // Qt signals readyRead only when new data arrives, so everything already buffered is
    // taken now, one chunk at a time.
    for (;;) {
        const QByteArray chunk = socket->read(ReadChunk);
        if (chunk.isEmpty())
            break;
        Client &client = m_clients.at(socket);
        const qsizetype nul = chunk.indexOf('\0');
        client.pending.append(nul < 0 ? chunk : chunk.left(nul));
        if (!handleLines(socket))
            return;
    }
    m_clients.at(socket).reading = false;
}

bool RemotePlayServer::handleLines(QTcpSocket *socket)
{
    qsizetype start = 0;
    for (;;) {
        const auto found = m_clients.find(socket);
        if (found == m_clients.end())
            return false;
        Client &client = found->second;
        const qsizetype end = client.pending.indexOf(LineEnd, start);
        if (end < 0) {
            client.pending.remove(0, start);
            break;
        }
        if (client.discarding) {
            // The end of an overlong line: already answered, nothing more to say.
            client.discarding = false;
            start = end + LineEnd.size();
            continue;
        }
        // Copied: acting on the request may change or drop the buffer.
        const QByteArray line = client.pending.sliced(start, end - start);
        start = end + LineEnd.size();
        handleRequest(line);
    }

    Client &client = m_clients.at(socket);
    if (client.discarding) {
        clearKeepingCr(client.pending);
        return true;
    }
    const qsizetype lineLength = client.pending.size() - (client.pending.endsWith('\r') ? 1 : 0);
    if (lineLength > MaxLineLength) {
        clearKeepingCr(client.pending);
        client.discarding = true;
        send("ERROR0");
    }
    return m_clients.count(socket) != 0;
}

void RemotePlayServer::handleRequest(QByteArrayView line)
{
    if (line.isEmpty()) {
        send("ERROR0");
        return;
    }
    const char command = line.back();
    if (command != 'P' && command != 'L') {
        send("ERROR0");
        return;
    }
    const QByteArrayView argumentText = line.chopped(1);
    std::optional<int> argument;
    if (!argumentText.isEmpty()) {
        argument = parseArgument(argumentText);
        if (!argument) {
            send("ERROR0");
            return;
        }
    }

    if (command == 'P') {
        if (!argument)
            send(m_commands.playing() ? "PLAY1" : "PLAY0");
        else if (!m_commands.play(*argument))
            send("ERROR0");
        return;
    }
    if (argument) {
        if (!m_commands.load(*argument))
            send("ERROR0");
        return;
    }
    if (const std::optional<int> position = m_commands.loaded())
        send("LOAD" + QByteArray::number(*position));
}

void RemotePlayServer::send(QByteArrayView text)
{
    if (!isEnabled() || m_clients.empty())
        return;
    QByteArray line;
    line.reserve(text.size() + LineEnd.size());
    line.append(text).append(LineEnd);

    qint64 total = 0;
    bool overOwnBound = false;
    for (auto &entry : m_clients) {
        QTcpSocket *socket = entry.first;
        socket->write(line);
        const qint64 unsent = socket->bytesToWrite();
        total += unsent;
        overOwnBound = overOwnBound || unsent > MaxUnsentOutput;
    }
    if (overOwnBound || total > MaxTotalUnsentOutput)
        enforceOutputBounds();
}

void RemotePlayServer::enforceOutputBounds()
{
    // Answers are handed to the network only when the event loop runs, so during a long burst
    // a client that reads can look as far behind as one that does not. What the network takes
    // now is not held against anyone.
    std::vector<QTcpSocket *> behind;
    for (const auto &entry : m_clients) {
        if (entry.first->bytesToWrite() > SmallUnsentOutput)
            behind.push_back(entry.first);
    }
    for (QTcpSocket *socket : behind) {
        // A failed write drops the client through its error signal.
        if (m_clients.count(socket) != 0)
            socket->flush();
    }

    qint64 total = 0;
    std::vector<std::pair<qint64, QTcpSocket *>> candidates;
    for (const auto &entry : m_clients) {
        const qint64 unsent = entry.first->bytesToWrite();
        total += unsent;
        if (unsent > SmallUnsentOutput)
            candidates.emplace_back(unsent, entry.first);
    }
    // The clients that read least go first. The clients that keep up cannot fill the total on
    // their own, so the total is within its bound before the candidates run out.
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    for (const auto &[unsent, socket] : candidates) {
        if (unsent <= MaxUnsentOutput && total <= MaxTotalUnsentOutput)
            break;
        total -= unsent;
        dropClient(socket);
    }
}
