#include "ui/controls/TTamponVar.h"

TTamponVar::TTamponVar(QObject *parent) : QObject(parent), m_slots(SlotCount, 0) {}

void TTamponVar::raise(const TRRNotifyEvent &event)
{
    if (event)
        event(this);
}

void TTamponVar::Ajout(int value)
{
    // The writer is a full lap ahead: the slot it is about to write holds the oldest waiting
    // value. Drop that value by moving the reader on, or it would later see a single value and
    // believe the ring empty.
    const bool full = !m_empty && m_write == m_read;

    m_slots[m_write] = value;
    if (m_write == SlotCount - 1) {
        m_maxWrite = SlotCount - 1;
        raise(ONMAX_Pointeur_Writechange);
        m_write = 0;
    } else {
        ++m_write;
    }
    raise(ONPointeur_Writechange);

    if (full) {
        advanceRead();
        raise(ONPointeur_Readchange);
    }

    m_empty = false;
    raise(ONTableauViderchange);
}

int TTamponVar::ExtraitReadOnly()
{
    if (m_empty)
        return m_slots[m_read];

    const int value = m_slots[m_read];
    raise(ONPointeur_Readchange);
    if (m_write == (m_read + 1) % SlotCount) {
        m_empty = true;
        raise(ONTableauViderchange);
    }
    advanceRead();
    return value;
}

void TTamponVar::Vider()
{
    if (m_empty)
        return;
    m_read = m_write;
    raise(ONPointeur_Readchange);
    m_empty = true;
    raise(ONTableauViderchange);
}

void TTamponVar::advanceRead()
{
    if (m_read < SlotCount - 1) {
        ++m_read;
        return;
    }
    m_maxRead = SlotCount - 1;
    raise(ONMAX_Pointeur_Readchange);
    m_read = 0;
}
