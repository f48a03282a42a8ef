#include "devices/duna/TDuna_d.h"
#include "devices/rivo/TRivo_d.h"
#include "devsim/RivoDevice.h"
#include "devsim/TcpEndpoint.h"
#include "show/TEffect.h"
#include "show/TPlaylist.h"
#include "show/TSequence.h"
#include "show/play/SequenceRunner.h"

#include <QRegularExpression>
#include <QTest>

#include <array>
#include <limits>
#include <memory>

using R = SequenceRunner;

namespace {

TEffect *addEffect(TSequence &seq, int slot, int kind, int preview, int start, int duration,
                   int family = Effects::Rivo)
{
    auto *e = new TEffect;
    e->setDevice(slot);
    e->setDeviceType(family);
    e->setEffectKind(kind);
    e->setPreviewChannel(preview);
    e->setStartTime(start);
    e->setDuration(duration);
    seq.Effects().Add(e);
    return e;
}

// Drivers made to count as connected, whose commands are recorded per slot and whose reports
// the test feeds by hand; the runner's clock is stepped by hand, or fired on a fake clock.
struct Rig
{
    std::array<std::unique_ptr<TRivo_d>, R::SlotCount + 1> rivo;
    std::array<std::unique_ptr<TDuna_d>, R::SlotCount + 1> duna;
    std::array<QByteArrayList, R::SlotCount + 1> sent;
    QByteArrayList all; // every command, "slot command", in the order sent
    qint64 now = 0;     // the runner's clock, in ms
    std::array<bool, R::SlotCount + 1> gone{}; // the slot's device has dropped out
    TPlaylist playlist;
    std::unique_ptr<SequenceRunner> runner;
    QStringList warnings;

    Rig()
    {
        R::Slots slots;
        slots.rivo = [this](int n) { return rivo[size_t(n)].get(); };
        slots.duna = [this](int n) { return duna[size_t(n)].get(); };
        slots.deviceType = [this](int n) { return duna[size_t(n)] ? 1 : 0; };
        slots.isActive = [this](int n) {
            return (rivo[size_t(n)] || duna[size_t(n)]) && !gone[size_t(n)];
        };
        runner = std::make_unique<SequenceRunner>(slots, &playlist);
        runner->setManualTick(true);
        runner->setClock([this] { return now; });
        runner->OnWarning = [this](const QString &text) { warnings << text; };
    }
    template <typename Driver>
    void connect(Driver &d, int n)
    {
        d.setTag(n);
        d.OnSentString.take(this, [this, n, &d](QObject *, int) {
            sent[size_t(n)] << d.sentString();
            all << QByteArray::number(n) + ' ' + d.sentString();
        });
        d.setForceConn(true);
        d.ConnectionTick();
        QVERIFY(d.Connected());
    }
    // A mixer at rest: both buses on input 1, ready to take.
    TRivo_d &addRivo(int n)
    {
        rivo[size_t(n)] = std::make_unique<TRivo_d>();
        connect(*rivo[size_t(n)], n);
        rivo[size_t(n)]->receive("CH1\r\nch1\r\nTKEV1\r\n");
        return *rivo[size_t(n)];
    }
    // A driver on TCP to a simulated mixer listening on `port`, stepped through identification
    // and the register dump.
    TRivo_d &addSimulatedRivo(int n, quint16 port)
    {
        auto &driver = *(rivo[size_t(n)] = std::make_unique<TRivo_d>());
        driver.setTag(n);
        driver.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
        driver.setIpRemotePort(port);
        driver.setConType(CON_TCP);
        [&] {
            QTRY_VERIFY(driver.transportOpen());
            driver.ConnectionTick();
            driver.ConnectionTick();
            QTRY_VERIFY(driver.Connected());
            driver.ConnectionTick(); // register dump
            QTRY_COMPARE(driver.value(Rivo::TAKEEVA), 1u);
        }();
        return driver;
    }
    // A Duna with effects available, both inputs on 1 and the internal reference.
    TDuna_d &addDuna(int n)
    {
        duna[size_t(n)] = std::make_unique<TDuna_d>();
        connect(*duna[size_t(n)], n);
        duna[size_t(n)]->receive("CH1\r\nch1\r\nEFFA1\r\nREFA0\r\n");
        return *duna[size_t(n)];
    }
    void start(TSequence &seq)
    {
        runner->attachDevices();
        runner->Load(&seq);
        runner->resetForPlay();
        for (auto &s : sent)
            s.clear();
        all.clear();
    }
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            runner->tick();
    }
    int state(int n) const { return runner->slotState(n); }
    // The timer fires at `ms`; every take it sent is then confirmed, as a device does well
    // before the next firing. Returns how many ticks the firing ran.
    int fireAt(qint64 ms)
    {
        const qint64 before = runner->ticksRun();
        now = ms;
        runner->catchUp();
        for (int n = 1; n <= R::SlotCount; ++n) {
            if (state(n) != R::TakeSent)
                continue;
            if (rivo[size_t(n)])
                rivo[size_t(n)]->receive("TAKE1\r\nTAKE0\r\n");
            else
                duna[size_t(n)]->receive("TAKE1\r\nTAKE0\r\n");
        }
        return int(runner->ticksRun() - before);
    }
    // Firings every 100 ms after `from` up to `to`.
    void fireEvery100(qint64 from, qint64 to)
    {
        for (qint64 t = from + R::TickMs; t <= to; t += R::TickMs)
            fireAt(t);
    }
};

