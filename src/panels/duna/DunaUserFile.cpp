/*
 * Maps the panel's customisation keys to the three name arrays and handles the single-line
 * logo-rate file. Keys 1..8 are inputs, 9..16 are audio and 17..26 are slots. setValue and value
 * route a key by range, keyName gives its stored name, and toList, fromList and applyDefaults all
 * go through these three. DunaLogoRate reads and repairs its file, and estimate and learned
 * convert between ticks and that rate in opposite directions.
 */
#include "panels/duna/DunaUserFile.h"

#include <limits>

namespace {

constexpr auto LabelName = "CallNameInputAudio"; // + 1 .. 16
constexpr auto SlotName = "FrAndLo";             // + 17 .. 26
// Eight inputs plus eight audio plus one makes 17. Slot n sits at key 17 + n, so "None" is 17 and
// "Logo 8" is 26.
constexpr int FirstSlotKey = DunaCustomisation::InputCount + DunaCustomisation::AudioCount + 1;

} // namespace

std::array<QString, DunaCustomisation::InputCount> DunaCustomisation::defaultInputLabels()
{
    std::array<QString, InputCount> labels;
    for (int i = 0; i < InputCount; ++i)
        labels[size_t(i)] = QStringLiteral("Input %1").arg(i + 1);
    return labels;
}

std::array<QString, DunaCustomisation::AudioCount> DunaCustomisation::defaultAudioLabels()
{
    std::array<QString, AudioCount> labels;
    for (int i = 0; i < AudioCount; ++i)
        labels[size_t(i)] = QStringLiteral("Audio %1").arg(i + 1);
    return labels;
}

std::array<QString, DunaCustomisation::SlotNameCount> DunaCustomisation::defaultSlotNames()
{
    std::array<QString, SlotNameCount> names;
    names[0] = QStringLiteral("None");
    names[1] = QStringLiteral("Frame");
    // Slots 0 and 1 are taken, so index i holds "Logo i-1": index 2 is "Logo 1" and index 9 is
    // "Logo 8".
    for (int i = 2; i < SlotNameCount; ++i)
        names[size_t(i)] = QStringLiteral("Logo %1").arg(i - 1);
    return names;
}

void DunaCustomisation::resetLabels()
{
    inputLabels = defaultInputLabels();
    audioLabels = defaultAudioLabels();
}

QStringList DunaCustomisation::defaultList()
{
    QStringList list{QStringLiteral("0=com1")};
    for (int i = 0; i < InputCount; ++i)
        list << QStringLiteral("%1=Input %2").arg(1 + i).arg(i + 1);
    for (int i = 0; i < AudioCount; ++i)
        list << QStringLiteral("%1=Audio %2").arg(1 + InputCount + i).arg(i + 1);
    // Key 17 is "None" and key 18 is "Frame". The loop below puts "Logo i" at key 18 + i, ending
    // at 26 for "Logo 8".
    list << QStringLiteral("%1=None").arg(FirstSlotKey)
         << QStringLiteral("%1=Frame").arg(FirstSlotKey + 1);
    for (int i = 1; i <= 8; ++i)
        list << QStringLiteral("%1=Logo %2").arg(FirstSlotKey + 1 + i).arg(i);
    return list;
}

void DunaCustomisation::applyDefaults()
{
    NameValueList defaults;
    for (const QString &line : defaultList())
        defaults.append(line);
    // A line whose name is not a number is passed over, like key 0.
    for (int i = 0; i < defaults.count(); ++i) {
        const std::optional<int> key = NameValueList::parseInt(defaults.nameAt(i));
        if (key)
            setValue(*key, defaults.valueAt(i)); // key 0 is no key of the panel's and is skipped
    }
}

QString DunaCustomisation::keyName(int key)
{
    // Numbering runs on across both prefixes: key 5 gives "CallNameInputAudio5" and key 20 gives
    // "FrAndLo20".
    if (key >= 1 && key < FirstSlotKey)
        return QLatin1String(LabelName) + QString::number(key);
    if (key >= FirstSlotKey && key <= KeyCount)
        return QLatin1String(SlotName) + QString::number(key);
    return QString();
}

QString DunaCustomisation::value(int key) const
{
    if (key >= 1 && key <= InputCount)
        return inputLabels[size_t(key - 1)];
    // Audio keys are shifted past the inputs: key 9 reads audioLabels[0] and key 16 reads
    // audioLabels[7].
    if (key > InputCount && key < FirstSlotKey)
        return audioLabels[size_t(key - 1 - InputCount)];
    if (key >= FirstSlotKey && key <= KeyCount)
        return slotNames[size_t(key - FirstSlotKey)];
    return QString();
}

bool DunaCustomisation::setValue(int key, const QString &text)
{
    if (key >= 1 && key <= InputCount)
        inputLabels[size_t(key - 1)] = text;
    else if (key > InputCount && key < FirstSlotKey)
        audioLabels[size_t(key - 1 - InputCount)] = text;
    else if (key >= FirstSlotKey && key <= KeyCount)
        slotNames[size_t(key - FirstSlotKey)] = text;
    else
        return false;
    return true;
}

