/*
 * Turns device replies into bytes on the wire and adds the configured faults. send() drops echoes
 * and inserts noise while joining the lines, then either delivers at once or queues the block with
 * a due time. A single-shot timer drains the queue in order through deliverDue(), and deliver()
 * checks for silence only at the moment of sending.
 */
#include "ReplyChannel.h"

namespace devsim {

namespace {
// Noise is drawn from bytes no report uses: no letters, digits, CR, LF, '$' or '#'.
QByteArray noiseAlphabet()
{
    QByteArray bytes("~!%&*^|{}`");
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes.append(char(b));
    return bytes;
}

constexpr int NoiseOneIn = 4; // average lines per noise burst
constexpr int ShortNoiseMax = 12;
constexpr int LongNoiseMin = 200; // longer than any line a device sends
constexpr int LongNoiseMax = 600;
} // namespace

ReplyChannel::ReplyChannel(const QElapsedTimer &clock, QObject *parent)
    : QObject(parent), m_clock(clock)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReplyChannel::deliverDue);
}

void ReplyChannel::setGarbage(bool on, quint32 seed)
{
    m_garbage = on;
    m_random.seed(seed);
}

bool ReplyChannel::isSilent() const
{
    return m_silent || (m_silenceAfterMs >= 0 && m_clock.elapsed() >= m_silenceAfterMs);
}

QByteArray ReplyChannel::noiseLine()
{
    static const QByteArray alphabet = noiseAlphabet();
    // Half of the bursts are 200..600 bytes, longer than any real line, and the rest 1..12 bytes.
    const bool overlong = m_random.bounded(2) == 0;
    const int length = overlong ? int(m_random.bounded(LongNoiseMin, LongNoiseMax + 1))
                                : int(m_random.bounded(1, ShortNoiseMax + 1));
    QByteArray noise;
    noise.reserve(length + 2);
    for (int i = 0; i < length; ++i)
        noise.append(alphabet[m_random.bounded(int(alphabet.size()))]);
    return noise + "\r\n";
}

void ReplyChannel::send(const Reply &reply)
{
    QByteArray bytes;
    for (const ReplyLine &line : reply) {
        // Only echoes are counted: with n = 3 the 3rd, 6th, 9th echo is left out.
        if (line.echo && m_dropEvery > 0 && ++m_echoCount % quint64(m_dropEvery) == 0)
            continue;
        // Before any line, noise appears with a chance of one in four.
        if (m_garbage && m_random.bounded(NoiseOneIn) == 0)
            bytes += noiseLine();
        bytes += line.text + "\r\n";
    }
    if (bytes.isEmpty())
        return;
    // Immediate delivery only with no latency and an empty queue; otherwise this reply would
    // overtake queued ones.
    if (m_latencyMs == 0 && m_queue.empty()) {
        deliver(bytes);
        return;
    }
    // First in, first out: a reply that got a shorter delay still waits for the ones before.
    m_queue.push_back({m_clock.elapsed() + m_latencyMs, bytes});
    // An active timer is already set for the front entry, which this new one has to wait behind.
    if (!m_timer.isActive())
        deliverDue();
}

void ReplyChannel::deliverDue()
{
    // Stops at the first entry not yet due, even if a later one is, so order is kept.
    while (!m_queue.empty() && m_queue.front().due <= m_clock.elapsed()) {
        const QByteArray bytes = std::move(m_queue.front().bytes);
        m_queue.pop_front();
        deliver(bytes);
    }
    if (!m_queue.empty())
        m_timer.start(int(qMax<qint64>(0, m_queue.front().due - m_clock.elapsed())));
}

void ReplyChannel::deliver(const QByteArray &bytes)
{
    // Silence is judged at delivery, so a reply queued before silence-after passed is lost if it
    // comes due after.
    if (!isSilent() && m_output)
        m_output(bytes);
}

} // namespace devsim
