// Report parser of a Duna range driver. Any bytes, arriving in any chunks, must leave the driver
// as the receiving rules say (LinkModel.h): the receive buffer holds at most MaxPartialLine
// characters and exactly the ones the model keeps, the last matching line is receivedString,
// every register reads what the model stored under its selectors (PCHAN for the channels,
// LINDEX for the logo slots, LCURRENT for the empty entries, ADIP for the addresses and ports),
// Booleans never hold more than their low byte, and the addresses, ports and netmask follow the
// network reports. No input is invalid.
//
// Layout: the numbers that steer the run come from the end of the input (FuzzedDataProvider),
// the received text from its front. The first number sets ForceConn and RS232busy; then each
// chunk takes one byte: its length (0..63) and how it is delivered (receive(), appended to
// ReceiveBuffer() and parsed, appended only, or after a step of the connection state machine).
#include "FuzzSupport.h"
#include "LinkModel.h"
#include "devices/duna/TDuna_d.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace Duna;
using LinkModel::readAt;
using LinkModel::storeAt;

namespace {

// The leftmost octet of a dotted address is IPD.
const NetworkRows Rows{PADIP, {IPD, IPC, IPB, IPA}, PORT, NTMK, 30};

struct Model
{
    LinkModel::ReceiveBuffer buffer{Mnemonics, DeviceLink::MaxPartialLine};
    LinkModel::Network network{Rows};
    std::array<quint32, Count> value{};
    std::array<std::array<quint32, Channels>, Count> channel{};
    std::array<std::array<quint32, Channels>, LogoSlots> logo{};
    std::array<quint32, EmptyEntries> empty{};
    QByteArray received;
    int last = -1;

    void apply(const LinkModel::Line &line)
    {
        const int row = line.report.row;
        if (row < 0)
            return; // dropped without a trace
        received = line.text;
        last = row;
        if (!line.report.fits)
            return;
        const RegisterInfo &info = Registers[size_t(row)];
        const quint32 v = info.boolean ? line.report.value & 0xFF : line.report.value;
        switch (info.store) {
        case Store::PerChannel:
            storeAt(channel[size_t(row)], value[PCHAN], v);
            break;
        case Store::LogoSlot:
            if (value[LINDEX] < quint32(LogoSlots))
                storeAt(logo[value[LINDEX]], value[PCHAN], v);
            break;
        case Store::Empties:
            storeAt(empty, value[LCURRENT], v);
            break;
        case Store::Octet:
        case Store::Port:
        case Store::Netmask:
            network.apply(row, v, value[PADIP]);
            break;
        case Store::Scalar:
        case Store::AddressSelector:
            value[size_t(row)] = v;
            break;
        }
    }

    quint32 read(int row) const
    {
        switch (Registers[size_t(row)].store) {
        case Store::PerChannel:
            return readAt(channel[size_t(row)], value[PCHAN]);
        case Store::LogoSlot:
            return readAt(logo[value[LINDEX] <= 1 ? value[LINDEX] : 0], value[PCHAN]);
        case Store::Empties:
            return readAt(empty, value[LCURRENT]);
        case Store::Octet:
            return network.octet(row, value[PADIP]);
        case Store::Port:
        case Store::Netmask:
            return 0; // read through the ports and the netmask text
        case Store::Scalar:
        case Store::AddressSelector:
            break;
        }
        return value[size_t(row)];
    }
};

void checkRegister(const TDuna_d &d, const Model &m, int row)
{
    const auto reg = Register(row);
    const quint32 v = d.value(reg);
    check(v == m.read(row));
    check(!Registers[size_t(row)].boolean || v <= 0xFF);
    const Store store = Registers[size_t(row)].store;
    if (store == Store::PerChannel) {
        for (int ch = -1; ch <= Channels + 1; ++ch)
            check(d.channelValue(reg, ch) == readAt(m.channel[size_t(row)], quint32(qMax(ch, 0))));
    } else if (store == Store::LogoSlot) {
        for (int ch = -1; ch <= Channels + 1; ++ch) {
            for (int slot = -1; slot <= LogoSlots; ++slot) {
                const bool valid = ch >= 1 && ch <= Channels && slot >= 0 && slot < LogoSlots;
                const quint32 expected =
                    valid ? m.logo[size_t(slot)][size_t(ch - 1)] : m.logo[0][0];
                check(d.LPLOGOOf(ch, slot) == expected);
            }
        }
    } else if (store == Store::Empties) {
        for (int entry = -1; entry <= EmptyEntries + 1; ++entry)
            check(d.LEMPTYOf(entry) == (readAt(m.empty, quint32(qMax(entry, 0))) != 0));
    }
}

void checkLink(TDuna_d &d, const Model &m)
{
    check(d.ReceiveBuffer().size() <= DeviceLink::MaxPartialLine);
    check(d.ReceiveBuffer() == m.buffer.text());
    check(d.receivedString() == m.received);
    check(TDuna_d::LastRegisterIndex == m.last);
    check(d.LinkState() <= 6);
    check(!d.ForceConn() || d.LinkState() >= 2);
    check(d.LOCAL_IP() == m.network.address(1));
    check(d.REMOTE_IP() == m.network.address(2));
    check(d.GATEWAY_IP() == m.network.address(3));
    check(d.LOCAL_PORT() == m.network.localPort());
    check(d.REMOTE_PORT() == m.network.remotePort());
    check(d.NETMASK() == m.network.netmask());
    for (int row : {int(DEV), int(PCHAN), int(LINDEX), int(LCURRENT), int(PADIP), int(IPA),
                    int(IPB), int(IPC), int(IPD)})
        checkRegister(d, m, row);
}

void parsed(TDuna_d &d, Model &m)
{
    const std::vector<LinkModel::Line> lines = m.buffer.parse();
    for (const LinkModel::Line &line : lines)
        m.apply(line);
    checkLink(d, m);
    for (const LinkModel::Line &line : lines) {
        if (line.report.row >= 0)
            checkRegister(d, m, line.report.row);
    }
}

void deliver(TDuna_d &d, Model &m, QByteArrayView chunk)
{
    m.buffer.append(chunk);
    d.receive(chunk);
    parsed(d, m);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    FuzzedDataProvider input(data, size);
    TDuna_d::LastRegisterIndex = -1; // shared by all drivers: every run starts alike
    TDuna_d d;
    Model m;
    const auto flags = input.ConsumeIntegral<quint8>();
    d.setForceConn((flags & 1) != 0);
    d.setRS232busy((flags & 2) != 0);

    LinkModel::feedAndCheck(input, d, m, Count, int(DEV), {int(IPA), int(IPB), int(IPC), int(IPD)});
    return 0;
}
