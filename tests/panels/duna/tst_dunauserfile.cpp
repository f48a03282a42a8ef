/*
 * Checks DunaCustomisation and DunaLogoRate by writing and reading real files in a QTemporaryDir.
 * DunaCustomisation holds 26 keyed names: eight input labels, eight audio labels and ten slot
 * names. Saving writes one name=value line per key in key order, which NameValueList reads back.
 * Loading returns a value only when every key is found, so a caller replaces its names only with a
 * whole file. Other tests cover the defaults, the bounded accessors, the ten-character label rule,
 * and the logo rate file's repair to 240.
 */
#include "panels/duna/DunaUserFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

// The Duna-range panel's customisation file and storing rate file, read and written in a
// temporary folder.
class tst_DunaUserFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultFile_data();
    void defaultFile();
    void keyOrder();
    void roundTrip();
    void acceptance_data();
    void acceptance();
    void hostileFiles_data();
    void hostileFiles();
    void defaultsAndNew();
    void boundedAccess();
    void labelRule_data();
    void labelRule();
    void logoRate_data();
    void logoRate();
    void logoRateUnwritable();
};

namespace {

// Names in which no value is a default and no two are alike, several outside Latin-1, one with
// the separator in it and one with blanks around it, so that a value read into the wrong key,
// cut at "=" or trimmed shows.
DunaCustomisation sample()
{
    // Keys 1 to 8 map to inputLabels, 9 to 16 to audioLabels and 17 to 26 to slotNames, as
    // value(9) and setValue(18) confirm below.
    DunaCustomisation c;
    for (int i = 0; i < 8; ++i) {
        c.inputLabels[size_t(i)] = QStringLiteral("Cam %1").arg(i + 1);
        c.audioLabels[size_t(i)] = QStringLiteral("Mic %1").arg(i + 1);
    }
    for (int i = 0; i < 10; ++i)
        c.slotNames[size_t(i)] = QStringLiteral("Pic %1").arg(i);
    c.inputLabels[1] = QStringLiteral("Сцена");
    c.inputLabels[2] = QStringLiteral("舞台 2");
    c.inputLabels[3] = QStringLiteral("🎬 Régie");
    // An '=' inside a value must survive both save and load.
    c.audioLabels[4] = QStringLiteral("a=b");
    // Leading and trailing blanks must survive as well.
    c.audioLabels[7] = QStringLiteral(" Pupitre ");
    c.slotNames[9] = QStringLiteral("Λογότυπο");
    return c;
}

// The names the file holds, line by line, built from the file's rules.
QStringList expectedNames()
{
    // Keys 1 to 16 share one prefix and 17 to 26 another, and each name ends in its own key
    // number, so the slots start at FrAndLo17.
    QStringList names;
    for (int n = 1; n <= 16; ++n)
        names << QStringLiteral("CallNameInputAudio%1").arg(n);
    for (int n = 17; n <= 26; ++n)
        names << QStringLiteral("FrAndLo%1").arg(n);
    return names;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A short write counts as failure, so no row runs against a truncated file.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray noise(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Seeded, so each noise row is the same on every run.
    QRandomGenerator random(seed);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

} // namespace

// The default names are Input n and Audio n, then None and Frame for slots 0 and 1, then Logo 1 to
// 8 for the rest.
void tst_DunaUserFile::defaultFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("1") << "CallNameInputAudio1"
                       << "Input 1";
    QTest::newRow("8") << "CallNameInputAudio8"
                       << "Input 8";
    QTest::newRow("9") << "CallNameInputAudio9"
                       << "Audio 1";
    QTest::newRow("16") << "CallNameInputAudio16"
                        << "Audio 8";
    QTest::newRow("17") << "FrAndLo17"
                        << "None";
    QTest::newRow("18") << "FrAndLo18"
                        << "Frame";
    QTest::newRow("19") << "FrAndLo19"
                        << "Logo 1";
    QTest::newRow("26") << "FrAndLo26"
                        << "Logo 8";
}

void tst_DunaUserFile::defaultFile()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duna_USR.ini"));
    // The defaults are saved and read back with the generic list reader, so this check does not
    // depend on load().
    QVERIFY(DunaCustomisation().save(path));
    NameValueList file;
    QVERIFY(file.loadFromFile(path));
    const int i = file.indexOfName(name);
    QVERIFY2(i >= 0, qPrintable(name));
    QCOMPARE(file.valueAt(i), value);
}

