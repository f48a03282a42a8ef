#pragma once

#include <QString>
#include <QStringList>

// Where the program keeps its files (show parameter file, panel customisations, logo timings,
// live show background): the show folder.
namespace ProgramPaths {

// The program files a show folder holds (the show's sequences and playlists live wherever the
// operator saved them; the parameter file names them by full path).
const QStringList &programFiles();

// What the choice of the show folder depends on, so it can be tried without installing.
struct Places
{
    QString requested;  // --show-dir, empty when not given
    QString programDir; // the executable's folder
    QString dataDir;    // the per-user data folder
    // Folders under which a program is installed for the system (the executable's folder is
    // never a show folder there, writable or not).
    QStringList systemPrefixes;
};

// The prefixes of this machine: /usr (with /usr/local), /opt, /bin, /sbin, /snap and the
// prefix the build was configured to install to.
QStringList systemPrefixes();
bool underPrefix(const QString &folder, const QStringList &prefixes);

// `requested` when given. Else the program's folder when it is writable and a build tree (a
// CMakeCache.txt beside it) or an unpacked portable copy (not under a system prefix); else the per-user data folder. A show
// an older version left beside an installed program (its PARAM_rivo.ini) is copied into the
// per-user data folder when that has none, so it is still read and changes land in the user's
// folder. The folder is created when missing; on failure `error` says why, naming the folder,
// and the folder is still returned (the program goes on without saving).
QString showFolder(const Places &places, QString *error);
// The same for this process (its executable's folder and the system's per-user data folder).
QString showFolder(const QString &requested, QString *error);

} // namespace ProgramPaths
