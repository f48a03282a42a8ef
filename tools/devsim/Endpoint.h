#pragma once

#include "devsim/SimDevice.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace devsim {

// Where one simulated device can be reached. Everything received goes to the device and
// everything the device says goes out.
class Endpoint : public QObject
{
    Q_OBJECT
public:
    ~Endpoint() override;

    // Starts listening; on failure returns false with a reason in `error`.
    virtual bool open(QString *error) = 0;

    // How to reach it, e.g. "tcp 127.0.0.1:9100".
    virtual QString describe() const = 0;

    SimDevice *device() const { return m_device; }

protected:
    Endpoint(SimDevice *device, QObject *parent);

    virtual void write(const QByteArray &bytes) = 0;

private:
    QPointer<SimDevice> m_device;
};

} // namespace devsim
