// How responsive a settings panel stays while sixteen selected devices (simulated, each on its
// own TCP connection) send their full register dump at the same moment: the mixer panel with
// sixteen mixers, or with --duna the Duna-range panel with sixteen Duna-range devices. A 1 ms
// heartbeat timer measures how long the event loop goes without turning; the dump time runs from
// the dump requests to the moment the last register of the dump has been handled on every driver.
// Every round first changes some registers inside the devices, so afterwards the panel has to
// show new values; even rounds give every device the same values, odd rounds make one differ.
//
//   bench_rivopanel [ROUNDS] [--profile]           (default 20 rounds)
//   bench_rivopanel --duna [ROUNDS] [--profile]
//
// --profile adds a rough breakdown: time per event type, and time per register in the panel's
// views (what the aggregator's change event runs) and in the drivers' change handling.
//
// The Duna-range panel repaints its disagreement marks from a zero-delay timer after the
// agreement events; its one-second timer is never run by the harness, so a mark the dump leaves
// stale shows up as a wrong value.
#include "BenchRig.h"
#include "devsim/DunaDevice.h"
#include "devsim/RivoDevice.h"
#include "devsim/TcpEndpoint.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/duna/DunaPanelTexts.h"
#include "panels/duna/DunaStatusTexts.h"
#include "panels/duna/TDuna_main.h"
#include "panels/rivo/RivoPanelTexts.h"
#include "panels/rivo/TRivo_main.h"
#include "show/ShowParams.h"
#include "show/formats/OutputFormats.h"
#include "ui/Prompts.h"
#include "ui/controls/RegisterSlider.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

namespace {
constexpr int Slots = 16;
constexpr double TargetMs = 50.0;
constexpr double FrameMs = 1000.0 / 60; // a stall shorter than a frame at 60 Hz goes unseen
constexpr int SettleMs = 150; // heartbeat kept running after the dump, for late repaints
constexpr int DumpTimeoutMs = 20000;

using BenchRig::RefusingPrompts;
using BenchRig::Show;
using BenchRig::SimulatedDevices;

// Times every event delivered from the event loop itself (nested deliveries are part of their
// outer one), by event type, while `on`.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool on = false;
    std::map<int, std::pair<qint64, qint64>> byType; // type -> (ns, count)
    // Widgets painted, by class and name: (paints, pixels painted).
    std::map<QString, std::pair<qint64, qint64>> painted;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (on && event->type() == QEvent::Paint) {
            const QRect r = static_cast<QPaintEvent *>(event)->rect();
            auto &slot = painted[QStringLiteral("%1 %2").arg(QLatin1String(receiver->metaObject()->className()), receiver->objectName())];
            ++slot.first;
            slot.second += qint64(r.width()) * r.height();
        }
        if (!on || m_depth > 0)
            return QApplication::notify(receiver, event);
        const int type = int(event->type());
        ++m_depth;
        QElapsedTimer t;
        t.start();
        const bool result = QApplication::notify(receiver, event);
        auto &slot = byType[type];
        slot.first += t.nsecsElapsed();
        ++slot.second;
        --m_depth;
        return result;
    }

private:
    int m_depth = 0;
};

const char *eventName(int type)
{
    switch (type) {
    case QEvent::Timer:
        return "Timer";
    case QEvent::SockAct:
        return "SockAct (socket notifier)";
    case QEvent::MetaCall:
        return "MetaCall (queued call)";
    case QEvent::UpdateRequest:
        return "UpdateRequest (repaint)";
    case QEvent::Paint:
        return "Paint";
    case QEvent::LayoutRequest:
        return "LayoutRequest";
    case QEvent::DeferredDelete:
        return "DeferredDelete";
    case QEvent::PolishRequest:
        return "PolishRequest";
    default:
        return nullptr;
    }
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * p))];
}

struct Options
{
    int rounds = 20;
    bool profile = false;
};

// --- what both panels share ---------------------------------------------------------------------

// One round: the dump requests all go out in one turn of the event loop, from inside it; a 1 ms
// heartbeat notes every turn of the loop, and the round ends SettleMs after every driver has
// handled the last register of its dump (or after DumpTimeoutMs).
class DumpRound
{
public:
    struct Result
    {
        std::vector<double> gaps; // ms between turns of the loop from the dump requests on
        double stall = 0;         // the longest of them
        int dumped = 0;           // drivers that handled their whole dump
        double dumpMs = -1;       // from the requests until the last of them did
        bool complete() const { return dumped == Slots; }
    };

    DumpRound(TimedApplication &app, bool profile) : m_app(app), m_profile(profile)
    {
        m_clock.start();
        m_heartbeat.setTimerType(Qt::PreciseTimer);
        m_heartbeat.setInterval(1);
        m_beats.reserve(100000);
        QObject::connect(&m_heartbeat, &QTimer::timeout,
                         [this] { m_beats.push_back(m_clock.nsecsElapsed()); });
    }

