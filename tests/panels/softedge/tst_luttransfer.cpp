#include "SimMixers.h"
#include "panels/softedge/LutTransfer.h"
#include "show/softedge/CurveRaster.h"

#include <QSignalSpy>
#include <QTest>

using namespace Rivo;
using SoftEdge::CurveType;

Q_DECLARE_METATYPE(SoftEdge::Curve)
Q_DECLARE_METATYPE(SoftEdge::CurveType)

// The table load, paced by the devices' LUTCTRL reports.
class tst_LutTransfer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void devicesReceiveTheCoreTable_data();
    void devicesReceiveTheCoreTable();
    void eachStepWaitsForItsReport();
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

// A step goes out only once the device reported LUTCTRL for the previous one: the echo of a
// data value alone is not enough, and a data value the device got wrong ends its transfer.
void tst_LutTransfer::eachStepWaitsForItsReport()
{
    TRivo_d d;
    d.setTag(4);
    d.setForceConn(true);
    for (int tick = 0; tick < 3; ++tick)
        d.ConnectionTick();
    QStringList sent;
    d.OnSentString.take(this, [&](QObject *, int) { sent << QString::fromLatin1(d.sentString()); });

    SoftEdge::Lut lut;
    lut.fill(255);
    lut[0] = 10;
    lut[1] = 20;
    lut[2] = 30;
    LutTransfer transfer;
    QSignalSpy finished(&transfer, &LutTransfer::finished);
    transfer.start({&d}, lut);

    struct Step
    {
        QByteArray reports;
        QStringList expected; // everything sent so far
    };
    const QStringList open{command(LUTCTRL, 5), command(LUTCTRL, 1), command(LUTCTRL, 3)};
    const Step steps[] = {
        {"", {open[0]}},
        {report(LUTCTRL, 1), {open[0]}}, // not the answer to 5
        {report(LUTCTRL, 5), open.mid(0, 2)},
        {report(LUTCTRL, 1), open},
        {report(LUTCTRL, 3), open + QStringList{command(LUTDATA, 10)}},
        {report(LUTDATA, 10), open + QStringList{command(LUTDATA, 10)}},
        {report(LUTCTRL, 3), open + QStringList{command(LUTDATA, 10), command(LUTDATA, 20)}},
    };
    for (const Step &step : steps) {
        d.receive(step.reports);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(sent, step.expected);
    }
    QVERIFY(finished.isEmpty());

    // The device reports 21 for the 20 it was sent.
    d.receive(report(LUTDATA, 21) + report(LUTCTRL, 3));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toBool(), false);
    QVERIFY(finished.first().at(1).toString().contains(u"Rivo 4"));
    QCOMPARE(sent.last(), command(LUTCTRL, 0));
    QVERIFY(!d.onChange(LUTCTRL));
    d.setForceConn(false);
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
    QCOMPARE(mixers.sentTo(2), (QStringList{command(LUTCTRL, 5), command(LUTCTRL, 0)}));
    QVERIFY(!mixers.driver(2)->onChange(LUTCTRL));
}

void tst_LutTransfer::cancelClosesTheLoading()
{
    SimMixers mixers(2);
    mixers.device(1).setLatency(50);
    const SoftEdge::Lut lut = SoftEdge::buildLut(SoftEdge::sampleCurve({}, CurveType::Bezier), 100);
    LutTransfer transfer;
    QSignalSpy finished(&transfer, &LutTransfer::finished);
    transfer.start(mixers.all(), lut);
    QTRY_VERIFY(mixers.sentTo(2).size() > 10);
    transfer.cancel();
    QVERIFY(!transfer.running());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toBool(), false);
    for (int tag : {1, 2}) {
        QCOMPARE(mixers.sentTo(tag).last(), command(LUTCTRL, 0));
        QVERIFY(!mixers.driver(tag)->onChange(LUTCTRL));
    }
    // Late reports change nothing: the slow mixer's answers, up to the closing one, arrive
    // without a further command going out.
    const int sentBefore = int(mixers.sent.size());
    QTRY_COMPARE(mixers.driver(1)->value(LUTCTRL), 0u);
    QCOMPARE(int(mixers.sent.size()), sentBefore);
    QCOMPARE(finished.size(), 1);
}

// The aggregator the devices are listed in hears their LUTCTRL reports during the transfer
// and holds the event again afterwards; a device it let go meanwhile stays free.
void tst_LutTransfer::theGroupHoldsTheEventsAgain()
{
    SimMixers mixers(2);
    TMultiRivo group;
    for (TRivo_d *d : mixers.all())
        group.AddDevice(d);
    mixers.listen(group);
    int relayed = 0;
    group.onChange(LUTCTRL).take(this, [&](QObject *, int) { ++relayed; });

    const SoftEdge::Lut lut = SoftEdge::buildLut(SoftEdge::sampleCurve({}, CurveType::Bezier), 5);
    LutTransfer transfer;
    QSignalSpy finished(&transfer, &LutTransfer::finished);
    transfer.start(mixers.all(), lut, &group);
    QVERIFY(mixers.driver(1)->onChange(LUTCTRL).isHeldBy(&transfer));
    group.RemoveDevice(mixers.driver(2));
    mixers.listen(*mixers.driver(2));
    QVERIFY(finished.wait(10000));
    QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
    QVERIFY(relayed > 0);

    QVERIFY(mixers.driver(1)->onChange(LUTCTRL).isHeldBy(&group));
    QVERIFY(!mixers.driver(2)->onChange(LUTCTRL));
    relayed = 0;
    mixers.driver(1)->receive(report(LUTCTRL, 10));
    QCOMPARE(relayed, 1);
}

QTEST_MAIN(tst_LutTransfer)
#include "tst_luttransfer.moc"
