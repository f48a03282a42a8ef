/*
 * Drives a second simulated device through a SimWire: besides command echoes, selectors, the dump,
 * "Default values" and the reported firmware, it covers the receive path and the faults the device
 * can put on the wire. The receive path must give the same commands and output however the input
 * bytes are split. It logs commands with arrival times only while recording, but counts and
 * announces each one. Latency, silence, dropped echoes and garbage between reports are switched on
 * per device. Take handling is checked against the device clock: cuts, timed effects, held effects
 * and the wait after a preview switch.
 */
#include "devsim/RivoDevice.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include "SimWire.h"

#include <QTest>

using devsim::RivoDevice;

namespace {

using Wire = SimWire<RivoDevice>;

} // namespace

class tst_RivoDevice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commands_data();
    void commands();
    void splitAtEveryByte();
    void commandLogKeepsOrderAndArrival();
    void recordingIsAskedFor();
    void startValues_data();
    void startValues();
    void resetKeepsLinkInputsAndReports();
    void dumpReportsEveryRowInOrder();
    void reportsCurrentFirmware_data();
    void reportsCurrentFirmware();
    void selectors_data();
    void selectors();
    void cutTakesPreviewAtOnce();
    void effectEndsAfterItsDuration_data();
    void effectEndsAfterItsDuration();
    void heldEffectWaitsForTakeZero();
    void previewSwitchHoldsTakeEvaluation();
    void latencyDelaysInOrder();
    void silence();
    void dropEveryNthEcho_data();
    void dropEveryNthEcho();
    void garbageNeverSplitsReports();
};

void tst_RivoDevice::commands_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArrayList>("output");

    QTest::newRow("write is echoed") << QByteArray("3E") << QByteArrayList{"EFF3"};
    // The same back-to-back writes as the other device, but octet reports carry an underscore
    // after the mnemonic.
    QTest::newRow("back to back writes")
        << QByteArray("1na192nw168nx0ny10nz")
        << QByteArrayList{"ADIP1", "IPD_192", "IPC_168", "IPB_0", "IPA_10"};
    // The eD query reports the start duration of 10.
    QTest::newRow("query") << QByteArray("3EeDE") << QByteArrayList{"EFF3", "EFD10", "EFF3"};
    QTest::newRow("identity") << QByteArray("?") << QByteArrayList{"DEV27"};
    QTest::newRow("take evaluation at rest") << QByteArray("ut") << QByteArrayList{"TKEV1"};
    // Writes to the read-only codes CC, ? and ut give no answer; only 3E echoes.
    QTest::newRow("read-only writes refused without an answer")
        << QByteArray("5CC1?1ut3E") << QByteArrayList{"EFF3"};
    // Values above a row's maximum are refused silently: 14 is accepted for E but 15 is not, and 8
    // for PC but 9 is not.
    QTest::newRow("above maximum refused without an answer")
        << QByteArray("15E14E9PC8PC") << QByteArrayList{"EFF14", "PCH8"};
    // A value that does not fit in 32 bits gets no answer, so only the second write is reported.
    QTest::newRow("32-bit limit") << QByteArray("4294967296eD4294967295eD")
                                  << QByteArrayList{"EFD4294967295"};
    QTest::newRow("shared code reaches the first preview logo") // lofa is read-only: refused
        << QByteArray("5lW6lS7lOlWlO") << QByteArrayList{"lhsa5", "lvsa6", "lhsa5", "lofa0"};
    QTest::newRow("boolean stored as given")
        << QByteArray("1Z0Z1yd") << QByteArrayList{"FRZ1", "FRZ0", "DEMO1"};
    // Each write echoes, even one that repeats the value already held.
    QTest::newRow("LUT data echoes every value")
        << QByteArray("5K5K7K") << QByteArrayList{"L5", "L5", "L7"};
    // While LUTC is nonzero, each K write answers with its L echo and nothing else.
    QTest::newRow("LUT loading answers each value with its echo alone")
        << QByteArray("5LK1LK3LK10K20K0LK")
        << QByteArrayList{"LUTC5", "LUTC1", "LUTC3", "L10", "L20", "LUTC0"};
    // The write echoes the request (CHN) and then reports the input now on the main bus (CH).
    QTest::newRow("main input switch") << QByteArray("4CN") << QByteArrayList{"CHN4", "CH4"};
    // An input beyond the range is echoed, but the main bus stays on input 1.
    QTest::newRow("main input switch beyond the inputs")
        << QByteArray("9CNCC") << QByteArrayList{"CHN9", "CH1"};
    QTest::newRow("noise between commands skipped")
        << QByteArray("3E\r\n~x4E") << QByteArrayList{"EFF3", "EFF4"};
}