// Cues on three mixers and a Duna device within half a second, and two more on other slots
// later; every input is ready, so only the clock decides when each take goes. (A slot's next
// cue waits for the device to confirm its last take, which no stall can hurry, so each slot
// here has one cue.)
void addClockCues(Rig &rig, TSequence &seq)
{
    for (int n : {1, 2, 3, 4})
        rig.addRivo(n);
    rig.addDuna(9);
    rig.addDuna(10);
    seq.setDuration(10);
    addEffect(seq, 1, Effects::Cut, 1, 3, 10);
    addEffect(seq, 2, Effects::Cut, 1, 4, 10);
    addEffect(seq, 3, Effects::Fading, 1, 5, 10);
    addEffect(seq, 9, Effects::Cut, 3, 5, 10, Effects::Duna);
    addEffect(seq, 4, Effects::Fading, 1, 12, 10);
    addEffect(seq, 10, Effects::Cut, 2, 14, 10, Effects::Duna);
}

} // namespace

class tst_SequenceRunner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadQuietsMixers();
    void armsBeforePlayAndTakesAtStart();
    void busyWarningOnlyFromButton_data();
    void busyWarningOnlyFromButton();
    void transitionTimeOfTake_data();
    void transitionTimeOfTake();
    void takeevaHoldsClock();
    void stopWaitsForRunningEffect();
    void endOfSequence_data();
    void endOfSequence();
    void trackBarBackToZeroRearms();
    void rivoHoldingClosedByStopHolding();
    void dunaArming_data();
    void dunaArming();
    void dunaTitleHeldUntilStopHolding();
    void detachStopsFollowingDevices();
    void endToEndWithSimulatedMixer();
    void stalledTicksRunInOrder_data();
    void stalledTicksRunInOrder();
    void heldClockNotCaughtUp_data();
    void heldClockNotCaughtUp();
    void longStallHeldAndLoggedOnce();
    void chainedSequenceKeepsTheTenths();
    void lostDeviceRejoinsUpToDate();
    void missingConfirmation_data();
    void missingConfirmation();
    void timerBackOnTheTenthsAfterStall();
};

void tst_SequenceRunner::loadQuietsMixers()
{
    Rig rig;
    TRivo_d &quiet = rig.addRivo(1);
    TRivo_d &loud = rig.addRivo(2);
    rig.addDuna(3);
    quiet.receive("QIET3\r\nFRAL2\r\n");
    loud.receive("QIET4\r\nFRAL7\r\n");
    TSequence seq;
    rig.runner->Load(&seq);
    QCOMPARE(rig.sent[1], QByteArrayList{});               // bit 0 already set
    QCOMPARE(rig.sent[2], (QByteArrayList{"5yQ", "0yF"})); // set it, alert off
    QCOMPARE(rig.sent[3], QByteArrayList{});               // not a mixer
    rig.runner->Unload();
    QCOMPARE(rig.sent[1], QByteArrayList{"2yQ"});
    QCOMPARE(rig.runner->sequence(), nullptr);
}

// A Cut at 0 whose input is already on preview: applied and armed while waiting for Play, taken
// on the first tick after it with its own duration, and the clock moves on.
void tst_SequenceRunner::armsBeforePlayAndTakesAtStart()
{
    Rig rig;
    TRivo_d &d = rig.addRivo(1);
    TSequence seq;
    seq.setDuration(2);
    addEffect(seq, 1, Effects::Cut, 1, 0, 10);
    rig.start(seq);

    rig.ticks(3);
    QCOMPARE(rig.state(1), int(R::Armed));
    QCOMPARE(rig.runner->slotEffect(1), 1);
    QCOMPARE(rig.runner->time(), 0);
    const QByteArrayList applied{"10eD", "5es", "5et"}; // EFFECT 0 already holds
    QCOMPARE(rig.sent[1], applied);                     // applied once
    QCOMPARE(rig.state(2), int(R::Inactive));

    rig.runner->play(true);
    QVERIFY(rig.runner->playing());
    rig.ticks(1);
    QCOMPARE(rig.sent[1], applied + QByteArrayList({"10eD", "1G"}));
    QCOMPARE(rig.state(1), int(R::TakeSent));
    QCOMPARE(rig.runner->time(), 1);

    // A cut: the mixer confirms and drops TAKE without ever running an effect.
    d.receive("TAKE1\r\nTAKE0\r\n");
    QCOMPARE(rig.state(1), int(R::LookForNext));
    rig.ticks(3);
    QCOMPARE(rig.state(1), int(R::Done));
    QCOMPARE(rig.sent[1].count("1G"), 1); // never taken twice
}

void tst_SequenceRunner::busyWarningOnlyFromButton_data()
{
    QTest::addColumn<bool>("fromButton");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("warned");
    QTest::newRow("button, effect on")
        << true << QByteArray("EON1\r\n") << int(Effects::Fading) << true;
    QTest::newRow("button, idle") << true << QByteArray("EON0\r\n") << int(Effects::Fading)
                                  << false;
    QTest::newRow("clock, effect on")
        << false << QByteArray("EON1\r\n") << int(Effects::Fading) << false;
    QTest::newRow("button, stop holding at 0")
        << true << QByteArray("EON1\r\n") << int(Effects::StopHolding) << false;
}

void tst_SequenceRunner::busyWarningOnlyFromButton()
{
    QFETCH(bool, fromButton);
    QFETCH(QByteArray, report);
    QFETCH(int, kind);
    QFETCH(bool, warned);

    Rig rig;
    TRivo_d &d = rig.addRivo(1);
    TSequence seq;
    addEffect(seq, 1, kind, 1, 0, 10);
    rig.start(seq);
    d.receive(report);
    rig.runner->play(fromButton);
    QCOMPARE(rig.warnings,
             warned ? QStringList{"A valid device is taking an effect !"} : QStringList{});
    QVERIFY(rig.runner->playing()); // the warning never keeps the show from starting
}

