/*
 * Checks DunaPanelTexts: the fixed caption tables indexed by device codes, how format and signal
 * codes are sorted into families, the output lists that map a list position to a format and back,
 * the reference captions built from camera labels, and plainText. Each table is read at its first
 * and last entries and just past them, up to quint32 max, where an empty string or an empty
 * optional is expected. lookup() sends a table name from a data row to the matching accessor, so
 * one data-driven slot covers all eight tables. The metatype declarations let the optional family
 * values pass through QTest data columns.
 */
#include "panels/duna/DunaPanelTexts.h"

#include <QTest>

#include <limits>

namespace T = DunaPanelTexts;
using T::FormatFamily;
using T::SignalFamily;

// QTest::addColumn and QFETCH need these declarations before std::optional types can be used as
// column types.
Q_DECLARE_METATYPE(std::optional<FormatFamily>)
Q_DECLARE_METATYPE(std::optional<SignalFamily>)
Q_DECLARE_METATYPE(std::optional<int>)

// The fixed texts and code tables of the Duna-range panel, read at their edges and beyond.
class tst_DunaPanelTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookups_data();
    void lookups();
    void tabsOnlyWhereWritten();
    void formatFamilies_data();
    void formatFamilies();
    void signalFamilies_data();
    void signalFamilies();
    void outputLists();
    void references_data();
    void references();
    void referenceLine_data();
    void referenceLine();
    void plainText_data();
    void plainText();
};

namespace {

// Largest quint32, used to probe past the end of every table.
constexpr quint32 Max = std::numeric_limits<quint32>::max();

// Returns the matching accessor's result; a table name with no match aborts through qFatal, so a
// mistyped data row fails outright and is not compared against an empty string.
QString lookup(const QString &table, quint32 index)
{
    if (table == u"input")
        return T::inputFormatName(index);
    if (table == u"short")
        return T::inputFormatShortName(index);
    if (table == u"reference")
        return T::referenceFormatName(index);
    if (table == u"master")
        return T::masterFormatName(index);
    if (table == u"follow")
        return T::followFormatName(index);
    if (table == u"signal")
        return T::signalTypeName(index);
    if (table == u"standard")
        return T::videoStandardName(index);
    if (table == u"osync")
        return T::outputSyncName(index);
    qFatal("no table %s", qPrintable(table));
}

// Gives "Cam 1" up to "Cam count"; a count of zero or less gives an empty list.
QStringList labels(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("Cam %1").arg(i);
    return list;
}

} // namespace

