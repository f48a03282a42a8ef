/*
 * Drives a simulated device through a SimWire: each test sends command strings, compares the lines
 * the device answers with expected lists, and reads or sets registers directly through value and
 * setValue. Selector rows (PCHAN, LINDEX, LCURRENT, PADIP) choose which copy of a per-channel,
 * per-slot or per-address row a command or dump reaches. Every test builds its own Wire, so no
 * state carries from one test to the next. Timed behaviour (fades, titles, stores) is awaited with
 * QTRY_COMPARE, and the wire's sentAt stamps are measured against the device's elapsedMs clock.
 */
#include "devsim/DunaDevice.h"

#include "SimWire.h"

#include <QTest>

using devsim::DunaBank;
using devsim::DunaDevice;

namespace {

using Wire = SimWire<DunaDevice>;

// Report prefix of a table row; expected reports are built as this prefix followed by the decimal
// value, e.g. mnemonic(row) + "5".
QByteArray mnemonic(int row)
{
    return Duna::Registers[size_t(row)].mnemonic;
}

} // namespace

class tst_DunaDevice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyRowOfTheTable_data();
    void everyRowOfTheTable();
    void commands_data();
    void commands();
    void selectors_data();
    void selectors();
    void dumpReportsEveryRowInOrder();
    void startValues_data();
    void startValues();
    void resetKeepsLinkInputsAndReports();
    void cuts_data();
    void cuts();
    void fadeTakesItsDuration_data();
    void fadeTakesItsDuration();
    void switchDuringFadeChangesWhereItEnds();
    void titleHoldsUntilTheNextSwitch();
    void onlyTheCommandIsAnEcho();
    void storeFallsBackToZero();
    void logoStoreFillsAndErasesSlots();
    void logoStoreAbort();
    void standbyMessagesAreKeptAndReadBack();
};

// Every code of the table reaches its own row: a write is echoed under the row's mnemonic and
// a query reports it, and read-only rows take no write.
void tst_DunaDevice::everyRowOfTheTable_data()
{
    // One data row per table row, from 0 up to but not including the row indexed by
    // Duna::queryall, each named after its table entry.
    QTest::addColumn<int>("row");
    for (int row = 0; row < Duna::queryall; ++row)
        QTest::addRow("%s", Duna::Registers[size_t(row)].name) << row;
}

void tst_DunaDevice::everyRowOfTheTable()
{
    QFETCH(int, row);
    const QByteArray code = Duna::Registers[size_t(row)].code;
    Wire wire;
    wire.device.setRecording(true);
    // Read before the write so that a read-only row can be shown to keep its value and to report
    // exactly that value.
    const quint32 before = wire.device.value(row);
    const QByteArrayList written = wire.send("5" + code);
    const QByteArrayList queried = wire.send(code);
    // Recording was switched on before sending, so both commands are logged as sent, including a
    // write that a read-only row refuses.
    QCOMPARE(wire.device.receivedCommands(), (QByteArrayList{"5" + code, code}));
    if (Duna::Registers[size_t(row)].readOnly) {
        QVERIFY(written.isEmpty());
        QCOMPARE(wire.device.value(row), before);
        QCOMPARE(queried, QByteArrayList{mnemonic(row) + QByteArray::number(before)});
    } else {
        QVERIFY(!written.isEmpty());
        QCOMPARE(written.first(), mnemonic(row) + "5");
        QCOMPARE(queried, QByteArrayList{mnemonic(row) + "5"});
    }
}

