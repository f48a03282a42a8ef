#include "devices/duna/TDuna_d.h"
#include "devices/link/OwnedEvent.h"
#include "devices/rivo/TRivo_d.h"

#include <QTest>

#include <array>

using Event = OwnedEvent<int>;

class tst_OwnedEvent : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ownership_data();
    void ownership();
    void handlerLetsGoOfItselfWhileRunning_data();
    void handlerLetsGoOfItselfWhileRunning();
    void driverGivesBackOnlyWhatTheOwnerHolds();
};

// A script of owners taking ("A+") and giving back ("A-") one event; the last owner to take it
// and not give it back holds it, whatever the others do afterwards.
void tst_OwnedEvent::ownership_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("holder"); // empty: nobody
    QTest::newRow("taken") << QStringList{"A+"} << "A";
    QTest::newRow("given back") << QStringList{"A+", "A-"} << "";
    QTest::newRow("replaced") << QStringList{"A+", "B+"} << "B";
    QTest::newRow("late release is a no-op") << QStringList{"A+", "B+", "A-"} << "B";
    QTest::newRow("release by a stranger") << QStringList{"A+", "C-"} << "A";
    QTest::newRow("retaken after a hand-over") << QStringList{"A+", "B+", "B-", "A+"} << "A";
    QTest::newRow("released twice") << QStringList{"A+", "A-", "A-"} << "";
    QTest::newRow("empty handler gives back") << QStringList{"A+", "B0"} << "";
}

void tst_OwnedEvent::ownership()
{
    QFETCH(QStringList, script);
    QFETCH(QString, holder);
    const std::array<int, 3> owners{};
    auto ownerOf = [&](QChar c) { return static_cast<EventOwner>(&owners[size_t(c.unicode() - 'A')]); };
    Event event;
    QChar called;
    for (const QString &step : script) {
        const QChar who = step[0];
        if (step[1] == u'+')
            event.take(ownerOf(who), [&called, who](int) { called = who; });
        else if (step[1] == u'0')
            event.take(ownerOf(who), {});
        else
            event.release(ownerOf(who));
    }
    event(1);
    if (holder.isEmpty()) {
        QVERIFY(!event);
        QCOMPARE(event.owner(), nullptr);
        QCOMPARE(called, QChar());
    } else {
        QCOMPARE(event.owner(), ownerOf(holder[0]));
        QVERIFY(event.isHeldBy(ownerOf(holder[0])));
        QCOMPARE(called, holder[0]);
    }
}

// A handler that lets go of its own event (a mixer losing its link deselects itself) or hands
// it to someone else still runs to its end with its captures intact; the new holder is called
// from the next firing on. The captures are large so that they live on the heap, where a freed
// handler is seen by the address sanitizer.
void tst_OwnedEvent::handlerLetsGoOfItselfWhileRunning_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("released") << false;
    QTest::newRow("replaced") << true;
}

void tst_OwnedEvent::handlerLetsGoOfItselfWhileRunning()
{
    QFETCH(bool, replace);
    const int first = 0, second = 0;
    Event event;
    std::array<int, 64> payload{};
    payload.fill(7);
    QList<int> seen;
    event.take(&first, [&, payload](int value) {
        if (replace)
            event.take(&second, [&seen](int v) { seen << -v; });
        else
            event.release(&first);
        int sum = 0;
        for (int p : payload)
            sum += p; // reads the captures after the event has let go of them
        seen << value << sum;
    });
    event(1);
    event(2);
    if (replace) {
        QCOMPARE(seen, (QList<int>{1, 7 * 64, -2}));
        QVERIFY(event.isHeldBy(&second));
    } else {
        QCOMPARE(seen, (QList<int>{1, 7 * 64}));
        QVERIFY(!event);
    }
}

// Every event of a driver is listed under its name, and giving back a driver's events leaves
// what other owners took alone.
void tst_OwnedEvent::driverGivesBackOnlyWhatTheOwnerHolds()
{
    const int panel = 0, configuration = 0;
    TRivo_d rivo;
    TDuna_d duna;
    for (DeviceLink *d : {static_cast<DeviceLink *>(&rivo), static_cast<DeviceLink *>(&duna)}) {
        QStringList names;
        d->forEachEvent([&](QByteArrayView name, TNotifyEvent &event) {
            names << QString::fromLatin1(name);
            event.take(&panel, [](QObject *, int) {});
        });
        QVERIFY(names.contains(u"OnReady"_qs));
        QVERIFY(names.contains(u"OnNETMASKchange"_qs));
        QVERIFY(names.contains(u"OnTAKEchange"_qs));
        QCOMPARE(names.removeDuplicates(), 0);
        QCOMPARE(names.contains(u"OnVarNroLigneMiniConfigOfFile"_qs), d == &rivo);
        d->OnReady.take(&configuration, [](QObject *, int) {});
        d->releaseEvents(&panel);
        QStringList held;
        d->forEachEvent([&](QByteArrayView name, TNotifyEvent &event) {
            if (event)
                held << QString::fromLatin1(name);
            QVERIFY(!event.isHeldBy(&panel));
        });
        QCOMPARE(held, QStringList{"OnReady"});
        QVERIFY(d->OnReady.isHeldBy(&configuration));
    }
}

QTEST_MAIN(tst_OwnedEvent)
#include "tst_ownedevent.moc"