void tst_RivoDevice::commands()
{
    QFETCH(QByteArray, input);
    Wire wire;
    QTEST(wire.send(input), "output");
}

void tst_RivoDevice::splitAtEveryByte()
{
    // Mixes writes, queries, the dump and a CR LF that belongs to no command; "?E" is two
    // commands.
    const QByteArray stream("1na192nw168nx0ny10nz3E?E#\r\n5lW4CN");
    const QByteArrayList commands{"1na", "192nw", "168nx", "0ny", "10nz", "3E",
                                  "?",   "E",     "#",     "5lW", "4CN"};
    Wire whole;
    whole.device.setRecording(true);
    whole.device.receive(stream);
    QCOMPARE(whole.device.receivedCommands(), commands);

    // Every split point between two arrivals must give the same commands and byte-identical output
    // as one arrival, so a partial number or code is held until the rest comes.
    for (qsizetype cut = 1; cut < stream.size(); ++cut) {
        Wire split;
        split.device.setRecording(true);
        split.device.receive(stream.first(cut));
        split.device.receive(stream.sliced(cut));
        QVERIFY2(split.device.receivedCommands() == commands,
                 qPrintable(QString("cut at %1").arg(cut)));
        QVERIFY2(split.out == whole.out, qPrintable(QString("cut at %1").arg(cut)));
    }

    Wire bytewise;
    bytewise.device.setRecording(true);
    // One byte per call is the extreme split.
    for (char b : stream)
        bytewise.device.receive(QByteArrayView(&b, 1));
    QCOMPARE(bytewise.device.receivedCommands(), commands);
    QCOMPARE(bytewise.out, whole.out);
}

void tst_RivoDevice::commandLogKeepsOrderAndArrival()
{
    Wire wire;
    wire.device.setRecording(true);
    QSignalSpy received(&wire.device, &RivoDevice::commandReceived);
    // The trailing "1" stays pending until the next arrival completes "12CC".
    wire.device.receive("3E1");
    const qint64 first = wire.device.elapsedMs();
    QTRY_VERIFY(wire.device.elapsedMs() >= first + 50);
    wire.device.receive("2CC?#\r\n");

    // Ignored commands are logged too: the log is what the program sent.
    const QByteArrayList expected{"3E", "12CC", "?", "#"};
    QCOMPARE(wire.device.receivedCommands(), expected);
    QCOMPARE(received.size(), expected.size());
    // The signal's first argument is the complete command as logged.
    QCOMPARE(received.at(1).at(0).toByteArray(), QByteArray("12CC"));

    const QList<qint64> times = wire.device.receivedTimes();
    QCOMPARE(times.size(), expected.size());
    QVERIFY(times[0] <= first);
    // A command split across arrivals is timed by its last byte.
    QVERIFY2(times[1] >= first + 50, qPrintable(QString::number(times[1] - first)));
    // The other two came in the same arrival as the end of "12CC", so they share its time.
    QCOMPARE(times[2], times[1]);
    QCOMPARE(times[3], times[1]);

    wire.device.clearReceived();
    QVERIFY(wire.device.receivedCommands().isEmpty());
    QVERIFY(wire.device.receivedTimes().isEmpty());
}

