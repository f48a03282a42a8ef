/*
 * Holds a timeline as an owning effect list plus a selection that only points into it, and answers
 * timeline queries by scanning the effects linearly by 1-based position, with 0 meaning none. Ends
 * are summed through endOf in 64 bits and clamped back to int only where an int must be returned.
 * Deleting and clearing effects drop them from the selection first, and loading reads into a
 * separate list before swapping it in, so the selection never points at a freed effect. The
 * version tag of a file selects the rules the effect reader applies.
 */
#include "show/TSequence.h"

#include "show/NameValueList.h"
#include "show/TEffect.h"

#include <algorithm>
#include <limits>

namespace {

// Times are summed in 64 bits: a damaged file may hold any 32-bit start and duration.
qint64 endOf(const TEffect &e)
{
    // An end is start plus duration: an effect starting at 20 with duration 10 ends at 30 and
    // covers tenths 20 to 29.
    return qint64(e.startTime()) + e.duration();
}

} // namespace

// The name and the file name both start as "No Name".
TSequence::TSequence() : m_name(QStringLiteral("No Name")), m_fileName(QStringLiteral("No Name")) {}

TEffect *TSequence::Effect(int i) const
{
    // Position i maps to list index i - 1, so positions run from 1 to Count().
    return i >= 1 && i <= m_effects.Count() ? m_effects.Items(i - 1) : nullptr;
}

void TSequence::DeleteEffect(int i)
{
    if (!Effect(i))
        return;
    // The selection holds a raw pointer to this effect, and Delete on the owning list frees it, so
    // the effect must leave the selection first.
    Unselect(i);
    m_effects.Delete(i - 1);
}

void TSequence::ClearEffects()
{
    // The selection is emptied first for the same reason: m_effects.Clear deletes the effects it
    // refers to.
    m_selection.Clear();
    m_effects.Clear();
}

void TSequence::Assign(const TSequence &source)
{
    m_name = source.m_name;
    m_duration = source.m_duration;
    m_fileName = source.m_fileName;
    // Counted first: assigning a sequence to itself doubles it instead of running forever.
    const int count = source.m_effects.Count();
    for (int i = 0; i < count; ++i) {
        auto *copy = new TEffect;
        // Each copy is a new effect owned by this sequence's list; the source's effects are never
        // shared.
        copy->Assign(*source.m_effects.Items(i));
        m_effects.Add(copy);
    }
}

QString TSequence::InvalidFileMessage(const QString &path)
{
    return path + QStringLiteral(" Not a valid sequence file");
}

bool TSequence::SaveToFile(QString *error) const
{
    if (m_fileName.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file name given");
        return false;
    }
    NameValueList lines;
    lines.append(QStringLiteral("Version"), QLatin1String(TEffectList::FormatVersion2Tag));
    lines.append(QStringLiteral("Name of Sequence"), m_name);
    // The duration is written in seconds, not in tenths.
    lines.append(QStringLiteral("Duration of Sequence"), QString::number(m_duration));
    m_effects.WriteEffects(lines);
    return lines.saveToFile(m_fileName, error);
}

bool TSequence::LoadFromList(const NameValueList &lines)
{
    m_version = lines.value(QStringLiteral("Version"));
    m_name = lines.value(QStringLiteral("Name of Sequence"));
    // A missing name fails before anything is changed.
    if (m_name.isEmpty())
        return false;
    int version = 0;
    if (m_version == QLatin1String(TEffectList::FormatVersion2Tag))
        version = Effects::FormatVersion2;
    else if (m_version == QLatin1String(TEffectList::FormatVersion1Tag))
        version = Effects::FormatVersion1;
    else
        return false;
    // Read aside first, so that a damaged effect count leaves the timeline as it was.
    TEffectList read;
    if (!read.ReadEffects(lines, version))
        return false;
    // A missing or non-numeric duration becomes 0.
    m_duration = lines.intValue(QStringLiteral("Duration of Sequence")).value_or(0);
    // ClearEffects also empties the selection before TakeAll moves the newly read effects in.
    ClearEffects();
    m_effects.TakeAll(read);
    return true;
}

bool TSequence::LoadFromFile(QString *error)
{
    NameValueList lines;
    // On a read failure `error` keeps what loadFromFile reported; only a content failure replaces
    // it with InvalidFileMessage.
    if (!lines.loadFromFile(m_fileName, error))
        return false;
    if (!LoadFromList(lines)) {
        if (error)
            *error = InvalidFileMessage(m_fileName);
        return false;
    }
    return true;
}

int TSequence::EffectAt(int s, int t) const
{
    // The scan runs from the last position down, so when effects on a slot overlap, the one later
    // in the list wins.
    for (int i = m_effects.Count(); i >= 1; --i) {
        const TEffect &e = *m_effects.Items(i - 1);
        if (e.device() == s && e.startTime() <= t && (e.IsHolding() || t < endOf(e)))
            return i;
    }
    return 0;
}

int TSequence::FirstEffect(int s) const
{
    // Starting from the smallest int means no start time is excluded by t.
    return NextEffect(s, std::numeric_limits<int>::min());
}

