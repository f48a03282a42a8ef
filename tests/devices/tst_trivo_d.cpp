/*
 * Tests `TRivo_d` with no transport: cutting received text into lines, range checks, per-channel
 * storage, outgoing command texts, address, port and netmask handling, busy detection and the link
 * state machine. `DriverFixture` gives the driver tag 7 and records every text announced through
 * `OnSentString`. Its `count` tallies named events, checking the sender and tag on each. `connect`
 * forces the link so that one tick makes it connected. `ConnectionTick` is called by hand, and the
 * tests check `LinkState` and the poll interval after each step. `init` resets the static
 * `LastRegisterIndex` before every test, because busy detection reads it.
 */
#include "devices/rivo/TRivo_d.h"

#include <QTest>

using namespace Rivo;

// A driver without a transport, made to count as connected, whose outgoing texts are recorded.
// The state machine is stepped by hand: no event loop runs in these tests.
class DriverFixture
{
public:
    TRivo_d d;
    QByteArrayList sent;
    // Event counts keyed by the name given to `count`; a name never raised reads as 0 through
    // `value`.
    QHash<QString, int> events;

    DriverFixture()
    {
        d.setTag(7);
        d.OnSentString.take(this, [this](QObject *, int) { sent << d.sentString(); });
    }
    void connect()
    {
        d.setForceConn(true);
        d.ConnectionTick(); // state 2: connected
        QVERIFY(d.Connected());
        sent.clear();
    }
    void count(TRivoNotifyEvent &event, const QString &name)
    {
        // Every counted event must come from this fixture's driver with tag 7.
        event.take(this, [this, name](QObject *sender, int tag) {
            QCOMPARE(sender, &d);
            QCOMPARE(tag, 7);
            ++events[name];
        });
    }
};

class tst_TRivo_d : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The index is static and shared with other drivers, so it is cleared to keep tests apart.
    void init() { TRivo_d::LastRegisterIndex = -1; }
    void parserCutsLines_data();
    void parserCutsLines();
    void overlongPartialLineLosesItsFront();
    void rangesApplyToReports();
    void booleanKeepsLowByte();
    void perChannelStore_data();
    void perChannelStore();
    void commandTexts_data();
    void commandTexts();
    void nothingSentWhileDisconnected();
    void addressesRoundTrip();
    void portsAndNetmaskReports();
    void devAndBusy();
    void veriClearsDisableMsg();
    void stateMachineTickByTick();
    void forceConn();
};

void tst_TRivo_d::parserCutsLines_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QList<quint32>>("effectEvents"); // EFFECT value at each OnEFFECTchange
    QTest::addColumn<QByteArray>("left");             // what stays in the buffer

    // Only "\r\n" ends a line. Pieces join across `receive` calls, and an unfinished tail stays in
    // the receive buffer.
    QTest::newRow("split mnemonic") << QByteArrayList{"EF", "F7\r\n"} << QList<quint32>{7} << QByteArray();
    QTest::newRow("split line end") << QByteArrayList{"EFF7\r", "\n"} << QList<quint32>{7} << QByteArray();
    QTest::newRow("two lines one chunk") << QByteArrayList{"EFF1\r\nEFF2\r\nEF"} << QList<quint32>{1, 2} << QByteArray("EF");
    QTest::newRow("unknown lines skipped") << QByteArrayList{"junk\r\nEFF3\r\nXX9\r\n"} << QList<quint32>{3} << QByteArray();
    QTest::newRow("same value raises again") << QByteArrayList{"EFF4\r\n", "EFF4\r\n"} << QList<quint32>{4, 4} << QByteArray();
    // "\n\r" is not a line end, so "EFF5\n\rEFF6" becomes one unknown line and neither value is
    // applied.
    QTest::newRow("bare cr and lf are not line ends") << QByteArrayList{"EFF5\n\rEFF6\r\n"} << QList<quint32>{} << QByteArray();
    // Unlike the table lookup, which flags overflow, the driver drops a line whose value does not
    // fit and goes on with the next one.
    QTest::newRow("beyond 32 bits dropped") << QByteArrayList{"EFF4294967296\r\nEFF9\r\n"} << QList<quint32>{9} << QByteArray();
    // Ten characters without a line end are kept whole; ten is the most a partial line keeps.
    QTest::newRow("ten characters wait") << QByteArrayList{"EFF1234567"} << QList<quint32>{} << QByteArray("EFF1234567");
}

