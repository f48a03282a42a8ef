#include "PlayPanelStandIn.h"
#include "show/ShowParams.h"
#include "show/play/OscPlayServer.h"
#include "show/play/PlayCommands.h"
#include "show/play/RemotePlayServer.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <QtEndian>

#include <lo/lo.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// "Send at once", spelled as a constant: the library's LO_TT_IMMEDIATE is a C compound literal,
// which C++ compilers accept only as an extension.
constexpr lo_timetag Immediate{0, 1};

// An OSC client made with the library's own client side: it sends from its own UDP port and
// collects every message that comes back as "path value".
class OscClient
{
public:
    // Each message as its path followed by one word per argument: the number for an int32,
    // otherwise '?' and the type tag; e.g. "/scenora/loaded 2".
    QStringList received;

    OscClient()
    {
        // A null port lets liblo pick a free UDP port; every send goes out from it, so answers
        // come back here.
        m_server = lo_server_new(nullptr, nullptr);
        // Null path and type spec match any message; returning 0 marks it handled.
        lo_server_add_method(
            m_server, nullptr, nullptr,
            [](const char *path, const char *types, lo_arg **argv, int argc, lo_message,
               void *user) {
                QString text = QString::fromUtf8(path);
                for (int i = 0; i < argc; ++i) {
                    text += u' ';
                    text += types[i] == LO_INT32 ? QString::number(argv[i]->i)
                                                 : QStringLiteral("?%1").arg(types[i]);
                }
                static_cast<OscClient *>(user)->received << text;
                return 0;
            },
            this);
    }
    ~OscClient()
    {
        // target may never have been called, so the address is freed only if one was made.
        if (m_target)
            lo_address_free(m_target);
        lo_server_free(m_server);
    }
    OscClient(const OscClient &) = delete;
    OscClient &operator=(const OscClient &) = delete;

    void target(quint16 port, const char *host = "127.0.0.1")
    {
        // The port goes to liblo as text, the form it takes for a service.
        m_target = lo_address_new(host, QByteArray::number(port).constData());
    }
    bool send(const char *path)
    {
        // The Immediate timetag and an empty type string: a message with no arguments; a negative
        // result from liblo means the send failed.
        return lo_send_from(m_target, m_server, Immediate, path, "") >= 0;
    }
    bool send(const char *path, int value)
    {
        return lo_send_from(m_target, m_server, Immediate, path, "i", value) >= 0;
    }
    // Takes what has arrived; the number of messages received so far.
    qsizetype pump()
    {
        // Zero timeout: each call takes one waiting message without blocking, and the loop ends at
        // the first call that finds none, so more can arrive only while qWaitFor runs the event
        // loop.
        while (lo_server_recv_noblock(m_server, 0) > 0) {
        }
        return received.size();
    }
    // Sends the state request and waits until `count` messages have arrived in all: its answer
    // is the last of them, so whatever the server sent before it has arrived too.
    bool fence(qsizetype count)
    {
        // Fails too if more than count arrived, so it also proves nothing unexpected came; e.g.
        // fence(3) after one command means two messages before the answer, which is known by its
        // /scenora/playing path.
        return send("/scenora/state") && QTest::qWaitFor([&] { return pump() >= count; }) &&
               received.size() == count && received.last().startsWith(u"/scenora/playing ");
    }

private:
    lo_server m_server = nullptr;
    lo_address m_target = nullptr;
};

// The server with a play panel stand-in that, like the real panel, reports what it did to both
// remote servers.
struct Rig : PlayPanelStandIn
{
    QTemporaryDir dir;
    ShowParams params{dir.path()};
    PlayCommands commands;
    // Each server's save hook writes the show parameters to the temporary directory, where
    // stored() reads them.
    OscPlayServer osc{params, commands, [this] { params.SaveShowParams(); }};
    RemotePlayServer tcp{params, commands, [this] { params.SaveShowParams(); }};
    QStringList errors;