void tst_RivoDevice::recordingIsAskedFor()
{
    Wire wire;
    QSignalSpy received(&wire.device, &RivoDevice::commandReceived);
    // The trailing "1" is not complete, so three commands are counted.
    wire.send("3E?#\r\n1");

    // Off at first: every command is counted and announced, none is kept.
    QCOMPARE(wire.device.receivedCount(), 3);
    QCOMPARE(received.size(), 3);
    QVERIFY(wire.device.receivedCommands().isEmpty());
    QVERIFY(wire.device.receivedTimes().isEmpty());

    wire.device.setRecording(true);
    // The "1" kept from before recording completes "12CC" now, so it is recorded.
    wire.send("2CC4E"); // "12CC" is complete once recording
    wire.device.setRecording(false);
    wire.send("5E?");
    QCOMPARE(wire.device.receivedCommands(), (QByteArrayList{"12CC", "4E"}));
    QCOMPARE(wire.device.receivedTimes().size(), 2);
    // 3 + 2 + 2 commands: receivedCount keeps counting when recording is off, and clearReceived
    // does not reset it.
    QCOMPARE(wire.device.receivedCount(), 7);

    wire.device.clearReceived();
    QVERIFY(wire.device.receivedCommands().isEmpty());
    QCOMPARE(wire.device.receivedCount(), 7);
}

// A mixer starts as after its "Default values" command: positions, sizes, picture and audio
// levels at mid-scale, switches off. The command brings every copy back from anywhere.
void tst_RivoDevice::startValues_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("copy"); // input channel of a per-channel row; 0 otherwise
    QTest::addColumn<quint32>("value");

    QTest::newRow("main H position") << int(Rivo::HPOSM) << 0 << 128u;
    QTest::newRow("preview V size") << int(Rivo::VSIZP) << 0 << 128u;
    QTest::newRow("main contrast") << int(Rivo::CONTRM) << 0 << 128u;
    QTest::newRow("preview hue") << int(Rivo::HUEP) << 0 << 128u;
    QTest::newRow("main blue level") << int(Rivo::BLVM) << 0 << 128u;
    QTest::newRow("level of input 8") << int(Rivo::ALEV) << 8 << 128u;
    QTest::newRow("balance of input 3") << int(Rivo::ABAL) << 3 << 128u;
    QTest::newRow("optional output V size") << int(Rivo::SCANVSIZM) << 0 << 128u;
    QTest::newRow("output format") << int(Rivo::OFMTP) << 0 << 5u;
    QTest::newRow("effect duration") << int(Rivo::EFFDUR) << 0 << 10u;
    QTest::newRow("freeze") << int(Rivo::IFRZM) << 0 << 0u;
    QTest::newRow("input 5 enabled") << int(Rivo::PENA) << 5 << 0u;
    QTest::newRow("clock") << int(Rivo::DIVM) << 0 << 0u;
}

void tst_RivoDevice::startValues()
{
    QFETCH(int, row);
    QFETCH(int, copy);
    QFETCH(quint32, value);
    Wire wire;
    QCOMPARE(wire.device.value(row, copy), value);

    wire.device.setValue(row, 77, copy);
    // The reset reports the row as its table mnemonic plus the start value.
    const QByteArray report = RivoRegisterTable[size_t(row)].Mnemonic + QByteArray::number(value);
    const QByteArrayList reply = wire.send("1Y");
    QCOMPARE(reply.first(), QByteArray("FRES1"));
    QVERIFY2(reply.contains(report), reply.join(' ').constData());
    QCOMPARE(wire.device.value(row, copy), value);
}

