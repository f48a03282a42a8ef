/*
 * Checks the Rivo register table and its two lookups: `matchReport`, which turns a report line
 * into a row, a value and a `fits` flag, and `registerByCode`, which turns a command code into a
 * row. `lookupByLine` pins chosen cases. `indexAgreesWithScan` requires `matchReport` to give the
 * same row, value and `fits` as `ReportLineIndex::scan`, which tries every row in order, over
 * every mnemonic with assorted tails and 20000 random lines. `ranges` walks `DocumentedRanges` in
 * row order and expects every row it does not list to accept 0 up to 0xFFFFFFFF. Each `_data`
 * function fills the QTest rows that the slot of the same name then fetches.
 */
#include "devices/rivo/RivoRegisters.h"

#include <QRandomGenerator>
#include <QTest>

class tst_RivoRegisters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookupByLine_data();
    void lookupByLine();
    void indexAgreesWithScan();
    void lookupByCode_data();
    void lookupByCode();
    void ranges_data();
    void ranges();
};

void tst_RivoRegisters::lookupByLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("row"); // -1: the line is dropped
    QTest::addColumn<quint32>("value");
    // `fits` false means a row was matched but its number was rejected: "EFD4294967296" is one
    // past the largest quint32 and "EFD-1" is signed. Such rows still name a row, and their value
    // column is not checked.
    QTest::addColumn<bool>("fits");

    // Where one mnemonic is a prefix of another, the longer one wins when the line goes on with
    // its letters. "TBAV1" gives TBARAV with 1 rather than being dropped as TBA followed by "V1".
    QTest::newRow("prefix TBA gives way to TBAV") << QByteArray("TBAV1") << int(Rivo::TBARAV) << 1u << true;
    QTest::newRow("TBA itself") << QByteArray("TBA77") << int(Rivo::TBAR) << 77u << true;
    QTest::newRow("L is LUTDATA") << QByteArray("L12") << int(Rivo::LUTDATA) << 12u << true;
    QTest::newRow("L gives way to LHCP") << QByteArray("LHCP12") << int(Rivo::LHPCAPM) << 12u << true;
    QTest::newRow("L gives way to LQTY") << QByteArray("LQTY3") << int(Rivo::LQTY) << 3u << true;
    // A mnemonic with no digits after it reads as value 0.
    QTest::newRow("bare mnemonic is 0") << QByteArray("EFF") << int(Rivo::EFFECT) << 0u << true;
    QTest::newRow("CH before CHN") << QByteArray("CHN3") << int(Rivo::ICHNM) << 3u << true;
    // Mnemonics are case-sensitive: "ch" is the ICHP row, while "CH" is ICHM.
    QTest::newRow("case matters") << QByteArray("ch5") << int(Rivo::ICHP) << 5u << true;
    QTest::newRow("SH before SHSZ") << QByteArray("SHSZ40") << int(Rivo::SCANHSIZM) << 40u << true;
    QTest::newRow("EFO before EFOP") << QByteArray("EFOP2") << int(Rivo::EFFOPEN) << 2u << true;
    QTest::newRow("EFO itself") << QByteArray("EFO6") << int(Rivo::EFFOPT) << 6u << true;
    QTest::newRow("dollar") << QByteArray("$5") << int(Rivo::DOLLARS) << 5u << true;
    // 4294967295 is the largest quint32 and still fits; the next row shows that 4294967296 keeps
    // the row but clears `fits`.
    QTest::newRow("largest value") << QByteArray("EFD4294967295") << int(Rivo::EFFDUR) << 4294967295u << true;
    QTest::newRow("beyond 32 bits") << QByteArray("EFD4294967296") << int(Rivo::EFFDUR) << 0u << false;
    QTest::newRow("negative") << QByteArray("EFD-1") << int(Rivo::EFFDUR) << 0u << false;
    // Leading zeros do not count toward overflow: thirteen digits that read as 7 still fit.
    QTest::newRow("leading zeros") << QByteArray("EFD0000000000007") << int(Rivo::EFFDUR) << 7u << true;
    QTest::newRow("unknown mnemonic") << QByteArray("XYZ1") << -1 << 0u << true;
    // Anything after the digits drops the whole line. So does a sign with no digits, in the row
    // below.
    QTest::newRow("trailing junk") << QByteArray("EFF3x") << -1 << 0u << true;
    QTest::newRow("sign alone") << QByteArray("EFF-") << -1 << 0u << true;
    QTest::newRow("empty line") << QByteArray() << -1 << 0u << true;
    // A line made only of digits has no mnemonic to match, so it is dropped.
    QTest::newRow("digits only") << QByteArray("123") << -1 << 0u << true;
}

