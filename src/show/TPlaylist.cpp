#include "show/TPlaylist.h"

#include "show/NameValueList.h"
#include "show/ShowParams.h"
#include "show/TSequence.h"

#include <memory>

namespace {

QString entryKey(int number)
{
    return QStringLiteral("Sequence File ") + QString::number(number);
}

} // namespace

TPlaylist::TPlaylist(ShowParams *params) : m_params(params) {}

TPlaylist::~TPlaylist()
{
    Clear();
}

void TPlaylist::Add(TSequence *sequence)
{
    m_sequences.append(sequence);
    m_lines.append(DisplayLine(*sequence));
}

void TPlaylist::Delete(int index)
{
    delete m_sequences.takeAt(index);
    m_lines.removeAt(index);
}

void TPlaylist::Move(int from, int to)
{
    if (from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    m_sequences.move(from, to);
    m_lines.move(from, to);
}

void TPlaylist::Clear()
{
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
    if (!lines.saveToFile(m_path, error))
        return false;
    return remember(error);
}

bool TPlaylist::LoadPlaylist()
{
    NameValueList lines;
    if (!lines.loadFromFile(m_path)) {
        m_path.clear();
        return false;
    }
    const std::optional<int> count = lines.intValue(QStringLiteral("nbr sequence"));
    // Every entry needs a line of its own besides the version and the count: a larger count
    // cannot describe this file, and would otherwise raise one message per missing entry.
    const bool countUsable =
        count && *count >= 0 && *count <= MaxSequenceCount && *count <= lines.count() - 2;
    if (lines.value(QStringLiteral("Version")) != QLatin1String(VersionTag) || !countUsable) {
        showError(m_path + QStringLiteral(" Not a valid PlayList file"));
        return false;
    }
    Clear();
    for (int i = 1; i <= *count; ++i) {
        auto sequence = std::make_unique<TSequence>();
        sequence->setFileName(lines.value(entryKey(i)));
        if (sequence->LoadFromFile())
            Add(sequence.release());
        else
            showError(TSequence::InvalidFileMessage(sequence->FileName()));
    }
    remember(nullptr);
    return true;
}