// Default values leaves the link, the selectors, the inputs on the buses and whatever the
// mixer reports of itself, and reports only what it changed.
void tst_RivoDevice::resetKeepsLinkInputsAndReports()
{
    Wire wire;
    // Sets PCHAN 3, address 1 octet 10, preview input 4, H 200 and freeze on; the preview write
    // sets both ICHNP and ICHP.
    wire.send("3PC1na10nz4cn200H1Z");
    wire.device.setValue(Rivo::IFAMM, 9);
    QCOMPARE(wire.send("1Y"), (QByteArrayList{"FRES1", "HP128", "FRZ0"}));
    QCOMPARE(wire.device.value(Rivo::PCHAN), 3u);
    QCOMPARE(wire.device.value(Rivo::IPA_, 1), 10u);
    QCOMPARE(wire.device.value(Rivo::ICHNP), 4u);
    QCOMPARE(wire.device.value(Rivo::ICHP), 4u);
    QCOMPARE(wire.device.value(Rivo::IFAMM), 9u);
    QCOMPARE(wire.send("1Y"), QByteArrayList{"FRES1"});
    // A write of 0 is also just echoed, with nothing reset.
    QCOMPARE(wire.send("0Y"), QByteArrayList{"FRES0"});
}

void tst_RivoDevice::dumpReportsEveryRowInOrder()
{
    Wire wire;
    wire.device.setDevCode(31);
    wire.send("3E7eD");
    const QByteArrayList dump = wire.send("#\r\n");

    QCOMPARE(dump.size(), RivoDevice::DumpRows);
    // The dump holds 314 reports, one for each row in row order.
    QCOMPARE(dump.size(), 314); // rows 0..313; "$" and "#" are not reported
    for (int row = 0; row < dump.size(); ++row) {
        const auto match = Rivo::matchReport(dump[row]);
        QVERIFY2(match && match->row == row, dump[row].constData());
        QCOMPARE(match->value, wire.device.value(row));
    }
    QCOMPARE(dump[Rivo::DEV], QByteArray("DEV31"));
    QCOMPARE(dump[Rivo::EFFECT], QByteArray("EFF3"));
    QCOMPARE(dump[Rivo::EFFDUR], QByteArray("EFD7"));
    // At rest, take evaluation reports 1.
    QCOMPARE(dump[Rivo::TAKEEVA], QByteArray("TKEV1"));

    // Per-channel and address rows show what the selectors pick.
    wire.device.setValue(Rivo::ALEV, 11, 1);
    wire.device.setValue(Rivo::ALEV, 22, 2);
    wire.device.setValue(Rivo::PORT, 80, 1);
    wire.device.setValue(Rivo::PORT, 8080, 2);
    // Two selector echoes come before the dump, so dump rows start at index 2.
    QByteArrayList selected = wire.send("2PC2na#");
    QCOMPARE(selected.size(), 2 + RivoDevice::DumpRows);
    QCOMPARE(selected[2 + Rivo::ALEV], QByteArray("ALVL22"));
    QCOMPARE(selected[2 + Rivo::PORT], QByteArray("PORT8080"));
    selected = wire.send("0PC0na#");
    // With both selectors at 0, the dump shows copy 1 of ALEV and PORT.
    QCOMPARE(selected[2 + Rivo::ALEV], QByteArray("ALVL11"));
    QCOMPARE(selected[2 + Rivo::PORT], QByteArray("PORT80"));
}

// A simulated mixer is an up-to-date one of its model: its firmware version is the current
// release, also after "Default values".
void tst_RivoDevice::reportsCurrentFirmware_data()
{
    QTest::addColumn<int>("dev"); // 0: the default model
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("update");
    QTest::newRow("default model") << 0 << QByteArray("V_13") << QByteArray("VERU1300");
    QTest::newRow("first generation") << 29 << QByteArray("V_13") << QByteArray("VERU1300");
    QTest::newRow("second generation") << 38 << QByteArray("V_27") << QByteArray("VERU2700");
}

void tst_RivoDevice::reportsCurrentFirmware()
{
    QFETCH(int, dev);
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, update);
    Wire wire;
    if (dev != 0)
        wire.device.setDevCode(quint32(dev));
    // The second pass checks the same rows after a reset.
    for (int reset = 0; reset < 2; ++reset) {
        if (reset)
            wire.send("1Y");
        const QByteArrayList dump = wire.send("#\r\n");
        // QList::value returns an empty array past the end, so a short dump fails the comparison
        // instead of reading out of range.
        QCOMPARE(dump.value(Rivo::VERV), version);
        QCOMPARE(dump.value(Rivo::VERUPD), update);
    }
}

