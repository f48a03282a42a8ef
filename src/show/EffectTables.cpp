/*
 * Holds the constant catalogues behind effect kinds and animations and answers lookups from them.
 * Rivo kind codes and catalogue indices differ and are mapped by two inverse permutation tables;
 * the five-entry Duna catalogue is reached through a switch. Animation rules are bit masks of
 * selectable list positions plus fix tables that map an old animation code to a valid one after a
 * change of kind. Every public function range-checks its input before indexing and falls back to
 * Cut, Fading, empty, black or -1.
 */
#include "show/EffectTables.h"

#include <array>

namespace Effects {

namespace {

// One catalogue row: the display name and the RGB of the timeline colour.
struct KindEntry
{
    const char *name;
    int r, g, b;
};

// Rivo catalogue by index (= register value).
constexpr std::array<KindEntry, 16> RivoKinds{{
    {"Cut", 255, 0, 255},
    {"Fading", 255, 0, 0},
    {"Title", 0, 128, 0},
    {"Sh. Title", 0, 128, 128},
    {"PIP", 0, 0, 255},
    {"PIP Fade", 166, 202, 240},
    {"Hor. Wipe LR", 128, 128, 0},
    {"Hor. Wipe RL", 0, 255, 0},
    {"Hor. Wipe TC", 128, 0, 128},
    {"Hor. Wipe FC", 0, 128, 176},
    {"Ver. Wipe Up", 0, 128, 176},
    {"Ver. Wipe Dn", 176, 128, 176},
    {"Ver. Wipe TC", 176, 176, 128},
    {"Ver. Wipe FC", 176, 128, 128},
    {"Double PIP", 192, 192, 192},
    {"Stop Holding", 176, 128, 0},
}};

// Rivo kind code -> index. The windows (PIP, PIP Fade) sit between the titles and the wipes in
// the device's numbering.
constexpr std::array<int, 16> RivoIndexOfKind{0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 4, 5, 14, 15};
// Rivo index -> kind code (the inverse).
constexpr std::array<int, 16> RivoKindOfIndex{0, 1, 2, 3, 12, 13, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15};

// Duna catalogue by index: kindIndex maps Fading, Title and ShadowTitle to 1..3 and Stop Holding
// to 4.
constexpr std::array<KindEntry, 5> DunaKinds{{
    {"Cut", 255, 0, 255},
    {"Fading", 255, 0, 0},
    {"Holding Title", 0, 128, 0},
    {"Holding Shadow Title", 0, 128, 128},
    {"Stop Holding", 176, 128, 0},
}};

constexpr std::array<const char *, 16> OpeningNames{
    "Cut",
    "Fade In",
    "Slide from Left",
    "Slide from Right",
    "Slide from Bottom",
    "Slide from Top",
    "Wipe H. form Left",
    "Wipe H. from Right",
    "Wipe H. to Center",
    "Wipe H. from Center",
    "Wipe V. from Bottom",
    "Wipe V. from Top",
    "Wipe V. to Center",
    "Wipe V. from Center",
    "Wipe H. && V. to Center",
    "Wipe H. && V. from Center",
};

constexpr std::array<const char *, 16> ClosingNames{
    "Cut",
    "Fade Out",
    "Slide to Right",
    "Slide to Left",
    "Slide to Top",
    "Slide to Bottom",
    "Wipe H. to Right",
    "Wipe H. to Left",
    "Wipe H. to Center",
    "Wipe H. from Center",
    "Wipe V. to Top",
    "Wipe V. to Bottom",
    "Wipe V. to Center",
    "Wipe V. from Center",
    "Wipe H. && V. to Center",
    "Wipe H. && V. from Center",
};

// One bit per listed position, e.g. bits({2, 6}) gives 0x44.
constexpr quint16 bits(std::initializer_list<int> positions)
{
    quint16 mask = 0;
    for (int p : positions)
        mask |= quint16(1u << p);
    return mask;
}

// By Rivo catalogue index.
constexpr std::array<quint16, 16> Selectable{
    bits({0}),                                         // Cut
    bits({1}),                                         // Fading
    bits({0, 1, 2, 3, 4, 5}),                          // Title
    bits({0, 1, 2, 3, 4, 5}),                          // Sh. Title
    bits({0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 15}), // PIP
    bits({1}),                                         // PIP Fade
    bits({2, 6}),                                      // Hor. Wipe LR
    bits({3, 7}),                                      // Hor. Wipe RL
    bits({8, 14}),                                     // Hor. Wipe TC
    bits({9, 15}),                                     // Hor. Wipe FC
    bits({4, 10}),                                     // Ver. Wipe Up
    bits({5, 11}),                                     // Ver. Wipe Dn
    bits({12, 14}),                                    // Ver. Wipe TC
    bits({13, 15}),                                    // Ver. Wipe FC
    bits({1}),                                         // Double PIP
    0,                                                 // Stop Holding
};

// Fallback animation by Rivo catalogue index: each wipe falls back to a code in its own mask, e.g.
// index 6 (Hor. Wipe LR) to 6; PIP Fade and Double PIP fall back to 1.
constexpr std::array<int, 16> DefaultAnimation{0, 1, 0, 0, 0, 1, 6, 7, 8, 9, 10, 11, 12, 13, 1, 0};

using FixRow = std::array<int, 16>;
using FixTable = std::array<FixRow, 16>;

constexpr FixRow allTo(int code)
{
    FixRow row{};
    for (int &c : row)
        c = code;
    return row;
}

// Codes below `firstReset` stay, the rest become `to`.
constexpr FixRow keepBelow(int firstReset, int to)
{
    FixRow row{};
    // E.g. keepBelow(6, 0) leaves codes 0..5 and maps 6..15 to 0, matching the titles' selectable
    // positions 0..5.
    for (int c = 0; c < 16; ++c)
        row[c] = c < firstReset ? c : to;
    return row;
}

// Every code becomes `to` except `kept`.
constexpr FixRow keepOne(int kept, int to)
{
    // E.g. keepOne(2, 6): code 2 stays and every other code becomes 6, both of which Hor. Wipe LR
    // can select.
    FixRow row = allTo(to);
    row[kept] = kept;
    return row;
}

// Every code stays except the listed ones, which become 0.
constexpr FixRow resetTo0(std::initializer_list<int> codes)
{
    FixRow row{};
    for (int c = 0; c < 16; ++c)
        row[c] = c;
    for (int c : codes)
        row[c] = 0;
    return row;
}

// Only the PIP row is a parameter; the other fifteen rows are the same in both tables.
constexpr FixTable makeTable(const FixRow &pipRow)
{
    return FixTable{
        allTo(0),        // Cut
        allTo(1),        // Fading
        keepBelow(6, 0), // Title
        keepBelow(6, 0), // Sh. Title
        pipRow,          // PIP
        allTo(1),        // PIP Fade
        keepOne(2, 6),   // Hor. Wipe LR
        keepOne(3, 7),   // Hor. Wipe RL
        keepOne(14, 8),  // Hor. Wipe TC
        keepOne(15, 9),  // Hor. Wipe FC
        keepOne(4, 10),  // Ver. Wipe Up
        keepOne(5, 11),  // Ver. Wipe Dn
        keepOne(14, 12), // Ver. Wipe TC
        keepOne(15, 13), // Ver. Wipe FC
        allTo(1),        // Double PIP
        allTo(0),        // Stop Holding
    };
}

// The opening and closing tables differ only in their PIP row.
constexpr FixTable OpenFix = makeTable(resetTo0({8, 12, 14}));
// E.g. fixedClose(4, 13) gives 0, while fixedOpen(4, 13) keeps 13.
constexpr FixTable CloseFix = makeTable(resetTo0({8, 13, 15}));

bool isDuna(int deviceType)
{
    // Any value other than Duna, out-of-range ones included, is treated as the Rivo family.
    return deviceType == Duna;
}

bool inRange(int value, int count)
{
    return value >= 0 && value < count;
}

int fixed(const FixTable &table, int kindIndex, int code)
{
    // An unknown kind index uses row 0 (Cut), which maps every code to 0: fixed(OpenFix, 20, 5)
    // gives 0.
    const int row = inRange(kindIndex, 16) ? kindIndex : 0;
    return table[row][inRange(code, 16) ? code : 0];
}

} // namespace

int kindCount(int deviceType)
{
    return isDuna(deviceType) ? int(DunaKinds.size()) : int(RivoKinds.size());
}

int kindIndex(int deviceType, int kind)
{
    if (isDuna(deviceType)) {
        switch (kind) {
        case Fading:
        case Title:
        case ShadowTitle:
            return kind;
        case StopHolding:
            return 4;
        default:
            return 0;
        }
    }
    // E.g. Pip (12) maps to index 4 and DoublePip (14) to 14; codes outside 0..15 give 0.
    return inRange(kind, KindCodeCount) ? RivoIndexOfKind[kind] : 0;
}

int registerValue(int deviceType, int kind)
{
    // Both holding titles share register value 2; ShadowTitle's catalogue index 3 is never sent.
    if (isDuna(deviceType) && kind == ShadowTitle)
        return 2;
    return kindIndex(deviceType, kind);
}

QString kindName(int deviceType, int index)
{
    if (isDuna(deviceType))
        return inRange(index, int(DunaKinds.size())) ? QString::fromLatin1(DunaKinds[index].name)
                                                     : QString();
    return inRange(index, int(RivoKinds.size())) ? QString::fromLatin1(RivoKinds[index].name)
                                                 : QString();
}

QColor kindColor(int deviceType, int index)
{
    const KindEntry *entry = nullptr;
    if (isDuna(deviceType) && inRange(index, int(DunaKinds.size())))
        entry = &DunaKinds[index];
    else if (!isDuna(deviceType) && inRange(index, int(RivoKinds.size())))
        entry = &RivoKinds[index];
    return entry ? QColor(entry->r, entry->g, entry->b) : QColor(Qt::black);
}

int kindFromIndex(int deviceType, int index, int version)
{
    if (isDuna(deviceType)) {
        // Indices 1..3 equal the kind codes. Stop Holding is 14 in version 1 files and 4
        // otherwise, and anything else, 0 included, reads as Cut.
        if (index >= 1 && index <= 3)
            return index;
        if (index == (version == FormatVersion1 ? 14 : 4))
            return StopHolding;
        return Cut;
    }
    if (version == FormatVersion1) {
        // Version 1 Rivo files store the kind code itself: 12 reads as Pip, 14 as StopHolding
        // (15), and 1, 15 or 99 as Fading.
        if (index == 0 || (index >= 2 && index <= 13))
            return index;
        if (index == 14)
            return StopHolding;
        return Fading;
    }
    // Version 2 stores catalogue indices: 4 reads back as Pip (12) through the inverse table.
    return inRange(index, 16) ? RivoKindOfIndex[index] : int(Fading);
}

QString openingName(int code)
{
    return inRange(code, AnimationCount) ? QString::fromLatin1(OpeningNames[code]) : QString();
}

QString closingName(int code)
{
    return inRange(code, AnimationCount) ? QString::fromLatin1(ClosingNames[code]) : QString();
}

int closingCodeAt(int position)
{
    if (!inRange(position, AnimationCount))
        return -1;
    // Positions 0 and 1 map to themselves; from 2 on the low bit flips, so position 2 gives code 3
    // and position 3 gives code 2.
    return position < 2 ? position : (position ^ 1);
}

int closingPosition(int code)
{
    return closingCodeAt(code); // the swap is its own inverse
}

quint16 selectablePositions(int kindIndex)
{
    return inRange(kindIndex, 16) ? Selectable[kindIndex] : quint16(0);
}

bool isSelectablePosition(int kindIndex, int position)
{
    // E.g. kind index 6 (mask 0x44) accepts only positions 2 and 6; positions outside 0..15 are
    // rejected before the shift.
    return inRange(position, AnimationCount) && (selectablePositions(kindIndex) >> position) & 1u;
}

int defaultAnimation(int kindIndex)
{
    return inRange(kindIndex, 16) ? DefaultAnimation[kindIndex] : 0;
}

int fixedOpen(int kindIndex, int code)
{
    return fixed(OpenFix, kindIndex, code);
}

int fixedClose(int kindIndex, int code)
{
    return fixed(CloseFix, kindIndex, code);
}

} // namespace Effects
