/*
 * Checks how the Duna driver `TDuna_d` differs from the Rivo one: its report lookup, channel,
 * logo-slot and empty-entry selectors, address, port and netmask handling, outgoing command texts,
 * and identification with busy detection. Each test builds a `Fixture` whose driver has tag 3 and
 * whose outgoing texts are recorded. `connect` forces the link up with one tick and forgets what
 * that sent. `init` resets the static `TDuna_d::LastRegisterIndex` before every test, since busy
 * detection depends on the register handled before. The last test also checks that a `TRivo_d`
 * keeps its last register apart from this family's.
 */
#include "devices/duna/TDuna_d.h"
#include "devices/rivo/TRivo_d.h"

#include <QTest>

using namespace Duna;

// What the second family does differently from the first; the shared link core (line cutting,
// transports, state machine) is covered by the Rivo tests.
class tst_TDuna_d : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The index is static, so without this reset the last register of one test would carry into
    // the next.
    void init() { TDuna_d::LastRegisterIndex = -1; }
    void lookup_data();
    void lookup();
    void selectors_data();
    void selectors();
    void addressesPortsNetmask();
    void commandTexts();
    void identityAndBusy();
};

namespace {
struct Fixture
{
    TDuna_d d;
    QByteArrayList sent;
    Fixture()
    {
        d.setTag(3);
        // `OnSentString` fires once per outgoing text, and the handler copies the text at that
        // moment.
        d.OnSentString.take(this, [this](QObject *, int) { sent << d.sentString(); });
    }
    void connect()
    {
        // Forcing the link and ticking once makes the driver count as connected; clearing `sent`
        // drops whatever that step sent.
        d.setForceConn(true);
        d.ConnectionTick();
        sent.clear();
    }
};
} // namespace

void tst_TDuna_d::lookup_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("reg");
    QTest::addColumn<quint32>("value");
    QTest::newRow("HP1024") << QByteArray("HP1024") << int(HPOS) << 1024u;
    QTest::newRow("bare HP is 0") << QByteArray("HP") << int(HPOS) << 0u;
    // ILSD is its own mnemonic: "ILSD3" gives ILSDM and is not read through a shorter one.
    QTest::newRow("ILSD is not ILD") << QByteArray("ILSD3") << int(ILSDM) << 3u;
    QTest::newRow("lower-case ch") << QByteArray("ch5") << int(ICHP) << 5u;
    QTest::newRow("upper-case CH") << QByteArray("CH5") << int(ICHM) << 5u;
    // This family applies no ranges, so the largest 32-bit value is stored as is.
    QTest::newRow("no ranges") << QByteArray("FDUR4294967295") << int(FADDUR) << 4294967295u;
}

void tst_TDuna_d::lookup()
{
    QFETCH(QByteArray, line);
    QFETCH(int, reg);
    QFETCH(quint32, value);
    Fixture f;
    int events = 0;
    // Each report raises the register's change event exactly once, with the driver as sender and
    // the fixture's tag 3.
    f.d.onChange(Register(reg)).take(this, [&](QObject *sender, int tag) {
        QCOMPARE(sender, &f.d);
        QCOMPARE(tag, 3);
        ++events;
    });
    f.d.receive(line + "\r\n");
    QCOMPARE(events, 1);
    QCOMPARE(f.d.value(Register(reg)), value);
    // After a report, the static last-register index holds the row just handled.
    QCOMPARE(TDuna_d::LastRegisterIndex, reg);
}

void tst_TDuna_d::selectors_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<quint32>>("prgbi");   // channels 1..8
    QTest::addColumn<QList<quint32>>("logo");    // LPLOGOOf(channel 1..8, slot 1)
    QTest::addColumn<QList<bool>>("empty");      // LEMPTYOf(1..9)

    const QList<quint32> none(8, 0);
    const QList<bool> noEmpty(9, false);
    // PCH0 applies the following PRGB to all eight channels; PCH9 lies outside 1 to 8, so PRGB7
    // stores nothing.
    QTest::newRow("PCHAN 0 sets all channels") << QByteArray("PCH0\r\nPRGB7\r\n") << QList<quint32>(8, 7) << none << noEmpty;
    QTest::newRow("PCHAN 9 stores nothing") << QByteArray("PCH9\r\nPRGB7\r\n") << none << none << noEmpty;
    // PCH2 and LIND1 select channel 2, slot 1, so LPLG5 lands at index 1 of the list of channels 1
    // to 8.
    QTest::newRow("logo slot of one channel") << QByteArray("PCH2\r\nLIND1\r\nLPLG5\r\n") << none
                                              << QList<quint32>{0, 5, 0, 0, 0, 0, 0, 0} << noEmpty;
    // With LIND2 selected, slot 1 of every channel is expected to stay 0.
    QTest::newRow("logo slot out of range") << QByteArray("PCH0\r\nLIND2\r\nLPLG5\r\n") << none << none << noEmpty;
    QTest::newRow("LCURRENT 0 sets all entries") << QByteArray("LCUR0\r\nLEMP1\r\n") << none << none << QList<bool>(9, true);
    // LEMP257 keeps only its low byte, 1, so entry 9 becomes true. LCUR10 selects beyond the nine
    // entries, so the later LEMP1 stores nothing.
    QTest::newRow("LCURRENT picks one, low byte") << QByteArray("LCUR9\r\nLEMP257\r\nLCUR10\r\nLEMP1\r\n") << none << none
                                                  << QList<bool>{false, false, false, false, false, false, false, false, true};
}

