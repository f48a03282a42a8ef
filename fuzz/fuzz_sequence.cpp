// Sequence reader: any bytes must load or be refused without a crash, a hang or unbounded
// memory, leaving the previous timeline in place when refused. Whatever loads must save and load
// back to the same timeline, and every timeline query and selection operation must stay within
// the timeline whatever the times (sums of 32-bit times are checked by UBSan).
#include "FuzzSupport.h"
#include "show/NameValueList.h"
#include "show/TEffect.h"
#include "show/TSequence.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

void checkIndex(const TSequence &seq, int i)
{
    check(i >= 0 && i <= seq.Effects().Count());
}

void exerciseQueries(TSequence &seq)
{
    const int count = seq.Effects().Count();
    QList<int> times{0, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    QList<int> slots{0, 1, 16};
    // A handful of slots and times from the first effects: each query walks the whole timeline.
    for (int i = 1; i <= qMin(count, 12); ++i) {
        const TEffect &e = *seq.Effect(i);
        times << e.startTime()
              << int(std::clamp<qint64>(qint64(e.startTime()) + e.duration(),
                                        std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
        slots << e.device();
    }
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    for (int s : slots) {
        checkIndex(seq, seq.FirstEffect(s));
        for (int t : times) {
            checkIndex(seq, seq.EffectAt(s, t));
            checkIndex(seq, seq.NextEffect(s, t));
            checkIndex(seq, seq.PreviousEffect(s, t));
        }
    }
    checkIndex(seq, seq.LastEffect());
    (void)seq.EndTime();
    for (int i = 1; i <= qMin(count, 8); ++i)
        seq.Select(i);
    seq.SortSelection();
    checkIndex(seq, seq.NextAfterSelection());
    checkIndex(seq, seq.PreviousBeforeSelection());
    (void)seq.SelectionStart();
    (void)seq.SelectionHolding();
    if (count > 0)
        seq.DeleteEffect(1);
    seq.ClearSelection();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > std::size_t(NameValueList::MaxFileSize))
        return 0;
    NameValueList lines;
    lines.setText(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    TSequence seq;
    seq.Effects().Add(new TEffect); // the timeline a refused file must leave alone
    seq.Select(1);
    if (!seq.LoadFromList(lines)) {
        check(seq.Effects().Count() == 1 && seq.Selection().Count() == 1);
        return 0;
    }
    check(seq.Selection().Count() == 0);
    const int count = seq.Effects().Count();
    check(count <= TEffectList::MaxEffectCount);

    if (count <= 2000) {
        NameValueList out;
        out.append(QStringLiteral("Version"), QLatin1String(TEffectList::FormatVersion2Tag));
        out.append(QStringLiteral("Name of Sequence"), seq.Name());
        out.append(QStringLiteral("Duration of Sequence"), QString::number(seq.Duration()));
        seq.Effects().WriteEffects(out);
        NameValueList reread;
        reread.setText(out.text());
        TSequence back;
        check(back.LoadFromList(reread));
        check(back.Name() == saved(seq.Name()) && back.Duration() == seq.Duration());
        check(back.Effects().Count() == count);
        for (int i = 1; i <= count; ++i) {
            check(back.Effect(i)->name() == saved(seq.Effect(i)->name()));
            for (int f = TEffect::Device; f < TEffect::FieldCount; ++f)
                check(back.Effect(i)->get(TEffect::Field(f)) ==
                      seq.Effect(i)->get(TEffect::Field(f)));
        }
    }
    exerciseQueries(seq);
    return 0;
}
