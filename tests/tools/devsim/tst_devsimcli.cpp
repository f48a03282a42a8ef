// Runs the scenora-devsim program the way an operator or a test rig would.

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

struct Sim
{
    QProcess process;

    explicit Sim(const QStringList &arguments)
    {
        process.start(QStringLiteral(DEVSIM_EXE), arguments);
    }
    ~Sim()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // The start-up lines, one per device.
    QStringList readLines(int count)
    {
        QStringList lines;
        while (lines.size() < count) {
            if (!process.canReadLine() && !process.waitForReadyRead(5000))
                break;
            while (process.canReadLine())
                lines.append(QString::fromUtf8(process.readLine()).trimmed());
        }
        return lines;
    }

    // SIGTERM, as a service manager or `kill` would send.
    bool stopsCleanly()
    {
        process.terminate();
        return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }
};

quint16 freePortPair()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpServer a;
        QTcpServer b;
        if (a.listen(QHostAddress::LocalHost, 0) && a.serverPort() < 65535 &&
            b.listen(QHostAddress::LocalHost, a.serverPort() + 1))
            return a.serverPort();
    }
    return 0;
}

} // namespace

class tst_DevsimCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void badArgumentsExitWithTwo_data();
    void badArgumentsExitWithTwo();
    void helpExplainsTheOptions();
    void startupLines_data();
    void startupLines();
    void devicesTakeConsecutivePorts();
};

void tst_DevsimCli::badArgumentsExitWithTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("no transport") << QStringList{"--rivo", "1"};
    QTest::newRow("two transports") << QStringList{"--rivo", "1", "--tcp", "0", "--pty"};
    QTest::newRow("zero devices") << QStringList{"--rivo", "0", "--tcp", "0"};
    QTest::newRow("count not a number") << QStringList{"--rivo", "two", "--tcp", "0"};
    QTest::newRow("port too big") << QStringList{"--rivo", "1", "--tcp", "70000"};
    QTest::newRow("ports run out") << QStringList{"--rivo", "3", "--tcp", "65534"};
    QTest::newRow("udp without peer port") << QStringList{"--rivo", "1", "--udp", "9200"};
    QTest::newRow("bad bind address")
        << QStringList{"--rivo", "1", "--tcp", "0", "--bind", "localhost:9"};
    QTest::newRow("peer host without udp")
        << QStringList{"--rivo", "1", "--tcp", "0", "--peer-host", "127.0.0.1"};
    QTest::newRow("negative latency") << QStringList{"--rivo", "1", "--pty", "--latency", "-5"};
    QTest::newRow("drop every 0th echo") << QStringList{"--rivo", "1", "--pty", "--drop-echo", "0"};
    QTest::newRow("unknown option") << QStringList{"--rivo", "1", "--pty", "--fast"};
    QTest::newRow("stray argument") << QStringList{"--rivo", "1", "--pty", "extra"};
}

void tst_DevsimCli::badArgumentsExitWithTwo()
{
    QFETCH(QStringList, arguments);
    Sim sim(arguments);
    QVERIFY(sim.process.waitForFinished(5000));
    QCOMPARE(sim.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.process.exitCode(), 2);
    QVERIFY(sim.process.readAllStandardOutput().isEmpty());
    QVERIFY(sim.process.readAllStandardError().startsWith("scenora-devsim: "));
}

void tst_DevsimCli::helpExplainsTheOptions()
{
    Sim sim({"--help"});
    QVERIFY(sim.process.waitForFinished(5000));
    QCOMPARE(sim.process.exitCode(), 0);
    const QByteArray help = sim.process.readAllStandardOutput();
    for (const char *option :
         {"--rivo", "--dev", "--tcp", "--udp", "--pty", "--bind", "--peer-host", "--latency",
          "--silence-after", "--drop-echo", "--garbage"})
        QVERIFY2(help.contains(option), option);
}

void tst_DevsimCli::startupLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("patterns");

    QTest::newRow("tcp") << QStringList{"--rivo", "2", "--tcp", "0"}
                         << QStringList{R"(rivo 1 dev 27 tcp 127\.0\.0\.1:\d+)",
                                        R"(rivo 2 dev 27 tcp 127\.0\.0\.1:\d+)"};
    QTest::newRow("udp") << QStringList{"--rivo", "2", "--udp", "0:40000", "--dev", "36"}
                         << QStringList{
                                R"(rivo 1 dev 36 udp 127\.0\.0\.1:\d+ peer 127\.0\.0\.1:40000)",
                                R"(rivo 2 dev 36 udp 127\.0\.0\.1:\d+ peer 127\.0\.0\.1:40001)"};
    QTest::newRow("pty with faults")
        << QStringList{"--rivo",          "1",   "--pty",       "--latency", "20",
                       "--silence-after", "2.5", "--drop-echo", "3",         "--garbage"}
        << QStringList{R"(rivo 1 dev 27 pty /dev/\S+)"};
}

void tst_DevsimCli::startupLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, patterns);
    Sim sim(arguments);
    const QStringList lines = sim.readLines(int(patterns.size()));
    QCOMPARE(lines.size(), patterns.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(patterns[i]));
        QVERIFY2(pattern.match(lines[i]).hasMatch(), qPrintable(lines[i]));
    }
    QVERIFY(sim.stopsCleanly());
}

void tst_DevsimCli::devicesTakeConsecutivePorts()
{
    const quint16 port = freePortPair();
    QVERIFY(port != 0);
    Sim sim({"--rivo", "2", "--dev", "29", "--tcp", QString::number(port)});
    QCOMPARE(sim.readLines(2),
             (QStringList{QString("rivo 1 dev 29 tcp 127.0.0.1:%1").arg(port),
                          QString("rivo 2 dev 29 tcp 127.0.0.1:%1").arg(port + 1)}));

    QTcpSocket second;
    QByteArray in;
    connect(&second, &QTcpSocket::readyRead, &second, [&] { in += second.readAll(); });
    second.connectToHost(QHostAddress::LocalHost, quint16(port + 1));
    QVERIFY(second.waitForConnected(5000));
    second.write("?5E");
    QTRY_COMPARE(in, QByteArray("DEV29\r\nEFF5\r\n"));
    QVERIFY(sim.stopsCleanly());
}

QTEST_GUILESS_MAIN(tst_DevsimCli)
#include "tst_devsimcli.moc"
