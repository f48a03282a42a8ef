#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class QAccessibleInterface;
class QWidget;

// A custom-painted grid (the live show's screens, the soft-edge wall) shows one blank area to
// screen readers and test robots. A grid that describes its cells through this interface gets
// an accessible list whose items are its cells, named by their device, with the grid's own
// actions (the first of them is also what a plain "press" does).
class AccessibleCellHost
{
public:
    virtual ~AccessibleCellHost() = default;

    virtual int cellCount() const = 0;
    virtual QString cellName(int cell) const = 0;
    virtual QString cellDescription(int) const { return {}; }
    // In the grid widget's own coordinates.
    virtual QRect cellArea(int cell) const = 0;
    // The cell under a point in the grid widget's coordinates, -1 for none.
    virtual int cellUnder(QPoint pos) const = 0;
    virtual bool cellSelected(int cell) const = 0;
    virtual int focusedCell() const = 0;
    virtual bool cellsMultiSelectable() const { return false; }
    virtual QStringList cellActions() const = 0;
    virtual void doCellAction(int cell, const QString &action) = 0;
    // The widget the cell coordinates are relative to.
    virtual QWidget *cellWidget() const = 0;
};

namespace AccessibleCells {
// The list interface for `widget`, described by `host` (kept as long as the interface); a
// factory returns it for the grid's class.
QAccessibleInterface *listFor(std::unique_ptr<AccessibleCellHost> host, QWidget *widget);
} // namespace AccessibleCells
