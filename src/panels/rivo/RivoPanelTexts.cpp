/*
 * Turns codes the mixer reports into panel texts, list positions and lookup values. Every function
 * is a pure mapping from its arguments, and a code outside a table or switch gives an empty string
 * or an empty optional rather than an index out of range.
 */
#include "panels/rivo/RivoPanelTexts.h"

#include <cmath>

namespace RivoPanelTexts {

const std::array<std::string_view, 43> SignalFamilies = {
    "no signal", "wrong signal", "NTSC std(3,58/60)", "PAL std(4,43/50)", "SECAM (50Hz)",
    "black and white 50Hz", "black and white 60Hz", "YUV 50Hz", "YUV 60Hz", "RGB 50Hz",
    "RGB 60Hz", "VGA 350l", "VGA 400l", "VGA 480l", "PLASMA 42'", "SVGA", "MAC", "XGA",
    "PLASMA 50'", "MAC 21'", "SXGA", "UXGA", "SXGA+", "DILA 4/3", "DILA 16/9", "1080i 50Hz",
    "1080i 59.94Hz/60Hz", "480p 59.94Hz/60Hz", "720p 50Hz", "720p 59.94Hz/60Hz",
    "1080 23.97Hz/24Hz", "480p 50Hz", "480p 72Hz", "480p 75Hz", "WSXGA", "1080p 50Hz",
    "1080p 59.94Hz,60Hz", "1080p 23.97Hz,24Hz", "1080p 25Hz", "1080p 29.97Hz,30Hz",
    "1080sf 25Hz", "720p 1280x720", "1080p 1920x1080",
};

// Linear search; the first entry whose code matches wins, and its position is the list item.
std::optional<int> signalKindItem(quint32 code)
{
    for (size_t i = 0; i < SignalKinds.size(); ++i) {
        if (quint32(SignalKinds[i].code) == code)
            return int(i);
    }
    return std::nullopt;
}

std::optional<int> testPatternItem(quint32 code)
{
    for (size_t i = 0; i < TestPatterns.size(); ++i) {
        if (quint32(TestPatterns[i].code) == code)
            return int(i);
    }
    return std::nullopt;
}

// The code is the table index itself, so codes 43 and above give an empty name.
QString familyName(quint32 code)
{
    return code < SignalFamilies.size() ? QString::fromLatin1(SignalFamilies[code]) : QString();
}

QString transitionCaption(const TransitionKind &kind)
{
    if (kind.frame > 0)
        return QStringLiteral("Fade Frame %1...").arg(kind.frame);
    return kind.code == 3 ? QStringLiteral("Clean Cut ...") : QStringLiteral("Fade color ...");
}

// Kinds 0..6 and 13 get the picture set; 7 and 8 add clock and phase to the levels; 10 alone among
// 10..12 adds phase.
std::optional<unsigned> imageControlsFor(quint32 kind)
{
    if (kind <= 6 || kind == 13)
        return Brightness | Contrast | Color | Hue;
    if (kind == 7 || kind == 8)
        return BlackLevel | RedLevel | GreenLevel | BlueLevel | Clock | Phase;
    if (kind == 9)
        return BlackLevel | RedLevel | GreenLevel | BlueLevel;
    if (kind >= 10 && kind <= 12)
        return Brightness | Contrast | Color | (kind == 10 ? unsigned(Phase) : 0u);
    return std::nullopt;
}

std::optional<quint32> expectedVersion(quint32 dev)
{
    switch (dev) {
    case 0:
        return 0;
    case 27:
    case 29:
    case 31:
        return 13;
    case 36:
    case 37:
    case 38:
    case 39:
        return 27;
    default:
        return std::nullopt;
    }
}

// DEV 0 has an entry in expectedVersion but is not counted as a model.
bool isKnownModel(quint32 dev)
{
    return dev != 0 && expectedVersion(dev).has_value();
}

// Integer division truncates, e.g. 31469 / 1000 gives "31KHz".
QString lineFrequencyText(quint32 unity, quint32 lineDivider)
{
    if (lineDivider == 0)
        return QString();
    return QString::number(unity / lineDivider) + QStringLiteral("KHz");
}

QString frameFrequencyText(quint32 unity, quint32 lineDivider, quint32 frameDivider,
                           bool interlaced)
{
    // An interlaced picture divides by frameDivider + 0.525, so only the progressive case needs a
    // non-zero frameDivider.
    if (lineDivider == 0 || (frameDivider == 0 && !interlaced))
        return QString();
    const double line = double(unity) / double(lineDivider) * 1000.0;
    const double x = interlaced ? line / (double(frameDivider) + 0.525) : line / frameDivider;
    // E.g. 31469 / 1000 * 1000 over 525 is 59.94, under 100, so two digits give "60Hz"; interlaced
    // over 262.525 gives 119.87, shown as "119.9Hz i".
    const int digits = interlaced ? 4 : (x >= 100 ? 3 : 2);
    return QString::number(x, 'g', digits) + QStringLiteral("Hz") +
           (interlaced ? QStringLiteral(" i") : QString());
}

QString syncText(quint32 syncKind, bool hPositive, bool vPositive)
{
    // The ampersands are doubled so a Qt label shows one.
    switch (syncKind) {
    case 0:
        return QStringLiteral("H && V ") + (hPositive ? "H+ && " : "H- &&") +
               (vPositive ? "V+ " : "V-");
    case 1:
        return QStringLiteral("TTL Composite");
    case 2:
        return QStringLiteral("SOG");
    case 3:
        return QStringLiteral("Analog Composite");
    default:
        return QStringLiteral("! error sync..");
    }
}

std::optional<std::array<int, 3>> backgroundColour(quint32 index)
{
    static constexpr std::array<std::array<int, 3>, 8> Colours = {{
        {64, 64, 64}, {255, 0, 0}, {255, 255, 0}, {0, 255, 0},
        {0, 255, 255}, {0, 0, 255}, {255, 0, 255}, {255, 255, 255},
    }};
    // Indexes 0..7 have a colour; 8 and above give nothing.
    if (index >= Colours.size())
        return std::nullopt;
    return Colours[index];
}

} // namespace RivoPanelTexts