void tst_RivoRegisters::lookupByLine()
{
    QFETCH(QByteArray, line);
    QFETCH(int, row);
    QFETCH(quint32, value);
    QFETCH(bool, fits);

    // An empty optional stands for a dropped line; the row column uses -1 for that case.
    const auto m = Rivo::matchReport(line);
    QCOMPARE(m.has_value(), row >= 0);
    if (m) {
        QCOMPARE(m->row, row);
        QCOMPARE(m->fits, fits);
        // A value is only meaningful when it fits, so it is compared only then.
        if (fits)
            QCOMPARE(m->value, value);
    }
}

// The hashed lookup must give exactly what trying every row in order gives, for every
// mnemonic and for the kind of noise a line can carry.
void tst_RivoRegisters::indexAgreesWithScan()
{
    QList<QByteArray> lines;
    // The tails cover the empty case, signs, overflow and non-digits. The letter groups V, N, PO,
    // SZ, CP and P extend one mnemonic into another, so prefix collisions get tried from both
    // sides.
    const QByteArray tails[] = {"", "0", "17", "-3", "+4", "4294967296", "x", "1x", "V1", "N2",
                                "PO9", "SZ", "CP12", "P3", "_5", " 1"};
    for (const char *mnemonic : RivoMnemonics) {
        for (const QByteArray &tail : tails)
            lines << QByteArray(mnemonic) + tail;
        // Replacing the last character with "1" gives a shortened mnemonic, e.g. "EFF" becomes
        // "EF1", which may match a shorter row or nothing.
        lines << QByteArray(mnemonic).chopped(1) + "1";
    }
    auto *rng = QRandomGenerator::global();
    // The alphabet mixes letters from real mnemonics in both cases with digits, signs and
    // characters that appear in no mnemonic, so random lines often land near a mnemonic without
    // being one.
    const char alphabet[] = "LlEFTBAVCHNSshPO_$#0123456789-";
    for (int i = 0; i < 20000; ++i) {
        QByteArray line;
        // `bounded(1, 9)` gives lengths 1 to 8; the lines are random, so they differ from run to
        // run.
        const int n = rng->bounded(1, 9);
        for (int k = 0; k < n; ++k)
            line += alphabet[rng->bounded(int(sizeof alphabet - 1))];
        lines << line;
    }
    for (const QByteArray &line : std::as_const(lines)) {
        const auto fast = Rivo::matchReport(line);
        const auto slow = ReportLineIndex::scan(RivoMnemonics, line);
        // The line itself is the failure message, so a mismatch shows which input caused it.
        QVERIFY2(fast.has_value() == slow.has_value(), line.constData());
        if (fast) {
            QVERIFY2(fast->row == slow->row && fast->value == slow->value
                         && fast->fits == slow->fits,
                     line.constData());
        }
    }
}

void tst_RivoRegisters::lookupByCode_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("row");
    QTest::newRow("plain") << QByteArray("E") << int(Rivo::EFFECT);
    // A code carried by several rows resolves to the last of them. LHSIZ1P also sends "lW" in the
    // driver tests, yet the lookup gives LHSIZ2P.
    QTest::newRow("shared code takes the last row: lW") << QByteArray("lW") << int(Rivo::LHSIZ2P);
    QTest::newRow("shared code takes the last row: lS") << QByteArray("lS") << int(Rivo::LVSIZ2P);
    QTest::newRow("shared code takes the last row: lO") << QByteArray("lO") << int(Rivo::LOFMT2P);
    // Upper-case "Lw" is a different code from "lW" and has a row of its own.
    QTest::newRow("main twin distinct") << QByteArray("Lw") << int(Rivo::LHSIZ2M);
    QTest::newRow("case matters") << QByteArray("e") << -1;
    QTest::newRow("unknown") << QByteArray("zz") << -1;
}

void tst_RivoRegisters::lookupByCode()
{
    QFETCH(QByteArray, code);
    QFETCH(int, row);
    QCOMPARE(Rivo::registerByCode(code), row);
}

