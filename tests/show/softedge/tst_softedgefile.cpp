/*
 * QtTest checks of saving and loading SoftEdge curve files, which hold a Version header line
 * followed by a block of LinesPerSet numbers for each curve set. Test files are written into a
 * temporary directory, and loadSoftEdgeFile fills a span of sets sized by the caller. Refused
 * files leave the sets untouched and report through the ErrorMessage callback, while unreadable
 * paths stay silent.
 */
#include "show/softedge/SoftEdgeFile.h"

#include "show/NameValueList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <vector>

using namespace SoftEdge;

namespace {

// Sets whose every coordinate differs, with the ends of the integer range in the first one.
std::vector<CurveSet> distinctSets(int count)
{
    // Each x is odd and ascending and each y = -x - 1 is even and negative, so no number repeats
    // across all the sets and a misplaced line would show.
    std::vector<CurveSet> sets(count);
    int v = 1;
    for (CurveSet &s : sets) {
        for (Curve *c : {&s.a, &s.b}) {
            for (QPoint &p : c->bezier)
                p = QPoint(v, -v - 1), v += 2;
            for (QPoint &p : c->polyLine)
                p = QPoint(v, -v - 1), v += 2;
        }
    }
    // Puts both ends of the int range on one point, so that a round trip must keep full 32-bit
    // values.
    sets[0].a.bezier[0] = QPoint(INT_MIN, INT_MAX);
    return sets;
}

// A file of the given number of blocks whose every number is `value`.
QByteArray fileText(int blocks, const QByteArray &value, const QByteArray &version = "Tzoba_1_0")
{
    // With the default version this header is 19 bytes long, which the refused rows rely on when
    // they strip it.
    QByteArray text = "Version=" + version + "\r\n";
    for (int i = 0; i < blocks * LinesPerSet; ++i)
        text += value + "\r\n";
    return text;
}

} // namespace

class tst_SoftEdgeFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void roundTrip_data();
    void roundTrip();
    void layout();
    void embeddedReadsFirstBlock();
    void refused_data();
    void refused();
    void unreadableIsSilent();
    void numbersThatDoNotParse();
    void versionLineMayComeLater();
    void saveFailureIsReported();

private:
    QString write(const QByteArray &text);

    QTemporaryDir m_dir;
    QStringList m_messages;
    ErrorMessage m_showError;
};

// Runs before each test function: the directory lasts for the whole object, but the collected
// messages are reset and the callback is rebound to append to them.
void tst_SoftEdgeFile::init()
{
    QVERIFY(m_dir.isValid());
    m_messages.clear();
    m_showError = [this](const QString &text) { m_messages << text; };
}

QString tst_SoftEdgeFile::write(const QByteArray &text)
{
    const QString path = m_dir.filePath(QStringLiteral("curves.se"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        qFatal("cannot write the test file");
    return path;
}

void tst_SoftEdgeFile::roundTrip_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("multi-screen") << MultiScreenSetCount;
    QTest::newRow("embedded") << 1;
}

void tst_SoftEdgeFile::roundTrip()
{
    QFETCH(int, count);
    const std::vector<CurveSet> saved = distinctSets(count);
    const QString path = m_dir.filePath(QStringLiteral("round.se"));
    QVERIFY(saveSoftEdgeFile(path, saved));

    // The loaded sets start default-constructed, so the equality check proves that every value
    // came from the file.
    std::vector<CurveSet> loaded(count);
    QCOMPARE(loadSoftEdgeFile(path, loaded, m_showError), LoadResult::Loaded);
    QVERIFY(loaded == saved);
    QVERIFY(m_messages.isEmpty());
}

void tst_SoftEdgeFile::layout()
{
    CurveSet set;
    set.a.bezier = {QPoint(1, 2), QPoint(5, 6)};
    set.b.bezier = {QPoint(3, 4), QPoint(7, 8)};
    set.a.polyLine[0] = QPoint(9, 10);
    set.b.polyLine[0] = QPoint(11, 12);
    set.b.polyLine[9] = QPoint(-1, -2);
    const QString path = m_dir.filePath(QStringLiteral("one.se"));
    QVERIFY(saveSoftEdgeFile(path, std::span(&set, 1)));

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 1 + LinesPerSet + 1); // CR LF after the last line too
    QCOMPARE(lines[0], QByteArray("Version=Tzoba_1_0\r"));
    // P1 of A, P1 of B, P2 of A, P2 of B, then Q1 of A and of B ...
    const QList<QByteArray> head = {"1\r", "2\r", "3\r", "4\r",  "5\r",  "6\r",
                                    "7\r", "8\r", "9\r", "10\r", "11\r", "12\r"};
    QCOMPARE(lines.mid(1, head.size()), head);
    // Each point index takes four lines, x and y of A and then of B. Q10 follows 11 earlier
    // indices, 44 lines, plus the header, so B's Q10 lands at indices 47 and 48.
    QCOMPARE(lines[47], QByteArray("-1\r"));
    QCOMPARE(lines[48], QByteArray("-2\r"));
}