void tst_DunaDevice::commands_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArrayList>("output");

    // The number comes before the code and each code ends a command, so writes need no separator:
    // "1na" selects address 1, then the four octets echo as IPD192 to IPA10.
    QTest::newRow("back to back writes")
        << QByteArray("1na192nw168nx0ny10nz")
        << QByteArrayList{"ADIP1", "IPD192", "IPC168", "IPB0", "IPA10"};
    // Bare codes are queries; eight codes give the eight power-up reports, and "C" and "c" are
    // separate rows (CH1 and ch1).
    QTest::newRow("power-up values")
        << QByteArray("?CctDtAtEGtT")
        << QByteArrayList{"DEV23", "CH1", "ch1", "FDUR10", "EFFA1", "EFFO0", "TAKE0", "TITA0"};
    // Writes to the read-only rows C, ?, G, tT and LE give no answer at all; only the final 3tE
    // echoes.
    QTest::newRow("read-only writes ignored")
        << QByteArray("5C24?1G1tT0LE3tE") << QByteArrayList{"EFFO3"};
    // No range check: FRZ takes 7 and H takes the largest 32-bit value, while 4294967296 does not
    // fit, gets no answer and leaves HP unchanged, as the last query shows.
    QTest::newRow("no limits") << QByteArray("4294967295H7Z4294967296HH")
                               << QByteArrayList{"HP4294967295", "FRZ7", "HP4294967295"};
    QTest::newRow("codes are case-sensitive")
        << QByteArray("6OoO") << QByteArrayList{"COL6", "OBLK0", "COL6"};
    // A write to XR reports both REFR and REFA, and the later XA query keeps the followed value
    // 10.
    QTest::newRow("requested reference is followed")
        << QByteArray("10XRXA") << QByteArrayList{"REFR10", "REFA10", "REFA10"};
    QTest::newRow("stand-by registers echo")
        << QByteArray("1wt65wo0wf3wr") << QByteArrayList{"MCTR1", "MESO65", "MESF0", "RATE3"};
    // The CR LF and "~x" between the two commands produce no answer and do not disturb the next
    // number.
    QTest::newRow("noise between commands skipped")
        << QByteArray("3tE\r\n~x4tE") << QByteArrayList{"EFFO3", "EFFO4"};
}

void tst_DunaDevice::commands()
{
    QFETCH(QByteArray, input);
    Wire wire;
    QTEST(wire.send(input), "output");
}

void tst_DunaDevice::selectors_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArrayList>("output");

    // With PCHAN 0 the write of 7 reaches every channel, so channels 3 and 8 both read it back.
    QTest::newRow("PCHAN 0 writes every channel")
        << QByteArray("0PC7PR3PCPR8PCPR")
        << QByteArrayList{"PCH0", "PRGB7", "PCH3", "PRGB7", "PCH8", "PRGB7"};
    // 7 goes to every channel, then 9 only to channel 3: channel 5 still reads 7 and channel 3
    // reads 9.
    QTest::newRow("PCHAN picks one channel")
        << QByteArray("0PC7AL3PC9ALAL5PCAL3PCAL")
        << QByteArrayList{"PCH0", "ALVL7", "PCH3", "ALVL9", "ALVL9",
                          "PCH5", "ALVL7", "PCH3", "ALVL9"};
    // Under PCHAN 9 the write of 6 is echoed but stored nowhere; the query there reads channel 1's
    // 4, and so does PCHAN 0.
    QTest::newRow("PCHAN beyond 8 reaches none and reads channel 1")
        << QByteArray("1PC4PR9PC6PRPR0PCPR")
        << QByteArrayList{"PCH1", "PRGB4", "PCH9", "PRGB6", "PRGB4", "PCH0", "PRGB4"};
    // The logo row is addressed by PCHAN and LINDEX together: 9 lands on channel 2 slot 1, channel
    // 1 slot 1 stays 0, and slot 0 of channel 2 stays 0.
    QTest::newRow("PCHAN and LINDEX pick a logo slot")
        << QByteArray("2PC1LI9LP1PCLP2PCLP0LILP")
        << QByteArrayList{"PCH2", "LIND1", "LPLG9", "PCH1", "LPLG0",
                          "PCH2", "LPLG9", "LIND0", "LPLG0"};
    // Starting from PCHAN 0 and LINDEX 0, 3 lands in slot 0 and 5 in slot 1 of every channel;
    // channel 4 then reads 5 in slot 1 and 3 in slot 0.
    QTest::newRow("LINDEX 0 with PCHAN 0 covers slot 0 of every channel")
        << QByteArray("3LP1LI5LP4PCLP0LILP")
        << QByteArrayList{"LPLG3", "LIND1", "LPLG5", "PCH4", "LPLG5", "LIND0", "LPLG3"};
    // With LINDEX 2 the write of 4 is echoed, but neither the query under LINDEX 2 nor slot 0
    // afterwards sees it.
    QTest::newRow("LINDEX beyond 1 reaches no slot")
        << QByteArray("2LI4LPLP0LILP")
        << QByteArrayList{"LIND2", "LPLG4", "LPLG0", "LIND0", "LPLG0"};
    // After 80 is written under PADIP 0 and 8080 under PADIP 2, address 2 keeps 8080 while
    // addresses 1 and 3 report 80.
    QTest::newRow("PADIP picks an address")
        << QByteArray("0na80np2na8080npnp1nanp3nanp")
        << QByteArrayList{"ADIP0", "PORT80", "ADIP2", "PORT8080", "PORT8080",
                          "ADIP1", "PORT80", "ADIP3", "PORT80"};
    // 10 written under address 3 is not seen under addresses 1 or 0, which both report 0.
    QTest::newRow("PADIP covers the octets")
        << QByteArray("3na10nz1nanz3nanz0nanz")
        << QByteArrayList{"ADIP3", "IPA10", "ADIP1", "IPA0", "ADIP3", "IPA10", "ADIP0", "IPA0"};
    // The write of 7 under PADIP 5 is echoed only; the query there reports the 1 written under
    // PADIP 0.
    QTest::newRow("PADIP beyond 3 reaches none")
        << QByteArray("0na1nz5na7nznz") << QByteArrayList{"ADIP0", "IPA1", "ADIP5", "IPA7", "IPA1"};
    // H and nk keep a single value whatever PCHAN and PADIP hold.
    QTest::newRow("other rows are not selected")
        << QByteArray("3PC5H2na6nk1PCH1nank")
        << QByteArrayList{"PCH3", "HP5", "ADIP2", "NTMK6", "PCH1", "HP5", "ADIP1", "NTMK6"};
}

