// Long-show soak: the Play page runs a playlist of three sequences over and over (Auto load,
// Auto Play, Repeat) on sixteen simulated devices, eight Rivo mixers and eight Duna range
// switchers, each on its own TCP connection, for hours. Meanwhile:
// - every --fault-every seconds one device has a bad spell, in turn: it is switched off and
//   back on (its TCP server goes away and a fresh device with its start values comes back on
//   the same port), it answers late, it loses confirmations, its line carries noise, it cannot
//   be reached (its listening port is closed for a while, the device itself runs on), or its
//   serial adapter is unplugged (Rivo 3 is on a serial port, a pseudo-terminal under a fixed
//   name that vanishes and comes back). The spells use the simulator's own fault switches and
//   hit the devices in turn, both families;
// - the device traffic window is opened for a while and closed again, again and again;
// - a TCP remote client asks "P" and "L" and an OSC client sends "/scenora/state" every second.
//
// The Play page keeps playing when a device drops (its option on): the others go on, and the
// device rejoins when it is back. With --stop-on-drop the option is off, so the program stops
// the show whenever a device goes away or comes back; the soak then starts the playlist again
// from its first entry, as the operator would, once every device is active.
//
// A cue is one effect of a sequence on one device. It is due when the play clock reaches its
// start: at the tenth on which the clock first stands at that time, on the clock's ideal
// timeline (start + k x 100 ms; a stall the runner does not catch up on restarts the timeline
// as it restarts the runner's). It is taken when its device receives the take (Rivo "1G", Duna
// a change of the input shown), and late when that comes more than 50 ms after it was due. A
// cue that was due and never taken is missed, unless its device was in a bad spell or not yet
// back from one: those are counted apart. A device is back once it is active again and has
// taken a cue after the spell ended.
//
// Every --report-every seconds and at the end it prints the cues due, taken, late, missed, the
// faults and how long each device took to come back (and, at the end, per fault, the cues the
// other devices missed while it lasted), the remote polls left unanswered and the
// resident memory with its growth per hour after the warm-up (the first ten minutes, or the
// first third of a shorter run), a straight-line fit through a sample every ten seconds. The
// simulated devices run in a process of their own, so that figure is the program's alone: the
// Play page, the configuration page with its sixteen links, the traffic window and the remote
// servers, with the soak's own small records (a line per fault, a sample per ten seconds, the
// cues of the last two passes).
//
//   bench_soak [--minutes N] [--fault-every S] [--report-every S] [--faults LIST]
//              [--stop-on-drop]
//
// LIST names the spells to take in turn, from restart,slow,drop,noise,unreachable,unplugged
// (all six by default; "none" for a run without faults).
//
// Exits 1 when a cue was missed, the show stood still for half a minute, a device did not
// come back within a minute of its spell, a remote poll went unanswered or the memory grew by
// more than 1 MiB per hour after the warm-up; 2 when the rig could not be set up.
#include "BenchRig.h"
#include "common/ResidentMemory.h"
#include "devices/duna/DunaRegisters.h"
#include "devsim/DunaDevice.h"
#include "devsim/PtyEndpoint.h"
#include "devsim/RivoDevice.h"
#include "devsim/TcpEndpoint.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/monitor/TTrafficMonitor.h"
#include "panels/show/TForm_play.h"
#include "show/EffectTables.h"
#include "show/TEffect.h"
#include "show/TSequence.h"
#include "show/play/OscPlayServer.h"
#include "show/play/RemotePlayServer.h"
#include "show/play/SequenceRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QList>
#include <QNetworkDatagram>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

constexpr int Slots = 16;
constexpr int RivoSlots = 8;
constexpr qint64 LateMs = 50;
constexpr qint64 TickMs = SequenceRunner::TickMs;
// How long a device may take to come back after its spell before it counts as lost.
constexpr qint64 RecoveryLimitMs = 60'000;
constexpr double GrowthLimitMiBPerHour = 1.0;

bool isDuna(int slot)
{
    return slot > RivoSlots;
}

// The one device on a serial port; the others are on TCP.
constexpr int SerialSlot = 3;

QString deviceName(int slot)
{
    return isDuna(slot) ? QStringLiteral("Duna %1").arg(slot - RivoSlots)
                        : QStringLiteral("Rivo %1").arg(slot);
}

struct Options
{
    int minutes = 120;
    int faultEvery = 90;               // s
    int reportEvery = 0;               // s; 0: a tenth of the run, at most five minutes
    QList<int> faultKinds{0, 1, 2, 3, 4, 5}; // FaultKind, in turn
    bool stopOnDrop = false;                 // the Play option "Keep playing ..." off
};

bool parse(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--faults") == 0 && hasValue) {
            static const QStringList names{"restart", "slow",        "drop",
                                           "noise",   "unreachable", "unplugged"};
            o.faultKinds.clear();
            for (const QString &name : QString::fromLocal8Bit(argv[++i]).split(u',')) {
                if (name == u"none")
                    continue;
                if (!names.contains(name))
                    return false;
                o.faultKinds.append(int(names.indexOf(name)));
            }
            continue;
        }
        if (std::strcmp(argv[i], "--stop-on-drop") == 0) {
            o.stopOnDrop = true;
            continue;
        }
        int *target = nullptr;
        if (std::strcmp(argv[i], "--minutes") == 0)
            target = &o.minutes;
        else if (std::strcmp(argv[i], "--fault-every") == 0)
            target = &o.faultEvery;
        else if (std::strcmp(argv[i], "--report-every") == 0)
            target = &o.reportEvery;
        if (!target || !hasValue)
            return false;
        *target = std::atoi(argv[++i]);
        if (*target < 1)
            return false;
    }
    if (o.reportEvery == 0)
        o.reportEvery = std::clamp(o.minutes * 6, 30, 300);
    return true;
}

// ---- the show ---------------------------------------------------------------------------------

struct CueSpec
{
    int slot;
    int start; // tenths
    const TEffect *effect;
};

