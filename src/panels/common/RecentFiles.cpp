/*
 * Keeps a newest-first list of file paths in QSettings and lists it in a menu each time the menu
 * opens. files() reads the letter order and resolves each letter to a path. remember() rewrites
 * the whole group with the given path in front. fill(), run on aboutToShow, swaps the previous
 * listing for fresh actions; each one opens its path and, when that succeeds, remembers it again.
 */
#include "panels/common/RecentFiles.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

namespace {
const QString Order = QStringLiteral("MRUlist");
} // namespace

RecentFiles::RecentFiles(QMenu *menu, int after, const QString &extension,
                         std::function<bool(const QString &)> open)
    : QObject(menu), m_menu(menu), m_after(after),
      m_group(QStringLiteral("OpenSaveMRU/") + extension), m_open(std::move(open))
{
    connect(menu, &QMenu::aboutToShow, this, &RecentFiles::fill);
}

QStringList RecentFiles::files() const
{
    QSettings settings;
    settings.beginGroup(m_group);
    QStringList files;
    const QString order = settings.value(Order).toString();
    // Letters are read in the stored order, and empty or repeated paths are dropped, so the list
    // never holds duplicates.
    for (QChar letter : order) {
        const QString path = settings.value(QString(letter)).toString();
        if (!path.isEmpty() && !files.contains(path))
            files << path;
    }
    return files;
}

void RecentFiles::remember(const QString &path)
{
    QStringList list = files();
    // A known path moves to the front instead of appearing twice, and paths beyond Max fall off
    // the end.
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > Max)
        list.removeLast();
    QSettings settings;
    // The group is cleared first so that letters left from a longer earlier list do not linger.
    settings.remove(m_group);
    settings.beginGroup(m_group);
    QString order;
    for (int i = 0; i < list.size(); ++i) {
        // Letters follow position from 'a': three files give the keys a, b and c and the order
        // "abc".
        const QChar letter(QLatin1Char(char('a' + i)));
        order += letter;
        settings.setValue(QString(letter), list[i]);
    }
    settings.setValue(Order, order);
}

void RecentFiles::fill()
{
    // Actions from the previous opening are taken out of the menu and deleted later rather than at
    // once.
    for (QAction *old : std::as_const(m_actions)) {
        m_menu->removeAction(old);
        old->deleteLater();
    }
    m_actions.clear();
    const QStringList list = files();
    if (list.isEmpty())
        return;
    const QList<QAction *> entries = m_menu->actions();
    // Entries go in before the entry at index m_after, so with after 2 they follow the first two
    // entries. When the menu has no more entries than that, `before` is null and insertAction
    // appends at the end.
    QAction *before = entries.size() > m_after ? entries[m_after] : nullptr;
    for (const QString &path : list) {
        auto *item = new QAction(path, m_menu);
        item->setToolTip(path);
        item->setStatusTip(path);
        connect(item, &QAction::triggered, this, [this, path] {
            // Only a file that `open` accepts moves to the front of the list.
            if (m_open(path))
                remember(path);
        });
        m_menu->insertAction(before, item);
        m_actions << item;
    }
    // A separator closes the listing and is tracked with the items, so the next opening removes it
    // too.
    auto *separator = new QAction(m_menu);
    separator->setSeparator(true);
    m_menu->insertAction(before, separator);
    m_actions << separator;
}
