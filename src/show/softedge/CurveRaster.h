#pragma once

#include "show/softedge/SoftEdgeCurve.h"

#include <QPointF>

#include <array>

class QPainter;

namespace SoftEdge {

inline constexpr int TableSize = 256;

// Gain per column of the drawing, 0 .. 255.
using SampleTable = std::array<int, TableSize>;

// Pixel of a curve point on the drawing area. Computed in floating point so that any stored
// point, however far out, maps without overflow.
inline QPointF toPixel(QPoint point)
{
    return QPointF(double(point.x()) + Margin, double(AreaHeight) - double(point.y()));
}

// Draws one form of the curve with the painter's current pen: a Bezier as a single cubic
// segment from the origin through the control points P1, P2 to the far corner, a polyline as
// straight segments from the origin through Q1 .. Q10 to the far corner.
void drawCurve(QPainter &painter, const Curve &curve, CurveType type);

// Draws the curve alone in pure blue, without antialiasing, and reads it back column by column:
// for column i (pixel x = i + 51) the lowest blue pixel y gives AreaHeight - y - 1, or 255 when
// it lies on or above the top of the inner frame (y <= 50); a column without blue gives 0.
// A straight curve gives table[i] = i.
SampleTable sampleCurve(const Curve &curve, CurveType type);

// Columns whose samples become the polyline points Q1 .. Q10: round(255 * i / 11).
inline constexpr std::array<int, PolyLinePointCount> PolyLineColumns = {23,  46,  70,  93,  116,
                                                                        139, 162, 185, 209, 232};

// "To PolyLine": samples the given form of the curve and sets Qi := (x, table[x]) for the
// columns above. The caller switches the shown form to PolyLine.
void convertToPolyLine(Curve &curve, CurveType type);

} // namespace SoftEdge
