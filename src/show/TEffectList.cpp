/*
 * Holds a sequence of TEffect pointers and converts it to and from the effect-list format: a
 * Version line, a list name line, a count line, then for each effect a name line and one "<n>
 * <word>=<value>" line per integer field. The ownership flag set at construction decides whether
 * Delete, Clear and the destructor free effects; Extract and TakeAll never do. Loading goes
 * LoadFromFile, then LoadFromList for the header, then ReadEffects to build new effects.
 */
#include "show/TEffectList.h"

#include "show/NameValueList.h"
#include "show/TEffect.h"

#include <array>
#include <limits>

namespace {

// Pairs the word written after the effect number with the field it fills; the words are the file's
// own names and must stay exactly as spelled. The 32 entries of Keys cover each integer field
// once.
struct FileKey
{
    QStringView word;
    TEffect::Field field;
};

// The numbered lines of one effect, in the order they are written. Reading uses the same
// order: Device Type comes before Effect Type because the kind mapping depends on the family,
// and Effect Type before Open and Close so that the file's animations win over the fix-up.
constexpr std::array<FileKey, 32> Keys{{
    {u"Device", TEffect::Device},
    {u"Device Type", TEffect::DeviceType},
    {u"Effect Type", TEffect::EffectKind},
    {u"Preview Chanel", TEffect::PreviewChannel},
    {u"Start Time", TEffect::StartTime},
    {u"Duration Time", TEffect::Duration},
    {u"Effect Adress", TEffect::EffectAdress},
    {u"Detach", TEffect::Detach},
    {u"Pip Hpos", TEffect::PipHpos},
    {u"Pip Vpos", TEffect::PipVpos},
    {u"Pip Size", TEffect::PipSize},
    {u"Pip H Size", TEffect::PipHSize},
    {u"Pip Hmp", TEffect::PipHmp},
    {u"Pip Vmp", TEffect::PipVmp},
    {u"Pip Hms", TEffect::PipHms},
    {u"Pip Vms", TEffect::PipVms},
    {u"Option", TEffect::Option},
    {u"Param I", TEffect::ParamI},
    {u"Param J", TEffect::ParamJ},
    {u"Param S", TEffect::ParamS},
    {u"Param K", TEffect::ParamK},
    {u"Param L", TEffect::ParamL},
    {u"Param M", TEffect::ParamM},
    {u"Param N", TEffect::ParamN},
    {u"Param O", TEffect::ParamO},
    {u"Param P", TEffect::ParamP},
    {u"Param Q", TEffect::ParamQ},
    {u"Param R", TEffect::ParamR},
    {u"Open", TEffect::Open},
    {u"Close", TEffect::Close},
    {u"Open Duration", TEffect::OpenDuration},
    {u"Close Duration", TEffect::CloseDuration},
}};

bool isVersion2Only(TEffect::Field f)
{
    // ParamK through ParamR in enum order, eight fields; ParamS lies after ParamR and is read in
    // every version.
    return f >= TEffect::ParamK && f <= TEffect::ParamR;
}

// "12 " for effect 12.
QString prefix(int number)
{
    return QString::number(number) + QLatin1Char(' ');
}

// The highest effect number any line of the list names ("<n> <word>=..."). Effects above it
// have no lines, so they are created at their defaults without looking anything up.
int highestNumberedLine(const NameValueList &lines, int limit)
{
    int highest = 0;
    for (int i = 0; i < lines.count(); ++i) {
        const QStringView line = lines.view(i);
        qsizetype digits = 0;
        int n = 0;
        // At most seven digits are read, so n stays below ten million and cannot overflow; a
        // longer run of digits fails the space test below and the line is skipped.
        for (; digits < line.size() && digits < 7; ++digits) {
            const char16_t c = line[digits].unicode();
            if (c < u'0' || c > u'9')
                break;
            n = n * 10 + (c - u'0');
        }
        // "12 Device=3" counts as 12; "Version=..." has no leading digits, and a line that is only
        // digits has nothing after them.
        if (digits == 0 || digits >= line.size() || line[digits] != u' ')
            continue;
        if (n > highest)
            highest = qMin(n, limit);
    }
    return highest;
}

} // namespace

TEffectList::TEffectList(Ownership ownership)
    : m_name(QStringLiteral("No Name")), m_fileName(QStringLiteral("No Name")),
      m_owns(ownership == OwnsEffects)
{}

TEffectList::~TEffectList()
{
    Clear();
}

int TEffectList::IndexOf(const TEffect *effect) const
{
    return int(m_items.indexOf(const_cast<TEffect *>(effect)));
}

int TEffectList::Add(TEffect *effect)
{
    m_items.append(effect);
    return Count() - 1;
}

void TEffectList::Insert(int index, TEffect *effect)
{
    m_items.insert(index, effect);
}

void TEffectList::Delete(int index)
{
    TEffect *effect = m_items.takeAt(index);
    if (m_owns)
        delete effect;
}

TEffect *TEffectList::Extract(int index)
{
    // Hands the pointer to the caller without freeing it, even in an owning list.
    return m_items.takeAt(index);
}