    Rig()
    {
        // Errors are collected, not failed on, since bindAddress and portInUseIsReported expect
        // exactly one.
        osc.OnError = [this](const QString &message) { errors << message; };
        wire(commands);
        // Like the real panel, every play or load change is told to both servers;
        // tcpAnswersUnchangedWithOscOn relies on this to see TCP commands on the OSC client.
        notifyPlay = [this](bool now) {
            osc.notifyPlay(now);
            tcp.notifyPlay(now);
        };
        notifyLoad = [this](int position) {
            osc.notifyLoad(position);
            tcp.notifyLoad(position);
        };
    }
    bool enable()
    {
        // Port 0 lets the system choose; success needs a non-zero bound port as well as listening.
        osc.setPort(0);
        osc.setEnabled(true);
        return osc.isListening() && osc.listeningPort() != 0;
    }
    std::unique_ptr<OscClient> client()
    {
        auto c = std::make_unique<OscClient>();
        c->target(osc.listeningPort());
        return c;
    }
    QString stored(const char *key) const
    {
        // A fresh ShowParams on the same directory reads what was last saved, not what params
        // holds in memory.
        ShowParams onDisk(dir.path());
        onDisk.LoadShowParams();
        return onDisk.GetShowParam(QLatin1String(key));
    }
};

// The OSC encoding of a message, built by hand: padded strings, big-endian arguments.
QByteArray oscString(const QByteArray &text)
{
    // Null-terminated, then padded with zeros to a multiple of 4: "/scenora/play", 13 bytes,
    // becomes 16; a 4-byte text becomes 8, since the terminator is always added.
    QByteArray out = text;
    out.append('\0');
    while (out.size() % 4)
        out.append('\0');
    return out;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

QByteArray bigEndian64(quint64 value)
{
    QByteArray out(8, '\0');
    qToBigEndian(value, out.data());
    return out;
}

QByteArray floatArg(float value)
{
    quint32 bits = 0;
    // The float's bit pattern copied into an integer, so the big-endian bytes are those of the
    // value as stored; memcpy avoids reading the float through an integer pointer.
    std::memcpy(&bits, &value, sizeof bits);
    return bigEndian32(bits);
}

QByteArray doubleArg(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bigEndian64(bits);
}

// A bundle to be acted on at once, holding `elements`.
QByteArray bundle(const QByteArrayList &elements)
{
    // The 8-byte timetag 1 means "at once" in OSC; each element follows its size as a 32-bit
    // big-endian count.
    QByteArray out = oscString("#bundle") + bigEndian64(1);
    for (const QByteArray &element : elements)
        out += bigEndian32(quint32(element.size())) + element;
    return out;
}

} // namespace

class tst_OscPlayServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commands_data();
    void commands();
    void busyDevicesIgnoreStartsAndLoads();
    void buttonArguments_data();
    void buttonArguments();
    void bindAddress();
    void feedbackGoesToRecentClients();
    void oldestClientMakesRoom();
    void badDatagramsAreIgnored_data();
    void badDatagramsAreIgnored();
    void aFloodOfBadDatagramsLogsOneLine();
    void tcpAnswersUnchangedWithOscOn();
    void storedSettings();
    void portInUseIsReported();
};