void tst_DunaDevice::selectors()
{
    QFETCH(QByteArray, input);
    Wire wire;
    QTEST(wire.send(input), "output");
}

void tst_DunaDevice::dumpReportsEveryRowInOrder()
{
    Wire wire;
    // The device code set here is what the dump's DEV row reports.
    wire.device.setDevCode(25);
    wire.send("3tE7tD");
    const QByteArrayList dump = wire.send("#\r\n");

    // "#" answers with one report per row, and each report must parse back to its own row index
    // with the value held by the device; the trailing CR LF adds nothing.
    QCOMPARE(dump.size(), DunaDevice::DumpRows);
    QCOMPARE(dump.size(), 141); // rows 0..140; "#" is not reported
    for (int row = 0; row < dump.size(); ++row) {
        const auto match = Duna::matchReport(dump[row]);
        QVERIFY2(match && match->row == row, dump[row].constData());
        QCOMPARE(match->value, wire.device.value(row));
    }
    QCOMPARE(dump[Duna::DEV], QByteArray("DEV25"));
    QCOMPARE(dump[Duna::EFFOUT], QByteArray("EFFO3"));
    QCOMPARE(dump[Duna::FADDUR], QByteArray("FDUR7"));
    QCOMPARE(dump[Duna::LEMPTY], QByteArray("LEMP1"));

    // Rows kept in copies show what the selectors pick.
    wire.device.setValue(Duna::ALEV, 11, 1);
    wire.device.setValue(Duna::ALEV, 22, 2);
    wire.device.setValue(Duna::LPLOGO, 4, DunaBank::logoCopy(1, 0));
    wire.device.setValue(Duna::LPLOGO, 5, DunaBank::logoCopy(2, 1));
    wire.device.setValue(Duna::LEMPTY, 0, 6);
    wire.device.setValue(Duna::PORT, 80, 1);
    wire.device.setValue(Duna::PORT, 8080, 2);
    // Four echoes come before the dump, so dump rows start at index 4.
    QByteArrayList selected = wire.send("2PC1LI6LC2na#");
    QCOMPARE(selected.size(), 4 + DunaDevice::DumpRows);
    QCOMPARE(selected[4 + Duna::ALEV], QByteArray("ALVL22"));
    QCOMPARE(selected[4 + Duna::LPLOGO], QByteArray("LPLG5"));
    QCOMPARE(selected[4 + Duna::LEMPTY], QByteArray("LEMP0"));
    QCOMPARE(selected[4 + Duna::PORT], QByteArray("PORT8080"));
    // With every selector at 0 the dump shows copy 1 of ALEV and PORT and slot 0 of channel 1;
    // LEMPTY under LCURRENT 0 reports 1, while slot 6 was set to 0.
    selected = wire.send("0PC0LI0LC0na#");
    QCOMPARE(selected[4 + Duna::ALEV], QByteArray("ALVL11"));
    QCOMPARE(selected[4 + Duna::LPLOGO], QByteArray("LPLG4"));
    QCOMPARE(selected[4 + Duna::LEMPTY], QByteArray("LEMP1"));
    QCOMPARE(selected[4 + Duna::PORT], QByteArray("PORT80"));
}

