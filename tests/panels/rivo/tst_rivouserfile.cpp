/*
 * Checks the mixer panel's customisation file and its logo timing file through their read and
 * write functions, in temporary folders. sample() builds a customisation whose values are all
 * distinct and off their defaults. expectedNames() rebuilds the file's line names and numbering,
 * and edited() changes or drops one line of a NameValueList so that a single fault can be fed to
 * fromList. The tables then check four things: the values a new customisation writes, which bad
 * lines reject the whole file, which fall back to a default, and which files never load. The last
 * cases cover how the timing file is read or repaired.
 */
#include "panels/rivo/RivoUserFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// The mixer panel's customisation file and logo timing file, read and written in a temporary
// folder.
class tst_RivoUserFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newValues_data();
    void newValues();
    void keyNumbers();
    void keyOrder();
    void roundTrip();
    void rejected_data();
    void rejected();
    void fallbacks_data();
    void fallbacks();
    void hostileFiles_data();
    void hostileFiles();
    void duplicateAndLongValues();
    void logoTiming_data();
    void logoTiming();
    void logoTimingUnwritable();
};

namespace {

// Every numeric value of a key, so the sample can give each its own value.
constexpr std::array<quint32 RivoEffectKey::*, 25> KeyParameters{
    &RivoEffectKey::EFFDUR,    &RivoEffectKey::EFFPA,     &RivoEffectKey::EFFPB,
    &RivoEffectKey::EFFPC,     &RivoEffectKey::EFFPD,     &RivoEffectKey::EFFPE,
    &RivoEffectKey::EFFPF,     &RivoEffectKey::EFFPG,     &RivoEffectKey::EFFPH,
    &RivoEffectKey::EFFPI,     &RivoEffectKey::EFFPJ,     &RivoEffectKey::EFFPS,
    &RivoEffectKey::EFFOPT,    &RivoEffectKey::EFFPK,     &RivoEffectKey::EFFPL,
    &RivoEffectKey::EFFPM,     &RivoEffectKey::EFFPN,     &RivoEffectKey::EFFPO,
    &RivoEffectKey::EFFPP,     &RivoEffectKey::EFFPQ,     &RivoEffectKey::EFFPR,
    &RivoEffectKey::EFFOPEN,   &RivoEffectKey::EFFOPNDUR, &RivoEffectKey::EFFCLOSE,
    &RivoEffectKey::EFFCLSDUR,
};

// A customisation in which no value is its "New" value or its reading fallback, and no two
// values are alike, so a value read into the wrong field or not read at all shows.
RivoCustomisation sample()
{
    RivoCustomisation c;
    c.Port = QStringLiteral("COM10");
    for (int i = 0; i < RivoCustomisation::InputCount; ++i)
        c.inputNames[i] = QStringLiteral("Cam %1").arg(i + 1);
    c.inputNames[6] = QStringLiteral("Régie");
    c.inputNames[7] = QStringLiteral("Longer than ten"); // as a file from elsewhere may hold
    for (int i = 0; i < RivoCustomisation::FrameLogoCount; ++i)
        c.frameLogoNames[i] = QStringLiteral("Pic %1").arg(i);
    c.ButtonEffect = 4;
    for (int k = 0; k < RivoCustomisation::KeyCount; ++k) {
        RivoEffectKey &key = c.keys[k];
        // (k + 6) % 15 keeps effect numbers in 0..14, the range that reading keeps; 15 reads back
        // as 0.
        key.NumEffByNumKey = quint32((k + 6) % 15);
        for (size_t f = 0; f < KeyParameters.size(); ++f)
            key.*KeyParameters[f] = quint32(1000 + 100 * k + int(f));
        key.EFFECT_OPEN_DISABLED = QStringLiteral("RadioButton_Open%1").arg(k + 2);
    }
    // The top 32-bit value must come back whole.
    c.keys[11].EFFCLSDUR = 4294967295u;
    const std::array olds{&RivoCustomisation::OLD_DUR_,   &RivoCustomisation::OLD_EFFPC_,
                          &RivoCustomisation::OLD_EFFPD_, &RivoCustomisation::OLD_EFFPM_,
                          &RivoCustomisation::OLD_EFFPN_, &RivoCustomisation::OLD_EFFOPT_};
    for (size_t o = 0; o < olds.size(); ++o)
        for (int i = 0; i < RivoCustomisation::ToggleKeyCount; ++i)
            (c.*olds[o])[i] = quint32(5000 + 10 * int(o) + i);
    for (int i = 0; i < RivoCustomisation::AudioCount; ++i)
        c.audioNames[i] = QStringLiteral("Mic %1").arg(i + 1);
    c.outputNames = {QStringLiteral("Stage"), QStringLiteral("Booth")};
    return c;
}

// The names a customisation file holds, line by line, built from the file's rules.
QStringList expectedNames()
{
    QStringList names{QStringLiteral("VERSION_INI_FILE"), QStringLiteral("Port")};
    for (int n = 1; n <= 8; ++n)
        names << QStringLiteral("CallNameInput%1").arg(n);
    // FrAndLo9..23 name store codes 0..14: FrAndLo9 is None and FrAndLo12 is Logo 1.
    for (int n = 9; n <= 23; ++n)
        names << QStringLiteral("FrAndLo%1").arg(n);
    names << QStringLiteral("ButtonEffect");
    const QString keyValueNames =
        QStringLiteral("NumEffByNumKey EFFDUR EFFPA EFFPB EFFPC EFFPD EFFPE EFFPF EFFPG EFFPH "
                       "EFFPI EFFPJ EFFPS EFFOPT EFFPK EFFPL EFFPM EFFPN EFFPO EFFPP EFFPQ EFFPR "
                       "EFFOPEN EFFOPNDUR EFFCLOSE EFFCLSDUR EFFECT_OPEN_DISABLED");
    const QStringList keyValues = keyValueNames.split(u' ');
    // Each key takes 28 numbers, 27 names then a gap. Key 1 spans 24..50, key 2 starts at 52, and
    // the twelfth runs 332..358.
    int number = 24;
    for (int key = 0; key < 12; ++key) {
        for (const QString &value : keyValues)
            names << value + QString::number(number++);
        ++number; // each key leaves its last number unused
    }
    for (const char *old :
         {"OLD_DUR_", "OLD_EFFPC_", "OLD_EFFPD_", "OLD_EFFPM_", "OLD_EFFPN_", "OLD_EFFOPT_"})
        for (int n = 1; n <= 6; ++n)
            names << QLatin1String(old) + QString::number(n);
    for (int n = 1; n <= 8; ++n)
        names << QStringLiteral("AUDIO%1").arg(n);
    names << QStringLiteral("OUTPUT1") << QStringLiteral("OUTPUT2");
    return names;
}

// The list with one key's value replaced, or with its line removed.
NameValueList edited(NameValueList list, const QString &name, const QString &value, bool remove)
{
    // An empty name returns the list as it is, which the untouched row relies on.
    if (name.isEmpty())
        return list;
    const int i = list.indexOfName(name);
    if (remove)
        list.removeAt(i);
    else
        list.setValueAt(i, value);
    return list;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // True only when the whole buffer was written.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty, which the timing test compares against.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void tst_RivoUserFile::newValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    const auto row = [](const char *name, const char *value) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(value);
    };
    // Values a default RivoCustomisation writes, under the names expectedNames() numbers.
    row("VERSION_INI_FILE", "V0006");
    row("Port", "COM1");
    row("CallNameInput1", "Input 1");
    row("CallNameInput8", "Input 8");
    row("FrAndLo9", "None");
    row("FrAndLo10", "Frame 1");
    row("FrAndLo11", "Frame 2");
    row("FrAndLo12", "Logo 1");
    row("FrAndLo19", "Logo 8");
    row("FrAndLo20", "Frame 3");
    row("FrAndLo23", "Frame 6");
    row("ButtonEffect", "1");
    // Key 1 (numbers 24..50): Cut, 2 s, and the parameters every key starts with.
    row("NumEffByNumKey24", "0");
    row("EFFDUR25", "20");
    row("EFFPA26", "128");
    row("EFFPD29", "128");
    row("EFFPG32", "255");
    row("EFFPH33", "255");
    row("EFFPI34", "0");
    row("EFFPJ35", "0");
    row("EFFPS36", "128");
    row("EFFOPT37", "0");
    row("EFFPK38", "128");
    row("EFFPR45", "128");
    row("EFFOPEN46", "0");
    row("EFFOPNDUR47", "10");
    row("EFFCLOSE48", "0");
    row("EFFCLSDUR49", "10");
    row("EFFECT_OPEN_DISABLED50", "");
    row("NumEffByNumKey52", "1"); // key 2, Fade
    row("EFFDUR53", "20");
    row("NumEffByNumKey80", "2"); // key 3, Title, held
    row("EFFDUR81", "255");
    row("NumEffByNumKey164", "5"); // key 6, PiP Fade
    row("EFFDUR165", "255");
    row("NumEffByNumKey192", "4"); // key 101, PiP
    row("EFFDUR193", "255");
    row("NumEffByNumKey248", "4");  // key 103
    row("NumEffByNumKey276", "14"); // key 104, Double PiP
    row("EFFDUR277", "255");
    row("NumEffByNumKey332", "14"); // key 106
    row("EFFPG340", "255");
    row("EFFCLSDUR357", "10");
    row("OLD_DUR_1", "15");
    row("OLD_DUR_6", "15");
    row("OLD_EFFPC_1", "128");
    row("OLD_EFFOPT_6", "128");
    row("AUDIO1", "Audio 1");
    row("AUDIO8", "Audio 8");
    row("OUTPUT1", "Output 1");
    row("OUTPUT2", "Output 2");
}

