/*
 * Drives the play page through Qt Test against a show folder that each test makes and throws away.
 * Each test builds a Page, writes sequence and playlist files in the plain CRLF text format the
 * page reads, runs Setup, and then acts through widgets, menu actions, the remote servers or the
 * runner. It checks widget text, runner state, stored show parameters and the errors gathered by
 * ScriptedPrompts. Dialog scripts and file names are queued on ScriptedPrompts before the action
 * that opens the dialog. Because the runner ticks by hand, playback, stop requests and
 * confirmation timeouts advance only when a test calls tick().
 */
#include "AccessibleToggles.h"
#include "ScriptedPrompts.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/show/PlayPanelTimeline.h"
#include "panels/show/TForm_play.h"
#include "panels/show/TRemoteSettingsDlg.h"
#include "devices/duna/TDuna_d.h"
#include "show/ShowParams.h"
#include "show/TEffect.h"
#include "show/TPlaylist.h"
#include "show/TSequence.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebSocket>

// The play page against a show folder of its own: the configuration page owns the drivers, the
// runner's clock is stepped by hand and every dialog is scripted.
class tst_TForm_play : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setupWithoutPlaylist();
    void doubleClickLoadsAndUnloads();
    void playButtonFollowsTheRunner();
    // Each slot ending in _data only fills a table of rows; QTest then runs the slot of the same
    // name once per row, and that slot reads its row with QFETCH.
    void autoPlayNeedsAutoLoad_data();
    void autoPlayNeedsAutoLoad();
    void remoteMenuStoresTheSetting_data();
    void remoteMenuStoresTheSetting();
    void remoteConfigurationSetsThePort();
    void remoteRequestsReachTheRunner();
    void webRemoteFollowsAndRunsThePage();
    void failingEntriesAreReported_data();
    void failingEntriesAreReported();
    void addAndRemoveSequences();
    void keysLoadPlayAndDelete();
    void dragMovesAnEntry();
    void savedSequenceReplacesItsEntries();
    void loadAndSavePlaylistDialogs();
    void dunaRowFollowsTheDevice();
    void timelineFollowsTheTime();
    void showStartsOnceTheDevicesAreReady();
    void showStartRefusesWhatItCannotDo_data();
    void showStartRefusesWhatItCannotDo();
    void rowButtonsActAlikeThroughAccessibility();
    void keepPlayingOption_data();
    void keepPlayingOption();
};

namespace {
// Member order matters: dir must exist before params is built from its path, and config must exist
// before form, which is handed a pointer to it. Members are destroyed in reverse, so form goes
// before config and the temporary folder goes last.
struct Page
{
    QTemporaryDir dir;
    ShowParams params{dir.path()};
    // Counts only the play page's save callback, not the configuration's. Tests read it before and
    // after an action to see that the page asked for a save.
    int saves = 0;
    std::unique_ptr<TForm_Configuration> config;
    std::unique_ptr<TForm_play> form;

