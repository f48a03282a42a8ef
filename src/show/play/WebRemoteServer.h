#pragma once

#include "show/play/RemoteServerSettings.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class PlayCommands;
class QTimer;
class QWebSocket;
class ShowParams;
class WebRemoteHttp;
class WebRemoteTcp;

// What the web remote shows of the play page.
struct WebRemoteState
{
    struct Device
    {
        int slot = 0;
        QString name;
        QString family; // "Rivo" or "Duna"
        bool connected = false;
        bool ready = false;
        bool lost = false; // left the running show; back in once it is ready again
    };
    bool playing = false;
    // The loaded sequence's position in the playlist from 1, 0 when it is not in the playlist,
    // nothing when no sequence is loaded.
    std::optional<int> loaded;
    QString sequence;   // the loaded sequence's name
    double elapsed = 0; // seconds into the loaded sequence
    int duration = 0;   // seconds
    QStringList playlist;
    QList<Device> devices; // the slots in use
};

// Logs a kind of event at most `perMinute` times a minute; the next line after a quiet spell
// says how many were left out.
class MinuteLog
{
public:
    explicit MinuteLog(int perMinute) : m_perMinute(perMinute) {}
    void warn(const QString &text);

private:
    QElapsedTimer m_window;
    int m_perMinute;
    int m_logged = 0;
    int m_left = 0;
};

// The play page for a browser: a stage manager follows and runs the show from a tablet or a
// phone on the show network. An HTTP server serves the page (its own files only, compiled into
// the program) and, on the same port, a WebSocket at /ws carries the state and the commands.
//
// The server sends JSON objects in text messages: the whole state on connection, then only the
// members that changed, whenever the page notifies a change, and once a second (the elapsed time
// while playing, the devices' links at any time):
//   {"control":true,"playing":1,"loaded":2,"sequence":"Opening","elapsed":12.3,"duration":60,
//    "playlist":["Opening","Interval"],
//    "devices":[{"slot":1,"name":"Stage left","family":"Rivo","connected":true,"ready":true}]}
// "control" (first message only) says whether this client may send commands; "loaded" is null
// when nothing is loaded and 0 when the loaded sequence is not in the playlist.
// The client sends {"cmd":"play"}, {"cmd":"stop"} or {"cmd":"load","entry":n} (entry from 1,
// as the TCP remote's nL); a refusal is answered {"error":"..."}. The effect shows in the state
// that follows. They go through the page's PlayCommands, as the TCP and OSC remotes' do.
//
// Access: a client that connects with the right token (/ws?token=...) controls the show, one
// without a token only follows it. A wrong token closes the connection; past MaxWrongTokens a
// minute from one address, every connection with a token from that address is refused until
// the minute is out, so guessing gains nothing. Tokens are compared in constant time.
//
// Bounds: at most MaxClients WebSockets (a newcomer beyond them is told and closed) and
// MaxConnections connections of any kind; a client holding more than MaxUnsentOutput bytes not
// taken by the network is dropped; a message longer than MaxMessageLength, or not one of the
// commands above, or beyond MaxMessagesPerSecond from one client, is ignored with a log line (at
// most a few a minute; a frame beyond MaxFrameLength closes the connection, as the WebSocket
// library does). So no client can make memory grow or hold the event loop up for long.
class WebRemoteServer : public QObject, public RemoteServerSettings
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 8080;
    static constexpr int MaxClients = 32;
    // WebSockets plus page requests in progress.
    static constexpr int MaxConnections = 64;
    static constexpr qint64 MaxUnsentOutput = 256 * 1024;
    static constexpr int SocketSendBuffer = 64 * 1024;
    // What a connection may hold of its input before the server takes it: a page request is a
    // few hundred bytes, a WebSocket frame at most MaxFrameLength. A client that sends more
    // than this at once is held back by the system instead of filling the program's memory, and
    // what one turn of the event loop takes from one client stays small.
    static constexpr qint64 ClientReadBuffer = 16 * 1024;
    static constexpr qsizetype MaxMessageLength = 1024;
    static constexpr quint64 MaxFrameLength = 4 * 1024;
    // A person taps a few times a second; a script gets the same allowance.
    static constexpr int MaxMessagesPerSecond = 20;
    static_assert(ClientReadBuffer > qint64(MaxFrameLength));
    static constexpr int MaxWrongTokens = 5; // per address and minute
    // Addresses remembered for the wrong-token limit.
    static constexpr int MaxRememberedAddresses = 1024;
    static constexpr int TickInterval = 1000; // ms
    static constexpr int TokenBytes = 24;     // 192 random bits, 32 characters

    // `params` holds "Web Enable Remote", "Web Remote Port", "Web Remote Bind" and
    // "Web Remote Token"; `save` is called after each change of them.
    WebRemoteServer(ShowParams &params, const PlayCommands &commands,
                    std::function<void()> save = {}, QObject *parent = nullptr);
    ~WebRemoteServer() override;
    WebRemoteServer(const WebRemoteServer &) = delete;
    WebRemoteServer &operator=(const WebRemoteServer &) = delete;

    // What the page shows; without it the state is empty.
    std::function<WebRemoteState()> State;
    // The server could not listen; `message` says why. The setting stays as chosen.
    std::function<void(const QString &message)> OnError;

    // --- Settings (with "Web Enable Remote" and "Web Remote Port": see RemoteServerSettings) --
    // The address listened on ("Web Remote Bind"); the loopback address by default, so nothing
    // is reachable from the network until the operator chooses an address. Reopens when enabled.
    void setBindAddress(const QString &address);
    QString bindAddress() const;
    // The token that controls the show ("Web Remote Token"): made the first time the server is
    // enabled, empty before.
    QString token() const;
    // Replaces the token (with a new one unless given); the clients that controlled the show
    // with the old one are dropped.
    void renewToken(const QString &newToken = makeToken());
    // The page's address with the token, for the operator to open on a tablet. A server bound
    // to every address shows the first address of this machine on the network.
    QString pageAddress() const { return pageAddress(token()); }
    QString pageAddress(const QString &withToken) const;

    bool isListening() const;
    quint16 listeningPort() const;
    int clientCount() const { return int(m_clients.size()); }
    // Connections of any kind, WebSockets and page requests.
    int connectionCount() const;

    // --- What the page tells the clients -----------------------------------------------------
    // Something shown changed: the clients get the members that differ from what they had.
    void notifyChanged();
    // One tick of the once-a-second timer (tests call it directly).
    void tick() { notifyChanged(); }

    static QString makeToken();
    // Equal texts, in a time that depends on `expected`'s length only.
    static bool sameToken(QByteArrayView expected, QByteArrayView given);
    static QJsonObject toJson(const WebRemoteState &state);

