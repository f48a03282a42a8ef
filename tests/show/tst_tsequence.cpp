/*
 * Tests TSequence: its file format and loading, the timeline queries, selection editing,
 * SameTiming and Assign. Times are in tenths of a second, effects are addressed by 1-based index
 * through Effect(i), and a query answers 0 when nothing matches. Most tests start from
 * buildTimeline, a fixed set of eight effects across slots 1, 2, 3 and 5. The query rows, the
 * selection checks and the deletion checks all trace through those effects. Load tests preload
 * effects so a failed load can be seen to leave the sequence untouched.
 */
#include "show/TEffect.h"
#include "show/TSequence.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace Effects;

namespace {

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // True only when the open succeeds and the whole buffer was written.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // The marker makes a failed read show up plainly in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Builds a heap effect on device slot `slot`, starting at `start` tenths for `duration` tenths, of
// kind Cut unless told otherwise.
TEffect *effect(int slot, int start, int duration, int kind = Cut)
{
    auto *e = new TEffect;
    e->setDevice(slot);
    e->setStartTime(start);
    e->setDuration(duration);
    e->setEffectKind(kind);
    return e;
}

// The timeline the query rows refer to; the sequence lasts 10 s (100 tenths).
void buildTimeline(TSequence &seq)
{
    seq.setDuration(10);
    seq.Effects().Add(effect(2, 0, 10));   // 1
    seq.Effects().Add(effect(2, 5, 10));   // 2 overlaps 1
    // Duration 255 is the holding case: the queries treat this effect as never ending.
    seq.Effects().Add(effect(2, 30, 255)); // 3 holding
    seq.Effects().Add(effect(1, 50, 20));  // 4
    seq.Effects().Add(effect(1, 50, 5));   // 5 same start as 4
    // Starts at tenth 100, the sequence's end, which FirstEffect and NextEffect leave out but
    // EffectAt still finds.
    seq.Effects().Add(effect(1, 100, 10)); // 6 starts at the end of the sequence
    seq.Effects().Add(effect(3, 20, 10));  // 7
    seq.Effects().Add(effect(5, 100, 10)); // 8 only effect of slot 5, at the end
}

} // namespace

class tst_TSequence : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every file path below lives in this folder, so its creation is checked first.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void emptySequence();
    void roundTrip();
    void load_data();
    void load();
    void failedLoadKeepsEffects();
    void loadClearsSelection();
    void queries_data();
    void queries();
    void endOfNonHoldingTimeline();
    void extremeTimesDoNotOverflow();
    void selection();
    void selectionNeighbours();
    void sameTiming_data();
    void sameTiming();
    void assign();

private:
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};

void tst_TSequence::emptySequence()
{
    TSequence seq;
    // A new sequence is named "No Name", lasts 10 seconds and, with no effects, has EndTime and
    // LastEffect 0.
    QCOMPARE(seq.Name(), QString("No Name"));
    QCOMPARE(seq.Duration(), 10);
    QCOMPARE(seq.EndTime(), 0);
    QCOMPARE(seq.LastEffect(), 0);
    seq.setName("Intro");
    seq.setFileName(path("empty.seq"));
    QVERIFY(seq.SaveToFile());
    // Header lines are written even with no effects, each ended by CR LF, with the version tag
    // first.
    QCOMPARE(readAll(seq.FileName()),
             QByteArray("Version=Tzoba_2_0\r\nName of Sequence=Intro\r\n"
                        "Duration of Sequence=10\r\nNumber of effect=0\r\n"));
    // With no file name, saving fails and gives a reason.
    seq.setFileName(QString());
    QString error;
    QVERIFY(!seq.SaveToFile(&error));
    QVERIFY(!error.isEmpty());
}

