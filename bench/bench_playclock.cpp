// How steady the play clock is: a sequence plays on sixteen simulated devices (eight Rivo
// mixers, eight Duna range switchers, each on its own TCP connection) while every tick of the
// runner is timed against its ideal time (start + k x 100 ms). The ideal is anchored once, where
// the runner's clock starts (the reset just before Play), so the worst lateness is also the
// drift of the play clock from the wall clock (held ticks count as ticks: holds do not move the
// ideal). A firing of the timer may run several
// ticks when it catches up; each of them is timed at that firing.
//
//   bench_playclock [SECONDS] [--stall-at S] [--stall-ms N]
//
// SECONDS defaults to 60 (600 for the ten-minute figure). --stall-ms blocks the event loop for
// N ms once, S seconds after Play (default: half way), as a busy disk or a swapped-out process
// would; the lateness of the ticks after the stall is then printed on its own.
#include "devices/duna/TDuna_d.h"
#include "devices/rivo/TRivo_d.h"
#include "devsim/DunaDevice.h"
#include "devsim/RivoDevice.h"
#include "devsim/TcpEndpoint.h"
#include "show/EffectTables.h"
#include "show/TEffect.h"
#include "show/TSequence.h"
#include "show/play/SequenceRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {
constexpr int Slots = 16;
constexpr int RivoSlots = 8;
constexpr qint64 TickNs = qint64(SequenceRunner::TickMs) * 1'000'000;

// A cut or a fade on every slot every few seconds, alternating inputs.
void fill(TSequence &sequence, int seconds)
{
    sequence.setName(QStringLiteral("Clock"));
    sequence.setDuration(seconds + 10);
    for (int slot = 1; slot <= Slots; ++slot) {
        const bool duna = slot > RivoSlots;
        int n = 0;
        for (int t = slot; t < seconds * 10; t += 37 + slot, ++n) {
            auto *e = new TEffect;
            e->setName(QStringLiteral("fx"));
            e->setDevice(slot);
            e->setDeviceType(duna ? 1 : 0);
            e->setEffectKind(n % 2 ? Effects::Fading : Effects::Cut);
            e->setPreviewChannel(1 + n % 4);
            e->setStartTime(t);
            e->setDuration(10);
            sequence.Effects().Add(e);
        }
    }
}

struct Options
{
    int seconds = 60;
    double stallAt = -1; // seconds after Play; below 0: half way
    int stallMs = 0;     // 0: no stall
};

bool parse(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--stall-at") == 0 && hasValue)
            o.stallAt = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--stall-ms") == 0 && hasValue)
            o.stallMs = std::max(0, std::atoi(argv[++i]));
        else if (argv[i][0] != '-')
            o.seconds = std::max(5, std::atoi(argv[i]));
        else
            return false;
    }
    if (o.stallAt < 0)
        o.stallAt = o.seconds / 2.0;
    return o.stallMs == 0 || o.stallAt < o.seconds;
}

struct Figures
{
    double p50 = 0, p99 = 0, max = 0;
};

