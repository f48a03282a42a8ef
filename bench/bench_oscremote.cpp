// Load on the OSC remote: 50 clients on loopback, made with the OSC library's own client side,
// send 1,000 messages each: "/scenora/state", "/scenora/play", "/scenora/load i" and
// "/scenora/stop" in turn, against a play panel stand-in that starts, stops and loads at once and
// tells the server, as the real panel does. Every state answer and every notification goes to
// every client heard in the last minute, so each client must receive every one of them.
//
// The clients send in rounds: one message each per round (50 in flight), then the event loop runs
// until every client has received everything the server sent so far. UDP drops what a full
// receive buffer cannot take, so the rounds keep the traffic within what loopback carries; a
// message lost anyway is reported, not waited for past a deadline.
//
// Prints requests per second, answers received, the state requests answered, and the resident
// memory after the first tenth of the rounds and at the end, which should match. Exits with 1
// when a message is missing or the memory grew by more than 1 MiB.
#include "common/ResidentMemory.h"
#include "show/ShowParams.h"
#include "show/play/OscPlayServer.h"
#include "show/play/PlayCommands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <lo/lo.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// "Send at once", spelled as a constant: the library's LO_TT_IMMEDIATE is a C compound literal,
// which C++ compilers accept only as an extension.
constexpr lo_timetag Immediate{0, 1};

constexpr int ClientCount = 50;
constexpr int MessagesPerClient = 1000;
constexpr int EntryCount = 3;

struct Client
{
    lo_server server = lo_server_new(nullptr, nullptr);
    lo_address target = nullptr;
    long long received = 0;
    long long playingAnswers = 0;

    explicit Client(quint16 port)
    {
        target = lo_address_new("127.0.0.1", QByteArray::number(port).constData());
        lo_server_add_method(
            server, nullptr, nullptr,
            [](const char *path, const char *, lo_arg **, int, lo_message, void *user) {
                auto *self = static_cast<Client *>(user);
                ++self->received;
                if (qstrcmp(path, "/scenora/playing") == 0)
                    ++self->playingAnswers;
                return 0;
            },
            this);
    }
    ~Client()
    {
        lo_address_free(target);
        lo_server_free(server);
    }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    void pump()
    {
        while (lo_server_recv_noblock(server, 0) > 0) {
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ShowParams params(dir.path());
    PlayCommands commands;
    OscPlayServer server(params, commands, [] {});

    bool playing = false;
    int loaded = 1;
    long long sentToAll = 0; // messages the server sent to every client
    long long playingSent = 0;
    commands.IsPlaying = [&] { return playing; };
    commands.LoadedEntry = [&] { return std::optional<int>(loaded); };
    commands.EntryCount = [] { return EntryCount; };
    commands.OnPlay = [&] {
        playing = true;
        ++sentToAll;
        ++playingSent;
        server.notifyPlay(true);
    };
    commands.OnStop = [&] {
        playing = false;
        ++sentToAll;
        ++playingSent;
        server.notifyPlay(false);
    };
    commands.OnLoadEntry = [&](int entry) {
        loaded = entry;
        ++sentToAll;
        server.notifyLoad(entry);
    };
    server.OnError = [](const QString &message) {
        std::fprintf(stderr, "server: %s\n", qPrintable(message));
    };
    server.setPort(0);
    server.setEnabled(true);
    if (!server.isListening())
        return 1;

    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < ClientCount; ++i)
        clients.push_back(std::make_unique<Client>(server.listeningPort()));

    // Every client makes itself known first, so every answer below goes to all of them.
    for (auto &client : clients)
        lo_send_from(client->target, client->server, Immediate, "/scenora/state", "");
    const QDeadlineTimer known(5000);
    while (server.clientCount() < ClientCount && !known.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (server.clientCount() < ClientCount) {
        std::printf("FAILED: only %d clients known\n", server.clientCount());
        return 1;
    }
    for (auto &client : clients) {
        client->pump();
        client->received = 0;
        client->playingAnswers = 0;
    }

    long long stateRequests = 0;
    long long missingRounds = 0;
    long rssAfterWarmUp = -1;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < MessagesPerClient; ++round) {
        for (int c = 0; c < ClientCount; ++c) {
            Client &client = *clients[size_t(c)];
            switch ((round + c) % 4) {
            case 0:
                lo_send_from(client.target, client.server, Immediate, "/scenora/state", "");
                // Answered to every client by the server; counted once it is taken.
                break;
            case 1:
                lo_send_from(client.target, client.server, Immediate, "/scenora/play", "");
                break;
            case 2:
                lo_send_from(client.target, client.server, Immediate, "/scenora/load", "i",
                             (round + c) % EntryCount + 1);
                break;
            default:
                lo_send_from(client.target, client.server, Immediate, "/scenora/stop", "");
                break;
            }
            if ((round + c) % 4 == 0)
                ++stateRequests;
        }
        // Everything sent so far: the notifications counted by the stand-in, plus one answer
        // per state request, each to every client.
        const QDeadlineTimer deadline(5000);
        bool complete = false;
        while (!complete && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            complete = true;
            for (auto &client : clients) {
                client->pump();
                complete = complete && client->received >= sentToAll + stateRequests;
            }
        }
        if (!complete)
            ++missingRounds;
        if (round == MessagesPerClient / 10 - 1)
            rssAfterWarmUp = residentKiB();
    }
    const double seconds = double(clock.elapsed()) / 1000.0;
    const long rssEnd = residentKiB();

    const long long expected = sentToAll + stateRequests;
    long long short_ = 0;
    long long stateAnswersShort = 0;
    for (auto &client : clients) {
        client->pump();
        short_ += qMax(0LL, expected - client->received);
        stateAnswersShort += qMax(0LL, stateRequests + playingSent - client->playingAnswers);
    }
    const long long requests = ClientCount * (long long)MessagesPerClient;
    std::printf("clients %d, requests %lld in %.2f s: %.0f requests/s, %.0f answers/s\n",
                ClientCount, requests, seconds, double(requests) / seconds,
                double(expected * ClientCount) / seconds);
    std::printf("state requests %lld, each answered to %d clients; answers expected per client "
                "%lld; missing in all %lld (state answers %lld); rounds that hit the deadline %lld\n",
                stateRequests, ClientCount, expected, short_, stateAnswersShort, missingRounds);
    std::printf("ignored messages %llu\n", static_cast<unsigned long long>(server.ignoredCount()));
    std::printf("resident memory: after %d rounds %ld KiB, at the end %ld KiB\n",
                MessagesPerClient / 10, rssAfterWarmUp, rssEnd);
    const bool memoryFlat = rssAfterWarmUp > 0 && rssEnd - rssAfterWarmUp <= 1024;
    if (short_ != 0 || !memoryFlat || server.ignoredCount() != 0) {
        std::printf("FAILED\n");
        return 1;
    }
    std::printf("ok\n");
    return 0;
}