// What EFFDUR a take writes: what is left of the effect when the take comes late, never less
// than half a second, and 255 for a holding effect however late.
void tst_SequenceRunner::transitionTimeOfTake_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("late"); // taken one tenth after its start
    QTest::addColumn<QByteArray>("effdur");
    QTest::newRow("on time") << 0 << 10 << false << QByteArray("10eD");
    QTest::newRow("short on time") << 0 << 3 << false << QByteArray("5eD");
    QTest::newRow("late") << 0 << 10 << true << QByteArray("9eD");
    QTest::newRow("late, four left") << 0 << 5 << true << QByteArray("5eD");
    QTest::newRow("holding late") << 0 << 255 << true << QByteArray("255eD");
    // A damaged file may hold any times: what is left is counted without overflow.
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    QTest::newRow("longest") << 0 << Max << false << QByteArray("2147483647eD");
    QTest::newRow("longest, late") << 0 << Max << true << QByteArray("2147483646eD");
    QTest::newRow("most negative duration") << 0 << Min << false << QByteArray("5eD");
    QTest::newRow("most negative duration, late") << 0 << Min << true << QByteArray("5eD");
}

void tst_SequenceRunner::transitionTimeOfTake()
{
    QFETCH(int, start);
    QFETCH(int, duration);
    QFETCH(bool, late);
    QFETCH(QByteArray, effdur);

    Rig rig;
    TRivo_d &d = rig.addRivo(1);
    TSequence seq;
    seq.setDuration(3);
    addEffect(seq, 1, Effects::Fading, 2, start, duration);
    rig.start(seq);

    rig.ticks(1);
    QCOMPARE(rig.state(1), int(R::PreviewWait));
    if (!late) {
        d.receive("ch2\r\nTKEV0\r\nTKEV1\r\n"); // switched after a look at the input
        QCOMPARE(rig.state(1), int(R::Armed));
        rig.sent[1].clear();
        rig.runner->play(false);
        rig.ticks(1);
        QCOMPARE(rig.sent[1], (QByteArrayList{effdur, "1G"}));
        return;
    }
    // The mixer reports the requested input as already on preview: the slot waits for the
    // start and looks again, so the take comes one tenth late.
    d.receive("ch2\r\nchn2\r\n");
    QCOMPARE(rig.state(1), int(R::WaitStart));
    rig.runner->play(false);
    rig.ticks(1);
    QCOMPARE(rig.state(1), int(R::LookForNext));
    rig.sent[1].clear();
    rig.ticks(1);
    QCOMPARE(rig.sent[1].mid(rig.sent[1].size() - 2), (QByteArrayList{effdur, "1G"}));
    QCOMPARE(rig.runner->time(), 2);
}

void tst_SequenceRunner::takeevaHoldsClock()
{
    Rig rig;
    TRivo_d &d = rig.addRivo(1);
    rig.addRivo(2); // a slot with nothing to do never holds the clock
    TSequence seq;
    addEffect(seq, 1, Effects::Fading, 4, 0, 10);
    rig.start(seq);
    rig.runner->play(false);

    rig.ticks(1);
    QCOMPARE(rig.sent[1].first(), QByteArray("4cn")); // preview input first
    QCOMPARE(rig.state(1), int(R::PreviewWait));
    d.receive("ch4\r\nTKEV0\r\n");
    QCOMPARE(rig.state(1), int(R::CannotTake));
    rig.ticks(5);
    QCOMPARE(rig.runner->time(), 0);
    QVERIFY(!rig.sent[1].contains("1G"));
    d.receive("TKEV1\r\n");
    QCOMPARE(rig.state(1), int(R::Armed));
    rig.ticks(1);
    QCOMPARE(rig.sent[1].last(), QByteArray("1G"));
    QCOMPARE(rig.runner->time(), 1);
}

void tst_SequenceRunner::stopWaitsForRunningEffect()
{
    Rig rig;
    TRivo_d &d = rig.addRivo(1);
    TSequence seq;
    addEffect(seq, 1, Effects::Fading, 1, 0, 20);
    QList<bool> playing;
    rig.runner->OnPlayStateChanged = [&] { playing << rig.runner->playing(); };
    rig.start(seq);
    rig.ticks(1);
    rig.runner->play(true);
    rig.ticks(1);
    d.receive("TAKE1\r\nEFD20\r\nEON1\r\n");
    QCOMPARE(rig.state(1), int(R::Running));

    rig.runner->play(true); // Stop
    QVERIFY(rig.runner->stopRequested());
    QVERIFY(!rig.runner->playEnabled());
    rig.ticks(3);
    QVERIFY(rig.runner->playing());
    QCOMPARE(rig.runner->time(), 4); // the clock runs on while the effect does

    d.receive("EON0\r\nTAKE0\r\n");
    QCOMPARE(rig.state(1), int(R::LookForNext));
    rig.ticks(1);
    QVERIFY(!rig.runner->playing());
    QVERIFY(!rig.runner->stopRequested());
    QVERIFY(rig.runner->playEnabled());
    const int stoppedAt = rig.runner->time();
    rig.ticks(3);
    QCOMPARE(rig.runner->time(), stoppedAt);
    QCOMPARE(playing.last(), false);
}

