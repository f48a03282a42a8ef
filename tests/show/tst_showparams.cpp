/*
 * Tests ShowParams, which keeps the program's settings in PARAM_rivo.ini inside the folder it is
 * given and reads them through a NameValueList. OpenShowParams keeps the file only when it holds
 * the exact version tag; otherwise it resets memory and file to the single line Version=Tzoba_1_0.
 * The defaults test reads through LoadShowParams, which keeps values from a file with no version
 * line. Getters fall back to defaults for missing or bad values, and StoreShowParam changes one
 * line and writes the file at once. Files are written with writeFile and compared byte for byte
 * with readAll, where "<unreadable>" marks a file that cannot be opened.
 */
#include "show/ShowParams.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // True only when the file opened and the whole buffer was written.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

class tst_ShowParams : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openChecksVersion_data();
    void openChecksVersion();
    void defaults_data();
    void defaults();
    void setShowParamNeverShadowsALine();
    void storedValueSurvivesStrayLineBreaks();
    void saveFailureIsReported();
    void unreadableFileIsLeftAsItWas();
};

void tst_ShowParams::openChecksVersion_data()
{
    QTest::addColumn<QByteArray>("content"); // "<none>": no file
    QTest::addColumn<bool>("kept");

    QTest::newRow("no file") << QByteArray("<none>") << false;
    // An empty file is handled like a missing one and reset.
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("current") << QByteArray("Version=Tzoba_1_0\r\nPlay Remote Port=16000\r\n")
                             << true;
    QTest::newRow("lower-case name")
        << QByteArray("version=Tzoba_1_0\nPlay Remote Port=16000\n") << true;
    QTest::newRow("newer tag") << QByteArray("Version=Tzoba_2_0\r\nPlay Remote Port=16000\r\n")
                               << false;
    // The name Version is matched without case, but the tag must match exactly.
    QTest::newRow("tag in other case")
        << QByteArray("Version=tzoba_1_0\r\nPlay Remote Port=1\r\n") << false;
    QTest::newRow("no version line") << QByteArray("Play Remote Port=16000\r\n") << false;
    // The explicit size keeps the leading NUL byte.
    QTest::newRow("binary junk") << QByteArray("\x00\xff\x01=\r\r\n\n", 8) << false;
}

void tst_ShowParams::openChecksVersion()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ShowParams params(dir.path());
    // The file name is fixed; only its folder comes from the constructor.
    QCOMPARE(params.filePath(), dir.filePath("PARAM_rivo.ini"));
    if (content != "<none>")
        QVERIFY(writeFile(params.filePath(), content));

    QVERIFY(params.OpenShowParams());
    if (kept) {
        QCOMPARE(params.PlayRemotePort(), 16000);
        QCOMPARE(readAll(params.filePath()), content); // left as found
    } else {
        // After a reset, memory and file both hold only the version line.
        QCOMPARE(params.lines().lines(), QStringList{"Version=Tzoba_1_0"});
        QCOMPARE(readAll(params.filePath()), QByteArray("Version=Tzoba_1_0\r\n"));
    }
}

void tst_ShowParams::defaults_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("name7");

    QTest::newRow("empty") << QStringList{} << 15000 << false << "Device 7";
    QTest::newRow("set") << QStringList{"Play Remote Port=16000", "Play Enable Remote=1",
                                        "Name Device7=Left wall"}
                         << 16000 << true << "Left wall";
    QTest::newRow("port not a number")
        << QStringList{"Play Remote Port=abc"} << 15000 << false << "Device 7";
    // A value that parses but is too large for a port falls back to 15000 as well.
    QTest::newRow("port out of range")
        << QStringList{"Play Remote Port=70000"} << 15000 << false << "Device 7";
    QTest::newRow("port empty") << QStringList{"Play Remote Port="} << 15000 << false << "Device 7";
    QTest::newRow("only 1 enables")
        << QStringList{"Play Enable Remote=yes"} << 15000 << false << "Device 7";
    QTest::newRow("empty name") << QStringList{"Name Device7="} << 15000 << false << "Device 7";
    // The key for slot 7 must match in full, so "Name Device17" is not read as slot 7.
    QTest::newRow("slot 17 is not slot 7")
        << QStringList{"Name Device17=Other"} << 15000 << false << "Device 7";
}

void tst_ShowParams::defaults()
{
    QFETCH(QStringList, lines);
    QFETCH(int, port);
    QFETCH(bool, remote);
    QFETCH(QString, name7);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray text;
    for (const QString &line : lines)
        text += line.toLatin1() + "\r\n";
    ShowParams params(dir.path());
    QVERIFY(writeFile(params.filePath(), text));
    QVERIFY(params.LoadShowParams());
    QCOMPARE(params.PlayRemotePort(), port);
    QCOMPARE(params.PlayEnableRemote(), remote);
    QCOMPARE(params.DeviceName(7), name7);
    // The slot connection keys of an unconfigured slot.
    QCOMPARE(params.DeviceType(3), 0);
    QCOMPARE(params.ConType(3), QString("NONE"));
    QCOMPARE(params.ComPort(3), QString());
    QCOMPARE(params.RemoteIp(3), QString("192.168.0.10"));
    QCOMPARE(params.RemotePort(3), 10500);
    QCOMPARE(params.LocalPort(3), 10500);
}

