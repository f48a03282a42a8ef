#pragma once

#include "panels/config/TForm_Configuration.h"
#include "panels/rivo/TRivo_main.h"
#include "show/ShowParams.h"

#include <QCheckBox>
#include <QDebug>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace RivoTest {

using namespace Rivo;

// A mixer's report of `value` for `reg`, as it arrives on the wire.
inline QByteArray report(Register reg, quint32 value)
{
    return QByteArray(RivoRegisterTable[reg].Mnemonic) + QByteArray::number(value) + "\r\n";
}

// The command a driver sends to write `value` to `reg`.
inline QString command(Register reg, quint32 value)
{
    return QString::number(value) + QLatin1String(RivoRegisterTable[reg].Code);
}

// A show folder of its own and the configuration page over it, with the drivers of every slot
// made. Drivers are connected by force, without a transport: reports are fed to them directly.
struct ShowConfig
{
    QTemporaryDir dir;
    ShowParams params{dir.path()};
    std::unique_ptr<TForm_Configuration> config;

    ShowConfig()
    {
        QFile f(params.filePath());
        if (f.open(QIODevice::WriteOnly))
            f.write("Version=Tzoba_1_0\r\n");
        f.close();
        params.OpenShowParams();
        config = std::make_unique<TForm_Configuration>(params, [this] { params.SaveShowParams(); });
        config->InitDevices();
    }
    TRivo_d *device(int slot) const { return config->RivoDevice(slot); }
    // Connected and past the identification ticks, as a mixer answering on its line would be.
    void forceConnect(int slot) const
    {
        TRivo_d *d = device(slot);
        d->setForceConn(true);
        for (int i = 0; i < 3; ++i)
            d->ConnectionTick();
    }
};

// The mixer panel over the mixers of slots 1 and 2; the commands the panel's aggregator sends
// are logged.
struct PanelFixture : ShowConfig
{
    struct Options
    {
        // Only this slot's commands are logged, without the "slot:" prefix; 0: every slot's.
        int onlySlot = 0;
        // Run on the panel before the mixers connect.
        std::function<void(TRivo_main &)> prepare = {};
    };

    std::unique_ptr<TRivo_main> panel;
    QStringList sent; // "slot:command", or the commands of Options::onlySlot

    PanelFixture() : PanelFixture(Options{}) {}
    explicit PanelFixture(const Options &options)
    {
        panel = std::make_unique<TRivo_main>(*config, dir.path());
        config->hooks().setSelectorFamily = [this](int slot, ConfigurationHooks::Family family) {
            panel->setSelectorAvailable(slot, family == ConfigurationHooks::Rivo);
        };
        if (options.prepare)
            options.prepare(*panel);
        for (int slot : {1, 2})
            forceConnect(slot);
        panel->MultiRivo1().OnSentString.take(
            this, [this, only = options.onlySlot](QObject *sender, int tag) {
                const QString line =
                    QString::fromLatin1(static_cast<DeviceLink *>(sender)->sentString());
                if (!only)
                    sent << QStringLiteral("%1:%2").arg(tag).arg(line);
                else if (tag == only)
                    sent << line;
            });
    }
    ~PanelFixture()
    {
        panel.reset();
        for (int slot : {1, 2})
            device(slot)->setForceConn(false);
    }
    PanelFixture(const PanelFixture &) = delete;
    PanelFixture &operator=(const PanelFixture &) = delete;

    void selectBoth()
    {
        panel->selector(1)->setChecked(true);
        panel->selector(2)->setChecked(true);
        sent.clear();
    }
    void feed(const QByteArray &text)
    {
        device(1)->receive(text);
        device(2)->receive(text);
    }
    template <class T>
    T *child(QObject *parent, const QString &name) const
    {
        T *found = parent->findChild<T *>(name);
        if (!found)
            qWarning() << "no control" << name;
        return found;
    }
    template <class T>
    T *child(const QString &name) const
    {
        return child<T>(panel.get(), name);
    }
    // The commands both selected mixers received, in order, once each; anything else (the mixers
    // differ, or a third one was written) is shown in full.
    QStringList both() const
    {
        QStringList first, second, other;
        for (const QString &line : sent) {
            if (line.startsWith(QLatin1String("1:")))
                first << line.mid(2);
            else if (line.startsWith(QLatin1String("2:")))
                second << line.mid(2);
            else
                other << line;
        }
        if (first == second && other.isEmpty())
            return first;
        return QStringList{QStringLiteral("mixers differ")} + first + second + other;
    }
};

} // namespace RivoTest
