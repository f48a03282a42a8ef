/*
 * Turns the simulator's command-line arguments into a SimOptions value, or into a text to print
 * instead of running. parseSimOptions declares the options and lets QCommandLineParser handle
 * syntax, help and version; then read checks the device counts, device codes, transport, addresses
 * and faults in that order, with readTransport and devCodeOption doing the harder parts. Each
 * failed check throws Fail, which is caught once in parseSimOptions and turned into an Error
 * result, so only the first problem found is reported. Doubts that should not stop the run are
 * appended to the result's text as warnings instead.
 */
#include "SimOptions.h"

#include "devices/duna/DunaRegisters.h"
#include "devices/rivo/RivoRegisters.h"

#include <QCommandLineParser>

#include <optional>

namespace {

// Shown at the top of --help. Its port example follows the rule that device i, counted over both
// families with the Rivo mixers first, uses port + i.
const char *const Description =
    "Stands in for Rivo video mixers and Duna range devices so that a show can be prepared\n"
    "and rehearsed without the hardware. Each simulated device behaves like a real one on\n"
    "the wire: it keeps its settings, answers the show controller's questions, performs\n"
    "cuts, fades, effects and titles with their durations and reports every change, exactly\n"
    "as a connected device would.\n"
    "\n"
    "On start-up one line per device tells where to reach it, for example\n"
    "  rivo 1 dev 27 tcp 127.0.0.1:9100\n"
    "  duna 1 dev 23 tcp 127.0.0.1:9101\n"
    "Enter that address (or, with --pty, that serial device path) in the show controller's\n"
    "device settings in place of the real device's. Leave this program running during the\n"
    "rehearsal; Ctrl+C stops it.\n"
    "\n"
    "Devices are numbered per family, and take consecutive ports: the Rivo mixers first,\n"
    "then the Duna devices. With --rivo 4 --duna 2 --tcp 9100, rivo 1..4 listen on\n"
    "9100..9103 and duna 1 and 2 on 9104 and 9105.\n"
    "\n"
    "The fault options apply to every device and let you rehearse a bad day: slow answers,\n"
    "a device that stops answering, lost confirmations and line noise.";

// Thrown by every check below and caught only in parseSimOptions; the message is what the user
// sees.
struct Fail
{
    QString message;
};

// Accepts a whole number in [min, max], both ends included. Text that is not a number, or is out
// of range (e.g. "70000" with max 65535), gives nullopt, so each caller can word its own error.
std::optional<qint64> number(const QString &text, qint64 min, qint64 max)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < min || v > max)
        return std::nullopt;
    return v;
}

// Unlike number, never falls back to a default: a bad value throws Fail with a message naming the
// option and its range.
qint64 numberOption(const QCommandLineParser &parser, const QString &name, qint64 min, qint64 max)
{
    const QString text = parser.value(name);
    const auto v = number(text, min, max);
    if (!v)
        throw Fail{QStringLiteral("--%1: expected a whole number from %2 to %3, got \"%4\"")
                       .arg(name)
                       .arg(min)
                       .arg(max)
                       .arg(text)};
    return *v;
}

// QHostAddress parses numeric addresses only and is null otherwise, so a host name such as
// "localhost" is refused here rather than looked up.
QHostAddress addressOption(const QCommandLineParser &parser, const QString &name)
{
    const QHostAddress address(parser.value(name));
    if (address.isNull())
        throw Fail{
            QStringLiteral("--%1: \"%2\" is not an IP address").arg(name, parser.value(name))};
    return address;
}

// Upper bound for --rivo and for --duna separately, so at most 128 devices share one run of ports.
constexpr int MaxPerFamily = 64;

// Lets devCodeOption serve both families with the same checks and messages.
struct Family
{
    const char *option; // "rivo"; its code option is "rivo-dev"
    const char *name;   // "Rivo"
    const char *other;  // the other family's code option, for the hint
    // Predicate from the family's register header; a code it rejects only produces a warning.
    bool (*isIdentity)(quint32);
};

