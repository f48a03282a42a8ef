#pragma once

#include "devsim/CommandParser.h"
#include "devsim/ReplyChannel.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

namespace devsim {

// A simulated device of any family: takes the command stream, counts what it received (and
// records it when asked) and answers through a ReplyChannel. A family supplies its command codes,
// its register values and what each command does.
class SimDevice : public QObject
{
    Q_OBJECT
public:
    using Output = ReplyChannel::Output;

    virtual QString family() const = 0; // "rivo"
    virtual quint32 devCode() const = 0;
    virtual void setDevCode(quint32 code) = 0;

    // `channel` picks one copy of a register the device keeps several of (input channel,
    // network address); 0 means the one the device's selectors pick now (reading) or every
    // copy they cover (writing), as a command would.
    virtual quint32 value(int row, int channel = 0) const = 0;
    virtual void setValue(int row, quint32 value, int channel = 0) = 0;

    // Where the device's text goes (the endpoint).
    void setOutput(Output output) { m_replies.setOutput(std::move(output)); }

    // The command stream, in whatever pieces it arrives.
    void receive(QByteArrayView bytes);

    // How many complete commands ("3E", "?", "#") arrived so far, ignored ones included.
    qint64 receivedCount() const { return m_receivedCount; }

    // The commands themselves, each with the time its last byte arrived in ms since the
    // device was created, are kept only while recording is on (it is off at first): a device
    // serving a show for hours must not keep everything it was told. What was recorded stays
    // until clearReceived(), which leaves the count alone.
    void setRecording(bool on) { m_recording = on; }
    bool isRecording() const { return m_recording; }
    QByteArrayList receivedCommands() const { return m_commands; }
    QList<qint64> receivedTimes() const { return m_times; }
    void clearReceived();
    qint64 elapsedMs() const { return m_clock.elapsed(); }

    // Faults.
    void setLatency(int ms) { m_replies.setLatency(ms); }
    void setSilent(bool silent) { m_replies.setSilent(silent); }
    void setSilenceAfter(qint64 ms) { m_replies.setSilenceAfter(ms); }    // since creation
    void setDropEveryNthEcho(int n) { m_replies.setDropEveryNthEcho(n); } // 0: none
    void setGarbage(bool on, quint32 seed = 1) { m_replies.setGarbage(on, seed); }

Q_SIGNALS:
    void commandReceived(const QByteArray &command);

protected:
    SimDevice(const QByteArrayList &codes, QObject *parent);

    virtual void execute(const ParsedCommand &command) = 0;
    void send(const Reply &reply) { m_replies.send(reply); }

private:
    void accept(const ParsedCommand &command);

    QElapsedTimer m_clock;
    ReplyChannel m_replies;
    CommandParser m_parser;
    bool m_recording = false;
    qint64 m_receivedCount = 0;
    QByteArrayList m_commands;
    QList<qint64> m_times;
    qint64 m_lastArrivalMs = 0;
};

} // namespace devsim