// The end of a one-second sequence with the playlist options; entry 0 has a Cut for slot 1 on
// input 3, entry 1 nothing for slot 1.
void tst_SequenceRunner::endOfSequence_data()
{
    QTest::addColumn<bool>("autoLoad");
    QTest::addColumn<bool>("autoPlay");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<int>("startEntry");
    QTest::addColumn<int>("endEntry");
    QTest::addColumn<bool>("playsOn");
    QTest::addColumn<bool>("preparedAhead"); // input 3 requested before the chain

    QTest::newRow("auto load, next entry, auto play")
        << true << true << false << 0 << 1 << true << false;
    QTest::newRow("auto load, next entry") << true << false << false << 0 << 1 << false << false;
    QTest::newRow("last entry, repeat, auto play")
        << true << true << true << 1 << 0 << true << true;
    QTest::newRow("last entry, repeat") << true << false << true << 1 << 0 << false << true;
    QTest::newRow("last entry, auto play only")
        << true << true << false << 1 << 1 << false << false;
    QTest::newRow("no auto load, repeat") << false << false << true << 1 << 1 << true << false;
    QTest::newRow("no auto load") << false << true << false << 1 << 1 << false << false;
}

void tst_SequenceRunner::endOfSequence()
{
    QFETCH(bool, autoLoad);
    QFETCH(bool, autoPlay);
    QFETCH(bool, repeat);
    QFETCH(int, startEntry);
    QFETCH(int, endEntry);
    QFETCH(bool, playsOn);
    QFETCH(bool, preparedAhead);

    Rig rig;
    rig.addRivo(1);
    for (int i = 0; i < 2; ++i) {
        auto *seq = new TSequence;
        seq->setDuration(1);
        if (i == 0)
            addEffect(*seq, 1, Effects::Cut, 3, 5, 10);
        rig.playlist.Add(seq);
    }
    QList<int> loaded;
    rig.runner->OnLoaded = [&](int position) { loaded << position; };
    rig.runner->setAutoLoad(autoLoad);
    rig.runner->setAutoPlay(autoPlay);
    rig.runner->setRepeat(repeat);
    rig.runner->attachDevices();
    QVERIFY(rig.runner->loadEntry(startEntry));
    rig.sent[1].clear();
    rig.runner->play(false);
    for (int i = 0; i < 30 && rig.runner->time() < 10; ++i) {
        rig.ticks(1);
        TRivo_d &d = *rig.rivo[1];
        if (rig.state(1) == R::PreviewWait)
            d.receive("ch3\r\nTKEV0\r\nTKEV1\r\n");
        else if (rig.state(1) == R::TakeSent)
            d.receive("TAKE1\r\nCH3\r\nTAKE0\r\n");
    }
    QCOMPARE(rig.sent[1].contains("3cn"), preparedAhead || startEntry == 0);
    QCOMPARE(rig.runner->time(), 10);
    QVERIFY(rig.runner->playing());
    rig.ticks(1);

    QCOMPARE(rig.runner->loadedPosition(), endEntry);
    QCOMPARE(loaded.last(), endEntry);
    QCOMPARE(rig.runner->playing(), playsOn);
    QCOMPARE(rig.runner->time(), 0);
    QCOMPARE(rig.state(1), int(R::LookForNext));
}

// Back to 0 after a run: every slot arms from its first effect again, including the ones it
// already took.
void tst_SequenceRunner::trackBarBackToZeroRearms()
{
    Rig rig;
    TRivo_d &d = rig.addRivo(1);
    TSequence seq;
    seq.setDuration(3);
    addEffect(seq, 1, Effects::Cut, 1, 0, 10);
    addEffect(seq, 1, Effects::Cut, 1, 5, 10);
    rig.start(seq);
    rig.ticks(1);
    rig.runner->play(true);
    for (int t = 0; t < 3; ++t) {
        rig.ticks(1);
        if (rig.state(1) == R::TakeSent)
            d.receive("TAKE1\r\nTAKE0\r\n");
    }
    QCOMPARE(rig.sent[1].count("1G"), 1);
    QCOMPARE(rig.runner->slotEffect(1), 2); // the second cut waits for 5
    QCOMPARE(rig.state(1), int(R::Armed));

    rig.runner->setTime(0); // ignored while playing
    QCOMPARE(rig.runner->time(), 3);
    rig.runner->play(true);
    rig.ticks(1);
    QVERIFY(!rig.runner->playing());

    rig.runner->setTime(0);
    QCOMPARE(rig.runner->time(), 0);
    QCOMPARE(rig.state(1), int(R::LookForNext));
    rig.ticks(1);
    QCOMPARE(rig.runner->slotEffect(1), 1);
    QCOMPARE(rig.state(1), int(R::Armed));
    rig.runner->play(true);
    rig.ticks(1);
    QCOMPARE(rig.sent[1].count("1G"), 2);
}

// A holding title keeps the slot waiting while it is up; its Stop Holding is armed from there
// and releases the take at its start.
void tst_SequenceRunner::rivoHoldingClosedByStopHolding()
{
    Rig rig;
    TRivo_d &d = rig.addRivo(1);
    TSequence seq;
    addEffect(seq, 1, Effects::Title, 1, 0, 255);
    addEffect(seq, 1, Effects::StopHolding, 1, 6, 10);
    rig.start(seq);
    rig.ticks(1);
    rig.runner->play(true);
    rig.ticks(1);
    QCOMPARE(rig.sent[1].mid(rig.sent[1].size() - 2), (QByteArrayList{"255eD", "1G"}));
    d.receive("TAKE1\r\nEFD255\r\nEON1\r\n");
    QCOMPARE(rig.state(1), int(R::Blocked));
    QVERIFY(rig.runner->holds(1));
    rig.ticks(1);
    QCOMPARE(rig.runner->slotEffect(1), 2);
    QCOMPARE(rig.state(1), int(R::Armed));
    rig.sent[1].clear();
    while (rig.runner->time() <= 6)
        rig.ticks(1);
    QCOMPARE(rig.sent[1], (QByteArrayList{"10eD", "0G"}));
    QCOMPARE(rig.state(1), int(R::Running));
    d.receive("EON0\r\nTAKE0\r\n");
    QCOMPARE(rig.state(1), int(R::LookForNext));
    QVERIFY(!rig.runner->holds(1));
}

