/*
 * Tests the effect-key model: a Keys harness runs short space-separated scripts against
 * RivoEffectKeys and records each register write as "NAME=value" text. Rows then compare the
 * recorded writes, in order, and the current key against expected lists. Other tests check what
 * choosing an effect does to a key, that device-reported values are copied and written back
 * unchanged, how long captions are split across two lines, and the animation frames from
 * E::frameAt, measured by the share of the window they show.
 */
#include "panels/rivo/RivoEffectKeys.h"

#include <QTest>

using namespace Rivo;
namespace E = RivoEffects;

// Qt Test class; each slot with a _data twin runs once for every row its _data slot adds.
class tst_RivoEffectKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keyCommands_data();
    void keyCommands();
    void choosingAnEffect_data();
    void choosingAnEffect();
    void currentlyCopiesAnyReportedEffect();
    void keyCaptionBreaks_data();
    void keyCaptionBreaks();
    void animationsUncoverTheirShare();
};

namespace {

// Looks up the display name by register index. Used both to format recorded writes and to resolve
// register names in scripts.
QString registerName(Register reg)
{
    return QLatin1String(RivoRegisterInfos[reg].name);
}

// Linear search of E::Entries, comparing each caption as Latin-1 with its explicit size. Returns
// -1 when no caption matches, and callers pass that on unchanged.
int entryNamed(const QString &caption)
{
    for (size_t i = 0; i < E::Entries.size(); ++i) {
        if (QLatin1String(E::Entries[i].caption.data(), qsizetype(E::Entries[i].caption.size())) ==
            caption)
            return int(i);
    }
    // Reached when no caption matches.
    return -1;
}

// Scans register indices below Count and compares their names. Returns RegisterCount when none
// matches.
Register registerNamed(const QString &name)
{
    for (int reg = 0; reg < Count; ++reg) {
        if (registerName(Register(reg)) == name)
            return Register(reg);
    }
    return RegisterCount;
}

// What a press of a key with the "New" values writes, with its effect and duration.
QStringList pressOf(quint32 effect, quint32 duration)
{
    // The order matters because QCOMPARE checks the lists element by element. The 26 entries are
    // EFFECT, EFFDUR, EFFPA–EFFPJ, EFFPS, EFFOPT, EFFPK–EFFPR and the four open/close writes,
    // which is the count currentlyCopiesAnyReportedEffect expects.
    return {QStringLiteral("EFFECT=%1").arg(effect),
            QStringLiteral("EFFDUR=%1").arg(duration),
            "EFFPA=128",
            "EFFPB=128",
            "EFFPC=128",
            "EFFPD=128",
            "EFFPE=128",
            "EFFPF=128",
            "EFFPG=255",
            "EFFPH=255",
            "EFFPI=0",
            "EFFPJ=0",
            "EFFPS=128",
            "EFFOPT=0",
            "EFFPK=128",
            "EFFPL=128",
            "EFFPM=128",
            "EFFPN=128",
            "EFFPO=128",
            "EFFPP=128",
            "EFFPQ=128",
            "EFFPR=128",
            "EFFOPEN=0",
            "EFFOPNDUR=10",
            "EFFCLOSE=0",
            "EFFCLSDUR=10"};
}

// A release writes 18 zeros, covering EFFECT, EFFDUR, EFFPA–EFFPH and EFFPK–EFFPR. EFFPI, EFFPJ,
// EFFPS, EFFOPT and the open/close registers are not written.
const QStringList Released = {"EFFECT=0", "EFFDUR=0", "EFFPA=0", "EFFPB=0", "EFFPC=0", "EFFPD=0",
                              "EFFPE=0",  "EFFPF=0",  "EFFPG=0", "EFFPH=0", "EFFPK=0", "EFFPL=0",
                              "EFFPM=0",  "EFFPN=0",  "EFFPO=0", "EFFPP=0", "EFFPQ=0", "EFFPR=0"};

// The keys over a fresh customisation, with every write recorded as "REGISTER=value".
struct Keys
{
    RivoCustomisation custom;
    QStringList written;
    // Declared after custom and written so both are constructed before keys takes custom by
    // reference and the lambda starts appending to written.
    RivoEffectKeys keys{custom, [this](Register reg, quint32 value) {
                            written
                                << registerName(reg) + QLatin1Char('=') + QString::number(value);
                        }};

