// A soft-edge table loaded into sixteen simulated mixers at once (each behind its own TCP server
// on loopback, in this process), one value per acknowledgement. A 1 ms heartbeat timer measures
// the longest time the event loop goes without turning while the transfer runs; the figures are
// the transfer's duration and the process CPU time it costs, per mixer. The simulated mixers
// run in the same process, so their work is in the CPU figure too.
//
//   bench_luttransfer [ROUNDS]           (default 5 rounds)
#include "devsim/RivoDevice.h"
#include "devsim/TcpEndpoint.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/softedge/LutTransfer.h"
#include "show/ShowParams.h"
#include "show/softedge/CurveRaster.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int Slots = 16;
constexpr double TargetStallMs = 50.0;
constexpr int TimeoutMs = 60000;

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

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
    QElapsedTimer clock;
    qint64 lastBeat = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        round.stallMs = std::max(round.stallMs, double(now - lastBeat) / 1e6);
        lastBeat = now;
    });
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
        clock.start();
        lastBeat = 0;
        cpuStart = cpuMs();
        transfer.start(drivers, lut);
    });
    QElapsedTimer wait;
    wait.start();
    while (!done && wait.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    round.durationMs = double(clock.nsecsElapsed()) / 1e6;
    round.cpuMs = cpuMs() - cpuStart;
    heartbeat.stop();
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

    std::vector<std::unique_ptr<devsim::RivoDevice>> devices;
    std::vector<std::unique_ptr<devsim::TcpEndpoint>> endpoints;
    QByteArray param = "Version=" + QByteArray(ShowParams::VersionTag) + "\r\n";
    for (int slot = 1; slot <= Slots; ++slot) {
        devices.push_back(std::make_unique<devsim::RivoDevice>());
        endpoints.push_back(std::make_unique<devsim::TcpEndpoint>(devices.back().get()));
        QString error;
        if (!endpoints.back()->open(&error)) {
            std::fprintf(stderr, "bench_luttransfer: %s\n", qPrintable(error));
            return 1;
        }
        const QByteArray n = QByteArray::number(slot);
        param += "DEVICE_TYPE" + n + "=0\r\nCON_TYPE" + n + "=TCP\r\nCOM_PORT" + n +
                 "=NA\r\nREMOTE_IP" + n + "=127.0.0.1\r\nREMOTE_PORT" + n + "=" +
                 QByteArray::number(endpoints.back()->port()) + "\r\n";
    }
    QTemporaryDir dir;
    ShowParams params(dir.path());
    {
        QFile f(params.filePath());
        if (!f.open(QIODevice::WriteOnly) || f.write(param) != param.size()) {
            std::fprintf(stderr, "bench_luttransfer: cannot write the show parameters\n");
            return 1;
        }
    }
    params.OpenShowParams();
    TForm_Configuration config(params, [&params] { params.SaveShowParams(); });
    config.InitDevices();
    QElapsedTimer wait;
    wait.start();
    auto allActive = [&] {
        for (int slot = 1; slot <= Slots; ++slot) {
            if (!config.IsDeviceActive(slot))
                return false;
        }
        return true;
    };
    while (!allActive() && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!allActive()) {
        std::fprintf(stderr, "bench_luttransfer: the simulated mixers did not all become active\n");
        return 1;
    }
    QList<TRivo_d *> drivers;
    for (int slot = 1; slot <= Slots; ++slot)
        drivers << config.RivoDevice(slot);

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
        for (const auto &d : devices)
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