void tst_DunaUserFile::keyOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.kvd"));
    QVERIFY(sample().save(path));
    NameValueList file;
    QVERIFY(file.loadFromFile(path));
    QStringList written;
    for (int i = 0; i < file.count(); ++i)
        written << file.nameAt(i);
    QCOMPARE(written, expectedNames());
    for (int key = 1; key <= 26; ++key)
        QCOMPARE(DunaCustomisation::keyName(key), expectedNames().at(key - 1));
    // Every line ends in CR LF, the last included.
    const QByteArray bytes = readFile(path);
    // 26 CRLF and 26 LF together mean no bare LF and a line end after the last line.
    QCOMPARE(bytes.count("\r\n"), 26);
    QCOMPARE(bytes.count('\n'), 26);
    // Slot 9's non-Latin name is written last, as UTF-8.
    QVERIFY(bytes.endsWith("FrAndLo26=Λογότυπο\r\n"));
}

void tst_DunaUserFile::roundTrip()
{
    const DunaCustomisation original = sample();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.kvd"));
    QString error;
    QVERIFY2(original.save(path, &error), qPrintable(error));
    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.isValidUtf8());
    QVERIFY(bytes.contains(QStringLiteral("CallNameInputAudio3=舞台 2\r\n").toUtf8()));

    const std::optional<DunaCustomisation> loaded = DunaCustomisation::load(path);
    QVERIFY(loaded);
    // Comparing the line lists first makes a failure print the first differing line, which the
    // equality below would not.
    QCOMPARE(loaded->toList().lines(), original.toList().lines()); // names the first difference
    QVERIFY(*loaded == original);

    // Saving what was read gives the same bytes.
    QVERIFY(loaded->save(path));
    QCOMPARE(readFile(path), bytes);
}

void tst_DunaUserFile::acceptance_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("defaulted"); // the key that reads as its default name, 0 for none
    // The sample's lines in key order, so line key - 1 belongs to that key.
    const QStringList full = sample().toList().lines();
    QTest::newRow("all 26") << full << true << 0;
    for (int key : {1, 8, 9, 16, 18, 26}) {
        QStringList missing = full;
        missing.removeAt(key - 1);
        // A missing key refuses the whole file.
        QTest::addRow("key %d missing", key) << missing << false << 0;
        // An empty name costs only itself: the other 25 are kept.
        QStringList empty = full;
        empty[key - 1] = DunaCustomisation::keyName(key) + u'=';
        QTest::addRow("key %d empty", key) << empty << true << key;
        QStringList noSeparator = full;
        // A line without '=' does not count as the key, so the file is refused as if the key were
        // missing.
        noSeparator[key - 1] = DunaCustomisation::keyName(key);
        QTest::addRow("key %d without =", key) << noSeparator << false << 0;
    }
    QStringList blank = full;
    // A single blank is kept as a value, not trimmed to empty and defaulted.
    blank[4] = QStringLiteral("CallNameInputAudio5= ");
    QTest::newRow("a blank is a value") << blank << true << 0;
    QStringList shuffled = full;
    std::reverse(shuffled.begin(), shuffled.end());
    QTest::newRow("any order") << shuffled << true << 0;
    QStringList lower = full;
    // Lower-cases only the name and keeps the value, showing that names match in any case.
    for (QString &line : lower)
        line = line.section(u'=', 0, 0).toLower() + u'=' + line.section(u'=', 1);
    QTest::newRow("names in another case") << lower << true << 0;
    // Unknown sections, extra names such as FrAndLo27 and empty lines are ignored.
    QTest::newRow("other lines around")
        << (QStringList{QStringLiteral("[duna]"), QStringLiteral("Port=COM1")} + full +
            QStringList{QString(), QStringLiteral("FrAndLo27=extra")})
        << true << 0;
    // The first line of a name counts: an empty one in front hides a good one behind.
    QTest::newRow("earlier empty duplicate")
        << (QStringList{QStringLiteral("FrAndLo20=")} + full) << true << 20;
    QStringList offByOne = full;
    // Replaces the FrAndLo17 line with the labels' prefix and number 17; that name is no key, so
    // FrAndLo17 is missing and the file is refused.
    offByOne[16] = QStringLiteral("CallNameInputAudio17=None");
    QTest::newRow("slot 0 under the labels' name") << offByOne << false << 0;
}

