/*
 * Converts the mixer panel's customisation to and from a NameValueList of name/value lines, and
 * reads and writes the separate logo timing file. The per-key numbers and the toggle undo values
 * are driven by two tables of member pointers, so toList and fromList walk the same fields in the
 * same order and the running numbers in the names always match. fromList rejects the whole file
 * for a wrong version, an unknown port or a missing input, frame or logo name; every other value
 * falls back field by field. RivoLogoTiming::loadOrRepair overwrites a file it cannot use with one
 * holding only the default Tempo.
 */
#include "panels/rivo/RivoUserFile.h"

namespace {

constexpr auto VersionName = "VERSION_INI_FILE";
// fromList accepts only this exact text under VersionName; any other value rejects the file.
constexpr auto Version = "V0006";
constexpr auto PortName = "Port";
constexpr auto InputName = "CallNameInput"; // + 1 .. 8
constexpr auto FrameLogoName = "FrAndLo";   // + 9 .. 23
// Fifteen frame and logo names take the numbers 9 .. 23, so "FrAndLo9" is "None" and "FrAndLo23"
// is the last frame.
constexpr int FirstFrameLogoNumber = 9;
constexpr auto ButtonEffectName = "ButtonEffect";
constexpr auto OpenDisabledName = "EFFECT_OPEN_DISABLED";
constexpr auto AudioName = "AUDIO";   // + 1 .. 8
constexpr auto OutputName = "OUTPUT"; // + 1, 2

// The effect keys' values carry one running number that goes on where the frame and logo
// names stop: each key takes 28 numbers and writes 27 of them (the 28th has never been used).
constexpr int FirstKeyValueNumber = 24;
// Key position k starts at 24 + 28k: position 0 uses 24 .. 49 for its numbers and 50 for its
// disabled opening, and position 1 starts at 52, so its EFFDUR is written as "EFFDUR53".
constexpr int NumbersPerKey = 28;

// fromList turns any larger stored effect into 0; defaultKey gives this effect to keys 104 .. 106.
constexpr quint32 MaxEffectNumber = 14; // Double PiP, the highest effect a device knows

// A key's numeric values in the order they are written, each with the value it takes when the
// file lacks it or holds no number there.
struct KeyNumberField
{
    const char *name;
    // A pointer to the member lets one table both write and read the field.
    quint32 RivoEffectKey::*member;
    // Used only when reading, and not always equal to a fresh key's value: EFFDUR falls back to 15
    // and EFFPG, EFFPH to 128, where a default key holds 255.
    quint32 fallback;
};
// The position in this table is the offset added to a key's first number, so reordering entries
// would renumber every stored value.
constexpr std::array<KeyNumberField, 26> KeyNumberFields{{
    {"NumEffByNumKey", &RivoEffectKey::NumEffByNumKey, 0},
    {"EFFDUR", &RivoEffectKey::EFFDUR, 15},
    {"EFFPA", &RivoEffectKey::EFFPA, 128},
    {"EFFPB", &RivoEffectKey::EFFPB, 128},
    {"EFFPC", &RivoEffectKey::EFFPC, 128},
    {"EFFPD", &RivoEffectKey::EFFPD, 128},
    {"EFFPE", &RivoEffectKey::EFFPE, 128},
    {"EFFPF", &RivoEffectKey::EFFPF, 128},
    {"EFFPG", &RivoEffectKey::EFFPG, 128},
    {"EFFPH", &RivoEffectKey::EFFPH, 128},
    {"EFFPI", &RivoEffectKey::EFFPI, 0},
    {"EFFPJ", &RivoEffectKey::EFFPJ, 0},
    {"EFFPS", &RivoEffectKey::EFFPS, 128},
    {"EFFOPT", &RivoEffectKey::EFFOPT, 0},
    {"EFFPK", &RivoEffectKey::EFFPK, 128},
    {"EFFPL", &RivoEffectKey::EFFPL, 128},
    {"EFFPM", &RivoEffectKey::EFFPM, 128},
    {"EFFPN", &RivoEffectKey::EFFPN, 128},
    {"EFFPO", &RivoEffectKey::EFFPO, 128},
    {"EFFPP", &RivoEffectKey::EFFPP, 128},
    {"EFFPQ", &RivoEffectKey::EFFPQ, 128},
    {"EFFPR", &RivoEffectKey::EFFPR, 128},
    {"EFFOPEN", &RivoEffectKey::EFFOPEN, 0},
    {"EFFOPNDUR", &RivoEffectKey::EFFOPNDUR, 10},
    {"EFFCLOSE", &RivoEffectKey::EFFCLOSE, 0},
    {"EFFCLSDUR", &RivoEffectKey::EFFCLSDUR, 10},
}};
// The disabled opening's name follows the numbers.
constexpr int OpenDisabledOffset = int(KeyNumberFields.size());
// Keeps the disabled opening's name (offset 26) inside the key's 28 numbers, so it never takes a
// number of the next key.
static_assert(OpenDisabledOffset < NumbersPerKey);

// The undo values of keys 1..6, written as name + key number, in this order.
struct ToggleField
{
    const char *name;
    std::array<quint32, RivoCustomisation::ToggleKeyCount> RivoCustomisation::*member;
    quint32 fallback;
};
// These names carry the key number 1 .. 6 rather than the running number, for example "OLD_DUR_3".
constexpr std::array<ToggleField, 6> ToggleFields{{
    {"OLD_DUR_", &RivoCustomisation::OLD_DUR_, 15},
    {"OLD_EFFPC_", &RivoCustomisation::OLD_EFFPC_, 128},
    {"OLD_EFFPD_", &RivoCustomisation::OLD_EFFPD_, 128},
    {"OLD_EFFPM_", &RivoCustomisation::OLD_EFFPM_, 128},
    {"OLD_EFFPN_", &RivoCustomisation::OLD_EFFPN_, 128},
    {"OLD_EFFOPT_", &RivoCustomisation::OLD_EFFOPT_, 128},
}};

// numbered("EFFDUR", 53) gives "EFFDUR53".
QString numbered(const char *name, int number)
{
    return QLatin1String(name) + QString::number(number);
}

// portName(10) gives "COM10"; fromList compares the stored port against COM1 .. COM{PortCount}.
QString portName(int n)
{
    return QStringLiteral("COM%1").arg(n);
}

// A stored number is plain decimal digits that fit 32 bits; a sign, a blank or anything else
// makes the value unusable, so it takes its fallback.
std::optional<quint32> parseNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // The 64-bit total cannot overflow while it stays within 32 bits, and the check after each
        // digit stops it there: "4294967296" is rejected, while "007" reads as 7.
        value = value * 10 + (c.unicode() - u'0');
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return quint32(value);
}

