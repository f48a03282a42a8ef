/*
 * Tests TEffect, a named record of integer fields that describes one video effect. The tests cover
 * the defaults, the per-family kind catalogue, decoding of stored kind indices by file version,
 * the adjustment of the opening and closing animations when the kind changes, and the animation
 * tables. They also cover change notification and the two copy operations. A Recorder hooks every
 * field's onChange slot and logs field numbers, so a test can check both which setters notify and
 * in what order. fillDistinct builds a source whose fields differ from the defaults and from each
 * other, so a copy that skips or swaps a field is caught.
 */
#include "show/TEffect.h"

#include <QTest>

using namespace Effects;
using Fields = QList<int>; // TEffect::Field values, in notification order

namespace {

// Records the order of every notification of an effect.
struct Recorder
{
    // Field numbers in arrival order, duplicates kept: a field notified twice appears twice, as
    // the Assign order shows for ParamS, Open and Close.
    Fields seen;
    explicit Recorder(TEffect &e)
    {
        // Covers every field from 0 to FieldCount, Name included. The handler captures this and
        // &e, so the Recorder must stay at its address for as long as e can notify.
        for (int f = 0; f < TEffect::FieldCount; ++f)
            e.onChange(TEffect::Field(f)) = [this, f, &e](TEffect *sender) {
                // On failure QCOMPARE returns only from this lambda. The failure is still
                // recorded, but the test body goes on.
                QCOMPARE(sender, &e);
                seen << f;
            };
    }
};

// An effect whose integer fields all differ from the defaults and from each other.
void fillDistinct(TEffect &e, int kind)
{
    // Gives field f the value 20 + f, so fields differ from each other. The lines below then
    // overwrite the family, detach, kind and animations.
    for (int f = TEffect::Device; f < TEffect::FieldCount; ++f)
        e.set(TEffect::Field(f), 20 + f);
    // The family is set before the kind because the family decides how a kind code is read. For
    // example, Duna reads PIP as Cut.
    e.setDeviceType(Rivo);
    e.setDetach(1);
    e.setEffectKind(kind);
    e.setOpen(13); // not kept by the PIP closing fix-up: Assign must still copy it
    // Set after the kind because setEffectKind rewrites Open and Close. For DoublePip both would
    // become 1.
    e.setClose(13);
}

} // namespace

// Each private slot is one QtTest case. A slot ending in _data supplies the rows for the slot of
// the same name.
class tst_TEffect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void kindCatalogue_data();
    void kindCatalogue();
    void kindFromIndex_data();
    void kindFromIndex();
    void kindChangeFixesAnimations_data();
    void kindChangeFixesAnimations();
    void animationLists();
    void everySetterNotifies();
    void assignCopiesAllButName();
    void assignShared();
    void predicates_data();
    void predicates();
};

void tst_TEffect::defaults()
{
    TEffect e;
    QCOMPARE(e.name(), QString("No Name"));
    const QList<QPair<TEffect::Field, int>> expected{
        {TEffect::Device, 1},         {TEffect::DeviceType, 0},    {TEffect::EffectKind, Cut},
        {TEffect::PreviewChannel, 1}, {TEffect::StartTime, 0},     {TEffect::Duration, 10},
        {TEffect::PipHpos, 128},      {TEffect::PipVpos, 128},     {TEffect::PipSize, 128},
        {TEffect::PipHSize, 128},     {TEffect::PipHmp, 128},      {TEffect::PipVmp, 128},
        {TEffect::PipHms, 255},       {TEffect::PipVms, 255},      {TEffect::ParamI, 0},
        {TEffect::ParamJ, 0},         {TEffect::ParamK, 128},      {TEffect::ParamL, 128},
        {TEffect::ParamM, 128},       {TEffect::ParamN, 128},      {TEffect::ParamO, 128},
        {TEffect::ParamP, 128},       {TEffect::ParamQ, 255},      {TEffect::ParamR, 255},
        {TEffect::ParamS, 0},         {TEffect::Open, 0},          {TEffect::Close, 0},
        {TEffect::OpenDuration, 5},   {TEffect::CloseDuration, 5}, {TEffect::Option, 0},
        {TEffect::EffectAdress, 0},   {TEffect::Detach, 0}};
    // Ties the table to the enum: every field but Name must be listed, so a new field fails here
    // until its default is added.
    QCOMPARE(expected.size(), qsizetype(TEffect::FieldCount - 1));
    for (const auto &[field, value] : expected)
        QCOMPARE(e.get(field), value);
    // The default duration of 10 is not holding. The predicates test shows that 255 is.
    QVERIFY(!e.IsHolding());
    QCOMPARE(e.KindName(), QString("Cut"));
}

