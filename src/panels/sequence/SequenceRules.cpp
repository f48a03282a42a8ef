/*
 * Answers placement questions about a TSequence without changing it: would a new effect collide
 * with the next one on its slot, which effects form a merged group, and what is the selection as
 * 1-based numbers.
 */
#include "panels/sequence/SequenceRules.h"

#include "show/TEffect.h"
#include "show/TSequence.h"

#include <algorithm>

namespace SequenceRules {

bool conflicts(const TSequence &seq, int slot, int start, int duration, bool holding)
{
    const int next = seq.NextEffect(slot, start);
    if (next == 0)
        return false;
    // The sum is taken in qint64 so start plus duration cannot overflow, and a holding effect
    // collides with any later effect on its slot.
    return holding || qint64(seq.Effect(next)->startTime()) < qint64(start) + duration;
}

QList<int> group(const TSequence &seq, int index)
{
    const TEffect *e = seq.Effect(index);
    if (!e)
        return {};
    // The address packs span*16+place: 33 gives span 2 and place 1, so the loop checks the slots
    // from device-1 to device+1.
    const int span = qMax(0, e->effectAdress() / 16);
    const int place = qMax(0, e->effectAdress() % 16);
    QList<int> members;
    for (int k = 0; k <= span; ++k) {
        const int slot = e->device() + k - place;
        if (slot < 1 || slot > 16)
            continue;
        const int member = slot == e->device() ? index : seq.EffectAt(slot, e->startTime());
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

} // namespace SequenceRules
