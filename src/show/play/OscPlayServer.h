#pragma once

#include "show/play/RemoteServerSettings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <string>

class PlayCommands;
class QSocketNotifier;
class ShowParams;

// The play panel's OSC remote: the same commands as the TCP remote server, for lighting and
// show-control desks that speak OSC over UDP.
//
// Requests (OSC 1.0 messages; anything else is ignored with one log line):
//   /scenora/play        starts the loaded sequence when it is not playing
//   /scenora/stop        stops it when playing
//   /scenora/load i      selects playlist entry i (from 1) and loads it as the TCP "iL" does
//   /scenora/state       answered /scenora/playing i (1 playing, 0 not)
//   /scenora/loaded      answered /scenora/loaded i (the loaded entry's position, 0 when it is
//                        not in the playlist); no answer when nothing is loaded
// Arguments must have exactly these types: a float where an int is expected is a wrong message,
// not a rounded one.
//
// Feedback goes, like the TCP server's answers, to every client: here, every address that sent
// a request within the last minute (ClientWindow), from the server's own port, so a client sees
// it coming from where it sends. At most MaxClients addresses are remembered; a newcomer beyond
// them replaces the one heard longest ago. The panel reports its own changes through notifyPlay
// and notifyLoad.
//
// Datagrams are read on the event loop as they arrive, at most ReadBurst per turn so a flood
// never holds the window up. Nothing a sender does makes memory grow: each datagram is read into
// a fixed buffer, and the remembered clients are bounded.
class OscPlayServer : public QObject, public RemoteServerSettings
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 9000;
    static constexpr int MaxClients = 256;
    static constexpr int ClientWindow = 60 * 1000; // ms
    static constexpr int ReadBurst = 256;

    // `params` holds "OSC Enable Remote" and "OSC Remote Port"; `save` is called after each
    // change of them (without it the file is saved directly and a failure only logged).
    OscPlayServer(ShowParams &params, const PlayCommands &commands, std::function<void()> save = {},
                  QObject *parent = nullptr);
    ~OscPlayServer() override;
    OscPlayServer(const OscPlayServer &) = delete;
    OscPlayServer &operator=(const OscPlayServer &) = delete;

    // The server could not listen on its port; `message` says why. The setting stays as chosen.
    std::function<void(const QString &message)> OnError;

    // Settings ("OSC Enable Remote", "OSC Remote Port"): see RemoteServerSettings.

    bool isListening() const { return m_server != nullptr; }
    // The port actually listened on (the system's choice for port 0); 0 when not listening.
    quint16 listeningPort() const;
    // Clients heard within the window.
    int clientCount() const;
    // Messages ignored since the server was made: malformed, unknown or wrongly typed.
    quint64 ignoredCount() const { return m_ignored; }
    // For tests: how long a client counts as present after its last request, in ms.
    void setClientWindow(int ms) { m_clientWindow = ms; }

    // --- What the panel tells the clients ----------------------------------------------------
    void notifyPlay(bool playing);
    // The panel loaded the sequence at `position` of the playlist (0: not in it).
    void notifyLoad(int position);

private:
    struct Client
    {
        void *address = nullptr; // where feedback goes
        qint64 heard = 0;        // ms on m_clock of its last request
        quint64 order = 0;       // orders the last requests of clients heard in the same ms
    };

    void open() override;
    void close() override;
    bool listening() const override { return isListening(); }
    void readDatagrams();
    // Remembers the sender of `message` as a client.
    void noteSender(void *message);
    void forgetClient(std::map<std::string, Client>::iterator it);
    void sendToClients(const char *path, int value);
    void ignored(const QString &why);

    enum class Request { Play, Stop, Load, State, Loaded };
    // What the library hands back with a message of one of the server's paths.
    struct Method
    {
        OscPlayServer *server = nullptr;
        Request request = Request::Play;
    };

    void addMethods();
    // A well-formed request: its sender becomes a client, then the command runs. `argument` is
    // the entry of a load.
    void request(Request request, void *message, int argument);

    const PlayCommands &m_commands;
    void *m_server = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    std::array<Method, 5> m_methods{};
    std::map<std::string, Client> m_clients;
    QElapsedTimer m_clock;
    int m_clientWindow = ClientWindow;
    quint64 m_ignored = 0;
    quint64 m_heardCount = 0;
};
