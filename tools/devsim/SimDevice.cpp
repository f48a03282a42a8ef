#include "SimDevice.h"

namespace devsim {

SimDevice::SimDevice(const QByteArrayList &codes, QObject *parent)
    : QObject(parent), m_replies(m_clock),
      m_parser(codes, [this](const ParsedCommand &command) { accept(command); })
{
    m_clock.start();
}

void SimDevice::receive(QByteArrayView bytes)
{
    // A command applied after the idle wait still arrived with its last byte.
    m_lastArrivalMs = m_clock.elapsed();
    m_parser.feed(bytes);
}

void SimDevice::clearReceived()
{
    m_commands.clear();
    m_times.clear();
}

void SimDevice::accept(const ParsedCommand &command)
{
    ++m_receivedCount;
    if (m_recording) {
        m_commands.append(command.text);
        m_times.append(m_lastArrivalMs);
    }
    Q_EMIT commandReceived(command.text);
    execute(command);
}

} // namespace devsim
