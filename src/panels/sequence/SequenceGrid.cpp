/*
 * Turns mouse and drag events on the shared timeline view into calls on the sequence page. A left
 * press on a cell goes to TimelineClick, moves with the left button drag by column and with the
 * right button stretch, a release ends the gesture, and a left double click edits a row. Drops are
 * taken only from the palette list, the dragged item being that list's current row. Cells whose
 * column is below 1 are ignored by the press, double click and drop.
 */
#include "panels/sequence/SequenceGrid.h"

#include "panels/sequence/TForm_Sequence.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMouseEvent>

SequenceGrid::SequenceGrid(TForm_Sequence *page, QWidget *paletteSource, QWidget *parent)
    : TimelineView(parent), m_page(page), m_palette(paletteSource)
{
    setObjectName(QStringLiteral("SequenceGrid"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
}

int SequenceGrid::columnAtX(int x) const
{
    // Integer division truncates toward zero, so a point left of the name column needs the extra
    // minus one: with a name width of 100 and columns 10 wide, x = 95 gives 0 - 1, one column
    // before firstColumn. The result is clamped to the ticks and made 1-based; with no ticks it is
    // 1.
    const int tick = firstColumn() + (x - NameWidth) / ColumnWidth - (x < NameWidth ? 1 : 0);
    return qBound(0, tick, qMax(0, ticks() - 1)) + 1;
}

void SequenceGrid::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const auto cell = cellAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && cell && cell->column >= 1)
        m_page->TimelineClick(cell->column, cell->row, event->modifiers());
    // The base view still sees the press after the page has handled it.
    TimelineView::mousePressEvent(event);
}

void SequenceGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int column = columnAtX(int(event->position().x()));
    // The column goes to the page even when the pointer has left the grid, clamped by columnAtX.
    if (event->buttons() & Qt::LeftButton)
        m_page->TimelineDrag(column);
    else if (event->buttons() & Qt::RightButton)
        m_page->TimelineStretch(column);
    TimelineView::mouseMoveEvent(event);
}

void SequenceGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // Called for any button, so the page ends whichever gesture is open.
    m_page->TimelineRelease();
    TimelineView::mouseReleaseEvent(event);
}

void SequenceGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const auto cell = cellAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && cell && cell->column >= 1)
        m_page->TimelineDblClick(cell->row);
}

bool SequenceGrid::acceptsDrop(QDropEvent *event) const
{
    // The dragged item is read from the list's current row, not from the drag's data, so only
    // drags started in that list count.
    auto *list = qobject_cast<QListWidget *>(m_palette);
    if (!list || event->source() != m_palette)
        return false;
    const auto cell = cellAt(event->position().toPoint());
    return cell && cell->column >= 1 &&
           m_page->CanDrop(list->currentRow(), cell->column, cell->row);
}

void SequenceGrid::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering is always allowed so that the moves over free cells are seen.
    if (event->source() == m_palette)
        event->acceptProposedAction();
    else
        event->ignore();
}

void SequenceGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SequenceGrid::dropEvent(QDropEvent *event)
{
    auto *list = qobject_cast<QListWidget *>(m_palette);
    const auto cell = cellAt(event->position().toPoint());
    if (!list || event->source() != m_palette || !cell || cell->column < 1) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The page gets the palette row and the 1-based time cell under the drop point.
    m_page->DropFromPalette(list->currentRow(), cell->column, cell->row);
}
