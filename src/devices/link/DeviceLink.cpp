/*
 * Runs the shared device link: it opens one of three transports (serial, UDP, TCP) chosen by the
 * connection type, cuts received bytes into CR LF lines and hands each line a register matches to
 * the family's report handling, and drives the poll timer's state machine. That machine waits for
 * the device's identity, marks it connected, asks once for the full dump, marks it ready and then
 * keeps checking the identity. Errors and silence go through linkFailed, which closes the
 * transport, records the fault in the link status and arms a single-shot reopen timer whose pause
 * grows with consecutive failures. A reopened transport calls transportBack to restart
 * identification at once.
 */
#include "DeviceLink.h"

#include "devices/link/TrafficLog.h"
#include "devices/transport/TransportErrors.h"

#include <cstring>

// Each transport callback delivers only while its own kind is selected, so text from a kind that
// is no longer selected is dropped, not buffered.
DeviceLink::DeviceLink(const NetworkRows &networkRows, QObject *parent)
    : QObject(parent), m_network(networkRows), m_timer(this), m_reopen(this), m_serial(this), m_udp(this), m_tcp(this)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(InitialInterval);
    connect(&m_timer, &QTimer::timeout, this, &DeviceLink::ConnectionTick);

    m_reopen.setSingleShot(true);
    // The retry reads m_conType when it fires, so it opens whatever kind is selected then;
    // setConType stops this timer through clearStatus when the kind changes.
    connect(&m_reopen, &QTimer::timeout, this, [this] { openTransport(m_conType); });

    m_serial.onData = [this](QByteArrayView chunk) {
        if (m_conType == CON_RS232)
            receive(chunk);
    };
    m_udp.onDatagram = [this](QByteArrayView text, const QString &sender, quint16 senderPort) {
        // A device that answers from another address or port is not heard.
        if (m_conType == CON_UDP && sender == m_ipRemoteAddress
            && int(senderPort) == m_ipRemotePort)
            receive(text);
    };
    m_tcp.onData = [this](QByteArrayView text) {
        if (m_conType == CON_TCP && !text.isEmpty())
            receive(text);
    };
    // A TCP connect completes later; clearing the pending flag lets OpenTcp start a new connection
    // afterwards, and transportBack acts only after earlier failures.
    m_tcp.onConnected = [this] {
        m_tcpConnectPending = false;
        transportBack();
    };
    // The socket is closed even when TCP is no longer selected, so a late error still leaves
    // nothing open; only the selected kind counts it as a failure.
    m_tcp.onError = [this](const LinkError &error) {
        CloseTcp();
        if (m_conType == CON_TCP)
            linkFailed(error);
    };
    m_serial.onError = [this](const LinkError &error) {
        if (m_conType == CON_RS232)
            linkFailed(error);
    };
    m_udp.setBindPort(quint16(m_ipRemotePort));
}

DeviceLink::~DeviceLink()
{
    CloseSerial();
    CloseUdp();
    CloseTcp();
}

// ---- connection state machine ----

void DeviceLink::RestartTimer(int ms)
{
    // Restarting drops any time already counted, so the next tick comes `ms` after this call.
    m_timer.stop();
    m_timer.setInterval(ms);
    m_timer.start();
}

// Connected and ready fall back to false, and each event is raised only on an actual change, so
// listeners are not told twice; resetIdentity clears DEV.
void DeviceLink::resetConnection()
{
    m_linkState = 0;
    resetIdentity();
    if (m_ready) {
        m_ready = false;
        raise(OnReady);
    }
    if (m_connected) {
        m_connected = false;
        raise(OnConnected);
    }
}

