#include "SimMixers.h"
#include "panels/softedge/LutTransfer.h"
#include "show/softedge/CurveRaster.h"

#include <QSignalSpy>
#include <QTest>

using namespace Rivo;
using SoftEdge::CurveType;

Q_DECLARE_METATYPE(SoftEdge::Curve)
Q_DECLARE_METATYPE(SoftEdge::CurveType)

// The table load, paced by the echo of each value.
class tst_LutTransfer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void devicesReceiveTheCoreTable_data();
    void devicesReceiveTheCoreTable();
    void eachValueWaitsForItsEcho_data();
    void eachValueWaitsForItsEcho();
    void lostEchoesMoveOn();
    void silentDeviceFailsAndTheOthersFinish();
    void cancelClosesTheLoading();
    void theGroupHoldsTheEventsAgain();
};

namespace {

SoftEdge::Curve bent()
{
    SoftEdge::Curve c;
    c.bezier = {QPoint(160, 20), QPoint(200, 120)};
    return c;
}

SoftEdge::Curve steepPolyLine()
{
    SoftEdge::Curve c;
    for (int i = 0; i < SoftEdge::PolyLinePointCount; ++i)
        c.polyLine[size_t(i)] = QPoint(23 * (i + 1), qMin(257, 40 * (i + 1)));
    return c;
}

} // namespace

void tst_LutTransfer::devicesReceiveTheCoreTable_data()
{
    QTest::addColumn<SoftEdge::Curve>("curve");
    QTest::addColumn<SoftEdge::CurveType>("type");
    QTest::addColumn<quint32>("covering");
    QTest::newRow("straight, one entry per column")
        << SoftEdge::Curve() << CurveType::Bezier << 127u;
    QTest::newRow("bent Bezier, narrow") << bent() << CurveType::Bezier << 60u;
    QTest::newRow("steep polyline, wide") << steepPolyLine() << CurveType::PolyLine << 255u;
    QTest::newRow("no covering: one value") << SoftEdge::Curve() << CurveType::Bezier << 0u;
}

void tst_LutTransfer::devicesReceiveTheCoreTable()
{
    QFETCH(SoftEdge::Curve, curve);
    QFETCH(SoftEdge::CurveType, type);
    QFETCH(quint32, covering);
    const SoftEdge::Lut lut = SoftEdge::buildLut(SoftEdge::sampleCurve(curve, type), covering);

    SimMixers mixers(2);
    LutTransfer transfer;
    QSignalSpy finished(&transfer, &LutTransfer::finished);
    QSignalSpy progress(&transfer, &LutTransfer::progress);
    transfer.start(mixers.all(), lut);
    QVERIFY(transfer.running());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    QVERIFY(!transfer.running());

    const int values = LutTransfer::valueCount(lut);
    QCOMPARE(progress.last(), (QVariantList{2 * values, 2 * values}));
    for (int tag : {1, 2}) {
        QCOMPARE(mixers.device(tag).lutValuesLoaded(), values);
        QVERIFY(std::equal(lut.begin(), lut.end(), mixers.device(tag).lut().begin()));
        QCOMPARE(mixers.sentTo(tag).mid(0, 3),
                 (QStringList{command(LUTCTRL, 5), command(LUTCTRL, 1), command(LUTCTRL, 3)}));
        QCOMPARE(mixers.sentTo(tag).size(), values + 4);
        QCOMPARE(mixers.sentTo(tag).last(), command(LUTCTRL, 0));
        QVERIFY(!mixers.driver(tag)->onChange(LUTCTRL)); // given back
    }
}