void tst_DunaPanelTexts::lookups_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<quint32>("index");
    QTest::addColumn<QString>("expected");
    // Row tags combine the table name and the index, for example "input 28".
    const auto row = [](const char *table, quint32 index, const char *expected) {
        QTest::addRow("%s %u", table, index)
            << QString::fromLatin1(table) << index << QString::fromLatin1(expected);
    };
    row("input", 0, "no signal");
    row("input", 2, "NTSC std (3,58/60)");
    // The doubled ampersand is Qt's way of showing a literal & in a caption; plainText collapses
    // it, as plainText_data shows for this same entry.
    row("input", 7, "Black && white 50Hz");
    row("input", 12, "RGB 60Hz");
    row("input", 13, "VGA1 350l");
    row("input", 23, "UXGA");
    row("input", 24, "1080i 50Hz");
    row("input", 27, "720p 60Hz");
    // Index 28 is one past the last input entry, 27, so the lookup gives an empty string.
    row("input", 28, "");
    row("input", Max, "");
    row("short", 0, "no signal");
    row("short", 1, "incompatible signal");
    row("short", 8, "Black && white");
    row("short", 15, "VGA");
    row("short", 21, "MAC");
    row("short", 27, "720p");
    row("short", 28, "");
    row("short", Max, "");
    // Built from its rule: every video standard reads "Error" when followed.
    row("reference", 0, "-> no signal");
    row("reference", 1, "-> incompatible signal");
    // Indices 2 to 12 are the video family in formatFamilies, so every one of them reads "->
    // Error".
    row("reference", 2, "-> Error");
    row("reference", 7, "-> Error");
    row("reference", 12, "-> Error");
    row("reference", 13, "-> VGA");
    row("reference", 15, "-> VGA");
    row("reference", 16, "-> PLASMA 42'");
    row("reference", 17, "-> SVGA");
    row("reference", 20, "-> PLASMA 50'");
    row("reference", 21, "-> MAC 21'");
    row("reference", 23, "-> UXGA");
    // Formats 24 and 25 share the caption "-> 1080 i".
    row("reference", 24, "-> 1080 i");
    row("reference", 25, "-> 1080 i");
    row("reference", 26, "-> 480 p");
    row("reference", 27, "-> 720 p");
    row("reference", 28, "");
    row("reference", Max, "");
    // Master entries use blanks to pad the name to a fixed column; entries 13 to 15 use a tab
    // instead, which tabsOnlyWhereWritten pins down.
    row("master", 0, "VGA       60Hz  4/3");
    row("master", 4, "SXGA+     60Hz  4/3");
    row("master", 10, "DILA      75Hz 16/9");
    row("master", 12, "HDTV      720 p");
    row("master", 13, "DILA      60Hz\t4/3");
    row("master", 14, "DILA      60Hz\t16/9");
    row("master", 15, "SXGAP     75Hz\t4/3");
    row("master", 16, "");
    row("master", Max, "");
    row("follow", 0, "640x480   L");
    row("follow", 2, "1024x768  L");
    row("follow", 9, "1365x1024 L");
    row("follow", 11, "HDTV 480 p");
    row("follow", 13, "1365x1024 L");
    row("follow", 14, "1365x768\t L");
    row("follow", 15, "1400x1050 L");
    row("follow", 16, "");
    row("follow", Max, "");
    row("signal", 0, "SDTV Composite");
    row("signal", 1, "SDTV S. Video");
    row("signal", 4, "SDTV RGsB SOG");
    row("signal", 7, "Computer H&V/C");
    row("signal", 9, "Audio");
    row("signal", 10, "");
    row("signal", Max, "");
    row("standard", 0, "Auto PAL/SECAM/NTSC");
    row("standard", 2, "NTSC 4.43 60Hz");
    row("standard", 6, "Black & White 50 Hz / 60 Hz");
    row("standard", 7, "");
    row("standard", Max, "");
    row("osync", 0, "H && V");
    row("osync", 1, "Composite TTL");
    row("osync", 2, "SOG");
    row("osync", 3, "");
    row("osync", Max, "");
}

void tst_DunaPanelTexts::lookups()
{
    QFETCH(QString, table);
    QFETCH(quint32, index);
    QFETCH(QString, expected);
    QCOMPARE(lookup(table, index), expected);
}

void tst_DunaPanelTexts::tabsOnlyWhereWritten()
{
    // The devices' own tables hold a tab in four output format names and nowhere else; a blank
    // in its place would no longer line up with the other entries.
    QList<quint32> masterTabs, followTabs;
    // Scans indices 0 to 15 of both tables; 16 is the first index that gives an empty name in
    // lookups.
    for (quint32 i = 0; i < 16; ++i) {
        if (T::masterFormatName(i).contains(u'\t'))
            masterTabs << i;
        if (T::followFormatName(i).contains(u'\t'))
            followTabs << i;
    }
    QCOMPARE(masterTabs, (QList<quint32>{13, 14, 15}));
    QCOMPARE(followTabs, QList<quint32>{14});
}

void tst_DunaPanelTexts::formatFamilies_data()
{
    QTest::addColumn<quint32>("format");
    QTest::addColumn<std::optional<FormatFamily>>("family");
    // Family boundaries: 0 is no signal, 1 is incompatible, 2 to 12 are video, 13 to 23 are
    // computer and 24 to 27 are HDTV.
    QTest::newRow("0") << 0u << std::optional(FormatFamily::NoSignal);
    QTest::newRow("1") << 1u << std::optional(FormatFamily::Incompatible);
    QTest::newRow("2") << 2u << std::optional(FormatFamily::Video);
    QTest::newRow("12") << 12u << std::optional(FormatFamily::Video);
    QTest::newRow("13") << 13u << std::optional(FormatFamily::Computer);
    QTest::newRow("23") << 23u << std::optional(FormatFamily::Computer);
    QTest::newRow("24") << 24u << std::optional(FormatFamily::Hdtv);
    QTest::newRow("27") << 27u << std::optional(FormatFamily::Hdtv);
    QTest::newRow("28") << 28u << std::optional<FormatFamily>();
    QTest::newRow("max") << Max << std::optional<FormatFamily>();
}

