/*
 * Drives the sequence editor page through its public timeline, menu and palette methods, with
 * timeline cells given as (column, row): row r is slot r + 1 and column c starts at tenth c - 1,
 * so a click at (6, 1) lands on slot 2 at tenth 5. Rig builds the page over a fresh show in a
 * temporary folder. ScriptedPrompts supplies file names, yes/no answers and dialog handlers in
 * queue order and records every message. PlayerStandIn stands for the play page. Results are read
 * as sorted describe() strings, reloaded files and the undo stack; many cases save, edit, undo
 * every step and save again under the same name, expecting the same bytes.
 */
#include "NameAnswer.h"
#include "ScriptedPrompts.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/effects/TEditEffectForm.h"
#include "panels/sequence/SequenceGrid.h"
#include "panels/timeline/SequenceRules.h"
#include "panels/sequence/TForm_Sequence.h"
#include "panels/show/PlayPanelTimeline.h"
#include "show/ShowParams.h"
#include "show/TEffect.h"
#include "show/TEffectList.h"
#include "show/TSequence.h"
#include "show/play/SequencePlayer.h"

#include <QAction>
#include <QListWidget>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

// The sequence editor over the configuration page's slots. Mixers that must take part in live
// preview are connected by force without a transport; the commands they send are logged as
// "slot:command".
class tst_TForm_Sequence : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void conflictRule_data();
    void conflictRule();
    void clickCreatesOrRefuses_data();
    void clickCreatesOrRefuses();
    void editsRoundTripAndUndo_data();
    void editsRoundTripAndUndo();
    void commandsDuringAGesture_data();
    void commandsDuringAGesture();
    void selectionMovesKeepEveryMemberClear_data();
    void selectionMovesKeepEveryMemberClear();
    void ctrlClickOnAnEmptyCellKeepsTheSelection();
    void extendRefusesBadGroups_data();
    void extendRefusesBadGroups();
    void copyPasteAcrossSlots_data();
    void copyPasteAcrossSlots();
    void dropFromPalette_data();
    void dropFromPalette();
    void durationBox_data();
    void durationBox();
    void livePreviewWritesChangedRegistersAndCancelRestores();
    void damagedFilesKeepThePage();
    void unsavedChangesAreAskedFor();
    void paletteEditsAreAskedFor_data();
    void paletteEditsAreAskedFor();
    void savingThePlayingSequenceAsksFirst_data();
    void savingThePlayingSequenceAsksFirst();
    void refusedEditsAndSaves();
    void eraseActsOnThePaletteItHasTheFocus();
    void playTimelineSelectsGroupsAndViews();
};

namespace {

// One effect as "slot:start+duration@address", the whole timeline sorted.
QString describe(const TEffect &e)
{
    // makeEffect(2, 20) reads "2:20+10@0": slot 2 from tenth 20 for 10 tenths at address 0.
    return QStringLiteral("%1:%2+%3@%4")
        .arg(e.device())
        .arg(e.startTime())
        .arg(e.duration())
        .arg(e.effectAdress());
}

QStringList describe(const TSequence &seq)
{
    QStringList out;
    for (int i = 0; i < seq.Effects().Count(); ++i)
        out << describe(*seq.Effects().Items(i));
    // Sorted, so the comparisons don't depend on the order effects were added or edited in.
    out.sort();
    return out;
}

TEffect *makeEffect(int slot, int start, int duration = 10, int adress = 0)
{
    // Returned raw: every caller passes it straight to an Add on a sequence or the palette.
    auto *e = new TEffect;
    e->setDevice(slot);
    e->setStartTime(start);
    e->setDuration(duration);
    e->setEffectAdress(adress);
    return e;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty array, so a save that wrote nothing compares as
    // empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The play page as the editor sees it: the sequence it plays (none unless a test says), the
// slots it was lent, in order, and the files it was told were saved.
struct PlayerStandIn : SequencePlayer
{
    // Null means the show is at rest; isPlaying and playingSequence both follow this pointer.
    const TSequence *playing = nullptr;
    QList<QList<int>> lent;
    QStringList saved;
    void sequenceSaved(const TSequence &s) override { saved << s.FileName(); }
    bool isPlaying() const override { return playing; }
    const TSequence *playingSequence() const override { return playing; }
    // Each call is appended, so a test sees the slots taken and then the empty list that gives
    // them back.
    void lendSlots(const QList<int> &slots) override { lent << slots; }
};

struct Rig
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    PlayerStandIn player;
    ShowParams params{dir.path()};
    std::unique_ptr<TForm_Configuration> config;
    std::unique_ptr<TForm_Sequence> page;
    QStringList sent;
    int connected = 0;

    explicit Rig(int connectedMixers = 0) : connected(connectedMixers)
    {
        // Writes a params file holding only its version line before OpenShowParams reads it.
        QFile f(params.filePath());
        if (f.open(QIODevice::WriteOnly))
            f.write("Version=Tzoba_1_0\r\n");
        f.close();
        params.OpenShowParams();
        config = std::make_unique<TForm_Configuration>(params, [this] { params.SaveShowParams(); });
        config->InitDevices();
        // Slots 1 to connected are forced into the connected state without a transport, so their
        // commands can be logged.
        for (int slot = 1; slot <= connected; ++slot) {
            DeviceLink *d = config->usedDevice(slot);
            d->setForceConn(true);
            for (int i = 0; i < 3; ++i)
                d->ConnectionTick();
            d->OnSentString.take(this, [this](QObject *s, int tag) {
                sent << QStringLiteral("%1:%2").arg(tag).arg(
                    QString::fromLatin1(static_cast<DeviceLink *>(s)->sentString()));
            });
        }
        page = std::make_unique<TForm_Sequence>(config.get(), params,
                                                [this] { params.SaveShowParams(); }, &player);
        page->Setup();
    }
    ~Rig()
    {
        // The page goes first, while the configuration and the forced links it was built over
        // still exist.
        page.reset();
        for (int slot = 1; slot <= connected; ++slot)
            config->usedDevice(slot)->setForceConn(false);
    }
    TSequence &seq() { return page->sequence(); }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    // Places effects directly, as a loaded file would, and makes that the saved state.
    void place(std::initializer_list<TEffect *> effects)
    {
        for (TEffect *e : effects)
            seq().Effects().Add(e);
        // place() bypasses the undo stack, so setClean marks this as the saved state and isClean
        // later reflects only the test's own edits.
        page->undoStack().setClean();
        page->grid()->update();
    }
    // Saves through "Save Sequence As" to `name` in the temporary folder.
    QByteArray saveAs(const char *name)
    {
        prompts.fileNames.push_back(path(name));
        page->SaveSequenceAs();
        return readAll(path(name));
    }
    // Undoes every step and saves again under `name` (the name is written into the file: use
    // the one of the save compared with).
    QByteArray undoAllAndSave(const char *name)
    {
        while (page->undoStack().canUndo())
            page->undoStack().undo();
        return saveAs(name);
    }
    QStringList reloaded(const char *name)
    {
        TSequence loaded;
        loaded.setFileName(path(name));
        // A failed load turns into one line, so the comparison shows it instead of an empty
        // timeline.
        if (!loaded.LoadFromFile())
            return {QStringLiteral("load failed")};
        return describe(loaded);
    }
};

} // namespace

