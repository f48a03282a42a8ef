#include "devices/rivo/TRivo_d.h"
#include "devsim/RivoDevice.h"
#include "devsim/TcpEndpoint.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Rivo;

class tst_RivoMiniConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void saveWritesTheSavableRegisters();
    void loadIsPacedByEchoes();
    void unreadableFileSetsTheErrorFlag();
    void nextLineSetByHand_data();
    void nextLineSetByHand();
    void overlongLines_data();
    void overlongLines();
    void roundTripThroughADevice();

private:
    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
};

namespace {
QByteArrayList readLines(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = f.readAll();
    if (!text.endsWith("\r\n"))
        return {};
    text.chop(2);
    return text.split('\n');
}
} // namespace

void tst_RivoMiniConfig::saveWritesTheSavableRegisters()
{
    TRivo_d d;
    d.receive("MTRX1\r\nBFCR240\r\nPCH2\r\nPRGB7\r\nPCH1\r\nPEN1\r\nEFF3\r\n");
    QVERIFY(d.setPropertyVarSaveMiniConfigToFile(path("a.cfg")));
    QVERIFY(!d.miniConfigError());

    QByteArrayList lines = readLines(path("a.cfg"));
    for (QByteArray &l : lines)
        l.chop(1); // the CR of CR LF
    QCOMPARE(lines.size(), 294);
    QCOMPARE(lines.count("-1MM"), 1); // Booleans as -1 / 0
    QVERIFY(lines.contains("240fr"));
    const qsizetype prgbi = lines.indexOf("PR", 0) ; // no bare code line
    QCOMPARE(prgbi, -1);
    const qsizetype ch2 = lines.indexOf("7PR");
    QVERIFY(ch2 > 0);
    QCOMPARE(lines[ch2 - 1], QByteArray("2PC"));
    QVERIFY(lines.contains("-1PE"));
    QVERIFY(!lines.contains("3E")); // not a savable register
    QCOMPARE(d.value(PCHAN), 8u);   // left on the last channel written
    QVERIFY(!d.isOn(PENA));

    QVERIFY(!d.setPropertyVarSaveMiniConfigToFile(path("missing-folder/a.cfg")));
    QVERIFY(d.miniConfigError());
}