void tst_TDuna_d::selectors()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<quint32>, prgbi);
    QFETCH(QList<quint32>, logo);
    QFETCH(QList<bool>, empty);
    Fixture f;
    int prEvents = 0;
    f.d.onChange(PRGBI).take(this, [&](QObject *, int) { ++prEvents; });
    f.d.receive(input);
    QList<quint32> gotPr, gotLogo;
    QList<bool> gotEmpty;
    for (int ch = 1; ch <= 8; ++ch) {
        gotPr << f.d.PRGBIOf(ch);
        gotLogo << f.d.LPLOGOOf(ch, 1);
    }
    for (int e = 1; e <= 9; ++e)
        gotEmpty << f.d.LEMPTYOf(e);
    QCOMPARE(gotPr, prgbi);
    QCOMPARE(gotLogo, logo);
    QCOMPARE(gotEmpty, empty);
    QCOMPARE(prEvents, int(input.count("PRGB"))); // raised whether or not anything was stored
}

void tst_TDuna_d::addressesPortsNetmask()
{
    Fixture f;
    int addressEvents = 0;
    f.d.OnREMOTE_IPchange.take(this, [&](QObject *, int) { ++addressEvents; });
    int selectorEvents = 0;
    f.d.onChange(PADIP).take(this, [&](QObject *, int) { ++selectorEvents; });
    // ADIP2 selects the remote address, and IPD, IPC, IPB and IPA set its octets from highest to
    // lowest, giving 10.0.0.2. Each octet raises the address event (four in all), while the
    // selector itself raises its event once.
    f.d.receive("ADIP2\r\nIPD10\r\nIPC0\r\nIPB0\r\nIPA2\r\n");
    QCOMPARE(f.d.REMOTE_IP(), QStringLiteral("10.0.0.2"));
    QCOMPARE(addressEvents, 4);
    QCOMPARE(selectorEvents, 1);

    f.d.receive("NTMK8\r\n");
    QCOMPARE(f.d.NETMASK(), QStringLiteral("255.255.255.0"));
    f.d.receive("NTMK31\r\n"); // beyond 30 host bits: kept
    QCOMPARE(f.d.NETMASK(), QStringLiteral("255.255.255.0"));
    f.d.receive("NTMK30\r\n");
    QCOMPARE(f.d.NETMASK(), QStringLiteral("192.0.0.0"));

    f.connect();
    // 300 is not a valid octet, so nothing is sent.
    f.d.setLOCAL_IP(QStringLiteral("10.1.2.300"));
    QVERIFY(f.sent.isEmpty());
    f.d.setLOCAL_IP(QStringLiteral("10.1.2.3"));
    f.d.setNETMASK(QStringLiteral("255.255.0.0"));
    f.d.setLOCAL_PORT(9000);
    QCOMPARE(f.sent, (QByteArrayList{"1na", "10nw", "1nx", "2ny", "3nz", "16nk", "1na", "9000np"}));
}

void tst_TDuna_d::commandTexts()
{
    Fixture f;
    // While the link is down, writes send nothing.
    f.d.write(HPOS, 1024);
    QVERIFY(f.sent.isEmpty()); // not connected
    f.connect();
    f.d.write(HPOS, 1024);
    f.d.write(IFRZ, 5);
    f.d.write(HPOS, quint32(-2)); // signed values go as their two's complement
    f.d.write(TAKE, 1);           // read-only
    f.d.write(DEV, 23);           // stored, not sent
    // Each text is the decimal value followed by the register's code; TAKE and DEV produce none.
    QCOMPARE(f.sent, (QByteArrayList{"1024H", "1Z", "4294967294H"}));
    QCOMPARE(f.d.value(DEV), 23u);
    // A write does not store HPOS, which changes only when the device reports it; DEV is the
    // exception and is kept locally.
    QCOMPARE(f.d.value(HPOS), 0u);
}

void tst_TDuna_d::identityAndBusy()
{
    Fixture f;
    // Two ticks from idle leave the link in state 1, identifying.
    f.d.ConnectionTick();
    f.d.ConnectionTick(); // identifying
    QCOMPARE(int(f.d.LinkState()), 1);
    f.d.receive("DEV27\r\n"); // a mixer: not this family
    QCOMPARE(int(f.d.LinkState()), 1);
    int busy = 0;
    f.d.ONRS232busy.take(this, [&](QObject *, int) { ++busy; });
    QList<quint32> hp;
    f.d.onChange(HPOS).take(this, [&](QObject *, int) { hp << f.d.value(HPOS); });
    // DEV21 identifies this family and moves the link to state 2. The register handled just before
    // was DEV, from DEV27, so busy is raised once; HP5 is then applied.
    f.d.receive("DEV21\r\nHP5\r\n"); // applied in order, DEV after DEV is busy
    QCOMPARE(int(f.d.LinkState()), 2);
    QCOMPARE(busy, 1);
    QCOMPARE(hp, QList<quint32>{5});

    // The two families keep their own last register.
    TRivo_d rivo;
    // The Rivo driver's DEV27 sets only its own last register. This driver's last register stays
    // HPOS, so its next DEV21 raises no busy.
    rivo.receive("DEV27\r\n");
    f.d.receive("DEV21\r\n");
    QCOMPARE(busy, 1);
}

QTEST_GUILESS_MAIN(tst_TDuna_d)
#include "tst_tduna_d.moc"