void tst_RivoUserFile::newValues()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Rivo_USR.ini"));
    // A default customisation, saved and then read back line by line.
    QVERIFY(RivoCustomisation().save(path));
    NameValueList file;
    QVERIFY(file.loadFromFile(path));
    const int i = file.indexOfName(name);
    QVERIFY2(i >= 0, qPrintable(name));
    QCOMPARE(file.valueAt(i), value);
}

void tst_RivoUserFile::keyNumbers()
{
    // Positions 0..5 are keys 1..6 and positions 6..11 are keys 101..106; any other position gives
    // 0.
    QCOMPARE(RivoCustomisation::keyNumber(0), 1);
    QCOMPARE(RivoCustomisation::keyNumber(5), 6);
    QCOMPARE(RivoCustomisation::keyNumber(6), 101);
    QCOMPARE(RivoCustomisation::keyNumber(11), 106);
    QCOMPARE(RivoCustomisation::keyNumber(12), 0);
    QCOMPARE(RivoCustomisation::keyNumber(-1), 0);
    // keyPosition undoes keyNumber for every position and gives -1 for any number that is not a
    // key.
    for (int position = 0; position < RivoCustomisation::KeyCount; ++position)
        QCOMPARE(RivoCustomisation::keyPosition(RivoCustomisation::keyNumber(position)), position);
    for (int notAKey : {0, 7, 100, 107})
        QCOMPARE(RivoCustomisation::keyPosition(notAKey), -1);
}

