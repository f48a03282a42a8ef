/*
 * Tests ProgramPaths::showFolder, which takes a Places value (the folder asked for with
 * --show-dir, the program's folder, the user's data folder and the system prefixes) and returns
 * the show folder, filling an error string when it cannot be used. Each test builds a small tree
 * inside a QTemporaryDir whose "usr" is the only prefix. A requested folder wins; otherwise a
 * program inside a prefix gets the data folder, and any other program, or one in a build tree,
 * keeps its own folder. Show files left beside an installed program are copied into an empty data
 * folder once, and errors quote the path at fault.
 */
#include "app/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where the show folder is when --show-dir is not given, and what is said when it cannot be
// used. A temporary folder stands for the file system: its "usr" is the system prefix.
class tst_ProgramPaths : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chosenFolder_data();
    void chosenFolder();
    void olderShowBesideAnInstalledProgramIsStillRead();
    void unusableFolderIsNamed();
};

namespace {
// Creates the parent folders first, so `path` may lie any depth below an existing folder. A failed
// open is recorded as a test failure but returns from touch only, so the calling test goes on.
void touch(const QString &path, const QByteArray &text = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

void tst_ProgramPaths::chosenFolder_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<bool>("buildTree");
    QTest::addColumn<QString>("expected"); // relative to the temporary root
    QTest::newRow("--show-dir") << "show" << "usr/bin" << false << "show";
    // usr/bin lies inside the "usr" prefix, so the program is taken as installed and the data
    // folder is chosen.
    QTest::newRow("installed under the system prefix") << "" << "usr/bin" << false << "data";
    QTest::newRow("installed deeper") << "" << "usr/local/bin" << false << "data";
    QTest::newRow("portable copy") << "" << "home/op/scenora" << false << "home/op/scenora";
    QTest::newRow("build tree") << "" << "home/op/src/build/bin" << true
                                << "home/op/src/build/bin";
    // A CMakeCache.txt one level above the program's folder marks a build tree, and that wins over
    // being inside the prefix.
    QTest::newRow("build tree under the prefix") << "" << "usr/src/build/bin" << true
                                                 << "usr/src/build/bin";
    // "usrlocal" starts with the text "usr" but is not a folder inside usr/, so the program counts
    // as a portable copy.
    QTest::newRow("prefix is a name's start only") << "" << "usrlocal/bin" << false
                                                   << "usrlocal/bin";
}

void tst_ProgramPaths::chosenFolder()
{
    QFETCH(QString, requested);
    QFETCH(QString, programDir);
    QFETCH(bool, buildTree);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir r(root.path());
    QVERIFY(r.mkpath(programDir));
    if (buildTree)
        touch(r.filePath(programDir + QStringLiteral("/../CMakeCache.txt")));
    // An empty requested path stands for no --show-dir; every other place is made absolute under
    // the temporary root.
    const ProgramPaths::Places places{requested.isEmpty() ? QString() : r.filePath(requested),
                                      r.filePath(programDir), r.filePath(QStringLiteral("data")),
                                      {r.filePath(QStringLiteral("usr"))}};
    QString error;
    // cleanPath on the expected side, so the comparison does not depend on how the path is
    // spelled.
    QCOMPARE(ProgramPaths::showFolder(places, &error), QDir::cleanPath(r.filePath(expected)));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // In the "data" rows the test never makes that folder, so this checks that showFolder creates
    // the folder it returns.
    QVERIFY(QFileInfo(r.filePath(expected)).isDir());
}

void tst_ProgramPaths::olderShowBesideAnInstalledProgramIsStillRead()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir r(root.path());
    touch(r.filePath(QStringLiteral("usr/bin/PARAM_rivo.ini")), "Name Device1=Old stage\r\n");
    touch(r.filePath(QStringLiteral("usr/bin/Rivo_USR.ini")), "Label=old\r\n");
    const ProgramPaths::Places places{QString(), r.filePath(QStringLiteral("usr/bin")),
                                      r.filePath(QStringLiteral("data")),
                                      {r.filePath(QStringLiteral("usr"))}};
    QString error;
    const QString folder = ProgramPaths::showFolder(places, &error);
    // The show files lie beside the program, yet the data folder is chosen and they are copied
    // into it.
    QCOMPARE(folder, r.filePath(QStringLiteral("data")));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QFile params(r.filePath(QStringLiteral("data/PARAM_rivo.ini")));
    QVERIFY(params.open(QIODevice::ReadOnly));
    QCOMPARE(params.readAll(), QByteArray("Name Device1=Old stage\r\n"));
    QVERIFY(QFileInfo::exists(r.filePath(QStringLiteral("data/Rivo_USR.ini"))));
    // The copy leaves the originals where they were.
    QVERIFY(QFileInfo::exists(r.filePath(QStringLiteral("usr/bin/PARAM_rivo.ini"))));

    // Once the user's folder has a show of its own, the old one is left alone.
    touch(r.filePath(QStringLiteral("usr/bin/PARAM_rivo.ini")), "Name Device1=Older still\r\n");
    // Both the changed file and this new one come after the data folder already holds a show.
    touch(r.filePath(QStringLiteral("usr/bin/duna_USR.ini")));
    QCOMPARE(ProgramPaths::showFolder(places, &error), folder);
    // Closed and reopened so the second read starts again from the beginning of the file.
    params.close();
    QVERIFY(params.open(QIODevice::ReadOnly));
    QCOMPARE(params.readAll(), QByteArray("Name Device1=Old stage\r\n"));
    // Files added beside the program later are not copied either.
    QVERIFY(!QFileInfo::exists(r.filePath(QStringLiteral("data/duna_USR.ini"))));
}

void tst_ProgramPaths::unusableFolderIsNamed()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString file = QDir(root.path()).filePath(QStringLiteral("a file"));
    touch(file);
    QString error;
    // The requested path is a plain file, not a folder, and no prefixes are given.
    ProgramPaths::showFolder(ProgramPaths::Places{file, root.path(), root.path(), {}}, &error);
    QVERIFY2(error.contains(u'"' + file + u'"'), qPrintable(error));
    // A folder below a plain file can never be created, so this path fails too, and its error must
    // name the full path asked for.
    ProgramPaths::showFolder(
        ProgramPaths::Places{file + QStringLiteral("/below"), root.path(), root.path(), {}},
        &error);
    QVERIFY2(error.contains(u'"' + file + QStringLiteral("/below\"")), qPrintable(error));
}

// Runs the tests under a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(tst_ProgramPaths)
#include "tst_programpaths.moc"