quint32 numberOr(const NameValueList &list, const QString &name, quint32 fallback)
{
    return parseNumber(list.value(name)).value_or(fallback);
}

} // namespace

std::array<QString, RivoCustomisation::InputCount> RivoCustomisation::defaultInputNames()
{
    std::array<QString, InputCount> names;
    for (int i = 0; i < InputCount; ++i)
        names[i] = QStringLiteral("Input %1").arg(i + 1);
    return names;
}

std::array<QString, RivoCustomisation::FrameLogoCount> RivoCustomisation::defaultFrameLogoNames()
{
    // The table order is the order of the file and of the choices: frames 3..6 follow the logos.
    std::array<QString, FrameLogoCount> names;
    // i runs over 3 + 8 + 4 = 15 slots, filling every entry of FrameLogoCount.
    int i = 0;
    names[i++] = QStringLiteral("None");
    names[i++] = QStringLiteral("Frame 1");
    names[i++] = QStringLiteral("Frame 2");
    for (int n = 1; n <= 8; ++n)
        names[i++] = QStringLiteral("Logo %1").arg(n);
    for (int n = 3; n <= 6; ++n)
        names[i++] = QStringLiteral("Frame %1").arg(n);
    return names;
}

std::array<QString, RivoCustomisation::AudioCount> RivoCustomisation::defaultAudioNames()
{
    std::array<QString, AudioCount> names;
    for (int i = 0; i < AudioCount; ++i)
        names[i] = QStringLiteral("Audio %1").arg(i + 1);
    return names;
}

std::array<QString, RivoCustomisation::OutputCount> RivoCustomisation::defaultOutputNames()
{
    return {QStringLiteral("Output 1"), QStringLiteral("Output 2")};
}

RivoEffectKey RivoCustomisation::defaultKey(int keyNumber)
{
    RivoEffectKey key;
    if (keyNumber >= 1 && keyNumber <= 6) {
        // Cut, Fade, Title, Shadow Title, PiP, PiP Fade are effects 0..5 in key order.
        key.NumEffByNumKey = quint32(keyNumber - 1);
        // Cut and Fade end by themselves; the others hold until the next TAKE.
        key.EFFDUR = keyNumber <= 2 ? 20 : 255;
    } else {
        // Any number outside 1 .. 6 that is below 104 gets PiP (4), so 101 .. 103 load PiP.
        key.NumEffByNumKey = keyNumber >= 104 ? MaxEffectNumber : 4; // Double PiP : PiP
        key.EFFDUR = 255;
    }
    return key;
}

