/*
 * Builds named menu items and exclusive choice submenus whose check marks follow a value read
 * back, not the item clicked. choiceMenu keeps each item's code in its data, wires each trigger to
 * write the code and then redraw the marks, and returns that redraw so the caller can run it again
 * at each report.
 */
#include "panels/common/PanelMenus.h"

#include <QActionGroup>
#include <QMenu>

namespace PanelMenus {

QAction *addNamed(QMenu *menu, const QString &caption, const QString &name)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

Choice choiceMenu(QMenu *parent, const QString &title, const QString &name,
                  const QList<std::pair<QString, int>> &items, std::function<void(quint32)> write,
                  std::function<quint32()> current)
{
    QMenu *menu = parent->addMenu(title);
    menu->setObjectName(name);
    auto *group = new QActionGroup(menu);
    for (int i = 0; i < items.size(); ++i) {
        // Item names are the menu name, an underscore and the item's index, e.g. "Mode_2" for the
        // third item of a menu named "Mode".
        QAction *item = addNamed(menu, items[i].first, QStringLiteral("%1_%2").arg(name).arg(i));
        item->setCheckable(true);
        group->addAction(item);
        item->setData(items[i].second);
    }
    auto view = [group, current = std::move(current)] {
        const quint32 value = current();
        // Marks are set with exclusivity lifted and then restored, so each item's mark depends
        // only on its own code, and a value matching no item leaves none checked.
        group->setExclusive(false);
        for (QAction *a : group->actions())
            a->setChecked(a->data().toUInt() == value);
        group->setExclusive(true);
    };
    for (QAction *item : group->actions()) {
        const auto code = item->data().toUInt();
        // The marks are redrawn from `current` right after the write, so they show the value read
        // back at that moment.
        QObject::connect(item, &QAction::triggered, menu, [write, code, view] {
            write(code);
            view();
        });
    }
    return {menu, view};
}

} // namespace PanelMenus
