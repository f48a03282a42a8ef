/*
 * Exercises the effect editor, its animation dialog and its name dialog by driving their controls
 * by object name and checking which device notifications they raise and what the edited effect
 * holds. Editor builds a form with input names, a mode, a device family, a kind and an optional
 * setup of the effect, and records every `changed` notification. act() and actAll() play operator
 * actions written as strings. addEditRows() fills one table that both the live-preview and the
 * no-preview tests read. WalkedEditor logs each notification together with the working effect's
 * state, and the accessibility tests compare these logs.
 */
#include "AccessibleToggles.h"
#include "ScriptedPrompts.h"
#include "panels/effects/TEditEffectForm.h"
#include "panels/effects/TEffectAnimForm.h"
#include "panels/effects/TNameForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using Notify = TEditEffectForm::Notify;
using Notifications = QList<Notify>;

// QtTest runs each private slot as a test function. A slot ending in `_data` supplies the rows for
// the slot of the same name without the suffix.
class tst_TEditEffectForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void livePreviewRaisesTheChangedRegisters_data();
    void livePreviewRaisesTheChangedRegisters();
    void withoutLivePreviewOnlyAnimationsAreRaised_data();
    void withoutLivePreviewOnlyAnimationsAreRaised();
    void displayRaisesTheWholeEffect_data();
    void displayRaisesTheWholeEffect();
    void kindChangeFixesTheEffect_data();
    void kindChangeFixesTheEffect();
    void layoutFollowsTheKind_data();
    void layoutFollowsTheKind();
    void modes_data();
    void modes();
    void borderFollowsTheOption_data();
    void borderFollowsTheOption();
    void cancelRestoresTheEffect();
    void okKeepsTheEdit();
    void showModalRunsThroughThePrompts();
    void holdingRestoresTheLastDuration();
    void spanAndPreviewInput();
    void takeFollowsTheDevices();
    void animationDialogFollowsTheKind_data();
    void animationDialogFollowsTheKind();
    void nameDialog_data();
    void nameDialog();
    void nameDialogEnterActsOnce();
    void buttonsActAlikeThroughAccessibility_data();
    void buttonsActAlikeThroughAccessibility();
    void borderRadiosActAlike_data();
    void borderRadiosActAlike();
};

namespace {

// Nine Rivo names with "Black" at index 0, so a Rivo list index equals the input number: a preview
// channel of 8 shows "In 8".
const QStringList RivoInputs{"Black", "In 1", "In 2", "In 3", "In 4",
                             "In 5",  "In 6", "In 7", "In 8"};
// Duna has no black entry, so the list index is the input number minus one: channel 3 shows "D3"
// at index 2, and choosing index 7 stores channel 8.
const QStringList DunaInputs{"D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8"};

// A form with input names, showing a Rivo or Duna effect of `kind` in `mode`, recording every
// notification.
struct Editor
{
    // The mode numbers follow the rows of modes_data: 0 live, 1 new, 2 edit, 3 preview, 4 view, 5
    // live show, 6 effect box.
    explicit Editor(int mode, int kind, int deviceType = Effects::Rivo, bool ext = true,
                    const std::function<void(TEffect &)> &setup = {})
    {
        form.setRivoInputNames(RivoInputs);
        form.setDunaInputNames(DunaInputs);
        form.setMode(mode);
        // With ext off, the Shadow Color bar and the Smooth check box stay hidden (see
        // borderFollowsTheOption_data).
        form.setExtEffect(ext);
        form.Effect().setDeviceType(deviceType);
        form.Effect().setEffectKind(kind);
        // The setup runs after the family and kind are set, so its values override whatever
        // setting the kind wrote. It runs before FormShow, so the controls are filled from the
        // set-up effect.
        if (setup)
            setup(form.Effect());
        // The connection is made before FormShow, so anything the form raises while it is shown is
        // recorded. modes() relies on this to prove that showing raises nothing.
        QObject::connect(&form, &TEditEffectForm::changed, [this](Notify n) { seen << n; });
        form.FormShow();
    }
    // findChild searches recursively by object name and returns null when no child matches, so
    // callers that dereference the result must name an existing control.
    template <class T = QWidget>
    T *find(const QString &name) const
    {
        return form.findChild<T *>(name);
    }
    // The check uses isVisibleTo(&form) and not isVisible(), because most tests never show the
    // form on screen; the answer is whether the control would be visible once the form is shown.
    bool shown(const QString &name) const
    {
        auto *w = find(name);
        return w && w->isVisibleTo(&form);
    }
    // Members are destroyed in reverse order, so `prompts` is built before the form and outlives
    // it.
    ScriptedPrompts prompts;
    TEditEffectForm form;
    Notifications seen;
};

// Acts on a control as the operator would. "Group/Text" names a radio button by its text inside
// a group; a scroll bar, spin box or combo takes `value`, a button is clicked.
void act(Editor &e, const QString &action)
{
    // Splits "SBHpos=200" into the name "SBHpos" and the value 200. With no '=', or with a value
    // toInt cannot read, the value is 0.
    const QStringList parts = action.split(QLatin1Char('='));
    const QStringList path = parts[0].split(QLatin1Char('/'));
    const int value = parts.size() > 1 ? parts[1].toInt() : 0;
    QWidget *w = e.find(path[0]);
    QVERIFY2(w, qPrintable(path[0]));
    // "RGBackGround/Frame 2" looks inside the group named RGBackGround for a button whose text is
    // "Frame 2". If several buttons share that text, the last one found is used.
    if (path.size() > 1) {
        QWidget *found = nullptr;
        for (auto *b : w->findChildren<QAbstractButton *>())
            if (b->text() == path[1])
                found = b;
        w = found;
        QVERIFY2(w, qPrintable(action));
    }
    // A hidden or disabled control fails the test, just as the operator could not reach it. This
    // is what makes the mode-6 skip in withoutLivePreviewOnlyAnimationsAreRaised necessary.
    QVERIFY2(w->isVisibleTo(w->window()) && w->isEnabled(), qPrintable(action));
    // The value means a position, not data: a combo box and a tab widget take it as an index,
    // while a scroll bar and a spin box take it as their value. Checkable buttons are clicked, so
    // a second click on a toggle undoes the first.
    if (auto *bar = qobject_cast<QScrollBar *>(w))
        bar->setValue(value);
    else if (auto *spin = qobject_cast<QSpinBox *>(w))
        spin->setValue(value);
    else if (auto *pages = qobject_cast<QTabWidget *>(w))
        pages->setCurrentIndex(value);
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentIndex(value);
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->click();
    else
        QFAIL(qPrintable(action));
}

// QVERIFY and QFAIL inside act() return only from act(). Checking currentTestFailed stops the
// remaining actions after the first failure, so they do not act on a broken state.
void actAll(Editor &e, const QStringList &actions)
{
    for (const QString &a : actions) {
        act(e, a);
        if (QTest::currentTestFailed())
            return;
    }
}

// The order matters because notifications are compared as lists. These twelve are raised for the
// PIP window whenever the whole window is sent, for example on a change to PIP or when Display is
// turned on.
const Notifications WindowRegisters{Notify::EFFHPO, Notify::EFFVPO, Notify::EFFHSIZ, Notify::EFFSIZ,
                                    Notify::EFFHMP, Notify::EFFVMP, Notify::EFFHMS,  Notify::EFFVMS,
                                    Notify::OPTION, Notify::EFFPI,  Notify::EFFPJ,   Notify::EFFPS};
// The Double PIP main window's eight registers. They precede WindowRegisters whenever both are
// expected.
const Notifications MainWindowRegisters{Notify::EFFPK, Notify::EFFPL, Notify::EFFPM, Notify::EFFPN,
                                        Notify::EFFPO, Notify::EFFPP, Notify::EFFPQ, Notify::EFFPR};
// The only notifications the animation dialog raises. Without live preview, these are all that
// remain of any expected list.
const Notifications AnimationRegisters{Notify::EFFOPEN, Notify::EFFCLOSE, Notify::EFFOPENDUR,
                                       Notify::EFFCLOSEDUR};

// The editor live on the devices, as the accessibility walk makes it twice: every notification
// is logged with the working effect's option and parameters at that moment.
struct WalkedEditor
{
    // Built in mode 3 (preview), so Display can be switched on and the form goes live.
    Editor editor;
    QStringList sent;
    // The option defaults to EdgeSmooth, a border with extra controls. borderRadiosActAlike passes
    // every option instead.
    WalkedEditor(int family, int kind, int option = Effects::EdgeSmooth)
        : editor(3, kind, family, true, [option](TEffect &e) { e.setOption(option); })
    {
        // Display is clicked before the logger below is connected. The burst of the whole effect
        // raised by going live is therefore left out of `sent`, which starts empty.
        editor.find<QAbstractButton>(QStringLiteral("SBDysplay"))->click(); // live on the devices
        // This logger is a second connection next to the one Editor made; Qt calls them in
        // connection order, so `seen` is updated first.
        QObject::connect(&editor.form, &TEditEffectForm::changed, [this](Notify n) {
            const TEffect &w = editor.form.WorkingEffect();
            // The option, ParamI and duration are read at the moment each notification arrives.
            // Two paths that raise the same notifications but write these fields at different
            // moments produce different logs.
            sent << QStringLiteral("%1 option %2 PI %3 duration %4")
                        .arg(QMetaEnum::fromType<Notify>().valueToKey(int(n)))
                        .arg(w.option())
                        .arg(w.get(TEffect::ParamI))
                        .arg(w.duration());
        });
    }
};

// Each row gives a kind, the operator actions, the notifications expected in order, and optionally
// a field with the value the working effect must hold afterwards.
void addEditRows()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<Notifications>("expected");
    QTest::addColumn<int>("field"); // -1: none
    QTest::addColumn<int>("value");

