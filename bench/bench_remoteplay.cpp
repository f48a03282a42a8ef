// Load on the remote play server: 50 clients on loopback, 1,000 requests each, mixed from
// "P", "L", "1P", "0P" and "2L", against a play panel stand-in that starts, stops and loads at
// once. Every answer and notification goes to every client, so each client sees the whole
// conversation.
//
// - Ordered round: the clients take turns, each sending 100 requests at a time that end with a
//   query; a model of the panel predicts the lines, and every client must receive exactly
//   those lines, in that order, before the next turn.
// - Flood rounds (5, or the count given as argument): every client sends its 1,000 requests at
//   once, in four pieces cut mid-line. Who is served first is up to the network, so the check is
//   that all clients receive the same stream, no request is refused, and the number of lines is the
//   number of queries plus the panel's notifications.
//
// Prints requests per second for each round and the resident memory after each one, then the
// memory before and after the last flood round, which should match.
//
// - Clients that never read: the 50 clients leave; 4 clients that read connect, then 500 that
//   never read try to. The panel stand-in sends 200,000 notifications in bursts of 1,000, the
//   event loop running between bursts. The server must refuse the clients beyond its limit, keep
//   its unsent answers within their total bound, drop the clients that do not read and none that
//   do; each reader must receive every notification, in order. Prints how many clients were
//   accepted, refused and dropped, the largest total of unsent answers and the resident memory
//   before, at its highest during and after the flood.
//
// Exits with 1 when a check fails.

#include "common/ResidentMemory.h"
#include "show/ShowParams.h"
#include "show/play/PlayCommands.h"
#include "show/play/RemotePlayServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr int ClientCount = 50;
constexpr int RequestsPerClient = 1000;
constexpr int TurnSize = 100;
constexpr int EntryCount = 3;

// What the panel stand-in does, predicted line by line.
struct PanelModel
{
    bool playing = false;
    int loaded = 1;

    void apply(const QByteArray &request, QByteArrayList &out)
    {
        if (request == "P") {
            out << (playing ? "PLAY1" : "PLAY0");
        } else if (request == "L") {
            out << "LOAD" + QByteArray::number(loaded);
        } else if (request == "1P") {
            if (!playing) {
                playing = true;
                out << "PLAY1";
            }
        } else if (request == "0P") {
            if (playing) {
                playing = false;
                out << "PLAY0";
            }
        } else if (request == "2L") {
            if (!playing && loaded != 2) {
                loaded = 2;
                out << "LOAD2";
            }
        }
    }
};

struct BenchClient
{
    QTcpSocket socket;
    QByteArray partial;
    QByteArrayList requests;
    QByteArray wire;      // all requests, CR LF ended
    QByteArrayList turns; // the same, by turns of the ordered round

    // Ordered round: position in the expected stream and lines that differed from it.
    qsizetype next = 0;
    qint64 mismatches = 0;
    // Flood rounds.
    qint64 lines = 0;
    qint64 errors = 0;
    QCryptographicHash hash{QCryptographicHash::Sha1};

    const QByteArrayList *expected = nullptr; // set during the ordered round

    void onLine(QByteArrayView line)
    {
        ++lines;
        if (line == "ERROR0")
            ++errors;
        if (expected) {
            if (next >= expected->size() || expected->at(next) != line)
                ++mismatches;
            ++next;
        } else {
            hash.addData(line);
            hash.addData(QByteArrayView("\n"));
        }
    }
    void read()
    {
        partial += socket.readAll();
        qsizetype start = 0;
        for (qsizetype end; (end = partial.indexOf("\r\n", start)) >= 0; start = end + 2)
            onLine(QByteArrayView(partial).sliced(start, end - start));
        partial.remove(0, start);
    }
    void resetCounters()
    {
        lines = errors = mismatches = 0;
        next = 0;
        hash.reset();
    }
};

// A client of the stalled-clients scenario that reads and checks that the notifications
// "LOAD<n>" arrive with n counting up from `next`.
struct SequenceReader
{
    QTcpSocket socket;
    QByteArray partial;
    qint64 next = 0;
    qint64 lines = 0;
    qint64 wrong = 0;

    void read()
    {
        partial += socket.readAll();
        qsizetype start = 0;
        for (qsizetype end; (end = partial.indexOf("\r\n", start)) >= 0; start = end + 2) {
            ++lines;
            if (QByteArrayView(partial).sliced(start, end - start) !=
                "LOAD" + QByteArray::number(next))
                ++wrong;
            ++next;
        }
        partial.remove(0, start);
    }
};