// The loading opens with LUTCTRL 5, 1, 3 and the first value at once; each further value, and
// LUTCTRL 0 after the last, goes out on the echo of the one before. Control reports and echoes
// of other values move nothing.
void tst_LutTransfer::eachValueWaitsForItsEcho_data()
{
    QTest::addColumn<QList<quint32>>("values"); // the LUT up to its first 255
    QTest::addColumn<QByteArrayList>("reports");
    QTest::addColumn<QList<int>>("sentAfter"); // commands sent so far, after each report
    // LUTCTRL 5, 1, 3, LUT[0]: four commands before any report.
    QTest::newRow("three values")
        << QList<quint32>{10, 20, 30}
        << QByteArrayList{report(LUTCTRL, 5) + report(LUTCTRL, 1) + report(LUTCTRL, 3),
                          report(LUTDATA, 11), report(LUTDATA, 10), report(LUTCTRL, 3),
                          report(LUTDATA, 10), report(LUTDATA, 20), report(LUTDATA, 30)}
        << QList<int>{4, 4, 5, 5, 5, 6, 7};
    QTest::newRow("no covering: the whole table is 255")
        << QList<quint32>{255} << QByteArrayList{report(LUTDATA, 255)} << QList<int>{5};
    QTest::newRow("equal neighbours: one echo each")
        << QList<quint32>{0, 0} << QByteArrayList{report(LUTDATA, 0), report(LUTDATA, 0)}
        << QList<int>{5, 6};
}

void tst_LutTransfer::eachValueWaitsForItsEcho()
{
    QFETCH(QList<quint32>, values);
    QFETCH(QByteArrayList, reports);
    QFETCH(QList<int>, sentAfter);
    TRivo_d d;
    d.setTag(4);
    d.setForceConn(true);
    for (int tick = 0; tick < 3; ++tick)
        d.ConnectionTick();
    QStringList sent;
    d.OnSentString.take(this, [&](QObject *, int) { sent << QString::fromLatin1(d.sentString()); });

    SoftEdge::Lut lut;
    lut.fill(255);
    QStringList expected{command(LUTCTRL, 5), command(LUTCTRL, 1), command(LUTCTRL, 3)};
    for (qsizetype i = 0; i < values.size(); ++i) {
        lut[size_t(i)] = quint8(values[i]);
        expected << command(LUTDATA, values[i]);
    }
    expected << command(LUTCTRL, 0);
    LutTransfer transfer;
    transfer.setReplyWaitMs(60000); // no fallback step during the test
    QSignalSpy finished(&transfer, &LutTransfer::finished);
    transfer.start({&d}, lut);
    QCOMPARE(sent, expected.mid(0, 4));
    for (qsizetype i = 0; i < reports.size(); ++i) {
        d.receive(reports[i]);
        QCoreApplication::processEvents();
        QCOMPARE(sent, expected.mid(0, sentAfter[i]));
    }
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toBool(), true);
    QVERIFY(!d.onChange(LUTDATA)); // given back
    d.setForceConn(false);
}

// An echo lost on the line costs one wait, then the next value goes out: the whole table
// arrives, and the operator learns that the mixer's echoes were incomplete.
void tst_LutTransfer::lostEchoesMoveOn()
{
    SimMixers mixers(2);
    mixers.device(2).setDropEveryNthEcho(7);
    const SoftEdge::Lut lut = SoftEdge::buildLut(SoftEdge::sampleCurve({}, CurveType::Bezier), 15);
    LutTransfer transfer;
    transfer.setReplyWaitMs(50);
    QSignalSpy finished(&transfer, &LutTransfer::finished);
    transfer.start(mixers.all(), lut);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).toBool(), false);
    const QString message = finished.first().at(1).toString();
    QVERIFY2(message.contains(u"Rivo 2") && !message.contains(u"Rivo 1"), qPrintable(message));
    for (int tag : {1, 2}) {
        QVERIFY(std::equal(lut.begin(), lut.end(), mixers.device(tag).lut().begin()));
        QCOMPARE(mixers.sentTo(tag).size(), LutTransfer::valueCount(lut) + 4);
    }
}