// --rivo-dev (also spelled --dev, its name from before there were two families) or
// --duna-dev. A code for a family that is not simulated is refused rather than ignored: it
// most likely meant the other family.
std::optional<quint32> devCodeOption(const QCommandLineParser &parser, const Family &family,
                                     int count, QString &warnings)
{
    const QString name = QStringLiteral("%1-dev").arg(QLatin1String(family.option));
    if (!parser.isSet(name))
        return std::nullopt;
    // --dev and --rivo-dev are names of one option, so giving both also counts as a repeat.
    if (parser.values(name).size() > 1)
        throw Fail{QStringLiteral("--%1 given more than once").arg(name)};
    // A count of 0 means the family was not asked for; the message points to --family N or to the
    // other family's code option.
    if (count == 0)
        throw Fail{QStringLiteral("--%1 sets the code of the %2 devices, but there are none; "
                                  "give --%3 N, or use %4")
                       .arg(name, QLatin1String(family.name), QLatin1String(family.option),
                            QLatin1String(family.other))};
    // The range covers all of quint32, so the cast loses nothing.
    const auto code = quint32(numberOption(parser, name, 0, 0xFFFFFFFFll));
    // An unrecognised code is kept and used; the warning goes to the Run result's text.
    if (!family.isIdentity(code))
        warnings += QStringLiteral("warning: dev %1 is not a %2 identity; the show controller "
                                   "may refuse the device\n")
                        .arg(code)
                        .arg(QLatin1String(family.name));
    return code;
}

void readTransport(const QCommandLineParser &parser, SimOptions &o)
{
    // Zero chosen transports is as much an error as two.
    const int chosen =
        int(parser.isSet("tcp")) + int(parser.isSet("udp")) + int(parser.isSet("pty"));
    if (chosen != 1)
        throw Fail{QStringLiteral("choose exactly one of --tcp, --udp and --pty")};
    // Offset of the last device, since all devices take ports in one run. With --tcp 65530 and 8
    // devices, 65530 + 7 = 65537 > 65535, so the run is refused. Port 0 skips the check because
    // each device then picks a free port.
    const qint64 last = o.deviceCount() - 1;
    if (parser.isSet("tcp")) {
        o.transport = SimOptions::Transport::Tcp;
        o.port = quint16(numberOption(parser, "tcp", 0, 65535));
        if (o.port != 0 && o.port + last > 65535)
            throw Fail{QStringLiteral("--tcp: ports %1 and up do not fit %2 devices")
                           .arg(o.port)
                           .arg(o.deviceCount())};
    } else if (parser.isSet("udp")) {
        o.transport = SimOptions::Transport::Udp;
        // Needs exactly two parts; anything else leaves both values empty and fails below. The
        // local port may be 0, but the peer port must be at least 1.
        const QStringList parts = parser.value("udp").split(':');
        const auto port = parts.size() == 2 ? number(parts[0], 0, 65535) : std::nullopt;
        const auto peer = parts.size() == 2 ? number(parts[1], 1, 65535) : std::nullopt;
        if (!port || !peer)
            throw Fail{QStringLiteral("--udp: expected PORT:PEERPORT, e.g. 9200:9300, got \"%1\"")
                           .arg(parser.value("udp"))};
        // The peer port has no 0 exception, so it is always checked: 9200:65534 with 3 devices
        // gives 65534 + 2 = 65536 and is refused.
        if ((*port != 0 && *port + last > 65535) || *peer + last > 65535)
            throw Fail{QStringLiteral("--udp: ports do not fit %1 devices").arg(o.deviceCount())};
        o.port = quint16(*port);
        o.peerPort = quint16(*peer);
    } else {
        o.transport = SimOptions::Transport::Pty;
    }
    // Only checked once the transport is known, because whether these options apply depends on it.
    if (parser.isSet("peer-host") && o.transport != SimOptions::Transport::Udp)
        throw Fail{QStringLiteral("--peer-host only applies to --udp")};
    if (parser.isSet("bind") && o.transport == SimOptions::Transport::Pty)
        throw Fail{QStringLiteral("--bind does not apply to --pty")};
}