    // Between the dump requests and the end of the round.
    bool active() const { return m_active; }
    // Report lines the drivers received during the round.
    qint64 reports() const { return m_reports; }

    // Instrumentation on the drivers: reports counted, the dump's last register noted. Whoever
    // holds that register's event (the aggregator's relay) keeps it; it is only run from a
    // wrapper.
    template <class DriverAt, class Register>
    void watch(DriverAt driverAt, Register lastDumped)
    {
        for (int slot = 1; slot <= Slots; ++slot) {
            auto *d = driverAt(slot);
            d->OnRecString.take(&m_reports, [this](QObject *, int) {
                if (m_active)
                    ++m_reports;
            });
            auto &last = d->onChange(lastDumped);
            last.take(last.owner(), [this, relay = last.handler()](QObject *sender, int tag) {
                if (relay)
                    relay(sender, tag);
                lastHandled(tag);
            });
        }
    }

    Result run(const std::function<void()> &requestDumps)
    {
        m_dumped.fill(false);
        m_dumpedCount = 0;
        m_reports = 0;
        m_doneNs = 0;
        m_beats.clear();
        qint64 triggerNs = 0;
        QEventLoop loop;
        m_running = &loop;
        m_heartbeat.start();
        QTimer::singleShot(20, &loop, [&] {
            triggerNs = m_clock.nsecsElapsed();
            m_active = true;
            m_app.on = m_profile;
            requestDumps();
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(DumpTimeoutMs);
        loop.exec();
        m_heartbeat.stop();
        m_active = false;
        m_app.on = false;
        m_running = nullptr;
        const qint64 endNs = m_clock.nsecsElapsed();

        Result r;
        for (size_t i = 1; i < m_beats.size(); ++i) {
            if (m_beats[i] > triggerNs)
                r.gaps.push_back(double(m_beats[i] - m_beats[i - 1]) / 1e6);
        }
        // The stretch from the last beat to the end of the round counts as well.
        if (!m_beats.empty())
            r.gaps.push_back(double(endNs - m_beats.back()) / 1e6);
        r.stall = r.gaps.empty() ? double(endNs - triggerNs) / 1e6
                                 : *std::max_element(r.gaps.begin(), r.gaps.end());
        r.dumped = m_dumpedCount;
        if (r.complete())
            r.dumpMs = double(m_doneNs - triggerNs) / 1e6;
        return r;
    }

private:
    void lastHandled(int tag)
    {
        if (!m_active || tag < 1 || tag > Slots || m_dumped[size_t(tag)])
            return;
        m_dumped[size_t(tag)] = true;
        if (++m_dumpedCount == Slots) {
            m_doneNs = m_clock.nsecsElapsed();
            if (m_running)
                QTimer::singleShot(SettleMs, m_running, &QEventLoop::quit);
        }
    }

    TimedApplication &m_app;
    bool m_profile;
    QElapsedTimer m_clock;
    QTimer m_heartbeat;
    std::vector<qint64> m_beats;
    QEventLoop *m_running = nullptr;
    bool m_active = false;
    std::array<bool, Slots + 1> m_dumped{};
    int m_dumpedCount = 0;
    qint64 m_reports = 0;
    qint64 m_doneNs = 0;
};

// --profile: time per register in the panel's views (what the aggregator's change event runs)
// and in the drivers' change handling, each measured by a wrapper around the handler its owner
// holds, plus the time per event type of the whole loop.
template <class Register, int Count>
class RegisterProfile
{
public:
    template <class Multi, class DriverAt>
    void wrap(Multi &multi, DriverAt driverAt, const DumpRound &round)
    {
        for (int row = 0; row < Count; ++row) {
            auto &view = multi.onChange(Register(row));
            view.take(view.owner(),
                      [this, &round, row, inner = view.handler()](QObject *sender, int tag) {
                          QElapsedTimer t;
                          t.start();
                          if (inner)
                              inner(sender, tag);
                          if (round.active()) {
                              m_viewNs[size_t(row)] += t.nsecsElapsed();
                              ++m_viewCalls[size_t(row)];
                          }
                      });
            for (int slot = 1; slot <= Slots; ++slot) {
                auto &handler = driverAt(slot)->onChange(Register(row));
                handler.take(handler.owner(), [this, &round, row, inner = handler.handler()](
                                                  QObject *sender, int tag) {
                    QElapsedTimer t;
                    t.start();
                    if (inner)
                        inner(sender, tag);
                    if (round.active())
                        m_driverNs[size_t(row)] += t.nsecsElapsed();
                });
            }
        }
    }

    void reset()
    {
        m_viewNs.fill(0);
        m_driverNs.fill(0);
        m_viewCalls.fill(0);
    }

    void print(TimedApplication &app, const std::function<const char *(int)> &registerName) const
    {
        std::vector<int> order(Count);
        for (int i = 0; i < Count; ++i)
            order[size_t(i)] = i;
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return m_viewNs[size_t(a)] > m_viewNs[size_t(b)]; });
        qint64 views = 0, drivers = 0;
        for (int i = 0; i < Count; ++i) {
            views += m_viewNs[size_t(i)];
            drivers += m_driverNs[size_t(i)];
        }
        std::printf("    profile: driver change handling %.2f ms (panel views %.2f ms of it)\n",
                    double(drivers) / 1e6, double(views) / 1e6);
        std::printf("    costliest views:");
        for (int i = 0; i < 8; ++i) {
            const int r = order[size_t(i)];
            std::printf(" %s %.2f ms/%lld;", registerName(r), double(m_viewNs[size_t(r)]) / 1e6,
                        static_cast<long long>(m_viewCalls[size_t(r)]));
        }
        std::printf("\n    events:");
        for (const auto &[type, cost] : app.byType) {
            if (cost.first < 500'000)
                continue;
            const char *name = eventName(type);
            if (name)
                std::printf(" %s %.2f ms/%lld;", name, double(cost.first) / 1e6,
                            static_cast<long long>(cost.second));
            else
                std::printf(" type %d %.2f ms/%lld;", type, double(cost.first) / 1e6,
                            static_cast<long long>(cost.second));
        }
        std::vector<std::pair<QString, std::pair<qint64, qint64>>> paints(app.painted.begin(),
                                                                          app.painted.end());
        std::sort(paints.begin(), paints.end(), [](const auto &a, const auto &b) {
            return a.second.second > b.second.second;
        });
        std::printf("\n    largest paints:");
        for (size_t i = 0; i < std::min<size_t>(6, paints.size()); ++i)
            std::printf(" %s %lld px/%lld;", qPrintable(paints[i].first),
                        static_cast<long long>(paints[i].second.second),
                        static_cast<long long>(paints[i].second.first));
        std::printf(" (%zu widgets)\n", paints.size());
        app.byType.clear();
        app.painted.clear();
    }

private:
    std::array<qint64, Count> m_viewNs{}, m_driverNs{};
    std::array<qint64, Count> m_viewCalls{};
};

// The figures of all rounds and the verdict.
struct Totals
{
    std::vector<double> allGaps;
    std::vector<double> roundStall, roundDump;
    bool allShown = true;
    int timeouts = 0;