void tst_DunaUserFile::acceptance()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, accepted);
    QFETCH(int, defaulted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.kvd"));
    // The lines are joined with CRLF and no final line end, so the last line must parse without
    // one.
    QVERIFY(writeFile(path, lines.join(QStringLiteral("\r\n")).toUtf8()));
    const std::optional<DunaCustomisation> read = DunaCustomisation::load(path);
    QCOMPARE(read.has_value(), accepted);
    if (!accepted)
        return;
    // Every name is the file's but the defaulted one.
    const DunaCustomisation defaults;
    const DunaCustomisation written = sample();
    for (int key = 1; key <= DunaCustomisation::KeyCount; ++key) {
        // Key 5 holds a blank in this row rather than the sample's name; it is checked on its own
        // below.
        if (key == 4 + 1 && QTest::currentDataTag() == QByteArray("a blank is a value"))
            continue;
        QCOMPARE(read->value(key), key == defaulted ? defaults.value(key) : written.value(key));
    }
    if (accepted && QTest::currentDataTag() == QByteArray("a blank is a value"))
        QCOMPARE(read->inputLabels[4], QStringLiteral(" "));
}

void tst_DunaUserFile::hostileFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("sparseSize");
    // The sample's file as bytes, and its part before the first slot line: the sixteen labels with
    // no slot key.
    const QByteArray complete = sample().toList().text();
    const QByteArray justLabels = complete.left(complete.indexOf("FrAndLo"));
    QTest::newRow("binary noise") << noise(256 * 1024, 7) << qint64(0);
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("NULs and separators")
        << QByteArray(4096, '\0') + "==\r\n=\n\r\r\n=x" << qint64(0);
    // 4 << 20 bytes is 4 MiB.
    QTest::newRow("one huge value")
        << "CallNameInputAudio1=" + QByteArray(4 << 20, 'x') << qint64(0);
    QTest::newRow("labels, then a huge line") << justLabels + QByteArray(4 << 20, '=') << qint64(0);
    QTest::newRow("labels, then noise") << justLabels + noise(64 * 1024, 9) << qint64(0);
    // Larger than any list is allowed to be: refused before it is read.
    QTest::newRow("complete, beyond the size cap") << complete << NameValueList::MaxFileSize + 1;
}

void tst_DunaUserFile::hostileFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, sparseSize);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.kvd"));
    QVERIFY(writeFile(path, content));
    // Extends the file past the cap without writing data, so its size alone must cause refusal.
    if (sparseSize > 0)
        QVERIFY(QFile::resize(path, sparseSize));

    // The panel applies a file only when it reads as a whole, so its names stay as they were.
    DunaCustomisation names = sample();
    if (const auto read = DunaCustomisation::load(path))
        names = *read;
    QVERIFY(names == sample());
    // A folder and a missing file are refused too.
    QVERIFY(!DunaCustomisation::load(path));
    QVERIFY(!DunaCustomisation::load(dir.path()));
    QVERIFY(!DunaCustomisation::load(dir.filePath(QStringLiteral("missing.kvd"))));
}

