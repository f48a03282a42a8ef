#pragma once

#include <QList>
#include <QString>

// The multi-screen page's picture of the wall, without widgets: the listed mixers in slot
// order with the page's copy of each one's soft-edge address (EDGADR), the merged group each
// belongs to, and the wall's orientation (EDGTYPE). Merging and splitting change only this
// model; the page then writes the layout to every listed device.
//
// Addresses: 0 for a screen that stands alone, otherwise 16 × (screens in the group − 1) +
// the screen's place in the group, counted from the first screen.
class WallModel
{
public:
    static constexpr int MaxScreens = 16;
    enum Orientation { Horizontal = 0, Vertical = 1 };

    struct Screen
    {
        int slot = 0;
        int address = 0; // the page's copy of EDGADR
        int group = 0;   // 1.. for a merged screen, 0 alone
        QString name;
    };

    void clear();
    // Appends a device (ignored beyond 16).
    void append(int slot, int address, const QString &name);
    int count() const { return int(m_screens.size()); }
    bool isEmpty() const { return m_screens.isEmpty(); }
    const Screen &at(int position) const { return m_screens[position]; }
    const QList<Screen> &screens() const { return m_screens; }

    int orientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation ? Vertical : Horizontal; }
    int nextGroup() const { return m_next; }

    // Numbers the groups from the addresses, in list order. A group counts only when all its
    // places follow on in the list; the first screen of a broken one is set alone and the walk
    // goes on from the next screen.
    void rebuildGroups();
    // Frees every member of group g and closes the gap in the group numbers.
    void dissolveGroup(int group);
    // Makes the cells first..last (list positions, in order) one group; every group one of them
    // belonged to is dissolved first. A single cell ends up alone.
    void merge(int first, int last);
    // Dissolves the groups of the cells first..last.
    void split(int first, int last);

    // The first and last position of the group of `position` (itself for a lone screen).
    std::pair<int, int> span(int position) const;

private:
    QList<Screen> m_screens;
    int m_orientation = Horizontal;
    int m_next = 1;
};
