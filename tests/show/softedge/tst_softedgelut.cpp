#include "show/softedge/SoftEdgeLut.h"

#include <QTest>

using namespace SoftEdge;

namespace {

SampleTable identity()
{
    SampleTable t;
    for (int i = 0; i < TableSize; ++i)
        t[i] = i;
    return t;
}

} // namespace

class tst_SoftEdgeLut : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundsHalfToEven_data();
    void roundsHalfToEven();
    void spreadsTheTable_data();
    void spreadsTheTable();
    void readsTheTableNotTheIndex();
};

void tst_SoftEdgeLut::roundsHalfToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("0.5 down") << 0.5 << 0.0;
    QTest::newRow("1.5 up") << 1.5 << 2.0;
    QTest::newRow("2.5 down") << 2.5 << 2.0;
    QTest::newRow("254.5 down") << 254.5 << 254.0;
    QTest::newRow("below half") << 2.4999 << 2.0;
    QTest::newRow("above half") << 2.5001 << 3.0;
    QTest::newRow("negative half") << -1.5 << -2.0;
}

void tst_SoftEdgeLut::roundsHalfToEven()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(roundHalfEven(value), rounded);
}

void tst_SoftEdgeLut::spreadsTheTable_data()
{
    QTest::addColumn<quint32>("coverWidth");
    QTest::addColumn<QList<int>>("head"); // first entries of the LUT
    QTest::addColumn<int>("firstFull");

    QTest::newRow("no cover: all full") << 0u << QList<int>{255, 255, 255} << 0;
    // step 85: table[85], table[170], then the end of the table.
    QTest::newRow("cover 1") << 1u << QList<int>{85, 170, 255, 255} << 2;
    // step 1: table[1] .. table[254], full from entry 254 on.
    QList<int> step1;
    for (int i = 1; i <= 254; ++i)
        step1 << i;
    step1 << 255 << 255;
    QTest::newRow("cover 127") << 127u << step1 << 254;
    // step 255/511 < 0.5: the first entry rounds to 0, the rest climbs by half steps.
    QTest::newRow("cover 255") << 255u << QList<int>{0, 1, 1, 2, 2, 3} << 509;
    // Any register value is accepted: a huge cover stays on the first sample.
    QTest::newRow("cover 2^32 - 1") << 0xFFFFFFFFu << QList<int>{0, 0, 0} << 511;
}

void tst_SoftEdgeLut::spreadsTheTable()
{
    QFETCH(quint32, coverWidth);
    QFETCH(QList<int>, head);
    QFETCH(int, firstFull);

    const Lut lut = buildLut(identity(), coverWidth);
    for (int i = 0; i < head.size(); ++i)
        QCOMPARE(int(lut[i]), head[i]);
    QCOMPARE(firstFullIndex(lut), firstFull);
    // Everything from the first full entry on is full, and the last entry always is.
    for (int i = firstFull; i < LutSize; ++i)
        QCOMPARE(int(lut[i]), 255);
}

void tst_SoftEdgeLut::readsTheTableNotTheIndex()
{
    SampleTable falling;
    for (int i = 0; i < TableSize; ++i)
        falling[i] = 254 - i / 2;
    const Lut lut = buildLut(falling, 1);
    QCOMPARE(int(lut[0]), 254 - 85 / 2);
    QCOMPARE(int(lut[1]), 254 - 170 / 2);
    QCOMPARE(int(lut[2]), 255);
}

QTEST_GUILESS_MAIN(tst_SoftEdgeLut)
#include "tst_softedgelut.moc"