// A cut or a fade on every device every four to five seconds; each sequence its own rhythm.
// Every cue of a device switches to another input than the one before it, across the whole
// playlist and its repetition: a Duna range device is not taken to the input it already shows,
// so such a cue would never reach it. Inputs run 2, 3, 4, 2, ..., so a device that was switched
// off and on (back on input 1) takes its next cue too.
std::vector<std::unique_ptr<TSequence>> makePlaylist(std::vector<std::vector<CueSpec>> &cuesOf)
{
    const struct
    {
        const char *name;
        int seconds;
    } specs[] = {{"Opening", 40}, {"Interval", 25}, {"Finale", 30}};
    std::vector<std::unique_ptr<TSequence>> sequences;
    std::array<int, Slots + 1> taken{}; // cues so far per device
    std::array<TEffect *, Slots + 1> first{};
    cuesOf.assign(std::size(specs), {});
    for (size_t i = 0; i < std::size(specs); ++i) {
        auto sequence = std::make_unique<TSequence>();
        sequence->setName(QString::fromLatin1(specs[i].name));
        sequence->setDuration(specs[i].seconds);
        const int offset = int(i) * 7;
        for (int slot = 1; slot <= Slots; ++slot) {
            for (int t = (slot * 3 + offset) % 20; t < (specs[i].seconds - 2) * 10;
                 t += 37 + slot) {
                const int n = taken[size_t(slot)]++;
                auto *e = new TEffect;
                e->setName(QStringLiteral("cue"));
                e->setDevice(slot);
                e->setDeviceType(isDuna(slot) ? Effects::Duna : Effects::Rivo);
                e->setEffectKind(n % 2 ? Effects::Fading : Effects::Cut);
                e->setPreviewChannel(2 + n % 3);
                e->setStartTime(t);
                e->setDuration(10);
                sequence->Effects().Add(e);
                cuesOf[i].push_back({slot, t, e});
                if (n == 0)
                    first[size_t(slot)] = e;
            }
        }
        sequences.push_back(std::move(sequence));
    }
    // The last cue of the playlist is followed by the first: when both are on input 2, the
    // first goes to 4 (the second is on 3).
    for (int slot = 1; slot <= Slots; ++slot) {
        if (taken[size_t(slot)] % 3 == 1)
            first[size_t(slot)]->setPreviewChannel(4);
    }
    return sequences;
}

// ---- the devices --------------------------------------------------------------------------------

// The simulated devices run in a process of their own, this program started with
// `--devices SERIAL_LINK`, so that the resident memory the soak measures is the program's alone.
// The two speak in lines over the devices' standard input and output:
//   to the devices:   "start S", "stop S", "connect S", "disconnect S", "latency S MS",
//                     "drop S N", "garbage S 0|1 SEED"
//   from the devices: "up S PORT" (its line is open; PORT 0 for the serial one), "failed S WHY",
//                     "take S T" (T on the monotonic clock, which both processes share), and
//                     "input S N" (the input a Duna range device now shows).

// A Rivo mixer takes on TAKE 1; the runner takes on a Duna device by changing the input it
// shows (ICHP).
bool isTake(int slot, const QByteArray &command)
{
    qsizetype digits = 0;
    while (digits < command.size() && command[digits] >= '0' && command[digits] <= '9')
        ++digits;
    if (digits == 0)
        return false;
    const QByteArrayView code = QByteArrayView(command).sliced(digits);
    return isDuna(slot) ? code == "c" : code == "G" && command == "1G";
}

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The devices' side. Each device is behind its own TCP server on a fixed port, so that a device
// switched off and on comes back where the program looks for it; the serial one behind a
// pseudo-terminal reached under a fixed name, as an adapter by its serial number.
class DeviceHost
{
public:
    explicit DeviceHost(const QString &serialLink) : m_serialLink(serialLink) {}
    ~DeviceHost()
    {
        if (m_units[SerialSlot].endpoint)
            QFile::remove(m_serialLink);
    }

    void command(const QByteArray &line)
    {
        const QList<QByteArray> words = line.trimmed().split(' ');
        const int slot = words.value(1).toInt();
        if (slot < 1 || slot > Slots)
            return;
        const QByteArray &verb = words[0];
        devsim::SimDevice *device = m_units[size_t(slot)].device.get();
        if (verb == "start")
            start(slot);
        else if (verb == "stop")
            stop(slot);
        else if (verb == "connect")
            connect(slot);
        else if (verb == "disconnect")
            disconnect(slot);
        else if (device && verb == "latency")
            device->setLatency(words.value(2).toInt());
        else if (device && verb == "drop")
            device->setDropEveryNthEcho(words.value(2).toInt());
        else if (device && verb == "garbage")
            device->setGarbage(words.value(2) == "1", words.value(3).toUInt());
    }

private:
    void start(int slot)
    {
        Unit &u = m_units[size_t(slot)];
        if (isDuna(slot))
            u.device = std::make_unique<devsim::DunaDevice>();
        else
            u.device = std::make_unique<devsim::RivoDevice>();
        devsim::SimDevice *device = u.device.get();
        QObject::connect(device, &devsim::SimDevice::commandReceived, device,
                         [this, slot, device](const QByteArray &command) {
                             if (isTake(slot, command)) {
                                 QElapsedTimer now;
                                 now.start();
                                 say("take " + QByteArray::number(slot) + ' ' +
                                     QByteArray::number(now.msecsSinceReference()));
                             }
                             // The device acts on the command once this signal is through.
                             if (isDuna(slot))
                                 QTimer::singleShot(0, device, [this, slot] { tellInput(slot); });
                         });
        u.input = -1;
        tellInput(slot);
        connect(slot);
    }

    // Switched off: its server and its connection go away.
    void stop(int slot)
    {
        disconnect(slot);
        m_units[size_t(slot)].device.reset();
    }

    // Its line comes back (the port reopened, the adapter plugged in), the device as it was.
    void connect(int slot)
    {
        Unit &u = m_units[size_t(slot)];
        QString error;
        if (slot == SerialSlot) {
            auto pty = std::make_unique<devsim::PtyEndpoint>(u.device.get());
            const bool opened = pty->open(&error);
            QFile::remove(m_serialLink);
            if (opened && !QFile::link(pty->slavePath(), m_serialLink))
                error = QStringLiteral("cannot name the port %1").arg(m_serialLink);
            u.endpoint = std::move(pty);
        } else {
            auto tcp = std::make_unique<devsim::TcpEndpoint>(u.device.get(),
                                                             QHostAddress::LocalHost, u.port);
            if (tcp->open(&error))
                u.port = tcp->port();
            u.endpoint = std::move(tcp);
        }
        const QByteArray n = QByteArray::number(slot);
        say(error.isEmpty() ? "up " + n + ' ' + QByteArray::number(slot == SerialSlot ? 0 : u.port)
                            : "failed " + n + ' ' + error.toUtf8());
    }