bool runUntil(const std::function<bool()> &done, int seconds)
{
    QDeadlineTimer deadline(seconds * 1000);
    // Wakes the wait below now and then, so the deadline is seen even when nothing happens.
    QTimer tick;
    tick.start(50);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

struct Round
{
    const char *name;
    qint64 elapsedMs;
    qint64 linesPerClient;
    long rssKiB;
};

void print(const Round &r)
{
    const double seconds = double(r.elapsedMs) / 1000.0;
    const double requests = double(ClientCount) * RequestsPerClient;
    std::printf("%-8s %6d requests  %8.1f ms  %10.0f requests/s  %7lld lines to each client  "
                "RSS %ld KiB\n",
                r.name, ClientCount * RequestsPerClient, double(r.elapsedMs),
                seconds > 0 ? requests / seconds : 0.0, static_cast<long long>(r.linesPerClient),
                r.rssKiB);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ShowParams params(dir.path());
    PlayCommands commands;
    RemotePlayServer server(params, commands, [] {});

    bool playing = false;
    int loaded = 1;
    qint64 notifications = 0;
    commands.IsPlaying = [&] { return playing; };
    commands.LoadedEntry = [&] { return std::optional<int>(loaded); };
    commands.EntryCount = [] { return EntryCount; };
    commands.OnPlay = [&] {
        playing = true;
        ++notifications;
        server.notifyPlay(true);
    };
    commands.OnStop = [&] {
        playing = false;
        ++notifications;
        server.notifyPlay(false);
    };
    commands.OnLoadEntry = [&](int entry) {
        loaded = entry;
        ++notifications;
        server.notifyLoad(entry);
    };
    server.OnError = [](const QString &message) {
        std::fprintf(stderr, "server: %s\n", qPrintable(message));
    };
    server.setBindAddress(QStringLiteral("127.0.0.1"));
    server.setPort(0);
    server.setEnabled(true);
    if (!server.isListening())
        return 1;

    // The same request mix for every run; each turn of the ordered round ends with a query.
    static const QByteArray kinds[] = {"P", "L", "1P", "0P", "2L"};
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pick(0, 4);
    std::vector<std::unique_ptr<BenchClient>> clients;
    qint64 queries = 0;
    for (int c = 0; c < ClientCount; ++c) {
        auto client = std::make_unique<BenchClient>();
        for (int i = 0; i < RequestsPerClient; ++i) {
            const QByteArray &request =
                i % TurnSize == TurnSize - 1 ? kinds[0] : kinds[pick(random)];
            client->requests << request;
            client->wire += request + "\r\n";
            if (i % TurnSize == 0)
                client->turns << QByteArray();
            client->turns.back() += request + "\r\n";
            if (request == "P" || request == "L")
                ++queries;
        }
        BenchClient *raw = client.get();
        QObject::connect(&raw->socket, &QTcpSocket::readyRead, &raw->socket,
                         [raw] { raw->read(); });
        raw->socket.connectToHost(QHostAddress::LocalHost, server.listeningPort());
        if (!raw->socket.waitForConnected(5000)) {
            std::fprintf(stderr, "client %d could not connect\n", c);
            return 1;
        }
        clients.push_back(std::move(client));
    }
    if (!runUntil([&] { return server.clientCount() == ClientCount; }, 10)) {
        std::fprintf(stderr, "only %d clients accepted\n", server.clientCount());
        return 1;
    }
    std::printf("%d clients, %d requests each, RSS at start %ld KiB\n", ClientCount,
                RequestsPerClient, residentKiB());

    bool ok = true;
    QElapsedTimer clock;

    // --- Ordered round ------------------------------------------------------------------------
    PanelModel model;
    QByteArrayList expected;
    for (auto &client : clients)
        client->expected = &expected;
    const auto allReceived = [&] {
        for (const auto &client : clients) {
            if (client->next < expected.size())
                return false;
        }
        return true;
    };
    clock.start();
    for (int turn = 0; turn < RequestsPerClient / TurnSize && ok; ++turn) {
        for (auto &client : clients) {
            for (int i = turn * TurnSize; i < (turn + 1) * TurnSize; ++i)
                model.apply(client->requests.at(i), expected);
            client->socket.write(client->turns.at(turn));
            // The turn ends with a query, so its last line proves every request was handled.
            if (!runUntil(allReceived, 30)) {
                std::fprintf(stderr, "ordered round: answers missing at turn %d\n", turn);
                ok = false;
                break;
            }
        }
    }
    Round ordered{"ordered", clock.elapsed(), qint64(expected.size()), residentKiB()};
    for (const auto &client : clients) {
        if (client->mismatches != 0 || client->next != expected.size() || client->errors != 0) {
            std::fprintf(stderr, "ordered round: a client received %lld lines, %lld unexpected\n",
                         static_cast<long long>(client->next),
                         static_cast<long long>(client->mismatches));
            ok = false;
        }
    }
    if (model.playing != playing || model.loaded != loaded) {
        std::fprintf(stderr, "ordered round: the panel's state differs from the model's\n");
        ok = false;
    }
    print(ordered);
    for (auto &client : clients) {
        client->expected = nullptr;
        client->resetCounters();
    }
    expected = QByteArrayList();

    // --- Flood rounds -------------------------------------------------------------------------
    const auto flood = [&](const char *name) {
        const qint64 notificationsBefore = notifications;
        for (auto &client : clients)
            client->resetCounters();
        clock.start();
        // Each batch goes out in pieces cut mid-line, with the server reading in between, so
        // every client leaves half requests pending while the others are served.
        constexpr int Pieces = 4;
        for (int piece = 0; piece < Pieces; ++piece) {
            for (auto &client : clients) {
                const qsizetype size = client->wire.size();
                const qsizetype from = size * piece / Pieces;
                client->socket.write(client->wire.sliced(from, size * (piece + 1) / Pieces - from));
                client->socket.flush();
            }
            QCoreApplication::processEvents();
        }
        // Each client's batch ends with a query: once every query is answered and every
        // notification delivered, every request was handled.
        const auto done = [&] {
            const qint64 total = queries + notifications - notificationsBefore;
            for (const auto &client : clients) {
                if (client->lines < total)
                    return false;
            }
            return true;
        };
        if (!runUntil(done, 60)) {
            std::fprintf(stderr, "%s: answers missing\n", name);
            ok = false;
        }
        const qint64 elapsed = clock.elapsed();
        const qint64 total = queries + notifications - notificationsBefore;
        const QByteArray first = clients.front()->hash.result();
        for (const auto &client : clients) {
            if (client->lines != total || client->errors != 0 || client->hash.result() != first) {
                std::fprintf(stderr,
                             "%s: a client received %lld lines (%lld expected), %lld errors,"
                             " %s stream\n",
                             name, static_cast<long long>(client->lines),
                             static_cast<long long>(total), static_cast<long long>(client->errors),
                             client->hash.result() == first ? "the same" : "a different");
                ok = false;
            }
        }
        if (server.clientCount() != ClientCount) {
            std::fprintf(stderr, "%s: %d clients left\n", name, server.clientCount());
            ok = false;
        }
        print(Round{name, elapsed, total, residentKiB()});
    };
    // The first rounds bring the sockets' buffers and the allocator to their working size (how
    // far the clients fall behind varies from run to run); after that the memory must stay put.
    const int floods = argc > 1 ? qMax(2, atoi(argv[1])) : 5;
    long before = 0;
    for (int round = 1; round <= floods; ++round) {
        if (round == floods)
            before = residentKiB();
        flood(qPrintable(QStringLiteral("flood %1").arg(round)));
    }
    const long after = residentKiB();
    std::printf(
        "resident memory before the last flood round %ld KiB, after it %ld KiB (%+ld KiB)\n",
        before, after, after - before);

    // --- Clients that never read ------------------------------------------------------------
    for (auto &client : clients)
        client->socket.disconnectFromHost();
    if (!runUntil([&] { return server.clientCount() == 0; }, 10)) {
        std::fprintf(stderr, "stalled: %d clients did not leave\n", server.clientCount());
        return 1;
    }
    clients.clear();

    constexpr int Readers = 4;
    constexpr int NonReaders = 500;
    constexpr int Notifications = 200000;
    constexpr int Burst = 1000;
    // Long lines, as a large playlist position gives: more bytes for each notification.
    constexpr qint64 First = 1000000000;
    const long stalledStart = residentKiB();
    std::vector<std::unique_ptr<SequenceReader>> readers;
    for (int r = 0; r < Readers; ++r) {
        auto reader = std::make_unique<SequenceReader>();
        reader->next = First + 1;
        SequenceReader *raw = reader.get();
        QObject::connect(&raw->socket, &QTcpSocket::readyRead, &raw->socket,
                         [raw] { raw->read(); });
        raw->socket.connectToHost(QHostAddress::LocalHost, server.listeningPort());
        readers.push_back(std::move(reader));
    }
    if (!runUntil([&] { return server.clientCount() == Readers; }, 10)) {
        std::fprintf(stderr, "stalled: only %d readers accepted\n", server.clientCount());
        return 1;
    }
    // The clients that never read take one byte off the network and then nothing: a closed
    // connection is still noticed.
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    const auto refused = [&] {
        return std::count_if(stalled.begin(), stalled.end(), [](const auto &socket) {
            return socket->state() == QAbstractSocket::UnconnectedState;
        });
    };
    // A few at a time, so the system's queue of connections waiting to be accepted never
    // overflows (a connection that does waits a second for its retry).
    while (stalled.size() < std::size_t(NonReaders)) {
        for (int i = 0; i < 25 && stalled.size() < std::size_t(NonReaders); ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->setReadBufferSize(1);
            socket->connectToHost(QHostAddress::LocalHost, server.listeningPort());
            stalled.push_back(std::move(socket));
        }
        const auto settled = [&] {
            return server.clientCount() + refused() == Readers + qsizetype(stalled.size());
        };
        if (!runUntil(settled, 10)) {
            std::fprintf(stderr, "stalled: %zu clients tried, %d served, %lld refused\n",
                         stalled.size(), server.clientCount(), static_cast<long long>(refused()));
            return 1;
        }
    }
    const int accepted = server.clientCount() - Readers;
    const long connectedRss = residentKiB();
    std::printf("stalled  %d readers and %d clients that never read: %d accepted, %lld refused "
                "(limit %d clients), RSS %ld KiB\n",
                Readers, NonReaders, accepted, static_cast<long long>(refused()),
                RemotePlayServer::MaxClients, connectedRss);
    if (server.clientCount() > RemotePlayServer::MaxClients) {
        std::fprintf(stderr, "stalled: %d clients served\n", server.clientCount());
        ok = false;
    }

    qint64 sent = 0;
    qint64 peakUnsent = 0;
    long peakRss = connectedRss;
    clock.start();
    while (sent < Notifications) {
        for (int i = 0; i < Burst; ++i) {
            server.notifyLoad(int(First + ++sent));
            peakUnsent = qMax(peakUnsent, server.unsentOutput());
        }
        QCoreApplication::processEvents();
        peakRss = qMax(peakRss, residentKiB());
    }
    const auto readersDone = [&] {
        for (const auto &reader : readers) {
            if (reader->lines < sent)
                return false;
        }
        return true;
    };
    if (!runUntil(readersDone, 30)) {
        std::fprintf(stderr, "stalled: notifications missing\n");
        ok = false;
    }
    const qint64 elapsed = clock.elapsed();
    const int left = server.clientCount() - Readers;
    std::printf("stalled  %lld notifications in %lld ms: %d of the %d accepted non-readers "
                "dropped, largest total unsent %lld bytes (bound %lld)\n",
                static_cast<long long>(sent), static_cast<long long>(elapsed), accepted - left,
                accepted, static_cast<long long>(peakUnsent),
                static_cast<long long>(RemotePlayServer::MaxTotalUnsentOutput));
    for (std::size_t r = 0; r < readers.size(); ++r) {
        const SequenceReader &reader = *readers[r];
        const bool connected = reader.socket.state() == QAbstractSocket::ConnectedState;
        std::printf("stalled  reader %zu: %lld lines of %lld, %lld out of order, %s\n", r + 1,
                    static_cast<long long>(reader.lines), static_cast<long long>(sent),
                    static_cast<long long>(reader.wrong),
                    connected ? "still connected" : "DISCONNECTED");
        if (reader.lines != sent || reader.wrong != 0 || !connected)
            ok = false;
    }
    if (left != 0 || peakUnsent > RemotePlayServer::MaxTotalUnsentOutput)
        ok = false;
    std::printf("stalled  resident memory before the clients %ld KiB, at most during the flood "
                "%ld KiB, after it %ld KiB (%+ld KiB)\n",
                stalledStart, peakRss, residentKiB(), peakRss - stalledStart);

    std::printf("%s\n", ok ? "all checks passed" : "CHECKS FAILED");
    return ok ? 0 : 1;
}
