// Runs the scenora-devsim program the way an operator or a test rig would.

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Runs the simulator executable named by the DEVSIM_EXE macro with the given arguments.
struct Sim
{
    QProcess process;

    explicit Sim(const QStringList &arguments)
    {
        process.start(QStringLiteral(DEVSIM_EXE), arguments);
    }
    // A still-running simulator is killed and reaped, so a run that fails midway does not leave it
    // holding its ports.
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
        // Waits at most 5 seconds for each new output, so fewer than count lines come back when
        // the simulator stops printing; more can come back too, since every complete line already
        // buffered is read.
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
        // terminate() sends SIGTERM on Unix; only a normal exit with code 0 counts, so the
        // simulator must catch the signal and shut itself down rather than be ended by it.
        process.terminate();
        return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }
};

// The first of `count` consecutive ports that are free now.
quint16 freePorts(int count)
{
    // Port 0 lets the system pick a free first port, and the next count - 1 are tried by listening
    // on them; a first port within count of 65535 is skipped, and after 20 tries 0 is returned,
    // which callers reject.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpServer first;
        if (!first.listen(QHostAddress::LocalHost, 0) || first.serverPort() > 65535 - count)
            continue;
        std::vector<std::unique_ptr<QTcpServer>> rest;
        bool free = true;
        for (int i = 1; i < count && free; ++i) {
            rest.push_back(std::make_unique<QTcpServer>());
            free = rest.back()->listen(QHostAddress::LocalHost, quint16(first.serverPort() + i));
        }
        // All servers of this attempt close when its scope ends, so the ports are released before
        // the simulator binds them.
        if (free)
            return first.serverPort();
    }
    return 0;
}

// What a device answers on TCP to `commands`, once `expected` bytes have come.
QByteArray exchange(quint16 port, const QByteArray &commands, qsizetype expected)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The marker never equals a device's answer, so a failed connection shows up in the
    // comparison.
    if (!socket.waitForConnected(5000))
        return "<not connected>";
    socket.write(commands);
    QByteArray in;
    // Reading stops once `expected` bytes have come or no data arrives for 5 seconds;
    // "DEV27\r\nEFF5\r\n" is 13 bytes.
    while (in.size() < expected && socket.waitForReadyRead(5000))
        in += socket.readAll();
    return in;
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
    void familiesShareOneRunOfPorts();
    void foreignDeviceCodesWarn_data();
    void foreignDeviceCodesWarn();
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
    // Three devices from 65534 would need ports 65534 to 65536.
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
    QTest::newRow("zero duna devices") << QStringList{"--duna", "0", "--pty"};
    // Ports are counted across both families: three devices from 65534 run out just as in the
    // Rivo-only row.
    QTest::newRow("ports run out for both families")
        << QStringList{"--rivo", "2", "--duna", "1", "--tcp", "65534"};
    QTest::newRow("rivo code without rivo devices")
        << QStringList{"--duna", "1", "--pty", "--rivo-dev", "27"};
    QTest::newRow("old rivo code without rivo devices")
        << QStringList{"--duna", "1", "--pty", "--dev", "23"};
    QTest::newRow("duna code without duna devices")
        << QStringList{"--rivo", "1", "--pty", "--duna-dev", "23"};
    // --dev and --rivo-dev both set the Rivo code, and giving both is refused.
    QTest::newRow("rivo code under both names")
        << QStringList{"--rivo", "1", "--pty", "--dev", "27", "--rivo-dev", "29"};
    QTest::newRow("duna code not a number")
        << QStringList{"--duna", "1", "--pty", "--duna-dev", "zan"};
}

void tst_DevsimCli::badArgumentsExitWithTwo()
{
    QFETCH(QStringList, arguments);
    Sim sim(arguments);
    // Every row must end the process by itself within 5 seconds, with code 2, nothing on standard
    // output and a message on standard error prefixed with the program name.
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
    // Only the presence of each option name in the help text is checked, not its wording.
    for (const char *option :
         {"--rivo", "--duna", "--rivo-dev", "--dev", "--duna-dev", "--tcp", "--udp", "--pty",
          "--bind", "--peer-host", "--latency", "--silence-after", "--drop-echo", "--garbage"})
        QVERIFY2(help.contains(option), option);
}

void tst_DevsimCli::startupLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("patterns");

    // With port 0 the lines show whatever ports were taken, so only their form is matched; the
    // Rivo code defaults to 27.
    QTest::newRow("tcp") << QStringList{"--rivo", "2", "--tcp", "0"}
                         << QStringList{R"(rivo 1 dev 27 tcp 127\.0\.0\.1:\d+)",
                                        R"(rivo 2 dev 27 tcp 127\.0\.0\.1:\d+)"};
    // Each device's peer port is the given one plus its index: 40000, then 40001.
    QTest::newRow("udp") << QStringList{"--rivo", "2", "--udp", "0:40000", "--dev", "36"}
                         << QStringList{
                                R"(rivo 1 dev 36 udp 127\.0\.0\.1:\d+ peer 127\.0\.0\.1:40000)",
                                R"(rivo 2 dev 36 udp 127\.0\.0\.1:\d+ peer 127\.0\.0\.1:40001)"};
    QTest::newRow("duna only") << QStringList{"--duna", "2", "--duna-dev", "26", "--pty"}
                               << QStringList{R"(duna 1 dev 26 pty /dev/\S+)",
                                              R"(duna 2 dev 26 pty /dev/\S+)"};
    // Although --duna comes first, the Rivo device is listed first and takes peer port 40000; the
    // Duna code defaults to 23 and its peer port follows as 40001.
    QTest::newRow("both families over udp")
        << QStringList{"--duna", "1", "--rivo", "1", "--udp", "0:40000"}
        << QStringList{R"(rivo 1 dev 27 udp 127\.0\.0\.1:\d+ peer 127\.0\.0\.1:40000)",
                       R"(duna 1 dev 23 udp 127\.0\.0\.1:\d+ peer 127\.0\.0\.1:40001)"};
    // The fault options only need to be accepted here; their effects are not exercised.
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
        // anchoredPattern makes each pattern match the whole line, not a part of it.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(patterns[i]));
        QVERIFY2(pattern.match(lines[i]).hasMatch(), qPrintable(lines[i]));
    }
    // Stopping is checked for every transport, so each one shuts down on SIGTERM.
    QVERIFY(sim.stopsCleanly());
}