void tst_DunaPanelTexts::formatFamilies()
{
    QFETCH(quint32, format);
    QFETCH(std::optional<FormatFamily>, family);
    QCOMPARE(T::formatFamily(format), family);
    // The reference names follow the families: only video standards are an error.
    QCOMPARE(T::referenceFormatName(format) == u"-> Error", family == FormatFamily::Video);
}

void tst_DunaPanelTexts::signalFamilies_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<std::optional<SignalFamily>>("family");
    // Signal boundaries: 0 to 5 are SDTV, 6 and 7 are computer, 8 is HDTV and 9 is audio.
    QTest::newRow("0") << 0u << std::optional(SignalFamily::Sdtv);
    QTest::newRow("5") << 5u << std::optional(SignalFamily::Sdtv);
    QTest::newRow("6") << 6u << std::optional(SignalFamily::Computer);
    QTest::newRow("7") << 7u << std::optional(SignalFamily::Computer);
    QTest::newRow("8") << 8u << std::optional(SignalFamily::Hdtv);
    QTest::newRow("9") << 9u << std::optional(SignalFamily::Audio);
    QTest::newRow("10") << 10u << std::optional<SignalFamily>();
    QTest::newRow("max") << Max << std::optional<SignalFamily>();
}

void tst_DunaPanelTexts::signalFamilies()
{
    QFETCH(quint32, type);
    QFETCH(std::optional<SignalFamily>, family);
    QCOMPARE(T::signalFamily(type), family);
    // Named exactly when it has a family.
    QCOMPARE(T::signalTypeName(type).isEmpty(), !family.has_value());
}

void tst_DunaPanelTexts::outputLists()
{
    // Each list shows every format it offers once, so choosing a position and reading the
    // report back lands on the same position.
    QList<quint32> offered;
    // The master list has 16 positions, each with a different format, and masterListPosition
    // returns a plain int rather than an optional.
    for (int position = 0; position < 16; ++position) {
        const std::optional<quint32> format = T::masterListFormat(position);
        QVERIFY(format);
        QVERIFY(!offered.contains(*format));
        offered << *format;
        QCOMPARE(T::masterListPosition(*format), position);
    }
    // Only the round trip is checked for the follow list's 9 positions, not that their formats
    // differ.
    for (int position = 0; position < 9; ++position) {
        const std::optional<quint32> format = T::followListFormat(position);
        QVERIFY(format);
        QCOMPARE(T::followListPosition(*format), std::optional(position));
    }
    // The positions on either side of the valid range give an empty optional.
    for (int outside : {-1, 16})
        QCOMPARE(T::masterListFormat(outside), std::optional<quint32>());
    for (int outside : {-1, 9})
        QCOMPARE(T::followListFormat(outside), std::optional<quint32>());

    // "1365x768   L" writes 14; a reported 9 shows "1365x1024 L" and master position 12.
    QCOMPARE(QString::fromLatin1(T::FollowListNames[5]), QStringLiteral("1365x768   L"));
    QCOMPARE(T::followListFormat(5), std::optional(14u));
    QCOMPARE(T::followListPosition(9), std::optional(4));
    QCOMPARE(QString::fromLatin1(T::FollowListNames[4]), QStringLiteral("1365x1024 L"));
    QCOMPARE(T::masterListPosition(9), 12);
    // The follow list has no 75 Hz rows: those formats show their 60 Hz counterpart.
    QCOMPARE(T::followListPosition(5), std::optional(0));
    QCOMPARE(T::followListPosition(15), std::optional(6));
    // Unknown formats: the master list falls back to its top, the follow list has nothing.
    QCOMPARE(T::masterListPosition(16), 0);
    QCOMPARE(T::masterListPosition(Max), 0);
    QCOMPARE(T::followListPosition(16), std::optional<int>());
    QCOMPARE(T::followListPosition(Max), std::optional<int>());
}

