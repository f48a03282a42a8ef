#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QTcpSocket>

#include "devices/transport/TransportErrors.h"

#include <functional>

// Non-blocking TCP client link to a device.
class TcpTransport : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 ReadChunk = 8192;

    explicit TcpTransport(QObject *parent = nullptr);

    // Starts a connection; false when it cannot even be started or fails at once (no route to
    // the device): `lastError()` then says why, and no onError follows for this attempt.
    bool open(const QString &address, quint16 port);
    LinkError lastError() const { return m_lastError; }
    void close();
    bool isActive() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool isConnecting() const;
    void write(QByteArrayView data);

    std::function<void(QByteArrayView)> onData; // each read, up to its first zero byte
    std::function<void()> onConnected;
    std::function<void(const LinkError &)> onError; // refused, reset, unreachable, closed by the device

private:
    void readPending();

    QTcpSocket m_socket;
    quint64 m_attempt = 0;
    LinkError m_lastError;
};
