#pragma once

#include <QObject>

#include <functional>
#include <vector>

// Event of the small controls: the sender only.
using TRRNotifyEvent = std::function<void(QObject *sender)>;

// Ring of integer values that paces a stream of scroll-bar positions to a device: while the
// device has not confirmed one value, the following ones wait here. Both positions run over all
// 65536 slots before they wrap to 0.
class TTamponVar : public QObject
{
public:
    static constexpr quint32 SlotCount = 65536;

    explicit TTamponVar(QObject *parent = nullptr);

    // Slot that the next Ajout writes and the next ExtraitReadOnly reads.
    quint32 Pointeur_Write() const { return m_write; }
    quint32 Pointeur_Read() const { return m_read; }
    // Position at which the write or read position last wrapped to the start (0 until then).
    quint32 MAX_pointeur_Write() const { return m_maxWrite; }
    quint32 MAX_pointeur_Read() const { return m_maxRead; }

    // True while nothing is waiting. Assigning it does nothing: only Ajout and ExtraitReadOnly
    // change it.
    bool Vide() const { return m_empty; }
    void setVide(bool) {}

    // Appends a value. When all 65536 slots already wait, the oldest value is dropped so the
    // newest positions are kept and the reader still sees the rest in order.
    void Ajout(int value);

    // Takes the oldest waiting value. On an empty ring it returns the stale value of the next
    // slot and changes nothing, so a careless read cannot put the reader ahead of the writer.
    int ExtraitReadOnly();

    // Drops every waiting value (the values were meant for devices no longer addressed).
    void Vider();

    TRRNotifyEvent ONTableauViderchange;
    TRRNotifyEvent ONPointeur_Readchange;
    TRRNotifyEvent ONPointeur_Writechange;
    TRRNotifyEvent ONMAX_Pointeur_Readchange;
    TRRNotifyEvent ONMAX_Pointeur_Writechange;

private:
    void raise(const TRRNotifyEvent &event);
    void advanceRead();

    std::vector<int> m_slots;
    quint32 m_write = 0;
    quint32 m_read = 0;
    quint32 m_maxWrite = 0;
    quint32 m_maxRead = 0;
    bool m_empty = true;
};
