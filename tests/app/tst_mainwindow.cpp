#include "app/PanelSize.h"
#include "app/TFormprincipal_Rivo_Scenora.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/config/TPanelConfig.h"
#include "panels/duna/TDuna_main.h"
#include "panels/live/TLiveShowForm.h"
#include "panels/monitor/TTrafficMonitor.h"
#include "panels/rivo/RivoLogoTabs.h"
#include "panels/rivo/TAbout_Graphic_install.h"
#include "panels/rivo/TMatrixMode.h"
#include "panels/rivo/TRivo_main.h"
#include "panels/screens/TEffectScreen.h"
#include "panels/sequence/TForm_Sequence.h"
#include "panels/show/TForm_play.h"
#include "panels/softedge/TForm_Embedded_Softedge.h"
#include "panels/softedge/TMultiScreenForm.h"
#include "panels/softedge/WallGrid.h"
#include "show/TEffect.h"
#include "show/TPlaylist.h"
#include "show/TSequence.h"
#include "show/play/SequenceRunner.h"
#include "ScriptedPrompts.h"

#include <QLineEdit>
#include <QPushButton>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QRandomGenerator>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QComboBox>
#include <QTest>
#include <QScrollBar>
#include <QToolButton>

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
    void trafficMonitorFromTheToolsMenu();
    void settingsPageHandsTheMixersOver();
    void driverEventsFollowThePage_data();
    void driverEventsFollowThePage();
    void randomTourLeavesEveryEventWithItsOwner();
    void playbackGoesOnUnderTheSequencePage();
    void remoteStartsOnlyWhereTheRunnerDrives_data();
    void remoteStartsOnlyWhereTheRunnerDrives();
    void selectedMixerLosingItsLinkIsHandedBack();
    void embeddedReportsRearrangeThePanels_data();
    void embeddedReportsRearrangeThePanels();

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
    // The About window shows the version --version prints, both from the build files.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TFormprincipal_Rivo_Scenora w(dir.path(), QElapsedTimer());
    w.startUp();
    runAllSteps(w);
    QCOMPARE(TFormprincipal_Rivo_Scenora::programVersion(), QStringLiteral(SCENORA_VERSION));
    QCOMPARE(w.about()->versionText(), QStringLiteral("Version : " SCENORA_VERSION));
}

void tst_MainWindow::trafficMonitorFromTheToolsMenu()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TFormprincipal_Rivo_Scenora w(dir.path(), QElapsedTimer());
    w.startUp();
    runAllSteps(w);
    w.configuration()->SetDeviceName(2, QStringLiteral("Сцена 2"));
    QAction *item = w.findChild<QAction *>(QStringLiteral("DeviceTraffic"));
    QVERIFY(item);
    QCOMPARE(item->text(), u"Device Traffic...");
    QVERIFY(w.findChild<QMenu *>(QStringLiteral("Tools"))->menuAction()->isVisible());
    QVERIFY(!TrafficLog::recording());

    item->trigger();
    TTrafficMonitor *monitor = w.trafficMonitor();
    QVERIFY(monitor);
    QVERIFY(monitor->isVisible());
    QVERIFY(TrafficLog::recording());
    auto *slotList = monitor->findChild<QComboBox *>(QStringLiteral("SlotFilter"));
    QVERIFY(slotList);
    QVERIFY(slotList->itemText(2).contains(u"Сцена 2"));

    monitor->close();
    QVERIFY(!TrafficLog::recording());
    item->trigger(); // the same window comes back, recording again
    QCOMPARE(w.trafficMonitor(), monitor);
    QVERIFY(TrafficLog::recording());
    monitor->close();
    QVERIFY(!TrafficLog::recording());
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
    // Tools, About, the (hidden) step caption and the sequence editor's menus, the play panel's
    // gone.
    QCOMPARE(menuTitles().size(), 3 + w.sequence()->menus().size());
    for (QMenu *menu : w.sequence()->menus())
        QVERIFY(menuTitles().contains(menu->title()));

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
    panel->MultiRivo1().OnSentString.take(this, [&](QObject *, int) {
        sent << QString::fromLatin1(mixer->sentString());
    });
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

    // Softedge takes the mixers away (its menu instead of the panel's); Embedded gives them back.
    pages->setCurrentIndex(W::Softedge);
    QVERIFY(panel->MultiRivo1().isEmpty());
    QVERIFY(menuTitles().contains(u"Files"_qs));
    QVERIFY(!menuTitles().contains(u"&Controls"_qs));
    pages->setCurrentIndex(W::Embedded);
    QVERIFY(panel->isSelected(1));
    QCOMPARE(sent.last(), u"1eB"_qs);
    QCOMPARE(sent.filter(u"eB"_qs).size(), 5);
    QVERIFY(!menuTitles().contains(u"Files"_qs));
    QVERIFY(menuTitles().contains(u"&Controls"_qs));

    // Leaving Embedded during a curve transfer ends it, and the operator learns where.
    w.embedded()->sendCurve();
    QVERIFY(w.embedded()->transfer().running());
    pages->setCurrentIndex(W::Settings);
    QVERIFY(!w.embedded()->transfer().running());
    QCOMPARE(sent.last(), u"0eB"_qs);
    QVERIFY(sent.contains(u"0LK"_qs));
    QCOMPARE(prompts.errors.size(), 1);
    QVERIFY2(prompts.errors[0].contains(u"Rivo 1"), qPrintable(prompts.errors[0]));
    mixer->setForceConn(false);
}

