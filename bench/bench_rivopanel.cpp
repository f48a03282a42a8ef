// How responsive the mixer panel stays while sixteen selected mixers (simulated, each on its own
// TCP connection) send their full register dump at the same moment. A 1 ms heartbeat timer
// measures how long the event loop goes without turning; the dump time runs from the dump
// requests to the moment the last register of the dump has been handled on every driver.
// Every round first changes some registers inside the mixers, so afterwards the panel has to
// show new values; even rounds give every mixer the same values, odd rounds make one differ.
//
//   bench_rivopanel [ROUNDS] [--profile]    (default 20 rounds)
//
// --profile adds a rough breakdown: time per event type, and time per register in the panel's
// views (what the aggregator's change event runs) and in the drivers' change handling.
#include "devsim/RivoDevice.h"
#include "devsim/TcpEndpoint.h"
#include "panels/config/TForm_Configuration.h"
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
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

using namespace Rivo;

namespace {
constexpr int Slots = 16;
constexpr double TargetMs = 50.0;
constexpr int SettleMs = 150;       // heartbeat kept running after the dump, for late repaints
constexpr int DumpTimeoutMs = 20000;

// Nothing in a round should ask the operator anything; if something does, it is reported and
// answered "no" so the harness never sits on a modal window.
class RefusingPrompts : public Prompts
{
public:
    int asked = 0;
    void error(QWidget *, const QString &text) override { note("error", text); }
    void information(QWidget *, const QString &text) override { note("information", text); }
    bool confirm(QWidget *, const QString &text) override { return note("confirm", text); }
    bool question(QWidget *, const QString &text) override { return note("question", text); }
    std::optional<QString> input(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        note("input", caption);
        return std::nullopt;
    }
    QString openFileName(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        note("open", caption);
        return {};
    }
    QString saveFileName(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        note("save", caption);
        return {};
    }
    int exec(QDialog *) override { return note("dialog", QString()); }

private:
    bool note(const char *kind, const QString &text)
    {
        ++asked;
        std::fprintf(stderr, "bench_rivopanel: unexpected %s prompt: %s\n", kind, qPrintable(text));
        return false;
    }
};

// Times every event delivered from the event loop itself (nested deliveries are part of their
// outer one), by event type, while `on`.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool on = false;
    std::map<int, std::pair<qint64, qint64>> byType; // type -> (ns, count)