void tst_TEffect::kindCatalogue_data()
{
    // Family 0 is Rivo and 1 is Duna. kind is the internal code and index is the position in the
    // catalogue. The two can differ, as PIP below shows.
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("registerValue");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("Rivo Cut") << 0 << 0 << 0 << 0 << "Cut" << QColor(255, 0, 255);
    QTest::newRow("Rivo Sh. Title") << 0 << 3 << 3 << 3 << "Sh. Title" << QColor(0, 128, 128);
    // Rivo PIP has internal code 12 but sits at catalogue index 4, and 4 is also the value written
    // to the register.
    QTest::newRow("Rivo PIP") << 0 << 12 << 4 << 4 << "PIP" << QColor(0, 0, 255);
    QTest::newRow("Rivo PIP Fade") << 0 << 13 << 5 << 5 << "PIP Fade" << QColor(166, 202, 240);
    QTest::newRow("Rivo Hor. Wipe LR") << 0 << 4 << 6 << 6 << "Hor. Wipe LR" << QColor(128, 128, 0);
    QTest::newRow("Rivo Ver. Wipe FC")
        << 0 << 11 << 13 << 13 << "Ver. Wipe FC" << QColor(176, 128, 128);
    QTest::newRow("Rivo Double PIP")
        << 0 << 14 << 14 << 14 << "Double PIP" << QColor(192, 192, 192);
    QTest::newRow("Rivo Stop Holding")
        << 0 << 15 << 15 << 15 << "Stop Holding" << QColor(176, 128, 0);
    // An unknown code such as 40 falls back to the Cut entry: index 0, name Cut, Cut's colour.
    QTest::newRow("Rivo unknown code") << 0 << 40 << 0 << 0 << "Cut" << QColor(255, 0, 255);
    QTest::newRow("Duna Fading") << 1 << 1 << 1 << 1 << "Fading" << QColor(255, 0, 0);
    QTest::newRow("Duna Holding Title") << 1 << 2 << 2 << 2 << "Holding Title" << QColor(0, 128, 0);
    // Duna Holding Shadow Title is at catalogue index 3 but shares register value 2 with Holding
    // Title.
    QTest::newRow("Duna Holding Shadow Title")
        << 1 << 3 << 3 << 2 << "Holding Shadow Title" << QColor(0, 128, 128);
    QTest::newRow("Duna Stop Holding")
        << 1 << 15 << 4 << 4 << "Stop Holding" << QColor(176, 128, 0);
    // Duna has no PIP, so code 12 is looked up as Cut.
    QTest::newRow("Duna reads PIP as Cut") << 1 << 12 << 0 << 0 << "Cut" << QColor(255, 0, 255);
}

void tst_TEffect::kindCatalogue()
{
    QFETCH(int, family);
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(int, registerValue);
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    TEffect e;
    e.setDeviceType(family);
    e.setEffectKind(kind);
    QCOMPARE(e.KindIndex(), index);
    QCOMPARE(e.RegisterValue(), registerValue);
    QCOMPARE(e.KindName(), name);
    QCOMPARE(e.KindColor(), colour);
    // The catalogue has 5 Duna kinds and 16 Rivo kinds.
    QCOMPARE(kindCount(family), family == Duna ? 5 : 16);
    // Both an index one past the end and a negative index give an empty name.
    QVERIFY(kindName(family, kindCount(family)).isEmpty());
    QVERIFY(kindName(family, -1).isEmpty());
}

