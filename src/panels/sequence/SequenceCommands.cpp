/*
 * Implements the timeline's undoable edits. Each command keeps EffectRecord copies of the effects
 * it touches and writes them back through applyTo or create. The base redo and undo empty the
 * sequence's selection, run apply or revert, then hand the page the selection stored for that
 * side. ModifyEffects overwrites effects in place by 1-based number, AddEffects appends at the end
 * and remembers where, RemoveEffects deletes by number and reinserts on undo, and
 * SetSequenceDuration swaps the length in seconds. The positions a command keeps only hold while
 * the timeline is as its other side left it, which the undo stack's alternation of redo and undo
 * provides.
 */
#include "panels/sequence/SequenceCommands.h"

#include "show/TSequence.h"

#include <algorithm>

// Copies every generic field except Name, which is taken through name(), so values[Name] stays 0.
EffectRecord EffectRecord::of(const TEffect &effect)
{
    EffectRecord r;
    r.name = effect.name();
    for (int f = 0; f < TEffect::FieldCount; ++f) {
        if (f != TEffect::Name)
            r.values[size_t(f)] = effect.get(TEffect::Field(f));
    }
    return r;
}

void EffectRecord::applyTo(TEffect &effect) const
{
    effect.setName(name);
    // The kind first: its fix-up of Open and Close is then overwritten by the recorded values.
    effect.set(TEffect::EffectKind, values[TEffect::EffectKind]);
    // Name was written by setName and the kind was written first, so both are skipped here.
    for (int f = 0; f < TEffect::FieldCount; ++f) {
        if (f != TEffect::Name && f != TEffect::EffectKind)
            effect.set(TEffect::Field(f), values[size_t(f)]);
    }
}

// The new effect belongs to the caller; every use here passes it straight to the effect list's Add
// or Insert.
TEffect *EffectRecord::create() const
{
    auto *e = new TEffect;
    applyTo(*e);
    return e;
}

// --- base ----------------------------------------------------------------------------------------

SequenceCommand::SequenceCommand(SequenceDocument &doc, const QString &text,
                                 QList<int> selectionBefore, QList<int> selectionAfter)
    : QUndoCommand(text), m_doc(doc), m_before(std::move(selectionBefore)),
      m_after(std::move(selectionAfter))
{}

void SequenceCommand::redo()
{
    // The selection refers to effects that may go: empty it before the timeline changes.
    m_doc.sequence().ClearSelection();
    apply();
    // The page is told after apply, so the stored 1-based numbers refer to the edited timeline.
    m_doc.timelineChanged(m_after);
}

void SequenceCommand::undo()
{
    m_doc.sequence().ClearSelection();
    revert();
    m_doc.timelineChanged(m_before);
}

// --- modify --------------------------------------------------------------------------------------

ModifyEffects::ModifyEffects(SequenceDocument &doc, const QString &text, QList<Change> changes,
                             QList<int> selectionBefore, QList<int> selectionAfter)
    : SequenceCommand(doc, text, std::move(selectionBefore), std::move(selectionAfter)),
      m_changes(std::move(changes))
{}

void ModifyEffects::apply()
{
    for (const Change &c : m_changes) {
        // A number the sequence no longer has is skipped instead of failing the whole command.
        if (TEffect *e = m_doc.sequence().Effect(c.index))
            c.after.applyTo(*e);
    }
}

void ModifyEffects::revert()
{
    for (const Change &c : m_changes) {
        if (TEffect *e = m_doc.sequence().Effect(c.index))
            c.before.applyTo(*e);
    }
}

// --- add -----------------------------------------------------------------------------------------

AddEffects::AddEffects(SequenceDocument &doc, const QString &text, QList<EffectRecord> added,
                       QList<int> selectionBefore, QList<int> selectionAfter)
    : SequenceCommand(doc, text, std::move(selectionBefore), std::move(selectionAfter)),
      m_added(std::move(added))
{}

void AddEffects::apply()
{
    TEffectList &effects = m_doc.sequence().Effects();
    // 1-based number of the first appended effect, recomputed on every redo: with 5 effects the
    // records become 6, 7 and so on.
    m_firstIndex = effects.Count() + 1;
    for (const EffectRecord &r : m_added)
        effects.Add(r.create());
}

void AddEffects::revert()
{
    TEffectList &effects = m_doc.sequence().Effects();
    // Deletes from the last appended back to the first; position turns the 1-based number into the
    // list's 0-based slot (first 6, i = 1 gives slot 6, the seventh effect). Slots already gone
    // are skipped by the bound check.
    for (int i = int(m_added.size()) - 1; i >= 0; --i) {
        const int position = m_firstIndex - 1 + i;
        if (position < effects.Count())
            effects.Delete(position);
    }
}

// --- remove --------------------------------------------------------------------------------------

RemoveEffects::RemoveEffects(SequenceDocument &doc, const QString &text, const QList<int> &indices,
                             QList<int> selectionBefore, QList<int> selectionAfter)
    : SequenceCommand(doc, text, std::move(selectionBefore), std::move(selectionAfter))
{
    // Sorted, distinct numbers, with numbers that have no effect left out, so undo reinserts
    // exactly what was deleted.
    QList<int> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int index : sorted) {
        if (const TEffect *e = doc.sequence().Effect(index))
            m_removed.append({index, EffectRecord::of(*e)});
    }
}

void RemoveEffects::apply()
{
    TSequence &seq = m_doc.sequence();
    // Backwards, so deleting a later effect never shifts the number of an earlier one still to
    // delete.
    for (auto it = m_removed.crbegin(); it != m_removed.crend(); ++it)
        seq.DeleteEffect(it->first);
}

void RemoveEffects::revert()
{
    TEffectList &effects = m_doc.sequence().Effects();
    // Ascending, so each effect lands in its old 0-based slot with every earlier one already back:
    // removing 2 and 4 of five, undo inserts at 1, then at 3.
    for (const auto &[index, record] : m_removed)
        effects.Insert(index - 1, record.create());
}

// --- duration ------------------------------------------------------------------------------------

SetSequenceDuration::SetSequenceDuration(SequenceDocument &doc, int before, int after,
                                         QList<int> selection)
    : SequenceCommand(doc, QStringLiteral("Duration"), selection, selection),
      m_beforeSeconds(before), m_afterSeconds(after)
{}

bool SetSequenceDuration::mergeWith(const QUndoCommand *other)
{
    // The undo stack only offers commands with the same id (1) to merge, so the cast holds; the
    // merged step keeps the first before value and takes the latest after value.
    const auto *o = static_cast<const SetSequenceDuration *>(other);
    m_afterSeconds = o->m_afterSeconds;
    return true;
}

void SetSequenceDuration::apply()
{
    m_doc.sequence().setDuration(m_afterSeconds);
}

void SetSequenceDuration::revert()
{
    m_doc.sequence().setDuration(m_beforeSeconds);
}
