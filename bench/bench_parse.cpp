// How fast a Rivo driver turns received text into register values.
//
// One device-like report stream (a full register dump, then polling traffic) is cut into
// network-sized chunks and fed through receive() of
//   - TRivo_d as it is, whose line lookup is the hashed ReportLineIndex, and
//   - the same driver with its lookup replaced by the row-by-row scan,
// after checking that both end in exactly the same state and raise the same events in the same
// order. The two lookups are also timed alone, and sixteen drivers take sixteen full dumps whose
// chunks arrive interleaved. A short summary follows the benchmark table.
//
// Rates are per CPU second of the single benchmark thread, i.e. per core.

#include "devices/rivo/TRivo_d.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Rivo;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_parse: %s\n", what);
    std::exit(EXIT_FAILURE);
}

// splitmix64: the same sequence everywhere, whatever the standard library.
class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    quint32 below(std::uint64_t n) { return quint32(next() % n); }
    quint32 between(quint32 lo, quint32 hi) { return lo + below(std::uint64_t(hi - lo) + 1); }
    bool chance(quint32 percent) { return below(100) < percent; }

private:
    std::uint64_t m_state;
};

constexpr int MaxSegment = 1460; // largest TCP payload on an Ethernet LAN

// The longest line that always survives a chunk cut: a pending partial line keeps only its last
// MaxPartialLine bytes, which must hold the whole text plus a trailing '\r'.
constexpr qsizetype MaxLineText = DeviceLink::MaxPartialLine - 1;

// A report stream: its bytes, the chunks a transport hands over, and its lines.
struct Stream
{
    QByteArray bytes;
    std::vector<QByteArrayView> chunks;
    std::vector<QByteArrayView> lines; // without "\r\n"
    qsizetype dumpLines = 0;
};

class StreamBuilder
{
public:
    void line(QByteArrayView mnemonic, quint32 value)
    {
        QByteArray text = mnemonic.toByteArray();
        text += QByteArray::number(value);
        raw(text);
    }
    void raw(QByteArrayView text)
    {
        if (text.size() > MaxLineText)
            fail("stream generator made a line too long to survive a chunk cut");
        m_starts.push_back(m_bytes.size());
        m_bytes += text;
        m_bytes += "\r\n";
    }
    // The bytes since the last cut arrive as pieces of 1..MaxSegment bytes.
    void segments(Rng &rng)
    {
        qsizetype from = m_cuts.empty() ? 0 : m_cuts.back();
        while (from < m_bytes.size()) {
            from = qMin(m_bytes.size(), from + qsizetype(rng.between(1, MaxSegment)));
            m_cuts.push_back(from);
        }
    }
    // The bytes since the last cut arrive as one packet; now and then it is split in two.
    void packet(Rng &rng, quint32 splitPercent)
    {
        const qsizetype from = m_cuts.empty() ? 0 : m_cuts.back();
        const qsizetype size = m_bytes.size() - from;
        if (size <= 0)
            return;
        if (size > 1 && rng.chance(splitPercent))
            m_cuts.push_back(from + qsizetype(rng.between(1, quint32(size - 1))));
        m_cuts.push_back(m_bytes.size());
    }
    qsizetype lineCount() const { return qsizetype(m_starts.size()); }

    // The views point into `out.bytes`, which must not be changed afterwards.
    void finish(Stream &out)
    {
        if (m_cuts.empty() || m_cuts.back() != m_bytes.size())
            fail("stream generator left bytes outside any chunk");
        out.bytes = m_bytes;
        const char *data = out.bytes.constData();
        qsizetype from = 0;
        for (qsizetype cut : m_cuts) {
            out.chunks.emplace_back(data + from, cut - from);
            from = cut;
        }
        for (size_t i = 0; i < m_starts.size(); ++i) {
            const qsizetype end = (i + 1 < m_starts.size() ? m_starts[i + 1] : m_bytes.size()) - 2;
            out.lines.emplace_back(data + m_starts[i], end - m_starts[i]);
        }
    }

private:
    QByteArray m_bytes;
    std::vector<qsizetype> m_starts;
    std::vector<qsizetype> m_cuts;
};

