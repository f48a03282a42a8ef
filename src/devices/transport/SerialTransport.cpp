#include "SerialTransport.h"

SerialTransport::SerialTransport(QObject *parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, [this] {
        const QByteArray chunk = m_port.readAll();
        if (!chunk.isEmpty() && onData)
            onData(chunk);
    });
}

QString SerialTransport::systemName(const QString &stored)
{
    static const QString legacyPrefix = QStringLiteral("\\\\.\\");
    return stored.startsWith(legacyPrefix) ? stored.mid(legacyPrefix.size()) : stored;
}

bool SerialTransport::open(const QString &name)
{
    close();
    m_port.setPortName(systemName(name));
    if (!m_port.open(QIODevice::ReadWrite))
        return false;
    const bool configured = m_port.setBaudRate(QSerialPort::Baud9600)
                            && m_port.setDataBits(QSerialPort::Data8)
                            && m_port.setParity(QSerialPort::NoParity)
                            && m_port.setStopBits(QSerialPort::OneStop)
                            && m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        m_port.close();
        return false;
    }
    return true;
}

void SerialTransport::close()
{
    if (m_port.isOpen())
        m_port.close();
}

void SerialTransport::write(QByteArrayView data)
{
    if (m_port.isOpen())
        m_port.write(data.data(), data.size());
}
