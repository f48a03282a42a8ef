#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class NameValueList;
class ShowParams;
class TSequence;

// The play panel's playlist: the sequences it runs one after the other, each loaded from its
// own file, and the playlist file (*.hpl) that only names those files. The path of the current
// playlist file is remembered in the show parameters under "Current PlayList".
class TPlaylist
{
public:
    // Shows a message to the operator in an error box.
    using ErrorBox = std::function<void(const QString &text)>;

    static constexpr const char *VersionTag = "Tzoba_1_0";
    static constexpr const char *ParamKey = "Current PlayList";
    // A count above this marks a damaged file rather than a playlist anyone builds.
    static constexpr int MaxSequenceCount = 10000;

    // `params` (may be null) receives the playlist path after every save and successful load.
    explicit TPlaylist(ShowParams *params = nullptr);
    ~TPlaylist();
    TPlaylist(const TPlaylist &) = delete;
    TPlaylist &operator=(const TPlaylist &) = delete;

    ErrorBox OnError;

    const QString &Path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    int Count() const { return int(m_sequences.size()); }
    TSequence *Items(int index) const { return m_sequences.at(index); }
    // The line shown for each sequence, parallel to Items.
    const QStringList &Lines() const { return m_lines; }
    // Takes the sequence over.
    void Add(TSequence *sequence);
    void Delete(int index);
    // Moves the sequence at `from` to position `to`, keeping it (and any pointer to it).
    void Move(int from, int to);
    void Clear();

    // " Intro   -   12s" for a 12-second sequence named Intro.
    static QString DisplayLine(const TSequence &sequence);

    // Writes the file to Path(), then remembers Path() in the show parameters and saves them.
    // False, with the reason in `error`, when Path() is empty or a save fails; a playlist file
    // that could not be written is not remembered.
    bool SavePlaylist(QString *error = nullptr);
    // Replaces the playlist from the file at `path`:
    // - an unreadable file forgets Path() silently and keeps the playlist;
    // - a file without the "Tzoba_1_0" tag or a usable "nbr sequence" count shows
    //   "<path> Not a valid PlayList file" and keeps the playlist and Path(): a refused file
    //   never becomes the current one, so a later save cannot write the old list over it;
    // - otherwise each listed sequence that fails to load shows "<file> Not a valid sequence
    //   file" and is left out, the others load in order, and `path` becomes Path() and is
    //   remembered. Entries the count announces but the file does not list are told in one
    //   message (MissingEntriesMessage).
    // True when the playlist was replaced.
    bool LoadPlaylist(const QString &path);
    // "<path> does not list Sequence File 3, 4": the first ten numbers, then how many more.
    static QString MissingEntriesMessage(const QString &path, const QList<int> &entries);

    // The file's lines for the current playlist.
    void WriteLines(NameValueList &lines) const;

private:
    void showError(const QString &text) const;
    bool remember(QString *error);

    ShowParams *m_params;
    QList<TSequence *> m_sequences;
    QStringList m_lines;
    QString m_path;
};