void tst_RivoUserFile::keyOrder()
{
    const QStringList expected = expectedNames();
    // The effect block's bounds as the file has always numbered them.
    QCOMPARE(expected.at(26), QStringLiteral("NumEffByNumKey24"));
    // 26 names come first: the version, Port, 8 input names, 15 FrAndLo names and ButtonEffect.
    QCOMPARE(expected.at(26 + 26), QStringLiteral("EFFECT_OPEN_DISABLED50"));
    QCOMPARE(expected.at(26 + 27), QStringLiteral("NumEffByNumKey52"));
    // 12 keys of 27 names end at EFFECT_OPEN_DISABLED358, and the OLD_ block follows.
    QCOMPARE(expected.at(26 + 12 * 27 - 1), QStringLiteral("EFFECT_OPEN_DISABLED358"));
    QCOMPARE(expected.at(26 + 12 * 27), QStringLiteral("OLD_DUR_1"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.kvr"));
    QVERIFY(sample().save(path));
    NameValueList file;
    QVERIFY(file.loadFromFile(path));
    QStringList written;
    for (int i = 0; i < file.count(); ++i)
        written << file.nameAt(i);
    QCOMPARE(written, expected);
}

void tst_RivoUserFile::roundTrip()
{
    const RivoCustomisation original = sample();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.kvr"));
    QString error;
    QVERIFY2(original.save(path, &error), qPrintable(error));
    // The file begins with the version line and the port, each ending in CR LF.
    QVERIFY(readFile(path).startsWith("VERSION_INI_FILE=V0006\r\nPort=COM10\r\n"));

    const std::optional<RivoCustomisation> loaded = RivoCustomisation::load(path);
    QVERIFY(loaded);
    QCOMPARE(loaded->toList().lines(), original.toList().lines()); // names the first difference
    QVERIFY(*loaded == original);
}

void tst_RivoUserFile::rejected_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("untouched") << QString() << QString() << false << true;
    // Only V0006 is read; any other version rejects the whole file.
    QTest::newRow("V0005") << "VERSION_INI_FILE"
                           << "V0005" << false << false;
    QTest::newRow("version missing") << "VERSION_INI_FILE" << QString() << true << false;
    QTest::newRow("Port missing") << "Port" << QString() << true << false;
    // COM0 and COM11 are refused, while COM3 and the sample's COM10 are read.
    QTest::newRow("Port COM11") << "Port"
                                << "COM11" << false << false;
    QTest::newRow("Port COM0") << "Port"
                               << "COM0" << false << false;
    QTest::newRow("Port COM3") << "Port"
                               << "COM3" << false << true;
    QTest::newRow("CallNameInput8 missing") << "CallNameInput8" << QString() << true << false;
    QTest::newRow("FrAndLo23 missing") << "FrAndLo23" << QString() << true << false;
    // Audio names are not required: a missing one falls back to its default instead.
    QTest::newRow("AUDIO1 missing") << "AUDIO1" << QString() << true << true;
}

void tst_RivoUserFile::rejected()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, remove);
    QFETCH(bool, accepted);
    // sample().toList() is a full valid list, so the edit is its only fault.
    const auto read = RivoCustomisation::fromList(edited(sample().toList(), name, value, remove));
    QCOMPARE(read.has_value(), accepted);
    // An accepted port must be taken exactly as written.
    if (accepted && name == u"Port")
        QCOMPARE(read->Port, value);
}