    using E = Effects::Kind;
    using F = TEffect::Field;
    // A field of -1 skips the field check, because some rows only test notifications.
    auto row = [](const char *name, int kind, QStringList actions, Notifications expected,
                  int field = -1, int value = 0) {
        QTest::newRow(name) << kind << actions << expected << field << value;
    };
    row("PIP H pos", E::Pip, {"SBHpos=200"}, {Notify::EFFHPO}, F::PipHpos, 200);
    row("PIP V size", E::Pip, {"SBVSize=90"}, {Notify::EFFSIZ}, F::PipSize, 90);
    row("PIP mask V size", E::PipFade, {"SBMVsize=10"}, {Notify::EFFVMS}, F::PipVms, 10);
    // The 1:1 button writes 0 into PipHSize. A second click releases it and writes 128, the same
    // value the result effect holds for PipHpos by default.
    row("PIP 1:1 H", E::Pip, {"SB1pour1H"}, {Notify::EFFHSIZ}, F::PipHSize, 0);
    row("PIP 1:1 H released", E::Pip, {"SB1pour1H", "SB1pour1H"},
        {Notify::EFFHSIZ, Notify::EFFHSIZ}, F::PipHSize, 128);
    row("shadow V pos", E::ShadowTitle, {"SBShadowVPOS=3"}, {Notify::EFFVPO}, F::PipVpos, 3);
    row("shadow intensity", E::ShadowTitle, {"SBShadowIntensity=7"}, {Notify::EFFHMP}, F::PipHmp,
        7);
    // The border options met in these tests: 0 none, 1 shadow, 2 smooth, 3 edge, 4 with inlay on,
    // 5 edge smoothed, 6 shadow smoothed. Ticking Smooth after Edge turns 3 into 5.
    row("border edge", E::Pip, {"RBOptionEdge"}, {Notify::OPTION}, F::Option, 3);
    row("border edge smoothed", E::Pip, {"RBOptionEdge", "CBSmooth"},
        {Notify::OPTION, Notify::OPTION}, F::Option, 5);
    // The effect starts without a border, so clicking the radio that is already down raises
    // nothing.
    row("border unchanged", E::Pip, {"RBOptionNo"}, {}, F::Option, 0);
    row("shadow colour", E::Pip, {"RBOptionShadow", "SBEFFPS=40"}, {Notify::OPTION, Notify::EFFPS},
        F::ParamS, 40);
    row("smooth size", E::PipFade, {"RBOptionSmooth", "SBEFFPI=30"},
        {Notify::OPTION, Notify::EFFPI}, F::ParamI, 30);
    row("main window mask", E::DoublePip, {"SBMHSize2=3"}, {Notify::EFFPQ}, F::ParamQ, 3);
    row("main window 1:1 V", E::DoublePip, {"SB1pour1V2"}, {Notify::EFFPN}, F::ParamN, 0);
    row("preview window on its page", E::DoublePip, {"PageControl=1", "SBHpos=9"}, {Notify::EFFHPO},
        F::PipHpos, 9);
    // The stored value is not the bar position: a bar position of 55 stores 200 in ParamJ.
    row("opacity", E::DoublePip, {"SBPipPrevTrans=55"}, {Notify::EFFPJ}, F::ParamJ, 200);
    row("frame 2", E::DoublePip, {"RGBackGround/Frame 2"}, {Notify::EFFPI}, F::ParamI, 1);
    row("inlay on", E::DoublePip, {"RGInLay/On"}, {Notify::OPTION}, F::Option, 4);
    // Detach changes the effect but has no register of its own, so nothing is raised.
    row("detach goes to no device", E::DoublePip, {"CBDetachPIPPreview"}, {}, F::Detach, 1);
    row("duration", E::Fading, {"SBDuration=125"}, {Notify::DUR}, F::Duration, 125);
    // Holding is stored as a duration of 255 and is reported through the same DUR notification as
    // a timed duration.
    row("holding", E::Pip, {"CBHolding"}, {Notify::DUR}, F::Duration, 255);
    row("preview input", E::Cut, {"CBPreview=4"}, {Notify::ICHP}, F::PreviewChannel, 4);
    // CBSeqType takes the position in the kind list, and the table pairs each position with a
    // kind: 2 Title, 3 Shadow Title, 4 PIP, 9 HorWipeFC, 14 Double PIP. A kind change raises
    // EFFECT and DUR first, then the registers that kind uses.
    row("kind Title", E::Cut, {"CBSeqType=2"}, {Notify::EFFECT, Notify::DUR, Notify::OPTION},
        F::EffectKind, E::Title);
    row("kind Sh. Title", E::Cut, {"CBSeqType=3"},
        {Notify::EFFECT, Notify::DUR, Notify::EFFVPO, Notify::EFFSIZ, Notify::EFFHMP,
         Notify::OPTION},
        F::EffectKind, E::ShadowTitle);
    row("kind PIP", E::Fading, {"CBSeqType=4"},
        Notifications{Notify::EFFECT, Notify::DUR} + WindowRegisters, F::EffectKind, E::Pip);
    row("kind Double PIP", E::Pip, {"CBSeqType=14"},
        Notifications{Notify::EFFECT, Notify::DUR} + MainWindowRegisters + WindowRegisters,
        F::EffectKind, E::DoublePip);
    row("kind wipe", E::Pip, {"CBSeqType=9"}, {Notify::EFFECT, Notify::DUR}, F::EffectKind,
        E::HorWipeFC);
    // The closing list's positions are stored with pairs swapped: "Slide to Left" sits at position
    // 2 and is stored as 3, and position 9 is stored as 8 in okKeepsTheEdit.
    row("opening", E::Pip, {"BEffectAnim", "RGOpening/Slide from Left"}, {Notify::EFFOPEN}, F::Open,
        2);
    row("closing, pair-swapped", E::Pip, {"BEffectAnim", "RGClosing/Slide to Left"},
        {Notify::EFFCLOSE}, F::Close, 3);
    row("opening duration", E::Title, {"BEffectAnim", "SBOpenDuration=30"}, {Notify::EFFOPENDUR},
        F::OpenDuration, 30);
    row("closing duration", E::Title, {"BEffectAnim", "SBCloseDuration=0"}, {Notify::EFFCLOSEDUR},
        F::CloseDuration, 0);
}

} // namespace