void tst_SequenceRunner::dunaArming_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("reports");
    QTest::addColumn<int>("preview");
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArrayList>("applied");

    const int cut = Effects::Cut;
    const int title = Effects::Title;
    const int shadow = Effects::ShadowTitle;
    QTest::newRow("cut to another input")
        << cut << QByteArray() << 3 << int(R::Armed) << QByteArrayList{};
    QTest::newRow("cut to the same input")
        << cut << QByteArray() << 1 << int(R::WaitStart) << QByteArrayList{};
    QTest::newRow("cut from black")
        << cut << QByteArray("ch0\r\n") << 3 << int(R::WaitStart) << QByteArrayList{};
    QTest::newRow("fade") << int(Effects::Fading) << QByteArray() << 3 << int(R::Armed)
                          << QByteArrayList{"1tE", "20tD"};
    QTest::newRow("title") << title << QByteArray() << 3 << int(R::Armed) << QByteArrayList{"2tE"};
    QTest::newRow("shadow title") << shadow << QByteArray() << 3 << int(R::Armed)
                                  << QByteArrayList{"2tE", "1tS", "128tP", "128tZ"};
    QTest::newRow("title without effects")
        << title << QByteArray("EFFA0\r\n") << 3 << int(R::WaitStart) << QByteArrayList{"2tE"};
    QTest::newRow("title, computer 1 ref")
        << title << QByteArray("REFA9\r\n") << 3 << int(R::WaitStart) << QByteArrayList{"2tE"};
    QTest::newRow("title on 8, computer 8 ref")
        << title << QByteArray("REFA10\r\n") << 8 << int(R::Armed) << QByteArrayList{"2tE"};
    QTest::newRow("transition running")
        << cut << QByteArray("TAKE1\r\n") << 3 << int(R::LookForNext) << QByteArrayList{};
}

void tst_SequenceRunner::dunaArming()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, reports);
    QFETCH(int, preview);
    QFETCH(int, state);
    QFETCH(QByteArrayList, applied);

    Rig rig;
    TDuna_d &d = rig.addDuna(2);
    d.receive(reports);
    TSequence seq;
    addEffect(seq, 2, kind, preview, 0, 20, Effects::Duna);
    rig.start(seq);
    rig.ticks(1);
    QCOMPARE(rig.state(2), state);
    QCOMPARE(rig.sent[2], applied);
}

// A holding title goes up at its start, stays through the clock, and comes down at the Stop
// Holding with the main input put back on preview.
void tst_SequenceRunner::dunaTitleHeldUntilStopHolding()
{
    Rig rig;
    TDuna_d &d = rig.addDuna(2);
    TSequence seq;
    seq.setDuration(2);
    addEffect(seq, 2, Effects::Title, 3, 0, 255, Effects::Duna);
    addEffect(seq, 2, Effects::StopHolding, 1, 8, 10, Effects::Duna);
    rig.start(seq);
    rig.ticks(1);
    QCOMPARE(rig.state(2), int(R::Armed));
    rig.runner->play(true);
    rig.sent[2].clear();
    rig.ticks(1);
    QCOMPARE(rig.sent[2], (QByteArrayList{"255tD", "3c"}));
    QCOMPARE(rig.state(2), int(R::TakeSent));
    d.receive("TAKE1\r\nTITA1\r\nTAKE0\r\n");
    QCOMPARE(rig.state(2), int(R::LookForNext));

    rig.ticks(1);
    QCOMPARE(rig.runner->slotEffect(2), 2);
    QCOMPARE(rig.state(2), int(R::Armed));
    rig.sent[2].clear();
    while (rig.runner->time() <= 8)
        rig.ticks(1);
    QCOMPARE(rig.sent[2], (QByteArrayList{"10tD", "1c"})); // ICHP := ICHM
    QCOMPARE(rig.state(2), int(R::Running));
    d.receive("TAKE1\r\nTITA0\r\nTAKE0\r\n");
    QCOMPARE(rig.state(2), int(R::LookForNext));
    rig.ticks(1);
    QCOMPARE(rig.state(2), int(R::Done));
    while (rig.runner->playing() && rig.runner->time() < 50)
        rig.ticks(1);
    QCOMPARE(rig.runner->time(), 0); // reset at the end
}

void tst_SequenceRunner::detachStopsFollowingDevices()
{
    Rig rig;
    TRivo_d &d = rig.addRivo(1);
    TSequence seq;
    addEffect(seq, 1, Effects::Fading, 1, 0, 10);
    rig.start(seq);
    rig.ticks(1);
    rig.runner->play(false);
    rig.ticks(1);
    rig.runner->detachDevices();
    d.receive("EON1\r\n");
    QCOMPARE(rig.state(1), int(R::TakeSent));
    rig.runner->attachDevices();
    d.receive("EON1\r\n");
    QCOMPARE(rig.state(1), int(R::Running));
    rig.runner.reset(); // the runner's end leaves no handler behind
    d.receive("EON0\r\n");
}

