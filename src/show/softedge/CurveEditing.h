#pragma once

#include "show/softedge/SoftEdgeCurve.h"

namespace SoftEdge {

// Number 1 .. N of the first point of the shown form of the curve whose marker centre lies
// within 3 pixels of the mouse in both directions, 0 when none.
int pointAt(const Curve &curve, CurveType type, QPoint mouse);

// Curve point under the mouse while dragging; the mouse is first held inside the area.
QPoint pointFromMouse(QPoint mouse);

// One scroll-bar step. Horizontal: +1 only while X < 257, -1 only while X >= -49.
// Vertical: +1 (up) only while Y < AreaHeight, -1 (down) only while Y > 0. Other steps and
// points at the limits are left alone.
void stepX(QPoint &point, int step);
void stepY(QPoint &point, int step);

} // namespace SoftEdge
