#pragma once

#include "show/play/MinuteLog.h"
#include "show/play/RemoteServerSettings.h"
#include "show/play/WebProtocol.h"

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
class QTcpServer;
class QTcpSocket;
class QTimer;
class ShowParams;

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
    struct Entry
    {
        Entry(const QString &n = {}, int d = 0) : name(n), duration(d) {}
        QString name;
        int duration = 0; // seconds
    };
    bool playing = false;
    // The loaded sequence's position in the playlist from 1, 0 when it is not in the playlist,
    // nothing when no sequence is loaded.
    std::optional<int> loaded;
    QString sequence;   // the loaded sequence's name
    double elapsed = 0; // seconds into the loaded sequence
    int duration = 0;   // seconds
    QList<Entry> playlist;
    // The play page's options.
    bool autoLoad = false;
    bool autoPlay = false;
    bool repeat = false;
    QList<Device> devices; // the slots in use
};

// The play page for a browser: a stage manager follows and runs the show from a tablet or a
// phone on the show network. One listening socket serves the page (its own files only, compiled
// into the program) and, at /ws, a WebSocket that carries the state and the commands (API
// version 1, described in the README and in webremote-api.schema.json beside the page).
//
// Everything a client sends is hostile until proven otherwise, so this class speaks HTTP and
// WebSocket itself (WebProtocol.h), holding every connection from its first byte to its last:
// - places are counted by live connections: MaxConnections in all, of which at most MaxClients
//   WebSockets, of which at most MaxReadOnlyClients without a token; when every place is taken a
//   newcomer takes the place of the oldest connection that has not become a WebSocket;
// - a request head must arrive within RequestDeadline and fit HttpRequest::MaxLength (else 408 /
//   431); a connection idle between requests is closed after IdleDeadline;
// - only Host values that name this machine are served, a WebSocket is accepted only from the
//   page's own origin (or one of the operator's "Web Remote Origins"), and no CORS header is
//   ever sent;
// - every byte queued for a client (state, replies, pongs) counts against MaxUnsentOutput, and a
//   client over it is dropped; a client silent for MaxSilence (not even answering the
//   heartbeat's ping) is closed;
// - each kind of refusal is logged at most once a minute.
class WebRemoteServer : public QObject, public RemoteServerSettings
{
    Q_OBJECT
public:
    static constexpr int ApiVersion = 1;
    static constexpr quint16 DefaultPort = 8080;
    static constexpr int MaxClients = 32;
    // Places only a client with a token can take: read-only pages never take the last ones.
    static constexpr int ReservedForToken = 8;
    static constexpr int MaxReadOnlyClients = MaxClients - ReservedForToken;
    // Connections of any kind: WebSockets plus page requests in progress.
    static constexpr int MaxConnections = 64;
    static constexpr qint64 MaxUnsentOutput = 256 * 1024;
    static constexpr int SocketSendBuffer = 64 * 1024;
    // What a connection may hold of its input before the server takes it, so a client that
    // sends more than this at once is held back by the system, not by the program's memory.
    static constexpr qint64 ClientReadBuffer = 16 * 1024;
    static constexpr qsizetype MaxMessageLength = 1024;
    static constexpr qsizetype MaxFrameLength = 4 * 1024;
    // A person taps a few times a second; a script gets the same allowance. Stop is never held.
    static constexpr int MaxMessagesPerSecond = 20;
    // Frames of any kind (pings, fragments) beyond which a client is closed as a flood.
    static constexpr int MaxFramesPerSecond = 10 * MaxMessagesPerSecond;
    static_assert(ClientReadBuffer > qint64(MaxFrameLength));
    static constexpr int MaxWrongTokens = 5; // per address and minute
    // Addresses remembered for the wrong-token limit.
    static constexpr int MaxRememberedAddresses = 1024;
    static constexpr int TickInterval = 1000;    // ms: the elapsed time while playing
    static constexpr int RequestDeadline = 5000; // ms for a whole request head
    static constexpr int IdleDeadline = 5000;    // ms between requests on a kept connection
    static constexpr int HelloDeadline = 5000;   // ms for a newcomer beyond the read-only places
    static constexpr int ClosingDeadline = 2000; // ms for a closing connection to go
    static constexpr int HeartbeatInterval = 5000; // ms without anything sent
    static constexpr int MaxSilence = 30000;       // ms without anything received
    static constexpr int TokenBytes = 24;          // 192 random bits, 32 characters

    // What a client may do.
    enum class Rights { Read, Stop, Control };

    // `params` holds "Web Enable Remote", "Web Remote Port", "Web Remote Bind",
    // "Web Remote Token", "Web Remote Stop Token" and "Web Remote Origins"; `save` is called after
    // each change of them.
    WebRemoteServer(ShowParams &params, const PlayCommands &commands,
                    std::function<void()> save = {}, QObject *parent = nullptr);
    ~WebRemoteServer() override;
    WebRemoteServer(const WebRemoteServer &) = delete;
    WebRemoteServer &operator=(const WebRemoteServer &) = delete;

    // What the page shows; without it the state is empty.
    std::function<WebRemoteState()> State;
    // The clock of the deadlines and the heartbeat, in ms; a steady clock unless set (tests set
    // one they move by hand, and call watch()).
    std::function<qint64()> Clock;
    // The server could not listen; `message` says why. The setting stays as chosen.
    std::function<void(const QString &message)> OnError;

