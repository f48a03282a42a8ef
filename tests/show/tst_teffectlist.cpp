/*
 * Tests TEffectList: saving and loading effect list files as CRLF-ended name=value lines, reading
 * both file versions, rejecting bad headers, and the owning and referring modes. Each case writes
 * into one QTemporaryDir, which initTestCase checks is usable and which is removed with the test
 * object. distinctEffect gives every field a value unique to its seed, so a round trip that drops
 * or swaps a field fails the compare. load_data rows pair raw file text with the expected result,
 * count and one probed field of effect 1, where field -1 means no probe.
 */
#include "show/NameValueList.h"
#include "show/TEffect.h"
#include "show/TEffectList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Effects;

namespace {

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // Succeeds only if the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // On failure returns a marker text instead of an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// An effect with every integer field set to a value of its own (seed apart from its neighbours).
TEffect *distinctEffect(int family, int kind, int seed)
{
    // The caller owns the effect; the tests hand it to an owning list's Add.
    auto *e = new TEffect;
    for (int f = TEffect::Device; f < TEffect::FieldCount; ++f)
        e->set(TEffect::Field(f), seed * 100 + f);
    // The family is set before the kind, which is read by family.
    e->setDeviceType(family);
    e->setEffectKind(kind);
    e->setDetach(seed % 2);
    // Animations are set after the kind, which would otherwise rewrite them. Both stay in 0..15.
    e->setOpen(seed % 16);
    e->setClose((seed + 5) % 16);
    // The non-ASCII letters check that effect names keep their text through save and load.
    e->setName(QStringLiteral("Effect %1 = \u00e9t\u00e9").arg(seed));
    return e;
}

} // namespace

class tst_TEffectList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void roundTripKeepsEveryField();
    void savedLines();
    void load_data();
    void load();
    void failedLoadLeavesListEmpty();
    void saveFailures();
    void ownership();

private:
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    // QTemporaryDir deletes the directory and its files when the test object is destroyed.
    QTemporaryDir m_dir;
};

void tst_TEffectList::roundTripKeepsEveryField()
{
    TEffectList list;
    // A name outside Latin-1 is lost by any 8-bit write, so the round trip checks the file's text
    // encoding.
    list.setName(u"Стена show"_qs); // outside Latin-1
    list.setFileName(path("all.ebx"));
    int seed = 1;
    // One Rivo effect for every internal kind code, each with its own seed.
    for (int kind = 0; kind < KindCodeCount; ++kind)
        list.Add(distinctEffect(Rivo, kind, seed++));
    for (int kind : {Cut, Fading, Title, ShadowTitle, StopHolding})
        list.Add(distinctEffect(Duna, kind, seed++));
    list.Add(new TEffect); // defaults
    QString error;
    QVERIFY2(list.SaveToFile(&error), qPrintable(error));

    TEffectList back;
    back.setFileName(list.FileName());
    QVERIFY2(back.LoadFromFile(&error), qPrintable(error));
    QCOMPARE(back.Name(), u"Стена show"_qs);
    // Saving always writes the version 2 tag.
    QCOMPARE(back.Version(), QString("Tzoba_2_0"));
    QCOMPARE(back.Count(), list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const TEffect &a = *list.Items(i);
        const TEffect &b = *back.Items(i);
        QCOMPARE(b.name(), a.name());
        for (int f = TEffect::Device; f < TEffect::FieldCount; ++f)
            QCOMPARE(b.get(TEffect::Field(f)), a.get(TEffect::Field(f)));
    }
    // Saving what was loaded gives the same file.
    back.setFileName(path("again.ebx"));
    // Loading then saving must give a byte-identical file, so nothing is reordered or reformatted.
    QVERIFY(back.SaveToFile());
    QCOMPARE(readAll(path("again.ebx")), readAll(path("all.ebx")));
}

void tst_TEffectList::savedLines()
{
    TEffectList list;
    list.setName("Empty");
    list.setFileName(path("empty.ebx"));
    // Even an empty list writes the version, the name and a count of 0, each line ending in CRLF.
    QVERIFY(list.SaveToFile());
    QCOMPARE(
        readAll(list.FileName()),
        QByteArray("Version=Tzoba_2_0\r\nName of Effect List=Empty\r\nNumber of effect=0\r\n"));

    auto *pip = new TEffect;
    pip->setName("Corner");
    pip->setEffectKind(Pip);
    pip->setStartTime(-5);
    list.Add(pip);
    NameValueList lines;
    // WriteEffects appends the count and then each effect's lines, with keys prefixed by the
    // 1-based effect number. The key order differs from field order: Effect Adress and Detach
    // follow Duration, and Param S follows Param J.
    list.WriteEffects(lines);
    const QStringList expected{"Number of effect=1", "1 Effect Name=Corner",
                               "1 Device=1",         "1 Device Type=0",
                               "1 Effect Type=4", // the catalogue index, not the internal code 12
                               "1 Preview Chanel=1", "1 Start Time=-5",
                               "1 Duration Time=10", "1 Effect Adress=0",
                               "1 Detach=0",         "1 Pip Hpos=128",
                               "1 Pip Vpos=128",     "1 Pip Size=128",
                               "1 Pip H Size=128",   "1 Pip Hmp=128",
                               "1 Pip Vmp=128",      "1 Pip Hms=255",
                               "1 Pip Vms=255",      "1 Option=0",
                               "1 Param I=0",        "1 Param J=0",
                               "1 Param S=0",        "1 Param K=128",
                               "1 Param L=128",      "1 Param M=128",
                               "1 Param N=128",      "1 Param O=128",
                               "1 Param P=128",      "1 Param Q=255",
                               "1 Param R=255",      "1 Open=0",
                               "1 Close=0",          "1 Open Duration=5",
                               "1 Close Duration=5"};
    QCOMPARE(lines.lines(), expected);
}

