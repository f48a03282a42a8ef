/*
 * Rate-limits warnings per one-minute window: up to m_perMinute lines are written and the rest
 * only counted, and the first call in a later window carries that count in its line.
 */
#include "MinuteLog.h"

namespace {
constexpr qint64 Minute = 60 * 1000;
} // namespace

void MinuteLog::warn(const QString &text)
{
    // An invalid timer means this is the first call ever, so it opens the first window.
    if (!m_window.isValid() || m_window.elapsed() >= Minute) {
        m_window.start();
        m_logged = 0;
        if (m_left > 0) {
            write(QStringLiteral("%1 (%2 more left out of the log in the minute before)")
                      .arg(text)
                      .arg(m_left));
            m_left = 0;
            ++m_logged;
            return;
        }
    }
    if (m_logged < m_perMinute) {
        write(text);
        ++m_logged;
    } else {
        ++m_left;
    }
}

void MinuteLog::write(const QString &text) const
{
    if (m_category)
        qCWarning(m_category, "%s", qPrintable(text));
    else
        qWarning("%s", qPrintable(text));
}