    // Tests append "key=value\r\n" lines to seed show parameters such as ports, device types or
    // the keep-playing flag. These lines are on disk before OpenShowParams reads the file.
    explicit Page(const QByteArray &file = "Version=Tzoba_1_0\r\n")
    {
        QFile f(params.filePath());
        if (f.open(QIODevice::WriteOnly))
            f.write(file);
        f.close();
        params.OpenShowParams();
        // The configuration page's save callback writes the parameters straight away and is not
        // counted in saves.
        config = std::make_unique<TForm_Configuration>(params, [this] { params.SaveShowParams(); });
        // The devices named by DEVICE_TYPEn or CON_TYPEn lines are built here, before the play
        // page exists. Tests later reach them by slot through config.
        config->InitDevices();
        form = std::make_unique<TForm_play>(
            params,
            [this] {
                ++saves;
                params.SaveShowParams();
            },
            config.get());
        // From here on, time moves one step per tick() call, at ten steps a second. A 7 s sequence
        // gives a track bar maximum of 70, and 15 ticks give an elapsed value of 1.5 in the web
        // test.
        form->runner().setManualTick(true);
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Writes a sequence file and returns its path.
    QString writeSequence(const QString &name, int seconds) const
    {
        // The sequence gets the given name and duration, and its file is "<name>.seq" in the show
        // folder. The returned FileName is the path that playlist lines and error messages later
        // show.
        TSequence s;
        s.setName(name);
        s.setDuration(seconds);
        s.setFileName(path(name + QStringLiteral(".seq")));
        const bool saved = s.SaveToFile();
        // Q_ASSERT only checks in debug builds, so the save still runs in release builds but its
        // result is unchecked there.
        Q_ASSERT(saved);
        return s.FileName();
    }
    // A playlist file naming `files` (existing or not) in order.
    QString writePlaylist(const QStringList &files, const QString &name = "show.hpl") const
    {
        // The format is a version line, a count line, then one 1-based "Sequence File n=path" line
        // per file. For two files this gives "nbr sequence=2" followed by "Sequence File 1=…" and
        // "Sequence File 2=…". Paths are written even if the file does not exist.
        QByteArray text =
            "Version=Tzoba_1_0\r\nnbr sequence=" + QByteArray::number(files.size()) + "\r\n";
        for (int i = 0; i < files.size(); ++i)
            text += "Sequence File " + QByteArray::number(i + 1) + "=" + files[i].toUtf8() + "\r\n";
        QFile f(path(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        // The path is returned whether or not the write succeeded; callers use it as the
        // playlist's name.
        return f.fileName();
    }
    // Two sequences, "Intro" (12 s) and "Finale" (7 s), remembered as the current playlist.
    void setupTwo()
    {
        // Setup reads "Current PlayList" from the parameters, so the path must be stored before
        // Setup is called.
        params.StoreShowParam(
            QStringLiteral("Current PlayList"),
            writePlaylist({writeSequence("Intro", 12), writeSequence("Finale", 7)}));
        form->Setup();
    }
    // Three short sequences, A, B and C, of 1, 2 and 3 seconds.
    void setupThree()
    {
        params.StoreShowParam(QStringLiteral("Current PlayList"),
                              writePlaylist({writeSequence("A", 1), writeSequence("B", 2),
                                             writeSequence("C", 3)}));
        form->Setup();
    }

    template <class T>
    T *child(const QString &name) const
    {
        // Searches every descendant of the play page by object name. A missing widget gives
        // nullptr, which the tests dereference without a check.
        return form->findChild<T *>(name);
    }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(QLatin1String(name)); }
    QPushButton *playButton() const { return child<QPushButton>("BPlaySeq"); }
    QSlider *trackBar() const { return child<QSlider>("TBPlaySeq"); }
    QListWidget *list() const { return child<QListWidget>("PlayList"); }
    // Each row reads "position  name   -   durations", for example "1  Intro   -   12s", so
    // comparing lines() checks order, names and durations at once.
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    void doubleClick(int row) const
    {
        QListWidget *l = list();
        // The click point is the row's centre in viewport coordinates, because QListWidget takes
        // its mouse events on its viewport.
        const QPoint at = l->visualItemRect(l->item(row)).center();
        // A single click first makes the row current, then the double click acts on it, as a
        // user's two presses would.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    }
    QAction *action(const QString &menu, const QString &text) const
    {
        // Only menus whose title matches are searched, and the first action with the same text
        // wins. A miss returns nullptr, which most callers trigger without a check.
        for (QMenu *m : form->menus()) {
            if (m->title() != menu)
                continue;
            for (QAction *a : m->actions()) {
                if (a->text() == text)
                    return a;
            }
        }
        return nullptr;
    }
};
// The page with a mixer on slot 1 and a Duna device on slot 9 ready and followed by the rows;
// what both were sent is logged in order.
struct RowsPage
{
    Page page{"Version=Tzoba_1_0\r\nDEVICE_TYPE9=1\r\n"};
    QStringList sent;
    RowsPage()
    {
        // Force-connecting and stepping three ConnectionTick calls is how each test here brings a
        // device to ready. The same steps make IsDeviceActive true in dunaRowFollowsTheDevice.
        for (DeviceLink *d : {page.config->usedDevice(1), page.config->usedDevice(9)}) {
            d->setForceConn(true);
            for (int i = 0; i < 3; ++i)
                d->ConnectionTick();
            // Each sent string is logged as "tag:text", with the text read from sentString when
            // the callback runs. The log's order is the order of the sends across both devices.
            d->OnSentString.take(page.form.get(), [this, d](QObject *, int tag) {
                sent << QStringLiteral("%1:%2").arg(tag).arg(QString::fromLatin1(d->sentString()));
            });
        }
        // The hook is in place before Setup and AttachDevices, so the strings sent while attaching
        // are logged too.
        page.form->Setup();
        page.form->AttachDevices();
    }
    ~RowsPage()
    {
        // Tear-down is the reverse of set-up: the page detaches first, then the force-connection
        // is cleared on both slots. The devices themselves stay with config until Page is
        // destroyed.
        page.form->DetachDevices();
        for (int slot : {1, 9})
            page.config->usedDevice(slot)->setForceConn(false);
    }
};

} // namespace

void tst_TForm_play::setupWithoutPlaylist()
{
    ScriptedPrompts prompts;
    Page p;
    p.form->Setup();
    // With no "Current PlayList" stored, Setup leaves the page idle: nothing loaded, Play and the
    // track bar disabled, and an empty list.
    QCOMPARE(p.form->objectName(), u"Form_play");
    QCOMPARE(p.form->windowTitle(), u"Play");
    QCOMPARE(p.edit("EPlaySeq")->text(), u"No Sequence Loaded");
    QVERIFY(p.edit("EPlaySeq")->isReadOnly());
    QCOMPARE(p.edit("EPlayDur")->text(), u"NA");
    QVERIFY(!p.playButton()->isEnabled());
    QCOMPARE(p.playButton()->text(), u"Play");
    QVERIFY(!p.trackBar()->isEnabled());
    // A tick mark every 10 steps is one mark per second at ten steps a second.
    QCOMPARE(p.trackBar()->tickInterval(), 10);
    QCOMPARE(p.list()->count(), 0);
    QVERIFY(!p.child<QPushButton>("BStopAll_H")->isVisibleTo(p.form.get()));
    // One row per slot, named after the slot and empty while the slot is inactive.
    for (int n = 1; n <= 16; ++n) {
        QCOMPARE(p.child<QLineEdit>(QStringLiteral("name_kesh_%1").arg(n))->text(),
                 QStringLiteral("Device %1").arg(n));
        QCOMPARE(p.child<QLineEdit>(QStringLiteral("name_main_%1").arg(n))->text(), QString());
        QVERIFY(!p.child<QToolButton>(QStringLiteral("SBFreezeM%1").arg(n))->isEnabled());
        QVERIFY(!p.child<QToolButton>(QStringLiteral("SBStop_H%1").arg(n))->isEnabled());
        QVERIFY(p.child<QToolButton>(QStringLiteral("SBFreezeP%1").arg(n))->isCheckable());
    }
    // Renaming touches only the name field of slot 3; the other fifteen keep "Device n".
    p.form->renameSelector(3, QStringLiteral("Left wall"));
    QCOMPARE(p.child<QLineEdit>("name_kesh_3")->text(), u"Left wall");
    QVERIFY(prompts.errors.isEmpty());
    // Set-up applied and stored the remote defaults.
    QCOMPARE(p.params.GetShowParam("Play Enable Remote"), u"0");
    QCOMPARE(p.params.GetShowParam("Play Remote Port"), u"15000");
}

void tst_TForm_play::doubleClickLoadsAndUnloads()
{
    ScriptedPrompts prompts;
    Page p;
    p.setupTwo();
    // Rows are numbered from 1 in the list, while runner positions count from 0.
    QCOMPARE(p.lines(), (QStringList{"1  Intro   -   12s", "2  Finale   -   7s"}));
    QCOMPARE(p.edit("EPlaySeq")->text(), u"No Sequence Loaded");

    // Row 1 is the second entry, Finale, so the runner's loadedPosition reads 1.
    p.doubleClick(1);
    QCOMPARE(p.form->runner().loadedPosition(), 1);
    QCOMPARE(p.edit("EPlaySeq")->text(), u"Finale");
    QCOMPARE(p.edit("EPlayDur")->text(), u"7s");
    QVERIFY(p.playButton()->isEnabled());
    QVERIFY(p.trackBar()->isEnabled());
    // 7 s at ten steps a second gives a maximum of 70. The timeline has one more column, 71,
    // covering steps 0 to 70 inclusive.
    QCOMPARE(p.trackBar()->maximum(), 70);
    // The loaded row is marked by a red background.
    QCOMPARE(p.list()->item(1)->background().color(), QColor(Qt::red));
    QCOMPARE(p.form->findChild<PlayPanelTimeline *>()->columns(), 71);

    // Moving the track bar sets the runner's time.
    p.trackBar()->setValue(25);
    QCOMPARE(p.form->runner().time(), 25);

    // A double click on the loaded entry unloads it.
    p.doubleClick(1);
    QVERIFY(!p.form->runner().sequence());
    QCOMPARE(p.edit("EPlaySeq")->text(), u"No Sequence Loaded");
    QCOMPARE(p.edit("EPlayDur")->text(), u"NA");
    QVERIFY(!p.playButton()->isEnabled());
    QVERIFY(prompts.errors.isEmpty());
}

void tst_TForm_play::playButtonFollowsTheRunner()
{
    ScriptedPrompts prompts;
    Page p;
    p.setupTwo();
    // Loads Intro, row 0, so that Play becomes enabled.
    p.doubleClick(0);
    QTest::mouseClick(p.playButton(), Qt::LeftButton);
    QVERIFY(p.form->isPlaying());
    QCOMPARE(p.playButton()->text(), u"Stop");
    // The track bar is locked while playing and follows the runner: one tick moves it from 0 to 1.
    QVERIFY(!p.trackBar()->isEnabled());
    p.form->runner().tick();
    QCOMPARE(p.trackBar()->value(), 1);

    // Stop is a request: the button waits until the next tick completes it.
    QTest::mouseClick(p.playButton(), Qt::LeftButton);
    QVERIFY(!p.playButton()->isEnabled());
    p.form->runner().tick();
    QVERIFY(!p.form->isPlaying());
    QCOMPARE(p.playButton()->text(), u"Play");
    QVERIFY(p.playButton()->isEnabled());
    QVERIFY(p.trackBar()->isEnabled());

    // stopAndReset drops the sequence as Unload does.
    p.form->stopAndReset();
    QCOMPARE(p.edit("EPlaySeq")->text(), u"No Sequence Loaded");
    QVERIFY(!p.playButton()->isEnabled());
}

void tst_TForm_play::autoPlayNeedsAutoLoad_data()
{
    QTest::addColumn<bool>("autoLoad");
    QTest::newRow("auto load on") << true;
    QTest::newRow("auto load off") << false;
}

// Runs once with auto load left on and once with it turned off after all three boxes were ticked.
void tst_TForm_play::autoPlayNeedsAutoLoad()
{
    QFETCH(bool, autoLoad);
    Page p;
    auto *load = p.child<QCheckBox>("CBPlayAutoLoad");
    auto *play = p.child<QCheckBox>("CBPlayAutoPlay");
    auto *repeat = p.child<QCheckBox>("CBPlayRepeat");
    QCOMPARE(load->text(), u"Auto load");
    QCOMPARE(play->text(), u"Auto Play");
    QCOMPARE(repeat->text(), u"Repeat");
    QVERIFY(!play->isEnabled());
    load->setChecked(true);
    play->setChecked(true);
    repeat->setChecked(true);
    // Turning auto load off disables the Auto Play box but keeps its tick. So for "auto load off"
    // the runner reports autoLoad false while autoPlay and repeat both stay true.
    load->setChecked(autoLoad);
    QCOMPARE(play->isEnabled(), autoLoad);
    QCOMPARE(p.form->runner().autoLoad(), autoLoad);
    QVERIFY(p.form->runner().autoPlay());
    QVERIFY(p.form->runner().repeat());
}

void tst_TForm_play::remoteMenuStoresTheSetting_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("listening");
    QTest::newRow("enabled") << "Enabled"
                             << "Play Enable Remote"
                             << "1" << true;
    QTest::newRow("disabled") << "Disabled"
                              << "Play Enable Remote"
                              << "0" << false;
    QTest::newRow("OSC enabled") << "OSC Enabled"
                                 << "OSC Enable Remote"
                                 << "1" << true;
    QTest::newRow("OSC disabled") << "OSC Enabled"
                                  << "OSC Enable Remote"
                                  << "0" << false;
    QTest::newRow("web enabled") << "Web Remote Enabled"
                                 << "Web Enable Remote"
                                 << "1" << true;
    QTest::newRow("web disabled") << "Web Remote Enabled"
                                  << "Web Enable Remote"
                                  << "0" << false;
}

void tst_TForm_play::remoteMenuStoresTheSetting()
{
    QFETCH(QString, item);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(bool, listening);
    ScriptedPrompts prompts;
    // The OSC and Web items are single check boxes, while "Enabled" and "Disabled" are the two
    // choices of the TCP remote.
    const bool osc = !key.startsWith(u"Play"); // a check box of its own, as the web item
    // The stored value starts as the opposite of the expected one, so triggering the item must
    // change it. For row "disabled", the file starts with "Play Enable Remote=1" and must end with
    // "0".
    const QByteArray before = stored == u"1" ? "0" : "1";
    // Port 0: the system picks a free one, so the test never collides with a running server.
    Page p("Version=Tzoba_1_0\r\nPlay Remote Port=0\r\nOSC Remote Port=0\r\nWeb Remote Port=0\r\n" +
           key.toLatin1() + "=" + before + "\r\n");
    p.form->Setup();
    QAction *a = p.action("Remote", item);
    QVERIFY(a);
    // The two TCP items are a choice; the OSC item is one check box.
    QCOMPARE(a->isChecked(), osc && !listening);
    const int saves = p.saves;
    a->trigger();
    // After the trigger, a TCP choice is always checked, while a check box shows the new listening
    // state.
    QCOMPARE(a->isChecked(), !osc || listening);
    // The server is picked by key prefix: Web, then OSC, and anything else is the TCP server.
    const bool isListening = key.startsWith(u"Web")   ? p.form->webServer().isListening()
                             : key.startsWith(u"OSC") ? p.form->oscServer().isListening()
                                                      : p.form->server().isListening();
    QCOMPARE(isListening, listening);
    // The page says which remotes listen where: the TCP server on every network by default,
    // the OSC and web servers on this computer only.
    const QString remotes = p.form->findChild<QLabel *>("LRemotes")->text();
    const QString name = key.startsWith(u"Web") ? QStringLiteral("Web")
                         : osc                  ? QStringLiteral("OSC")
                                                : QStringLiteral("TCP");
    const QString address = name == u"TCP" ? QStringLiteral("0.0.0.0:") : QStringLiteral("127.0.0.1:");
    QVERIFY2(remotes.contains(listening ? name + u' ' + address : name + QStringLiteral(" off")),
             qPrintable(remotes));
    QVERIFY(p.saves > saves);
    // A fresh ShowParams reads the folder again, proving that the value reached the file and not
    // only memory.
    ShowParams onDisk(p.dir.path());
    onDisk.LoadShowParams();
    QCOMPARE(onDisk.GetShowParam(key), stored);
    QVERIFY(prompts.errors.isEmpty());
    // All three servers are switched off before the page is destroyed, whichever one the row
    // turned on.
    p.form->SetRemoteEnabled(false);
    p.form->SetOscEnabled(false);
    p.form->SetWebEnabled(false);
}

void tst_TForm_play::remoteConfigurationSetsThePort()
{
    ScriptedPrompts prompts;
    Page p;
    p.form->Setup();
    int shown = -1;
    QString addressBeforeToken;
    // The script runs when the settings dialog opens, and its return value stands in for the
    // dialog's result.
    prompts.dialogs.push_back([&](QDialog *d) {
        auto *dlg = qobject_cast<TRemoteSettingsDlg *>(d);
        shown = dlg->Port();
        dlg->findChild<QLineEdit *>("ETcpSrvPort")->setText("16001");
        dlg->findChild<QLineEdit *>("EOscSrvPort")->setText("9100");
        dlg->findChild<QLineEdit *>("ETcpBind")->setText("127.0.0.1");
        dlg->findChild<QLineEdit *>("EOscBind")->setText(" 0.0.0.0");
        addressBeforeToken = dlg->findChild<QLineEdit *>("EWebAddress")->text();
        dlg->findChild<QLineEdit *>("EWebSrvPort")->setText("8181");
        dlg->findChild<QLineEdit *>("EWebBind")->setText("stage.local");
        // The first OK is refused, adding exactly one error and leaving the dialog open. The
        // second OK, with an IP address, is accepted.
        dlg->BOkClick(); // refused: not an IP address
        dlg->findChild<QLineEdit *>("EWebBind")->setText("0.0.0.0");
        dlg->BOkClick();
        return int(QDialog::Accepted);
    });
    p.action("Remote", "Configuration")->trigger();
    // The dialog first shows the default port written by Setup, 15000.
    QCOMPARE(shown, 15000);
    QCOMPARE(p.form->server().port(), 16001);
    QCOMPARE(p.params.GetShowParam("Play Remote Port"), u"16001");
    QCOMPARE(p.form->oscServer().port(), 9100);
    QCOMPARE(p.params.GetShowParam("OSC Remote Port"), u"9100");
    // Not yet switched on: no token, so no address to show.
    QCOMPARE(addressBeforeToken, u"(made when the web remote is first enabled)");
    QCOMPARE(prompts.errors, QStringList{"Bind Address must be an IP address, such as 127.0.0.1 "
                                         "or 0.0.0.0: \"stage.local\" is not."});
    QCOMPARE(p.params.GetShowParam("Play Remote Bind"), u"127.0.0.1");
    QCOMPARE(p.params.GetShowParam("OSC Remote Bind"), u"0.0.0.0");
    QCOMPARE(p.form->webServer().port(), 8181);
    QCOMPARE(p.params.GetShowParam("Web Remote Port"), u"8181");
    QCOMPARE(p.params.GetShowParam("Web Remote Bind"), u"0.0.0.0");
    // Setting the web port and bind address does not start the web server; only enabling it does.
    QVERIFY(!p.form->webServer().isListening());

    // Once switched on, the dialog shows the page's address with the token, and "New Token"
    // shows a new one, which replaces it with OK and is forgotten with Cancel.
    p.form->webServer().setPort(0);
    p.form->webServer().setBindAddress(QStringLiteral("127.0.0.1"));
    p.form->SetWebEnabled(true);
    const QString token = p.form->webServer().token();
    QStringList shownAddresses;
    // The first dialog is cancelled and the second accepted, each after pressing "New Token". This
    // gives four addresses: the first pair from the cancelled dialog, the second from the accepted
    // one.
    for (auto answer : {QDialog::Rejected, QDialog::Accepted}) {
        prompts.dialogs.push_back([&, answer](QDialog *d) {
            auto *address = d->findChild<QLineEdit *>("EWebAddress");
            shownAddresses << address->text();
            d->findChild<QPushButton *>("BNewToken")->click();
            shownAddresses << address->text();
            if (answer == QDialog::Accepted)
                qobject_cast<TRemoteSettingsDlg *>(d)->BOkClick();
            return int(answer);
        });
        p.action("Remote", "Configuration")->trigger();
    }
    QCOMPARE(shownAddresses.size(), 4);
    QVERIFY(shownAddresses[0].endsWith("/?token=" + token));
    QCOMPARE(shownAddresses[0], p.form->webServer().pageAddress(token));
    QVERIFY(shownAddresses[1] != shownAddresses[0]);
    // The third address, shown as the second dialog opens, still carries the original token
    // because the first dialog was cancelled.
    QCOMPARE(shownAddresses[2], shownAddresses[0]); // cancelled: the token stayed
    QVERIFY(p.form->webServer().token() != token);
    QCOMPARE(shownAddresses[3], p.form->webServer().pageAddress()); // taken with OK

    // The stop-only token: none at first, made with OK, removed with OK.
    QStringList stopAddresses;
    // Two accepted dialogs in turn. The first makes a stop-only token and the second removes it,
    // so stopAddresses holds none, new, new (shown on reopening) and none.
    for (const char *button : {"BNewStopToken", "BNoStopToken"}) {
        prompts.dialogs.push_back([&, button](QDialog *d) {
            auto *address = d->findChild<QLineEdit *>("EWebStopAddress");
            stopAddresses << address->text();
            d->findChild<QPushButton *>(button)->click();
            stopAddresses << address->text();
            qobject_cast<TRemoteSettingsDlg *>(d)->BOkClick();
            return int(QDialog::Accepted);
        });
        p.action("Remote", "Configuration")->trigger();
        if (QByteArrayView(button) == "BNewStopToken") {
            QVERIFY(!p.form->webServer().stopToken().isEmpty());
            QCOMPARE(stopAddresses.back(),
                     p.form->webServer().pageAddress(p.form->webServer().stopToken()));
        }
    }
    QCOMPARE(stopAddresses.front(), u"(no stop-only token)");
    QCOMPARE(stopAddresses.at(2), stopAddresses.at(1));
    QCOMPARE(stopAddresses.back(), u"(no stop-only token)");
    QVERIFY(p.form->webServer().stopToken().isEmpty());
    p.form->SetWebEnabled(false);

    // The operator's extra origins: taken with OK, where the web server reads them; Cancel
    // keeps them.
    QStringList shownOrigins;
    // Accepted first, then cancelled. The second dialog opens showing what the first stored, and
    // its own text is dropped.
    for (auto answer : {QDialog::Accepted, QDialog::Rejected}) {
        prompts.dialogs.push_back([&, answer](QDialog *d) {
            auto *origins = d->findChild<QLineEdit *>("EWebOrigins");
            shownOrigins << origins->text();
            origins->setText(answer == QDialog::Accepted
                                 ? "http://tablet.local:8080 ,https://panel.local"
                                 : "http://other.local");
            if (answer == QDialog::Accepted)
                qobject_cast<TRemoteSettingsDlg *>(d)->BOkClick();
            return int(answer);
        });
        p.action("Remote", "Configuration")->trigger();
    }
    QCOMPARE(shownOrigins, QStringList({"", "http://tablet.local:8080, https://panel.local"}));
    QCOMPARE(p.params.GetShowParam("Web Remote Origins"),
             u"http://tablet.local:8080, https://panel.local");
    QCOMPARE(p.form->webServer().allowedOrigins(),
             QStringList({"http://tablet.local:8080", "https://panel.local"}));

    // Cancelled: nothing changes.
    p.action("Remote", "Configuration")->trigger();
    // With no script left, the dialog changes nothing, and the TCP port set earlier, 16001, stays.
    QCOMPARE(p.form->server().port(), 16001);
}

void tst_TForm_play::remoteRequestsReachTheRunner()
{
    ScriptedPrompts prompts;
    Page p;
    p.setupTwo();
    // Entries in PlayCommands count from 1, so entry 2 is list row 1, Finale.
    const PlayCommands &s = p.form->commands();
    QCOMPARE(s.EntryCount(), 2);
    // Before any load, LoadedEntry is empty rather than a number.
    QVERIFY(!s.LoadedEntry());
    s.OnSelectEntry(2);
    s.OnLoadEntry(2);
    QCOMPARE(p.list()->currentRow(), 1);
    QCOMPARE(p.edit("EPlaySeq")->text(), u"Finale");
    QCOMPARE(s.LoadedEntry(), std::optional<int>(2));
    s.OnPlay();
    QVERIFY(s.IsPlaying());
    QCOMPARE(p.playButton()->text(), u"Stop");
    // As with the button, OnStop only requests the stop; the next tick completes it.
    s.OnStop();
    p.form->runner().tick();
    QVERIFY(!s.IsPlaying());
    p.form->server().OnError(QStringLiteral("The address is in use"));
    p.form->oscServer().OnError(QStringLiteral("The address is in use"));
    // The TCP server's error is shown as given, while the OSC server's error gets an "OSC remote:
    // " prefix.
    QCOMPARE(prompts.errors,
             QStringList({"The address is in use", "OSC remote: The address is in use"}));
}

void tst_TForm_play::webRemoteFollowsAndRunsThePage()
{
    ScriptedPrompts prompts;
    // Port 0 gives a free port, so the socket connects to listeningPort rather than a fixed
    // number.
    Page p("Version=Tzoba_1_0\r\nWeb Remote Port=0\r\n");
    p.setupTwo();
    p.form->SetWebEnabled(true);
    QVERIFY(p.form->webServer().isListening());

    QWebSocket socket;
    QList<QJsonObject> messages;
    connect(&socket, &QWebSocket::textMessageReceived, &socket, [&](const QString &text) {
        messages << QJsonDocument::fromJson(text.toUtf8()).object();
    });
    // The socket authenticates with the page's token in the query string of the /ws path.
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?token=%2")
                         .arg(p.form->webServer().listeningPort())
                         .arg(p.form->webServer().token())));
    // The latest value of a member the program has sent (replies come after the state).
    const auto latest = [&messages](const char *key) {
        for (auto m = messages.crbegin(); m != messages.crend(); ++m) {
            if (m->contains(QLatin1StringView(key)))
                return m->value(QLatin1StringView(key));
        }
        return QJsonValue(QJsonValue::Undefined);
    };
    // On connecting, the client gets a "hello" message and then one message with the whole state.
    QTRY_COMPARE(messages.size(), 2);
    QCOMPARE(messages[0].value("type"), QJsonValue("hello"));
    const QJsonObject whole = messages[1];
    QCOMPARE(whole.value("playlist").toArray().size(), 2);
    QCOMPARE(whole.value("playlist").toArray().at(1).toObject(),
             (QJsonObject{{"name", "Finale"}, {"duration", 7}}));
    QCOMPARE(whole.value("loaded"), QJsonValue(QJsonValue::Null));
    // The device list is empty because no slot is in use in this folder.
    QCOMPARE(whole.value("devices").toArray().size(), 0); // no slot in use
    QCOMPARE(whole.value("rights"), QJsonValue("control"));
    QCOMPARE(whole.value("options").toObject().value("autoLoad"), QJsonValue(false));
    // The page's options reach the client as the operator ticks them.
    p.form->findChild<QCheckBox *>("CBPlayRepeat")->setChecked(true);
    QTRY_VERIFY(latest("options").toObject().value("repeat") == QJsonValue(true));

