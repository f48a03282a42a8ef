/*
 * Keeps one process-wide hook for transport error messages, and turns Qt socket and serial-port
 * error codes into the LinkFault categories whose fixed phrases the pages show. fromSocket and
 * fromSerial pick the category and keep the system's text. text() then gives the fixed phrase, or
 * that kept text for Other. The reporter is a function-local static, so setTransportErrorReporter
 * may run before or after the first report.
 */
#include "TransportErrors.h"

#include <QDebug>

namespace {
TransportErrorReporter &reporter()
{
    // Built on first use, so static initialisation order does not matter; it stays an empty
    // function until a hook is set.
    static TransportErrorReporter r;
    return r;
}
} // namespace

void setTransportErrorReporter(TransportErrorReporter r)
{
    reporter() = std::move(r);
}

void reportTransportError(const QString &message)
{
    // An empty function, whether never set or set to an empty one, falls back to the log.
    if (reporter())
        reporter()(message);
    else
        qWarning().noquote() << "transport error:" << message;
}

QString LinkError::text() const
{
    switch (fault) {
    case LinkFault::None:
        return QString();
    case LinkFault::NetworkUnreachable:
        return QStringLiteral("network unreachable");
    case LinkFault::ConnectionRefused:
        return QStringLiteral("connection refused");
    case LinkFault::ClosedByDevice:
        return QStringLiteral("closed by the device");
    case LinkFault::LocalPortInUse:
        return QStringLiteral("local port in use");
    case LinkFault::AdapterUnplugged:
        return QStringLiteral("adapter unplugged");
    case LinkFault::PortBusy:
        return QStringLiteral("port busy");
    case LinkFault::NoAnswer:
        return QStringLiteral("no answer");
    case LinkFault::BadAddress:
        return QStringLiteral("address not valid");
    case LinkFault::Other:
        break;
    }
    // Other, and any value not listed above, shows the system's detail in lower case, e.g.
    // "Connection timed out" gives "connection timed out"; with no detail it reads "link error".
    return detail.isEmpty() ? QStringLiteral("link error") : detail.toLower();
}

LinkError LinkError::fromSocket(QAbstractSocket::SocketError error, const QString &detail)
{
    switch (error) {
    // Both a network failure and a host that cannot be resolved count as no route to the device.
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::HostNotFoundError:
        return {LinkFault::NetworkUnreachable, detail};
    case QAbstractSocket::ConnectionRefusedError:
        return {LinkFault::ConnectionRefused, detail};
    case QAbstractSocket::RemoteHostClosedError:
        return {LinkFault::ClosedByDevice, detail};
    case QAbstractSocket::AddressInUseError:
        return {LinkFault::LocalPortInUse, detail};
    case QAbstractSocket::SocketTimeoutError:
        return {LinkFault::NoAnswer, detail};
    // Every other socket error becomes Other, so its text comes from the detail.
    default:
        break;
    }
    return {LinkFault::Other, detail};
}

LinkError LinkError::fromSerial(QSerialPort::SerialPortError error, const QString &detail)
{
    switch (error) {
    // A port that is not found and a port that fails while open both read as an unplugged adapter.
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::ResourceError:
        return {LinkFault::AdapterUnplugged, detail};
    case QSerialPort::PermissionError:
        return {LinkFault::PortBusy, detail};
    default:
        break;
    }
    return {LinkFault::Other, detail};
}
