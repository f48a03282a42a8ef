#pragma once

#include <QString>

class TEffectScreen;

// The effect screen paints its cells itself, so screen readers and test robots would see one
// blank area. These interfaces expose every screen as an accessible list item named by its
// device, with the actions a mouse has: select it alone (a click), toggle it (a Ctrl click) and
// edit its effect (a double click).
namespace EffectScreenAccessibility {
inline QString selectAction()
{
    return QStringLiteral("Select");
}
inline QString editAction()
{
    return QStringLiteral("Edit");
}
} // namespace EffectScreenAccessibility

// Installs the interface factory once per program.
void installEffectScreenAccessibility();
// Tells assistive tools which cell became current.
void notifyEffectScreenFocus(TEffectScreen *screen, int index);
// Tells assistive tools that a cell's selected state changed.
void notifyEffectScreenSelection(TEffectScreen *screen, int index);
