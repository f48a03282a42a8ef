/*
 * Checks that DunaStatusTexts::from turns one DunaStatusInputs of raw register values into every
 * line of the status page. Each line is a text with a shown-or-hidden flag, and a few fields are
 * plain strings. Each data-driven test starts from sample(), overrides only the registers its rows
 * vary, and compares the fields those registers decide. The static helpers formatHidden and
 * inputSyncText are checked against the same rows, so they must agree with from(). The last test
 * sets every register to 0, 1 or the 32-bit maximum at once and compares the whole result.
 */
#include "panels/duna/DunaStatusTexts.h"

#include "panels/duna/DunaPanelTexts.h"

#include <QTest>

#include <limits>

// The status page of the Duna-range panel, worked out from register values alone.
class tst_DunaStatusTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void format_data();
    void format();
    void frequencies_data();
    void frequencies();
    void sync_data();
    void sync();
    void reference_data();
    void reference();
    void output_data();
    void output();
    void extremes_data();
    void extremes();
};

// Failures name the line's text and visibility.
char *toString(const DunaStatusLine &line)
{
    // QTest calls this overload to print both sides of a failed QCOMPARE on a DunaStatusLine;
    // QTest::toString allocates the returned buffer and QTest frees it after printing.
    const QString shown = line.visible ? QStringLiteral("shown") : QStringLiteral("hidden");
    return QTest::toString(QStringLiteral("\"%1\" %2").arg(line.text, shown));
}

namespace {

// The largest register value, used in rows that push a table index or a divisor to its limit.
constexpr quint32 Max = std::numeric_limits<quint32>::max();

// A computer input at 1024x768, 60 Hz, on input 3 of an eight-input model, following input 3.
DunaStatusInputs sample()
{
    // Every field a test does not override keeps these values, so each row checks one rule against
    // an otherwise plausible page; IOORM and IINTM are not set here.
    DunaStatusInputs in;
    in.mainInputName = QStringLiteral("Cam 3");
    in.IFAMM = 19;
    in.IPSIGM = 1;
    in.PRGBI = 7;
    in.UNITY = 48363;
    in.ILDM = 1000;
    in.IFDM = 806;
    in.ISYNCM = 0;
    in.IHPOLM = 1;
    in.IVPOLM = 0;
    in.REFSTA = 3;
    in.REFFAM = 19;
    in.REFFRQ = 60;
    in.OFMT = 2;
    in.OSYNC = 0;
    in.LOFMT = 2;
    in.hasLogos = true;
    QStringList labels;
    for (int i = 1; i <= 8; ++i)
        labels << QStringLiteral("Cam %1").arg(i);
    // The reference list is built the way the panel builds it, from eight labels, so reference
    // states 1 to 8 find "Cam n".
    in.referenceEntries = DunaPanelTexts::referenceListEntries(labels);
    return in;
}

} // namespace