void tst_RivoDevice::selectors_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArrayList>("output");

    // RL writes the level row, which reports as ALVL; 7 under PCHAN 0 reaches channels 3 and 8.
    QTest::newRow("PCHAN 0 writes every channel")
        << QByteArray("0PC7RL3PCRL8PCRL")
        << QByteArrayList{"PCH0", "ALVL7", "PCH3", "ALVL7", "PCH8", "ALVL7"};
    QTest::newRow("PCHAN picks one channel")
        << QByteArray("0PC7RL3PC9RLRL5PCRL3PCRL")
        << QByteArrayList{"PCH0", "ALVL7", "PCH3", "ALVL9", "ALVL9",
                          "PCH5", "ALVL7", "PCH3", "ALVL9"};
    // PCHAN 0 reads channel 1's copy: 4, not channel 2's 6.
    QTest::newRow("PCHAN 0 reads channel 1")
        << QByteArray("1PC4RL2PC6RL0PCRL")
        << QByteArrayList{"PCH1", "ALVL4", "PCH2", "ALVL6", "PCH0", "ALVL4"};
    QTest::newRow("PADIP picks an address")
        << QByteArray("0na80np2na8080npnp1nanp3nanp")
        << QByteArrayList{"ADIP0", "PORT80", "ADIP2", "PORT8080", "PORT8080",
                          "ADIP1", "PORT80", "ADIP3", "PORT80"};
    // Octet reports carry the underscore; 10 written under address 3 is not seen under 1 or 0.
    QTest::newRow("PADIP covers the octets")
        << QByteArray("3na10nz1nanz3nanz0nanz")
        << QByteArrayList{"ADIP3", "IPA_10", "ADIP1", "IPA_0", "ADIP3", "IPA_10", "ADIP0", "IPA_0"};
    // E and nk keep one value whatever the selectors hold.
    QTest::newRow("other rows are not selected")
        << QByteArray("3PC5E3na6nk1PCE1nank")
        << QByteArrayList{"PCH3", "EFF5", "ADIP3", "NTMK6", "PCH1", "EFF5", "ADIP1", "NTMK6"};
}

void tst_RivoDevice::selectors()
{
    QFETCH(QByteArray, input);
    Wire wire;
    QTEST(wire.send(input), "output");
}

void tst_RivoDevice::cutTakesPreviewAtOnce()
{
    Wire wire;
    wire.device.setValue(Rivo::ICHP, 3);
    // With the start effect, a take switches preview to main in one burst and TAKE falls back at
    // once.
    QCOMPARE(wire.send("1G"), (QByteArrayList{"TAKE1", "CH3", "TAKE0"}));
    QCOMPARE(wire.device.value(Rivo::ICHM), 3u);
    QCOMPARE(wire.device.value(Rivo::TAKE), 0u);
    QCOMPARE(wire.device.value(Rivo::EFFON), 0u);
}

void tst_RivoDevice::effectEndsAfterItsDuration_data()
{
    QTest::addColumn<int>("tenths");
    QTest::newRow("0.1 s") << 1;
    QTest::newRow("0.3 s") << 3;
}

void tst_RivoDevice::effectEndsAfterItsDuration()
{
    QFETCH(int, tenths);
    Wire wire;
    wire.device.setValue(Rivo::ICHP, 4);
    // The setup echoes EFF2 and EFD, two lines before the take.
    wire.send("2E" + QByteArray::number(tenths) + "eD");

    const qint64 start = wire.device.elapsedMs();
    // The effect starts: TAKE and EON go up, and the main input stays until the end.
    QCOMPARE(wire.send("1G"), (QByteArrayList{"TAKE1", "EON1"}));
    QCOMPARE(wire.device.value(Rivo::ICHM), 1u); // not before the effect is over

    // After the four lines so far, the end reports EON0, TAKE0 and the new main input, in that
    // order.
    QTRY_COMPARE(wire.lines().mid(4), (QByteArrayList{"EON0", "TAKE0", "CH4"}));
    const qint64 took = wire.sentAt.last() - start;
    QVERIFY2(took >= tenths * 100 - 5 && took < tenths * 500 + 200,
             qPrintable(QString::number(took)));
    QCOMPARE(wire.device.value(Rivo::ICHM), 4u);
}