// --- placement rule ------------------------------------------------------------------------------

void tst_TForm_Sequence::conflictRule_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("conflict");
    // Slot 2 holds 20..29 and 50..59.
    QTest::newRow("touching before") << 2 << 10 << 10 << false;
    QTest::newRow("one tenth too long") << 2 << 11 << 10 << true;
    QTest::newRow("same start") << 2 << 20 << 10 << true;
    QTest::newRow("touching after, room to the next") << 2 << 30 << 20 << false;
    QTest::newRow("runs into the next") << 2 << 30 << 21 << true;
    // A holding effect is flagged by its HoldingDuration length; it conflicts with any later
    // effect on its slot, from 0 here, and is clear only after the last, from 60.
    QTest::newRow("holding before an effect") << 2 << 0 << Effects::HoldingDuration << true;
    QTest::newRow("holding after the last") << 2 << 60 << Effects::HoldingDuration << false;
    QTest::newRow("other slot") << 3 << 20 << 10 << false;
}

void tst_TForm_Sequence::conflictRule()
{
    QFETCH(int, slot);
    QFETCH(int, start);
    QFETCH(int, duration);
    QFETCH(bool, conflict);
    TSequence seq;
    seq.Effects().Add(makeEffect(2, 20));
    seq.Effects().Add(makeEffect(2, 50));
    // The rule alone on a bare sequence, with no page or undo involved.
    QCOMPARE(
        SequenceRules::conflicts(seq, slot, start, duration, duration == Effects::HoldingDuration),
        conflict);
}

void tst_TForm_Sequence::clickCreatesOrRefuses_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("timeline");
    QTest::addColumn<QStringList>("messages");
    const QString conflict = QStringLiteral("Time conflict with an existing effect");
    // Slot 2 holds 20..29.
    QTest::newRow("free cell, one second")
        << 6 << 1 << QStringList{"2:20+10@0", "2:5+10@0"} << QStringList{};
    QTest::newRow("less than a second before")
        << 16 << 1 << QStringList{"2:20+10@0"} << QStringList{conflict};
    QTest::newRow("on the effect selects it")
        << 25 << 1 << QStringList{"2:20+10@0"} << QStringList{};
    QTest::newRow("other slot") << 21 << 2 << QStringList{"2:20+10@0", "3:20+10@0"}
                                << QStringList{};
}

void tst_TForm_Sequence::clickCreatesOrRefuses()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QStringList, timeline);
    QFETCH(QStringList, messages);
    Rig rig;
    rig.place({makeEffect(2, 20)});
    // The file as it stands before the click, to compare with after undoing.
    const QByteArray saved = rig.saveAs("before.seq");
    rig.page->TimelineClick(column, row);
    rig.page->TimelineRelease();
    QCOMPARE(describe(rig.seq()), timeline);
    QCOMPARE(rig.prompts.messages, messages);
    // The stack stays clean only when nothing was created.
    QCOMPARE(rig.page->undoStack().isClean(), timeline.size() == 1);
    // The clicked or created effect is the current one and selected.
    if (messages.isEmpty()) {
        const int current = rig.page->currentEffect();
        QVERIFY(current > 0);
        QVERIFY(rig.seq().IsSelected(current));
        // Effect indices count from 1, and the effect sits on slot row + 1.
        QCOMPARE(rig.seq().Effect(current)->device(), row + 1);
    }
    // Undoing the click must give back the same bytes.
    QCOMPARE(rig.undoAllAndSave("before.seq"), saved);
}

// --- edits: the saved result, then undo back to the saved file, then redo ------------------------

enum class Edit { Drag, Stretch, ExtendGroup, SplitGroup, Erase, Cut };

void tst_TForm_Sequence::editsRoundTripAndUndo_data()
{
    QTest::addColumn<int>("edit");
    // Drag: click column, row, target column. Stretch: click column, row, then one gesture per
    // target column. Group edits: the (column, row) clicks, Ctrl from the second on.
    QTest::addColumn<QList<int>>("args");
    QTest::addColumn<QStringList>("expected");
    const auto e = [](Edit x) { return int(x); };
    // The timeline (10 s): slot 1 A 0..9, B 30..39; slots 4, 5, 6 the same Cut at 50.
    QTest::newRow("drag stops at the neighbour")
        << e(Edit::Drag) << QList<int>{1, 0, 26}
        << QStringList{"1:20+10@0", "1:30+10@0", "4:50+10@0", "5:50+10@0", "6:50+10@0"};
    // B is grabbed at tenth 34, 4 into it; column 80 puts the grabbed tenth at 79, so B starts at
    // 75.
    QTest::newRow("drag keeps the grab offset")
        << e(Edit::Drag) << QList<int>{35, 0, 80}
        << QStringList{"1:0+10@0", "1:75+10@0", "4:50+10@0", "5:50+10@0", "6:50+10@0"};
    // B stops at 90, ending at tenth 99, the last of the sequence's 100.
    QTest::newRow("drag past the end stops at the end")
        << e(Edit::Drag) << QList<int>{35, 0, 500}
        << QStringList{"1:0+10@0", "1:90+10@0", "4:50+10@0", "5:50+10@0", "6:50+10@0"};
    // The Cut on slot 4 is grabbed 2 into it; column 1 would put its start at -2, so it is held at
    // 0.
    QTest::newRow("drag left of zero")
        << e(Edit::Drag) << QList<int>{53, 3, 1}
        << QStringList{"1:0+10@0", "1:30+10@0", "4:0+10@0", "5:50+10@0", "6:50+10@0"};
    // Stretching to column 25 ends A at tenth 24, a length of 25.
    QTest::newRow("stretch") << e(Edit::Stretch) << QList<int>{1, 0, 25}
                             << QStringList{"1:0+25@0", "1:30+10@0", "4:50+10@0", "5:50+10@0",
                                            "6:50+10@0"};
    // A second stretch to column 3 would give 3 tenths, so it snaps back to 10.
    QTest::newRow("stretch below a second snaps to a second")
        << e(Edit::Stretch) << QList<int>{1, 0, 25, 3}
        << QStringList{"1:0+10@0", "1:30+10@0", "4:50+10@0", "5:50+10@0", "6:50+10@0"};
    // Column 45 would run over B, so A stops at 30 tenths, touching B's start.
    QTest::newRow("stretch into the neighbour stops at it")
        << e(Edit::Stretch) << QList<int>{1, 0, 45}
        << QStringList{"1:0+30@0", "1:30+10@0", "4:50+10@0", "5:50+10@0", "6:50+10@0"};
    // Column 300 is past the end, so the Cut grows to 50 and ends at tenth 99.
    QTest::newRow("stretch stops at the end of the sequence")
        << e(Edit::Stretch) << QList<int>{53, 3, 300}
        << QStringList{"1:0+10@0", "1:30+10@0", "4:50+50@0", "5:50+10@0", "6:50+10@0"};
    // The three Cuts get 32, 33 and 34, the addresses the screen layout reads as one 3x1.
    QTest::newRow("extend three slots")
        << e(Edit::ExtendGroup) << QList<int>{51, 3, 51, 4, 51, 5}
        << QStringList{"1:0+10@0", "1:30+10@0", "4:50+10@32", "5:50+10@33", "6:50+10@34"};
    QTest::newRow("split an extended group")
        << e(Edit::SplitGroup) << QList<int>{51, 3, 51, 4, 51, 5}
        << QStringList{"1:0+10@0", "1:30+10@0", "4:50+10@0", "5:50+10@0", "6:50+10@0"};
    QTest::newRow("erase") << e(Edit::Erase) << QList<int>{35, 0}
                           << QStringList{"1:0+10@0", "4:50+10@0", "5:50+10@0", "6:50+10@0"};
    // Cut removes the two selected members, on slots 4 and 5, and holds both in the clipboard.
    QTest::newRow("cut a group") << e(Edit::Cut) << QList<int>{51, 3, 51, 4}
                                 << QStringList{"1:0+10@0", "1:30+10@0", "6:50+10@0"};
}