void tst_OscPlayServer::commands_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("argument"); // -1: none
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("loaded"); // 0: nothing loaded
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("feedback"); // before the fence's answer

    const QStringList none;
    QTest::newRow("play") << QByteArray("/scenora/play") << -1 << false << 1 << QStringList{"play"}
                          << QStringList{"/scenora/playing 1"};
    QTest::newRow("play while playing")
        << QByteArray("/scenora/play") << -1 << true << 1 << none << none;
    QTest::newRow("play with nothing loaded")
        << QByteArray("/scenora/play") << -1 << false << 0 << none << none;
    QTest::newRow("stop") << QByteArray("/scenora/stop") << -1 << true << 1 << QStringList{"stop"}
                          << QStringList{"/scenora/playing 0"};
    QTest::newRow("stop while stopped")
        << QByteArray("/scenora/stop") << -1 << false << 1 << none << none;
    QTest::newRow("load") << QByteArray("/scenora/load") << 2 << false << 1
                          << QStringList{"select 2", "load 2"} << QStringList{"/scenora/loaded 2"};
    // An entry inside the playlist is always selected; it is loaded, and announced, only when
    // nothing plays and it differs from the loaded one; a number outside the playlist does
    // nothing.
    QTest::newRow("load the loaded entry")
        << QByteArray("/scenora/load") << 1 << false << 1 << QStringList{"select 1"} << none;
    QTest::newRow("load while playing")
        << QByteArray("/scenora/load") << 3 << true << 1 << QStringList{"select 3"} << none;
    QTest::newRow("load past the playlist")
        << QByteArray("/scenora/load") << 4 << false << 1 << none << none;
    QTest::newRow("load entry 0") << QByteArray("/scenora/load") << 0 << false << 1 << none << none;
    QTest::newRow("state playing") << QByteArray("/scenora/state") << -1 << true << 1 << none
                                   << QStringList{"/scenora/playing 1"};
    QTest::newRow("loaded") << QByteArray("/scenora/loaded") << -1 << false << 2 << none
                            << QStringList{"/scenora/loaded 2"};
    QTest::newRow("loaded with nothing loaded")
        << QByteArray("/scenora/loaded") << -1 << false << 0 << none << none;
}

void tst_OscPlayServer::commands()
{
    QFETCH(QByteArray, path);
    QFETCH(int, argument);
    QFETCH(bool, playing);
    QFETCH(int, loaded);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, feedback);

    Rig rig;
    QVERIFY(rig.enable());
    rig.playing = playing;
    // loaded 0 in the data stands for no loaded entry.
    rig.loaded = loaded > 0 ? std::optional<int>(loaded) : std::nullopt;
    auto client = rig.client();
    QVERIFY(argument < 0 ? client->send(path.constData())
                         : client->send(path.constData(), argument));
    // One message more than the feedback: the state answer comes last and is removed before
    // comparing.
    QVERIFY2(client->fence(feedback.size() + 1), qPrintable(client->received.join(u", ")));
    QCOMPARE(rig.calls, calls);
    client->received.removeLast();
    QCOMPARE(client->received, feedback);
    // Every row is a valid message, even those that change nothing, so none counts as ignored.
    QCOMPARE(rig.osc.ignoredCount(), quint64(0));
}

// While another page drives the devices a start or a load is ignored with its log line; the
// state query still answers.
void tst_OscPlayServer::busyDevicesIgnoreStartsAndLoads()
{
    Rig rig;
    QVERIFY(rig.enable());
    // The state request sent by fence is still answered while busy, so its answer is the only
    // message.
    rig.busy = true;
    auto client = rig.client();
    QVERIFY(client->send("/scenora/play"));
    QVERIFY(client->send("/scenora/load", 2));
    QVERIFY2(client->fence(1), qPrintable(client->received.join(u", ")));
    QCOMPARE(client->received, QStringList{"/scenora/playing 0"});
    QCOMPARE(rig.calls, QStringList{});
    // Each refused request counts once: the play and the load make 2.
    QCOMPARE(rig.osc.ignoredCount(), quint64(2));
}

