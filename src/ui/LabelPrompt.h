#pragma once

#include <QString>

class QWidget;

// Operator labels (inputs, audio, frames, logos, outputs) hold at most ten characters, counted
// as the operator sees them: a character outside the basic plane counts once.
namespace LabelPrompt {

constexpr int MaxLength = 10;

bool fits(const QString &label);

// Asks for a new label with `title` until the answer fits. True when an answer was taken into
// `label`; a cancel keeps it and gives false.
bool ask(QWidget *parent, const QString &title, QString &label);

} // namespace LabelPrompt