void tst_TRivo_d::parserCutsLines()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QList<quint32>, effectEvents);
    QFETCH(QByteArray, left);

    DriverFixture f;
    QList<quint32> seen;
    f.d.onChange(EFFECT).take(this, [&](QObject *, int) { seen << f.d.value(EFFECT); });
    for (const QByteArray &c : chunks)
        f.d.receive(c);
    QCOMPARE(seen, effectEvents);
    QCOMPARE(f.d.ReceiveBuffer(), left);
}

void tst_TRivo_d::overlongPartialLineLosesItsFront()
{
    DriverFixture f;
    int changes = 0;
    f.d.onChange(EFFDUR).take(this, [&](QObject *, int) { ++changes; });
    f.d.receive("xxEFD1234567"); // twelve characters, no line end: the first two go
    QCOMPARE(f.d.ReceiveBuffer(), QByteArray("EFD1234567"));
    f.d.receive("\r\n");
    QCOMPARE(changes, 1);
    QCOMPARE(f.d.value(EFFDUR), 1234567u);

    // A long line arriving in pieces loses its start and is no longer recognised.
    f.d.receive("EFD12345678");
    f.d.receive("9\r\n");
    QCOMPARE(changes, 1);
    QCOMPARE(f.d.value(EFFDUR), 1234567u);
}

void tst_TRivo_d::rangesApplyToReports()
{
    DriverFixture f;
    f.d.receive("EFF20\r\n");
    QCOMPARE(f.d.value(EFFECT), 20u); // every range starts open

    // Loads the documented maxima. With false, EFFECT stops at 14 and IFAMP at 29; with true the
    // test expects 15 to be stored.
    f.d.SetMinMax(RivoRegisterRanges, false);
    int changes = 0;
    f.d.onChange(EFFECT).take(this, [&](QObject *, int) { ++changes; });
    // EFF15 and ifa30 each lie one above their maximum and are dropped without an event. IFA42
    // equals IFAMM's maximum and is stored.
    f.d.receive("EFF15\r\nifa30\r\nIFA42\r\n");
    QCOMPARE(changes, 0);
    QCOMPARE(f.d.value(EFFECT), 20u);
    QCOMPARE(f.d.value(IFAMP), 0u);
    QCOMPARE(f.d.value(IFAMM), 42u);
    QCOMPARE(TRivo_d::LastRegisterIndex, int(IFAMM));
    f.d.receive("EFF14\r\n");
    QCOMPARE(changes, 1);

    f.d.SetMinMax(RivoRegisterRanges, true);
    f.d.receive("EFF15\r\n");
    QCOMPARE(f.d.value(EFFECT), 15u);
}

void tst_TRivo_d::booleanKeepsLowByte()
{
    DriverFixture f;
    // TAKE keeps only the low byte: 257 gives 1, and 256 gives 0, which reads as off.
    f.d.receive("TAKE257\r\n");
    QCOMPARE(f.d.value(TAKE), 1u);
    f.d.receive("TAKE256\r\n");
    QVERIFY(!f.d.isOn(TAKE));
    f.d.receive("EFD256\r\n"); // a Cardinal register keeps all 32 bits
    QCOMPARE(f.d.value(EFFDUR), 256u);
}