// Unforced trace: state 0 resets and waits 2000 ms; state 1 sends the identity query;
// identityReported moves to 2 within 1 ms (connected); 2000 ms later state 3 sends the dump
// request; 2000 ms later state 4 marks ready; then states 5 and 6 alternate. ParseInput pushes the
// tick back on any traffic in states 1 and 3 to 6, so state 6 runs only after 2000 ms of silence.
void DeviceLink::ConnectionTick()
{
    switch (m_linkState) {
    case 0:
        if (m_forceConn) {
            RestartTimer(ImmediateInterval);
            m_linkState = 2;
        } else {
            resetConnection();
            RestartTimer(PollInterval);
            m_linkState = 1;
        }
        m_unanswered = 0;
        break;
    case 1:
        // An open link whose device stays silent is down for "no answer"; a TCP connection
        // that carries nothing back may be a dead one (the device restarted, the network was
        // cut), so it is made again.
        if (m_unanswered > 0 && transportOpen() && !m_forceConn) {
            // Example: TCP with three unanswered identity queries; on the next tick m_unanswered
            // is 3, so the connection is closed and made again. Other kinds only note the fault
            // and keep querying.
            if (m_conType == CON_TCP && m_unanswered >= 3) {
                linkFailed({LinkFault::NoAnswer, {}});
                break;
            }
            // noteFault ignores a repeat of the same error, so the outage is logged once.
            noteFault({LinkFault::NoAnswer, {}});
        }
        ++m_unanswered;
        RestartTimer(PollInterval);
        QueryRegister(2);
        break;
    case 2:
        // Reached from state 1 through identityReported, or directly under force; the device
        // counts as answered here, which ends an outage and clears the failure count.
        m_unanswered = 0;
        noteAnswered();
        if (!m_connected) {
            m_connected = true;
            raise(OnConnected);
        }
        RestartTimer(PollInterval);
        m_linkState = 3;
        break;
    case 3:
        QueryAll();
        RestartTimer(PollInterval);
        m_linkState = 4;
        break;
    case 4:
        if (!m_ready) {
            m_ready = true;
            raise(OnReady);
        }
        // States 5 and 6 then alternate for as long as the identity keeps coming back.
        RestartTimer(ImmediateInterval);
        m_linkState = 5;
        break;
    case 5:
        QueryRegister(2);
        RestartTimer(PollInterval);
        m_linkState = 6;
        break;
    case 6:
        // No identity came back within the interval.
        if (!m_forceConn && m_conType == CON_TCP) {
            linkFailed({LinkFault::NoAnswer, {}});
            break;
        }
        if (!m_forceConn)
            noteFault({LinkFault::NoAnswer, {}});
        RestartTimer(ImmediateInterval);
        // Under force the loop stays in 5 and 6 without any reset; otherwise state 0 clears
        // connected and ready and identification starts over.
        m_linkState = m_forceConn ? 5 : 0;
        break;
    default:
        m_linkState = 0;
        break;
    }
}

// A foreign identity is ignored unless forced. In state 6 the pending tick will now find state 5
// and query again, so the timer is not restarted; in state 1 the next step is taken at once.
void DeviceLink::identityReported(quint32 dev)
{
    if (!isOwnIdentity(dev) && !m_forceConn)
        return;
    if (m_linkState == 1) {
        RestartTimer(ImmediateInterval);
        m_linkState = 2;
    } else if (m_linkState == 6) {
        m_linkState = 5;
    }
}

// Forcing skips identification and goes straight to state 2, which marks the link connected;
// releasing goes to state 0, whose tick resets the connection.
void DeviceLink::setForceConn(bool force)
{
    if (force == m_forceConn)
        return;
    m_forceConn = force;
    if (force) {
        m_linkState = 2;
        RestartTimer(ImmediateInterval);
    } else {
        RestartTimer(ImmediateInterval);
        m_linkState = 0;
    }
}

void DeviceLink::setQuill_s_plug_and_play(bool restart)
{
    if (restart)
        m_linkState = 0;
}

// ---- receiving ----

void DeviceLink::receive(QByteArrayView chunk)
{
    m_receiveBuffer.append(chunk.data(), chunk.size());
    ParseInput();
}

void DeviceLink::ParseInput()
{
    // This is done before the re-entrancy check, so nested input still counts as traffic. States 0
    // and 2 are left alone so their pending step is not delayed.
    switch (m_linkState) {
    case 1: case 3: case 4: case 5: case 6:
        RestartTimer(PollInterval); // any traffic keeps the link alive
        break;
    default:
        break;
    }
    if (m_parsing)
        return; // a handler fed more text; the running loop picks it up

    // A handler that feeds receive() only appends; because data and size are read again on every
    // turn, the outer loop also cuts the appended text.
    m_parsing = true;
    qsizetype pos = 0;
    for (;;) {
        const char *data = m_receiveBuffer.constData();
        const qsizetype size = m_receiveBuffer.size();
        qsizetype end = -1;
        // Looks for CR directly followed by LF and stops one byte short, so p[1] stays inside the
        // buffer; a lone CR is stepped over. Example: "12A\r\n3" gives end 3, the line "12A", pos
        // 5, and "3" is kept.
        for (const char *p = data + pos; p < data + size - 1;) {
            const void *cr = std::memchr(p, '\r', size_t(data + size - 1 - p));
            if (!cr)
                break;
            p = static_cast<const char *>(cr);
            if (p[1] == '\n') {
                end = p - data;
                break;
            }
            ++p;
        }
        // Example: 25 bytes after pos with no line end keep only the last 10 (MaxPartialLine), so
        // pos moves forward by 15.
        if (end < 0) {
            // Without a line end, only the last characters can still be the start of a line.
            if (size - pos > MaxPartialLine)
                pos = size - MaxPartialLine;
            break;
        }
        // Handlers may append to the buffer, so the line is copied out first.
        m_line.assign(data + pos, data + end);
        pos = end + 2;
        if (TrafficLog::recording())
            TrafficLog::instance().record(m_tag, TrafficLog::Direction::Received,
                                          QByteArrayView(m_line.data(), qsizetype(m_line.size())));
        handleLine(QByteArrayView(m_line.data(), qsizetype(m_line.size())));
    }
    // Consumed text is removed once, after the loop, so pos and end stay valid while handlers run.
    m_receiveBuffer.remove(0, pos);
    m_parsing = false;
}

