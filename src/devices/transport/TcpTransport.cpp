#include "TcpTransport.h"

#include <QHostAddress>

TcpTransport::TcpTransport(QObject *parent) : QObject(parent), m_socket(this)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &TcpTransport::readPending);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        if (onConnected)
            onConnected();
    });
    // Reported once per failure, after the socket has settled; the handler may reopen at once.
    connect(&m_socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) {
                m_lastError = LinkError::fromSocket(error, m_socket.errorString());
                const quint64 attempt = m_attempt;
                QMetaObject::invokeMethod(
                    this,
                    [this, attempt, failure = m_lastError] {
                        // A failure of an attempt that has since been replaced is stale.
                        if (attempt == m_attempt && onError)
                            onError(failure);
                    },
                    Qt::QueuedConnection);
            });
}

bool TcpTransport::isConnecting() const
{
    const auto s = m_socket.state();
    return s == QAbstractSocket::HostLookupState || s == QAbstractSocket::ConnectingState;
}

bool TcpTransport::open(const QString &address, quint16 port)
{
    close();
    m_lastError = {};
    const QHostAddress host(address);
    if (host.isNull()) {
        m_lastError = {LinkFault::BadAddress, address};
        return false; // a device address is a dotted number; nothing to look up
    }
    // Without a route to the device the attempt fails inside this call; the error it raised
    // is in m_lastError, and the caller handles it rather than the queued report.
    m_socket.connectToHost(host, port);
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        return true;
    if (m_lastError.fault == LinkFault::None)
        m_lastError = LinkError::fromSocket(m_socket.error(), m_socket.errorString());
    close();
    return false;
}

void TcpTransport::close()
{
    m_socket.abort();
    ++m_attempt; // errors raised by the aborted attempt are stale from here on
}

void TcpTransport::write(QByteArrayView data)
{
    if (isActive())
        m_socket.write(data.data(), data.size());
}

void TcpTransport::readPending()
{
    char buffer[ReadChunk];
    while (m_socket.bytesAvailable() > 0) {
        const qint64 n = m_socket.read(buffer, ReadChunk);
        if (n <= 0)
            break;
        QByteArrayView text(buffer, n);
        const qsizetype zero = text.indexOf('\0');
        if (zero >= 0)
            text = text.first(zero);
        if (onData)
            onData(text);
    }
}
