#pragma once

#include <QLine>
#include <QList>
#include <QRect>
#include <QSize>

// The geometry of the effect screen, without widgets: how big each screen cell and the screen
// drawn inside it are for a client area, orientation and zoom, which cells form a merged group
// (a wall of soft-edge screens, or the screens one extended effect spans), and the outline that
// makes a merged group read as one screen.
//
// Wall addresses are the devices' soft-edge addresses as the owner reads them from the drivers
// (EDGADR, with the orientation from EDGTYPE); effect addresses use the same encoding
// (EffectAdress): 16 × (screens in the group − 1) + place in the group, 0 for a lone screen.
namespace ScreenLayout {

// 0 = screens side by side in one row; anything else stacks them in one column.
enum Orientation { SideBySide = 0, Stacked = 1 };
inline bool isStacked(int orientation)
{
    return orientation != SideBySide;
}

// A screen keeps the 4:3 shape of a projected picture.
constexpr int AspectW = 4;
constexpr int AspectH = 3;
// Space kept free around the drawn screen inside its cell, on top of the centring.
constexpr int Margin = 10;

struct Grid
{
    QSize base; // the drawn screen (before the margins)
    QSize cell; // every cell has the same size
    int columns = 1;
    int rows = 1;
    QSize content() const { return {cell.width() * columns, cell.height() * rows}; }
};

// Lays `count` screens out in a client area at the given zoom (percent). With no screen the grid
// is one empty cell the size of the client area; one screen fills it.
Grid compute(int count, int orientation, QSize client, int zoomH, int zoomV);

// Cell `index` in content coordinates (the cells follow each other along the orientation).
QRect cellRect(const Grid &grid, int orientation, int index);
// The screen drawn in a cell: the cell less the margins.
QRect screenRect(const Grid &grid, const QRect &cell);

// The cells [first, last] of a merged group.
struct Span
{
    int first = 0;
    int last = 0;
    bool operator==(const Span &) const = default;
};

// The group of every cell, from the cells' addresses in grid order. A group counts only when all
// its places are in the grid and hold the addresses of one group (same size, places following
// on); any other cell, including one whose group reaches outside the grid, stands alone, so that
// nothing is drawn open towards a screen that is not there.
QList<Span> groups(const QList<int> &addresses);

// The rectangle a group's picture is stretched over: from the first cell's screen to the last
// cell's screen, the gaps between the cells included.
QRect spanRect(const Grid &grid, int orientation, Span span);

// The outline of cell `index` of `span`: a lone screen gets a closed rectangle; the first and
// last screens of a group stay open where they join the next one, their sides running to the
// cell's edge; a middle screen gets only its two outer sides, across the whole cell.
QList<QLine> outline(const Grid &grid, int orientation, int index, Span span);

} // namespace ScreenLayout
