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
// memory flat (less than 1 MiB more at the end than after the first tenth of the run).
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

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
using namespace PlayClockRig;

constexpr int Clients = WebRemoteServer::MaxClients;

// The clients, living on their own thread: each reads everything it is sent and sends
// {"cmd":"play"} once a second (nothing to do while playing, but the whole command path runs,
// and each is answered).
class Tablets : public QObject
{
public:
    std::atomic<int> connected{0};
    std::atomic<long long> messages{0};
    std::atomic<long long> errors{0};

    void open(quint16 port, const QString &token)
    {
        for (int i = 0; i < Clients; ++i) {
            auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
            connect(socket, &QWebSocket::connected, this, [this] { ++connected; });
            connect(socket, &QWebSocket::disconnected, this, [this] { --connected; });
            connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
                ++messages;
                // A refused request or connection: every request is answered, ok or not.
                if (text.contains(QLatin1String("\"ok\":false")) ||
                    text.contains(QLatin1String("\"type\":\"refused\"")))
                    ++errors;
            });
            socket->open(
                QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?token=%2").arg(port).arg(token)));
            m_sockets.push_back(socket);
        }
        auto *commands = new QTimer(this);
        connect(commands, &QTimer::timeout, this, [this] {
            for (QWebSocket *socket : m_sockets)
                socket->sendTextMessage(QStringLiteral(R"({"cmd":"play"})"));
        });
        commands->start(1000);
    }

private:
    std::vector<QWebSocket *> m_sockets;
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
    commands.LoadedEntry = [] { return std::optional<int>(0); };
    commands.OnPlay = [&] { runner.play(false); };
    commands.OnStop = [&] { runner.play(false); };
    WebRemoteServer server(params, commands);
    server.State = [&] {
        WebRemoteState s;
        s.playing = runner.playing();
        s.loaded = 0;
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
    runner.OnSlotChanged = [&](int) { server.notifyChanged(); };
    server.applyStoredSettings();
    server.setEnabled(true);
    if (!server.isListening()) {
        std::fprintf(stderr, "bench_webremote: the web remote does not listen\n");
        return 1;
    }

    QThread clientThread;
    Tablets tablets;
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
    const long rssEnd = residentKiB();
    const int stillConnected = server.clientCount();
    runner.detachDevices();
    runner.Unload();
    QMetaObject::invokeMethod(
        &tablets, [&] { tablets.moveToThread(app.thread()); }, Qt::BlockingQueuedConnection);
    clientThread.quit();
    clientThread.wait();

    const std::vector<double> lateMs = ticks.latenessMs();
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
    const bool clockMet = late.p99 <= 5.0;
    const bool stallMet = heartbeat.stallMs() < 50.0;
    const bool memoryMet = rssAfterTenth > 0 && rssEnd - rssAfterTenth < 1024;
    const bool clientsMet = stillConnected == Clients && tablets.errors == 0;
    std::printf("  targets: p99 within 5 ms %s; stall under 50 ms %s; memory flat %s; every "
                "client served %s\n",
                clockMet ? "met" : "NOT met", stallMet ? "met" : "NOT met",
                memoryMet ? "met" : "NOT met", clientsMet ? "met" : "NOT met");
    return clockMet && stallMet && memoryMet && clientsMet ? 0 : 1;
}
