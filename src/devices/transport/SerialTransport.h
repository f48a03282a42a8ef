#pragma once

#include "devices/transport/TransportErrors.h"

#include <QByteArrayView>
#include <QObject>
#include <QSerialPort>

#include <functional>

// RS-232 link at 9600 baud, 8 data bits, no parity, 1 stop bit. Every chunk is handed on raw,
// as it arrives: cutting lines is the driver's job.
class SerialTransport : public QObject
{
    Q_OBJECT
public:
    explicit SerialTransport(QObject *parent = nullptr);

    // Opens `name` (a system name such as "ttyUSB0" or a path). An old "\\.\" prefix is dropped.
    // On failure lastError() says why.
    bool open(const QString &name);
    void close();
    bool isOpen() const { return m_port.isOpen(); }
    void write(QByteArrayView data);
    LinkError lastError() const { return m_lastError; }

    static QString systemName(const QString &stored);
    // The device file of a port name ("ttyUSB0" is /dev/ttyUSB0; a path is itself), and
    // whether it is there now.
    static QString location(const QString &name);
    static bool exists(const QString &name);

    std::function<void(QByteArrayView)> onData;
    // The open port failed (an adapter pulled, a terminal gone): it is closed already, which
    // also lets go of its lock. Called on a later turn of the event loop.
    std::function<void(const LinkError &)> onError;

private:
    void portFailed(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    LinkError m_lastError;
    quint64 m_generation = 0; // failures of a port since closed are stale
};
