// What the device traffic window costs while sixteen mixers (simulated, each on its own TCP
// connection, reached through the configuration page) send their full register dump at the same
// moment. The window is shown with "All slots", so it records and shows every line of every
// dump; a 1 ms heartbeat timer measures how long the event loop goes without turning, from the
// dump requests until every driver has handled the last register of its dump and the window has
// taken every line recorded by then (plus a short settle for the repaint). The same rounds run
// again with the window closed, for comparison.
//
//   bench_trafficmonitor [ROUNDS]      (default 20 rounds each way)
#include "BenchRig.h"
#include "devices/link/TrafficLog.h"
#include "devices/rivo/TRivo_d.h"
#include "devsim/RivoDevice.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/monitor/TTrafficMonitor.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr int Slots = 16;
constexpr double TargetMs = 50.0;
constexpr int SettleMs = 150; // heartbeat kept running afterwards, for the window's repaint
constexpr int DumpTimeoutMs = 20000;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct RoundResult
{
    double stallMs = 0;
    double busyMs = 0;
    double dumpMs = -1;  // requests until every driver handled its dump's last register
    double shownMs = -1; // until the window had taken every line recorded by then as well
    quint64 lines = 0;   // lines the log recorded during the round
    bool complete() const { return shownMs >= 0; }
};

// One round: the dump requests go out in one turn of the event loop, from inside it.
class DumpRounds
{
public:
    DumpRounds(TForm_Configuration &config, BenchRig::Heartbeat &heartbeat)
        : m_config(config), m_heartbeat(heartbeat)
    {
        // Whoever holds the last dumped register's event keeps it; it is only run from a wrapper
        // that notes the end of the dump. Nobody holds it without a panel, so the rounds do.
        for (int slot = 1; slot <= Slots; ++slot) {
            auto &last =
                config.RivoDevice(slot)->onChange(Rivo::Register(devsim::RivoDevice::DumpRows - 1));
            const auto owner = last.owner() ? last.owner() : this;
            last.take(owner, [this, relay = last.handler()](QObject *sender, int tag) {
                if (relay)
                    relay(sender, tag);
                lastHandled(tag);
            });
        }
    }

    RoundResult run(const TTrafficMonitor *monitor)
    {
        TrafficLog &log = TrafficLog::instance();
        m_dumped.fill(false);
        m_dumpedCount = 0;
        m_active = false;
        RoundResult r;
        const quint64 firstNumber = log.lastNumber();
        quint64 numberWhenDumped = 0;
        QElapsedTimer clock;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, [&] {
            m_heartbeat.restart();
            clock.start();
            m_active = true;
            for (int slot = 1; slot <= Slots; ++slot)
                m_config.RivoDevice(slot)->QueryAll();
        });
        // Checked on every turn of the loop that has time for it: the dump's end, then the
        // window catching up with it.
        QTimer check;
        check.setInterval(0);
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (!m_active || m_dumpedCount < Slots)
                return;
            if (r.dumpMs < 0) {
                r.dumpMs = double(clock.nsecsElapsed()) / 1e6;
                numberWhenDumped = log.lastNumber();
            }
            if (monitor && monitor->lastNumberShown() < numberWhenDumped)
                return;
            r.shownMs = double(clock.nsecsElapsed()) / 1e6;
            check.stop();
            QTimer::singleShot(SettleMs, &loop, &QEventLoop::quit);
        });
        check.start();
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(DumpTimeoutMs);
        loop.exec();
        m_active = false;
        r.stallMs = m_heartbeat.stallMs();
        r.busyMs = m_heartbeat.busyMs();
        r.lines = log.lastNumber() - firstNumber;
        return r;
    }

private:
    void lastHandled(int tag)
    {
        if (!m_active || tag < 1 || tag > Slots || m_dumped[std::size_t(tag)])
            return;
        m_dumped[std::size_t(tag)] = true;
        ++m_dumpedCount;
    }

    TForm_Configuration &m_config;
    BenchRig::Heartbeat &m_heartbeat;
    std::array<bool, Slots + 1> m_dumped{};
    int m_dumpedCount = 0;
    bool m_active = false;
};

