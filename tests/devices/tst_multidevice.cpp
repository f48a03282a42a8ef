/*
 * Tests the two device-family aggregators, TMultiRivo and TMultiDuna, by listing drivers built by
 * the Drivers helper and feeding them protocol lines through receive(). Each line a driver parses
 * fires its own events; the aggregator relays change events and recomputes whether every listed
 * driver agrees, then fires a same event. Writes go the other way, fanned out to the drivers in
 * list order and observed through each driver's OnSentString. Tests take handlers only after
 * AddDevice, because a later take replaces the earlier holder of an event.
 */
#include "devices/duna/TMultiDuna.h"
#include "devices/rivo/TMultiRivo.h"

#include <QTest>

#include <memory>
#include <vector>

// Both families' aggregators: the shared list and agreement mechanism, and what each family
// adds (per-channel flags, DEV table, which events are taken over, refresh order).
class tst_MultiDevice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyAggregator();
    void agreementFollowsReports_data();
    void agreementFollowsReports();
    void writesFanOutInListOrder();
    void handOverAndRelease();
    void rivoDevTableAndChannels();
    void dunaChannelsAndLogos();
    void rivoRefreshSame();
    void dunaRefreshSame();
    void refreshStopsWhenTheListEmpties();
};

namespace {
// Drivers forced connected, recording every text sent with the sending slot.
template <class Driver>
struct Drivers
{
    std::vector<std::unique_ptr<Driver>> list;
    QStringList sent;

    // Tags start at 1, so tag t maps to index t-1, which the handlers below rely on; each driver
    // is forced connected and ticked once before any test uses it.
    explicit Drivers(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto d = std::make_unique<Driver>();
            Driver *p = d.get();
            p->setTag(i + 1);
            p->setForceConn(true);
            p->ConnectionTick();
            list.push_back(std::move(d));
        }
    }
    // The index is construction order, which need not be the aggregator's list order.
    Driver &operator[](int i) { return *list[size_t(i)]; }
    // Sending is observed through the driver's own event, which no aggregator takes over
    // after this is called (tests call it after AddDevice).
    void recordSends(TNotifyEvent &event, Driver &d)
    {
        // The record reads the driver's last sent string when the event fires, giving entries such
        // as "3:40H".
        event.take(this, [this, &d](QObject *, int tag) { sent << QStringLiteral("%1:%2").arg(tag).arg(QString::fromLatin1(d.sentString())); });
    }
};
} // namespace

// With nothing listed, reads give zero or an empty string, writes and refreshes are accepted,
// agreement holds, and tag lookups return -1.
void tst_MultiDevice::emptyAggregator()
{
    TMultiRivo rivo;
    TMultiDuna duna;
    QCOMPARE(rivo.value(Rivo::EFFECT), 0u);
    QCOMPARE(duna.value(Duna::HPOS), 0u);
    QCOMPARE(rivo.LOCAL_IP(), QString());
    QVERIFY(!duna.Connected());
    rivo.write(Rivo::EFFECT, 3);
    duna.RefreshSame();
    rivo.RefreshSame();
    QVERIFY(rivo.same(Rivo::EFFECT));
    QCOMPARE(rivo.IndexOfTag(1), -1);
    QCOMPARE(rivo.tagAt(0), -1);
}

void tst_MultiDevice::agreementFollowsReports_data()
{
    QTest::addColumn<QByteArrayList>("reports"); // "slot:line"
    QTest::addColumn<QList<bool>>("flags");      // the flag after each report

    // After "2:EFF5", slot 2 differs from the two that have not reported; slot 2 reporting 3 last
    // brings all three to 3, so only the fourth flag is true.
    QTest::newRow("first reports, second differs")
        << QByteArrayList{"2:EFF5", "1:EFF3", "3:EFF3", "2:EFF3"}
        << QList<bool>{false, false, false, true};
    // Agreement comes and goes: the third report brings all three to 4, the fourth moves slot 2 to
    // 1, and only the sixth joins them again.
    QTest::newRow("three mixers in mixed order")
        << QByteArrayList{"3:EFF4", "1:EFF4", "2:EFF4", "2:EFF1", "1:EFF1", "3:EFF1"}
        << QList<bool>{false, false, true, false, false, true};
}

