#pragma once

// What the play clock harnesses share: sixteen simulated devices (eight Rivo mixers, eight Duna
// range switchers, each on its own TCP connection) with their drivers, a sequence that keeps them
// all busy, the runner's ticks timed against their ideal times, and the figures read from them.
#include "devices/duna/TDuna_d.h"
#include "devices/rivo/TRivo_d.h"
#include "devsim/DunaDevice.h"
#include "devsim/RivoDevice.h"
#include "devsim/TcpEndpoint.h"
#include "show/EffectTables.h"
#include "show/TEffect.h"
#include "show/TSequence.h"
#include "show/play/SequenceRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace PlayClockRig {

constexpr int Slots = 16;
constexpr int RivoSlots = 8;
constexpr qint64 TickNs = qint64(SequenceRunner::TickMs) * 1'000'000;

// A cut or a fade on every slot every few seconds, alternating inputs.
inline void fill(TSequence &sequence, int seconds)
{
    sequence.setName(QStringLiteral("Clock"));
    sequence.setDuration(seconds + 10);
    for (int slot = 1; slot <= Slots; ++slot) {
        const bool duna = slot > RivoSlots;
        int n = 0;
        for (int t = slot; t < seconds * 10; t += 37 + slot, ++n) {
            auto *e = new TEffect;
            e->setName(QStringLiteral("fx"));
            e->setDevice(slot);
            e->setDeviceType(duna ? 1 : 0);
            e->setEffectKind(n % 2 ? Effects::Fading : Effects::Cut);
            e->setPreviewChannel(1 + n % 4);
            e->setStartTime(t);
            e->setDuration(10);
            sequence.Effects().Add(e);
        }
    }
}

struct Figures
{
    double p50 = 0, p99 = 0, max = 0;
};

inline Figures figuresOf(std::vector<double> values)
{
    Figures f;
    if (values.empty())
        return f;
    for (double &v : values)
        v = std::abs(v);
    std::sort(values.begin(), values.end());
    f.p50 = values[values.size() / 2];
    f.p99 = values[std::min(values.size() - 1, size_t(double(values.size()) * 0.99))];
    f.max = values.back();
    return f;
}

// The sixteen devices and their drivers, connected and ready.
struct Devices
{
    std::vector<std::unique_ptr<devsim::SimDevice>> devices;
    std::vector<std::unique_ptr<devsim::TcpEndpoint>> endpoints;
    std::vector<std::unique_ptr<TRivo_d>> rivo{Slots + 1};
    std::vector<std::unique_ptr<TDuna_d>> duna{Slots + 1};

    DeviceLink *link(int slot) const
    {
        return slot > RivoSlots ? static_cast<DeviceLink *>(duna[size_t(slot)].get())
                                : rivo[size_t(slot)].get();
    }

    // Opens the devices and connects the drivers; waits (on the real clock, 30 s at the most)
    // until every link is identified and has taken its dump.
    bool open(const char *program)
    {
        for (int slot = 1; slot <= Slots; ++slot) {
            const bool isDuna = slot > RivoSlots;
            if (isDuna)
                devices.push_back(std::make_unique<devsim::DunaDevice>());
            else
                devices.push_back(std::make_unique<devsim::RivoDevice>());
            endpoints.push_back(std::make_unique<devsim::TcpEndpoint>(devices.back().get()));
            QString error;
            if (!endpoints.back()->open(&error)) {
                std::fprintf(stderr, "%s: %s\n", program, qPrintable(error));
                return false;
            }
            if (isDuna)
                duna[size_t(slot)] = std::make_unique<TDuna_d>();
            else
                rivo[size_t(slot)] = std::make_unique<TRivo_d>();
            DeviceLink *l = link(slot);
            l->setTag(slot);
            l->setIpRemoteAddress(QStringLiteral("127.0.0.1"));
            l->setIpRemotePort(endpoints.back()->port());
            l->setConType(CON_TCP);
        }
        QElapsedTimer wait;
        wait.start();
        auto allReady = [&] {
            for (int slot = 1; slot <= Slots; ++slot) {
                if (!link(slot)->Ready())
                    return false;
            }
            return true;
        };
        while (!allReady() && wait.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!allReady()) {
            std::fprintf(stderr, "%s: the simulated devices did not all get ready\n", program);
            return false;
        }
        return true;
    }

    SequenceRunner::Slots runnerSlots() const
    {
        SequenceRunner::Slots s;
        s.rivo = [this](int slot) { return rivo[size_t(slot)].get(); };
        s.duna = [this](int slot) { return duna[size_t(slot)].get(); };
        s.deviceType = [](int slot) { return slot > RivoSlots ? 1 : 0; };
        s.isActive = [](int) { return true; };
        return s;
    }

    qint64 receivedCount() const
    {
        qint64 commands = 0;
        for (const auto &d : devices)
            commands += d->receivedCount();
        return commands;
    }
};

// One time stamp per tick of the runner, from its reset. The runner's own handler of the timer
// runs first (it connected first), so the ticks it ran in a firing are counted by then; a firing
// that catches up times each of its ticks at that firing.
struct TickTimes
{
    QElapsedTimer clock;
    std::vector<qint64> ns;

    // Resets the runner for play, anchoring the ideal times there.
    void reset(SequenceRunner &runner, QObject *context, int seconds)
    {
        ns.reserve(size_t(seconds) * 10 + 16);
        clock.start();
        runner.resetForPlay();
        QObject::connect(&runner.timer(), &QTimer::timeout, context,
                         [this, &runner, counted = runner.ticksRun()]() mutable {
                             const qint64 now = clock.nsecsElapsed();
                             for (; counted < runner.ticksRun(); ++counted)
                                 ns.push_back(now);
                         });
    }
    // How late each tick fired, in ms. No tick runs between the reset and Play: the first one is
    // due a period after the reset.
    std::vector<double> latenessMs() const
    {
        std::vector<double> late;
        for (size_t k = 0; k < ns.size(); ++k)
            late.push_back(double(ns[k] - qint64(k + 1) * TickNs) / 1e6);
        return late;
    }
};

// A sequence of `seconds` loaded on the sixteen devices, ready to play.
struct Show
{
    Devices devices;
    TSequence sequence;
    std::unique_ptr<SequenceRunner> runner;

    bool open(const char *program, int seconds)
    {
        if (!devices.open(program))
            return false;
        runner = std::make_unique<SequenceRunner>(devices.runnerSlots());
        fill(sequence, seconds);
        runner->attachDevices();
        runner->Load(&sequence);
        return true;
    }
};

} // namespace PlayClockRig
