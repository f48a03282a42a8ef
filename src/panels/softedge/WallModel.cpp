/*
 * Keeps the wall's list of screens and converts their addresses to group numbers. rebuildGroups
 * derives the groups from the addresses as read. merge and split change addresses and groups
 * together through dissolveGroup, which keeps the group numbers dense from 1 to m_next − 1. span
 * relies on each group's members lying next to each other in the list.
 */
#include "panels/softedge/WallModel.h"

void WallModel::clear()
{
    m_screens.clear();
    m_next = 1;
}

void WallModel::append(int slot, int address, const QString &name)
{
    // Screens beyond MaxScreens are dropped without notice; each new screen starts ungrouped until
    // rebuildGroups runs.
    if (m_screens.size() < MaxScreens)
        m_screens.append({slot, address, 0, name});
}

void WallModel::rebuildGroups()
{
    m_next = 1;
    for (Screen &s : m_screens)
        s.group = 0;
    const int n = count();
    for (int k = 0; k < n;) {
        Screen &first = m_screens[k];
        if (first.address <= 0) {
            first.address = 0;
            ++k;
            continue;
        }
        // Example: addresses 32, 33, 34 at positions 0..2 give last 2, and every place matches, so
        // all three become group 1 and the walk resumes at 3. With 32, 33, 5, every screen in turn
        // fails as a start and is set alone.
        const int last = k + first.address / 16;
        bool whole = last < n;
        for (int i = 0; whole && k + i <= last; ++i)
            whole = m_screens[k + i].address > 0 && m_screens[k + i].address % 16 == i;
        if (!whole) {
            first.address = 0; // stands alone in the page's model
            ++k;
            continue;
        }
        for (int i = k; i <= last; ++i)
            m_screens[i].group = m_next;
        ++m_next;
        k = last + 1;
    }
}

void WallModel::dissolveGroup(int group)
{
    // Example: dissolving group 2 of groups 1..3 frees its members, renumbers group 3 as 2 and
    // lowers m_next from 4 to 3.
    if (group < 1 || group > m_next)
        return;
    for (Screen &s : m_screens) {
        if (s.group == group) {
            s.address = 0;
            s.group = 0;
        } else if (s.group > group) {
            --s.group;
        }
    }
    --m_next;
}

void WallModel::merge(int first, int last)
{
    first = qMax(first, 0);
    last = qMin(last, count() - 1);
    if (first > last)
        return;
    for (int j = first; j <= last; ++j) {
        // Read afresh: dissolving one group renumbers the later ones.
        if (m_screens[j].address != 0 && m_screens[j].group > 0)
            dissolveGroup(m_screens[j].group);
    }
    if (first == last) {
        m_screens[first].address = 0; // one screen is no group
        m_screens[first].group = 0;
        return;
    }
    for (int j = first; j <= last; ++j) {
        // Example: first 2 and last 4 give addresses 32, 33 and 34. The new group takes the next
        // free number, so after a merge the numbers need not follow list order.
        m_screens[j].address = (last - first) * 16 + (j - first);
        m_screens[j].group = m_next;
    }
    ++m_next;
}

void WallModel::split(int first, int last)
{
    first = qMax(first, 0);
    last = qMin(last, count() - 1);
    for (int j = first; j <= last; ++j) {
        if (m_screens[j].group > 0)
            dissolveGroup(m_screens[j].group);
    }
}

std::pair<int, int> WallModel::span(int position) const
{
    if (position < 0 || position >= count() || m_screens[position].group == 0)
        return {position, position};
    const int g = m_screens[position].group;
    int first = position, last = position;
    while (first > 0 && m_screens[first - 1].group == g)
        --first;
    while (last + 1 < count() && m_screens[last + 1].group == g)
        ++last;
    return {first, last};
}