void tst_RivoDevice::heldEffectWaitsForTakeZero()
{
    Wire held;
    Wire timed; // the clock: a 0.1 s effect started at the same moment
    held.device.setValue(Rivo::ICHP, 5);
    // Duration 255 holds the effect instead of ending it on a timer.
    held.send("2E255eD");
    timed.send("2E1eD");
    QCOMPARE(held.send("1G"), (QByteArrayList{"TAKE1", "EON1"}));
    timed.send("1G");

    // Once the 0.1 s effect on the other wire has ended, the held one is still on and has sent
    // nothing more.
    QTRY_COMPARE(timed.device.value(Rivo::EFFON), 0u);
    QCOMPARE(held.device.value(Rivo::EFFON), 1u);
    QCOMPARE(held.lines().size(), 4);

    // TAKE 0 ends the held effect and brings preview to main.
    QCOMPARE(held.send("0G"), (QByteArrayList{"TAKE0", "EON0", "CH5"}));
    QCOMPARE(held.device.value(Rivo::ICHM), 5u);
}

void tst_RivoDevice::previewSwitchHoldsTakeEvaluation()
{
    Wire wire;
    // A preview switch echoes, reports the preview input and drops take evaluation to 0.
    QCOMPARE(wire.send("3cn"), (QByteArrayList{"chn3", "ch3", "TKEV0"}));
    QCOMPARE(wire.device.value(Rivo::TAKEEVA), 0u);
    QCOMPARE(wire.send("ut"), QByteArrayList{"TKEV0"});

    // A second switch while evaluating does not report the drop again.
    QCOMPARE(wire.send("5cn"), (QByteArrayList{"chn5", "ch5"}));
    const qint64 second = wire.device.elapsedMs();

    // Evaluation returns to 1 on its own; measuring from the second switch shows that the second
    // switch restarts the wait.
    QTRY_COMPARE(wire.device.value(Rivo::TAKEEVA), 1u);
    QCOMPARE(wire.lines().mid(6), QByteArrayList{"TKEV1"});
    const qint64 took = wire.sentAt.last() - second;
    QVERIFY2(took >= RivoDevice::EvaluationMs - 5, qPrintable(QString::number(took)));
    QCOMPARE(wire.device.value(Rivo::ICHP), 5u);
    // Preview switches never touch the main bus.
    QCOMPARE(wire.device.value(Rivo::ICHM), 1u);
}

void tst_RivoDevice::latencyDelaysInOrder()
{
    Wire wire;
    wire.device.setLatency(150);
    const qint64 start = wire.device.elapsedMs();
    // The answer to "3E" waits 150 ms.
    wire.device.receive("3E");
    wire.device.setLatency(0); // no delay must not overtake what is waiting
    wire.device.receive("?");
    // The "?" answer, sent with no delay, still queues behind the delayed one, so nothing is out
    // yet.
    QVERIFY(wire.out.isEmpty());

    QTRY_COMPARE(wire.lines(), (QByteArrayList{"EFF3", "DEV27"}));
    QVERIFY2(wire.sentAt.first() - start >= 145,
             qPrintable(QString::number(wire.sentAt.first() - start)));
    QCOMPARE(wire.device.value(Rivo::EFFECT), 3u); // executed at once, only the answer waits
}

