#pragma once

#include <QString>

#include <span>

// Every question of the program whose Yes or OK destroys something stored: device memory, a
// device's settings, a stored effect or unsaved edits. Asked, such a question has the safe
// answer (No, Cancel) as its default button, so Enter never destroys anything.
namespace DestructiveQuestions {

struct Question
{
    const char *text;
    // The question names what it destroys after this text ("Confirm erase Logo 3").
    bool followedByName;
    // What a Yes destroys, for whoever reads the table.
    const char *destroys;
};

std::span<const Question> all();

// Whether `text` is one of the questions above.
bool listed(const QString &text);

} // namespace DestructiveQuestions