// A device starts as after its "Default values" command: every control the program shows
// centred at its middle, switches off. The command brings every copy back from anywhere.
void tst_DunaDevice::startValues_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("copy"); // input channel of a per-channel row; 0 otherwise
    QTest::addColumn<quint32>("value");

    QTest::newRow("H position") << int(Duna::HPOS) << 0 << 128u;
    QTest::newRow("black level") << int(Duna::BLKLV) << 0 << 128u;
    QTest::newRow("clock") << int(Duna::OPTI) << 0 << 128u;
    QTest::newRow("red level, 0..127") << int(Duna::RLV) << 0 << 64u;
    QTest::newRow("phase, 0..31") << int(Duna::DPHASE) << 0 << 16u;
    QTest::newRow("pattern V size, 0..63") << int(Duna::MVSIZ) << 0 << 32u;
    QTest::newRow("logo H position") << int(Duna::LHPOS) << 0 << 128u;
    QTest::newRow("master volume") << int(Duna::AMAST) << 0 << 128u;
    QTest::newRow("level of input 8, 0..64") << int(Duna::ALEV) << 8 << 32u;
    QTest::newRow("balance of input 2") << int(Duna::ABALANCE) << 2 << 32u;
    QTest::newRow("output format") << int(Duna::OFMT) << 0 << 2u;
    QTest::newRow("fade duration") << int(Duna::FADDUR) << 0 << 10u;
    QTest::newRow("freeze") << int(Duna::IFRZ) << 0 << 0u;
    QTest::newRow("logo of input 4") << int(Duna::LPLOGO) << DunaBank::logoCopy(4, 1) << 0u;
}

void tst_DunaDevice::startValues()
{
    QFETCH(int, row);
    QFETCH(int, copy);
    QFETCH(quint32, value);
    Wire wire;
    QCOMPARE(wire.device.value(row, copy), value);

    // 77 moves the row away from its start value so that the reset has something to change and
    // report.
    wire.device.setValue(row, 77, copy);
    const QByteArrayList reply = wire.send("1Y");
    QCOMPARE(reply.first(), QByteArray("FRES1"));
    // The reset lists each row it changed as mnemonic plus new value, so the reply must hold this
    // row's start value.
    QVERIFY2(reply.contains(mnemonic(row) + QByteArray::number(value)),
             reply.join(' ').constData());
    QCOMPARE(wire.device.value(row, copy), value);
}

// Default values leaves the link, the selectors, the input chosen, the stored logos and
// whatever the device reports of itself, and reports only what it changed.
void tst_DunaDevice::resetKeepsLinkInputsAndReports()
{
    Wire wire;
    // Sets PCHAN 3, PADIP 1 with octet 10, LINDEX 1, LCURRENT 6, input 5, H 200 and freeze on;
    // only H and freeze are meant to come back.
    wire.send("3PC1na10nz1LI6LC5c200H1Z");
    wire.device.setValue(Duna::LEMPTY, 0, 6);
    wire.device.setValue(Duna::IFAMM, 9);
    QCOMPARE(wire.send("1Y"), (QByteArrayList{"FRES1", "HP128", "FRZ0"}));
    QCOMPARE(wire.device.value(Duna::PCHAN), 3u);
    QCOMPARE(wire.device.value(Duna::LINDEX), 1u);
    QCOMPARE(wire.device.value(Duna::LCURRENT), 6u);
    QCOMPARE(wire.device.value(Duna::IPA, 1), 10u);
    // A cut with "5c" set both ICHP and ICHM to 5, and the reset keeps both.
    QCOMPARE(wire.device.value(Duna::ICHP), 5u);
    QCOMPARE(wire.device.value(Duna::ICHM), 5u);
    QCOMPARE(wire.device.value(Duna::LEMPTY, 6), 0u);
    QCOMPARE(wire.device.value(Duna::IFAMM), 9u);
    // Nothing differs from the start values any more, so the second reset reports only its own
    // echo.
    QCOMPARE(wire.send("1Y"), QByteArrayList{"FRES1"});
}

