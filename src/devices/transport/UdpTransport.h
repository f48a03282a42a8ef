#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QUdpSocket>

#include "devices/transport/TransportErrors.h"

#include <functional>

// UDP link: a bound local port; datagrams go to the device's address and port.
class UdpTransport : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 MaxDatagram = 8192;

    explicit UdpTransport(QObject *parent = nullptr);

    void setBindPort(quint16 port) { m_bindPort = port; }
    quint16 bindPort() const { return m_bindPort; }

    // Binds the local port for this link alone: a second link on the same port fails here
    // ("local port in use", see lastError()) rather than taking the first one's datagrams.
    bool open();
    LinkError lastError() const { return m_lastError; }
    void close();
    bool isActive() const { return m_socket.state() == QAbstractSocket::BoundState; }

    // Returns false and sets `error` to the socket's own message when the send fails.
    bool send(QByteArrayView data, const QString &address, quint16 port, QString *error);

    // Datagram text (up to its first zero byte), sender's dotted address and port.
    std::function<void(QByteArrayView text, const QString &sender, quint16 senderPort)> onDatagram;

private:
    void readPending();

    QUdpSocket m_socket;
    quint16 m_bindPort;
    LinkError m_lastError;
};