void tst_RivoUserFile::fallbacks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("expected");
    // Set rows replace a value and drop rows remove its line. Numbers are read strictly: a letter,
    // a sign or a leading blank gives the fallback, as does anything past 4294967295, and -1 for
    // EFFPJ falls to 0.
    const auto set = [](const char *row, const char *name, const char *value,
                        const char *expected) {
        QTest::newRow(row) << QString::fromLatin1(name) << QString::fromLatin1(value) << false
                           << QString::fromLatin1(expected);
    };
    const auto drop = [](const char *row, const char *name, const char *expected) {
        QTest::newRow(row) << QString::fromLatin1(name) << QString() << true
                           << QString::fromLatin1(expected);
    };
    set("EFFDUR non-numeric", "EFFDUR25", "fast", "15");
    set("EFFDUR signed", "EFFDUR53", "+20", "15");
    set("EFFDUR with a blank", "EFFDUR81", " 20", "15");
    set("EFFPR beyond 32 bits", "EFFPR45", "4294967296", "128");
    set("EFFPA at 32 bits", "EFFPA26", "4294967295", "4294967295");
    set("EFFPJ negative", "EFFPJ35", "-1", "0");
    // A dropped parameter reads as its fallback, which need not match the New value: EFFPG32 is
    // written 255 in a new file but reads back as 128 when missing.
    drop("EFFPG missing", "EFFPG32", "128");
    drop("EFFPI missing", "EFFPI34", "0");
    drop("EFFOPT missing", "EFFOPT37", "0");
    drop("EFFOPEN missing", "EFFOPEN46", "0");
    drop("EFFOPNDUR missing", "EFFOPNDUR47", "10");
    drop("EFFCLOSE missing", "EFFCLOSE48", "0");
    drop("EFFCLSDUR of key 106 missing", "EFFCLSDUR357", "10");
    drop("EFFECT_OPEN_DISABLED missing", "EFFECT_OPEN_DISABLED50", "");
    set("ButtonEffect 9", "ButtonEffect", "9", "0");
    set("ButtonEffect 7", "ButtonEffect", "7", "0");
    set("ButtonEffect 6", "ButtonEffect", "6", "6");
    // ButtonEffect is kept in 0..6; 7, 9 or a missing line give 0.
    drop("ButtonEffect missing", "ButtonEffect", "0");
    set("NumEffByNumKey 15", "NumEffByNumKey52", "15", "0");
    set("NumEffByNumKey 14", "NumEffByNumKey80", "14", "14");
    // OLD_DUR_ falls back to 15, and OLD_EFFPC_ and OLD_EFFOPT_ fall back to 128.
    drop("OLD_DUR_3 missing", "OLD_DUR_3", "15");
    set("OLD_EFFPC_1 non-numeric", "OLD_EFFPC_1", "x", "128");
    drop("OLD_EFFOPT_6 missing", "OLD_EFFOPT_6", "128");
    set("AUDIO2 empty", "AUDIO2", "", "Audio 2");
    // Empty or missing audio and output names take their default text.
    drop("AUDIO8 missing", "AUDIO8", "Audio 8");
    set("OUTPUT1 empty", "OUTPUT1", "", "Output 1");
    drop("OUTPUT2 missing", "OUTPUT2", "Output 2");
    // An empty name costs only itself: the others of the file are kept.
    set("CallNameInput3 empty", "CallNameInput3", "", "Input 3");
    set("FrAndLo9 empty", "FrAndLo9", "", "None");
    set("FrAndLo12 empty", "FrAndLo12", "", "Logo 1");
    set("input name of 16 characters", "CallNameInput1", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP");
}