// The rows show the order of cases: out of range (IOORM non-zero) wins over no sync (IPSIGM zero),
// which wins over the IFAMM caption. An IFAMM past 27 gives an empty line that is still shown.
void tst_DunaStatusTexts::format_data()
{
    QTest::addColumn<quint32>("IFAMM");
    QTest::addColumn<quint32>("IPSIGM");
    QTest::addColumn<quint32>("IOORM");
    QTest::addColumn<quint32>("PRGBI");
    QTest::addColumn<quint32>("UNITY");
    QTest::addColumn<quint32>("ILDM");
    QTest::addColumn<quint32>("IFDM");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visible");
    QTest::newRow("RGB 50Hz") << 11u << 1u << 0u << 5u << 15625u << 1000u << 312u << "RGB 50Hz"
                              << true;
    // The caption's doubled ampersand is passed through unchanged.
    QTest::newRow("caption kept raw")
        << 7u << 1u << 0u << 0u << 15625u << 1000u << 312u << "Black && white 50Hz" << true;
    QTest::newRow("last format") << 27u << 1u << 0u << 8u << 45000u << 1000u << 750u << "720p 60Hz"
                                 << true;
    QTest::newRow("format beyond the table")
        << 28u << 1u << 0u << 8u << 45000u << 1000u << 750u << "" << true;
    QTest::newRow("format max") << Max << 1u << 0u << 8u << 45000u << 1000u << 750u << "" << true;
    QTest::newRow("no sync") << 11u << 0u << 0u << 5u << 15625u << 1000u << 312u << "No synchro"
                             << true;
    QTest::newRow("out of range") << 11u << 1u << 1u << 5u << 15625u << 1000u << 312u
                                  << "Out of range" << true;
    QTest::newRow("out of range without sync")
        << 11u << 0u << 1u << 5u << 15625u << 1000u << 312u << "Out of range" << true;
    // The hidden rule: a YUV input at exactly 50 in whole numbers.
    QTest::newRow("YUV at 50: hidden")
        << 9u << 1u << 0u << 2u << 15625u << 1000u << 300u << "YUV 50Hz" << false;
    // 15625 div 1000 = 15, and 15000 div 299 = 50.16, truncated to 50, so this still hides.
    QTest::newRow("YUV at 50.16 truncated: hidden")
        << 9u << 1u << 0u << 2u << 15625u << 1000u << 299u << "YUV 50Hz" << false;
    // 15999 div 1000 is 15 before it is multiplied: 15000 div 300 = 50, where 15.999 would not be.
    QTest::newRow("line frequency truncated first: hidden")
        << 9u << 1u << 0u << 2u << 15999u << 1000u << 300u << "YUV 50Hz" << false;
    // 15000 div 294 = 51.02, truncated to 51, which is not 50, so the line is shown.
    QTest::newRow("YUV at 51") << 9u << 1u << 0u << 2u << 15625u << 1000u << 294u << "YUV 50Hz"
                               << true;
    QTest::newRow("YUV at 60") << 10u << 1u << 0u << 2u << 15625u << 1000u << 250u << "YUV 60Hz"
                               << true;
    // Composite (PRGBI 0) and RGB (PRGBI 3) at the same rate stay shown: only PRGBI 2 hides.
    QTest::newRow("composite at 50")
        << 4u << 1u << 0u << 0u << 15625u << 1000u << 300u << "PAL std (4,43/50)" << true;
    QTest::newRow("RGB at 50") << 11u << 1u << 0u << 3u << 15625u << 1000u << 300u << "RGB 50Hz"
                               << true;
    // Hiding depends on the rate and PRGBI alone, not on sync: the text falls back to "No synchro"
    // yet stays hidden.
    QTest::newRow("YUV, no sync, at 50: hidden")
        << 9u << 0u << 0u << 2u << 15625u << 1000u << 300u << "No synchro" << false;
    // A zero divisor skips the rule instead of dividing, so the line stays shown.
    QTest::newRow("YUV, ILDM 0") << 9u << 1u << 0u << 2u << 15625u << 0u << 300u << "YUV 50Hz"
                                 << true;
    QTest::newRow("YUV, IFDM 0") << 9u << 1u << 0u << 2u << 15625u << 1000u << 0u << "YUV 50Hz"
                                 << true;
    // 4294968 x 1000 wraps to 704 in 32 bits, and 704 div 14 is 50: the rule must not wrap.
    QTest::newRow("YUV, no 32-bit wrap")
        << 9u << 1u << 0u << 2u << 4294968u << 1u << 14u << "YUV 50Hz" << true;
    // Max div 1 x 1000 div 85899345 = 50000 when computed in wide arithmetic, so the line is
    // shown.
    QTest::newRow("YUV, max clock")
        << 9u << 1u << 0u << 2u << Max << 1u << 85899345u << "YUV 50Hz" << true;
}

void tst_DunaStatusTexts::format()
{
    QFETCH(quint32, IFAMM);
    QFETCH(quint32, IPSIGM);
    QFETCH(quint32, IOORM);
    QFETCH(quint32, PRGBI);
    QFETCH(quint32, UNITY);
    QFETCH(quint32, ILDM);
    QFETCH(quint32, IFDM);
    QFETCH(QString, text);
    QFETCH(bool, visible);
    DunaStatusInputs in = sample();
    in.IFAMM = IFAMM;
    in.IPSIGM = IPSIGM;
    in.IOORM = IOORM;
    in.PRGBI = PRGBI;
    in.UNITY = UNITY;
    in.ILDM = ILDM;
    in.IFDM = IFDM;
    const DunaStatusTexts s = DunaStatusTexts::from(in);
    QCOMPARE(s.format, (DunaStatusLine{text, visible}));
    // formatHidden applies the rule on its own and must return the inverse of the visibility that
    // from() computed.
    QCOMPARE(DunaStatusTexts::formatHidden(PRGBI, UNITY, ILDM, IFDM), !visible);
}