    // Its line goes (the port closed, the adapter pulled); the device runs on.
    void disconnect(int slot)
    {
        m_units[size_t(slot)].endpoint.reset();
        if (slot == SerialSlot)
            QFile::remove(m_serialLink);
    }

    void tellInput(int slot)
    {
        Unit &u = m_units[size_t(slot)];
        if (!u.device)
            return;
        const qint64 input = u.device->value(Duna::ICHP);
        if (input == u.input)
            return;
        u.input = input;
        say("input " + QByteArray::number(slot) + ' ' + QByteArray::number(input));
    }

    struct Unit
    {
        std::unique_ptr<devsim::SimDevice> device;
        std::unique_ptr<devsim::Endpoint> endpoint;
        quint16 port = 0;
        qint64 input = -1; // a Duna device's input, as last told
    };
    QString m_serialLink;
    std::array<Unit, Slots + 1> m_units;
};

// The devices' process on its own: commands come on standard input, which closes when the soak
// ends, whatever way it ends.
int runDevices(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DeviceHost host(QString::fromLocal8Bit(argv[2]));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, got);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            host.command(pending.left(end));
            pending.remove(0, end + 1);
        }
    });
    return QCoreApplication::exec();
}

// The soak's side: the devices' process and what it last told of each device.
class Devices
{
public:
    // The device in `slot` received a take at `atMs` on the monotonic clock.
    std::function<void(int slot, qint64 atMs)> OnTake;

    ~Devices()
    {
        // Its input closed, the devices' process ends by itself.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5'000))
            m_process.kill();
    }

    // Starts the devices' process and every device in it; false when they did not all come up.
    bool startAll(const QString &serialLink)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                         [this] { read(); });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--devices"), serialLink});
        if (!m_process.waitForStarted(10'000)) {
            std::fprintf(stderr, "bench_soak: the devices' process did not start: %s\n",
                         qPrintable(m_process.errorString()));
            return false;
        }
        for (int slot = 1; slot <= Slots; ++slot)
            start(slot);
        QElapsedTimer waited;
        waited.start();
        while (std::count(m_up.begin() + 1, m_up.end(), true) < Slots && m_failures == 0 &&
               waited.elapsed() < 10'000)
            m_process.waitForReadyRead(100);
        return m_failures == 0 && std::count(m_up.begin() + 1, m_up.end(), true) == Slots;
    }

    void start(int slot)
    {
        m_on[size_t(slot)] = true;
        send("start", slot);
    }
    void stop(int slot)
    {
        m_on[size_t(slot)] = false;
        m_up[size_t(slot)] = false;
        send("stop", slot);
    }
    void connect(int slot) { send("connect", slot); }
    void disconnect(int slot)
    {
        m_up[size_t(slot)] = false;
        send("disconnect", slot);
    }
    void setLatency(int slot, int ms) { send("latency", slot, QByteArray::number(ms)); }
    void setDropEveryNthEcho(int slot, int n) { send("drop", slot, QByteArray::number(n)); }
    void setGarbage(int slot, bool on, quint32 seed = 1)
    {
        send("garbage", slot, (on ? "1 " : "0 ") + QByteArray::number(seed));
    }

    // The device is switched on (not between "stop" and "start").
    bool isOn(int slot) const { return m_on[size_t(slot)]; }
    // The input a Duna range device showed when it last said; -1 when not known.
    qint64 dunaInput(int slot) const { return m_input[size_t(slot)]; }
    qint64 processId() const { return m_process.processId(); }

    QByteArray param(const QString &serialLink) const
    {
        QByteArray text = "Version=" + QByteArray(ShowParams::VersionTag) + "\r\n";
        for (int slot = 1; slot <= Slots; ++slot) {
            const QByteArray n = QByteArray::number(slot);
            text += "Name Device" + n + "=" + deviceName(slot).toUtf8() + "\r\nDEVICE_TYPE" + n +
                    "=" +
                    QByteArray::number(isDuna(slot) ? TForm_Configuration::Duna
                                                    : TForm_Configuration::Rivo) +
                    "\r\nCON_TYPE" + n + (slot == SerialSlot ? "=RS232" : "=TCP") +
                    "\r\nCOM_PORT" + n + "=" +
                    (slot == SerialSlot ? serialLink.toUtf8() : QByteArray("NA")) +
                    "\r\nREMOTE_IP" + n + "=127.0.0.1\r\nREMOTE_PORT" + n + "=" +
                    QByteArray::number(m_port[size_t(slot)]) + "\r\n";
        }
        return text;
    }

private:
    void send(const char *verb, int slot, const QByteArray &rest = {})
    {
        QByteArray line = verb + (' ' + QByteArray::number(slot));
        if (!rest.isEmpty())
            line += ' ' + rest;
        m_process.write(line + '\n');
    }

    void read()
    {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            const QList<QByteArray> words = line.split(' ');
            const int slot = words.value(1).toInt();
            if (slot < 1 || slot > Slots)
                continue;
            const QByteArray &what = words[0];
            if (what == "take" && OnTake) {
                OnTake(slot, words.value(2).toLongLong());
            } else if (what == "input") {
                m_input[size_t(slot)] = words.value(2).toLongLong();
            } else if (what == "up") {
                m_up[size_t(slot)] = true;
                if (const int port = words.value(2).toInt(); port > 0)
                    m_port[size_t(slot)] = quint16(port);
            } else if (what == "failed") {
                ++m_failures;
                std::fprintf(stderr, "bench_soak: %s: %s\n", qPrintable(deviceName(slot)),
                             line.mid(line.indexOf(' ', 7) + 1).constData());
            }
        }
    }

    QProcess m_process;
    int m_failures = 0;
    std::array<bool, Slots + 1> m_on{};
    std::array<bool, Slots + 1> m_up{};
    std::array<quint16, Slots + 1> m_port{};
    std::array<qint64, Slots + 1> m_input{};
};

// ---- faults -------------------------------------------------------------------------------------

enum class FaultKind { Restart, Slow, DroppedEchoes, Noise, Unreachable, Unplugged };

const char *faultName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::Restart:
        return "switched off and on";
    case FaultKind::Slow:
        return "answers 300 ms late";
    case FaultKind::DroppedEchoes:
        return "loses every 3rd confirmation";
    case FaultKind::Noise:
        return "line noise";
    case FaultKind::Unreachable:
        return "unreachable";
    case FaultKind::Unplugged:
        return "unplugged";
    }
    return "?";
}

