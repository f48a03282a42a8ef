/*
 * Checks that ConsolePrompts reports every prompt through the line callback given to its
 * constructor and returns at once. The expected lines fix the format: a kind tag (error, note,
 * question or dialog), the message with its newline turned into a space, and for prompts the
 * answer that was given. errorCount counts only error calls, so here it is 1.
 */
#include "ui/ConsolePrompts.h"

#include <QDialog>
#include <QTest>

// Nobody at the console: every prompt writes one line and answers at once, with the answer
// that changes nothing.
class tst_ConsolePrompts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyPromptAnswersAtOnce();
};

void tst_ConsolePrompts::everyPromptAnswersAtOnce()
{
    QStringList lines;
    ConsolePrompts prompts([&](const QString &line) { lines << line; });
    prompts.error(nullptr, QStringLiteral("The show folder \"/srv/x\"\nis not a folder."));
    prompts.information(nullptr, QStringLiteral("Stop your sequence in play panel."));
    // confirm with Erases::Yes reports Cancel and question with Erases::No reports No; both return
    // false.
    QVERIFY(!prompts.confirm(nullptr, QStringLiteral("Erase the logo?"), Prompts::Erases::Yes));
    QVERIFY(!prompts.question(nullptr, QStringLiteral("Save the changes?"), Prompts::Erases::No));
    // input returns no value, and its line joins the title and the label with a colon.
    QCOMPARE(prompts.input(nullptr, QStringLiteral("Rename"), QStringLiteral("Name:"),
                           QStringLiteral("Input 1")),
             std::nullopt);
    QVERIFY(prompts.openFileName(nullptr, QStringLiteral("Load PlayList"), "/srv", "*.hpl")
                .isEmpty());
    QVERIFY(prompts.saveFileName(nullptr, QStringLiteral("Save PlayList"), "/srv", "*.hpl", "hpl")
                .isEmpty());
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Server Settings"));
    // exec must return Rejected without showing the dialog; the log line names it by its window
    // title.
    QCOMPARE(prompts.exec(&dialog), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());

    QCOMPARE(prompts.errorCount(), 1);
    QCOMPARE(lines,
             QStringList({
                 "scenora: error: The show folder \"/srv/x\" is not a folder.",
                 "scenora: note: Stop your sequence in play panel.",
                 "scenora: question: Erase the logo? [answered Cancel: nobody to ask]",
                 "scenora: question: Save the changes? [answered No: nobody to ask]",
                 "scenora: question: Rename: Name: [cancelled: nobody to ask]",
                 "scenora: question: Load PlayList [cancelled: nobody to ask]",
                 "scenora: question: Save PlayList [cancelled: nobody to ask]",
                 "scenora: dialog: Server Settings [cancelled: nobody to ask]",
             }));
}

QTEST_MAIN(tst_ConsolePrompts)
#include "tst_consoleprompts.moc"