// What button apps send: the press (non-zero) acts, the release (zero) does nothing; any
// numeric type will do, anything else is a wrong message.
void tst_OscPlayServer::buttonArguments_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("ignored");

    const QByteArray play = oscString("/scenora/play");
    const QByteArray stop = oscString("/scenora/stop");
    const QStringList none;
    const QStringList started{"play"};
    QTest::newRow("int press") << play + oscString(",i") + bigEndian32(1) << false << started << 0;
    QTest::newRow("int release") << play + oscString(",i") + bigEndian32(0) << false << none << 0;
    QTest::newRow("negative int") << play + oscString(",i") + bigEndian32(quint32(-1)) << false
                                  << started << 0;
    QTest::newRow("float press") << play + oscString(",f") + floatArg(1) << false << started << 0;
    QTest::newRow("float release") << play + oscString(",f") + floatArg(0) << false << none << 0;
    QTest::newRow("double half") << play + oscString(",d") + doubleArg(0.5) << false << started
                                 << 0;
    QTest::newRow("int64 press") << play + oscString(",h") + bigEndian64(1) << false << started
                                 << 0;
    QTest::newRow("stop press") << stop + oscString(",i") + bigEndian32(1) << true
                                << QStringList{"stop"} << 0;
    QTest::newRow("stop release") << stop + oscString(",f") + floatArg(0) << true << none << 0;
    // NaN is not zero, yet it is refused and counted rather than taken as a press.
    QTest::newRow("not a number") << play + oscString(",f") + floatArg(std::nanf("")) << false
                                  << none << 1;
    QTest::newRow("string") << play + oscString(",s") + oscString("1") << false << none << 1;
    QTest::newRow("two arguments") << play + oscString(",ii") + bigEndian32(1) + bigEndian32(1)
                                   << false << none << 1;
    // Elements are handled in order: the stop release does nothing, then the play press starts.
    QTest::newRow("bundle: release then press")
        << bundle({stop + oscString(",i") + bigEndian32(0),
                   play + oscString(",i") + bigEndian32(1)})
        << false << started << 0;
    QTest::newRow("bundle in a bundle")
        << bundle({bundle({play + oscString(",")})}) << false << started << 0;
    // Nine levels of bundles; two levels pass, so the refusal comes from depth alone.
    QTest::newRow("bundles nested too deep")
        << bundle({bundle({bundle({bundle({bundle({bundle({bundle({bundle({bundle(
               {play + oscString(",")})})})})})})})})})
        << false << none << 1;
    // The element claims 3 bytes while a whole message follows; the bundle is refused and counted
    // once.
    QTest::newRow("bundle element of a wrong size")
        << oscString("#bundle") + bigEndian64(1) + bigEndian32(3) + play << false << none << 1;
}

void tst_OscPlayServer::buttonArguments()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, playing);
    QFETCH(QStringList, calls);
    QFETCH(int, ignored);

    Rig rig;
    QVERIFY(rig.enable());
    rig.playing = playing;
    rig.loaded = 1;
    auto client = rig.client();
    // The first fence makes the client known, so the announcements of what the datagram causes
    // reach it.
    QVERIFY(client->fence(1));
    // Sent from a separate socket; the client counts the first answer, one announcement per
    // resulting call and the second answer, hence 2 + calls.size().
    QUdpSocket raw;
    QCOMPARE(raw.writeDatagram(datagram, QHostAddress::LocalHost, rig.osc.listeningPort()),
             qint64(datagram.size()));
    // The answer to the client's request comes after the datagram was taken.
    QVERIFY2(client->fence(2 + calls.size()), qPrintable(client->received.join(u", ")));
    QCOMPARE(rig.calls, calls);
    QCOMPARE(rig.osc.ignoredCount(), quint64(ignored));
}