int TSequence::NextEffect(int s, int t) const
{
    int found = 0;
    for (int i = 1; i <= m_effects.Count(); ++i) {
        const TEffect &e = *m_effects.Items(i - 1);
        // With a Duration of 10 seconds, endTenths is 100, so an effect starting at tenth 100 or
        // later lies past the end and is skipped.
        if (e.device() != s || e.startTime() < t || e.startTime() >= endTenths())
            continue;
        // The strict comparison keeps the earliest list position among effects with equal starts.
        if (!found || e.startTime() < Effect(found)->startTime())
            found = i;
    }
    return found;
}

int TSequence::PreviousEffect(int s, int t) const
{
    int found = 0;
    // Because latest starts at 0, an effect ending at 0 or earlier is never found.
    qint64 latest = 0;
    for (int i = 1; i <= m_effects.Count(); ++i) {
        const TEffect &e = *m_effects.Items(i - 1);
        if (e.device() != s || e.startTime() >= t)
            continue;
        if (endOf(e) > latest) {
            latest = endOf(e);
            found = i;
        }
    }
    return found;
}

int TSequence::LastEffect() const
{
    int found = 0;
    for (int i = 1; i <= m_effects.Count(); ++i) {
        // The strict comparison keeps the first effect in list order when several share the latest
        // end.
        if (!found || endOf(*Effect(i)) > endOf(*Effect(found)))
            found = i;
    }
    return found;
}

int TSequence::EndTime() const
{
    const TEffect *last = Effect(LastEffect());
    if (!last)
        return 0;
    // A holding effect has no end of its own, so its start counts as the timeline's end.
    if (last->IsHolding())
        return last->startTime();
    // Clamped: the last tenth of a damaged effect may lie beyond the int range.
    return int(std::clamp<qint64>(endOf(*last) - 1, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

void TSequence::Select(int i)
{
    TEffect *e = Effect(i);
    // An effect already selected is not added twice; position 0 or a position out of range is
    // ignored.
    if (e && m_selection.IndexOf(e) < 0)
        m_selection.Add(e);
}

void TSequence::Unselect(int i)
{
    // Only an effect that is actually in the selection is removed, and removing it from the
    // referring list does not delete it.
    const int at = m_selection.IndexOf(Effect(i));
    if (Effect(i) && at >= 0)
        m_selection.Delete(at);
}

bool TSequence::IsSelected(int i) const
{
    const TEffect *e = Effect(i);
    return e && m_selection.IndexOf(e) >= 0;
}

void TSequence::SortSelection()
{
    // Exchange sort on neighbours: stable, and selections are a handful of effects.
    for (int end = m_selection.Count() - 1; end > 0; --end) {
        // Move(j, j + 1) swaps neighbours; effects on equal slots are never swapped, which keeps
        // their relative order.
        for (int j = 0; j < end; ++j) {
            if (m_selection.Items(j)->device() > m_selection.Items(j + 1)->device())
                m_selection.Move(j, j + 1);
        }
    }
}

int TSequence::SelectionStart() const
{
    // The start, duration and holding state are read from the first selected effect, which after
    // SortSelection is one on the lowest slot; an empty selection reports duration 10.
    return m_selection.Count() ? m_selection.Items(0)->startTime() : 0;
}

int TSequence::SelectionDuration() const
{
    return m_selection.Count() ? m_selection.Items(0)->duration() : 10;
}

bool TSequence::SelectionHolding() const
{
    return m_selection.Count() && m_selection.Items(0)->IsHolding();
}

void TSequence::SetSelectionStart(int t)
{
    // Every selected effect receives the same start, whatever its start was before.
    for (int j = 0; j < m_selection.Count(); ++j)
        m_selection.Items(j)->setStartTime(t);
}

void TSequence::SetSelectionDuration(int d)
{
    for (int j = 0; j < m_selection.Count(); ++j)
        m_selection.Items(j)->setDuration(d);
}

int TSequence::NextAfterSelection() const
{
    int found = 0;
    for (int j = 0; j < m_selection.Count(); ++j) {
        const TEffect &sel = *m_selection.Items(j);
        // Each selected effect's end, clamped into int, is where the search on its own slot
        // begins; the earliest-starting result across all slots wins.
        const auto from = int(std::clamp<qint64>(endOf(sel), std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
        const int next = NextEffect(sel.device(), from);
        if (next && (!found || Effect(next)->startTime() < Effect(found)->startTime()))
            found = next;
    }
    return found;
}

int TSequence::PreviousBeforeSelection() const
{
    int found = 0;
    for (int j = 0; j < m_selection.Count(); ++j) {
        const TEffect &sel = *m_selection.Items(j);
        const int previous = PreviousEffect(sel.device(), sel.startTime());
        // Among the effects found before each selected one, the one ending last wins, and ties
        // keep the one found first.
        if (previous && (!found || endOf(*Effect(previous)) > endOf(*Effect(found))))
            found = previous;
    }
    return found;
}

bool TSequence::SameTiming(const TEffect &a, const TEffect &b)
{
    // The device slot is not compared, so effects on different slots can have the same timing.
    return a.deviceType() == b.deviceType() && a.effectKind() == b.effectKind() &&
           a.duration() == b.duration() && a.startTime() == b.startTime();
}
