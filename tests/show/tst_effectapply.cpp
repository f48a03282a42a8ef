/*
 * Checks that ApplyToRivo and ApplyToDuna turn a TEffect into device command texts in a fixed
 * order, and that they skip registers whose stored value the driver already holds. Every test
 * builds its driver inside a Fixture, which records each string the driver sends through its
 * OnSentString signal. The expected lists are built with cmd, which formats a command as the
 * decimal value followed by the register code. Driver state is set before an apply, either by
 * RivoFixture::echo feeding the recorded commands back as reports or by handing report text to
 * receive; without that step every register counts as changed.
 */
#include "devices/duna/TDuna_d.h"
#include "devices/rivo/TRivo_d.h"
#include "show/EffectApply.h"
#include "show/TEffect.h"

#include <QTest>

using namespace Effects;

namespace {

// A driver without a transport, made to count as connected, whose outgoing texts are recorded.
// `echo` plays the device: it reports every command back, so the stored values follow.
template <typename Driver>
struct Fixture
{
    Driver d;
    QByteArrayList sent;
    Fixture()
    {
        // The lambda reads sentString() while the signal is being handled, so the order of sent
        // follows the order of sending.
        d.OnSentString.take(this, [this](QObject *, int) { sent << d.sentString(); });
        d.setForceConn(true);
        d.ConnectionTick();
        // Drops whatever the connection steps sent, so the list holds only what the test's own
        // applies produce.
        sent.clear();
    }
};

struct RivoFixture : Fixture<TRivo_d>
{
    // "<value><code>" back to "<mnemonic><value>\r\n".
    void echo()
    {
        for (const QByteArray &command : std::as_const(sent)) {
            // Splits a command such as "30<code>" at the first non-digit: the code picks the table
            // row whose mnemonic starts the report, giving "<mnemonic>30\r\n".
            qsizetype digits = 0;
            while (digits < command.size() && std::isdigit(uchar(command.at(digits))))
                ++digits;
            const int row = Rivo::registerByCode(command.mid(digits));
            // A code missing from the table fails the test and prints the command.
            QVERIFY2(row >= 0, command.constData());
            d.receive(QByteArray(RivoRegisterTable[row].Mnemonic) + command.left(digits) + "\r\n");
        }
        // Cleared so that the next apply's output is compared on its own.
        sent.clear();
    }
};

// Value first, then the register's code: value 17 on EFFADR gives "17" followed by that register's
// code.
QByteArray cmd(Rivo::Register reg, int value)
{
    return QByteArray::number(value) + RivoRegisterTable[reg].Code;
}

// The same form for Duna registers, with the code taken from Duna::Registers.
QByteArray cmd(Duna::Register reg, int value)
{
    return QByteArray::number(value) + Duna::Registers[reg].code;
}

// Distinct non-zero values in every field a Rivo effect can send.
void fill(TEffect &e, int kind)
{
    e.setEffectKind(kind);
    // Field f gets 40 + f, so each field holds its own number and a command fed from the wrong
    // field shows up as a wrong value.
    for (int f = TEffect::PipHpos; f <= TEffect::ParamS; ++f)
        e.set(TEffect::Field(f), 40 + f);
    e.setDuration(30);
    e.setEffectAdress(17);
    e.setOpen(3);
    e.setClose(2);
    e.setOpenDuration(7);
    e.setCloseDuration(9);
    e.setOption(Shadow);
}

} // namespace

class tst_EffectApply : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rivoOrder_data();
    void rivoOrder();
    void rivoWritesOnlyDifferences();
    void rivoHoldingDuration();
    void duna_data();
    void duna();
    void dunaSecondApplySendsNothing();
};

void tst_EffectApply::rivoOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<Rivo::Register>>("windowRegisters");

    using namespace Rivo;
    // The registers a single-window PIP sends, in the order they must go out; Double PIP sends
    // these and then EFFPK to EFFPR.
    const QList<Register> pip{EFFPA, EFFPB, EFFPC,  EFFPD, EFFPE, EFFPF,
                              EFFPG, EFFPH, EFFOPT, EFFPI, EFFPJ, EFFPS};
    // Cut, Title and Stop Holding send no window registers; Shadow Title sends only three of them.
    QTest::newRow("Cut") << int(Cut) << QList<Register>{};
    QTest::newRow("Title") << int(Title) << QList<Register>{};
    QTest::newRow("Sh. Title") << int(ShadowTitle) << QList<Register>{EFFPB, EFFPD, EFFPE};
    QTest::newRow("PIP") << int(Pip) << pip;
    QTest::newRow("PIP Fade") << int(PipFade) << pip;
    QTest::newRow("Double PIP") << int(DoublePip)
                                << pip + QList<Register>{EFFPK, EFFPL, EFFPM, EFFPN,
                                                         EFFPO, EFFPP, EFFPQ, EFFPR};
    QTest::newRow("Stop Holding") << int(StopHolding) << QList<Register>{};
}

