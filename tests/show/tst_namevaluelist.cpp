/*
 * Tests NameValueList, a list of text lines read as name=value pairs. It covers how setText splits
 * and decodes bytes into lines, how names are found without regard to case, how edits keep the
 * lazily built name index correct, and how values are set, read as integers, saved and loaded. A
 * lookup returns the first line whose text before the first '=' matches, so the order of lines is
 * part of what is checked. Saving and loading use real files in a QTemporaryDir, and a failed load
 * is expected to leave the list empty.
 */
#include "show/NameValueList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_NameValueList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void lookup_data();
    void lookup();
    void foldedNames_data();
    void foldedNames();
    void indexFollowsEdits_data();
    void indexFollowsEdits();
    void setValue_data();
    void setValue();
    void intValue_data();
    void intValue();
    void saveWritesUtf8CrLf();
    void failedLoads_data();
    void failedLoads();
    void failedSaveIsReported();
};

void tst_NameValueList::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("crlf") << QByteArray("a=1\r\nb=2\r\n") << QStringList{"a=1", "b=2"};
    QTest::newRow("lf") << QByteArray("a=1\nb=2\n") << QStringList{"a=1", "b=2"};
    QTest::newRow("no final line end") << QByteArray("a=1\r\nb=2") << QStringList{"a=1", "b=2"};
    QTest::newRow("blank lines kept")
        << QByteArray("a=1\r\n\r\nb=2\r\n") << QStringList{"a=1", "", "b=2"};
    // Only LF ends a line: a CR right before LF is dropped, and any other CR stays in the text.
    QTest::newRow("lone cr stays in the line")
        << QByteArray("a=1\rb=2\r\n") << QStringList{"a=1\rb=2"};
    // A line that is not valid UTF-8 is read in the older code page instead.
    QTest::newRow("older code page") << QByteArray("Name=Sc\xe8ne\r\n") << QStringList{"Name=Sc\u00e8ne"};
    QTest::newRow("utf-8") << QByteArray("Name=Sc\xc3\xa8ne\r\nSeq=\xd1\x88\xd0\xbe\xd1\x83.seq\r\n")
                           << QStringList{"Name=Sc\u00e8ne", "Seq=\u0448\u043e\u0443.seq"};
    // The older program wrote its Windows code page: 0x80..0x9F are typographic characters, the
    // five bytes it leaves unassigned keep their value.
    QTest::newRow("older code page, 0x80..0x9f")
        << QByteArray("Name=It\x92s \x93live\x94 \x80 \x85\x9c\r\nx=\x81\x8d\x8f\x90\x9d\r\n")
        << QStringList{"Name=It\u2019s \u201clive\u201d \u20ac \u2026\u0153",
                       "x=\u0081\u008d\u008f\u0090\u009d"};
    // Decoded line by line: an older line leaves the UTF-8 lines of the file as they are.
    QTest::newRow("mixed file")
        << QByteArray("a=Caf\xc3\xa9\r\nb=Caf\xe9\r\nc=It\x92s\r\nd=\xd1\x88\r\n")
        << QStringList{"a=Caf\u00e9", "b=Caf\u00e9", "c=It\u2019s", "d=\u0448"};
    // Files touched by other editors may start lines with a byte order mark; it is not text.
    QTest::newRow("byte order marks dropped")
        << QByteArray("\xef\xbb\xbf\xef\xbb\xbf" "a=1\r\n\xef\xbb\xbf" "b=2\r\n")
        << QStringList{QChar(QChar::ByteOrderMark) + QString("a=1"), "b=2"};
    // At most one mark is removed from a UTF-8 line, as the doubled mark in the row above shows; a
    // line that falls back to the older code page keeps the mark bytes as three Latin characters.
    QTest::newRow("byte order marks dropped in a mixed file")
        << QByteArray("\xef\xbb\xbf" "a=\xe8\r\n\xef\xbb\xbf" "b\r\n\xef\xbb\xbf" "c=\xe8\r\n")
        << QStringList{"\u00ef\u00bb\u00bf" "a=\u00e8", "b", "\u00ef\u00bb\u00bf" "c=\u00e8"};
    // The explicit size keeps the NUL and the bytes after it, and the NUL stays a character of the
    // line.
    QTest::newRow("nul byte") << QByteArray("a=x\0y\n", 6)
                              << QStringList{QString("a=x") + QChar(0) + "y"};
    // Empty text gives no lines, not one empty line.
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void tst_NameValueList::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    NameValueList list;
    list.setText(text);
    // Read as loaded first, then as split into strings: both must give the same lines.
    QCOMPARE(list.count(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(list.view(i), lines.at(i));
    QCOMPARE(list.lines(), lines);
}

void tst_NameValueList::lookup_data()
{
    // index is the line indexOfName returns, or -1 when no line has the name; value is then
    // expected to be empty.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("value");

    // Lines of the list below.
    QTest::newRow("exact") << "Version" << 0 << "Tzoba_1_0";
    QTest::newRow("other case") << "VERSION" << 0 << "Tzoba_1_0";
    QTest::newRow("first of two wins") << "key" << 1 << "first";
    // Only the first '=' separates name from value.
    QTest::newRow("value keeps later =") << "Path" << 3 << "a=b=c";
    QTest::newRow("empty value") << "Empty" << 4 << "";
    // A line without '=' has no name, so even its full text finds nothing.
    QTest::newRow("line without = has no name") << "no equals sign" << -1 << "";
    QTest::newRow("absent") << "Missing" << -1 << "";
    // The list's line is read through the older code page; asking with the capital letter still
    // finds it, so folding goes beyond ASCII.
    QTest::newRow("latin-1 folding") << QString("\u00c9cran") << 6 << "7";
    // Blanks are not trimmed, so "Key " does not match "KEY".
    QTest::newRow("blank is part of the name") << "Key " << -1 << "";
}

void tst_NameValueList::lookup()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, value);
    NameValueList list;
    list.setText("Version=Tzoba_1_0\r\nKEY=first\r\nkey=second\r\nPath=a=b=c\r\nEmpty=\r\n"
                 "no equals sign\r\n\xe9"
                 "cran=7\r\n");
    QCOMPARE(list.indexOfName(name), index);
    QCOMPARE(list.value(name), value);
    QCOMPARE(list.contains(name), index >= 0);
}

