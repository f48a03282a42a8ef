/*
 * Chooses the show folder and makes it ready. The Places overload takes the requested folder if
 * given. Otherwise it takes the executable's folder when that folder is writable and not an
 * installed copy, and the per-user data folder in every other case. It then creates and checks the
 * folder. When the folder is usable and has no parameter file, it copies in the program files that
 * an installed program's folder still holds. The one-argument overload supplies this process's own
 * places.
 */
#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace ProgramPaths {

const QStringList &programFiles()
{
    static const QStringList files{
        QStringLiteral("PARAM_rivo.ini"), QStringLiteral("Rivo_USR.ini"),
        QStringLiteral("Rivo_LOGO.ini"),  QStringLiteral("duna_USR.ini"),
        QStringLiteral("duna_LOGO.ini"),  QStringLiteral("Animation_bkg.bmp"),
    };
    return files;
}

QStringList systemPrefixes()
{
    QStringList prefixes{QStringLiteral("/usr"), QStringLiteral("/opt"), QStringLiteral("/bin"),
                         QStringLiteral("/sbin"), QStringLiteral("/snap")};
#ifdef SCENORA_INSTALL_PREFIX
    // The configured install prefix is added only when the build defines it.
    prefixes.append(QStringLiteral(SCENORA_INSTALL_PREFIX));
#endif
    return prefixes;
}

bool underPrefix(const QString &folder, const QStringList &prefixes)
{
    const QString clean = QDir::cleanPath(folder);
    for (const QString &prefix : prefixes) {
        const QString p = QDir::cleanPath(prefix);
        // A cleaned empty prefix would become "/" with the slash appended and match every absolute
        // path, so it is skipped.
        if (p.isEmpty() || p == u"/")
            continue;
        // The appended slash lets /usr match /usr/bin but not /usrlocal.
        if (clean == p || clean.startsWith(p + u'/'))
            return true;
    }
    return false;
}

namespace {

// Copies the program files of an older show from `from` to `to`, the parameter file last, so an
// interrupted copy is made again at the next start. Originals stay where they are.
void adoptOlderShow(const QString &from, const QString &to, QString *error)
{
    QStringList files = programFiles();
    files.move(0, files.size() - 1);
    for (const QString &name : files) {
        const QString source = QDir(from).filePath(name);
        const QString target = QDir(to).filePath(name);
        // Files absent from the old show are skipped, and files already in the target are never
        // overwritten.
        if (!QFileInfo(source).isFile() || QFileInfo::exists(target))
            continue;
        // Only the first failure is kept; the remaining files are still tried.
        if (!QFile::copy(source, target) && error && error->isEmpty())
            *error = QStringLiteral("The show file \"%1\" cannot be copied to \"%2\".")
                         .arg(source, target);
    }
}

} // namespace

QString showFolder(const Places &places, QString *error)
{
    QString folder = places.requested;
    QString olderShow;
    if (folder.isEmpty()) {
        const QFileInfo program(places.programDir);
        // A build tree's programs are in its bin folder, beside which CMake keeps its cache: a
        // build tree is never an installed copy, wherever it is.
        const bool buildTree =
            QFileInfo(QDir(places.programDir).filePath(QStringLiteral("../CMakeCache.txt")))
                .isFile();
        const bool installed =
            !buildTree && underPrefix(program.absoluteFilePath(), places.systemPrefixes);
        // An executable folder that is missing or not writable also falls through to the data
        // folder.
        if (!installed && program.isDir() && program.isWritable()) {
            folder = places.programDir;
        } else {
            folder = places.dataDir;
            // Files are adopted only from an installed program's folder, and only when it holds
            // the parameter file.
            if (installed && QFileInfo(QDir(places.programDir).filePath(programFiles().first()))
                                 .isFile())
                olderShow = places.programDir;
        }
    }
    // A relative requested path resolves against the current working directory before it is
    // normalised.
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    const QFileInfo info(folder);
    QString why;
    // The checks stop at the first failure, so adoption runs only for a usable, writable folder
    // that still lacks the parameter file.
    if (info.exists() && !info.isDir())
        why = QStringLiteral("The show folder \"%1\" is not a folder.").arg(folder);
    else if (!QDir().mkpath(folder))
        why = QStringLiteral("The show folder \"%1\" cannot be created.").arg(folder);
    else if (!QFileInfo(folder).isWritable())
        why = QStringLiteral("The show folder \"%1\" is not writable: changes will not be saved.")
                  .arg(folder);
    else if (!olderShow.isEmpty() &&
             !QFileInfo::exists(QDir(folder).filePath(programFiles().first())))
        adoptOlderShow(olderShow, folder, &why);
    // The error is assigned even when empty, so text the caller had there before is cleared on
    // success.
    if (error)
        *error = why;
    return folder;
}

QString showFolder(const QString &requested, QString *error)
{
    return showFolder(Places{requested, QCoreApplication::applicationDirPath(),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                             systemPrefixes()},
                      error);
}

} // namespace ProgramPaths
