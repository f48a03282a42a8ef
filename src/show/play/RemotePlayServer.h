#pragma once

#include "show/play/RemoteServerSettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

class QTcpServer;
class QTcpSocket;
class PlayCommands;
class ShowParams;

// The play panel's remote control: a TCP server that lets several clients start and stop
// the loaded sequence, choose the playlist entry to load and ask for the current state.
//
// Wire format, ASCII lines ending in CR LF both ways. A request is an optional signed decimal
// argument followed by a command letter:
//   nP   n > 0 starts the loaded sequence when it is not playing, n <= 0 stops it when playing
//   P    answered "PLAY1" while playing, "PLAY0" otherwise
//   nL   selects playlist entry n (from 1) and, when not playing and n is not the loaded
//        entry, loads it; an entry outside the playlist does nothing
//   L    answered "LOAD" + the loaded entry's position (0: loaded but not in the playlist);
//        no answer when nothing is loaded
// Anything else is answered "ERROR0". The panel reports its own changes through notifyPlay
// and notifyLoad. Every answer and notification goes to every connected client, and only while
// the server is enabled.
//
// The server knows nothing of the panel's widgets: it acts through the panel's PlayCommands,
// which the OSC server shares, so both remotes have the same effect.
//
// Each client has its own pending input, so one client's half-sent line never joins another
// client's request. A client whose pending line passes MaxLineLength bytes without CR LF is
// answered "ERROR0" once and the rest of that line is thrown away up to its CR LF.
//
// Every answer goes to every client, so clients that do not read would otherwise keep the whole
// conversation in memory, once each. The server holds at most MaxClients clients (a connection
// beyond them is closed as soon as it is accepted) and bounds the answers not yet taken by the
// network: a client with more than MaxUnsentOutput bytes of them is disconnected, and when all
// clients together pass MaxTotalUnsentOutput, the ones with the most unsent (those that read
// least) are disconnected, the worst first, until the total fits again. A client that keeps up
// is never disconnected for the others. No client, and no number of them, can make the
// program's memory grow without bound.
class RemotePlayServer : public QObject, public RemoteServerSettings
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 15000;
    // Bytes taken from a client per read; reading goes on while the client has more.
    static constexpr qint64 ReadChunk = 5001;
    // No request comes anywhere near this; a longer line is refused before it is complete.
    static constexpr qsizetype MaxLineLength = 4096;
    // What Qt keeps of a client's input before this server takes it: a read and a bit. A client
    // that sends megabytes at once leaves them with the system, which holds back the sender,
    // instead of in the program's memory.
    static constexpr qint64 ClientReadBuffer = ReadChunk + MaxLineLength;
    // Clients served at once. A show is run from a handful of consoles and control systems; the
    // limit only stops a runaway script or a port scan from holding connections without end.
    static constexpr int MaxClients = 64;
    // Answers not yet taken by one client; far more than a client that reads ever leaves behind.
    static constexpr qint64 MaxUnsentOutput = 1024 * 1024;
    // Answers not yet taken by all clients together. An answer is at most 17 bytes: a few
    // consoles that read never come near it, even during a burst of thousands of requests.
    static constexpr qint64 MaxTotalUnsentOutput = 8 * 1024 * 1024;
    // A client with no more than this unsent is at most a burst of a few thousand answers
    // behind: it keeps up and is never disconnected to bring the total back within its bound.
    static constexpr qint64 SmallUnsentOutput = 64 * 1024;
    // The system's send buffer of each client connection. The answers are small and few, so
    // this is plenty for a client that reads, while a client that does not read cannot park
    // megabytes in the system, unseen by the bounds above.
    static constexpr int SocketSendBuffer = 64 * 1024;
    // Clients that keep up can never fill the total by themselves, so whenever the total is
    // passed there is a client that does not keep up to disconnect.
    static_assert(MaxClients * SmallUnsentOutput < MaxTotalUnsentOutput);
    static_assert(SmallUnsentOutput < MaxUnsentOutput && MaxUnsentOutput < MaxTotalUnsentOutput);

    static constexpr QLatin1StringView DefaultBind{"0.0.0.0"}; // every IPv4 network, as always

    // `params` holds the settings ("Play Enable Remote", "Play Remote Port", "Play Remote
    // Bind"); `save` is
    // called after each change of them, so the owner saves the file and can report a failure.
    // Without `save` the file is saved directly and a failure only logged.
    RemotePlayServer(ShowParams &params, const PlayCommands &commands,
                     std::function<void()> save = {}, QObject *parent = nullptr);
    ~RemotePlayServer() override;
    RemotePlayServer(const RemotePlayServer &) = delete;
    RemotePlayServer &operator=(const RemotePlayServer &) = delete;

    // The server could not listen on its port; `message` is the socket's reason. The setting
    // stays as chosen.
    std::function<void(const QString &message)> OnError;

    // --- Settings ("Play Enable Remote", "Play Remote Port", "Play Remote Bind"): see
    // RemoteServerSettings; every IPv4 network by default, so existing clients keep working.

    bool isListening() const;
    // The port actually listened on (the system's choice for port 0); 0 when not listening.
    quint16 listeningPort() const;
    int clientCount() const { return int(m_clients.size()); }
    // Bytes of answers held for the clients, not yet taken by the network; never more than
    // MaxTotalUnsentOutput once an answer has been sent.
    qint64 unsentOutput() const;

    // --- What the panel tells the clients ----------------------------------------------------
    // The panel set its playing state: "PLAY1" / "PLAY0".
    void notifyPlay(bool playing);
    // The panel loaded the sequence at `position` of the playlist (0: not in it): "LOAD" + n.
    void notifyLoad(int position);

private:
    struct Client
    {
        QByteArray pending;      // received bytes not yet consumed
        bool discarding = false; // inside an overlong line, dropping it up to its CR LF
        bool reading = false;    // its input is being handled (guards against re-entry)
    };

    void open() override;
    void close() override;
    bool listening() const override { return isListening(); }
    quint16 boundPort() const override { return listeningPort(); }
    void acceptClients();
    void dropClient(QTcpSocket *socket);
    void dropAllClients();
    void readClient(QTcpSocket *socket);
    // Handles every complete line of the client's pending input; false when the client went
    // away meanwhile.
    bool handleLines(QTcpSocket *socket);
    void handleRequest(QByteArrayView line);
    void send(QByteArrayView text);
    // Disconnects the clients that hold too many unsent answers, by their own bound and then,
    // the most unsent first, until the total is within its bound.
    void enforceOutputBounds();

    const PlayCommands &m_commands;
    QTcpServer *m_server;
    std::map<QTcpSocket *, Client> m_clients;
};
