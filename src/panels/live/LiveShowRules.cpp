#include "panels/live/LiveShowRules.h"

namespace LiveShowRules {

namespace {
constexpr int MaxScreen = 16;

bool exists(const std::vector<Cell> &cells, int index)
{
    return index >= 0 && index < int(cells.size()) && index <= MaxScreen;
}
} // namespace

QString noEffectName()
{
    return QStringLiteral("NO EFFECT");
}

QString badExtendedMessage()
{
    return QStringLiteral("Extended effect don't match your screen setting.");
}

QString badGroupMessage()
{
    return QStringLiteral("Bad screen setting. Return to softedge panel to merge your screen.");
}

DropPlan planDrop(const std::vector<Cell> &cells, int target, bool extended, int effectAdress)
{
    DropPlan plan;
    if (!exists(cells, target)) {
        plan.ignored = true;
        return plan;
    }
    const int wall = cells[size_t(target)].wallAddress;
    if (extended) {
        // An extended effect brings its own span; it starts at the group's first screen unless
        // the group is long enough to hold it from the screen it was dropped on.
        const int span = spanOf(effectAdress);
        const int place = positionOf(wall);
        plan.span = span;
        plan.first = spanOf(wall) < span + place ? target - place : target;
        bool fits = plan.first >= 0;
        for (int j = 0; fits && j <= span; ++j) {
            const int screen = plan.first + j;
            fits = exists(cells, screen) && spanOf(cells[size_t(screen)].wallAddress) >= span;
        }
        if (!fits)
            plan.error = badExtendedMessage();
        return plan;
    }
    // Any other kind covers the whole merged group, which must be configured as one.
    plan.span = spanOf(wall);
    plan.first = target - positionOf(wall);
    bool fits = plan.first >= 0;
    for (int j = 0; fits && j <= plan.span; ++j) {
        const int screen = plan.first + j;
        fits = exists(cells, screen) && cells[size_t(screen)].wallAddress == (wall & ~15) + j;
    }
    if (!fits)
        plan.error = badGroupMessage();
    return plan;
}

std::vector<int> brokenScreens(const std::vector<Cell> &cells, int target)
{
    std::vector<int> broken;
    if (!exists(cells, target))
        return broken;
    const int wall = cells[size_t(target)].wallAddress;
    const int start = qMax(0, target - positionOf(wall));
    const int end = qMin(int(cells.size()), target - positionOf(wall) + spanOf(wall) + 1);
    // Walk the group effect by effect: a screen at position 0 whose span of screens follows on
    // is a whole effect and is stepped over; any other screen with an address is a remain. A
    // run broken in the middle is never taken together with a whole effect that starts there.
    int i = start;
    while (i < end) {
        const Cell &cell = cells[size_t(i)];
        if (!cell.hasEffect || cell.effectAdress == 0) {
            ++i;
            continue;
        }
        const int span = spanOf(cell.effectAdress);
        bool whole = positionOf(cell.effectAdress) == 0 && span > 0;
        for (int j = 1; whole && j <= span; ++j) {
            const int next = i + j;
            whole = next < end && cells[size_t(next)].hasEffect &&
                    cells[size_t(next)].effectAdress == 16 * span + j;
        }
        if (whole) {
            i += span + 1;
        } else {
            broken.push_back(i);
            ++i;
        }
    }
    return broken;
}

std::vector<int> selectionGroup(const std::vector<Cell> &cells, int pressed)
{
    std::vector<int> group;
    if (!exists(cells, pressed))
        return group;
    const Cell &cell = cells[size_t(pressed)];
    if (!cell.hasEffect)
        return {pressed};
    const int span = spanOf(cell.effectAdress);
    const int place = positionOf(cell.effectAdress);
    for (int i = 0; i <= span; ++i) {
        const int screen = pressed + i - place;
        if (screen == pressed || (exists(cells, screen) && cells[size_t(screen)].hasEffect))
            group.push_back(screen);
    }
    if (group.empty() || place > span)
        group = {pressed}; // a damaged address: the pressed screen alone
    return group;
}

std::vector<int> editGroup(const std::vector<Cell> &cells, int pressed)
{
    std::vector<int> group;
    if (!exists(cells, pressed) || !cells[size_t(pressed)].hasEffect)
        return group;
    const Cell &cell = cells[size_t(pressed)];
    const int span = spanOf(cell.effectAdress);
    const int place = positionOf(cell.effectAdress);
    for (int i = 0; i <= span; ++i) {
        const int screen = pressed + i - place;
        if (!exists(cells, screen))
            continue;
        const Cell &other = cells[size_t(screen)];
        if (other.hasEffect && other.kind == cell.kind && spanOf(other.effectAdress) == span &&
            positionOf(other.effectAdress) == i)
            group.push_back(screen);
    }
    return group;
}

} // namespace LiveShowRules
