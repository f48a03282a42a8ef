/*
 * Packs one effect into drag data and reads it back: encode writes a one-effect list plus source
 * and index lines as one text payload under Format, and decode and carries both require a known
 * source line first.
 */
#include "panels/screens/EffectMime.h"

#include "show/NameValueList.h"
#include "show/TEffect.h"
#include "show/TEffectList.h"

#include <QMimeData>

namespace EffectMime {

namespace {

const QString SourceKey = QStringLiteral("Drag Source");
const QString IndexKey = QStringLiteral("Drag Index");

QString sourceName(Source source)
{
    return source == Source::Box ? QStringLiteral("box") : QStringLiteral("screen");
}

// A missing or unknown name gives nothing, so data from elsewhere never passes as an effect drag.
std::optional<Source> sourceOf(const NameValueList &lines)
{
    const QString name = lines.value(SourceKey);
    for (Source s : {Source::Box, Source::Screen}) {
        if (name == sourceName(s))
            return s;
    }
    return std::nullopt;
}

// Null data or data in another format gives empty lines, and so no source.
NameValueList linesOf(const QMimeData *data)
{
    NameValueList lines;
    if (data && data->hasFormat(QLatin1String(Format)))
        lines.setText(data->data(QLatin1String(Format)));
    return lines;
}

} // namespace

QMimeData *encode(const TEffect &effect, Source source, int index)
{
    TEffectList one;
    auto *copy = new TEffect;
    // Assign keeps the target's own name, so the name is copied separately.
    copy->Assign(effect);
    copy->setName(effect.name());
    one.Add(copy);
    NameValueList lines;
    lines.append(SourceKey, sourceName(source));
    lines.append(IndexKey, QString::number(index));
    one.WriteEffects(lines);
    auto *data = new QMimeData;
    data->setData(QLatin1String(Format), lines.text());
    data->setText(effect.name());
    return data;
}

std::optional<Dragged> decode(const QMimeData *data)
{
    const NameValueList lines = linesOf(data);
    const std::optional<Source> source = sourceOf(lines);
    if (!source)
        return std::nullopt;
    TEffectList read;
    // Exactly one effect must come back; a payload with none or several is refused.
    if (!read.ReadEffects(lines, Effects::FormatVersion2) || read.Count() != 1)
        return std::nullopt;
    Dragged d;
    d.effect.reset(read.Extract(0));
    d.source = *source;
    // A missing or unreadable index reads as -1.
    d.index = lines.intValue(IndexKey).value_or(-1);
    return d;
}

bool carries(const QMimeData *data, Source source)
{
    return sourceOf(linesOf(data)) == source;
}

} // namespace EffectMime