struct Fault
{
    int number = 0;
    int slot = 0;
    FaultKind kind = FaultKind::Restart;
    qint64 startMs = 0;
    qint64 endMs = -1;       // the spell is over
    bool wentDown = false;   // the program saw the device go (not active)
    qint64 linkBackMs = -1;  // active again after the spell
    qint64 recoveredMs = -1; // active again and took a cue after the spell
    bool lost = false;       // not back within RecoveryLimitMs
    qint64 othersMissed = 0; // cues other devices missed while it lasted

    bool covers(int s, qint64 atMs) const
    {
        return s == slot && atMs >= startMs && (recoveredMs < 0 || atMs <= recoveredMs);
    }
};

constexpr qint64 SpellMs = 20'000;
constexpr qint64 SwitchedOffMs = 8'000;

// ---- cues -----------------------------------------------------------------------------------

struct Cue
{
    int slot;
    int start;
    const TEffect *effect;
    qint64 takenMs = -1;
    // A Duna range device already showed the cue's input when it came due, so the program
    // rightly sent nothing (after the show was started again from its first entry).
    bool unchanged = false;
};

// One play of one sequence.
struct Pass
{
    const TSequence *sequence = nullptr;
    std::vector<Cue> cues;
    std::vector<qint64> dueMs; // per tenth of show time: when the clock first stood there

    qint64 due(int tenth) const
    {
        return tenth >= 0 && size_t(tenth) < dueMs.size() ? dueMs[size_t(tenth)] : -1;
    }
    // True when the tenth had no due time yet.
    bool setDue(int tenth, qint64 ms)
    {
        if (tenth < 0 || size_t(tenth) >= dueMs.size() || dueMs[size_t(tenth)] >= 0)
            return false;
        dueMs[size_t(tenth)] = ms;
        return true;
    }
};

struct Counts
{
    qint64 due = 0;
    qint64 taken = 0;
    qint64 late = 0;        // taken more than LateMs after due
    qint64 lateFaulted = 0; // of those, on a device in or just after a spell
    qint64 missed = 0;
    qint64 excused = 0; // not taken, on a device in or just after a spell
    qint64 unmatched = 0;
    qint64 passes = 0;
    double worstLateMs = 0; // of the takes on healthy devices
    double worstTickMs = 0; // the play clock's own lateness
    qint64 stalls = 0;      // stalls the runner did not catch up on
    qint64 standstills = 0; // times the show stood still for StandstillMs while playing
    qint64 stops = 0;       // times the program stopped the show
    qint64 unchanged = 0;   // cues to the input a Duna range device already showed
};

// Longer than any hold a device in good order causes: the show has stopped.
constexpr qint64 StandstillMs = 30'000;

class Soak
{
public:
    Soak(const Options &options, Devices &devices, TForm_Configuration &config, TForm_play &play,
         const std::vector<std::vector<CueSpec>> &cuesOf)
        : m_options(options), m_devices(devices), m_config(config), m_play(play),
          m_runner(play.runner()), m_cuesOf(cuesOf)
    {
        m_clock.start();
        // The devices' clock and ours are the same monotonic clock, read from two processes.
        m_devices.OnTake = [this](int slot, qint64 atMs) {
            take(slot, atMs - m_clock.msecsSinceReference());
        };
    }

    // The exit code: 0 when the show went through, 1 when it did not, 2 when it could not start.
    int run();

private:
    qint64 now() const { return m_clock.elapsed(); }

    // --- the play clock ---
    void startWatching();
    void afterFiring();
    void beginPass(const TSequence *sequence);
    void finishPass(Pass &pass, bool atEnd);
    void setDue(int tenth, qint64 ms);
    void take(int slot, qint64 at);
    bool faulted(int slot, qint64 atMs) const;

    // --- faults ---
    void nextFault();
    void endSpell(Fault &fault);
    void checkRecoveries();
    void checkStandstill();
    bool startShow();
    void checkStopped();

    // --- remotes and monitor ---
    bool startRemotes();
    void poll();

    // --- figures ---
    void sampleMemory();
    std::optional<double> growthMiBPerHour() const;
    qint64 warmUpMs() const;
    void report(const char *when);
    int verdict() const;

    const Options &m_options;
    Devices &m_devices;
    TForm_Configuration &m_config;
    TForm_play &m_play;
    SequenceRunner &m_runner;
    const std::vector<std::vector<CueSpec>> &m_cuesOf;
    QElapsedTimer m_clock;

    qint64 m_idealNext = 0;
    qint64 m_ticksCounted = 0;
    int m_lastTime = 0;
    qint64 m_lastMoveMs = 0; // the show last moved on: its clock within the sequence, or the next
    bool m_standing = false;
    qint64 m_stoppedMs = -1;   // the program stopped the show
    std::deque<Pass> m_passes; // the current one last; the one before is kept for late takes
    Counts m_counts;

    std::vector<Fault> m_faults;
    int m_faultTurn = 0;

    std::unique_ptr<TTrafficMonitor> m_monitor;
    int m_monitorOpenings = 0;

    QTcpSocket m_tcp;
    QByteArray m_tcpInput;
    QUdpSocket m_osc;
    quint16 m_oscPort = 0;
    // A remote client's polls: each must be answered before the next one goes.
    struct Polls
    {
        qint64 sent = 0;
        qint64 unanswered = 0;
        bool awaiting = false;
        void send()
        {
            unanswered += awaiting ? 1 : 0;
            awaiting = true;
            ++sent;
        }
    };
    Polls m_tcpPolls;
    Polls m_oscPolls;

    std::vector<std::pair<qint64, long>> m_memory; // (ms, KiB)
};

void Soak::startWatching()
{
    // Runs after the runner's own handler of its timer, which connected first.
    QObject::connect(&m_runner.timer(), &QTimer::timeout, &m_play, [this] { afterFiring(); });
}

void Soak::beginPass(const TSequence *sequence)
{
    if (!m_passes.empty())
        finishPass(m_passes.back(), false);
    while (m_passes.size() > 1)
        m_passes.pop_front();
    Pass pass;
    pass.sequence = sequence;
    if (sequence) {
        int index = -1;
        for (int i = 0; i < m_play.playlist().Count(); ++i) {
            if (m_play.playlist().Items(i) == sequence)
                index = i;
        }
        if (index >= 0) {
            for (const CueSpec &c : m_cuesOf[size_t(index)])
                pass.cues.push_back({c.slot, c.start, c.effect});
        }
        // The clock runs on past the duration while an effect finishes.
        pass.dueMs.assign(size_t(sequence->Duration()) * 10 + 100, -1);
    }
    m_passes.push_back(std::move(pass));
    ++m_counts.passes;
}

