// The web remote under a full house: 32 web clients follow a sequence that plays on sixteen
// simulated devices (eight Rivo mixers, eight Duna range switchers over TCP), each client sending
// a command once a second, while the play clock's ticks are timed as bench_playclock times them,
// a heartbeat notes the longest stall of the event loop, and the resident memory is sampled.
// The clients run on a thread of their own, as tablets run on their own machines; the server,
// the runner and the devices share the program's one thread, as in the program.
//
//   bench_webremote [--minutes M]
//
// M defaults to 10. Targets: tick lateness p99 within 5 ms, no stall of 50 ms or more, and the
// memory flat (less than 1 MiB more at the end than after the first tenth of the run). After the
// run, GO is sent from a tablet 40 times and the time to the first command a device receives is
// shown against its goal (p99 under 20 ms). During the run, whenever a device's report changes a
// slot that waits for its take and the clients are told, the time from the runner's handling of
// the report to that state message reaching the last of the 32 clients is taken, one report at a
// time (target p99 under 100 ms).
#include "BenchRig.h"
#include "PlayClockRig.h"
#include "common/ResidentMemory.h"
#include "show/ShowParams.h"
#include "show/play/PlayCommands.h"
#include "show/play/WebRemoteServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
using namespace PlayClockRig;

constexpr int Clients = WebRemoteServer::MaxClients;
constexpr int GoRounds = 40;
// Where the clock is put before each GO: slot 1's first cue is due at the next tick.
constexpr int FirstCue = 1;

// The clients, living on their own thread: each reads everything it is sent and sends
// {"cmd":"play"} once a second (nothing to do while playing, but the whole command path runs,
// and each is answered).
class Tablets : public QObject
{
public:
    std::atomic<int> connected{0};
    std::atomic<long long> messages{0};
    std::atomic<long long> errors{0};

    // The state messages each client received, the first full one included.
    std::array<std::atomic<long long>, Clients> stateMessages{};
    // A report being followed to the clients: the state message numbered `probeMessage` by the
    // server (stateMessagesSent() once it went out), sent at `probeNs`; `offsets` turn a
    // client's count into the server's numbering. The last client to receive it adds the time
    // to `reportMs` (read once this thread is done).
    std::array<long long, Clients> offsets{};
    std::atomic<long long> probeMessage{0};
    std::atomic<long long> probeNs{0};
    std::atomic<int> probeWaiting{0};
    std::vector<double> reportMs;