QString DunaCustomisation::inputLabel(quint32 input) const
{
    // The value is unsigned, so 0 fails the lower bound. Input 3 reads inputLabels[2].
    return input >= 1 && input <= quint32(InputCount) ? inputLabels[input - 1] : QString();
}

QString DunaCustomisation::audioLabel(quint32 audio) const
{
    return audio >= 1 && audio <= quint32(AudioCount) ? audioLabels[audio - 1] : QString();
}

QString DunaCustomisation::slotName(quint32 slot) const
{
    // Slots are counted from 0, unlike inputs and audio, so slot 9 reads index 9.
    return slot < quint32(SlotNameCount) ? slotNames[slot] : QString();
}

QStringList DunaCustomisation::inputLabelList(int count) const
{
    // A negative count gives an empty list and 20 gives all eight.
    const int n = qBound(0, count, InputCount);
    QStringList labels;
    for (int i = 0; i < n; ++i)
        labels << inputLabels[size_t(i)];
    return labels;
}

bool DunaCustomisation::fitsLabel(const QString &label)
{
    return LabelPrompt::fits(label);
}

NameValueList DunaCustomisation::toList() const
{
    NameValueList list;
    for (int key = 1; key <= KeyCount; ++key)
        list.append(keyName(key), value(key));
    return list;
}

bool DunaCustomisation::save(const QString &path, QString *error) const
{
    return toList().saveToFile(path, error);
}

std::optional<DunaCustomisation> DunaCustomisation::fromList(const NameValueList &list)
{
    DunaCustomisation c;
    for (int key = 1; key <= KeyCount; ++key) {
        // Presence is tested before the value is read, since a missing key and an empty value
        // would otherwise look the same.
        if (!list.contains(keyName(key)))
            return std::nullopt;
        const QString text = list.value(keyName(key));
        // The copy is default-constructed, so skipping an empty value leaves the default name in
        // place.
        if (!text.isEmpty())
            c.setValue(key, text);
    }
    return c;
}

std::optional<DunaCustomisation> DunaCustomisation::load(const QString &path)
{
    NameValueList list;
    if (!list.loadFromFile(path))
        return std::nullopt;
    return fromList(list);
}

std::optional<int> DunaLogoRate::read(const QString &path)
{
    NameValueList file;
    if (!file.loadFromFile(path) || file.isEmpty())
        return std::nullopt;
    // The first line is trimmed before parsing, so " 240 " gives 240. Zero and negative values are
    // refused below.
    const std::optional<int> rate = NameValueList::parseInt(file.at(0).trimmed());
    if (!rate || *rate <= 0)
        return std::nullopt;
    return rate;
}

int DunaLogoRate::checkOrRepair(const QString &path)
{
    if (const std::optional<int> rate = read(path))
        return *rate;
    // A file the estimate cannot use is replaced by one it can; should that fail too, the
    // estimate still runs on the default.
    write(path, DefaultRate);
    return DefaultRate;
}

bool DunaLogoRate::write(const QString &path, int rate, QString *error)
{
    NameValueList file;
    file.append(QString::number(rate));
    return file.saveToFile(path, error);
}

namespace {
// The bytes of a picture, saturated far beyond any picture a device stores, so the arithmetic
// below cannot overflow whatever sizes are reported.
qint64 pictureBytes(quint32 pixels, quint32 lines)
{
    // The product is capped at 2^60. Times 3 it still fits in qint64.
    constexpr quint64 largest = quint64(1) << 60;
    return qint64(qMin(quint64(pixels) * lines, largest) * 3);
}
} // namespace

qint64 DunaLogoRate::estimate(quint32 pixels, quint32 lines, int rate)
{
    // Only whole 65536-byte units count. An 800×600 picture is 1,440,000 bytes, which gives 21
    // units; at rate 240 that is 21 × 240 / 100 = 50, plus 1, so 51 ticks.
    const qint64 units = pictureBytes(pixels, lines) >> 16;
    // When units × rate could overflow, the result saturates at max / 100 instead.
    if (rate > 0 && units > (std::numeric_limits<qint64>::max() - 100) / rate)
        return std::numeric_limits<qint64>::max() / 100;
    return units * rate / 100 + 1;
}

qint64 DunaLogoRate::learned(int ticks, quint32 pixels, quint32 lines)
{
    const qint64 bytes = pictureBytes(pixels, lines);
    // This is the inverse of estimate, but on exact bytes: 51 ticks for 1,440,000 bytes gives 50 ×
    // 100 × 65536 / 1,440,000 = 227. A zero size returns 0 rather than dividing.
    return bytes == 0 ? 0 : (qint64(ticks) - 1) * 100 * 65536 / bytes;
}
