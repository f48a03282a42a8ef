#pragma once

// What the harnesses that drive simulated devices over loopback share: the devices and the show
// that reaches them, the wait until every slot is active, a refusal of every prompt, and the
// heartbeat and CPU clocks the stall and load figures are read from. Messages carry the
// program's name, as the application gives it.
#include "devsim/TcpEndpoint.h"
#include "panels/config/TForm_Configuration.h"
#include "show/ShowParams.h"
#include "ui/Prompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace BenchRig {

inline QByteArray program()
{
    return QCoreApplication::applicationName().toLocal8Bit();
}

// CPU time spent so far, in milliseconds: by the whole process (the simulated devices run in it
// too), or by the calling thread only.
inline double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Nothing a harness runs should ask the operator anything; if something does, it is reported and
// answered "no" so the harness never sits on a modal window.
class RefusingPrompts : public Prompts
{
public:
    int asked = 0;
    void error(QWidget *, const QString &text) override { note("error", text); }
    void information(QWidget *, const QString &text) override { note("information", text); }
    bool confirm(QWidget *, const QString &text, Erases) override { return note("confirm", text); }
    bool question(QWidget *, const QString &text, Erases) override
    {
        return note("question", text);
    }
    std::optional<QString> input(QWidget *, const QString &caption, const QString &,
                                 const QString &) override
    {
        note("input", caption);
        return std::nullopt;
    }
    QString openFileName(QWidget *, const QString &caption, const QString &,
                         const QString &) override
    {
        note("open", caption);
        return {};
    }
    QString saveFileName(QWidget *, const QString &caption, const QString &, const QString &,
                         const QString &) override
    {
        note("save", caption);
        return {};
    }
    int exec(QDialog *) override { return note("dialog", QString()); }

private:
    bool note(const char *kind, const QString &text)
    {
        ++asked;
        std::fprintf(stderr, "%s: unexpected %s prompt: %s\n", program().constData(), kind,
                     qPrintable(text));
        return false;
    }
};

// `slots` simulated devices of one family, each behind its own TCP server on loopback, and the
// lines of the show parameter file that put them in slots 1..slots. `prepare` sets a device up
// before its server opens.
template <class Device>
struct SimulatedDevices
{
    std::vector<std::unique_ptr<Device>> devices;
    std::vector<std::unique_ptr<devsim::TcpEndpoint>> endpoints;
    QByteArray param = "Version=" + QByteArray(ShowParams::VersionTag) + "\r\n";

    bool open(int slots, int deviceType, const std::function<void(Device &, int)> &prepare = {})
    {
        for (int slot = 1; slot <= slots; ++slot) {
            devices.push_back(std::make_unique<Device>());
            if (prepare)
                prepare(*devices.back(), slot);
            endpoints.push_back(std::make_unique<devsim::TcpEndpoint>(devices.back().get()));
            QString error;
            if (!endpoints.back()->open(&error)) {
                std::fprintf(stderr, "%s: %s\n", program().constData(), qPrintable(error));
                return false;
            }
            const QByteArray n = QByteArray::number(slot);
            param += "DEVICE_TYPE" + n + "=" + QByteArray::number(deviceType) + "\r\nCON_TYPE" + n +
                     "=TCP\r\nCOM_PORT" + n + "=NA\r\nREMOTE_IP" + n + "=127.0.0.1\r\nREMOTE_PORT" +
                     n + "=" + QByteArray::number(endpoints.back()->port()) + "\r\n";
        }
        return true;
    }

    Device &at(int slot) const { return *devices[size_t(slot - 1)]; }

    qint64 receivedCount() const
    {
        qint64 count = 0;
        for (const auto &d : devices)
            count += d->receivedCount();
        return count;
    }
};

// The show folder with its parameter file, and the configuration page with the drivers of its
// slots, connecting. `beforeInit` hooks the pages in before the drivers are made.
struct Show
{
    QTemporaryDir dir;
    std::unique_ptr<ShowParams> params;
    std::unique_ptr<TForm_Configuration> config;

    bool open(const QByteArray &param,
              const std::function<void(TForm_Configuration &)> &beforeInit = {})
    {
        if (!dir.isValid()) {
            std::fprintf(stderr, "%s: no temporary folder\n", program().constData());
            return false;
        }
        params = std::make_unique<ShowParams>(dir.path());
        {
            QFile f(params->filePath());
            if (!f.open(QIODevice::WriteOnly) || f.write(param) != param.size()) {
                std::fprintf(stderr, "%s: cannot write %s\n", program().constData(),
                             qPrintable(params->filePath()));
                return false;
            }
        }
        params->OpenShowParams();
        config = std::make_unique<TForm_Configuration>(*params,
                                                       [p = params.get()] { p->SaveShowParams(); });
        if (beforeInit)
            beforeInit(*config);
        config->InitDevices();
        return true;
    }
};

// Slots 1..slots all active and `ready` (30 s at the most); says how long it took.
inline bool waitActive(const TForm_Configuration &config, int slots,
                       const std::function<bool(int)> &ready, const char *devices)
{
    QElapsedTimer wait;
    wait.start();
    auto allActive = [&] {
        for (int slot = 1; slot <= slots; ++slot) {
            if (!config.IsDeviceActive(slot) || (ready && !ready(slot)))
                return false;
        }
        return true;
    };
    while (!allActive() && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!allActive()) {
        std::fprintf(stderr, "%s: the simulated %s did not all become active\n",
                     program().constData(), devices);
        return false;
    }
    std::printf("%d simulated %s active after %lld ms\n", slots, devices,
                static_cast<long long>(wait.elapsed()));
    return true;
}

// A precise timer that notes each turn of the event loop: the longest time the loop went without
// turning, and the most CPU the thread spent between two turns (the part of a stall that is the
// program's own work rather than a busy machine).
class Heartbeat
{
public:
    explicit Heartbeat(int intervalMs)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (double(now - m_last) / 1e6 > m_stallMs) {
                m_stallMs = double(now - m_last) / 1e6;
                m_stallEndMs = double(now) / 1e6;
            }
            m_last = now;
            const double cpu = threadCpuMs();
            m_busyMs = std::max(m_busyMs, cpu - m_lastCpu);
            m_lastCpu = cpu;
        });
    }

    void start()
    {
        restart();
        m_timer.start();
    }
    // The figures and the clock start afresh; the timer keeps its pace.
    void restart()
    {
        m_clock.start();
        m_last = 0;
        m_stallMs = 0;
        m_stallEndMs = 0;
        m_busyMs = 0;
        m_lastCpu = threadCpuMs();
    }
    void stop() { m_timer.stop(); }

    double stallMs() const { return m_stallMs; }
    // When the longest stall ended, from the start.
    double stallEndMs() const { return m_stallEndMs; }
    double busyMs() const { return m_busyMs; }
    double elapsedMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_stallMs = 0;
    double m_stallEndMs = 0;
    double m_busyMs = 0;
    double m_lastCpu = 0;
};

} // namespace BenchRig