void tst_TEffectList::load_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("count");
    // One probe: field of effect 1 (or of the last effect with probeLast).
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("value");

    const QByteArray v1 = "Version=Tzoba_1_0\r\nName of Effect List=Old\r\n";
    const QByteArray v2 = "Version=Tzoba_2_0\r\nName of Effect List=New\r\n";
    // A version 1 file decodes 14 as Stop Holding; version 2 decodes it as Double PIP.
    QTest::newRow("v1 14 is Stop Holding")
        << v1 + "Number of effect=1\r\n1 Effect Type=14\r\n"
        << true << 1 << int(TEffect::EffectKind) << int(StopHolding);
    QTest::newRow("v2 14 is Double PIP") << v2 + "Number of effect=1\r\n1 Effect Type=14\r\n"
                                         << true << 1 << int(TEffect::EffectKind) << int(DoublePip);
    // Version 1 does not read Param K, so it keeps the default 128.
    QTest::newRow("v1 has no Param K") << v1 + "Number of effect=1\r\n1 Param K=5\r\n"
                                       << true << 1 << int(TEffect::ParamK) << 128;
    QTest::newRow("v2 reads Param K") << v2 + "Number of effect=1\r\n1 Param K=5\r\n"
                                      << true << 1 << int(TEffect::ParamK) << 5;
    // The French count key is accepted, and effect lines may come in any order.
    QTest::newRow("French count key") << v1 + "Nombre d'effet=2\r\n2 Device=9\r\n1 Device=4\r\n"
                                      << true << 2 << int(TEffect::Device) << 4;
    // With both count keys present, the English count of 1 is used even though the French key
    // comes first.
    QTest::newRow("English count wins") << v2 + "Nombre d'effet=3\r\nNumber of effect=1\r\n"
                                        << true << 1 << int(TEffect::Device) << 1;
    // Without a count key no effect is read, yet the load still succeeds.
    QTest::newRow("no count key reads nothing") << v2 + "1 Device=4\r\n" << true << 0 << -1 << 0;
    // Open=12 is kept although PIP would reset it, because file values are applied after the
    // kind's adjustment.
    QTest::newRow("file animations win over the fix-up")
        << v2 + "Number of effect=1\r\n1 Open=12\r\n1 Effect Type=4\r\n"
        << true << 1 << int(TEffect::Open) << 12;
    // Effect Type 1 is Fading, and its adjustment sets Close to 1.
    QTest::newRow("fix-up applies without animation lines")
        << v2 + "Number of effect=1\r\n1 Effect Type=1\r\n"
        << true << 1 << int(TEffect::Close) << 1;
    // The Device Type line comes after Effect Type, yet index 4 is read as Duna's Stop Holding, so
    // the family is applied before the kind.
    QTest::newRow("Duna kind needs Device Type first")
        << v2 + "Number of effect=1\r\n1 Effect Type=4\r\n1 Device Type=1\r\n"
        << true << 1 << int(TEffect::EffectKind) << int(StopHolding);
    QTest::newRow("keys in any case") << v2 + "NUMBER OF EFFECT=1\r\n1 pip hpos=7\r\n"
                                      << true << 1 << int(TEffect::PipHpos) << 7;
    QTest::newRow("lf line ends")
        << QByteArray("Version=Tzoba_2_0\nName of Effect List=x\nNumber of effect=1\n1 Option=3\n")
        << true << 1 << int(TEffect::Option) << 3;
    // An unparseable value leaves the default of 10, and later lines are still read.
    QTest::newRow("bad number keeps default")
        << v2 + "Number of effect=1\r\n1 Duration Time=ten\r\n1 Device=3\r\n"
        << true << 1 << int(TEffect::Duration) << 10;
    // On load, 257 is rejected and the default stays. The setter instead keeps the low byte.
    QTest::newRow("byte field out of range keeps default")
        << v2 + "Number of effect=1\r\n1 Device Type=257\r\n"
        << true << 1 << int(TEffect::DeviceType) << 0;
    // The count may exceed the described effects; effects 2 and 3 get defaults.
    QTest::newRow("count beyond the described effects")
        << v2 + "Number of effect=3\r\n1 Device=5\r\n"
        << true << 3 << int(TEffect::Device) << 5;
    // A missing or empty list name fails the load.
    QTest::newRow("missing list name")
        << QByteArray("Version=Tzoba_2_0\r\nNumber of effect=0\r\n") << false << 0 << -1 << 0;
    QTest::newRow("empty list name")
        << QByteArray("Version=Tzoba_2_0\r\nName of Effect List=\r\n") << false << 0 << -1 << 0;
    QTest::newRow("unknown version")
        << QByteArray("Version=Tzoba_3_0\r\nName of Effect List=x\r\n") << false << 0 << -1 << 0;
    QTest::newRow("no version") << QByteArray("Name of Effect List=x\r\n") << false << 0 << -1 << 0;
    QTest::newRow("count not a number") << v2 + "Number of effect=many\r\n"
                                        << false << 0 << -1 << 0;
    QTest::newRow("count empty") << v2 + "Number of effect=\r\n" << false << 0 << -1 << 0;
    QTest::newRow("count negative") << v2 + "Number of effect=-1\r\n" << false << 0 << -1 << 0;
    // One above MaxEffectCount is rejected, like a count that does not fit in 32 bits.
    QTest::newRow("count above the cap")
        << v2 + "Number of effect=" + QByteArray::number(TEffectList::MaxEffectCount + 1) + "\r\n"
        << false << 0 << -1 << 0;
    QTest::newRow("count beyond 32 bits") << v2 + "Number of effect=99999999999\r\n"
                                          << false << 0 << -1 << 0;
}