void Soak::finishPass(Pass &pass, bool atEnd)
{
    for (const Cue &cue : pass.cues) {
        const qint64 due = pass.due(cue.start);
        if (due < 0)
            continue; // the clock never got there
        // At the end of the run, a cue due in the last seconds may still be on its way.
        if (atEnd && cue.takenMs < 0 && due > now() - 2000)
            continue;
        if (cue.unchanged && cue.takenMs < 0) {
            ++m_counts.unchanged;
            continue;
        }
        ++m_counts.due;
        if (cue.takenMs >= 0) {
            ++m_counts.taken;
            continue;
        }
        if (faulted(cue.slot, due)) {
            ++m_counts.excused;
        } else {
            ++m_counts.missed;
            std::printf("  missed: %s, cue at %.1f s of \"%s\"\n", qPrintable(deviceName(cue.slot)),
                        cue.start / 10.0, qPrintable(pass.sequence->Name()));
            // Put down to every fault of another device under way when it was due.
            for (Fault &f : m_faults) {
                const qint64 until = f.recoveredMs >= 0 ? f.recoveredMs : now();
                if (f.slot != cue.slot && due >= f.startMs && due <= until)
                    ++f.othersMissed;
            }
        }
    }
    pass.cues.clear();
}

// What the runner did in this firing of its timer: the tenths it ran, each on the ideal timeline,
// and how far the show clock went. A time first stands at the beginning of a tick; when ticks
// were held within one firing, the earliest possible tick is taken, so a cue is never counted
// less late than it was.
void Soak::afterFiring()
{
    const qint64 at = now();
    const qint64 ran = m_runner.ticksRun() - m_ticksCounted;
    m_ticksCounted = m_runner.ticksRun();
    if (ran <= 0)
        return;
    // The runner restarts its timeline after a stall it does not catch up on: one tick, now.
    if (at - (m_idealNext - TickMs) > SequenceRunner::MaxCatchUpMs &&
        ran < (at - m_idealNext) / TickMs) {
        ++m_counts.stalls;
        m_idealNext = at;
    }
    std::vector<qint64> ideal(static_cast<size_t>(ran));
    for (qint64 i = 0; i < ran; ++i) {
        ideal[size_t(i)] = m_idealNext + i * TickMs;
        m_counts.worstTickMs = std::max(m_counts.worstTickMs, double(at - ideal[size_t(i)]));
    }
    m_idealNext += ran * TickMs;

    const TSequence *sequence = m_runner.sequence();
    const int time = m_runner.time();
    if (m_passes.empty() || sequence != m_passes.back().sequence || time < m_lastTime) {
        m_lastMoveMs = at;
        // The next sequence began during this firing, at its end at the latest.
        beginPass(sequence);
        for (int t = 0; t < time; ++t)
            setDue(t, ideal[size_t(std::max<qint64>(0, ran - (time - t)))]);
    } else {
        const qint64 advanced = time - m_lastTime;
        for (qint64 j = 0; j <= std::min(advanced, ran - 1); ++j)
            setDue(m_lastTime + int(j), ideal[size_t(j)]);
    }
    // Past its end the clock runs on while a device finishes its effect; that is no progress.
    if (time != m_lastTime && sequence && time <= sequence->Duration() * 10)
        m_lastMoveMs = at;
    m_lastTime = time;
}

void Soak::setDue(int tenth, qint64 ms)
{
    Pass &pass = m_passes.back();
    if (!pass.setDue(tenth, ms))
        return;
    for (Cue &cue : pass.cues) {
        if (cue.start != tenth || !isDuna(cue.slot))
            continue;
        cue.unchanged = m_devices.isOn(cue.slot) &&
                        m_devices.dunaInput(cue.slot) == cue.effect->previewChannel();
    }
}

void Soak::take(int slot, qint64 at)
{
    for (auto pass = m_passes.rbegin(); pass != m_passes.rend(); ++pass) {
        // The latest cue of the device that is due and not taken yet.
        Cue *match = nullptr;
        for (Cue &cue : pass->cues) {
            if (cue.slot == slot && cue.takenMs < 0 && !cue.unchanged &&
                pass->due(cue.start) >= 0 && (!match || cue.start > match->start))
                match = &cue;
        }
        if (!match)
            continue;
        match->takenMs = at;
        const double late = double(at - pass->due(match->start));
        if (late > LateMs) {
            ++m_counts.late;
            if (faulted(slot, at))
                ++m_counts.lateFaulted;
        }
        if (!faulted(slot, at))
            m_counts.worstLateMs = std::max(m_counts.worstLateMs, late);
        for (Fault &f : m_faults) {
            if (f.slot == slot && f.endMs >= 0 && f.recoveredMs < 0 &&
                m_config.IsDeviceActive(slot)) {
                f.recoveredMs = at;
                std::printf("  fault %d: %s back, taking cues %.1f s after its spell\n", f.number,
                            qPrintable(deviceName(f.slot)), double(at - f.endMs) / 1000);
            }
        }
        return;
    }
    ++m_counts.unmatched;
}

bool Soak::faulted(int slot, qint64 atMs) const
{
    return std::any_of(m_faults.begin(), m_faults.end(),
                       [&](const Fault &f) { return f.covers(slot, atMs); });
}

