#include "TRivo_d.h"

#include <QStringList>

using namespace Rivo;

int TRivo_d::LastRegisterIndex = -1;

namespace {
bool isOctet(int row)
{
    return row >= IPA_ && row <= IPD_;
}

// "a.b.c.d" in decimal; octet registers are 32-bit on the wire, so no value is cut.
QString dotted(quint32 a, quint32 b, quint32 c, quint32 d)
{
    char text[48];
    char *p = text;
    for (quint32 part : {a, b, c, d}) {
        char digits[10];
        int n = 0;
        do {
            digits[n++] = char('0' + part % 10);
            part /= 10;
        } while (part != 0);
        while (n > 0)
            *p++ = digits[--n];
        *p++ = '.';
    }
    return QString::fromLatin1(text, p - text - 1);
}
} // namespace

TRivo_d::TRivo_d(QObject *parent) : DeviceLink(parent) {}

int TRivo_d::selectedChannel() const
{
    const quint32 ch = m_value[PCHAN];
    return ch >= 1 && ch <= 8 ? int(ch) : 1;
}

quint32 TRivo_d::channelValue(Register reg, int channel) const
{
    if (!RivoRegisterInfos[reg].perChannel)
        return m_value[reg];
    return m_channel[reg][size_t(channel >= 1 && channel <= 8 ? channel : 1) - 1];
}

quint32 TRivo_d::value(Register reg) const
{
    if (RivoRegisterInfos[reg].perChannel)
        return m_channel[reg][size_t(selectedChannel()) - 1];
    if (isOctet(reg)) {
        const quint32 sel = m_value[PADIP];
        return m_octet[size_t(reg - IPA_)][sel >= 1 && sel <= 3 ? sel - 1 : 0];
    }
    if (reg == PORT || reg == NTMK)
        return 0; // read through LOCAL_PORT, REMOTE_PORT and NETMASK
    return m_value[reg];
}

void TRivo_d::write(Register reg, quint32 newValue)
{
    if (reg == DEV) {
        setDEV(newValue);
        return;
    }
    if (RivoRegisterInfos[reg].readOnly)
        return;
    WriteRegister(reg, RivoRegisterInfos[reg].boolean ? quint32(newValue != 0) : newValue);
}

std::optional<std::array<quint32, 4>> TRivo_d::parseDotted(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<quint32, 4> octets{};
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts[i];
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (QChar c : part) {
            if (!c.isDigit() || c.unicode() > '9')
                return std::nullopt;
        }
        octets[size_t(i)] = part.toUInt();
        if (octets[size_t(i)] > 255)
            return std::nullopt;
    }
    return octets;
}

void TRivo_d::sendAddress(quint32 which, const QString &address)
{
    const auto octets = parseDotted(address);
    if (!octets)
        return;
    WriteRegister(PADIP, which);
    WriteRegister(IPD_, (*octets)[0]); // the leftmost number goes first
    WriteRegister(IPC_, (*octets)[1]);
    WriteRegister(IPB_, (*octets)[2]);
    WriteRegister(IPA_, (*octets)[3]);
}

void TRivo_d::setLOCAL_PORT(int port)
{
    WriteRegister(PADIP, 1);
    WriteRegister(PORT, quint32(port));
}

void TRivo_d::setREMOTE_PORT(int port)
{
    WriteRegister(PADIP, 2);
    WriteRegister(PORT, quint32(port));
}

void TRivo_d::setNETMASK(const QString &mask)
{
    const auto octets = parseDotted(mask);
    if (!octets)
        return;
    quint32 m = ((*octets)[0] << 24) | ((*octets)[1] << 16) | ((*octets)[2] << 8) | (*octets)[3];
    quint32 hostBits = 0;
    for (quint32 x = ~m; x != 0; x /= 2)
        ++hostBits;
    WriteRegister(NTMK, hostBits);
}

void TRivo_d::SetMinMax(const std::array<RegisterRange, Count> &table, bool allOpen)
{
    if (allOpen)
        m_range.fill(RegisterRange{});
    else
        m_range = table;
}

std::optional<ReportMatch> TRivo_d::matchLine(QByteArrayView line) const
{
    return matchReport(line);
}

QByteArrayView TRivo_d::commandCode(int row) const
{
    return QByteArrayView(RivoRegisterTable[size_t(row)].Code);
}

