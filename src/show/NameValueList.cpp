#include "show/NameValueList.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <utility>

namespace {

// The characters the older program's Windows code page gives bytes 0x80..0x9F; the five bytes
// the code page leaves unassigned keep their own value, as that system's conversion does.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendCp1252(QString &out, QByteArrayView bytes)
{
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    char16_t *to = reinterpret_cast<char16_t *>(out.data()) + at;
    for (const char b : bytes) {
        const auto c = quint8(b);
        *to++ = c >= 0x80 && c < 0xA0 ? Cp1252High[c - 0x80] : char16_t(c);
    }
}

// A file that is not valid UTF-8 as a whole, line by line: a line that is valid UTF-8 (what this
// program writes, byte order mark dropped) is UTF-8, any other is the older program's Windows
// code page, so one old line never turns the file's other names into different characters.
QString decodeMixed(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', start);
        const qsizetype end = nl < 0 ? bytes.size() : nl + 1;
        QByteArrayView line = bytes.sliced(start, end - start);
        if (line.isValidUtf8()) {
            if (line.startsWith("\xef\xbb\xbf"))
                line = line.sliced(3);
            out += QString::fromUtf8(line);
        } else {
            appendCp1252(out, line);
        }
        start = end;
    }
    return out;
}

// Where a character first occurs in a short piece of text (a name, a line), -1 when it does not.
// A plain loop: for a few dozen characters it beats a call into the library's vector search.
qsizetype indexOfChar(QStringView text, char16_t c)
{
    const char16_t *begin = text.utf16();
    const char16_t *end = begin + text.size();
    const char16_t *at = std::find(begin, end, c);
    return at == end ? -1 : at - begin;
}

constexpr quint64 Lanes = 0x0001000100010001ull; // one in each of four 16-bit lanes

// Four ASCII code units (lanes below 0x80) with the capitals made small: a lane gets 0x20 when
// it lies in 'A'..'Z', found from the top bit of each lane after adding an offset.
quint64 foldAscii(quint64 w)
{
    const quint64 atLeastA = w + Lanes * (0x80 - 'A');
    const quint64 aboveZ = w + Lanes * (0x80 - 'Z' - 1);
    return w | ((atLeastA & ~aboveZ & Lanes * 0x80) >> 2);
}

quint64 mixWord(quint64 h, quint64 w)
{
    return (((h << 23) | (h >> 41)) ^ w) * 0x9e3779b97f4a7c15ull;
}

// The text folded for a comparison without case, four code units to a word.
struct FoldedWords
{
    quint64 h;
    quint64 word = 0;
    int filled = 0;

    void put(char16_t u)
    {
        word |= quint64(u) << (16 * filled);
        if (++filled == 4) {
            h = mixWord(h, word);
            word = 0;
            filled = 0;
        }
    }
    void put(char32_t c)
    {
        if (QChar::requiresSurrogates(c)) {
            put(QChar::highSurrogate(c));
            put(QChar::lowSurrogate(c));
        } else {
            put(char16_t(c));
        }
    }
};

} // namespace

quint32 NameValueList::hashName(QStringView name)
{
    // A hash of the text as a comparison without case sees it: every code point folded (a
    // letter outside the basic plane as a whole surrogate pair), taken four code units at a
    // time. Names are nearly always ASCII, so four such units are folded at once.
    const char16_t *s = name.utf16();
    const qsizetype n = name.size();
    FoldedWords folded{0x6a09e667f3bcc908ull ^ quint64(n)};
    qsizetype k = 0;
    while (k < n) {
        if (folded.filled == 0 && n - k >= 4) {
            const quint64 w = qFromLittleEndian<quint64>(s + k);
            if ((w & Lanes * 0xff80) == 0) {
                folded.h = mixWord(folded.h, foldAscii(w));
                k += 4;
                continue;
            }
        }
        const char16_t u = s[k];
        if (u < 0x80) {
            folded.put(char16_t(unsigned(u - u'A') < 26u ? u + 0x20 : u));
            ++k;
        } else if (QChar::isHighSurrogate(u) && k + 1 < n && QChar::isLowSurrogate(s[k + 1])) {
            folded.put(QChar::toCaseFolded(QChar::surrogateToUcs4(u, s[k + 1])));
            k += 2;
        } else {
            folded.put(QChar::toCaseFolded(char32_t(u)));
            ++k;
        }
    }
    quint64 h = folded.filled ? mixWord(folded.h, folded.word) : folded.h;
    // Slots are picked by the low bits: every bit of the input has to reach them.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return quint32(h);
}