// Everything that switches at once: a cut, and the fade or title the device cannot make.
void tst_DunaDevice::cuts_data()
{
    QTest::addColumn<QByteArray>("setup");
    QTest::newRow("cut") << QByteArray("0tE");
    QTest::newRow("no such transition") << QByteArray("3tE");
    QTest::newRow("fade of no time") << QByteArray("1tE0tD");
    QTest::newRow("fade without effects") << QByteArray("0tA1tE");
    QTest::newRow("title without effects") << QByteArray("0tA2tE");
}

void tst_DunaDevice::cuts()
{
    QFETCH(QByteArray, setup);
    Wire wire;
    // Every setup must leave the device on a plain cut, which then switches in one burst: echo,
    // TAKE up, new input, TAKE down.
    wire.send(setup);
    QCOMPARE(wire.device.transition(), DunaDevice::Transition::Cut);
    QCOMPARE(wire.send("4c"), (QByteArrayList{"ch4", "TAKE1", "CH4", "TAKE0"}));
    QCOMPARE(wire.device.value(Duna::ICHM), 4u);
    QCOMPARE(wire.device.value(Duna::TAKE), 0u);
    QCOMPARE(wire.device.value(Duna::TITA), 0u);
}

void tst_DunaDevice::fadeTakesItsDuration_data()
{
    QTest::addColumn<int>("tenths");
    QTest::newRow("0.1 s") << 1;
    QTest::newRow("0.3 s") << 3;
}

void tst_DunaDevice::fadeTakesItsDuration()
{
    QFETCH(int, tenths);
    Wire wire;
    // The setup echoes EFFO1 and FDUR, two lines before the switch.
    wire.send("1tE" + QByteArray::number(tenths) + "tD");

    const qint64 start = wire.device.elapsedMs();
    QCOMPARE(wire.send("4c"), (QByteArrayList{"ch4", "TAKE1"}));
    // During the fade, ICHM keeps the old input and queries of G and C report TAKE1 and CH1.
    QCOMPARE(wire.device.value(Duna::ICHM), 1u); // not before the fade is over
    QCOMPARE(wire.send("GC"), (QByteArrayList{"TAKE1", "CH1"}));

    // Six lines came at once (two setup echoes, two from the switch, two queries); the last two
    // come only when the fade ends.
    QTRY_COMPARE(wire.lines().mid(6), (QByteArrayList{"CH4", "TAKE0"}));
    const qint64 took = wire.sentAt.last() - start;
    // At least the set duration less 5 ms of timer slack, and under five times it plus 200 ms; for
    // 3 tenths, between 295 and 1699 ms.
    QVERIFY2(took >= tenths * 100 - 5 && took < tenths * 500 + 200,
             qPrintable(QString::number(took)));
    QCOMPARE(wire.device.value(Duna::ICHM), 4u);
    QCOMPARE(wire.device.value(Duna::TITA), 0u);
}

void tst_DunaDevice::switchDuringFadeChangesWhereItEnds()
{
    Wire wire;
    // Two setup echoes plus two lines from "4c" and one from "6c" make the five lines sent before
    // the fade ends.
    wire.send("1tE2tD");
    QCOMPARE(wire.send("4c"), (QByteArrayList{"ch4", "TAKE1"}));
    // A second switch during the fade only echoes; the running fade now ends on input 6.
    QCOMPARE(wire.send("6c"), QByteArrayList{"ch6"});
    QTRY_COMPARE(wire.lines().mid(5), (QByteArrayList{"CH6", "TAKE0"}));
    QCOMPARE(wire.device.value(Duna::ICHM), 6u);

    // Over: the next switch is a fade of its own again.
    QCOMPARE(wire.send("2c"), (QByteArrayList{"ch2", "TAKE1"}));
}