void tst_TEffect::kindFromIndex_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("kind");

    // Version 2 stores the catalogue index, so Rivo index 4 decodes to PIP (code 12). Out-of-range
    // indices decode to Fading on Rivo.
    QTest::newRow("Rivo v2 4 is PIP") << 0 << 4 << 2 << int(Pip);
    QTest::newRow("Rivo v2 6 is Hor. Wipe LR") << 0 << 6 << 2 << int(HorWipeLR);
    QTest::newRow("Rivo v2 13 is Ver. Wipe FC") << 0 << 13 << 2 << int(VerWipeFC);
    QTest::newRow("Rivo v2 14 is Double PIP") << 0 << 14 << 2 << int(DoublePip);
    QTest::newRow("Rivo v2 15 is Stop Holding") << 0 << 15 << 2 << int(StopHolding);
    QTest::newRow("Rivo v2 unknown is Fading") << 0 << 16 << 2 << int(Fading);
    QTest::newRow("Rivo v2 negative is Fading") << 0 << -1 << 2 << int(Fading);
    // Version 1 stores the code itself, except that 14 means Stop Holding and 15 reads as Fading.
    QTest::newRow("Rivo v1 14 is Stop Holding") << 0 << 14 << 1 << int(StopHolding);
    QTest::newRow("Rivo v1 code as is") << 0 << 12 << 1 << int(Pip);
    QTest::newRow("Rivo v1 4 stays a wipe") << 0 << 4 << 1 << int(HorWipeLR);
    QTest::newRow("Rivo v1 15 is Fading") << 0 << 15 << 1 << int(Fading);
    QTest::newRow("Duna v2 3") << 1 << 3 << 2 << int(ShadowTitle);
    QTest::newRow("Duna v2 4 is Stop Holding") << 1 << 4 << 2 << int(StopHolding);
    // Duna v2 has only indices 0..4, so 14 is out of range and decodes to Cut.
    QTest::newRow("Duna v2 14 is Cut") << 1 << 14 << 2 << int(Cut);
    QTest::newRow("Duna v1 14 is Stop Holding") << 1 << 14 << 1 << int(StopHolding);
    QTest::newRow("Duna v1 4 is Cut") << 1 << 4 << 1 << int(Cut);
}

void tst_TEffect::kindFromIndex()
{
    QFETCH(int, family);
    QFETCH(int, index);
    QFETCH(int, version);
    QFETCH(int, kind);
    TEffect e;
    e.setDeviceType(family);
    QCOMPARE(e.KindFromIndex(index, version), kind);
    // The round trip is checked only for v2 in-range rows, where the index really is a catalogue
    // position. For those rows, SetKindFromIndex must land on the same KindIndex.
    if (version == 2 && index >= 0 && index < kindCount(family)) {
        e.SetKindFromIndex(index); // and back: the index is the kind's catalogue index
        QCOMPARE(e.KindIndex(), index);
    }
}

