#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// Paces the register writes of a logo drag against the devices' echoes. The mouse produces
// positions much faster than a device answers, so positions are queued: the first one goes out
// at once, and each echo sends the entry at the read position and moves that position halfway
// towards the newest entry, so the logo converges on where the pointer is now. A sizing step is
// sent at once and once more on its first echo; its queue empties on the next one.
//
// Widget-free: the window feeds it echoes and drag steps, `send` writes one register.
class LogoDragQueue
{
public:
    enum Item { HPos, VPos, HSize, VSize };
    static constexpr int ItemCount = 4;
    static constexpr int MaxPositions = 65536;
    static constexpr int MaxValue = 255; // one register unit per pixel of a 255-pixel area

    std::function<void(Item, int)> send;

    // The window was shown: queues emptied, read positions 1, echo marks cleared.
    void reset();

    // A moving drag reached (x, y), each clamped to 0..MaxValue. Into an empty queue the
    // position is sent at once; otherwise it waits for echoes (beyond MaxPositions it is dropped).
    void pushPosition(int x, int y);
    // A sizing step (HSize or VSize), clamped to 0..MaxValue. Taken, and sent at once, only
    // while that size queue and the position queue are empty.
    bool pushSize(Item size, int value);

    // The device reported `item`: mark it echoed and serve the queues.
    void echo(Item item);
    // Sends what the echo marks allow and empties the queues that are done.
    void serve();

    bool positionsEmpty() const { return m_x.empty(); }
    bool sizesEmpty(Item size) const { return m_sizes[sizeSlot(size)].empty(); }
    int pending(Item item) const; // queued entries of that item
    int readPosition(Item item) const { return m_read[item]; }

private:
    static size_t sizeSlot(Item size) { return size == HSize ? 0 : 1; }
    void write(Item item, int value) const;
    void serveAxis(Item item, const std::vector<std::uint8_t> &queue);

    std::vector<std::uint8_t> m_x;
    std::vector<std::uint8_t> m_y;
    std::array<std::vector<std::uint8_t>, 2> m_sizes;
    std::array<int, ItemCount> m_read{1, 1, 1, 1};
    std::array<bool, ItemCount> m_echoed{};
};