// A fade on a simulated mixer over TCP: the runner requests the preview input, waits through
// the mixer's look at it, takes, follows the effect and ends the sequence.
// Two simulated mixers; the first drops out after its first cue and comes back between its
// second and third. Kept playing, the show goes on for the second without a held tenth, the
// first is given what is on air for it by now when it is back, then takes its next cue on time.
void tst_SequenceRunner::lostDeviceRejoinsUpToDate()
{
    Rig rig;
    rig.runner->setKeepPlaying(true);
    std::array<std::unique_ptr<devsim::RivoDevice>, 3> device;
    std::array<QList<int>, 3> takenAt; // show time of each take sent
    for (int n : {1, 2}) {
        TRivo_d &d = rig.addRivo(n);
        device[size_t(n)] = std::make_unique<devsim::RivoDevice>();
        devsim::RivoDevice &dev = *device[size_t(n)];
        dev.setValue(Rivo::ICHM, 1);
        dev.setValue(Rivo::ICHP, 1);
        // The wire in both directions, the answers a turn of the event loop later.
        d.OnSentString.take(this, [&rig, &dev, &d, &takenAt, n](QObject *, int) {
            rig.sent[size_t(n)] << d.sentString();
            if (d.sentString() == "1G")
                takenAt[size_t(n)] << rig.runner->time();
            dev.receive(d.sentString());
        });
        dev.setOutput([&d](const QByteArray &bytes) {
            QMetaObject::invokeMethod(
                &d, [&d, bytes] { d.receive(bytes); }, Qt::QueuedConnection);
        });
    }
    TSequence seq;
    seq.setDuration(6);
    for (auto [preview, start] : {std::pair{2, 5}, {3, 20}, {4, 40}})
        addEffect(seq, 1, Effects::Cut, preview, start, 10);
    for (auto [preview, start] : {std::pair{2, 10}, {3, 25}, {4, 35}, {5, 50}})
        addEffect(seq, 2, Effects::Cut, preview, start, 10);
    rig.start(seq);
    // A tick, then the devices' answers: whatever a slot asked of its mixer is done before
    // the next tenth, as with mixers that answer at once.
    auto settled = [&] {
        for (int n : {1, 2}) {
            const int s = rig.state(n);
            if (s == R::PreviewWait || s == R::CannotTake || s == R::TakeSent)
                return false;
        }
        return true;
    };
    auto step = [&] {
        rig.runner->tick();
        QTRY_VERIFY(settled());
    };    for (int i = 0; i < 5; ++i)
        step();
    rig.runner->play(true);

    qsizetype sentWhileGone = 0;
    while (rig.runner->playing() && rig.runner->time() < 58) {
        const int before = rig.runner->time();
        if (before == 12) {
            rig.gone[1] = true; // and it comes back from a restart, on input 1
            device[1]->setValue(Rivo::ICHM, 1);
            device[1]->setValue(Rivo::ICHP, 1);
            sentWhileGone = rig.sent[1].size();
        }
        if (before == 30) {
            QVERIFY(rig.runner->lost(1));
            QCOMPARE(rig.sent[1].size(), sentWhileGone); // nothing went to it meanwhile
            rig.rivo[1]->receive("CH1\r\nch1\r\n"); // its dump on the way back
            rig.gone[1] = false;
        }
        step();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(rig.runner->time() == before + 1,
                 qPrintable(QStringLiteral("held at %1").arg(before)));
        if (before == 12)
            QCOMPARE(rig.state(1), int(R::Inactive));
        if (before == 30) {
            // Back: on air for it is the cut to input 3 of 2.0 s.
            QVERIFY(!rig.runner->lost(1));
            QCOMPARE(device[1]->value(Rivo::ICHM), 3u);
        }
    }
    QCOMPARE(takenAt[1], (QList<int>{5, 40}));
    QCOMPARE(takenAt[2], (QList<int>{10, 25, 35, 50}));
    QCOMPARE(device[1]->value(Rivo::ICHM), 4u);
    QCOMPARE(device[2]->value(Rivo::ICHM), 5u);
}

// A mixer that loses the confirmation of a cut (its TAKE echo) leaves its slot waiting for it.
// Kept playing, the slot asks the mixer for everything it has once the effect's duration and
// the margin are over, is marked late and takes its next cue; otherwise the slot is named as
// the one holding the show until the operator releases it.
void tst_SequenceRunner::missingConfirmation_data()
{
    QTest::addColumn<bool>("keepPlaying");
    QTest::newRow("kept playing") << true;
    QTest::newRow("stopped by a drop") << false;
}