QStringView NameValueList::nameOf(QStringView line)
{
    const qsizetype at = indexOfChar(line, u'=');
    return at < 0 ? QStringView() : line.first(at);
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
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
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
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    setText(data);
    return true;
}

bool NameValueList::saveToFile(const QString &path, QString *error) const
{
    QSaveFile file(path);
    const QByteArray data = text();
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

void NameValueList::setText(QByteArrayView bytes)
{
    clear();
    // A file of this program is UTF-8 and decoded at once; one with an older line is decoded
    // line by line. Either way a line feed byte is a line feed character, so the text is cut
    // afterwards.
    m_utf8 = bytes.isValidUtf8();
    m_text = m_utf8 ? QString::fromUtf8(bytes) : decodeMixed(bytes);
    const QStringView text(m_text);
    const qsizetype size = text.size();
    // Counted first: the starts are allocated once instead of growing through the file.
    m_starts.reserve(std::count(bytes.begin(), bytes.end(), '\n') + 2);
    qsizetype start = 0;
    while (start < size) {
        m_starts.append(start);
        const qsizetype end = indexOfChar(text.sliced(start), u'\n');
        start = end < 0 ? size + 1 : start + end + 1;
    }
    m_starts.append(start);
    m_split = m_starts.size() == 1;
    if (m_split) {
        m_text.clear();
        m_starts.clear();
    }
}

QStringView NameValueList::view(int i) const
{
    if (m_split)
        return m_lines.at(i);
    const qsizetype start = m_starts.at(i);
    QStringView line = QStringView(m_text).sliced(start, m_starts.at(i + 1) - 1 - start);
    if (line.endsWith(u'\r'))
        line.chop(1);
    // UTF-8 text drops a byte order mark at its start: the file's first one went when the
    // text was decoded, and every line drops its own, as lines read one by one always did (a
    // file decoded line by line already dropped them).
    if (m_utf8 && i > 0 && line.startsWith(QChar(QChar::ByteOrderMark)))
        line = line.sliced(1);
    return line;
}

void NameValueList::split() const
{
    if (m_split)
        return;
    const int n = count();
    m_lines.reserve(n);
    for (int i = 0; i < n; ++i)
        m_lines.append(view(i).toString());
    m_split = true;
}

void NameValueList::prepareEdit()
{
    split();
    m_text.clear();
    m_starts.clear();
}

QByteArray NameValueList::text() const
{
    const int n = count();
    qsizetype total = 0;
    for (int i = 0; i < n; ++i)
        total += view(i).size() + 2;
    QByteArray out;
    out.reserve(total);
    for (int i = 0; i < n; ++i) {
        QByteArray bytes = view(i).toUtf8();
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
    return nameOf(view(i)).toString();
}

QString NameValueList::valueAt(int i) const
{
    const QStringView line = view(i);
    const qsizetype eq = indexOfChar(line, u'=');
    return eq < 0 ? QString() : line.sliced(eq + 1).toString();
}

void NameValueList::insertSlot(quint32 hash, int line) const
{
    const qsizetype mask = m_slots.size() - 1;
    qsizetype k = hash & mask;
    while (m_slots.at(k).line >= 0)
        k = (k + 1) & mask;
    m_slots[k] = Slot{hash, qint32(line)};
}

void NameValueList::extendIndex() const
{
    const int n = count();
    if (m_indexed == n)
        return;
    // Kept at most two thirds full, so that a probe ends after a step or two.
    const qsizetype wanted = qsizetype(n) + n / 2;
    if (m_slots.size() < wanted) {
        qsizetype size = 16;
        while (size < wanted)
            size *= 2;
        const QList<Slot> old = std::exchange(m_slots, QList<Slot>(size));
        for (const Slot &slot : old) {
            if (slot.line >= 0)
                insertSlot(slot.hash, slot.line);
        }
    }
    const qsizetype mask = m_slots.size() - 1;
    for (; m_indexed < n; ++m_indexed) {
        const QStringView name = nameOf(view(m_indexed));
        if (name.isNull())
            continue;
        const quint32 hash = hashName(name);
        qsizetype k = hash & mask;
        // The first line with a name wins: a later one is not indexed.
        while (m_slots.at(k).line >= 0 && !sameName(m_slots.at(k), name, hash))
            k = (k + 1) & mask;
        if (m_slots.at(k).line < 0)
            m_slots[k] = Slot{hash, qint32(m_indexed)};
    }
}

void NameValueList::dropIndex() const
{
    m_slots.clear();
    m_indexed = 0;
}

bool NameValueList::sameName(const Slot &slot, QStringView name, quint32 hash) const
{
    if (slot.hash != hash)
        return false;
    // Names are nearly always looked up as they were written: try the exact match first.
    const QStringView other = nameOf(view(slot.line));
    return other.size() == name.size() &&
           (other == name || other.compare(name, Qt::CaseInsensitive) == 0);
}

int NameValueList::find(QStringView name, quint32 hash) const
{
    if (m_slots.isEmpty())
        return -1;
    const qsizetype mask = m_slots.size() - 1;
    for (qsizetype k = hash & mask;; k = (k + 1) & mask) {
        const Slot &slot = m_slots.at(k);
        if (slot.line < 0)
            return -1;
        if (sameName(slot, name, hash))
            return slot.line;
    }
}

int NameValueList::indexOfName(const QString &name) const
{
    return indexOfName(QStringView(name));
}

int NameValueList::indexOfName(QStringView name) const
{
    extendIndex();
    return find(name, hashName(name));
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
    return parseInt(view(i).sliced(name.size() + 1));
}

std::optional<int> NameValueList::parseInt(QStringView text)
{
    // Nearly every value in a show file is a plain number of a few digits: read those here.
    // Nine digits cannot overflow, and for such text the library's reading gives the same.
    const qsizetype sign = text.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = text.size() - sign;
    if (digits > 0 && digits <= 9) {
        int v = 0;
        qsizetype k = sign;
        for (; k < text.size(); ++k) {
            const char16_t c = text[k].unicode();
            if (c < u'0' || c > u'9')
                break;
            v = v * 10 + (c - u'0');
        }
        if (k == text.size())
            return sign ? -v : v;
    }
    // Anything else (blanks, a plus sign, ten digits and more, junk) as the library reads it.
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void NameValueList::append(const QString &line)
{
    prepareEdit();
    m_lines.append(line);
}

void NameValueList::append(const QString &name, const QString &value)
{
    append(name + QLatin1Char('=') + value);
}

void NameValueList::setValueAt(int i, const QString &value)
{
    prepareEdit();
    QString &line = m_lines[i];
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) {
        // The line had no name: it becomes a line whose name is its old text, which the index
        // (holding names, not values) has not seen.
        line += QLatin1Char('=') + value;
        dropIndex();
        return;
    }
    line.truncate(eq + 1);
    line += value;
}

void NameValueList::removeAt(int i)
{
    prepareEdit();
    m_lines.removeAt(i);
    dropIndex();
}

void NameValueList::clear()
{
    m_lines.clear();
    m_text.clear();
    m_starts.clear();
    m_split = true;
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
