#pragma once

#include <QString>

#include <array>
#include <optional>

// What each Duna-range model offers, by its identity code (DEV). The panel shows and hides its
// pages, bars and menu entries from this table when a device reports a new code.
namespace DunaModels {

// When the test pattern's "Position && Size" button is offered.
enum class PatternPosition {
    Never,
    WhenPatternOn,            // OPAT = 1
    WhenNewFirmwarePatternOn, // VERI > 32767 and OPAT = 1: older firmware cannot move it
};
bool patternPositionShown(PatternPosition rule, quint32 firmware, quint32 pattern);

struct Layout
{
    int inputs = 8; // inputs and audio channels shown: 8, or 4 (the rest hidden everywhere)
    // Logo & Frame page, logo assignment bar, frame fade option ("Frame" in the fade menu),
    // auto-frame menu, logo output format on the status page.
    bool logos = false;
    bool effects = false;       // Effects page and the CUT/FADE/TITLE bar
    bool standBy = false;       // the stand-by menu
    bool micControls = false;   // mic tone, compression, noise gate
    bool switchingMode = false; // the FAST / SEAMLESS selector
    bool centering = false;     // the "Centering" button
    PatternPosition patternPosition = PatternPosition::Never;

    bool operator==(const Layout &) const = default;

    // How many entries the reference list shows when it drops down.
    int referenceDropDownCount() const { return inputs == 4 ? 5 : 16; }
    // Captions of the output aspect tabs (4/3, then 16/9).
    std::array<QString, 2> aspectTabCaptions() const;
};

struct Model
{
    QString name;
    // Nothing for a code the table does not know: the panel then keeps the layout it shows.
    std::optional<Layout> layout;
    QString hd15Title; // title of the HD15 pin assignment window
};

Model model(quint32 dev);

// Whether a code is one of the family's (the device is shown as connected).
bool isFamilyCode(quint32 dev);

} // namespace DunaModels