namespace {
using W = TFormprincipal_Rivo_Scenora;

// Slots 1 and 2 are ready mixers, slot 3 a ready Duna device, slot 4 a mixer without a link.
void prepareSlots(W &w)
{
    TForm_Configuration &config = *w.configuration();
    config.PanelConfig()->setDeviceType(3, TForm_Configuration::Duna);
    config.DeviceTypeChange(3);
    for (DeviceLink *d : {static_cast<DeviceLink *>(config.RivoDevice(1)),
                          static_cast<DeviceLink *>(config.RivoDevice(2)),
                          static_cast<DeviceLink *>(config.DunaDevice(3))}) {
        d->setForceConn(true);
        for (int i = 0; i < 3; ++i)
            d->ConnectionTick();
    }
}

// A started main window on a show folder of its own, with the slots above.
struct ReadySlots
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    W w{dir.path(), QElapsedTimer()};

    ReadySlots()
    {
        w.startUp();
        while (!w.startupFinished())
            w.runStep();
        prepareSlots(w);
    }
    ~ReadySlots()
    {
        for (int n = 1; n <= 3; ++n)
            w.configuration()->usedDevice(n)->setForceConn(false);
    }
};

QByteArray eventName(const char *property)
{
    return QByteArray("On") + property + "change";
}

