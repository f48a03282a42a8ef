#include "app/PanelSize.h"
#include "app/TFormprincipal_Rivo_Scenora.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/rivo/TRivo_main.h"
#include "panels/show/TForm_play.h"
#include "show/TSequence.h"
#include "show/play/SequenceRunner.h"
#include "ScriptedPrompts.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

class tst_MainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void panelSize_data();
    void panelSize();
    void startupSteps();
    void initialPage();
    void unwritableShowFolderIsReportedOnce();
    void closingSavesAndRunsHandlersInOrder();
    void version();
    void leavingPlayDuringPlayback();
    void settingsPageHandsTheMixersOver();

private:
    static void runAllSteps(TFormprincipal_Rivo_Scenora &w)
    {
        while (!w.startupFinished())
            w.runStep();
    }
};

void tst_MainWindow::panelSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<qint64>("tag");
    QTest::newRow("640x480") << 640 << 480 << qint64(4640480);
    QTest::newRow("1000x20") << 1000 << 20 << qint64(5100020);
    QTest::newRow("single digits") << 8 << 9 << qint64(289);
}

void tst_MainWindow::panelSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(qint64, tag);
    QCOMPARE(PanelSize::encode(width, height), tag);
    QCOMPARE(PanelSize::decode(tag), QSize(width, height));
}

void tst_MainWindow::startupSteps()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TFormprincipal_Rivo_Scenora w(dir.path(), QElapsedTimer());
    QList<int> order;
    w.setStepAction(1, [&] { order << 1; });
    w.setStepAction(63, [&] { order << 63; });
    int pageChanges = 0;
    w.OnPageChange = [&] { ++pageChanges; };
    w.startUp();

    QVERIFY(!w.pageControl()->isEnabled());
    w.runStep(); // step 0: the configuration page creates its slots
    QVERIFY(w.configuration()->RivoDevice(16));
    while (w.StartupStep() < 24)
        w.runStep();
    QCOMPARE(w.Sequenceur_demarrage()->text(), QStringLiteral("23->0"));
    while (w.StartupStep() < 67) {
        QVERIFY(!w.pageControl()->isEnabled()); // no page change during the splash
        QVERIFY(!w.About()->menuAction()->isVisible());
        w.runStep();
    }
    QCOMPARE(pageChanges, 1); // step 65
    w.runStep();
    QVERIFY(w.startupFinished());
    QVERIFY(w.pageControl()->isEnabled());
    QVERIFY(w.About()->menuAction()->isVisible());
    QCOMPARE(order, (QList<int>{1, 63}));
    QCOMPARE(w.pageControl()->currentIndex(), int(TFormprincipal_Rivo_Scenora::Configuration));
    QString shown;
    prompts.dialogs.push_back([&](QDialog *d) {
        shown = d->windowTitle();
        return int(QDialog::Accepted);
    });
    w.About()->actions().first()->trigger(); // "About Scenora" opens the about window
    QCOMPARE(shown, QStringLiteral("About Scenora"));
    QVERIFY(!w.pageControl()->isTabVisible(TFormprincipal_Rivo_Scenora::Embedded));
    QStringList tabs;
    for (int i = 0; i < w.pageControl()->count(); ++i)
        tabs << w.pageControl()->tabText(i);
    QCOMPARE(tabs, (QStringList{"Configuration", "Settings", "Embedded", "Softedge", "Live Show",
                                "Sequence", "Play"}));
    QVERIFY(prompts.errors.isEmpty());

    QFile file(dir.filePath(QStringLiteral("PARAM_rivo.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith("Version=Tzoba_1_0\r\nName Device1=Device 1\r\n"));
    QVERIFY(text.contains("Name Device16=Device 16\r\n"));

    w.pageControl()->setCurrentIndex(TFormprincipal_Rivo_Scenora::Play);
    QCOMPARE(pageChanges, 2);
}

void tst_MainWindow::initialPage()
{
    QCOMPARE(TFormprincipal_Rivo_Scenora::pageFromName(QStringLiteral("Play")),
             std::optional(TFormprincipal_Rivo_Scenora::Play));
    QCOMPARE(TFormprincipal_Rivo_Scenora::pageFromName(QStringLiteral("embedded")), std::nullopt);
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TFormprincipal_Rivo_Scenora w(dir.path(), QElapsedTimer());
    w.setInitialPage(TFormprincipal_Rivo_Scenora::Play);
    w.startUp();
    runAllSteps(w);
    QCOMPARE(w.pageControl()->currentIndex(), int(TFormprincipal_Rivo_Scenora::Play));
}

void tst_MainWindow::unwritableShowFolderIsReportedOnce()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("file-not-folder"));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    ScriptedPrompts prompts;
    TFormprincipal_Rivo_Scenora w(folder, QElapsedTimer());
    w.startUp();
    runAllSteps(w); // sixteen names written, each save fails
    QCOMPARE(prompts.errors.size(), 1);
    QVERIFY(w.startupFinished());
}