Figures figuresOf(std::vector<double> values)
{
    Figures f;
    if (values.empty())
        return f;
    for (double &v : values)
        v = std::abs(v);
    std::sort(values.begin(), values.end());
    f.p50 = values[values.size() / 2];
    f.p99 = values[std::min(values.size() - 1, size_t(double(values.size()) * 0.99))];
    f.max = values.back();
    return f;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options opt;
    if (!parse(argc, argv, opt)) {
        std::fprintf(stderr, "usage: bench_playclock [SECONDS] [--stall-at S] [--stall-ms N]\n"
                             "  (the stall must come before the end)\n");
        return 2;
    }
    const int seconds = opt.seconds;

    std::vector<std::unique_ptr<devsim::SimDevice>> devices;
    std::vector<std::unique_ptr<devsim::TcpEndpoint>> endpoints;
    std::vector<std::unique_ptr<TRivo_d>> rivo(Slots + 1);
    std::vector<std::unique_ptr<TDuna_d>> duna(Slots + 1);
    for (int slot = 1; slot <= Slots; ++slot) {
        const bool isDuna = slot > RivoSlots;
        if (isDuna)
            devices.push_back(std::make_unique<devsim::DunaDevice>());
        else
            devices.push_back(std::make_unique<devsim::RivoDevice>());
        endpoints.push_back(std::make_unique<devsim::TcpEndpoint>(devices.back().get()));
        QString error;
        if (!endpoints.back()->open(&error)) {
            std::fprintf(stderr, "bench_playclock: %s\n", qPrintable(error));
            return 1;
        }
        DeviceLink *link = nullptr;
        if (isDuna) {
            duna[size_t(slot)] = std::make_unique<TDuna_d>();
            link = duna[size_t(slot)].get();
        } else {
            rivo[size_t(slot)] = std::make_unique<TRivo_d>();
            link = rivo[size_t(slot)].get();
        }
        link->setTag(slot);
        link->setIpRemoteAddress(QStringLiteral("127.0.0.1"));
        link->setIpRemotePort(endpoints.back()->port());
        link->setConType(CON_TCP);
    }
    // Every link identified and its dump taken, on the real clock.
    QElapsedTimer wait;
    wait.start();
    auto allReady = [&] {
        for (int slot = 1; slot <= Slots; ++slot) {
            const DeviceLink *l = slot > RivoSlots
                                      ? static_cast<DeviceLink *>(duna[size_t(slot)].get())
                                      : rivo[size_t(slot)].get();
            if (!l->Ready())
                return false;
        }
        return true;
    };
    while (!allReady() && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!allReady()) {
        std::fprintf(stderr, "bench_playclock: the simulated devices did not all get ready\n");
        return 1;
    }

    SequenceRunner::Slots slotsOf;
    slotsOf.rivo = [&](int s) { return rivo[size_t(s)].get(); };
    slotsOf.duna = [&](int s) { return duna[size_t(s)].get(); };
    slotsOf.deviceType = [](int s) { return s > RivoSlots ? 1 : 0; };
    slotsOf.isActive = [](int) { return true; };
    SequenceRunner runner(slotsOf);
    TSequence sequence;
    fill(sequence, seconds);
    runner.attachDevices();
    runner.Load(&sequence);
    QElapsedTimer clock;
    clock.start();
    runner.resetForPlay();

    // One time stamp per tick. The runner's own handler of the timer runs first (it connected
    // first), so the ticks it ran in this firing are counted by then.
    std::vector<qint64> tickNs;
    tickNs.reserve(size_t(seconds) * 10 + 16);
    int advanced = 0;
    qint64 counted = runner.ticksRun();
    QObject::connect(&runner.timer(), &QTimer::timeout, &app, [&] {
        const qint64 now = clock.nsecsElapsed();
        for (; counted < runner.ticksRun(); ++counted)
            tickNs.push_back(now);
    });
    runner.OnTimeChanged = [&](int) { ++advanced; };
    qint64 stallBegin = -1;
    qint64 stallEnd = -1;
    if (opt.stallMs > 0) {
        QTimer::singleShot(int(opt.stallAt * 1000), Qt::PreciseTimer, &app, [&] {
            stallBegin = clock.nsecsElapsed();
            std::this_thread::sleep_for(std::chrono::milliseconds(opt.stallMs));
            stallEnd = clock.nsecsElapsed();
        });
    }
    runner.play(false);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    runner.detachDevices();
    runner.Unload();

    if (tickNs.size() < 2) {
        std::fprintf(stderr, "bench_playclock: no ticks\n");
        return 1;
    }
    // No tick runs between the reset and Play: the first one is due a period after the reset.
    std::vector<double> lateMs;
    for (size_t k = 0; k < tickNs.size(); ++k)
        lateMs.push_back(double(tickNs[k] - qint64(k + 1) * TickNs) / 1e6);
    const Figures all = figuresOf(lateMs);
    const double finalDrift = lateMs.back();

    std::printf("play clock over %d s, 16 simulated devices (8 Rivo, 8 Duna) over TCP\n", seconds);
    qint64 commands = 0;
    for (const auto &d : devices)
        commands += d->receivedCount();
    std::printf("  commands the devices received: %lld\n", static_cast<long long>(commands));
    std::printf("  ticks: %zu (clock advanced on %d, held on %zu)\n", tickNs.size(), advanced,
                tickNs.size() - size_t(advanced));
    std::printf("  tick lateness |actual - ideal|: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                all.p50, all.p99, all.max);
    std::printf("  drift of the clock from the wall clock at the end: %.2f ms\n", finalDrift);

    if (opt.stallMs <= 0) {
        std::printf("  target p99 within 5 ms: %s; drift under 20 ms: %s\n",
                    all.p99 <= 5.0 ? "met" : "NOT met",
                    std::abs(finalDrift) < 20.0 && all.max < 20.0 ? "met" : "NOT met");
        return 0;
    }
    if (stallEnd < 0) {
        std::fprintf(stderr, "bench_playclock: the stall never happened\n");
        return 1;
    }
    // The first firing after the stall runs what came due during it (all late by nature); the
    // ticks after that firing show whether the clock is back on time.
    const auto resumed = std::lower_bound(tickNs.begin(), tickNs.end(), stallEnd);
    if (resumed == tickNs.end()) {
        std::fprintf(stderr, "bench_playclock: no tick after the stall\n");
        return 1;
    }
    const size_t burstBegin = size_t(resumed - tickNs.begin());
    size_t burstEnd = burstBegin;
    while (burstEnd < tickNs.size() && tickNs[burstEnd] == *resumed)
        ++burstEnd;
    std::printf("  stall: event loop blocked %.1f ms at %.2f s\n",
                double(stallEnd - stallBegin) / 1e6, double(stallBegin) / 1e9);
    std::printf("    first firing after it ran %zu tick(s), late by (ms):", burstEnd - burstBegin);
    for (size_t k = burstBegin; k < burstEnd && k < burstBegin + 12; ++k)
        std::printf(" %.1f", lateMs[k]);
    std::printf("%s\n", burstEnd - burstBegin > 12 ? " ..." : "");
    const std::vector<double> after(lateMs.begin() + std::ptrdiff_t(burstEnd), lateMs.end());
    if (after.empty()) {
        std::printf("    no tick after that firing\n");
        return 0;
    }
    const Figures a = figuresOf(after);
    std::printf("    ticks after it: %zu, lateness p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                after.size(), a.p50, a.p99, a.max);
    // A stall too long to catch up is held instead: every later tick is late by about the same
    // amount, which is the time the show lost; what matters then is how steady they are.
    std::vector<double> sortedAfter = after;
    std::sort(sortedAfter.begin(), sortedAfter.end());
    const double held = sortedAfter[sortedAfter.size() / 2];
    std::vector<double> around(after.size());
    std::transform(after.begin(), after.end(), around.begin(),
                   [held](double v) { return v - held; });
    const Figures steady = figuresOf(around);
    std::printf("    time the show lost (their median lateness): %.1f ms; around it p99 %.2f ms, "
                "max %.2f ms\n",
                held, steady.p99, steady.max);
    const double blockedMs = double(stallEnd - stallBegin) / 1e6;
    if (blockedMs <= SequenceRunner::MaxCatchUpMs) {
        std::printf("  target after the stall, p99 within 5 ms: %s; drift under 20 ms: %s\n",
                    a.p99 <= 5.0 ? "met" : "NOT met",
                    std::abs(finalDrift) < 20.0 ? "met" : "NOT met");
        return 0;
    }
    // Too long to catch up: the show loses the stall but a tenth (the tick run at once), give or
    // take where in its tenth the stall began, and goes on as steadily as before.
    const bool lostTheStall = held > blockedMs - 2 * SequenceRunner::TickMs && held < blockedMs;
    std::printf("  target after a stall held (longer than %d ms): lost less than the stall: %s; "
                "steady around it, p99 within 5 ms: %s\n",
                SequenceRunner::MaxCatchUpMs, lostTheStall ? "met" : "NOT met",
                steady.p99 <= 5.0 ? "met" : "NOT met");
    return 0;
}
