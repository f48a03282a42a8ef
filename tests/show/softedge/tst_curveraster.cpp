#include "show/softedge/CurveRaster.h"

#include <QTest>

#include <cmath>
#include <functional>

using namespace SoftEdge;

Q_DECLARE_METATYPE(SoftEdge::Curve)
Q_DECLARE_METATYPE(SoftEdge::CurveType)

namespace {

QPointF lerp(QPointF a, QPointF b, double t)
{
    return a + (b - a) * t;
}

// The curve in pixels as a function of t in 0 .. 1, computed directly from the points.
std::function<QPointF(double)> pixelPath(const Curve &curve, CurveType type)
{
    const QPointF start = toPixel(QPoint(0, 0));
    const QPointF end = toPixel(QPoint(257, 257));
    if (type == CurveType::Bezier) {
        const QPointF p1 = toPixel(curve.bezier[0]);
        const QPointF p2 = toPixel(curve.bezier[1]);
        return [=](double t) {
            const double u = 1 - t;
            return start * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) +
                   end * (t * t * t);
        };
    }
    std::vector<QPointF> points{start};
    for (QPoint q : curve.polyLine)
        points.push_back(toPixel(q));
    points.push_back(end);
    return [points](double t) {
        const double s = t * double(points.size() - 1);
        const std::size_t i = std::min(std::size_t(s), points.size() - 2);
        return lerp(points[i], points[i + 1], s - double(i));
    };
}

// What the column scan should find for an ideal one-pixel line: the lowest pixel row the curve
// passes through in each column (pixel (i, j) covers [i, i + 1) x [j, j + 1)), then the same
// mapping to gains.
SampleTable referenceTable(const Curve &curve, CurveType type)
{
    std::array<int, TableSize> lowest;
    lowest.fill(-1);
    const auto path = pixelPath(curve, type);
    constexpr int steps = 200000;
    for (int k = 0; k <= steps; ++k) {
        const QPointF p = path(double(k) / steps);
        const int x = int(std::floor(p.x())) - (Margin + 1);
        const int y = int(std::floor(p.y()));
        if (x >= 0 && x < TableSize && y >= 0 && y < AreaHeight)
            lowest[x] = std::max(lowest[x], y);
    }
    SampleTable table{};
    for (int i = 0; i < TableSize; ++i)
        table[i] = lowest[i] < 0 ? 0 : lowest[i] > Margin ? AreaHeight - lowest[i] - 1 : 255;
    return table;
}

Curve bezier(QPoint p1, QPoint p2)
{
    Curve c;
    c.bezier = {p1, p2};
    return c;
}

Curve polyLine(const std::function<QPoint(int)> &q)
{
    Curve c;
    for (int i = 1; i <= PolyLinePointCount; ++i)
        c.polyLine[i - 1] = q(i);
    return c;
}

} // namespace

class tst_CurveRaster : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void straightCurvesGiveIdentity_data();
    void straightCurvesGiveIdentity();
    void followsTheCurve_data();
    void followsTheCurve();
    void clippedParts_data();
    void clippedParts();
    void farPointsStayBounded();
    void polyLineColumns();
    void toPolyLine();
};

void tst_CurveRaster::straightCurvesGiveIdentity_data()
{
    QTest::addColumn<CurveType>("type");
    QTest::newRow("bezier") << CurveType::Bezier;
    QTest::newRow("polyline") << CurveType::PolyLine;
}

void tst_CurveRaster::straightCurvesGiveIdentity()
{
    QFETCH(CurveType, type);
    const SampleTable table = sampleCurve(Curve(), type);
    for (int i = 0; i < TableSize; ++i)
        QCOMPARE(table[i], i);
}

void tst_CurveRaster::followsTheCurve_data()
{
    QTest::addColumn<Curve>("curve");
    QTest::addColumn<CurveType>("type");

    QTest::newRow("bezier, slow start")
        << bezier(QPoint(200, 0), QPoint(257, 60)) << CurveType::Bezier;
    QTest::newRow("bezier, fast start")
        << bezier(QPoint(0, 200), QPoint(60, 257)) << CurveType::Bezier;
    QTest::newRow("bezier, S shape")
        << bezier(QPoint(180, 20), QPoint(80, 240)) << CurveType::Bezier;
    QTest::newRow("polyline, square law")
        << polyLine([](int i) { return QPoint(23 * i, 23 * i * i / 11); }) << CurveType::PolyLine;
    QTest::newRow("polyline, zigzag")
        << polyLine([](int i) { return QPoint(23 * i, i % 2 ? 40 : 200); }) << CurveType::PolyLine;
}

