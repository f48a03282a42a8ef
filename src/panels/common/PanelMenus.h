#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

class QAction;
class QMenu;

// Menu pieces both settings panels build their menus from.
namespace PanelMenus {

// An item with a caption and the object name tests and the main window find it by.
QAction *addNamed(QMenu *menu, const QString &caption, const QString &name);

// A submenu of exclusive items: choosing one calls `write` with its code; the check mark shows
// what the devices hold (`current`), so a choice is marked when they confirm it. The panel
// calls the returned view at every report of the register.
struct Choice
{
    QMenu *menu;
    std::function<void()> view;
};
Choice choiceMenu(QMenu *parent, const QString &title, const QString &name,
                  const QList<std::pair<QString, int>> &items, std::function<void(quint32)> write,
                  std::function<quint32()> current);

} // namespace PanelMenus
