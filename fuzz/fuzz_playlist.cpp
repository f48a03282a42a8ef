// Playlist reader: any bytes must load or be refused without a crash or a hang. A refused file
// leaves the playlist alone with one message; an accepted one loads each listed sequence or
// reports it, one message per entry that failed. The input is written to a show folder holding
// two valid sequences, a.seq and b.seq, which the playlist may name (the folder is the current
// directory, so the bare names resolve).
#include "FuzzSupport.h"
#include "show/ShowParams.h"
#include "show/TPlaylist.h"
#include "show/TSequence.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QTemporaryDir &showFolder()
{
    static QTemporaryDir dir;
    static bool ready = false;
    if (!ready) {
        check(dir.isValid());
        check(QDir::setCurrent(dir.path()));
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
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    ShowParams params(dir.path());
    TPlaylist playlist(&params);
    int messages = 0;
    playlist.OnError = [&messages](const QString &) { ++messages; };
    auto *kept = new TSequence;
    kept->setName(QStringLiteral("kept"));
    playlist.Add(kept);
    playlist.setPath(path);

    if (!playlist.LoadPlaylist()) {
        check(messages == 1);
        check(playlist.Count() == 1 && playlist.Items(0) == kept);
        return 0;
    }
    NameValueList lines;
    check(lines.loadFromFile(path));
    const int count = *lines.intValue(QStringLiteral("nbr sequence"));
    check(count <= TPlaylist::MaxSequenceCount);
    check(playlist.Count() + messages == count);
    check(playlist.Lines().size() == playlist.Count());
    check(params.CurrentPlayList() == path);
    return 0;
}