void tst_DunaPanelTexts::references_data()
{
    QTest::addColumn<int>("inputs");
    QTest::addColumn<quint32>("state");
    QTest::addColumn<QString>("expected");
    // State codes: 0 is internal, 1 to 8 follow camera N, 9 and 10 are computer 1 and computer 8,
    // 11 is an error, and 12 and above give nothing. "Follow" is followed by two spaces.
    QTest::newRow("internal") << 8 << 0u << "Internal reference";
    QTest::newRow("follow 1") << 8 << 1u << "Follow  Cam 1";
    QTest::newRow("follow 8") << 8 << 8u << "Follow  Cam 8";
    QTest::newRow("computer 1") << 8 << 9u << "Computer 1";
    QTest::newRow("computer 8") << 8 << 10u << "Computer 8";
    QTest::newRow("error") << 8 << 11u << "Error";
    QTest::newRow("12") << 8 << 12u << "";
    QTest::newRow("max") << 8 << Max << "";
    // With four labels a fifth camera does not exist, so follow 5 is empty, while the computer
    // states do not depend on the labels.
    QTest::newRow("four inputs, follow 4") << 4 << 4u << "Follow  Cam 4";
    QTest::newRow("four inputs, follow 5") << 4 << 5u << "";
    QTest::newRow("four inputs, computer 8") << 4 << 10u << "Computer 8";
    // Without entries the follow states have no caption, but the internal state still has one.
    QTest::newRow("no list, follow 1") << -1 << 1u << "";
    QTest::newRow("no list, internal") << -1 << 0u << "Internal reference";
}

void tst_DunaPanelTexts::references()
{
    QFETCH(int, inputs);
    QFETCH(quint32, state);
    QFETCH(QString, expected);
    const QStringList entries =
        inputs < 0 ? QStringList() : T::referenceListEntries(labels(inputs));
    QCOMPARE(T::referenceName(state, entries), expected);
}

void tst_DunaPanelTexts::referenceLine_data()
{
    QTest::addColumn<int>("inputs");
    QTest::addColumn<quint32>("state");
    QTest::addColumn<quint32>("family");
    QTest::addColumn<quint32>("format");
    QTest::addColumn<QString>("expected");
    // For computer states the third column is a format family: 19 appends "-> XGA", 4 (video)
    // appends "-> Error", and an unknown family leaves only a trailing space.
    QTest::newRow("computer 1 XGA") << 8 << 9u << 19u << 0u << "Computer 1 -> XGA";
    QTest::newRow("computer 8 video") << 8 << 10u << 4u << 0u << "Computer 8 -> Error";
    QTest::newRow("computer 8 unknown family") << 8 << 10u << Max << 0u << "Computer 8 ";
    // For internal and follow states the format column is used instead: the caption, four spaces,
    // then the name. Internal uses the master table entry here, tab included.
    QTest::newRow("internal, tab format")
        << 8 << 0u << 0u << 13u << "Internal reference    DILA      60Hz\t4/3";
    QTest::newRow("internal, unknown format") << 8 << 0u << 0u << 16u << "Internal reference    ";
    // The follow list's own caption, not the status table's.
    QTest::newRow("follow 3, 75 Hz XGA") << 8 << 3u << 0u << 7u << "Follow  Cam 3    1024x768   L";
    QTest::newRow("follow 3, unknown format") << 8 << 3u << 0u << Max << "Follow  Cam 3    ";
    // A follow state past the last camera, the error state and Max all give an empty line.
    QTest::newRow("four inputs, follow 6") << 4 << 6u << 0u << 0u << "";
    QTest::newRow("error state") << 8 << 11u << 0u << 0u << "";
    QTest::newRow("max state") << 8 << Max << Max << Max << "";
}

void tst_DunaPanelTexts::referenceLine()
{
    QFETCH(int, inputs);
    QFETCH(quint32, state);
    QFETCH(quint32, family);
    QFETCH(quint32, format);
    QFETCH(QString, expected);
    // Unlike references(), this slot always builds the entry list from labels.
    QCOMPARE(T::referenceLine(state, family, format, T::referenceListEntries(labels(inputs))),
             expected);
}

void tst_DunaPanelTexts::plainText_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("plain");
    // The table's doubled ampersand comes back as a single one.
    QTest::newRow("table entry") << T::inputFormatName(7) << "Black & white 50Hz";
    QTest::newRow("polarity") << "H+ && "
                              << "H+ & ";
    // A single ampersand is left as it is.
    QTest::newRow("single stays") << T::signalTypeName(7) << "Computer H&V/C";
    // Pairs collapse one at a time, so three ampersands become two and four become two.
    QTest::newRow("three") << "&&&"
                           << "&&";
    QTest::newRow("four") << "a&&&&b"
                          << "a&&b";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_DunaPanelTexts::plainText()
{
    QFETCH(QString, caption);
    QFETCH(QString, plain);
    QCOMPARE(T::plainText(caption), plain);
}

QTEST_APPLESS_MAIN(tst_DunaPanelTexts)
#include "tst_dunapaneltexts.moc"