void tst_TForm_Sequence::editsRoundTripAndUndo()
{
    QFETCH(int, edit);
    QFETCH(QList<int>, args);
    QFETCH(QStringList, expected);
    Rig rig;
    rig.place({makeEffect(1, 0), makeEffect(1, 30), makeEffect(4, 50), makeEffect(5, 50),
               makeEffect(6, 50)});
    const QByteArray saved = rig.saveAs("before.seq");
    QVERIFY(!saved.isEmpty());
    QVERIFY(rig.page->undoStack().isClean());

    // Clicks the first `pairs` (column, row) pairs from args, Ctrl held from the second on so each
    // adds to the selection.
    auto clickAll = [&](qsizetype pairs) {
        for (qsizetype k = 0; k < pairs; ++k)
            rig.page->TimelineClick(args[2 * k], args[2 * k + 1],
                                    k ? Qt::ControlModifier : Qt::NoModifier);
    };
    switch (Edit(edit)) {
    case Edit::Drag:
        clickAll(1);
        // The drag steps one column at a time toward the target, then lands on it; when the target
        // equals the start column, only the landing runs.
        for (int c = args[0]; c != args[2]; c += args[2] > args[0] ? 1 : -1)
            rig.page->TimelineDrag(c);
        rig.page->TimelineDrag(args[2]);
        rig.page->TimelineRelease();
        break;
    case Edit::Stretch:
        clickAll(1);
        rig.page->TimelineRelease();
        for (qsizetype k = 2; k < args.size(); ++k) {
            rig.page->TimelineStretch(args[k]);
            rig.page->TimelineRelease();
        }
        break;
    case Edit::ExtendGroup:
        // Every pair in args is a click, for group edits of any size.
        clickAll(args.size() / 2);
        rig.page->TimelineRelease();
        rig.page->ExtendEffect();
        break;
    case Edit::SplitGroup:
        clickAll(args.size() / 2);
        rig.page->TimelineRelease();
        rig.page->ExtendEffect();
        rig.page->SplitEffect();
        break;
    case Edit::Erase:
        clickAll(1);
        rig.page->TimelineRelease();
        rig.page->EraseEffect();
        break;
    case Edit::Cut:
        clickAll(args.size() / 2);
        rig.page->TimelineRelease();
        rig.page->Cut();
        QCOMPARE(rig.page->clipboardCount(), 2);
        break;
    }
    // Nothing was refused and something changed.
    QVERIFY(rig.prompts.messages.isEmpty());
    QVERIFY(!rig.page->undoStack().isClean());
    QCOMPARE(rig.saveAs("after.seq").isEmpty(), false);
    QCOMPARE(rig.reloaded("after.seq"), expected);

    // Undo back to the first save gives the same file, byte for byte.
    while (rig.page->undoStack().canUndo())
        rig.page->undoStack().undo();
    // The same name as the first save, since the name is written into the file.
    QCOMPARE(rig.saveAs("before.seq"), saved);
    while (rig.page->undoStack().canRedo())
        rig.page->undoStack().redo();
    // Redoing every step must restore the edited timeline.
    QCOMPARE(describe(rig.seq()), expected);
}

// Undo, Del or Ctrl+X while the button still drags an effect just made: the move so far becomes
// its own step first, the rest of the drag moves nothing, and undoing everything gives back the
// saved file.
void tst_TForm_Sequence::commandsDuringAGesture_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("undo") << "MUndo" << QStringList{"1:0+10@0", "1:30+10@0", "3:0+10@0"};
    QTest::newRow("erase") << "MErase" << QStringList{"1:0+10@0", "1:30+10@0"};
    QTest::newRow("cut") << "MCut" << QStringList{"1:0+10@0", "1:30+10@0"};
}

void tst_TForm_Sequence::commandsDuringAGesture()
{
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    Rig rig;
    rig.place({makeEffect(1, 0), makeEffect(1, 30)});
    const QByteArray saved = rig.saveAs("before.seq");
    // The new effect starts at tenth 0; the drags to columns 11 and 21 move it to 20.
    rig.page->TimelineClick(1, 2); // a new effect on slot 3, the button still down
    rig.page->TimelineDrag(11);
    rig.page->TimelineDrag(21);
    // The two placed effects are 1 and 2, so the new one is 3.
    QCOMPARE(rig.seq().Effect(3)->startTime(), 20);
    // The action is looked up by its object name on the page.
    rig.page->action(action)->trigger();
    // After the command the rest of the drag must move nothing.
    rig.page->TimelineDrag(41);
    rig.page->TimelineRelease();
    QCOMPARE(describe(rig.seq()), expected);
    QVERIFY(rig.prompts.messages.isEmpty());
    QCOMPARE(rig.undoAllAndSave("before.seq"), saved);
}