// A device whose effect registers all hold 0 receives every register the kind uses, in order.
void tst_EffectApply::rivoOrder()
{
    QFETCH(int, kind);
    QFETCH(QList<Rivo::Register>, windowRegisters);
    TEffect e;
    fill(e, kind);
    RivoFixture f;
    ApplyToRivo(e, f.d);

    QByteArrayList expected;
    // Stop Holding is expected to send nothing, not even the common registers.
    if (kind != StopHolding) {
        // The seven common registers go first, in this order, before any window register.
        expected << cmd(Rivo::EFFECT, e.RegisterValue()) << cmd(Rivo::EFFDUR, 30)
                 << cmd(Rivo::EFFADR, 17) << cmd(Rivo::EFFOPEN, e.open())
                 << cmd(Rivo::EFFCLOSE, e.close()) << cmd(Rivo::EFFOPNDUR, 7)
                 << cmd(Rivo::EFFCLSDUR, 9);
        if (kind == Cut) // a Cut has register value 0, which the device already holds
            expected.removeFirst();
        // Maps each window register to the field it carries, so the expected value is read back
        // from the filled effect.
        const QMap<Rivo::Register, TEffect::Field> source{
            {Rivo::EFFPA, TEffect::PipHpos},  {Rivo::EFFPB, TEffect::PipVpos},
            {Rivo::EFFPC, TEffect::PipHSize}, {Rivo::EFFPD, TEffect::PipSize},
            {Rivo::EFFPE, TEffect::PipHmp},   {Rivo::EFFPF, TEffect::PipVmp},
            {Rivo::EFFPG, TEffect::PipHms},   {Rivo::EFFPH, TEffect::PipVms},
            {Rivo::EFFOPT, TEffect::Option},  {Rivo::EFFPI, TEffect::ParamI},
            {Rivo::EFFPJ, TEffect::ParamJ},   {Rivo::EFFPS, TEffect::ParamS},
            {Rivo::EFFPK, TEffect::ParamK},   {Rivo::EFFPL, TEffect::ParamL},
            {Rivo::EFFPM, TEffect::ParamM},   {Rivo::EFFPN, TEffect::ParamN},
            {Rivo::EFFPO, TEffect::ParamO},   {Rivo::EFFPP, TEffect::ParamP},
            {Rivo::EFFPQ, TEffect::ParamQ},   {Rivo::EFFPR, TEffect::ParamR}};
        for (Rivo::Register reg : windowRegisters)
            expected << cmd(reg, e.get(source.value(reg)));
    }
    QCOMPARE(f.sent, expected);
}

void tst_EffectApply::rivoWritesOnlyDifferences()
{
    TEffect e;
    fill(e, DoublePip);
    RivoFixture f;
    ApplyToRivo(e, f.d);
    // 27 = 7 common registers + the 12 PIP registers + the 8 extra Double PIP registers.
    QCOMPARE(f.sent.size(), 27);
    f.echo();
    QCOMPARE(f.d.value(Rivo::EFFPR), quint32(e.get(TEffect::ParamR)));

    ApplyToRivo(e, f.d);
    QCOMPARE(f.sent, QByteArrayList{}); // the device already holds everything

    // Three register fields change along with four fields that have no register, so only three
    // commands are expected, in apply order, which puts EFFCLSDUR before the window registers.
    e.set(TEffect::PipVms, 200);
    e.setCloseDuration(11);
    e.set(TEffect::ParamM, 3);
    e.setStartTime(500); // never sent
    e.setPreviewChannel(6);
    e.setDetach(1);
    e.setName("renamed");
    ApplyToRivo(e, f.d);
    QCOMPARE(f.sent, (QByteArrayList{cmd(Rivo::EFFCLSDUR, 11), cmd(Rivo::EFFPH, 200),
                                     cmd(Rivo::EFFPM, 3)}));
}

