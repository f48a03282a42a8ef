// How light the live show page is with sixteen simulated mixers (each on its own TCP
// connection, merged in four walls of four screens) and its screens animating: a four-screen
// PIP on every wall, all sixteen mixers selected, Take pressed every second so the mixers keep
// reporting. A 5 ms heartbeat timer measures how long the event loop goes without turning, and
// how much CPU the user-interface thread spent between two turns (the part of a stall that is
// the program's own work rather than a busy machine); the process CPU time is read over each
// phase.
//
//   bench_liveshow [SECONDS]        (default 5 seconds per phase)
//
// Phases: the page shown and animating, then the page hidden (deactivated, as when another
// page is chosen) with the mixers still connected and polled.
#include "devsim/RivoDevice.h"
#include "devsim/TcpEndpoint.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/live/TLiveShowForm.h"
#include "panels/screens/TEffectScreen.h"
#include "show/ShowParams.h"
#include "show/TEffect.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int Slots = 16;
constexpr int WallSize = 4;
constexpr double StallTargetMs = 50.0;
constexpr double ShownTargetPercent = 10.0;
constexpr double HiddenTargetPercent = 3.0;

// Nothing should ask the operator anything; if something does it is reported and refused.
class RefusingPrompts : public Prompts
{
public:
    void error(QWidget *, const QString &text) override { note("error", text); }
    void information(QWidget *, const QString &text) override { note("information", text); }
    bool confirm(QWidget *, const QString &text) override { return note("confirm", text); }
    bool question(QWidget *, const QString &text) override { return note("question", text); }
    std::optional<QString> input(QWidget *, const QString &caption, const QString &,
                                 const QString &) override
    {
        note("input", caption);
        return std::nullopt;
    }
    QString openFileName(QWidget *, const QString &c, const QString &, const QString &) override
    {
        note("open", c);
        return {};
    }
    QString saveFileName(QWidget *, const QString &c, const QString &, const QString &) override
    {
        note("save", c);
        return {};
    }
    int exec(QDialog *) override { return note("dialog", QString()); }

private:
    static bool note(const char *kind, const QString &text)
    {
        std::fprintf(stderr, "bench_liveshow: unexpected %s prompt: %s\n", kind, qPrintable(text));
        return false;
    }
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Phase
{
    double stallMs = 0;
    double busyMs = 0; // the most CPU the thread used between two turns of the loop
    double cpuPercent = 0;
    int frames = 0;
};

// Runs the event loop for `seconds`, with `tick` once a second.
Phase run(int seconds, const std::function<void()> &tick, const TEffectScreen &screen)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    double stall = 0;
    double busy = 0;
    double lastCpu = threadCpuMs();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        stall = std::max(stall, double(now - last) / 1e6);
        last = now;
        const double cpu = threadCpuMs();
        busy = std::max(busy, cpu - lastCpu);
        lastCpu = cpu;
    });
    QTimer second;
    second.setInterval(1000);
    QObject::connect(&second, &QTimer::timeout, tick);
    int frames = 0;
    QTimer frameCount;
    frameCount.setInterval(40);
    int lastCounter = screen.frameCounter();
    QObject::connect(&frameCount, &QTimer::timeout, [&] {
        if (screen.frameCounter() != lastCounter)
            ++frames;
        lastCounter = screen.frameCounter();
    });

    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    const double cpu0 = cpuSeconds();
    last = clock.nsecsElapsed();
    lastCpu = threadCpuMs();
    heartbeat.start();
    second.start();
    frameCount.start();
    loop.exec();
    const double cpu = cpuSeconds() - cpu0;
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    return {stall, busy, 100.0 * cpu / wall, frames};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    RefusingPrompts prompts;
    Prompts::install(&prompts);

    // Sixteen mixers in four walls of four, side by side.
    std::vector<std::unique_ptr<devsim::RivoDevice>> devices;
    std::vector<std::unique_ptr<devsim::TcpEndpoint>> endpoints;
    QByteArray param = "Version=" + QByteArray(ShowParams::VersionTag) + "\r\n";
    for (int slot = 1; slot <= Slots; ++slot) {
        devices.push_back(std::make_unique<devsim::RivoDevice>());
        devices.back()->setValue(Rivo::EDGADR,
                                 quint32(16 * (WallSize - 1) + (slot - 1) % WallSize));
        devices.back()->setValue(Rivo::EDGTYPE, 0);
        endpoints.push_back(std::make_unique<devsim::TcpEndpoint>(devices.back().get()));
        QString error;
        if (!endpoints.back()->open(&error)) {
            std::fprintf(stderr, "bench_liveshow: %s\n", qPrintable(error));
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
            std::fprintf(stderr, "bench_liveshow: cannot write the show parameters\n");
            return 1;
        }
    }
    params.OpenShowParams();
    TForm_Configuration config(params, [&] { params.SaveShowParams(); });
    TLiveShowForm live(
        config, params, [&] { params.SaveShowParams(); }, dir.path());
    config.hooks().rebuildDeviceLists = [&] { live.RebuildScreens(); };
    config.InitDevices();
    live.Setup();

    QElapsedTimer wait;
    wait.start();
    auto allActive = [&] {
        for (int slot = 1; slot <= Slots; ++slot) {
            if (!config.IsDeviceActive(slot) || config.RivoDevice(slot)->value(Rivo::EDGADR) == 0)
                return false;
        }
        return true;
    };
    while (!allActive() && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!allActive()) {
        std::fprintf(stderr, "bench_liveshow: the simulated mixers did not all become active\n");
        return 1;
    }
    std::printf("%d simulated mixers active after %lld ms\n", Slots,
                static_cast<long long>(wait.elapsed()));

    live.resize(1280, 720);
    live.show();
    live.SetActive(true);
    live.RebuildScreens();
    TEffectScreen &screen = *live.effectScreen();
    TEffect pip;
    pip.setName(QStringLiteral("Wall PIP"));
    pip.setEffectKind(Effects::Pip);
    pip.setEffectAdress(16 * (WallSize - 1));
    pip.setDuration(20);
    for (int wall = 0; wall < Slots / WallSize; ++wall)
        live.DropOnScreen(wall * WallSize, pip);
    live.ScreenMouseDown(0, Qt::NoModifier);
    for (int index = WallSize; index < Slots; index += WallSize)
        live.ScreenMouseDown(index, Qt::ControlModifier);
    std::printf("screens: %d, selected mixers: %d, animating: %s\n", screen.Count(),
                live.MultiRivoLive().count(), screen.isAnimating() ? "yes" : "no");

    const Phase shown = run(
        seconds, [&] { live.BTakeClick(); }, screen);
    live.SetActive(false);
    live.hide();
    const Phase hidden = run(
        seconds, [] {}, screen);

    auto verdict = [](bool ok) { return ok ? "ok" : "OVER TARGET"; };
    std::printf("shown, animating : longest stall %6.1f ms (target < %.0f)  %s, of which at most "
                "%.1f ms CPU\n",
                shown.stallMs, StallTargetMs, verdict(shown.stallMs < StallTargetMs), shown.busyMs);
    std::printf("                   CPU %5.1f %% of one core (target < %.0f %%)  %s, %d frames\n",
                shown.cpuPercent, ShownTargetPercent,
                verdict(shown.cpuPercent < ShownTargetPercent), shown.frames);
    std::printf("hidden           : longest stall %6.1f ms (target < %.0f)  %s, of which at most "
                "%.1f ms CPU\n",
                hidden.stallMs, StallTargetMs, verdict(hidden.stallMs < StallTargetMs),
                hidden.busyMs);
    std::printf("                   CPU %5.1f %% of one core (target < %.0f %%)  %s, %d frames\n",
                hidden.cpuPercent, HiddenTargetPercent,
                verdict(hidden.cpuPercent < HiddenTargetPercent), hidden.frames);
    Prompts::install(nullptr);
    return 0;
}
