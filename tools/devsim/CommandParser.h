#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>

namespace devsim {

// One command taken from the byte stream: an optional unsigned decimal value followed by a
// command code ("3E"), or a bare code ("?"), which asks for a value.
struct ParsedCommand
{
    QByteArray text;       // as received, e.g. "3E"
    QByteArray code;       // "E"
    bool hasValue = false; // false: a bare code
    bool fits = true;      // false: the value does not fit in 32 bits or has over ten digits
    quint32 value = 0;
};

// Cuts the stream a device receives into commands. Commands come back to back with no
// separator, so a command ends where its code ends: after the digits, the longest code that
// matches. Bytes may arrive split anywhere; an unfinished tail waits for the next arrival.
// A finished code that could still grow into a longer one waits too, but only for a short
// idle time, so a last command is not left hanging. CR, LF and spaces between commands are
// skipped; anything that cannot start or continue a command is dropped.
//
// A value of more than MaxValueDigits digits is longer than any 32-bit number, leading zeros
// or not, so it never fits. Of a longer run of digits only the last MaxValueDigits + 1 are
// kept: enough to tell that the value is too long, and a stream of digits that never reaches a
// code (a stuck or misconfigured sender) cannot grow the buffer, however long it runs.
class CommandParser : public QObject
{
    Q_OBJECT
public:
    using Sink = std::function<void(const ParsedCommand &)>;
    static constexpr int IdleMs = 30;
    static constexpr qsizetype MaxValueDigits = 10; // "4294967295"

    CommandParser(const QByteArrayList &codes, Sink sink, QObject *parent = nullptr);

    void feed(QByteArrayView bytes);

    // Received bytes that are not part of a finished command yet.
    QByteArray pending() const { return m_buffer; }

private:
    enum class Step { Again, Wait };

    void parse(bool idle);
    Step step(bool idle);
    void take(qsizetype digits, qsizetype codeLength);

    QSet<QByteArray> m_codes;
    QSet<QByteArray> m_properPrefixes; // every code minus at least its last byte
    Sink m_sink;
    QByteArray m_buffer;
    QTimer m_idle;
};

} // namespace devsim
