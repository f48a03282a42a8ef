#include "TransportErrors.h"

#include <QDebug>

namespace {
TransportErrorReporter &reporter()
{
    static TransportErrorReporter r;
    return r;
}
} // namespace

void setTransportErrorReporter(TransportErrorReporter r)
{
    reporter() = std::move(r);
}

void reportTransportError(const QString &message)
{
    if (reporter())
        reporter()(message);
    else
        qWarning().noquote() << "transport error:" << message;
}