void tst_CurveRaster::followsTheCurve()
{
    QFETCH(Curve, curve);
    QFETCH(CurveType, type);

    const SampleTable table = sampleCurve(curve, type);
    const SampleTable expected = referenceTable(curve, type);
    // The painter steps steep parts row by row and flattens the Bezier into short lines, so a
    // column may end a row or two away from the ideal line; a wrong mapping is off by more.
    for (int i = 0; i < TableSize; ++i) {
        if (std::abs(table[i] - expected[i]) > 2)
            QFAIL(qPrintable(QStringLiteral("column %1: sampled %2, curve at %3")
                                 .arg(i)
                                 .arg(table[i])
                                 .arg(expected[i])));
    }
}

void tst_CurveRaster::clippedParts_data()
{
    QTest::addColumn<Curve>("curve");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expected");

    // Y = 0 lies on the row just below the area, where nothing can be seen: those columns
    // have no blue and stay 0 until the last segment climbs to the corner.
    const Curve flatThenUp = polyLine([](int i) { return QPoint(23 * i, 0); });
    QTest::newRow("on the bottom edge") << flatThenUp << 100 << 0;
    // Column i shows curve X = i + 1 and reads Y - 1.
    QTest::newRow("last segment climbs") << flatThenUp << 240 << (241 - 230) * 257 / 27 - 1;
    // On or above the top of the inner frame every column reads full gain.
    const Curve top = polyLine([](int i) { return QPoint(23 * i, 257); });
    QTest::newRow("on the frame top") << top << 100 << 255;
    const Curve above = polyLine([](int i) { return QPoint(23 * i, 300); });
    QTest::newRow("above the frame") << above << 100 << 255;
}

void tst_CurveRaster::clippedParts()
{
    QFETCH(Curve, curve);
    QFETCH(int, column);
    QFETCH(int, expected);
    const SampleTable table = sampleCurve(curve, CurveType::PolyLine);
    QVERIFY2(std::abs(table[column] - expected) <= 1, qPrintable(QString::number(table[column])));
}

void tst_CurveRaster::farPointsStayBounded()
{
    // Points from a file may lie anywhere in the 32-bit range; drawing them must neither
    // overflow nor hang, and the visible part of the curve must still be read.
    Curve c;
    c.bezier = {QPoint(INT_MAX, INT_MIN), QPoint(INT_MIN, INT_MAX)};
    c.polyLine.fill(QPoint(INT_MAX, INT_MAX));
    c.polyLine[0] = QPoint(INT_MIN, INT_MIN);
    for (CurveType type : {CurveType::Bezier, CurveType::PolyLine}) {
        const SampleTable table = sampleCurve(c, type);
        for (int v : table)
            QVERIFY(v >= 0 && v <= 255);
    }
}

void tst_CurveRaster::polyLineColumns()
{
    for (int i = 1; i <= PolyLinePointCount; ++i)
        QCOMPARE(PolyLineColumns[i - 1], int(std::lround(255.0 * i / 11)));
}

void tst_CurveRaster::toPolyLine()
{
    Curve curve = bezier(QPoint(180, 20), QPoint(80, 240));
    const Curve before = curve;
    const SampleTable table = sampleCurve(curve, CurveType::Bezier);

    convertToPolyLine(curve, CurveType::Bezier);

    QCOMPARE(curve.bezier, before.bezier);
    for (int i = 0; i < PolyLinePointCount; ++i)
        QCOMPARE(curve.polyLine[i], QPoint(PolyLineColumns[i], table[PolyLineColumns[i]]));

    // Converting a polyline samples the polyline itself: the straight one keeps its line.
    Curve straight;
    convertToPolyLine(straight, CurveType::PolyLine);
    for (int i = 0; i < PolyLinePointCount; ++i)
        QCOMPARE(straight.polyLine[i], QPoint(PolyLineColumns[i], PolyLineColumns[i]));
}

QTEST_GUILESS_MAIN(tst_CurveRaster)
#include "tst_curveraster.moc"