void DeviceLink::handleLine(QByteArrayView line)
{
    // Only a line that some register matches becomes the received string and raises OnRecString.
    const std::optional<ReportMatch> report = matchLine(line);
    if (!report)
        return; // no register reports like that
    m_receivedString.assign(line.data(), size_t(line.size()));
    raise(OnRecString);
    applyReport(*report);
}

// ---- events ----

void DeviceLink::forEachEvent(const EventVisitor &visit)
{
    // Visitors see the link events in this order, followed by the family's register events.
    const std::pair<const char *, TNotifyEvent DeviceLink::*> linkEvents[] = {
        {"OnReady", &DeviceLink::OnReady},
        {"OnConnected", &DeviceLink::OnConnected},
        {"ONRS232busy", &DeviceLink::ONRS232busy},
        {"OnRecString", &DeviceLink::OnRecString},
        {"OnSentString", &DeviceLink::OnSentString},
        {"OnConTypechange", &DeviceLink::OnConTypechange},
        {"OnIpLocalPortchange", &DeviceLink::OnIpLocalPortchange},
        {"OnIpRemotePortchange", &DeviceLink::OnIpRemotePortchange},
        {"OnIpRemoteAddresschange", &DeviceLink::OnIpRemoteAddresschange},
        {"OnLOCAL_IPchange", &DeviceLink::OnLOCAL_IPchange},
        {"OnREMOTE_IPchange", &DeviceLink::OnREMOTE_IPchange},
        {"OnGATEWAY_IPchange", &DeviceLink::OnGATEWAY_IPchange},
        {"OnLOCAL_PORTchange", &DeviceLink::OnLOCAL_PORTchange},
        {"OnREMOTE_PORTchange", &DeviceLink::OnREMOTE_PORTchange},
        {"OnNETMASKchange", &DeviceLink::OnNETMASKchange},
    };
    for (const auto &[name, event] : linkEvents)
        visit(QByteArrayView(name), this->*event);
    forEachRegisterEvent(visit);
}

void DeviceLink::releaseEvents(EventOwner owner)
{
    forEachEvent([owner](QByteArrayView, TNotifyEvent &event) { event.release(owner); });
}

// ---- network settings of the device ----

void DeviceLink::storeNetworkReport(int row, quint32 value, quint32 selector)
{
    // store returns change flags; an event is raised only for a value that changed, in this fixed
    // order, so a report that repeats a value raises nothing.
    const unsigned changes = m_network.store(row, value, selector);
    const std::pair<unsigned, const TNotifyEvent *> order[] = {
        {NetworkSettings::LocalIpChanged, &OnLOCAL_IPchange},
        {NetworkSettings::RemoteIpChanged, &OnREMOTE_IPchange},
        {NetworkSettings::GatewayIpChanged, &OnGATEWAY_IPchange},
        {NetworkSettings::LocalPortChanged, &OnLOCAL_PORTchange},
        {NetworkSettings::RemotePortChanged, &OnREMOTE_PORTchange},
        {NetworkSettings::NetmaskChanged, &OnNETMASKchange},
    };
    for (const auto &[flag, event] : order) {
        if (changes & flag)
            raise(*event);
    }
}

void DeviceLink::send(const NetworkSettings::Writes &writes)
{
    // Each write goes through WriteRegister, so all of them are dropped while not connected.
    for (const auto &[row, value] : writes)
        WriteRegister(row, value);
}

// ---- sending ----

void DeviceLink::WriteRegister(int row, quint32 value)
{
    if (!m_connected)
        return;
    // A write is the decimal value followed by the register's command code: 1500 gives "1500" and
    // then the code.
    m_command.setNum(value);
    m_command.append(commandCode(row));
    SendText(m_command);
    m_sentString = m_command;
    raise(OnSentString);
}

