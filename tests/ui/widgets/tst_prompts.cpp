/*
 * Checks the Prompts helpers: a function that adds a default suffix to a chosen path, a save
 * dialog from DialogPrompts whose overwrite question must name the file that would actually be
 * written, and question boxes whose default and Escape buttons depend on whether the answer erases
 * something. QTest runs each test once per row of its _data table, and QFETCH reads that row's
 * columns. In the save-dialog test, any question is shown while accept() is still running, so it
 * can only be answered by a timer that fires inside that box's event loop.
 */
#include "ui/Prompts.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class tst_Prompts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void withDefaultSuffix_data();
    void withDefaultSuffix();
    void saveDialogAsksAboutTheFileItWrites_data();
    void saveDialogAsksAboutTheFileItWrites();
    void questionsThatEraseDefaultToTheSafeAnswer_data();
    void questionsThatEraseDefaultToTheSafeAnswer();
};

// The rows cover the main cases: the suffix is added only when the last path component has no
// extension, a dot in a folder name does not count as an extension, and an empty (cancelled) name
// stays empty instead of becoming ".kvd".
void tst_Prompts::withDefaultSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("bare name") << "/show/show1" << "/show/show1.kvd";
    QTest::newRow("own extension") << "/show/show1.kvd" << "/show/show1.kvd";
    QTest::newRow("another extension") << "/show/show1.bak" << "/show/show1.bak";
    QTest::newRow("dot in the folder only") << "/show.d/show1" << "/show.d/show1.kvd";
    QTest::newRow("cancelled") << "" << "";
}

void tst_Prompts::withDefaultSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // For example, "/show/show1" with "kvd" becomes "/show/show1.kvd", while "/show/show1.bak" is
    // kept as typed because it already has an extension.
    QCOMPARE(Prompts::withDefaultSuffix(typed, QStringLiteral("kvd")), written);
}

void tst_Prompts::saveDialogAsksAboutTheFileItWrites_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("asked"); // the file named by the overwrite question; "" if none
    QTest::addColumn<QString>("written");
    // A name typed without its extension still collides with show1.kvd once the suffix is added,
    // so both existing-file rows expect the question to name show1.kvd; only the new name is
    // accepted and written.
    QTest::newRow("existing, typed without extension") << "show1" << "show1.kvd" << "";
    QTest::newRow("existing, typed with it") << "show1.kvd" << "show1.kvd" << "";
    QTest::newRow("new name") << "show2" << "" << "show2.kvd";
}

// "show1" typed over an existing "show1.kvd": the question names show1.kvd, and No keeps it.
void tst_Prompts::saveDialogAsksAboutTheFileItWrites()
{
    QFETCH(QString, typed);
    QFETCH(QString, asked);
    QFETCH(QString, written);
    // QTemporaryDir deletes itself and its contents at scope end; the empty show1.kvd gives the
    // existing-file rows something to overwrite.
    QTemporaryDir dir;
    QFile existing(dir.filePath(QStringLiteral("show1.kvd")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    const auto dialog =
        DialogPrompts::saveDialog(nullptr, QStringLiteral("Save Your Customization"), dir.path(),
                                  QStringLiteral("Your customization (*.kvd)"),
                                  QStringLiteral("kvd"));
    dialog->show();
    dialog->selectFile(typed);

    QString question;
    // The timer repeats every 10 ms and acts only when the active modal widget is a QMessageBox,
    // so it never touches the file dialog itself.
    QTimer answerNo;
    answerNo.setInterval(10);
    connect(&answerNo, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            question = box->text();
            box->button(QMessageBox::No)->click();
        }
    });
    answerNo.start();
    // The timer has to be running before this call and is stopped after it, because the question
    // is answered while accept() is still on the stack.
    QVERIFY(QMetaObject::invokeMethod(dialog.get(), "accept")); // what the Save button does
    answerNo.stop();

    if (asked.isEmpty()) {
        QVERIFY2(question.isEmpty(), qPrintable(question));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->selectedFiles(), QStringList{dir.filePath(written)});
    } else {
        // The question must begin with the file name followed by a space, so a question about
        // "show1" alone fails when the file to be written is show1.kvd.
        QVERIFY2(question.startsWith(asked + u' '), qPrintable(question));
        QVERIFY(dialog->isVisible()); // No: the dialog stays for another name
    }
}

void tst_Prompts::questionsThatEraseDefaultToTheSafeAnswer_data()
{
    QTest::addColumn<bool>("okCancel");
    QTest::addColumn<bool>("erases");
    QTest::addColumn<int>("defaultButton");
    // Erasing questions default to No or Cancel, and the others default to Yes or OK; okCancel
    // selects which pair of buttons the box has.
    QTest::newRow("Yes / No that erases") << false << true << int(QMessageBox::No);
    QTest::newRow("OK / Cancel that erases") << true << true << int(QMessageBox::Cancel);
    QTest::newRow("Yes / No that erases nothing") << false << false << int(QMessageBox::Yes);
    QTest::newRow("OK / Cancel that erases nothing") << true << false << int(QMessageBox::Ok);
}

// A question that erases has No or Cancel as its default, whatever its wording; Escape answers
// No or Cancel in every case.
void tst_Prompts::questionsThatEraseDefaultToTheSafeAnswer()
{
    QFETCH(bool, okCancel);
    QFETCH(bool, erases);
    QFETCH(int, defaultButton);
    const auto box = DialogPrompts::questionBox(nullptr, QStringLiteral("Go on ?"), okCancel,
                                                erases ? Prompts::Erases::Yes : Prompts::Erases::No);
    QVERIFY(box->defaultButton() == box->button(QMessageBox::StandardButton(defaultButton)));
    QVERIFY(box->escapeButton() ==
            box->button(okCancel ? QMessageBox::Cancel : QMessageBox::No));
}

// QTEST_MAIN supplies a main() that runs every private slot in declaration order; the .moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_Prompts)
#include "tst_prompts.moc"
