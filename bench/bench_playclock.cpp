// How steady the play clock is: a sequence plays on sixteen simulated devices (eight Rivo
// mixers, eight Duna range switchers, each on its own TCP connection) while every tick of the
// runner's 100 ms timer is timed against its ideal time (start + k x 100 ms). The ideal is
// anchored once at Play, so the worst lateness is also the drift of the play clock from the
// wall clock (held ticks count as ticks: holds do not move the ideal).
//
//   bench_playclock [SECONDS]    (default 60; 600 for the ten-minute figure)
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
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int Slots = 16;
constexpr int RivoSlots = 8;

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
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 60;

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
            const DeviceLink *l = slot > RivoSlots ? static_cast<DeviceLink *>(duna[size_t(slot)].get())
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
    runner.resetForPlay();

    std::vector<qint64> tickNs;
    tickNs.reserve(size_t(seconds) * 10 + 16);
    QElapsedTimer clock;
    int advanced = 0;
    QObject::connect(&runner.timer(), &QTimer::timeout, &app, [&] { tickNs.push_back(clock.nsecsElapsed()); });
    runner.OnTimeChanged = [&](int) { ++advanced; };
    clock.start();
    runner.play(false);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    runner.detachDevices();
    runner.Unload();

    if (tickNs.size() < 2) {
        std::fprintf(stderr, "bench_playclock: no ticks\n");
        return 1;
    }
    // Anchor the ideal on the first tick after Play.
    std::vector<double> lateMs;
    const qint64 first = tickNs.front();
    for (size_t k = 0; k < tickNs.size(); ++k)
        lateMs.push_back(double(tickNs[k] - first - qint64(k) * 100'000'000) / 1e6);
    std::vector<double> absLate(lateMs.size());
    std::transform(lateMs.begin(), lateMs.end(), absLate.begin(), [](double v) { return std::abs(v); });
    std::vector<double> sorted = absLate;
    std::sort(sorted.begin(), sorted.end());
    const double p99 = sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99))];
    const double worst = sorted.back();
    const double finalDrift = lateMs.back();

    std::printf("play clock over %d s, 16 simulated devices (8 Rivo, 8 Duna) over TCP\n", seconds);
    qint64 commands = 0;
    for (const auto &d : devices)
        commands += d->receivedCount();
    std::printf("  commands the devices received: %lld\n", static_cast<long long>(commands));
    std::printf("  ticks: %zu (clock advanced on %d, held on %zu)\n", tickNs.size(), advanced,
                tickNs.size() - size_t(advanced));
    std::printf("  tick lateness |actual - ideal|: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                sorted[sorted.size() / 2], p99, worst);
    std::printf("  drift of the clock from the wall clock at the end: %.2f ms\n", finalDrift);
    std::printf("  target p99 within 5 ms: %s; drift under 20 ms: %s\n", p99 <= 5.0 ? "met" : "NOT met",
                std::abs(finalDrift) < 20.0 && worst < 20.0 ? "met" : "NOT met");
    return 0;
}