void DeviceLink::QueryRegister(int row)
{
    // A query is the bare command code; it is sent even when not connected, which identification
    // needs.
    m_command = commandCode(row).toByteArray();
    SendText(m_command);
    m_sentString = m_command;
    raise(OnSentString);
}

void DeviceLink::QueryAll()
{
    SendText("#\r\n");
}

void DeviceLink::SendText(QByteArrayView text)
{
    // Sent text is logged only while a kind is selected.
    if (TrafficLog::recording() && m_conType != CON_NONE)
        TrafficLog::instance().record(m_tag, TrafficLog::Direction::Sent, text);
    switch (m_conType) {
    case CON_RS232:
        m_serial.write(text);
        break;
    case CON_UDP:
        if (m_udp.isActive()) {
            QString error;
            if (!m_udp.send(text, m_ipRemoteAddress, quint16(m_ipRemotePort), &error)) {
                // Told once per outage; the link is tried again like any other that fails.
                const bool firstOfOutage = !m_status.down();
                linkFailed(m_udp.lastError());
                if (firstOfOutage)
                    reportTransportError(error);
            }
        }
        break;
    case CON_TCP:
        // Text longer than MaxSendText (8192 bytes) loses its tail on TCP.
        m_tcp.write(text.first(qMin(text.size(), MaxSendText)));
        break;
    case CON_NONE:
        break;
    }
}

// ---- transports ----

bool DeviceLink::transportOpen() const
{
    switch (m_conType) {
    case CON_RS232:
        return m_serial.isOpen();
    case CON_UDP:
        return m_udp.isActive();
    case CON_TCP:
        return m_tcp.isActive();
    case CON_NONE:
        break;
    }
    return false;
}

bool DeviceLink::OpenSerial()
{
    // With no port name, nothing is opened and the call reports success; linkFailed also schedules
    // no retry in that case.
    if (m_port.isEmpty())
        return true;
    // Every open restarts the state machine from state 0.
    m_linkState = 0;
    if (!m_serial.open(m_port)) {
        linkFailed(m_serial.lastError()); // no message: shown on the slot's row, tried again
        return false;
    }
    transportBack();
    return true;
}

void DeviceLink::CloseSerial()
{
    m_linkState = 0;
    m_serial.close();
}

bool DeviceLink::OpenUdp()
{
    if (m_udp.isActive())
        return true;
    m_linkState = 0;
    if (!m_udp.open()) {
        linkFailed(m_udp.lastError());
        return false;
    }
    transportBack();
    return true;
}

void DeviceLink::CloseUdp()
{
    m_linkState = 0;
    m_udp.close();
}

bool DeviceLink::OpenTcp()
{
    // A connect in progress counts as open, so repeated calls do not start a second connection.
    if (m_tcp.isActive() || m_tcpConnectPending)
        return true;
    m_tcpConnectPending = true;
    m_linkState = 0;
    if (!m_tcp.open(m_ipRemoteAddress, quint16(m_ipRemotePort))) {
        // Failed inside the call (no route to the device): no error report follows, so the
        // next attempt is scheduled here.
        CloseTcp();
        linkFailed(m_tcp.lastError());
        return false;
    }
    return true;
}

void DeviceLink::CloseTcp()
{
    m_tcpConnectPending = false;
    m_linkState = 0;
    m_tcp.close();
}

// ---- failures and reconnection ----

int DeviceLink::reopenPause(int failures)
{
    // Example: failures 1 gives 0 ms, 2 gives 250, 3 gives 500, 4 gives 1000 and 5 or more give
    // 2000; capping the shift at 8 keeps the shift small however many failures accumulate.
    if (failures <= 1)
        return 0;
    const int shift = qMin(failures - 2, 8);
    return qMin(MaxReopenPause, FirstReopenPause << shift);
}

void DeviceLink::linkFailed(const LinkError &error)
{
    if (m_conType == CON_NONE)
        return;
    // Closing also puts the state machine back to 0.
    closeTransport(m_conType);
    noteFault(error);
    if (!m_forceConn)
        resetConnection();
    // No retry is armed, and m_failures stays as it was.
    if (m_conType == CON_RS232 && m_port.isEmpty())
        return; // nothing to open
    ++m_failures;
    m_reopen.start(reopenPause(m_failures));
}