void tst_DunaDevice::titleHoldsUntilTheNextSwitch()
{
    Wire title;
    Wire clock; // a 0.1 s fade started at the same moment
    // Cut to input 3, set the reference, choose the title: seven lines so far.
    title.send("3c10XR2tE");
    clock.send("1tE1tD");
    // A title switches at once and leaves TITA at 1 instead of changing ICHM.
    QCOMPARE(title.send("8c"), (QByteArrayList{"ch8", "TAKE1", "TITA1", "TAKE0"}));
    clock.send("5c");

    // Waiting for the 0.1 s fade on the other wire shows that time passed without the title wire
    // adding a line.
    QTRY_COMPARE(clock.device.value(Duna::ICHM), 5u);
    QCOMPARE(title.device.value(Duna::TITA), 1u);
    QCOMPARE(title.device.value(Duna::ICHM), 3u); // the title shows over the main input
    QCOMPARE(title.lines().size(), 11);

    // Sent again, the title's own input only takes the title down; so would any other.
    QCOMPARE(title.send("8c"), (QByteArrayList{"ch8", "TAKE1", "TITA0", "TAKE0"}));
    QCOMPARE(title.device.value(Duna::ICHM), 3u);

    // With the title down, a switch to another input raises it again.
    QCOMPARE(title.send("5c"), (QByteArrayList{"ch5", "TAKE1", "TITA1", "TAKE0"}));
    // Even after changing to a cut, a switch while the title is up reports only the title going
    // down, with no CH report.
    QCOMPARE(title.send("0tE3c"), (QByteArrayList{"EFFO0", "ch3", "TAKE1", "TITA0", "TAKE0"}));
    // With no title up, the cut switches the main input at once.
    QCOMPARE(title.send("7c"), (QByteArrayList{"ch7", "TAKE1", "CH7", "TAKE0"}));
}

void tst_DunaDevice::onlyTheCommandIsAnEcho()
{
    Wire wire;
    // With n = 1 every direct echo is dropped; reports that a command causes are still sent.
    wire.device.setDropEveryNthEcho(1);
    QCOMPARE(wire.send("3c9XR2tE5c1M"),
             (QByteArrayList{"TAKE1", "CH3", "TAKE0", "REFA9", "TAKE1", "TITA1", "TAKE0"}));
    QTRY_COMPARE(wire.lines().last(), QByteArray("STO0"));
}

void tst_DunaDevice::storeFallsBackToZero()
{
    Wire wire;
    const qint64 start = wire.device.elapsedMs();
    // The write echoes STO1 and the query reports STO1; STO0 comes on its own once the store time
    // has passed.
    QCOMPARE(wire.send("1MM"), (QByteArrayList{"STO1", "STO1"}));
    QTRY_COMPARE(wire.lines().mid(2), QByteArrayList{"STO0"});
    const qint64 took = wire.sentAt.last() - start;
    // The store time is measured from before the send, so it is at least StoreMs less 5 ms of
    // timer slack.
    QVERIFY2(took >= DunaDevice::StoreMs - 5, qPrintable(QString::number(took)));
    QCOMPARE(wire.device.value(Duna::STORE), 0u);
}

