/*
 * Tests TPlaylist against a temporary show folder. The Show fixture opens a parameter file there,
 * records every OnError text and writes three sequence files that load with the names A, B and C.
 * Tests save playlists and compare the bytes on disk. They then load those files into a second
 * playlist or a fresh ShowParams to check the round trip. The acceptance table writes hand-made
 * playlist texts over a preloaded list: an accepted load replaces the list, its path and the
 * remembered CurrentPlayList, and a refused one keeps all three.
 */
#include "show/ShowParams.h"
#include "show/TPlaylist.h"
#include "show/TSequence.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // True only when the open succeeds and every byte of `data` was written; a short write counts
    // as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // The marker text makes a failed read show up plainly in a QCOMPARE instead of comparing as an
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A show folder with its parameter file, three sequence files a.seq, b.seq, c.seq and a
// playlist whose error boxes are recorded.
struct Show
{
    QTemporaryDir dir;
    // Members are built in declaration order, so `dir` exists before `params` takes its path and
    // `params` exists before `playlist` keeps its address.
    ShowParams params{dir.path()};
    TPlaylist playlist{&params};
    QStringList messages;

    Show()
    {
        params.OpenShowParams();
        // Each error text lands in this fixture's `messages`, which tests compare against the
        // texts they expect.
        playlist.OnError = [this](const QString &text) { messages << text; };
        // Incremented before use, so a, b and c get durations 12, 14 and 16, as the lines " A   -
        // 12s" and " C   -   16s" expect.
        int duration = 10;
        for (const char *name : {"a", "b", "c"}) {
            TSequence seq;
            // Sequence names are upper case while the file names stay lower case, so a loaded name
            // shows which file it came from.
            seq.setName(QString::fromLatin1(name).toUpper());
            seq.setDuration(duration += 2);
            seq.setFileName(file(QString::fromLatin1(name) + ".seq"));
            seq.SaveToFile();
        }
    }
    // Full path of `name` inside the temporary show folder.
    QString file(const QString &name) const { return dir.filePath(name); }
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < playlist.Count(); ++i)
            out << playlist.Items(i)->Name();
        return out;
    }
    // Puts one sequence in the playlist, saved as before.hpl, to see whether a load replaces
    // it and its path.
    void preload()
    {
        auto *seq = new TSequence;
        seq->setName("Before");
        playlist.Add(seq);
        // Only the path is set; before.hpl is never written to disk.
        playlist.setPath(file("before.hpl"));
    }
};

} // namespace

class tst_TPlaylist : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void displayLine();
    void emptyPlaylist();
    void saveThenLoad();
    void acceptance_data();
    void acceptance();
    void unreadableFileIsSilent();
    void failedSaveIsNotRemembered();
    void namesOutsideLatin1();
};

void tst_TPlaylist::displayLine()
{
    TSequence seq;
    seq.setName("Intro");
    seq.setDuration(12);
    // Layout: a leading space, the name, three spaces, a dash, three spaces, then the duration
    // with "s"; "Intro" and 12 give " Intro   -   12s".
    QCOMPARE(TPlaylist::DisplayLine(seq), QString(" Intro   -   12s"));
}

void tst_TPlaylist::emptyPlaylist()
{
    Show show;
    show.playlist.setPath(show.file("empty.hpl"));
    QVERIFY(show.playlist.SavePlaylist());
    // An empty playlist is just the version line and a count of 0, each ended by CR LF.
    QCOMPARE(readAll(show.playlist.Path()), QByteArray("Version=Tzoba_1_0\r\nnbr sequence=0\r\n"));

    show.preload();
    // An empty but valid file still counts as a load and replaces the preloaded "Before" entry
    // without any message.
    QVERIFY(show.playlist.LoadPlaylist(show.file("empty.hpl")));
    QCOMPARE(show.playlist.Count(), 0);
    QCOMPARE(show.messages, QStringList{});
}

