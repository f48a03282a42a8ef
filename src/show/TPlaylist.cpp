/*
 * Keeps the playlist's sequences and their display lines in two parallel lists that Add, Delete,
 * Move and Clear always edit together, so index i names the same sequence in both. Saving writes a
 * version line, a count line and one "Sequence File n" line per sequence holding that sequence's
 * file name, then stores the path in the show parameters. Loading reads those lines back, refuses
 * a wrong tag or an unusable count before touching anything, then loads each named sequence file
 * in turn. Messages for the operator go through OnError, which may be unset.
 */
#include "show/TPlaylist.h"

#include "show/NameValueList.h"
#include "show/ShowParams.h"
#include "show/TSequence.h"

#include <memory>

namespace {

// Entries are numbered from 1, so entryKey(1) gives "Sequence File 1"; WriteLines passes i + 1 and
// LoadPlaylist loops from 1 to match.
QString entryKey(int number)
{
    return QStringLiteral("Sequence File ") + QString::number(number);
}

} // namespace

TPlaylist::TPlaylist(ShowParams *params) : m_params(params) {}

TPlaylist::~TPlaylist()
{
    // The playlist owns its sequences, so destruction deletes every one of them through Clear.
    Clear();
}

void TPlaylist::Add(TSequence *sequence)
{
    m_sequences.append(sequence);
    // The line is built once, from the sequence's name and duration at the time it is added; later
    // changes to the sequence do not refresh it.
    m_lines.append(DisplayLine(*sequence));
}

void TPlaylist::Delete(int index)
{
    // The owned sequence is deleted and its line removed at the same index, which keeps both lists
    // aligned.
    delete m_sequences.takeAt(index);
    m_lines.removeAt(index);
}

void TPlaylist::Move(int from, int to)
{
    // An index outside the list makes Move do nothing, so both lists stay as they were.
    if (from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    m_sequences.move(from, to);
    m_lines.move(from, to);
}

void TPlaylist::Clear()
{
    // The list holds owning raw pointers, so the sequences are deleted before the pointers are
    // dropped.
    qDeleteAll(m_sequences);
    m_sequences.clear();
    m_lines.clear();
}

QString TPlaylist::DisplayLine(const TSequence &sequence)
{
    return QLatin1Char(' ') + sequence.Name() + QStringLiteral("   -   ") +
           QString::number(sequence.Duration()) + QLatin1Char('s');
}

void TPlaylist::showError(const QString &text) const
{
    // With no handler set, the message is dropped.
    if (OnError)
        OnError(text);
}

void TPlaylist::WriteLines(NameValueList &lines) const
{
    lines.append(QStringLiteral("Version"), QLatin1String(VersionTag));
    lines.append(QStringLiteral("nbr sequence"), QString::number(Count()));
    for (int i = 0; i < Count(); ++i)
        lines.append(entryKey(i + 1), m_sequences.at(i)->FileName());
}

bool TPlaylist::remember(QString *error)
{
    // Without a parameters object there is nothing to remember, and this counts as success.
    if (!m_params)
        return true;
    return m_params->StoreShowParam(QLatin1String(ParamKey), m_path, error);
}

bool TPlaylist::SavePlaylist(QString *error)
{
    if (m_path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file name given");
        return false;
    }
    NameValueList lines;
    WriteLines(lines);
    // A failed file save returns here, before remember, so the parameters never name a file that
    // was not written.
    if (!lines.saveToFile(m_path, error))
        return false;
    return remember(error);
}

bool TPlaylist::LoadPlaylist(const QString &path)
{
    NameValueList lines;
    if (!lines.loadFromFile(path)) {
        // An unreadable file is not reported through OnError; only Path() is forgotten.
        m_path.clear();
        return false;
    }
    const std::optional<int> count = lines.intValue(QStringLiteral("nbr sequence"));
    // A count beyond what anyone builds marks a damaged file: it is refused before anything
    // is made for its entries.
    const bool countUsable = count && *count >= 0 && *count <= MaxSequenceCount;
    // Both checks come before Clear, so a refused file leaves the current sequences untouched.
    if (lines.value(QStringLiteral("Version")) != QLatin1String(VersionTag) || !countUsable) {
        showError(path + QStringLiteral(" Not a valid PlayList file"));
        return false;
    }
    m_path = path;
    Clear();
    QList<int> missing;
    // For example, a count of 3 with lines only for entries 1 and 3 loads two sequences and
    // reports "does not list Sequence File 2".
    for (int i = 1; i <= *count; ++i) {
        const int line = lines.indexOfName(entryKey(i));
        if (line < 0) {
            missing << i; // told once for all below, not one box per absent line
            continue;
        }
        // The unique_ptr frees a sequence that fails to load at the end of the iteration; only a
        // loaded one is released to Add, which takes it over.
        auto sequence = std::make_unique<TSequence>();
        sequence->setFileName(lines.valueAt(line));
        if (sequence->LoadFromFile())
            Add(sequence.release());
        else
            showError(TSequence::InvalidFileMessage(sequence->FileName()));
    }
    if (!missing.isEmpty())
        showError(MissingEntriesMessage(m_path, missing));
    // A failure to store the parameter is ignored here; the playlist has already been replaced.
    remember(nullptr);
    return true;
}

QString TPlaylist::MissingEntriesMessage(const QString &path, const QList<int> &entries)
{
    // Ten numbers at most are listed: twelve missing entries give the first ten followed by " and
    // 2 more".
    constexpr qsizetype Named = 10;
    QStringList numbers;
    for (qsizetype i = 0; i < qMin(entries.size(), Named); ++i)
        numbers << QString::number(entries[i]);
    QString text = path + QStringLiteral(" does not list Sequence File ") +
                   numbers.join(QStringLiteral(", "));
    if (entries.size() > Named)
        text += QStringLiteral(" and %1 more").arg(entries.size() - Named);
    return text;
}
