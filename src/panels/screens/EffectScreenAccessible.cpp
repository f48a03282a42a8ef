#include "panels/screens/EffectScreenAccessible.h"

#include "panels/screens/TEffectScreen.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace {

class CellInterface : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CellInterface(TEffectScreen *screen, int index) : m_screen(screen), m_index(index) {}

    int index() const { return m_index; }
    bool isValid() const override { return m_screen && m_index < m_screen->Count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_screen ? m_screen->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_screen.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return m_screen->Name(m_index);
        case QAccessible::Description:
            return m_screen->Effect(m_index)->name();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_screen->cellRect(m_index);
        return QRect(m_screen->viewport()->mapToGlobal(r.topLeft()), r.size());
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
        s.focusable = true;
        s.selected = m_screen->Selected(m_index) != 0;
        s.focused = m_screen->hasFocus() && m_screen->currentCell() == m_index;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override
    {
        return {EffectScreenAccessibility::selectAction(), toggleAction(),
                EffectScreenAccessibility::editAction()};
    }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        if (name == EffectScreenAccessibility::selectAction() || name == pressAction())
            m_screen->pressCell(m_index, Qt::NoModifier);
        else if (name == toggleAction())
            m_screen->pressCell(m_index, Qt::ControlModifier);
        else if (name == EffectScreenAccessibility::editAction())
            m_screen->doubleClickCell(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<TEffectScreen> m_screen;
    int m_index;
};

class ScreenInterface : public QAccessibleWidget
{
public:
    explicit ScreenInterface(TEffectScreen *screen) : QAccessibleWidget(screen, QAccessible::List)
    {}
    ~ScreenInterface() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    TEffectScreen *screen() const { return static_cast<TEffectScreen *>(widget()); }

    int childCount() const override { return screen()->Count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // One interface per place, kept for the life of the control: assistive tools hold on to
        // the ids they were given, and a place reads its device afresh every time.
        QAccessible::Id &id = m_cells[index];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new CellInterface(screen(), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *cell = dynamic_cast<const CellInterface *>(child);
        return cell && cell->isValid() && cell->parent() == this ? cell->index() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        return child(screen()->cellAt(screen()->viewport()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface *focusChild() const override
    {
        return screen()->hasFocus() ? child(screen()->currentCell()) : nullptr;
    }

private:
    mutable QHash<int, QAccessible::Id> m_cells;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TEffectScreen") && object && object->isWidgetType())
        return new ScreenInterface(static_cast<TEffectScreen *>(object));
    return nullptr;
}

} // namespace

void installEffectScreenAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void notifyEffectScreenFocus(TEffectScreen *screen, int index)
{
    if (!QAccessible::isActive() || !screen->hasFocus())
        return;
    QAccessibleEvent event(screen, QAccessible::Focus);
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
