/*
 * Implements the echo-paced queues: positions are pushed as x and y pairs, sizes one step at a
 * time. Each echo lets serve() send at most one entry for the echoed item, then clears that item's
 * mark.
 */
#include "LogoDragQueue.h"

#include <algorithm>

namespace {
std::uint8_t clampUnit(int value)
{
    // Every queued value fits a byte: -3 becomes 0 and 300 becomes 255.
    return std::uint8_t(std::clamp(value, 0, LogoDragQueue::MaxValue));
}
} // namespace

void LogoDragQueue::reset()
{
    m_x.clear();
    m_y.clear();
    for (auto &queue : m_sizes)
        queue.clear();
    // A read position of 1 over empty queues counts as done, so the next serve() only clears.
    m_read.fill(1);
    m_echoed.fill(false);
}

int LogoDragQueue::pending(Item item) const
{
    switch (item) {
    case HPos:
        return int(m_x.size());
    case VPos:
        return int(m_y.size());
    default:
        return int(m_sizes[sizeSlot(item)].size());
    }
}

void LogoDragQueue::write(Item item, int value) const
{
    if (send)
        send(item, value);
}

void LogoDragQueue::pushPosition(int x, int y)
{
    if (m_x.size() >= size_t(MaxPositions))
        return;
    m_x.push_back(clampUnit(x));
    m_y.push_back(clampUnit(y));
    // Only the first entry of an empty queue goes out here; its read position of 0 makes the first
    // echo send it again.
    if (m_x.size() == 1) {
        m_read[HPos] = 0;
        m_read[VPos] = 0;
        write(HPos, m_x.front());
        write(VPos, m_y.front());
    }
}

bool LogoDragQueue::pushSize(Item size, int value)
{
    auto &queue = m_sizes[sizeSlot(size)];
    // A size is refused while a position drag is queued or while the previous size step has not
    // finished.
    if (!queue.empty() || !m_x.empty())
        return false;
    queue.push_back(clampUnit(value));
    m_read[size] = 0;
    write(size, queue.front());
    return true;
}

void LogoDragQueue::echo(Item item)
{
    m_echoed[item] = true;
    serve();
}

void LogoDragQueue::serveAxis(Item item, const std::vector<std::uint8_t> &queue)
{
    int &read = m_read[item];
    const int length = int(queue.size());
    if (!m_echoed[item] || read >= length)
        return; // a mark with nothing to send waits for a later echo
    write(item, queue[size_t(read)]);
    // The read position moves halfway towards the newest entry, rounded up. With five entries,
    // echoes send indices 0, 3 and 4; read then reaches 5, and serve() empties the queue.
    read += (length - read + 1) / 2;
    m_echoed[item] = false;
}

void LogoDragQueue::serve()
{
    const int positions = int(m_x.size());
    // The two axes are cleared together, and only when both have been read to the end.
    if (m_read[HPos] >= positions && m_read[VPos] >= positions) {
        m_x.clear();
        m_y.clear();
    } else {
        serveAxis(HPos, m_x);
        serveAxis(VPos, m_y);
    }

    for (Item size : {HSize, VSize}) {
        auto &queue = m_sizes[sizeSlot(size)];
        int &read = m_read[size];
        // A size queue holds one step: its first echo resends it and sets read to 1, and the next
        // serve() clears it.
        if (read >= int(queue.size())) {
            queue.clear();
        } else if (m_echoed[size]) {
            write(size, queue[size_t(read)]);
            ++read;
            m_echoed[size] = false;
        }
    }
}
