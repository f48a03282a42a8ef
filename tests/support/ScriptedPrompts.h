#pragma once

#include "ui/Prompts.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>

// Prompts for tests: records every message and answers from a script, never blocking. A dialog
// passed to exec() is handed to the next scripted dialog handler, which fills it in and returns
// the result the dialog would have had.
class ScriptedPrompts : public Prompts
{
public:
    ScriptedPrompts() { Prompts::install(this); }
    ~ScriptedPrompts() override { Prompts::install(nullptr); }

    QStringList errors;
    QStringList messages;
    // The Yes / No and OK / Cancel questions asked as erasing (their default button is the safe
    // answer), in order: a test of a question that destroys something expects it here.
    QStringList erasing;
    std::deque<bool> answers;             // confirm / question, in order; missing: false
    // Runs while a confirm / question is open, before it is answered: what happens meanwhile.
    std::function<void(const QString &text)> whileAsking;
    std::deque<std::optional<QString>> inputs;
    std::deque<QString> fileNames;        // open / save, in order; missing: cancelled
    std::deque<std::function<int(QDialog *)>> dialogs; // missing: rejected

    void error(QWidget *, const QString &text) override { errors << text; }
    void information(QWidget *, const QString &text) override { messages << text; }
    bool confirm(QWidget *, const QString &text, Erases erases) override
    {
        return answer(text, erases);
    }
    bool question(QWidget *, const QString &text, Erases erases) override
    {
        return answer(text, erases);
    }
    QStringList inputCaptions; // the title of every text prompt, in order

    std::optional<QString> input(QWidget *, const QString &caption, const QString &prompt,
                                 const QString &) override
    {
        inputCaptions << caption;
        messages << prompt;
        return pop(inputs, std::optional<QString>());
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return pop(fileNames, QString());
    }
    QStringList saveSuffixes; // the extension given to every save dialog, in order
    // The scripted name is what the operator typed: it comes back completed as the real dialog
    // completes it.
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &,
                         const QString &suffix) override
    {
        saveSuffixes << suffix;
        return withDefaultSuffix(pop(fileNames, QString()), suffix);
    }
    int exec(QDialog *dialog) override
    {
        auto handler = pop(dialogs, std::function<int(QDialog *)>());
        const int result = handler ? handler(dialog) : int(QDialog::Rejected);
        dialog->setResult(result);
        return result;
    }

private:
    bool answer(const QString &text, Erases erases)
    {
        messages << text;
        if (erases == Erases::Yes)
            erasing << text;
        if (whileAsking)
            whileAsking(text);
        return pop(answers, false);
    }
    template <class T>
    static T pop(std::deque<T> &queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T v = std::move(queue.front());
        queue.pop_front();
        return v;
    }
};
