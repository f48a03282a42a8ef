#pragma once

#include "devices/rivo/TMultiRivo.h"
#include "devices/rivo/TRivo_d.h"
#include "devsim/RivoDevice.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

// Rivo drivers wired to simulated mixers inside the test. A command a driver sends reaches its
// device, and the device's lines reach the driver, each from the event loop as over a real link.
// The drivers are connected by force; every command is logged as "tag:command".
class SimMixers : public QObject
{
public:
    std::vector<std::unique_ptr<TRivo_d>> drivers;
    std::vector<std::unique_ptr<devsim::RivoDevice>> devices;
    QStringList sent;

    explicit SimMixers(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto driver = std::make_unique<TRivo_d>();
            auto device = std::make_unique<devsim::RivoDevice>();
            driver->setTag(i + 1);
            driver->setForceConn(true);
            for (int tick = 0; tick < 3; ++tick)
                driver->ConnectionTick();
            TRivo_d *d = driver.get();
            listen(*driver);
            device->setOutput([this, d](const QByteArray &bytes) {
                QMetaObject::invokeMethod(
                    this, [d, bytes] { d->receive(bytes); }, Qt::QueuedConnection);
            });
            drivers.push_back(std::move(driver));
            devices.push_back(std::move(device));
        }
    }
    ~SimMixers() override
    {
        for (auto &d : drivers)
            d->setForceConn(false);
    }

    TRivo_d *driver(int tag) const { return drivers[size_t(tag - 1)].get(); }
    devsim::RivoDevice &device(int tag) const { return *devices[size_t(tag - 1)]; }
    QList<TRivo_d *> all() const
    {
        QList<TRivo_d *> list;
        for (const auto &d : drivers)
            list << d.get();
        return list;
    }
    // A driver an aggregator let go is wired again.
    void listen(TRivo_d &driver)
    {
        driver.OnSentString.take(this, [this](QObject *sender, int) { forward(sender); });
    }
    // An aggregator takes its drivers' sent-string events; the log then follows its relay.
    void listen(TMultiRivo &multi)
    {
        multi.OnSentString.take(this, [this](QObject *sender, int) { forward(sender); });
    }
    // The register writes one mixer was sent, without the tag (the link's own identity
    // queries left out).
    QStringList sentTo(int tag) const
    {
        QStringList out;
        const QString prefix = QString::number(tag) + QLatin1Char(':');
        for (const QString &line : sent) {
            if (line.startsWith(prefix) && line.back().isLetter())
                out << line.mid(prefix.size());
        }
        return out;
    }

private:
    void forward(QObject *sender)
    {
        auto *d = static_cast<TRivo_d *>(sender);
        const QByteArray command = d->sentString();
        sent << QStringLiteral("%1:%2").arg(d->Tag()).arg(QString::fromLatin1(command));
        devsim::RivoDevice *device = devices[size_t(d->Tag() - 1)].get();
        QMetaObject::invokeMethod(
            this, [device, command] { device->receive(command); }, Qt::QueuedConnection);
    }
};

// The command that writes `value` to `reg`, as a driver sends it.
inline QString command(Rivo::Register reg, quint32 value)
{
    return QString::number(value) + QLatin1String(RivoRegisterTable[reg].Code);
}

// A device's report of `value` for `reg`, as it arrives on the wire.
inline QByteArray report(Rivo::Register reg, quint32 value)
{
    return QByteArray(RivoRegisterTable[reg].Mnemonic) + QByteArray::number(value) + "\r\n";
}