    socket.sendTextMessage(R"({"cmd":"load","entry":2})");
    QTRY_VERIFY(p.edit("EPlaySeq")->text() == u"Finale");
    QTRY_VERIFY(latest("loaded") == QJsonValue(2));
    QCOMPARE(latest("sequence"), QJsonValue("Finale"));
    QCOMPARE(latest("duration"), QJsonValue(7));

    socket.sendTextMessage(R"({"cmd":"play"})");
    QTRY_VERIFY(p.form->isPlaying());
    QTRY_VERIFY(latest("playing") == QJsonValue(1));
    // 15 runner ticks are 1.5 s. The web server's own tick is also stepped by hand before the
    // elapsed value is expected on the client.
    for (int i = 0; i < 15; ++i)
        p.form->runner().tick();
    p.form->webServer().tick();
    QTRY_VERIFY(latest("elapsed") == QJsonValue(1.5));

    socket.sendTextMessage(R"({"cmd":"stop"})");
    // The stop command only sets the request; the tick after it ends playback.
    QTRY_VERIFY(p.form->runner().stopRequested());
    p.form->runner().tick(); // the stop completes on the runner's next step
    QVERIFY(!p.form->isPlaying());
    QTRY_VERIFY(latest("playing") == QJsonValue(0));
    // The page's own playlist change reaches the client too.
    p.form->RemoveSequence();
    QTRY_VERIFY(latest("playlist").toArray().size() == 1);
    QVERIFY(prompts.errors.isEmpty());
    p.form->SetWebEnabled(false);
}

