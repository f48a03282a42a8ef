#pragma once

#include "devices/link/LinkTypes.h"

#include <QString>

#include <array>
#include <vector>
#include <optional>

// The device's own network settings, as both families report and set them: an address selector
// register (1 local, 2 remote, 3 gateway; 0 all three), four octet registers, a port register
// and a netmask register carried as a count of host bits.
struct NetworkRows
{
    int selector;
    std::array<int, 4> octets; // leftmost octet of the dotted form first
    int port;
    int netmask;
    quint32 maxHostBits; // a larger count is no netmask: the previous one stays
};

class NetworkSettings
{
public:
    enum Address { Local = 1, Remote = 2, Gateway = 3 };

    explicit NetworkSettings(const NetworkRows &rows) : m_rows(rows) {}

    const NetworkRows &rows() const { return m_rows; }
    bool isNetworkRow(int row) const;
    bool isOctetRow(int row) const { return octetPosition(row) >= 0; }

    // What a stored report announces, in this order.
    enum Change : unsigned {
        LocalIpChanged = 1,
        RemoteIpChanged = 2,
        GatewayIpChanged = 4,
        LocalPortChanged = 8,
        RemotePortChanged = 16,
        NetmaskChanged = 32,
    };

    // Applies a reported value of one of the network rows (not the selector) under `selector`;
    // returns the Change flags to announce.
    unsigned store(int row, quint32 value, quint32 selector);

    // Octet of one address (1..3), position 0 = leftmost.
    quint32 octet(int row, int address) const;

    QString address(Address a) const { return m_address[size_t(a) - 1]; }
    int localPort() const { return m_localPort; }
    int remotePort() const { return m_remotePort; }
    QString netmask() const { return m_netmask; }

    // The register writes that set an address, a port or a netmask: (row, value) in order;
    // empty for a text that is no dotted quad of numbers 0..255.
    using Writes = std::vector<std::pair<int, quint32>>;
    Writes addressWrites(Address a, const QString &dotted) const;
    Writes portWrites(Address a, int port) const;
    Writes netmaskWrites(const QString &dotted) const;

    static std::optional<std::array<quint32, 4>> parseDotted(const QString &text);
    static QString dotted(quint32 a, quint32 b, quint32 c, quint32 d);

private:
    int octetPosition(int row) const;

    NetworkRows m_rows;
    std::array<std::array<quint32, 3>, 4> m_octet{}; // [position][local, remote, gateway]
    std::array<QString, 3> m_address;
    int m_localPort = 0;
    int m_remotePort = 0;
    QString m_netmask;
};