// A name is found by every spelling that compares equal without case, whether the letters fold
// four ASCII units at a time or one by one, and by no other.
void tst_NameValueList::foldedNames_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");

    QTest::newRow("two words of ascii") << "Abcdefgh" << "aBCDEFGH" << true;
    // The stored name is pure ASCII while the asked one ends in a sign that folds to a letter, so
    // a match must not rest on ASCII folding alone.
    QTest::newRow("kelvin sign folds to k") << "wxyk" << QString("WXY\u212a") << true;
    QTest::newRow("micro sign folds to mu") << "1 \u03bc" << QString("1 \u00b5") << true;
    // A letter outside the basic plane is a surrogate pair and must fold as one letter.
    QTest::newRow("letter outside the basic plane")
        << QString::fromUcs4(U"\U00010428-a") << QString::fromUcs4(U"\U00010400-A") << true;
    QTest::newRow("one letter apart") << "1 Pip Hpos" << "1 Pip Vpos" << false;
    // '[' and '{' differ by the same bit as 'A' and 'a', so flipping that bit for every unit would
    // match them wrongly.
    QTest::newRow("punctuation is not a letter") << "a[b" << "a{b" << false;
    // Full folding would turn ß into ss; here one letter must fold to one letter, so no match.
    QTest::newRow("sharp s is not ss") << QString("Stra\u00dfe") << "STRASSE" << false;
}

