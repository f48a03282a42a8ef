#pragma once

#include <QList>
#include <QString>

class NameValueList;
class TEffect;

// An ordered, named collection of effects and its file (*.ebx). A list either owns its effects
// (deletes them when they are removed or when the list goes) or only refers to effects owned
// elsewhere, as a sequence's selection does.
class TEffectList
{
public:
    enum Ownership { OwnsEffects, RefersToEffects };

    static constexpr const char *FormatVersion1Tag = "Tzoba_1_0";
    static constexpr const char *FormatVersion2Tag = "Tzoba_2_0";
    // More effects than a file under NameValueList::MaxFileSize can describe: a count above it
    // marks a damaged file instead of being allocated.
    static constexpr int MaxEffectCount = 100000;

    explicit TEffectList(Ownership ownership = OwnsEffects);
    ~TEffectList();
    TEffectList(const TEffectList &) = delete;
    TEffectList &operator=(const TEffectList &) = delete;

    bool ownsEffects() const { return m_owns; }
    int Count() const { return int(m_items.size()); }
    TEffect *Items(int index) const { return m_items.at(index); }
    int IndexOf(const TEffect *effect) const;
    // Adds at the end (an owning list takes the effect over); returns its index.
    int Add(TEffect *effect);
    void Insert(int index, TEffect *effect);
    // Removes the entry, deleting the effect when the list owns it.
    void Delete(int index);
    // Removes the entry without ever deleting the effect, which the caller then owns.
    TEffect *Extract(int index);
    void Move(int from, int to);
    // Appends every entry of `source` and empties it; no effect is deleted.
    void TakeAll(TEffectList &source);
    void Clear();

    const QString &Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &FileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    const QString &Version() const { return m_version; }
    void setVersion(const QString &version) { m_version = version; }

    // Writes the list to FileName (through a save file: a failed save leaves the old file).
    // False, with the reason in `error`, when FileName is empty or the save fails.
    bool SaveToFile(QString *error = nullptr) const;
    // Replaces the content from FileName. False when the file cannot be read, has no list name,
    // an unknown version tag or a damaged effect count; the list is then left empty.
    bool LoadFromFile(QString *error = nullptr);
    // The same from lines already read.
    bool LoadFromList(const NameValueList &lines);

    // Appends the count line and 33 numbered lines per effect.
    void WriteEffects(NameValueList &lines) const;
    // Appends the effects a list describes (version 1 or 2 rules). The count comes from
    // "Number of effect", else "Nombre d'effet"; without either nothing is read. A count that
    // is not a number or lies outside 0..MaxEffectCount reads nothing and returns false, as
    // does a list that does not own its effects.
    bool ReadEffects(const NameValueList &lines, int version);

    // The operator's message when a file fails to load.
    static QString InvalidFileMessage(const QString &path);

private:
    QList<TEffect *> m_items;
    QString m_name;
    QString m_fileName;
    QString m_version;
    bool m_owns;
};