void tst_TEditEffectForm::livePreviewRaisesTheChangedRegisters_data()
{
    addEditRows();
}

void tst_TEditEffectForm::livePreviewRaisesTheChangedRegisters()
{
    QFETCH(int, kind);
    QFETCH(QStringList, actions);
    QFETCH(Notifications, expected);
    QFETCH(int, field);
    QFETCH(int, value);

    // Mode 3 offers Display. Clicking it makes the form live.
    Editor e(3, kind);
    act(e, QStringLiteral("SBDysplay"));
    QVERIFY(e.form.Display());
    QVERIFY(e.form.isLive());
    // Clearing drops the whole-effect burst that turning Display on raises (checked in
    // displayRaisesTheWholeEffect), so only the table's actions are compared.
    e.seen.clear();

    actAll(e, actions);
    QCOMPARE(e.seen, expected);
    if (field >= 0)
        QCOMPARE(e.form.WorkingEffect().get(TEffect::Field(field)), value);
    // The result effect is only written by OK.
    QCOMPARE(e.form.Effect().effectKind(), kind);
    QCOMPARE(e.form.Effect().get(TEffect::PipHpos), 128);
}

void tst_TEditEffectForm::withoutLivePreviewOnlyAnimationsAreRaised_data()
{
    addEditRows();
}

void tst_TEditEffectForm::withoutLivePreviewOnlyAnimationsAreRaised()
{
    // The same edits as the live table, in a mode without preview and with Display off: the
    // field changes the same way, only the animation dialog still reports.
    QFETCH(int, kind);
    QFETCH(QStringList, actions);
    QFETCH(Notifications, expected);
    QFETCH(int, field);
    QFETCH(int, value);
    // Display stays off in all three modes: mode 2 has no live preview, mode 6 has no Display
    // button, and mode 3 is left with Display unclicked.
    for (int mode : {2, 3, 6}) {
        Editor e(mode, kind);
        // act() fails on a hidden control, and mode 6 hides the preview combo, so preview rows are
        // skipped there.
        if (mode == 6 && actions.first().startsWith(QLatin1String("CBPreview")))
            continue; // the effect box has no preview input
        actAll(e, actions);
        // Keeps the animation notifications from the expected list in their original order.
        Notifications animations;
        for (Notify n : expected)
            if (AnimationRegisters.contains(n))
                animations << n;
        QCOMPARE(e.seen, animations);
        if (field >= 0)
            QCOMPARE(e.form.WorkingEffect().get(TEffect::Field(field)), value);
        QVERIFY(!e.form.isLive());
    }
}

void tst_TEditEffectForm::displayRaisesTheWholeEffect_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Notifications>("expected");
    // Whatever the kind, going live first sends the kind, the preview input and the duration.
    // Kind-specific registers follow, and the animation registers come last.
    const Notifications head{Notify::EFFECT, Notify::ICHP, Notify::DUR};
    QTest::newRow("Cut") << int(Effects::Cut) << head + AnimationRegisters;
    QTest::newRow("Title") << int(Effects::Title)
                           << head + Notifications{Notify::OPTION} + AnimationRegisters;
    QTest::newRow("Sh. Title") << int(Effects::ShadowTitle)
                               << head +
                                      Notifications{Notify::OPTION, Notify::EFFVPO, Notify::EFFSIZ,
                                                    Notify::EFFHMP} +
                                      AnimationRegisters;
    QTest::newRow("PIP Fade") << int(Effects::PipFade)
                              << head + WindowRegisters + AnimationRegisters;
    QTest::newRow("Double PIP") << int(Effects::DoublePip)
                                << head + MainWindowRegisters + WindowRegisters +
                                       AnimationRegisters;
}

void tst_TEditEffectForm::displayRaisesTheWholeEffect()
{
    QFETCH(int, kind);
    QFETCH(Notifications, expected);
    // Both modes show the Display button and start with Display off. Only mode 5 starts live.
    for (int mode : {0, 3}) {
        Editor e(mode, kind);
        QVERIFY(e.shown(QStringLiteral("SBDysplay")));
        QVERIFY(!e.shown(QStringLiteral("SBTake")));
        act(e, QStringLiteral("SBDysplay"));
        QCOMPARE(e.seen, expected);
        QVERIFY(e.shown(QStringLiteral("SBTake")));

        // Off again: nothing more is raised.
        e.seen.clear();
        // The second click turns Display off. Changing the preview input afterwards must then
        // raise nothing.
        act(e, QStringLiteral("SBDysplay"));
        act(e, QStringLiteral("CBPreview=5"));
        QVERIFY(!e.form.Display());
        QVERIFY(!e.shown(QStringLiteral("SBTake")));
        QCOMPARE(e.seen, Notifications());
    }
}