// The server listens where the operator says: this computer only unless told otherwise. Two
// loopback addresses stand for two networks.
void tst_OscPlayServer::bindAddress()
{
    Rig rig;
    // The default before anything is set: this computer only.
    QCOMPARE(rig.osc.bindAddress(), QStringLiteral("127.0.0.1"));
    rig.osc.setBindAddress(QStringLiteral("127.0.0.2"));
    QVERIFY(rig.enable());
    QCOMPARE(rig.stored("OSC Remote Bind"), u"127.0.0.2");
    // listeningOn gives the bound address and the chosen port as address:port.
    QCOMPARE(rig.osc.listeningOn(), QStringLiteral("127.0.0.2:%1").arg(rig.osc.listeningPort()));

    OscClient elsewhere;
    elsewhere.target(rig.osc.listeningPort());
    QVERIFY(elsewhere.send("/scenora/play"));
    OscClient there;
    there.target(rig.osc.listeningPort(), "127.0.0.2");
    QVERIFY(there.fence(1));
    QVERIFY(rig.calls.isEmpty()); // the request to 127.0.0.1 reached nobody
    // elsewhere's request was never received, so it is not a client and gets nothing.
    QCOMPARE(elsewhere.pump(), 0);

    // A name that is not an address: the server stops listening and reports one error naming it.
    rig.osc.setBindAddress(QStringLiteral("stage"));
    QVERIFY(!rig.osc.isListening());
    QCOMPARE(rig.errors.size(), 1);
    QVERIFY2(rig.errors.first().contains(u"stage"), qPrintable(rig.errors.first()));
}

void tst_OscPlayServer::feedbackGoesToRecentClients()
{
    Rig rig;
    QVERIFY(rig.enable());
    auto a = rig.client();
    auto b = rig.client();
    auto silent = rig.client();
    QVERIFY(a->fence(1));
    // b had not spoken when a was answered, so its own answer is its first message; that answer
    // also reaches a, which then has 2.
    QVERIFY(b->fence(1));
    // The state answer went to both clients that had spoken by then.
    QTRY_COMPARE(a->pump(), 2);

    // A change made by the panel reaches both, not the client that never spoke.
    a->received.clear();
    b->received.clear();
    // A load made through the commands, not the network, still reaches every known client.
    rig.commands.OnLoadEntry(3);
    QTRY_COMPARE(a->pump(), 1);
    QTRY_COMPARE(b->pump(), 1);
    QCOMPARE(a->received.first(), u"/scenora/loaded 3");
    QCOMPARE(b->received.first(), u"/scenora/loaded 3");
    QCOMPARE(silent->pump(), 0);
    // Only clients that have sent something count: silent never did.
    QCOMPARE(rig.osc.clientCount(), 2);

    // A client that has not spoken for longer than the window is forgotten.
    rig.osc.setClientWindow(1);
    QTRY_COMPARE(rig.osc.clientCount(), 0);
    b->received.clear();
    // b speaks again and is known again; a stays forgotten and receives nothing of the play that
    // follows.
    QVERIFY(b->fence(1));
    a->received.clear();
    rig.commands.play(1);
    // b gets its state answer and then the playing announcement.
    QTRY_COMPARE(b->pump(), 2);
    QCOMPARE(b->received.last(), u"/scenora/playing 1");
    QCOMPARE(a->pump(), 0);
}

void tst_OscPlayServer::oldestClientMakesRoom()
{
    Rig rig;
    QVERIFY(rig.enable());
    // A play request while playing is answered by nothing: the clients only make themselves
    // known.
    rig.playing = true;
    std::vector<std::unique_ptr<OscClient>> clients;
    // MaxClients clients, each made known by one play request that, while playing, brings no
    // answer.
    for (int i = 1; i <= OscPlayServer::MaxClients; ++i) {
        clients.push_back(rig.client());
        QVERIFY(clients.back()->send("/scenora/play"));
        // A batch at a time, so the server's receive buffer never overflows; within a batch
        // the requests arrive in the order they were sent.
        if (i % 32 == 0)
            QTRY_COMPARE(rig.osc.clientCount(), i);
    }
    // One more: its state request is answered once it has taken the place of the first.
    clients.push_back(rig.client());
    QVERIFY(clients.back()->fence(1));
    // The count stays at the limit: the oldest made room instead of the newest being turned away.
    QCOMPARE(rig.osc.clientCount(), int(OscPlayServer::MaxClients));
    // Every client is drained and cleared, so only the next announcement is counted.
    for (auto &c : clients) {
        c->pump();
        c->received.clear();
    }
    rig.osc.notifyPlay(false);
    QTRY_COMPARE(clients.back()->pump(), 1);
    // clients[1], the second to speak, stays; clients.front(), the first, was dropped.
    QTRY_COMPARE(clients[1]->pump(), 1);
    QCOMPARE(clients.front()->pump(), 0);
}