void tst_LutTransfer::silentDeviceFailsAndTheOthersFinish()
{
    SimMixers mixers(3);
    mixers.device(2).setSilent(true);
    const SoftEdge::Lut lut = SoftEdge::buildLut(SoftEdge::sampleCurve({}, CurveType::Bezier), 20);
    LutTransfer transfer;
    transfer.setReplyWaitMs(100);
    QSignalSpy finished(&transfer, &LutTransfer::finished);
    transfer.start(mixers.all(), lut);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toBool(), false);
    const QString message = finished.first().at(1).toString();
    QVERIFY2(message.contains(u"Rivo 2") && !message.contains(u"Rivo 1") &&
                 !message.contains(u"Rivo 3"),
             qPrintable(message));
    for (int tag : {1, 3})
        QVERIFY(std::equal(lut.begin(), lut.end(), mixers.device(tag).lut().begin()));
    // A few values on the chance that only the echoes are lost, then the mixer is closed.
    QStringList tried{command(LUTCTRL, 5), command(LUTCTRL, 1), command(LUTCTRL, 3)};
    for (int i = 0; i < LutTransfer::GiveUpAfter; ++i)
        tried << command(LUTDATA, lut[size_t(i)]);
    QCOMPARE(mixers.sentTo(2), tried + QStringList{command(LUTCTRL, 0)});
    QVERIFY(!mixers.driver(2)->onChange(LUTDATA));
}

void tst_LutTransfer::cancelClosesTheLoading()
{
    SimMixers mixers(2);
    // Both take their time, so that the cancel finds both half way whatever the machine's load.
    mixers.device(1).setLatency(50);
    mixers.device(2).setLatency(10);
    const SoftEdge::Lut lut = SoftEdge::buildLut(SoftEdge::sampleCurve({}, CurveType::Bezier), 100);
    LutTransfer transfer;
    QSignalSpy finished(&transfer, &LutTransfer::finished);
    transfer.start(mixers.all(), lut);
    QTRY_VERIFY(mixers.sentTo(2).size() > 10);
    transfer.cancel();
    QVERIFY(!transfer.running());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toBool(), false);
    // Both hold part of the curve, and the message says so.
    const QString message = finished.first().at(1).toString();
    QVERIFY2(message.contains(u"Rivo 1, Rivo 2"), qPrintable(message));
    for (int tag : {1, 2}) {
        QCOMPARE(mixers.sentTo(tag).last(), command(LUTCTRL, 0));
        QVERIFY(!mixers.driver(tag)->onChange(LUTDATA));
    }
    // Late reports change nothing: the mixers' answers, up to the closing ones, arrive without
    // a further command going out.
    const int sentBefore = int(mixers.sent.size());
    QTRY_COMPARE(mixers.driver(1)->value(LUTCTRL), 0u);
    QTRY_COMPARE(mixers.driver(2)->value(LUTCTRL), 0u);
    QCOMPARE(int(mixers.sent.size()), sentBefore);
    QCOMPARE(finished.size(), 1);
}

// The aggregator the devices are listed in hears their LUTDATA reports during the transfer
// and holds the event again afterwards; a device it let go meanwhile stays free.
void tst_LutTransfer::theGroupHoldsTheEventsAgain()
{
    SimMixers mixers(2);
    TMultiRivo group;
    for (TRivo_d *d : mixers.all())
        group.AddDevice(d);
    mixers.listen(group);
    int relayed = 0;
    group.onChange(LUTDATA).take(this, [&](QObject *, int) { ++relayed; });

    const SoftEdge::Lut lut = SoftEdge::buildLut(SoftEdge::sampleCurve({}, CurveType::Bezier), 5);
    LutTransfer transfer;
    QSignalSpy finished(&transfer, &LutTransfer::finished);
    transfer.start(mixers.all(), lut, &group);
    QVERIFY(mixers.driver(1)->onChange(LUTDATA).isHeldBy(&transfer));
    group.RemoveDevice(mixers.driver(2));
    mixers.listen(*mixers.driver(2));
    QVERIFY(finished.wait(10000));
    QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
    QVERIFY(relayed > 0);

    QVERIFY(mixers.driver(1)->onChange(LUTDATA).isHeldBy(&group));
    QVERIFY(!mixers.driver(2)->onChange(LUTDATA));
    relayed = 0;
    mixers.driver(1)->receive(report(LUTDATA, 1));
    QCOMPARE(relayed, 1);
}

QTEST_MAIN(tst_LutTransfer)
#include "tst_luttransfer.moc"