// Each row opens an effect of one kind with given open, close and detach values and picks a list
// position. The new kind then corrects the animations it cannot use: a Title sliding with open 2
// and close 3 becomes HorWipeLR with open 2 and close 6, and a PIP with open 5 and close 2 becomes
// Fading with 1 and 1.
void tst_TEditEffectForm::kindChangeFixesTheEffect_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("open");
    QTest::addColumn<int>("close");
    QTest::addColumn<int>("detach");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("newKind");
    QTest::addColumn<int>("newOpen");
    QTest::addColumn<int>("newClose");
    QTest::addColumn<int>("newDetach");

    using E = Effects::Kind;
    QTest::newRow("PIP wipe from centre -> Title")
        << int(E::Pip) << 9 << 0 << 0 << 2 << int(E::Title) << 0 << 0 << 0;
    QTest::newRow("Title slides -> PIP keep them")
        << int(E::Title) << 3 << 5 << 0 << 4 << int(E::Pip) << 3 << 5 << 0;
    QTest::newRow("Title -> Hor. Wipe LR keeps slide 2")
        << int(E::Title) << 2 << 3 << 0 << 6 << int(E::HorWipeLR) << 2 << 6 << 0;
    QTest::newRow("Sh. Title -> Ver. Wipe FC")
        << int(E::ShadowTitle) << 4 << 4 << 0 << 13 << int(E::VerWipeFC) << 13 << 13 << 0;
    QTest::newRow("PIP -> Fading")
        << int(E::Pip) << 5 << 2 << 0 << 1 << int(E::Fading) << 1 << 1 << 0;
    QTest::newRow("detached Double PIP -> PIP clears Detach")
        << int(E::DoublePip) << 1 << 1 << 1 << 4 << int(E::Pip) << 1 << 1 << 0;
    QTest::newRow("PIP -> Stop Holding")
        << int(E::Pip) << 3 << 2 << 0 << 15 << int(E::StopHolding) << 0 << 0 << 0;
}

void tst_TEditEffectForm::kindChangeFixesTheEffect()
{
    QFETCH(int, kind);
    QFETCH(int, open);
    QFETCH(int, close);
    QFETCH(int, detach);
    QFETCH(int, index);

    Editor e(2, kind, Effects::Rivo, true, [&](TEffect &fx) {
        fx.setOpen(open);
        fx.setClose(close);
        fx.setDetach(detach);
    });
    // Checking the starting values shows that the later values come from the kind change and not
    // from FormShow.
    QCOMPARE(e.form.WorkingEffect().open(), open);
    QCOMPARE(e.form.WorkingEffect().detach(), detach);
    act(e, QStringLiteral("CBSeqType=%1").arg(index));

    const TEffect &w = e.form.WorkingEffect();
    QTEST(w.effectKind(), "newKind");
    QTEST(w.open(), "newOpen");
    QTEST(w.close(), "newClose");
    QTEST(w.detach(), "newDetach");
    // The Detach check box must follow the corrected field, not keep its old tick.
    QCOMPARE(e.find<QCheckBox>(QStringLiteral("CBDetachPIPPreview"))->isChecked(), w.detach() != 0);
}

// Width is the form's width in pixels. Simple Rivo kinds use 276, kinds with a settings panel use
// 822, and Duna uses 550, or 822 with the shadow panel. Duna titles hide both duration and
// holding.
void tst_TEditEffectForm::layoutFollowsTheKind_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("panels");
    QTest::addColumn<bool>("duration");
    QTest::addColumn<bool>("holding");

    using E = Effects::Kind;
    const int R = Effects::Rivo;
    const int D = Effects::Duna;
    auto row = [](const char *name, int type, int kind, int width, QStringList panels,
                  bool duration, bool holding) {
        QTest::newRow(name) << type << kind << width << panels << duration << holding;
    };
    row("Cut", R, E::Cut, 276, {}, false, false);
    row("Fading", R, E::Fading, 276, {}, true, false);
    row("Title", R, E::Title, 276, {}, true, true);
    row("wipe", R, E::VerWipeDn, 276, {}, true, false);
    row("Sh. Title", R, E::ShadowTitle, 822, {"PanelShadow"}, true, true);
    row("PIP", R, E::Pip, 822, {"PanelPip", "GBBorder"}, true, true);
    row("Double PIP", R, E::DoublePip, 822, {"PanelDoublePIP"}, true, true);
    row("Stop Holding", R, E::StopHolding, 276, {}, false, false);
    row("Duna Cut", D, E::Cut, 550, {"PanelDuna"}, false, false);
    row("Duna Fading", D, E::Fading, 550, {"PanelDuna"}, true, false);
    row("Duna Holding Title", D, E::Title, 550, {"PanelDuna"}, false, false);
    row("Duna Holding Shadow Title", D, E::ShadowTitle, 822, {"PanelShadow", "PanelDuna"}, false,
        false);
}

void tst_TEditEffectForm::layoutFollowsTheKind()
{
    QFETCH(int, deviceType);
    QFETCH(int, kind);
    QFETCH(QStringList, panels);

    Editor e(2, kind, deviceType);
    QTEST(e.form.width(), "width");
    // Each of the five panels must be shown exactly when the row lists it, so a panel left over
    // from another kind fails.
    for (const char *panel : {"PanelPip", "GBBorder", "PanelDoublePIP", "PanelShadow", "PanelDuna"})
        QCOMPARE(e.shown(QLatin1String(panel)), panels.contains(QLatin1String(panel)));
    QTEST(e.shown(QStringLiteral("SBDuration")), "duration");
    QTEST(e.shown(QStringLiteral("CBHolding")), "holding");
    QVERIFY(e.shown(QStringLiteral("PanelEffect")));
    QCOMPARE(e.find<QComboBox>(QStringLiteral("CBDeviceType"))->currentText(),
             deviceType == Effects::Duna ? u"Duna" : u"Rivo");
    QCOMPARE(e.find<QComboBox>(QStringLiteral("CBSeqType"))->currentText(),
             e.form.WorkingEffect().KindName());

    // A Double PIP's preview window is edited with the PIP controls, on its "PIP Preview" page.
    auto *pages = e.find<QTabWidget>(QStringLiteral("PageControl"));
    QCOMPARE(pages->tabText(1), u"PIP Preview");
    QCOMPARE(pages->widget(1)->isAncestorOf(e.find(QStringLiteral("SBHpos"))),
             kind == Effects::DoublePip && deviceType == Effects::Rivo);
}

