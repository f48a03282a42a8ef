// OSC remote: any datagram from any sender must be handled without a crash, a hang or a leak,
// and as the rules of the server say. Two kinds of datagrams are sent, in any order:
//
// - messages the target builds itself (a path among the server's and a few others, type tags
//   among int32, int64, float, double, string and true, arguments of any value, alone or in
//   nested bundles): a plain model of the rules predicts every call into the play panel and
//   every message ignored. Play and stop take nothing or one number (non-zero acts, zero does
//   nothing), load exactly one int32, state and loaded nothing; anything else is ignored, and a
//   start or a load while the devices are busy is ignored too.
// - raw bytes: only checked against what must always hold: the panel sees only calls it allows
//   (start only when stopped with a sequence loaded, stop only while playing, load only an
//   entry of the playlist that is not loaded) and no more clients are remembered than allowed.
//
// Layout (FuzzedDataProvider): the panel's state, then per datagram its kind, its sender's port
// and its contents.
#include "FuzzSupport.h"
#include "PlayPanelRules.h"
#include "show/ShowParams.h"
#include "show/play/OscPlayServer.h"
#include "show/play/PlayCommands.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QtEndian>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstring>
#include <optional>

namespace {

struct Bench : PanelStandIn
{
    ShowParams params;
    PlayCommands commands;
    OscPlayServer server{params, commands, [] {}};

    Bench() { wire(commands); }
};

// ---- the model ------------------------------------------------------------------------------

struct Model : PanelRules
{
    quint64 ignored = 0;

    // A start or a load while the devices are busy is ignored with its log line.
    void play(bool start)
    {
        if (start && panel.busy)
            ++ignored;
        else if (start)
            this->start();
        else
            stop();
    }
    void loadEntry(int entry)
    {
        if (panel.busy)
            ++ignored;
        else
            load(entry);
    }
    // A message the target built: path, type tags and the arguments as numbers (NaN for a
    // float that is not a number; strings and true count as not numbers).
    void message(const QByteArray &path, const QByteArray &types, const std::vector<double> &args)
    {
        const auto numeric = [&](int i) {
            return QByteArrayView("ihfd").contains(types[i]) && !std::isnan(args[size_t(i)]);
        };
        if (path == "/scenora/play" || path == "/scenora/stop") {
            if (types.isEmpty())
                play(path == "/scenora/play");
            else if (types.size() == 1 && numeric(0)) {
                if (args[0] != 0)
                    play(path == "/scenora/play");
            } else
                ++ignored;
        } else if (path == "/scenora/load" && types == "i") {
            loadEntry(int(args[0]));
        } else if ((path == "/scenora/state" || path == "/scenora/loaded") && types.isEmpty()) {
            // answered; nothing changes
        } else {
            ++ignored;
        }
    }
};

// ---- building messages ----------------------------------------------------------------------

QByteArray oscString(const QByteArray &text)
{
    QByteArray out = text;
    out.append('\0');
    while (out.size() % 4)
        out.append('\0');
    return out;
}

template <class T>
QByteArray bigEndian(T value)
{
    QByteArray out(sizeof(T), '\0');
    qToBigEndian(value, out.data());
    return out;
}

QByteArray built(FuzzedDataProvider &input, Model &model)
{
    static const QByteArray Paths[] = {"/scenora/play",  "/scenora/stop",   "/scenora/load",
                                       "/scenora/state", "/scenora/loaded", "/scenora/jump",
                                       "/scenora/play/x", "/"};
    const QByteArray path = Paths[input.ConsumeIntegralInRange<size_t>(0, std::size(Paths) - 1)];
    QByteArray types;
    std::vector<double> args;
    QByteArray encoded;
    const int count = input.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < count; ++i) {
        static const char Types[] = "ihfdsT";
        const char type = Types[input.ConsumeIntegralInRange<size_t>(0, 5)];
        types += type;
        switch (type) {
        case 'i': {
            const qint32 v = input.ConsumeIntegral<qint32>();
            args.push_back(v);
            encoded += bigEndian(v);
            break;
        }
        case 'h': {
            const qint64 v = input.ConsumeIntegral<qint64>();
            args.push_back(double(v));
            encoded += bigEndian(v);
            break;
        }
        case 'f': {
            quint32 bits = input.ConsumeIntegral<quint32>();
            float v = 0;
            std::memcpy(&v, &bits, sizeof v);
            args.push_back(double(v));
            encoded += bigEndian(bits);
            break;
        }
        case 'd': {
            quint64 bits = input.ConsumeIntegral<quint64>();
            double v = 0;
            std::memcpy(&v, &bits, sizeof v);
            args.push_back(v);
            encoded += bigEndian(bits);
            break;
        }
        case 's':
            args.push_back(std::nan(""));
            encoded += oscString(QByteArray::fromStdString(input.ConsumeRandomLengthString(8))
                                     .replace('\0', 'x'));
            break;
        default: // 'T' carries no bytes
            args.push_back(std::nan(""));
            break;
        }
    }
    model.message(path, types, args);
    return oscString(path) + oscString(',' + types) + encoded;
}

// One datagram of built messages: a message alone, or a bundle of them nested a little.
QByteArray builtDatagram(FuzzedDataProvider &input, Model &model, int depth)
{
    if (depth >= 3 || !input.ConsumeBool())
        return built(input, model);
    QByteArray out = oscString("#bundle") + bigEndian(quint64(1));
    const int elements = input.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < elements; ++i) {
        const QByteArray element = builtDatagram(input, model, depth + 1);
        out += bigEndian(quint32(element.size())) + element;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    QLoggingCategory::setFilterRules(QStringLiteral("scenora.osc.warning=false"));
    static Bench bench;
    FuzzedDataProvider input(data, size);

    Model model;
    model.panel = consumePanelState(input, true);
    bench.reset(model.panel);
    const quint64 ignoredBefore = bench.server.ignoredCount();

    bool raw = false;
    while (input.remaining_bytes() > 0) {
        const bool rawNow = input.ConsumeBool();
        const auto port = input.ConsumeIntegral<quint16>();
        QByteArray datagram;
        if (rawNow) {
            raw = true;
            datagram = QByteArray::fromStdString(input.ConsumeRandomLengthString(4000));
        } else {
            datagram = builtDatagram(input, model, 0);
        }
        bench.server.handleDatagram(datagram, QHostAddress(QHostAddress::LocalHost), port);
        check(bench.server.clientCount() <= OscPlayServer::MaxClients);
    }
    // With raw bytes among them the panel's own checks are the rules; without, the model's
    // prediction must hold to the call.
    if (!raw) {
        check(bench.calls.log == model.calls.log);
        check(bench.server.ignoredCount() - ignoredBefore == model.ignored);
    }
    return 0;
}
