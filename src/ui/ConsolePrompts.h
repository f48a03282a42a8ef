#pragma once

#include "ui/Prompts.h"

#include <functional>

// The prompts of a program that nobody watches: without a display, or started for a check
// (--exit-after-startup). Every message goes to the console as one line and nothing waits for
// an answer: a question gets the safe answer (No, Cancel, no file, no text), a dialog is closed
// as cancelled, and the console says so.
class ConsolePrompts : public Prompts
{
public:
    // `write` takes each line (without its line end); by default the standard error output.
    explicit ConsolePrompts(std::function<void(const QString &line)> write = {});

    void error(QWidget *parent, const QString &text) override;
    void information(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text, Erases erases) override;
    bool question(QWidget *parent, const QString &text, Erases erases) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                 const QString &text) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter, const QString &suffix) override;
    int exec(QDialog *dialog) override;

    // Errors written so far.
    int errorCount() const { return m_errors; }

    // Whether the running program has a screen to show a dialog on (not the offscreen or the
    // minimal platform).
    static bool haveDisplay();

private:
    void write(const QString &kind, const QString &text);

    std::function<void(const QString &)> m_write;
    int m_errors = 0;
};