// A quiet pause between rounds.
void quietPause()
{
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct Series
{
    const char *name;
    std::vector<double> stalls, busy, shown;
    quint64 lines = 0;
    int incomplete = 0;

    void add(int round, const RoundResult &r)
    {
        std::printf("%s round %2d: max stall %6.2f ms (busy %6.2f ms), dump %7.2f ms, shown "
                    "%7.2f ms, lines recorded %llu%s\n",
                    name, round, r.stallMs, r.busyMs, r.dumpMs, r.shownMs,
                    static_cast<unsigned long long>(r.lines), r.complete() ? "" : "  INCOMPLETE");
        stalls.push_back(r.stallMs);
        busy.push_back(r.busyMs);
        if (r.complete())
            shown.push_back(r.shownMs);
        else
            ++incomplete;
        lines += r.lines;
    }

    double longest() const
    {
        return stalls.empty() ? 0 : *std::max_element(stalls.begin(), stalls.end());
    }

    void summary() const
    {
        std::printf("%s: %zu rounds, lines recorded %llu, longest stall %.2f ms (median of round "
                    "maxima %.2f ms, longest busy %.2f ms), dump shown after %.2f ms median, "
                    "incomplete %d\n",
                    name, stalls.size(), static_cast<unsigned long long>(lines), longest(),
                    median(stalls), busy.empty() ? 0 : *std::max_element(busy.begin(), busy.end()),
                    median(shown), incomplete);
    }
};

int run(int rounds)
{
    BenchRig::SimulatedDevices<devsim::RivoDevice> mixers;
    if (!mixers.open(Slots, TForm_Configuration::Rivo))
        return 1;
    BenchRig::Show show;
    if (!show.open(mixers.param))
        return 1;
    TForm_Configuration &config = *show.config;
    config.RefreshAllDevices();
    if (!BenchRig::waitActive(config, Slots, {}, "mixers"))
        return 1;

    TTrafficMonitor monitor([](int slot) { return QStringLiteral("Mixer %1").arg(slot); });
    monitor.resize(1000, 700);
    if (monitor.filterSlot() != -1) {
        std::fprintf(stderr, "bench_trafficmonitor: the window does not start on \"All slots\"\n");
        return 1;
    }
    BenchRig::Heartbeat heartbeat(1);
    heartbeat.start();
    DumpRounds dumps(config, heartbeat);

    Series open{"monitor open  ", {}, {}, {}};
    monitor.show();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    for (int round = 1; round <= rounds; ++round) {
        open.add(round, dumps.run(&monitor));
        quietPause();
    }
    const int rowsShown = monitor.lineModel()->rowCount();
    const bool followed = rowsShown > 0 && monitor.lineModel()->line(rowsShown - 1).number ==
                                               monitor.lastNumberShown();

    Series closed{"monitor closed", {}, {}, {}};
    monitor.close();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    for (int round = 1; round <= rounds; ++round) {
        closed.add(round, dumps.run(nullptr));
        quietPause();
    }
    heartbeat.stop();

    open.summary();
    closed.summary();
    std::printf("rows in the window: %d (at most %d), newest line shown: %s\n", rowsShown,
                TrafficLineModel::MaxRows, followed ? "yes" : "no");
    const bool met = open.longest() < TargetMs && open.incomplete == 0;
    std::printf("longest stall with the monitor open %.2f ms (target %.0f ms): %s\n",
                open.longest(), TargetMs, met ? "met" : "NOT met");
    if (closed.lines != 0)
        std::printf("lines recorded with the monitor closed: %llu (expected none)\n",
                    static_cast<unsigned long long>(closed.lines));
    return met && followed && closed.lines == 0 ? 0 : 2;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    BenchRig::RefusingPrompts prompts;
    Prompts::install(&prompts);
    const int result = run(rounds);
    Prompts::install(nullptr);
    return result;
}
