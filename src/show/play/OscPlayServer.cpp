#include "OscPlayServer.h"

#include "show/ShowParams.h"
#include "show/play/PlayCommands.h"

#include <QLoggingCategory>
#include <QUdpSocket>
#include <QtEndian>

#include <lo/lo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcOsc, "scenora.osc")

namespace {

constexpr QLatin1StringView EnableKey("OSC Enable Remote");
constexpr QLatin1StringView PortKey("OSC Remote Port");
constexpr QLatin1StringView BindKey("OSC Remote Bind");
constexpr QByteArrayView BundleTag("#bundle\0", 8);

// The value of a numeric argument (int32, int64, float, double); nothing for another type or a
// float that is not a number.
std::optional<double> numberOf(char type, const lo_arg *arg)
{
    double value = 0;
    switch (type) {
    case LO_INT32:
        value = arg->i;
        break;
    case LO_INT64:
        value = double(arg->h);
        break;
    case LO_FLOAT:
        value = arg->f;
        break;
    case LO_DOUBLE:
        value = arg->d;
        break;
    default:
        return std::nullopt;
    }
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

} // namespace

OscPlayServer::OscPlayServer(ShowParams &params, const PlayCommands &commands,
                             std::function<void()> save, QObject *parent)
    : QObject(parent), RemoteServerSettings(params,
                                            {EnableKey, PortKey, &ShowParams::OscEnableRemote,
                                             &ShowParams::OscRemotePort, DefaultPort, BindKey,
                                             DefaultBind},
                                            std::move(save)),
      m_commands(commands)
{
    m_clock.start();
}

OscPlayServer::~OscPlayServer()
{
    close();
}

quint16 OscPlayServer::listeningPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

int OscPlayServer::clientCount() const
{
    const qint64 now = m_clock.elapsed();
    int count = 0;
    for (const auto &entry : m_clients)
        count += now - entry.second.heard <= m_clientWindow ? 1 : 0;
    return count;
}

void OscPlayServer::notifyPlay(bool playing)
{
    sendToClients("/scenora/playing", playing ? 1 : 0);
}

void OscPlayServer::notifyLoad(int position)
{
    sendToClients("/scenora/loaded", position);
}

void OscPlayServer::open()
{
    const QHostAddress address(bindAddress());
    auto *socket = new QUdpSocket(this);
    // Not shared: a port another program holds is a port in use, not one to listen on twice.
    QString why;
    if (address.isNull())
        why = QStringLiteral("not an IP address");
    else if (!socket->bind(address, port(), QUdpSocket::DontShareAddress))
        why = socket->errorString();
    if (!why.isEmpty()) {
        delete socket;
        const QString message = QStringLiteral("%1: %2").arg(hostPort(bindAddress(), port()), why);
        if (OnError)
            OnError(message);
        else
            qCWarning(lcOsc, "OSC server, %s", qPrintable(message));
        return;
    }
    m_socket = socket;
    m_buffer.resize(MaxDatagram);
    connect(m_socket, &QUdpSocket::readyRead, this, &OscPlayServer::readDatagrams);
}

void OscPlayServer::close()
{
    ++m_closings;
    m_clients.clear();
    if (!m_socket)
        return;
    // A command may close the server while its socket tells of a datagram: the port is let go
    // at once, the object once the socket's signal is over.
    m_socket->disconnect(this);
    m_socket->close();
    m_socket->deleteLater();
    m_socket = nullptr;
}

void OscPlayServer::readDatagrams()
{
    // Reading a datagram lets the socket tell of the next ones on the next turn of the event
    // loop, so a flood is taken a burst per turn. A request may close the server.
    for (int n = 0; n < ReadBurst && m_socket && m_socket->hasPendingDatagrams(); ++n) {
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 size =
            m_socket->readDatagram(m_buffer.data(), qint64(m_buffer.size()), &sender, &senderPort);
        if (size < 0)
            break;
        handleDatagram(QByteArrayView(m_buffer.data(), size), sender, senderPort);
    }
}

void OscPlayServer::handleDatagram(QByteArrayView datagram, const QHostAddress &sender,
                                   quint16 senderPort)
{
    m_sender = sender;
    m_senderPort = senderPort;
    handleElement(datagram, 0);
}

void OscPlayServer::handleElement(QByteArrayView data, int depth)
{
    if (data.startsWith(BundleTag))
        handleBundle(data, depth);
    else
        handleMessage(data);
}

// "#bundle", a time tag, then elements, each a big-endian size (a multiple of four) and that
// many bytes: a message or another bundle.
void OscPlayServer::handleBundle(QByteArrayView data, int depth)
{
    const QString from = hostPort(m_sender.toString(), m_senderPort);
    if (depth >= MaxBundleDepth) {
        ignored(QStringLiteral("bundles nested too deep from %1").arg(from));
        return;
    }
    qsizetype at = BundleTag.size() + 8;
    if (data.size() < at) {
        ignored(QStringLiteral("bundle cut short from %1").arg(from));
        return;
    }
    const quint64 closings = m_closings;
    while (at < data.size()) {
        if (data.size() - at < 4) {
            ignored(QStringLiteral("bundle cut short from %1").arg(from));
            return;
        }
        const quint32 size = qFromBigEndian<quint32>(data.data() + at);
        at += 4;
        if (size % 4 != 0 || size > quint64(data.size() - at)) {
            ignored(QStringLiteral("bundle element of %1 bytes from %2").arg(size).arg(from));
            return;
        }
        handleElement(data.sliced(at, size), depth + 1);
        // A request may have closed the server; the rest of the bundle is dropped with it.
        if (m_closings != closings)
            return;
        at += size;
    }
}

void OscPlayServer::handleMessage(QByteArrayView data)
{
    const QString from = hostPort(m_sender.toString(), m_senderPort);
    // The library reads from a copy of its own; it is given one, so it can never write into the
    // datagram, whatever it does with the bytes.
    QByteArray copy = data.toByteArray();
    int result = 0;
    const lo_message message = lo_message_deserialise(copy.data(), size_t(copy.size()), &result);
    if (!message) {
        ignored(QStringLiteral("malformed message (%1) from %2").arg(result).arg(from));
        return;
    }
    // A message that reads is a padded path first.
    const QByteArray path(copy.constData(), qsizetype(qstrnlen(copy.constData(), copy.size())));
    const QByteArray types(lo_message_get_types(message));
    const int argc = lo_message_get_argc(message);
    lo_arg **argv = lo_message_get_argv(message);

    static constexpr struct
    {
        const char *path;
        Request request;
    } Paths[] = {
        {"/scenora/play", Request::Play},   {"/scenora/stop", Request::Stop},
        {"/scenora/load", Request::Load},   {"/scenora/state", Request::State},
        {"/scenora/loaded", Request::Loaded},
    };
    const auto *known = std::find_if(std::begin(Paths), std::end(Paths),
                                     [&](const auto &p) { return path == p.path; });
    std::optional<Request> request;
    int argument = 0;
    bool press = true;
    if (known != std::end(Paths)) {
        switch (known->request) {
        case Request::Play:
        case Request::Stop:
            if (argc == 0) {
                request = known->request;
            } else if (const auto value = argc == 1 ? numberOf(types[0], argv[0]) : std::nullopt) {
                request = known->request;
                press = *value != 0;
            }
            break;
        case Request::Load:
            if (types == "i") {
                request = known->request;
                argument = argv[0]->i;
            }
            break;
        case Request::State:
        case Request::Loaded:
            if (argc == 0)
                request = known->request;
            break;
        }
    }
    lo_message_free(message);
    if (!request) {
        ignored(QStringLiteral("%1 ,%2 from %3")
                    .arg(QString::fromUtf8(path), QString::fromLatin1(types), from));
        return;
    }
    // A button's release: well-formed, its sender heard, nothing to do.
    noteSender();
    if (press)
        this->request(*request, argument);
}

void OscPlayServer::request(Request request, int argument)
{
    bool done = true;
    switch (request) {
    case Request::Play:
        done = m_commands.play(1);
        break;
    case Request::Stop:
        m_commands.play(0);
        break;
    case Request::Load:
        done = m_commands.load(argument);
        break;
    case Request::State:
        notifyPlay(m_commands.playing());
        break;
    case Request::Loaded:
        if (const std::optional<int> position = m_commands.loaded())
            notifyLoad(*position);
        break;
    }
    if (!done)
        ignored(QStringLiteral("%1 while another page drives the devices")
                    .arg(request == Request::Play ? u"play" : u"load"));
}

void OscPlayServer::noteSender()
{
    if (m_sender.isNull())
        return;
    const qint64 now = m_clock.elapsed();
    const quint64 order = ++m_heardCount;
    auto key = std::make_pair(m_sender.toString(), m_senderPort);
    if (auto it = m_clients.find(key); it != m_clients.end()) {
        it->second.heard = now;
        it->second.order = order;
        return;
    }
    if (m_clients.size() >= std::size_t(MaxClients)) {
        auto oldest = m_clients.begin();
        for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
            if (it->second.order < oldest->second.order)
                oldest = it;
        }
        m_clients.erase(oldest);
    }
    m_clients.emplace(std::move(key), Client{m_sender, m_senderPort, now, order});
}

void OscPlayServer::sendToClients(const char *path, int value)
{
    if (!m_socket || m_clients.empty())
        return;
    const qint64 now = m_clock.elapsed();
    const lo_message message = lo_message_new();
    lo_message_add_int32(message, value);
    size_t size = lo_message_length(message, path);
    QByteArray datagram(qsizetype(size), '\0');
    lo_message_serialise(message, path, datagram.data(), &size);
    lo_message_free(message);
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if (now - it->second.heard > m_clientWindow) {
            it = m_clients.erase(it);
            continue;
        }
        // A client that went away is no reason to stop: the others still get theirs.
        m_socket->writeDatagram(datagram, it->second.address, it->second.port);
        ++it;
    }
}

void OscPlayServer::ignored(const QString &why)
{
    ++m_ignored;
    m_ignoredLog.warn(QStringLiteral("OSC message ignored: %1").arg(why));
}