void tst_TEditEffectForm::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("deviceEnabled");
    QTest::addColumn<bool>("kindEnabled");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("kinds");
    QTest::addColumn<bool>("panelsEnabled");
    // Span 1 shows the screen count read-only (live show); span 2 lets it be edited (effect box).
    QTest::addColumn<int>("span"); // 0 hidden, 1 read-only, 2 editable

    const QString edit = QStringLiteral("Edit Effect");
    QTest::newRow("0 live") << 0 << edit << false << true << true << true << 15 << true << 0;
    QTest::newRow("1 new") << 1 << edit << true << true << false << false << 15 << true << 0;
    QTest::newRow("2 edit") << 2 << edit << true << true << true << false << 16 << true << 0;
    QTest::newRow("3 preview") << 3 << edit << false << true << true << true << 16 << true << 0;
    QTest::newRow("4 view") << 4 << QStringLiteral("View Effect") << false << false << true << false
                            << 16 << false << 0;
    QTest::newRow("5 live show") << 5 << edit << false << false << false << false << 15 << true
                                 << 1;
    QTest::newRow("6 effect box") << 6 << edit << false << true << false << false << 15 << true
                                  << 2;
}

void tst_TEditEffectForm::modes()
{
    QFETCH(int, mode);
    QFETCH(int, span);
    Editor e(mode, Effects::Pip);
    QTEST(e.form.windowTitle(), "caption");
    QTEST(e.find(QStringLiteral("CBDeviceType"))->isEnabled(), "deviceEnabled");
    QTEST(e.find(QStringLiteral("CBSeqType"))->isEnabled(), "kindEnabled");
    QTEST(e.shown(QStringLiteral("CBPreview")), "preview");
    QTEST(e.shown(QStringLiteral("SBDysplay")), "display");
    QTEST(e.find<QComboBox>(QStringLiteral("CBSeqType"))->count(), "kinds");
    QTEST(e.find(QStringLiteral("SBHpos"))->isEnabled(), "panelsEnabled");
    QTEST(e.find(QStringLiteral("RBOptionEdge"))->isEnabled(), "panelsEnabled");
    // Read-only is checked only when the span is shown, because a hidden spin box keeps whatever
    // read-only state it had.
    QCOMPARE(e.shown(QStringLiteral("SEExtend")), span != 0);
    if (span)
        QCOMPARE(e.find<QSpinBox>(QStringLiteral("SEExtend"))->isReadOnly(), span == 1);
    // Only the live show starts with Display on, and so with the Take button.
    QCOMPARE(e.form.Display(), mode == 5);
    QCOMPARE(e.shown(QStringLiteral("SBTake")), mode == 5);
    QCOMPARE(e.form.isLive(), mode == 5);
    // No mode raises a notification just by being shown, not even mode 5 which starts live.
    QCOMPARE(e.seen, Notifications());

    // The preview input is never offered for a Stop Holding.
    if (mode == 2 || mode == 3) {
        // Position 15 is the Stop Holding kind, and choosing it hides the preview input.
        act(e, QStringLiteral("CBSeqType=15"));
        QVERIFY(!e.shown(QStringLiteral("CBPreview")));
    }
    // A span is only for the kinds the live show spreads over screens.
    if (mode == 6) {
        act(e, QStringLiteral("CBSeqType=2"));
        QVERIFY(!e.shown(QStringLiteral("SEExtend")));
    }
}

void tst_TEditEffectForm::borderFollowsTheOption_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("ext");
    // The LC captions of the three border bars that are visible, in EFFPI, EFFPJ, EFFPS order.
    // With no border, only the "Without" caption shows, and no bars.
    QTest::addColumn<QStringList>("captions"); // the visible caption of each border bar
    QTest::addColumn<int>("bars");
    QTest::addColumn<bool>("smoothShown");
    QTest::addColumn<QString>("radio");

    const QStringList shadow{"Shadow Size", "Shadow Intensity", "Shadow Color"};
    QTest::newRow("without") << 0 << true << QStringList{"Without"} << 0 << false << "RBOptionNo";
    QTest::newRow("shadow") << 1 << true << shadow << 3 << false << "RBOptionShadow";
    QTest::newRow("shadow, smoothed") << 6 << true << shadow << 3 << false << "RBOptionShadow";
    // Without ext the Shadow Color bar is dropped, leaving two of the three shadow bars.
    QTest::newRow("shadow, no ext")
        << 1 << false << shadow.mid(0, 2) << 2 << false << "RBOptionShadow";
    QTest::newRow("smooth") << 2 << true << QStringList{"Smooth Size"} << 1 << false
                            << "RBOptionSmooth";
    QTest::newRow("edge") << 3 << true << QStringList{"Edge Size", "Edge Color"} << 2 << true
                          << "RBOptionEdge";
    QTest::newRow("edge smoothed")
        << 5 << true << QStringList{"Edge Size", "Edge Color"} << 2 << true << "RBOptionEdge";
    // The Smooth box is hidden without ext even when the option is already smoothed, yet it still
    // shows the smoothing as ticked.
    QTest::newRow("edge smoothed, no ext")
        << 5 << false << QStringList{"Edge Size", "Edge Color"} << 2 << false << "RBOptionEdge";
}

void tst_TEditEffectForm::borderFollowsTheOption()
{
    QFETCH(int, option);
    QFETCH(bool, ext);
    QFETCH(QStringList, captions);
    QFETCH(int, bars);
    QFETCH(QString, radio);

    Editor e(2, Effects::Pip, Effects::Rivo, ext, [&](TEffect &fx) { fx.setOption(option); });
    QStringList shownCaptions;
    int shownBars = 0;
    // Each border register has a caption label (LC), a bar (SB) and a value label (L). The value
    // label must be visible exactly when its bar is.
    for (const char *name : {"EFFPI", "EFFPJ", "EFFPS"}) {
        auto *caption = e.find<QLabel>(QLatin1String("LC") + QLatin1String(name));
        if (caption->isVisibleTo(&e.form))
            shownCaptions << caption->text();
        const bool bar = e.shown(QLatin1String("SB") + QLatin1String(name));
        QCOMPARE(e.shown(QLatin1String("L") + QLatin1String(name)), bar);
        shownBars += bar;
    }
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(shownBars, bars);
    QTEST(e.shown(QStringLiteral("CBSmooth")), "smoothShown");
    // The Smooth box reflects smoothing for both edge (5) and shadow (6), whether or not it is
    // visible.
    QCOMPARE(e.find<QCheckBox>(QStringLiteral("CBSmooth"))->isChecked(),
             option == 5 || option == 6);
    QVERIFY(e.find<QAbstractButton>(radio)->isChecked());
}