// Who must hold each event of each driver on `page`, with slots 1 and 2 selected on the mixer
// panel and slot 3 on the Duna-range panel: the panels' aggregators unless the selections are put
// aside (from a show page until Settings or Embedded comes back), the play runner the registers its
// rows follow on Play and Sequence, on Live Show its aggregator the mixer selected there
// (`liveSelected`, 0 for none) and the page itself the wall, effect and input registers of the other mixers it shows, the
// configuration page the link state and identity of every driver the aggregator does not hold, and
// nobody the rest. On Softedge with `softGroup` the wall's first two screens are selected: the
// page's soft-edge group holds mixers 1 and 2.
EventOwner expectedOwner(W &w, W::Page page, bool aside, int slot, bool mixerDriver,
                         QByteArrayView name, int liveSelected, bool softGroup)
{
    TForm_Configuration &config = *w.configuration();
    const bool liveHolds = mixerDriver && page == W::LiveShow && slot == liveSelected;
    const bool softHolds =
        mixerDriver && page == W::Softedge && softGroup && (slot == 1 || slot == 2);
    if (liveHolds || softHolds || (mixerDriver && !aside && (slot == 1 || slot == 2))) {
        static const QList<QByteArray> notRelayed = [] {
            QList<QByteArray> names{"OnRecString", "OnVarNroLigneMiniConfigOfFile",
                                    eventName("UNITy")};
            for (int row = Rivo::IPA_; row <= Rivo::NTMK; ++row)
                names << eventName(RivoRegisterInfos[size_t(row)].name);
            return names;
        }();
        if (notRelayed.contains(name))
            return nullptr;
        if (softHolds)
            return &w.multiScreen()->MultiRivoSE();
        return liveHolds ? static_cast<EventOwner>(&w.liveShow()->MultiRivoLive())
                         : static_cast<EventOwner>(&w.rivoMain()->MultiRivo1());
    }
    if (!mixerDriver && !aside && slot == 3) {
        static const QList<QByteArray> notRelayed = [] {
            QList<QByteArray> names{"OnRecString", eventName("UNITY")};
            for (int row = Duna::PADIP; row <= Duna::NTMK; ++row)
                names << eventName(Duna::Registers[size_t(row)].name);
            return names;
        }();
        return notRelayed.contains(name) ? nullptr : &w.dunaMain()->MultiDuna_d();
    }
    if (name == "OnConnected" || name == "OnReady" || name == "OnVERIchange")
        return &config;
    if (page == W::LiveShow && mixerDriver && config.IsDeviceActive(slot) &&
        config.DeviceType(slot) == TForm_Configuration::Rivo) {
        static const QList<QByteArray> followed = [] {
            QList<QByteArray> names;
            for (const char *reg :
                 {"EDGADR",  "EDGTYPE",
                  "ICHM",    "ICHP",      "TAKE",     "EFFECT",    "EFFADR", "EFFDUR",
                  "EFFOPEN", "EFFOPNDUR", "EFFCLOSE", "EFFCLSDUR", "EFFOPT", "EFFPA",
                  "EFFPB",   "EFFPC",     "EFFPD",    "EFFPE",     "EFFPF",  "EFFPG",
                  "EFFPH",   "EFFPI",     "EFFPJ",    "EFFPK",     "EFFPL",  "EFFPM",
                  "EFFPN",   "EFFPO",     "EFFPP",    "EFFPQ",     "EFFPR",  "EFFPS"})
                names << eventName(reg);
            return names;
        }();
        if (followed.contains(name))
            return w.liveShow();
    }
    // A sequence may play on under Sequence: the runner keeps its events there too.
    if ((page == W::Play || page == W::Sequence) &&
        mixerDriver == (config.DeviceType(slot) == TForm_Configuration::Rivo)) {
        static const QList<QByteArray> rivoRows = {
            eventName("EFFON"), eventName("TAKEEVA"), eventName("ICHM"),  eventName("ICHP"),
            eventName("TAKE"),  eventName("EFFECT"),  eventName("IFRZM"), eventName("IFRZP"),
            eventName("ICHNP"), eventName("EFFDUR")};
        static const QList<QByteArray> dunaRows = {eventName("ICHM"),   eventName("ICHP"),
                                                   eventName("TAKE"),   eventName("EFFOUT"),
                                                   eventName("IFRZ"),   eventName("TITA")};
        if ((mixerDriver ? rivoRows : dunaRows).contains(name))
            return &w.play()->runner();
    }
    return nullptr;
}

// Every event of every driver, compared with the expected holder; the first difference.
QString wrongHolder(W &w, W::Page page, bool aside, int liveSelected = 0, bool softGroup = false)
{
    TForm_Configuration &config = *w.configuration();
    for (int slot = 1; slot <= TForm_Configuration::DeviceCount; ++slot) {
        for (bool mixer : {true, false}) {
            DeviceLink *d = mixer ? static_cast<DeviceLink *>(config.RivoDevice(slot))
                                  : static_cast<DeviceLink *>(config.DunaDevice(slot));
            QString wrong;
            d->forEachEvent([&](QByteArrayView name, TNotifyEvent &event) {
                const EventOwner expected =
                    expectedOwner(w, page, aside, slot, mixer, name, liveSelected, softGroup);
                if (wrong.isEmpty() && event.owner() != expected) {
                    wrong = QStringLiteral("slot %1 %2 %3: held by %4, expected %5")
                                .arg(slot)
                                .arg(mixer ? "mixer" : "Duna")
                                .arg(QString::fromLatin1(name))
                                .arg(quintptr(event.owner()), 0, 16)
                                .arg(quintptr(expected), 0, 16);
                }
            });
            if (!wrong.isEmpty())
                return wrong;
        }
    }
    return {};
}
} // namespace