    void open(quint16 port, const QString &token)
    {
        for (int i = 0; i < Clients; ++i) {
            auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
            connect(socket, &QWebSocket::connected, this, [this] { ++connected; });
            connect(socket, &QWebSocket::disconnected, this, [this] { --connected; });
            connect(socket, &QWebSocket::textMessageReceived, this, [this,
                                                                     i](const QString &text) {
                ++messages;
                if (text.contains(QLatin1String("\"type\":\"state\"")))
                    stateReceived(i);
                // A refused request or connection: every request is answered, ok or not.
                if (text.contains(QLatin1String("\"ok\":false")) ||
                    text.contains(QLatin1String("\"type\":\"refused\"")))
                    ++errors;
            });
            socket->open(
                QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?token=%2").arg(port).arg(token)));
            m_sockets.push_back(socket);
        }
        m_commands = new QTimer(this);
        QTimer *commands = m_commands;
        connect(commands, &QTimer::timeout, this, [this] {
            for (QWebSocket *socket : m_sockets)
                socket->sendTextMessage(QStringLiteral(R"({"cmd":"play"})"));
        });
        commands->start(1000);
    }

    // The stage manager's GO from the first tablet; `sentNs` is when it left (steady clock).
    void go(std::atomic<long long> &sentNs)
    {
        m_commands->stop(); // from here on only the GOs
        sentNs = steadyNs();
        m_sockets.front()->sendTextMessage(QStringLiteral(R"({"cmd":"go","id":1})"));
    }

    static long long steadyNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Arms the probe for the server's next state message, sent at `sentNs`.
    void expectState(long long message, long long sentNs)
    {
        probeMessage = message;
        probeNs = sentNs;
        probeWaiting.store(Clients, std::memory_order_release);
    }

private:
    void stateReceived(int client)
    {
        const long long number = ++stateMessages[size_t(client)] - offsets[size_t(client)];
        if (probeWaiting.load(std::memory_order_acquire) == 0 || number != probeMessage)
            return;
        if (--probeWaiting == 0 && reportMs.size() < reportMs.capacity())
            reportMs.push_back(double(steadyNs() - probeNs) / 1e6);
    }

    std::vector<QWebSocket *> m_sockets;
    QTimer *m_commands = nullptr;
};

int minutesFrom(int argc, char **argv)
{
    if (argc == 1)
        return 10;
    if (argc == 3 && std::strcmp(argv[1], "--minutes") == 0 && std::atoi(argv[2]) > 0)
        return std::atoi(argv[2]);
    return -1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int minutes = minutesFrom(argc, argv);
    if (minutes < 0) {
        std::fprintf(stderr, "usage: bench_webremote [--minutes M]\n");
        return 2;
    }
    const int seconds = minutes * 60;

    Show show;
    if (!show.open("bench_webremote", seconds))
        return 1;
    SequenceRunner &runner = *show.runner;
    const TSequence &sequence = show.sequence;

    // The server as the play page wires it: its state from the runner and the devices, its
    // commands through PlayCommands, told of every change the page would tell it of.
    QTemporaryDir dir;
    ShowParams params(dir.path());
    params.SetShowParam(QStringLiteral("Web Remote Port"), QStringLiteral("0"));
    PlayCommands commands;
    commands.IsPlaying = [&] { return runner.playing(); };
    // The sequence is the playlist's one entry, so a GO (with Repeat) plays it again.
    commands.LoadedEntry = [] { return std::optional<int>(1); };
    commands.EntryCount = [] { return 1; };
    commands.OnPlay = [&] { runner.play(false); };
    commands.OnStop = [&] { runner.play(false); };
    WebRemoteServer server(params, commands);
    QThread clientThread;
    Tablets tablets;
    tablets.reportMs.reserve(size_t(seconds) * 50); // no growth while the memory is watched
    server.State = [&] {
        WebRemoteState s;
        s.playing = runner.playing();
        s.loaded = 1;
        s.repeat = true;
        s.playlist = {{sequence.Name(), sequence.Duration()}};
        s.sequence = sequence.Name();
        s.duration = sequence.Duration();
        s.elapsed = runner.time() / 10.0;
        for (int slot = 1; slot <= Slots; ++slot) {
            const DeviceLink *l = show.devices.link(slot);
            s.devices.append({slot, QStringLiteral("Device %1").arg(slot),
                              slot > RivoSlots ? QStringLiteral("Duna") : QStringLiteral("Rivo"),
                              l->Connected(), l->Ready()});
        }
        return s;
    };
    runner.OnPlayStateChanged = [&] { server.notifyChanged(); };
    // A device's report on a slot that waits for its take, followed to the clients when it
    // changes what they show (the elapsed time at least, the tick having moved it since the
    // take went out), one report at a time.
    std::array<int, SequenceRunner::SlotCount + 1> slotStates{};
    bool followReports = false;
    runner.OnSlotChanged = [&](int slot) {
        const int state = runner.slotState(slot);
        // Only the device changes a slot that waits for its take.
        const bool fromReport = slotStates[size_t(slot)] == SequenceRunner::TakeSent;
        slotStates[size_t(slot)] = state;
        if (!fromReport || !followReports || tablets.probeWaiting != 0) {
            server.notifyChanged();
            return;
        }
        const long long next = server.stateMessagesSent() + 1;
        tablets.expectState(next, Tablets::steadyNs());
        server.notifyChanged();
        if (server.stateMessagesSent() != next)
            tablets.probeWaiting = 0; // nothing the clients had not seen
    };
    server.applyStoredSettings();
    server.setEnabled(true);
    if (!server.isListening()) {
        std::fprintf(stderr, "bench_webremote: the web remote does not listen\n");
        return 1;
    }

    tablets.moveToThread(&clientThread);
    clientThread.start();
    QMetaObject::invokeMethod(&tablets, [&tablets, port = server.listeningPort(),
                                         token = server.token()] { tablets.open(port, token); });
    QElapsedTimer wait;
    wait.start();
    while ((server.clientCount() < Clients || tablets.connected < Clients) &&
           wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (server.clientCount() < Clients) {
        std::fprintf(stderr, "bench_webremote: %d of %d clients connected\n", server.clientCount(),
                     Clients);
        return 1;
    }
    std::printf("%d web clients connected after %lld ms\n", Clients,
                static_cast<long long>(wait.elapsed()));
    // Nothing changes before the play: once every client's count of state messages stands
    // still, each one's offset to the server's numbering is known.
    {
        long long counted = -1;
        for (int still = 0; still < 4;) {
            QElapsedTimer quiet;
            quiet.start();
            while (quiet.elapsed() < 50)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            long long sum = server.stateMessagesSent();
            for (const auto &n : tablets.stateMessages)
                sum += n;
            still = sum == counted ? still + 1 : 0;
            counted = sum;
        }
        for (int i = 0; i < Clients; ++i)
            tablets.offsets[size_t(i)] = tablets.stateMessages[size_t(i)] -
                                         server.stateMessagesSent();
    }
    followReports = true;

    TickTimes ticks;
    ticks.reset(runner, &app, seconds);
    BenchRig::Heartbeat heartbeat(10);
    long rssAfterTenth = -1;
    long rssPeak = 0;
    QTimer memory;
    memory.setInterval(1000);
    QObject::connect(&memory, &QTimer::timeout, &app, [&] {
        rssPeak = std::max(rssPeak, residentKiB());
        if (rssAfterTenth < 0 && heartbeat.elapsedMs() >= seconds * 100.0)
            rssAfterTenth = residentKiB();
    });
    heartbeat.start();
    memory.start();
    runner.play(false);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    heartbeat.stop();
    followReports = false;
    const std::vector<double> lateMs = ticks.latenessMs(); // before the GOs move the clock
    const long rssEnd = residentKiB();
    const int stillConnected = server.clientCount();

    // GO: from a tablet's request to the first command a device receives, every tablet
    // connected. Each round stops, puts the clock where the first cue is due at the next tick,
    // lets the ticks prepare the devices, then sends GO.
    std::vector<double> goMs;
    {
        const auto waitUntil = [](const auto &done, int ms) {
            QElapsedTimer waited;
            waited.start();
            while (!done() && waited.elapsed() < ms)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            return done();
        };
        std::atomic<long long> sentNs{0};
        long long firstWriteNs = 0;
        bool armed = false;
        std::vector<QMetaObject::Connection> hooks;
        for (const auto &device : show.devices.devices) {
            hooks.push_back(QObject::connect(device.get(), &devsim::SimDevice::commandReceived,
                                             &app, [&] {
                                                 if (armed && firstWriteNs == 0)
                                                     firstWriteNs = Tablets::steadyNs();
                                             }));
        }
        for (int round = 0; round < GoRounds; ++round) {
            if (runner.playing() && !runner.stopRequested())
                runner.play(false);
            waitUntil([&] { return !runner.playing(); }, 10000);
            runner.setTime(FirstCue);
            waitUntil([] { return false; }, 500);
            firstWriteNs = 0;
            sentNs = 0;
            armed = true;
            QMetaObject::invokeMethod(&tablets, [&] { tablets.go(sentNs); });
            if (waitUntil([&] { return firstWriteNs != 0 && sentNs != 0; }, 2000))
                goMs.push_back(double(firstWriteNs - sentNs) / 1e6);
            armed = false;
        }
        for (const auto &hook : hooks)
            QObject::disconnect(hook);
    }
    runner.detachDevices();
    runner.Unload();
    QMetaObject::invokeMethod(
        &tablets, [&] { tablets.moveToThread(app.thread()); }, Qt::BlockingQueuedConnection);
    clientThread.quit();
    clientThread.wait();

    if (lateMs.size() < 2) {
        std::fprintf(stderr, "bench_webremote: no ticks\n");
        return 1;
    }
    const Figures late = figuresOf(lateMs);
    std::printf("web remote over %d min: %d clients, 16 simulated devices (8 Rivo, 8 Duna) over "
                "TCP\n",
                minutes, Clients);
    std::printf("  messages the clients received: %lld (refusals %lld); clients still connected "
                "at the end: %d\n",
                tablets.messages.load(), tablets.errors.load(), stillConnected);
    std::printf("  commands the devices received: %lld; ticks %zu\n",
                static_cast<long long>(show.devices.receivedCount()), lateMs.size());
    std::printf("  tick lateness |actual - ideal|: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                late.p50, late.p99, late.max);
    std::printf("  longest event-loop stall: %.1f ms, ended %.1f s into the run (the thread's "
                "own CPU between two beats at most %.1f ms)\n",
                heartbeat.stallMs(), heartbeat.stallEndMs() / 1000, heartbeat.busyMs());
    std::printf("  resident memory: %ld KiB after the first tenth, %ld KiB at the end, peak %ld "
                "KiB\n",
                rssAfterTenth, rssEnd, rssPeak);
    const Figures go = goMs.empty() ? Figures{-1, -1, -1} : figuresOf(goMs);
    // Shown against its goal but not counted in the exit status: the first command goes out
    // at the play clock's next tick, so the tick, not the web remote, sets this figure.
    std::printf("  GO to the first device command (%zu of %d rounds): p50 %.1f ms, p99 %.1f ms, "
                "max %.1f ms (goal p99 under 20 ms %s; the play clock's tick is %d ms)\n",
                goMs.size(), GoRounds, go.p50, go.p99, go.max,
                go.p99 >= 0 && go.p99 < 20.0 ? "met" : "NOT met", SequenceRunner::TickMs);
    const Figures report =
        tablets.reportMs.empty() ? Figures{-1, -1, -1} : figuresOf(tablets.reportMs);
    const bool reportMet = report.p99 >= 0 && report.p99 < 100.0;
    std::printf("  device report to the state message at all %d clients (%zu reports): p50 %.1f "
                "ms, p99 %.1f ms, max %.1f ms (goal p99 under 100 ms %s)\n",
                Clients, tablets.reportMs.size(), report.p50, report.p99, report.max,
                reportMet ? "met" : "NOT met");
    const bool clockMet = late.p99 <= 5.0;
    const bool stallMet = heartbeat.stallMs() < 50.0;
    const bool memoryMet = rssAfterTenth > 0 && rssEnd - rssAfterTenth < 1024;
    const bool clientsMet = stillConnected == Clients && tablets.errors == 0;
    std::printf("  targets: p99 within 5 ms %s; stall under 50 ms %s; memory flat %s; every "
                "client served %s; report to clients p99 under 100 ms %s\n",
                clockMet ? "met" : "NOT met", stallMet ? "met" : "NOT met",
                memoryMet ? "met" : "NOT met", clientsMet ? "met" : "NOT met",
                reportMet ? "met" : "NOT met");
    return clockMet && stallMet && memoryMet && clientsMet && reportMet ? 0 : 1;
}