private:
    struct Client
    {
        bool control = false;
        qint64 secondStart = 0; // ms on m_clock
        int messages = 0;       // within the second from secondStart
    };
    struct Attempts
    {
        qint64 windowStart = 0;
        int wrong = 0;
    };

    void open() override;
    void close() override;
    bool listening() const override { return isListening(); }
    void acceptWebSockets();
    std::vector<WebRemoteTcp *> listeners() const; // the listening socket, once open
    void admit(std::unique_ptr<QWebSocket> socket);
    // Closes a newcomer with a reason it can show.
    void refuse(QWebSocket *socket, const QString &reason);
    void dropClient(QWebSocket *socket);
    void receive(QWebSocket *socket, const QString &message);
    void ignored(QWebSocket *socket, const QString &why);
    void reply(QWebSocket *socket, const QJsonObject &object);
    void sendToAll(const QByteArray &text);
    // Drops those of `sockets` that hold more than MaxUnsentOutput bytes not yet sent.
    void dropThoseBehind(const std::vector<QWebSocket *> &sockets);
    // Counts a wrong token from `address`; true while the address is within its allowance.
    bool allowTokenFrom(const QString &address) const;
    void noteWrongToken(const QString &address);
    void ensureToken();

    const PlayCommands &m_commands;
    std::unique_ptr<WebRemoteHttp> m_http;
    QTimer *m_tick;
    std::map<QWebSocket *, Client> m_clients;
    QJsonObject m_sent; // the state the clients have
    std::map<QString, Attempts> m_attempts;
    QElapsedTimer m_clock;
    MinuteLog m_refusals{1};
    MinuteLog m_malformed{10};
};
