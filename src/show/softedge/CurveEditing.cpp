#include "show/softedge/CurveEditing.h"

#include <QtGlobal>

#include <algorithm>
#include <span>

namespace SoftEdge {

namespace {

// Marker centre on the area. Points loaded from a file may lie anywhere in the 32-bit range,
// so the distance is taken in 64 bits.
bool underMouse(QPoint point, QPoint mouse)
{
    const qint64 dx = qint64(point.x()) + Margin - mouse.x();
    const qint64 dy = qint64(AreaHeight) - point.y() - mouse.y();
    return dx > -4 && dx < 4 && dy > -4 && dy < 4;
}

int firstUnderMouse(std::span<const QPoint> points, QPoint mouse)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (underMouse(points[i], mouse))
            return int(i) + 1;
    }
    return 0;
}

} // namespace

int pointAt(const Curve &curve, CurveType type, QPoint mouse)
{
    if (type == CurveType::Bezier)
        return firstUnderMouse(curve.bezier, mouse);
    return firstUnderMouse(curve.polyLine, mouse);
}

QPoint pointFromMouse(QPoint mouse)
{
    const int x = std::clamp(mouse.x(), 0, AreaWidth);
    const int y = std::clamp(mouse.y(), 0, AreaHeight);
    return QPoint(x - Margin, AreaHeight - y);
}

void stepX(QPoint &point, int step)
{
    if (step == 1 && point.x() < AreaWidth - Margin)
        point.rx() += 1;
    else if (step == -1 && point.x() >= -(Margin - 1))
        point.rx() -= 1;
}

void stepY(QPoint &point, int step)
{
    if (step == 1 && point.y() < AreaHeight)
        point.ry() += 1;
    else if (step == -1 && point.y() > 0)
        point.ry() -= 1;
}

} // namespace SoftEdge
