#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The text list every show file is kept in: one "name=value" line per entry, UTF-8 text with CR
// LF line ends when saved (LF or CR LF accepted when loaded; a file that is not valid UTF-8 was
// written by an older version in Latin-1 and is read as such, byte for byte). The name is everything
// before the first "=", the value everything after it; a line without "=" has no name and is
// kept only so that it survives a save. Names are compared without regard to case, and when a
// name occurs on several lines the first one counts.
//
// Lookups by name go through a lazily built index, so reading every key of a list with tens of
// thousands of lines stays linear.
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

    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QStringList &lines() const { return m_lines; }
    const QString &at(int i) const { return m_lines.at(i); }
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
    static std::optional<int> parseInt(const QString &text);

    // Appends a raw line, or a "name=value" line.
    void append(const QString &line) { m_lines.append(line); }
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
    // A name as it stands in its line, hashed without regard to case. The view points into the
    // line's own text, so every edit of an indexed line drops the index.
    struct Name
    {
        QStringView text;
        size_t hash;
        explicit Name(QStringView name);
        bool operator==(const Name &other) const;
        friend size_t qHash(const Name &name, size_t seed) { return name.hash ^ seed; }
    };

    void extendIndex() const;
    void dropIndex() const;

    QStringList m_lines;
    // Name -> first line with it, covering lines [0, m_indexed).
    mutable QHash<Name, int> m_index;
    mutable int m_indexed = 0;
};
