#include "show/NameValueList.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

NameValueList::Name::Name(QStringView name) : text(name), hash(0)
{
    // The same folding as a case-insensitive comparison, one code unit at a time.
    size_t h = 14695981039346656037ull;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const char16_t folded =
            u < 0x80 ? char16_t(u >= 'A' && u <= 'Z' ? u + 32 : u) : c.toCaseFolded().unicode();
        h = (h ^ folded) * 1099511628211ull;
    }
    // The hash picks buckets by its low bits: mix the high ones in.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    hash = h;
}

bool NameValueList::Name::operator==(const Name &other) const
{
    // Names are nearly always looked up as they were written: try the exact match first.
    return hash == other.hash && text.size() == other.text.size() &&
           (text == other.text || text.compare(other.text, Qt::CaseInsensitive) == 0);
}

bool NameValueList::loadFromFile(const QString &path, QString *error)
{
    clear();
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("%1 does not exist").arg(path));
    // A device node or a pipe could feed data forever or block; show files are plain files.
    if (!info.isFile())
        return fail(QStringLiteral("%1 is not a regular file").arg(path));
    if (info.size() > MaxFileSize)
        return fail(QStringLiteral("%1 is too large").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // Read in pieces up to the cap: the file may have grown since it was measured, and asking
    // for the whole cap at once would allocate it for every small file.
    QByteArray data;
    data.reserve(info.size());
    char piece[64 * 1024];
    qint64 got = 0;
    while ((got = file.read(piece, sizeof piece)) > 0) {
        if (data.size() + got > MaxFileSize)
            return fail(QStringLiteral("%1 is too large").arg(path));
        data.append(piece, got);
    }
    if (got < 0)
        return fail(file.errorString());
    setText(data);
    return true;
}

bool NameValueList::saveToFile(const QString &path, QString *error) const
{
    QSaveFile file(path);
    const QByteArray data = text();
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

void NameValueList::setText(QByteArrayView bytes)
{
    clear();
    // Older versions wrote Latin-1; any of their files with a byte above 127 is, in practice,
    // not valid UTF-8, so the whole file tells which it is.
    const bool utf8 = bytes.isValidUtf8();
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? size : end + 1;
        if (end < 0)
            end = size;
        qsizetype len = end - start;
        if (len > 0 && bytes.at(start + len - 1) == '\r')
            --len;
        const QByteArrayView line = bytes.sliced(start, len);
        m_lines.append(utf8 ? QString::fromUtf8(line) : QString::fromLatin1(line));
        start = next;
    }
}

QByteArray NameValueList::text() const
{
    qsizetype total = 0;
    for (const QString &line : m_lines)
        total += line.size() + 2;
    QByteArray out;
    out.reserve(total);
    for (const QString &line : m_lines) {
        QByteArray bytes = line.toUtf8();
        // A line feed inside a value (a file name may hold one) would split the line and could
        // forge a key of its own: it is written as a blank. A lone CR never ends a line when
        // read, so it is written as it stands: turning it into a blank could give the line the
        // name of another one, which would then shadow it or be shadowed after a reopen.
        bytes.replace('\n', ' ');
        out += bytes;
        out += "\r\n";
    }
    return out;
}

QString NameValueList::nameAt(int i) const
{
    const QString &line = m_lines.at(i);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq);
}

QString NameValueList::valueAt(int i) const
{
    const QString &line = m_lines.at(i);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

void NameValueList::extendIndex() const
{
    if (m_indexed == m_lines.size())
        return;
    m_index.reserve(m_lines.size());
    if (m_indexed == 0) {
        // A whole list: walking it backwards, the last write of a name is its first line.
        for (int i = int(m_lines.size()) - 1; i >= 0; --i) {
            const QString &line = m_lines.at(i);
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq >= 0)
                m_index.insert(Name(QStringView(line).left(eq)), i);
        }
        m_indexed = int(m_lines.size());
        return;
    }
    for (; m_indexed < m_lines.size(); ++m_indexed) {
        const QString &line = m_lines.at(m_indexed);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        Name name(QStringView(line).left(eq));
        if (!m_index.contains(name)) // the first line with a name wins
            m_index.insert(name, m_indexed);
    }
}

void NameValueList::dropIndex() const
{
    m_index.clear();
    m_indexed = 0;
}

int NameValueList::indexOfName(const QString &name) const
{
    return indexOfName(QStringView(name));
}

int NameValueList::indexOfName(QStringView name) const
{
    extendIndex();
    return m_index.value(Name(name), -1);
}

QString NameValueList::value(const QString &name) const
{
    const int i = indexOfName(name);
    return i < 0 ? QString() : valueAt(i);
}

std::optional<int> NameValueList::intValue(const QString &name) const
{
    return intValue(QStringView(name));
}

std::optional<int> NameValueList::intValue(QStringView name) const
{
    const int i = indexOfName(name);
    if (i < 0)
        return std::nullopt;
    // The value is the text after the name and its "=".
    bool ok = false;
    const int v = QStringView(m_lines.at(i)).sliced(name.size() + 1).toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<int> NameValueList::parseInt(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void NameValueList::append(const QString &name, const QString &value)
{
    m_lines.append(name + QLatin1Char('=') + value);
}

void NameValueList::setValueAt(int i, const QString &value)
{
    QString &line = m_lines[i];
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // The index points into the line's text, which is about to change.
    dropIndex();
    if (eq < 0) {
        // The line had no name: it becomes a line whose name is its old text.
        line += QLatin1Char('=') + value;
        return;
    }
    line.truncate(eq + 1);
    line += value;
}

void NameValueList::removeAt(int i)
{
    m_lines.removeAt(i);
    dropIndex();
}

void NameValueList::clear()
{
    m_lines.clear();
    dropIndex();
}

void NameValueList::setValue(const QString &name, const QString &value)
{
    const int i = indexOfName(name);
    if (i >= 0) {
        if (value.isEmpty())
            removeAt(i);
        else
            setValueAt(i, value);
    } else if (!value.isEmpty()) {
        append(name, value);
    }
}