// Every page change hands the drivers' events to exactly the owners of the new page, whatever
// the page before let go of (or failed to let go of) on its way out, and a report reaches them.
void tst_MainWindow::driverEventsFollowThePage_data()
{
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<bool>("playing"); // a sequence plays once the Play page is reached
    // On Live Show the first screen (slot 1) is pressed, so the page's aggregator takes it; on
    // Softedge the first two screens of the wall are selected, so its soft-edge group takes them.
    QTest::addColumn<bool>("liveSelect");
    QTest::newRow("Settings, Play, Settings")
        << QList<int>{W::Settings, W::Play, W::Settings} << false << false;
    QTest::newRow("Settings, Sequence, Play, Settings")
        << QList<int>{W::Settings, W::Sequence, W::Play, W::Settings} << false << false;
    QTest::newRow("Play, Live Show, Softedge, Embedded")
        << QList<int>{W::Play, W::LiveShow, W::Softedge, W::Embedded} << false << false;
    QTest::newRow("Play, Settings twice")
        << QList<int>{W::Play, W::Settings, W::Settings} << false << false;
    QTest::newRow("Play, Configuration refused during playback")
        << QList<int>{W::Settings, W::Play, W::Configuration} << true << false;
    QTest::newRow("Play, Sequence during playback, Play")
        << QList<int>{W::Play, W::Sequence, W::Play} << true << false;
    QTest::newRow("Live Show refused during playback")
        << QList<int>{W::Play, W::LiveShow} << true << false;
    QTest::newRow("Settings, Live Show with a selection, Settings")
        << QList<int>{W::Settings, W::LiveShow, W::Settings} << false << true;
    QTest::newRow("Live Show with a selection, Play, Live Show")
        << QList<int>{W::LiveShow, W::Play, W::LiveShow} << false << true;
    QTest::newRow("Embedded, Live Show, Sequence, Live Show")
        << QList<int>{W::Embedded, W::LiveShow, W::Sequence, W::LiveShow} << false << false;
    QTest::newRow("Settings, Softedge with a selection, Embedded")
        << QList<int>{W::Settings, W::Softedge, W::Embedded} << false << true;
    QTest::newRow("Softedge with a selection, Live Show, Softedge")
        << QList<int>{W::Softedge, W::LiveShow, W::Softedge} << false << true;
    QTest::newRow("Embedded, Softedge with a selection, Settings, Softedge")
        << QList<int>{W::Embedded, W::Softedge, W::Settings, W::Softedge} << false << true;
    QTest::newRow("Softedge refused during playback")
        << QList<int>{W::Play, W::Softedge} << true << true;
}

