/*
 * Draws the live show's screens as a scrollable row or column of cells, each showing its device's
 * effect, inputs and selection, and turns mouse, keyboard and drag input into signals for the
 * owner. Geometry comes from ScreenLayout: relayout recomputes the grid and the scroll ranges
 * whenever the count, orientation, zoom or viewport size changes. Every cell rectangle is shifted
 * by the scroll offset. Setters change one TDeviceScreen and call changed(), which requests one
 * repaint and wakes the animation clock. Painting groups the cells twice, by wall address for
 * backgrounds and outlines and by effect address for preview frames.
 */
#include "panels/screens/TEffectScreen.h"

#include "panels/screens/AnimationStrips.h"
#include "panels/screens/EffectMime.h"
#include "panels/screens/EffectScreenAccessible.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

using namespace ScreenLayout;

namespace {

const QColor SkyBlue(166, 202, 240);
constexpr int PenWidth = 4;
constexpr int FocusInset = 5;
constexpr int NameBelowTop = 10;
constexpr int InputsAboveBottom = 30;
constexpr int TextPoints = 12;

} // namespace

TEffectScreen::TEffectScreen(QWidget *parent)
    : QAbstractScrollArea(parent),
      m_clock([this] { return animatedEffects(); }, [this] { viewport()->update(); })
{
    installEffectScreenAccessibility();
    m_grid.base = {100, 66};
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    relayout();
}

TEffectScreen::~TEffectScreen() = default;

// --- screens ---------------------------------------------------------------------------------

TDeviceScreen *TEffectScreen::at(int index) const
{
    // The accessors and setters below go through here, so out-of-range indices read as defaults
    // and the setters do nothing.
    return index >= 0 && index < Count() ? m_screens[size_t(index)].get() : nullptr;
}

void TEffectScreen::AddScreen(const QString &name, int slot, int edgeAddress)
{
    m_screens.push_back(std::make_unique<TDeviceScreen>(name, slot, edgeAddress));
    relayout();
}

void TEffectScreen::Clear()
{
    m_screens.clear();
    // With no screens left, the current cell goes back to 0.
    m_current = 0;
    relayout();
}

QString TEffectScreen::Name(int index) const
{
    const TDeviceScreen *s = at(index);
    return s ? s->Name : QString();
}

void TEffectScreen::SetName(int index, const QString &name)
{
    if (TDeviceScreen *s = at(index)) {
        s->Name = name;
        changed();
    }
}

int TEffectScreen::Slot(int index) const
{
    const TDeviceScreen *s = at(index);
    return s ? s->Slot : -1;
}

int TEffectScreen::EdgeAddress(int index) const
{
    const TDeviceScreen *s = at(index);
    return s ? s->EdgeAddress : 0;
}

void TEffectScreen::SetEdgeAddress(int index, int edgeAddress)
{
    if (TDeviceScreen *s = at(index)) {
        s->EdgeAddress = edgeAddress;
        changed();
    }
}

TEffect *TEffectScreen::Effect(int index) const
{
    const TDeviceScreen *s = at(index);
    return s ? &s->Effect() : nullptr;
}

void TEffectScreen::PutEffect(int index, const TEffect &effect)
{
    if (TDeviceScreen *s = at(index)) {
        s->Effect().Assign(effect);
        // Assign leaves the name alone, so the name is copied too and the cell shows the given
        // effect's name.
        s->Effect().setName(effect.name());
        changed();
    }
}

int TEffectScreen::Selected(int index) const
{
    const TDeviceScreen *s = at(index);
    return s ? s->Selected : 0;
}

void TEffectScreen::SetSelected(int index, int selected)
{
    if (TDeviceScreen *s = at(index)) {
        s->Selected = quint8(selected);
        changed();
        notifyEffectScreenSelection(this, index);
    }
}

int TEffectScreen::MainInput(int index) const
{
    const TDeviceScreen *s = at(index);
    return s ? s->MainInput : 0;
}

void TEffectScreen::SetMainInput(int index, int input)
{
    if (TDeviceScreen *s = at(index)) {
        s->MainInput = input;
        changed();
    }
}

