#include "panels/common/LogoDragQueue.h"

#include <QStringList>
#include <QTest>

#include <utility>

using Item = LogoDragQueue::Item;

// The queue with its writes logged as "H:5" (HPos), "V:" (VPos), "W:" (HSize), "S:" (VSize).
struct Recorder
{
    LogoDragQueue queue;
    QStringList sent;
    Recorder()
    {
        queue.send = [this](Item item, int value) {
            sent << QStringLiteral("%1:%2").arg(QLatin1Char("HVWS"[item])).arg(value);
        };
    }
    QStringList take() { return std::exchange(sent, {}); }
};

class tst_LogoDragQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void positionsCatchUpByHalves_data();
    void positionsCatchUpByHalves();
    void positionQueueIsBounded();
    void sizingStepIsSentTwice_data();
    void sizingStepIsSentTwice();
    void valuesStayInRange_data();
    void valuesStayInRange();
    void resetForgetsWhatWasPending();
};

void tst_LogoDragQueue::positionsCatchUpByHalves_data()
{
    QTest::addColumn<int>("queued");
    QTest::addColumn<QList<int>>("entries"); // sent on successive echoes of each axis

    QTest::newRow("one") << 1 << QList<int>{0};
    QTest::newRow("two") << 2 << QList<int>{0, 1};
    QTest::newRow("four") << 4 << QList<int>{0, 2, 3};
    QTest::newRow("nine") << 9 << QList<int>{0, 5, 7, 8};
}

// Entry i is at (i, 100 + i). Each axis is paced by its own echoes, and the queue is emptied
// only once both have reached its end.
void tst_LogoDragQueue::positionsCatchUpByHalves()
{
    QFETCH(int, queued);
    QFETCH(QList<int>, entries);
    Recorder r;
    r.queue.reset();
    for (int i = 0; i < queued; ++i)
        r.queue.pushPosition(i, 100 + i);
    QCOMPARE(r.take(), (QStringList{"H:0", "V:100"}));

    QStringList xs;
    QStringList ys;
    for (int entry : entries) {
        xs << QStringLiteral("H:%1").arg(entry);
        ys << QStringLiteral("V:%1").arg(100 + entry);
    }
    for (qsizetype i = 0; i <= entries.size(); ++i) // one echo more than there is to send
        r.queue.echo(LogoDragQueue::HPos);
    QCOMPARE(r.take(), xs);
    QCOMPARE(r.queue.pending(LogoDragQueue::HPos), queued); // the vertical axis is behind

    for (qsizetype i = 0; i < entries.size(); ++i)
        r.queue.echo(LogoDragQueue::VPos);
    QCOMPARE(r.take(), ys);
    r.queue.echo(LogoDragQueue::VPos);
    QVERIFY(r.queue.positionsEmpty());
    QVERIFY(r.take().isEmpty());

    r.queue.pushPosition(50, 60); // a new drag goes out at once again
    QCOMPARE(r.take(), (QStringList{"H:50", "V:60"}));
}

void tst_LogoDragQueue::positionQueueIsBounded()
{
    Recorder r;
    for (int i = 0; i < LogoDragQueue::MaxPositions + 100; ++i)
        r.queue.pushPosition(i % 256, 0);
    QCOMPARE(r.queue.pending(LogoDragQueue::HPos), LogoDragQueue::MaxPositions);
    r.take();
    int echoes = 0;
    while (r.queue.readPosition(LogoDragQueue::HPos) < LogoDragQueue::MaxPositions) {
        r.queue.echo(LogoDragQueue::HPos);
        ++echoes;
    }
    QCOMPARE(echoes, 17); // halving: one echo per bit, plus the first entry
    QCOMPARE(r.sent.last(), QStringLiteral("H:%1").arg((LogoDragQueue::MaxPositions - 1) % 256));
}

void tst_LogoDragQueue::sizingStepIsSentTwice_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<QString>("tag");
    QTest::newRow("width") << int(LogoDragQueue::HSize) << "W";
    QTest::newRow("height") << int(LogoDragQueue::VSize) << "S";
}

void tst_LogoDragQueue::sizingStepIsSentTwice()
{
    QFETCH(int, axis);
    QFETCH(QString, tag);
    const auto size = Item(axis);
    const auto other =
        Item(axis == LogoDragQueue::HSize ? LogoDragQueue::VSize : LogoDragQueue::HSize);
    Recorder r;
    QVERIFY(r.queue.pushSize(size, 40));
    QCOMPARE(r.take(), QStringList{tag + ":40"});
    QVERIFY(!r.queue.pushSize(size, 41)); // waits for the step to be echoed twice
    r.queue.echo(other);                  // the other axis's echo does not serve it
    QVERIFY(r.take().isEmpty());
    r.queue.echo(size);
    QCOMPARE(r.take(), QStringList{tag + ":40"});
    QVERIFY(!r.queue.pushSize(size, 41));
    r.queue.echo(size);
    QVERIFY(r.take().isEmpty());
    QVERIFY(r.queue.sizesEmpty(size));
    QVERIFY(r.queue.pushSize(size, 41));
    QCOMPARE(r.take(), QStringList{tag + ":41"});

    // Moving and sizing exclude each other: no sizing while positions are pending.
    Recorder moving;
    moving.queue.pushPosition(10, 10);
    QVERIFY(!moving.queue.pushSize(size, 40));
    QCOMPARE(moving.take(), (QStringList{"H:10", "V:10"}));
}

void tst_LogoDragQueue::valuesStayInRange_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("inside") << 0 << 255 << QStringList{"H:0", "V:255", "W:0", "S:255"};
    QTest::newRow("below") << -5 << -300 << QStringList{"H:0", "V:0", "W:0", "S:0"};
    QTest::newRow("above") << 256 << 70000 << QStringList{"H:255", "V:255", "W:255", "S:255"};
}

void tst_LogoDragQueue::valuesStayInRange()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QStringList, sent);
    Recorder r;
    r.queue.pushPosition(x, y);
    r.queue.reset();
    r.queue.pushSize(LogoDragQueue::HSize, x);
    r.queue.pushSize(LogoDragQueue::VSize, y);
    QCOMPARE(r.take(), sent);
}

// Showing the window again starts afresh even when a device never echoed.
void tst_LogoDragQueue::resetForgetsWhatWasPending()
{
    Recorder r;
    r.queue.pushPosition(1, 1);
    r.queue.pushPosition(2, 2);
    r.queue.echo(LogoDragQueue::HSize); // a stale mark must not be served after the reset
    r.take();

    r.queue.reset();
    QVERIFY(r.queue.positionsEmpty());
    for (int item = 0; item < LogoDragQueue::ItemCount; ++item)
        QCOMPARE(r.queue.readPosition(Item(item)), 1);
    r.queue.serve();
    QVERIFY(r.take().isEmpty());

    QVERIFY(r.queue.pushSize(LogoDragQueue::HSize, 30));
    QCOMPARE(r.take(), QStringList{"W:30"});
    r.queue.echo(LogoDragQueue::HPos); // serves the queues: nothing marked for the size yet
    QVERIFY(r.take().isEmpty());
    r.queue.echo(LogoDragQueue::HSize);
    QCOMPARE(r.take(), QStringList{"W:30"});
}

QTEST_GUILESS_MAIN(tst_LogoDragQueue)
#include "tst_logodragqueue.moc"