void tst_NameValueList::foldedNames()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, found);
    NameValueList list;
    // Neighbours so that the name shares its index with others.
    for (int i = 0; i < 40; ++i)
        list.append(QString::number(i) + " Pip Vms", "0");
    // Added after 40 lines, so a name that is found has index 40.
    list.append(stored, "x");
    QCOMPARE(list.indexOfName(asked), found ? 40 : -1);
    // The stored spelling must find its own line whatever the row expects of the asked one.
    QCOMPARE(list.indexOfName(stored), 40);
}

// The name index is built lazily and must never hand out a stale line after an edit, whether
// the list was built line by line or loaded from a file and then edited.
void tst_NameValueList::indexFollowsEdits_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::newRow("appended") << false;
    QTest::newRow("loaded") << true;
}

void tst_NameValueList::indexFollowsEdits()
{
    QFETCH(bool, loaded);
    NameValueList list;
    if (loaded) {
        list.setText("a=1\r\nb=2\r\n");
    } else {
        list.append("a", "1");
        list.append("b", "2");
    }
    QCOMPARE(list.value("b"), QString("2")); // index built
    list.append("a", "shadowed");
    list.append("c", "3");
    QCOMPARE(list.value("c"), QString("3")); // appended after the index was built
    QCOMPARE(list.value("a"), QString("1")); // first line still wins
    list.removeAt(0);
    QCOMPARE(list.value("a"), QString("shadowed"));
    QCOMPARE(list.indexOfName("c"), 2);
    list.setValueAt(1, "new");
    QCOMPARE(list.value("A"), QString("new"));
    // Clearing must empty the index as well as the lines.
    list.clear();
    QCOMPARE(list.indexOfName("c"), -1);
    list.append("plain line");
    list.setValueAt(0, "x"); // the whole old text becomes the name
    QCOMPARE(list.value("plain line"), QString("x"));
}

void tst_NameValueList::setValue_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("append new") << QStringList{"a=1"} << "b"
                                << "2" << QStringList{"a=1", "b=2"};
    QTest::newRow("replace keeps place and spelling") << QStringList{"Key=1", "z=9"} << "KEY"
                                                      << "2" << QStringList{"Key=2", "z=9"};
    QTest::newRow("replace only the first") << QStringList{"k=1", "k=2"} << "k"
                                            << "3" << QStringList{"k=3", "k=2"};
    // A present but empty line is replaced, not shadowed by a second line.
    QTest::newRow("replace empty value") << QStringList{"k=", "z=9"} << "k"
                                         << "5" << QStringList{"k=5", "z=9"};
    // An empty value removes the line with that name instead of writing "k=".
    QTest::newRow("empty removes") << QStringList{"a=1", "k=2"} << "k"
                                   << "" << QStringList{"a=1"};
    QTest::newRow("empty on absent adds nothing") << QStringList{"a=1"} << "k"
                                                  << "" << QStringList{"a=1"};
}

void tst_NameValueList::setValue()
{
    QFETCH(QStringList, before);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QStringList, after);
    NameValueList list;
    for (const QString &line : before)
        list.append(line);
    list.setValue(name, value);
    QCOMPARE(list.lines(), after);
    // Reading back gives the value that was set, an empty string included, since a missing name
    // reads as empty.
    QCOMPARE(list.value(name), value);
}

void tst_NameValueList::intValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<int>("number");

    QTest::newRow("plain") << "128" << true << 128;
    QTest::newRow("negative") << "-3" << true << -3;
    // The range is that of a 32-bit int, so one past the maximum does not parse.
    QTest::newRow("int max") << "2147483647" << true << 2147483647;
    QTest::newRow("beyond 32 bits") << "2147483648" << false << 0;
    QTest::newRow("trailing junk") << "12abc" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("hex is not decimal") << "0x10" << false << 0;
    // Plain digits are read on a shortcut; these must read as everywhere else.
    QTest::newRow("nine digits") << "999999999" << true << 999999999;
    QTest::newRow("nine digits negative") << "-999999999" << true << -999999999;
    // Written as -2147483647 - 1 because 2147483648 is too large for int before the minus is
    // applied.
    QTest::newRow("int min") << "-2147483648" << true << -2147483647 - 1;
    QTest::newRow("leading zeros") << "007" << true << 7;
    // More than nine digit characters yet a small value: the result must not depend on how many
    // digits there are.
    QTest::newRow("leading zeros past nine digits") << "0000000000012" << true << 12;
    QTest::newRow("minus zero") << "-0" << true << 0;
    QTest::newRow("lone minus") << "-" << false << 0;
    QTest::newRow("plus sign") << "+5" << true << 5;
    // Blanks around the number are accepted, blanks between digits are not.
    QTest::newRow("blanks around") << " 12 " << true << 12;
    QTest::newRow("digit after a blank") << "1 2" << false << 0;
    // Only ASCII digits count.
    QTest::newRow("fullwidth digit") << QString("\uff11") << false << 0;
}

