#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

// Output formats of the Rivo mixers: the value of OFMTM and OFMTP is a code, the row number of
// a table of (format, rate) pairs. Every model uses the same table.
namespace OutputFormats {

inline constexpr int FormatCount = 16;
inline constexpr int RateCount = 8;
inline constexpr int CodeCount = 50;

// Menu captions; the blanks line the aspect marks up in the menu font.
inline constexpr std::array<std::string_view, FormatCount> FormatCaptions = {
    "848x480        16/9", "800x600",
    "1280x720      16/9",  "1024x768",
    "1280x768      16/9",  "1365x768      16/9",
    "1280x1024",           "1365x1024",
    "1400x1050",           "1920x1080    16/9",
    "1600x1200",           "720p    SDI  16/9",
    "1080i   SDI  16/9",   "1080sf SDI  16/9",
    "1080p  SDI  16/9",    "1080p  B      16/9",
};

inline constexpr std::array<std::string_view, RateCount> RateNames = {
    "23.98 Hz", "25 Hz", "29.97 Hz", "50 Hz", "59 Hz", "60 Hz", "72 Hz", "75 Hz",
};

struct FormatRate
{
    int format;
    int rate;
    friend constexpr bool operator==(FormatRate, FormatRate) = default;
};

// Code -> (format index, rate index).
inline constexpr std::array<FormatRate, CodeCount> CodeTable = {{
    {1, 3},  {1, 5},  {1, 6},  {1, 7},  {3, 3},  {3, 5},  {3, 6},  {3, 7},  {6, 3},  {6, 5},
    {6, 6},  {6, 7},  {8, 3},  {8, 5},  {8, 6},  {8, 7},  {7, 7},  {5, 7},  {0, 5},  {2, 3},
    {2, 5},  {7, 3},  {7, 5},  {7, 6},  {5, 3},  {5, 5},  {5, 6},  {0, 3},  {0, 6},  {0, 7},
    {4, 3},  {4, 5},  {4, 6},  {4, 7},  {10, 3}, {10, 5}, {9, 3},  {9, 4},  {11, 3}, {11, 4},
    {12, 3}, {12, 4}, {14, 0}, {14, 1}, {14, 2}, {13, 0}, {13, 1}, {15, 3}, {15, 4}, {13, 2},
}};

// The pair of a register value; none for a value outside the table.
std::optional<FormatRate> pairOf(quint32 code);

// First code with exactly this pair, if any.
std::optional<int> exactCode(int format, int rate);

// Code written for a chosen format and rate: the first code with that pair, else the last code
// of that format, else 0.
int codeFor(int format, int rate);

// Whether the format is offered at that rate.
bool hasRate(int format, int rate);

// Caption of a rate in the rate list while `format` is chosen: the plain rate name, or for a
// rate the format does not offer, the name followed by "  NOT IN " and the format's caption.
// Empty for an index outside the lists.
QString rateCaption(int format, int rate);

} // namespace OutputFormats
