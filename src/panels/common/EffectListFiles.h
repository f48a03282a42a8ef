#pragma once

#include <QString>

class QWidget;

// What the Sequence page and the Live Show share about the effect-list file (*.ebx) each keeps
// open: the dialog filter, the save dialog and the question before unsaved edits go.
namespace EffectListFiles {

QString filter();
// The save dialog, starting in `folder`: the file to write, or empty when the operator cancels
// or chooses a file without a name (".ebx" alone), which is refused with an error box: the
// list's name comes from the file name, and a list without one never loads again.
QString askSavePath(QWidget *parent, const QString &folder);
// True when there are no unsaved edits (`changed` false) or the operator gives them up.
bool canDiscard(QWidget *parent, bool changed);

} // namespace EffectListFiles