// Counts are read first because devCodeOption needs each family's count and readTransport needs
// deviceCount for its port checks.
SimOptions read(const QCommandLineParser &parser, QString &warnings)
{
    if (!parser.positionalArguments().isEmpty())
        throw Fail{
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first())};
    if (!parser.isSet("rivo") && !parser.isSet("duna"))
        throw Fail{QStringLiteral("nothing to simulate: give --rivo N, --duna N or both")};
    SimOptions o;
    // A family that is not asked for keeps a count of 0; the check above ensures at least one
    // family is set.
    if (parser.isSet("rivo"))
        o.rivoCount = int(numberOption(parser, "rivo", 1, MaxPerFamily));
    if (parser.isSet("duna"))
        o.dunaCount = int(numberOption(parser, "duna", 1, MaxPerFamily));
    o.rivoDevCode = devCodeOption(parser, {"rivo", "Rivo", "--duna-dev", &Rivo::isRivoIdentity},
                                  o.rivoCount, warnings);
    o.dunaDevCode = devCodeOption(parser, {"duna", "Duna", "--rivo-dev", &Duna::isDunaIdentity},
                                  o.dunaCount, warnings);
    readTransport(parser, o);
    if (parser.isSet("bind"))
        o.bind = addressOption(parser, "bind");
    if (parser.isSet("peer-host"))
        o.peerHost = addressOption(parser, "peer-host");
    if (parser.isSet("latency"))
        o.latencyMs = int(numberOption(parser, "latency", 0, 600000));
    // Seconds may have a fraction: 2.5 becomes 2500 ms. Without the option the value stays at
    // SimOptions' -1, while 0 means never answer.
    if (parser.isSet("silence-after")) {
        bool ok = false;
        const double seconds = parser.value("silence-after").toDouble(&ok);
        if (!ok || seconds < 0 || seconds > 1e6)
            throw Fail{QStringLiteral("--silence-after: expected seconds, e.g. 30 or 2.5, got "
                                      "\"%1\"")
                           .arg(parser.value("silence-after"))};
        o.silenceAfterMs = qint64(seconds * 1000);
    }
    // Starts at 1 because "none" is what omitting the option gives.
    if (parser.isSet("drop-echo"))
        o.dropEveryNthEcho = int(numberOption(parser, "drop-echo", 1, 1000000));
    o.garbage = parser.isSet("garbage");
    return o;
}

} // namespace

SimOptionsResult parseSimOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions({
        {"rivo", "Simulate N Rivo mixers (numbered 1..N in the output).", "N"},
        {"duna",
         "Simulate N Duna range devices (numbered 1..N in the output; their ports follow the "
         "Rivo mixers').",
         "N"},
        {{"rivo-dev", "dev"},
         "Device code the Rivo mixers report when asked who they are (default 27; Rivo models "
         "are 27, 29, 31, 36, 37, 38 and 39). --dev is the older name.",
         "CODE"},
        {"duna-dev",
         "Device code the Duna devices report when asked who they are (default 23; Duna "
         "models are 18 and 21 to 26).",
         "CODE"},
        {"tcp", "Serve each device on a TCP port, starting at PORT (0: pick free ports).", "PORT"},
        {"udp",
         "Receive commands for each device on UDP port PORT (0: pick free ports) and send its "
         "answers to PEERPORT on the peer host, the way a device set to UDP talks to its "
         "controller.",
         "PORT:PEERPORT"},
        {"pty", "Give each device a pseudo-terminal that the show controller opens like a serial "
                "port."},
        {"bind", "Address to listen on for --tcp or --udp (default 127.0.0.1).", "ADDR"},
        {"peer-host", "Address the --udp answers go to (default 127.0.0.1).", "ADDR"},
        {"latency", "Fault: answer every command MS milliseconds late.", "MS"},
        {"silence-after", "Fault: stop answering S seconds after start (0: never answer).", "S"},
        {"drop-echo", "Fault: lose every Nth confirmation of a command.", "N"},
        {"garbage", "Fault: send line noise between answers now and then."},
    });

    SimOptionsResult result;
    // Fails on unknown options or missing option values; the text is Qt's own message.
    if (!parser.parse(arguments)) {
        result.status = SimOptionsResult::Status::Error;
        result.text = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.status = SimOptionsResult::Status::Help;
        result.text = parser.helpText();
        return result;
    }
    // The result carries no text for Version.
    if (parser.isSet(version)) {
        result.status = SimOptionsResult::Status::Version;
        return result;
    }
    // read appends warnings to result.text as it goes. If it throws, that text is replaced by the
    // error message and options keep their default-constructed values.
    try {
        result.options = read(parser, result.text);
    } catch (const Fail &fail) {
        result.status = SimOptionsResult::Status::Error;
        result.text = fail.message;
    }
    return result;
}