void tst_MainWindow::closingSavesAndRunsHandlersInOrder()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    QStringList order;
    {
        TFormprincipal_Rivo_Scenora w(dir.path(), QElapsedTimer());
        w.closingHandlers = {[&] { order << QStringLiteral("rivo"); },
                             [&] { order << QStringLiteral("matrix"); }, nullptr,
                             [&] { order << QStringLiteral("duna"); }};
        w.startUp();
        runAllSteps(w);
        w.showParams().SetShowParam(QStringLiteral("Current PlayList"), QStringLiteral("/x.hpl"));
        w.close();
    }
    QCOMPARE(order, (QStringList{"rivo", "matrix", "duna"}));
    ShowParams reread(dir.path());
    reread.LoadShowParams();
    QCOMPARE(reread.CurrentPlayList(), QStringLiteral("/x.hpl"));
}

void tst_MainWindow::version()
{
    QString major, minor, release, build;
    QVERIFY(TFormprincipal_Rivo_Scenora::GetApplicationVersion(major, minor, release, build));
    QCOMPARE(QStringLiteral("%1.%2.%3").arg(major.toInt()).arg(minor.toInt()).arg(release.toInt()),
             QStringLiteral(SCENORA_VERSION));
    QCOMPARE(minor.size(), 2);
    QCOMPARE(build, QStringLiteral("00"));
}

void tst_MainWindow::leavingPlayDuringPlayback()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TFormprincipal_Rivo_Scenora w(dir.path(), QElapsedTimer());
    w.setInitialPage(TFormprincipal_Rivo_Scenora::Play);
    w.startUp();
    runAllSteps(w);
    QTabWidget *pages = w.pageControl();
    const auto menuTitles = [&] {
        QStringList titles;
        for (QAction *a : w.menuBar()->actions())
            titles << a->text();
        return titles;
    };
    QVERIFY(menuTitles().size() > 2); // the play panel's menus are merged on Play

    TSequence sequence;
    sequence.setName(QStringLiteral("Opening"));
    SequenceRunner &runner = w.play()->runner();
    runner.setManualTick(true);
    runner.Load(&sequence);
    runner.resetForPlay();
    runner.play(false);
    QVERIFY(w.play()->isPlaying());

    pages->setCurrentIndex(TFormprincipal_Rivo_Scenora::Settings);
    QCOMPARE(prompts.messages, QStringList{"Stop your sequence in play panel."});
    QCOMPARE(pages->currentIndex(), int(TFormprincipal_Rivo_Scenora::Play));
    QVERIFY(w.play()->isPlaying());

    pages->setCurrentIndex(TFormprincipal_Rivo_Scenora::Sequence); // allowed
    QCOMPARE(pages->currentIndex(), int(TFormprincipal_Rivo_Scenora::Sequence));
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY(w.play()->isPlaying());
    QCOMPARE(menuTitles().size(), 2); // About and the (hidden) step caption

    pages->setCurrentIndex(TFormprincipal_Rivo_Scenora::LiveShow); // refused again
    QCOMPARE(pages->currentIndex(), int(TFormprincipal_Rivo_Scenora::Play));
    runner.Unload();
}

// The Settings page owns the selected mixers; the show pages take them, and coming back gives
// the operator the selection made before, with the embedded soft-edge switched off.
void tst_MainWindow::settingsPageHandsTheMixersOver()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TFormprincipal_Rivo_Scenora w(dir.path(), QElapsedTimer());
    w.startUp();
    runAllSteps(w);
    TRivo_d *mixer = w.configuration()->RivoDevice(1);
    mixer->setForceConn(true);
    for (int i = 0; i < 3; ++i)
        mixer->ConnectionTick();
    TRivo_main *panel = w.rivoMain();
    QVERIFY(panel->selector(1)->isEnabled());
    panel->setSelected(1, true);
    QStringList sent;
    panel->MultiRivo1().OnSentString = [&](QObject *, int) {
        sent << QString::fromLatin1(mixer->sentString());
    };
    const auto menuTitles = [&] {
        QStringList titles;
        for (QAction *a : w.menuBar()->actions())
            titles << a->text();
        return titles;
    };
    using W = TFormprincipal_Rivo_Scenora;
    QTabWidget *pages = w.pageControl();
    pages->setCurrentIndex(W::Settings);
    // (the play panel's reset on the way clears its notice bit too)
    QCOMPARE(sent.filter(u"eB"_qs), QStringList{"0eB"});
    QVERIFY(menuTitles().contains(u"&Controls"_qs));
    QVERIFY(panel->updatesActive());

    pages->setCurrentIndex(W::Sequence);
    QVERIFY(panel->MultiRivo1().isEmpty());
    QVERIFY(!panel->isSelected(1));
    QVERIFY(!menuTitles().contains(u"&Controls"_qs));
    QVERIFY(!panel->updatesActive());
    pages->setCurrentIndex(W::Play);
    pages->setCurrentIndex(W::Settings);
    QVERIFY(panel->isSelected(1));
    QCOMPARE(panel->MultiRivo1().count(), 1);
    QCOMPARE(sent.filter(u"eB"_qs).size(), 2); // one more "0eB" on coming back

    pages->setCurrentIndex(W::Embedded);
    QCOMPARE(sent.last(), u"1eB"_qs);
    pages->setCurrentIndex(W::Settings);
    QCOMPARE(sent.last(), u"0eB"_qs);
    mixer->setForceConn(false);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