// A Ctrl-built selection moves and stretches with each member kept clear of its own slot's
// neighbours. Slot 2: 0..9; slot 3: 0..29 and 50..59; slot 4: 20..29 and 40..49.
void tst_TForm_Sequence::selectionMovesKeepEveryMemberClear_data()
{
    QTest::addColumn<QList<int>>("clicks"); // column, row pairs, Ctrl from the second on
    QTest::addColumn<int>("dragTo");        // 0: none
    QTest::addColumn<int>("stretchTo");     // 0: none
    QTest::addColumn<QStringList>("expected");
    // Slot 3's 0..29 can move only 20 before meeting its neighbour at 50, so the whole selection
    // moves by 20 and slot 2's effect lands at 20.
    QTest::newRow("drag: the longer member stops before its own neighbour")
        << QList<int>{1, 1, 1, 2} << 26 << 0
        << QStringList{"2:20+10@0", "3:20+30@0", "3:50+10@0", "4:20+10@0", "4:40+10@0"};
    // The first member is the longer one; the later one meets its own neighbour first, and only
    // its own length counts there.
    QTest::newRow("drag: the later member stops at its own neighbour")
        << QList<int>{1, 2, 21, 3} << 36 << 0
        << QStringList{"2:0+10@0", "3:20+30@0", "3:50+10@0", "4:20+10@0", "4:40+10@0"};
    QTest::newRow("stretch: the later member stops at its own neighbour")
        << QList<int>{21, 3, 1, 1} << 0 << 40
        << QStringList{"2:0+20@0", "3:0+30@0", "3:50+10@0", "4:20+20@0", "4:40+10@0"};
}

void tst_TForm_Sequence::selectionMovesKeepEveryMemberClear()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, dragTo);
    QFETCH(int, stretchTo);
    QFETCH(QStringList, expected);
    Rig rig;
    rig.place({makeEffect(2, 0), makeEffect(3, 0, 30), makeEffect(3, 50), makeEffect(4, 20),
               makeEffect(4, 40)});
    for (qsizetype k = 0; k + 1 < clicks.size(); k += 2)
        rig.page->TimelineClick(clicks[k], clicks[k + 1], k ? Qt::ControlModifier : Qt::NoModifier);
    // Both clicked effects are selected before anything moves.
    QCOMPARE(rig.seq().Selection().Count(), 2);
    if (dragTo) {
        // The drag starts from the column of the last click.
        for (int c = clicks[clicks.size() - 2]; c <= dragTo; ++c)
            rig.page->TimelineDrag(c);
    }
    rig.page->TimelineRelease();
    if (stretchTo) {
        rig.page->TimelineStretch(stretchTo);
        rig.page->TimelineRelease();
    }
    QCOMPARE(describe(rig.seq()), expected);
}

// Ctrl+click on a free cell adds the new effect to the selection, and undo and redo give back
// the selection each side of it.
void tst_TForm_Sequence::ctrlClickOnAnEmptyCellKeepsTheSelection()
{
    Rig rig;
    rig.place({makeEffect(2, 20)});
    // A plain click selects the existing effect on slot 2.
    rig.page->TimelineClick(21, 1);
    rig.page->TimelineRelease();
    // Ctrl on the free cell at slot 5, tenth 0, creates an effect there and adds it to the
    // selection.
    rig.page->TimelineClick(1, 4, Qt::ControlModifier);
    rig.page->TimelineRelease();
    QCOMPARE(describe(rig.seq()), (QStringList{"2:20+10@0", "5:0+10@0"}));
    QVERIFY(rig.seq().IsSelected(1));
    QVERIFY(rig.seq().IsSelected(2));
    rig.page->undoStack().undo();
    QCOMPARE(rig.seq().Selection().Count(), 1);
    QVERIFY(rig.seq().IsSelected(1));
    rig.page->undoStack().redo();
    QCOMPARE(rig.seq().Selection().Count(), 2);
}

void tst_TForm_Sequence::extendRefusesBadGroups_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("messages");
    const QString gap = QStringLiteral("Can only group contigus device !");
    const QString timing = QStringLiteral("Can only group same effect !");
    // Rows 1, 2, 4 hold the same Cut at 0; row 3 a longer one.
    QTest::newRow("slots 2, 3, 5") << QList<int>{1, 2, 4} << QStringList{gap};
    QTest::newRow("different timing") << QList<int>{2, 3} << QStringList{timing};
    QTest::newRow("both faults, one message each")
        << QList<int>{1, 3, 4} << QStringList{gap, timing};
}

void tst_TForm_Sequence::extendRefusesBadGroups()
{
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, messages);
    Rig rig;
    rig.place({makeEffect(2, 0), makeEffect(3, 0), makeEffect(4, 0, 20), makeEffect(5, 0)});
    const QStringList before = describe(rig.seq());
    // Every click is at column 1, tenth 0, where each row holds its effect.
    for (int k = 0; k < rows.size(); ++k)
        rig.page->TimelineClick(1, rows[k], k ? Qt::ControlModifier : Qt::NoModifier);
    rig.page->TimelineRelease();
    rig.page->ExtendEffect();
    QCOMPARE(rig.prompts.messages, messages);
    QCOMPARE(describe(rig.seq()), before);
    // A refused extend adds no undo step.
    QVERIFY(rig.page->undoStack().isClean());
}

void tst_TForm_Sequence::copyPasteAcrossSlots_data()
{
    QTest::addColumn<QList<int>>("extra"); // slot, start, duration, ...: the first is the target
    QTest::addColumn<QStringList>("expected"); // empty: refused, timeline unchanged
    QTest::addColumn<QString>("message");
    // Copied: the group on slots 1..3 at 0 (a 20-tenth effect on slot 2).
    const QStringList copied{"1:0+10@0", "2:0+20@0", "3:0+10@0"};
    // The group lands on slots 7 to 9 from 40, keeping its lengths, and replaces the target:
    // 7:40+10 appears only once.
    QTest::newRow("to slots 7..9 at 40")
        << QList<int>{7, 40, 10} << copied + QStringList{"7:40+10@0", "8:40+20@0", "9:40+10@0"}
        << QString();
    // From slot 15 the members would go to 15, 16 and 17.
    QTest::newRow("third lands beyond slot 16")
        << QList<int>{15, 0, 10} << QStringList{} << QStringLiteral("Paste out of range");
    // Slot 8's 20-tenth member would run from 85 to 104, past tenth 99.
    QTest::newRow("past the end of the sequence")
        << QList<int>{7, 85, 10} << QStringList{} << QStringLiteral("Paste out of range");
    // The effect at 8:35 covers 35 to 44, where slot 8's pasted member would start.
    QTest::newRow("on an existing effect") << QList<int>{7, 40, 10, 8, 35, 10} << QStringList{}
                                           << QStringLiteral("Can't Paste on existing effect");
    // 9:45 lies inside slot 9's pasted 40 to 49.
    QTest::newRow("runs into an effect") << QList<int>{7, 40, 10, 9, 45, 10} << QStringList{}
                                         << QStringLiteral("Time conflict with an existing effect");
}

