#pragma once

#include "show/play/MinuteLog.h"
#include "show/play/RemoteServerSettings.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcOsc)

class PlayCommands;
class QUdpSocket;
class ShowParams;

// The play panel's OSC remote: the same commands as the TCP remote server, for lighting and
// show-control desks that speak OSC over UDP.
//
// Requests (OSC 1.0 messages, alone or in bundles; anything else is ignored with one log line):
//   /scenora/play [n]    starts the loaded sequence when it is not playing
//   /scenora/stop [n]    stops it when playing
//   /scenora/load i      selects playlist entry i (from 1) and loads it as the TCP "iL" does
//   /scenora/state       answered /scenora/playing i (1 playing, 0 not)
//   /scenora/loaded      answered /scenora/loaded i (the loaded entry's position, 0 when it is
//                        not in the playlist); no answer when nothing is loaded
// The optional n of play and stop is what button apps send: a number (int32, int64, float or
// double), non-zero on press, which acts, and zero on release, which does nothing.
// Otherwise arguments must have exactly these types: a float where an int is expected is a
// wrong message, not a rounded one. A bundle's messages act at once, whatever its time tag.
//
// Feedback goes, like the TCP server's answers, to every client: here, every address that sent
// a request within the last minute (ClientWindow), from the server's own port, so a client sees
// it coming from where it sends. At most MaxClients addresses are remembered; a newcomer beyond
// them replaces the one heard longest ago. The panel reports its own changes through notifyPlay
// and notifyLoad.
//
// The server listens on the address of the settings ("OSC Remote Bind"), this computer only
// (127.0.0.1) unless the operator chooses a network. Datagrams are read on the event loop as
// they arrive, at most ReadBurst per turn so a flood never holds the window up. Nothing a sender
// does makes memory grow: each datagram is read into a fixed buffer, bundles nest at most
// MaxBundleDepth deep, and the remembered clients are bounded.
class OscPlayServer : public QObject, public RemoteServerSettings
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 9000;
    static constexpr QLatin1StringView DefaultBind{"127.0.0.1"};
    static constexpr int MaxClients = 256;
    static constexpr int ClientWindow = 60 * 1000; // ms
    static constexpr int ReadBurst = 256;
    static constexpr int MaxDatagram = 65536;
    static constexpr int MaxBundleDepth = 8;

    // `params` holds "OSC Enable Remote", "OSC Remote Port" and "OSC Remote Bind"; `save` is
    // called after each change of them (without it the file is saved directly and a failure
    // only logged).
    OscPlayServer(ShowParams &params, const PlayCommands &commands, std::function<void()> save = {},
                  QObject *parent = nullptr);
    ~OscPlayServer() override;
    OscPlayServer(const OscPlayServer &) = delete;
    OscPlayServer &operator=(const OscPlayServer &) = delete;

    // The server could not listen on its port; `message` says why. The setting stays as chosen.
    std::function<void(const QString &message)> OnError;

    // Settings ("OSC Enable Remote", "OSC Remote Port", "OSC Remote Bind"): see
    // RemoteServerSettings.

    bool isListening() const { return m_socket != nullptr; }
    // The port actually listened on (the system's choice for port 0); 0 when not listening.
    quint16 listeningPort() const;
    // Clients heard within the window.
    int clientCount() const;
    // Messages ignored since the server was made: malformed, unknown or wrongly typed.
    quint64 ignoredCount() const { return m_ignored; }
    // For tests: how long a client counts as present after its last request, in ms.
    void setClientWindow(int ms) { m_clientWindow = ms; }

    // One datagram as it arrived from `sender`, port `senderPort`: what the socket does with
    // each one it reads (the fuzz target feeds them here directly).
    void handleDatagram(QByteArrayView datagram, const QHostAddress &sender, quint16 senderPort);

    // --- What the panel tells the clients ----------------------------------------------------
    void notifyPlay(bool playing);
    // The panel loaded the sequence at `position` of the playlist (0: not in it).
    void notifyLoad(int position);

private:
    struct Client
    {
        QHostAddress address; // where feedback goes
        quint16 port = 0;
        qint64 heard = 0;  // ms on m_clock of its last request
        quint64 order = 0; // orders the last requests of clients heard in the same ms
    };
    enum class Request { Play, Stop, Load, State, Loaded };

    void open() override;
    void close() override;
    bool listening() const override { return isListening(); }
    quint16 boundPort() const override { return listeningPort(); }
    void readDatagrams();
    void handleElement(QByteArrayView data, int depth);
    void handleBundle(QByteArrayView data, int depth);
    void handleMessage(QByteArrayView data);
    // Remembers the sender of the datagram being handled as a client.
    void noteSender();
    void sendToClients(const char *path, int value);
    void ignored(const QString &why);
    // A well-formed request: its sender becomes a client, then the command runs. `argument` is
    // the entry of a load.
    void request(Request request, int argument);

    const PlayCommands &m_commands;
    QUdpSocket *m_socket = nullptr;
    std::vector<char> m_buffer;
    // The sender of the datagram being handled.
    QHostAddress m_sender;
    quint16 m_senderPort = 0;
    std::map<std::pair<QString, quint16>, Client> m_clients;
    QElapsedTimer m_clock;
    int m_clientWindow = ClientWindow;
    quint64 m_ignored = 0;
    MinuteLog m_ignoredLog{1, &lcOsc};
    quint64 m_heardCount = 0;
    quint64 m_closings = 0; // a request that closes the server ends the bundle it came in
};