void tst_TPlaylist::saveThenLoad()
{
    Show show;
    for (const char *name : {"c.seq", "a.seq"}) {
        auto *seq = new TSequence;
        seq->setFileName(show.file(name));
        QVERIFY(seq->LoadFromFile());
        show.playlist.Add(seq);
    }
    // Lines follow insertion order, c before a, with the fixture's durations 16 and 12.
    QCOMPARE(show.playlist.Lines(), (QStringList{" C   -   16s", " A   -   12s"}));
    show.playlist.setPath(show.file("show.hpl"));
    QVERIFY(show.playlist.SavePlaylist());
    // Entries are numbered from 1 in list order and hold the full sequence paths; the expected
    // bytes are built with toLatin1.
    QCOMPARE(
        readAll(show.playlist.Path()),
        "Version=Tzoba_1_0\r\nnbr sequence=2\r\nSequence File 1=" + show.file("c.seq").toLatin1() +
            "\r\nSequence File 2=" + show.file("a.seq").toLatin1() + "\r\n");
    // Remembered in the parameter file, on disk.
    ShowParams stored(show.dir.path());
    // A separate ShowParams reading the folder sees the path that SavePlaylist recorded on disk.
    QVERIFY(stored.LoadShowParams());
    QCOMPARE(stored.CurrentPlayList(), show.file("show.hpl"));

    // A second playlist on the same parameters loads the saved file and takes its path as its own.
    TPlaylist other(&show.params);
    QVERIFY(other.LoadPlaylist(show.playlist.Path()));
    QCOMPARE(other.Path(), show.playlist.Path());
    QCOMPARE(other.Count(), 2);
    QCOMPARE(other.Items(0)->Name(), QString("C"));
    QCOMPARE(other.Items(1)->FileName(), show.file("a.seq"));
    QCOMPARE(other.Lines(), show.playlist.Lines());
}

void tst_TPlaylist::acceptance_data()
{
    QTest::addColumn<QByteArray>("text"); // "@x" stands for the path of x.seq
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("messages"); // "@list": the playlist path; "@x": x.seq

    // A refused file produces one message: the playlist path followed by this text.
    const QStringList invalid{"@list Not a valid PlayList file"};
    const QStringList before{"Before"};
    QTest::newRow("three with the second missing")
        << QByteArray("Version=Tzoba_1_0\r\nnbr sequence=3\r\nSequence File 1=@a\r\n"
                      "Sequence File 2=@missing\r\nSequence File 3=@c\r\n")
        << true << QStringList{"A", "C"} << QStringList{"@missing Not a valid sequence file"};
    // Keys match regardless of case and line order, and entries are placed by their number, so
    // Sequence File 1 (b) comes before Sequence File 2 (a).
    QTest::newRow("entries in any order, keys in any case")
        << QByteArray("nbr sequence=2\r\nsequence file 2=@a\r\nVERSION=Tzoba_1_0\r\n"
                      "Sequence File 1=@b\r\n")
        << true << QStringList{"B", "A"} << QStringList{};
    // Entries the count announces but the file does not list: what is listed loads, and one
    // message names what is not, however many there are.
    QTest::newRow("entry without its line")
        << QByteArray("Version=Tzoba_1_0\r\nnbr sequence=2\r\nSequence File 1=@a\r\nx=y\r\n")
        << true << QStringList{"A"} << QStringList{"@list does not list Sequence File 2"};
    QTest::newRow("fewer entries than the count")
        << QByteArray("Version=Tzoba_1_0\r\nnbr sequence=5\r\nSequence File 3=@c\r\n"
                      "Sequence File 1=@a\r\n")
        << true << QStringList{"A", "C"} << QStringList{"@list does not list Sequence File 2, 4, 5"};
    // Missing entries 2 to 10000 are 9999 numbers; the message lists the first ten (2 to 11) and
    // counts the other 9989.
    QTest::newRow("largest count, one entry")
        << QByteArray("Version=Tzoba_1_0\r\nnbr sequence=10000\r\nSequence File 1=@b\r\n")
        << true << QStringList{"B"}
        << QStringList{"@list does not list Sequence File 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 and 9989 more"};
    // A count of 10000 is accepted and 10001 refuses the whole file, keeping "Before" and
    // before.hpl.
    QTest::newRow("count beyond any playlist")
        << QByteArray("Version=Tzoba_1_0\r\nnbr sequence=10001\r\nSequence File 1=@a\r\n")
        << false << before << invalid;
    // Only the playlist version tag written by SavePlaylist is accepted; the tag that sequence
    // files carry is refused.
    QTest::newRow("sequence tag refused")
        << QByteArray("Version=Tzoba_2_0\r\nnbr sequence=1\r\nSequence File 1=@a\r\n") << false
        << before << invalid;
    QTest::newRow("no version") << QByteArray("nbr sequence=1\r\nSequence File 1=@a\r\n") << false
                                << before << invalid;
    QTest::newRow("no count") << QByteArray("Version=Tzoba_1_0\r\nSequence File 1=@a\r\n") << false
                              << before << invalid;
    QTest::newRow("empty count")
        << QByteArray("Version=Tzoba_1_0\r\nnbr sequence=\r\nSequence File 1=@a\r\n") << false
        << before << invalid;
    QTest::newRow("count not a number")
        << QByteArray("Version=Tzoba_1_0\r\nnbr sequence=two\r\n") << false << before << invalid;
    QTest::newRow("count negative")
        << QByteArray("Version=Tzoba_1_0\r\nnbr sequence=-1\r\n") << false << before << invalid;
    // The playlist itself is listed as a sequence; that entry is reported and skipped, and the
    // load still replaces the list with an empty one.
    QTest::newRow("listed file is not a sequence")
        << QByteArray("Version=Tzoba_1_0\r\nnbr sequence=1\r\nSequence File 1=@list\r\n") << true
        << QStringList{} << QStringList{"@list Not a valid sequence file"};
}