void tst_TSequence::roundTrip()
{
    TSequence seq;
    buildTimeline(seq);
    seq.setName(u"Главная"_qs); // names and paths outside Latin-1 come back whole
    seq.setDuration(95);
    seq.setFileName(m_dir.filePath(u"шоу.seq"_qs));
    // A non-default kind and parameter show that every field survives, not just the defaults.
    seq.Effect(3)->setEffectKind(DoublePip);
    seq.Effect(3)->set(TEffect::ParamR, 17);
    // The name survives even though it holds '=' and characters outside Latin-1.
    seq.Effect(4)->setName(u"Fade=in 淡入"_qs);
    QVERIFY(seq.SaveToFile());

    TSequence back;
    back.setFileName(seq.FileName());
    QVERIFY(back.LoadFromFile());
    QCOMPARE(back.Name(), u"Главная"_qs);
    QCOMPARE(back.Duration(), 95);
    QCOMPARE(back.Version(), QString("Tzoba_2_0"));
    QCOMPARE(back.Effects().Count(), seq.Effects().Count());
    for (int i = 1; i <= seq.Effects().Count(); ++i) {
        QCOMPARE(back.Effect(i)->name(), seq.Effect(i)->name());
        // Every field from Device up to FieldCount is compared through the generic getter.
        for (int f = TEffect::Device; f < TEffect::FieldCount; ++f)
            QCOMPARE(back.Effect(i)->get(TEffect::Field(f)), seq.Effect(i)->get(TEffect::Field(f)));
    }
}

void tst_TSequence::load_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kind1"); // kind of effect 1, -1 when none

    // Version 1 files name the effect count with another key and still load.
    QTest::newRow("version 1")
        << QByteArray("Version=Tzoba_1_0\r\nName of Sequence=Old\r\nDuration of Sequence=20\r\n"
                      "Nombre d'effet=1\r\n1 Effect Type=14\r\n1 Param K=3\r\n")
        << true << 20 << 1 << int(StopHolding);
    // A missing duration loads as 0 and is not a failure.
    QTest::newRow("missing duration is 0")
        << QByteArray("Version=Tzoba_2_0\r\nName of Sequence=S\r\nNumber of effect=1\r\n"
                      "1 Effect Type=4\r\n")
        << true << 0 << 1 << int(Pip);
    QTest::newRow("unreadable duration is 0")
        << QByteArray("Version=Tzoba_2_0\r\nName of Sequence=S\r\nDuration of Sequence=x\r\n")
        << true << 0 << 0 << -1;
    // Failing rows expect the untouched state: the default duration 10 and the two preloaded
    // effects.
    QTest::newRow("missing name")
        << QByteArray("Version=Tzoba_2_0\r\nDuration of Sequence=20\r\nNumber of effect=0\r\n")
        << false << 10 << 2 << -1;
    QTest::newRow("unknown version tag")
        << QByteArray("Version=Tzoba_3_0\r\nName of Sequence=S\r\n") << false << 10 << 2 << -1;
    // A count that does not read as a plain number refuses the whole file.
    QTest::newRow("damaged count")
        << QByteArray("Version=Tzoba_2_0\r\nName of Sequence=S\r\nDuration of Sequence=20\r\n"
                      "Number of effect=1e9\r\n")
        << false << 10 << 2 << -1;
}

void tst_TSequence::load()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, duration);
    QFETCH(int, count);
    QFETCH(int, kind1);
    TSequence seq;
    // Two preloaded effects and the default duration let failing rows show that nothing changed.
    seq.Effects().Add(effect(1, 0, 10)); // what a failed load must leave in place
    seq.Effects().Add(effect(1, 10, 10));
    seq.setFileName(path("load.seq"));
    QVERIFY(writeFile(seq.FileName(), text));
    QString error;
    QCOMPARE(seq.LoadFromFile(&error), ok);
    if (!ok)
        QCOMPARE(error, seq.FileName() + " Not a valid sequence file");
    QCOMPARE(seq.Duration(), duration);
    QCOMPARE(seq.Effects().Count(), count);
    if (kind1 >= 0)
        QCOMPARE(seq.Effect(1)->effectKind(), kind1);
}

void tst_TSequence::failedLoadKeepsEffects()
{
    TSequence seq;
    buildTimeline(seq);
    seq.setName("Kept");
    seq.setFileName(path("nothing-here.seq"));
    QVERIFY(!seq.LoadFromFile());
    // A missing file leaves the effects and the name as they were.
    QCOMPARE(seq.Effects().Count(), 8);
    QCOMPARE(seq.Name(), QString("Kept"));
}

