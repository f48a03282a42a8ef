// Playlist reader: any bytes must load or be refused without a crash or a hang. A refused file
// leaves the playlist alone with one message; an accepted one accounts for every entry its count
// promises: each is loaded, or reported as no sequence (one message each), or named in the one
// message about the entries the file does not list, so these add up to the count.
//
// The input is written to a show folder holding two valid sequences, a.seq and b.seq. Entries
// are file names taken as written, so "@/" in the input stands for the show folder's path:
//   Sequence File 1=@/a.seq
// names the first sequence whatever folder the run uses. The working directory is left alone,
// so corpus paths given relative to it keep working.
#include "FuzzSupport.h"
#include "show/ShowParams.h"
#include "show/TPlaylist.h"
#include "show/TSequence.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QTemporaryDir &showFolder()
{
    static QTemporaryDir dir;
    static bool ready = false;
    if (!ready) {
        check(dir.isValid());
        int seconds = 10;
        for (const char *name : {"a.seq", "b.seq"}) {
            TSequence seq;
            seq.setName(QString::fromLatin1(name));
            seq.setDuration(seconds += 5);
            seq.setFileName(dir.filePath(QString::fromLatin1(name)));
            check(seq.SaveToFile());
        }
        ready = true;
    }
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir &dir = showFolder();
    const QString path = dir.filePath(QStringLiteral("fuzz.hpl"));
    {
        QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
        text.replace("@/", QFile::encodeName(dir.path()) + '/');
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(text) == text.size());
    }
    ShowParams params(dir.path());
    TPlaylist playlist(&params);
    QStringList messages;
    playlist.OnError = [&messages](const QString &text) { messages << text; };
    auto *kept = new TSequence;
    kept->setName(QStringLiteral("kept"));
    playlist.Add(kept);
    const QString keptPath = dir.filePath(QStringLiteral("kept.hpl"));
    playlist.setPath(keptPath);

    if (!playlist.LoadPlaylist(path)) {
        check(messages.size() == 1);
        check(playlist.Count() == 1 && playlist.Items(0) == kept);
        check(playlist.Path() == keptPath); // a refused file never becomes the current one
        return 0;
    }
    check(playlist.Path() == path);
    NameValueList lines;
    check(lines.loadFromFile(path));
    const int count = *lines.intValue(QStringLiteral("nbr sequence"));
    check(count <= TPlaylist::MaxSequenceCount);
    // Every entry the count announces is accounted for: loaded, reported as no sequence (one
    // message each), or named in the one message about the entries the file does not list.
    QList<int> missing;
    for (int i = 1; i <= count; ++i) {
        if (!lines.contains(QStringLiteral("Sequence File ") + QString::number(i)))
            missing << i;
    }
    const qsizetype unreadable = messages.size() - (missing.isEmpty() ? 0 : 1);
    check(unreadable >= 0);
    check(playlist.Count() + unreadable + missing.size() == count);
    if (!missing.isEmpty())
        check(messages.count(TPlaylist::MissingEntriesMessage(path, missing)) == 1);
    check(playlist.Lines().size() == playlist.Count());
    check(params.CurrentPlayList() == path);
    return 0;
}