void tst_TPlaylist::acceptance()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, replaced);
    QFETCH(QStringList, names);
    QFETCH(QStringList, messages);
    Show show;
    const QString listPath = show.file("list.hpl");
    // Turns each placeholder into a full path; "@missing" points to missing.seq, which the fixture
    // never writes.
    auto expand = [&](QString s) {
        s.replace("@list", listPath);
        for (const char *name : {"missing", "a", "b", "c"})
            s.replace(QLatin1Char('@') + QLatin1String(name),
                      show.file(QLatin1String(name) + ".seq"));
        return s;
    };
    QVERIFY(writeFile(listPath, expand(QString::fromLatin1(text)).toLatin1()));
    for (QString &m : messages)
        m = expand(m);
    // Preloading makes a refused load visible: "Before" and before.hpl must survive it.
    show.preload();

    QCOMPARE(show.playlist.LoadPlaylist(listPath), replaced);
    QCOMPARE(show.names(), names);
    QCOMPARE(show.messages, messages);
    QCOMPARE(show.playlist.Lines().size(), names.size());
    // A refused file never becomes the current one: a save writes where the kept list came from.
    QCOMPARE(show.playlist.Path(), replaced ? listPath : show.file("before.hpl"));
    // A fresh parameter file has no current playlist, and only an accepted load sets one.
    QCOMPARE(show.params.CurrentPlayList(), replaced ? listPath : QString());
}

void tst_TPlaylist::unreadableFileIsSilent()
{
    Show show;
    // The parameters name a file that does not exist, so loading it fails.
    show.params.SetShowParam("Current PlayList", show.file("gone.hpl"));
    show.preload();
    QVERIFY(!show.playlist.LoadPlaylist(show.file("gone.hpl")));
    QCOMPARE(show.messages, QStringList{});
    // Unlike a refused file, an unreadable one clears the path but keeps the items.
    QCOMPARE(show.playlist.Path(), QString());
    QCOMPARE(show.names(), QStringList{"Before"});
}

void tst_TPlaylist::failedSaveIsNotRemembered()
{
    Show show;
    // Saving into a folder that does not exist must fail, report a reason and leave the remembered
    // playlist unset.
    show.playlist.setPath(show.file("no/such/folder/x.hpl"));
    QString error;
    QVERIFY(!show.playlist.SavePlaylist(&error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(show.params.CurrentPlayList(), QString());

    show.playlist.setPath(QString());
    // A playlist with no path cannot be saved.
    QVERIFY(!show.playlist.SavePlaylist());
}

// A sequence saved as шоу.seq in a folder named показ, listed by a playlist of that folder: the
// playlist, the sequence and the remembered playlist path all come back after a restart.
void tst_TPlaylist::namesOutsideLatin1()
{
    Show show;
    QVERIFY(QDir(show.dir.path()).mkdir(u"показ"_qs));
    const QString folder = show.file(u"показ"_qs);
    auto *seq = new TSequence;
    seq->setName(u"Шоу 一"_qs);
    seq->setDuration(30);
    seq->setFileName(folder + u"/шоу.seq"_qs);
    QVERIFY(seq->SaveToFile());
    show.playlist.Add(seq);
    show.playlist.setPath(folder + u"/список.hpl"_qs);
    QVERIFY(show.playlist.SavePlaylist());

    // A second ShowParams on the folder stands in for the restart; it reads the remembered path
    // from disk.
    ShowParams reopened(show.dir.path());
    QVERIFY(reopened.OpenShowParams());
    QCOMPARE(reopened.CurrentPlayList(), show.playlist.Path());
    TPlaylist again(&reopened);
    QStringList messages;
    again.OnError = [&](const QString &text) { messages << text; };
    QVERIFY(again.LoadPlaylist(reopened.CurrentPlayList()));
    QCOMPARE(messages, QStringList{});
    QCOMPARE(again.Count(), 1);
    QCOMPARE(again.Items(0)->Name(), u"Шоу 一"_qs);
    QCOMPARE(again.Items(0)->FileName(), folder + u"/шоу.seq"_qs);
    // The display line keeps the non-Latin-1 name whole.
    QCOMPARE(again.Lines(), QStringList{u" Шоу 一   -   30s"_qs});
}

QTEST_GUILESS_MAIN(tst_TPlaylist)
#include "tst_tplaylist.moc"