void tst_NameValueList::intValue()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    QFETCH(int, number);
    NameValueList list;
    list.append("n", text);
    // Asks for "N" while the line is named "n", so intValue also matches without case.
    const std::optional<int> v = list.intValue("N");
    QCOMPARE(v.has_value(), parses);
    if (parses)
        QCOMPARE(*v, number);
    // A missing name gives no value rather than 0.
    QVERIFY(!list.intValue("absent"));
}

void tst_NameValueList::saveWritesUtf8CrLf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("list.txt");
    NameValueList list;
    list.append("Name", QString("Sc\u00e8ne"));
    list.append("");
    list.append("Other", QString("\u20ac\u0448"));  // outside Latin-1
    // Each LF in a value is written as a blank while CR is kept; as a lone CR does not end a line
    // on reading, the saved value stays on one line.
    list.append("Path", "/tmp/a\r\n1 Device=5\nb"); // must not forge a line of its own
    QString error;
    QVERIFY2(list.saveToFile(path, &error), qPrintable(error));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // UTF-8 with CR LF after every line, the blank line included.
    QCOMPARE(file.readAll(),
             QByteArray("Name=Sc\xc3\xa8ne\r\n\r\nOther=\xe2\x82\xac\xd1\x88\r\n"
                        "Path=/tmp/a\r 1 Device=5 b\r\n"));

    NameValueList back;
    QVERIFY(back.loadFromFile(path, &error));
    QCOMPARE(back.value("name"), QString("Sc\u00e8ne"));
    QCOMPARE(back.value("other"), QString("\u20ac\u0448"));
    // Four lines: the blank one counts, and the Path value did not add a line.
    QCOMPARE(back.count(), 4);
    QCOMPARE(back.indexOfName("1 Device"), -1);
}

void tst_NameValueList::failedLoads_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("missing") << "missing";
    QTest::newRow("directory") << "directory";
    QTest::newRow("over the size cap") << "huge";
}

void tst_NameValueList::failedLoads()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath("file");
    if (what == "directory") {
        path = dir.path();
    } else if (what == "huge") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("a=1\r\n") == 5);
        // One byte over MaxFileSize, so the load has to refuse the file by its size.
        QVERIFY(file.resize(NameValueList::MaxFileSize + 1)); // sparse: costs no disk
    }
    NameValueList list;
    // A line present before the load must be gone after the load fails, from the index too.
    list.append("stale", "1");
    QString error;
    QVERIFY(!list.loadFromFile(path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(list.isEmpty());
    QCOMPARE(list.indexOfName("stale"), -1);
}

void tst_NameValueList::failedSaveIsReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    NameValueList list;
    list.append("a", "1");
    QString error;
    // A missing folder is not created; the save fails with a message.
    QVERIFY(!list.saveToFile(dir.filePath("no/such/folder/file.txt"), &error));
    QVERIFY(!error.isEmpty());

    // A file standing where the folder should be.
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    error.clear();
    // The file in the way of the path makes the save fail as well.
    QVERIFY(!list.saveToFile(dir.filePath("blocker/file.txt"), &error));
    // The message names the file, so the operator knows which one.
    QVERIFY2(error.startsWith(dir.filePath("blocker/file.txt") + ": "), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_NameValueList)
#include "tst_namevaluelist.moc"