void tst_TRivo_d::perChannelStore_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<quint32>>("channels"); // ALEV of channels 1..8 afterwards

    // PCH selects the channel for the next ALVL: 0 means all eight, 1 to 8 one channel, and 9
    // none.
    QTest::newRow("PCHAN 0 sets all") << QByteArray("PCH0\r\nALVL9\r\n") << QList<quint32>{9, 9, 9, 9, 9, 9, 9, 9};
    QTest::newRow("PCHAN 3 sets one") << QByteArray("PCH3\r\nALVL9\r\n") << QList<quint32>{0, 0, 9, 0, 0, 0, 0, 0};
    QTest::newRow("PCHAN out of range stores nothing") << QByteArray("PCH9\r\nALVL9\r\n") << QList<quint32>{0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("selector then value per channel") << QByteArray("PCH1\r\nALVL1\r\nPCH8\r\nALVL8\r\n") << QList<quint32>{1, 0, 0, 0, 0, 0, 0, 8};
}

void tst_TRivo_d::perChannelStore()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<quint32>, channels);

    DriverFixture f;
    int events = 0;
    f.d.onChange(ALEV).take(this, [&](QObject *, int) { ++events; });
    f.d.receive(input);
    QList<quint32> got;
    for (int ch = 1; ch <= 8; ++ch)
        got << f.d.channelValue(ALEV, ch);
    QCOMPARE(got, channels);
    QVERIFY(events > 0); // raised even when nothing was stored
}

void tst_TRivo_d::commandTexts_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QByteArray>("text");
    // Each text is the decimal value followed by the code. A boolean sends 1 for any non-zero
    // value, so 7 becomes "1G". A write is not range-checked, while the read-only TAKEEVA sends
    // nothing.
    QTest::newRow("effect") << int(EFFECT) << 3u << QByteArray("3E");
    QTest::newRow("take") << int(TAKE) << 1u << QByteArray("1G");
    QTest::newRow("boolean sends 0 or 1") << int(TAKE) << 7u << QByteArray("1G");
    QTest::newRow("no limit on what is sent") << int(EFFECT) << 4294967295u << QByteArray("4294967295E");
    QTest::newRow("two-letter code") << int(LHSIZ1P) << 120u << QByteArray("120lW");
    QTest::newRow("read-only sends nothing") << int(TAKEEVA) << 1u << QByteArray();
}

void tst_TRivo_d::commandTexts()
{
    QFETCH(int, reg);
    QFETCH(quint32, value);
    QFETCH(QByteArray, text);

    DriverFixture f;
    f.connect();
    f.d.write(Register(reg), value);
    QCOMPARE(f.sent, text.isEmpty() ? QByteArrayList{} : QByteArrayList{text});
    QCOMPARE(f.d.value(Register(reg)), 0u); // nothing stored until the device reports
}

void tst_TRivo_d::nothingSentWhileDisconnected()
{
    DriverFixture f;
    // A value write and the address and netmask setters send nothing while disconnected.
    f.d.write(EFFECT, 5);
    f.d.setLOCAL_IP(QStringLiteral("10.0.0.1"));
    f.d.setNETMASK(QStringLiteral("255.0.0.0"));
    QVERIFY(f.sent.isEmpty());
    f.d.QueryRegister(DEV); // queries go out regardless
    QCOMPARE(f.sent, QByteArrayList{"?"});

    f.d.write(DEV, 31); // stored locally, no command, no event
    QCOMPARE(f.d.value(DEV), 31u);
    QCOMPARE(f.sent.size(), 1);
}

