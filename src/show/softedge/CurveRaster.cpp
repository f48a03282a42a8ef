#include "show/softedge/CurveRaster.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace SoftEdge {

namespace {

constexpr QRgb PureBlue = 0xFF0000FFu;

// Curve ends fixed by the drawing area: the origin and the far corner.
QPointF startPixel()
{
    return toPixel(QPoint(0, 0));
}

QPointF endPixel()
{
    return toPixel(QPoint(AreaWidth - Margin, AreaHeight - Margin));
}

// Row of the lowest pure blue pixel of a column, scanning from the bottom edge upwards, or -1.
// Row AreaHeight lies just below the image and is never blue.
int lowestBlueRow(const QImage &image, int x)
{
    for (int y = AreaHeight - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (line[x] == PureBlue)
            return y;
    }
    return -1;
}

} // namespace

void drawCurve(QPainter &painter, const Curve &curve, CurveType type)
{
    if (type == CurveType::Bezier) {
        QPainterPath path(startPixel());
        path.cubicTo(toPixel(curve.bezier[0]), toPixel(curve.bezier[1]), endPixel());
        painter.strokePath(path, painter.pen());
        return;
    }
    std::array<QPointF, PolyLinePointCount + 2> points;
    points.front() = startPixel();
    for (int i = 0; i < PolyLinePointCount; ++i)
        points[i + 1] = toPixel(curve.polyLine[i]);
    points.back() = endPixel();
    painter.drawPolyline(points.data(), int(points.size()));
}

SampleTable sampleCurve(const Curve &curve, CurveType type)
{
    QImage image(AreaWidth, AreaHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(PureBlue), 0));
        drawCurve(painter, curve, type);
    }

    SampleTable table{};
    for (int i = 0; i < TableSize; ++i) {
        const int y = lowestBlueRow(image, i + Margin + 1);
        if (y < 0)
            table[i] = 0;
        else if (y > Margin)
            table[i] = AreaHeight - y - 1;
        else
            table[i] = 255;
    }
    return table;
}

void convertToPolyLine(Curve &curve, CurveType type)
{
    const SampleTable table = sampleCurve(curve, type);
    for (int i = 0; i < PolyLinePointCount; ++i) {
        const int x = PolyLineColumns[i];
        curve.polyLine[i] = QPoint(x, table[x]);
    }
}

} // namespace SoftEdge
