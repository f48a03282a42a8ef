/*
 * Binds a UDP socket for one simulated device, passes the payload of each received datagram to
 * that device, and sends the device's output to one fixed peer, cut into datagrams at line ends.
 * The constructor connects readyRead to readDatagrams, and reading starts once open() has bound
 * the socket.
 */
#include "UdpEndpoint.h"

#include <QNetworkDatagram>

namespace devsim {

UdpEndpoint::UdpEndpoint(SimDevice *device, quint16 port, quint16 peerPort,
                         const QHostAddress &bind, const QHostAddress &peer, QObject *parent)
    : Endpoint(device, parent), m_bind(bind), m_port(port), m_peer(peer), m_peerPort(peerPort)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpEndpoint::readDatagrams);
}

bool UdpEndpoint::open(QString *error)
{
    if (m_socket.bind(m_bind, m_port))
        return true;
    if (error)
        *error = QStringLiteral("cannot bind %1:%2: %3")
                     .arg(m_bind.toString())
                     .arg(m_port)
                     .arg(m_socket.errorString());
    return false;
}

QString UdpEndpoint::describe() const
{
    return QStringLiteral("udp %1:%2 peer %3:%4")
        .arg(m_bind.toString())
        .arg(port())
        .arg(m_peer.toString())
        .arg(m_peerPort);
}

void UdpEndpoint::readDatagrams()
{
    // Drains every queued datagram on each readyRead. When there is no device, the datagrams are
    // still read and then dropped.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        if (device())
            device()->receive(datagram.data());
    }
}

void UdpEndpoint::write(const QByteArray &bytes)
{
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Take whole lines while they fit; a single longer line goes alone.
        qsizetype end = start;
        for (;;) {
            const qsizetype lineEnd = bytes.indexOf('\n', end);
            const qsizetype next = lineEnd < 0 ? bytes.size() : lineEnd + 1;
            // A further line that would push this datagram past MaxDatagram waits for the next
            // one. For example, lines of 1001 and 600 bytes go as two datagrams, since 1601
            // exceeds 1400.
            if (end > start && next - start > MaxDatagram)
                break;
            end = next;
            // Stops at the end of the data or once MaxDatagram is reached. A first line of 3000
            // bytes is taken whole and sent as one datagram.
            if (end == bytes.size() || end - start >= MaxDatagram)
                break;
        }
        m_socket.writeDatagram(bytes.sliced(start, end - start), m_peer, m_peerPort);
        start = end;
    }
}

} // namespace devsim
