#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

// The most recently used customisation files of a settings panel, newest first, kept in the
// user's settings under "OpenSaveMRU/<extension>" as the order of their letters ("MRUlist")
// and one value per letter. They are listed in the panel's file menu, after its first entries,
// each time the menu opens.
class RecentFiles : public QObject
{
    Q_OBJECT
public:
    static constexpr int Max = 10;

    // `open` opens a listed file; it answers whether the file was taken.
    RecentFiles(QMenu *menu, int after, const QString &extension,
                std::function<bool(const QString &path)> open);

    QStringList files() const;
    void remember(const QString &path);

private:
    void fill();

    QMenu *m_menu;
    int m_after;
    QString m_group;
    std::function<bool(const QString &)> m_open;
    QList<QAction *> m_actions;
};
