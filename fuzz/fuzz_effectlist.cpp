// Effect-list reader: any bytes must load or be refused without a crash, a hang or unbounded
// memory. Whatever loads must save and load back to the same effects.
#include "FuzzSupport.h"
#include "show/NameValueList.h"
#include "show/TEffect.h"
#include "show/TEffectList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > std::size_t(NameValueList::MaxFileSize))
        return 0;
    NameValueList lines;
    lines.setText(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    TEffectList list;
    if (!list.LoadFromList(lines)) {
        check(list.Count() == 0);
        return 0;
    }
    check(list.Count() <= TEffectList::MaxEffectCount);
    for (int i = 0; i < list.Count(); ++i) {
        const TEffect &e = *list.Items(i);
        check(e.KindIndex() >= 0 && e.KindIndex() < Effects::kindCount(e.deviceType()));
        check(!e.KindName().isEmpty());
    }
    if (list.Count() > 2000)
        return 0; // the round trip of a huge count only costs time

    NameValueList out;
    out.append(QStringLiteral("Version"), QLatin1String(TEffectList::FormatVersion2Tag));
    out.append(QStringLiteral("Name of Effect List"), list.Name());
    list.WriteEffects(out);
    NameValueList reread;
    reread.setText(out.text());
    TEffectList back;
    check(back.LoadFromList(reread));
    check(back.Name() == saved(list.Name()));
    check(back.Count() == list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const TEffect &a = *list.Items(i);
        const TEffect &b = *back.Items(i);
        check(b.name() == saved(a.name()));
        for (int f = TEffect::Device; f < TEffect::FieldCount; ++f)
            check(a.get(TEffect::Field(f)) == b.get(TEffect::Field(f)));
    }
    return 0;
}