void tst_EffectApply::rivoHoldingDuration()
{
    TEffect e;
    fill(e, Title);
    // The Always apply below expects this duration to go out as 255 on EFFDUR.
    e.setDuration(Effects::HoldingDuration);
    RivoFixture f;
    ApplyToRivo(e, f.d, ApplyDuration::SkipWhenHolding);
    QVERIFY(!f.sent.contains(cmd(Rivo::EFFDUR, 255)));
    QCOMPARE(f.sent.first(), cmd(Rivo::EFFECT, Title));
    f.sent.clear();
    // No echo ran, so the driver still holds its old values and the other registers are sent
    // again; only whether EFFDUR appears is checked.
    ApplyToRivo(e, f.d, ApplyDuration::Always);
    QVERIFY(f.sent.contains(cmd(Rivo::EFFDUR, 255)));

    // Skipping concerns only holding effects.
    TEffect timed;
    fill(timed, Title);
    RivoFixture g;
    ApplyToRivo(timed, g.d, ApplyDuration::SkipWhenHolding);
    QVERIFY(g.sent.contains(cmd(Rivo::EFFDUR, 30)));
}

void tst_EffectApply::duna_data()
{
    // All rows but the last use device type 1; the last uses 0 with Pip and expects the effect to
    // go out as a Cut, EFFOUT 0.
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("before"); // reports the device made before
    QTest::addColumn<QByteArrayList>("expected");

    using namespace Duna;
    // A fresh driver already holds 0 in EFFOUT, so a Cut sends nothing; after the report EFFO1 a
    // Cut must write EFFOUT 0.
    QTest::newRow("Cut on a fresh device") << 1 << int(Cut) << QByteArray() << QByteArrayList{};
    QTest::newRow("Cut after a fade")
        << 1 << int(Cut) << QByteArray("EFFO1\r\n") << QByteArrayList{cmd(EFFOUT, 0)};
    QTest::newRow("Fading") << 1 << int(Fading) << QByteArray()
                            << QByteArrayList{cmd(EFFOUT, 1), cmd(FADDUR, 30)};
    // With FDUR30 already reported, only the fade selection goes out.
    QTest::newRow("Fading with its time set")
        << 1 << int(Fading) << QByteArray("FDUR30\r\n") << QByteArrayList{cmd(EFFOUT, 1)};
    QTest::newRow("Holding Title switches the shadow off")
        << 1 << int(Title) << QByteArray("SHAC1\r\n")
        << QByteArrayList{cmd(EFFOUT, 2), cmd(SHACT, 0)};
    QTest::newRow("Holding Title shadow already off")
        << 1 << int(Title) << QByteArray() << QByteArrayList{cmd(EFFOUT, 2)};
    QTest::newRow("Holding Shadow Title")
        << 1 << int(ShadowTitle) << QByteArray()
        << QByteArrayList{cmd(EFFOUT, 2), cmd(SHACT, 1), cmd(SHVPO, 48), cmd(SHVSZ, 49)};
    // The reports already set EFFOUT, SHACT and SHVPO to the wanted values, so only SHVSZ remains.
    QTest::newRow("Holding Shadow Title partly set")
        << 1 << int(ShadowTitle) << QByteArray("EFFO2\r\nSHAC1\r\nSHPO48\r\n")
        << QByteArrayList{cmd(SHVSZ, 49)};
    // Nothing is sent even though the device reports a fade and the shadow on.
    QTest::newRow("Stop Holding") << 1 << int(StopHolding) << QByteArray("EFFO1\r\nSHAC1\r\n")
                                  << QByteArrayList{};
    QTest::newRow("Rivo-only kind goes out as a Cut")
        << 0 << int(Pip) << QByteArray("EFFO2\r\n") << QByteArrayList{cmd(EFFOUT, 0)};
}

void tst_EffectApply::duna()
{
    QFETCH(int, deviceType);
    QFETCH(int, kind);
    QFETCH(QByteArray, before);
    QFETCH(QByteArrayList, expected);
    TEffect e;
    e.setDeviceType(deviceType);
    fill(e, kind);
    Fixture<TDuna_d> f;
    // Runs before the apply so the driver holds the row's reported state; an empty array leaves it
    // fresh.
    f.d.receive(before);
    ApplyToDuna(e, f.d);
    QCOMPARE(f.sent, expected);
}

void tst_EffectApply::dunaSecondApplySendsNothing()
{
    TEffect e;
    e.setDeviceType(Effects::Duna);
    fill(e, ShadowTitle);
    Fixture<TDuna_d> f;
    ApplyToDuna(e, f.d);
    // EFFOUT, SHACT, SHVPO and SHVSZ, as in the Holding Shadow Title row.
    QCOMPARE(f.sent.size(), 4);
    // Reports all four values back as the device would, so the second apply finds nothing to
    // change.
    f.d.receive("EFFO2\r\nSHAC1\r\nSHPO48\r\nSHSZ49\r\n");
    f.sent.clear();
    ApplyToDuna(e, f.d);
    QCOMPARE(f.sent, QByteArrayList{});
}

QTEST_GUILESS_MAIN(tst_EffectApply)
#include "tst_effectapply.moc"