void tst_TRivo_d::addressesRoundTrip()
{
    DriverFixture f;
    f.connect();
    f.d.setLOCAL_IP(QStringLiteral("192.168.0.10"));
    // "1na" selects the local address, then the octets follow from highest to lowest under nw, nx,
    // ny and nz.
    QCOMPARE(f.sent, (QByteArrayList{"1na", "192nw", "168nx", "0ny", "10nz"}));
    f.sent.clear();
    // Out-of-range, short, long, non-numeric, empty and signed octets all send nothing.
    for (const char *bad : {"10.1.2.300", "10.1.2", "10.1.2.3.4", "a.b.c.d", "10..2.3", "-1.0.0.0"})
        f.d.setREMOTE_IP(QString::fromLatin1(bad));
    QVERIFY(f.sent.isEmpty());

    f.count(f.d.OnLOCAL_IPchange, QStringLiteral("local"));
    f.count(f.d.OnREMOTE_IPchange, QStringLiteral("remote"));
    f.count(f.d.OnGATEWAY_IPchange, QStringLiteral("gateway"));
    // After ADIP1 the local address takes the four octets, and local and gateway each see four
    // events; the remote address stays 0.0.0.0.
    f.d.receive("ADIP1\r\nIPD_192\r\nIPC_168\r\nIPB_0\r\nIPA_10\r\n");
    QCOMPARE(f.d.LOCAL_IP(), QStringLiteral("192.168.0.10"));
    QCOMPARE(f.d.REMOTE_IP(), QStringLiteral("0.0.0.0"));
    QCOMPARE(f.events.value(QStringLiteral("local")), 4);
    QCOMPARE(f.events.value(QStringLiteral("gateway")), 4);

    f.d.receive("ADIP0\r\nIPD_10\r\nADIP4\r\nIPA_99\r\n"); // 0: all three; 4: none
    QCOMPARE(f.d.LOCAL_IP(), QStringLiteral("10.168.0.10"));
    QCOMPARE(f.d.GATEWAY_IP(), QStringLiteral("10.0.0.0"));
}

void tst_TRivo_d::portsAndNetmaskReports()
{
    DriverFixture f;
    f.connect();
    f.d.setREMOTE_PORT(5000);
    f.d.setNETMASK(QStringLiteral("255.255.255.0"));
    f.d.setNETMASK(QStringLiteral("255.255.255.255"));
    f.d.setNETMASK(QStringLiteral("0.0.0.0"));
    QCOMPARE(f.sent, (QByteArrayList{"2na", "5000np", "8nk", "0nk", "32nk"}));

    // PORT after ADIP0 sets the local port, and after ADIP2 the remote one.
    f.d.receive("ADIP0\r\nPORT7000\r\nADIP2\r\nPORT7001\r\n");
    QCOMPARE(f.d.LOCAL_PORT(), 7000);
    QCOMPARE(f.d.REMOTE_PORT(), 7001);

    f.count(f.d.OnNETMASKchange, QStringLiteral("mask"));
    f.d.receive("NTMK8\r\n");
    QCOMPARE(f.d.NETMASK(), QStringLiteral("255.255.255.0"));
    f.d.receive("NTMK32\r\n"); // no mask has 32 host bits: the last one stays
    QCOMPARE(f.d.NETMASK(), QStringLiteral("255.255.255.0"));
    // 31 host bits is accepted, and 0 then gives all ones. That makes three mask events, because
    // the rejected 32 raised none.
    f.d.receive("NTMK31\r\nNTMK0\r\n");
    QCOMPARE(f.d.NETMASK(), QStringLiteral("255.255.255.255"));
    QCOMPARE(f.events.value(QStringLiteral("mask")), 3);
}

void tst_TRivo_d::devAndBusy()
{
    DriverFixture f;
    TRivo_d other;
    int busy = 0;
    f.d.ONRS232busy.take(this, [&](QObject *, int) { ++busy; });
    f.d.receive("DEV12\r\n");
    QCOMPARE(busy, 0);
    other.receive("DEV27\r\n");
    f.d.receive("DEV12\r\n"); // the register handled before, in any driver, was DEV too
    QCOMPARE(busy, 1);
    // With EFF handled in between, DEV no longer follows DEV, so no busy is raised.
    f.d.receive("EFF1\r\nDEV12\r\n");
    QCOMPARE(busy, 1);
    // Once `setRS232busy(true)` has been called, the count reaches 2 even though DEV again follows
    // EFF.
    f.d.setRS232busy(true);
    f.d.receive("EFF1\r\nDEV12\r\n");
    QCOMPARE(busy, 2);
}

void tst_TRivo_d::veriClearsDisableMsg()
{
    DriverFixture f;
    f.d.setDisableMSG(true);
    // K_3 leaves the flag set, while I_3 clears it.
    f.d.receive("K_3\r\n");
    QVERIFY(f.d.DisableMSG());
    f.d.receive("I_3\r\n");
    QVERIFY(!f.d.DisableMSG());
}