void DeviceLink::transportBack()
{
    // A first open after no failures leaves the timer as it runs; under force the state machine is
    // not reset.
    if (m_failures == 0 || m_forceConn)
        return;
    resetConnection();
    m_unanswered = 0;
    m_linkState = 1;
    RestartTimer(ImmediateInterval);
}

void DeviceLink::noteFault(const LinkError &error)
{
    // While an outage lasts, the same error changes nothing, and `since` keeps the start of the
    // outage.
    if (m_status.down() && m_status.error == error)
        return;
    if (!m_status.down())
        m_status.since = QDateTime::currentDateTime();
    m_status.error = error;
    m_status.until = QDateTime();
    logLinkEvent(QStringLiteral("link down: ") + error.text());
    Q_EMIT linkStatusChanged();
}

void DeviceLink::noteAnswered()
{
    // Cleared on every answer, so the pauses of the next outage start again from zero.
    m_failures = 0;
    if (!m_status.down())
        return;
    m_status.until = QDateTime::currentDateTime();
    logLinkEvent(QStringLiteral("link up"));
    Q_EMIT linkStatusChanged();
}

void DeviceLink::clearStatus()
{
    m_reopen.stop();
    m_failures = 0;
    // A status that never held a fault emits no signal.
    if (m_status.error.fault == LinkFault::None)
        return;
    m_status = LinkStatus();
    Q_EMIT linkStatusChanged();
}

void DeviceLink::logLinkEvent(const QString &text)
{
    if (TrafficLog::recording())
        TrafficLog::instance().record(m_tag, TrafficLog::Direction::Event, text.toUtf8());
}

bool DeviceLink::openTransport(tConnectionType kind)
{
    switch (kind) {
    case CON_RS232:
        return OpenSerial();
    case CON_UDP:
        return OpenUdp();
    case CON_TCP:
        return OpenTcp();
    case CON_NONE:
        break;
    }
    return false;
}

void DeviceLink::closeTransport(tConnectionType kind)
{
    switch (kind) {
    case CON_RS232:
        CloseSerial();
        break;
    case CON_UDP:
        CloseUdp();
        break;
    case CON_TCP:
        CloseTcp();
        break;
    case CON_NONE:
        break;
    }
}

void DeviceLink::setConType(tConnectionType kind)
{
    // clearStatus stops any pending retry before the new kind is set; choosing the same kind again
    // only raises the event.
    if (kind != m_conType) {
        closeTransport(m_conType);
        clearStatus(); // a new kind of link starts with a clean slate
        m_conType = kind;
        if (kind == CON_NONE) {
            // All three transports are closed and the timer stops, so no ticks run until a kind is
            // selected again.
            CloseSerial();
            CloseUdp();
            CloseTcp();
            m_timer.stop();
        } else {
            // A failed open goes through linkFailed, which now sees the new kind.
            openTransport(kind);
            m_timer.start();
        }
        if (!m_forceConn)
            resetConnection();
    }
    raise(OnConTypechange);
}

void DeviceLink::setPort(const QString &name)
{
    // Serial is closed even when another kind is selected, but it is reopened only when serial is
    // the kind in use.
    if (m_serial.isOpen())
        CloseSerial();
    m_port = name;
    if (m_conType == CON_RS232)
        OpenSerial();
}

void DeviceLink::setIpLocalPort(int port)
{
    // The new bind port reaches a running UDP socket only when UDP is selected; otherwise it
    // applies at the next OpenUdp.
    if (port != m_ipLocalPort || !m_udp.isActive() || !m_tcp.isActive()) {
        const bool inUse = m_conType == CON_UDP;
        if (inUse)
            CloseUdp();
        m_udp.setBindPort(quint16(port));
        if (inUse)
            OpenUdp();
    }
    m_ipLocalPort = port;
    raise(OnIpLocalPortchange);
}

// The device's address or port changed: a network link in use starts over towards it.
void DeviceLink::reopenTowardsDevice()
{
    if (m_conType == CON_UDP) {
        CloseUdp();
        OpenUdp();
    } else if (m_conType == CON_TCP) {
        CloseTcp();
        OpenTcp();
    }
}

void DeviceLink::setIpRemotePort(int port)
{
    // The same value raises the event again without reopening the link.
    if (port != m_ipRemotePort) {
        m_ipRemotePort = port;
        reopenTowardsDevice();
    }
    raise(OnIpRemotePortchange);
}

void DeviceLink::setIpRemoteAddress(const QString &address)
{
    if (address != m_ipRemoteAddress) {
        m_ipRemoteAddress = address;
        reopenTowardsDevice();
    }
    raise(OnIpRemoteAddresschange);
}