void tst_RivoMiniConfig::loadIsPacedByEchoes()
{
    {
        QFile f(path("two.cfg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("240fr\r\n3PC\r\n7zz\r\n");
    }
    TRivo_d d;
    QList<quint32> progress;
    d.OnVarNroLigneMiniConfigOfFile.take(this, [&](QObject *, int) {
        progress << d.PropertyVarNroLigneMiniConfigOfFile();
    });
    d.setPropertyVarLoadMiniConfigToFile(path("two.cfg"));
    QVERIFY(d.miniConfigLoading());
    QCOMPARE(progress, QList<quint32>{33});
    d.receive("EFF1\r\n"); // not the awaited register
    QCOMPARE(progress.size(), 1);
    d.receive("BFCR240\r\n");
    QCOMPARE(progress, (QList<quint32>{33, 66}));
    // An unknown code is still sent; the load then waits on the previous register.
    d.receive("PCH3\r\n");
    QCOMPARE(progress, (QList<quint32>{33, 66, 100}));
    QVERIFY(!d.miniConfigLoading());
    d.receive("PCH3\r\n");
    QCOMPARE(progress.size(), 3);

    QFile empty(path("empty.cfg"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    d.setPropertyVarLoadMiniConfigToFile(path("empty.cfg")); // nothing to send, nothing to divide
    QCOMPARE(progress.last(), 100u);
    QVERIFY(!d.miniConfigLoading());
}

void tst_RivoMiniConfig::unreadableFileSetsTheErrorFlag()
{
    TRivo_d d;
    int events = 0;
    d.OnVarNroLigneMiniConfigOfFile.take(this, [&](QObject *, int) { ++events; });
    d.setPropertyVarLoadMiniConfigToFile(path("does-not-exist.cfg"));
    QVERIFY(d.miniConfigError());
    QVERIFY(!d.miniConfigLoading());
    QCOMPARE(events, 0);
}

// A snapshot taken from one mixer's values and played back into a simulated mixer over TCP
// gives the simulated mixer those values, channel by channel.
void tst_RivoMiniConfig::roundTripThroughADevice()
{
    TRivo_d source;
    source.receive("MTRX1\r\nBFCR240\r\nTALB5\r\nAVOL30\r\nEFCT12\r\nLQTY4\r\n");
    for (int ch = 1; ch <= 8; ++ch) {
        source.receive(QByteArray("PCH") + QByteArray::number(ch) + "\r\nALVL"
                       + QByteArray::number(10 * ch) + "\r\nPEN" + QByteArray::number(ch % 2)
                       + "\r\nlpgb" + QByteArray::number(ch) + "\r\n");
    }
    QVERIFY(source.setPropertyVarSaveMiniConfigToFile(path("show.cfg")));

    devsim::RivoDevice device;
    device.setRecording(true);
    devsim::TcpEndpoint endpoint(&device);
    QString error;
    QVERIFY2(endpoint.open(&error), qPrintable(error));
    TRivo_d target;
    target.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
    target.setIpRemotePort(endpoint.port());
    target.setConType(CON_TCP);
    QTRY_VERIFY(target.transportOpen());

    target.setPropertyVarLoadMiniConfigToFile(path("show.cfg"));
    QTRY_VERIFY_WITH_TIMEOUT(!target.miniConfigLoading(), 20000);
    QCOMPARE(target.PropertyVarNroLigneMiniConfigOfFile(), 100u);
    QByteArrayList played = device.receivedCommands();
    played.removeAll("?"); // the link's own identity queries and dump request
    played.removeAll("#");
    QCOMPARE(played.size(), 294);

    for (int row = 0; row < Count; ++row) {
        const tVarRecord &r = RivoRegisterTable[size_t(row)];
        if (r.Kind == KIND_SAVED) {
            QCOMPARE(device.value(row) != 0, source.value(Register(row)) != 0);
            if (!RivoRegisterInfos[size_t(row)].boolean)
                QCOMPARE(device.value(row), source.value(Register(row)));
        } else if (r.Kind == KIND_PER_CHANNEL) {
            for (int ch = 1; ch <= 8; ++ch)
                QCOMPARE(device.value(row, ch) != 0, source.channelValue(Register(row), ch) != 0);
        }
    }
    QCOMPARE(device.value(ALEV, 7), 70u);
    QCOMPARE(device.value(MTRXMOD), 1u);
}

void tst_RivoMiniConfig::nextLineSetByHand_data()
{
    QTest::addColumn<quint32>("nextLine");
    QTest::addColumn<quint32>("progress");
    QTest::addColumn<bool>("loading");
    QTest::newRow("second line again") << 1u << 66u << true;
    QTest::newRow("at the end") << 3u << 100u << false;
    // The progress is a percentage, also when the next line was set past the end.
    QTest::newRow("past the end") << 4u << 100u << false;
    QTest::newRow("largest line number") << 4294967295u << 100u << false;
}

// The next line to send can be set while a file plays; the echo of the awaited register then
// sends that line, or ends the load when there is none.
void tst_RivoMiniConfig::nextLineSetByHand()
{
    QFETCH(quint32, nextLine);
    QFETCH(quint32, progress);
    QFETCH(bool, loading);
    {
        QFile f(path("three.cfg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("240fr\r\n3PC\r\n7zz\r\n");
    }
    TRivo_d d;
    d.setPropertyVarLoadMiniConfigToFile(path("three.cfg"));
    QCOMPARE(d.PropertyVarNroLigneMiniConfigOfFile(), 33u);
    d.setPropertyVarNroLigneMiniConfigOfFile(nextLine);
    d.receive("BFCR240\r\n");
    QCOMPARE(d.PropertyVarNroLigneMiniConfigOfFile(), progress);
    QCOMPARE(d.miniConfigLoading(), loading);
}

void tst_RivoMiniConfig::overlongLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("refused");
    const QByteArray longest = QByteArray(251, '0') + "240fr"; // 256 characters
    QTest::newRow("longest line") << longest + "\r\n" << false;
    QTest::newRow("longest line without its line end") << longest << false;
    // More than a command can be: sending it would overflow a datagram or hold a serial link.
    QTest::newRow("one character more") << "0" + longest + "\r\n" << true;
    QTest::newRow("after good lines") << "240fr\r\n3PC\r\n" + QByteArray(70000, '1') + "fr\r\n"
                                      << true;
}

// A file with a line far longer than any command is no snapshot: it is refused as a whole,
// before anything is sent.
void tst_RivoMiniConfig::overlongLines()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, refused);
    {
        QFile f(path("long.cfg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    TRivo_d d;
    d.setPropertyVarLoadMiniConfigToFile(path("long.cfg"));
    QCOMPARE(d.miniConfigError(), refused);
    QVERIFY(!d.miniConfigLoading());
    QCOMPARE(d.PropertyVarNroLigneMiniConfigOfFile(), refused ? 0u : 100u);
}

QTEST_GUILESS_MAIN(tst_RivoMiniConfig)
#include "tst_rivominiconfig.moc"
