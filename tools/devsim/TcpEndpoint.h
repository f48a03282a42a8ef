#pragma once

#include "devsim/Endpoint.h"

#include <QHostAddress>
#include <QList>
#include <QTcpServer>

class QTcpSocket;

namespace devsim {

// A TCP server for one device. Clients may come and go; what the device says goes to every
// client connected at the time.
class TcpEndpoint : public Endpoint
{
    Q_OBJECT
public:
    // Port 0 picks a free port; port() tells which after open().
    TcpEndpoint(SimDevice *device, const QHostAddress &bind = QHostAddress::LocalHost,
                quint16 port = 0, QObject *parent = nullptr);
    ~TcpEndpoint() override;

    bool open(QString *error) override;
    QString describe() const override;
    quint16 port() const { return m_server.serverPort(); }
    int clientCount() const { return int(m_clients.size()); }

protected:
    void write(const QByteArray &bytes) override;

private:
    void acceptClients();

    QHostAddress m_bind;
    quint16 m_port;
    QTcpServer m_server;
    QList<QTcpSocket *> m_clients;
};

} // namespace devsim
