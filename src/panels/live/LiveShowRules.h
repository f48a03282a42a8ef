#pragma once

#include <QString>

#include <vector>

// The live show's rules over the row of screens, apart from any widget: where an effect dropped
// on a screen lands, which older extended effects it cuts, and which screens belong together
// when one is pressed or edited. A screen is known by its index on the effect screen; the
// wall address of its slot is the mixer's EDGADR (16 x (screens in the group - 1) + place).
namespace LiveShowRules {

// What a screen shows while nothing was loaded on it.
QString noEffectName();
QString badExtendedMessage();
QString badGroupMessage();

// One screen as the rules see it.
struct Cell
{
    int wallAddress = 0;    // EDGADR of the screen's slot
    bool hasEffect = false; // false: the placeholder
    int kind = 0;           // TEffect::EffectKind of what it holds
    int effectAdress = 0;   // 16 x (screens spanned - 1) + position in the span
};

inline int spanOf(int effectAdress)
{
    return effectAdress / 16;
}
inline int positionOf(int effectAdress)
{
    return effectAdress % 16;
}

// Where a drop lands: the effect goes on screens first .. first + span.
struct DropPlan
{
    bool ignored = false; // dropped outside every screen: nothing to say, nothing to do
    QString error;        // the operator's message when the wall does not fit the effect
    int first = -1;
    int span = 0;
    bool valid() const { return !ignored && error.isEmpty(); }
};

// A PIP, PIP Fade or Double PIP (extended: spans the screens its own address asks for) or any
// other kind (spans the whole merged group it is dropped on) dropped on screen `target`.
DropPlan planDrop(const std::vector<Cell> &cells, int target, bool extended, int effectAdress);

// The screens of the merged group around `target` that hold the remains of an extended effect
// no longer whole (positions that do not follow on from 0 to the span): they go back to the
// placeholder. Complete extended effects and one-screen effects stay.
std::vector<int> brokenScreens(const std::vector<Cell> &cells, int target);

// The screens that share the effect shown on `pressed` (itself included), for the selection:
// the neighbours its position and span point at that hold an effect.
std::vector<int> selectionGroup(const std::vector<Cell> &cells, int pressed);

// The screens edited together from `pressed`: those its position and span point at that hold
// the same kind and span at the matching position, in span order. Empty for the placeholder.
std::vector<int> editGroup(const std::vector<Cell> &cells, int pressed);

} // namespace LiveShowRules