void tst_TEffect::kindChangeFixesAnimations_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("open");
    QTest::addColumn<int>("close");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("fixedOpen");
    QTest::addColumn<int>("fixedClose");

    // Each row gives starting animation codes and the values setEffectKind leaves. Codes the new
    // kind cannot use are replaced by the kind's default, and allowed codes stay.
    QTest::newRow("to Title drops Wipe H. to Center") << 0 << 8 << 8 << int(Title) << 0 << 0;
    QTest::newRow("Title keeps slides") << 0 << 5 << 3 << int(Title) << 5 << 3;
    QTest::newRow("Hor. Wipe LR keeps 2") << 0 << 2 << 2 << int(HorWipeLR) << 2 << 2;
    // Hor. Wipe LR keeps code 2, but any other code, here 5 and 15, becomes its default of 6.
    QTest::newRow("Hor. Wipe LR else 6") << 0 << 5 << 15 << int(HorWipeLR) << 6 << 6;
    QTest::newRow("Ver. Wipe TC keeps 14") << 0 << 14 << 3 << int(VerWipeTC) << 14 << 12;
    // On PIP, opening codes 8, 12 and 14 and closing codes 8, 13 and 15 are not allowed and reset
    // to 0. Closing code 12 is allowed and stays.
    QTest::newRow("PIP opening 8 12 14") << 0 << 12 << 12 << int(Pip) << 0 << 12;
    QTest::newRow("PIP closing 8 13 15") << 0 << 13 << 13 << int(Pip) << 13 << 0;
    QTest::newRow("PIP both 8") << 0 << 8 << 8 << int(Pip) << 0 << 0;
    // Fading allows only 1, so even 0 is replaced.
    QTest::newRow("Fading all 1") << 0 << 7 << 0 << int(Fading) << 1 << 1;
    QTest::newRow("Double PIP all 1") << 0 << 0 << 9 << int(DoublePip) << 1 << 1;
    // Stop Holding selects no animation, so both become 0.
    QTest::newRow("Stop Holding all 0") << 0 << 9 << 1 << int(StopHolding) << 0 << 0;
    // Codes outside 0..15 are replaced like any disallowed code: 0 for PIP, 1 for PIP Fade.
    QTest::newRow("damaged codes read as Cut") << 0 << 99 << -4 << int(Pip) << 0 << 0;
    QTest::newRow("damaged codes on a fade") << 0 << 99 << 16 << int(PipFade) << 1 << 1;
    // Duna Holding Shadow Title follows the Title rules: open 4 is kept and close 9 becomes 0.
    QTest::newRow("Duna holding title uses Title row") << 1 << 4 << 9 << int(ShadowTitle) << 4 << 0;
}

void tst_TEffect::kindChangeFixesAnimations()
{
    QFETCH(int, family);
    QFETCH(int, open);
    QFETCH(int, close);
    QFETCH(int, kind);
    QFETCH(int, fixedOpen);
    QFETCH(int, fixedClose);
    TEffect e;
    e.setDeviceType(family);
    e.setOpen(open);
    e.setClose(close);
    // Attached after the animations are set, so only what setEffectKind emits is recorded.
    Recorder rec(e);
    e.setEffectKind(kind);
    QCOMPARE(e.effectKind(), kind);
    QCOMPARE(e.open(), fixedOpen);
    QCOMPARE(e.close(), fixedClose);
    // Open and Close notify even when their values stay the same, as in the "Title keeps slides"
    // row.
    QCOMPARE(rec.seen, (Fields{TEffect::EffectKind, TEffect::Open, TEffect::Close}));
}

void tst_TEffect::animationLists()
{
    // The closing list keeps codes 0 and 1 in place and swaps each later pair, so position 2 holds
    // code 3.
    const QList<int> closingOrder{0, 1, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14};
    for (int p = 0; p < AnimationCount; ++p) {
        QCOMPARE(closingCodeAt(p), closingOrder.at(p));
        // closingPosition is the inverse of closingCodeAt over all AnimationCount positions.
        QCOMPARE(closingPosition(closingCodeAt(p)), p);
    }
    // A position past the end gives -1 rather than a code.
    QCOMPARE(closingCodeAt(16), -1);
    // closingName takes a code, here code 3 taken from position 2.
    QCOMPARE(closingName(closingCodeAt(2)), QString("Slide to Left"));
    QCOMPARE(openingName(6), QString("Wipe H. form Left"));
    QCOMPARE(openingName(15), QString("Wipe H. && V. from Center"));
    // Code 16 is past the table and gives an empty name.
    QVERIFY(openingName(16).isEmpty());

    // Selectable list positions by catalogue index.
    QCOMPARE(selectablePositions(4), quint16(0b1010111011111111));      // PIP: 0..7, 9..11, 13, 15
    // Bit p of a kind's mask marks position p as selectable. Title, at catalogue index 2, allows
    // position 5 but not 6.
    QVERIFY(isSelectablePosition(2, 5) && !isSelectablePosition(2, 6)); // Title
    QVERIFY(isSelectablePosition(12, 14) && !isSelectablePosition(12, 13)); // Ver. Wipe TC
    QCOMPARE(selectablePositions(15), quint16(0));                          // Stop Holding
    // A position or a catalogue index of 16 is out of range and is never selectable.
    QVERIFY(!isSelectablePosition(4, 16) && !isSelectablePosition(16, 0));

    // Default animation by catalogue index. Kinds 6 to 13 default to the animation with their own
    // number.
    const QList<int> defaults{0, 1, 0, 0, 0, 1, 6, 7, 8, 9, 10, 11, 12, 13, 1, 0};
    for (int k = 0; k < 16; ++k) {
        QCOMPARE(defaultAnimation(k), defaults.at(k));
        // The fallback is always one the kind can select (Stop Holding selects nothing).
        if (k != 15)
            QVERIFY(isSelectablePosition(k, defaultAnimation(k)));
    }
}

