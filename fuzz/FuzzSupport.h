#pragma once

#include <QString>

#include <cstdlib>

// An invariant of a reader that does not hold is a finding: stop where the fuzzer can see it.
inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Saving writes a line break inside a value as a blank.
inline QString saved(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}