// The line frequency is UNITY div ILDM, truncated to whole kHz. The frame frequency is UNITY /
// ILDM without truncation, times 1000, divided by IFDM, or by IFDM + 0.525 when interlaced. It is
// printed to two significant digits below 100, three from 100 up and four when interlaced, with
// trailing zeros dropped; large values are written out in full and tiny ones with an exponent.
void tst_DunaStatusTexts::frequencies_data()
{
    QTest::addColumn<quint32>("UNITY");
    QTest::addColumn<quint32>("ILDM");
    QTest::addColumn<quint32>("IFDM");
    QTest::addColumn<quint32>("IINTM");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("frame");
    // 31469 div 1000 = 31 kHz; 31469 / 525 = 59.94, and two digits give 60.
    QTest::newRow("59.94 shows as 60") << 31469u << 1000u << 525u << 0u << "31KHz"
                                       << "60Hz";
    QTest::newRow("50.08 shows as 50") << 15625u << 1000u << 312u << 0u << "15KHz"
                                       << "50Hz";
    QTest::newRow("72.73 with two digits") << 36365u << 1000u << 500u << 0u << "36KHz"
                                           << "73Hz";
    QTest::newRow("112.4 with three digits") << 56200u << 1000u << 500u << 0u << "56KHz"
                                             << "112Hz";
    QTest::newRow("119.88 with three digits") << 59940u << 1000u << 500u << 0u << "59KHz"
                                              << "120Hz";
    // Two digits of 99.96 carry into a third: a whole number, not an exponent.
    QTest::newRow("99.96 shows as 100") << 49980u << 1000u << 500u << 0u << "49KHz"
                                        << "100Hz";
    // 50000 / 999.525 = 50.0238; with a half line it would be 50.0250 and show 50.03.
    QTest::newRow("interlaced, 4 digits, 0.525") << 50000u << 1000u << 999u << 1u << "50KHz"
                                                 << "50.02Hz";
    // 28125 / 562.525 = 49.998, and four digits give 50.00, printed as 50.
    QTest::newRow("interlaced 1080i") << 28125u << 1000u << 562u << 1u << "28KHz"
                                      << "50Hz";
    // A flag of Max counts as interlaced just like 1.
    QTest::newRow("interlaced flag max") << 28125u << 1000u << 562u << Max << "28KHz"
                                         << "50Hz";
    // When interlaced, the divisor is 0.525 even with IFDM 0: 31469 / 0.525 = 59940.95, and four
    // digits give 59940, written whole.
    QTest::newRow("interlaced, IFDM 0") << 31469u << 1000u << 0u << 1u << "31KHz"
                                        << "59940Hz";
    // When not interlaced, IFDM 0 would divide by zero, so the frame text is empty and hidden
    // while the line frequency stands.
    QTest::newRow("IFDM 0") << 31469u << 1000u << 0u << 0u << "31KHz"
                            << "";
    // ILDM 0 empties both lines, interlaced or not.
    QTest::newRow("ILDM 0") << 31469u << 0u << 525u << 0u << ""
                            << "";
    QTest::newRow("ILDM 0, interlaced") << 31469u << 0u << 525u << 1u << ""
                                        << "";
    QTest::newRow("all zero") << 0u << 0u << 0u << 0u << ""
                              << "";
    // A zero clock is a real reading: 0 is printed and shown.
    QTest::newRow("UNITY 0") << 0u << 1000u << 500u << 0u << "0KHz"
                             << "0Hz";
    // Max div 1 kHz for the line; for the frame, Max x 1000 = 4.29e12 at three digits, printed out
    // in full.
    QTest::newRow("max clock") << Max << 1u << 1u << 0u << "4294967295KHz"
                               << "4290000000000Hz";
    // The line is Max div Max = 1; the frame is 1000 / Max = 2.3e-07 at two digits, or 2.328e-07
    // at four when interlaced.
    QTest::newRow("max everything") << Max << Max << Max << 0u << "1KHz"
                                    << "2.3e-07Hz";
    QTest::newRow("max everything, interlaced") << Max << Max << Max << 1u << "1KHz"
                                                << "2.328e-07Hz";
}