void tst_TEffect::everySetterNotifies()
{
    // A fresh effect and Recorder per field, so each pass sees the notifications of exactly one
    // setter.
    for (int f = 0; f < TEffect::FieldCount; ++f) {
        TEffect e;
        Recorder rec(e);
        // Name is not an integer field and is set through setName instead of set().
        if (f == TEffect::Name)
            e.setName("x");
        else
            e.set(TEffect::Field(f), e.get(TEffect::Field(f))); // same value notifies too
        // A kind change also notifies Open and Close through the animation adjustment.
        const Fields expected = f == TEffect::EffectKind
                                    ? Fields{TEffect::EffectKind, TEffect::Open, TEffect::Close}
                                    : Fields{f};
        QCOMPARE(rec.seen, expected);
    }
    TEffect e; // byte fields keep their low byte
    // 257 keeps its low byte, 1, and -1 keeps 255.
    e.setDeviceType(257);
    e.setDetach(-1);
    QCOMPARE(e.deviceType(), 1);
    QCOMPARE(e.detach(), 255);
}

void tst_TEffect::assignCopiesAllButName()
{
    TEffect source;
    // DoublePip would force both animations to 1, while fillDistinct leaves them at 13.
    fillDistinct(source, DoublePip);
    source.setName("Source");
    TEffect target;
    target.setName("Target");
    Recorder rec(target);
    // Target keeps its own name; every other field comes from source.
    target.Assign(source);

    QCOMPARE(target.name(), QString("Target"));
    for (int f = TEffect::Device; f < TEffect::FieldCount; ++f)
        QCOMPARE(target.get(TEffect::Field(f)), source.get(TEffect::Field(f)));
    // 13 survives because Assign copies Open and Close again after setting the kind, undoing the 1
    // from the adjustment.
    QCOMPARE(target.open(), 13);
    QCOMPARE(target.close(), 13);
    using E = TEffect;
    // Open and Close appear twice, once from the kind change and once copied. ParamS appears both
    // after ParamJ and after ParamR.
    const Fields order{
        E::Device,         E::DeviceType,    E::EffectKind, E::Open,         E::Close,
        E::PreviewChannel, E::StartTime,     E::Duration,   E::PipHpos,      E::PipVpos,
        E::PipSize,        E::PipHSize,      E::PipHmp,     E::PipVmp,       E::PipHms,
        E::PipVms,         E::ParamI,        E::ParamJ,     E::ParamS,       E::ParamK,
        E::ParamL,         E::ParamM,        E::ParamN,     E::ParamO,       E::ParamP,
        E::ParamQ,         E::ParamR,        E::ParamS,     E::Open,         E::Close,
        E::OpenDuration,   E::CloseDuration, E::Option,     E::EffectAdress, E::Detach};
    QCOMPARE(rec.seen, order);
}

