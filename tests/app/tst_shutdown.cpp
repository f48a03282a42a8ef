// The program as a service manager, a system shutdown or Ctrl+C on the console ends it.

#include "devsim/PtyEndpoint.h"
#include "devsim/RivoDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class tst_Shutdown : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void signalEndsCleanly_data();
    void signalEndsCleanly();
};

namespace {
// The lock files the serial port library keeps for `port` (one of the usual lock folders).
QStringList lockFiles(const QString &port)
{
    QString name = port;
    if (name.startsWith(QLatin1String("/dev/")))
        name = name.mid(5);
    name = QStringLiteral("LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QStringList found;
    for (const QString &dir : {QStringLiteral("/var/lock"), QStringLiteral("/run/lock"),
                               QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
                               QStringLiteral("/var/spool/uucp"), QDir::tempPath()}) {
        if (QFileInfo::exists(dir + u'/' + name))
            found << dir + u'/' + name;
    }
    return found;
}
} // namespace

void tst_Shutdown::signalEndsCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// A show with a mixer on a serial port: once the program talks to it, the signal ends the
// program with status 0, the port's lock is given back and what closing the window saves is
// saved.
void tst_Shutdown::signalEndsCleanly()
{
    QFETCH(int, signal);
    devsim::RivoDevice device;
    device.setRecording(true);
    devsim::PtyEndpoint pty(&device);
    QString error;
    QVERIFY2(pty.open(&error), qPrintable(error));
    QTemporaryDir show;
    {
        QFile params(show.filePath(QStringLiteral("PARAM_rivo.ini")));
        QVERIFY(params.open(QIODevice::WriteOnly));
        params.write("Version=Tzoba_1_0\r\nCON_TYPE1=RS232\r\nCOM_PORT1=" + pty.slavePath().toUtf8()
                     + "\r\n");
    }

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(SCENORA_EXE), {QStringLiteral("--show-dir"), show.path()});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!device.receivedCommands().isEmpty(), 20000);
    QVERIFY(!lockFiles(pty.slavePath()).isEmpty());
    QVERIFY(!QFileInfo::exists(show.filePath(QStringLiteral("Rivo_USR.ini"))));

    ::kill(pid_t(program.processId()), signal);
    QVERIFY(program.waitForFinished(15000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(lockFiles(pty.slavePath()), QStringList());
    QVERIFY(QFileInfo::exists(show.filePath(QStringLiteral("Rivo_USR.ini"))));
}

QTEST_GUILESS_MAIN(tst_Shutdown)
#include "tst_shutdown.moc"