// The documented maxima of the limited rows (every other row takes any 32-bit value), each
// with the mnemonic it belongs to. Five rows are knowingly wider: the value the table holds
// instead is given beside the documented one.
struct DocumentedRange
{
    Rivo::Register row;
    const char *mnemonic;
    quint32 documented;
    quint32 widenedTo; // 0: as documented
};
// Entries must ascend by row and each row may appear once. `ranges_data` fills the rows between
// consecutive entries with the full range, so an entry whose row lies below the rows already added
// would be checked against the wrong row.
constexpr DocumentedRange DocumentedRanges[] = {
    {Rivo::PCHAN, "PCH", 8, 0},
    {Rivo::PRGBI, "PRGB", 13, 0},
    {Rivo::PISTD, "PSTD", 4, 0},
    {Rivo::PPROC, "PPRC", 1, 0},
    {Rivo::MTRXMOD, "MTRX", 1, 0},
    {Rivo::EFFECT, "EFF", 14, 0},
    {Rivo::LMODEM, "LMOD", 3, 4},
    {Rivo::LSTATUSM, "LSTA", 5, 0},
    {Rivo::LPLOGO1M, "LPGA", 14, 0},
    {Rivo::LPLOGO2M, "LPGB", 14, 0},
    {Rivo::LDISPLAYM, "LDYS", 1, 0},
    {Rivo::LSTYLE1M, "LTYA", 2, 0},
    {Rivo::LOFMT1M, "LOFA", 49, 0},
    {Rivo::LSTYLE2M, "LTYB", 2, 0},
    {Rivo::LOFMT2M, "LOFB", 49, 0},
    {Rivo::LMODEP, "lmod", 3, 4},
    {Rivo::LSTATUSP, "lsta", 5, 0},
    {Rivo::LPLOGO1P, "lpga", 14, 0},
    {Rivo::LPLOGO2P, "lpgb", 14, 0},
    {Rivo::LDISPLAYP, "ldys", 1, 0},
    {Rivo::LSTYLE1P, "ltya", 2, 0},
    {Rivo::LOFMT1P, "lofa", 49, 0},
    {Rivo::LSTYLE2P, "ltyb", 2, 0},
    {Rivo::LOFMT2P, "lofb", 49, 0},
    {Rivo::ICHM, "CH", 8, 0},
    {Rivo::ISYNCM, "IST", 3, 0},
    {Rivo::IFAMM, "IFA", 42, 0},
    {Rivo::PROCM, "PRO", 7, 0},
    {Rivo::OVERM, "OVR", 1, 0},
    {Rivo::IASPM, "ASP", 3, 0},
    {Rivo::OFMTM, "OFTM", 49, 0},
    {Rivo::OSYNCM, "OSYN", 2, 0},
    {Rivo::OPATM, "PAT", 7, 0},
    {Rivo::OSCREENM, "SCRM", 1, 0},
    {Rivo::REFREQM, "REFR", 8, 0},
    {Rivo::STORE, "STO", 1, 0},
    {Rivo::ICHP, "ch", 8, 0},
    {Rivo::ISYNCP, "ist", 3, 0},
    {Rivo::IFAMP, "ifa", 29, 0},
    {Rivo::PROCP, "pro", 7, 0},
    {Rivo::OVERP, "ovr", 1, 0},
    {Rivo::IASPP, "asp", 3, 0},
    {Rivo::OFMTP, "oftp", 49, 0},
    {Rivo::OSYNCP, "osyn", 2, 0},
    {Rivo::OPATP, "pat", 7, 0},
    {Rivo::OSCREENP, "scrp", 1, 0},
    {Rivo::REFREQP, "refr", 8, 0},
    {Rivo::LUTCTRL, "LUTC", 10, 0},
    {Rivo::SCANREQM, "SREQ", 8, 0},
    {Rivo::SCANREQP, "sreq", 8, 0},
    {Rivo::SCANSTDM, "SSTD", 2, 8},
    {Rivo::SCANSTDP, "sstd", 2, 8},
    {Rivo::EFFOPT, "EFO", 6, 0},
    {Rivo::FRAMEALERT, "FRAL", 13, 15},
    {Rivo::EFFOPEN, "EFOP", 15, 0},
    {Rivo::EFFCLOSE, "EFCL", 15, 0},
};

void tst_RivoRegisters::ranges_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<quint32>("maximum");
    int next = 0;
    for (const DocumentedRange &r : DocumentedRanges) {
        // The mnemonic check fails the test when an entry's row and mnemonic disagree with the
        // table.
        QCOMPARE(QByteArray(RivoRegisterTable[r.row].Mnemonic), QByteArray(r.mnemonic));
        // Rows skipped since the previous entry get the full 32-bit range. If PCHAN were row 5,
        // rows 0 to 4 would each expect 0xFFFFFFFF.
        for (; next < r.row; ++next)
            QTest::addRow("%d %s", next, RivoRegisterTable[next].Mnemonic) << next << 0xFFFFFFFFu;
        // A `widenedTo` of 0 keeps the documented maximum. EFFECT therefore expects 14, while
        // LMODEM expects 4 instead of 3.
        QTest::addRow("%d %s", next, r.mnemonic)
            << next << (r.widenedTo ? r.widenedTo : r.documented);
        ++next;
    }
    // Rows after the last entry, up to `Rivo::Count`, also expect the full range.
    for (; next < Rivo::Count; ++next)
        QTest::addRow("%d %s", next, RivoRegisterTable[next].Mnemonic) << next << 0xFFFFFFFFu;
}

// Every row's range: 0 up to its documented maximum, or to the wider one it was given on purpose.
void tst_RivoRegisters::ranges()
{
    QFETCH(int, row);
    QFETCH(quint32, maximum);
    // No row has a lower bound other than 0.
    QCOMPARE(RivoRegisterRanges[size_t(row)].minimum, 0u);
    QCOMPARE(RivoRegisterRanges[size_t(row)].maximum, maximum);
}

// `QTEST_APPLESS_MAIN` creates no application object; these checks touch only tables and need no
// event loop.
QTEST_APPLESS_MAIN(tst_RivoRegisters)
#include "tst_rivoregisters.moc"
