#include "CommandParser.h"

namespace devsim {

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSeparator(char c)
{
    return c == '\r' || c == '\n' || c == ' ';
}
} // namespace

CommandParser::CommandParser(const QByteArrayList &codes, Sink sink, QObject *parent)
    : QObject(parent), m_sink(std::move(sink))
{
    for (const QByteArray &code : codes) {
        m_codes.insert(code);
        for (qsizetype n = 1; n < code.size(); ++n)
            m_properPrefixes.insert(code.first(n));
    }
    m_idle.setSingleShot(true);
    m_idle.setInterval(IdleMs);
    connect(&m_idle, &QTimer::timeout, this, [this] { parse(true); });
}

void CommandParser::feed(QByteArrayView bytes)
{
    m_idle.stop();
    m_buffer.append(bytes);
    parse(false);
}

void CommandParser::parse(bool idle)
{
    while (step(idle) == Step::Again) {
    }
}

CommandParser::Step CommandParser::step(bool idle)
{
    qsizetype skip = 0;
    while (skip < m_buffer.size() && isSeparator(m_buffer[skip]))
        ++skip;
    m_buffer.remove(0, skip);

    qsizetype digits = 0;
    while (digits < m_buffer.size() && isDigit(m_buffer[digits]))
        ++digits;
    if (digits > MaxValueDigits + 1) {
        // Already too long to fit: the digits dropped here cannot change that.
        m_buffer.remove(0, digits - (MaxValueDigits + 1));
        digits = MaxValueDigits + 1;
    }
    const qsizetype n = m_buffer.size();
    if (digits == n)
        return Step::Wait; // nothing, or a value still waiting for its code

    // Grow the code one byte at a time while it can still become a code.
    qsizetype longest = 0;
    qsizetype length = 0;
    bool canGrow = true;
    while (canGrow && digits + length < n) {
        ++length;
        const QByteArray candidate = m_buffer.sliced(digits, length);
        if (m_codes.contains(candidate))
            longest = length;
        canGrow = m_properPrefixes.contains(candidate);
    }

    if (canGrow) {
        // Out of data while a longer code is still possible.
        if (longest == 0)
            return Step::Wait;
        if (!idle) {
            m_idle.start();
            return Step::Wait;
        }
    }
    if (longest > 0) {
        take(digits, longest);
        return Step::Again;
    }
    // Unreadable: drop up to the byte that broke the code and start again from it, unless
    // that byte was the first one after the digits (it can start nothing).
    m_buffer.remove(0, digits + qMax<qsizetype>(length - 1, 1));
    return Step::Again;
}

void CommandParser::take(qsizetype digits, qsizetype codeLength)
{
    ParsedCommand command;
    command.text = m_buffer.first(digits + codeLength);
    command.code = m_buffer.sliced(digits, codeLength);
    command.hasValue = digits > 0;
    command.fits = digits <= MaxValueDigits;
    quint64 value = 0;
    for (qsizetype i = 0; i < digits && command.fits; ++i) {
        value = value * 10 + quint64(m_buffer[i] - '0');
        command.fits = value <= 0xFFFFFFFFull;
    }
    command.value = command.fits ? quint32(value) : 0;
    m_buffer.remove(0, digits + codeLength);
    m_sink(command);
}

} // namespace devsim