void tst_MultiDevice::agreementFollowsReports()
{
    QFETCH(QByteArrayList, reports);
    QFETCH(QList<bool>, flags);

    Drivers<TRivo_d> d(3);
    TMultiRivo multi;
    for (int i = 0; i < 3; ++i)
        multi.AddDevice(&d[i]);
    QStringList order;
    QList<bool> seen;
    multi.onChange(Rivo::EFFECT).take(this, [&](QObject *sender, int tag) {
        // The sender is the driver that reported, not the aggregator, found through its 1-based
        // tag.
        QCOMPARE(sender, &d[tag - 1]);
        order << QStringLiteral("change");
    });
    multi.onSame(Rivo::EFFECT).take(this, [&](QObject *, int) {
        order << QStringLiteral("same");
        seen << multi.same(Rivo::EFFECT);
    });
    for (const QByteArray &r : reports) {
        // The slot is one digit; mid(2) drops "N:" and the CR LF ends the line so the driver
        // parses it at once.
        const int slot = r.left(1).toInt();
        d[slot - 1].receive(r.mid(2) + "\r\n");
    }
    QCOMPARE(seen, flags);
    QCOMPARE(order.first(), QStringLiteral("change"));
    // Each report yields one change and then one same event, so the log is twice the report count
    // and opens with a change.
    QCOMPARE(order.size(), 2 * reports.size());
}

void tst_MultiDevice::writesFanOutInListOrder()
{
    Drivers<TDuna_d> d(3);
    TMultiDuna multi;
    // Listed as tags 3, 1, 2, so the expected sends tell list order apart from construction order.
    for (int i : {2, 0, 1})
        multi.AddDevice(&d[i]);
    for (int i = 0; i < 3; ++i)
        d.recordSends(d[i].OnSentString, d[i]); // taken back from the aggregator for the test
    multi.write(Duna::HPOS, 40);
    multi.setLOCAL_PORT(7000);
    // setLOCAL_PORT sends "1na" before the port to each device, finishing one device before the
    // next.
    QCOMPARE(d.sent, (QStringList{"3:40H", "1:40H", "2:40H", "3:1na", "3:7000np", "1:1na",
                                  "1:7000np", "2:1na", "2:7000np"}));
    multi.setDEV(25); // stored, never sent
    QCOMPARE(d.sent.size(), 9);
    QCOMPARE(d[1].value(Duna::DEV), 25u);
}

void tst_MultiDevice::handOverAndRelease()
{
    Drivers<TRivo_d> r(1);
    Drivers<TDuna_d> du(1);
    int own = 0;
    // One counter shared by every handler the owner keeps; events an aggregator takes over stop
    // reaching it.
    auto mine = [&](QObject *, int) { ++own; };
    r[0].onChange(Rivo::UNITy).take(this, mine);
    r[0].OnRecString.take(this, mine);
    r[0].onChange(Rivo::EFFECT).take(this, mine);
    du[0].onChange(Duna::UNITY).take(this, mine);
    du[0].onChange(Duna::PADIP).take(this, mine);
    du[0].OnRecString.take(this, mine);
    du[0].onChange(Duna::HPOS).take(this, mine);

    TMultiRivo mr;
    TMultiDuna md;
    mr.AddDevice(&r[0]);
    mr.AddDevice(&r[0]); // listed once
    md.AddDevice(&du[0]);
    md.AddDevice(&du[0]); // this family lists it twice; its panel checks first
    QCOMPARE(mr.count(), 1);
    // count reports list entries, so the Duna driver listed twice counts twice.
    QCOMPARE(md.count(), 2);

    int relayed = 0;
    mr.onChange(Rivo::EFFECT).take(this, [&](QObject *, int) { ++relayed; });
    md.onChange(Duna::HPOS).take(this, [&](QObject *, int) { ++relayed; });
    r[0].receive("UNIT1\r\nEFF2\r\n");   // UNIT and the received line stay with the owner
    du[0].receive("UNIT1\r\nADIP1\r\nHP3\r\n");
    // Only the taken-over EFFECT and HPOS events reach the aggregators, once each.
    QCOMPARE(relayed, 2);
    QCOMPARE(own, 2 + 3 + 3);

    mr.RemoveDeviceAt(5); // beyond the list: nothing
    QCOMPARE(mr.count(), 1);
    mr.RemoveDevice(&r[0]);
    md.RemoveAllDevices();
    // Removal frees what the aggregators took without giving it back to the earlier handlers, so
    // relayed stays at zero and own counts only the events never taken.
    own = relayed = 0;
    r[0].receive("UNIT1\r\nEFF2\r\nDEV27\r\n");
    du[0].receive("UNIT1\r\nADIP1\r\nHP3\r\n");
    r[0].setConType(CON_UDP); // a link event as well
    // What the aggregators took is free again; what they never took stays with its owner:
    // the mixer's UNIT and its three received lines, the Duna device's UNIT, ADIP and lines.
    QCOMPARE(relayed, 0);
    QCOMPARE(own, 1 + 3 + 2 + 3);
    QVERIFY(!r[0].OnConnected && !r[0].OnConTypechange && !r[0].onChange(Rivo::EFFECT));
    QVERIFY(!du[0].onChange(Duna::HPOS));
    QVERIFY(r[0].OnRecString.isHeldBy(this) && du[0].onChange(Duna::PADIP).isHeldBy(this));
    // Undoes the switch to UDP made above.
    r[0].setConType(CON_NONE);
}

