#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

// The fixed texts and code tables of the Duna-range control panel. The tables hold the captions
// as the panel writes them, in which "&&" stands for one ampersand on screen (use plainText()
// wherever a text is shown without mnemonic processing). Every lookup by a value a device
// reported is bounded: an unknown code gives an empty text or nothing, never an index outside a
// table.
namespace DunaPanelTexts {

// --- input formats (IFAMM, REFFAM) ---------------------------------------------------------------

// Indexed by IFAMM; the comments give the first index of each row.
// clang-format off
inline constexpr std::array<std::string_view, 28> InputFormatNames = {
    "no signal",           "incompatible signal", "NTSC std (3,58/60)", "NTSC (4.43/60Hz)",    //  0
    "PAL std (4,43/50)",   "PAL (4.43/60Hz)",     "SECAM (50Hz)",       "Black && white 50Hz", //  4
    "Black && white 60Hz", "YUV 50Hz",            "YUV 60Hz",           "RGB 50Hz",            //  8
    "RGB 60Hz",            "VGA1 350l",           "VGA2 400l",          "VGA3 480l",           // 12
    "PLASMA 42'",          "SVGA",                "MAC",                "XGA",                 // 16
    "PLASMA 50'",          "MAC 21'",             "SXGA",               "UXGA",                // 20
    "1080i 50Hz",          "1080i 60Hz",          "480p 60Hz",          "720p 60Hz",           // 24
};

inline constexpr std::array<std::string_view, 28> InputFormatShortNames = {
    "no signal",      "incompatible signal", "NTSC",   "NTSC",           //  0
    "PAL",            "PAL",                 "SECAM",  "Black && white", //  4
    "Black && white", "YUV",                 "YUV",    "RGB",            //  8
    "RGB",            "VGA",                 "VGA",    "VGA",            // 12
    "PLASMA",         "SVGA",                "MAC",    "XGA",            // 16
    "PLASMA",         "MAC",                 "SXGA",   "UXGA",           // 20
    "1080i",          "1080i",               "480p",   "720p",           // 24
};
// clang-format on

// Where each family of formats starts in the tables above.
inline constexpr quint32 FirstVideoFormat = 2;
inline constexpr quint32 FirstComputerFormat = 13;
inline constexpr quint32 FirstHdtvFormat = 24;

enum class FormatFamily { NoSignal, Incompatible, Video, Computer, Hdtv };
// The family of an IFAMM code; nothing beyond the tables.
std::optional<FormatFamily> formatFamily(quint32 format);

namespace detail {
// The seamless reference line names the format of the computer input it follows: a video
// standard there is an error, computer and HDTV formats keep their short names.
constexpr std::array<std::string_view, 28> referenceFormatNames()
{
    std::array<std::string_view, 28> names{};
    names[0] = "-> no signal";
    names[1] = "-> incompatible signal";
    for (quint32 i = FirstVideoFormat; i < FirstComputerFormat; ++i)
        names[i] = "-> Error";
    constexpr std::array<std::string_view, 15> followed = {
        "-> VGA",  "-> VGA",    "-> VGA",        "-> PLASMA 42'", "-> SVGA",
        "-> MAC",  "-> XGA",    "-> PLASMA 50'", "-> MAC 21'",    "-> SXGA",
        "-> UXGA", "-> 1080 i", "-> 1080 i",     "-> 480 p",      "-> 720 p",
    };
    for (size_t i = 0; i < followed.size(); ++i)
        names[FirstComputerFormat + i] = followed[i];
    return names;
}
} // namespace detail

// The format of the followed reference (REFFAM), as the seamless reference line shows it.
inline constexpr std::array<std::string_view, 28> ReferenceFormatNames =
    detail::referenceFormatNames();

QString inputFormatName(quint32 format);
QString inputFormatShortName(quint32 format);
QString referenceFormatName(quint32 format);

// --- output formats (OFMT, LOFMT) ----------------------------------------------------------------

// With the internal reference; the last three hold a tab, as the devices' own menus do.
inline constexpr std::array<std::string_view, 16> MasterFormatNames = {
    "VGA       60Hz  4/3", "SVGA      60Hz  4/3", "XGA       60Hz  4/3",  "SXGA      60Hz  4/3",
    "SXGA+     60Hz  4/3", "VGA       75Hz  4/3", "SVGA      75Hz  4/3",  "XGA       75Hz  4/3",
    "SXGA      75Hz  4/3", "DILA      75Hz  4/3", "DILA      75Hz 16/9",  "HDTV      480 p",
    "HDTV      720 p",     "DILA      60Hz\t4/3", "DILA      60Hz\t16/9", "SXGAP     75Hz\t4/3"};

// While an input is followed (the frame rate is the input's).
inline constexpr std::array<std::string_view, 16> FollowFormatNames = {
    "640x480   L", "800x600   L", "1024x768  L",  "1280x1024 L", "1400x1050 L", "640x480   L",
    "800x600   L", "1024x768  L", "1280x1024 L",  "1365x1024 L", "1365x768  L", "HDTV 480 p",
    "HDTV 720 p",  "1365x1024 L", "1365x768\t L", "1400x1050 L"};

QString masterFormatName(quint32 format);
QString followFormatName(quint32 format);
// The output format as the status page names it: the master name with the internal reference
// (REFSTA 0), the follow name otherwise.
QString outputFormatName(quint32 format, quint32 referenceState);

// The output page's two format lists. The master list holds MasterFormatNames in this order of
// OFMT codes; the follow list holds its own captions, each writing the OFMT code beside it.
inline constexpr std::array<quint32, 16> MasterFormatOrder = {0, 1, 2, 3,  4, 13, 14, 5,
                                                              6, 7, 8, 15, 9, 10, 11, 12};
inline constexpr std::array<std::string_view, 9> FollowListNames = {
    "640x480     L", "800x600     L", "1024x768   L", "1280x1024 L", "1365x1024 L",
    "1365x768   L",  "1400x1050 L",   "HDTV 480 p",   "HDTV 720 p"};
inline constexpr std::array<quint32, 9> FollowFormatOrder = {0, 1, 2, 3, 13, 14, 4, 11, 12};
inline constexpr std::array<int, 16> FollowPositionOfFormat = {0, 1, 2, 3, 6, 0, 1, 2,
                                                               3, 4, 5, 7, 8, 4, 5, 6};
// The master list position showing an OFMT code: the first that writes it, 0 when none does.
int masterListPosition(quint32 format);
// The follow list position showing an OFMT code; nothing beyond the table.
std::optional<int> followListPosition(quint32 format);
// The OFMT code a list position writes; nothing for a position outside the list.
std::optional<quint32> masterListFormat(int position);
std::optional<quint32> followListFormat(int position);

// --- references (REFREQ, REFSTA) -----------------------------------------------------------------

// The reference list: "Internal reference", then "Follow  " and the label of each input shown.
QStringList referenceListEntries(const QStringList &inputLabels);
// The status page's name of a reference state: the internal reference, a list entry (1..8,
// empty when the list has no such entry), "Computer 1" / "Computer 8" for the seamless states
// 9 and 10, "Error" for 11; empty beyond.
QString referenceName(quint32 referenceState, const QStringList &referenceEntries);
// The read-only reference line of the output page: for REFSTA 9 and 10 the computer input and
// the followed format (ReferenceFormatNames [REFFAM]); for 1..8 the list entry, four blanks and
// the follow-list caption of OFMT; for 0 the list entry, four blanks and the master name of OFMT.
// Empty for any other state.
QString referenceLine(quint32 referenceState, quint32 referenceFormat, quint32 outputFormat,
                      const QStringList &referenceEntries);

// --- signal types (PRGBI) and video standards (PISTD) --------------------------------------------

inline constexpr std::array<std::string_view, 10> SignalTypeNames = {
    "SDTV Composite",  "SDTV S. Video", "SDTV YUV",       "SDTV RGB/s TTL", "SDTV RGsB SOG",
    "SDTV RGB/s ana.", "Computer SOG",  "Computer H&V/C", "HDTV",           "Audio"};

enum class SignalFamily { Sdtv, Computer, Hdtv, Audio };
// The family of a signal type; nothing beyond the table.
std::optional<SignalFamily> signalFamily(quint32 signalType);

inline constexpr std::array<std::string_view, 7> VideoStandardNames = {
    "Auto PAL/SECAM/NTSC",        "NTSC", "NTSC 4.43 60Hz", "PAL", "PAL 4.43 60Hz", "SECAM",
    "Black & White 50 Hz / 60 Hz"};

QString signalTypeName(quint32 signalType);
QString videoStandardName(quint32 standard);

// --- status texts
// ----------------------------------------------------------------------------------

inline constexpr std::array<std::string_view, 3> OutputSyncNames = {"H && V", "Composite TTL",
                                                                    "SOG"};
QString outputSyncName(quint32 sync);

// A caption as plain text: each "&&" becomes one "&" (a single "&" stays as it is).
QString plainText(const QString &caption);

} // namespace DunaPanelTexts