int TEffectScreen::PreviewInput(int index) const
{
    const TDeviceScreen *s = at(index);
    return s ? s->PreviewInput : 0;
}

void TEffectScreen::SetPreviewInput(int index, int input)
{
    if (TDeviceScreen *s = at(index)) {
        s->PreviewInput = input;
        changed();
    }
}

int TEffectScreen::Taking(int index) const
{
    const TDeviceScreen *s = at(index);
    return s ? s->Taking : 0;
}

void TEffectScreen::SetTaking(int index, int taking)
{
    if (TDeviceScreen *s = at(index)) {
        s->Taking = quint8(taking);
        changed();
    }
}

// --- drawing settings --------------------------------------------------------------------------

void TEffectScreen::SetOrientation(int orientation)
{
    m_orientation = orientation;
    relayout();
}

void TEffectScreen::SetBaseWidth(int width)
{
    m_grid.base.setWidth(width);
    changed();
}

void TEffectScreen::SetBaseHeight(int height)
{
    m_grid.base.setHeight(height);
    changed();
}

void TEffectScreen::SetZoomH(int percent)
{
    m_zoomH = percent;
    relayout();
}

void TEffectScreen::SetZoomV(int percent)
{
    m_zoomV = percent;
    relayout();
}

void TEffectScreen::SetInputNames(const QStringList &names)
{
    m_inputNames = names;
    changed();
}

void TEffectScreen::SetBackground(const QPixmap &background)
{
    m_background = background;
    changed();
}

void TEffectScreen::SetAnimationImages(const QList<QPixmap> &images)
{
    SetAnimationImages(AnimationStrips::Frames(images));
}

void TEffectScreen::SetAnimationImages(const AnimationStrips::Frames &frames)
{
    m_images = frames;
    changed();
}

void TEffectScreen::changed()
{
    // Coalesced: a dump of sixteen devices asks for many repaints and gets one.
    viewport()->update();
    m_clock.poke(); // an effect that moves may have come
}

void TEffectScreen::relayout()
{
    // The scroll ranges cover the part of the content that does not fit: three cells 300 wide in a
    // 600-wide view give a horizontal range of 0..300.
    m_grid = compute(Count(), m_orientation, viewport()->size(), m_zoomH, m_zoomV);
    const QSize content = m_grid.content();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    // One arrow step scrolls a quarter of a cell, and at least one pixel.
    horizontalScrollBar()->setSingleStep(std::max(1, m_grid.cell.width() / 4));
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(std::max(1, m_grid.cell.height() / 4));
    // Keeps the current cell within the screens after removals; with no screens it becomes 0.
    if (m_current >= std::max(Count(), 1))
        m_current = std::max(Count(), 1) - 1;
    changed();
}

QPoint TEffectScreen::offset() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QRect TEffectScreen::cellRect(int index) const
{
    // Content coordinates shifted by the scroll position, which are the viewport coordinates used
    // for painting and hit-testing.
    return ScreenLayout::cellRect(m_grid, m_orientation, index).translated(-offset());
}

int TEffectScreen::cellAt(const QPoint &pos) const
{
    const QPoint p = pos + offset();
    // Negative points and an empty cell size give no cell; the empty check also keeps the
    // divisions below from dividing by zero.
    if (p.x() < 0 || p.y() < 0 || m_grid.cell.isEmpty())
        return -1;
    // With cells 200 wide scrolled by 150, a click at x 100 is content x 250, which is column 1.
    const int column = p.x() / m_grid.cell.width();
    const int row = p.y() / m_grid.cell.height();
    if (column >= m_grid.columns || row >= m_grid.rows)
        return -1;
    const int index = isStacked(m_orientation) ? row : column;
    // With no screens the grid still has one cell, and this check rejects it.
    return index < Count() ? index : -1;
}

void TEffectScreen::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void TEffectScreen::scrollContentsBy(int, int)
{
    // Everything is painted relative to offset(), so a repaint is all a scroll needs.
    viewport()->update();
}

// --- animation ---------------------------------------------------------------------------------