// The devices in turn, stepping by five so that both families come round early; the kinds of
// spell in turn.
void Soak::nextFault()
{
    if (m_options.faultKinds.isEmpty())
        return;
    Fault f;
    f.number = int(m_faults.size()) + 1;
    f.slot = 1 + (m_faultTurn * 5) % Slots;
    f.kind = FaultKind(m_options.faultKinds[m_faultTurn % m_options.faultKinds.size()]);
    if (f.kind == FaultKind::Unplugged)
        f.slot = SerialSlot; // the one device on a serial adapter
    else if (f.slot == SerialSlot && f.kind == FaultKind::Unreachable)
        f.kind = FaultKind::Unplugged;
    f.startMs = now();
    ++m_faultTurn;
    if (!m_devices.isOn(f.slot))
        return; // still switched off from an earlier spell
    qint64 spell = SpellMs;
    switch (f.kind) {
    case FaultKind::Restart:
        m_devices.stop(f.slot);
        spell = SwitchedOffMs;
        break;
    case FaultKind::Unreachable:
    case FaultKind::Unplugged:
        m_devices.disconnect(f.slot);
        spell = SwitchedOffMs;
        break;
    case FaultKind::Slow:
        m_devices.setLatency(f.slot, 300);
        break;
    case FaultKind::DroppedEchoes:
        m_devices.setDropEveryNthEcho(f.slot, 3);
        break;
    case FaultKind::Noise:
        m_devices.setGarbage(f.slot, true, quint32(f.number));
        break;
    }
    std::printf("  fault %d at %.0f s: %s %s\n", f.number, double(f.startMs) / 1000,
                qPrintable(deviceName(f.slot)), faultName(f.kind));
    std::fflush(stdout);
    m_faults.push_back(f);
    const int index = int(m_faults.size()) - 1;
    QTimer::singleShot(int(spell), &m_play, [this, index] { endSpell(m_faults[size_t(index)]); });
}

// A device that cannot be switched on or reached again is said by the devices' process.
void Soak::endSpell(Fault &fault)
{
    switch (fault.kind) {
    case FaultKind::Restart:
        m_devices.start(fault.slot);
        break;
    case FaultKind::Slow:
        m_devices.setLatency(fault.slot, 0);
        break;
    case FaultKind::DroppedEchoes:
        m_devices.setDropEveryNthEcho(fault.slot, 0);
        break;
    case FaultKind::Noise:
        m_devices.setGarbage(fault.slot, false);
        break;
    case FaultKind::Unreachable:
    case FaultKind::Unplugged:
        m_devices.connect(fault.slot);
        break;
    }
    fault.endMs = now();
}

// As the operator does: a double click on the first entry of the playlist, then Play.
bool Soak::startShow()
{
    m_play.PlayListDblClick(0);
    if (!m_runner.sequence())
        return false;
    m_ticksCounted = m_runner.ticksRun();
    m_lastTime = m_runner.time();
    m_idealNext = now() + TickMs; // the reset of the load started the runner's clock
    m_lastMoveMs = now();
    m_play.BPlaySeqClick();
    beginPass(m_runner.sequence());
    return true;
}

// The program stops the show whenever a device goes or comes back. The operator starts it again
// once every device is there (or after half a minute without one).
void Soak::checkStopped()
{
    if (m_runner.playing()) {
        m_stoppedMs = -1;
        return;
    }
    if (m_stoppedMs < 0) {
        m_stoppedMs = now();
        ++m_counts.stops;
        std::printf("  the program stopped the show at %.0f s\n", double(m_stoppedMs) / 1000);
        return;
    }
    bool all = true;
    for (int slot = 1; slot <= Slots; ++slot)
        all = all && m_config.IsDeviceActive(slot);
    if (!all && now() - m_stoppedMs < StandstillMs)
        return;
    if (!startShow()) {
        std::printf("  the first playlist entry did not load\n");
        return;
    }
    std::printf("  the show started again %.1f s after it was stopped%s\n",
                double(now() - m_stoppedMs) / 1000, all ? "" : ", without every device");
    m_stoppedMs = -1;
}

void Soak::checkStandstill()
{
    const qint64 still = now() - m_lastMoveMs;
    if (!m_standing && still > StandstillMs && m_runner.playing()) {
        m_standing = true;
        ++m_counts.standstills;
        // What the devices are waiting for, to tell where the show got stuck.
        QStringList waiting;
        for (int slot = 1; slot <= Slots; ++slot) {
            const int state = m_runner.slotState(slot);
            if (state != SequenceRunner::WaitStart && state != SequenceRunner::Armed &&
                state != SequenceRunner::Done)
                waiting += deviceName(slot) + u' ' + SequenceRunner::stateName(state);
        }
        std::printf("  the show has stood still for %.0f s, its clock at %.1f s of \"%s\" (%d s "
                    "long; %s)\n",
                    double(still) / 1000, m_runner.time() / 10.0,
                    m_runner.sequence() ? qPrintable(m_runner.sequence()->Name()) : "",
                    m_runner.sequence() ? m_runner.sequence()->Duration() : 0,
                    qPrintable(waiting.join(QStringLiteral(", "))));
    } else if (m_standing && still < StandstillMs) {
        m_standing = false;
        std::printf("  the show moves on again\n");
    }
}

void Soak::checkRecoveries()
{
    for (Fault &f : m_faults) {
        const bool active = m_config.IsDeviceActive(f.slot);
        if (f.endMs < 0) {
            f.wentDown = f.wentDown || !active;
            continue;
        }
        if (f.linkBackMs < 0 && active)
            f.linkBackMs = now();
        if (f.recoveredMs >= 0 || f.lost)
            continue;
        if (now() - f.endMs > RecoveryLimitMs) {
            std::printf("  fault %d: %s NOT back %.0f s after its spell (%s; its link %s)\n",
                        f.number, qPrintable(deviceName(f.slot)), double(now() - f.endMs) / 1000,
                        f.wentDown ? "the program saw it go" : "the program never saw it go",
                        f.linkBackMs >= 0
                            ? qPrintable(QStringLiteral("active again %1 s after")
                                             .arg(double(f.linkBackMs - f.endMs) / 1000, 0, 'f', 1))
                            : "not active again");
            f.lost = true;
        }
    }
}

// ---- remotes --------------------------------------------------------------------------------

QByteArray oscMessage(const QByteArray &address)
{
    QByteArray message = address;
    message.append(4 - address.size() % 4, '\0');
    message.append(",\0\0\0", 4);
    return message;
}

