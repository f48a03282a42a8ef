#pragma once

#include <QPoint>

#include <array>
#include <utility>

// Soft-edge blend curves in curve units: X runs right, Y runs up, and every curve runs from
// (0, 0) to the far corner of the drawing area.
namespace SoftEdge {

// The drawing area the curves are edited on and sampled from, in pixels.
inline constexpr int AreaWidth = 307;
inline constexpr int AreaHeight = 307;
// Left and top margin: the curve's origin is pixel (Margin, AreaHeight).
inline constexpr int Margin = 50;

inline constexpr int BezierPointCount = 2;
inline constexpr int PolyLinePointCount = 10;

// Which form of a curve is shown, sampled and sent.
enum class CurveType { Bezier, PolyLine };

// One curve in both forms: the two control points of a cubic Bezier segment and the ten inner
// points of a polyline. A new curve is the straight "Linear" curve in both forms.
struct Curve
{
    std::array<QPoint, BezierPointCount> bezier = linearBezier();
    std::array<QPoint, PolyLinePointCount> polyLine = linearPolyLine();

    static constexpr std::array<QPoint, BezierPointCount> linearBezier()
    {
        return {QPoint(85, 85), QPoint(170, 170)};
    }
    static constexpr std::array<QPoint, PolyLinePointCount> linearPolyLine()
    {
        std::array<QPoint, PolyLinePointCount> points;
        for (int i = 1; i <= PolyLinePointCount; ++i)
            points[i - 1] = QPoint(23 * i, 23 * i);
        return points;
    }

    void resetBezier() { bezier = linearBezier(); }
    void resetPolyLine() { polyLine = linearPolyLine(); }

    friend bool operator==(const Curve &, const Curve &) = default;
};

// A device's curves: A is the edited curve, the one that is sent; B is the curve of the other
// bank, shown for comparison.
struct CurveSet
{
    Curve a;
    Curve b;

    void swapCurves() { std::swap(a, b); }

    friend bool operator==(const CurveSet &, const CurveSet &) = default;
};

} // namespace SoftEdge