QList<const TEffect *> TEffectScreen::animatedEffects() const
{
    QList<const TEffect *> effects;
    if (m_images.isEmpty())
        return effects;
    effects.reserve(Count());
    for (const auto &s : m_screens)
        effects << &s->Effect();
    return effects;
}

void TEffectScreen::tick()
{
    m_clock.step();
}

void TEffectScreen::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Unlike the box's clock, the screen's clock runs whenever the screen is shown.
    m_clock.start();
}

void TEffectScreen::hideEvent(QHideEvent *event)
{
    QAbstractScrollArea::hideEvent(event);
    m_clock.stop();
}

// --- painting ----------------------------------------------------------------------------------

void TEffectScreen::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    // The viewport neither fills itself nor expects its old contents to show, so this fill is the
    // whole background.
    p.fillRect(viewport()->rect(), SkyBlue);
    if (m_screens.empty())
        return;
    // From here on, painting uses content coordinates, the same ones ScreenLayout returns.
    p.translate(-offset());
    QList<int> wallAddresses, effectAddresses;
    for (const auto &s : m_screens) {
        wallAddresses << s->EdgeAddress;
        effectAddresses << s->Effect().effectAdress();
    }
    // Wall groups give the shared background and the outlines; effect groups give one preview
    // frame across the screens an extended effect spans.
    const QList<Span> wall = groups(wallAddresses);
    const QList<Span> effects = groups(effectAddresses);
    QFont font = p.font();
    font.setPointSize(TextPoints);
    p.setFont(font);
    // Cells are drawn in order, so a group's first cell lays down its picture before the later
    // cells draw their outlines and text on top of it.
    for (int i = 0; i < Count(); ++i)
        drawCell(p, i, wall, effects);
}

void TEffectScreen::drawCell(QPainter &p, int index, const QList<Span> &wall,
                             const QList<Span> &effects)
{
    const TDeviceScreen &s = *m_screens[size_t(index)];
    const QRect cell = ScreenLayout::cellRect(m_grid, m_orientation, index);
    const QRect screen = screenRect(m_grid, cell);

    // A merged group's background and an extended effect's frame are one picture over the whole
    // group, drawn by its first cell.
    if (wall[index].first == index && !m_background.isNull())
        p.drawPixmap(spanRect(m_grid, m_orientation, wall[index]), m_background);
    if (effects[index].first == index && !m_images.isEmpty()) {
        const int frame = AnimationStrips::frameOf(s.Effect(), frameCounter(), phase());
        if (frame >= 0 && frame < m_images.count())
            p.drawPixmap(spanRect(m_grid, m_orientation, effects[index]), m_images.at(frame));
    }

    QPen pen(s.Selected ? Qt::red : Qt::black, PenWidth);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    // Outlines follow the wall grouping only, so the screens of one wall read as one screen
    // whatever effects they hold.
    p.drawLines(outline(m_grid, m_orientation, index, wall[index]));

    // The focus rectangle sits inside the cell, inset by FocusInset, and appears only while the
    // screen has keyboard focus.
    if (hasFocus() && index == m_current) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(cell.adjusted(FocusInset, FocusInset, -FocusInset - 1, -FocusInset - 1));
    }

    p.setPen(Qt::red);
    const int lineHeight = p.fontMetrics().height();
    p.drawText(QRect(cell.left(), screen.top() + NameBelowTop, cell.width(), lineHeight),
               Qt::AlignHCenter | Qt::AlignTop, s.Effect().name());
    // The input line appears only when both numbers index a known input name; otherwise it is left
    // out.
    const auto named = [this](int input) { return input >= 0 && input < m_inputNames.size(); };
    if (named(s.MainInput) && named(s.PreviewInput)) {
        const QString inputs = QStringLiteral("M: ") + m_inputNames[s.MainInput] +
                               QStringLiteral("   P: ") + m_inputNames[s.PreviewInput];
        p.drawText(QRect(cell.left(), screen.bottom() - InputsAboveBottom - lineHeight,
                         cell.width(), lineHeight),
                   Qt::AlignHCenter | Qt::AlignBottom, inputs);
    }
    // Without preview images, the effect's kind is written in the middle of the cell instead.
    if (m_images.isEmpty())
        p.drawText(cell, Qt::AlignCenter, s.Effect().KindName());
}

