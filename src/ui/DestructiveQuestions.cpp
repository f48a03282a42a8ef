/*
 * Holds the texts of the destructive questions in one constant table and matches a given question
 * text against it.
 */
#include "ui/DestructiveQuestions.h"

#include <array>

namespace DestructiveQuestions {

namespace {
// The texts are the ones the operator reads; "&&" in the frame quality question is part of it.
constexpr std::array<Question, 9> Questions{{
    {"Are you sure you want erase all memories ?", false, "every memory of the devices"},
    {"Are you sure you want default value ?", false, "every setting of the devices"},
    {"Frame && logos will be erased continue ?", false, "the frames and logos of the mixers"},
    {"Confirm ALL erase", false, "every frame and logo of the devices"},
    {"Confirm erase ", true, "one frame or logo of the devices"},
    {"Are you sure you want to recall the last image settings stored ?", false,
     "the image settings on the devices"},
    {"Are you sure you want to set all image parameters to the factory settings ?", false,
     "the image settings on the devices"},
    {"The sequence has changes that are not saved. Discard them?", false,
     "the sequence's unsaved edits"},
    {"Do you want to replace '", true, "an effect stored in the effect box"},
}};
} // namespace

std::span<const Question> all()
{
    return Questions;
}

bool listed(const QString &text)
{
    // An entry marked followedByName matches by prefix, so "Confirm erase Logo 3" matches "Confirm
    // erase ". Any other entry must match the whole text, so "Confirm ALL erase" followed by
    // anything else does not match.
    for (const Question &q : Questions) {
        const QLatin1StringView question(q.text);
        if (q.followedByName ? text.startsWith(question) : text == question)
            return true;
    }
    return false;
}

} // namespace DestructiveQuestions
