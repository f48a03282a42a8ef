#pragma once

#include <QString>

#include <optional>

class QDialog;
class QWidget;

// Every modal question or message of the program goes through here: the program installs the
// real dialogs, tests install a scripted double, so no test ever waits on a modal window.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // An error box with an OK button.
    virtual void error(QWidget *parent, const QString &text) = 0;
    // A message box with an OK button.
    virtual void information(QWidget *parent, const QString &text) = 0;
    // OK / Cancel: true for OK.
    virtual bool confirm(QWidget *parent, const QString &text) = 0;
    // Yes / No: true for Yes.
    virtual bool question(QWidget *parent, const QString &text) = 0;
    // A one-line text input; nothing when cancelled.
    virtual std::optional<QString> input(QWidget *parent, const QString &caption,
                                         const QString &prompt, const QString &text) = 0;
    // File dialogs; an empty name when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    // Shows one of the program's own dialogs modally; its result (QDialog::Accepted or not).
    virtual int exec(QDialog *dialog) = 0;

    // The prompts in use (the real dialogs unless something else was installed).
    static Prompts &instance();
    // Installs `prompts` (not owned; nullptr puts the real dialogs back).
    static void install(Prompts *prompts);
};

// The real dialogs.
class DialogPrompts : public Prompts
{
public:
    void error(QWidget *parent, const QString &text) override;
    void information(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text) override;
    bool question(QWidget *parent, const QString &text) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                 const QString &text) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override;
    int exec(QDialog *dialog) override;
};