void tst_DunaStatusTexts::frequencies()
{
    QFETCH(quint32, UNITY);
    QFETCH(quint32, ILDM);
    QFETCH(quint32, IFDM);
    QFETCH(quint32, IINTM);
    QFETCH(QString, line);
    QFETCH(QString, frame);
    DunaStatusInputs in = sample();
    in.UNITY = UNITY;
    in.ILDM = ILDM;
    in.IFDM = IFDM;
    in.IINTM = IINTM;
    const DunaStatusTexts s = DunaStatusTexts::from(in);
    // Each line's visibility is expected to follow from its text being non-empty.
    QCOMPARE(s.lineFrequency, (DunaStatusLine{line, !line.isEmpty()}));
    QCOMPARE(s.frameFrequency, (DunaStatusLine{frame, !frame.isEmpty()}));
    QCOMPARE(s.interlaced, IINTM != 0);
}

// PRGBI names the signal type, empty past 9, and ISYNCM names the sync, with 4 and above giving
// the error text. Sync is hidden for the video standards PRGBI 0 to 2. The polarities have text
// only for ISYNCM 0 and are shown only when sync is shown.
void tst_DunaStatusTexts::sync_data()
{
    QTest::addColumn<quint32>("PRGBI");
    QTest::addColumn<quint32>("ISYNCM");
    QTest::addColumn<quint32>("IHPOLM");
    QTest::addColumn<quint32>("IVPOLM");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("sync");
    QTest::addColumn<bool>("syncShown");
    QTest::addColumn<QString>("h");
    QTest::addColumn<QString>("v");
    QTest::addColumn<bool>("polaritiesShown");
    // The + and - texts differ in their trailing blanks, and the rows compare them exactly.
    QTest::newRow("RGB TTL, H+ V+") << 3u << 0u << 1u << 1u << "SDTV RGB/s TTL"
                                    << "H && V" << true << "H+ && "
                                    << "V+ " << true;
    QTest::newRow("computer, H- V-") << 7u << 0u << 0u << 0u << "Computer H&V/C"
                                     << "H && V" << true << "H- &&"
                                     << "V-" << true;
    // Polarity registers at Max read as + just like 1.
    QTest::newRow("polarity flags max") << 7u << 0u << Max << Max << "Computer H&V/C"
                                        << "H && V" << true << "H+ && "
                                        << "V+ " << true;
    QTest::newRow("computer SOG, TTL composite") << 6u << 1u << 1u << 1u << "Computer SOG"
                                                 << "TTL Composite" << true << ""
                                                 << "" << false;
    QTest::newRow("SOG") << 4u << 2u << 1u << 1u << "SDTV RGsB SOG"
                         << "SOG" << true << ""
                         << "" << false;
    QTest::newRow("HDTV, analog composite") << 8u << 3u << 0u << 0u << "HDTV"
                                            << "Analog Composite" << true << ""
                                            << "" << false;
    QTest::newRow("sync 4") << 8u << 4u << 0u << 0u << "HDTV"
                            << "! error sync.." << true << ""
                            << "" << false;
    QTest::newRow("sync max") << 8u << Max << 0u << 0u << "HDTV"
                              << "! error sync.." << true << ""
                              << "" << false;
    // PRGBI 9 still has its sync and polarities shown.
    QTest::newRow("audio input") << 9u << 0u << 1u << 0u << "Audio"
                                 << "H && V" << true << "H+ && "
                                 << "V-" << true;
    // A type past the table gives an empty name but is not a video standard, so sync stays shown.
    QTest::newRow("type beyond the table") << 10u << 0u << 1u << 1u << ""
                                           << "H && V" << true << "H+ && "
                                           << "V+ " << true;
    QTest::newRow("type max") << Max << 1u << 1u << 1u << ""
                              << "TTL Composite" << true << ""
                              << "" << false;
    // Video standards carry no sync worth naming.
    QTest::newRow("YUV") << 2u << 0u << 1u << 1u << "SDTV YUV"
                         << "H && V" << false << "H+ && "
                         << "V+ " << false;
    QTest::newRow("S-video") << 1u << 2u << 1u << 1u << "SDTV S. Video"
                             << "SOG" << false << ""
                             << "" << false;
    QTest::newRow("composite") << 0u << 0u << 0u << 0u << "SDTV Composite"
                               << "H && V" << false << "H- &&"
                               << "V-" << false;
}

