#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

// The fixed texts and code tables of the mixer control panel. Every lookup by a value a device
// reported is bounded: an unknown code gives an empty text or nothing, never an index outside
// a table.
namespace RivoPanelTexts {

// Input signal kinds as listed, with the PRGBI code each one writes.
struct SignalKind
{
    std::string_view caption;
    int code;
};
inline constexpr std::array<SignalKind, 14> SignalKinds = {{
    {"SDTV Composite", 0},
    {"SDTV Y/C", 1},
    {"SDTV YUV", 2},
    {"SDTV RGB/s TTL", 3},
    {"SDTV RGsB,S.O.G.", 4},
    {"SDTV RGB/s ana.", 5},
    {"SDTV SDI 1", 6},
    {"SDTV SDI 2", 13},
    {"Computer,S.O.G.", 7},
    {"Computer H&V/C,TTL/ana.", 8},
    {"Computer DVI", 9},
    {"HDTV,YUV trilevel sync.", 10},
    {"HDTV SDI 1", 11},
    {"HDTV SDI 2", 12},
}};
// List position of a PRGBI code; nothing for an unknown code.
std::optional<int> signalKindItem(quint32 code);

inline constexpr std::array<std::string_view, 5> InputStandards = {
    "Auto PAL/SECAM/NTSC", "NTSC", "PAL", "SECAM", "Black & White 50 Hz / 60 Hz"};

// Test patterns in list order and the OPATM code each item writes.
struct TestPattern
{
    std::string_view caption;
    int code;
};
inline constexpr std::array<TestPattern, 8> TestPatterns = {{
    {"OFF", 0},
    {"Centring", 1},
    {"Vertical color bar", 2},
    {"Vertical grey scale", 3},
    {"Horizontal grey scale", 7},
    {"Grid", 4},
    {"Burst", 6},
    {"Covering", 5},
}};
std::optional<int> testPatternItem(quint32 code);

inline constexpr std::array<std::string_view, 3> SdtvStandards = {"NTSC", "PAL",
                                                                  "NTSC J (JAPAN)"};
inline constexpr std::array<std::string_view, 9> HdtvStandards = {
    "HDTV 720p   59.94Hz 16/9", "HDTV 720p   60Hz      16/9", "HDTV 1035i   59.94Hz 16/9",
    "HDTV 1035i   60Hz      16/9", "HDTV 1080i   50Hz      16/9", "HDTV 1080i   59.94Hz 16/9",
    "HDTV 1080i   60Hz      16/9", "HDTV 1080sF 23.97Hz 16/9", "HDTV 1080sF 24Hz      16/9"};

// Input signal families, by code.
extern const std::array<std::string_view, 43> SignalFamilies;
// Name of a family code; empty beyond the table.
QString familyName(quint32 code);

// Transition kinds of LFADEM / LFADEP in menu order, with their codes.
struct TransitionKind
{
    int code;
    int frame; // 1..6 for a fade through a frame, 0 otherwise
};
inline constexpr std::array<TransitionKind, 8> Transitions = {{
    {3, 0}, {0, 0}, {1, 1}, {2, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6},
}};
// Menu caption of a transition; frame fades follow the frame's current name.
QString transitionCaption(const TransitionKind &kind);

// "Input Sync-loss": item captions (input names follow the panel's labels) and FRAMEALERT codes.
struct SyncLossItem
{
    std::string_view caption; // empty: "Input n" with n = code - 3
    int code;
};
inline constexpr std::array<SyncLossItem, 16> SyncLossItems = {{
    {"None", 0},   {"Frame1", 1},  {"Frame2", 2},  {"Black", 3},   {"", 4},  {"", 5},
    {"", 6},       {"", 7},        {"", 8},        {"", 9},        {"", 10}, {"", 11},
    {"Frame3", 12}, {"Frame4", 13}, {"Frame5", 14}, {"Frame6", 15},
}};

// Which image adjustments a signal kind offers.
enum ImageControl : unsigned {
    Brightness = 1u << 0,
    Contrast = 1u << 1,
    Color = 1u << 2,
    Hue = 1u << 3,
    BlackLevel = 1u << 4,
    RedLevel = 1u << 5,
    GreenLevel = 1u << 6,
    BlueLevel = 1u << 7,
    Clock = 1u << 8,
    Phase = 1u << 9,
};
// The adjustments shown for a PRGBI code; nothing for an unknown code (the layout stays).
std::optional<unsigned> imageControlsFor(quint32 signalKind);

// Expected firmware version of a model (DEV); nothing for a model not in the table.
std::optional<quint32> expectedVersion(quint32 dev);
bool isKnownModel(quint32 dev);

// Status texts of an input.
QString lineFrequencyText(quint32 unity, quint32 lineDivider);
QString frameFrequencyText(quint32 unity, quint32 lineDivider, quint32 frameDivider,
                           bool interlaced);
QString syncText(quint32 syncKind, bool hPositive, bool vPositive);

// Logo background colours; nothing from 8 on (the swatch stays as it is).
std::optional<std::array<int, 3>> backgroundColour(quint32 index);

} // namespace RivoPanelTexts
