// Remote play server: any bytes from any client, split anyhow, must be handled without a crash
// or a hang, and exactly as the wire rules say. A plain model of those rules (requests "nP",
// "P", "nL", "L", anything else "ERROR0"; per-client input; a NUL ends what a read brings; a
// line that passes MaxLineLength without its CR LF is refused once and dropped up to it)
// predicts every answer and every call into the play panel. Each client must receive exactly
// the predicted answers and notifications, the panel must see exactly the predicted calls and
// only when they are allowed (start only when stopped with a sequence loaded, stop only while
// playing, load only an entry of the playlist that is not loaded), and no client is dropped.
//
// The server is fed as in the program: two clients on loopback TCP. Each chunk is written in one
// piece and the event loop runs until the server has taken all of it, so every chunk reaches the
// server as one arrival (read in pieces of ReadChunk), which is what the model assumes.
//
// Layout: the numbers that steer the run come from the end of the input (FuzzedDataProvider),
// the bytes sent from its front. First the panel's state (playing, which entry is loaded, how
// many entries), then per chunk the client that sends it and its length (0..6000).
#include "FuzzSupport.h"
#include "PlayPanelRules.h"
#include "show/ShowParams.h"
#include "show/play/PlayCommands.h"
#include "show/play/RemotePlayServer.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpSocket>

#include <fuzzer/FuzzedDataProvider.h>

#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <array>
#include <functional>
#include <limits>
#include <optional>

namespace {

constexpr size_t MaxChunk = 6000;

// ---- the model ------------------------------------------------------------------------------

// A signed decimal integer and nothing else, within the range of int.
std::optional<int> argument(QByteArrayView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > qint64(1) << 32)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

class Model : PanelRules
{
public:
    using PanelRules::calls;
    using PanelRules::panel;
    QByteArray output; // what every client receives

    // One arrival from client `c`.
    void arrive(int c, QByteArrayView chunk)
    {
        for (qsizetype at = 0; at < chunk.size(); at += RemotePlayServer::ReadChunk)
            read(m_clients[size_t(c)],
                 chunk.sliced(at).first(qMin(chunk.size() - at, RemotePlayServer::ReadChunk)));
    }

private:
    struct Client
    {
        QByteArray pending;
        bool discarding = false;
    };

    void send(const QByteArray &text) { output += text + "\r\n"; }

    static void keepFinalCr(QByteArray &pending)
    {
        pending = pending.endsWith('\r') ? QByteArray("\r") : QByteArray();
    }

    void read(Client &client, QByteArrayView piece)
    {
        const qsizetype nul = piece.indexOf('\0');
        client.pending += nul < 0 ? piece : piece.first(nul);
        qsizetype end;
        while ((end = client.pending.indexOf("\r\n")) >= 0) {
            const QByteArray line = client.pending.left(end);
            client.pending.remove(0, end + 2);
            if (client.discarding)
                client.discarding = false; // the end of a refused line
            else
                request(line);
        }
        if (client.discarding) {
            keepFinalCr(client.pending);
        } else if (client.pending.size() - (client.pending.endsWith('\r') ? 1 : 0) >
                   RemotePlayServer::MaxLineLength) {
            keepFinalCr(client.pending);
            client.discarding = true;
            send("ERROR0");
        }
    }

    void request(const QByteArray &line)
    {
        const char command = line.isEmpty() ? '\0' : line.back();
        const std::optional<int> arg =
            argument(QByteArrayView(line).chopped(line.isEmpty() ? 0 : 1));
        const bool query = line.size() == 1;
        if ((command != 'P' && command != 'L') || (!query && !arg)) {
            send("ERROR0");
            return;
        }
        if (command == 'P') {
            if (query)
                send(panel.playing ? "PLAY1" : "PLAY0");
            else if (*arg > 0 ? start() : stop())
                send(panel.playing ? "PLAY1" : "PLAY0");
        } else if (query) {
            if (panel.loaded)
                send("LOAD" + QByteArray::number(*panel.loaded));
        } else if (load(*arg)) {
            send("LOAD" + QByteArray::number(*arg));
            send("PLAY0");
        }
    }

    std::array<Client, 2> m_clients;
};

// ---- the real server ------------------------------------------------------------------------

tcp_info tcpInfo(QAbstractSocket &socket)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    check(getsockopt(int(socket.socketDescriptor()), IPPROTO_TCP, TCP_INFO, &info, &length) == 0);
    return info;
}

int unread(QAbstractSocket &socket)
{
    int bytes = 0;
    check(ioctl(int(socket.socketDescriptor()), SIOCINQ, &bytes) == 0);
    return bytes;
}

// Runs the event loop until `done`; a server that never gets there is a finding.
void runUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(10000);
    while (!done()) {
        check(!deadline.hasExpired());
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

struct Bench : PanelStandIn
{
    ShowParams params;
    PlayCommands commands;
    RemotePlayServer server{params, commands, [] {}};

    Bench()
    {
        notifyPlay = [this](bool playing) { server.notifyPlay(playing); };
        notifyLoad = [this](int position) { server.notifyLoad(position); };
        wire(commands);
        server.OnError = [](const QString &) { check(false); };
        server.setBindAddress(QStringLiteral("127.0.0.1"));
        server.setPort(0);
        server.setEnabled(true);
        check(server.isListening());
    }
};

struct Connection
{
    QTcpSocket client;
    QPointer<QTcpSocket> served; // the server's end
    quint64 sent = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    static Bench bench;
    FuzzedDataProvider input(data, size);

    Model model;
    model.panel = consumePanelState(input, false);
    bench.reset(model.panel);

    std::array<Connection, 2> connections;
    for (Connection &c : connections) {
        c.client.connectToHost(QHostAddress::LocalHost, bench.server.listeningPort());
        check(c.client.waitForConnected(10000));
        c.client.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    runUntil([] { return bench.server.clientCount() == 2; });
    for (QTcpSocket *socket : bench.server.findChildren<QTcpSocket *>()) {
        for (Connection &c : connections) {
            if (socket->peerPort() == c.client.localPort())
                c.served = socket;
        }
    }
    for (Connection &c : connections)
        check(!c.served.isNull());

    while (input.remaining_bytes() > 0) {
        const int which = input.ConsumeBool() ? 1 : 0;
        const std::vector<char> bytes =
            input.ConsumeBytes<char>(input.ConsumeIntegralInRange<size_t>(0, MaxChunk));
        if (bytes.empty())
            continue;
        Connection &c = connections[size_t(which)];
        check(c.client.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()));
        check(c.client.flush());
        c.sent += bytes.size();
        model.arrive(which, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        // All of it has arrived and the server has read it.
        runUntil([&c] {
            check(!c.served.isNull());
            return tcpInfo(*c.served).tcpi_bytes_received == c.sent && unread(*c.served) == 0 &&
                   c.served->bytesAvailable() == 0;
        });
    }

    // Everything the server wrote has reached the clients.
    for (Connection &c : connections) {
        runUntil([&c] {
            check(!c.served.isNull());
            return c.served->bytesToWrite() == 0 &&
                   tcpInfo(c.client).tcpi_bytes_received == tcpInfo(*c.served).tcpi_bytes_sent &&
                   unread(c.client) == 0;
        });
        check(c.client.readAll() == model.output);
    }
    check(bench.calls.log == model.calls.log);
    check(bench.server.clientCount() == 2);

    for (Connection &c : connections)
        c.client.abort();
    runUntil([] { return bench.server.clientCount() == 0; });
    return 0;
}
