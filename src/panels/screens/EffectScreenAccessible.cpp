/*
 * Exposes the effect screen's painted cells to assistive tools. A factory, installed once, wraps
 * any TEffectScreen in a list interface fed by ScreenCells. ScreenCells reads names, areas and
 * selection straight from the screen and turns the three actions into the calls a mouse makes. The
 * notify functions report focus and selection changes cell by cell.
 */
#include "panels/screens/EffectScreenAccessible.h"

#include "panels/common/AccessibleCells.h"
#include "panels/screens/TEffectScreen.h"

#include <QAccessible>

namespace {

// The screens as accessible list items: select alone (a click), toggle (a Ctrl click), edit (a
// double click).
class ScreenCells final : public AccessibleCellHost
{
public:
    explicit ScreenCells(TEffectScreen *screen) : m_screen(screen) {}

    int cellCount() const override { return m_screen->Count(); }
    QString cellName(int cell) const override { return m_screen->Name(cell); }
    QString cellDescription(int cell) const override { return m_screen->Effect(cell)->name(); }
    QRect cellArea(int cell) const override { return m_screen->cellRect(cell); }
    int cellUnder(QPoint pos) const override { return m_screen->cellAt(pos); }
    // Any nonzero Selected value reads as selected.
    bool cellSelected(int cell) const override { return m_screen->Selected(cell) != 0; }
    int focusedCell() const override { return m_screen->currentCell(); }
    QStringList cellActions() const override
    {
        return {EffectScreenAccessibility::selectAction(),
                QAccessibleActionInterface::toggleAction(),
                EffectScreenAccessibility::editAction()};
    }
    // An unknown action name does nothing.
    void doCellAction(int cell, const QString &action) override
    {
        if (action == EffectScreenAccessibility::selectAction())
            m_screen->pressCell(cell, Qt::NoModifier);
        else if (action == QAccessibleActionInterface::toggleAction())
            m_screen->pressCell(cell, Qt::ControlModifier);
        else if (action == EffectScreenAccessibility::editAction())
            m_screen->doubleClickCell(cell);
    }
    QWidget *cellWidget() const override { return m_screen->viewport(); }

private:
    TEffectScreen *m_screen;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // The class name and the widget check guard the static_cast below; any other object gets no
    // interface from this factory.
    if (className != QLatin1String("TEffectScreen") || !object || !object->isWidgetType())
        return nullptr;
    auto *screen = static_cast<TEffectScreen *>(object);
    return AccessibleCells::listFor(std::make_unique<ScreenCells>(screen), screen);
}

} // namespace

void installEffectScreenAccessibility()
{
    // A function-local static is initialised once, so the calls from every screen's constructor
    // register the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void notifyEffectScreenFocus(TEffectScreen *screen, int index)
{
    // Focus is reported only while the screen itself holds keyboard focus.
    if (!QAccessible::isActive() || !screen->hasFocus())
        return;
    QAccessibleEvent event(screen, QAccessible::Focus);
    // The child index names the cell within the list interface.
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

void notifyEffectScreenSelection(TEffectScreen *screen, int index)
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(screen, changed);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}