    // One step of a script: "press 3", "release", "choose 3 Fade", "duration 2 40",
    // "holding 1", "one 1 EFFPC", "all 1", "set EFFPA 50", "copy 2".
    void run(const QString &step)
    {
        // Missing words come back from value() as empty strings, so "press" alone presses key 0.
        // For "choose 3 Vertical Wipe Down" the words after the key are joined again, giving key 3
        // and the caption "Vertical Wipe Down".
        const QStringList w = step.split(QLatin1Char(' '));
        const QString verb = w.value(0);
        if (verb == u"press")
            keys.press(w.value(1).toInt());
        else if (verb == u"release")
            keys.release();
        else if (verb == u"choose")
            keys.chooseEffect(w.value(1).toInt(), entryNamed(w.mid(2).join(QLatin1Char(' '))));
        else if (verb == u"duration")
            keys.setDuration(w.value(1).toInt(), w.value(2).toUInt());
        else if (verb == u"holding")
            keys.setHolding(w.value(1) == u"1");
        else if (verb == u"one")
            keys.setOneToOne(registerNamed(w.value(2)), w.value(1) == u"1");
        else if (verb == u"all")
            keys.setAllOneToOne(w.value(1) == u"1");
        else if (verb == u"set")
            keys.setValue(registerNamed(w.value(1)), w.value(2).toUInt());
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
};

} // namespace

// Each row: steps to set up (their writes are not checked), then the steps whose writes are.
void tst_RivoEffectKeys::keyCommands_data()
{
    // Columns: steps whose writes are ignored, steps whose writes are compared, the expected
    // writes, and the expected current key.
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<int>("current");

    // A fresh key 1 sends effect 0 with duration 20. Key 4 sends effect 3 with duration 255, and
    // key 104 sends effect 14 with duration 255.
    QTest::newRow("press key 1") << QStringList{} << QStringList{"press 1"} << pressOf(0, 20) << 1;
    QTest::newRow("press key 4 holds")
        << QStringList{} << QStringList{"press 4"} << pressOf(3, 255) << 4;
    QTest::newRow("embedded double PiP")
        << QStringList{} << QStringList{"press 104"} << pressOf(14, 255) << 104;
    // A release writes the Released list and leaves current() at 7.
    QTest::newRow("release") << QStringList{"press 2"} << QStringList{"release"} << Released << 7;
    // Keys 7, 0 and 107 write nothing, and key 2 stays current.
    QTest::newRow("no such key") << QStringList{"press 2"}
                                 << QStringList{"press 7", "press 0", "press 107"} << QStringList{}
                                 << 2;
    // Choosing an effect for the current key resends the whole press, here with effect 11 and
    // duration 15.
    QTest::newRow("effect of the current key goes out again")
        << QStringList{"press 3"} << QStringList{"choose 3 Vertical Wipe Down"} << pressOf(11, 15)
        << 3;
    // For a key that is not current, the choice is only stored.
    QTest::newRow("effect of another key waits")
        << QStringList{"press 3"} << QStringList{"choose 5 Fade"} << QStringList{} << 3;
    QTest::newRow("duration of the current key")
        << QStringList{"press 2"} << QStringList{"duration 2 40"} << QStringList{"EFFDUR=40"} << 2;
    QTest::newRow("duration of another key")
        << QStringList{"press 2"} << QStringList{"duration 1 40"} << QStringList{} << 2;
    // Holding writes EFFDUR=255; turning it off writes back the 30 set before.
    QTest::newRow("holding and back")
        << QStringList{"press 2", "duration 2 30"} << QStringList{"holding 1", "holding 0"}
        << QStringList{"EFFDUR=255", "EFFDUR=30"} << 2;
    // The second "holding 1" writes nothing and leaves the saved duration alone, so turning
    // holding off restores 20 rather than 255.
    QTest::newRow("holding twice keeps the first duration")
        << QStringList{"press 2"} << QStringList{"holding 1", "holding 1", "holding 0"}
        << QStringList{"EFFDUR=255", "EFFDUR=20"} << 2;
    // One-to-one writes 0 to the register; turning it off writes back the 90 set before.
    QTest::newRow("one-to-one and back")
        << QStringList{"press 5", "set EFFPC 90"} << QStringList{"one 1 EFFPC", "one 0 EFFPC"}
        << QStringList{"EFFPC=0", "EFFPC=90"} << 5;
    // EFFPC, EFFPD, EFFPM and EFFPN are zeroed in that order, then restored: the three untouched
    // ones to 128, and EFFPN to the 7 set before.
    QTest::newRow("all sizes, embedded key")
        << QStringList{"press 105", "set EFFPN 7"} << QStringList{"all 1", "all 0"}
        << QStringList{"EFFPC=0",   "EFFPD=0",   "EFFPM=0",   "EFFPN=0",
                       "EFFPC=128", "EFFPD=128", "EFFPM=128", "EFFPN=7"}
        << 105;
    // After a release, none of the toggles writes anything.
    QTest::newRow("toggles need a key")
        << QStringList{"press 1", "release"} << QStringList{"holding 1", "one 1 EFFPD", "all 1"}
        << QStringList{} << 7;
    // A control with no key pressed sets the mixers but no key.
    QStringList again = pressOf(0, 20);
    // EFFPA=50 goes out, but the next press of key 1 still writes the default 128, because no key
    // kept the value.
    QTest::newRow("values are kept by the current key only")
        << QStringList{"release"} << QStringList{"set EFFPA 50", "press 1"}
        << QStringList{"EFFPA=50"} + again << 1;
    QStringList kept = pressOf(1, 20);
    // Index 2 of pressOf is EFFPA, so key 2 is expected to resend the 60 it kept while key 1 was
    // current.
    kept[2] = "EFFPA=60";
    QTest::newRow("a key keeps its values")
        << QStringList{"press 2", "set EFFPA 60", "press 1"} << QStringList{"press 2"} << kept << 2;
}

void tst_RivoEffectKeys::keyCommands()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, written);
    QFETCH(int, current);
    // A fresh harness for each row; clearing written after setup leaves only the writes of steps
    // to compare.
    Keys k;
    for (const QString &step : setup)
        k.run(step);
    k.written.clear();
    for (const QString &step : steps)
        k.run(step);
    QCOMPARE(k.written, written);
    // The model's current key and the customisation's ButtonEffect must agree.
    QCOMPARE(k.keys.current(), current);
    QCOMPARE(k.custom.ButtonEffect, current);
}

