/*
 * Exposes a custom-painted grid to assistive technology as a list whose items are its cells.
 * ListInterface wraps the grid widget and owns the AccessibleCellHost. Its child() creates a
 * CellInterface for an index on first request, registers it with QAccessible and caches its id, so
 * a tool keeps getting the same object for a place. Each CellInterface holds only the host, the
 * widget and its index, and asks the host for name, area, selection and actions on every call. The
 * list's destructor deletes the cells before the host goes, because the cells point into it.
 */
#include "panels/common/AccessibleCells.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

class CellInterface : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CellInterface(AccessibleCellHost *host, QWidget *list, int cell)
        : m_host(host), m_list(list), m_cell(cell)
    {}

    int cell() const { return m_cell; }
    // A cell whose index is at or beyond the host's current count, or whose widget is gone, is
    // invalid; it stays registered and becomes valid again if the grid grows back.
    bool isValid() const override { return m_list && m_cell < m_host->cellCount(); }
    // Cells have no QObject of their own.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_list.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_host->cellName(m_cell);
        if (t == QAccessible::Description)
            return m_host->cellDescription(m_cell);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_host->cellArea(m_cell);
        // cellArea is relative to cellWidget(), which is mapped to screen coordinates here instead
        // of the list widget.
        return QRect(m_host->cellWidget()->mapToGlobal(r.topLeft()), r.size());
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
        s.multiSelectable = m_host->cellsMultiSelectable();
        // Both multi-selection flags follow the single host setting.
        s.extSelectable = m_host->cellsMultiSelectable();
        s.focusable = true;
        s.selected = m_host->cellSelected(m_cell);
        // A cell shows focus only while the grid widget itself has keyboard focus.
        s.focused = m_list->hasFocus() && m_host->focusedCell() == m_cell;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Only the action interface is offered, which is how the grid's actions become reachable
        // per cell.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }
    QStringList actionNames() const override { return m_host->cellActions(); }
    void doAction(const QString &name) override
    {
        if (!isValid() || !m_list->isEnabled()) // a locked grid is locked for every way in
            return;
        const QStringList actions = m_host->cellActions();
        // A generic press runs the first of the grid's actions; a named action runs only if the
        // host lists it. Anything else is ignored, as is a press when the action list is empty.
        if (name == pressAction() && !actions.isEmpty())
            m_host->doCellAction(m_cell, actions.first());
        else if (actions.contains(name))
            m_host->doCellAction(m_cell, name);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    AccessibleCellHost *m_host; // owned by the list interface, which deletes its cells first
    QPointer<QWidget> m_list;
    int m_cell;
};

class ListInterface : public QAccessibleWidget
{
public:
    ListInterface(std::unique_ptr<AccessibleCellHost> host, QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::List), m_host(std::move(host))
    {}
    ~ListInterface() override
    {
        // Each cell is deleted through QAccessible by its id while m_host is still alive.
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return m_host->cellCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // One interface per place, kept for the life of the grid: assistive tools hold on to the
        // ids they were given, and a place reads its device afresh every time.
        QAccessible::Id &id = m_cells[index];
        // operator[] inserts 0 for a new index, and 0 marks a cell that is not yet registered.
        if (!id)
            id = QAccessible::registerAccessibleInterface(
                new CellInterface(m_host.get(), widget(), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *cell = dynamic_cast<const CellInterface *>(child);
        // The parent check matches only when this is the interface QAccessible returns for the
        // widget, so a cell of another grid, or a cell now beyond the count, gives -1.
        return cell && cell->isValid() && cell->parent() == this ? cell->cell() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Screen coordinates are converted to cellWidget coordinates; a -1 from cellUnder fails
        // the range check in child() and gives nullptr.
        return child(m_host->cellUnder(m_host->cellWidget()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface *focusChild() const override
    {
        // An out-of-range focused cell, such as -1, likewise gives nullptr.
        return widget()->hasFocus() ? child(m_host->focusedCell()) : nullptr;
    }

private:
    std::unique_ptr<AccessibleCellHost> m_host; // outlives the cells: they go in the destructor
    // mutable because child() is const yet registers cells lazily.
    mutable QHash<int, QAccessible::Id> m_cells;
};

} // namespace

QAccessibleInterface *AccessibleCells::listFor(std::unique_ptr<AccessibleCellHost> host,
                                               QWidget *widget)
{
    // The host moves into the interface and is kept until the interface is destroyed.
    return new ListInterface(std::move(host), widget);
}
