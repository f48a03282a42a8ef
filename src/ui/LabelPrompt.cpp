/*
 * Checks operator labels by their count of characters, escapes them for captions and asks for a
 * new label through the installed Prompts.
 */
#include "ui/LabelPrompt.h"

#include "ui/Prompts.h"

namespace LabelPrompt {

bool fits(const QString &label)
{
    qsizetype characters = 0;
    // Example: ten characters outside the basic plane take twenty code units, yet they count as
    // ten and fit.
    for (qsizetype i = 0; i < label.size(); ++i) {
        // The second half of a surrogate pair belongs to the character before it.
        if (!(label.at(i).isLowSurrogate() && i > 0 && label.at(i - 1).isHighSurrogate()))
            ++characters;
    }
    return characters >= 1 && characters <= MaxLength;
}

QString caption(const QString &label)
{
    return QString(label).replace(u'&', QStringLiteral("&&"));
}

bool ask(QWidget *parent, const QString &title, QString &label)
{
    for (;;) {
        // Each retry proposes the original label again, not the answer that was rejected.
        const auto answer = Prompts::instance().input(
            parent, title, QStringLiteral("Enter a new label (10 characters maximum)"), label);
        if (!answer)
            return false;
        if (fits(*answer)) {
            label = *answer;
            return true;
        }
    }
}

} // namespace LabelPrompt