void tst_RivoEffectKeys::choosingAnEffect_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("duration");
    QTest::addColumn<quint32>("opening");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<quint32>("effect");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<quint32>("keptDuration");
    QTest::addColumn<quint32>("keptOpening");
    QTest::addColumn<QString>("caption");
    // Vertical Wipe Down becomes effect 11 with hint RadioButton_Open5. A held duration of 255
    // drops to 15, while 30 is kept.
    QTest::newRow("wipe stops holding")
        << 3 << 255u << 0u << "Vertical Wipe Down" << 11u << "RadioButton_Open5" << 15u << 0u
        << "Vertical Wipe\nDown";
    QTest::newRow("wipe keeps a duration")
        << 3 << 30u << 0u << "Vertical Wipe Down" << 11u << "RadioButton_Open5" << 30u << 0u
        << "Vertical Wipe\nDown";
    // Opening 5, the one the hint names, is reset to 0; opening 9 survives.
    QTest::newRow("the left-out opening goes")
        << 3 << 30u << 5u << "Vertical Wipe Down" << 11u << "RadioButton_Open5" << 30u << 0u
        << "Vertical Wipe\nDown";
    QTest::newRow("other openings stay")
        << 3 << 30u << 9u << "Vertical Wipe Down" << 11u << "RadioButton_Open5" << 30u << 9u
        << "Vertical Wipe\nDown";
    QTest::newRow("cut stops holding")
        << 4 << 255u << 0u << "Cut" << 0u << "" << 15u << 0u << "Cut";
    QTest::newRow("fade stops holding")
        << 4 << 255u << 0u << "Fade" << 1u << "" << 15u << 0u << "Fade";
    // PiP is the one entry here that keeps 255.
    QTest::newRow("PiP holds") << 1 << 255u << 0u << "PiP" << 4u << "" << 255u << 0u << "PiP";
    QTest::newRow("double PiP stops holding")
        << 101 << 255u << 0u << "Double PiP" << 14u << "" << 15u << 0u << "Double PiP";
    // The Horizontal Slide entry gets effect 6 and hint RadioButton_Open6.
    QTest::newRow("slide shares the wipe's number")
        << 2 << 20u << 0u << "Horizontal Slide Left to Right" << 6u << "RadioButton_Open6" << 20u
        << 0u << "Horizontal Slide\nLeft to Right";
    QTest::newRow("square") << 6 << 20u << 0u << "Square to Center" << 8u << "RadioButton_Open8"
                            << 20u << 0u << "Square to Center";
}

