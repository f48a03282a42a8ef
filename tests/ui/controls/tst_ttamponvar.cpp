/*
 * Exercises TTamponVar, a ring of 65536 int slots with a write position advanced by Ajout and a
 * read position advanced by ExtraitReadOnly, plus the callbacks they raise. The two positions are
 * equal both when the ring is empty and when it is full, so Vide() is what tells the two apart.
 * The tests check first-in first-out order, wrapping of both positions after slot 65535 with the
 * MAX_ values set at the wrap, reads of an empty ring that change nothing, and appends to a full
 * ring that push the read position past the oldest values. EventLog lets them compare the exact
 * order of notifications.
 */
#include "ui/controls/TTamponVar.h"

#include <QTest>

namespace {

// Records the events in the order they are raised.
struct EventLog
{
    QStringList events;

    void attach(TTamponVar &ring)
    {
        // Replaces all five callbacks with lambdas capturing this, so the log must outlive any
        // event the ring raises.
        ring.ONTableauViderchange = [this](QObject *) { events << "Vide"; };
        ring.ONPointeur_Readchange = [this](QObject *) { events << "Read"; };
        ring.ONPointeur_Writechange = [this](QObject *) { events << "Write"; };
        ring.ONMAX_Pointeur_Readchange = [this](QObject *) { events << "MaxRead"; };
        ring.ONMAX_Pointeur_Writechange = [this](QObject *) { events << "MaxWrite"; };
    }
};

} // namespace

class tst_TTamponVar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsEmpty();
    void firstInFirstOut();
    void writeWrapsAfterTheLastSlot();
    void readerKeepsUpAcrossTheWrap();
    void emptyReadChangesNothing();
    void fullRingDropsTheOldest();
};

void tst_TTamponVar::startsEmpty()
{
    TTamponVar ring;
    QVERIFY(ring.Vide());
    // Clearing the flag on an empty ring must not make it report contents.
    ring.setVide(false);
    QVERIFY(ring.Vide());
    QCOMPARE(ring.Pointeur_Write(), 0u);
    QCOMPARE(ring.Pointeur_Read(), 0u);
}

void tst_TTamponVar::firstInFirstOut()
{
    TTamponVar ring;
    EventLog log;
    log.attach(ring);

    ring.Ajout(10);
    ring.Ajout(-20);
    // Each append raises Write then Vide, even when the ring already held a value.
    QCOMPARE(log.events, (QStringList{"Write", "Vide", "Write", "Vide"}));
    QVERIFY(!ring.Vide());

    log.events.clear();
    QCOMPARE(ring.ExtraitReadOnly(), 10);
    QVERIFY(!ring.Vide());
    QCOMPARE(ring.ExtraitReadOnly(), -20);
    QVERIFY(ring.Vide());
    // Vide is raised only by the read that empties the ring, after its Read.
    QCOMPARE(log.events, (QStringList{"Read", "Read", "Vide"}));
    QCOMPARE(ring.Pointeur_Read(), 2u);
}

void tst_TTamponVar::writeWrapsAfterTheLastSlot()
{
    TTamponVar ring;
    // Fills slots 0..65534 before the log is attached, so only the wrapping append's events are
    // recorded.
    for (int i = 0; i < 65535; ++i)
        ring.Ajout(i);
    QCOMPARE(ring.Pointeur_Write(), 65535u);
    QCOMPARE(ring.MAX_pointeur_Write(), 0u);

    EventLog log;
    log.attach(ring);
    ring.Ajout(65535); // goes to slot 65535
    QCOMPARE(ring.Pointeur_Write(), 0u);
    // The wrap records the last slot, 65535, as the write maximum while the position returns to 0.
    QCOMPARE(ring.MAX_pointeur_Write(), 65535u);
    QCOMPARE(log.events, (QStringList{"MaxWrite", "Write", "Vide"}));

    // All 65536 values wait, oldest first, and the ring empties on the last one.
    for (int i = 0; i < 65536; ++i) {
        QVERIFY(!ring.Vide());
        QCOMPARE(ring.ExtraitReadOnly(), i);
    }
    QVERIFY(ring.Vide());
    QCOMPARE(ring.Pointeur_Read(), 0u);
    // After 65536 reads the read position has wrapped as well and recorded the same maximum.
    QCOMPARE(ring.MAX_pointeur_Read(), 65535u);
}

void tst_TTamponVar::readerKeepsUpAcrossTheWrap()
{
    TTamponVar ring;
    int next = 0;
    int expected = 0;
    // Bursts of 1 .. 7 appends, each drained before the next: two full laps of both positions,
    // wrapping at different points of a burst.
    for (int burst = 0; next < 2 * 65536 + 100; ++burst) {
        // burst % 7 + 1 appends per round, so burst sizes cycle 1..7 and the 65536 boundary falls
        // at different offsets within a burst.
        for (int k = 0; k <= burst % 7; ++k)
            ring.Ajout(next++);
        while (!ring.Vide()) {
            const int value = ring.ExtraitReadOnly();
            if (value != expected)
                QFAIL(qPrintable(QStringLiteral("read %1, expected %2").arg(value).arg(expected)));
            ++expected;
        }
        // A fully drained ring has both positions equal.
        QCOMPARE(ring.Pointeur_Read(), ring.Pointeur_Write());
    }
    QCOMPARE(expected, next);
    QCOMPARE(ring.MAX_pointeur_Read(), 65535u);
}

void tst_TTamponVar::emptyReadChangesNothing()
{
    TTamponVar ring;
    ring.Ajout(7);
    QCOMPARE(ring.ExtraitReadOnly(), 7);
    EventLog log;
    log.attach(ring);

    // Reading with nothing waiting leaves the position at 1 and raises no event; its return value
    // is not checked.
    ring.ExtraitReadOnly(); // nothing waits
    QCOMPARE(ring.Pointeur_Read(), 1u);
    QVERIFY(ring.Vide());
    QVERIFY(log.events.isEmpty());

    // The next value is still found where the writer put it.
    ring.Ajout(8);
    QCOMPARE(ring.ExtraitReadOnly(), 8);
    QVERIFY(ring.Vide());
}

void tst_TTamponVar::fullRingDropsTheOldest()
{
    TTamponVar ring;
    // 65541 appends into 65536 slots overwrite slots 0..4, and the read position is moved past
    // them.
    for (int i = 0; i < 65536 + 5; ++i)
        ring.Ajout(i);
    // The five oldest values made room; the other 65536 still come out in order.
    QCOMPARE(ring.Pointeur_Read(), 5u);
    for (int i = 5; i < 65536 + 5; ++i) {
        QVERIFY(!ring.Vide());
        QCOMPARE(ring.ExtraitReadOnly(), i);
    }
    QVERIFY(ring.Vide());
}

QTEST_GUILESS_MAIN(tst_TTamponVar)
#include "tst_ttamponvar.moc"