// The selection refers to effects of the timeline: replacing the timeline must not leave it
// pointing at deleted effects (AddressSanitizer reports any use).
void tst_TSequence::loadClearsSelection()
{
    TSequence seq;
    buildTimeline(seq);
    seq.setFileName(path("sel.seq"));
    QVERIFY(seq.SaveToFile());
    seq.Select(2);
    seq.Select(5);
    QVERIFY(seq.LoadFromFile());
    // Loading replaces the timeline and empties the selection.
    QCOMPARE(seq.Selection().Count(), 0);
    // With an empty selection, setting its start moves nothing, so effect 2 keeps its start 5.
    seq.SetSelectionStart(7);
    QCOMPARE(seq.Effect(2)->startTime(), 5);

    seq.Select(3);
    // Deleting a selected effect also drops it from the selection.
    seq.DeleteEffect(3);
    QCOMPARE(seq.Selection().Count(), 0);
    QCOMPARE(seq.Effects().Count(), 7);
}

void tst_TSequence::queries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("expected");

    QTest::newRow("EffectAt overlap gives the later") << "EffectAt" << 2 << 7 << 2;
    QTest::newRow("EffectAt before the overlap") << "EffectAt" << 2 << 3 << 1;
    // Effect 2 covers tenths 5 to 14; its end, 15, is excluded.
    QTest::newRow("EffectAt end excluded") << "EffectAt" << 2 << 15 << 0;
    QTest::newRow("EffectAt holding start") << "EffectAt" << 2 << 30 << 3;
    QTest::newRow("EffectAt holding never ends") << "EffectAt" << 2 << 5000 << 3;
    // Effects 4 and 5 both start at 50, so at 52 both cover and the later one in the list, 5,
    // wins.
    QTest::newRow("EffectAt same start, later in list") << "EffectAt" << 1 << 52 << 5;
    QTest::newRow("EffectAt longer one after the short ends") << "EffectAt" << 1 << 60 << 4;
    // Effect 6 covers 100 to 109 even though the sequence ends at 100.
    QTest::newRow("EffectAt last tenth") << "EffectAt" << 1 << 109 << 6;
    QTest::newRow("EffectAt other slot") << "EffectAt" << 4 << 0 << 0;
    QTest::newRow("FirstEffect") << "FirstEffect" << 2 << 0 << 1;
    QTest::newRow("FirstEffect tie is first in list") << "FirstEffect" << 1 << 0 << 4;
    QTest::newRow("FirstEffect ignores the end") << "FirstEffect" << 5 << 0 << 0;
    QTest::newRow("NextEffect") << "NextEffect" << 2 << 1 << 2;
    // A start equal to `t` counts, so NextEffect at 5 gives effect 2.
    QTest::newRow("NextEffect at a start") << "NextEffect" << 2 << 5 << 2;
    QTest::newRow("NextEffect holding") << "NextEffect" << 2 << 6 << 3;
    QTest::newRow("NextEffect none left") << "NextEffect" << 2 << 31 << 0;
    QTest::newRow("NextEffect ignores the end") << "NextEffect" << 1 << 51 << 0;
    // At 30 effects 1 and 2 have started and 2 ends later, at 15; at 31 effect 3 has started as
    // well, with its holding end at 285.
    QTest::newRow("PreviousEffect latest end") << "PreviousEffect" << 2 << 30 << 2;
    QTest::newRow("PreviousEffect holding ends at 285") << "PreviousEffect" << 2 << 31 << 3;
    QTest::newRow("PreviousEffect strictly before") << "PreviousEffect" << 2 << 5 << 1;
    QTest::newRow("PreviousEffect none") << "PreviousEffect" << 2 << 0 << 0;
    // Effects 4 and 5 both started at 50; 4 ends later, at 70, against 55.
    QTest::newRow("PreviousEffect longer wins") << "PreviousEffect" << 1 << 51 << 4;
    QTest::newRow("LastEffect") << "LastEffect" << 0 << 0 << 3;
    // The holding last effect makes EndTime its start, 30.
    QTest::newRow("EndTime of a holding last") << "EndTime" << 0 << 0 << 30;
}