void tst_DunaStatusTexts::sync()
{
    QFETCH(quint32, PRGBI);
    QFETCH(quint32, ISYNCM);
    QFETCH(quint32, IHPOLM);
    QFETCH(quint32, IVPOLM);
    QFETCH(QString, type);
    QFETCH(QString, sync);
    QFETCH(bool, syncShown);
    QFETCH(QString, h);
    QFETCH(QString, v);
    QFETCH(bool, polaritiesShown);
    DunaStatusInputs in = sample();
    in.PRGBI = PRGBI;
    in.ISYNCM = ISYNCM;
    in.IHPOLM = IHPOLM;
    in.IVPOLM = IVPOLM;
    const DunaStatusTexts s = DunaStatusTexts::from(in);
    QCOMPARE(s.signalType, type);
    QCOMPARE(s.sync, (DunaStatusLine{sync, syncShown}));
    QCOMPARE(s.hPolarity, (DunaStatusLine{h, polaritiesShown}));
    QCOMPARE(s.vPolarity, (DunaStatusLine{v, polaritiesShown}));
    // inputSyncText on its own must give the same text as the sync line.
    QCOMPARE(DunaStatusTexts::inputSyncText(ISYNCM), sync);
}

// REFSTA 0 is the internal reference: the family and reference frequency are empty and hidden, and
// the output format comes from the full table. Other states follow: both lines are shown, the
// family comes from REFFAM, and the output format comes from the short table, except for states 9
// and 10, which name a computer. States up to the input count follow that input's label, 11 reads
// Error, and the others name nothing.
void tst_DunaStatusTexts::reference_data()
{
    QTest::addColumn<int>("inputs");
    QTest::addColumn<quint32>("REFSTA");
    QTest::addColumn<quint32>("REFFAM");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("output");
    // OFMT is 7 (XGA 75 Hz) throughout.
    const QString master = QStringLiteral("XGA       75Hz  4/3");
    const QString follow = QStringLiteral("1024x768  L");
    QTest::newRow("0") << 8 << 0u << 19u << "Internal reference"
                       << "" << master;
    QTest::newRow("1") << 8 << 1u << 19u << "Follow  Cam 1"
                       << "XGA" << follow;
    QTest::newRow("5") << 8 << 5u << 22u << "Follow  Cam 5"
                       << "SXGA" << follow;
    QTest::newRow("8") << 8 << 8u << 8u << "Follow  Cam 8"
                       << "Black && white" << follow;
    QTest::newRow("9") << 8 << 9u << 22u << "Computer 1"
                       << "SXGA"
                       << "Computer 1 -> SXGA";
    QTest::newRow("10") << 8 << 10u << 24u << "Computer 8"
                        << "1080i"
                        << "Computer 8 -> 1080 i";
    QTest::newRow("11") << 8 << 11u << 0u << "Error"
                        << "no signal" << follow;
    QTest::newRow("12") << 8 << 12u << 19u << ""
                        << "XGA" << follow;
    QTest::newRow("max") << 8 << Max << Max << ""
                         << "" << follow;
    QTest::newRow("family beyond the table") << 8 << 2u << 28u << "Follow  Cam 2"
                                             << "" << follow;
    // With four inputs, state 4 still finds its label and state 5 finds none.
    QTest::newRow("four inputs, 4") << 4 << 4u << 19u << "Follow  Cam 4"
                                    << "XGA" << follow;
    QTest::newRow("four inputs, 5") << 4 << 5u << 19u << ""
                                    << "XGA" << follow;
    // With no list at all, even state 1 names nothing.
    QTest::newRow("empty list, 1") << 0 << 1u << 19u << ""
                                   << "XGA" << follow;
}

