#pragma once

#include "show/EffectTables.h"

#include <QList>
#include <QtGlobal>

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

// Where the selected effects may start when they are moved together (they all take the same
// start). Each member stays between the unselected effects before and after it on its own slot:
// from `earliest` (the latest end of those before) to `latest` (the earliest start of those
// after, less the member's duration). `lastInSequence` is the latest start that keeps every
// member inside the sequence (a holding member needs its first second).
struct StartRange
{
    qint64 earliest;
    qint64 latest;
    qint64 lastInSequence;
};
StartRange selectionStartRange(const TSequence &seq);

// The longest duration every selected effect may take from its own start without running into
// the next effect of its slot or past the end of the sequence.
qint64 selectionDurationLimit(const TSequence &seq);

// The last tenth any effect uses (a holding effect its first one); -1 for an empty timeline.
// The sequence may not be made shorter than this.
qint64 lastTenthUsed(const TSequence &seq);

} // namespace SequenceRules
