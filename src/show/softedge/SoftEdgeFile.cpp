/*
 * Writes and reads soft-edge curve sets as lines. softEdgeLines emits the version entry and then
 * every set's coordinates, and readSoftEdgeLines finds that entry and walks the same coordinate
 * order back into fresh sets. forEachCoordinate is the one definition of that order, shared by
 * writing and reading. loadSoftEdgeFile checks the size, reads the lines and maps each outcome to
 * a LoadResult, calling showError only when the file is not a soft-edge file.
 */
#include "show/softedge/SoftEdgeFile.h"

#include "show/NameValueList.h"

#include <QFileInfo>

#include <vector>

namespace SoftEdge {

namespace {

const QString VersionName = QStringLiteral("Version");
const QString VersionTag = QStringLiteral("Tzoba_1_0");

// The coordinates of one set in file order: P1, P2, then Q1 .. Q10, each as curve A's X, Y
// followed by curve B's X, Y.
template <typename Set, typename Visit>
void forEachCoordinate(Set &set, Visit visit)
{
    // Each point gives four values, so a set yields (2 + 10) × 4 = 48 values, matching
    // LinesPerSet.
    auto visitPoints = [&](auto &pointsA, auto &pointsB) {
        for (std::size_t j = 0; j < pointsA.size(); ++j) {
            visit(pointsA[j].rx());
            visit(pointsA[j].ry());
            visit(pointsB[j].rx());
            visit(pointsB[j].ry());
        }
    };
    visitPoints(set.a.bezier, set.b.bezier);
    visitPoints(set.a.polyLine, set.b.polyLine);
}

void reportNotSoftEdge(const ErrorMessage &showError, const QString &path)
{
    if (showError)
        showError(path + QStringLiteral(" is not a SoftEdge File"));
}

} // namespace

NameValueList softEdgeLines(std::span<const CurveSet> sets)
{
    NameValueList lines;
    lines.append(VersionName, VersionTag);
    for (const CurveSet &set : sets) {
        CurveSet copy = set; // the walk hands out coordinates by reference
        forEachCoordinate(copy, [&](int value) { lines.append(QString::number(value)); });
    }
    return lines;
}

bool readSoftEdgeLines(const NameValueList &lines, std::span<CurveSet> sets)
{
    const int versionLine = lines.indexOfName(VersionName);
    if (versionLine < 0 || lines.valueAt(versionLine) != VersionTag)
        return false;
    // Example: 16 sets need 768 lines after the version line. Lines before it are ignored, and
    // lines after the last block are left unread.
    const qint64 needed = qint64(sets.size()) * LinesPerSet;
    if (lines.count() - 1 - versionLine < needed)
        return false;

    // Read into fresh sets and hand them over only once every block is there.
    std::vector<CurveSet> read(sets.size());
    int next = versionLine + 1;
    for (CurveSet &set : read) {
        // `next` advances even when a line fails to parse, so one bad line does not shift the
        // coordinates after it.
        forEachCoordinate(set, [&](int &coordinate) {
            bool ok = false;
            const int value = lines.at(next++).trimmed().toInt(&ok, 10);
            if (ok)
                coordinate = value;
        });
    }
    std::copy(read.begin(), read.end(), sets.begin());
    return true;
}

bool saveSoftEdgeFile(const QString &path, std::span<const CurveSet> sets, QString *error)
{
    return softEdgeLines(sets).saveToFile(path, error);
}

LoadResult loadSoftEdgeFile(const QString &path, std::span<CurveSet> sets,
                            const ErrorMessage &showError)
{
    const QFileInfo info(path);
    // Only an existing regular file is measured. A missing path or a folder falls through to
    // loadFromFile and ends as Unreadable.
    if (info.isFile() && info.size() > MaxFileSize) {
        reportNotSoftEdge(showError, path);
        return LoadResult::NotSoftEdge;
    }
    NameValueList lines;
    if (!lines.loadFromFile(path))
        return LoadResult::Unreadable;
    if (!readSoftEdgeLines(lines, sets)) {
        reportNotSoftEdge(showError, path);
        return LoadResult::NotSoftEdge;
    }
    return LoadResult::Loaded;
}

} // namespace SoftEdge