void tst_TEffect::assignShared()
{
    TEffect source;
    fillDistinct(source, Pip);
    TEffect target;
    // These target values sit in fields AssignShared does not copy, so they must survive the copy.
    target.setName("Member");
    target.setPreviewChannel(4);
    target.set(TEffect::PipHpos, 7);
    target.set(TEffect::PipVms, 9);
    target.setOpen(3);
    target.setClose(14);
    target.setOpenDuration(2);
    Recorder rec(target);
    target.AssignShared(source);

    using E = TEffect;
    for (auto f :
         {E::Device, E::DeviceType, E::EffectKind, E::StartTime, E::Duration, E::ParamI, E::ParamJ,
          E::ParamS, E::ParamK, E::ParamR, E::Option, E::EffectAdress, E::Detach})
        QCOMPARE(target.get(f), source.get(f));
    QCOMPARE(target.name(), QString("Member"));
    QCOMPARE(target.previewChannel(), 4);
    QCOMPARE(target.get(E::PipHpos), 7);
    QCOMPARE(target.get(E::PipVms), 9);
    QCOMPARE(target.openDuration(), 2);
    // Open 3 and close 14 are codes PIP allows, so the adjustment after the kind copy leaves them
    // unchanged. The source's 13 is not copied.
    QCOMPARE(target.open(), 3);   // kept by the PIP fix-up
    QCOMPARE(target.close(), 14); // kept by the PIP fix-up
    // No Name, PreviewChannel, PipHpos to PipVms, OpenDuration or CloseDuration notifications.
    // Open and Close come only from the adjustment.
    const Fields order{
        E::Device, E::DeviceType, E::EffectKind, E::Open,   E::Close,  E::StartTime,    E::Duration,
        E::ParamI, E::ParamJ,     E::ParamS,     E::ParamK, E::ParamL, E::ParamM,       E::ParamN,
        E::ParamO, E::ParamP,     E::ParamQ,     E::ParamR, E::Option, E::EffectAdress, E::Detach};
    QCOMPARE(rec.seen, order);

    // Closing code 8 is not allowed on PIP, so the adjustment run by AssignShared resets it to 0.
    target.setClose(8); // a code the PIP row resets, to see the fix-up apply
    target.AssignShared(source);
    QCOMPARE(target.close(), 0);
}

void tst_TEffect::predicates_data()
{
    QTest::addColumn<int>("kind");
    // Each letter names a predicate that must be true for that kind, and a missing letter means
    // false.
    QTest::addColumn<QString>(
        "flags"); // F full screen, W windowed, P pip, D double, T title, S shadow

    QTest::newRow("Cut") << int(Cut) << "F";
    QTest::newRow("Fading") << int(Fading) << "F";
    QTest::newRow("Title") << int(Title) << "WT";
    QTest::newRow("Sh. Title") << int(ShadowTitle) << "WS";
    QTest::newRow("Hor. Wipe LR") << int(HorWipeLR) << "F";
    QTest::newRow("Ver. Wipe FC") << int(VerWipeFC) << "F";
    QTest::newRow("PIP") << int(Pip) << "WP";
    QTest::newRow("PIP Fade") << int(PipFade) << "WP";
    QTest::newRow("Double PIP") << int(DoublePip) << "WD";
    // Stop Holding has none of the six flags.
    QTest::newRow("Stop Holding") << int(StopHolding) << "";
}

void tst_TEffect::predicates()
{
    QFETCH(int, kind);
    QFETCH(QString, flags);
    TEffect e;
    e.setEffectKind(kind);
    QCOMPARE(e.IsFullScreen(), flags.contains('F'));
    QCOMPARE(e.IsWindowed(), flags.contains('W'));
    QCOMPARE(e.IsPip(), flags.contains('P'));
    QCOMPARE(e.IsDoublePip(), flags.contains('D'));
    QCOMPARE(e.IsTitle(), flags.contains('T'));
    QCOMPARE(e.IsShadowTitle(), flags.contains('S'));
    QCOMPARE(e.IsStopHolding(), kind == StopHolding);
    // Duration 255 makes every kind holding, Stop Holding included.
    e.setDuration(255);
    QVERIFY(e.IsHolding());
}

// Runs the cases under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(tst_TEffect)
#include "tst_teffect.moc"
