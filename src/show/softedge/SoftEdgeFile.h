#pragma once

#include "show/softedge/SoftEdgeCurve.h"

#include <QString>

#include <functional>
#include <span>

class NameValueList;

// Soft-edge curve files (*.se): a "Version=Tzoba_1_0" line, then one block of 48 numbers per
// curve set, one per line. The multi-screen page keeps 16 sets (block n for slot n), the
// embedded page one; a multi-screen file loads its first block into the embedded page.
namespace SoftEdge {

inline constexpr int MultiScreenSetCount = 16;
inline constexpr int LinesPerSet = 48;
// Far beyond any soft-edge file (a multi-screen one is under 10 kB); a larger file is refused
// before it is read.
inline constexpr qint64 MaxFileSize = 1024 * 1024;

// Receives the text of an error box with OK and Cancel.
using ErrorMessage = std::function<void(const QString &text)>;

enum class LoadResult {
    Loaded,      // every set was replaced
    Unreadable,  // the file could not be read; nothing was said and nothing changed
    NotSoftEdge, // the operator was told "<file> is not a SoftEdge File"; nothing changed
};

// The file's lines for these sets.
NameValueList softEdgeLines(std::span<const CurveSet> sets);

// Reads sets.size() blocks from the lines. A wrong or missing version, or too few lines for
// every block, leaves `sets` unchanged and returns false. A line that is not a 32-bit decimal
// number gives that coordinate its "Linear" value.
bool readSoftEdgeLines(const NameValueList &lines, std::span<CurveSet> sets);

// Saves through a temporary file, so a failed save keeps the previous file. False with a
// reason in `error` when the file could not be written.
bool saveSoftEdgeFile(const QString &path, std::span<const CurveSet> sets,
                      QString *error = nullptr);

// Loads all sets or none. A file that is not a soft-edge file (wrong version, too short, too
// large) is reported through `showError` as the path followed by " is not a SoftEdge File".
LoadResult loadSoftEdgeFile(const QString &path, std::span<CurveSet> sets,
                            const ErrorMessage &showError);

} // namespace SoftEdge