void tst_MainWindow::driverEventsFollowThePage()
{
    QFETCH(QList<int>, pages);
    QFETCH(bool, playing);
    QFETCH(bool, liveSelect);
    ReadySlots rig;
    W &w = rig.w;
    TForm_Configuration &config = *w.configuration();
    TRivo_main *panel = w.rivoMain();
    QVERIFY(config.IsDeviceActive(1) && config.IsDeviceActive(2) && config.IsDeviceActive(3));
    QVERIFY(!config.IsDeviceActive(4));
    panel->setSelected(1, true);
    panel->setSelected(2, true);
    w.dunaMain()->selection().setSelected(3, true);
    QCOMPARE(w.dunaMain()->MultiDuna_d().count(), 1);
    QCOMPARE(wrongHolder(w, W::Configuration, false), QString());

    TSequence sequence;
    SequenceRunner &runner = w.play()->runner();
    runner.setManualTick(true);
    QTabWidget *tabs = w.pageControl();
    bool aside = false;
    bool softSelected = false; // the wall's selection stays when the page is left
    for (int page : pages) {
        tabs->setCurrentIndex(page);
        if (tabs->currentIndex() == W::Play && playing && !w.play()->isPlaying()) {
            runner.Load(&sequence);
            runner.resetForPlay();
            runner.play(false);
        }
        const auto shown = W::Page(tabs->currentIndex());
        if (shown == W::Sequence || shown == W::Play || shown == W::LiveShow || shown == W::Softedge)
            aside = true;
        else if (shown == W::Settings || shown == W::Embedded)
            aside = false;
        QCOMPARE(wrongHolder(w, shown, aside, 0, softSelected), QString());
        if (shown == W::LiveShow && liveSelect) {
            w.liveShow()->ScreenMouseDown(0, Qt::NoModifier);
            QCOMPARE(wrongHolder(w, shown, aside, 1), QString());
        }
        if (shown == W::Softedge && liveSelect && !softSelected) {
            w.multiScreen()->grid()->selectCell(0);
            w.multiScreen()->grid()->extendTo(1);
            softSelected = true;
            QCOMPARE(wrongHolder(w, shown, aside, 0, true), QString());
        }
    }

    const auto shown = W::Page(tabs->currentIndex());
    TRivo_d *mixer = config.RivoDevice(1);
    if (shown == W::Settings || shown == W::Embedded) {
        mixer->receive("CH3\r\n");
        config.RivoDevice(2)->receive("CH3\r\n");
        QVERIFY(panel->findChild<QPushButton *>(u"label_input3"_qs)->font().bold());
        QVERIFY(panel->MultiRivo1().same(Rivo::TAKE));
        mixer->receive("TAKE1\r\n"); // only one of the two takes: the marks say so
        QVERIFY(!panel->MultiRivo1().same(Rivo::TAKE));
        config.DunaDevice(3)->receive("CH5\r\n");
        QVERIFY(w.dunaMain()->inputButton(5)->isChecked());
    } else if (shown == W::Play) {
        mixer->receive("CH2\r\n");
        config.DunaDevice(3)->receive("CH4\r\n");
        QCOMPARE(w.play()->findChild<QLineEdit *>(u"name_main_1"_qs)->text(), u"Input 2"_qs);
        QCOMPARE(w.play()->findChild<QLineEdit *>(u"name_main_3"_qs)->text(), u"Input 4"_qs);
    } else if (shown == W::LiveShow) {
        // Both mixers' screens follow their reports, selected (through the page's aggregator)
        // or not (through the page's own hooks); the Duna device has no screen.
        TEffectScreen *screens = w.liveShow()->effectScreen();
        QCOMPARE(screens->Count(), 2);
        mixer->receive("CH2\r\n");
        config.RivoDevice(2)->receive("CH5\r\n");
        QCOMPARE(screens->MainInput(0), 2);
        QCOMPARE(screens->MainInput(1), 5);
        QCOMPARE(w.liveShow()->mainButton(2)->isChecked(), liveSelect);
    } else if (shown == W::Softedge && softSelected) {
        // The group's reports reach the page, and so do their disagreements.
        mixer->receive("EDGS20\r\n");
        config.RivoDevice(2)->receive("EDGS21\r\n");
        QCOMPARE(w.multiScreen()->findChild<QScrollBar *>(u"SBCovering"_qs)->value(), 20);
        QVERIFY(!w.multiScreen()->MultiRivoSE().same(Rivo::EDGSIZ));
    }
    if (playing)
        runner.Unload();
}

// Two hundred page changes in a random order, now and then with a sequence playing: after every
// change each event of every driver has exactly the holder the shown page calls for, so no page
// that was left keeps a stale handler and none is left without its events.
void tst_MainWindow::randomTourLeavesEveryEventWithItsOwner()
{
    ReadySlots rig;
    W &w = rig.w;
    w.rivoMain()->setSelected(1, true);
    w.rivoMain()->setSelected(2, true);
    w.dunaMain()->selection().setSelected(3, true);
    TSequence sequence;
    SequenceRunner &runner = w.play()->runner();
    runner.setManualTick(true);
    QTabWidget *tabs = w.pageControl();
    QRandomGenerator random(20261213); // a fixed tour, so that a failure can be replayed
    bool aside = false;
    for (int change = 0; change < 200; ++change) {
        const int page = int(random.bounded(int(W::PageCount)));
        tabs->setCurrentIndex(page);
        const auto shown = W::Page(tabs->currentIndex());
        if (shown == W::Play && !w.play()->isPlaying() && random.bounded(3) == 0) {
            runner.Load(&sequence);
            runner.resetForPlay();
            runner.play(false);
        } else if (w.play()->isPlaying() && random.bounded(4) == 0) {
            runner.Unload();
        }
        if (shown == W::Sequence || shown == W::Play || shown == W::LiveShow || shown == W::Softedge)
            aside = true;
        else if (shown == W::Settings || shown == W::Embedded)
            aside = false;
        const QString wrong = wrongHolder(w, shown, aside);
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QStringLiteral("change %1 to page %2: %3").arg(change).arg(page).arg(wrong)));
    }
    if (w.play()->isPlaying())
        runner.Unload();
}