void tst_OscPlayServer::badDatagramsAreIgnored_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("logged");

    const QByteArray load = oscString("/scenora/load");
    QTest::newRow("not OSC") << QByteArray("hello world") << 1;
    QTest::newRow("unknown path") << oscString("/scenora/jump") + oscString(",") << 1;
    QTest::newRow("float for an int")
        << load + oscString(",f") + bigEndian32(0x40000000u) /* 2.0 */ << 1;
    QTest::newRow("string for an int") << load + oscString(",s") + oscString("2") << 1;
    QTest::newRow("argument missing") << load + oscString(",i") << 1;
    QTest::newRow("argument where none is taken")
        << oscString("/scenora/state") + oscString(",i") + bigEndian32(1) << 1;
    // Five bytes with no terminator among them: the type tag string never ends.
    QTest::newRow("type tags unterminated") << load + QByteArray(",iiii", 5) << 1;
    // 13 bytes: the path without its terminator or padding.
    QTest::newRow("string runs off the end") << QByteArray("/scenora/load", 13) << 1;
    // The element claims 4000 bytes, more than the datagram holds.
    QTest::newRow("bundle cut short")
        << oscString("#bundle") + QByteArray(8, '\0') + bigEndian32(4000) + load << 1;
    // One datagram of 60000 bytes, still counted once.
    QTest::newRow("large") << QByteArray(60000, 'x') << 1;
}

void tst_OscPlayServer::badDatagramsAreIgnored()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, logged);

    Rig rig;
    QVERIFY(rig.enable());
    auto client = rig.client();
    QVERIFY(client->fence(1));

    int warnings = 0;
    // qInstallMessageHandler takes a plain function pointer, so the lambda captures nothing and
    // reaches this call's local through a static pointer.
    static int *counter = nullptr;
    counter = &warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg && text.startsWith(u"OSC message ignored"))
                ++*counter;
        });
    QUdpSocket raw;
    QCOMPARE(raw.writeDatagram(datagram, QHostAddress::LocalHost, rig.osc.listeningPort()),
             qint64(datagram.size()));
    // The server still answers, so it took the bad datagram before this request.
    QTRY_COMPARE(rig.osc.ignoredCount(), quint64(logged));
    // fence(2): the earlier answer and this one; the bad datagram brings no reply.
    const bool answered = client->fence(2);
    // The handler is put back before any check can return early, so a failure leaves none pointing
    // at this function's local.
    qInstallMessageHandler(previous);
    QVERIFY(answered);
    QCOMPARE(warnings, logged);
    QVERIFY(rig.calls.isEmpty());
}

// Anyone on the network can send rubbish as fast as they like: it is counted, and logged once.
void tst_OscPlayServer::aFloodOfBadDatagramsLogsOneLine()
{
    Rig rig;
    QVERIFY(rig.enable());
    auto client = rig.client();
    QVERIFY(client->fence(1));

    // Static because the handler can capture nothing; reset here so a second run starts at zero.
    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg && text.startsWith(u"OSC message ignored"))
                ++warnings;
        });
    QUdpSocket raw;
    constexpr int Sent = 50;
    // Fifty distinct bad datagrams, each to be counted, with a single warning line for all.
    for (int i = 0; i < Sent; ++i)
        raw.writeDatagram(QByteArray("hello ") + QByteArray::number(i), QHostAddress::LocalHost,
                          rig.osc.listeningPort());
    // Waiting until all are counted before the fence means the warning count is checked after the
    // whole flood.
    QTRY_COMPARE(rig.osc.ignoredCount(), quint64(Sent));
    const bool answered = client->fence(2);
    qInstallMessageHandler(previous);
    QVERIFY(answered);
    QCOMPARE(warnings, 1);
}