void tst_RivoEffectKeys::choosingAnEffect()
{
    QFETCH(int, key);
    QFETCH(quint32, duration);
    QFETCH(quint32, opening);
    QFETCH(QString, entry);
    QFETCH(quint32, effect);
    QFETCH(QString, hint);
    QFETCH(quint32, keptDuration);
    QFETCH(quint32, keptOpening);
    QFETCH(QString, caption);
    Keys k;
    // keyPosition maps the key number to its index in custom.keys, where duration and opening are
    // seeded before the choice.
    const int position = RivoCustomisation::keyPosition(key);
    k.custom.keys[size_t(position)].EFFDUR = duration;
    k.custom.keys[size_t(position)].EFFOPEN = opening;
    k.run(QStringLiteral("choose %1 %2").arg(key).arg(entry));
    const RivoEffectKey &chosen = k.keys.key(key);
    QCOMPARE(chosen.NumEffByNumKey, effect);
    QCOMPARE(chosen.EFFECT_OPEN_DISABLED, hint);
    QCOMPARE(chosen.EFFDUR, keptDuration);
    QCOMPARE(chosen.EFFOPEN, keptOpening);
    QCOMPARE(k.keys.caption(key), caption);
    // The menu checks the entry the key was given, not its twin with the same number.
    QCOMPARE(E::entryOf(chosen.NumEffByNumKey, chosen.EFFECT_OPEN_DISABLED), entryNamed(entry));
}

// Whatever the device reports as its current effect, the Currently slot takes it, a key takes
// it over, and a press writes it back unchanged.
void tst_RivoEffectKeys::currentlyCopiesAnyReportedEffect()
{
    // Both extremes of quint32 are tried.
    for (quint32 value : {0u, 4294967295u}) {
        Keys k;
        // The same value is reported for every register in order(), which fills the NoKey slot.
        for (const auto &[reg, member] : RivoEffectKeys::order())
            k.keys.deviceReported(reg, value);
        k.keys.deviceReported(TAKE, 1); // not an effect value: ignored
        k.keys.copyCurrentInto(2);
        k.keys.copyCurrentInto(99); // no such key
        // Copying into key 2 makes it equal to the NoKey slot; key 99 changes nothing.
        QCOMPARE(k.keys.key(2), k.keys.key(RivoEffectKeys::NoKey));
        // Value 0 is captioned "Cut"; the other value has no caption of its own and shows as
        // "Effect " plus the number.
        QCOMPARE(k.keys.caption(2), value ? u"Effect 4294967295"_qs : u"Cut"_qs);
        QCOMPARE(E::hasDuration(value), false);
        k.written.clear();
        k.keys.press(2);
        // All 26 press writes, constants and duration included, carry the reported value.
        QCOMPARE(k.written.size(), 26);
        for (const QString &w : k.written)
            QVERIFY2(w.endsWith(QLatin1Char('=') + QString::number(value)), qPrintable(w));
    }
}