void tst_DunaStatusTexts::reference()
{
    QFETCH(int, inputs);
    QFETCH(quint32, REFSTA);
    QFETCH(quint32, REFFAM);
    QFETCH(QString, reference);
    QFETCH(QString, family);
    QFETCH(QString, output);
    DunaStatusInputs in = sample();
    // Keeps entries 0 to inputs, so a state finds a label only up to the input count; 0 inputs
    // keeps none.
    in.referenceEntries = in.referenceEntries.mid(0, inputs == 0 ? 0 : inputs + 1);
    in.REFSTA = REFSTA;
    in.REFFAM = REFFAM;
    in.REFFRQ = 75;
    in.OFMT = 7;
    const DunaStatusTexts s = DunaStatusTexts::from(in);
    // The test treats every non-zero state as following.
    const bool following = REFSTA != 0;
    QCOMPARE(s.reference, reference);
    QCOMPARE(s.referenceFamily, (DunaStatusLine{family, following}));
    QCOMPARE(s.referenceFrequency,
             (DunaStatusLine{following ? QStringLiteral("75 Hz") : QString(), following}));
    QCOMPARE(s.outputFormat, output);
    // The output frequency is printed from REFFRQ whatever the state.
    QCOMPARE(s.outputFrequency, QStringLiteral("75 Hz"));
}

// OSYNC names the output sync, empty from 3 up. OFMT and LOFMT are read through the reference
// state: internal gives the full format text and following gives the short one, each empty past
// 15. The logo format is shown only when hasLogos is set, and its text is empty otherwise.
void tst_DunaStatusTexts::output_data()
{
    QTest::addColumn<quint32>("REFSTA");
    QTest::addColumn<quint32>("OFMT");
    QTest::addColumn<quint32>("OSYNC");
    QTest::addColumn<bool>("logos");
    QTest::addColumn<quint32>("LOFMT");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("sync");
    QTest::addColumn<QString>("logoFormat");
    // Some table texts hold a tab, and they are compared byte for byte.
    QTest::newRow("internal, tab") << 0u << 13u << 0u << true << 10u << "DILA      60Hz\t4/3"
                                   << "H && V"
                                   << "DILA      75Hz 16/9";
    // When following, LOFMT 10 gives a short text with blanks, while OFMT 14's short text holds a
    // tab.
    QTest::newRow("followed, tab") << 1u << 14u << 1u << true << 10u << "1365x768\t L"
                                   << "Composite TTL"
                                   << "1365x768  L";
    QTest::newRow("internal, last") << 0u << 15u << 2u << true << 15u << "SXGAP     75Hz\t4/3"
                                    << "SOG"
                                    << "SXGAP     75Hz\t4/3";
    QTest::newRow("formats beyond the tables") << 0u << 16u << 3u << true << 16u << ""
                                               << ""
                                               << "";
    // REFSTA 2 follows, so the short tables are indexed, and Max falls outside all of them.
    QTest::newRow("formats max") << 2u << Max << Max << true << Max << ""
                                 << ""
                                 << "";
    QTest::newRow("no logos") << 0u << 0u << 0u << false << 10u << "VGA       60Hz  4/3"
                              << "H && V"
                              << "";
}

void tst_DunaStatusTexts::output()
{
    QFETCH(quint32, REFSTA);
    QFETCH(quint32, OFMT);
    QFETCH(quint32, OSYNC);
    QFETCH(bool, logos);
    QFETCH(quint32, LOFMT);
    QFETCH(QString, format);
    QFETCH(QString, sync);
    QFETCH(QString, logoFormat);
    DunaStatusInputs in = sample();
    in.REFSTA = REFSTA;
    in.OFMT = OFMT;
    in.OSYNC = OSYNC;
    in.hasLogos = logos;
    in.LOFMT = LOFMT;
    const DunaStatusTexts s = DunaStatusTexts::from(in);
    QCOMPARE(s.outputFormat, format);
    QCOMPARE(s.outputSync, sync);
    QCOMPARE(s.logoFormat, (DunaStatusLine{logoFormat, logos}));
}

// The values at which table indexes and divisors are most likely to fail.
void tst_DunaStatusTexts::extremes_data()
{
    QTest::addColumn<quint32>("value");
    QTest::newRow("0") << 0u;
    QTest::newRow("1") << 1u;
    QTest::newRow("max") << Max;
}

