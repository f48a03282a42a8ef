#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The text list every show file is kept in: one "name=value" line per entry, UTF-8 text with CR
// LF line ends when saved (LF or CR LF accepted when loaded; read line by line, a line that is
// not valid UTF-8 was written by the older program in its Windows code page and is read as
// such, so one such line leaves the file's UTF-8 lines as they were). The name is
// everything before the first "=", the value everything after it; a line without "=" has no name
// and is kept only so that it survives a save. Names are compared without regard to case, and when
// a name occurs on several lines the first one counts.
//
// Lookups by name go through a lazily built index, so reading every key of a list with tens of
// thousands of lines stays linear. A loaded file is kept as one decoded text with the starts of
// its lines, and split into one string per line only when a caller asks for the strings or
// edits: reading a large sequence only looks names up, and tens of thousands of small strings
// cost more to allocate than every lookup together.
class NameValueList
{
public:
    // Files larger than this are refused by loadFromFile: no show file comes anywhere near it,
    // and it keeps a hostile or mistaken file from exhausting memory.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    NameValueList() = default;

    // Replaces the content with the lines of a file. A missing, unreadable, non-regular or
    // oversized file is a failed load: the list is left empty, false is returned and `error`
    // (when given) receives a reason for the operator.
    bool loadFromFile(const QString &path, QString *error = nullptr);
    // Writes every line followed by CR LF through QSaveFile (an LF inside a line is written as a
    // blank, so no value can split its line; a lone CR stays, as loading keeps it), so an
    // interrupted save leaves the previous file in place and every line read from a file reads
    // back the same after a save. False, with a reason in `error`, when anything fails.
    bool saveToFile(const QString &path, QString *error = nullptr) const;

    // The same conversions without a file.
    void setText(QByteArrayView bytes);
    QByteArray text() const;

    int count() const { return m_split ? int(m_lines.size()) : int(m_starts.size()) - 1; }
    bool isEmpty() const { return count() == 0; }
    const QStringList &lines() const
    {
        split();
        return m_lines;
    }
    const QString &at(int i) const
    {
        split();
        return m_lines.at(i);
    }
    // Line i without building a string for it; valid until the list is next changed.
    QStringView view(int i) const;
    // The name of line i (empty when the line has no "="), and its value.
    QString nameAt(int i) const;
    QString valueAt(int i) const;

    // Index of the first line with that name, -1 when there is none.
    int indexOfName(const QString &name) const;
    bool contains(const QString &name) const { return indexOfName(name) >= 0; }
    // Value of the first line with that name; empty when there is none.
    QString value(const QString &name) const;

    // The value of a name as a signed 32-bit decimal number; nothing when the name is absent or
    // its value is not entirely such a number.
    std::optional<int> intValue(const QString &name) const;
    static std::optional<int> parseInt(QStringView text);

    // Appends a raw line, or a "name=value" line.
    void append(const QString &line);
    void append(const QString &name, const QString &value);
    // Replaces the value of line i, keeping its name as written.
    void setValueAt(int i, const QString &value);
    void removeAt(int i);
    void clear();

    // Sets a key: the first line with that name gets the value, or is removed when the value is
    // empty; a name not present yet is appended (an empty value appends nothing).
    void setValue(const QString &name, const QString &value);

    // The same lookups without building a QString for the name.
    int indexOfName(QStringView name) const;
    std::optional<int> intValue(QStringView name) const;

private:
    // One entry of the name index: the first line with a name, and the name's hash (computed
    // without regard to case) so that a probe rarely has to look at the line itself. Only line
    // numbers are kept, so the index survives splitting the text and changing a value.
    struct Slot
    {
        quint32 hash = 0;
        qint32 line = -1; // -1: empty
    };

    static quint32 hashName(QStringView name);
    static QStringView nameOf(QStringView line);
    // Turns the loaded text into one string per line (nothing when it already is). The text
    // itself stays until the first edit, so that a view handed out before remains valid.
    void split() const;
    // Before any edit: the lines as strings, and the loaded text let go.
    void prepareEdit();
    void extendIndex() const;
    void insertSlot(quint32 hash, int line) const;
    bool sameName(const Slot &slot, QStringView name, quint32 hash) const;
    // The line the index holds for a name, -1 when none.
    int find(QStringView name, quint32 hash) const;
    void dropIndex() const;

    // The content is either m_lines (m_split) or m_text cut at m_starts: line i runs from
    // m_starts[i] up to the line end before m_starts[i + 1]; the last entry is one past the end
    // of the last line's terminator, as if every line ended with one.
    mutable QStringList m_lines;
    QString m_text;
    QList<qsizetype> m_starts;
    bool m_utf8 = false; // m_text was decoded from UTF-8
    mutable bool m_split = true;
    // Open addressing over a power-of-two table, covering lines [0, m_indexed).
    mutable QList<Slot> m_slots;
    mutable int m_indexed = 0;
};