std::array<RivoEffectKey, RivoCustomisation::KeyCount> RivoCustomisation::defaultKeys()
{
    std::array<RivoEffectKey, KeyCount> keys;
    for (int i = 0; i < KeyCount; ++i)
        keys[i] = defaultKey(keyNumber(i));
    return keys;
}

int RivoCustomisation::keyNumber(int position)
{
    if (position < 0 || position >= KeyCount)
        return 0;
    // Positions 0 .. 5 map to keys 1 .. 6 and positions 6 .. 11 to 101 .. 106; position 7 gives
    // 102.
    return position < 6 ? position + 1 : position - 6 + 101;
}

int RivoCustomisation::keyPosition(int keyNumber)
{
    if (keyNumber >= 1 && keyNumber <= 6)
        return keyNumber - 1;
    // keyPosition(103) gives 8, the inverse of keyNumber(8).
    if (keyNumber >= 101 && keyNumber <= 106)
        return keyNumber - 101 + 6;
    return -1;
}

std::array<quint32, RivoCustomisation::ToggleKeyCount> RivoCustomisation::filled(quint32 value)
{
    std::array<quint32, ToggleKeyCount> values;
    values.fill(value);
    return values;
}

NameValueList RivoCustomisation::toList() const
{
    NameValueList list;
    // The version line comes first and the per-key lines follow the names and ButtonEffect, which
    // is the order the file is written in.
    list.append(QLatin1String(VersionName), QLatin1String(Version));
    list.append(QLatin1String(PortName), Port);
    for (int i = 0; i < InputCount; ++i)
        list.append(numbered(InputName, i + 1), inputNames[i]);
    for (int i = 0; i < FrameLogoCount; ++i)
        list.append(numbered(FrameLogoName, FirstFrameLogoNumber + i), frameLogoNames[i]);
    list.append(QLatin1String(ButtonEffectName), QString::number(ButtonEffect));
    for (int k = 0; k < KeyCount; ++k) {
        const int first = FirstKeyValueNumber + k * NumbersPerKey;
        const RivoEffectKey &key = keys[k];
        for (int f = 0; f < int(KeyNumberFields.size()); ++f) {
            const KeyNumberField &field = KeyNumberFields[f];
            list.append(numbered(field.name, first + f), QString::number(key.*field.member));
        }
        // The disabled opening is written as text, not through QString::number, since it is a
        // name.
        list.append(numbered(OpenDisabledName, first + OpenDisabledOffset),
                    key.EFFECT_OPEN_DISABLED);
    }
    // All six values of one field are written before the next field: OLD_DUR_1 .. OLD_DUR_6, then
    // OLD_EFFPC_1 .. 6, and so on.
    for (const ToggleField &field : ToggleFields) {
        const auto &values = this->*field.member;
        for (int i = 0; i < ToggleKeyCount; ++i)
            list.append(numbered(field.name, i + 1), QString::number(values[i]));
    }
    for (int i = 0; i < AudioCount; ++i)
        list.append(numbered(AudioName, i + 1), audioNames[i]);
    for (int i = 0; i < OutputCount; ++i)
        list.append(numbered(OutputName, i + 1), outputNames[i]);
    return list;
}

bool RivoCustomisation::save(const QString &path, QString *error) const
{
    return toList().saveToFile(path, error);
}

