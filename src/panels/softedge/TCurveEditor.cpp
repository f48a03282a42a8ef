/*
 * Keeps a curve set and the shown form (Bezier or polyline), draws curve A's points as markers
 * with curve B dashed beneath it, and turns mouse drags, arrow keys and the page's calls into
 * edits of curve A. Every edit reaches a point through editable(), which refuses when no curves
 * are shown or the number is out of range. It then ends in edited(), which refreshes the
 * accessible description, repaints and emits selectionChanged() and curvesEdited(). Each form
 * keeps its own selected point, so switching forms returns to the point last chosen in that form.
 */
#include "panels/softedge/TCurveEditor.h"

#include "show/softedge/CurveEditing.h"
#include "show/softedge/CurveRaster.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

using namespace SoftEdge;

namespace {

constexpr int MarkerHalf = 4; // markers are 8 pixels wide

// Point numbers are 1-based throughout; this count is the highest valid number of the form.
int pointCount(CurveType type)
{
    return type == CurveType::Bezier ? BezierPointCount : PolyLinePointCount;
}

} // namespace

TCurveEditor::TCurveEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PBx_softedge"));
    // The widget never resizes, so the frame drawn on pixel AreaWidth / AreaHeight always sits on
    // its last row and column.
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Soft-edge curve"));
    describe();
}

QSize TCurveEditor::sizeHint() const
{
    // The frame is drawn on pixel AreaWidth / AreaHeight, so one more of each.
    return QSize(AreaWidth + 1, AreaHeight + 1);
}

void TCurveEditor::setCurves(const CurveSet &set, CurveType type)
{
    m_set = set;
    m_hasCurves = true;
    // A drag under way stops here, so a mouse move after new curves arrive does not move one of
    // their points.
    m_dragged = 0;
    // setCurveType returns early when the form is unchanged, so describe() and update() follow it
    // to cover that case too.
    setCurveType(type);
    describe();
    update();
}

void TCurveEditor::clearCurves()
{
    m_hasCurves = false;
    m_dragged = 0;
    describe();
    update();
}

void TCurveEditor::setCurveType(CurveType type)
{
    // Only a real change repaints and emits curveTypeChanged(), so setting the same form again, as
    // the page's tab handler may, costs nothing.
    if (type == m_type)
        return;
    m_type = type;
    m_dragged = 0;
    describe();
    update();
    Q_EMIT curveTypeChanged(type);
}

int TCurveEditor::selectedPoint() const
{
    return selectedPoint(m_type);
}

int TCurveEditor::selectedPoint(CurveType type) const
{
    return type == CurveType::Bezier ? m_selectedBezier : m_selectedPoly;
}

void TCurveEditor::selectPoint(CurveType type, int number)
{
    // Out-of-range numbers are ignored: selecting point 3 of the Bezier form, which has 2, leaves
    // the selection as it was.
    if (number < 1 || number > pointCount(type))
        return;
    int &selected = type == CurveType::Bezier ? m_selectedBezier : m_selectedPoly;
    if (selected == number)
        return;
    selected = number;
    describe();
    update();
    Q_EMIT selectionChanged();
}

QPoint TCurveEditor::point(CurveType type, int number) const
{
    // An out-of-range number gives a null QPoint, which pointText() shows as "0:0".
    if (number < 1 || number > pointCount(type))
        return {};
    // Always curve A: curve B is only drawn, never edited or reported.
    return type == CurveType::Bezier ? m_set.a.bezier[size_t(number - 1)]
                                     : m_set.a.polyLine[size_t(number - 1)];
}

QString TCurveEditor::pointText(CurveType type) const
{
    const QPoint p = point(type, selectedPoint(type));
    return QStringLiteral("%1:%2").arg(p.x()).arg(p.y());
}

QPoint *TCurveEditor::editable(CurveType type, int number)
{
    // The only way to a writable point, so without curves every edit path does nothing.
    if (!m_hasCurves || number < 1 || number > pointCount(type))
        return nullptr;
    return type == CurveType::Bezier ? &m_set.a.bezier[size_t(number - 1)]
                                     : &m_set.a.polyLine[size_t(number - 1)];
}

void TCurveEditor::stepPoint(CurveType type, int number, int dx, int dy)
{
    QPoint *p = editable(type, number);
    if (!p)
        return;
    // Stepping a point selects it first: a step on Bezier point 2's scroll bar moves the selection
    // to point 2.
    selectPoint(type, number);
    const QPoint before = *p;
    if (dx)
        stepX(*p, dx);
    if (dy)
        stepY(*p, dy);
    // Compared with the point before the step, so a step that leaves the point where it was emits
    // no edit.
    if (*p != before)
        edited();
}

void TCurveEditor::resetLinear()
{
    if (!m_hasCurves)
        return;
    if (m_type == CurveType::Bezier)
        m_set.a.resetBezier();
    else
        m_set.a.resetPolyLine();
    edited();
}

