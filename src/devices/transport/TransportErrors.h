#pragma once

#include <QAbstractSocket>
#include <QSerialPort>
#include <QString>

#include <functional>

// The one transport failure an operator is told about in a box is a failed UDP send. The
// program wires this hook to its error box; tests capture it. Without a hook the message goes
// to the log.
using TransportErrorReporter = std::function<void(const QString &message)>;

void setTransportErrorReporter(TransportErrorReporter reporter);
void reportTransportError(const QString &message);

// Why a link went down, in the words the configuration page and the traffic monitor show.
enum class LinkFault : quint8 {
    None,
    NetworkUnreachable, // no route to the device: cable pulled, network not up yet
    ConnectionRefused,  // the device's address answers, nothing listens on its port
    ClosedByDevice,     // the device hung up
    LocalPortInUse,     // another slot or program holds the local UDP port
    AdapterUnplugged,   // the serial port is gone from the system
    PortBusy,           // the serial port is there but cannot be opened
    NoAnswer,           // the link is up, the device does not answer
    BadAddress,         // the device address is no dotted number
    Other,              // see the detail text
};

struct LinkError
{
    LinkFault fault = LinkFault::None;
    QString detail; // the system's own words, for Other

    // "connection refused", "adapter unplugged" …
    QString text() const;
    bool operator==(const LinkError &) const = default;

    static LinkError fromSocket(QAbstractSocket::SocketError error, const QString &detail);
    static LinkError fromSerial(QSerialPort::SerialPortError error, const QString &detail);
};