void tst_TForm_play::failingEntriesAreReported_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("message");
    // The playlist is accepted but its missing first file is refused, so one entry remains and the
    // error names the missing sequence file.
    QTest::newRow("missing sequence")
        << QByteArray("Tzoba_1_0") << 1 << " Not a valid sequence file";
    // The whole playlist is refused for its version, so no entries remain and the error names the
    // playlist file.
    QTest::newRow("wrong playlist version")
        << QByteArray("Tzoba_2_0") << 0 << " Not a valid PlayList file";
}

void tst_TForm_play::failingEntriesAreReported()
{
    QFETCH(QByteArray, version);
    QFETCH(int, entries);
    QFETCH(QString, message);
    ScriptedPrompts prompts;
    Page p;
    const QString missing = p.path("gone.seq");
    QString list = p.writePlaylist({missing, p.writeSequence("Intro", 12)});
    QFile f(list);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the version text is swapped, so both rows share the same two lines of entries.
    QByteArray text = f.readAll().replace("Tzoba_1_0", version);
    f.close();
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();

    p.params.StoreShowParam("Current PlayList", list);
    p.form->Setup();
    // The message begins with a space and follows the path, for example "<folder>/gone.seq Not a
    // valid sequence file".
    const QString expected = (entries ? missing : list) + message;
    QCOMPARE(prompts.errors, QStringList{expected});
    QCOMPARE(p.list()->count(), entries);

    // Save PlayList writes over an accepted file; a refused one is not the current file, so
    // the save asks for a name (cancelled here) and the refused file stays as it was.
    p.action("Files", "Save PlayList")->trigger();
    // An accepted playlist is saved to its own file without a dialog. A refused one triggers one
    // save-name request, which the scripted prompts cancel here.
    QCOMPARE(prompts.saveSuffixes.size(), entries ? 0 : 1);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // An accepted save rewrites the file with its single remaining entry, so "nbr sequence=2" is
    // gone. The refused file still has it.
    QCOMPARE(f.readAll().contains("nbr sequence=2"), !entries);
}

