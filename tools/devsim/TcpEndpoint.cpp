/*
 * Serves one simulated device over TCP. It listens on the bind address and port and accepts any
 * number of clients. Bytes from each client go to the device's receive, and everything written
 * goes to every connected client. A client stays in m_clients from the moment it is accepted until
 * it disconnects.
 */
#include "TcpEndpoint.h"

#include <QTcpSocket>

namespace devsim {

TcpEndpoint::TcpEndpoint(SimDevice *device, const QHostAddress &bind, quint16 port, QObject *parent)
    : Endpoint(device, parent), m_bind(bind), m_port(port)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TcpEndpoint::acceptClients);
}

TcpEndpoint::~TcpEndpoint()
{
    // The clients' signals refer to m_clients: cut them before it goes.
    for (QTcpSocket *client : std::as_const(m_clients)) {
        client->disconnect(this);
        delete client;
    }
}

bool TcpEndpoint::open(QString *error)
{
    // With port 0 the system picks a free port.
    if (m_server.listen(m_bind, m_port))
        return true;
    if (error)
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(m_bind.toString())
                     .arg(m_port)
                     .arg(m_server.errorString());
    return false;
}

QString TcpEndpoint::describe() const
{
    return QStringLiteral("tcp %1:%2").arg(m_bind.toString()).arg(port());
}

void TcpEndpoint::acceptClients()
{
    // Drains every pending connection, since one newConnection signal can stand for several
    // clients.
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        client->setParent(this);
        m_clients.append(client);
        connect(client, &QTcpSocket::readyRead, this, [this, client] {
            // Forwards whatever piece arrived; the device's parser joins pieces into commands.
            // Bytes are dropped when device() is null.
            const QByteArray bytes = client->readAll();
            if (device())
                device()->receive(bytes);
        });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            // Removed at once so write no longer reaches a closing socket; deleteLater is used
            // because the socket is still emitting this signal.
            m_clients.removeOne(client);
            client->deleteLater();
        });
    }
}

void TcpEndpoint::write(const QByteArray &bytes)
{
    // Each client gets the same bytes: all connected clients share one device.
    for (QTcpSocket *client : std::as_const(m_clients))
        client->write(bytes);
}

} // namespace devsim