// A plausible reported value for a row, inside its accepted range.
quint32 plausibleValue(int row, Rng &rng)
{
    const quint32 maximum = RivoRegisterRanges[size_t(row)].maximum;
    if (RivoRegisterInfos[size_t(row)].boolean)
        return rng.chance(30) ? 1 : 0;
    if (maximum != 0xFFFFFFFFu)
        return rng.below(std::uint64_t(maximum) + 1);
    // Levels, colours and selectors are mostly small; positions and sizes larger.
    const quint32 kind = rng.below(20);
    if (kind < 14)
        return rng.below(256);
    if (kind < 19)
        return rng.below(4096);
    return rng.below(100000);
}

struct Address
{
    std::array<quint32, 4> octets; // as written: a.b.c.d
    quint32 port;
};

// The whole register bank, as a device answers the dump request: one line per row in row
// order. The rows kept per input channel are reported once per channel, each channel announced
// by a PCH line, and the selection is restored afterwards; the three addresses are reported
// behind their ADIP selector the same way.
void appendDump(StreamBuilder &b, Rng &rng, quint32 identity)
{
    const quint32 channel = rng.between(1, 8);
    const quint32 net = rng.below(4);
    const std::array<Address, 3> addresses = {{
        {{192, 168, net, rng.between(20, 200)}, 10500},
        {{192, 168, net, 10}, 10000},
        {{192, 168, net, 1}, 0},
    }};

    for (int row = 0; row < Count; ++row) {
        if (row == PADIP) {
            for (quint32 sel = 1; sel <= 3; ++sel) {
                const Address &a = addresses[sel - 1];
                b.line(RivoMnemonics[PADIP], sel);
                b.line(RivoMnemonics[IPA_], a.octets[3]);
                b.line(RivoMnemonics[IPB_], a.octets[2]);
                b.line(RivoMnemonics[IPC_], a.octets[1]);
                b.line(RivoMnemonics[IPD_], a.octets[0]);
                if (sel <= 2)
                    b.line(RivoMnemonics[PORT], a.port);
            }
            b.line(RivoMnemonics[PADIP], 1);
            b.line(RivoMnemonics[NTMK], 8); // 255.255.255.0
            row = NTMK;
            continue;
        }
        if (RivoRegisterInfos[size_t(row)].perChannel) {
            int last = row;
            while (last + 1 < Count && RivoRegisterInfos[size_t(last + 1)].perChannel)
                ++last;
            for (quint32 ch = 1; ch <= 8; ++ch) {
                b.line(RivoMnemonics[PCHAN], ch);
                for (int r = row; r <= last; ++r)
                    b.line(RivoMnemonics[size_t(r)], plausibleValue(r, rng));
            }
            b.line(RivoMnemonics[PCHAN], channel);
            row = last;
            continue;
        }
        quint32 value = plausibleValue(row, rng);
        if (row == DEV)
            value = identity;
        else if (row == PCHAN)
            value = channel;
        b.line(RivoMnemonics[size_t(row)], value);
    }
}