void tst_TEffectList::load()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, count);
    QFETCH(int, field);
    QFETCH(int, value);
    TEffectList list;
    list.setFileName(path("load.ebx"));
    QVERIFY(writeFile(list.FileName(), text));
    QString error;
    QCOMPARE(list.LoadFromFile(&error), ok);
    QCOMPARE(list.Count(), count);
    if (!ok)
        QCOMPARE(error, list.FileName() + " Not a valid effect file");
    if (field >= 0)
        QCOMPARE(list.Items(0)->get(TEffect::Field(field)), value);
    // Effects the count asks for but the file does not describe: defaults, no name.
    for (int i = 1; i < count; ++i) {
        // Skips effects that have lines in the text, found by their "N " prefix.
        if (text.contains(QByteArray::number(i + 1) + " "))
            continue;
        QCOMPARE(list.Items(i)->name(), QString());
        QCOMPARE(list.Items(i)->device(), 1);
        QCOMPARE(list.Items(i)->duration(), 10);
    }
}

void tst_TEffectList::failedLoadLeavesListEmpty()
{
    TEffectList list;
    list.setFileName(path("good.ebx"));
    list.Add(new TEffect);
    list.setName("Good");
    QVERIFY(list.SaveToFile());
    // Reloading into the same list replaces its contents: the count stays 1 rather than 2.
    QVERIFY(list.LoadFromFile());
    QCOMPARE(list.Count(), 1);

    list.setFileName(path("missing.ebx"));
    QString error;
    QVERIFY(!list.LoadFromFile(&error));
    QVERIFY(!error.isEmpty());
    // A failed load leaves the list empty, not holding its earlier effects.
    QCOMPARE(list.Count(), 0);
}

void tst_TEffectList::saveFailures()
{
    TEffectList list;
    // An empty file name and a path in a missing folder must both fail and report an error.
    list.setFileName(QString());
    QString error;
    QVERIFY(!list.SaveToFile(&error));
    QVERIFY(!error.isEmpty());
    list.setFileName(path("no/such/folder/x.ebx"));
    error.clear();
    QVERIFY(!list.SaveToFile(&error));
    QVERIFY(!error.isEmpty());
}

// Run under AddressSanitizer: a referring list that deleted its effects, or an owning one that
// did not, shows up as a double free or a leak.
void tst_TEffectList::ownership()
{
    auto owner = std::make_unique<TEffectList>();
    {
        // A referring list holds pointers owned by owner; its Delete and Clear must not free them.
        TEffectList refs(TEffectList::RefersToEffects);
        for (int i = 0; i < 3; ++i)
            refs.Add(owner->Items(owner->Add(new TEffect)));
        refs.Delete(0);
        refs.Clear();
        NameValueList lines;
        lines.append("Number of effect", "2");
        // A referring list refuses to read effects, since new effects would have no owner, and
        // stays empty.
        QVERIFY(!refs.ReadEffects(lines, FormatVersion2)); // nobody would own them
        QCOMPARE(refs.Count(), 0);
    }
    QCOMPARE(owner->Count(), 3);
    owner->Items(2)->setDevice(5);
    // Extract removes the effect without freeing it, so kept outlives the owner and is deleted
    // here.
    TEffect *kept = owner->Extract(2);
    owner->Delete(0);
    QCOMPARE(owner->Count(), 1);
    owner.reset();
    QCOMPARE(kept->device(), 5);
    delete kept;
}

QTEST_GUILESS_MAIN(tst_TEffectList)
#include "tst_teffectlist.moc"