// Every register at one value at once: the whole page is worked out and nothing reads outside a
// table or divides by zero.
void tst_DunaStatusTexts::extremes()
{
    QFETCH(quint32, value);
    // Built without sample(), so no reference list or input name is given.
    DunaStatusInputs in;
    // Sets each numeric register through a pointer so that none is missed.
    for (quint32 *field : {&in.IFAMM, &in.IPSIGM, &in.IOORM, &in.PRGBI, &in.UNITY, &in.ILDM,
                           &in.IFDM, &in.IINTM, &in.ISYNCM, &in.IHPOLM, &in.IVPOLM, &in.REFSTA,
                           &in.REFFAM, &in.REFFRQ, &in.OFMT, &in.OSYNC, &in.LOFMT})
        *field = value;
    in.hasLogos = true;
    const DunaStatusTexts s = DunaStatusTexts::from(in);

    DunaStatusTexts expected;
    // With zeros there is no sync, the first entry of each table, no division by ILDM and the
    // internal reference.
    if (value == 0) {
        expected.format = {QStringLiteral("No synchro"), true};
        expected.lineFrequency = {QString(), false};
        expected.frameFrequency = {QString(), false};
        expected.sync = {QStringLiteral("H && V"), false};
        expected.hPolarity = {QStringLiteral("H- &&"), false};
        expected.vPolarity = {QStringLiteral("V-"), false};
        expected.signalType = QStringLiteral("SDTV Composite");
        expected.reference = QStringLiteral("Internal reference");
        expected.referenceFamily = {QString(), false};
        expected.referenceFrequency = {QString(), false};
        expected.outputFormat = QStringLiteral("VGA       60Hz  4/3");
        expected.outputSync = QStringLiteral("H && V");
        expected.outputFrequency = QStringLiteral("0 Hz");
        expected.logoFormat = {QStringLiteral("VGA       60Hz  4/3"), true};
    } else {
        const bool one = value == 1;
        expected.format = {QStringLiteral("Out of range"), true};
        // Max div Max and 1 div 1 both give 1 kHz.
        expected.lineFrequency = {QStringLiteral("1KHz"), true};
        // 1000 / (1 + 0.525) and 1000 / (max + 0.525)
        expected.frameFrequency = {one ? QStringLiteral("655.7Hz") : QStringLiteral("2.328e-07Hz"),
                                   true};
        expected.interlaced = true;
        // Type 1 is a video standard, type max is above 2.
        expected.sync = {one ? QStringLiteral("TTL Composite") : QStringLiteral("! error sync.."),
                         !one};
        expected.hPolarity = {QString(), false};
        expected.vPolarity = {QString(), false};
        expected.signalType = one ? QStringLiteral("SDTV S. Video") : QString();
        // No reference list was given: state 1 names no entry.
        expected.referenceFamily = {one ? QStringLiteral("incompatible signal") : QString(), true};
        // REFFRQ is printed as it stands.
        expected.referenceFrequency = {QString::number(value) + QStringLiteral(" Hz"), true};
        // State 1 follows, so OFMT 1 is taken from the short table; Max falls outside it.
        expected.outputFormat = one ? QStringLiteral("800x600   L") : QString();
        expected.outputSync = one ? QStringLiteral("Composite TTL") : QString();
        expected.outputFrequency = QString::number(value) + QStringLiteral(" Hz");
        expected.logoFormat = {one ? QStringLiteral("800x600   L") : QString(), true};
    }
    // The field comparisons name the first wrong line. The final equality also covers the fields
    // not compared one by one: signalType, reference, the output texts, interlaced and logoFormat.
    QCOMPARE(s.format, expected.format);
    QCOMPARE(s.lineFrequency, expected.lineFrequency);
    QCOMPARE(s.frameFrequency, expected.frameFrequency);
    QCOMPARE(s.sync, expected.sync);
    QCOMPARE(s.hPolarity, expected.hPolarity);
    QCOMPARE(s.vPolarity, expected.vPolarity);
    QCOMPARE(s.referenceFamily, expected.referenceFamily);
    QCOMPARE(s.referenceFrequency, expected.referenceFrequency);
    QVERIFY(s == expected);
}

// Runs the tests without a QApplication, since none of them needs one.
QTEST_APPLESS_MAIN(tst_DunaStatusTexts)
#include "tst_dunastatustexts.moc"