void tst_TSequence::queries()
{
    QFETCH(QString, query);
    QFETCH(int, slot);
    QFETCH(int, t);
    QFETCH(int, expected);
    TSequence seq;
    buildTimeline(seq);
    // Starts at -1 so a misspelt query name fails the comparison.
    int got = -1;
    if (query == "EffectAt")
        got = seq.EffectAt(slot, t);
    else if (query == "FirstEffect")
        got = seq.FirstEffect(slot);
    else if (query == "NextEffect")
        got = seq.NextEffect(slot, t);
    else if (query == "PreviousEffect")
        got = seq.PreviousEffect(slot, t);
    else if (query == "LastEffect")
        got = seq.LastEffect();
    else if (query == "EndTime")
        got = seq.EndTime();
    QCOMPARE(got, expected);
}

void tst_TSequence::endOfNonHoldingTimeline()
{
    TSequence seq;
    buildTimeline(seq);
    // Removing the holding effect shifts the later effects down by one index.
    seq.DeleteEffect(3);
    // Effect 6 before the deletion; it ends at 110 like the later effect of slot 5.
    QCOMPARE(seq.LastEffect(), 5);
    // The last effect ends at 110, and EndTime gives the last tenth it covers, 109.
    QCOMPARE(seq.EndTime(), 109);
}

// A damaged file can hold any 32-bit start, duration and sequence length (UBSan checks sums).
void tst_TSequence::extremeTimesDoNotOverflow()
{
    // Sums of these bounds overflow int, so each query below must avoid the plain sum or clamp it.
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    TSequence seq;
    seq.setDuration(Max);
    seq.Effects().Add(effect(1, Max, Max));
    seq.Effects().Add(effect(1, Min, Min));
    QCOMPARE(seq.EffectAt(1, Max), 1);
    QCOMPARE(seq.FirstEffect(1), 2);
    QCOMPARE(seq.NextEffect(1, 0), 1);
    QCOMPARE(seq.PreviousEffect(1, Max), 0); // effect 2 ends below 0
    QCOMPARE(seq.LastEffect(), 1);
    QCOMPARE(seq.EndTime(), Max);
    seq.Select(1);
    seq.Select(2);
    // From the clamped end of effect 2 the next effect of slot 1 is effect 2 itself.
    QCOMPARE(seq.NextAfterSelection(), 2);
    QCOMPARE(seq.PreviousBeforeSelection(), 0);
}

void tst_TSequence::selection()
{
    TSequence seq;
    buildTimeline(seq);
    // With nothing selected, the selection reports start 0, duration 10 and no holding.
    QCOMPARE(seq.SelectionStart(), 0);
    QCOMPARE(seq.SelectionDuration(), 10);
    QVERIFY(!seq.SelectionHolding());

    seq.Select(7); // slot 3
    seq.Select(3); // slot 2, holding
    // Selecting an effect twice, or an index out of range such as 0 or 99, adds nothing.
    seq.Select(7); // once only
    seq.Select(1); // slot 2
    seq.Select(4); // slot 1
    seq.Select(0);
    seq.Select(99);
    QCOMPARE(seq.Selection().Count(), 4);
    QVERIFY(seq.IsSelected(7) && !seq.IsSelected(2) && !seq.IsSelected(0));
    // 20 is the start of effect 7, the first one selected, even though effect 1 starts earlier at
    // 0.
    QCOMPARE(seq.SelectionStart(), 20);

    seq.SortSelection(); // by slot, equal slots in selection order
    QList<TEffect *> order;
    for (int j = 0; j < seq.Selection().Count(); ++j)
        order << seq.Selection().Items(j);
    // Sorted by slot: 4 (slot 1), then 3 and 1 (slot 2, in selection order), then 7 (slot 3).
    QCOMPARE(order, (QList<TEffect *>{seq.Effect(4), seq.Effect(3), seq.Effect(1), seq.Effect(7)}));

    seq.Unselect(4);
    // With effect 4 gone, holding effect 3 heads the sorted selection.
    QVERIFY(seq.SelectionHolding());
    seq.SetSelectionStart(40);
    seq.SetSelectionDuration(12);
    for (int i : {3, 1, 7}) {
        QCOMPARE(seq.Effect(i)->startTime(), 40);
        QCOMPARE(seq.Effect(i)->duration(), 12);
    }
    // Start and duration apply only to the selected effects; effect 4 keeps 50.
    QCOMPARE(seq.Effect(4)->startTime(), 50);
    seq.ClearSelection();
    QCOMPARE(seq.Selection().Count(), 0);
    // Clearing the selection deletes no effect.
    QCOMPARE(seq.Effects().Count(), 8);
}

