/*
 * Turns the numeric codes a device reports into the captions the panel shows, and maps
 * output-format codes to and from positions in the output page's lists. Every table read goes
 * through lookup(), which checks the index against the table size and returns an empty string past
 * the end. The reference functions build on those texts to make the reference list and the
 * read-only reference line. The texts keep their caption form with "&&", and plainText converts
 * them for plain display.
 */
#include "panels/duna/DunaPanelTexts.h"

namespace DunaPanelTexts {

namespace {

template <size_t N>
QString lookup(const std::array<std::string_view, N> &table, quint32 index)
{
    // An index at or past the table size gives an empty QString: InputFormatNames has 28 entries,
    // so index 28 gives empty.
    if (index >= N)
        return QString();
    const std::string_view text = table[index];
    // The views are not null-terminated, so the length is passed explicitly to the Latin-1
    // conversion.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString fromView(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Four blanks part the reference from the format on the read-only line.
const QString LineGap = QStringLiteral("    ");

} // namespace

std::optional<FormatFamily> formatFamily(quint32 format)
{
    // The size check comes first, so codes 28 and above give nothing instead of falling into Hdtv.
    if (format >= InputFormatNames.size())
        return std::nullopt;
    if (format == 0)
        return FormatFamily::NoSignal;
    if (format == 1)
        return FormatFamily::Incompatible;
    // The ranges are 2..12 Video, 13..23 Computer and 24..27 Hdtv. For example, 15 is at least 13
    // and below 24, so it is Computer.
    if (format < FirstComputerFormat)
        return FormatFamily::Video;
    if (format < FirstHdtvFormat)
        return FormatFamily::Computer;
    return FormatFamily::Hdtv;
}

QString inputFormatName(quint32 format)
{
    return lookup(InputFormatNames, format);
}

QString inputFormatShortName(quint32 format)
{
    return lookup(InputFormatShortNames, format);
}

QString referenceFormatName(quint32 format)
{
    return lookup(ReferenceFormatNames, format);
}

QString masterFormatName(quint32 format)
{
    return lookup(MasterFormatNames, format);
}

QString followFormatName(quint32 format)
{
    return lookup(FollowFormatNames, format);
}

QString outputFormatName(quint32 format, quint32 referenceState)
{
    // One code reads two tables: OFMT 9 is "DILA 75Hz 4/3" under REFSTA 0 and "1365x1024 L" under
    // any other state.
    return referenceState == 0 ? masterFormatName(format) : followFormatName(format);
}

int masterListPosition(quint32 format)
{
    // A linear search that returns the first match. For example, OFMT 13 sits at position 5.
    for (size_t i = 0; i < MasterFormatOrder.size(); ++i) {
        if (MasterFormatOrder[i] == format)
            return int(i);
    }
    // An unknown code falls back to position 0, so the master list still shows an item.
    return 0;
}

std::optional<int> followListPosition(quint32 format)
{
    if (format >= FollowPositionOfFormat.size())
        return std::nullopt;
    // The table maps each code to a follow-list row. For example, OFMT 13 gives row 4, "1365x1024
    // L".
    return FollowPositionOfFormat[format];
}

std::optional<quint32> masterListFormat(int position)
{
    if (position < 0 || position >= int(MasterFormatOrder.size()))
        return std::nullopt;
    return MasterFormatOrder[size_t(position)];
}

std::optional<quint32> followListFormat(int position)
{
    if (position < 0 || position >= int(FollowFormatOrder.size()))
        return std::nullopt;
    return FollowFormatOrder[size_t(position)];
}

QStringList referenceListEntries(const QStringList &inputLabels)
{
    QStringList entries{QStringLiteral("Internal reference")};
    // Each follow entry is "Follow", two blanks and the input's label, so entry n follows input n.
    for (const QString &label : inputLabels)
        entries << QStringLiteral("Follow  ") + label;
    return entries;
}

QString referenceName(quint32 referenceState, const QStringList &referenceEntries)
{
    switch (referenceState) {
    case 0:
        return QStringLiteral("Internal reference");
    case 9:
        return QStringLiteral("Computer 1");
    case 10:
        return QStringLiteral("Computer 8");
    case 11:
        return QStringLiteral("Error");
    default:
        // States 1..8 index the list directly. With four inputs shown, the list has five entries,
        // so state 6 gives an empty name.
        if (referenceState <= 8 && referenceState < quint32(referenceEntries.size()))
            return referenceEntries.at(qsizetype(referenceState));
        return QString();
    }
}

QString referenceLine(quint32 referenceState, quint32 referenceFormat, quint32 outputFormat,
                      const QStringList &referenceEntries)
{
    // The seamless states use fixed names and do not read the list.
    if (referenceState == 9 || referenceState == 10)
        return referenceName(referenceState, referenceEntries) + QLatin1Char(' ') +
               referenceFormatName(referenceFormat);
    // States 11 and above, and any state the list has no entry for, give an empty line.
    if (referenceState > 10 || referenceState >= quint32(referenceEntries.size()))
        return QString();
    const QString entry = referenceEntries.at(qsizetype(referenceState));
    // Under the internal reference, the master name of OFMT follows the gap.
    if (referenceState == 0)
        return entry + LineGap + masterFormatName(outputFormat);
    const std::optional<int> position = followListPosition(outputFormat);
    // A code past the follow table leaves only the entry and the gap.
    return entry + LineGap + (position ? fromView(FollowListNames[size_t(*position)]) : QString());
}

std::optional<SignalFamily> signalFamily(quint32 signalType)
{
    // The type ranges are 0..5 Sdtv, 6..7 Computer, 8 Hdtv and 9 Audio. Anything above 9 gives
    // nothing.
    if (signalType <= 5)
        return SignalFamily::Sdtv;
    if (signalType <= 7)
        return SignalFamily::Computer;
    if (signalType == 8)
        return SignalFamily::Hdtv;
    if (signalType == 9)
        return SignalFamily::Audio;
    return std::nullopt;
}

QString signalTypeName(quint32 signalType)
{
    return lookup(SignalTypeNames, signalType);
}

QString videoStandardName(quint32 standard)
{
    return lookup(VideoStandardNames, standard);
}

QString outputSyncName(quint32 sync)
{
    return lookup(OutputSyncNames, sync);
}

QString plainText(const QString &caption)
{
    // Works on a copy, so "Black && white" becomes "Black & white" and the caption itself is
    // unchanged.
    return QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

} // namespace DunaPanelTexts