void tst_TForm_play::addAndRemoveSequences()
{
    ScriptedPrompts prompts;
    Page p;
    p.form->Setup();
    const QString bad = p.path("bad.seq");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("nothing here\r\n");
    f.close();
    // One queued name is used for each click. The second click's file is unreadable, so only Intro
    // and Finale are added.
    prompts.fileNames = {p.writeSequence("Intro", 12), bad, p.writeSequence("Finale", 7)};
    auto *add = p.child<QPushButton>("BAddSeq");
    QCOMPARE(add->text(), u"Add Sequence");
    for (int i = 0; i < 3; ++i)
        add->click();
    QCOMPARE(prompts.errors, QStringList{bad + " Not a valid sequence file"});
    QCOMPARE(p.lines(), (QStringList{"1  Intro   -   12s", "2  Finale   -   7s"}));
    // The queue is empty now, so the open dialog counts as cancelled and nothing is added.
    add->click(); // cancelled dialog
    QCOMPARE(p.list()->count(), 2);

    // Removing the loaded entry unloads it first; the last entry stays selected.
    p.doubleClick(1);
    QCOMPARE(p.edit("EPlaySeq")->text(), u"Finale");
    p.child<QPushButton>("BRemoveSeq")->click();
    QVERIFY(!p.form->runner().sequence());
    QCOMPARE(p.edit("EPlaySeq")->text(), u"No Sequence Loaded");
    QCOMPARE(p.lines(), QStringList{"1  Intro   -   12s"});
    QCOMPARE(p.list()->currentRow(), 0);
}