    // One line per round, then what the panel or the drivers got wrong.
    void add(int round, int odd, const DumpRound::Result &r, qint64 commands, qint64 reports,
             QStringList wrong, const char *devices)
    {
        if (!r.complete()) {
            ++timeouts;
            wrong.prepend(QStringLiteral("dump not complete after %1 ms (%2 of %3 %4)")
                              .arg(DumpTimeoutMs)
                              .arg(r.dumped)
                              .arg(Slots)
                              .arg(QLatin1String(devices)));
        }
        allShown = allShown && wrong.isEmpty();
        std::printf("round %2d (%s): max stall %6.2f ms, p99 gap %5.2f ms, dump %7.2f ms, "
                    "commands %lld, reports %lld, values %s\n",
                    round,
                    odd == 0 ? "agree     " : qPrintable(QStringLiteral("slot %1 odd").arg(odd, 2)),
                    r.stall, percentile(r.gaps, 0.99), r.dumpMs, static_cast<long long>(commands),
                    static_cast<long long>(reports), wrong.isEmpty() ? "shown" : "WRONG");
        for (const QString &w : std::as_const(wrong))
            std::printf("    %s\n", qPrintable(w));
        allGaps.insert(allGaps.end(), r.gaps.begin(), r.gaps.end());
        roundStall.push_back(r.stall);
        if (r.complete())
            roundDump.push_back(r.dumpMs);
    }