// What a connected device sends while it is polled every two seconds and operated: the
// identity answer each cycle, echoes of takes, effects and channel selections, t-bar moves,
// LUT uploads, and now and then a line no register reports like.
void appendPolling(StreamBuilder &b, Rng &rng, int cycles, quint32 identity)
{
    static const char *const garbage[] = {"ERR", "", "NAK", "?", "OK", "EFF-1", "EFF+2",
                                          "xyz9", "PCH9", "PCH 3", "Tba5", "EFFx", "\x01\x7f"};
    for (int cycle = 0; cycle < cycles; ++cycle) {
        b.line(RivoMnemonics[DEV], identity);
        const quint32 kind = rng.below(100);
        if (kind < 40) {
            // only the identity
        } else if (kind < 55) {
            b.line(RivoMnemonics[TAKE], 1);
            b.line(RivoMnemonics[EFFON], 1);
            b.line(RivoMnemonics[TAKEEVA], 1);
            b.packet(rng, 10);
            b.line(RivoMnemonics[TAKEEVA], 0);
            b.line(RivoMnemonics[EFFON], 0);
        } else if (kind < 65) {
            b.line(RivoMnemonics[EFFECT], rng.below(15));
            b.line(RivoMnemonics[EFFRDY], 1);
        } else if (kind < 75) {
            b.line(RivoMnemonics[rng.chance(50) ? ICHM : ICHP], rng.between(1, 8));
        } else if (kind < 78) {
            b.packet(rng, 10);
            b.line(RivoMnemonics[LUTCTRL], rng.below(11));
            for (int i = 0; i < 16; ++i)
                b.line(RivoMnemonics[LUTDATA], rng.below(65536));
            b.segments(rng);
        } else if (kind < 90) {
            b.packet(rng, 10);
            const quint32 moves = rng.between(2, 6);
            for (quint32 i = 0; i < moves; ++i) {
                b.line(RivoMnemonics[TBAR], rng.below(256));
                b.packet(rng, 0);
            }
            b.line(RivoMnemonics[TBARAV], 1);
        } else {
            b.raw(garbage[rng.below(std::size(garbage))]);
            if (rng.chance(50))
                b.line(RivoMnemonics[EFFECT], rng.below(15));
        }
        b.packet(rng, 10);
    }
}

void makeSessionStream(Stream &out)
{
    Rng rng(0x5ce7041a);
    StreamBuilder b;
    appendDump(b, rng, 27);
    b.segments(rng);
    out.dumpLines = b.lineCount();
    appendPolling(b, rng, 600, 27);
    b.finish(out);
}

void makeDumpStream(Stream &out, std::uint64_t seed)
{
    static constexpr quint32 identities[] = {27, 29, 31, 36, 37, 38, 39};
    Rng rng(seed);
    StreamBuilder b;
    appendDump(b, rng, identities[rng.below(std::size(identities))]);
    b.segments(rng);
    out.dumpLines = b.lineCount();
    b.finish(out);
}

// The reference: the same driver, whose lookup tries every row in order.
class ScanningRivo : public TRivo_d
{
protected:
    std::optional<ReportMatch> matchLine(QByteArrayView line) const override
    {
        return ReportLineIndex::scan(RivoMnemonics, line);
    }
};

// A driver without a transport, forced connected and stepped to `state`, so that it keeps its
// poll timer running as a live one does (4: dump requested, 5: polling).
void prepare(TRivo_d &d, quint8 state)
{
    d.SetMinMax(RivoRegisterRanges, false);
    d.setForceConn(true);
    for (int tick = 0; tick < 8 && d.LinkState() != state; ++tick)
        d.ConnectionTick();
    if (d.LinkState() != state)
        fail("could not step a driver to the wanted link state");
}

// ---- both drivers must agree ----

enum PseudoEvent : int {
    EvLocalIp = -1, EvRemoteIp = -2, EvGatewayIp = -3, EvLocalPort = -4, EvRemotePort = -5,
    EvNetmask = -6, EvBusy = -7, EvReceived = -8,
};

struct Observation
{
    std::vector<int> events; // row of every onChange, or a PseudoEvent
    std::array<quint32, Count> values{};
    std::array<std::array<quint32, 8>, Count> channels{};
    QString localIp, remoteIp, gatewayIp, netmask;
    int localPort = 0, remotePort = 0, lastRegister = 0;
    QByteArray left;
};