void tst_TForm_play::keysLoadPlayAndDelete()
{
    ScriptedPrompts prompts;
    Page p;
    p.setupTwo();
    p.list()->setCurrentRow(1);
    // Return on the current row loads that entry and starts it playing at once.
    QTest::keyClick(p.list(), Qt::Key_Return);
    QCOMPARE(p.form->runner().loadedPosition(), 1);
    QVERIFY(p.form->isPlaying());
    // Del removes the selected entry, also while another one plays.
    p.list()->setCurrentRow(0);
    // Deleting row 0 while Finale is loaded at row 1 shifts Finale to row 0, and the loaded
    // position follows it from 1 to 0.
    QTest::keyClick(p.list(), Qt::Key_Delete);
    QCOMPARE(p.lines(), QStringList{"1  Finale   -   7s"});
    QCOMPARE(p.form->runner().loadedPosition(), 0);
}

void tst_TForm_play::dragMovesAnEntry()
{
    ScriptedPrompts prompts;
    Page p;
    p.setupThree();
    p.doubleClick(0); // A loaded
    QListWidget *l = p.list();
    // Pressing on A and releasing over C moves A to the end, and B and C move up.
    QTest::mousePress(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
    QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(2)).center());
    QCOMPARE(p.lines(), (QStringList{"1  B   -   2s", "2  C   -   3s", "3  A   -   1s"}));
    // The loaded entry is followed through the move, from position 0 to position 2, and stays
    // loaded.
    QCOMPARE(p.form->runner().loadedPosition(), 2);
    QCOMPARE(p.edit("EPlaySeq")->text(), u"A");
}

// A sequence saved by the editor replaces every entry of its file in place, the loaded copy is
// unloaded first, and the replaced entry becomes the selected one.
void tst_TForm_play::savedSequenceReplacesItsEntries()
{
    ScriptedPrompts prompts;
    Page p;
    p.setupThree();
    p.doubleClick(1); // B loaded
    // Row 0 is made current so the check below shows that the selection moves to the replaced
    // entry.
    p.list()->setCurrentRow(0);
    TSequence saved;
    saved.setName(QStringLiteral("B"));
    saved.setDuration(9);
    saved.setFileName(p.path(QStringLiteral("B.seq")));
    // The sequence is handed over in memory and is not saved to disk. The new duration, 9 s,
    // replaces B's 2 s in the list and in the playlist items.
    p.form->sequenceSaved(saved);
    QCOMPARE(p.lines(), (QStringList{"1  A   -   1s", "2  B   -   9s", "3  C   -   3s"}));
    QVERIFY(!p.form->runner().sequence());
    QCOMPARE(p.list()->currentRow(), 1);
    QCOMPARE(p.form->playlist().Items(1)->Duration(), 9);
}