bool Soak::startRemotes()
{
    RemotePlayServer &tcp = m_play.server();
    tcp.setBindAddress(QStringLiteral("127.0.0.1"));
    tcp.setPort(0);
    tcp.setEnabled(true);
    OscPlayServer &osc = m_play.oscServer();
    osc.setPort(0);
    osc.setEnabled(true);
    if (!tcp.isListening() || !osc.isListening()) {
        std::fprintf(stderr, "bench_soak: the remote servers are not listening\n");
        return false;
    }
    m_tcp.connectToHost(QHostAddress::LocalHost, tcp.listeningPort());
    if (!m_tcp.waitForConnected(5000)) {
        std::fprintf(stderr, "bench_soak: the TCP remote client cannot connect\n");
        return false;
    }
    QObject::connect(&m_tcp, &QTcpSocket::readyRead, &m_play, [this] {
        m_tcpInput += m_tcp.readAll();
        qsizetype end;
        while ((end = m_tcpInput.indexOf("\r\n")) >= 0) {
            const QByteArray line = m_tcpInput.left(end);
            m_tcpInput.remove(0, end + 2);
            if (line.startsWith("PLAY"))
                m_tcpPolls.awaiting = false;
        }
    });
    if (!m_osc.bind(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "bench_soak: the OSC client cannot bind\n");
        return false;
    }
    m_oscPort = osc.listeningPort();
    QObject::connect(&m_osc, &QUdpSocket::readyRead, &m_play, [this] {
        while (m_osc.hasPendingDatagrams()) {
            const QByteArray datagram = m_osc.receiveDatagram().data();
            if (datagram.startsWith("/scenora/playing"))
                m_oscPolls.awaiting = false;
        }
    });
    return true;
}

void Soak::poll()
{
    m_tcpPolls.send();
    m_tcp.write("P\r\nL\r\n");
    m_oscPolls.send();
    static const QByteArray state = oscMessage("/scenora/state");
    m_osc.writeDatagram(state, QHostAddress::LocalHost, m_oscPort);
}

// ---- figures --------------------------------------------------------------------------------

qint64 Soak::warmUpMs() const
{
    return std::min<qint64>(10 * 60'000, qint64(m_options.minutes) * 60'000 / 3);
}

void Soak::sampleMemory()
{
    m_memory.emplace_back(now(), residentKiB());
}

// Least-squares slope of the samples after the warm-up.
std::optional<double> Soak::growthMiBPerHour() const
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto &[ms, kib] : m_memory) {
        if (ms < warmUpMs() || kib < 0)
            continue;
        const double x = double(ms) / 3'600'000.0;
        const double y = double(kib) / 1024.0;
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double spread = n * sxx - sx * sx;
    if (n < 6 || spread <= 0)
        return std::nullopt;
    return (n * sxy - sx * sy) / spread;
}