void tst_DunaUserFile::defaultsAndNew()
{
    // Index 0 holds "com1", and indexes 1 to 26 are the keys' default names, written as
    // index=value.
    const QStringList list = DunaCustomisation::defaultList();
    QCOMPARE(list.size(), 27);
    QCOMPARE(list.first(), QStringLiteral("0=com1"));
    QCOMPARE(list.at(1), QStringLiteral("1=Input 1"));
    QCOMPARE(list.at(8), QStringLiteral("8=Input 8"));
    QCOMPARE(list.at(9), QStringLiteral("9=Audio 1"));
    QCOMPARE(list.at(16), QStringLiteral("16=Audio 8"));
    QCOMPARE(list.at(17), QStringLiteral("17=None"));
    QCOMPARE(list.at(18), QStringLiteral("18=Frame"));
    QCOMPARE(list.at(19), QStringLiteral("19=Logo 1"));
    QCOMPARE(list.at(26), QStringLiteral("26=Logo 8"));

    // "Customize / Default" restores all 26 keys, "Files / New" only the sixteen labels.
    DunaCustomisation c = sample();
    // applyDefaults resets all 26 keys.
    c.applyDefaults();
    QVERIFY(c == DunaCustomisation());
    c = sample();
    // resetLabels resets only the sixteen labels and keeps the slot names.
    c.resetLabels();
    QCOMPARE(c.inputLabels, DunaCustomisation::defaultInputLabels());
    QCOMPARE(c.audioLabels, DunaCustomisation::defaultAudioLabels());
    QCOMPARE(c.slotNames, sample().slotNames);
}

void tst_DunaUserFile::boundedAccess()
{
    constexpr quint32 Max = std::numeric_limits<quint32>::max();
    DunaCustomisation c = sample();
    // Labels are 1-based and slot names 0-based.
    QCOMPARE(c.inputLabel(1), QStringLiteral("Cam 1"));
    QCOMPARE(c.inputLabel(8), QStringLiteral("Cam 8"));
    QCOMPARE(c.audioLabel(8), QStringLiteral(" Pupitre "));
    QCOMPARE(c.slotName(0), QStringLiteral("Pic 0"));
    QCOMPARE(c.slotName(9), QStringLiteral("Λογότυπο"));
    // 0, 9 and Max lie outside 1 to 8 and give an empty string.
    for (quint32 outside : {0u, 9u, Max}) {
        QCOMPARE(c.inputLabel(outside), QString());
        QCOMPARE(c.audioLabel(outside), QString());
    }
    QCOMPARE(c.slotName(10), QString());
    QCOMPARE(c.slotName(Max), QString());

    QCOMPARE(c.value(9), QStringLiteral("Mic 1"));
    // Key 18 is the second slot.
    QVERIFY(c.setValue(18, QStringLiteral("Cadre")));
    QCOMPARE(c.slotNames[1], QStringLiteral("Cadre"));
    // For a non-key, setValue fails and changes nothing, and value and keyName are empty.
    for (int notAKey : {0, 27, -1, std::numeric_limits<int>::min()}) {
        const DunaCustomisation before = c;
        QVERIFY(!c.setValue(notAKey, QStringLiteral("x")));
        QVERIFY(c == before);
        QCOMPARE(c.value(notAKey), QString());
        QCOMPARE(DunaCustomisation::keyName(notAKey), QString());
    }

    // inputLabelList(n) gives the first n labels; no argument or a count above eight gives all
    // eight, and a negative count gives none.
    QCOMPARE(c.inputLabelList(4),
             (QStringList{QStringLiteral("Cam 1"), QStringLiteral("Сцена"),
                          QStringLiteral("舞台 2"), QStringLiteral("🎬 Régie")}));
    QCOMPARE(c.inputLabelList().size(), 8);
    QCOMPARE(c.inputLabelList(99).size(), 8);
    QCOMPARE(c.inputLabelList(-1), QStringList());
}

void tst_DunaUserFile::labelRule_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("fits");
    // A label fits with 1 to 10 characters, counted as code points.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("1") << "A" << true;
    QTest::newRow("10") << "0123456789" << true;
    QTest::newRow("11") << "01234567890" << false;
    QTest::newRow("10 accented") << "éèêëàâäîïô" << true;
    QTest::newRow("10 CJK") << "一二三四五六七八九十" << true;
    // Outside the basic plane each takes two UTF-16 units, yet counts once.
    QTest::newRow("10 emoji") << QString("🎬").repeated(10) << true;
    QTest::newRow("11 emoji") << QString("🎬").repeated(11) << false;
    // Nine digits plus one emoji is 11 UTF-16 units but 10 characters.
    QTest::newRow("9 and an emoji") << "123456789🎬" << true;
}

