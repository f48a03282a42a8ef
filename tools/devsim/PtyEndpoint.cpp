/*
 * Serves one device through a pseudo-terminal. open() creates the master, keeps the slave open in
 * raw mode and makes the master non-blocking; a read notifier hands incoming bytes to the device.
 * Outgoing bytes collect in a backlog, which a write notifier, enabled only while bytes are
 * waiting, keeps flushing.
 */
#include "PtyEndpoint.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace devsim {

PtyEndpoint::PtyEndpoint(SimDevice *device, QObject *parent) : Endpoint(device, parent) {}

PtyEndpoint::~PtyEndpoint()
{
    closeAll();
}

void PtyEndpoint::closeAll()
{
    // The notifiers go before the descriptors close, so none watches a closed fd.
    m_readNotifier.reset();
    m_writeNotifier.reset();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

bool PtyEndpoint::open(QString *error)
{
    const auto fail = [&](const char *what) {
        // The message is built before closeAll() runs, so errno still holds the failing call's
        // error.
        if (error)
            *error = QStringLiteral("pseudo-terminal: %1: %2")
                         .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        closeAll();
        return false;
    };

    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail("posix_openpt");
    if (::grantpt(m_master) != 0)
        return fail("grantpt");
    if (::unlockpt(m_master) != 0)
        return fail("unlockpt");
    const char *name = ::ptsname(m_master);
    if (!name)
        return fail("ptsname");
    m_slavePath = QString::fromLocal8Bit(name);

    // Kept open by the endpoint, so clients that close their side cause no hang-up on the master.
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0)
        return fail("open slave");
    termios mode{};
    if (::tcgetattr(m_slave, &mode) != 0)
        return fail("tcgetattr");
    ::cfmakeraw(&mode);
    if (::tcsetattr(m_slave, TCSANOW, &mode) != 0)
        return fail("tcsetattr");

    // Non-blocking, so the read loop ends on EAGAIN and a full terminal never stalls the event
    // loop.
    const int flags = ::fcntl(m_master, F_GETFL);
    if (flags < 0 || ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail("fcntl");

    m_readNotifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &PtyEndpoint::readMaster);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Write);
    // A master that can take data would otherwise wake the loop without pause; flushBacklog()
    // enables it only while bytes remain.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, &PtyEndpoint::flushBacklog);
    return true;
}

QString PtyEndpoint::describe() const
{
    return QStringLiteral("pty %1").arg(m_slavePath);
}

void PtyEndpoint::readMaster()
{
    char buffer[4096];
    // Reads until nothing is left, draining everything that arrived before this activation.
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            if (device())
                device()->receive(QByteArrayView(buffer, n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: all read. EIO cannot happen while our slave fd is open.
    }
}

void PtyEndpoint::write(const QByteArray &bytes)
{
    if (m_master < 0)
        return;
    // The reply is dropped whole, never cut: with 10 bytes of room left, a 20-byte reply is lost
    // entirely.
    if (m_backlog.size() + bytes.size() > MaxBacklog)
        return;
    m_backlog.append(bytes);
    flushBacklog();
}

void PtyEndpoint::flushBacklog()
{
    while (!m_backlog.isEmpty()) {
        const ssize_t n = ::write(m_master, m_backlog.constData(), size_t(m_backlog.size()));
        if (n > 0) {
            // A partial write removes only the bytes taken, and the rest is tried again straight
            // away.
            m_backlog.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // full: wait until the terminal takes more
    }
    m_writeNotifier->setEnabled(!m_backlog.isEmpty());
}

} // namespace devsim
