#pragma once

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
    bool open(const QString &name);
    void close();
    bool isOpen() const { return m_port.isOpen(); }
    void write(QByteArrayView data);

    static QString systemName(const QString &stored);

    std::function<void(QByteArrayView)> onData;

private:
    QSerialPort m_port;
};