    // --- Settings (with "Web Enable Remote" and "Web Remote Port": see RemoteServerSettings) --
    // The address listened on ("Web Remote Bind"); the loopback address by default, so nothing
    // is reachable from the network until the operator chooses an address. Reopens when enabled.
    void setBindAddress(const QString &address);
    QString bindAddress() const;
    // The token that controls the show ("Web Remote Token"): made the first time the server is
    // enabled, empty before. A stored token that is short or of a single repeated character is
    // too easy to guess and is replaced.
    QString token() const;
    // Replaces the token (with a new one unless given); the clients that controlled the show
    // with the old one are dropped.
    void renewToken(const QString &newToken = makeToken());
    // The optional token that may stop the show and follow it, nothing else ("Web Remote Stop
    // Token"); empty when there is none. Setting it drops the clients that held the old one.
    QString stopToken() const;
    void setStopToken(const QString &newToken);
    // Origins other than the page's own from which a WebSocket is accepted, for integrations
    // ("Web Remote Origins", separated by blanks or commas, such as "http://10.0.0.5:8000").
    QStringList allowedOrigins() const;
    // Kept separated by commas; the clients already connected stay.
    void setAllowedOrigins(const QStringList &origins);
    // The page's address with the token, for the operator to open on a tablet. A server bound
    // to every address shows the first address of this machine on the network.
    QString pageAddress() const { return pageAddress(token()); }
    QString pageAddress(const QString &withToken) const;

    bool isListening() const;
    quint16 listeningPort() const;
    int clientCount() const;
    // Live connections of any kind, WebSockets and page requests.
    int connectionCount() const { return int(m_connections.size()); }

    // --- What the page tells the clients -----------------------------------------------------
    // Something shown changed: the clients get the members that differ from what they had.
    void notifyChanged();
    // How many such messages went to the clients so far (for measurements).
    qint64 stateMessagesSent() const { return m_stateMessages; }
    // One tick of the once-a-second timer (tests call it directly).
    void tick() { notifyChanged(); }
    // One round of the deadlines and the heartbeat (tests call it directly).
    void watch();

    static QString makeToken();
    // A token a person could guess: too short, or one character repeated.
    static bool weakToken(const QString &token);
    // Equal texts, in a time that depends on `expected`'s length only.
    static bool sameToken(QByteArrayView expected, QByteArrayView given);
    static QJsonObject toJson(const WebRemoteState &state);

private:
    struct Connection;

    void open() override;
    void close() override;
    bool listening() const override { return isListening(); }
    void ensureToken();

    // --- connections ---------------------------------------------------------------------------
    void acceptConnections();
    void readable(QTcpSocket *socket);
    void readHttp(Connection &c);
    void answerHttp(Connection &c, const HttpRequest &request);
    void respond(Connection &c, int status, const QByteArray &fields = {},
                 const QByteArray &body = {}, bool headOnly = false, bool keepAlive = false);
    void upgrade(Connection &c, const HttpRequest &request);
    void readWebSocket(Connection &c);
    // Tells a WebSocket client why it is refused (an error code) and closes it.
    void refuseClient(Connection &c, const QString &code);
    // Queues bytes for the client; false when the client was dropped for not taking them.
    bool send(Connection &c, const QByteArray &bytes);
    bool sendJson(Connection &c, const QJsonObject &object);
    // Ends the connection: a WebSocket is sent a close frame first, a connection is cut at once
    // when `atOnce`.
    void finish(Connection &c, quint16 code = 0, const QString &reason = {}, bool atOnce = false);
    void forget(QTcpSocket *socket);
    Connection *find(QTcpSocket *socket);
    qint64 now() const { return Clock ? Clock() : m_clock.elapsed(); }
    // This machine's addresses and names, looked up again now and then.
    void refreshOwnNames();
    bool hostServed(const QByteArray &host) const;
    bool originAllowed(const QByteArray &origin, const QByteArray &host) const;
    void refused(const QString &kind, const QString &text);

    // --- the API -------------------------------------------------------------------------------
    void admit(Connection &c, Rights rights);
    void receive(Connection &c, const QByteArray &message);
    void reply(Connection &c, const QJsonValue &id, const QString &error = {},
               const QString &message = {}, const QJsonObject &extra = {});
    void setRights(Connection &c, Rights rights);
    QJsonObject wholeState(const Connection &c) const;
    void sendToAll(const QJsonObject &object);
    // The rights `given` grants, or nothing (and why, as an error code) when it grants none.
    std::optional<Rights> rightsOf(const QString &given, const QString &from, QString *refusal);
    // Drops the clients holding `rights`, as when their token changes.
    void dropHolders(Rights rights);
    bool allowTokenFrom(const QString &address) const;
    void noteWrongToken(const QString &address);
    int clientsWith(Rights rights) const;

    const PlayCommands &m_commands;
    QTcpServer *m_listener = nullptr;
    QTimer *m_tick;
    QTimer *m_watch;
    std::map<QTcpSocket *, std::unique_ptr<Connection>> m_connections;
    // Connections already forgotten, kept until the event loop's next turn: whoever was working
    // on one when it went can still look at it.
    std::vector<std::unique_ptr<Connection>> m_gone;
    quint64 m_nextSerial = 0;
    QJsonObject m_sent; // the state the clients have
    qint64 m_stateMessages = 0;
    struct Attempts
    {
        qint64 windowStart = 0;
        int wrong = 0;
    };
    std::map<QString, Attempts> m_attempts;
    QElapsedTimer m_clock;
    std::map<QString, MinuteLog> m_refusals; // one log per kind of refusal
    QList<QHostAddress> m_ownAddresses;
    QStringList m_ownNames;
    qint64 m_ownNamesAt = -1;
};
