#pragma once

#include "show/TEffectList.h"

#include <QString>

class NameValueList;
class TEffect;

// A timeline of effects (*.seq): every effect sits on its device slot from its start time for
// its duration, in tenths of a second; the sequence lasts Duration seconds. Effects are named
// by their 1-based position in Effects(); 0 means none. The selection is the group of effects
// the editor works on; it refers to effects of Effects() and never owns them.
class TSequence
{
public:
    TSequence();
    TSequence(const TSequence &) = delete;
    TSequence &operator=(const TSequence &) = delete;

    const QString &Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    int Duration() const { return m_duration; }
    void setDuration(int seconds) { m_duration = seconds; }
    const QString &FileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    const QString &Version() const { return m_version; }

    TEffectList &Effects() { return m_effects; }
    const TEffectList &Effects() const { return m_effects; }
    const TEffectList &Selection() const { return m_selection; }
    // The effect at a 1-based position, or nullptr for 0 / out of range.
    TEffect *Effect(int i) const;
    // Removes effect i from the timeline (and from the selection first, so that the selection
    // never refers to a deleted effect).
    void DeleteEffect(int i);
    void ClearEffects();

    // Copies Name, Duration and FileName and appends a copy of every source effect (copies keep
    // the name "No Name"). The selection is not copied; existing effects stay.
    void Assign(const TSequence &source);

    // False, with the reason in `error`, when FileName is empty or the save fails.
    bool SaveToFile(QString *error = nullptr) const;
    // False when the file cannot be read, has no name, an unknown version tag or a damaged
    // effect count; the effects are then left as they were. Replacing the effects also clears
    // the selection, whose effects no longer exist.
    bool LoadFromFile(QString *error = nullptr);
    bool LoadFromList(const NameValueList &lines);
    static QString InvalidFileMessage(const QString &path);

    // --- timeline queries: slot s, time t in tenths ----------------------------------------
    // The last effect in list order of slot s covering t (a holding effect covers every t from
    // its start).
    int EffectAt(int s, int t) const;
    // The earliest-starting effect of slot s that starts before the end of the sequence.
    int FirstEffect(int s) const;
    // The earliest-starting effect of slot s starting at t or later, before the end.
    int NextEffect(int s, int t) const;
    // Of the effects of slot s starting before t, the one ending last (end > 0).
    int PreviousEffect(int s, int t) const;
    // The effect ending last on the whole timeline; 0 when it is empty.
    int LastEffect() const;
    // The last tenth the timeline uses: LastEffect's start when it holds, else its last tenth.
    int EndTime() const;

    // --- selection --------------------------------------------------------------------------
    void Select(int i);
    void Unselect(int i);
    void ClearSelection() { m_selection.Clear(); }
    bool IsSelected(int i) const;
    // Orders the selection by device slot, keeping the order of equal slots.
    void SortSelection();
    int SelectionStart() const;
    int SelectionDuration() const;
    bool SelectionHolding() const;
    void SetSelectionStart(int t);
    void SetSelectionDuration(int d);
    int NextAfterSelection() const;
    int PreviousBeforeSelection() const;

    // Same family, kind, duration and start time.
    static bool SameTiming(const TEffect &a, const TEffect &b);

private:
    qint64 endTenths() const { return qint64(m_duration) * 10; }

    QString m_name;
    int m_duration = 10;
    QString m_fileName;
    QString m_version;
    TEffectList m_effects{TEffectList::OwnsEffects};
    TEffectList m_selection{TEffectList::RefersToEffects};
};
