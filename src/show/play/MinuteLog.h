#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QString>

// Logs a kind of event at most `perMinute` times a minute; the next line after a quiet spell
// says how many were left out. Every listening server logs its refusals through one of these, so
// a client on the show network cannot flood the log.
class MinuteLog
{
public:
    using Category = const QLoggingCategory &(*)();

    // Lines go to `category`, or to the default one when none is given.
    explicit MinuteLog(int perMinute = 1, Category category = nullptr)
        : m_perMinute(perMinute), m_category(category)
    {
    }
    void warn(const QString &text);

private:
    void write(const QString &text) const;

    QElapsedTimer m_window;
    int m_perMinute;
    Category m_category;
    int m_logged = 0;
    int m_left = 0;
};