namespace {
// Four one-second fades on slot 1, two seconds apart.
void fourFades(TSequence &sequence)
{
    for (int start : {0, 20, 40, 60}) {
        auto *e = new TEffect;
        e->setDevice(1);
        e->setEffectKind(Effects::Fading);
        e->setPreviewChannel(1);
        e->setStartTime(start);
        e->setDuration(10);
        sequence.Effects().Add(e);
    }
}
} // namespace

// A sequence that plays on while the operator works on Sequence keeps taking its cues in time:
// the runner still hears the mixer report each effect on and off. Back on Play, Stop ends it.
void tst_MainWindow::playbackGoesOnUnderTheSequencePage()
{
    ReadySlots rig;
    W &w = rig.w;
    QTabWidget *tabs = w.pageControl();
    TRivo_d *mixer = w.configuration()->RivoDevice(1);
    mixer->receive("CH1\r\nch1\r\nTKEV1\r\n"); // both buses on input 1, ready to take
    // The mixer: each take puts the effect on air for a second.
    int takes = 0;
    int owner = 0;
    mixer->OnSentString.take(&owner, [&](QObject *, int) { takes += mixer->sentString() == "1G"; });
    int answered = 0;
    int onAir = 0;
    SequenceRunner &runner = w.play()->runner();
    const auto run = [&](int tenths) {
        for (int i = 0; i < tenths; ++i) {
            runner.tick();
            if (takes > answered) {
                answered = takes;
                mixer->receive("TAKE1\r\nEON1\r\n");
                onAir = 10;
            } else if (onAir > 0 && --onAir == 0) {
                mixer->receive("EON0\r\nTAKE0\r\n");
            }
        }
    };

    TSequence sequence;
    fourFades(sequence);
    tabs->setCurrentIndex(W::Play);
    runner.setManualTick(true);
    runner.Load(&sequence);
    runner.resetForPlay();
    run(1); // armed
    runner.play(false);
    run(5);
    QCOMPARE(takes, 1);
    const int time = runner.time();

    tabs->setCurrentIndex(W::Sequence);
    QCOMPARE(tabs->currentIndex(), int(W::Sequence));
    run(45);
    QCOMPARE(takes, 3); // the cues at 2 s and 4 s
    QCOMPARE(runner.time(), time + 45);
    tabs->setCurrentIndex(W::LiveShow); // still refused
    QCOMPARE(rig.prompts.messages, QStringList{"Stop your sequence in play panel."});
    QCOMPARE(tabs->currentIndex(), int(W::Play));

    run(15);
    QCOMPARE(takes, 4);
    w.play()->BPlaySeqClick(); // Stop: done once the mixer has ended the effect
    run(12);
    QVERIFY(!w.play()->isPlaying());
    tabs->setCurrentIndex(W::Settings);
    QCOMPARE(tabs->currentIndex(), int(W::Settings));
    QCOMPARE(rig.prompts.messages.size(), 1);
    mixer->OnSentString.release(&owner);
    runner.Unload();
}

// A remote start or load goes to the runner only where it drives the devices (Play, Sequence);
// on any other page it is refused and nothing starts.
void tst_MainWindow::remoteStartsOnlyWhereTheRunnerDrives_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("starts");
    QTest::newRow("Play") << int(W::Play) << true;
    QTest::newRow("Sequence") << int(W::Sequence) << true;
    QTest::newRow("Settings") << int(W::Settings) << false;
    QTest::newRow("Embedded") << int(W::Embedded) << false;
    QTest::newRow("Softedge") << int(W::Softedge) << false;
    QTest::newRow("Live Show") << int(W::LiveShow) << false;
    QTest::newRow("Configuration") << int(W::Configuration) << false;
}

