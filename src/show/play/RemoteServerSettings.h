#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QtGlobal>

#include <functional>

class ShowParams;

// What the remote servers (TCP, OSC and web) share about their settings: a port, an on / off
// switch and the address listened on, kept in the show parameter file under the server's own
// keys, applied at start-up and stored and saved at every change. The server opens and closes
// its socket.
class RemoteServerSettings
{
public:
    struct Keys
    {
        QLatin1StringView enable; // "1" enables, anything else disables
        QLatin1StringView port;
        // How the show parameters read the two keys (the port falls back to its default).
        bool (ShowParams::*storedEnable)() const;
        int (ShowParams::*storedPort)() const;
        quint16 defaultPort;
        // The address key and the address used while it is missing; a server without them
        // listens where it chooses itself.
        QLatin1StringView bind{};
        QLatin1StringView defaultBind{};
    };

    RemoteServerSettings(const RemoteServerSettings &) = delete;
    RemoteServerSettings &operator=(const RemoteServerSettings &) = delete;

    // Start of the program: the stored port (the default when it is missing or not a port),
    // then enabled when the stored switch is exactly "1"; both are applied, stored and saved.
    void applyStoredSettings();
    // Opens the server (keeping it open when it already listens) or closes it, dropping every
    // client; stores the switch as "1" / "0" and saves.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Closes the server (dropping every client), takes the port, reopens when enabled, stores
    // the port and saves.
    void setPort(quint16 port);
    quint16 port() const { return m_port; }
    // The address listened on, an IP address as text ("0.0.0.0": every IPv4 network of this
    // computer); the default while none is stored. Setting it closes the server, stores and
    // saves the address and reopens when enabled.
    QString bindAddress() const;
    void setBindAddress(const QString &address);
    // "127.0.0.1:9000" while listening (with the port actually listened on), empty otherwise.
    QString listeningOn() const;
    // "address:port", with brackets around an IPv6 address.
    static QString hostPort(const QString &address, quint16 port);

protected:
    // `save` is called after each change (the owner saves the file and can report a failure);
    // without it the file is saved directly and a failure only logged.
    RemoteServerSettings(ShowParams &params, Keys keys, std::function<void()> save);
    ~RemoteServerSettings() = default;

    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool listening() const = 0;
    // The port listened on (the system's choice for port 0).
    virtual quint16 boundPort() const { return m_port; }

    ShowParams &m_params;
    // Sets `key` in the show parameters and saves them.
    void store(QLatin1StringView key, const QString &value);

private:
    Keys m_keys;
    std::function<void()> m_save;
    quint16 m_port;
    bool m_enabled = false;
};