void tst_RivoUserFile::fallbacks()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, remove);
    QFETCH(QString, expected);
    const NameValueList base = sample().toList();
    const auto read = RivoCustomisation::fromList(edited(base, name, value, remove));
    QVERIFY(read);
    // Only the edited value differs from the sample.
    NameValueList want = base;
    // The expected list is the sample with only this name's value set to the fallback, so a change
    // to any other line fails.
    want.setValueAt(want.indexOfName(name), expected);
    QCOMPARE(read->toList().lines(), want.lines());
}

void tst_RivoUserFile::hostileFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QByteArray noise(256 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same noise on every run.
    QRandomGenerator random(7);
    for (char &c : noise)
        c = char(random.bounded(256));
    const QByteArray header = "VERSION_INI_FILE=V0006\r\nPort=COM1\r\n";
    QTest::newRow("binary noise") << noise;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("NULs and separators") << QByteArray(4096, '\0') + "==\r\n=\n\r\r\n=V0006";
    // A header alone still lacks the required names, so it is refused.
    QTest::newRow("header only") << header;
    QTest::newRow("noise after the header") << header + noise;
}

void tst_RivoUserFile::hostileFiles()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.kvr"));
    QVERIFY(writeFile(path, content));
    // The file, a directory path and a missing file must each give no customisation.
    QVERIFY(!RivoCustomisation::load(path));
    QVERIFY(!RivoCustomisation::load(dir.path()));
    QVERIFY(!RivoCustomisation::load(dir.filePath(QStringLiteral("missing.kvr"))));
}