void tst_MainWindow::remoteStartsOnlyWhereTheRunnerDrives()
{
    QFETCH(int, page);
    QFETCH(bool, starts);
    ReadySlots rig;
    W &w = rig.w;
    TPlaylist &playlist = w.play()->playlist();
    for (const char *name : {"One", "Two"}) {
        auto *sequence = new TSequence;
        sequence->setName(QLatin1String(name));
        fourFades(*sequence);
        playlist.Add(sequence);
    }
    w.play()->runner().setManualTick(true);
    w.pageControl()->setCurrentIndex(W::Play);
    w.pageControl()->setCurrentIndex(page);
    QCOMPARE(w.pageControl()->currentIndex(), page);
    w.play()->runner().loadEntry(0);
    const PlayCommands &remote = w.play()->commands();
    QCOMPARE(remote.load(2), starts);
    QCOMPARE(remote.loaded(), std::optional<int>(starts ? 2 : 1));
    QCOMPARE(remote.play(1), starts);
    QCOMPARE(w.play()->isPlaying(), starts);
    w.play()->runner().Unload();
}

// A selected mixer that loses its link is deselected by the refresh its own ready event runs:
// the aggregator lets go of the very handler that is running, and the configuration page takes
// the driver's state events back.
void tst_MainWindow::selectedMixerLosingItsLinkIsHandedBack()
{
    ReadySlots rig;
    W &w = rig.w;
    w.pageControl()->setCurrentIndex(W::Settings);
    TRivo_main *panel = w.rivoMain();
    panel->setSelected(1, true);
    panel->setSelected(2, true);
    TRivo_d *mixer = w.configuration()->RivoDevice(1);
    QVERIFY(mixer->OnReady.isHeldBy(&panel->MultiRivo1()));

    mixer->setForceConn(false);
    mixer->ConnectionTick(); // the link is found gone: not ready, then not connected
    QVERIFY(!mixer->Ready());
    QVERIFY(!panel->isSelected(1));
    QCOMPARE(panel->MultiRivo1().count(), 1);
    QVERIFY(mixer->OnReady.isHeldBy(w.configuration()));
    QVERIFY(mixer->OnConnected.isHeldBy(w.configuration()));
    QVERIFY(!mixer->onChange(Rivo::ICHM));
}

namespace {
// Where a widget sits: its parent, its place in the parent's layout, its own hidden flag.
struct Place
{
    QWidget *parent = nullptr;
    int index = -1, row = -1, column = -1, rowSpan = -1, columnSpan = -1;
    bool hidden = false;
    bool operator==(const Place &) const = default;
};

bool laidOutIn(QLayout *layout, QWidget *widget)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        if (layout->itemAt(i)->widget() == widget || laidOutIn(layout->itemAt(i)->layout(), widget))
            return true;
    }
    return false;
}

Place placeOf(QWidget *widget)
{
    Place p;
    p.parent = widget->parentWidget();
    p.hidden = widget->isHidden();
    if (QLayout *layout = p.parent ? p.parent->layout() : nullptr) {
        p.index = layout->indexOf(widget);
        // A grid's cell is its place; the order of its items is not.
        if (auto *grid = qobject_cast<QGridLayout *>(layout); grid && p.index >= 0) {
            grid->getItemPosition(p.index, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
            p.index = 0;
        }
    }
    return p;
}
} // namespace

void tst_MainWindow::embeddedReportsRearrangeThePanels_data()
{
    QTest::addColumn<bool>("matrixFirst");
    QTest::addColumn<QByteArrayList>("reports");
    QTest::addColumn<bool>("embedded");
    const QByteArray on = "EDSB1\r\n", off = "EDSB0\r\n";
    QTest::newRow("on") << false << QByteArrayList{on} << true;
    QTest::newRow("on twice") << false << QByteArrayList{on, on} << true;
    QTest::newRow("on, off") << false << QByteArrayList{on, off} << false;
    QTest::newRow("on, off twice") << false << QByteArrayList{on, off, off} << false;
    QTest::newRow("on, off, on") << false << QByteArrayList{on, off, on} << true;
    QTest::newRow("off only") << false << QByteArrayList{off} << false;
    QTest::newRow("matrix: on") << true << QByteArrayList{on} << true;
    QTest::newRow("matrix: on, off") << true << QByteArrayList{on, off} << false;
}