void TCurveEditor::toPolyLine()
{
    if (m_hasCurves) {
        // Curve A's polyline points are replaced while the old form is still current, then the
        // polyline is shown; without curves only the form changes.
        convertToPolyLine(m_set.a, m_type);
        setCurveType(CurveType::PolyLine);
        edited();
    } else {
        setCurveType(CurveType::PolyLine);
    }
}

void TCurveEditor::swapCurves()
{
    if (!m_hasCurves)
        return;
    m_set.swapCurves();
    edited();
}

void TCurveEditor::edited()
{
    describe();
    update();
    Q_EMIT selectionChanged();
    Q_EMIT curvesEdited();
}

void TCurveEditor::describe()
{
    if (!m_hasCurves) {
        setAccessibleDescription(tr("No curve"));
        return;
    }
    // For example "Bezier point 2 at 40:200".
    setAccessibleDescription(tr("%1 point %2 at %3")
                                 .arg(m_type == CurveType::Bezier ? tr("Bezier") : tr("PolyLine"))
                                 .arg(selectedPoint())
                                 .arg(pointText(m_type)));
}

void TCurveEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(0, 0), QPoint(AreaWidth, AreaHeight)));
    // A second rectangle whose top-left corner is moved in by Margin, sharing the outer frame's
    // bottom-right corner.
    painter.drawRect(QRect(QPoint(Margin, Margin), QPoint(AreaWidth, AreaHeight)));
    if (!m_hasCurves)
        return;

    const int count = pointCount(m_type);
    for (int n = 1; n <= count; ++n) {
        const QPointF c = toPixel(point(m_type, n));
        // Squares for Bezier points, diamonds for polyline points; the selected point is red, the
        // others black.
        const QColor colour = n == selectedPoint() ? Qt::red : Qt::black;
        painter.setPen(QPen(colour, 0));
        painter.setBrush(colour);
        if (m_type == CurveType::Bezier) {
            painter.drawRect(
                QRectF(c.x() - MarkerHalf, c.y() - MarkerHalf, 2 * MarkerHalf, 2 * MarkerHalf));
        } else {
            const QPolygonF diamond{
                QPointF(c.x(), c.y() - MarkerHalf), QPointF(c.x() + MarkerHalf, c.y()),
                QPointF(c.x(), c.y() + MarkerHalf), QPointF(c.x() - MarkerHalf, c.y())};
            painter.drawPolygon(diamond);
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
    // B is drawn first, so where the curves cross, A's blue line lies over B's dashed one.
    drawCurve(painter, m_set.b, m_type);
    painter.setPen(QPen(QColor(0, 0, 255), 0));
    drawCurve(painter, m_set.a, m_type);
}

void TCurveEditor::mousePressEvent(QMouseEvent *event)
{
    if (!m_hasCurves || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // pointAt() gives 0 when the press hits no marker: nothing is selected, no drag starts and the
    // press is not passed on.
    const int n = pointAt(m_set.a, m_type, event->position().toPoint());
    if (n == 0)
        return;
    selectPoint(m_type, n);
    m_dragged = n;
}

void TCurveEditor::mouseMoveEvent(QMouseEvent *event)
{
    // A move only edits while a press caught a point; m_dragged is cleared on release, by
    // setCurves(), clearCurves() and a change of form.
    QPoint *p = m_dragged ? editable(m_type, m_dragged) : nullptr;
    if (!p)
        return QWidget::mouseMoveEvent(event);
    const QPoint moved = pointFromMouse(event->position().toPoint());
    // A move that lands on the same point emits nothing.
    if (moved == *p)
        return;
    *p = moved;
    edited();
}

void TCurveEditor::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragged = 0;
    QWidget::mouseReleaseEvent(event);
}

void TCurveEditor::keyPressEvent(QKeyEvent *event)
{
    if (!m_hasCurves)
        return QWidget::keyPressEvent(event);
    const int n = selectedPoint();
    switch (event->key()) {
    case Qt::Key_Left:
        stepPoint(m_type, n, -1, 0);
        break;
    case Qt::Key_Right:
        stepPoint(m_type, n, 1, 0);
        break;
    case Qt::Key_Up:
        // Up is dy = +1, matching stepPoint()'s rule that +1 is up.
        stepPoint(m_type, n, 0, 1);
        break;
    case Qt::Key_Down:
        stepPoint(m_type, n, 0, -1);
        break;
    case Qt::Key_PageUp:
        // Page Up walks forward and wraps: with 10 points, 10 % 10 + 1 = 1; with the 2 Bezier
        // points, 2 goes to 1.
        selectPoint(m_type, n % pointCount(m_type) + 1);
        break;
    case Qt::Key_PageDown:
        // Page Down walks back and wraps: with 10 points, 1 gives (1 + 10 - 2) % 10 + 1 = 10, and
        // 5 gives 4.
        selectPoint(m_type, (n + pointCount(m_type) - 2) % pointCount(m_type) + 1);
        break;
    default:
        // Other keys go to QWidget, which ignores them so they reach the parent.
        return QWidget::keyPressEvent(event);
    }
}