void tst_TEditEffectForm::cancelRestoresTheEffect()
{
    // The address of 37 makes the span spin box show 3 (37 / 16 = 2, plus one), the formula
    // checked in spanAndPreviewInput.
    Editor e(3, Effects::Pip, Effects::Rivo, true, [](TEffect &fx) {
        fx.setName(QStringLiteral("Intro"));
        fx.setEffectAdress(37);
        fx.setOption(Effects::Shadow);
        fx.set(TEffect::ParamM, 0);
    });
    TEffect before;
    // Assign copies the result effect before any edit, so after Cancel every field can be compared
    // one by one.
    before.Assign(e.form.Effect());
    act(e, QStringLiteral("SBDysplay"));
    // The edits touch the window, border, duration, holding, animation and a kind change to Double
    // PIP, so every part of the working effect differs from the saved one.
    actAll(e, {"SBHpos=1", "SB1pour1V", "RBOptionEdge", "CBSmooth", "SBDuration=77", "CBHolding",
               "BEffectAnim", "RGClosing/Fade Out", "SBCloseDuration=90", "CBSeqType=14",
               "SBMHSize2=2", "SB1pour1H2", "RGBackGround/Frame 2", "SBPipPrevTrans=0"});
    QVERIFY(e.form.animationForm()->isVisible());
    // Simulates the devices reporting that they hold the preview, which Cancel must give back.
    e.form.setTAKE(true);
    e.seen.clear();

    e.form.BCancelClick();
    QCOMPARE(e.form.result(), int(QDialog::Rejected));
    // All fields from Device up to FieldCount must equal the copy. The name is checked separately
    // below.
    for (int f = TEffect::Device; f < TEffect::FieldCount; ++f)
        QCOMPARE(e.form.Effect().get(TEffect::Field(f)), before.get(TEffect::Field(f)));
    QCOMPARE(e.form.Effect().name(), u"Intro");
    // Closing while the devices took the preview gives the take back and ends the preview.
    QCOMPARE(e.seen, Notifications{Notify::TAKE});
    QVERIFY(!e.form.RequestedTake());
    QVERIFY(!e.form.Display());
    QVERIFY(!e.form.animationForm()->isVisible());

    // Shown again, the controls start from the untouched effect.
    e.form.setTAKE(false);
    // FormShow refills the controls from Effect(), so they must show the set-up values again:
    // PipHpos 128, the Shadow radio, and span 3 for address 37.
    e.form.FormShow();
    QCOMPARE(e.find<QScrollBar>(QStringLiteral("SBHpos"))->value(), 128);
    QVERIFY(e.find<QAbstractButton>(QStringLiteral("SB1pour1H2"))->isChecked());
    QVERIFY(e.find<QAbstractButton>(QStringLiteral("RBOptionShadow"))->isChecked());
    QCOMPARE(e.find<QSpinBox>(QStringLiteral("SEExtend"))->value(), 3);
}

void tst_TEditEffectForm::okKeepsTheEdit()
{
    // Mode 2 has no live preview, so of the edits below only the animation changes are raised.
    Editor e(2, Effects::Pip, Effects::Rivo, true,
             [](TEffect &fx) { fx.setName(QStringLiteral("Intro")); });
    actAll(e, {"SBHpos=1", "SB1pour1V", "RBOptionEdge", "CBSmooth", "SBDuration=77", "CBPreview=8",
               "BEffectAnim", "RGOpening/Slide from Top",
               // Closing position 9 holds "Wipe H. to Center", which a PIP offers.
               "RGClosing/Wipe H. to Center", "SBOpenDuration=12"});
    e.form.BOkClick();
    QCOMPARE(e.form.result(), int(QDialog::Accepted));

    const TEffect &r = e.form.Effect();
    QCOMPARE(r.name(), u"Intro");
    QCOMPARE(r.effectKind(), int(Effects::Pip));
    QCOMPARE(r.get(TEffect::PipHpos), 1);
    // The V 1:1 button has written 0 into PipSize.
    QCOMPARE(r.get(TEffect::PipSize), 0);
    QCOMPARE(r.option(), int(Effects::EdgeSmooth));
    QCOMPARE(r.duration(), 77);
    QCOMPARE(r.previewChannel(), 8);
    QCOMPARE(r.open(), 5);
    // The closing choice at position 9 is stored as 8, following the pair swap of the closing
    // list.
    QCOMPARE(r.close(), 8);
    QCOMPARE(r.openDuration(), 12);
    QCOMPARE(e.seen, (Notifications{Notify::EFFOPEN, Notify::EFFCLOSE, Notify::EFFOPENDUR}));
}

void tst_TEditEffectForm::showModalRunsThroughThePrompts()
{
    Editor e(6, Effects::Fading);
    // ScriptedPrompts answers a modal dialog by calling the next queued handler with it. The
    // handler edits and accepts the form, and rejects any other dialog.
    e.prompts.dialogs.push_back([&e](QDialog *dialog) {
        if (dialog != &e.form)
            return int(QDialog::Rejected);
        act(e, QStringLiteral("CBSeqType=4"));
        act(e, QStringLiteral("SEExtend=3"));
        e.form.BOkClick();
        return int(QDialog::Accepted);
    });
    // A span of 3 gives the address 16 × (3 − 1) = 32, and list position 4 gives PIP. The empty
    // queue afterwards proves the handler ran exactly once.
    QCOMPARE(e.form.ShowModal(), int(QDialog::Accepted));
    QCOMPARE(e.form.Effect().effectKind(), int(Effects::Pip));
    QCOMPARE(e.form.Effect().effectAdress(), 32);
    QVERIFY(e.prompts.dialogs.empty());
}

void tst_TEditEffectForm::holdingRestoresTheLastDuration()
{
    // Opened holding: no duration bar; unticking gives the bar's position.
    Editor held(2, Effects::Pip, Effects::Rivo, true, [](TEffect &fx) { fx.setDuration(255); });
    QVERIFY(held.find<QCheckBox>(QStringLiteral("CBHolding"))->isChecked());
    QVERIFY(!held.shown(QStringLiteral("SBDuration")));
    act(held, QStringLiteral("CBHolding"));
    // The duration bar was never moved, so unticking Holding takes the bar's current position, 10,
    // and not any earlier duration.
    QCOMPARE(held.form.WorkingEffect().duration(), 10);
    QVERIFY(held.shown(QStringLiteral("SBDuration")));

    Editor e(2, Effects::Title, Effects::Rivo, true, [](TEffect &fx) { fx.setDuration(125); });
    // Durations are in tenths of a second: 125 shows as 12.5 s.
    QCOMPARE(e.find<QLabel>(QStringLiteral("LTime"))->text(), u"12.5 s");
    act(e, QStringLiteral("CBHolding"));
    QCOMPARE(e.form.WorkingEffect().duration(), 255);
    QVERIFY(!e.shown(QStringLiteral("SBDuration")));
    // Unticking restores 125, the duration from before Holding was ticked, instead of reading the
    // bar.
    act(e, QStringLiteral("CBHolding"));
    QCOMPARE(e.form.WorkingEffect().duration(), 125);
}

