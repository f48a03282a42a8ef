#pragma once

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

// An invariant of a reader that does not hold is a finding: stop where the fuzzer can see it,
// naming the check that failed.
inline void check(bool condition, const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s:%d\n", file, line);
        std::abort();
    }
}

// Saving writes a line feed inside a value as a blank; a lone CR stays, as loading keeps it.
inline QString saved(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Drivers and sockets need an application object for their timers and socket notifiers; the
// fuzzers create one once and keep it for the whole run.
inline QCoreApplication &fuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}