void TEffectList::Move(int from, int to)
{
    m_items.move(from, to);
}

void TEffectList::TakeAll(TEffectList &source)
{
    // Without this guard, appending the list to itself and then clearing the source would empty
    // it.
    if (&source == this)
        return;
    m_items.append(source.m_items);
    source.m_items.clear();
}

void TEffectList::Clear()
{
    // Effects are freed before the pointers are dropped, and only by an owning list.
    if (m_owns)
        qDeleteAll(m_items);
    m_items.clear();
}

QString TEffectList::InvalidFileMessage(const QString &path)
{
    return path + QStringLiteral(" Not a valid effect file");
}

void TEffectList::WriteEffects(NameValueList &lines) const
{
    lines.append(QStringLiteral("Number of effect"), QString::number(Count()));
    for (int i = 0; i < Count(); ++i) {
        const TEffect &effect = *m_items.at(i);
        // Effects are numbered from 1 in list order, so the second effect's lines read "2 Effect
        // Name", "2 Device" and so on.
        const QString number = prefix(i + 1);
        lines.append(number + QStringLiteral("Effect Name"), effect.name());
        for (const FileKey &key : Keys) {
            // The file holds the kind's catalogue index, not the internal code.
            const int value =
                key.field == TEffect::EffectKind ? effect.KindIndex() : effect.get(key.field);
            lines.append(QString(number).append(key.word), QString::number(value));
        }
    }
}

bool TEffectList::ReadEffects(const NameValueList &lines, int version)
{
    // The effects read are new: a list that only refers to effects would leave them unowned.
    if (!m_owns)
        return false;
    int at = lines.indexOfName(QStringLiteral("Number of effect"));
    if (at < 0)
        at = lines.indexOfName(QStringLiteral("Nombre d'effet"));
    if (at < 0)
        return true;
    const std::optional<int> count = NameValueList::parseInt(lines.valueAt(at));
    // Failing here leaves the list untouched, since nothing has been added yet.
    if (!count || *count < 0 || *count > MaxEffectCount)
        return false;

    const int described = highestNumberedLine(lines, *count);
    m_items.reserve(m_items.size() + *count);
    QString name; // "<i> <key word>", rebuilt in place for every lookup
    for (int i = 1; i <= *count; ++i) {
        auto *effect = new TEffect;
        name = prefix(i);
        const qsizetype numberLength = name.size();
        name += QLatin1String("Effect Name");
        // An effect beyond the described range, or one without a name line, gets an empty name
        // rather than the constructor's default.
        effect->setName(i <= described ? lines.value(name) : QString());
        for (const FileKey &key : Keys) {
            if (i > described)
                break;
            // Version-1 files keep the defaults for ParamK to ParamR even when such lines exist.
            if (version < Effects::FormatVersion2 && isVersion2Only(key.field))
                continue;
            name.truncate(numberLength);
            name += key.word;
            const std::optional<int> value = lines.intValue(QStringView(name));
            // A missing or non-numeric line leaves the field at its default.
            if (!value)
                continue;
            if (key.field == TEffect::EffectKind) {
                // The file holds a catalogue index; KindFromIndex maps it to the internal code
                // using the Device Type read earlier and the file's version, and the Open and
                // Close keys read later overwrite the fix-up.
                effect->setEffectKind(effect->KindFromIndex(*value, version));
            } else if (TEffect::isByteField(key.field) &&
                       (*value < 0 || *value > std::numeric_limits<quint8>::max())) {
                // Does not fit the byte field: as unreadable as a value that does not parse.
                continue;
            } else {
                effect->set(key.field, *value);
            }
        }
        m_items.append(effect);
    }
    return true;
}

bool TEffectList::LoadFromList(const NameValueList &lines)
{
    Clear();
    m_version = lines.value(QStringLiteral("Version"));
    m_name = lines.value(QStringLiteral("Name of Effect List"));
    if (m_name.isEmpty())
        return false;
    int version = 0;
    // Only an exact tag match is accepted; any other Version text rejects the file.
    if (m_version == QLatin1String(FormatVersion2Tag))
        version = Effects::FormatVersion2;
    else if (m_version == QLatin1String(FormatVersion1Tag))
        version = Effects::FormatVersion1;
    else
        return false;
    if (!ReadEffects(lines, version)) {
        Clear();
        return false;
    }
    return true;
}

bool TEffectList::LoadFromFile(QString *error)
{
    // Cleared first so that a failed load leaves an empty list.
    Clear();
    NameValueList lines;
    if (!lines.loadFromFile(m_fileName, error))
        return false;
    if (!LoadFromList(lines)) {
        if (error)
            *error = InvalidFileMessage(m_fileName);
        return false;
    }
    return true;
}

bool TEffectList::SaveToFile(QString *error) const
{
    if (m_fileName.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file name given");
        return false;
    }
    NameValueList lines;
    // Always written as FormatVersion2Tag, whatever version was loaded.
    lines.append(QStringLiteral("Version"), QLatin1String(FormatVersion2Tag));
    lines.append(QStringLiteral("Name of Effect List"), m_name);
    WriteEffects(lines);
    return lines.saveToFile(m_fileName, error);
}