void tst_TEditEffectForm::spanAndPreviewInput()
{
    Editor e(6, Effects::PipFade, Effects::Rivo, true, [](TEffect &fx) { fx.setEffectAdress(37); });
    auto *span = e.find<QSpinBox>(QStringLiteral("SEExtend"));
    QCOMPARE(span->value(), 3);
    // Showing the span reads the address without rewriting it, so 37 survives until the span is
    // changed.
    QCOMPARE(e.form.WorkingEffect().effectAdress(), 37); // shown, not rewritten
    act(e, QStringLiteral("SEExtend=1"));
    // One screen means address 0, since 16 × (1 − 1) = 0.
    QCOMPARE(e.form.WorkingEffect().effectAdress(), 0);
    // Typed values stay within 1..16 screens.
    e.form.show();
    span->setFocus();
    span->selectAll();
    QTest::keyClicks(span, QStringLiteral("40"));
    span->interpretText();
    // The typed 40 is held within 1..16, and the address follows as 16 × (span − 1), so it is at
    // most 240.
    QVERIFY(span->value() >= 1 && span->value() <= 16);
    QCOMPARE(e.form.WorkingEffect().effectAdress(), 16 * (span->value() - 1));
    e.form.hide();

    // Duna inputs count from 1 in the effect, from 0 in the list.
    Editor duna(2, Effects::Fading, Effects::Duna, true,
                [](TEffect &fx) { fx.setPreviewChannel(3); });
    auto *preview = duna.find<QComboBox>(QStringLiteral("CBPreview"));
    QCOMPARE(preview->currentText(), u"D3");
    act(duna, QStringLiteral("CBPreview=7"));
    QCOMPARE(duna.form.WorkingEffect().previewChannel(), 8);

    // Changing the family lists the other family's kinds and inputs and keeps the effect valid.
    act(duna, QStringLiteral("CBDeviceType=0"));
    QCOMPARE(duna.form.WorkingEffect().deviceType(), int(Effects::Rivo));
    QCOMPARE(duna.find<QComboBox>(QStringLiteral("CBSeqType"))->count(), 16);
    QCOMPARE(preview->currentText(), u"In 8");
    QCOMPARE(duna.form.WorkingEffect().effectKind(), int(Effects::Fading));
}

void tst_TEditEffectForm::takeFollowsTheDevices()
{
    Editor e(3, Effects::Pip);
    act(e, QStringLiteral("SBDysplay"));
    e.seen.clear();
    auto *take = e.find<QAbstractButton>(QStringLiteral("SBTake"));

    // A click only asks for the take: RequestedTake turns on, but the button stays unchecked until
    // setTAKE reports that the devices hold it.
    act(e, QStringLiteral("SBTake"));
    QCOMPARE(e.seen, Notifications{Notify::TAKE});
    QVERIFY(e.form.RequestedTake());
    QVERIFY(!take->isChecked()); // still what the devices hold

    e.form.setTAKE(true);
    QVERIFY(take->isChecked());
    // While the devices show the effect its kind and timing are locked; the window is not.
    QVERIFY(!e.find(QStringLiteral("CBSeqType"))->isEnabled());
    QVERIFY(e.find(QStringLiteral("SBHpos"))->isEnabled());
    act(e, QStringLiteral("SBTake"));
    QVERIFY(!e.form.RequestedTake());

    e.form.setTAKE(false);
    QVERIFY(e.find(QStringLiteral("CBSeqType"))->isEnabled());
    e.seen.clear();
    // With TAKE off there is nothing to give back, so OK raises nothing and Display ends.
    e.form.BOkClick(); // TAKE is off: nothing to give back
    QCOMPARE(e.seen, Notifications());
    QVERIFY(!e.form.Display());
}

void tst_TEditEffectForm::animationDialogFollowsTheKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("open");
    // Positions 0..15 in the opening and closing lists. Both lists must enable the same positions
    // for a kind.
    QTest::addColumn<QList<int>>("enabled"); // list positions
    // The checked opening position equals the open value set up, for each row.
    QTest::addColumn<int>("selected");       // opening list position
    QTest::addColumn<bool>("opening");
    QTest::addColumn<bool>("closing");
    QTest::addColumn<bool>("bars");

    using E = Effects::Kind;
    QTest::newRow("Cut") << int(E::Cut) << 0 << QList<int>{0} << 0 << true << false << false;
    QTest::newRow("Hor. Wipe TC") << int(E::HorWipeTC) << 14 << QList<int>{8, 14} << 14 << true
                                  << false << false;
    QTest::newRow("Title") << int(E::Title) << 4 << QList<int>{0, 1, 2, 3, 4, 5} << 4 << true
                           << true << true;
    QTest::newRow("PIP") << int(E::Pip) << 15
                         << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 15} << 15 << true
                         << true << true;
    QTest::newRow("Double PIP") << int(E::DoublePip) << 1 << QList<int>{1} << 1 << true << true
                                << true;
    QTest::newRow("Stop Holding") << int(E::StopHolding) << 0 << QList<int>{} << 0 << false << false
                                  << false;
}

void tst_TEditEffectForm::animationDialogFollowsTheKind()
{
    QFETCH(int, kind);
    QFETCH(int, open);
    QFETCH(QList<int>, enabled);

    Editor e(2, kind, Effects::Rivo, true, [&](TEffect &fx) { fx.setOpen(open); });
    TEffectAnimForm *anim = e.form.animationForm();
    QCOMPARE(anim->windowTitle(), u"Effect Animation");
    act(e, QStringLiteral("BEffectAnim"));
    QVERIFY(anim->isVisible());

    for (QButtonGroup *list : {anim->openingList(), anim->closingList()}) {
        // button(p) looks a button up by its id in the group, so the ids must run 0..15.
        QCOMPARE(list->buttons().size(), 16);
        QList<int> on;
        for (int p = 0; p < 16; ++p)
            if (list->button(p)->isEnabled())
                on << p;
        QCOMPARE(on, enabled);
    }
    QTEST(anim->openingList()->checkedId(), "selected");
    // In a button's text "&&" stands for one literal ampersand, since a single "&" would mark a
    // shortcut.
    QCOMPARE(anim->openingList()->button(14)->text(), u"Wipe H. && V. to Center");
    QCOMPARE(anim->closingList()->button(2)->text(), u"Slide to Left");
    QTEST(anim->findChild<QWidget *>(QStringLiteral("RGOpening"))->isVisibleTo(anim), "opening");
    QTEST(anim->findChild<QWidget *>(QStringLiteral("RGClosing"))->isVisibleTo(anim), "closing");
    QTEST(anim->openDurationBar()->isVisibleTo(anim), "bars");
    // durationText works in tenths (15 gives "1.5s", 100 gives "10s"), so "0.5s" is a duration of
    // 5.
    QCOMPARE(anim->findChild<QLabel *>(QStringLiteral("LOpenDuration"))->text(), u"0.5s");

    // A change of kind rebuilds the open lists; hiding empties them.
    act(e, QStringLiteral("CBSeqType=1"));
    QCOMPARE(anim->openingList()->checkedId(), 1);
    // Clicking the button again closes the dialog, which leaves both lists without buttons until
    // it opens again.
    act(e, QStringLiteral("BEffectAnim"));
    QVERIFY(!anim->isVisible());
    QVERIFY(anim->openingList()->buttons().isEmpty());
    QVERIFY(anim->closingList()->buttons().isEmpty());

    QCOMPARE(TEffectAnimForm::durationText(0), u"0s");
    QCOMPARE(TEffectAnimForm::durationText(15), u"1.5s");
    QCOMPARE(TEffectAnimForm::durationText(100), u"10s");
}

