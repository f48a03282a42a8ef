// What the live show's effect screen costs: sixteen screens (lone ones and merged groups, every
// kind of effect) animating their previews on the 40 ms timer, then the same page hidden behind
// another tab. For each state it prints the longest time the event loop went without turning
// (a 1 ms heartbeat timer, run in its own window so its own cost stays out of the CPU figure)
// and the process CPU time per second of wall time.
//
//   bench_effectscreen [SECONDS] [--size WxH]     (default 4 s per measurement, 1600x300)
//
// Targets: stall < 50 ms, CPU < 10 % of one core animating and < 3 % hidden.
#include "panels/screens/AnimationStrips.h"
#include "panels/screens/TEffectScreen.h"
#include "show/TEffect.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLinearGradient>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int Screens = 16;
constexpr double StallTargetMs = 50.0;
constexpr double CpuAnimatingTarget = 10.0;
constexpr double CpuHiddenTarget = 3.0;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Counts the screen's repaints, to show the animation really ran.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Figures
{
    double stallMs = 0;
    double cpuPercent = 0;
    double paintsPerSecond = 0;
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The longest gap between two turns of a 1 ms heartbeat.
double longestStall(int ms)
{
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QElapsedTimer since;
    qint64 worst = 0;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        worst = std::max(worst, since.nsecsElapsed());
        since.restart();
    });
    since.start();
    heartbeat.start();
    runFor(ms);
    return double(worst) / 1e6;
}

Figures measure(int ms, PaintCounter &counter)
{
    Figures f;
    f.stallMs = longestStall(ms);
    const int paintsBefore = counter.paints;
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = cpuSeconds();
    runFor(ms);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    f.cpuPercent = 100.0 * (cpuSeconds() - cpuBefore) / seconds;
    f.paintsPerSecond = (counter.paints - paintsBefore) / seconds;
    return f;
}

QPixmap background(QSize size)
{
    QPixmap pix(size);
    QPainter p(&pix);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(20, 90, 40));
    g.setColorAt(1, QColor(200, 180, 90));
    p.fillRect(pix.rect(), g);
    return pix;
}

// A wall of sixteen: two lone screens, then groups of 2, 3, 4 and 5; each screen
// holds a different kind, the groups carry extended PIPs and merged wipes.
void fill(TEffectScreen &screen)
{
    const int groupSizes[] = {1, 1, 2, 3, 4, 5};
    static_assert(1 + 1 + 2 + 3 + 4 + 5 == Screens);
    int index = 0;
    for (int size : groupSizes) {
        for (int place = 0; place < size; ++place, ++index)
            screen.AddScreen(QStringLiteral("Screen %1").arg(index + 1), index + 1,
                             size > 1 ? 16 * (size - 1) + place : 0);
    }
    const int kinds[] = {Effects::Cut,   Effects::Fading,    Effects::Pip,     Effects::HorWipeLR,
                         Effects::Title, Effects::DoublePip, Effects::PipFade, Effects::VerWipeFC};
    TEffect e;
    for (int i = 0; i < screen.Count(); ++i) {
        const int address = screen.EdgeAddress(i);
        e.setEffectKind(kinds[i % std::size(kinds)]);
        if (e.IsWindowed()) {
            e.setOpen(3);
            e.setClose(2);
        }
        e.setEffectAdress(e.IsPip() ? address : 0);
        e.setName(QStringLiteral("%1 %2").arg(e.KindName()).arg(i + 1));
        screen.PutEffect(i, e);
        screen.SetMainInput(i, i % 9);
        screen.SetPreviewInput(i, (i + 1) % 9);
    }
}

void print(const char *state, const Figures &f, double cpuTarget, bool &ok)
{
    const bool stallOk = f.stallMs < StallTargetMs;
    const bool cpuOk = f.cpuPercent < cpuTarget;
    ok = ok && stallOk && cpuOk;
    std::printf("%-10s longest stall %6.1f ms (target < %.0f) %s   CPU %5.2f %% of one core "
                "(target < %.0f) %s   repaints %5.1f /s\n",
                state, f.stallMs, StallTargetMs, stallOk ? "ok" : "MISSED", f.cpuPercent, cpuTarget,
                cpuOk ? "ok" : "MISSED", f.paintsPerSecond);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int seconds = 4;
    QSize size(1600, 300);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
                size = QSize(w, h);
        } else {
            seconds = std::max(1, std::atoi(argv[i]));
        }
    }

    QTabWidget tabs;
    auto *screen = new TEffectScreen;
    tabs.addTab(screen, QStringLiteral("Live Show"));
    tabs.addTab(new QWidget, QStringLiteral("Other"));
    fill(*screen);
    const QSize cell = size / 8;
    screen->SetAnimationImages(AnimationStrips::render(cell));
    screen->SetBackground(background(cell * 2));
    screen->SetInputNames({"Black", "Input 1", "Input 2", "Input 3", "Input 4", "Input 5",
                           "Input 6", "Input 7", "Input 8"});
    PaintCounter counter;
    screen->viewport()->installEventFilter(&counter);
    tabs.resize(size);
    tabs.show();
    runFor(300); // first layout and paints

    std::printf("bench_effectscreen: %d screens, %dx%d, platform %s, %d s per measurement\n",
                screen->Count(), size.width(), size.height(),
                qPrintable(QGuiApplication::platformName()), seconds);
    bool ok = true;
    const Figures animating = measure(seconds * 1000, counter);
    print("animating", animating, CpuAnimatingTarget, ok);
    if (!screen->isAnimating() || animating.paintsPerSecond < 10) {
        std::printf("bench_effectscreen: the screen did not animate\n");
        ok = false;
    }

    tabs.setCurrentIndex(1);
    runFor(300);
    const Figures hidden = measure(seconds * 1000, counter);
    print("hidden", hidden, CpuHiddenTarget, ok);
    if (screen->isAnimating() || hidden.paintsPerSecond > 0) {
        std::printf("bench_effectscreen: the hidden screen kept animating\n");
        ok = false;
    }
    std::printf("bench_effectscreen: %s\n", ok ? "all targets met" : "TARGETS MISSED");
    return ok ? 0 : 1;
}
