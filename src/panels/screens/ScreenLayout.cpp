/*
 * Computes the effect screen's geometry from counts and sizes alone. compute fixes the cell and
 * drawn-screen sizes, and cellRect and screenRect place them. groups finds merged runs from
 * addresses, and spanRect and outline turn a run into one picture area and one shared border.
 */
#include "panels/screens/ScreenLayout.h"

#include <algorithm>

namespace ScreenLayout {

namespace {

int scaled(int value, int percent)
{
    // Widened to 64 bits so that a large size times a large percent cannot overflow before the
    // division.
    return int(qint64(value) * percent / 100);
}

// Address 16·(n−1)+place: address 17 gives a group of 2, and place 1.
int groupSize(int address)
{
    return address / 16 + 1;
}

int place(int address)
{
    return address % 16;
}

} // namespace

Grid compute(int count, int orientation, QSize client, int zoomH, int zoomV)
{
    Grid g;
    const int w = std::max(client.width(), 0);
    const int h = std::max(client.height(), 0);
    g.cell = {w, h};
    if (count <= 0) {
        g.base = {w, h};
    } else if (count == 1) {
        // A lone screen takes the full height and a 4:3 width; a height of 300 gives a 400×300
        // base.
        g.base = {h * AspectW / AspectH, h};
    } else if (isStacked(orientation)) {
        g.cell.setHeight(h / count);
        g.base = {g.cell.height() * AspectW / AspectH, g.cell.height()};
        g.rows = count;
    } else {
        g.cell.setWidth(w / count);
        // Three screens side by side in 600×400 at 100% give a 200×400 cell and a 200×150 base.
        g.base = {g.cell.width(), g.cell.width() * AspectH / AspectW};
        g.columns = count;
    }
    g.base = {scaled(g.base.width(), zoomH), scaled(g.base.height(), zoomV)};
    // Zooming a wall makes its cells longer along the wall, so it scrolls; a single cell keeps
    // filling the control.
    if (count > 1) {
        if (isStacked(orientation))
            g.cell.setHeight(scaled(g.cell.height(), zoomV));
        else
            g.cell.setWidth(scaled(g.cell.width(), zoomH));
    }
    return g;
}

QRect cellRect(const Grid &grid, int orientation, int index)
{
    const QSize c = grid.cell;
    return isStacked(orientation) ? QRect(0, index * c.height(), c.width(), c.height())
                                  : QRect(index * c.width(), 0, c.width(), c.height());
}

QRect screenRect(const Grid &grid, const QRect &cell)
{
    // Centres the base in the cell and adds Margin; with a 200×400 cell and a 200×150 base, mh =
    // 10 and mv = 135.
    const int mh = (grid.cell.width() - grid.base.width()) / 2 + Margin;
    const int mv = (grid.cell.height() - grid.base.height()) / 2 + Margin;
    return QRect(QPoint(cell.left() + mh, cell.top() + mv),
                 QPoint(cell.left() + cell.width() - mh, cell.top() + cell.height() - mv));
}

QList<Span> groups(const QList<int> &addresses)
{
    const int count = int(addresses.size());
    QList<Span> spans(count);
    for (int k = 0; k < count;) {
        const int a = addresses[k];
        const int last = k + groupSize(a) - 1;
        // A group is tried only from place 0 of a positive address, and only when its last place
        // still lies inside the grid.
        bool whole = a > 0 && place(a) == 0 && last < count;
        for (int i = k + 1; whole && i <= last; ++i)
            whole = addresses[i] == (a & ~15) + (i - k);
        if (!whole || a <= 0) {
            spans[k] = {k, k};
            ++k;
            continue;
        }
        for (int i = k; i <= last; ++i)
            spans[i] = {k, last};
        k = last + 1;
    }
    return spans;
}

QRect spanRect(const Grid &grid, int orientation, Span span)
{
    const QRect first = screenRect(grid, cellRect(grid, orientation, span.first));
    const QRect last = screenRect(grid, cellRect(grid, orientation, span.last));
    return QRect(first.topLeft(), last.bottomRight());
}

QList<QLine> outline(const Grid &grid, int orientation, int index, Span span)
{
    const QRect c = cellRect(grid, orientation, index);
    const QRect s = screenRect(grid, c);
    const int x0 = s.left(), y0 = s.top(), x1 = s.right(), y1 = s.bottom();
    // A cell is open on the side where its group continues, so its border lines run to the cell
    // edge there and no cross line closes it.
    const bool opensBefore = index > span.first;
    const bool opensAfter = index < span.last;
    QList<QLine> lines;
    if (!isStacked(orientation)) {
        const int from = opensBefore ? c.left() : x0;
        const int to = opensAfter ? c.left() + c.width() : x1;
        lines << QLine(from, y0, to, y0) << QLine(from, y1, to, y1);
        if (!opensBefore)
            lines << QLine(x0, y0, x0, y1);
        if (!opensAfter)
            lines << QLine(x1, y0, x1, y1);
    } else {
        const int from = opensBefore ? c.top() : y0;
        const int to = opensAfter ? c.top() + c.height() : y1;
        lines << QLine(x0, from, x0, to) << QLine(x1, from, x1, to);
        if (!opensBefore)
            lines << QLine(x0, y0, x1, y0);
        if (!opensAfter)
            lines << QLine(x0, y1, x1, y1);
    }
    return lines;
}

} // namespace ScreenLayout
