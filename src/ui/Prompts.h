#pragma once

#include <QString>

#include <memory>
#include <optional>

class QDialog;
class QFileDialog;
class QMessageBox;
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
    // Whether the Yes (or OK) of a question destroys something stored or running: device
    // memory, a device's settings, a stored effect, unsaved edits, the show in play. Such a
    // question has the safe answer (No, Cancel) as its default button, so Enter never destroys
    // anything; any other question defaults to Yes (OK). Each call says which it is.
    enum class Erases { No, Yes };
    // OK / Cancel: true for OK.
    virtual bool confirm(QWidget *parent, const QString &text, Erases erases) = 0;
    // Yes / No: true for Yes.
    virtual bool question(QWidget *parent, const QString &text, Erases erases) = 0;
    // A one-line text input; nothing when cancelled.
    virtual std::optional<QString> input(QWidget *parent, const QString &caption,
                                         const QString &prompt, const QString &text) = 0;
    // File dialogs; an empty name when cancelled. `folder` may also name a file to propose.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    // `suffix` is the file type's extension, without the dot: the dialog adds it to a name typed
    // without one (see withDefaultSuffix) before it asks whether to replace an existing file, so
    // the question names the file that will be written. The name comes back with it.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter, const QString &suffix) = 0;
    // Shows one of the program's own dialogs modally; its result (QDialog::Accepted or not).
    virtual int exec(QDialog *dialog) = 0;

    // `path` as a save dialog completes it: with `suffix` added when its file name has no
    // extension (no dot at all). An empty path stays empty.
    static QString withDefaultSuffix(const QString &path, const QString &suffix);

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
    bool confirm(QWidget *parent, const QString &text, Erases erases) override;
    bool question(QWidget *parent, const QString &text, Erases erases) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                 const QString &text) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter, const QString &suffix) override;
    int exec(QDialog *dialog) override;

    // The box confirm (OK / Cancel) and question (Yes / No) show. No or Cancel is the default
    // button of a question that erases; Escape answers No or Cancel.
    static std::unique_ptr<QMessageBox> questionBox(QWidget *parent, const QString &text,
                                                    bool okCancel, Erases erases);
    // The dialog saveFileName shows. Qt's own widgets rather than the desktop's dialog, so the
    // extension is added before the question about replacing a file, whatever the desktop.
    static std::unique_ptr<QFileDialog> saveDialog(QWidget *parent, const QString &caption,
                                                   const QString &folder, const QString &filter,
                                                   const QString &suffix);
};
