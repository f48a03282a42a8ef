#pragma once

#include <QString>

// Where the program keeps its files (show parameter file, panel customisations, logo timings,
// live show background): the show folder.
namespace ProgramPaths {

// `requested` (from --show-dir) when given; else the executable's folder when it is writable;
// else the per-user data folder. The folder is created when missing; on failure `error` says
// why and the folder is still returned (the program goes on without saving).
QString showFolder(const QString &requested, QString *error);

} // namespace ProgramPaths
