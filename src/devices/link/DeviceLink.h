#pragma once

#include "devices/link/LinkTypes.h"
#include "devices/link/NetworkSettings.h"
#include "devices/link/ReportLine.h"
#include "devices/transport/SerialTransport.h"
#include "devices/transport/TcpTransport.h"
#include "devices/transport/UdpTransport.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

// What every device driver shares, whatever its family: the three transports, the receive
// buffer and its line cutting, the command texts, and the connection state machine that
// identifies the device, asks for its register dump once and then polls it every two seconds.
//
// A family driver adds its register table (how a line maps to a register, the command code of a
// register), how a reported value is stored, and which identity codes are its own.
class DeviceLink : public QObject
{
    Q_OBJECT
public:
    static constexpr int PollInterval = 2000;    // ms of silence before the next step
    static constexpr int ImmediateInterval = 1;  // ms: "at once", on the next timer turn
    static constexpr int InitialInterval = 3000; // ms: the first tick after a transport opens
    static constexpr qsizetype MaxPartialLine = 10;
    static constexpr qsizetype MaxSendText = 8192;
    // A link that fails (refused, unreachable, port in use, adapter gone, no answer) is closed
    // and opened again: at once, then after pauses that double up to this one, for as long as
    // its kind stays selected. A device that never comes back costs one attempt per pause.
    static constexpr int FirstReopenPause = 250;
    static constexpr int MaxReopenPause = 2000;
    // ms before the attempt that follows `failures` failures in a row (1: the first failure).
    static int reopenPause(int failures);

    ~DeviceLink() override;

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    quint8 LinkState() const { return m_linkState; }
    bool Connected() const { return m_connected; }
    bool Ready() const { return m_ready; }
    bool ForceConn() const { return m_forceConn; }
    void setForceConn(bool force);
    bool RS232busy() const { return m_rs232busy; }
    void setRS232busy(bool busy) { m_rs232busy = busy; }
    // Restarts identification at the next tick (true); false does nothing.
    void setQuill_s_plug_and_play(bool restart);

    QByteArray receivedString() const { return QByteArray::fromStdString(m_receivedString); }
    void setReceivedString(const QByteArray &text) { m_receivedString = text.toStdString(); }
    QByteArray sentString() const { return m_sentString; }
    void setSentString(const QByteArray &text) { m_sentString = text; }

    // Transport settings.
    tConnectionType ConType() const { return m_conType; }
    void setConType(tConnectionType kind);
    QString Port() const { return m_port; }
    void setPort(const QString &name);
    int IpLocalPort() const { return m_ipLocalPort; }
    void setIpLocalPort(int port);
    int IpRemotePort() const { return m_ipRemotePort; }
    void setIpRemotePort(int port);
    QString IpRemoteAddress() const { return m_ipRemoteAddress; }
    void setIpRemoteAddress(const QString &address);
    bool TcpConnectPending() const { return m_tcpConnectPending; }
    bool transportOpen() const;

    // Why the link is down, or was down last: the reason in words, since when, and until when
    // (invalid while it lasts). Cleared when the link's kind changes.
    struct LinkStatus
    {
        LinkError error;
        QDateTime since;
        QDateTime until;
        bool down() const { return error.fault != LinkFault::None && !until.isValid(); }
    };
    const LinkStatus &linkStatus() const { return m_status; }
    // Failed attempts since the device last answered (0 while it answers).
    int linkFailures() const { return m_failures; }

    // The device's own network settings, rebuilt from its reports. Assigning one sends the
    // register commands; the value changes when the device reports them back.
    QString LOCAL_IP() const { return m_network.address(NetworkSettings::Local); }
    QString REMOTE_IP() const { return m_network.address(NetworkSettings::Remote); }
    QString GATEWAY_IP() const { return m_network.address(NetworkSettings::Gateway); }
    void setLOCAL_IP(const QString &address) { send(m_network.addressWrites(NetworkSettings::Local, address)); }
    void setREMOTE_IP(const QString &address) { send(m_network.addressWrites(NetworkSettings::Remote, address)); }
    void setGATEWAY_IP(const QString &address) { send(m_network.addressWrites(NetworkSettings::Gateway, address)); }
    int LOCAL_PORT() const { return m_network.localPort(); }
    int REMOTE_PORT() const { return m_network.remotePort(); }
    void setLOCAL_PORT(int port) { send(m_network.portWrites(NetworkSettings::Local, port)); }
    void setREMOTE_PORT(int port) { send(m_network.portWrites(NetworkSettings::Remote, port)); }
    QString NETMASK() const { return m_network.netmask(); }
    void setNETMASK(const QString &mask) { send(m_network.netmaskWrites(mask)); }

