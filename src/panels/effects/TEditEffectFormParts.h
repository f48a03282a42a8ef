#pragma once

// What the effect editor's two source files share: the record of one scroll bar and the
// dimensions of the form.

#include "TEditEffectForm.h"

#include <QString>

class QLabel;
class QPushButton;
class QScrollBar;

// One scroll bar of the form: the field it drives and the register the owner writes for it.
struct EffectBarSpec
{
    const char *name;    // objectName of the bar; its value label is "L" + the rest of the name
    const char *caption; // nullptr: set by the border option
    int minimum;
    TEffect::Field field;
    TEditEffectForm::Notify notify;
    const char *oneToOne = nullptr; // the 1:1 button that sets the field to 0
};

struct TEditEffectForm::Bar
{
    const EffectBarSpec *spec = nullptr;
    QLabel *caption = nullptr;
    QScrollBar *bar = nullptr;
    QLabel *value = nullptr;
    QPushButton *oneToOne = nullptr;
};

namespace EffectEditor {

constexpr int Maximum = 255;
constexpr int Centre = 128;
constexpr int DurationMin = 10;
constexpr int DurationMax = 200;

constexpr int NarrowWidth = 276;
constexpr int DunaWidth = 550;
constexpr int WideWidth = 822;
constexpr int EffectPanelWidth = 260;

// "12.5 s": a duration in tenths of a second.
inline QString durationText(int tenths)
{
    return QStringLiteral("%1.%2 s").arg(tenths / 10).arg(tenths % 10);
}

} // namespace EffectEditor