void tst_TForm_Sequence::copyPasteAcrossSlots()
{
    QFETCH(QList<int>, extra);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);
    Rig rig;
    rig.place({makeEffect(1, 0), makeEffect(2, 0, 20), makeEffect(3, 0)});
    // The extra effects are added directly and made part of the saved state before the clicks.
    for (qsizetype k = 0; k + 2 < extra.size(); k += 3)
        rig.seq().Effects().Add(makeEffect(extra[k], extra[k + 1], extra[k + 2]));
    rig.page->undoStack().setClean();
    const QStringList before = describe(rig.seq());

    rig.page->TimelineClick(1, 0);
    rig.page->TimelineClick(1, 1, Qt::ControlModifier);
    rig.page->TimelineClick(1, 2, Qt::ControlModifier);
    rig.page->TimelineRelease();
    rig.page->Copy();
    QCOMPARE(rig.page->clipboardCount(), 3);
    QVERIFY(rig.page->action(QStringLiteral("MPaste"))->isEnabled());
    // Column start + 1 and row slot - 1 click the first extra effect, the paste target.
    rig.page->TimelineClick(extra[1] + 1, extra[0] - 1);
    rig.page->TimelineRelease();
    QVERIFY(rig.page->currentEffect() > 0);
    rig.page->Paste();

    if (expected.isEmpty()) {
        QCOMPARE(rig.prompts.messages, QStringList{message});
        QCOMPARE(describe(rig.seq()), before);
        return;
    }
    QVERIFY(rig.prompts.messages.isEmpty());
    QCOMPARE(rig.saveAs("pasted.seq").isEmpty(), false);
    QCOMPARE(rig.reloaded("pasted.seq"), expected);
    QCOMPARE(rig.seq().Selection().Count(), 3); // the target and the two added
    rig.page->undoStack().undo();
    QCOMPARE(describe(rig.seq()), before);
    // Undoing once empties the stack.
    QVERIFY(!rig.page->undoStack().canUndo()); // the paste was one step
}

void tst_TForm_Sequence::dropFromPalette_data()
{
    QTest::addColumn<int>("duration"); // of the palette item
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("accepted");
    // Slot 2 holds 20..29.
    QTest::newRow("free") << 15 << 1 << 1 << true;
    // Column 6 gives 5 to 19, ending next to 20; column 7 gives 6 to 20 and overlaps.
    QTest::newRow("touching the next") << 15 << 6 << 1 << true;
    QTest::newRow("runs into the next") << 15 << 7 << 1 << false;
    QTest::newRow("on an effect") << 15 << 21 << 1 << false;
    // Column 90 gives 89 to 103, past tenth 99; column 86 gives 85 to 99, the last fit.
    QTest::newRow("past the end") << 15 << 90 << 4 << false;
    QTest::newRow("last fitting place") << 15 << 86 << 4 << true;
    // These rows use 255 for a holding length: at 95 on an empty slot it is accepted, and at 0 it
    // lies before slot 2's 20.
    QTest::newRow("holding near the end") << 255 << 96 << 4 << true;
    QTest::newRow("holding before an effect") << 255 << 1 << 1 << false;
    // 300 is refused as too long for a timed effect, and so is 0.
    QTest::newRow("longer than a timed effect can be") << 300 << 1 << 4 << false;
    QTest::newRow("zero length") << 0 << 1 << 4 << false;
}

void tst_TForm_Sequence::dropFromPalette()
{
    QFETCH(int, duration);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(bool, accepted);
    Rig rig;
    rig.place({makeEffect(2, 20)});
    // The palette item's own slot, 9, is ignored; the drop takes its slot from the row.
    auto *item = makeEffect(9, 0, duration);
    item->setName(QStringLiteral("Wide"));
    item->setPreviewChannel(3);
    rig.page->palette().Add(item);
    const QByteArray saved = rig.saveAs("before.seq");
    // CanDrop and DropFromPalette must agree, and a refusal shows a message.
    QCOMPARE(rig.page->CanDrop(0, column, row), accepted);
    rig.page->DropFromPalette(0, column, row);
    QCOMPARE(rig.seq().Effects().Count(), accepted ? 2 : 1);
    QCOMPARE(rig.prompts.messages.isEmpty(), accepted);
    if (!accepted)
        return;
    const TEffect &dropped = *rig.seq().Effect(2);
    QCOMPARE(describe(dropped),
             QStringLiteral("%1:%2+%3@0").arg(row + 1).arg(column - 1).arg(duration));
    QCOMPARE(dropped.previewChannel(), 3);
    QCOMPARE(dropped.name(), QStringLiteral("No Name")); // a timeline copy carries no name
    QVERIFY(rig.seq().IsSelected(2));
    QCOMPARE(rig.undoAllAndSave("before.seq"), saved);
}

void tst_TForm_Sequence::durationBox_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("holdingAt"); // a holding effect on slot 1 from there; -1: none
    // The last effect ends at tenth 59 (50..59).
    QTest::newRow("longer") << 20 << 20 << -1;
    QTest::newRow("just after the last effect") << 6 << 6 << -1;
    QTest::newRow("below the last effect's end") << 5 << 10 << -1;
    QTest::newRow("zero") << 0 << 10 << -1;
    QTest::newRow("below an effect, a holding one elsewhere") << 5 << 10 << 20;
    // A holding effect from 70 must start inside the sequence: 8 seconds, 80 tenths, is accepted,
    // and 7 would end the sequence at its start and is refused.
    QTest::newRow("just after a holding effect's start") << 8 << 8 << 70;
    QTest::newRow("at a holding effect's start") << 7 << 10 << 70;
}