    // Sending.
    void SendText(QByteArrayView text);
    void WriteRegister(int row, quint32 value); // dropped while not connected
    void QueryRegister(int row);                // sent whether connected or not
    void QueryAll();                            // the dump request "#\r\n"

    // Receiving: a transport appends a chunk and the buffer is cut into lines.
    QByteArray &ReceiveBuffer() { return m_receiveBuffer; }
    void receive(QByteArrayView chunk);
    void ParseInput();

    // One step of the connection state machine; the poll timer calls it.
    void ConnectionTick();
    const QTimer &pollTimer() const { return m_timer; }

    TNotifyEvent OnReady;
    TNotifyEvent OnConnected;
    TNotifyEvent ONRS232busy;
    TNotifyEvent OnRecString;
    TNotifyEvent OnSentString;
    TNotifyEvent OnConTypechange;
    TNotifyEvent OnIpLocalPortchange;
    TNotifyEvent OnIpRemotePortchange;
    TNotifyEvent OnIpRemoteAddresschange;
    TNotifyEvent OnLOCAL_IPchange;
    TNotifyEvent OnREMOTE_IPchange;
    TNotifyEvent OnGATEWAY_IPchange;
    TNotifyEvent OnLOCAL_PORTchange;
    TNotifyEvent OnREMOTE_PORTchange;
    TNotifyEvent OnNETMASKchange;

    // Every event of the driver under its name ("OnReady", "OnEFFECTchange"): what an owner
    // gives back when it lets go of the driver, and what a hand-over is checked against.
    using EventVisitor = std::function<void(QByteArrayView name, TNotifyEvent &event)>;
    void forEachEvent(const EventVisitor &visit);
    // Gives back every event of this driver that `owner` holds; the others stay as they are.
    void releaseEvents(EventOwner owner);

Q_SIGNALS:
    // The link went down, its reason changed, or it came back (see linkStatus()). A signal,
    // not an event of the driver: the configuration page shows it whoever holds the driver.
    void linkStatusChanged();

protected:
    DeviceLink(const NetworkRows &networkRows, QObject *parent);

    // Family hooks.
    virtual std::optional<ReportMatch> matchLine(QByteArrayView line) const = 0;
    virtual void applyReport(const ReportMatch &report) = 0;
    virtual QByteArrayView commandCode(int row) const = 0;
    virtual bool isOwnIdentity(quint32 dev) const = 0;
    virtual void resetIdentity() = 0; // DEV := 0, with its event if it was not 0
    // The family's register change events, named "On" + property + "change".
    virtual void forEachRegisterEvent(const EventVisitor &visit) = 0;

    // The family calls this when a DEV report has been accepted.
    void identityReported(quint32 dev);
    void raise(const TNotifyEvent &event) { fire(event, this, m_tag); }

    const NetworkSettings &network() const { return m_network; }
    // Stores a reported value of an octet, port or netmask row and announces it.
    void storeNetworkReport(int row, quint32 value, quint32 selector);

private:
    void RestartTimer(int ms);
    void send(const NetworkSettings::Writes &writes);
    void resetConnection();
    void handleLine(QByteArrayView line);

    bool OpenSerial();
    void CloseSerial();
    bool OpenUdp();
    void CloseUdp();
    bool OpenTcp();
    void CloseTcp();
    bool openTransport(tConnectionType kind);
    void closeTransport(tConnectionType kind);
    void reopenTowardsDevice();
    // The link of the selected kind failed or could not be opened: close it, note why, make
    // the slot not connected and schedule the next attempt.
    void linkFailed(const LinkError &error);
    // A reopened link is up again: ask for the identity at once rather than after a poll.
    void transportBack();
    void noteFault(const LinkError &error);
    void noteAnswered();
    void clearStatus();
    void logLinkEvent(const QString &text);

    int m_tag = 0;
    quint8 m_linkState = 0;
    bool m_connected = false;
    bool m_ready = false;
    bool m_forceConn = false;
    bool m_rs232busy = false;
    bool m_parsing = false;

    std::string m_receivedString;
    QByteArray m_sentString;
    QByteArray m_receiveBuffer;
    QByteArray m_command;
    std::string m_line;

    tConnectionType m_conType = CON_NONE;
    QString m_port;
    int m_ipLocalPort = 10000;
    int m_ipRemotePort = 10500;
    QString m_ipRemoteAddress = QStringLiteral("192.168.0.10");
    bool m_tcpConnectPending = false;

    NetworkSettings m_network;
    QTimer m_timer;
    QTimer m_reopen;
    int m_failures = 0;
    int m_unanswered = 0; // identity queries of state 1 without an answer
    LinkStatus m_status;
    SerialTransport m_serial;
    UdpTransport m_udp;
    TcpTransport m_tcp;
};
