#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ProgramPaths {

QString showFolder(const QString &requested, QString *error)
{
    QString folder = requested;
    if (folder.isEmpty()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        const QFileInfo info(exeDir);
        folder = info.isDir() && info.isWritable()
                     ? exeDir
                     : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    if (!QDir().mkpath(folder) && error)
        *error = QStringLiteral("The show folder \"%1\" cannot be created.").arg(folder);
    else if (!QFileInfo(folder).isWritable() && error)
        *error = QStringLiteral("The show folder \"%1\" is not writable: changes will not be saved.")
                     .arg(folder);
    return folder;
}

} // namespace ProgramPaths