void tst_TSequence::selectionNeighbours()
{
    TSequence seq;
    seq.setDuration(100);
    seq.Effects().Add(effect(1, 10, 10)); // 1 selected
    seq.Effects().Add(effect(2, 10, 10)); // 2 selected
    seq.Effects().Add(effect(1, 40, 10)); // 3
    seq.Effects().Add(effect(2, 25, 10)); // 4 starts earliest after the selection
    seq.Effects().Add(effect(1, 0, 8));   // 5 ends at 8
    seq.Effects().Add(effect(2, 2, 7));   // 6 ends at 9: latest before the selection
    seq.Select(1);
    seq.Select(2);
    // The selection covers 10 to 19; effect 4 starts at 25, earlier than effect 3 at 40.
    QCOMPARE(seq.NextAfterSelection(), 4);
    // Effect 6 ends at 9, later than effect 5 at 8, both before the selection's start at 10.
    QCOMPARE(seq.PreviousBeforeSelection(), 6);
    seq.ClearSelection();
    QCOMPARE(seq.NextAfterSelection(), 0);
}

void tst_TSequence::sameTiming_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("same"); // after changing `field` of the second effect

    QTest::newRow("identical") << -1 << true;
    QTest::newRow("family") << int(TEffect::DeviceType) << false;
    QTest::newRow("kind") << int(TEffect::EffectKind) << false;
    QTest::newRow("duration") << int(TEffect::Duration) << false;
    QTest::newRow("start") << int(TEffect::StartTime) << false;
    // The slot and the picture-in-picture position are not part of the timing comparison.
    QTest::newRow("slot does not count") << int(TEffect::Device) << true;
    QTest::newRow("window does not count") << int(TEffect::PipHpos) << true;
}

void tst_TSequence::sameTiming()
{
    QFETCH(int, field);
    QFETCH(bool, same);
    std::unique_ptr<TEffect> a(effect(1, 30, 20, Pip));
    std::unique_ptr<TEffect> b(effect(1, 30, 20, Pip));
    if (field >= 0)
        b->set(TEffect::Field(field), 1);
    QCOMPARE(TSequence::SameTiming(*a, *b), same);
}

void tst_TSequence::assign()
{
    TSequence source;
    buildTimeline(source);
    source.setName("Src");
    source.setDuration(33);
    source.setFileName("/shows/src.seq");
    source.Effect(2)->setName("Named");
    source.Select(1);

    TSequence target;
    target.Effects().Add(effect(9, 0, 1));
    target.Assign(source);
    QCOMPARE(target.Name(), QString("Src"));
    QCOMPARE(target.Duration(), 33);
    QCOMPARE(target.FileName(), QString("/shows/src.seq"));
    // Assign appends the 8 copied effects after the one target already had, giving 9.
    QCOMPARE(target.Effects().Count(), 9); // existing effect kept
    QCOMPARE(target.Selection().Count(), 0);
    QCOMPARE(target.Effect(3)->name(), QString("No Name"));
    // Source effect 3, the holding one, lands at target index 4 as a separate object with the same
    // duration.
    QCOMPARE(target.Effect(4)->duration(), 255);
    QVERIFY(target.Effect(4) != source.Effect(3));

    target.Assign(target); // doubles instead of growing forever
    // Assigning a sequence to itself copies its 9 effects once, giving 18.
    QCOMPARE(target.Effects().Count(), 18);
}

QTEST_GUILESS_MAIN(tst_TSequence)
#include "tst_tsequence.moc"
