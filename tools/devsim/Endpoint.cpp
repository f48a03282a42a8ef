/*
 * Routes the device's output to write(), and on destruction detaches it if the device still
 * exists.
 */
#include "Endpoint.h"

namespace devsim {

Endpoint::Endpoint(SimDevice *device, QObject *parent) : QObject(parent), m_device(device)
{
    m_device->setOutput([this](const QByteArray &bytes) { write(bytes); });
}

Endpoint::~Endpoint()
{
    if (m_device)
        m_device->setOutput({});
}

} // namespace devsim