void tst_MultiDevice::rivoDevTableAndChannels()
{
    Drivers<TRivo_d> d(2);
    TMultiRivo multi;
    multi.AddDevice(&d[0]);
    multi.AddDevice(&d[1]);
    d[0].receive("DEV36\r\n");
    d[1].receive("DEV27\r\n");
    // Min and max span the DEV reports of both drivers; TableauDev keeps list order, 36 then 27.
    QCOMPARE(multi.MinTableauDev(), 27);
    QCOMPARE(multi.MaxTableauDev(), 36);
    QCOMPARE(multi.TableauDev(), (std::vector<quint32>{36, 27}));
    QVERIFY(!multi.same(Rivo::DEV));

    // Channel 3 differs, channel 1 agrees; the flags of each channel follow.
    d[0].receive("PCH3\r\nALVL7\r\n");
    // PCH selects the channel on that driver and ALVL is stored against it; only d[0] has channel
    // 3 set, so it differs.
    QVERIFY(!multi.sameChannel(Rivo::ALEV, 3));
    d[1].receive("PCH3\r\nALVL7\r\n");
    QVERIFY(multi.sameChannel(Rivo::ALEV, 3));
    d[1].receive("PCH1\r\nALVL9\r\n");
    // Channel 1 now differs while channel 3 keeps its own flag.
    QVERIFY(!multi.sameChannel(Rivo::ALEV, 1));
    QVERIFY(multi.sameChannel(Rivo::ALEV, 3));
    d[0].receive("PCH0\r\nALVL9\r\n"); // PCHAN 0 compares channel 1, flag 0
    QVERIFY(multi.sameChannel(Rivo::ALEV, 0));
    // Both drivers now report 9, so the aggregated value reads 9.
    QCOMPARE(multi.value(Rivo::ALEV), 9u);
}

void tst_MultiDevice::dunaChannelsAndLogos()
{
    Drivers<TDuna_d> d(2);
    TMultiDuna multi;
    multi.AddDevice(&d[0]);
    multi.AddDevice(&d[1]);
    d[0].receive("HP10\r\n");
    d[1].receive("HP12\r\n");
    // 10 against 12 differ; the next report brings them together.
    QVERIFY(!multi.same(Duna::HPOS));
    d[1].receive("HP10\r\n");
    QVERIFY(multi.same(Duna::HPOS));

    d[1].receive("PCH3\r\nPRGB4\r\n");
    // Only channel 3's flag changes; channels never written still agree.
    QVERIFY(!multi.SamePRGBI(3));
    for (int ch : {1, 2, 4, 8})
        QVERIFY(multi.SamePRGBI(ch));
    d[0].receive("PCH0\r\nPRGB4\r\n"); // all channels selected: no flag to update
    QVERIFY(!multi.SamePRGBI(3));
    d[0].receive("PCH3\r\nPRGB4\r\n");
    QVERIFY(multi.SamePRGBI(3));

    d[0].receive("LIND1\r\nLPLG6\r\n");
    // d[0] is still on channel 3 from the PCH3 above, so LIND1 and LPLG6 set logo index 1 of
    // channel 3, leaving index 0 in agreement.
    QVERIFY(!multi.SameLPLOGO(3, 1));
    QVERIFY(multi.SameLPLOGO(3, 0));

    // LEMPTY is compared as each device reads it through its own LCURRENT.
    d[0].receive("LCUR2\r\nLEMP1\r\n");
    QVERIFY(!multi.same(Duna::LEMPTY));
    d[1].receive("LCUR5\r\nLEMP1\r\n");
    // The LCURRENT values differ, 2 against 5, yet both read LEMPTY as 1, so they agree.
    QVERIFY(multi.same(Duna::LEMPTY));
}