void tst_RivoUserFile::duplicateAndLongValues()
{
    QStringList lines = sample().toList().lines();
    const QString longName(1'000'000, u'x');
    // A million-character AUDIO1 value must be read whole.
    lines[lines.indexOf(QStringLiteral("AUDIO1=Mic 1"))] = QStringLiteral("AUDIO1=") + longName;
    lines.prepend(QStringLiteral("buttoneffect=2")); // an earlier line of a name counts
    // Later lines for Port and the version are ignored, so COM11 and V0005 do not reject the file.
    lines << QStringLiteral("Port=COM11") << QStringLiteral("VERSION_INI_FILE=V0005");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.kvr"));
    QVERIFY(writeFile(path, lines.join(QStringLiteral("\r\n")).toLatin1()));

    const auto read = RivoCustomisation::load(path);
    QVERIFY(read);
    QCOMPARE(read->Port, QStringLiteral("COM10"));
    // The lowercase name was matched to ButtonEffect, so names are compared without regard to
    // case.
    QCOMPARE(read->ButtonEffect, 2);
    QCOMPARE(read->audioNames[0], longName);
}

void tst_RivoUserFile::logoTiming_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("tempo");
    QTest::addColumn<bool>("doubler");
    QTest::addColumn<bool>("repaired");
    // Where Tempo is missing or not a positive number, the read gives 240 with no doubler, even
    // when the file set the doubler. The file is then rewritten as just Tempo=240.
    QTest::newRow("missing file") << false << QByteArray() << 240 << false << true;
    QTest::newRow("empty file") << true << QByteArray() << 240 << false << true;
    QTest::newRow("Tempo 0") << true << QByteArray("Tempo=0\r\nTempsDoublerEDSEBLMODE2=1\r\n")
                             << 240 << false << true;
    QTest::newRow("Tempo negative") << true << QByteArray("Tempo=-5\r\n") << 240 << false << true;
    QTest::newRow("Tempo non-numeric")
        << true << QByteArray("Tempo=fast\r\n") << 240 << false << true;
    QTest::newRow("no Tempo") << true << QByteArray("TempsDoublerEDSEBLMODE2=1\r\n") << 240 << false
                              << true;
    // LF line ends: a needless rewrite would change them.
    QTest::newRow("Tempo 300, doubler 1")
        << true << QByteArray("Tempo=300\nTempsDoublerEDSEBLMODE2=1\n") << 300 << true << false;
    // The name tempo matches in any case, and TRUE counts as set just as 1 does; yes and 0 do not.
    QTest::newRow("Tempo 1, doubler TRUE")
        << true << QByteArray("tempo=1\r\nTempsDoublerEDSEBLMODE2=TRUE\r\n") << 1 << true << false;
    QTest::newRow("doubler 0") << true << QByteArray("Tempo=45\r\nTempsDoublerEDSEBLMODE2=0\r\n")
                               << 45 << false << false;
    QTest::newRow("doubler yes") << true
                                 << QByteArray("Tempo=45\r\nTempsDoublerEDSEBLMODE2=yes\r\n") << 45
                                 << false << false;
    // A missing doubler line alone is no reason to rewrite the file.
    QTest::newRow("no doubler") << true << QByteArray("Tempo=500\r\n") << 500 << false << false;
}

void tst_RivoUserFile::logoTiming()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(int, tempo);
    QFETCH(bool, doubler);
    QFETCH(bool, repaired);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Rivo_LOGO.ini"));
    if (exists)
        QVERIFY(writeFile(path, content));

    const RivoLogoTiming timing = RivoLogoTiming::loadOrRepair(path);
    QCOMPARE(timing.Tempo, tempo);
    QCOMPARE(timing.TempsDoublerEDSEBLMODE2, doubler);
    // Good files keep their bytes, line ends included; repaired ones hold only the Tempo line.
    QCOMPARE(readFile(path), repaired ? QByteArray("Tempo=240\r\n") : content);
}

void tst_RivoUserFile::logoTimingUnwritable()
{
    QTemporaryDir dir;
    // The folder does not exist, so the repair cannot write there.
    const QString path = dir.filePath(QStringLiteral("no such folder/Rivo_LOGO.ini"));
    const RivoLogoTiming timing = RivoLogoTiming::loadOrRepair(path);
    QCOMPARE(timing.Tempo, 240);
    QVERIFY(!timing.TempsDoublerEDSEBLMODE2);
    // No file is left at the path.
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(tst_RivoUserFile)
#include "tst_rivouserfile.moc"
