#pragma once

#include <QColor>
#include <QString>

// The catalogues behind TEffect: the kinds of both device families with their names, register
// values and timeline colours, and the opening / closing animations with the rules that tie
// them to a kind. Every lookup is bounds-checked: codes read from files reach these tables.
namespace Effects {

// TEffect::DeviceType values. Anything other than Duna reads as the Rivo family.
enum Family : quint8 { Rivo = 0, Duna = 1 };

// Internal kind codes (TEffect::EffectKind). On a Rivo device the register value differs from
// the code: see kindIndex().
enum Kind : quint8 {
    Cut = 0,
    Fading = 1,
    Title = 2,
    ShadowTitle = 3,
    HorWipeLR = 4,
    HorWipeRL = 5,
    HorWipeTC = 6,
    HorWipeFC = 7,
    VerWipeUp = 8,
    VerWipeDn = 9,
    VerWipeTC = 10,
    VerWipeFC = 11,
    Pip = 12,
    PipFade = 13,
    DoublePip = 14,
    StopHolding = 15,
};
constexpr int KindCodeCount = 16;

// A Duration of 255 tenths marks a holding effect: it stays until a Stop Holding.
constexpr int HoldingDuration = 255;

// Border / inlay options (TEffect::Option).
enum BorderOption : quint8 {
    Without = 0,
    Shadow = 1,
    Smooth = 2,
    Edge = 3,
    DoublePipInlay = 4,
    EdgeSmooth = 5,
    ShadowSmooth = 6,
};

// File format versions of effect lists and sequences.
constexpr int FormatVersion1 = 1; // no Double PIP, 14 = Stop Holding, no Param K..R
constexpr int FormatVersion2 = 2;

// --- Kind catalogues --------------------------------------------------------------------------

// Entries of a family's catalogue: 16 for Rivo, 5 for Duna.
int kindCount(int deviceType);
// Index of a kind code in its family's catalogue: the value written to files and, for Rivo,
// to the EFFECT register. Unknown codes read as Cut (0).
int kindIndex(int deviceType, int kind);
// What the device's effect register receives: the index for Rivo; for Duna the index, except
// that both holding titles are 2 (the shadow is a separate switch).
int registerValue(int deviceType, int kind);
// Display name and timeline colour by catalogue index; empty / black outside the catalogue.
QString kindName(int deviceType, int index);
QColor kindColor(int deviceType, int index);
// Kind code for a catalogue or file index. Version 1 files index by the kind code itself and
// use 14 for Stop Holding. Unknown indices give Fading (Rivo) or Cut (Duna).
int kindFromIndex(int deviceType, int index, int version);

// --- Animations -------------------------------------------------------------------------------

constexpr int AnimationCount = 16;

// Names by animation code; empty outside 0..15. "&&" stands for one ampersand on screen.
QString openingName(int code);
QString closingName(int code);
// The closing list shows its entries from position 2 on in swapped pairs; the same swap maps a
// closing code back to its position. Positions and codes outside 0..15 give -1.
int closingCodeAt(int position);
int closingPosition(int code);

// Selectable list positions of a kind (by catalogue index), one bit per position; the same
// mask serves the opening list and the closing list.
quint16 selectablePositions(int kindIndex);
bool isSelectablePosition(int kindIndex, int position);
// The animation a kind falls back to when the current one cannot be selected.
int defaultAnimation(int kindIndex);

// The animation codes after a change of kind (by catalogue index of the new kind). A code
// outside 0..15 is treated as Cut, so a damaged file can never index past the tables.
int fixedOpen(int kindIndex, int code);
int fixedClose(int kindIndex, int code);

} // namespace Effects