void tst_TForm_play::loadAndSavePlaylistDialogs()
{
    ScriptedPrompts prompts;
    Page p;
    p.form->Setup();
    const QString list = p.writePlaylist({p.writeSequence("Intro", 12)}, "other.hpl");
    // The dialog answers without an extension; ".hpl" is added, matching the file written as
    // other.hpl.
    prompts.fileNames = {p.path("other")}; // the default extension is added
    p.child<QPushButton>("BLoadPlayList")->click();
    QCOMPARE(p.lines(), QStringList{"1  Intro   -   12s"});
    QCOMPARE(p.params.GetShowParam("Current PlayList"), list);

    prompts.fileNames = {p.path("copy")};
    p.child<QPushButton>("BSavePlayList")->click();
    // The save likewise adds ".hpl" and makes copy.hpl the current playlist.
    QVERIFY(QFile::exists(p.path("copy.hpl")));
    QCOMPARE(p.params.GetShowParam("Current PlayList"), p.path("copy.hpl"));

    // The menu's Save PlayList saves to the current file without asking.
    QVERIFY(QFile::remove(p.path("copy.hpl")));
    p.action("Files", "Save PlayList")->trigger();
    QVERIFY(QFile::exists(p.path("copy.hpl")));
    QVERIFY(prompts.fileNames.empty());
    QVERIFY(prompts.errors.isEmpty());

    // A refused playlist leaves the list and its file current: Save PlayList writes there.
    QFile refused(p.path("refused.hpl"));
    QVERIFY(refused.open(QIODevice::WriteOnly));
    refused.write("Version=Tzoba_2_0\r\nnbr sequence=1\r\nSequence File 1=x.seq\r\n");
    refused.close();
    prompts.fileNames = {refused.fileName()};
    p.child<QPushButton>("BLoadPlayList")->click();
    QCOMPARE(prompts.errors, QStringList{refused.fileName() + " Not a valid PlayList file"});
    QVERIFY(QFile::remove(p.path("copy.hpl")));
    p.action("Files", "Save PlayList")->trigger();
    QVERIFY(QFile::exists(p.path("copy.hpl")));
    QVERIFY(refused.open(QIODevice::ReadOnly));
    QVERIFY(refused.readAll().startsWith("Version=Tzoba_2_0"));
    QCOMPARE(p.params.GetShowParam("Current PlayList"), p.path("copy.hpl"));
}

void tst_TForm_play::dunaRowFollowsTheDevice()
{
    ScriptedPrompts prompts;
    // The DEVICE_TYPE9=1 line puts a Duna device on slot 9, which config returns through
    // DunaDevice.
    Page p("Version=Tzoba_1_0\r\nDEVICE_TYPE9=1\r\n");
    TDuna_d *duna = p.config->DunaDevice(9);
    duna->setForceConn(true);
    for (int i = 0; i < 3; ++i)
        duna->ConnectionTick();
    QVERIFY(p.config->IsDeviceActive(9));
    p.form->AttachDevices();
    // Three status lines fill the row's main, preview and effect fields with "Black", "Input 3"
    // and "Fading".
    duna->receive("CH0\r\nch3\r\nEFFO1\r\n");
    QCOMPARE(p.child<QLineEdit>("name_main_9")->text(), u"Black");
    QCOMPARE(p.child<QLineEdit>("name_prev_9")->text(), u"Input 3");
    QCOMPARE(p.child<QLineEdit>("name_effect_9")->text(), u"Fading");
    QVERIFY(p.child<QToolButton>("SBFreezeM9")->isEnabled());
    QVERIFY(!p.child<QToolButton>("SBFreezeP9")->isEnabled()); // Rivo only
    QVERIFY(!p.child<QToolButton>("SBStop_H9")->isEnabled());

    // A holding title: both stop buttons and "Stop All Holdings" come up.
    duna->receive("TITA1\r\n");
    QVERIFY(p.child<QToolButton>("SBStop_H9")->isEnabled());
    QVERIFY(p.child<QToolButton>("SBStop_H_Seq9")->isEnabled());
    QVERIFY(p.child<QPushButton>("BStopAll_H")->isVisibleTo(p.form.get()));
    QVERIFY(p.child<QLineEdit>("name_take_9")->property("taking").toBool());
    duna->receive("TITA0\r\n");
    QVERIFY(!p.child<QPushButton>("BStopAll_H")->isVisibleTo(p.form.get()));
    p.form->DetachDevices();
    duna->setForceConn(false);
}

void tst_TForm_play::timelineFollowsTheTime()
{
    ScriptedPrompts prompts;
    Page p;
    p.setupTwo();
    // The page is shown at a fixed size so that the layout gives the timeline a real width.
    p.form->resize(1000, 720);
    p.form->show();
    // The timeline's page is shown, so that it has its real width.
    p.child<QTabWidget>("PageControl")->setCurrentIndex(1);
    auto *timeline = p.form->findChild<PlayPanelTimeline *>("DrawGridSeqPlay");
    QVERIFY(timeline);
    // With nothing loaded the grid has 70 columns; Intro's 12 s gives 121, which is 120 steps plus
    // one.
    QCOMPARE(timeline->columns(), 70); // idle grid
    p.doubleClick(0);
    QCOMPARE(timeline->columns(), 121);
    const int visible = timeline->visibleColumns();
    // Fewer than 100 visible columns means the 121-column grid must scroll, which the checks below
    // rely on.
    QVERIFY2(visible < 100, qPrintable(QString::number(visible)));

    // Leaving the view on the right starts it 5 columns before the time...
    p.trackBar()->setValue(100);
    QCOMPARE(timeline->time(), 100);
    // A time of 100 puts the first column at 95, unless that is past the last allowed first
    // column.
    QCOMPARE(timeline->firstColumn(), qMin(95, timeline->lastFirstColumn()));
    // ...and going back left of it ends it 5 columns after, never below column 0.
    p.trackBar()->setValue(0);
    QCOMPARE(timeline->firstColumn(), 0);
    QCOMPARE(p.form->findChild<QScrollBar *>("SeqPlayScroll")->value(), 0);
}

// The unattended start: the playlist opens at once, the entry is loaded and played only once
// every slot with a connection is ready.
void tst_TForm_play::showStartsOnceTheDevicesAreReady()
{
    ScriptedPrompts prompts;
    // The server is opened on a free local port and then closed, so connections to that port are
    // refused.
    QTcpServer closed; // a port that refuses: the device cannot connect by itself
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QByteArray port = QByteArray::number(closed.serverPort());
    closed.close();
    // Slot 9 is a TCP device aimed at the refused port, so it cannot become ready until the test
    // forces it.
    Page p("Version=Tzoba_1_0\r\nDEVICE_TYPE9=1\r\nCON_TYPE9=TCP\r\nREMOTE_IP9=127.0.0.1\r\n"
           "REMOTE_PORT9=" + port + "\r\n");
    const QString playlist = p.writePlaylist({p.writeSequence("Intro", 12), p.writeSequence("Finale", 7)});
    p.form->Setup();
    p.form->AttachDevices();
    // Entry 2 counts from 1, so it is Finale, as the check after the device is ready shows.
    p.form->startShow(playlist, 2, true);
    QCOMPARE(p.lines().size(), 2);
    QVERIFY(p.form->showStartPending());
    // After three poll periods with slot 9 unready, the start is still pending and nothing is
    // loaded.
    QTest::qWait(3 * TForm_play::ShowStartPoll);
    QCOMPARE(p.edit("EPlaySeq")->text(), u"No Sequence Loaded");

    TDuna_d *duna = p.config->DunaDevice(9);
    duna->setForceConn(true);
    for (int i = 0; i < 3; ++i)
        duna->ConnectionTick();
    QVERIFY(duna->Ready());
    // Once the device is ready, the next poll loads Finale and starts it playing.
    QTRY_VERIFY(!p.form->showStartPending());
    QCOMPARE(p.edit("EPlaySeq")->text(), u"Finale");
    QVERIFY(p.form->isPlaying());
    QVERIFY(prompts.errors.isEmpty());
    p.form->stopAndReset();
    p.form->DetachDevices();
    duna->setForceConn(false);
}

