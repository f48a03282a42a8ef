#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

#include <deque>
#include <functional>

namespace devsim {

// One line a device sends, without its CR LF.
struct ReplyLine
{
    QByteArray text;
    bool echo = false; // the confirmation of an executed command
};
using Reply = QList<ReplyLine>;

// The way out of a simulated device, with the faults a real link shows: every reply can be
// delayed (order kept), the device can fall silent, echoes can go missing and noise can
// appear between lines. Noise always ends in CR LF so that it never merges with a real line.
class ReplyChannel : public QObject
{
    Q_OBJECT
public:
    using Output = std::function<void(const QByteArray &)>;

    // `clock` is the device's; silence-after is measured on it.
    explicit ReplyChannel(const QElapsedTimer &clock, QObject *parent = nullptr);

    void setOutput(Output output) { m_output = std::move(output); }

    void setLatency(int ms) { m_latencyMs = qMax(0, ms); }
    void setSilent(bool silent) { m_silent = silent; }
    void setSilenceAfter(qint64 ms) { m_silenceAfterMs = ms; } // negative: never
    void setDropEveryNthEcho(int n) { m_dropEvery = qMax(0, n); }
    void setGarbage(bool on, quint32 seed);

    bool isSilent() const;

    void send(const Reply &reply);

private:
    struct Pending
    {
        qint64 due;
        QByteArray bytes;
    };

    QByteArray noiseLine();
    void deliverDue();
    void deliver(const QByteArray &bytes);

    const QElapsedTimer &m_clock;
    Output m_output;
    int m_latencyMs = 0;
    bool m_silent = false;
    qint64 m_silenceAfterMs = -1;
    int m_dropEvery = 0;
    quint64 m_echoCount = 0;
    bool m_garbage = false;
    QRandomGenerator m_random;
    std::deque<Pending> m_queue;
    QTimer m_timer;
};

} // namespace devsim
