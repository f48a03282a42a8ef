/*
 * Keeps the device's network settings as they are reported register by register, and builds the
 * register writes that change them. An octet report is stored into one of three copies (local,
 * remote, gateway) chosen by the selector, and the dotted addresses are rebuilt from those copies.
 * Port and netmask reports update their fields directly. store returns the Change flags the caller
 * should announce. The write builders put the selector register first, so the device knows which
 * address the following value concerns.
 */
#include "NetworkSettings.h"

#include "devices/link/Selectors.h"

#include <QStringList>

int NetworkSettings::octetPosition(int row) const
{
    // Rows that are not one of the four octet rows give -1, which isOctetRow and store test for.
    for (int i = 0; i < 4; ++i) {
        if (m_rows.octets[size_t(i)] == row)
            return i;
    }
    return -1;
}

bool NetworkSettings::isNetworkRow(int row) const
{
    return isOctetRow(row) || row == m_rows.port || row == m_rows.netmask;
}

quint32 NetworkSettings::octet(int row, int address) const
{
    const int pos = octetPosition(row);
    if (pos < 0)
        return 0;
    // An address outside 1..3 reads the local copy.
    return m_octet[size_t(pos)][size_t(address >= 1 && address <= 3 ? address : 1) - 1];
}

unsigned NetworkSettings::store(int row, quint32 value, quint32 selector)
{
    if (const int pos = octetPosition(row); pos >= 0) {
        storeSelected(m_octet[size_t(pos)], selector, value);
        // Selector 0 rebuilds all three addresses and 1..3 rebuilds one; a selector above 3 stores
        // nothing, but still builds any address not built yet.
        for (size_t a = 0; a < 3; ++a) {
            // Only the addresses the octet reached change; the first report shows all three.
            if (selector == 0 || selector == a + 1 || m_address[a].isEmpty())
                m_address[a] = dotted(m_octet[0][a], m_octet[1][a], m_octet[2][a], m_octet[3][a]);
        }
        // All three IP flags are returned, whichever copy the selector reached.
        return LocalIpChanged | RemoteIpChanged | GatewayIpChanged;
    } else if (row == m_rows.port) {
        // Selector 3 (gateway) has no port, so it sets neither field, yet both port flags are
        // returned.
        if (selector == 0 || selector == Local)
            m_localPort = int(value);
        if (selector == 0 || selector == Remote)
            m_remotePort = int(value);
        return LocalPortChanged | RemotePortChanged;
    } else if (row == m_rows.netmask) {
        if (value > m_rows.maxHostBits)
            return 0; // no netmask has that many host bits: the previous one stays
        const quint32 mask = quint32((quint64(1) << 32) - (quint64(1) << value));
        m_netmask = dotted(mask >> 24, (mask >> 16) & 0xFFu, (mask >> 8) & 0xFFu, mask & 0xFFu);
        return NetmaskChanged;
    }
    return 0;
}

NetworkSettings::Writes NetworkSettings::addressWrites(Address a, const QString &text) const
{
    const auto octets = parseDotted(text);
    if (!octets)
        return {};
    // The selector comes first with the address number, then the four octets, leftmost first.
    Writes w{{m_rows.selector, quint32(a)}};
    for (size_t i = 0; i < 4; ++i)
        w.emplace_back(m_rows.octets[i], (*octets)[i]);
    return w;
}

NetworkSettings::Writes NetworkSettings::portWrites(Address a, int port) const
{
    return {{m_rows.selector, quint32(a)}, {m_rows.port, quint32(port)}};
}

NetworkSettings::Writes NetworkSettings::netmaskWrites(const QString &text) const
{
    const auto o = parseDotted(text);
    if (!o)
        return {};
    const quint32 mask = ((*o)[0] << 24) | ((*o)[1] << 16) | ((*o)[2] << 8) | (*o)[3];
    quint32 hostBits = 0;
    for (quint32 x = ~mask; x != 0; x /= 2)
        ++hostBits;
    return {{m_rows.netmask, hostBits}};
}

std::optional<std::array<quint32, 4>> NetworkSettings::parseDotted(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    // Empty text splits into one part and fails here; parts may carry leading zeros, so 010 reads
    // as 10.
    if (parts.size() != 4)
        return std::nullopt;
    std::array<quint32, 4> octets{};
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts[i];
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        // At most three checked digits, so toUInt cannot fail; only the range check remains.
        octets[size_t(i)] = part.toUInt();
        if (octets[size_t(i)] > 255)
            return std::nullopt;
    }
    return octets;
}

// "a.b.c.d" in decimal, without the cost of QString::arg on the dump path.
QString NetworkSettings::dotted(quint32 a, quint32 b, quint32 c, quint32 d)
{
    // Four numbers of up to ten digits, each followed by a dot, need at most 44 bytes.
    char text[48];
    char *p = text;
    for (quint32 part : {a, b, c, d}) {
        char digits[10];
        int n = 0;
        // Digits come out least significant first and are copied back reversed; the do-while gives
        // 0 one digit.
        do {
            digits[n++] = char('0' + part % 10);
            part /= 10;
        } while (part != 0);
        while (n > 0)
            *p++ = digits[--n];
        *p++ = '.';
    }
    // The length leaves out the dot written after the fourth number.
    return QString::fromLatin1(text, p - text - 1);
}
