#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

// What the drivers sent to and received from their devices, line by line, for the traffic
// monitor. Nothing is kept, copied or time-stamped unless someone records: the drivers test
// `recording()` (one load of a flag) before handing a line over, so a show with no monitor open
// pays nothing for it.
//
// Each slot keeps its own ring of the last RingSize lines, so a chatty device never pushes a
// quiet one's lines out, and the memory held is bounded whatever the traffic. Every line carries
// a number that grows across all slots, so the slots' lines can be merged back in the order they
// happened and a reader can ask for what came after the last line it took.
class TrafficLog
{
public:
    // Event: a change of the link itself ("link down: connection refused", "link up").
    enum class Direction : quint8 { Sent, Received, Event };
    struct Line
    {
        quint64 number = 0; // 1, 2, 3 … across every slot, in the order recorded
        qint64 msecs = 0;   // wall clock, milliseconds since the epoch
        int slot = 0;
        Direction direction = Direction::Sent;
        QByteArray text; // without its line end
    };

    // Slots 1..16 are the show's devices; slot 0 takes anything recorded without one.
    static constexpr int SlotCount = 16;
    static constexpr int RingSize = 4096;

    // The program's one log, which the drivers write to.
    static TrafficLog &instance();

    static bool recording() { return s_recording; }

    // Recording runs while at least one reader wants it; readers start and stop it in pairs.
    void startRecording();
    void stopRecording();
    int readers() const { return m_readers; }

    // Adds the lines of `text` (CR LF, CR or LF separated; empty lines skipped) for `slot`.
    // Does nothing while not recording.
    void record(int slot, Direction direction, QByteArrayView text);

    // Forgets every line; the numbering goes on.
    void clear();

    // The kept lines numbered above `after`, oldest first: of one slot, or of every slot
    // (`slot` < 0).
    std::vector<Line> linesAfter(quint64 after, int slot = -1) const;
    quint64 lastNumber() const { return m_next - 1; }
    // Lines currently kept for `slot`.
    int keptLines(int slot) const;

    // "12:34:56.789  Slot 3  >  123EFFECT" (">" sent, "<" received, "!" link event), in local
    // time.
    static QString format(const Line &line);

private:
    struct Ring
    {
        std::vector<Line> lines; // grows to RingSize, then overwrites the oldest
        std::size_t head = 0;    // index of the oldest once full
    };

    void append(int slot, Direction direction, qint64 msecs, QByteArrayView text);
    void collect(const Ring &ring, quint64 after, std::vector<Line> &out) const;

    static inline bool s_recording = false;
    int m_readers = 0;
    quint64 m_next = 1;
    std::array<Ring, SlotCount + 1> m_rings;
};
