/*
 * Turns every prompt into one console line of the form "scenora: kind: text" and answers at once,
 * so nothing blocks. Questions and inputs come back negative or empty, dialogs come back rejected,
 * and errors are counted for errorCount. All output passes through write, which flattens the text
 * and hands it to the sink chosen in the constructor.
 */
#include "ConsolePrompts.h"

#include <QDialog>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

ConsolePrompts::ConsolePrompts(std::function<void(const QString &line)> write)
    : m_write(std::move(write))
{
    // An empty function falls back to a sink that writes each line to standard error and ends it.
    if (!m_write) {
        m_write = [](const QString &line) {
            QTextStream(stderr) << line << Qt::endl;
        };
    }
}

void ConsolePrompts::write(const QString &kind, const QString &text)
{
    // A message of several lines stays one line of the console, so a log keeps it together.
    const QString flat = text.simplified();
    // simplified also trims the text and collapses runs of whitespace, so "Disk\n  full" appears
    // as "scenora: error: Disk full".
    m_write(QStringLiteral("scenora: %1: %2").arg(kind, flat));
}

void ConsolePrompts::error(QWidget *, const QString &text)
{
    ++m_errors;
    write(QStringLiteral("error"), text);
}

void ConsolePrompts::information(QWidget *, const QString &text)
{
    write(QStringLiteral("note"), text);
}

bool ConsolePrompts::confirm(QWidget *, const QString &text, Erases)
{
    write(QStringLiteral("question"), text + QStringLiteral(" [answered Cancel: nobody to ask]"));
    // Returns false whatever `erases` says, so OK is never taken without an operator.
    return false;
}

bool ConsolePrompts::question(QWidget *, const QString &text, Erases)
{
    write(QStringLiteral("question"), text + QStringLiteral(" [answered No: nobody to ask]"));
    return false;
}

std::optional<QString> ConsolePrompts::input(QWidget *, const QString &caption,
                                             const QString &prompt, const QString &)
{
    write(QStringLiteral("question"),
          QStringLiteral("%1: %2 [cancelled: nobody to ask]").arg(caption, prompt));
    return std::nullopt;
}

QString ConsolePrompts::openFileName(QWidget *, const QString &caption, const QString &,
                                     const QString &)
{
    write(QStringLiteral("question"), caption + QStringLiteral(" [cancelled: nobody to ask]"));
    return QString();
}

QString ConsolePrompts::saveFileName(QWidget *, const QString &caption, const QString &,
                                     const QString &, const QString &)
{
    write(QStringLiteral("question"), caption + QStringLiteral(" [cancelled: nobody to ask]"));
    return QString();
}

int ConsolePrompts::exec(QDialog *dialog)
{
    // The dialog is never shown. Only its title is read, so it must not be null.
    write(QStringLiteral("dialog"),
          dialog->windowTitle() + QStringLiteral(" [cancelled: nobody to ask]"));
    return QDialog::Rejected;
}

bool ConsolePrompts::haveDisplay()
{
    const QString platform = QGuiApplication::platformName();
    // Any other platform name counts as a display.
    return platform != u"offscreen" && platform != u"minimal";
}
