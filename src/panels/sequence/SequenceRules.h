#pragma once

#include "show/EffectTables.h"

#include <QList>

class TEffect;
class TSequence;

// The placement rules of the timeline, shared by the sequence editor and the play page.
namespace SequenceRules {

// The longest duration that is not the holding marker (255).
constexpr int MaxTimedDuration = 254;
// The shortest effect the mouse makes: one second.
constexpr int MinDuration = 10;
// The longest sequence the duration box offers, in seconds.
constexpr int MaxSequenceSeconds = 9999;

// A duration the timeline can hold: the holding marker, or one tenth up to MaxTimedDuration
// (anything else read from a damaged file is never placed).
constexpr bool validDuration(int d)
{
    return d == Effects::HoldingDuration || (d >= 1 && d <= MaxTimedDuration);
}

// Whether an effect on `slot` starting at `start` for `duration` (holding or not) would run into
// the next effect of its slot: there is one starting at or after `start`, and the effect holds
// or that one starts before start + duration.
bool conflicts(const TSequence &seq, int slot, int start, int duration, bool holding);

// The group of merged slots effect `index` belongs to: for each place k of its span, the effect
// covering its start on the slot at that place; in slot order, the effect itself included.
QList<int> group(const TSequence &seq, int index);

// The selection as 1-based effect numbers, in selection order.
QList<int> selectionIndices(const TSequence &seq);

} // namespace SequenceRules
