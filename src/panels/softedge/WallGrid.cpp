#include "panels/softedge/WallGrid.h"

#include "panels/screens/ScreenLayout.h"
#include "panels/softedge/WallModel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// The frame of a screen sits this far inside its cell; the name this far below the top.
constexpr int FrameInset = 20;
constexpr int FrameWidth = 4;
constexpr int NameTop = 30;
constexpr int NamePointSize = 14;

class CellInterface : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CellInterface(WallGrid *grid, int cell) : m_grid(grid), m_cell(cell) {}

    int cell() const { return m_cell; }
    bool isValid() const override { return m_grid && m_cell < m_grid->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_grid.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? m_grid->cellName(m_cell) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_grid->cellRect(m_cell);
        return QRect(m_grid->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.multiSelectable = true;
        s.extSelectable = true;
        s.focusable = true;
        s.selected = m_grid->isSelected(m_cell);
        s.focused = m_grid->hasFocus() && m_grid->currentCell() == m_cell;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }
    QStringList actionNames() const override
    {
        return {WallGrid::selectAction(), WallGrid::extendAction()};
    }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        if (name == WallGrid::selectAction() || name == pressAction())
            m_grid->selectCell(m_cell);
        else if (name == WallGrid::extendAction())
            m_grid->extendTo(m_cell);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<WallGrid> m_grid;
    int m_cell;
};

class GridInterface : public QAccessibleWidget
{
public:
    explicit GridInterface(WallGrid *grid) : QAccessibleWidget(grid, QAccessible::List) {}
    ~GridInterface() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }
    WallGrid *grid() const { return static_cast<WallGrid *>(widget()); }
    int childCount() const override { return grid()->count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // One interface per place for the life of the grid: a place reads its device afresh.
        QAccessible::Id &id = m_cells[index];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new CellInterface(grid(), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *cell = dynamic_cast<const CellInterface *>(child);
        return cell && cell->isValid() && cell->parent() == this ? cell->cell() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        return child(grid()->cellAt(grid()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface *focusChild() const override
    {
        return grid()->hasFocus() ? child(grid()->currentCell()) : nullptr;
    }

private:
    mutable QHash<int, QAccessible::Id> m_cells;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("WallGrid") && object && object->isWidgetType())
        return new GridInterface(static_cast<WallGrid *>(object));
    return nullptr;
}

} // namespace

WallGrid::WallGrid(const WallModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("ScreenDrawGrid"));
    setAccessibleName(QStringLiteral("Screens"));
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
    if (m_first >= n) {
        m_first = m_last = -1;
        changed = true;
    } else if (m_last >= n) {
        m_last = n - 1;
        changed = true;
    }
    if (m_anchor >= n)
        m_anchor = m_first;
    if (m_current >= n)
        m_current = n - 1;
    updateGeometry();
    update();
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
    const int first = qMin(anchor, cell), last = qMax(anchor, cell);
    m_anchor = anchor;
    m_current = cell;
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
    setRange(m_anchor >= 0 ? m_anchor : cell, cell);
}

void WallGrid::clearSelection()
{
    if (!hasSelection())
        return;
    m_first = m_last = m_anchor = -1;
    update();
    Q_EMIT selectionChanged();
}

void WallGrid::notifyCell(int cell)
{
    if (!QAccessible::isActive())
        return;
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
    if ((event->buttons() & Qt::LeftButton) && cell >= 0 && cell != m_current)
        extendTo(cell);
}

void WallGrid::keyPressEvent(QKeyEvent *event)
{
    const int n = count();
    int step = 0;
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
        if (m_current >= 0)
            selectCell(m_current);
        return;
    default:
        return QWidget::keyPressEvent(event);
    }
    if (n == 0)
        return;
    const int cell = qBound(0, (m_current < 0 ? 0 : m_current + step), n - 1);
    if (event->modifiers() & Qt::ShiftModifier)
        extendTo(cell);
    else
        selectCell(cell);
}

void WallGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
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
    grid.cell = cellRect(0).size();
    // screenRect keeps its own margin around the drawn screen; the rest makes the inset.
    grid.base = grid.cell - QSize(2 * (FrameInset - ScreenLayout::Margin),
                                  2 * (FrameInset - ScreenLayout::Margin));
    grid.columns = vertical() ? 1 : n;
    grid.rows = vertical() ? n : 1;
    QFont font = p.font();
    font.setPointSize(NamePointSize);
    p.setFont(font);
    for (int cell = 0; cell < n; ++cell) {
        const QRect r = cellRect(cell);
        p.fillRect(r, isSelected(cell) ? QColor(Qt::blue) : QColor(Qt::white));
        p.setPen(isSelected(cell) ? Qt::white : Qt::black);
        p.drawText(QRect(r.left(), r.top() + NameTop, r.width(), r.height() - NameTop),
                   Qt::AlignHCenter | Qt::AlignTop, cellName(cell));
        const auto [first, last] = m_model.span(cell);
        p.setPen(QPen(Qt::black, FrameWidth));
        for (const QLine &line : ScreenLayout::outline(grid, orientation, cell, {first, last}))
            p.drawLine(line);
        if (hasFocus() && cell == m_current) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            p.drawRect(r.adjusted(2, 2, -3, -3));
        }
    }
}
