/*
 * Shares the *.ebx filter, the save dialog and the discard question between pages, all through the
 * Prompts singleton.
 */
#include "panels/common/EffectListFiles.h"

#include "ui/Prompts.h"

#include <QFileInfo>

namespace EffectListFiles {

QString filter()
{
    return QStringLiteral("Sequence files (*.ebx)");
}

QString askSavePath(QWidget *parent, const QString &folder)
{
    const QString path = Prompts::instance().saveFileName(
        parent, QStringLiteral("Save Effect List"), folder, filter(), QStringLiteral("ebx"));
    // completeBaseName is empty for a path such as "/lists/.ebx", so such a name is refused with
    // an error box and an empty result.
    if (!path.isEmpty() && QFileInfo(path).completeBaseName().isEmpty()) {
        Prompts::instance().error(parent, QStringLiteral("An effect list file needs a name."));
        return QString();
    }
    return path;
}

bool canDiscard(QWidget *parent, bool changed)
{
    // The question is asked only when there are changes.
    return !changed ||
           Prompts::instance().confirm(
               parent, QStringLiteral("The effect list has changes that are not saved. Discard them?"),
               Prompts::Erases::Yes);
}

} // namespace EffectListFiles