template <class Driver>
Observation observe(const Stream &s)
{
    TRivo_d::LastRegisterIndex = -1; // shared by all Rivo drivers
    Driver d;
    prepare(d, 5);
    Observation o;
    auto record = [&o](int code) {
        return [&o, code](QObject *, int) { o.events.push_back(code); };
    };
    for (int row = 0; row < Count; ++row)
        d.onChange(Register(row)).take(&o, record(row));
    d.OnLOCAL_IPchange.take(&o, record(EvLocalIp));
    d.OnREMOTE_IPchange.take(&o, record(EvRemoteIp));
    d.OnGATEWAY_IPchange.take(&o, record(EvGatewayIp));
    d.OnLOCAL_PORTchange.take(&o, record(EvLocalPort));
    d.OnREMOTE_PORTchange.take(&o, record(EvRemotePort));
    d.OnNETMASKchange.take(&o, record(EvNetmask));
    d.ONRS232busy.take(&o, record(EvBusy));
    d.OnRecString.take(&o, record(EvReceived));

    for (QByteArrayView chunk : s.chunks)
        d.receive(chunk);

    for (int row = 0; row < Count; ++row) {
        o.values[size_t(row)] = d.value(Register(row));
        if (RivoRegisterInfos[size_t(row)].perChannel) {
            for (int ch = 1; ch <= 8; ++ch)
                o.channels[size_t(row)][size_t(ch - 1)] = d.channelValue(Register(row), ch);
        }
    }
    o.localIp = d.LOCAL_IP();
    o.remoteIp = d.REMOTE_IP();
    o.gatewayIp = d.GATEWAY_IP();
    o.netmask = d.NETMASK();
    o.localPort = d.LOCAL_PORT();
    o.remotePort = d.REMOTE_PORT();
    o.lastRegister = TRivo_d::LastRegisterIndex;
    o.left = d.ReceiveBuffer();
    return o;
}

bool sameOutcome(const Observation &a, const Observation &b)
{
    bool same = true;
    auto differ = [&same](const char *what) {
        std::fprintf(stderr, "bench_parse: indexed and scanning drivers differ: %s\n", what);
        same = false;
    };
    for (int row = 0; row < Count; ++row) {
        if (a.values[size_t(row)] != b.values[size_t(row)]) {
            std::fprintf(stderr, "  %s: %u vs %u\n", RivoRegisterInfos[size_t(row)].name,
                         a.values[size_t(row)], b.values[size_t(row)]);
            differ("register value");
        }
        for (size_t ch = 0; ch < 8; ++ch) {
            if (a.channels[size_t(row)][ch] != b.channels[size_t(row)][ch]) {
                std::fprintf(stderr, "  %s channel %zu: %u vs %u\n",
                             RivoRegisterInfos[size_t(row)].name, ch + 1,
                             a.channels[size_t(row)][ch], b.channels[size_t(row)][ch]);
                differ("channel value");
            }
        }
    }
    if (a.localIp != b.localIp)
        differ("LOCAL_IP");
    if (a.remoteIp != b.remoteIp || a.gatewayIp != b.gatewayIp)
        differ("REMOTE_IP or GATEWAY_IP");
    if (a.netmask != b.netmask)
        differ("NETMASK");
    if (a.localPort != b.localPort || a.remotePort != b.remotePort)
        differ("LOCAL_PORT or REMOTE_PORT");
    if (a.lastRegister != b.lastRegister)
        differ("LastRegisterIndex");
    if (a.left != b.left)
        differ("text left in the receive buffer");
    if (a.events != b.events) {
        size_t i = 0;
        while (i < a.events.size() && i < b.events.size() && a.events[i] == b.events[i])
            ++i;
        std::fprintf(stderr, "  %zu vs %zu events, first difference at event %zu\n",
                     a.events.size(), b.events.size(), i);
        differ("sequence of change events");
    }
    return same;
}

// Checks the stream and both lookups before anything is timed; exits on any disagreement.
void verify(const Stream &s)
{
    std::array<bool, Count> reported{};
    qsizetype matched = 0;
    for (QByteArrayView line : s.lines) {
        const auto hashed = matchReport(line);
        const auto scanned = ReportLineIndex::scan(RivoMnemonics, line);
        if (hashed.has_value() != scanned.has_value()
            || (hashed
                && (hashed->row != scanned->row || hashed->value != scanned->value
                    || hashed->fits != scanned->fits))) {
            std::fprintf(stderr, "  line \"%.*s\"\n", int(line.size()), line.data());
            fail("hashed lookup and row scan disagree on a line");
        }
        if (hashed) {
            ++matched;
            reported[size_t(hashed->row)] = true;
        }
    }
    for (int row = 0; row < Count; ++row) {
        if (!reported[size_t(row)]) {
            std::fprintf(stderr, "  row %d (%s)\n", row, RivoRegisterInfos[size_t(row)].name);
            fail("the stream does not report every register");
        }
    }

    const Observation indexed = observe<TRivo_d>(s);
    const Observation scanning = observe<ScanningRivo>(s);
    if (!sameOutcome(indexed, scanning))
        fail("aborting: the indexed parser does not reproduce the reference");

    qsizetype received = 0;
    for (int e : indexed.events)
        received += e == EvReceived ? 1 : 0;
    if (received != matched) {
        std::fprintf(stderr, "  %lld lines handled, %lld expected\n", (long long)received,
                     (long long)matched);
        fail("the driver did not handle every reporting line of the stream");
    }
    std::printf("check: %lld lines, %lld reporting; both drivers: identical values, addresses, "
                "netmask and %zu events\n",
                (long long)s.lines.size(), (long long)matched, indexed.events.size());
}