void tst_TForm_Sequence::durationBox()
{
    QFETCH(int, value);
    QFETCH(int, duration);
    QFETCH(int, holdingAt);
    Rig rig;
    rig.place({makeEffect(3, 50)});
    // The second place also resets the clean state.
    if (holdingAt >= 0)
        rig.place({makeEffect(1, holdingAt, Effects::HoldingDuration)});
    auto *box = rig.page->findChild<QSpinBox *>(QStringLiteral("SpSeqDuration"));
    QVERIFY(box);
    rig.page->SetSequenceDuration(value);
    QCOMPARE(rig.seq().Duration(), duration);
    QCOMPARE(box->value(), duration);
    // Ten columns per second plus one; 10 seconds gives 101.
    QCOMPARE(rig.page->grid()->columns(), duration * 10 + 1);
    // A refused value leaves the stack clean.
    QCOMPARE(rig.page->undoStack().isClean(), duration == 10);
    // Undo brings back 10, and does nothing when no step was made.
    rig.page->undoStack().undo();
    QCOMPARE(rig.seq().Duration(), 10);
}

// --- live preview --------------------------------------------------------------------------------

void tst_TForm_Sequence::livePreviewWritesChangedRegistersAndCancelRestores()
{
    // Two mixers, slots 1 and 2, are forced connected and their commands are logged.
    Rig rig(2);
    QVERIFY(rig.config->IsDeviceActive(1));
    QVERIFY(rig.config->IsDeviceActive(2));
    // Addresses 16 and 17 make the two one 2x1 group, so one click selects both.
    rig.place({makeEffect(1, 0, 10, 16), makeEffect(2, 0, 10, 17)});
    rig.page->activate();
    // Column 3 on row 0 lands inside slot 1's effect.
    rig.page->TimelineClick(3, 0);
    rig.page->TimelineRelease();
    QCOMPARE(rig.seq().Selection().Count(), 2);

    QStringList whileLive;
    int mode = -1;
    QList<QList<int>> lentWhileOpen;
    // Runs in place of the modal editor and returns the dialog result.
    rig.prompts.dialogs.push_back([&](QDialog *d) {
        auto *editor = static_cast<TEditEffectForm *>(d);
        mode = editor->Mode();
        // Taken while the editor is open, to see which slots the player was denied.
        lentWhileOpen = rig.player.lent;
        editor->SBDysplayClick(); // everything once
        // Cleared after the full send, so only the later changes are counted.
        rig.sent.clear();
        editor->findChild<QScrollBar *>(QStringLiteral("SBDuration"))->setValue(25);
        editor->SBTakeClick();
        whileLive = rig.sent;
        rig.sent.clear();
        editor->BCancelClick();
        return int(QDialog::Rejected);
    });
    rig.page->TimelineDblClick(0);
    QCOMPARE(mode, 3);
    // Only the duration and the take, on both members.
    QCOMPARE(whileLive, (QStringList{"1:25eD", "2:25eD", "1:1G", "2:1G"}));
    // Cancel: both devices get back what their effect says and the take they had.
    QVERIFY(rig.sent.contains(QStringLiteral("1:10eD")));
    QVERIFY(rig.sent.contains(QStringLiteral("2:10eD")));
    QVERIFY(rig.sent.contains(QStringLiteral("1:0G")));
    QVERIFY(rig.sent.contains(QStringLiteral("2:0G")));
    // The player keeps off both devices while the editor is open, and gets them back after.
    QCOMPARE(lentWhileOpen, (QList<QList<int>>{{1, 2}}));
    QCOMPARE(rig.player.lent, (QList<QList<int>>{{1, 2}, {}}));
    QCOMPARE(describe(rig.seq()), (QStringList{"1:0+10@16", "2:0+10@17"}));
    QVERIFY(rig.page->undoStack().isClean());

    // OK stores the edited content on every member, each keeping its place, in one step.
    rig.prompts.dialogs.push_back([](QDialog *d) {
        auto *editor = static_cast<TEditEffectForm *>(d);
        editor->findChild<QScrollBar *>(QStringLiteral("SBDuration"))->setValue(30);
        editor->BOkClick();
        return int(QDialog::Accepted);
    });
    // Saved before the OK edit, for the undo comparison.
    const QByteArray saved = rig.saveAs("before.seq");
    rig.page->TimelineRelease();
    rig.page->TimelineDblClick(1);
    // Both members are now 30 long and keep their own addresses.
    QCOMPARE(describe(rig.seq()), (QStringList{"1:0+30@16", "2:0+30@17"}));
    QCOMPARE(rig.undoAllAndSave("before.seq"), saved);
    rig.page->deactivate();
}

// --- files and prompts ---------------------------------------------------------------------------

