/*
 * Converts between register codes and (format, rate) pairs by scanning CodeTable, and builds rate
 * captions from the name tables; each lookup checks its index against the table sizes before using
 * it.
 */
#include "show/formats/OutputFormats.h"

namespace OutputFormats {

namespace {

QString latin1(std::string_view text)
{
    // The size is passed explicitly because a string_view need not end in a null character.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

std::optional<FormatRate> pairOf(quint32 code)
{
    // Since the code is unsigned, any value at or above CodeCount is rejected by this one test.
    if (code >= quint32(CodeCount))
        return std::nullopt;
    return CodeTable[code];
}

std::optional<int> exactCode(int format, int rate)
{
    for (int code = 0; code < CodeCount; ++code) {
        if (CodeTable[code] == FormatRate{format, rate})
            return code;
    }
    return std::nullopt;
}

int codeFor(int format, int rate)
{
    if (const auto code = exactCode(format, rate))
        return *code;
    // Fallback: codeFor(1, 4) has no exact pair, so the backward scan returns code 3, the last row
    // of format 1.
    for (int code = CodeCount - 1; code >= 0; --code) {
        if (CodeTable[code].format == format)
            return code;
    }
    return 0;
}

bool hasRate(int format, int rate)
{
    return exactCode(format, rate).has_value();
}

QString rateCaption(int format, int rate)
{
    if (rate < 0 || rate >= RateCount)
        return {};
    const QString name = latin1(RateNames[rate]);
    // A format outside the caption list gets the plain name, since there is no caption to append.
    if (hasRate(format, rate) || format < 0 || format >= FormatCount)
        return name;
    return name + QStringLiteral("  NOT IN ") + latin1(FormatCaptions[format]);
}

} // namespace OutputFormats
