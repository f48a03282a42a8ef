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
    void ranges();
};

void tst_RivoRegisters::lookupByLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("row"); // -1: the line is dropped
    QTest::addColumn<quint32>("value");
    QTest::addColumn<bool>("fits");

    QTest::newRow("prefix TBA gives way to TBAV") << QByteArray("TBAV1") << int(Rivo::TBARAV) << 1u << true;
    QTest::newRow("TBA itself") << QByteArray("TBA77") << int(Rivo::TBAR) << 77u << true;
    QTest::newRow("L is LUTDATA") << QByteArray("L12") << int(Rivo::LUTDATA) << 12u << true;
    QTest::newRow("L gives way to LHCP") << QByteArray("LHCP12") << int(Rivo::LHPCAPM) << 12u << true;
    QTest::newRow("L gives way to LQTY") << QByteArray("LQTY3") << int(Rivo::LQTY) << 3u << true;
    QTest::newRow("bare mnemonic is 0") << QByteArray("EFF") << int(Rivo::EFFECT) << 0u << true;
    QTest::newRow("CH before CHN") << QByteArray("CHN3") << int(Rivo::ICHNM) << 3u << true;
    QTest::newRow("case matters") << QByteArray("ch5") << int(Rivo::ICHP) << 5u << true;
    QTest::newRow("SH before SHSZ") << QByteArray("SHSZ40") << int(Rivo::SCANHSIZM) << 40u << true;
    QTest::newRow("EFO before EFOP") << QByteArray("EFOP2") << int(Rivo::EFFOPEN) << 2u << true;
    QTest::newRow("EFO itself") << QByteArray("EFO6") << int(Rivo::EFFOPT) << 6u << true;
    QTest::newRow("dollar") << QByteArray("$5") << int(Rivo::DOLLARS) << 5u << true;
    QTest::newRow("largest value") << QByteArray("EFD4294967295") << int(Rivo::EFFDUR) << 4294967295u << true;
    QTest::newRow("beyond 32 bits") << QByteArray("EFD4294967296") << int(Rivo::EFFDUR) << 0u << false;
    QTest::newRow("negative") << QByteArray("EFD-1") << int(Rivo::EFFDUR) << 0u << false;
    QTest::newRow("leading zeros") << QByteArray("EFD0000000000007") << int(Rivo::EFFDUR) << 7u << true;
    QTest::newRow("unknown mnemonic") << QByteArray("XYZ1") << -1 << 0u << true;
    QTest::newRow("trailing junk") << QByteArray("EFF3x") << -1 << 0u << true;
    QTest::newRow("sign alone") << QByteArray("EFF-") << -1 << 0u << true;
    QTest::newRow("empty line") << QByteArray() << -1 << 0u << true;
    QTest::newRow("digits only") << QByteArray("123") << -1 << 0u << true;
}

void tst_RivoRegisters::lookupByLine()
{
    QFETCH(QByteArray, line);
    QFETCH(int, row);
    QFETCH(quint32, value);
    QFETCH(bool, fits);

    const auto m = Rivo::matchReport(line);
    QCOMPARE(m.has_value(), row >= 0);
    if (m) {
        QCOMPARE(m->row, row);
        QCOMPARE(m->fits, fits);
        if (fits)
            QCOMPARE(m->value, value);
    }
}

// The hashed lookup must give exactly what trying every row in order gives, for every
// mnemonic and for the kind of noise a line can carry.
void tst_RivoRegisters::indexAgreesWithScan()
{
    QList<QByteArray> lines;
    const QByteArray tails[] = {"", "0", "17", "-3", "+4", "4294967296", "x", "1x", "V1", "N2",
                                "PO9", "SZ", "CP12", "P3", "_5", " 1"};
    for (const char *mnemonic : RivoMnemonics) {
        for (const QByteArray &tail : tails)
            lines << QByteArray(mnemonic) + tail;
        lines << QByteArray(mnemonic).chopped(1) + "1";
    }
    auto *rng = QRandomGenerator::global();
    const char alphabet[] = "LlEFTBAVCHNSshPO_$#0123456789-";
    for (int i = 0; i < 20000; ++i) {
        QByteArray line;
        const int n = rng->bounded(1, 9);
        for (int k = 0; k < n; ++k)
            line += alphabet[rng->bounded(int(sizeof alphabet - 1))];
        lines << line;
    }
    for (const QByteArray &line : std::as_const(lines)) {
        const auto fast = Rivo::matchReport(line);
        const auto slow = ReportLineIndex::scan(RivoMnemonics, line);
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
    QTest::newRow("shared code takes the last row: lW") << QByteArray("lW") << int(Rivo::LHSIZ2P);
    QTest::newRow("shared code takes the last row: lS") << QByteArray("lS") << int(Rivo::LVSIZ2P);
    QTest::newRow("shared code takes the last row: lO") << QByteArray("lO") << int(Rivo::LOFMT2P);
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

void tst_RivoRegisters::ranges()
{
    // The preview bus family register accepts fewer values than its main twin.
    QCOMPARE(RivoRegisterRanges[Rivo::IFAMP].maximum, 29u);
    QCOMPARE(RivoRegisterRanges[Rivo::IFAMM].maximum, 42u);
    QCOMPARE(RivoRegisterRanges[Rivo::EFFECT].maximum, 14u);
    QCOMPARE(RivoRegisterRanges[Rivo::PCHAN].maximum, 8u);
    int limited = 0;
    for (const RegisterRange &r : RivoRegisterRanges) {
        QCOMPARE(r.minimum, 0u);
        limited += r.maximum != 0xFFFFFFFFu;
    }
    QCOMPARE(limited, 56);
}

QTEST_APPLESS_MAIN(tst_RivoRegisters)
#include "tst_rivoregisters.moc"