void tst_TForm_play::showStartRefusesWhatItCannotDo_data()
{
    QTest::addColumn<QString>("file"); // in the page's folder
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("error");
    // The playlist has 2 entries, so entry 3 is refused with a message naming both numbers.
    QTest::newRow("no such entry") << "show.hpl" << 3 << "has no entry 3 (it has 2)";
    // A sequence file given as a playlist cannot be opened as one.
    QTest::newRow("not a playlist") << "Intro.seq" << 1 << "cannot be opened";
}

void tst_TForm_play::showStartRefusesWhatItCannotDo()
{
    QFETCH(QString, file);
    QFETCH(int, entry);
    QFETCH(QString, error);
    ScriptedPrompts prompts;
    Page p;
    // Writes show.hpl without storing it as the current playlist, so startShow must open it by
    // path.
    p.writePlaylist({p.writeSequence("Intro", 12), p.writeSequence("Finale", 7)});
    p.form->Setup();
    p.form->startShow(p.path(file), entry, true);
    QVERIFY(!p.form->showStartPending());
    QVERIFY(!p.form->isPlaying());
    QVERIFY(!prompts.errors.isEmpty());
    // The last error must quote the path in double quotes and contain the row's phrase.
    QVERIFY2(prompts.errors.last().contains(u'"' + p.path(file) + u'"') &&
                 prompts.errors.last().contains(error),
             qPrintable(prompts.errors.join(u'|')));
}

// The freeze buttons of the rows, and every other checkable button of the page, write what a
// click writes when the accessibility interface toggles them.
void tst_TForm_play::rowButtonsActAlikeThroughAccessibility()
{
    ScriptedPrompts prompts;
    // verify is given a maker of a fresh RowsPage, the play page's widget within it, and a reader
    // for its log of sent strings.
    AccessibleToggles::verify<RowsPage>(
        {[] { return std::make_unique<RowsPage>(); },
         [](RowsPage &p) { return static_cast<QWidget *>(p.page.form.get()); },
         [](RowsPage &p) { return p.sent; }},
        3);
}

// "Keep playing when a device drops" is kept in the show's parameter file. A mixer that never
// confirms its cut: kept playing, the row says late; otherwise the page names the device that
// holds the show, and "Release" lets it go on.
void tst_TForm_play::keepPlayingOption_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("on");
    // An empty value adds no line to the file, so the option reads as off.
    QTest::newRow("off by default") << QByteArray() << false;
    QTest::newRow("on") << QByteArray("Keep Playing When A Device Drops=1\r\n") << true;
}

void tst_TForm_play::keepPlayingOption()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, on);
    ScriptedPrompts prompts;
    Page p("Version=Tzoba_1_0\r\n" + stored);
    TSequence seq;
    seq.setName(QStringLiteral("Cue"));
    seq.setDuration(10);
    // A cut on device 1 to preview channel 1, lasting the sequence's whole 10 s, gives the runner
    // a take that the mixer must confirm.
    auto *cut = new TEffect;
    cut->setDevice(1);
    cut->setEffectKind(Effects::Cut);
    cut->setPreviewChannel(1);
    cut->setStartTime(0);
    cut->setDuration(10);
    seq.Effects().Add(cut);
    seq.setFileName(p.path(QStringLiteral("cue.seq")));
    QVERIFY(seq.SaveToFile());
    p.params.StoreShowParam(QStringLiteral("Current PlayList"), p.writePlaylist({seq.FileName()}));
    p.form->Setup();
    auto *box = p.child<QCheckBox>("CBPlayKeepPlaying");
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Keep playing when a device drops"));
    QCOMPARE(box->isChecked(), on);
    QCOMPARE(p.form->keepPlaying(), on);

    // Slot 1 has no DEVICE_TYPE line, and config returns a Rivo device there.
    TRivo_d *rivo = p.config->RivoDevice(1);
    rivo->setForceConn(true);
    for (int i = 0; i < 3; ++i)
        rivo->ConnectionTick();
    QVERIFY(p.config->IsDeviceActive(1));
    p.form->AttachDevices();
    rivo->receive("CH2\r\nch1\r\nTKEV1\r\n");
    // loadEntry counts from 0, so entry 0 is the only one, Cue.
    QVERIFY(p.form->runner().loadEntry(0));
    p.form->runner().tick(); // armed
    p.form->runner().play(false);
    // The take is sent at this tick, and with no confirmation from the mixer slot 1 stays in
    // TakeSent.
    p.form->runner().tick(); // taken; the mixer says nothing
    QCOMPARE(p.form->runner().slotState(1), int(SequenceRunner::TakeSent));
    // The loop runs 11 + ConfirmMargin ticks in all, taking time past the margin the runner allows
    // for the confirmation.
    for (int i = 0; i <= 10 + SequenceRunner::ConfirmMargin; ++i)
        p.form->runner().tick();
    auto *held = p.child<QLabel>("LPlayHeld");
    auto *release = p.child<QPushButton>("BPlayRelease");
    if (on) {
        QVERIFY(!held->isVisibleTo(p.form.get()));
        QVERIFY(p.child<QLineEdit>("name_effect_1")->text().endsWith(QStringLiteral(" (late)")));
    } else {
        QVERIFY(held->isVisibleTo(p.form.get()));
        QCOMPARE(held->text(),
                 QStringLiteral("Device 1 holds the show: its confirmation has not come"));
        QCOMPARE(release->text(), QStringLiteral("Release"));
        // Releasing hides the notice and moves slot 1 out of TakeSent.
        release->click();
        QVERIFY(!held->isVisibleTo(p.form.get()));
        QVERIFY(p.form->runner().slotState(1) != SequenceRunner::TakeSent);
    }

    // The box is stored at once.
    box->click();
    ShowParams reread(p.dir.path());
    reread.LoadShowParams();
    QCOMPARE(reread.KeepPlayingOnDrop(), !on);
    QCOMPARE(p.form->keepPlaying(), !on);
    p.form->DetachDevices();
    rivo->setForceConn(false);
}

// QTEST_MAIN supplies main(), creates the application object and runs every private slot in order.
// The .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_TForm_play)
#include "tst_tform_play.moc"
