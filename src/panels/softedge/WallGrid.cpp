/*
 * Draws the wall's screens as a strip of equal cells, one per WallModel entry, and keeps one
 * contiguous selected range over them. Mouse, key and accessibility actions all end in selectCell
 * or extendTo, which go through setRange. setRange records the anchor and the current cell and
 * tells assistive tools about the cell. Only when the range itself moves does it repaint and emit
 * selectionChanged. Painting asks the model for each cell's group span and lets ScreenLayout draw
 * the frame lines. After the model's count or orientation changes, reshape must be called so the
 * stored indices stay inside the cells.
 */
#include "panels/softedge/WallGrid.h"

#include "panels/common/AccessibleCells.h"
#include "panels/screens/ScreenLayout.h"
#include "panels/softedge/WallModel.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The frame of a screen sits this far inside its cell; the name this far below the top.
constexpr int FrameInset = 20;
// Pen width of the group frame lines; NamePointSize is the point size of the device name.
constexpr int FrameWidth = 4;
constexpr int NameTop = 30;
constexpr int NamePointSize = 14;

// The wall's screens as accessible list items: select one (a click) or extend the selection to
// it (a Shift click).
class WallCells final : public AccessibleCellHost
{
public:
    explicit WallCells(WallGrid *grid) : m_grid(grid) {}

    // Each query is forwarded to the grid, so the accessible list always reads the live count,
    // names, areas and selection.
    int cellCount() const override { return m_grid->count(); }
    QString cellName(int cell) const override { return m_grid->cellName(cell); }
    QRect cellArea(int cell) const override { return m_grid->cellRect(cell); }
    int cellUnder(QPoint pos) const override { return m_grid->cellAt(pos); }
    bool cellSelected(int cell) const override { return m_grid->isSelected(cell); }
    int focusedCell() const override { return m_grid->currentCell(); }
    bool cellsMultiSelectable() const override { return true; }
    QStringList cellActions() const override
    {
        return {WallGrid::selectAction(), WallGrid::extendAction()};
    }
    // Any other action name is ignored.
    void doCellAction(int cell, const QString &action) override
    {
        if (action == WallGrid::selectAction())
            m_grid->selectCell(cell);
        else if (action == WallGrid::extendAction())
            m_grid->extendTo(cell);
    }
    QWidget *cellWidget() const override { return m_grid; }

private:
    WallGrid *m_grid;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Qt offers the factory the class name of the object being queried; another class or a
    // non-widget gets nullptr, leaving it to other factories or the default interface.
    if (className != QLatin1String("WallGrid") || !object || !object->isWidgetType())
        return nullptr;
    // The class-name check above is what lets this cast assume a WallGrid.
    auto *grid = static_cast<WallGrid *>(object);
    return AccessibleCells::listFor(std::make_unique<WallCells>(grid), grid);
}

} // namespace

WallGrid::WallGrid(const WallModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    // The factory is installed once per process, by the first grid constructed; the static's value
    // only records that this ran.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    // The accessibility factory matches on the class name, not on this object name.
    setObjectName(QStringLiteral("ScreenDrawGrid"));
    setAccessibleName(QStringLiteral("Screens"));
    // Both Tab and a click give focus, so the arrow, Space and Enter keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

WallGrid::~WallGrid() = default;

int WallGrid::count() const
{
    return m_model.count();
}

bool WallGrid::vertical() const
{
    return m_model.orientation() != WallModel::Horizontal;
}

void WallGrid::reshape()
{
    const int n = count();
    bool changed = false;
    // Example: the count drops from 5 to 3. A selection 1..4 is cut to 1..2, while 3..4 lies
    // wholly beyond the cells and is cleared.
    if (m_first >= n) {
        m_first = m_last = -1;
        changed = true;
    } else if (m_last >= n) {
        m_last = n - 1;
        changed = true;
    }
    // The anchor falls back to the first selected cell, or -1, so a later extendTo starts from the
    // surviving range.
    if (m_anchor >= n)
        m_anchor = m_first;
    // With no cells left, the current cell becomes -1.
    if (m_current >= n)
        m_current = n - 1;
    updateGeometry();
    update();
    // Only a change of the range is signalled; moves of the anchor or the current cell are silent.
    if (changed)
        Q_EMIT selectionChanged();
}

QSize WallGrid::sizeHint() const
{
    return vertical() ? QSize(200, 600) : QSize(800, 180);
}

QSize WallGrid::minimumSizeHint() const
{
    return vertical() ? QSize(160, 240) : QSize(320, 140);
}

QRect WallGrid::cellRect(int cell) const
{
    // Dividing by at least 1 keeps an empty wall from dividing by zero. Cells get the integer
    // share, so spare pixels at the far end belong to no cell. Example: width 803 over 4 cells
    // gives 200-pixel cells at 0, 200, 400 and 600, and x 800..802 hits none. An index outside the
    // cells is not checked.
    const int n = qMax(count(), 1);
    if (vertical()) {
        const int h = height() / n;
        return QRect(0, cell * h, width(), h);
    }
    const int w = width() / n;
    return QRect(cell * w, 0, w, height());
}

int WallGrid::cellAt(QPoint pos) const
{
    // Linear scan; -1 for a point in the spare strip or outside the widget.
    for (int cell = 0; cell < count(); ++cell) {
        if (cellRect(cell).contains(pos))
            return cell;
    }
    return -1;
}

QString WallGrid::cellName(int cell) const
{
    return cell >= 0 && cell < count() ? m_model.at(cell).name : QString();
}

void WallGrid::setRange(int anchor, int cell)
{
    // The range is stored in order whichever side the anchor lies on: anchor 3 with cell 1 gives
    // 1..3, and the anchor stays 3.
    const int first = qMin(anchor, cell), last = qMax(anchor, cell);
    m_anchor = anchor;
    m_current = cell;
    // Anchor, current cell and the accessibility notice are updated even when the range turns out
    // unchanged.
    notifyCell(cell);
    if (first == m_first && last == m_last)
        return;
    m_first = first;
    m_last = last;
    update();
    Q_EMIT selectionChanged();
}

void WallGrid::selectCell(int cell)
{
    if (cell >= 0 && cell < count())
        setRange(cell, cell);
}

void WallGrid::extendTo(int cell)
{
    if (cell < 0 || cell >= count())
        return;
    // Without an anchor the cell anchors itself, so this acts like selectCell. Example: anchor 1,
    // then extendTo(3) gives 1..3, and extendTo(0) then gives 0..1.
    setRange(m_anchor >= 0 ? m_anchor : cell, cell);
}

void WallGrid::clearSelection()
{
    if (!hasSelection())
        return;
    // The current cell is kept, so the arrow keys carry on from where the focus was.
    m_first = m_last = m_anchor = -1;
    update();
    Q_EMIT selectionChanged();
}

void WallGrid::notifyCell(int cell)
{
    // Nothing is built while no assistive tool is listening.
    if (!QAccessible::isActive())
        return;
    // The cell's selected state is reported as changed, as a child of this widget. A focus event
    // follows only while the grid holds keyboard focus.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    event.setChild(cell);
    QAccessible::updateAccessibility(&event);
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(cell);
        QAccessible::updateAccessibility(&focus);
    }
}