std::optional<RivoCustomisation> RivoCustomisation::fromList(const NameValueList &list)
{
    // A file without a version line fails here as well, unless its empty value equals Version.
    if (list.value(QLatin1String(VersionName)) != QLatin1String(Version))
        return std::nullopt;

    RivoCustomisation c;
    c.Port = list.value(QLatin1String(PortName));
    bool knownPort = false;
    // The comparison is case-sensitive and stops at the first match, so "com1" or "COM11" rejects
    // the file.
    for (int n = 1; n <= PortCount && !knownPort; ++n)
        knownPort = c.Port == portName(n);
    if (!knownPort)
        return std::nullopt;

    // Names are taken as written, however long: only renaming in the panel limits them. An empty
    // name keeps its default, so it never costs the others.
    auto readName = [&list](const QString &key, QString &name) {
        if (!list.contains(key))
            return false;
        if (const QString text = list.value(key); !text.isEmpty())
            name = text;
        return true;
    };
    for (int i = 0; i < InputCount; ++i) {
        if (!readName(numbered(InputName, i + 1), c.inputNames[i]))
            return std::nullopt;
    }
    for (int i = 0; i < FrameLogoCount; ++i) {
        if (!readName(numbered(FrameLogoName, FirstFrameLogoNumber + i), c.frameLogoNames[i]))
            return std::nullopt;
    }

    const quint32 button = numberOr(list, QLatin1String(ButtonEffectName), 0);
    // A value outside 1 .. 6, or no number at all, gives 0 (no current key), not the default 1; a
    // stored 7 becomes 0.
    c.ButtonEffect = button >= 1 && button <= 6 ? int(button) : 0;

    for (int k = 0; k < KeyCount; ++k) {
        const int first = FirstKeyValueNumber + k * NumbersPerKey;
        RivoEffectKey &key = c.keys[k];
        for (int f = 0; f < int(KeyNumberFields.size()); ++f) {
            const KeyNumberField &field = KeyNumberFields[f];
            // Key position 2, field EFFPC (offset 4), reads "EFFPC84" and falls back to 128.
            key.*field.member = numberOr(list, numbered(field.name, first + f), field.fallback);
        }
        // Checked after all fields are read, so an out-of-range effect is reset to 0 whatever the
        // other values are.
        if (key.NumEffByNumKey > MaxEffectNumber)
            key.NumEffByNumKey = 0;
        key.EFFECT_OPEN_DISABLED =
            list.value(numbered(OpenDisabledName, first + OpenDisabledOffset));
    }

    for (const ToggleField &field : ToggleFields) {
        auto &values = c.*field.member;
        for (int i = 0; i < ToggleKeyCount; ++i)
            values[i] = numberOr(list, numbered(field.name, i + 1), field.fallback);
    }

    // Audio and output names are not checked with contains, so unlike input names they never
    // reject the file; an empty value takes its default.
    const auto audioDefaults = defaultAudioNames();
    for (int i = 0; i < AudioCount; ++i) {
        const QString name = list.value(numbered(AudioName, i + 1));
        c.audioNames[i] = name.isEmpty() ? audioDefaults[i] : name;
    }
    const auto outputDefaults = defaultOutputNames();
    for (int i = 0; i < OutputCount; ++i) {
        const QString name = list.value(numbered(OutputName, i + 1));
        c.outputNames[i] = name.isEmpty() ? outputDefaults[i] : name;
    }
    return c;
}

std::optional<RivoCustomisation> RivoCustomisation::load(const QString &path)
{
    NameValueList list;
    if (!list.loadFromFile(path))
        return std::nullopt;
    return fromList(list);
}

RivoLogoTiming RivoLogoTiming::loadOrRepair(const QString &path)
{
    const RivoLogoTiming defaults;
    NameValueList list;
    if (list.loadFromFile(path)) {
        const std::optional<int> tempo = list.intValue(u"Tempo");
        // A Tempo below 1 or one that is not an integer counts as unusable and leads to the repair
        // below.
        if (tempo && *tempo >= 1) {
            RivoLogoTiming timing;
            timing.Tempo = *tempo;
            const QString doubler = list.value(QStringLiteral("TempsDoublerEDSEBLMODE2"));
            // Only "1" and a case-insensitive "true" set the flag; "yes" or "2" leave it clear.
            timing.TempsDoublerEDSEBLMODE2 =
                doubler == u"1" || doubler.compare(u"true", Qt::CaseInsensitive) == 0;
            return timing;
        }
    }
    // A file the estimate cannot use is replaced by one it can; should that fail too, the
    // estimate still runs on the defaults.
    NameValueList repaired;
    // The repaired file holds Tempo alone, so hasBothKeys reports false for it until save writes
    // both keys.
    repaired.append(QStringLiteral("Tempo"), QString::number(defaults.Tempo));
    // The write's result is ignored; the defaults are returned either way.
    repaired.saveToFile(path);
    return defaults;
}

bool RivoLogoTiming::save(const QString &path) const
{
    NameValueList list;
    list.append(QStringLiteral("Tempo"), QString::number(Tempo));
    list.append(QStringLiteral("TempsDoublerEDSEBLMODE2"),
                TempsDoublerEDSEBLMODE2 ? QStringLiteral("1") : QStringLiteral("0"));
    return list.saveToFile(path);
}

bool RivoLogoTiming::hasBothKeys(const QString &path)
{
    NameValueList list;
    // Only the presence of both names is checked, not whether their values can be used.
    return list.loadFromFile(path) && list.contains(QStringLiteral("Tempo")) &&
           list.contains(QStringLiteral("TempsDoublerEDSEBLMODE2"));
}