void tst_SequenceRunner::missingConfirmation()
{
    QFETCH(bool, keepPlaying);
    devsim::RivoDevice device;
    device.setRecording(true);
    devsim::TcpEndpoint endpoint(&device);
    QString error;
    QVERIFY2(endpoint.open(&error), qPrintable(error));
    Rig rig;
    rig.runner->setKeepPlaying(keepPlaying);
    TRivo_d &driver = rig.addSimulatedRivo(1, endpoint.port());
    if (QTest::currentTestFailed())
        return;
    const quint32 preview = driver.value(Rivo::ICHP);

    TSequence seq;
    seq.setDuration(5);
    addEffect(seq, 1, Effects::Cut, int(preview), 0, 10);
    addEffect(seq, 1, Effects::Cut, int(preview), 40, 10);
    rig.start(seq);
    rig.ticks(1);
    QCOMPARE(rig.state(1), int(R::Armed));
    device.setDropEveryNthEcho(1); // every confirmation is lost
    rig.runner->play(true);
    rig.ticks(1);
    QCOMPARE(rig.state(1), int(R::TakeSent));
    QTRY_COMPARE(device.receivedCommands().count("1G"), 1);
    QTRY_COMPARE(driver.value(Rivo::TAKE), 0u); // the end of the cut came, its start did not
    device.setDropEveryNthEcho(0);

    // The cut's second and the margin: the slot still waits, the clock goes on.
    rig.ticks(10 + R::ConfirmMargin);
    QCOMPARE(rig.state(1), int(R::TakeSent));
    QCOMPARE(rig.runner->heldBy(), 0);
    device.clearReceived();
    rig.ticks(1);
    if (keepPlaying) {
        QCOMPARE(rig.runner->heldBy(), 0);
        QVERIFY(rig.runner->late(1));
        QTRY_VERIFY(device.receivedCommands().contains("#")); // what it really has
    } else {
        QCOMPARE(rig.state(1), int(R::TakeSent));
        QCOMPARE(rig.runner->heldBy(), 1);
        QVERIFY(!rig.runner->late(1));
        rig.runner->release(1);
        QCOMPARE(rig.runner->heldBy(), 0);
        QVERIFY(rig.runner->late(1));
    }
    QVERIFY(rig.state(1) != R::TakeSent);
    // The next cue goes at its time, and is confirmed as usual.
    while (rig.runner->time() <= 40)
        rig.ticks(1);
    QTRY_COMPARE(device.receivedCommands().count("1G"), 1);
    QTRY_VERIFY(!rig.runner->late(1));
}

void tst_SequenceRunner::endToEndWithSimulatedMixer()
{
    devsim::RivoDevice device;
    device.setRecording(true);
    devsim::TcpEndpoint endpoint(&device);
    QString error;
    QVERIFY2(endpoint.open(&error), qPrintable(error));

    Rig rig;
    TRivo_d &driver = rig.addSimulatedRivo(1, endpoint.port());
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(driver.value(Rivo::EFFDUR), 10u);

    TSequence seq;
    seq.setDuration(1);
    addEffect(seq, 1, Effects::Fading, 2, 0, 5);
    rig.start(seq);
    rig.ticks(1);
    QCOMPARE(rig.state(1), int(R::PreviewWait));
    QTRY_COMPARE(rig.state(1), int(R::Armed)); // through "cannot take yet"
    QCOMPARE(driver.value(Rivo::ICHP), 2u);
    QTRY_COMPARE(driver.value(Rivo::EFFECT), 1u);

    rig.runner->play(true);
    rig.ticks(1);
    QTRY_COMPARE(rig.state(1), int(R::Running));
    QCOMPARE(device.value(Rivo::EFFDUR), 5u);
    QTRY_COMPARE(rig.state(1), int(R::LookForNext));
    QTRY_COMPARE(driver.value(Rivo::ICHM), 2u);
    while (rig.runner->playing() && rig.runner->time() < 50)
        rig.ticks(1);
    QVERIFY(!rig.runner->playing());
    QCOMPARE(rig.runner->time(), 0);
    QCOMPARE(device.receivedCommands().count("1G"), 1);
}

// The timer fires at the given times (ms after Play), then every 100 ms; the show must send
// the same commands in the same order, with the same transition times, as when every firing
// came on time.
void tst_SequenceRunner::stalledTicksRunInOrder_data()
{
    QTest::addColumn<QList<int>>("firings");
    QTest::addColumn<int>("ticksAtLast"); // ticks the last of `firings` runs

    QTest::newRow("300 ms stall over three cues") << QList<int>{100, 200, 300, 650} << 3;
    QTest::newRow("one second, the longest caught up") << QList<int>{100, 200, 300, 1300} << 10;
    QTest::newRow("stall over Play and the first cues") << QList<int>{650} << 6;
    QTest::newRow("a firing a little early waits") << QList<int>{100, 199, 200} << 1;
}

void tst_SequenceRunner::stalledTicksRunInOrder()
{
    QFETCH(QList<int>, firings);
    QFETCH(int, ticksAtLast);
    constexpr int End = 2000;

    Rig onTime;
    TSequence seq1;
    addClockCues(onTime, seq1);
    onTime.start(seq1);
    onTime.runner->play(false);
    onTime.fireEvery100(0, End);
    qsizetype previous = -1; // every cue went out, in the order of their start times
    for (const char *take : {"1 1G", "2 1G", "3 1G", "9 3c", "4 1G", "10 2c"}) {
        const qsizetype at = onTime.all.indexOf(take);
        QVERIFY2(at > previous, take);
        previous = at;
    }

    Rig stalled;
    TSequence seq2;
    addClockCues(stalled, seq2);
    stalled.start(seq2);
    stalled.runner->play(false);
    for (int i = 0; i < firings.size(); ++i) {
        const int ran = stalled.fireAt(firings[i]);
        if (i == firings.size() - 1) {
            QCOMPARE(ran, ticksAtLast);
            QCOMPARE(stalled.runner->time(), firings[i] / R::TickMs); // on time again
        }
    }
    stalled.fireEvery100(firings.last() / R::TickMs * R::TickMs, End);

    QCOMPARE(stalled.all, onTime.all);
    QCOMPARE(stalled.runner->time(), onTime.runner->time());
    QCOMPARE(stalled.runner->ticksRun(), onTime.runner->ticksRun());
}

