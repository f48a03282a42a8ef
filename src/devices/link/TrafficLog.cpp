/*
 * Holds the program's single traffic log. Drivers call record, which splits the text into lines
 * and appends each one to its slot's ring under a number from one counter shared by all slots.
 * Readers bracket their use with startRecording and stopRecording, and poll linesAfter with the
 * last number they took. Each ring fills to RingSize and then overwrites its oldest line.
 */
#include "TrafficLog.h"

#include <QDateTime>
#include <QString>

#include <algorithm>

TrafficLog &TrafficLog::instance()
{
    static TrafficLog log;
    return log;
}

void TrafficLog::startRecording()
{
    ++m_readers;
    s_recording = true;
}

void TrafficLog::stopRecording()
{
    // An unmatched stop cannot drive the count below zero; recording ends only when the last
    // reader stops.
    if (m_readers > 0)
        --m_readers;
    s_recording = m_readers > 0;
}

void TrafficLog::record(int slot, Direction direction, QByteArrayView text)
{
    if (!s_recording)
        return;
    // Slots outside 0..SlotCount are logged under slot 0.
    if (slot < 0 || slot > SlotCount)
        slot = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    qsizetype start = 0;
    const qsizetype size = text.size();
    // Running on to i == size flushes a last line that has no line end; CR LF leaves an empty
    // segment that is skipped, so "A\r\nB" gives A and B. All lines of one call share one time
    // stamp.
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && text[i] != '\r' && text[i] != '\n')
            continue;
        if (i > start)
            append(slot, direction, now, text.sliced(start, i - start));
        start = i + 1;
    }
}

void TrafficLog::append(int slot, Direction direction, qint64 msecs, QByteArrayView text)
{
    Ring &ring = m_rings[std::size_t(slot)];
    Line line{m_next++, msecs, slot, direction, text.toByteArray()};
    // While the ring grows, head stays 0, which is the oldest line; once it is full, the new line
    // replaces the oldest and head moves on.
    if (ring.lines.size() < std::size_t(RingSize)) {
        ring.lines.push_back(std::move(line));
        return;
    }
    ring.lines[ring.head] = std::move(line);
    ring.head = (ring.head + 1) % ring.lines.size();
}

void TrafficLog::clear()
{
    // m_next is left alone, so a reader's last number still separates old lines from new ones.
    for (Ring &ring : m_rings)
        ring = Ring();
}

void TrafficLog::collect(const Ring &ring, quint64 after, std::vector<Line> &out) const
{
    // Oldest first: from the head to the end, then from the start to the head. The numbers
    // grow along that order, so the lines wanted are a tail of it.
    const std::size_t count = ring.lines.size();
    std::size_t first = count;
    // Walks back from the newest line; an empty ring skips both loops. Example: numbers 5, 6, 7
    // with after 5 stop at 5, and 6 and 7 are copied.
    for (std::size_t k = count; k > 0; --k) {
        if (ring.lines[(ring.head + k - 1) % count].number <= after)
            break;
        first = k - 1;
    }
    for (std::size_t k = first; k < count; ++k)
        out.push_back(ring.lines[(ring.head + k) % count]);
}

std::vector<TrafficLog::Line> TrafficLog::linesAfter(quint64 after, int slot) const
{
    std::vector<Line> out;
    if (slot >= 0) {
        if (slot <= SlotCount)
            collect(m_rings[std::size_t(slot)], after, out);
        return out;
    }
    for (const Ring &ring : m_rings)
        collect(ring, after, out);
    // Each ring is already in order; sorting by number merges them into recording order.
    std::sort(out.begin(), out.end(),
              [](const Line &a, const Line &b) { return a.number < b.number; });
    return out;
}

int TrafficLog::keptLines(int slot) const
{
    return slot >= 0 && slot <= SlotCount ? int(m_rings[std::size_t(slot)].lines.size()) : 0;
}

QString TrafficLog::format(const Line &line)
{
    const QString time =
        QDateTime::fromMSecsSinceEpoch(line.msecs).time().toString(QStringLiteral("HH:mm:ss.zzz"));
    return QStringLiteral("%1  Slot %2  %3  %4")
        .arg(time)
        .arg(line.slot, 2)
        .arg(QChar(line.direction == Direction::Sent       ? u'>'
                   : line.direction == Direction::Received ? u'<'
                                                           : u'!'))
        .arg(line.direction == Direction::Event ? QString::fromUtf8(line.text)
                                                : QString::fromLatin1(line.text));
}