void TRivo_d::resetIdentity()
{
    if (m_value[DEV] != 0) {
        m_value[DEV] = 0;
        raise(m_onChange[DEV]);
    }
}

void TRivo_d::applyReport(const ReportMatch &report)
{
    if (!report.fits) {
        // The device sent a number no register can hold: consumed, nothing stored.
        LastRegisterIndex = report.row;
        return;
    }
    quint32 unused = 0;
    AccessRegister(false, report.row, unused, report.value);
}

bool TRivo_d::AccessRegister(bool read, int index, quint32 &valueOut, quint32 newValue)
{
    const auto reg = Register(index);
    const RivoRegisterInfo &info = RivoRegisterInfos[size_t(index)];
    bool done = true;

    if (read) {
        if (info.perChannel) {
            const quint32 ch = m_value[PCHAN];
            done = ch >= 1 && ch <= 8;
            valueOut = done ? m_channel[size_t(index)][ch - 1] : 0;
        } else if (isOctet(index)) {
            const quint32 sel = m_value[PADIP];
            done = sel >= 1 && sel <= 3;
            valueOut = done ? m_octet[size_t(index - IPA_)][sel - 1] : 0;
        } else if (reg == PORT) {
            done = false;
        } else if (reg == NTMK) {
            valueOut = 0;
        } else {
            valueOut = m_value[size_t(index)];
        }
        LastRegisterIndex = index;
        return done;
    }

    const RegisterRange r = m_range[size_t(index)];
    if (newValue < r.minimum || newValue > r.maximum) {
        LastRegisterIndex = index;
        return false;
    }
    const quint32 stored = info.boolean ? (newValue & 0xFFu) : newValue;

    if (info.perChannel) {
        const quint32 ch = m_value[PCHAN];
        if (ch == 0)
            m_channel[size_t(index)].fill(stored);
        else if (ch <= 8)
            m_channel[size_t(index)][ch - 1] = stored;
    } else if (isOctet(index)) {
        storeOctet(index, stored);
    } else if (reg == PORT) {
        storePort(stored);
    } else if (reg == NTMK) {
        storeNetmask(stored);
    } else {
        m_value[size_t(index)] = stored;
    }

    if (!isOctet(index) && reg != PORT && reg != NTMK)
        raise(m_onChange[size_t(index)]);

    if (reg == DEV) {
        identityReported(stored);
        if (LastRegisterIndex == DEV || RS232busy())
            raise(ONRS232busy);
    } else if (reg == VERI) {
        setDisableMSG(false);
    }
    LastRegisterIndex = index;
    return true;
}

void TRivo_d::storeOctet(int row, quint32 octet)
{
    const quint32 sel = m_value[PADIP];
    auto &octets = m_octet[size_t(row - IPA_)];
    if (sel == 0)
        octets.fill(octet);
    else if (sel <= 3)
        octets[sel - 1] = octet;
    for (size_t a = 0; a < 3; ++a) {
        // Only the addresses the octet reached change; the first report shows all three.
        if (sel == 0 || sel == a + 1 || m_address[a].isEmpty())
            m_address[a] = dotted(m_octet[IPD_ - IPA_][a], m_octet[IPC_ - IPA_][a],
                                  m_octet[IPB_ - IPA_][a], m_octet[IPA_ - IPA_][a]);
    }
    raise(OnLOCAL_IPchange);
    raise(OnREMOTE_IPchange);
    raise(OnGATEWAY_IPchange);
}

void TRivo_d::storePort(quint32 port)
{
    const quint32 sel = m_value[PADIP];
    if (sel == 0 || sel == 1)
        m_localPort = int(port);
    if (sel == 0 || sel == 2)
        m_remotePort = int(port);
    raise(OnLOCAL_PORTchange);
    raise(OnREMOTE_PORTchange);
}

void TRivo_d::storeNetmask(quint32 hostBits)
{
    if (hostBits > 31)
        return; // no netmask has that many host bits: the previous one stays
    const quint32 mask = quint32((quint64(1) << 32) - (quint64(1) << hostBits));
    m_netmask = dotted(mask >> 24, (mask >> 16) & 0xFFu, (mask >> 8) & 0xFFu, mask & 0xFFu);
    raise(OnNETMASKchange);
}
