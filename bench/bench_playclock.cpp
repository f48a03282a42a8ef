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
#include "PlayClockRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {
using namespace PlayClockRig;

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

    Show show;
    if (!show.open("bench_playclock", seconds))
        return 1;
    SequenceRunner &runner = *show.runner;
    TickTimes ticks;
    ticks.reset(runner, &app, seconds);
    const std::vector<qint64> &tickNs = ticks.ns;
    const QElapsedTimer &clock = ticks.clock;
    int advanced = 0;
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
    const std::vector<double> lateMs = ticks.latenessMs();
    const Figures all = figuresOf(lateMs);
    const double finalDrift = lateMs.back();

    std::printf("play clock over %d s, 16 simulated devices (8 Rivo, 8 Duna) over TCP\n", seconds);
    std::printf("  commands the devices received: %lld\n",
                static_cast<long long>(show.devices.receivedCount()));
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
