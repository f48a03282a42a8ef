/*
 * Wraps a QSerialPort fixed at 9600 baud, 8 data bits, no parity, 1 stop bit and no flow control,
 * and hands each non-empty read chunk to onData. open closes any earlier port, strips the legacy
 * name prefix and records why opening or configuring failed. On a resource, read or write error of
 * an open port it closes the port at once and reports through onError on a later event-loop turn.
 * A generation counter, bumped by every close, drops reports for a port that has been closed
 * since.
 */
#include "SerialTransport.h"

#include <QDir>
#include <QFileInfo>

SerialTransport::SerialTransport(QObject *parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, [this] {
        const QByteArray chunk = m_port.readAll();
        // Empty chunks are not passed on, and data is dropped while no onData handler is set.
        if (!chunk.isEmpty() && onData)
            onData(chunk);
    });
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialTransport::portFailed);
}

QString SerialTransport::systemName(const QString &stored)
{
    // Strips the "\\.\" prefix, so "\\.\ttyS0" becomes "ttyS0"; other names are returned
    // unchanged.
    static const QString legacyPrefix = QStringLiteral("\\\\.\\");
    return stored.startsWith(legacyPrefix) ? stored.mid(legacyPrefix.size()) : stored;
}

QString SerialTransport::location(const QString &name)
{
    const QString system = systemName(name);
    // An absolute path is kept as it is; any other name is looked up under /dev.
    return QDir::isAbsolutePath(system) ? system : QStringLiteral("/dev/") + system;
}

bool SerialTransport::exists(const QString &name)
{
    return QFileInfo::exists(location(name));
}

bool SerialTransport::open(const QString &name)
{
    // Closing first bumps the generation, so pending failures of the previous port are dropped.
    close();
    m_lastError = {};
    m_port.setPortName(systemName(name));
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_lastError = LinkError::fromSerial(m_port.error(), m_port.errorString());
        return false;
    }
    // Stops at the first setter that fails, so the error recorded is that setter's.
    const bool configured = m_port.setBaudRate(QSerialPort::Baud9600)
                            && m_port.setDataBits(QSerialPort::Data8)
                            && m_port.setParity(QSerialPort::NoParity)
                            && m_port.setStopBits(QSerialPort::OneStop)
                            && m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        m_lastError = LinkError::fromSerial(m_port.error(), m_port.errorString());
        // A port that opened but could not be configured is closed, so isOpen() stays false.
        m_port.close();
        return false;
    }
    return true;
}

void SerialTransport::close()
{
    // Bumped even when no port is open.
    ++m_generation;
    if (m_port.isOpen())
        m_port.close();
}

void SerialTransport::write(QByteArrayView data)
{
    // Writes on a closed port are dropped, and the byte count that write returns is ignored.
    if (m_port.isOpen())
        m_port.write(data.data(), data.size());
}

void SerialTransport::portFailed(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        break;
    default:
        return; // open failures are answered by open(); a timeout is no failure of the port
    }
    // A failure reported after the port was closed is ignored.
    if (!m_port.isOpen())
        return;
    // A port that has gone keeps reporting readiness and failing every write: left open it
    // keeps a core busy. Closed at once, it also gives back its lock file.
    const LinkError failure = error == QSerialPort::ResourceError || !exists(m_port.portName())
                                  ? LinkError{LinkFault::AdapterUnplugged, m_port.errorString()}
                                  : LinkError::fromSerial(error, m_port.errorString());
    // Stored before close() so that lastError() already tells why when onError runs.
    m_lastError = failure;
    close();
    // Read after close() has bumped the counter, so this report survives that close but is dropped
    // if the port is closed or reopened before it is delivered.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, failure] {
            if (generation == m_generation && onError)
                onError(failure);
        },
        Qt::QueuedConnection);
}