    bool notify(QObject *receiver, QEvent *event) override
    {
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
    case QEvent::Timer: return "Timer";
    case QEvent::SockAct: return "SockAct (socket notifier)";
    case QEvent::MetaCall: return "MetaCall (queued call)";
    case QEvent::UpdateRequest: return "UpdateRequest (repaint)";
    case QEvent::Paint: return "Paint";
    case QEvent::LayoutRequest: return "LayoutRequest";
    case QEvent::DeferredDelete: return "DeferredDelete";
    case QEvent::PolishRequest: return "PolishRequest";
    default: return nullptr;
    }
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * p))];
}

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
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    int rounds = 20;
    bool profile = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--profile") == 0)
            profile = true;
        else
            rounds = std::max(1, atoi(argv[i]));
    }
    RefusingPrompts prompts;
    Prompts::install(&prompts);

    // Sixteen mixers on loopback.
    std::vector<std::unique_ptr<devsim::RivoDevice>> mixers;
    std::vector<std::unique_ptr<devsim::TcpEndpoint>> endpoints;
    QByteArray param = "Version=" + QByteArray(ShowParams::VersionTag) + "\r\n";
    for (int slot = 1; slot <= Slots; ++slot) {
        mixers.push_back(std::make_unique<devsim::RivoDevice>());
        endpoints.push_back(std::make_unique<devsim::TcpEndpoint>(mixers.back().get()));
        QString error;
        if (!endpoints.back()->open(&error)) {
            std::fprintf(stderr, "bench_rivopanel: %s\n", qPrintable(error));
            return 1;
        }
        const QByteArray n = QByteArray::number(slot);
        param += "DEVICE_TYPE" + n + "=0\r\nCON_TYPE" + n + "=TCP\r\nCOM_PORT" + n + "=NA\r\nREMOTE_IP" + n
                 + "=127.0.0.1\r\nREMOTE_PORT" + n + "=" + QByteArray::number(endpoints.back()->port())
                 + "\r\n";
    }

    // The show folder, the configuration page and the panel.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_rivopanel: no temporary folder\n");
        return 1;
    }
    ShowParams params(dir.path());
    {
        QFile f(params.filePath());
        if (!f.open(QIODevice::WriteOnly) || f.write(param) != param.size()) {
            std::fprintf(stderr, "bench_rivopanel: cannot write %s\n", qPrintable(params.filePath()));
            return 1;
        }
    }
    params.OpenShowParams();
    TForm_Configuration config(params, [&params] { params.SaveShowParams(); });
    config.InitDevices();
    TRivo_main panel(config, dir.path());
    config.hooks().setSelectorFamily = [&panel](int slot, ConfigurationHooks::Family family) {
        panel.setSelectorAvailable(slot, family == ConfigurationHooks::Rivo);
    };
    config.RefreshAllDevices();
    panel.resize(1200, 800);
    panel.tabs()->setCurrentIndex(3); // "Image main": the brightness and size sliders in view
    panel.show();

    // Every slot identified, dumped once and active.
    QElapsedTimer wait;
    wait.start();
    auto allActive = [&] {
        for (int slot = 1; slot <= Slots; ++slot) {
            if (!config.IsDeviceActive(slot) || !panel.selector(slot)->isEnabled())
                return false;
        }
        return true;
    };
    while (!allActive() && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!allActive()) {
        std::fprintf(stderr, "bench_rivopanel: the simulated mixers did not all become active\n");
        return 1;
    }
    std::printf("16 simulated mixers active after %lld ms\n", static_cast<long long>(wait.elapsed()));
    panel.SelectAll();
    panel.setUpdatesActive(true);
    TMultiRivo &multi = panel.MultiRivo1();
    if (multi.count() != Slots) {
        std::fprintf(stderr, "bench_rivopanel: %d mixers selected, not %d\n", multi.count(), Slots);
        return 1;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);

    // Instrumentation on the drivers: reports counted, the dump's last register noted. The
    // aggregator's relay stays the handler; it is only run from a wrapper.
    QElapsedTimer clock;
    clock.start();
    bool roundActive = false;
    std::array<bool, Slots + 1> dumped{};
    int dumpedCount = 0;
    qint64 reports = 0;
    qint64 doneNs = 0;
    QEventLoop *running = nullptr;
    constexpr auto LastDumped = Register(devsim::RivoDevice::DumpRows - 1);
    std::array<qint64, Count> viewNs{}, driverNs{};
    std::array<qint64, Count> viewCalls{};
    for (int slot = 1; slot <= Slots; ++slot) {
        TRivo_d *d = config.RivoDevice(slot);
        d->OnRecString.take(&reports, [&](QObject *, int) {
            if (roundActive)
                ++reports;
        });
        TRivoNotifyEvent &last = d->onChange(LastDumped);
        last.take(last.owner(), [&, relay = last.handler()](QObject *sender, int tag) {
            if (relay)
                relay(sender, tag);
            if (!roundActive || tag < 1 || tag > Slots || dumped[size_t(tag)])
                return;
            dumped[size_t(tag)] = true;
            if (++dumpedCount == Slots) {
                doneNs = clock.nsecsElapsed();
                if (running)
                    QTimer::singleShot(SettleMs, running, &QEventLoop::quit);
            }
        });
    }
    if (profile) {
        for (int row = 0; row < Count; ++row) {
            TRivoNotifyEvent &view = multi.onChange(Register(row));
            view.take(view.owner(), [&, row, inner = view.handler()](QObject *sender, int tag) {
                QElapsedTimer t;
                t.start();
                if (inner)
                    inner(sender, tag);
                if (roundActive) {
                    viewNs[size_t(row)] += t.nsecsElapsed();
                    ++viewCalls[size_t(row)];
                }
            });
            for (int slot = 1; slot <= Slots; ++slot) {
                TRivoNotifyEvent &handler = config.RivoDevice(slot)->onChange(Register(row));
                handler.take(handler.owner(), [&, row, inner = handler.handler()](QObject *sender, int tag) {
                    QElapsedTimer t;
                    t.start();
                    if (inner)
                        inner(sender, tag);
                    if (roundActive)
                        driverNs[size_t(row)] += t.nsecsElapsed();
                });
            }
        }
    }

    // Display conversions as the panel's own sliders make them.
    RegisterSlider centred(QString(), 255);
    centred.setDisplayRange(-128, 127);
    auto centredText = [&centred](quint32 v) {
        centred.showValue(v);
        return centred.box()->text();
    };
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
    const auto brightnessSliders = panel.findChildren<RegisterSlider *>(QStringLiteral("Slider_BRGTM"));
    auto *hsize = panel.findChild<RegisterSlider *>(QStringLiteral("Slider_HSIZM"));
    auto *formatCombo = panel.findChild<QComboBox *>(QStringLiteral("ComboBox_OFMTM"));
    auto *rateCombo = panel.findChild<QComboBox *>(QStringLiteral("ComboBox_OFMTM_rate"));
    if (brightnessSliders.isEmpty() || !hsize || !formatCombo || !rateCombo) {
        std::fprintf(stderr, "bench_rivopanel: a checked control is missing from the panel\n");
        return 1;
    }

    std::vector<double> allGaps;
    std::vector<double> roundStall, roundDump;
    bool allShown = true;
    int timeouts = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    std::vector<qint64> beats;
    beats.reserve(100000);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { beats.push_back(clock.nsecsElapsed()); });

    std::printf("%d rounds: every mixer changes BRGTM, HSIZM, OFMTM and one input's PRGBI/ALEV, "
                "then all 16 dump at once\n", rounds);
    for (int round = 1; round <= rounds; ++round) {
        RoundValues v;
        v.brightness = quint32(40 + 7 * round) % 256;
        v.hsize = quint32(100 + 11 * round) % 256;
        v.format = formats[size_t(round) % formats.size()];
        v.channel = 1 + round % 8;
        v.level = quint32(20 + 13 * round) % 256;
        const auto &kinds = RivoPanelTexts::SignalKinds;
        v.kind = quint32(kinds[size_t(round * 5 + 2) % kinds.size()].code);
        if (v.kind == mixers[0]->value(PRGBI, v.channel))
            v.kind = quint32(kinds[size_t(round * 5 + 3) % kinds.size()].code);
        v.odd = round % 2 ? 2 + round % (Slots - 1) : 0;
        qint64 commandsBefore = 0;
        for (int slot = 1; slot <= Slots; ++slot) {
            devsim::RivoDevice &m = *mixers[size_t(slot - 1)];
            const bool odd = slot == v.odd;
            m.setValue(BRGTM, odd ? (v.brightness + 100) % 256 : v.brightness);
            m.setValue(HSIZM, odd ? (v.hsize + 50) % 256 : v.hsize);
            m.setValue(OFMTM, v.format);
            m.setValue(PCHAN, quint32(v.channel));
            m.setValue(PRGBI, v.kind, v.channel);
            m.setValue(ALEV, v.level, v.channel);
            commandsBefore += m.receivedCount();
        }

        // The dump requests all go out in one turn of the event loop, from inside it.
        dumped.fill(false);
        dumpedCount = 0;
        reports = 0;
        doneNs = 0;
        beats.clear();
        viewNs.fill(0);
        driverNs.fill(0);
        viewCalls.fill(0);
        qint64 triggerNs = 0;
        QEventLoop loop;
        running = &loop;
        heartbeat.start();
        QTimer::singleShot(20, &loop, [&] {
            triggerNs = clock.nsecsElapsed();
            roundActive = true;
            app.on = profile;
            for (int slot = 1; slot <= Slots; ++slot)
                config.RivoDevice(slot)->QueryAll();
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(DumpTimeoutMs);
        loop.exec();
        heartbeat.stop();
        roundActive = false;
        app.on = false;
        running = nullptr;
        const qint64 endNs = clock.nsecsElapsed();

        std::vector<double> gaps;
        for (size_t i = 1; i < beats.size(); ++i) {
            if (beats[i] > triggerNs)
                gaps.push_back(double(beats[i] - beats[i - 1]) / 1e6);
        }
        // The stretch from the last beat to the end of the round counts as well.
        if (!beats.empty())
            gaps.push_back(double(endNs - beats.back()) / 1e6);
        const double stall = gaps.empty() ? double(endNs - triggerNs) / 1e6
                                          : *std::max_element(gaps.begin(), gaps.end());
        const bool complete = dumpedCount == Slots;
        if (!complete)
            ++timeouts;
        const double dumpMs = complete ? double(doneNs - triggerNs) / 1e6 : -1.0;
        qint64 commands = -commandsBefore;
        for (const auto &m : mixers)
            commands += m->receivedCount();

        // What the panel shows now.
        panel.timer1Tick();
        QStringList wrong;
        TRivo_d *first = multi.device(0);
        devsim::RivoDevice &firstMixer = *mixers[size_t(first->Tag() - 1)];
        for (int slot = 1; slot <= Slots; ++slot) {
            TRivo_d *d = config.RivoDevice(slot);
            const devsim::RivoDevice &m = *mixers[size_t(slot - 1)];
            for (Register reg : {BRGTM, HSIZM, OFMTM, PCHAN}) {
                if (d->value(reg) != m.value(reg))
                    wrong << QStringLiteral("driver %1 %2").arg(slot).arg(QLatin1String(RivoRegisterInfos[reg].name));
            }
            for (Register reg : {PRGBI, ALEV}) {
                if (d->channelValue(reg, v.channel) != m.value(reg, v.channel))
                    wrong << QStringLiteral("driver %1 %2_%3").arg(slot).arg(QLatin1String(RivoRegisterInfos[reg].name)).arg(v.channel);
            }
        }
        const quint32 brightness = firstMixer.value(BRGTM);
        for (RegisterSlider *s : brightnessSliders) {
            if (s->shownValue() != brightness || s->box()->text() != centredText(brightness))
                wrong << QStringLiteral("Slider_BRGTM shows %1 \"%2\" for %3").arg(s->shownValue()).arg(s->box()->text()).arg(brightness);
        }
        if (hsize->shownValue() != firstMixer.value(HSIZM)
            || hsize->box()->text() != QString::number(firstMixer.value(HSIZM)))
            wrong << QStringLiteral("Slider_HSIZM shows \"%1\" for %2").arg(hsize->box()->text()).arg(firstMixer.value(HSIZM));
        const auto pair = OutputFormats::pairOf(firstMixer.value(OFMTM));
        if (!pair || formatCombo->currentIndex() != pair->format || rateCombo->currentIndex() != pair->rate)
            wrong << QStringLiteral("output format shows %1/%2 for code %3")
                         .arg(formatCombo->currentIndex()).arg(rateCombo->currentIndex()).arg(firstMixer.value(OFMTM));
        auto *kindCombo = panel.findChild<QComboBox *>(QStringLiteral("PRGBI_%1").arg(v.channel));
        const auto kindItem = RivoPanelTexts::signalKindItem(firstMixer.value(PRGBI, v.channel));
        if (!kindCombo || !kindItem || kindCombo->currentIndex() != *kindItem)
            wrong << QStringLiteral("PRGBI_%1 shows item %2").arg(v.channel).arg(kindCombo ? kindCombo->currentIndex() : -2);
        auto *level = panel.findChild<RegisterSlider *>(QStringLiteral("Slider_ALEV_%1").arg(v.channel));
        if (!level || level->shownValue() != firstMixer.value(ALEV, v.channel))
            wrong << QStringLiteral("Slider_ALEV_%1 shows %2").arg(v.channel).arg(level ? int(level->shownValue()) : -1);
        // Agreement: the aggregator's flag and the caption's mark follow the mixers.
        const bool agree = v.odd == 0;
        for (Register reg : {BRGTM, HSIZM}) {
            if (multi.same(reg) != agree)
                wrong << QStringLiteral("same(%1) is %2").arg(QLatin1String(RivoRegisterInfos[reg].name)).arg(multi.same(reg));
        }
        if (!multi.same(OFMTM))
            wrong << QStringLiteral("same(OFMTM) is false");
        for (RegisterSlider *s : brightnessSliders) {
            if (s->label()->property("differs").toBool() == agree)
                wrong << QStringLiteral("Slider_BRGTM caption differs=%1").arg(s->label()->property("differs").toBool());
        }
        if (hsize->label()->property("differs").toBool() == agree)
            wrong << QStringLiteral("Slider_HSIZM caption differs=%1").arg(hsize->label()->property("differs").toBool());
        if (!complete)
            wrong.prepend(QStringLiteral("dump not complete after %1 ms (%2 of %3 mixers)").arg(DumpTimeoutMs).arg(dumpedCount).arg(Slots));
        allShown = allShown && wrong.isEmpty();

        std::printf("round %2d (%s): max stall %6.2f ms, p99 gap %5.2f ms, dump %7.2f ms, "
                    "commands %lld, reports %lld, values %s\n",
                    round, agree ? "agree     " : qPrintable(QStringLiteral("slot %1 odd").arg(v.odd, 2)),
                    stall, percentile(gaps, 0.99), dumpMs, static_cast<long long>(commands),
                    static_cast<long long>(reports), wrong.isEmpty() ? "shown" : "WRONG");
        for (const QString &w : std::as_const(wrong))
            std::printf("    %s\n", qPrintable(w));
        allGaps.insert(allGaps.end(), gaps.begin(), gaps.end());
        roundStall.push_back(stall);
        if (complete)
            roundDump.push_back(dumpMs);

        if (profile) {
            std::vector<int> order(Count);
            for (int i = 0; i < Count; ++i)
                order[size_t(i)] = i;
            std::sort(order.begin(), order.end(), [&](int a, int b) { return viewNs[size_t(a)] > viewNs[size_t(b)]; });
            qint64 views = 0, drivers = 0;
            for (int i = 0; i < Count; ++i) {
                views += viewNs[size_t(i)];
                drivers += driverNs[size_t(i)];
            }
            std::printf("    profile: driver change handling %.2f ms (panel views %.2f ms of it)\n", double(drivers) / 1e6,
                        double(views) / 1e6);
            std::printf("    costliest views:");
            for (int i = 0; i < 8; ++i) {
                const int r = order[size_t(i)];
                std::printf(" %s %.2f ms/%lld;", RivoRegisterInfos[r].name, double(viewNs[size_t(r)]) / 1e6,
                            static_cast<long long>(viewCalls[size_t(r)]));
            }
            std::printf("\n    events:");
            for (const auto &[type, cost] : app.byType) {
                if (cost.first < 500'000)
                    continue;
                const char *name = eventName(type);
                if (name)
                    std::printf(" %s %.2f ms/%lld;", name, double(cost.first) / 1e6, static_cast<long long>(cost.second));
                else
                    std::printf(" type %d %.2f ms/%lld;", type, double(cost.first) / 1e6, static_cast<long long>(cost.second));
            }
            std::printf("\n");
            app.byType.clear();
        }
        // A quiet pause between rounds.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    const double longest = roundStall.empty() ? 0 : *std::max_element(roundStall.begin(), roundStall.end());
    std::printf("overall over %d rounds: max stall %.2f ms (median of round maxima %.2f ms), p99 gap %.2f ms, "
                "dump time mean %.2f ms / max %.2f ms, incomplete dumps %d\n",
                rounds, longest, percentile(roundStall, 0.5), percentile(allGaps, 0.99),
                roundDump.empty() ? 0.0 : std::accumulate(roundDump.begin(), roundDump.end(), 0.0) / double(roundDump.size()),
                roundDump.empty() ? 0.0 : *std::max_element(roundDump.begin(), roundDump.end()), timeouts);
    if (prompts.asked)
        std::printf("prompts asked during the run: %d\n", prompts.asked);
    std::printf("longest stall %.2f ms (target %.0f ms): %s\n", longest, TargetMs,
                longest < TargetMs && timeouts == 0 ? "met" : "NOT met");
    std::printf("final values shown: %s\n", allShown ? "yes" : "no");
    Prompts::install(nullptr);
    return allShown ? 0 : 2;
}