void tst_TForm_Sequence::damagedFilesKeepThePage()
{
    Rig rig;
    rig.place({makeEffect(2, 20)});
    QFile bad(rig.path("bad.seq"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // A header this build doesn't accept, so loading must fail.
    bad.write("Version=Tzoba_9_9\r\nName of Sequence=x\r\nNumber of effect=1\r\n");
    bad.close();
    rig.prompts.fileNames.push_back(rig.path("bad.seq"));
    rig.page->OpenSequence();
    // Exactly one error, worded by InvalidFileMessage; the timeline and the name stay.
    QCOMPARE(rig.prompts.errors, QStringList{TSequence::InvalidFileMessage(rig.path("bad.seq"))});
    QCOMPARE(describe(rig.seq()), QStringList{"2:20+10@0"});
    QCOMPARE(rig.seq().Name(), QStringLiteral("No Name"));

    auto *item = makeEffect(1, 0);
    item->setName(QStringLiteral("Kept"));
    rig.page->palette().Add(item);
    rig.prompts.fileNames.push_back(rig.path("bad.seq"));
    // The same bad file as an effect list is refused as well, and the palette keeps its item.
    rig.page->LoadEffectList();
    QCOMPARE(rig.prompts.errors.size(), 2);
    QCOMPARE(rig.page->palette().Count(), 1);
    QCOMPARE(rig.page->palette().Items(0)->name(), QStringLiteral("Kept"));

    // A good file replaces the page and selects the first effect's group.
    rig.saveAs("good.seq");
    // The sequence was just saved, so New empties it without asking.
    rig.page->NewSequence();
    QCOMPARE(rig.seq().Effects().Count(), 0);
    rig.prompts.fileNames.push_back(rig.path("good.seq"));
    rig.page->OpenSequence();
    QCOMPARE(describe(rig.seq()), QStringList{"2:20+10@0"});
    // The name comes from the file's base name, and the first effect's group is selected.
    QCOMPARE(rig.seq().Name(), QStringLiteral("good"));
    QVERIFY(rig.seq().IsSelected(1));
}

void tst_TForm_Sequence::unsavedChangesAreAskedFor()
{
    Rig rig;
    // The click on a free cell of slot 1 creates an effect, an unsaved change.
    rig.page->TimelineClick(1, 0);
    rig.page->TimelineRelease();
    QCOMPARE(rig.seq().Effects().Count(), 1);
    // Answers are used in the order queued.
    rig.prompts.answers.push_back(false); // keep them
    rig.page->NewSequence();
    QCOMPARE(rig.prompts.erasing, // Enter keeps them
             QStringList{"The sequence has changes that are not saved. Discard them?"});
    // The question is the only message so far.
    QCOMPARE(rig.prompts.messages.size(), 1);
    QCOMPARE(rig.seq().Effects().Count(), 1);
    rig.saveAs("kept.seq");
    rig.page->NewSequence(); // saved: nothing to ask
    QCOMPARE(rig.prompts.messages.size(), 1);
    QCOMPARE(rig.seq().Effects().Count(), 0);
    QCOMPARE(rig.seq().Name(), QStringLiteral("No Name"));
}

// Every edit of the palette marks it unsaved: loading another effect list or closing the
// program asks first (Enter keeps the edits), and a save or a load clears the mark.
void tst_TForm_Sequence::paletteEditsAreAskedFor_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("items"); // the palette after the edit
    QTest::newRow("New Effect") << "new" << QStringList{"Fade", "Wipe"};
    QTest::newRow("Add Current Effect") << "add current" << QStringList{"Fade", "Wipe"};
    QTest::newRow("Rename") << "rename" << QStringList{"Wipe"};
    QTest::newRow("Delete") << "delete" << QStringList{};
    QTest::newRow("editing an item") << "edit" << QStringList{"Fade"};
}

void tst_TForm_Sequence::paletteEditsAreAskedFor()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, items);
    Rig rig;
    auto *fade = makeEffect(1, 0);
    fade->setName(QStringLiteral("Fade"));
    rig.page->palette().Add(fade);
    // Saved under "palette"; the file is then looked for as palette.ebx.
    rig.prompts.fileNames.push_back(rig.path("palette"));
    rig.page->SaveEffectList();
    const QString file = rig.path("palette.ebx");
    rig.prompts.fileNames.push_back(file);
    // Loading it makes the palette start out unmodified.
    rig.page->LoadEffectList(); // shown in the list
    QVERIFY(rig.page->canDiscard());
    QCOMPARE(rig.prompts.messages, QStringList{});

    auto *list = rig.page->findChild<QListWidget *>(QStringLiteral("VisualEffectListBox"));
    // The current row is the item that Rename, Delete and Edit act on.
    list->setCurrentRow(0);
    const auto acceptEditor = [](QDialog *d) {
        static_cast<TEditEffectForm *>(d)->BOkClick();
        return int(QDialog::Accepted);
    };
    if (edit == u"new") {
        // New Effect asks for a name and then opens the editor; the handlers are used in that
        // order.
        rig.prompts.dialogs = {answerName(QStringLiteral("Wipe")), acceptEditor};
        rig.page->NewEffect();
    } else if (edit == u"add current") {
        // For Add Current Effect, an effect on slot 2 is placed and then selected by a click at
        // column 1, row 1.
        rig.place({makeEffect(2, 0)});
        rig.page->TimelineClick(1, 1);
        rig.page->TimelineRelease();
        rig.prompts.dialogs = {answerName(QStringLiteral("Wipe"))};
        rig.page->AddCurrentEffect();
    } else if (edit == u"rename") {
        rig.prompts.dialogs = {answerName(QStringLiteral("Wipe"))};
        rig.page->RenamePaletteEffect();
    } else if (edit == u"delete") {
        rig.page->DeletePaletteEffect();
    } else {
        rig.prompts.dialogs = {acceptEditor};
        rig.page->EditPaletteEffect(0);
    }
    // Every queued handler was used.
    QVERIFY(rig.prompts.dialogs.empty());
    QVERIFY(rig.page->undoStack().isClean()); // only the palette changed
    QStringList names;
    for (int i = 0; i < rig.page->palette().Count(); ++i)
        names << rig.page->palette().Items(i)->name();
    QCOMPARE(names, items);

    const QString unsaved =
        QStringLiteral("The effect list has changes that are not saved. Discard them?");
    rig.prompts.answers = {false};
    rig.prompts.fileNames.push_back(file);
    // Keeping the edits leaves the queued file name unused, which the next check counts.
    rig.page->LoadEffectList(); // kept: nothing is loaded, no file asked for
    QCOMPARE(rig.page->palette().Count(), items.size());
    QCOMPARE(rig.prompts.fileNames.size(), size_t(1));
    rig.prompts.answers = {false};
    // The second question is the one closing the program would ask.
    QVERIFY(!rig.page->canDiscard()); // what closing the program asks
    QCOMPARE(rig.prompts.erasing, (QStringList{unsaved, unsaved}));

    rig.prompts.answers = {true};
    // The file name still queued from above is the one loaded.
    rig.page->LoadEffectList(); // given up: the file loads as saved
    QCOMPARE(rig.page->palette().Count(), 1);
    QCOMPARE(rig.page->palette().Items(0)->name(), QStringLiteral("Fade"));
    QVERIFY(rig.page->canDiscard());
    // Three questions were asked in all.
    QCOMPARE(rig.prompts.messages.size(), 3);
}

// Saving the file of the sequence that plays stops the show: asked first (Enter answers No),
// and No leaves the file and the show alone. Another file, or a show at rest, is not asked about.
void tst_TForm_Sequence::savingThePlayingSequenceAsksFirst_data()
{
    QTest::addColumn<bool>("playingThisFile");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("playing, No") << true << false << false;
    QTest::newRow("playing, Yes") << true << true << true;
    QTest::newRow("another file plays") << false << false << true;
}

void tst_TForm_Sequence::savingThePlayingSequenceAsksFirst()
{
    QFETCH(bool, playingThisFile);
    QFETCH(bool, answer);
    QFETCH(bool, written);
    Rig rig;
    // The page's file becomes show.seq.
    rig.saveAs("show.seq");
    TSequence playing;
    playing.setName(QStringLiteral("Opening"));
    playing.setFileName(rig.path(playingThisFile ? "show.seq" : "other.seq"));
    rig.player.playing = &playing;
    rig.player.saved.clear();
    // A click on a free cell makes a change, so saving has something to write.
    rig.page->TimelineClick(1, 0);
    rig.page->TimelineRelease();
    const QByteArray before = readAll(rig.path("show.seq"));

    rig.prompts.answers = {answer};
    rig.page->SaveSequence();
    const QStringList asked{
        QStringLiteral("'Opening' is playing: saving it stops the show. Save and stop?")};
    QCOMPARE(rig.prompts.messages, playingThisFile ? asked : QStringList{});
    // The question is asked in the form whose Enter answers No.
    QCOMPARE(rig.prompts.erasing, rig.prompts.messages);
    QCOMPARE(readAll(rig.path("show.seq")) != before, written);
    QCOMPARE(rig.player.saved, written ? QStringList{rig.path("show.seq")} : QStringList{});
    // The stack turns clean only when the file was written.
    QCOMPARE(rig.page->undoStack().isClean(), written);
}

