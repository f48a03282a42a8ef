#include "ui/controls/OperatorToggle.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include <memory>
#include <utility>

namespace {
bool exclusive(const QAbstractButton *button)
{
    return button->group() ? button->group()->exclusive() : button->autoExclusive();
}
} // namespace

void onOperatorToggle(QAbstractButton *button, QObject *context, std::function<void(bool)> act)
{
    // Set by a toggle, taken by the click that may follow it in the same call. A toggle with no
    // click behind it (the accessibility interface) leaves it set until the next press.
    auto toggled = std::make_shared<bool>(false);
    QObject::connect(button, &QAbstractButton::pressed, context, [toggled] { *toggled = false; });
    QObject::connect(button, &QAbstractButton::toggled, context,
                     [button, act, toggled](bool checked) {
                         if (!checked && exclusive(button))
                             return;
                         *toggled = true;
                         act(checked);
                     });
    QObject::connect(button, &QAbstractButton::clicked, context,
                     [act, toggled](bool checked) {
                         if (!std::exchange(*toggled, false))
                             act(checked);
                     });
}

void onOperatorChoice(QButtonGroup *group, QObject *context, std::function<void(int)> act)
{
    for (QAbstractButton *button : group->buttons()) {
        onOperatorToggle(button, context, [group, button, act](bool checked) {
            if (checked)
                act(group->id(button));
        });
    }
}
