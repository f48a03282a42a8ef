/*
 * Answers placement questions about a TSequence without changing it. It tells whether an effect
 * would collide, which effects form a merged group, and how far the selection may move or grow.
 * Effects are named by 1-based numbers, and 0 means none. Times are in tenths of a second; the
 * sequence Duration is multiplied by 10 to match. Sums are taken in qint64 so large start times do
 * not wrap.
 */
#include "panels/timeline/SequenceRules.h"

#include "show/TEffect.h"
#include "show/TSequence.h"

#include <algorithm>
#include <limits>

namespace SequenceRules {

bool conflicts(const TSequence &seq, int slot, int start, int duration, bool holding)
{
    const int next = seq.NextEffect(slot, start);
    if (next == 0)
        return false;
    // A holding effect runs on without end, so any later effect collides with it. Example: with
    // start 100 and duration 20, a next effect at 115 collides and one at 120 does not.
    return holding || qint64(seq.Effect(next)->startTime()) < qint64(start) + duration;
}

QList<int> group(const TSequence &seq, int index)
{
    const TEffect *e = seq.Effect(index);
    if (!e)
        return {};
    // Example: address 33 on device 5 gives span 2 and place 1, so slots 4 to 6 are searched at
    // the effect's start time. Slots outside 1..16 are skipped, and the other members' own
    // addresses are not compared.
    const int span = qMax(0, e->effectAdress() / 16);
    const int place = qMax(0, e->effectAdress() % 16);
    QList<int> members;
    for (int k = 0; k <= span; ++k) {
        const int slot = e->device() + k - place;
        if (slot < 1 || slot > 16)
            continue;
        const int member = slot == e->device() ? index : seq.EffectAt(slot, e->startTime());
        // Empty slots and repeats are left out.
        if (member != 0 && !members.contains(member))
            members << member;
    }
    std::stable_sort(members.begin(), members.end(), [&seq](int a, int b) {
        return seq.Effect(a)->device() < seq.Effect(b)->device();
    });
    return members;
}

QList<int> selectionIndices(const TSequence &seq)
{
    QList<int> indices;
    const TEffectList &sel = seq.Selection();
    for (int i = 0; i < sel.Count(); ++i)
        indices << seq.Effects().IndexOf(sel.Items(i)) + 1;
    return indices;
}

namespace {
qint64 endOf(const TEffect &e)
{
    return qint64(e.startTime()) + e.duration();
}

// Calls `visit(member, other)` for every selected effect and every unselected effect on its slot.
template <class Visit>
void forEachNeighbour(const TSequence &seq, Visit visit)
{
    const TEffectList &sel = seq.Selection();
    const TEffectList &all = seq.Effects();
    for (int j = 0; j < sel.Count(); ++j) {
        const TEffect &member = *sel.Items(j);
        for (int i = 0; i < all.Count(); ++i) {
            const TEffect &other = *all.Items(i);
            // Other selected effects are skipped because they move together with the member. The
            // work grows with selected times all effects.
            if (other.device() == member.device() && sel.IndexOf(&other) < 0)
                visit(member, other);
        }
    }
}
} // namespace

StartRange selectionStartRange(const TSequence &seq)
{
    StartRange range{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                     std::numeric_limits<qint64>::max()};
    forEachNeighbour(seq, [&range](const TEffect &member, const TEffect &other) {
        // Effects starting before the member bound its earliest start; those starting at or after
        // it bound its latest. Example: a member at 50 lasting 20, with one effect ending at 30
        // and another starting at 100, gives 30..80. Taken over all members, this is the range
        // every member can share; an empty selection leaves the limits unbounded.
        if (other.startTime() < member.startTime())
            range.earliest = std::max(range.earliest, endOf(other));
        else
            range.latest = std::min(range.latest, qint64(other.startTime()) - member.duration());
    });
    const qint64 end = qint64(seq.Duration()) * 10;
    const TEffectList &sel = seq.Selection();
    for (int j = 0; j < sel.Count(); ++j) {
        const TEffect &member = *sel.Items(j);
        // Example: in a 60-second sequence (end 600), a member lasting 25 may start by 575 and a
        // holding one by 590.
        range.lastInSequence = std::min(range.lastInSequence,
                                        member.IsHolding() ? end - MinDuration
                                                           : end - member.duration());
    }
    return range;
}

qint64 selectionDurationLimit(const TSequence &seq)
{
    qint64 limit = std::numeric_limits<qint64>::max();
    forEachNeighbour(seq, [&limit](const TEffect &member, const TEffect &other) {
        // Only effects starting strictly after the member limit it. Example: start 50, next effect
        // at 80 and end 600 give a limit of 30.
        if (other.startTime() > member.startTime())
            limit = std::min(limit, qint64(other.startTime()) - member.startTime());
    });
    const qint64 end = qint64(seq.Duration()) * 10;
    const TEffectList &sel = seq.Selection();
    for (int j = 0; j < sel.Count(); ++j)
        limit = std::min(limit, end - sel.Items(j)->startTime());
    return limit;
}

qint64 lastTenthUsed(const TSequence &seq)
{
    qint64 last = -1;
    const TEffectList &all = seq.Effects();
    for (int i = 0; i < all.Count(); ++i) {
        const TEffect &e = *all.Items(i);
        // A timed effect's last tenth is its end minus one: start 100 with duration 20 gives 119.
        last = std::max(last, e.IsHolding() ? qint64(e.startTime()) : endOf(e) - 1);
    }
    return last;
}

} // namespace SequenceRules