// An edit mixing mixer and Duna effects, and a file name without a name, are refused; the
// timeline and the file stay as they were.
void tst_TForm_Sequence::refusedEditsAndSaves()
{
    Rig rig;
    TEffect *duna = makeEffect(2, 0);
    // Slot 2 is Duna; slot 1 keeps its default type, Rivo by the check below.
    duna->setDeviceType(Effects::Duna);
    rig.place({makeEffect(1, 0), duna});
    rig.page->TimelineClick(1, 0);
    rig.page->TimelineClick(1, 1, Qt::ControlModifier);
    rig.page->TimelineRelease();
    bool opened = false;
    // Marks the editor as opened; it must never run here.
    rig.prompts.dialogs.push_back([&](QDialog *) {
        opened = true;
        return int(QDialog::Accepted);
    });
    rig.page->TimelineDblClick(1);
    QVERIFY(!opened);
    QCOMPARE(rig.prompts.messages,
             QStringList{"Can only edit effects of the same device family together !"});
    QCOMPARE(rig.seq().Effect(1)->deviceType(), int(Effects::Rivo));
    QCOMPARE(rig.seq().Effect(2)->deviceType(), int(Effects::Duna));

    // A file name made of the extension alone.
    rig.prompts.fileNames.push_back(rig.path(".seq"));
    rig.page->SaveSequenceAs();
    QCOMPARE(rig.prompts.errors, QStringList{"A sequence file needs a name."});
    QVERIFY(!QFile::exists(rig.path(".seq")));
    QCOMPARE(rig.seq().Name(), QStringLiteral("No Name"));
    QVERIFY(rig.page->undoStack().isClean());

    // The same for the palette: a list without a name never loads again.
    const QString palette = rig.page->palette().FileName();
    rig.prompts.fileNames.push_back(rig.path(".ebx"));
    rig.page->SaveEffectList();
    QCOMPARE(rig.prompts.errors,
             (QStringList{"A sequence file needs a name.", "An effect list file needs a name."}));
    QVERIFY(!QFile::exists(rig.path(".ebx")));
    QCOMPARE(rig.page->palette().FileName(), palette);
}

// Del removes the palette's items while the palette has the focus, with nothing selected on the
// timeline, also when the item was chosen before the palette got the focus.
void tst_TForm_Sequence::eraseActsOnThePaletteItHasTheFocus()
{
    Rig rig;
    auto *item = makeEffect(1, 0);
    item->setName(QStringLiteral("Fade"));
    rig.page->palette().Add(item);
    auto *list = rig.page->findChild<QListWidget *>(QStringLiteral("VisualEffectListBox"));
    // The list widget is filled by hand to match the palette's item.
    list->addItem(QStringLiteral("Fade"));
    rig.page->show();
    rig.page->activateWindow();
    // Focus changes below need an active window.
    QVERIFY(QTest::qWaitForWindowActive(rig.page.get()));
    rig.page->grid()->setFocus();
    QTRY_VERIFY(rig.page->grid()->hasFocus());
    // The row is chosen while the grid still has the focus.
    list->setCurrentRow(0); // chosen while the timeline has the focus
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    // The Delete key goes to the focused list.
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(rig.page->palette().Count(), 0);
    QCOMPARE(list->count(), 0);
}

// --- the play page's timeline --------------------------------------------------------------------

void tst_TForm_Sequence::playTimelineSelectsGroupsAndViews()
{
    ScriptedPrompts prompts;
    TSequence seq;
    // A group on slots 3 and 4 from 10 to 29 with addresses 16 and 17, and a lone effect on slot 4
    // at 40.
    seq.Effects().Add(makeEffect(3, 10, 20, 16));
    seq.Effects().Add(makeEffect(4, 10, 20, 17));
    seq.Effects().Add(makeEffect(4, 40));
    PlayPanelTimeline timeline;
    // The height comes from sizeHint, so every row fits.
    timeline.resize(600, timeline.sizeHint().height());
    timeline.setSequence(&seq);
    // 10 seconds gives 101 columns.
    QCOMPARE(timeline.columns(), 101);

    // The grid geometry: a 20-pixel ruler, rows of 20, names 64 wide, columns of 10.
    const auto cell = timeline.cellAt(QPoint(64 + 10 * 15 + 3, 20 + 20 * 3 + 5));
    QVERIFY(cell);
    QCOMPARE(cell->column, 16);
    QCOMPARE(cell->row, 3);
    QVERIFY(!timeline.cellAt(QPoint(100, 10))); // the ruler is not the grid
    QCOMPARE(timeline.effectAt(QPoint(64 + 10 * 15 + 3, 20 + 20 * 3 + 5)), 2);

    // A click on one member selects the whole group, effects 1 and 2.
    timeline.CellClick(16, 2);
    QCOMPARE(timeline.selection(), (QList<int>{1, 2}));
    // Tenth 40 on slot 4 is the lone effect 3.
    timeline.CellClick(41, 3);
    QCOMPARE(timeline.selection(), QList<int>{3});
    timeline.CellClick(36, 3);
    QCOMPARE(timeline.selection(), QList<int>{3}); // an empty cell changes nothing

    int mode = -1;
    int duration = 0;
    prompts.dialogs.push_back([&](QDialog *d) {
        auto *editor = static_cast<TEditEffectForm *>(d);
        mode = editor->Mode();
        duration = editor->Effect().duration();
        return int(QDialog::Rejected);
    });
    // Every slot is reported as an extended Rivo.
    timeline.IsExtendedRivo = [](int) { return true; };
    // Tenth 11 on slot 4 is inside effect 2, which the double click then opens.
    timeline.CellClick(12, 3);
    timeline.CellDblClick();
    // The editor opens in mode 4, with the effect's 20-tenth duration and the extended effect set.
    QCOMPARE(mode, 4);
    QCOMPARE(duration, 20);
    QVERIFY(timeline.editor()->ExtEffect());
    QCOMPARE(seq.Selection().Count(), 0); // the played sequence's own selection is untouched
}

QTEST_MAIN(tst_TForm_Sequence)
#include "tst_tform_sequence.moc"
