#include "OscPlayServer.h"

#include "show/ShowParams.h"
#include "show/play/PlayCommands.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <lo/lo.h>

#include <utility>

Q_LOGGING_CATEGORY(lcOsc, "scenora.osc")

namespace {

constexpr QLatin1StringView EnableKey("OSC Enable Remote");
constexpr QLatin1StringView PortKey("OSC Remote Port");

// The library reports a malformed datagram, and a failure to open, through a handler without a
// user pointer: it only ever runs inside a call this server makes, which names itself here.
thread_local OscPlayServer *t_calling = nullptr;
thread_local QString t_lastError;

struct Calling
{
    explicit Calling(OscPlayServer *server) : previous(t_calling) { t_calling = server; }
    ~Calling() { t_calling = previous; }
    OscPlayServer *previous;
};

// Where a message came from: its host and port as text, both null when unknown.
struct Source
{
    const char *host = nullptr;
    const char *port = nullptr;
};

Source sourceOf(lo_message message)
{
    const lo_address source = message ? lo_message_get_source(message) : nullptr;
    const char *host = source ? lo_address_get_hostname(source) : nullptr;
    const char *port = source ? lo_address_get_port(source) : nullptr;
    return host && port ? Source{host, port} : Source{};
}

QString describe(const Source &source)
{
    return source.host ? QStringLiteral("%1:%2").arg(QString::fromUtf8(source.host),
                                                     QString::fromUtf8(source.port))
                       : QStringLiteral("an unknown sender");
}

} // namespace

OscPlayServer::OscPlayServer(ShowParams &params, const PlayCommands &commands,
                             std::function<void()> save, QObject *parent)
    : QObject(parent), RemoteServerSettings(params,
                                            {EnableKey, PortKey, &ShowParams::OscEnableRemote,
                                             &ShowParams::OscRemotePort, DefaultPort},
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
    return m_server ? quint16(lo_server_get_port(lo_server(m_server))) : 0;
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
    const QByteArray portText = QByteArray::number(port());
    lo_server server = nullptr;
    t_lastError.clear();
    {
        const Calling calling(this);
        // Port 0 leaves the choice to the system, as it does for the TCP server.
        server = lo_server_new_with_proto(
            port() == 0 ? nullptr : portText.constData(), LO_UDP,
            [](int, const char *message, const char *where) {
                t_lastError = QString::fromUtf8(message ? message : "");
                if (where && *where)
                    t_lastError += QStringLiteral(" (%1)").arg(QString::fromUtf8(where));
                if (t_calling && t_calling->m_server)
                    t_calling->ignored(t_lastError);
            });
    }
    if (!server) {
        const QString message = t_lastError.isEmpty()
                                    ? QStringLiteral("cannot listen on UDP port %1").arg(port())
                                    : t_lastError;
        if (OnError)
            OnError(message);
        else
            qCWarning(lcOsc, "OSC server, port %u: %s", unsigned(port()), qPrintable(message));
        return;
    }
    m_server = server;
    // An int is an int: a float or a string where one is expected is a wrong message.
    lo_server_enable_coercion(server, 0);
    addMethods();
    m_notifier =
        new QSocketNotifier(qintptr(lo_server_get_socket_fd(server)), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &OscPlayServer::readDatagrams);
}

void OscPlayServer::addMethods()
{
    static constexpr struct
    {
        const char *path;
        const char *types;
        Request request;
    } Methods[] = {
        {"/scenora/play", "", Request::Play},     {"/scenora/stop", "", Request::Stop},
        {"/scenora/load", "i", Request::Load},    {"/scenora/state", "", Request::State},
        {"/scenora/loaded", "", Request::Loaded},
    };
    static_assert(std::size(Methods) == std::tuple_size_v<decltype(m_methods)>);
    const lo_server server = lo_server(m_server);
    // A handler returning 0 has dealt with the message; the catch-all below sees only the rest.
    for (std::size_t i = 0; i < std::size(Methods); ++i) {
        m_methods[i] = {this, Methods[i].request};
        lo_server_add_method(
            server, Methods[i].path, Methods[i].types,
            [](const char *, const char *, lo_arg **argv, int argc, lo_message message,
               void *user) {
                const Method &method = *static_cast<const Method *>(user);
                method.server->request(method.request, message, argc > 0 ? argv[0]->i : 0);
                return 0;
            },
            &m_methods[i]);
    }
    lo_server_add_method(
        server, nullptr, nullptr,
        [](const char *path, const char *types, lo_arg **, int, lo_message message, void *user) {
            static_cast<OscPlayServer *>(user)->ignored(
                QStringLiteral("%1 ,%2 from %3")
                    .arg(QString::fromUtf8(path ? path : ""),
                         QString::fromLatin1(types ? types : ""), describe(sourceOf(message))));
            return 0;
        },
        this);
}

void OscPlayServer::request(Request request, void *message, int argument)
{
    noteSender(message);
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

void OscPlayServer::close()
{
    delete m_notifier;
    m_notifier = nullptr;
    while (!m_clients.empty())
        forgetClient(m_clients.begin());
    if (m_server)
        lo_server_free(lo_server(m_server));
    m_server = nullptr;
}

void OscPlayServer::readDatagrams()
{
    const Calling calling(this);
    // The notifier fires again while datagrams wait, so a flood is taken a burst per turn of
    // the event loop. A handler may close the server (a command that ends in a settings change).
    for (int n = 0; n < ReadBurst && m_server; ++n) {
        if (lo_server_recv_noblock(lo_server(m_server), 0) <= 0)
            break;
    }
}

void OscPlayServer::noteSender(void *message)
{
    const auto [host, port] = sourceOf(lo_message(message));
    if (!host)
        return;
    const qint64 now = m_clock.elapsed();
    const quint64 order = ++m_heardCount;
    std::string key = std::string(host) + '\n' + port;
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
        forgetClient(oldest);
    }
    const lo_address address = lo_address_new(host, port);
    if (!address)
        return;
    m_clients.emplace(std::move(key), Client{address, now, order});
}

void OscPlayServer::forgetClient(std::map<std::string, Client>::iterator it)
{
    lo_address_free(lo_address(it->second.address));
    m_clients.erase(it);
}

void OscPlayServer::sendToClients(const char *path, int value)
{
    if (!m_server || m_clients.empty())
        return;
    const qint64 now = m_clock.elapsed();
    lo_message message = lo_message_new();
    lo_message_add_int32(message, value);
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if (now - it->second.heard > m_clientWindow) {
            forgetClient(it++);
            continue;
        }
        // A client that went away is no reason to stop: the others still get theirs.
        lo_send_message_from(lo_address(it->second.address), lo_server(m_server), path, message);
        ++it;
    }
    lo_message_free(message);
}

void OscPlayServer::ignored(const QString &why)
{
    ++m_ignored;
    qCWarning(lcOsc, "OSC message ignored: %s", qPrintable(why));
}
