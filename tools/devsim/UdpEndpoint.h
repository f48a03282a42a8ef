#pragma once

#include "devsim/Endpoint.h"

#include <QHostAddress>
#include <QUdpSocket>

namespace devsim {

// A UDP port for one device. Datagrams received form the command stream; what the device
// says is sent to a fixed peer, the way the mixer answers its configured controller.
class UdpEndpoint : public Endpoint
{
    Q_OBJECT
public:
    // Port 0 picks a free port; port() tells which after open().
    UdpEndpoint(SimDevice *device, quint16 port, quint16 peerPort,
                const QHostAddress &bind = QHostAddress::LocalHost,
                const QHostAddress &peer = QHostAddress::LocalHost, QObject *parent = nullptr);

    bool open(QString *error) override;
    QString describe() const override;
    quint16 port() const { return m_socket.localPort(); }

    // Datagrams are cut at line ends and kept under this size where a line allows it.
    static constexpr int MaxDatagram = 1400;

protected:
    void write(const QByteArray &bytes) override;

private:
    void readDatagrams();

    QHostAddress m_bind;
    quint16 m_port;
    QHostAddress m_peer;
    quint16 m_peerPort;
    QUdpSocket m_socket;
};

} // namespace devsim