void tst_MultiDevice::rivoRefreshSame()
{
    Drivers<TRivo_d> d(2);
    TMultiRivo multi;
    multi.AddDevice(&d[0]);
    multi.AddDevice(&d[1]);
    // Only the second driver reports TAKE, so TAKE stays different after the refresh while
    // untouched registers agree at zero.
    d[1].receive("TAKE1\r\n");
    QStringList log;
    for (int row = 0; row < Rivo::Count; ++row) {
        multi.onSame(Rivo::Register(row)).take(this, [&log, row](QObject *, int tag) {
            // Every same event carries tag 1, the first listed driver.
            QCOMPARE(tag, 1);
            log << QString::fromLatin1(RivoRegisterInfos[row].name);
        });
    }
    multi.onSame(MultiLink::LinkItem::LOCAL_IP).take(this, [&](QObject *, int) { log << QStringLiteral("LOCAL_IP"); });
    multi.onSame(MultiLink::LinkItem::IPREMOTEADDRESS).take(this, [&](QObject *, int) { log << QStringLiteral("IpRemoteAddress"); });
    int ready = 0;
    multi.OnReady.take(this, [&](QObject *, int) { ++ready; });
    // The refresh fires same events in a fixed order, LOCAL_IP first and OPT once at the end after
    // the per-channel rows; registers such as VERI or PCHAN are not fired, and OnReady is not
    // raised.
    multi.RefreshSame();

    QCOMPARE(log.first(), QStringLiteral("LOCAL_IP"));
    QCOMPARE(log.last(), QStringLiteral("OPT"));
    QCOMPARE(log.count(QStringLiteral("OPT")), 1);
    QCOMPARE(log.at(log.size() - 2), QStringLiteral("LPTRANSP")); // the per-channel rows before OPT
    QVERIFY(log.indexOf(QStringLiteral("IpRemoteAddress")) < log.indexOf(QStringLiteral("PENA")));
    for (const char *skipped : {"VERI", "PCHAN", "DOLLARS", "queryall", "UPDATER", "UNITy"})
        QVERIFY2(!log.contains(QLatin1String(skipped)), skipped);
    QVERIFY(log.contains(QStringLiteral("EFFECT")) && log.contains(QStringLiteral("PEDGC")));
    QCOMPARE(ready, 0);
    QVERIFY(!multi.same(Rivo::TAKE));
    QVERIFY(multi.same(Rivo::EFFECT));
}

void tst_MultiDevice::dunaRefreshSame()
{
    Drivers<TDuna_d> d(1);
    TMultiDuna multi;
    multi.AddDevice(&d[0]);
    QStringList log;
    for (int row = 0; row < Duna::Count; ++row) {
        // Duna's refresh fires change events as well, so the log lists register names in refresh
        // order; same events are logged as "=" and dropped before comparing.
        multi.onChange(Duna::Register(row)).take(this, [&log, row](QObject *, int) {
            log << QString::fromLatin1(Duna::Registers[size_t(row)].name);
        });
        multi.onSame(Duna::Register(row)).take(this, [&log](QObject *, int) { log << QStringLiteral("="); });
    }
    // RS232busy is raised before any register.
    multi.ONRS232busy.take(this, [&](QObject *, int) { log << QStringLiteral("RS232busy"); });
    multi.RefreshSame();
    log.removeAll(QStringLiteral("="));
    QCOMPARE(log.mid(0, 5), (QStringList{"RS232busy", "ADDRDBG", "DATADBG", "DEV", "VERK"}));
    QCOMPARE(log.mid(log.size() - 11),
             (QStringList{"PENA", "PLOAD", "PRGBI", "PISTD", "PPROC", "LDYSPLAY", "ALEV", "ABALANCE",
                          "LPLOGO", "LEMPTY", "OPT"}));
    // LDYSPLAY is logged once among the per-channel rows and once in table order.
    QCOMPARE(log.count(QStringLiteral("LDYSPLAY")), 2); // also in table order
    for (const char *skipped : {"VERI", "UNITY", "PADIP"})
        QVERIFY2(!log.contains(QLatin1String(skipped)), skipped);
    // One device agrees with itself on everything.
    for (int row = 0; row < Duna::Count; ++row)
        QVERIFY(multi.same(Duna::Register(row)));
    for (int ch = 1; ch <= 8; ++ch)
        QVERIFY(multi.SamePENA(ch) && multi.SameLPLOGO(ch, 1));
}

void tst_MultiDevice::refreshStopsWhenTheListEmpties()
{
    Drivers<TDuna_d> d(1);
    TMultiDuna multi;
    multi.AddDevice(&d[0]);
    int after = 0;
    // DEV's handler empties the list during the refresh; VERK, which follows DEV in the order
    // checked above, must then not fire.
    multi.onChange(Duna::DEV).take(this, [&](QObject *, int) { multi.RemoveAllDevices(); });
    multi.onChange(Duna::VERK).take(this, [&](QObject *, int) { ++after; });
    multi.RefreshSame();
    QCOMPARE(after, 0);
    QVERIFY(multi.isEmpty());
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_MultiDevice)
#include "tst_multidevice.moc"
