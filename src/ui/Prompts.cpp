#include "Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
Prompts *&installed()
{
    static Prompts *p = nullptr;
    return p;
}

QString title()
{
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

void DialogPrompts::error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, title(), text, QMessageBox::Ok);
}

void DialogPrompts::information(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, title(), text, QMessageBox::Ok);
}

bool DialogPrompts::confirm(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, title(), text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel)
           == QMessageBox::Ok;
}

bool DialogPrompts::question(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, title(), text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

std::optional<QString> DialogPrompts::input(QWidget *parent, const QString &caption,
                                            const QString &prompt, const QString &text)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
    return ok ? std::optional<QString>(answer) : std::nullopt;
}

QString DialogPrompts::openFileName(QWidget *parent, const QString &caption,
                                    const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString DialogPrompts::saveFileName(QWidget *parent, const QString &caption,
                                    const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

int DialogPrompts::exec(QDialog *dialog)
{
    return dialog->exec();
}
