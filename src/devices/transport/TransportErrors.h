#pragma once

#include <QString>

#include <functional>

// The one transport failure an operator is told about is a failed UDP send. The program wires
// this hook to its error box; tests capture it. Without a hook the message goes to the log.
using TransportErrorReporter = std::function<void(const QString &message)>;

void setTransportErrorReporter(TransportErrorReporter reporter);
void reportTransportError(const QString &message);