    // Exit code: 2 when some round left a wrong value on the panel or the drivers.
    int finish(int rounds, int prompted) const
    {
        const double longest =
            roundStall.empty() ? 0 : *std::max_element(roundStall.begin(), roundStall.end());
        const double dumpMean = roundDump.empty()
                                    ? 0.0
                                    : std::accumulate(roundDump.begin(), roundDump.end(), 0.0) /
                                          double(roundDump.size());
        const double dumpMax =
            roundDump.empty() ? 0.0 : *std::max_element(roundDump.begin(), roundDump.end());
        std::printf("overall over %d rounds: max stall %.2f ms (median of round maxima %.2f ms), "
                    "p99 gap %.2f ms, dump time mean %.2f ms / max %.2f ms, incomplete dumps %d\n",
                    rounds, longest, percentile(roundStall, 0.5), percentile(allGaps, 0.99),
                    dumpMean, dumpMax, timeouts);
        if (prompted)
            std::printf("prompts asked during the run: %d\n", prompted);
        std::printf("longest stall %.2f ms (target %.0f ms): %s; within one frame (%.1f ms): %s\n",
                    longest, TargetMs, longest < TargetMs && timeouts == 0 ? "met" : "NOT met",
                    FrameMs, longest < FrameMs ? "yes" : "no");
        std::printf("final values shown: %s\n", allShown ? "yes" : "no");
        return allShown ? 0 : 2;
    }
};

// Display conversion of a 0..255 value the panels show centred on 0, as their own sliders make
// it.
class CentredText
{
public:
    CentredText() : m_slider(QString(), 255) { m_slider.setDisplayRange(-128, 127); }
    QString operator()(quint32 v)
    {
        m_slider.showValue(v);
        return m_slider.box()->text();
    }

private:
    RegisterSlider m_slider;
};

// A quiet pause between rounds.
void quietPause()
{
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Whether a control carries the mark of devices that disagree.
bool marked(const QWidget *w)
{
    return w->property("differs").toBool();
}

// --- the mixer panel ----------------------------------------------------------------------------

// What one round puts into the mixers.
struct RoundValues
{
    quint32 brightness = 0;
    quint32 hsize = 0;
    quint32 format = 0;
    int channel = 1; // the input whose per-input settings the dump carries
    quint32 kind = 0;
    quint32 level = 0;
    int odd = 0; // slot that differs, 0: all agree
};

int runMixers(TimedApplication &app, const RefusingPrompts &prompts, const Options &options)
{
    using namespace Rivo;
    const int rounds = options.rounds;
    SimulatedDevices<devsim::RivoDevice> mixers;
    if (!mixers.open(Slots, TForm_Configuration::Rivo))
        return 1;
    Show show;
    if (!show.open(mixers.param))
        return 1;
    TForm_Configuration &config = *show.config;
    TRivo_main panel(config, show.dir.path());
    config.hooks().setSelectorFamily = [&panel](int slot, ConfigurationHooks::Family family) {
        panel.setSelectorAvailable(slot, family == ConfigurationHooks::Rivo);
    };
    config.RefreshAllDevices();
    panel.resize(1200, 800);
    panel.tabs()->setCurrentIndex(3); // "Image main": the brightness and size sliders in view
    panel.show();

    if (!BenchRig::waitActive(
            config, Slots, [&panel](int slot) { return panel.selector(slot)->isEnabled(); },
            "mixers"))
        return 1;
    panel.SelectAll();
    panel.setUpdatesActive(true);
    TMultiRivo &multi = panel.MultiRivo1();
    if (multi.count() != Slots) {
        std::fprintf(stderr, "bench_rivopanel: %d mixers selected, not %d\n", multi.count(), Slots);
        return 1;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);

    DumpRound dump(app, options.profile);
    auto driverAt = [&config](int slot) { return config.RivoDevice(slot); };
    dump.watch(driverAt, Register(devsim::RivoDevice::DumpRows - 1));
    RegisterProfile<Register, Count> profile;
    if (options.profile)
        profile.wrap(multi, driverAt, dump);

    CentredText centredText;
    std::vector<quint32> formats;
    for (quint32 code = 0; code <= RivoRegisterRanges[OFMTM].maximum; ++code) {
        if (OutputFormats::pairOf(code))
            formats.push_back(code);
    }
    if (formats.size() < 2) {
        std::fprintf(stderr, "bench_rivopanel: not enough output formats to vary\n");
        return 1;
    }

    // The controls checked afterwards.
    const auto brightnessSliders =
        panel.findChildren<RegisterSlider *>(QStringLiteral("Slider_BRGTM"));
    auto *hsize = panel.findChild<RegisterSlider *>(QStringLiteral("Slider_HSIZM"));
    auto *formatCombo = panel.findChild<QComboBox *>(QStringLiteral("ComboBox_OFMTM"));
    auto *rateCombo = panel.findChild<QComboBox *>(QStringLiteral("ComboBox_OFMTM_rate"));
    if (brightnessSliders.isEmpty() || !hsize || !formatCombo || !rateCombo) {
        std::fprintf(stderr, "bench_rivopanel: a checked control is missing from the panel\n");
        return 1;
    }

    Totals totals;
    std::printf("%d rounds: every mixer changes BRGTM, HSIZM, OFMTM and one input's PRGBI/ALEV, "
                "then all 16 dump at once\n",
                rounds);
    for (int round = 1; round <= rounds; ++round) {
        RoundValues v;
        v.brightness = quint32(40 + 7 * round) % 256;
        v.hsize = quint32(100 + 11 * round) % 256;
        v.format = formats[size_t(round) % formats.size()];
        v.channel = 1 + round % 8;
        v.level = quint32(20 + 13 * round) % 256;
        const auto &kinds = RivoPanelTexts::SignalKinds;
        v.kind = quint32(kinds[size_t(round * 5 + 2) % kinds.size()].code);
        if (v.kind == mixers.at(1).value(PRGBI, v.channel))
            v.kind = quint32(kinds[size_t(round * 5 + 3) % kinds.size()].code);
        v.odd = round % 2 ? 2 + round % (Slots - 1) : 0;
        for (int slot = 1; slot <= Slots; ++slot) {
            devsim::RivoDevice &m = mixers.at(slot);
            const bool odd = slot == v.odd;
            m.setValue(BRGTM, odd ? (v.brightness + 100) % 256 : v.brightness);
            m.setValue(HSIZM, odd ? (v.hsize + 50) % 256 : v.hsize);
            m.setValue(OFMTM, v.format);
            m.setValue(PCHAN, quint32(v.channel));
            m.setValue(PRGBI, v.kind, v.channel);
            m.setValue(ALEV, v.level, v.channel);
        }
        const qint64 commandsBefore = mixers.receivedCount();

        profile.reset();
        const DumpRound::Result result = dump.run([&config] {
            for (int slot = 1; slot <= Slots; ++slot)
                config.RivoDevice(slot)->QueryAll();
        });

        // What the panel shows now.
        panel.timer1Tick();
        QStringList wrong;
        TRivo_d *first = multi.device(0);
        devsim::RivoDevice &firstMixer = mixers.at(first->Tag());
        for (int slot = 1; slot <= Slots; ++slot) {
            TRivo_d *d = config.RivoDevice(slot);
            const devsim::RivoDevice &m = mixers.at(slot);
            for (Register reg : {BRGTM, HSIZM, OFMTM, PCHAN}) {
                if (d->value(reg) != m.value(reg))
                    wrong << QStringLiteral("driver %1 %2")
                                 .arg(slot)
                                 .arg(QLatin1String(RivoRegisterInfos[reg].name));
            }
            for (Register reg : {PRGBI, ALEV}) {
                if (d->channelValue(reg, v.channel) != m.value(reg, v.channel))
                    wrong << QStringLiteral("driver %1 %2_%3")
                                 .arg(slot)
                                 .arg(QLatin1String(RivoRegisterInfos[reg].name))
                                 .arg(v.channel);
            }
        }
        const quint32 brightness = firstMixer.value(BRGTM);
        for (RegisterSlider *s : brightnessSliders) {
            if (s->shownValue() != brightness || s->box()->text() != centredText(brightness))
                wrong << QStringLiteral("Slider_BRGTM shows %1 \"%2\" for %3")
                             .arg(s->shownValue())
                             .arg(s->box()->text())
                             .arg(brightness);
        }
        if (hsize->shownValue() != firstMixer.value(HSIZM) ||
            hsize->box()->text() != QString::number(firstMixer.value(HSIZM)))
            wrong << QStringLiteral("Slider_HSIZM shows \"%1\" for %2")
                         .arg(hsize->box()->text())
                         .arg(firstMixer.value(HSIZM));
        const auto pair = OutputFormats::pairOf(firstMixer.value(OFMTM));
        if (!pair || formatCombo->currentIndex() != pair->format ||
            rateCombo->currentIndex() != pair->rate)
            wrong << QStringLiteral("output format shows %1/%2 for code %3")
                         .arg(formatCombo->currentIndex())
                         .arg(rateCombo->currentIndex())
                         .arg(firstMixer.value(OFMTM));
        auto *kindCombo = panel.findChild<QComboBox *>(QStringLiteral("PRGBI_%1").arg(v.channel));
        const auto kindItem = RivoPanelTexts::signalKindItem(firstMixer.value(PRGBI, v.channel));
        if (!kindCombo || !kindItem || kindCombo->currentIndex() != *kindItem)
            wrong << QStringLiteral("PRGBI_%1 shows item %2")
                         .arg(v.channel)
                         .arg(kindCombo ? kindCombo->currentIndex() : -2);
        auto *level =
            panel.findChild<RegisterSlider *>(QStringLiteral("Slider_ALEV_%1").arg(v.channel));
        if (!level || level->shownValue() != firstMixer.value(ALEV, v.channel))
            wrong << QStringLiteral("Slider_ALEV_%1 shows %2")
                         .arg(v.channel)
                         .arg(level ? int(level->shownValue()) : -1);
        // Agreement: the aggregator's flag and the caption's mark follow the mixers.
        const bool agree = v.odd == 0;
        for (Register reg : {BRGTM, HSIZM}) {
            if (multi.same(reg) != agree)
                wrong << QStringLiteral("same(%1) is %2")
                             .arg(QLatin1String(RivoRegisterInfos[reg].name))
                             .arg(multi.same(reg));
        }
        if (!multi.same(OFMTM))
            wrong << QStringLiteral("same(OFMTM) is false");
        for (RegisterSlider *s : brightnessSliders) {
            if (marked(s->label()) == agree)
                wrong << QStringLiteral("Slider_BRGTM caption differs=%1").arg(marked(s->label()));
        }
        if (marked(hsize->label()) == agree)
            wrong << QStringLiteral("Slider_HSIZM caption differs=%1").arg(marked(hsize->label()));
        totals.add(round, v.odd, result, mixers.receivedCount() - commandsBefore, dump.reports(),
                   wrong, "mixers");

        if (options.profile)
            profile.print(app, [](int row) { return RivoRegisterInfos[size_t(row)].name; });
        quietPause();
    }
    return totals.finish(rounds, prompts.asked);
}

// --- the Duna-range panel -----------------------------------------------------------------------

// What one round puts into the Duna-range devices.
struct DunaRoundValues
{
    quint32 hpos = 0;
    quint32 brightness = 0;
    quint32 vpos = 0;
    quint32 format = 0;
    quint32 lineDivider = 0;
    int channel = 1; // the input on main, and the one whose per-input settings the dump carries
    quint32 kind = 0;
    quint32 level = 0;
    int odd = 0; // slot that differs, 0: all agree
};

// The devices' clock: with the line divider of a round it gives the status page's line
// frequency, different in every round.
constexpr quint32 DunaClock = 2700000;

int runDuna(TimedApplication &app, const RefusingPrompts &prompts, const Options &options)
{
    using namespace Duna;
    namespace T = DunaPanelTexts;
    const int rounds = options.rounds;
    SimulatedDevices<devsim::DunaDevice> devices;
    if (!devices.open(Slots, TForm_Configuration::Duna))
        return 1;
    for (const auto &d : devices.devices)
        d->setValue(UNITY, DunaClock);
    Show show;
    if (!show.open(devices.param))
        return 1;
    TForm_Configuration &config = *show.config;
    TDuna_main panel(config, show.dir.path());
    config.hooks().setSelectorFamily = [&panel](int slot, ConfigurationHooks::Family family) {
        panel.selection().setSelectorAvailable(slot, family == ConfigurationHooks::Duna);
    };
    config.RefreshAllDevices();
    panel.resize(1200, 800);
    for (int tab = 0; tab < panel.tabs()->count(); ++tab) {
        if (panel.tabs()->tabText(tab) == QLatin1String("Image"))
            panel.tabs()->setCurrentIndex(tab); // the position and brightness sliders in view
    }
    panel.show();

    if (!BenchRig::waitActive(
            config, Slots,
            [&panel](int slot) { return panel.selection().selector(slot)->isEnabled(); },
            "Duna-range devices"))
        return 1;
    auto *selectAll = panel.findChild<QPushButton *>(QStringLiteral("BSelectAllDuna"));
    if (!selectAll) {
        std::fprintf(stderr, "bench_rivopanel: no \"Select All\" on the Duna-range panel\n");
        return 1;
    }
    selectAll->click();
    panel.setUpdatesActive(true);
    TMultiDuna &multi = panel.MultiDuna_d();
    if (multi.count() != Slots) {
        std::fprintf(stderr, "bench_rivopanel: %d Duna-range devices selected, not %d\n",
                     multi.count(), Slots);
        return 1;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    if (panel.timerRunning())
        std::printf("note: the panel's one-second timer runs, so marks may also be repainted by "
                    "it\n");

    DumpRound dump(app, options.profile);
    auto driverAt = [&config](int slot) { return config.DunaDevice(slot); };
    dump.watch(driverAt, Register(devsim::DunaDevice::DumpRows - 1));
    RegisterProfile<Register, Count> profile;
    if (options.profile)
        profile.wrap(multi, driverAt, dump);

    CentredText centredText;
    auto name = [](Register reg) { return QLatin1String(Registers[reg].name); };

    // The controls checked afterwards.
    auto *hpos = panel.findChild<RegisterSlider *>(QStringLiteral("Slider_HPOS"));
    auto *brightnessSlider = panel.findChild<RegisterSlider *>(QStringLiteral("Slider_BRGT"));
    auto *vpos = panel.findChild<RegisterSlider *>(QStringLiteral("Slider_VPOS"));
    auto *formatCombo = panel.findChild<QComboBox *>(QStringLiteral("ComboBox_OFMT_master"));
    auto *inputBar = panel.findChild<QWidget *>(QStringLiteral("Panel_inputs"));
    if (!hpos || !brightnessSlider || !vpos || !formatCombo || !inputBar) {
        std::fprintf(stderr, "bench_rivopanel: a checked control is missing from the panel\n");
        return 1;
    }

    Totals totals;
    std::printf("%d rounds: every device changes HPOS, BRGT, VPOS, OFMT, ILDM, the main input and "
                "that input's PRGBI/ALEV, then all 16 dump at once\n",
                rounds);
    for (int round = 1; round <= rounds; ++round) {
        DunaRoundValues v;
        v.hpos = quint32(40 + 7 * round) % 256;
        v.brightness = quint32(100 + 11 * round) % 256;
        v.vpos = quint32(60 + 5 * round) % 256;
        v.format = T::MasterFormatOrder[size_t(round) % T::MasterFormatOrder.size()];
        v.lineDivider = quint32(400 + 37 * round);
        // Each input twice in a row, first with one device apart, then all agreeing: its
        // per-input mark has to come and go.
        v.channel = 1 + ((round - 1) / 2) % Channels;
        v.level = quint32(20 + 13 * round) % 65;
        // Every signal type in turn, in rounds of both kinds: the image page lays its sliders
        // out by the main input's type.
        const quint32 kinds = quint32(T::SignalTypeNames.size());
        v.kind = quint32(round * 3 + 1) % kinds;
        if (v.kind == devices.at(1).value(PRGBI, v.channel))
            v.kind = (v.kind + 1) % kinds;
        v.odd = round % 2 ? 2 + round % (Slots - 1) : 0;
        for (int slot = 1; slot <= Slots; ++slot) {
            devsim::DunaDevice &d = devices.at(slot);
            const bool odd = slot == v.odd;
            d.setValue(HPOS, odd ? (v.hpos + 100) % 256 : v.hpos);
            d.setValue(BRGT, odd ? (v.brightness + 50) % 256 : v.brightness);
            d.setValue(VPOS, v.vpos);
            d.setValue(OFMT, v.format);
            d.setValue(ILDM, v.lineDivider);
            d.setValue(ICHM, quint32(v.channel));
            d.setValue(PCHAN, quint32(v.channel));
            d.setValue(PRGBI, v.kind, v.channel);
            d.setValue(ALEV, odd ? (v.level + 20) % 65 : v.level, v.channel);
        }
        const qint64 commandsBefore = devices.receivedCount();

        profile.reset();
        const DumpRound::Result result = dump.run([&config] {
            for (int slot = 1; slot <= Slots; ++slot)
                config.DunaDevice(slot)->QueryAll();
        });

        // What the drivers hold and the panel shows now.
        QStringList wrong;
        for (int slot = 1; slot <= Slots; ++slot) {
            TDuna_d *d = config.DunaDevice(slot);
            const devsim::DunaDevice &m = devices.at(slot);
            for (Register reg : {HPOS, BRGT, VPOS, OFMT, ILDM, ICHM, PCHAN}) {
                if (d->value(reg) != m.value(reg))
                    wrong << QStringLiteral("driver %1 %2").arg(slot).arg(name(reg));
            }
            for (Register reg : {PRGBI, ALEV}) {
                if (d->channelValue(reg, v.channel) != m.value(reg, v.channel))
                    wrong << QStringLiteral("driver %1 %2_%3")
                                 .arg(slot)
                                 .arg(name(reg))
                                 .arg(v.channel);
            }
        }
        const devsim::DunaDevice &firstDevice = devices.at(multi.device(0)->Tag());
        for (const auto &[reg, slider] :
             {std::pair{HPOS, hpos}, std::pair{BRGT, brightnessSlider}, std::pair{VPOS, vpos}}) {
            const quint32 value = firstDevice.value(reg);
            if (slider->shownValue() != value || slider->box()->text() != centredText(value))
                wrong << QStringLiteral("Slider_%1 shows %2 \"%3\" for %4")
                             .arg(name(reg))
                             .arg(slider->shownValue())
                             .arg(slider->box()->text())
                             .arg(value);
        }
        const quint32 format = firstDevice.value(OFMT);
        if (formatCombo->currentIndex() != T::masterListPosition(format))
            wrong << QStringLiteral("ComboBox_OFMT_master shows item %1 for code %2")
                         .arg(formatCombo->currentIndex())
                         .arg(format);
        auto *kindCombo =
            panel.findChild<QComboBox *>(QStringLiteral("ComboBox_PRGBI_%1").arg(v.channel));
        const quint32 kind = firstDevice.value(PRGBI, v.channel);
        if (!kindCombo || kindCombo->currentIndex() != int(kind))
            wrong << QStringLiteral("ComboBox_PRGBI_%1 shows item %2 for %3")
                         .arg(v.channel)
                         .arg(kindCombo ? kindCombo->currentIndex() : -2)
                         .arg(kind);
        auto *level =
            panel.findChild<RegisterSlider *>(QStringLiteral("Slider_ALEV_%1").arg(v.channel));
        const quint32 levelValue = firstDevice.value(ALEV, v.channel);
        if (!level || level->shownValue() != levelValue)
            wrong << QStringLiteral("Slider_ALEV_%1 shows %2 for %3")
                         .arg(v.channel)
                         .arg(level ? int(level->shownValue()) : -1)
                         .arg(levelValue);
        const quint32 mainInput = firstDevice.value(ICHM);
        if (mainInput < 1 || mainInput > quint32(TDuna_main::InputCount) ||
            !panel.inputButton(int(mainInput))->isChecked())
            wrong << QStringLiteral("input button %1 is not down").arg(mainInput);
        // The status page: the main input, its signal type from the per-input settings, the
        // line frequency from the clock and the measured divider, the output format.
        const std::pair<const char *, QString> status[] = {
            {"MainInput", panel.labels().inputLabel(mainInput)},
            {"SignalType", T::signalTypeName(firstDevice.value(PRGBI, int(mainInput)))},
            {"LineFrequency",
             DunaStatusTexts::lineFrequencyText(firstDevice.value(UNITY), firstDevice.value(ILDM))},
            {"OutputFormat", T::outputFormatName(format, firstDevice.value(REFSTA))},
        };
        for (const auto &[line, caption] : status) {
            const QString shown = panel.statusText(QLatin1String(line));
            if (shown != T::plainText(caption))
                wrong << QStringLiteral("status %1 shows \"%2\", not \"%3\"")
                             .arg(QLatin1String(line), shown, T::plainText(caption));
        }
        // Agreement: the aggregator's flags and the marks follow the devices, one device apart
        // on HPOS, BRGT and the input's ALEV in odd rounds, all of them agreeing on the rest.
        const bool agree = v.odd == 0;
        for (Register reg : {HPOS, BRGT}) {
            if (multi.same(reg) != agree)
                wrong << QStringLiteral("same(%1) is %2").arg(name(reg)).arg(multi.same(reg));
        }
        for (Register reg : {VPOS, OFMT, ICHM}) {
            if (!multi.same(reg))
                wrong << QStringLiteral("same(%1) is false").arg(name(reg));
        }
        if (multi.sameChannel(ALEV, v.channel) != agree)
            wrong << QStringLiteral("sameChannel(ALEV, %1) is %2")
                         .arg(v.channel)
                         .arg(multi.sameChannel(ALEV, v.channel));
        if (!multi.sameChannel(PRGBI, v.channel))
            wrong << QStringLiteral("sameChannel(PRGBI, %1) is false").arg(v.channel);
        const std::pair<QString, const QWidget *> marks[] = {
            {QStringLiteral("Slider_HPOS caption"), hpos->label()},
            {QStringLiteral("Slider_BRGT caption"), brightnessSlider->label()},
            {QStringLiteral("Slider_ALEV_%1").arg(v.channel), level},
        };
        for (const auto &[what, widget] : marks) {
            if (widget && marked(widget) == agree)
                wrong << QStringLiteral("%1 differs=%2").arg(what).arg(marked(widget));
        }
        const std::pair<QString, const QWidget *> clear[] = {
            {QStringLiteral("Slider_VPOS caption"), vpos->label()},
            {QStringLiteral("ComboBox_OFMT_master"), formatCombo},
            {QStringLiteral("ComboBox_PRGBI_%1").arg(v.channel), kindCombo},
            {QStringLiteral("Panel_inputs"), inputBar},
        };
        for (const auto &[what, widget] : clear) {
            if (widget && marked(widget))
                wrong << QStringLiteral("%1 differs=true").arg(what);
        }
        totals.add(round, v.odd, result, devices.receivedCount() - commandsBefore, dump.reports(),
                   wrong, "devices");

        if (options.profile)
            profile.print(app, [](int row) { return Registers[size_t(row)].name; });
        quietPause();
    }
    return totals.finish(rounds, prompts.asked);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    Options options;
    bool duna = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--profile") == 0)
            options.profile = true;
        else if (std::strcmp(argv[i], "--duna") == 0)
            duna = true;
        else
            options.rounds = std::max(1, atoi(argv[i]));
    }
    RefusingPrompts prompts;
    Prompts::install(&prompts);
    const int result = duna ? runDuna(app, prompts, options) : runMixers(app, prompts, options);
    Prompts::install(nullptr);
    return result;
}