// Time the clock spends held is lost to the show, whether it passes tenth by tenth or in one
// stall: once the device is ready the clock moves one tenth per tenth again, from where it was.
void tst_SequenceRunner::heldClockNotCaughtUp_data()
{
    QTest::addColumn<bool>("byDevice"); // held by a device, else by not playing yet
    QTest::addColumn<QList<int>>("heldFirings");

    QTest::newRow("device, every firing") << true << QList<int>{100, 200, 300, 400, 500};
    QTest::newRow("device, through a stall") << true << QList<int>{100, 200, 500};
    QTest::newRow("before Play, every firing") << false << QList<int>{100, 200, 300, 400, 500};
    QTest::newRow("before Play, through a stall") << false << QList<int>{100, 500};
}

void tst_SequenceRunner::heldClockNotCaughtUp()
{
    QFETCH(bool, byDevice);
    QFETCH(QList<int>, heldFirings);

    Rig rig;
    TRivo_d &d = rig.addRivo(1);
    TSequence seq;
    seq.setDuration(5);
    addEffect(seq, 1, Effects::Fading, byDevice ? 4 : 1, 0, 10);
    rig.start(seq);
    if (byDevice)
        rig.runner->play(false);
    for (int t : heldFirings) {
        rig.fireAt(t);
        if (byDevice && rig.state(1) == R::PreviewWait)
            d.receive("ch4\r\nTKEV0\r\n"); // switching, cannot take yet
    }
    QCOMPARE(rig.runner->ticksRun(), 5);
    QCOMPARE(rig.runner->time(), 0);
    QVERIFY(!rig.sent[1].contains("1G"));

    if (byDevice)
        d.receive("TKEV1\r\n");
    else
        rig.runner->play(false);
    QCOMPARE(rig.fireAt(600), 1);
    QCOMPARE(rig.sent[1].mid(rig.sent[1].size() - 2), (QByteArrayList{"10eD", "1G"}));
    QCOMPARE(rig.runner->time(), 1);
    QCOMPARE(rig.fireAt(700), 1);
    QCOMPARE(rig.runner->time(), 2);
}

// Past a second the stall is not caught up in a burst of stale cues: the firing after it runs
// one tick, the clock counts its tenths from there, and the stall is logged once.
void tst_SequenceRunner::longStallHeldAndLoggedOnce()
{
    Rig rig;
    TSequence seq;
    addClockCues(rig, seq);
    rig.start(seq);
    rig.runner->play(false);
    rig.fireEvery100(0, 200);
    QCOMPARE(rig.runner->time(), 2);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no tick for 1500 ms"));
    QTest::failOnWarning(QRegularExpression("Play clock"));
    rig.all.clear();
    QCOMPARE(rig.fireAt(1700), 1);
    QCOMPARE(rig.runner->time(), 3);
    QCOMPARE(rig.all, QByteArrayList{});

    QCOMPARE(rig.fireAt(1799), 0);
    QCOMPARE(rig.fireAt(1800), 1);
    QCOMPARE(rig.runner->time(), 4);
    QCOMPARE(rig.all, QByteArrayList({"1 10eD", "1 1G"})); // the cue at 3, with all its time
    QCOMPARE(rig.fireAt(2150), 3); // a short stall later is caught up as usual
    QCOMPARE(rig.runner->time(), 7);
}

// A sequence that ends during a catch-up starts over on the same tenths: the tenths still due
// are run for the next one, which stays where it would have been without the stall.
void tst_SequenceRunner::chainedSequenceKeepsTheTenths()
{
    auto run = [](Rig &rig, TSequence &seq, const QList<int> &firings) {
        rig.addRivo(1);
        seq.setDuration(1);
        addEffect(seq, 1, Effects::Cut, 1, 2, 10);
        rig.runner->setRepeat(true);
        rig.start(seq);
        rig.runner->play(false);
        for (int t : firings)
            rig.fireAt(t);
        rig.fireEvery100(firings.last(), 1600);
    };
    Rig onTime;
    TSequence seq1;
    run(onTime, seq1, {100});
    Rig stalled;
    TSequence seq2;
    run(stalled, seq2, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1400});

    QCOMPARE(onTime.all.count("1 1G"), 2); // taken in both runs
    QCOMPARE(stalled.all, onTime.all);
    QCOMPARE(stalled.runner->time(), onTime.runner->time());
    QVERIFY(stalled.runner->playing());
}

// A periodic timer that fires late after a stall counts its next period from that late
// firing; the runner sets it back on the tenths for one short period, then restores the period.
void tst_SequenceRunner::timerBackOnTheTenthsAfterStall()
{
    Rig rig;
    TSequence seq;
    addClockCues(rig, seq);
    rig.runner->setManualTick(false); // the real timer runs, though the test never waits for it
    rig.start(seq);
    const QTimer &timer = rig.runner->timer();
    QVERIFY(timer.isActive());
    QCOMPARE(timer.interval(), R::TickMs);

    QCOMPARE(rig.fireAt(690), 6);
    QCOMPARE(timer.interval(), 10); // the next tenth is due at 700
    QCOMPARE(rig.fireAt(700), 1);
    QCOMPARE(timer.interval(), R::TickMs);
    QVERIFY(timer.isActive());

    QCOMPARE(rig.fireAt(1190), 4);
    QCOMPARE(timer.interval(), 10);
    rig.runner->resetForPlay(); // a restart takes the full period again
    QCOMPARE(timer.interval(), R::TickMs);
    rig.runner->setManualTick(true);
}

QTEST_GUILESS_MAIN(tst_SequenceRunner)
#include "tst_sequencerunner.moc"