void tst_DunaUserFile::labelRule()
{
    QFETCH(QString, label);
    QFETCH(bool, fits);
    QCOMPARE(DunaCustomisation::fitsLabel(label), fits);
}

void tst_DunaUserFile::logoRate_data()
{
    // The rows give the file's content, the rate expected, and whether the file is replaced with
    // "240\r\n". A valid file holds a positive int on its first line, with blanks around it
    // allowed and later lines ignored, and it is left untouched. Anything else yields 240 and is
    // rewritten.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("missing") << false << QByteArray() << 240 << true;
    QTest::newRow("empty") << true << QByteArray() << 240 << true;
    QTest::newRow("240") << true << QByteArray("240\r\n") << 240 << false;
    QTest::newRow("learned, LF") << true << QByteArray("333\n") << 333 << false;
    QTest::newRow("no line end") << true << QByteArray("1") << 1 << false;
    QTest::newRow("blanks around") << true << QByteArray(" 300 \r\n") << 300 << false;
    QTest::newRow("more lines") << true << QByteArray("300\r\nnotes\r\n") << 300 << false;
    QTest::newRow("largest") << true << QByteArray("2147483647") << 2147483647 << false;
    // Zero and negative rates are not accepted.
    QTest::newRow("0") << true << QByteArray("0\r\n") << 240 << true;
    QTest::newRow("negative") << true << QByteArray("-5\r\n") << 240 << true;
    // One past the int maximum is refused, not wrapped.
    QTest::newRow("beyond 32 bits") << true << QByteArray("2147483648\r\n") << 240 << true;
    QTest::newRow("not a number") << true << QByteArray("fast\r\n") << 240 << true;
    QTest::newRow("number then text") << true << QByteArray("12abc\r\n") << 240 << true;
    QTest::newRow("decimal") << true << QByteArray("2.5\r\n") << 240 << true;
    // Only the first line counts, and an empty one is invalid.
    QTest::newRow("first line empty") << true << QByteArray("\r\n300\r\n") << 240 << true;
    QTest::newRow("the mixer's format") << true << QByteArray("Tempo=240\r\n") << 240 << true;
    QTest::newRow("binary noise") << true << noise(4096, 3) << 240 << true;
}

void tst_DunaUserFile::logoRate()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(int, rate);
    QFETCH(bool, rewritten);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duna_LOGO.ini"));
    if (exists)
        QVERIFY(writeFile(path, content));

    // Checking returns the rate and replaces the file when it is missing or invalid.
    QCOMPARE(DunaLogoRate::checkOrRepair(path), rate);
    QCOMPARE(readFile(path), rewritten ? QByteArray("240\r\n") : content);
    // After the check, read() finds the rate, since a repaired file now holds 240.
    QCOMPARE(DunaLogoRate::read(path), std::optional(rate));

    // A learned rate replaces the file and is what the next check finds.
    QVERIFY(DunaLogoRate::write(path, 333));
    // write() ends the number with CRLF.
    QCOMPARE(readFile(path), QByteArray("333\r\n"));
    QCOMPARE(DunaLogoRate::checkOrRepair(path), 333);
}

void tst_DunaUserFile::logoRateUnwritable()
{
    // A folder in the file's place can be neither read nor replaced: the default still holds.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duna_LOGO.ini"));
    // A directory takes the file's place.
    QVERIFY(QDir().mkdir(path));
    // checkOrRepair still returns 240 and leaves the folder in place.
    QCOMPARE(DunaLogoRate::checkOrRepair(path), 240);
    QVERIFY(QFileInfo(path).isDir());
    QString error;
    // write() fails and reports why through the error string.
    QVERIFY(!DunaLogoRate::write(path, 333, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_APPLESS_MAIN(tst_DunaUserFile)
#include "tst_dunauserfile.moc"
