#pragma once

// A plain model of what a device driver does with the text it receives, written from the rules
// the drivers document rather than from their code, so that a fuzzer can hold a driver to it
// after every chunk: how the receive buffer is cut into lines, which register a line reports
// (through the reference row-by-row scan, not the hashed index the drivers use) and how the
// network settings follow the octet, port and netmask reports under the address selector.

#include "devices/link/NetworkSettings.h"
#include "devices/link/ReportLine.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <fuzzer/FuzzedDataProvider.h>
#include <span>
#include <vector>

namespace LinkModel {

struct Line
{
    QByteArray text;
    ReportMatch report; // row -1: no register reports like that
};

// The receive buffer: complete lines are taken in order; without a line end left, only the
// last MaxPartial characters can still start a line, so the ones before them are dropped.
class ReceiveBuffer
{
public:
    ReceiveBuffer(std::span<const char *const> mnemonics, qsizetype maxPartial)
        : m_mnemonics(mnemonics), m_maxPartial(maxPartial)
    {}

    void append(QByteArrayView chunk) { m_buffer.append(chunk.data(), chunk.size()); }

    // Cuts what has arrived; returns the lines in order.
    std::vector<Line> parse()
    {
        std::vector<Line> lines;
        for (;;) {
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end < 0)
                break;
            Line line{m_buffer.left(end), {}};
            m_buffer.remove(0, end + 2);
            if (const auto match = ReportLineIndex::scan(m_mnemonics, line.text))
                line.report = *match;
            lines.push_back(std::move(line));
        }
        if (m_buffer.size() > m_maxPartial)
            m_buffer.remove(0, m_buffer.size() - m_maxPartial);
        return lines;
    }

    const QByteArray &text() const { return m_buffer; }

private:
    std::span<const char *const> m_mnemonics;
    qsizetype m_maxPartial;
    QByteArray m_buffer;
};

// Stores into the copy `selector` picks: 1..N that one, 0 all of them, anything else none.
template <size_t N>
void storeAt(std::array<quint32, N> &copies, quint32 selector, quint32 value)
{
    for (size_t i = 0; i < N; ++i) {
        if (selector == 0 || selector == i + 1)
            copies[i] = value;
    }
}

// Reads the copy `selector` picks: 1..N that one, anything else the first.
template <size_t N>
quint32 readAt(const std::array<quint32, N> &copies, quint32 selector)
{
    return selector >= 1 && selector <= N ? copies[selector - 1] : copies[0];
}

inline QString dotted(quint32 a, quint32 b, quint32 c, quint32 d)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

// The device's network settings as its reports build them. The selector (1 local, 2 remote,
// 3 gateway, 0 all) is whatever the driver stored for the selector row.
class Network
{
public:
    explicit Network(const NetworkRows &rows) : m_rows(rows) {}

    bool isNetworkRow(int row) const
    {
        return octetPosition(row) >= 0 || row == m_rows.port || row == m_rows.netmask;
    }

    // An accepted report of a network row.
    void apply(int row, quint32 value, quint32 selector)
    {
        if (const int pos = octetPosition(row); pos >= 0) {
            storeAt(m_octets[size_t(pos)], selector, value);
            // Every address is shown again from its octets, leftmost first.
            for (size_t a = 0; a < 3; ++a)
                m_address[a] =
                    dotted(m_octets[0][a], m_octets[1][a], m_octets[2][a], m_octets[3][a]);
        } else if (row == m_rows.port) {
            if (selector == 0 || selector == 1)
                m_localPort = int(value);
            if (selector == 0 || selector == 2)
                m_remotePort = int(value);
        } else if (row == m_rows.netmask && value <= m_rows.maxHostBits) {
            const quint64 mask = (quint64(1) << 32) - (quint64(1) << value);
            m_netmask = dotted(quint32(mask >> 24), quint32(mask >> 16) & 0xFF,
                               quint32(mask >> 8) & 0xFF, quint32(mask) & 0xFF);
        }
    }

    // What an octet row reads while `selector` is stored: its address, local when none.
    quint32 octet(int row, quint32 selector) const
    {
        const int pos = octetPosition(row);
        return pos < 0 ? 0 : readAt(m_octets[size_t(pos)], selector);
    }

    QString address(int a) const { return m_address[size_t(a) - 1]; }
    int localPort() const { return m_localPort; }
    int remotePort() const { return m_remotePort; }
    QString netmask() const { return m_netmask; }

private:
    int octetPosition(int row) const
    {
        for (int i = 0; i < 4; ++i) {
            if (m_rows.octets[size_t(i)] == row)
                return i;
        }
        return -1;
    }

    NetworkRows m_rows;
    std::array<std::array<quint32, 3>, 4> m_octets{}; // [leftmost first][local, remote, gateway]
    std::array<QString, 3> m_address;
    int m_localPort = 0;
    int m_remotePort = 0;
    QString m_netmask;
};

// The run both report targets share, after the driver and its model are set up: the rest of
// the input goes to the driver in chunks it chooses (parsed at once, parsed by a later call, or
// left for the next parse), with connection ticks in between, each step checked against the
// model; then every register, and every address selector with its octet rows. The family's
// deliver / parsed / checkLink / checkRegister are found next to its Model.
template <class Driver, class Model>
void feedAndCheck(FuzzedDataProvider &input, Driver &d, Model &m, int registerCount, int devRow,
                  const std::array<int, 4> &octetRows)
{
    bool unparsed = false;
    while (input.remaining_bytes() > 0) {
        const auto step = input.ConsumeIntegral<quint8>();
        const std::vector<char> bytes = input.ConsumeBytes<char>(step & 63);
        const QByteArrayView chunk(bytes.data(), qsizetype(bytes.size()));
        switch (step >> 6) {
        case 0:
            deliver(d, m, chunk);
            unparsed = false;
            break;
        case 1:
            m.buffer.append(chunk);
            d.ReceiveBuffer().append(chunk.data(), chunk.size());
            d.ParseInput();
            parsed(d, m);
            unparsed = false;
            break;
        case 2: // more text before the next parse
            m.buffer.append(chunk);
            d.ReceiveBuffer().append(chunk.data(), chunk.size());
            unparsed = true;
            break;
        default:
            if (d.LinkState() == 0 && !d.ForceConn())
                m.value[size_t(devRow)] = 0; // the reset state forgets the identity
            d.ConnectionTick();
            if (!unparsed)
                checkLink(d, m);
            break;
        }
    }
    d.ParseInput();
    parsed(d, m);

    // Every register, then every address selector: each address reads back its own octets.
    for (int row = 0; row < registerCount; ++row)
        checkRegister(d, m, row);
    for (const char *selector : {"1", "2", "3", "0", "4"}) {
        deliver(d, m, QByteArray("\r\nADIP") + selector + "\r\n");
        for (int row : octetRows)
            checkRegister(d, m, row);
    }
}

} // namespace LinkModel

