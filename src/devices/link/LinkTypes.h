#pragma once

#include "devices/link/OwnedEvent.h"

#include <QtGlobal>

class QObject;

// Transport of one driver.
enum tConnectionType : quint8 { CON_NONE = 0, CON_RS232 = 1, CON_UDP = 2, CON_TCP = 3 };

// Every driver and aggregator event: (sender, slot number of the raising driver).
// An event has exactly one handler at a time, held by an owner (see OwnedEvent).
using TNotifyEvent = OwnedEvent<QObject *, int>;
using TRivoNotifyEvent = TNotifyEvent;
using TDunaNotifyEvent = TNotifyEvent;

inline void fire(const TNotifyEvent &event, QObject *sender, int tag)
{
    event(sender, tag);
}

// Accepted range of a register value reported by a device, compared as unsigned numbers.
struct RegisterRange
{
    quint32 minimum = 0;
    quint32 maximum = 0xFFFFFFFFu;
};
