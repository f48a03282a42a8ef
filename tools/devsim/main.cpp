// scenora-devsim: simulated devices for preparing a show without the hardware.

#include "common/TerminationSignals.h"
#include "SimOptions.h"
#include "devsim/DunaDevice.h"
#include "devsim/PtyEndpoint.h"
#include "devsim/RivoDevice.h"
#include "devsim/TcpEndpoint.h"
#include "devsim/UdpEndpoint.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A bad command line exits with 2, and an endpoint that cannot open exits with 1.
constexpr int ExitBadArguments = 2;
constexpr int ExitCannotOpen = 1;

std::unique_ptr<devsim::Endpoint> makeEndpoint(const SimOptions &o, int i,
                                               devsim::SimDevice *device)
{
    // Port 0 stays 0, so each endpoint picks its own free port. Any other base is offset by i, so
    // base 5000 gives 5000, 5001 and 5002 for three devices. The peer port is always offset.
    const auto shifted = [i](quint16 port) { return port == 0 ? port : quint16(port + i); };
    switch (o.transport) {
    case SimOptions::Transport::Tcp:
        return std::make_unique<devsim::TcpEndpoint>(device, o.bind, shifted(o.port));
    case SimOptions::Transport::Udp:
        return std::make_unique<devsim::UdpEndpoint>(device, shifted(o.port),
                                                     quint16(o.peerPort + i), o.bind, o.peerHost);
    case SimOptions::Transport::Pty:
        // A PTY endpoint takes no port, so i plays no part here.
        return std::make_unique<devsim::PtyEndpoint>(device);
    }
    // Reached only when transport holds none of the listed values.
    return nullptr;
}

// One family's share of the command line, in the order the devices take their ports.
struct FamilyRun
{
    // Number of devices of this family to create.
    int count;
    // When set, this overrides the devCode each new device starts with.
    std::optional<quint32> devCode;
    // Builds one fresh device of the family.
    std::function<std::unique_ptr<devsim::SimDevice>()> make;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("scenora-devsim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SCENORA_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    const SimOptionsResult parsed = parseSimOptions(QCoreApplication::arguments());
    switch (parsed.status) {
    case SimOptionsResult::Status::Help:
        out << parsed.text;
        return 0;
    case SimOptionsResult::Status::Version:
        out << "scenora-devsim " << SCENORA_VERSION << "\n";
        return 0;
    case SimOptionsResult::Status::Error:
        err << "scenora-devsim: " << parsed.text << "\n"
            << "Try 'scenora-devsim --help' for more information.\n";
        return ExitBadArguments;
    case SimOptionsResult::Status::Run:
        // The start-up text goes to stderr and is flushed at once, so stdout carries only the
        // per-device lines below.
        err << parsed.text;
        err.flush();
        break;
    }
    const SimOptions &o = parsed.options;
    // Before the start-up lines: whoever reads them may stop us right away.
    quitOnTerminationSignals();

    // The order here fixes the ports. Rivo devices take offsets 0 to rivoCount-1, and Duna devices
    // continue from there.
    const FamilyRun families[] = {
        {o.rivoCount, o.rivoDevCode, [] { return std::make_unique<devsim::RivoDevice>(); }},
        {o.dunaCount, o.dunaDevCode, [] { return std::make_unique<devsim::DunaDevice>(); }},
    };
    std::vector<std::unique_ptr<devsim::SimDevice>> devices;
    std::vector<std::unique_ptr<devsim::Endpoint>> endpoints;
    // Not reset between families, so each device across the whole run gets a distinct offset.
    int i = 0; // over all families: the port offset
    for (const FamilyRun &family : families) {
        for (int n = 1; n <= family.count; ++n, ++i) {
            auto device = family.make();
            if (family.devCode)
                device->setDevCode(*family.devCode);
            device->setLatency(o.latencyMs);
            device->setSilenceAfter(o.silenceAfterMs);
            device->setDropEveryNthEcho(o.dropEveryNthEcho);
            // The second argument is i + 1, so each device gets a different value, starting at 1.
            device->setGarbage(o.garbage, quint32(i + 1));
            // The endpoint gets a raw pointer; the device itself is owned by the devices vector
            // once pushed.
            auto endpoint = makeEndpoint(o, i, device.get());
            QString error;
            if (!endpoint->open(&error)) {
                err << "scenora-devsim: " << device->family() << ' ' << n << ": " << error << "\n";
                // Stops at the first failure. The endpoints and devices already opened are
                // destroyed as main returns.
                return ExitCannotOpen;
            }
            // One line per device, giving its family, number within the family, devCode and
            // address, for whoever reads stdout.
            out << device->family() << ' ' << n << " dev " << device->devCode() << ' '
                << endpoint->describe() << Qt::endl;
            devices.push_back(std::move(device));
            endpoints.push_back(std::move(endpoint));
        }
    }

    const int code = QCoreApplication::exec();
    // Each endpoint holds a raw pointer to its device, so every endpoint must be gone before any
    // device is destroyed.
    endpoints.clear(); // before the devices they serve
    return code;
}
