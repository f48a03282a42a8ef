// A soft-edge table loaded into sixteen simulated mixers at once (each behind its own TCP server
// on loopback, in this process), one value per echo. A 1 ms heartbeat timer measures
// the longest time the event loop goes without turning while the transfer runs; the figures are
// the transfer's duration and the process CPU time it costs, per mixer. The simulated mixers
// run in the same process, so their work is in the CPU figure too.
//
//   bench_luttransfer [ROUNDS]           (default 5 rounds)
#include "BenchRig.h"
#include "devsim/RivoDevice.h"
#include "panels/softedge/LutTransfer.h"
#include "show/softedge/CurveRaster.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Slots = 16;
constexpr double TargetStallMs = 50.0;
constexpr int TimeoutMs = 60000;

struct Round
{
    double stallMs = 0;
    double durationMs = 0;
    double cpuMs = 0;
    bool ok = false;
};

Round runRound(const QList<TRivo_d *> &drivers, const SoftEdge::Lut &lut)
{
    LutTransfer transfer;
    Round round;
    BenchRig::Heartbeat heartbeat(1);
    bool done = false;
    QObject::connect(&transfer, &LutTransfer::finished, [&](bool ok, const QString &message) {
        round.ok = ok;
        done = true;
        if (!ok)
            std::fprintf(stderr, "bench_luttransfer: %s\n", qPrintable(message));
    });

    heartbeat.start();
    // The transfer starts from inside the event loop, as a button click would.
    double cpuStart = 0;
    QTimer::singleShot(0, [&] {
        heartbeat.restart();
        cpuStart = BenchRig::processCpuMs();
        transfer.start(drivers, lut);
    });
    QElapsedTimer wait;
    wait.start();
    while (!done && wait.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    round.durationMs = heartbeat.elapsedMs();
    round.cpuMs = BenchRig::processCpuMs() - cpuStart;
    heartbeat.stop();
    round.stallMs = heartbeat.stallMs();
    if (!done)
        std::fprintf(stderr, "bench_luttransfer: the transfer did not end\n");
    return round;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    BenchRig::SimulatedDevices<devsim::RivoDevice> mixers;
    if (!mixers.open(Slots, TForm_Configuration::Rivo))
        return 1;
    BenchRig::Show show;
    if (!show.open(mixers.param) || !BenchRig::waitActive(*show.config, Slots, {}, "mixers"))
        return 1;
    QList<TRivo_d *> drivers;
    for (int slot = 1; slot <= Slots; ++slot)
        drivers << show.config->RivoDevice(slot);

    // The widest covering: the longest table there is.
    const SoftEdge::Lut lut =
        SoftEdge::buildLut(SoftEdge::sampleCurve({}, SoftEdge::CurveType::Bezier), 255);
    const int values = LutTransfer::valueCount(lut);
    std::printf("%d simulated mixers on loopback TCP, %d values each (+4 control steps)\n", Slots,
                values);
    std::printf("round  longest stall (ms)  duration (ms)  CPU per mixer (ms)  loaded\n");
    double worstStall = 0;
    bool allOk = true;
    for (int r = 1; r <= rounds; ++r) {
        const Round round = runRound(drivers, lut);
        bool loaded = round.ok;
        for (const auto &d : mixers.devices)
            loaded = loaded && std::equal(lut.begin(), lut.end(), d->lut().begin());
        std::printf("%5d  %18.1f  %13.0f  %18.2f  %s\n", r, round.stallMs, round.durationMs,
                    round.cpuMs / Slots, loaded ? "yes" : "NO");
        worstStall = std::max(worstStall, round.stallMs);
        allOk = allOk && loaded;
    }
    std::printf("worst stall %.1f ms (target < %.0f ms): %s\n", worstStall, TargetStallMs,
                worstStall < TargetStallMs ? "met" : "MISSED");
    return allOk ? 0 : 1;
}