void tst_TRivo_d::stateMachineTickByTick()
{
    DriverFixture f;
    QStringList log;
    f.d.OnConnected.take(this, [&](QObject *, int) { log << QStringLiteral("connected=%1").arg(f.d.Connected()); });
    f.d.OnReady.take(this, [&](QObject *, int) { log << QStringLiteral("ready=%1").arg(f.d.Ready()); });
    f.d.onChange(DEV).take(this, [&](QObject *, int) { log << QStringLiteral("dev=%1").arg(f.d.value(DEV)); });
    // Each step takes one tick, then checks the state reached and the poll interval it set.
    auto step = [&](int expectedState, int expectedInterval) {
        f.d.ConnectionTick();
        QCOMPARE(int(f.d.LinkState()), expectedState);
        QCOMPARE(f.d.pollTimer().interval(), expectedInterval);
    };

    step(1, 2000);
    step(1, 2000);
    // Over the first two ticks, exactly one "?" identification query goes out.
    QCOMPARE(f.sent, QByteArrayList{"?"});
    f.d.receive("DEV12\r\n"); // not a Rivo: stored and announced, identification goes on
    QCOMPARE(int(f.d.LinkState()), 1);
    // DEV27 identifies a Rivo: the link moves to state 2 and the interval drops to 1 ms, so the
    // next tick comes at once.
    f.d.receive("DEV27\r\n");
    QCOMPARE(int(f.d.LinkState()), 2);
    QCOMPARE(f.d.pollTimer().interval(), 1);
    step(3, 2000);
    QVERIFY(f.d.Connected());
    step(4, 2000); // dump requested
    f.d.receive("EFF1\r\n");
    QCOMPARE(f.d.pollTimer().interval(), 2000); // traffic restarts the wait
    // State 5 is ready, and the short interval moves on without waiting.
    step(5, 1);
    QVERIFY(f.d.Ready());
    f.sent.clear();
    // State 6 sends a "?" poll and waits 2000 ms for the answer.
    step(6, 2000);
    QCOMPARE(f.sent, QByteArrayList{"?"});
    f.d.receive("DEV27\r\n"); // answered in time
    // A DEV answer in time returns the link to state 5.
    QCOMPARE(int(f.d.LinkState()), 5);
    step(6, 2000);
    // Without an answer, state 6 falls back to 0, and the next tick restarts identification with
    // DEV cleared to 0.
    step(0, 1); // no answer this time
    step(1, 2000);
    QVERIFY(!f.d.Connected());
    QVERIFY(!f.d.Ready());
    QCOMPARE(f.d.value(DEV), 0u);
    // On loss, DEV is cleared first, then ready is lost before connected: the reverse of the order
    // in which they were gained.
    QCOMPARE(log, (QStringList{"dev=12", "dev=27", "connected=1", "ready=1", "dev=27", "dev=0",
                               "ready=0", "connected=0"}));
}

void tst_TRivo_d::forceConn()
{
    DriverFixture f;
    f.d.setForceConn(true);
    // Forcing the link skips identification, going straight to state 2 with a 1 ms interval.
    QCOMPARE(int(f.d.LinkState()), 2);
    QCOMPARE(f.d.pollTimer().interval(), 1);
    f.d.ConnectionTick();
    QVERIFY(f.d.Connected());
    f.d.ConnectionTick(); // dump requested
    f.d.ConnectionTick(); // ready
    f.d.ConnectionTick(); // poll sent
    QCOMPARE(int(f.d.LinkState()), 6);
    f.d.ConnectionTick(); // nobody answered
    QCOMPARE(int(f.d.LinkState()), 5); // forced links keep polling
    QVERIFY(f.d.Connected());
    f.d.receive("DEV99\r\n"); // any identity counts while forced
    f.d.setForceConn(false);
    // Releasing the force resets the link to state 0, and the next tick leaves it disconnected.
    QCOMPARE(int(f.d.LinkState()), 0);
    f.d.ConnectionTick();
    QVERIFY(!f.d.Connected());
}

QTEST_GUILESS_MAIN(tst_TRivo_d)
#include "tst_trivo_d.moc"