// ---- benchmarks ----

template <class Driver>
void parseStream(benchmark::State &state, const Stream *s)
{
    Driver d;
    prepare(d, 5);
    for (auto _ : state) {
        for (QByteArrayView chunk : s->chunks)
            d.receive(chunk);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(s->lines.size()));
    state.SetBytesProcessed(state.iterations() * std::int64_t(s->bytes.size()));
}

void lookupHashed(benchmark::State &state, const Stream *s)
{
    for (auto _ : state) {
        for (QByteArrayView line : s->lines) {
            auto m = matchReport(line);
            benchmark::DoNotOptimize(m);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(s->lines.size()));
}

void lookupScan(benchmark::State &state, const Stream *s)
{
    for (auto _ : state) {
        for (QByteArrayView line : s->lines) {
            auto m = ReportLineIndex::scan(RivoMnemonics, line);
            benchmark::DoNotOptimize(m);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(s->lines.size()));
}

constexpr int Devices = 16;

struct Interleaved
{
    std::vector<Stream> dumps;
    std::vector<std::pair<int, QByteArrayView>> order; // device, chunk
    qsizetype lines = 0;
    qsizetype bytes = 0;
};

void makeInterleaved(Interleaved &out)
{
    out.dumps.resize(Devices);
    size_t longest = 0;
    for (int i = 0; i < Devices; ++i) {
        makeDumpStream(out.dumps[size_t(i)], 0xd0e5'0000u + std::uint64_t(i));
        out.lines += qsizetype(out.dumps[size_t(i)].lines.size());
        out.bytes += out.dumps[size_t(i)].bytes.size();
        longest = std::max(longest, out.dumps[size_t(i)].chunks.size());
    }
    for (size_t c = 0; c < longest; ++c) {
        for (int i = 0; i < Devices; ++i) {
            if (c < out.dumps[size_t(i)].chunks.size())
                out.order.emplace_back(i, out.dumps[size_t(i)].chunks[c]);
        }
    }
}

void sixteenDumps(benchmark::State &state, const Interleaved *in)
{
    std::vector<std::unique_ptr<TRivo_d>> drivers;
    for (int i = 0; i < Devices; ++i) {
        drivers.push_back(std::make_unique<TRivo_d>());
        drivers.back()->setTag(i);
        prepare(*drivers.back(), 4); // the dump has just been asked for
    }
    for (auto _ : state) {
        for (const auto &[device, chunk] : in->order)
            drivers[size_t(device)]->receive(chunk);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(in->lines));
    state.SetBytesProcessed(state.iterations() * std::int64_t(in->bytes));
}

// The console table, plus the figures the summary needs (the median when repeated).
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    struct Figure
    {
        double itemsPerSecond = 0;
        double cpuSeconds = 0; // per iteration
        bool median = false;
    };
    std::map<std::string, Figure> figures;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median =
                run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            Figure &f = figures[run.run_name.function_name];
            if (f.median && !median)
                continue;
            const auto items = run.counters.find("items_per_second");
            f.itemsPerSecond = items == run.counters.end() ? 0 : items->second.value;
            f.cpuSeconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            f.median = median;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const Figure *find(const char *name) const
    {
        const auto it = figures.find(name);
        return it == figures.end() ? nullptr : &it->second;
    }
};

constexpr double TargetLinesPerSecond = 5e6;
constexpr double TargetRatio = 5.0;

void printSummary(const SummaryReporter &r, const Stream &s, const Interleaved &in)
{
    const auto *indexed = r.find("parse/indexed");
    const auto *scanning = r.find("parse/scan");
    const auto *hashed = r.find("lookup/hashed");
    const auto *scan = r.find("lookup/scan");
    const auto *dumps = r.find("parse/sixteen_dumps");

    std::printf("\nsummary (one thread; rates per CPU second, i.e. per core)\n");
#if !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__)
    std::printf("  note: unoptimised or sanitizer build; these figures say nothing about the "
                "targets\n");
#endif
    qsizetype identity = 0, lut = 0, unknown = 0;
    for (size_t i = size_t(s.dumpLines); i < s.lines.size(); ++i) {
        const auto m = matchReport(s.lines[i]);
        identity += m && m->row == DEV ? 1 : 0;
        lut += m && m->row == LUTDATA ? 1 : 0;
        unknown += m ? 0 : 1;
    }
    std::printf("  stream: %lld lines, %lld bytes in %zu chunks; %lld dump lines, then polling: "
                "%lld DEV, %lld LUTDATA, %lld unknown, %lld other\n",
                (long long)s.lines.size(), (long long)s.bytes.size(), s.chunks.size(),
                (long long)s.dumpLines, (long long)identity, (long long)lut, (long long)unknown,
                (long long)(qsizetype(s.lines.size()) - s.dumpLines - identity - lut - unknown));
    auto rate = [](const char *label, const SummaryReporter::Figure *f) {
        if (f)
            std::printf("  %-38s %8.2f M lines/s\n", label, f->itemsPerSecond / 1e6);
        else
            std::printf("  %-38s not run\n", label);
    };
    rate("indexed parser (TRivo_d::receive):", indexed);
    rate("naive-scan parser (same driver):", scanning);
    const bool haveRatio = indexed && scanning && scanning->itemsPerSecond > 0;
    const double ratio = haveRatio ? indexed->itemsPerSecond / scanning->itemsPerSecond : 0;
    if (haveRatio)
        std::printf("  %-38s %8.2f x\n", "parser ratio indexed / naive:", ratio);
    rate("lookup alone, hashed:", hashed);
    rate("lookup alone, row scan:", scan);
    if (hashed && scan && scan->itemsPerSecond > 0)
        std::printf("  %-38s %8.2f x\n", "lookup ratio hashed / scan:",
                    hashed->itemsPerSecond / scan->itemsPerSecond);
    if (dumps)
        std::printf("  sixteen interleaved full dumps (%lld lines, %lld bytes): %.1f us CPU, "
                    "%.2f M lines/s\n",
                    (long long)in.lines, (long long)in.bytes, dumps->cpuSeconds * 1e6,
                    dumps->itemsPerSecond / 1e6);
    else
        std::printf("  sixteen interleaved full dumps: not run\n");

    if (indexed)
        std::printf("  target >= %.0f M lines/s per core: %s\n", TargetLinesPerSecond / 1e6,
                    indexed->itemsPerSecond >= TargetLinesPerSecond ? "met" : "NOT met");
    if (haveRatio)
        std::printf("  target >= %.0fx the naive scan: %s\n", TargetRatio,
                    ratio >= TargetRatio ? "met" : "NOT met");
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    QCoreApplication app(argc, argv); // the drivers' poll timers need an event dispatcher

    Stream session;
    makeSessionStream(session);
    Interleaved sixteen;
    makeInterleaved(sixteen);
    verify(session);

    benchmark::RegisterBenchmark("parse/indexed", parseStream<TRivo_d>, &session);
    benchmark::RegisterBenchmark("parse/scan", parseStream<ScanningRivo>, &session);
    benchmark::RegisterBenchmark("lookup/hashed", lookupHashed, &session);
    benchmark::RegisterBenchmark("lookup/scan", lookupScan, &session);
    benchmark::RegisterBenchmark("parse/sixteen_dumps", sixteenDumps, &sixteen)
        ->Unit(benchmark::kMicrosecond);

    SummaryReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter, session, sixteen);
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
