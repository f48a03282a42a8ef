// Report parser of a Rivo mixer driver. Any bytes, arriving in any chunks, must leave the driver
// as the receiving rules say (LinkModel.h): the receive buffer holds at most MaxPartialLine
// characters and exactly the ones the model keeps, the last matching line is receivedString,
// every register (each channel, each address of the network settings) reads what the model
// stored and lies within its range, and the addresses, ports and netmask follow the octet, PORT
// and NTMK reports under the PADIP selector. No input is invalid.
//
// Layout: the numbers that steer the run come from the end of the input (FuzzedDataProvider),
// the received text from its front. The first number sets ForceConn, RS232busy, DisableMSG and
// whether every range is open; then each chunk takes one byte: its length (0..63) and how it is
// delivered (receive(), appended to ReceiveBuffer() and parsed, appended only, or after a step
// of the connection state machine).
#include "FuzzSupport.h"
#include "LinkModel.h"
#include "devices/rivo/TRivo_d.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace Rivo;
using LinkModel::readAt;

namespace {

// The leftmost octet of a dotted address is IPD_.
const NetworkRows Rows{PADIP, {IPD_, IPC_, IPB_, IPA_}, PORT, NTMK, 31};

struct Model
{
    LinkModel::ReceiveBuffer buffer{RivoMnemonics, DeviceLink::MaxPartialLine};
    LinkModel::Network network{Rows};
    std::array<quint32, Count> value{};
    std::array<std::array<quint32, 8>, Count> channel{};
    QByteArray received;
    int last = -1;
    bool disableMsg = false;

    void apply(const TRivo_d &d, const LinkModel::Line &line)
    {
        const int row = line.report.row;
        if (row < 0)
            return; // dropped without a trace
        received = line.text;
        last = row; // also for a value that is refused
        const RegisterRange range = d.range(Register(row));
        quint32 v = line.report.value;
        if (!line.report.fits || v < range.minimum || v > range.maximum)
            return;
        const RivoRegisterInfo &info = RivoRegisterInfos[size_t(row)];
        if (info.boolean)
            v &= 0xFF;
        if (info.perChannel)
            LinkModel::storeAt(channel[size_t(row)], value[PCHAN], v);
        else if (network.isNetworkRow(row))
            network.apply(row, v, value[PADIP]);
        else
            value[size_t(row)] = v;
        if (row == VERI)
            disableMsg = false;
    }

    quint32 read(int row) const { return readChannel(row, value[PCHAN]); }
    quint32 readChannel(int row, quint32 ch) const
    {
        if (RivoRegisterInfos[size_t(row)].perChannel)
            return readAt(channel[size_t(row)], ch);
        if (row >= IPA_ && row <= IPD_)
            return network.octet(row, value[PADIP]);
        if (row == PORT || row == NTMK)
            return 0;
        return value[size_t(row)];
    }
};

void checkRegister(const TRivo_d &d, const Model &m, int row)
{
    const auto reg = Register(row);
    const RegisterRange range = d.range(reg);
    const quint32 v = d.value(reg);
    check(v == m.read(row));
    check(v >= range.minimum && v <= range.maximum);
    if (RivoRegisterInfos[size_t(row)].perChannel) {
        for (int ch = 0; ch <= 9; ++ch) {
            const quint32 c = d.channelValue(reg, ch);
            check(c == m.readChannel(row, quint32(ch)));
            check(c >= range.minimum && c <= range.maximum);
        }
    }
}

void checkLink(TRivo_d &d, const Model &m)
{
    check(d.ReceiveBuffer().size() <= DeviceLink::MaxPartialLine);
    check(d.ReceiveBuffer() == m.buffer.text());
    check(d.receivedString() == m.received);
    check(TRivo_d::LastRegisterIndex == m.last);
    check(d.DisableMSG() == m.disableMsg);
    check(d.LinkState() <= 6);
    check(!d.ForceConn() || d.LinkState() >= 2);
    check(d.LOCAL_IP() == m.network.address(1));
    check(d.REMOTE_IP() == m.network.address(2));
    check(d.GATEWAY_IP() == m.network.address(3));
    check(d.LOCAL_PORT() == m.network.localPort());
    check(d.REMOTE_PORT() == m.network.remotePort());
    check(d.NETMASK() == m.network.netmask());
    for (int row : {int(DEV), int(PCHAN), int(PADIP), int(IPA_), int(IPB_), int(IPC_), int(IPD_)})
        checkRegister(d, m, row);
}

// Hands the parsed lines to the model and checks the rows they reported.
void parsed(TRivo_d &d, Model &m)
{
    const std::vector<LinkModel::Line> lines = m.buffer.parse();
    for (const LinkModel::Line &line : lines)
        m.apply(d, line);
    checkLink(d, m);
    for (const LinkModel::Line &line : lines) {
        if (line.report.row >= 0)
            checkRegister(d, m, line.report.row);
    }
}

void deliver(TRivo_d &d, Model &m, QByteArrayView chunk)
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
    TRivo_d::LastRegisterIndex = -1; // shared by all drivers: every run starts alike
    TRivo_d d;
    Model m;
    const auto flags = input.ConsumeIntegral<quint8>();
    d.SetMinMax(RivoRegisterRanges, (flags & 8) != 0);
    d.setForceConn((flags & 1) != 0);
    d.setRS232busy((flags & 2) != 0);
    d.setDisableMSG((flags & 4) != 0);
    m.disableMsg = d.DisableMSG();

    LinkModel::feedAndCheck(input, d, m, Count, int(DEV), {int(IPA_), int(IPB_), int(IPC_), int(IPD_)});
    return 0;
}
