#pragma once

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QObject;

// Runs `act` once for everything the operator does to a checkable button, however it is done.
// A click of the mouse or the keyboard emits toggled, then clicked; a toggle through the
// accessibility interface emits toggled alone; a click on the down button of an exclusive group
// emits clicked alone. `act` gets the state the button was given. The button that goes up
// because another of its exclusive group went down is not acted on: that is the other's act.
//
// The program's own changes of the button's state must block its signals (QSignalBlocker), as
// for every control the program sets.
void onOperatorToggle(QAbstractButton *button, QObject *context, std::function<void(bool)> act);

// The same for each button of an exclusive group: `act` gets the id of the button the operator
// put down (again, for a click on the button that is already down).
void onOperatorChoice(QButtonGroup *group, QObject *context, std::function<void(int)> act);
