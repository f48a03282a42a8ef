// Console link monitor: connects one Rivo driver per device endpoint and prints what each link
// does (connected, dump received, lost), so an operator can check the cabling and addresses
// of a show before the control panels are opened.
#include "devices/rivo/TRivo_d.h"
#include "devices/transport/TransportErrors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {
QTextStream &out()
{
    // Created on first use and shared by every say() call. Each line ends with Qt::endl, which
    // flushes it.
    static QTextStream s(stdout);
    return s;
}

void say(int slot, const QString &what)
{
    // Each event becomes one timestamped line, tagged with the slot the caller passes.
    out() << QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz")) << "  device "
          << slot << "  " << what << Qt::endl;
}

// "tcp:HOST:PORT", "udp:HOST:PORT:LOCALPORT" or "serial:PATH".
bool configure(TRivo_d &d, const QString &endpoint, QString *error)
{
    const QStringList p = endpoint.split(QLatin1Char(':'));
    bool ok = true;
    if (p.size() == 3 && p[0] == QLatin1String("tcp")) {
        d.setIpRemoteAddress(p[1]);
        // toInt clears ok when the port is not a number. The remote address is set anyway, but the
        // connection type is set only for a valid port.
        d.setIpRemotePort(p[2].toInt(&ok));
        if (ok)
            d.setConType(CON_TCP);
    } else if (p.size() == 4 && p[0] == QLatin1String("udp")) {
        bool ok2 = true;
        d.setIpRemoteAddress(p[1]);
        d.setIpRemotePort(p[2].toInt(&ok));
        d.setIpLocalPort(p[3].toInt(&ok2));
        // Both ports must parse, so "udp:h:4000:x" is rejected.
        ok = ok && ok2;
        if (ok)
            d.setConType(CON_UDP);
    } else if (p.size() == 2 && p[0] == QLatin1String("serial")) {
        // The serial path is taken as given, with no check.
        d.setPort(p[1]);
        d.setConType(CON_RS232);
    } else {
        ok = false;
    }
    // error is written without a null check, so every caller must pass one.
    if (!ok)
        *error = QStringLiteral("cannot read endpoint \"%1\"").arg(endpoint);
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("scenora-linkmon"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SCENORA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Connects to Rivo mixers and prints the state of each link.\n"
        "Endpoints: tcp:HOST:PORT  udp:HOST:PORT:LOCALPORT  serial:PATH"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption quietOpt(QStringLiteral("quiet"),
                                QStringLiteral("Print only connection changes, not every report."));
    parser.addOption(quietOpt);
    parser.addPositionalArgument(QStringLiteral("endpoint"), QStringLiteral("One per device."),
                                 QStringLiteral("endpoint..."));
    parser.process(app);
    const QStringList endpoints = parser.positionalArguments();
    // Fewer than 1 or more than 16 endpoints gives exit code 2, the same as an unreadable
    // endpoint.
    if (endpoints.isEmpty() || endpoints.size() > 16) {
        QTextStream(stderr) << "Give between 1 and 16 endpoints; see --help." << Qt::endl;
        return 2;
    }
    const bool quiet = parser.isSet(quietOpt);

    // Transport errors go to stderr, which keeps stdout for the event log.
    setTransportErrorReporter([](const QString &message) {
        QTextStream(stderr) << "error: " << message << Qt::endl;
    });

    std::vector<std::unique_ptr<TRivo_d>> drivers;
    for (int i = 0; i < endpoints.size(); ++i) {
        auto d = std::make_unique<TRivo_d>();
        TRivo_d *drv = d.get();
        // Tags count from 1, the same number the "watching" line below uses for this endpoint.
        drv->setTag(i + 1);
        drv->SetMinMax(RivoRegisterRanges, false);
        // The lambdas capture the raw driver pointer. It stays valid while the drivers vector owns
        // the driver, which is until main returns.
        drv->OnConnected.take(drv, [drv](QObject *, int slot) {
            say(slot, drv->Connected() ? QStringLiteral("connected (DEV %1)").arg(drv->value(Rivo::DEV))
                                       : QStringLiteral("not connected"));
        });
        drv->OnReady.take(drv, [drv](QObject *, int slot) {
            say(slot, drv->Ready() ? QStringLiteral("ready: register dump received")
                                   : QStringLiteral("not ready"));
        });
        // With --quiet, no receive handler is registered, so received reports print nothing.
        if (!quiet) {
            drv->OnRecString.take(drv, [drv](QObject *, int slot) {
                say(slot, QStringLiteral("<- %1").arg(QString::fromLatin1(drv->receivedString())));
            });
        }
        QString error;
        // Configured after the handlers are attached. A bad endpoint exits with 2 mid-loop, and
        // the drivers created before it are destroyed on return.
        if (!configure(*drv, endpoints[i], &error)) {
            QTextStream(stderr) << error << Qt::endl;
            return 2;
        }
        say(i + 1, QStringLiteral("watching %1").arg(endpoints[i]));
        // Ownership moves into the vector, which keeps each driver alive for the event loop.
        drivers.push_back(std::move(d));
    }
    // Runs the event loop. From here on, every output line comes from the driver callbacks.
    return app.exec();
}
