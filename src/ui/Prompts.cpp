/*
 * Holds the process-wide prompt hook and the dialog-based implementation behind it. instance
 * returns whatever install last set, or else one DialogPrompts that is created on first use and
 * kept until exit. A reference taken before a later install keeps pointing at the old object.
 * DialogPrompts wraps the standard Qt message, input and file dialogs and titles its boxes with
 * the application's display name.
 */
#include "Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace {
Prompts *&installed()
{
    // A function-local static, so the hook exists before any install call whatever the order of
    // static initialisation.
    static Prompts *p = nullptr;
    return p;
}

QString title()
{
    // An empty display name falls back to the fixed program name.
    return QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Scenora")
                                                            : QApplication::applicationDisplayName();
}
} // namespace

Prompts &Prompts::instance()
{
    static DialogPrompts real;
    return installed() ? *installed() : real;
}

void Prompts::install(Prompts *prompts)
{
    installed() = prompts;
}

QString Prompts::withDefaultSuffix(const QString &path, const QString &suffix)
{
    // Only the last part of the path is checked: "shows.d/main" with suffix "se" becomes
    // "shows.d/main.se", while "main.old" stays as it is.
    if (path.isEmpty() || suffix.isEmpty() || QFileInfo(path).fileName().contains(u'.'))
        return path;
    return path + u'.' + suffix;
}

void DialogPrompts::error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, title(), text, QMessageBox::Ok);
}

void DialogPrompts::information(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, title(), text, QMessageBox::Ok);
}

std::unique_ptr<QMessageBox> DialogPrompts::questionBox(QWidget *parent, const QString &text,
                                                        bool okCancel, Erases erases)
{
    const auto yes = okCancel ? QMessageBox::Ok : QMessageBox::Yes;
    const auto no = okCancel ? QMessageBox::Cancel : QMessageBox::No;
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, title(), text, yes | no, parent);
    // Example: a question with Erases::Yes makes No the default, so Enter answers No. With
    // Erases::No, Enter answers Yes.
    box->setDefaultButton(erases == Erases::Yes ? no : yes);
    box->setEscapeButton(no);
    return box;
}

bool DialogPrompts::confirm(QWidget *parent, const QString &text, Erases erases)
{
    // The box is destroyed when the unique_ptr temporary ends with this statement, after exec has
    // returned.
    return questionBox(parent, text, true, erases)->exec() == QMessageBox::Ok;
}

bool DialogPrompts::question(QWidget *parent, const QString &text, Erases erases)
{
    return questionBox(parent, text, false, erases)->exec() == QMessageBox::Yes;
}

std::optional<QString> DialogPrompts::input(QWidget *parent, const QString &caption,
                                            const QString &prompt, const QString &text)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
    // An accepted empty field comes back as an empty string, which is distinct from a cancel.
    return ok ? std::optional<QString>(answer) : std::nullopt;
}

QString DialogPrompts::openFileName(QWidget *parent, const QString &caption,
                                    const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

std::unique_ptr<QFileDialog> DialogPrompts::saveDialog(QWidget *parent, const QString &caption,
                                                       const QString &folder,
                                                       const QString &filter,
                                                       const QString &suffix)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, folder, filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(suffix);
    return dialog;
}

QString DialogPrompts::saveFileName(QWidget *parent, const QString &caption,
                                    const QString &folder, const QString &filter,
                                    const QString &suffix)
{
    const auto dialog = saveDialog(parent, caption, folder, filter, suffix);
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty name if the dialog was accepted without a selected file.
    return dialog->selectedFiles().value(0);
}

int DialogPrompts::exec(QDialog *dialog)
{
    return dialog->exec();
}