// --- input -------------------------------------------------------------------------------------

void TEffectScreen::setCurrent(int index)
{
    // A repeated call for the same cell sends no repaint and no focus event.
    if (index == m_current)
        return;
    m_current = index;
    changed();
    notifyEffectScreenFocus(this, index);
}

void TEffectScreen::pressCell(int index, Qt::KeyboardModifiers modifiers)
{
    // Clicks outside every cell (index -1) change nothing and emit nothing.
    if (!at(index))
        return;
    setCurrent(index);
    Q_EMIT cellPressed(index, modifiers);
}

void TEffectScreen::doubleClickCell(int index)
{
    if (at(index))
        Q_EMIT cellDoubleClicked(index);
}

QMimeData *TEffectScreen::mimeForCell(int index) const
{
    const TDeviceScreen *s = at(index);
    return s ? EffectMime::encode(s->Effect(), EffectMime::Source::Screen, index) : nullptr;
}

void TEffectScreen::mousePressEvent(QMouseEvent *event)
{
    // Cleared on every press, so a drag can start only from a left press on a cell.
    m_dragFrom = -1;
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int index = cellAt(event->position().toPoint());
    if (index >= 0) {
        m_dragFrom = index;
        m_pressPos = event->position().toPoint();
    }
    pressCell(index, event->modifiers());
}

void TEffectScreen::mouseMoveEvent(QMouseEvent *event)
{
    // Nothing happens until the pointer has moved the platform's drag distance from the press
    // point, measured as a Manhattan length.
    if (!(event->buttons() & Qt::LeftButton) || m_dragFrom < 0 ||
        (event->position().toPoint() - m_pressPos).manhattanLength() <
            QApplication::startDragDistance())
        return;
    QMimeData *data = mimeForCell(m_dragFrom);
    // Reset before the drag, so one press starts at most one drag.
    m_dragFrom = -1;
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    // exec runs the drag to its end before returning; only copying is offered, so the screen keeps
    // its own effect.
    drag->exec(Qt::CopyAction);
}

void TEffectScreen::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        doubleClickCell(cellAt(event->position().toPoint()));
}

void TEffectScreen::keyPressEvent(QKeyEvent *event)
{
    // Is -1 when there are no screens, which makes the arrow keys do nothing.
    const int last = Count() - 1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Left/Up and Right/Down both move along the single row or column, and stop at its ends.
        if (last >= 0)
            setCurrent(std::max(0, m_current - 1));
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (last >= 0)
            setCurrent(std::min(last, m_current + 1));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The keypad flag is dropped, so keypad Enter with Ctrl still reads as a plain Ctrl
        // toggle.
        pressCell(m_current, event->modifiers() & ~Qt::KeypadModifier);
        return;
    default:
        // Function keys and Space belong to the live show.
        event->ignore();
    }
}

void TEffectScreen::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering is accepted for box drags as long as there is a screen; the target cell is checked
    // on each move.
    if (EffectMime::carries(event->mimeData(), EffectMime::Source::Box) && Count() > 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TEffectScreen::dragMoveEvent(QDragMoveEvent *event)
{
    // Moving over space outside the cells is refused, so nothing can be dropped there.
    if (EffectMime::carries(event->mimeData(), EffectMime::Source::Box) &&
        cellAt(event->position().toPoint()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TEffectScreen::dropEvent(QDropEvent *event)
{
    const int index = cellAt(event->position().toPoint());
    std::optional<EffectMime::Dragged> dragged = EffectMime::decode(event->mimeData());
    // The cell comes from the drop point, and the effect must decode and must come from the box.
    if (index < 0 || !dragged || dragged->source != EffectMime::Source::Box) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Hands the owner the target cell, the effect (valid only during the call) and the box row it
    // came from.
    Q_EMIT effectDropped(index, *dragged->effect, dragged->index);
}