void tst_DunaDevice::logoStoreFillsAndErasesSlots()
{
    Wire wire;
    // A short store time keeps the timed waits below short.
    wire.device.setLogoStoreMs(200);
    const qint64 start = wire.device.elapsedMs();
    // Sizing the window reports nothing but the echoes; the recorded size follows the store's
    // start.
    QCOMPARE(wire.send("64LH32LV1LM6LC1LS"),
             (QByteArrayList{"LHSZ64", "LVSZ32", "LMOD1", "LCUR6", "LSTO1", "LPIX256", "LLIN128"}));
    // Seven lines came at once; the store's end adds LEMPTY for the current slot and then LSTO0.
    QTRY_COMPARE(wire.lines().mid(7), (QByteArrayList{"LEMP0", "LSTO0"}));
    const qint64 took = wire.sentAt.last() - start;
    QVERIFY2(took >= wire.device.logoStoreMs() - 5, qPrintable(QString::number(took)));
    // Only slot 6, the LCURRENT of the store, became filled.
    for (int slot = 1; slot <= DunaBank::Entries; ++slot)
        QCOMPARE(wire.device.value(Duna::LEMPTY, slot), slot == 6 ? 0u : 1u);

    // Recording the frame fills slot 1; LCURRENT picks the slot LEMPTY reports.
    QCOMPARE(wire.send("2LM1LC1LS"),
             (QByteArrayList{"LMOD2", "LCUR1", "LSTO1", "LPIX256", "LLIN128"}));
    QTRY_COMPARE(wire.lines().mid(14), (QByteArrayList{"LEMP0", "LSTO0"}));
    // LEMPTY reports the slot chosen by LCURRENT: slot 5 is still empty and slot 6 is filled.
    QCOMPARE(wire.send("5LCLE6LCLE"), (QByteArrayList{"LCUR5", "LEMP1", "LCUR6", "LEMP0"}));

    // Erasing everything; an erase records nothing, so no size is reported.
    QCOMPARE(wire.send("4LM0LC1LS"), (QByteArrayList{"LMOD4", "LCUR0", "LSTO1"}));
    // Four LC/LE lines brought the count to 20 and three echoes to 23; mode 4 with LCURRENT 0
    // empties every slot.
    QTRY_COMPARE(wire.lines().mid(23), (QByteArrayList{"LEMP1", "LSTO0"}));
    for (int slot = 1; slot <= DunaBank::Entries; ++slot)
        QCOMPARE(wire.device.value(Duna::LEMPTY, slot), 1u);
}

void tst_DunaDevice::logoStoreAbort()
{
    Wire aborted;
    Wire clock; // a store started at the same moment, left to finish
    aborted.device.setLogoStoreMs(200);
    clock.device.setLogoStoreMs(200);
    // The abort ends the store at once: LABT1 and LSTO0 come with the echoes.
    QCOMPARE(aborted.send("1LM3LC1LS1LA"),
             (QByteArrayList{"LMOD1", "LCUR3", "LSTO1", "LPIX512", "LLIN512", "LABT1", "LSTO0"}));
    clock.send("1LM3LC1LS");
    // The other wire's full store time passing with no new line shows that the aborted store never
    // ends later.
    QTRY_COMPARE(clock.device.value(Duna::LSTORE), 0u);
    QCOMPARE(aborted.lines().size(), 7);
    // The aborted store leaves slot 3 empty, and LABORT stays 1 until the next store.
    QCOMPARE(aborted.device.value(Duna::LEMPTY, 3), 1u);
    QCOMPARE(aborted.device.value(Duna::LABORT), 1u);

    // The next store clears the abort so that its own end does not read as aborted.
    QCOMPARE(aborted.send("1LS"), (QByteArrayList{"LSTO1", "LABT0", "LPIX512", "LLIN512"}));
    QTRY_COMPARE(aborted.lines().mid(11), (QByteArrayList{"LEMP0", "LSTO0"}));
}

void tst_DunaDevice::standbyMessagesAreKeptAndReadBack()
{
    Wire wire;
    // Written as the code dialog does: control first, then one character per echo.
    wire.send("1wt65wo13wo2wt79wf0wf70wf");
    QCOMPARE(wire.device.message(0), (QList<quint32>{65, 13}));
    QCOMPARE(wire.device.message(1), (QList<quint32>{79, 70}));

    // Controls 4 and 8 read back messages 0 and 1, one report per kept character.
    QCOMPARE(wire.send("4wt"), (QByteArrayList{"MCTR4", "MESO65", "MESO13"}));
    QCOMPARE(wire.send("8wt"), (QByteArrayList{"MCTR8", "MESF79", "MESF70"}));
    // Not writing: characters are echoed but not kept.
    wire.send("66wo");
    QCOMPARE(wire.device.message(0), (QList<quint32>{65, 13}));

    // Starting a message empties it; both at once, then both read back at once.
    QCOMPARE(wire.send("1wt12wt"), (QByteArrayList{"MCTR1", "MCTR12", "MESF79", "MESF70"}));
    QVERIFY(wire.device.message(0).isEmpty());
    // Control 3 empties both messages, so 15 reads nothing back.
    QCOMPARE(wire.send("3wt15wt"), (QByteArrayList{"MCTR3", "MCTR15"}));
    QVERIFY(wire.device.message(1).isEmpty());
}

QTEST_GUILESS_MAIN(tst_DunaDevice)
#include "tst_dunadevice.moc"
