#pragma once

#include "show/TEffect.h"

#include <QList>
#include <QString>
#include <QUndoCommand>

#include <array>

class TSequence;

// The editor's timeline edits as undoable commands. Each command keeps the effects it touches
// as plain records (every field and the name), so undoing restores the timeline exactly as it
// was and saving it again gives the same file.

// Everything of one effect, by value.
struct EffectRecord
{
    QString name;
    std::array<int, TEffect::FieldCount> values{};

    static EffectRecord of(const TEffect &effect);
    // Writes every field into `effect` (the kind through the plain setter, so no animation
    // fix-up overrides the recorded Open and Close).
    void applyTo(TEffect &effect) const;
    TEffect *create() const;
    bool operator==(const EffectRecord &other) const = default;
};

// What the commands edit: the page's sequence, and the page told after every change which
// effects are selected now (1-based numbers).
class SequenceDocument
{
public:
    virtual ~SequenceDocument() = default;
    virtual TSequence &sequence() = 0;
    virtual void timelineChanged(const QList<int> &selection) = 0;
};

// The base of every edit: restores the selection that went with each side.
class SequenceCommand : public QUndoCommand
{
public:
    SequenceCommand(SequenceDocument &doc, const QString &text, QList<int> selectionBefore,
                    QList<int> selectionAfter);

    void undo() final;
    void redo() final;

protected:
    virtual void apply() = 0;
    virtual void revert() = 0;
    SequenceDocument &m_doc;

private:
    QList<int> m_before;
    QList<int> m_after;
};

// Changes the content of existing effects (move, stretch, extend, split, edit, the first effect
// of a paste). Redo is idempotent, so an edit already shown while the mouse moved is pushed as
// it stands.
class ModifyEffects : public SequenceCommand
{
public:
    struct Change
    {
        int index; // 1-based
        EffectRecord before;
        EffectRecord after;
    };
    ModifyEffects(SequenceDocument &doc, const QString &text, QList<Change> changes,
                  QList<int> selectionBefore, QList<int> selectionAfter);
    int count() const { return int(m_changes.size()); }

protected:
    void apply() override;
    void revert() override;

private:
    QList<Change> m_changes;
};

// Appends effects at the end of the timeline (create, drop, the rest of a paste).
class AddEffects : public SequenceCommand
{
public:
    AddEffects(SequenceDocument &doc, const QString &text, QList<EffectRecord> added,
               QList<int> selectionBefore, QList<int> selectionAfter);

protected:
    void apply() override;
    void revert() override;

private:
    QList<EffectRecord> m_added;
    int m_firstIndex = 0;
};

// Deletes effects (erase, cut, erase all) and puts them back at their places on undo.
class RemoveEffects : public SequenceCommand
{
public:
    RemoveEffects(SequenceDocument &doc, const QString &text, const QList<int> &indices,
                  QList<int> selectionBefore, QList<int> selectionAfter);

protected:
    void apply() override;
    void revert() override;

private:
    QList<QPair<int, EffectRecord>> m_removed; // ascending positions
};

// The sequence's length in seconds; successive changes of the box merge into one step.
class SetSequenceDuration : public SequenceCommand
{
public:
    SetSequenceDuration(SequenceDocument &doc, int before, int after, QList<int> selection);
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void apply() override;
    void revert() override;

private:
    int m_beforeSeconds;
    int m_afterSeconds;
};
