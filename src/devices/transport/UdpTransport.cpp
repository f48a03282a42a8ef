/*
 * Owns one bound UDP socket: open() binds the local port exclusively, send() writes one datagram
 * to a literal address, and each arriving datagram is cut at its first zero byte and handed to
 * onDatagram with its sender.
 */
#include "UdpTransport.h"

#include <QNetworkDatagram>

namespace {
QByteArrayView untilZero(QByteArrayView data)
{
    // Data with a zero byte after two letters yields just those two letters; data without a zero
    // byte passes whole.
    const qsizetype zero = data.indexOf('\0');
    return zero < 0 ? data : data.first(zero);
}
} // namespace

UdpTransport::UdpTransport(QObject *parent) : QObject(parent), m_socket(this), m_bindPort(10500)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpTransport::readPending);
}

bool UdpTransport::open()
{
    if (isActive())
        return true;
    m_lastError = {};
    // DontShareAddress makes a second bind of the same port fail with AddressInUseError, which
    // fromSocket maps to LocalPortInUse.
    if (!m_socket.bind(QHostAddress::AnyIPv4, m_bindPort, QAbstractSocket::DontShareAddress)) {
        m_lastError = LinkError::fromSocket(m_socket.error(), m_socket.errorString());
        // Abort returns the socket to the unconnected state, so isActive() stays false.
        m_socket.abort();
        return false;
    }
    return true;
}

void UdpTransport::close()
{
    m_socket.abort();
}

bool UdpTransport::send(QByteArrayView data, const QString &address, quint16 port,
                        QString *error)
{
    if (!isActive())
        return true;
    // QHostAddress parses only a literal address; a host name gives a null address, which is
    // reported as invalid without trying to send.
    const QHostAddress to(address);
    const qint64 sent = to.isNull() ? -1
                                    : m_socket.writeDatagram(data.data(), data.size(), to, port);
    if (sent < 0) {
        if (error)
            *error = to.isNull() ? tr("Invalid address %1").arg(address) : m_socket.errorString();
        return false;
    }
    return true;
}

void UdpTransport::readPending()
{
    // One buffer serves every datagram of the batch; the loop drains all pending ones even when no
    // callback is set, so those are discarded.
    QByteArray buffer(MaxDatagram, Qt::Uninitialized);
    while (m_socket.hasPendingDatagrams()) {
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 n = m_socket.readDatagram(buffer.data(), MaxDatagram, &from, &fromPort);
        if (n < 0 || !onDatagram)
            continue;
        onDatagram(untilZero(QByteArrayView(buffer.data(), n)), from.toString(), fromPort);
    }
}