void tst_OscPlayServer::tcpAnswersUnchangedWithOscOn()
{
    Rig rig;
    QVERIFY(rig.enable());
    // The TCP server has its own bind address and port; port 0 lets the system choose.
    rig.tcp.setBindAddress(QStringLiteral("127.0.0.1"));
    rig.tcp.setPort(0);
    rig.tcp.setEnabled(true);
    QVERIFY(rig.tcp.isListening());
    auto osc = rig.client();
    QVERIFY(osc->fence(1));
    osc->received.clear();

    QTcpSocket tcp;
    tcp.connectToHost(QHostAddress::LocalHost, rig.tcp.listeningPort());
    QVERIFY(tcp.waitForConnected(5000));
    QTRY_COMPARE(rig.tcp.clientCount(), 1);
    // Six commands in one write, each ended by CRLF; the answers pair up as P to PLAY0, 1P to
    // PLAY1, L to LOAD1, X to ERROR0 and 0P to PLAY0.
    tcp.write("P\r\n1P\r\n2L\r\nL\r\nX\r\n0P\r\n");
    // Loading while playing only selects: "2L" is not answered and entry 1 stays loaded.
    const QByteArray expected = "PLAY0\r\nPLAY1\r\nLOAD1\r\nERROR0\r\nPLAY0\r\n";
    QByteArray answers;
    // Reads until at least as many bytes as expected have come; any extra answer then makes the
    // comparison fail.
    QVERIFY(QTest::qWaitFor([&] {
        answers += tcp.readAll();
        return answers.size() >= expected.size();
    }));
    QCOMPARE(answers, expected);
    QCOMPARE(rig.calls, QStringList({"play", "select 2", "stop"}));
    // The OSC client saw the same changes.
    QTRY_COMPARE(osc->pump(), 2);
    QCOMPARE(osc->received, QStringList({"/scenora/playing 1", "/scenora/playing 0"}));
}

void tst_OscPlayServer::storedSettings()
{
    Rig rig;
    // With no stored keys the defaults apply and are written to disk, as the checks below read
    // them back.
    rig.osc.applyStoredSettings();
    QVERIFY(!rig.osc.isEnabled());
    QCOMPARE(rig.osc.port(), OscPlayServer::DefaultPort);
    QCOMPARE(rig.stored("OSC Enable Remote"), u"0");
    QCOMPARE(rig.stored("OSC Remote Port"), u"9000");

    rig.params.SetShowParam(QStringLiteral("OSC Remote Port"), QStringLiteral("0"));
    rig.params.SetShowParam(QStringLiteral("OSC Enable Remote"), QStringLiteral("1"));
    rig.osc.applyStoredSettings();
    // Enabled through stored settings, the server listens at once, on a port the system chose.
    QVERIFY(rig.osc.isListening());
    QCOMPARE(rig.stored("OSC Enable Remote"), u"1");

    // Turning the server off is saved too.
    rig.osc.setEnabled(false);
    QVERIFY(!rig.osc.isListening());
    QCOMPARE(rig.stored("OSC Enable Remote"), u"0");
    // The TCP server's keys are its own.
    QVERIFY(rig.stored("Play Enable Remote").isEmpty());
}

void tst_OscPlayServer::portInUseIsReported()
{
    // Holds a UDP port on every IPv4 address, so the server, given the same port, cannot listen.
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0));
    Rig rig;
    rig.osc.setPort(holder.localPort());
    rig.osc.setEnabled(true);
    QVERIFY(!rig.osc.isListening());
    QCOMPARE(rig.errors.size(), 1);
    QVERIFY(!rig.errors.first().isEmpty());
    // The enable setting is saved even though listening failed.
    QCOMPARE(rig.stored("OSC Enable Remote"), u"1");
}

QTEST_GUILESS_MAIN(tst_OscPlayServer)
#include "tst_oscplayserver.moc"
