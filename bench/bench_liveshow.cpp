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
#include "BenchRig.h"
#include "devsim/RivoDevice.h"
#include "panels/live/TLiveShowForm.h"
#include "panels/screens/TEffectScreen.h"
#include "show/TEffect.h"

#include <QApplication>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int Slots = 16;
constexpr int WallSize = 4;
constexpr double StallTargetMs = 50.0;
constexpr double ShownTargetPercent = 10.0;
constexpr double HiddenTargetPercent = 3.0;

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
    BenchRig::Heartbeat heartbeat(5);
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
    const double cpu0 = BenchRig::processCpuMs();
    heartbeat.start();
    second.start();
    frameCount.start();
    loop.exec();
    const double cpu = BenchRig::processCpuMs() - cpu0;
    const double wall = heartbeat.elapsedMs();
    heartbeat.stop();
    return {heartbeat.stallMs(), heartbeat.busyMs(), 100.0 * cpu / wall, frames};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    BenchRig::RefusingPrompts prompts;
    Prompts::install(&prompts);

    // Sixteen mixers in four walls of four, side by side.
    BenchRig::SimulatedDevices<devsim::RivoDevice> mixers;
    const bool opened =
        mixers.open(Slots, TForm_Configuration::Rivo, [](devsim::RivoDevice &device, int slot) {
            device.setValue(Rivo::EDGADR, quint32(16 * (WallSize - 1) + (slot - 1) % WallSize));
            device.setValue(Rivo::EDGTYPE, 0);
        });
    if (!opened)
        return 1;
    BenchRig::Show show;
    std::unique_ptr<TLiveShowForm> page;
    const bool showOpen = show.open(mixers.param, [&](TForm_Configuration &config) {
        page = std::make_unique<TLiveShowForm>(
            config, *show.params, [&] { show.params->SaveShowParams(); }, show.dir.path());
        config.hooks().rebuildDeviceLists = [&] { page->RebuildScreens(); };
    });
    if (!showOpen)
        return 1;
    TForm_Configuration &config = *show.config;
    TLiveShowForm &live = *page;
    live.Setup();
    const auto walled = [&config](int slot) {
        return config.RivoDevice(slot)->value(Rivo::EDGADR) != 0;
    };
    if (!BenchRig::waitActive(config, Slots, walled, "mixers"))
        return 1;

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