void tst_RivoDevice::silence()
{
    Wire wire;
    wire.device.setRecording(true);
    // A silent device still executes and records every command but sends nothing.
    wire.device.setSilent(true);
    QVERIFY(wire.send("3E?#\r\n").isEmpty());
    QCOMPARE(wire.device.value(Rivo::EFFECT), 3u);
    QCOMPARE(wire.device.receivedCommands(), (QByteArrayList{"3E", "?", "#"}));
    wire.device.setSilent(false);
    QCOMPARE(wire.send("?"), QByteArrayList{"DEV27"});

    Wire later;
    // The silence start is a time on the device clock, 100 ms ahead.
    const qint64 quietFrom = later.device.elapsedMs() + 100;
    later.device.setSilenceAfter(quietFrom);
    QCOMPARE(later.send("?"), QByteArrayList{"DEV27"});
    QTRY_VERIFY(later.device.elapsedMs() > quietFrom);
    // After that time no answer is sent, yet the write of 4 still takes effect.
    QVERIFY(later.send("?4E").isEmpty());
    QCOMPARE(later.device.value(Rivo::EFFECT), 4u);
}

void tst_RivoDevice::dropEveryNthEcho_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArrayList>("output");

    // The third and sixth echoes are dropped.
    QTest::newRow("every third") << 3 << QByteArray("1E2E3E4E5E6E7E")
                                 << QByteArrayList{"EFF1", "EFF2", "EFF4", "EFF5", "EFF7"};
    // Queries are not counted: the third echo is that of 3E, which is dropped.
    QTest::newRow("queries are not echoes")
        << 3 << QByteArray("1E2EE?3E4E") << QByteArrayList{"EFF1", "EFF2", "EFF2", "DEV27", "EFF4"};
    // Refused writes send nothing and are not counted: the second echo, 2E, is dropped.
    QTest::newRow("refusals are not echoes")
        << 2 << QByteArray("1E99E5CC2E3E") << QByteArrayList{"EFF1", "EFF3"};
    // With n = 1 the echoes chn2 and TAKE1 are dropped; ch2, TKEV0 and what the take causes are
    // kept.
    QTest::newRow("what a take causes is not an echo")
        << 1 << QByteArray("2cn1G") << QByteArrayList{"ch2", "TKEV0", "CH2", "TAKE0"};
}

void tst_RivoDevice::dropEveryNthEcho()
{
    QFETCH(int, n);
    QFETCH(QByteArray, input);
    Wire wire;
    wire.device.setDropEveryNthEcho(n);
    QTEST(wire.send(input), "output");
}

void tst_RivoDevice::garbageNeverSplitsReports()
{
    Wire clean;
    Wire noisy;
    // Garbage is switched on with a parameter of 7.
    noisy.device.setGarbage(true, 7);
    QByteArray commands;
    for (int i = 0; i < 200; ++i)
        commands += QByteArray::number(i % 15) + "E?";
    commands += "#\r\n";
    clean.device.receive(commands);
    noisy.device.receive(commands);

    // The noisy output still ends on the line end of a report.
    QVERIFY(noisy.out.endsWith("\r\n"));
    QByteArrayList reports;
    int noise = 0;
    int overlong = 0;
    for (const QByteArray &line : noisy.lines()) {
        if (Rivo::matchReport(line)) {
            reports.append(line);
            continue;
        }
        ++noise;
        overlong += line.size() > 100;
        QVERIFY(!line.isEmpty());
        // A noise line holds no digit, letter, "$", "#", CR or LF, so it can never be read as a
        // report or break one apart.
        for (char c : line) {
            const bool protocolByte = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                                      (c >= 'a' && c <= 'z') || c == '$' || c == '#' || c == '\r' ||
                                      c == '\n';
            QVERIFY2(!protocolByte, line.toHex().constData());
        }
    }
    // Reports stay in the clean order with nothing split or lost.
    QCOMPARE(reports, clean.lines());
    QVERIFY(noise > 20);
    // Some noise lines exceed 100 bytes but not all, so garbage of more than one length occurs.
    QVERIFY(overlong > 0 && overlong < noise);
}

QTEST_GUILESS_MAIN(tst_RivoDevice)
#include "tst_rivodevice.moc"
