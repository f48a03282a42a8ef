/*
 * Data-driven QtTest checks of the SoftEdge editing helpers: hit-testing a mouse pixel against the
 * points of the default curve, turning a mouse pixel into a curve coordinate, and moving a point
 * by one step. Each test slot reads its rows from the matching _data slot through QFETCH, so the
 * column names and types of each pair must agree.
 */
#include "show/softedge/CurveEditing.h"

#include <QTest>

#include <climits>

using namespace SoftEdge;

// Needed so that CurveType can be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(SoftEdge::CurveType)

class tst_CurveEditing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pointAt_data();
    void pointAt();
    void pointFromMouse_data();
    void pointFromMouse();
    void steps_data();
    void steps();
};

void tst_CurveEditing::pointAt_data()
{
    QTest::addColumn<CurveType>("type");
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<int>("point");

    // P1 (85, 85) sits at pixel (135, 222), P2 (170, 170) at (220, 137).
    QTest::newRow("on P1") << CurveType::Bezier << QPoint(135, 222) << 1;
    // P2 is 3 px away on each axis and is still hit, while 4 px to the right on the next row
    // misses and gives 0. The hit distance therefore lies between those two offsets.
    QTest::newRow("3 px off P2") << CurveType::Bezier << QPoint(217, 140) << 2;
    QTest::newRow("4 px off P2") << CurveType::Bezier << QPoint(224, 137) << 0;
    QTest::newRow("Q1 at (73, 284)") << CurveType::PolyLine << QPoint(73, 284) << 1;
    QTest::newRow("Q10 at (280, 77)") << CurveType::PolyLine << QPoint(282, 75) << 10;
    QTest::newRow("P1 is not a polyline point") << CurveType::PolyLine << QPoint(135, 222) << 0;
}

void tst_CurveEditing::pointAt()
{
    QFETCH(CurveType, type);
    QFETCH(QPoint, mouse);
    QFETCH(int, point);
    // Curve() is the default curve, so these pixels follow its default points; a result of 0 means
    // no point was hit.
    QCOMPARE(SoftEdge::pointAt(Curve(), type, mouse), point);
}

void tst_CurveEditing::pointFromMouse_data()
{
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<QPoint>("point");
    QTest::newRow("inside") << QPoint(135, 222) << QPoint(85, 85);
    // The mouse is clamped before conversion, so (-20, -20) acts as (0, 0). That gives X = 0 - 50
    // = -50 and Y = 307 - 0 = 307, the same offsets that map (135, 222) to (85, 85).
    QTest::newRow("held at the top left") << QPoint(-20, -20) << QPoint(-50, 307);
    QTest::newRow("held at the bottom right") << QPoint(400, 400) << QPoint(257, 0);
}

void tst_CurveEditing::pointFromMouse()
{
    QFETCH(QPoint, mouse);
    QFETCH(QPoint, point);
    QCOMPARE(SoftEdge::pointFromMouse(mouse), point);
}

void tst_CurveEditing::steps_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<int>("step");
    QTest::addColumn<QPoint>("result");

    QTest::newRow("right") << true << QPoint(10, 5) << 1 << QPoint(11, 5);
    QTest::newRow("right stops at 257") << true << QPoint(257, 5) << 1 << QPoint(257, 5);
    QTest::newRow("left down to -50") << true << QPoint(-49, 5) << -1 << QPoint(-50, 5);
    QTest::newRow("left stops at -50") << true << QPoint(-50, 5) << -1 << QPoint(-50, 5);
    QTest::newRow("up") << false << QPoint(5, 306) << 1 << QPoint(5, 307);
    QTest::newRow("up stops at 307") << false << QPoint(5, 307) << 1 << QPoint(5, 307);
    QTest::newRow("down stops at 0") << false << QPoint(5, 0) << -1 << QPoint(5, 0);
    // A step of 10 leaves the point where it was, unlike the unit steps above.
    QTest::newRow("page steps ignored") << true << QPoint(10, 5) << 10 << QPoint(10, 5);
    // A point loaded from a file may sit at the ends of the integer range.
    QTest::newRow("far right stays") << true << QPoint(INT_MAX, 0) << 1 << QPoint(INT_MAX, 0);
    QTest::newRow("far left stays") << true << QPoint(INT_MIN, 0) << -1 << QPoint(INT_MIN, 0);
    QTest::newRow("far up stays") << false << QPoint(0, INT_MAX) << 1 << QPoint(0, INT_MAX);
    // Here Y lies below the range, and an upward step still moves it one toward the range without
    // wrapping. Values beyond the far ends, in the rows above, are left as they are.
    QTest::newRow("far down comes back")
        << false << QPoint(0, INT_MIN) << 1 << QPoint(0, INT_MIN + 1);
}

void tst_CurveEditing::steps()
{
    QFETCH(bool, horizontal);
    QFETCH(QPoint, start);
    QFETCH(int, step);
    QFETCH(QPoint, result);
    QPoint p = start;
    if (horizontal)
        stepX(p, step);
    else
        stepY(p, step);
    QCOMPARE(p, result);
}

QTEST_GUILESS_MAIN(tst_CurveEditing)
#include "tst_curveediting.moc"