// The mixers' embedded-mode reports lend the matrix panel's input rows and freeze boxes, the main
// assignment strip and the output 2 grid to the embedded page, and give them back to the very
// place they came from; the tabs, the Mode menu and the panel's texts follow. A row that ends in
// embedded mode also closes the window with the parts lent out.
void tst_MainWindow::embeddedReportsRearrangeThePanels()
{
    QFETCH(bool, matrixFirst);
    QFETCH(QByteArrayList, reports);
    QFETCH(bool, embedded);
    ReadySlots rig;
    W &w = rig.w;
    TRivo_main *panel = w.rivoMain();
    QTabWidget *pages = w.pageControl();
    pages->setCurrentIndex(W::Settings);
    panel->setSelected(1, true);
    panel->setSelected(2, true);
    if (matrixFirst)
        panel->action(u"Matrix1"_qs)->trigger();
    QCOMPARE(panel->matrixShown(), matrixFirst);

    TMatrix_Rivo_main &matrix = panel->matrixPanel();
    auto *page = w.findChild<TForm_Embedded_Softedge *>();
    QVERIFY(page);
    struct Part
    {
        QWidget *widget, *host;
    };
    const std::vector<Part> parts = {
        {matrix.inputRow(1), page->inputArea()},   {matrix.freezeBox(1), page->inputArea()},
        {matrix.inputRow(2), page->inputArea()},   {matrix.freezeBox(2), page->inputArea()},
        {panel->logos().assignmentStrip(false), page->mainTab()},
        {matrix.assignmentGrid(), page->previewTab()},
    };
    std::vector<Place> homes;
    for (const Part &part : parts) {
        QVERIFY(part.widget && part.host);
        homes.push_back(placeOf(part.widget));
        QVERIFY(homes.back().index >= 0);
    }
    for (const QByteArray &report : reports) {
        w.configuration()->RivoDevice(1)->receive(report);
        w.configuration()->RivoDevice(2)->receive(report);
    }

    QCOMPARE(panel->embeddedLayout(), embedded);
    // The storing bar shows by the page that holds the mixers' controls.
    QCOMPARE(panel->storingAnchor(), embedded ? page->inputArea() : static_cast<QWidget *>(panel));
    for (size_t i = 0; i < parts.size(); ++i) {
        const Place now = placeOf(parts[i].widget);
        if (embedded) {
            QCOMPARE(now.parent, parts[i].host);
            QVERIFY(laidOutIn(parts[i].host->layout(), parts[i].widget));
            QVERIFY(!now.hidden);
        } else {
            QVERIFY2(now == homes[i], qPrintable(parts[i].widget->objectName()));
        }
    }
    // Once shown, the Embedded tab stays: it may be the page the operator is on.
    QCOMPARE(pages->isTabVisible(W::Embedded), reports.contains("EDSB1\r\n"));
    QCOMPARE(pages->isTabVisible(W::Settings), !embedded);
    // A shown Settings tab gives way to the Embedded one.
    if (embedded)
        QCOMPARE(pages->currentIndex(), int(W::Embedded));
    const QString mode = embedded ? u"Embedded1"_qs : matrixFirst ? u"Matrix1"_qs : u"Mixer1"_qs;
    for (const QString &item : {u"Mixer1"_qs, u"Matrix1"_qs, u"Embedded1"_qs})
        QCOMPARE(panel->action(item)->isChecked(), item == mode);
    QCOMPARE(matrix.isHidden(), embedded || !matrixFirst);
    for (const QString &text : {u"Label_key"_qs, u"Label_effect_name"_qs})
        QCOMPARE(panel->findChild<QLabel *>(text)->isHidden(), embedded);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