// A line "Key=" in the file must not make later writes append a second line that reads never
// reach: the value would be lost at the next start.
void tst_ShowParams::setShowParamNeverShadowsALine()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ShowParams params(dir.path());
    QVERIFY(writeFile(params.filePath(),
                      "Version=Tzoba_1_0\r\nCurrent PlayList=\r\nPlay Remote Port=15000\r\n"));
    QVERIFY(params.OpenShowParams());

    // Fills the existing empty line instead of appending a second "Current PlayList" line.
    QVERIFY(params.StoreShowParam("Current PlayList", "/shows/a.hpl"));
    // Another spelling of the name updates the same line, which keeps the file's spelling.
    QVERIFY(params.StoreShowParam("current playlist", "/shows/b.hpl"));
    // A key not yet in the file is appended at its end.
    QVERIFY(params.StoreShowParam("DEVICE_TYPE3", "1"));
    // Each store has already written the file, so its bytes can be checked without any save call.
    QCOMPARE(readAll(params.filePath()),
             QByteArray("Version=Tzoba_1_0\r\nCurrent PlayList=/shows/b.hpl\r\n"
                        "Play Remote Port=15000\r\nDEVICE_TYPE3=1\r\n"));

    ShowParams again(dir.path());
    QVERIFY(again.OpenShowParams());
    QCOMPARE(again.CurrentPlayList(), QString("/shows/b.hpl"));
    QCOMPARE(again.DeviceType(3), 1);

    // An empty value removes the key.
    QVERIFY(again.StoreShowParam("Current PlayList", ""));
    QCOMPARE(readAll(params.filePath()),
             QByteArray("Version=Tzoba_1_0\r\nPlay Remote Port=15000\r\nDEVICE_TYPE3=1\r\n"));
}

// Whatever a file held, every line reads back after a save as it was read: a lone CR in a name
// must not turn it into the name of a later line (the stored play list would come back old).
void tst_ShowParams::storedValueSurvivesStrayLineBreaks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ShowParams params(dir.path());
    // The first play list line holds a lone CR, so its name is not "Current PlayList" and the
    // lookup moves on to the next line.
    QVERIFY(writeFile(params.filePath(), "Version=Tzoba_1_0\r\nCurrent\rPlayList=/old.hpl\r\n"
                                         "Current PlayList=/b.hpl\r\n"));
    QVERIFY(params.OpenShowParams());
    QCOMPARE(params.CurrentPlayList(), u"/b.hpl"_qs);
    QVERIFY(params.StoreShowParam("Current PlayList", u"/показ/новый.hpl"_qs));

    ShowParams again(dir.path());
    QVERIFY(again.OpenShowParams());
    QCOMPARE(again.CurrentPlayList(), u"/показ/новый.hpl"_qs);
    // The save kept the CR inside its line, so the reloaded lines match those in memory one for
    // one.
    QCOMPARE(again.lines().lines(), params.lines().lines());
}

void tst_ShowParams::saveFailureIsReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder does not exist, so every write of the file fails.
    ShowParams params(dir.filePath("no-such-folder"));
    QString error;
    QVERIFY(!params.OpenShowParams(&error)); // the reset could not be written
    QVERIFY(!error.isEmpty());
    error.clear();
    // The store fails on disk yet still changes the value in memory, as the check below shows.
    QVERIFY(!params.StoreShowParam("Play Remote Port", "16000", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(params.PlayRemotePort(), 16000); // memory still holds the value
}

// A file the program cannot read holds settings it does not know: neither start-up nor any
// later save replaces it, and the failure is said.
void tst_ShowParams::unreadableFileIsLeftAsItWas()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ShowParams params(dir.path());
    const QByteArray start = "Version=Tzoba_1_0\r\nPlay Remote Port=16000\r\n";
    QVERIFY(writeFile(params.filePath(), start));
    // Grown past MaxFileSize, so the file cannot be loaded.
    QVERIFY(QFile::resize(params.filePath(), NameValueList::MaxFileSize + 1)); // beyond the cap

    QString error;
    QVERIFY(!params.OpenShowParams(&error));
    QVERIFY(error.contains(u"left as it was"));
    // Storing refuses too, so the file keeps its size and its first bytes.
    QVERIFY(!params.StoreShowParam("Play Remote Port", "17000", &error));
    QCOMPARE(QFileInfo(params.filePath()).size(), NameValueList::MaxFileSize + 1);
    QCOMPARE(readAll(params.filePath()).left(start.size()), start);
}

QTEST_GUILESS_MAIN(tst_ShowParams)
#include "tst_showparams.moc"