void tst_RivoEffectKeys::keyCaptionBreaks_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    // Captions over 15 characters break at the first blank from the 13th character on. In
    // "Horizontal Wipe to Center" that blank is the 16th character. "Vertical Slide!" has 15
    // characters and stays whole, and "Square from Center" has its last blank at the 12th
    // character, so it is not broken.
    QTest::newRow("fifteen characters") << "Vertical Slide!"
                                        << "Vertical Slide!";
    QTest::newRow("break from the 13th") << "Horizontal Wipe to Center"
                                         << "Horizontal Wipe\nto Center";
    QTest::newRow("blank on the 13th") << "Vertical Wip Up Down"
                                       << "Vertical Wip\nUp Down";
    QTest::newRow("blank only before") << "Square from Center"
                                       << "Square from Center";
}

void tst_RivoEffectKeys::keyCaptionBreaks()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QCOMPARE(E::keyCaption(caption), shown);
}

// Halfway through any animation, a wipe uncovers its share of the window, a slide shows the
// whole window moved by the rest of the screen, a fade its share of opacity; the ends show the
// window entirely or not at all. Codes beyond the table cut.
void tst_RivoEffectKeys::animationsUncoverTheirShare()
{
    const QRectF screen(0, 0, 400, 200);
    const QRectF window(100, 50, 200, 100);
    // The fraction of the original 200 by 100 window shown: each visible rectangle is clipped to
    // the frame's window, the areas are summed and scaled by opacity. A result of 1.0 means fully
    // shown.
    auto area = [](const E::Frame &f) {
        double a = 0;
        for (const QRectF &r : f.visible) {
            const QRectF shown = r.intersected(f.window);
            a += shown.width() * shown.height();
        }
        return a * f.opacity / (200.0 * 100.0);
    };
    for (bool opening : {true, false}) {
        for (quint32 code = 0; code <= 16; ++code) {
            const QByteArray row =
                QByteArray(opening ? "opening " : "closing ") + QByteArray::number(code);
            // Every code from 0 to 16, in both directions, is sampled at progress 0.3.
            const E::Frame half = E::frameAt(code, opening, 0.3, window, screen);
            // Codes 2 to 5 are slides, 6 to 15 are measured by area, 1 by opacity, and 0 and 16 by
            // their ends.
            const bool slide = code >= 2 && code <= 5;
            if (code >= 6 && code <= 15)
                QVERIFY2(qAbs(area(half) - 0.3) < 1e-9, row);
            if (code == 1)
                QCOMPARE(half.opacity, 0.3);
            if (slide) {
                QCOMPARE(half.window.size(), window.size());
                const QPointF moved = half.window.topLeft() - window.topLeft();
                // Worked example: the rest of progress is 0.7, so codes 2 and 3 move by 0.7 × 400
                // = 280 and codes 4 and 5 by 0.7 × 200 = 140.
                QCOMPARE(qAbs(moved.x()) + qAbs(moved.y()), code <= 3 ? 280.0 : 140.0);
            }
            // Codes 0 and 16 at 0.3 show everything when opening and nothing when closing.
            if (code == 0 || code == 16)
                QCOMPARE(area(half), opening ? 1.0 : 0.0);
            // At progress 1.0, the whole window is counted for every code and both directions.
            QVERIFY2(qAbs(area(E::frameAt(code, opening, 1.0, window, screen)) - 1.0) < 1e-9, row);
            if (!slide) {
                const double gone = area(E::frameAt(code, opening, 0.0, window, screen));
                // At progress 0.0, an opening non-cut and a closing cut must show nothing; other
                // cases are not checked.
                QVERIFY2(gone < 1e-9 || (code == 0 || code == 16) == opening, row);
            }
        }
    }
    // A slide in from the left starts left of where it ends, a slide out to the right ends
    // right of it.
    QVERIFY(E::frameAt(2, true, 0.5, window, screen).window.left() < window.left());
    QVERIFY(E::frameAt(2, false, 0.5, window, screen).window.left() > window.left());
}

// No application object is created for these tests.
QTEST_APPLESS_MAIN(tst_RivoEffectKeys)
#include "tst_rivoeffectkeys.moc"
