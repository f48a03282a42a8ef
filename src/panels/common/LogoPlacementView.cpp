/*
 * Draws the logo's rectangle on a white surface and turns mouse drags and arrow keys into position
 * and size writes paced by a LogoDragQueue. The drawn logo is always read back from the values the
 * rules report, so the picture moves only as echoes arrive and refresh() repaints.
 * LogoPlacementRules choose between two hit schemes. In Open, the right and bottom quarters size
 * the logo. Quarters adds a grab area and a corner handle, with stricter limits. A drag's kind is
 * fixed by startDrag() at its first qualifying move and is followed by followDrag() until release.
 */
#include "LogoPlacementView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
int unit(quint32 value)
{
    // Any reported value draws: one pixel per unit of a 255-pixel area.
    return int(std::min<quint32>(value, LogoDragQueue::MaxValue));
}

double distance(QPoint a, QPoint b)
{
    return std::hypot(double(a.x() - b.x()), double(a.y() - b.y()));
}
} // namespace

LogoPlacementView::LogoPlacementView(LogoPlacementRules rules, QWidget *parent)
    : QWidget(parent), m_rules(std::move(rules))
{
    setObjectName(QStringLiteral("PaintBox_logo"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Logo position"));
    setAccessibleDescription(
        m_rules.sizes
            ? QStringLiteral(
                  "Arrow keys move the logo; Shift with an arrow key sizes it in record mode")
            : QStringLiteral("Arrow keys move the logo"));
    // The paint event fills the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The size is fixed; refresh() changes it when sizeHint() changes.
    setFixedSize(sizeHint());
}

LogoPlacementView::Logo LogoPlacementView::logo() const
{
    using Q = LogoDragQueue;
    return {unit(m_rules.value(Q::HPos)), unit(m_rules.value(Q::VPos)),
            unit(m_rules.value(Q::HSize)), unit(m_rules.value(Q::VSize))};
}

bool LogoPlacementView::sizable() const
{
    // Sizing is offered only when the rules allow sizes and mode() is 1.
    return m_rules.sizes && m_rules.mode() == 1;
}

QSize LogoPlacementView::sizeHint() const
{
    if (m_rules.mode() != 0)
        return {Surface, Surface};
    // In use mode every placement of the logo must fit.
    const Logo l = logo();
    // In use mode the surface grows by the logo's own width and height; for example, a 100 by 50
    // logo adds 100 and 50 to Surface.
    return {l.w + Surface, l.h + Surface};
}

QList<QRect> LogoPlacementView::hatchBands() const
{
    if (!m_rules.wideScreen())
        return {};
    if (m_rules.mode() != 0)
        return {QRect(0, 0, Surface, Band), QRect(0, Surface - Band, Surface, Band)};
    // The bands leave a picture of the surface's width in the ratio 1000 : 1333.
    const Logo l = logo();
    const QSize surface = sizeHint();
    // For a 100 by 50 logo: 305 - 355 * 1000 / 1333 = 305 - 266 = 39, which halves to 19. That
    // gives 19-pixel bands at the top and from y = 286; a result of zero or less draws no bands.
    const int band =
        std::clamp(((l.h + 255) - (l.w + 255) * 1000 / 1333) / 2, 0, surface.height() / 2);
    if (band == 0)
        return {};
    return {QRect(0, 0, surface.width(), band), QRect(0, l.h + 255 - band, surface.width(), band)};
}

LogoPlacementView::Zone LogoPlacementView::zoneAt(QPoint p) const
{
    const Logo l = logo();
    const int x = p.x();
    const int y = p.y();
    if (m_rules.zones == LogoPlacementRules::Zones::Open) {
        // In Open the right quarter is tested first and has no vertical limit, so a point past
        // both lines is Right.
        if (sizable() && x >= l.x + l.w * 0.75)
            return Zone::Right;
        if (sizable() && y >= l.y + l.h * 0.75)
            return Zone::Bottom;
        const bool inside = l.x < x && x < l.x + l.w && l.y < y && y < l.y + l.h;
        return inside ? Zone::Grab : Zone::None;
    }

    const double w = l.w * 3.0 / 4.0;
    const double h = l.h * 3.0 / 4.0;
    // The corner handle within CornerReach of the top-left wins over every other zone.
    if (distance(p, {l.x, l.y}) <= CornerReach)
        return Zone::Corner;
    const bool inX = l.x < x && x < l.x + w;
    const bool inY = l.y < y && y < l.y + h;
    if (inX && inY)
        return Zone::Grab;
    // Right and Bottom need the other coordinate inside the three-quarter band. For a logo at (10,
    // 10) of 100 by 100, w and h are 75, so (95, 30) outside the corner's reach is Right, while
    // (95, 95) is None.
    if (sizable() && x >= l.x + w && inY)
        return Zone::Right;
    if (sizable() && y >= l.y + h && inX)
        return Zone::Bottom;
    return Zone::None;
}

void LogoPlacementView::echo(LogoDragQueue::Item item)
{
    m_queue.echo(item);
    // An echoed value can change the logo's size, and with it the surface in use mode, hence
    // refresh() rather than a plain update().
    refresh();
}

void LogoPlacementView::refresh()
{
    const QSize size = sizeHint();
    if (size != this->size())
        setFixedSize(size);
    update();
}

void LogoPlacementView::windowShown(QWidget *window)
{
    // A device that never echoed leaves queues behind; showing the window starts afresh.
    m_queue.reset();
    // serve() right after reset only clears, as every read position is then 1.
    m_queue.serve();
    m_grab = false;
    m_drag = NoDrag;
    refresh();
    if (QWidget *parent = window->parentWidget()) {
        // adjustSize comes first, so the centring uses the window's new size.
        window->adjustSize();
        const QRect main = parent->window()->geometry();
        // The window is centred on the top-level window of its parent.
        window->move(main.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

void LogoPlacementView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    for (const QRect &band : hatchBands())
        painter.fillRect(band, QBrush(Qt::black, Qt::FDiagPattern));
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const Logo l = logo();
    painter.setPen(QPen(Qt::red, 2));
    // The rectangle is drawn from the reported values, so it shows where the device has put the
    // logo, not where the pointer is.
    painter.drawRect(QRect(l.x, l.y, l.w, l.h));
}

bool LogoPlacementView::dragging(const QMouseEvent *event) const
{
    // In Quarters a drag counts only with the left button alone and no modifier; Open accepts any
    // button combination that includes the left one.
    if (m_rules.zones == LogoPlacementRules::Zones::Quarters)
        return event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    return event->buttons().testFlag(Qt::LeftButton);
}

void LogoPlacementView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    const Logo l = logo();
    m_drag = NoDrag;
    if (m_rules.zones == LogoPlacementRules::Zones::Quarters)
        m_grab = zoneAt(p) == Zone::Grab;
    else
        m_grab = l.x < p.x() && p.x() < l.x + l.w && l.y < p.y() && p.y() < l.y + l.h;
    // A grab keeps the logo under the same point of the pointer while it moves.
    m_offset = m_grab ? p - QPoint(l.x, l.y) : QPoint();
    updateCursor(p, dragging(event));
}

int LogoPlacementView::startDrag(QPoint p) const
{
    const Logo l = logo();
    // No drag starts until the pointer is dragThreshold away from the logo's top-left; startDrag
    // runs again on each move until one does.
    if (m_rules.dragThreshold > 0 && distance(p, {l.x, l.y}) < m_rules.dragThreshold)
        return NoDrag;
    if (m_rules.zones == LogoPlacementRules::Zones::Quarters) {
        switch (zoneAt(p)) {
        case Zone::Right:
            return SizingH;
        case Zone::Bottom:
            return SizingV;
        default:
            // Corner, Grab and even None start a move.
            return Moving;
        }
    }
    int drag = NoDrag;
    if (sizable() && p.x() >= l.x + l.w * 0.75)
        drag |= SizingH;
    if (sizable() && p.y() >= l.y + l.h * 0.75)
        drag |= SizingV;
    // Both flags together size diagonally; neither flag means a move.
    return drag ? drag : Moving;
}

void LogoPlacementView::followDrag(QPoint p)
{
    const Logo l = logo();
    const bool quarters = m_rules.zones == LogoPlacementRules::Zones::Quarters;
    if (m_drag & Moving) {
        // Without a grab, the pointer itself becomes the new top-left.
        const QPoint corner = m_grab ? p - m_offset : p;
        // Quarters refuses corners left of or above the surface, and any move while a size step is
        // queued; Open leaves negative values to the queue's clamp.
        if (quarters &&
            (corner.x() < 0 || corner.y() < 0 || !m_queue.sizesEmpty(LogoDragQueue::HSize) ||
             !m_queue.sizesEmpty(LogoDragQueue::VSize)))
            return;
        m_queue.pushPosition(corner.x(), corner.y());
        return;
    }
    // A sizing step waits until the previous one has been echoed twice.
    if ((m_drag & SizingH) && (!quarters || (l.x < p.x() && p.x() <= 254)))
        m_queue.pushSize(LogoDragQueue::HSize, p.x() - l.x);
    if ((m_drag & SizingV) && (!quarters || (l.y < p.y() && p.y() < 255)))
        m_queue.pushSize(LogoDragQueue::VSize, p.y() - l.y);
}

void LogoPlacementView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const bool left = dragging(event);
    // The kind of a drag is settled by where it starts, and kept until the button is released.
    if (left && m_drag == NoDrag)
        m_drag = startDrag(p);
    if (left && m_drag != NoDrag)
        followDrag(p);
    // Every move, with or without a drag, updates the cursor.
    updateCursor(p, left);
}

void LogoPlacementView::mouseReleaseEvent(QMouseEvent *event)
{
    m_grab = false;
    // Releasing any button ends both the drag and the grab.
    m_drag = NoDrag;
    updateCursor(event->position().toPoint(), false);
}

void LogoPlacementView::keyPressEvent(QKeyEvent *event)
{
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    const Logo l = logo();
    // Shift with an arrow steps the width or height by one; pushSize ignores the step while an
    // earlier one is still pending.
    if (event->modifiers() == Qt::ShiftModifier) {
        if (sizable() && dx)
            m_queue.pushSize(LogoDragQueue::HSize, l.w + dx);
        if (sizable() && dy)
            m_queue.pushSize(LogoDragQueue::VSize, l.h + dy);
    } else if (event->modifiers() == Qt::NoModifier && m_queue.sizesEmpty(LogoDragQueue::HSize) &&
               m_queue.sizesEmpty(LogoDragQueue::VSize)) {
        // A plain arrow moves the logo by one pixel, but only while no size step is queued. At the
        // edge the queue clamps, so Left at x 0 sends 0 again.
        m_queue.pushPosition(l.x + dx, l.y + dy);
    }
    // Arrow keys are accepted even with other modifiers, so they never reach the parent.
    event->accept();
}

void LogoPlacementView::updateCursor(QPoint p, bool leftDrag)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (m_rules.zones == LogoPlacementRules::Zones::Quarters) {
        const Qt::CursorShape now = cursor().shape();
        // During a Quarters drag, a move or hand cursor already shown is kept, so crossing zones
        // does not change it.
        if (leftDrag && (now == Qt::SizeAllCursor || now == Qt::OpenHandCursor))
            return;
        switch (zoneAt(p)) {
        case Zone::Corner:
            // The corner shows a hand during a grab and the move cursor otherwise.
            shape = m_grab ? Qt::OpenHandCursor : Qt::SizeAllCursor;
            break;
        case Zone::Grab:
            shape = Qt::OpenHandCursor;
            break;
        case Zone::Right:
            shape = Qt::SizeHorCursor;
            break;
        case Zone::Bottom:
            shape = Qt::SizeVerCursor;
            break;
        case Zone::None:
            break;
        }
    } else if (leftDrag) {
        const int drag = m_drag;
        // In Open the cursor changes only while the left button is down. Both sizing flags give
        // the diagonal cursor, and an undecided drag shows what its zone would start.
        if (drag == (SizingH | SizingV))
            shape = Qt::SizeFDiagCursor;
        else if (drag == SizingH || (drag == NoDrag && zoneAt(p) == Zone::Right))
            shape = Qt::SizeHorCursor;
        else if (drag == SizingV || (drag == NoDrag && zoneAt(p) == Zone::Bottom))
            shape = Qt::SizeVerCursor;
        else
            shape = Qt::SizeAllCursor;
    }
    // setCursor runs only when the shape actually changes.
    if (cursor().shape() != shape)
        setCursor(shape);
}