void tst_DevsimCli::devicesTakeConsecutivePorts()
{
    // Two free ports are needed because the two devices take port and port + 1.
    const quint16 port = freePorts(2);
    QVERIFY(port != 0);
    Sim sim({"--rivo", "2", "--dev", "29", "--tcp", QString::number(port)});
    QCOMPARE(sim.readLines(2),
             (QStringList{QString("rivo 1 dev 29 tcp 127.0.0.1:%1").arg(port),
                          QString("rivo 2 dev 29 tcp 127.0.0.1:%1").arg(port + 1)}));

    QTcpSocket second;
    QByteArray in;
    // readyRead is handled by a lambda and QTRY_COMPARE runs the event loop, so the reply is
    // gathered as it arrives.
    connect(&second, &QTcpSocket::readyRead, &second, [&] { in += second.readAll(); });
    second.connectToHost(QHostAddress::LocalHost, quint16(port + 1));
    QVERIFY(second.waitForConnected(5000));
    // The bare query ? is answered with DEV and the code 29 given by --dev, and 5E is answered
    // with EFF5.
    second.write("?5E");
    QTRY_COMPARE(in, QByteArray("DEV29\r\nEFF5\r\n"));
    QVERIFY(sim.stopsCleanly());
}

void tst_DevsimCli::familiesShareOneRunOfPorts()
{
    // The five devices share one run of ports: Rivo devices take port to port + 2 and Duna devices
    // port + 3 and port + 4, whatever order the families are given in.
    const quint16 port = freePorts(5);
    QVERIFY(port != 0);
    Sim sim({"--duna", "2", "--rivo", "3", "--duna-dev", "21", "--tcp", QString::number(port)});
    QCOMPARE(sim.readLines(5),
             (QStringList{QString("rivo 1 dev 27 tcp 127.0.0.1:%1").arg(port),
                          QString("rivo 2 dev 27 tcp 127.0.0.1:%1").arg(port + 1),
                          QString("rivo 3 dev 27 tcp 127.0.0.1:%1").arg(port + 2),
                          QString("duna 1 dev 21 tcp 127.0.0.1:%1").arg(port + 3),
                          QString("duna 2 dev 21 tcp 127.0.0.1:%1").arg(port + 4)}));

    // Each port leads to a device of the family its line names.
    QCOMPARE(exchange(quint16(port + 2), "?5E", 13), QByteArray("DEV27\r\nEFF5\r\n"));
    // The Duna answer is 14 bytes: "DEV21\r\n" and "EFFO5\r\n" are 7 each.
    QCOMPARE(exchange(quint16(port + 4), "?5tE", 14), QByteArray("DEV21\r\nEFFO5\r\n"));
    QVERIFY(sim.stopsCleanly());
    QCOMPARE(sim.process.readAllStandardError(), QByteArray()); // no warnings
}

void tst_DevsimCli::foreignDeviceCodesWarn_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("devices");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("warning");

    // 23 is the default Duna code and 27 the default Rivo code, so each is foreign to the other
    // family.
    QTest::newRow("duna code for rivo")
        << QStringList{"--rivo", "1", "--rivo-dev", "23", "--pty"} << 1 << "rivo 1 dev 23 pty "
        << "warning: dev 23 is not a Rivo identity";
    QTest::newRow("rivo code for duna")
        << QStringList{"--rivo", "1", "--duna", "1", "--duna-dev", "27", "--pty"} << 2
        << "duna 1 dev 27 pty "
        << "warning: dev 27 is not a Duna identity";
}

void tst_DevsimCli::foreignDeviceCodesWarn()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, devices);
    QFETCH(QString, line);
    QFETCH(QString, warning);
    Sim sim(arguments);
    const QStringList lines = sim.readLines(devices);
    QCOMPARE(lines.size(), devices);
    // The line must appear exactly once among the devices' start-up lines, matched as a substring.
    QVERIFY2(lines.filter(line).size() == 1, qPrintable(lines.join('|')));
    QVERIFY(sim.stopsCleanly()); // a warning does not stop the run
    const QString err = QString::fromUtf8(sim.process.readAllStandardError());
    // Standard error must start with the warning and hold exactly one line, so nothing else was
    // reported.
    QVERIFY2(err.startsWith(warning) && err.count('\n') == 1, qPrintable(err));
}

QTEST_GUILESS_MAIN(tst_DevsimCli)
#include "tst_devsimcli.moc"