void tst_TEditEffectForm::nameDialog_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("messages");
    // The text left in the edit after Ok. Accepted names keep their surrounding blanks in the
    // edit, reserved and empty names clear it, and blanks-only keeps the blanks.
    QTest::addColumn<QString>("field"); // the edit after Ok

    QTest::newRow("a name") << "Intro" << true << QStringList() << "Intro";
    QTest::newRow("blanks around") << "  Intro 2 " << true << QStringList() << "  Intro 2 ";
    QTest::newRow("reserved") << "NO EFFECT" << false << QStringList{"Reserved name !"}
                              << QString();
    QTest::newRow("reserved, blanks")
        << " NO EFFECT " << false << QStringList{"Reserved name !"} << QString();
    QTest::newRow("empty") << "" << false << QStringList{"Give a name to your effect !"}
                           << QString();
    QTest::newRow("blanks only") << "   " << false << QStringList{"Give a name to your effect !"}
                                 << "   ";
}

void tst_TEditEffectForm::nameDialog()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    ScriptedPrompts prompts;
    TNameForm form;
    QCOMPARE(form.windowTitle(), u"Name");
    form.SetEffectName(text);
    form.BOkClick();
    QTEST(prompts.messages, "messages");
    QTEST(form.findChild<QLineEdit *>(QStringLiteral("EName"))->text(), "field");
    QCOMPARE(form.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // EffectName is the trimmed text when accepted and empty when refused, so "  Intro 2 " yields
    // "Intro 2".
    QCOMPARE(form.EffectName(), accepted ? text.trimmed() : QString());
}

void tst_TEditEffectForm::nameDialogEnterActsOnce()
{
    ScriptedPrompts prompts;
    TNameForm form;
    form.show();
    auto *edit = form.findChild<QLineEdit *>(QStringLiteral("EName"));
    edit->setFocus();
    // Typed into a visible, focused edit so that Return reaches the dialog the way a key press
    // would.
    QTest::keyClicks(edit, QStringLiteral("NO EFFECT"));
    QTest::keyClick(edit, Qt::Key_Return);
    // One message only: Return must not trigger Ok twice.
    QCOMPARE(prompts.messages, QStringList{"Reserved name !"});
    QVERIFY(form.isVisible());

    // The refused name cleared the edit, so these keys give "Finale" alone.
    QTest::keyClicks(edit, QStringLiteral("Finale"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.EffectName(), u"Finale");

    // Escape leaves whatever was typed: no name.
    form.SetEffectName(QStringLiteral("Other"));
    form.show();
    // Escape rejects the dialog, and the name set before showing it is not returned.
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(form.EffectName(), QString());
}

void tst_TEditEffectForm::buttonsActAlikeThroughAccessibility_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("writing");
    QTest::newRow("PIP: border options and one-to-one")
        << int(Effects::Rivo) << int(Effects::Pip) << 10;
    QTest::newRow("double PIP: background frames")
        << int(Effects::Rivo) << int(Effects::DoublePip) << 8;
    QTest::newRow("shadow title") << int(Effects::Rivo) << int(Effects::ShadowTitle) << 5;
    // The Duna row passes kind 3 as a raw number, not an enum name.
    QTest::newRow("Duna holding shadow title") << int(Effects::Duna) << 3 << 5;
}

// Every checkable button of the editor, live on the devices, changes the effect and tells the
// devices what a click does when the accessibility interface toggles it.
void tst_TEditEffectForm::buttonsActAlikeThroughAccessibility()
{
    QFETCH(int, family);
    QFETCH(int, kind);
    QFETCH(int, writing);
    // Each WalkedEditor is built fresh by the factory. The second lambda names the widget whose
    // buttons are searched, and the third hands over the notification log that is compared.
    AccessibleToggles::verify<WalkedEditor>(
        {[family, kind] { return std::make_unique<WalkedEditor>(family, kind); },
         [](WalkedEditor &e) { return static_cast<QWidget *>(&e.editor.form); },
         [](WalkedEditor &e) { return e.sent; }},
        writing);
}

void tst_TEditEffectForm::borderRadiosActAlike_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("radio");
    // Every option from Without to ShadowSmooth is paired with each of the four radios, so radios
    // that are already down and radios that are not are both covered.
    for (int option = Effects::Without; option <= Effects::ShadowSmooth; ++option) {
        for (const char *radio : {"RBOptionNo", "RBOptionShadow", "RBOptionSmooth", "RBOptionEdge"})
            QTest::addRow("option %d, %s", option, radio) << option << QString::fromLatin1(radio);
    }
}

// Whatever border the effect has, a click on a radio and a toggle of it through the
// accessibility interface leave the same effect and tell the devices the same: the radio that
// is down already changes nothing either way (a Shadow with smoothing stays one).
void tst_TEditEffectForm::borderRadiosActAlike()
{
    QFETCH(int, option);
    QFETCH(QString, radio);
    // Two identical editors start live from the same option. One radio is clicked and the other
    // toggled through accessibility, and then their logs and options must match.
    WalkedEditor clicked(Effects::Rivo, Effects::Pip, option);
    WalkedEditor toggled(Effects::Rivo, Effects::Pip, option);
    clicked.editor.find<QAbstractButton>(radio)->click();
    AccessibleToggles::toggle(toggled.editor.find<QAbstractButton>(radio));
    QCOMPARE(toggled.sent, clicked.sent);
    QCOMPARE(toggled.editor.form.WorkingEffect().option(),
             clicked.editor.form.WorkingEffect().option());
}

// QTEST_MAIN creates the application object and runs every test slot. The moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_TEditEffectForm)
#include "tst_teditefectform.moc"
