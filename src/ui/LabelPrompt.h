#pragma once

#include <QString>

class QWidget;

// Operator labels (inputs, audio, frames, logos, outputs) hold one to ten characters, counted
// as the operator sees them: a character outside the basic plane counts once. An empty label
// would leave a control without a caption and a customisation file without the name.
namespace LabelPrompt {

constexpr int MaxLength = 10;

bool fits(const QString &label);

// `label` as the caption of a button, menu entry, tab or group title. Those take "&" as the mark
// of a keyboard shortcut, so the operator's "&" is doubled: it shows as typed and never becomes
// a shortcut. Plain labels, lists and edit boxes take the label itself.
QString caption(const QString &label);

// Asks for a new label with `title` until the answer fits (an empty or too long answer is
// asked again). True when an answer was taken into `label`; a cancel keeps it and gives false.
bool ask(QWidget *parent, const QString &title, QString &label);

} // namespace LabelPrompt