void Soak::report(const char *when)
{
    // The finished passes and what the current one has come to so far.
    Counts c = m_counts;
    if (!m_passes.empty()) {
        for (const Cue &cue : m_passes.back().cues) {
            if (m_passes.back().due(cue.start) < 0 || (cue.unchanged && cue.takenMs < 0))
                continue;
            ++c.due;
            if (cue.takenMs >= 0)
                ++c.taken;
        }
    }
    int recovered = 0, lost = 0, pending = 0;
    double slowestBack = 0;
    for (const Fault &f : m_faults) {
        if (f.recoveredMs >= 0) {
            ++recovered;
            slowestBack = std::max(slowestBack, double(f.recoveredMs - f.endMs) / 1000);
        } else if (f.lost) {
            ++lost;
        } else {
            ++pending;
        }
    }
    const long kib = m_memory.empty() ? -1 : m_memory.back().second;
    const std::optional<double> growth = growthMiBPerHour();
    std::printf("[%s %6.1f min] passes %lld; cues due %lld, taken %lld, late > %lld ms %lld "
                "(%lld on a faulted device), missed %lld, not taken on a faulted device %lld; "
                "worst lateness on a healthy device %.0f ms, of the play clock %.0f ms\n",
                when, double(now()) / 60'000, static_cast<long long>(c.passes),
                static_cast<long long>(c.due), static_cast<long long>(c.taken),
                static_cast<long long>(LateMs), static_cast<long long>(c.late),
                static_cast<long long>(c.lateFaulted), static_cast<long long>(c.missed),
                static_cast<long long>(c.excused), c.worstLateMs, c.worstTickMs);
    std::printf("    faults %zu: devices back %d (slowest %.1f s after its spell), not back %d, "
                "on their way %d; remote polls TCP %lld (unanswered %lld), OSC %lld (unanswered "
                "%lld); traffic window opened %d times\n",
                m_faults.size(), recovered, slowestBack, lost, pending,
                static_cast<long long>(m_tcpPolls.sent),
                static_cast<long long>(m_tcpPolls.unanswered),
                static_cast<long long>(m_oscPolls.sent),
                static_cast<long long>(m_oscPolls.unanswered), m_monitorOpenings);
    const double devicesMiB = double(residentKiB(m_devices.processId())) / 1024;
    if (growth)
        std::printf("    resident memory of the program %.1f MiB, growth after the first %.0f min: "
                    "%+.2f MiB per hour (the simulated devices' own process: %.1f MiB)\n",
                    double(kib) / 1024, double(warmUpMs()) / 60'000, *growth, devicesMiB);
    else
        std::printf("    resident memory of the program %.1f MiB (growth once past the first %.0f "
                    "min; the simulated devices' own process: %.1f MiB)\n",
                    double(kib) / 1024, double(warmUpMs()) / 60'000, devicesMiB);
    if (c.stops > 0)
        std::printf("    the program stopped the show %lld times (a device went or came back); "
                    "each time it was started again; cues to the input a device already showed "
                    "(nothing to send): %lld\n",
                    static_cast<long long>(c.stops), static_cast<long long>(c.unchanged));
    if (c.unmatched > 0 || c.stalls > 0)
        std::printf("    takes no cue asked for: %lld; stalls the clock skipped: %lld\n",
                    static_cast<long long>(c.unmatched), static_cast<long long>(c.stalls));
    std::fflush(stdout);
}

int Soak::verdict() const
{
    const Counts &c = m_counts;
    const qint64 lost =
        std::count_if(m_faults.begin(), m_faults.end(), [](const Fault &f) { return f.lost; });
    const std::optional<double> growth = growthMiBPerHour();
    const bool memoryKept = growth && *growth <= GrowthLimitMiBPerHour;
    const bool met = c.missed == 0 && c.standstills == 0 && lost == 0 &&
                     m_tcpPolls.unanswered + m_oscPolls.unanswered == 0 && memoryKept;
    std::printf("verdict: cues missed %lld (target 0), show standing still %lld times "
                "(target 0), devices not back %lld (target 0), remote polls unanswered %lld "
                "(target 0), memory growth %s (target at most %.0f MiB per hour): %s\n",
                static_cast<long long>(c.missed), static_cast<long long>(c.standstills),
                static_cast<long long>(lost),
                static_cast<long long>(m_tcpPolls.unanswered + m_oscPolls.unanswered),
                growth ? qPrintable(QStringLiteral("%1 MiB per hour").arg(*growth, 0, 'f', 2))
                       : "not measured",
                GrowthLimitMiBPerHour, met ? "met" : "NOT met");
    return met ? 0 : 1;
}

int Soak::run()
{
    if (!startRemotes())
        return 2;
    QCheckBox *autoLoad = m_play.findChild<QCheckBox *>(QStringLiteral("CBPlayAutoLoad"));
    QCheckBox *autoPlay = m_play.findChild<QCheckBox *>(QStringLiteral("CBPlayAutoPlay"));
    QCheckBox *repeat = m_play.findChild<QCheckBox *>(QStringLiteral("CBPlayRepeat"));
    if (!autoLoad || !autoPlay || !repeat) {
        std::fprintf(stderr, "bench_soak: the Play page has no Auto load / Auto Play / Repeat\n");
        return 2;
    }
    autoLoad->setChecked(true);
    autoPlay->setChecked(true);
    repeat->setChecked(true);
    QCheckBox *keepPlaying = m_play.findChild<QCheckBox *>(QStringLiteral("CBPlayKeepPlaying"));
    if (!keepPlaying) {
        std::fprintf(stderr, "bench_soak: the Play page has no \"Keep playing when a device "
                             "drops\"\n");
        return 2;
    }
    keepPlaying->setChecked(!m_options.stopOnDrop);
    m_play.AttachDevices();
    startWatching();
    if (!startShow()) {
        std::fprintf(stderr, "bench_soak: the first playlist entry did not load\n");
        return 2;
    }

    QTimer faults;
    QObject::connect(&faults, &QTimer::timeout, &m_play, [this] { nextFault(); });
    faults.start(m_options.faultEvery * 1000);

    QTimer remotes;
    QObject::connect(&remotes, &QTimer::timeout, &m_play, [this] {
        poll();
        checkRecoveries();
        checkStandstill();
        checkStopped();
    });
    remotes.start(1000);

    // The traffic window: open for a minute, closed for four.
    m_monitor =
        std::make_unique<TTrafficMonitor>([this](int slot) { return m_config.DeviceName(slot); });
    QTimer monitor;
    monitor.setSingleShot(true);
    QObject::connect(&monitor, &QTimer::timeout, &m_play, [this, &monitor] {
        if (m_monitor->isVisible()) {
            m_monitor->close();
            monitor.start(240'000);
        } else {
            m_monitor->show();
            ++m_monitorOpenings;
            monitor.start(60'000);
        }
    });
    monitor.start(30'000);

    QTimer memory;
    QObject::connect(&memory, &QTimer::timeout, &m_play, [this] { sampleMemory(); });
    memory.start(10'000);
    sampleMemory();

    QTimer reports;
    QObject::connect(&reports, &QTimer::timeout, &m_play, [this] { report("soak"); });
    reports.start(m_options.reportEvery * 1000);

    std::printf("soak for %d min: a playlist of %d sequences on %d simulated devices (%d Rivo, "
                "%d Duna; %s on a serial port), a fault every %d s, a report every %d s; %s\n",
                m_options.minutes, m_play.playlist().Count(), Slots, RivoSlots, Slots - RivoSlots,
                qPrintable(deviceName(SerialSlot)), m_options.faultEvery, m_options.reportEvery,
                m_options.stopOnDrop ? "the show stops when a device drops"
                                     : "kept playing when a device drops");
    std::fflush(stdout);
    QTimer::singleShot(m_options.minutes * 60'000, &m_play, &QCoreApplication::quit);
    QCoreApplication::exec();

    if (m_monitor->isVisible())
        m_monitor->close();
    sampleMemory();
    checkRecoveries();
    finishPass(m_passes.back(), true);
    report("end ");
    std::printf("per fault: the time from its end until the device took cues again, and the cues "
                "the other devices missed meanwhile\n");
    for (const Fault &f : m_faults) {
        std::printf("  fault %d, %s %s: %s, others missed %lld\n", f.number,
                    qPrintable(deviceName(f.slot)), faultName(f.kind),
                    f.recoveredMs >= 0
                        ? qPrintable(QStringLiteral("back after %1 s")
                                         .arg(double(f.recoveredMs - f.endMs) / 1000, 0, 'f', 1))
                        : (f.lost ? "NOT back" : "not back yet"),
                    static_cast<long long>(f.othersMissed));
    }
    return verdict();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--devices") == 0)
        return runDevices(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The traffic window is the only one shown: closing it must not end the show.
    QApplication::setQuitOnLastWindowClosed(false);
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_soak [--minutes N] [--fault-every S] [--report-every S] "
                             "[--faults restart,slow,drop,noise,unreachable,unplugged|none] "
                             "[--stop-on-drop]\n");
        return 2;
    }
    BenchRig::RefusingPrompts prompts;
    Prompts::install(&prompts);

    QTemporaryDir serialDir;
    const QString serialLink = serialDir.filePath(QStringLiteral("usb-Soak_Rivo3-if00-port0"));
    Devices devices;
    if (!devices.startAll(serialLink))
        return 2;
    BenchRig::Show show;
    if (!show.open(devices.param(serialLink)) ||
        !BenchRig::waitActive(*show.config, Slots, {}, "devices (8 Rivo, 8 Duna)"))
        return 2;

    TForm_play play(
        *show.params, [&] { show.params->SaveShowParams(); }, show.config.get());
    std::vector<std::vector<CueSpec>> cuesOf;
    for (auto &sequence : makePlaylist(cuesOf))
        play.playlist().Add(sequence.release());
    play.refreshPlayList();
    // As the main window wires them: the configuration page tells the Play page when a slot's
    // device comes and goes.
    ConfigurationHooks &hooks = show.config->hooks();
    hooks.stopPlay = [&play] { play.stopAndReset(); };
    hooks.refreshPlaySlot = [&play](int slot) { play.RefreshRow(slot); };
    hooks.keepPlaying = [&play] { return play.keepPlaying(); };

    Soak soak(options, devices, *show.config, play, cuesOf);
    const int result = soak.run();
    hooks.stopPlay = nullptr;
    hooks.refreshPlaySlot = nullptr;
    hooks.keepPlaying = nullptr;
    Prompts::install(nullptr);
    return result;
}