void WallGrid::mousePressEvent(QMouseEvent *event)
{
    const int cell = cellAt(event->position().toPoint());
    // Other buttons, and presses outside every cell, go to QWidget's default handling.
    if (event->button() != Qt::LeftButton || cell < 0)
        return QWidget::mousePressEvent(event);
    if (event->modifiers() & Qt::ShiftModifier)
        extendTo(cell);
    else
        selectCell(cell);
}

void WallGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int cell = cellAt(event->position().toPoint());
    // With the left button held, the range is extended only when the pointer enters a new cell.
    // This sends one notice per cell rather than one per pixel moved.
    if ((event->buttons() & Qt::LeftButton) && cell >= 0 && cell != m_current)
        extendTo(cell);
}

void WallGrid::keyPressEvent(QKeyEvent *event)
{
    const int n = count();
    int step = 0;
    // Left and Up both step back, and Right and Down both step forward, whatever the orientation.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Space and Enter make the current cell the whole selection, dropping any range.
        if (m_current >= 0)
            selectCell(m_current);
        return;
    default:
        return QWidget::keyPressEvent(event);
    }
    if (n == 0)
        return;
    // With no current cell, cell 0 is chosen whichever arrow was pressed. Otherwise the step is
    // clamped, so Left on cell 0 selects cell 0 again.
    const int cell = qBound(0, (m_current < 0 ? 0 : m_current + step), n - 1);
    if (event->modifiers() & Qt::ShiftModifier)
        extendTo(cell);
    else
        selectCell(cell);
}

void WallGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Gives the keys and the focus mark a cell to start from.
    if (m_current < 0 && count() > 0)
        m_current = 0;
    update();
}

void WallGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const int n = count();
    if (n == 0)
        return;
    const int orientation = vertical() ? ScreenLayout::Stacked : ScreenLayout::SideBySide;
    ScreenLayout::Grid grid;
    // Every cell has the size of cell 0, because cellRect gives them all the same share.
    grid.cell = cellRect(0).size();
    // screenRect keeps its own margin around the drawn screen; the rest makes the inset.
    grid.base = grid.cell - QSize(2 * (FrameInset - ScreenLayout::Margin),
                                  2 * (FrameInset - ScreenLayout::Margin));
    // A vertical wall is one column of n rows; a horizontal wall is one row of n columns.
    grid.columns = vertical() ? 1 : n;
    grid.rows = vertical() ? n : 1;
    QFont font = p.font();
    font.setPointSize(NamePointSize);
    p.setFont(font);
    for (int cell = 0; cell < n; ++cell) {
        const QRect r = cellRect(cell);
        // Selected cells are blue with white text; the others are white with black text.
        p.fillRect(r, isSelected(cell) ? QColor(Qt::blue) : QColor(Qt::white));
        p.setPen(isSelected(cell) ? Qt::white : Qt::black);
        p.drawText(QRect(r.left(), r.top() + NameTop, r.width(), r.height() - NameTop),
                   Qt::AlignHCenter | Qt::AlignTop, cellName(cell));
        // The cell's group span from the model, or the cell itself when it is alone, goes with the
        // cell to ScreenLayout::outline, which returns the frame's lines.
        const auto [first, last] = m_model.span(cell);
        p.setPen(QPen(Qt::black, FrameWidth));
        for (const QLine &line : ScreenLayout::outline(grid, orientation, cell, {first, last}))
            p.drawLine(line);
        if (hasFocus() && cell == m_current) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            // The focus mark is a dotted rectangle drawn just inside the current cell.
            p.drawRect(r.adjusted(2, 2, -3, -3));
        }
    }
}