void tst_SoftEdgeFile::embeddedReadsFirstBlock()
{
    const std::vector<CurveSet> saved = distinctSets(MultiScreenSetCount);
    const QString path = m_dir.filePath(QStringLiteral("multi.se"));
    QVERIFY(saveSoftEdgeFile(path, saved));

    CurveSet embedded;
    // A span of one set reads only the first block of a multi-screen file. The reverse, a
    // one-block file loaded into a larger span, is refused below.
    QCOMPARE(loadSoftEdgeFile(path, std::span(&embedded, 1), m_showError), LoadResult::Loaded);
    QVERIFY(embedded == saved[0]);
}

void tst_SoftEdgeFile::refused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");

    QTest::newRow("other version") << fileText(1, "7", "Tzoba_2_0") << 1;
    QTest::newRow("version in other case") << fileText(1, "7", "tzoba_1_0") << 1;
    // Dropping the first 19 bytes removes exactly the header line.
    QTest::newRow("no version") << fileText(1, "7").mid(19) << 1;
    QTest::newRow("empty file") << QByteArray() << 1;
    // Chopping the last 3 bytes removes one "7" line, so the block is one number short.
    QTest::newRow("one line short") << fileText(1, "7").chopped(3) << 1;
    QTest::newRow("embedded file on the multi-screen page") << fileText(1, "7") << 16;
    QTest::newRow("binary") << QByteArray("\0\xff\x01=\r\n", 6).repeated(100) << 1;
    // Appending MaxFileSize newlines pushes the file past that size even though a valid block
    // comes first.
    QTest::newRow("too large") << fileText(1, "7") + QByteArray(MaxFileSize, '\n') << 1;
}

void tst_SoftEdgeFile::refused()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    const QString path = write(text);

    std::vector<CurveSet> sets = distinctSets(count);
    const std::vector<CurveSet> before = sets;
    QCOMPARE(loadSoftEdgeFile(path, sets, m_showError), LoadResult::NotSoftEdge);
    QVERIFY(sets == before);
    QCOMPARE(m_messages, QStringList{path + " is not a SoftEdge File"});
}

void tst_SoftEdgeFile::unreadableIsSilent()
{
    std::vector<CurveSet> sets = distinctSets(1);
    const std::vector<CurveSet> before = sets;
    // A missing file and a directory both fail to open and return Unreadable without a message.
    for (const QString &path : {m_dir.filePath(QStringLiteral("missing.se")), m_dir.path()}) {
        QCOMPARE(loadSoftEdgeFile(path, sets, m_showError), LoadResult::Unreadable);
        QVERIFY(sets == before);
    }
    QVERIFY(m_messages.isEmpty());
}

void tst_SoftEdgeFile::numbersThatDoNotParse()
{
    // A coordinate whose line is not a 32-bit decimal number takes its "Linear" value, not the
    // value it had before the load.
    QByteArray text = "Version=Tzoba_1_0\r\n";
    const QList<QByteArray> head = {"x", "", "1.5", "99999999999", "12=3", "0x10", " 42 ", "-7"};
    for (const QByteArray &line : head)
        text += line + "\r\n";
    for (int i = int(head.size()); i < LinesPerSet; ++i)
        text += "5\r\n";

    std::vector<CurveSet> sets = distinctSets(1);
    QCOMPARE(loadSoftEdgeFile(write(text), sets, m_showError), LoadResult::Loaded);
    // "x" and the empty line both fail, so A's P1 gets (85, 85). "1.5" and "99999999999" likewise
    // reset B's P1, and "12=3" and "0x10" reset A's P2 to (170, 170).
    QCOMPARE(sets[0].a.bezier[0], QPoint(85, 85));
    QCOMPARE(sets[0].b.bezier[0], QPoint(85, 85));
    QCOMPARE(sets[0].a.bezier[1], QPoint(170, 170));
    // Surrounding spaces and a minus sign are accepted, so " 42 " and "-7" parse.
    QCOMPARE(sets[0].b.bezier[1], QPoint(42, -7));
    QCOMPARE(sets[0].a.polyLine[0], QPoint(5, 5));
    QVERIFY(m_messages.isEmpty());
}

void tst_SoftEdgeFile::versionLineMayComeLater()
{
    // A line before the header is skipped and the key matches in any case, while the version value
    // must match exactly, as the refused rows show.
    QByteArray text = "junk\r\nVERSION=Tzoba_1_0\r\n";
    for (int i = 0; i < LinesPerSet; ++i)
        text += QByteArray::number(i) + "\r\n";
    CurveSet set;
    QCOMPARE(loadSoftEdgeFile(write(text), std::span(&set, 1), m_showError), LoadResult::Loaded);
    QCOMPARE(set.a.bezier[0], QPoint(0, 1));
    QCOMPARE(set.b.polyLine[9], QPoint(46, 47));
}

void tst_SoftEdgeFile::saveFailureIsReported()
{
    const std::vector<CurveSet> sets = distinctSets(1);
    QString error;
    // A missing parent directory makes saving fail, and the optional third argument receives a
    // non-empty error text.
    QVERIFY(!saveSoftEdgeFile(m_dir.filePath(QStringLiteral("no/such/dir/x.se")), sets, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(tst_SoftEdgeFile)
#include "tst_softedgefile.moc"
