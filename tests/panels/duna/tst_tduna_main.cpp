#include "AccessibleToggles.h"
#include "ScriptedPrompts.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/config/TPanelConfig.h"
#include "panels/duna/TDuna_main.h"
#include "show/ShowParams.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Duna;

// The Duna-range panel over two Duna devices of the configuration page (slots 1 and 2). The
// devices are connected by force without a transport: reports are fed to the drivers, and the
// commands they send are logged.
class tst_TDuna_main : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true); // the recent files go to a test location
        QCoreApplication::setOrganizationName(QStringLiteral("scenora-tests"));
    }
    void selectionHandsTheDevicesBack();
    void connectionAndModel_data();
    void connectionAndModel();
    void inputBarAsksAndShowsWhatTheDevicesHold();
    void effectsFollowTheModel();
    void disagreementFramesTheInputBar();
    void keyLocking();
    void confirmations_data();
    void confirmations();
    void renameAsksAgainUntilTheLabelFits();
    void labelsSurviveTheProgramsEnd();
    void userFileIsKeptUnlessRead_data();
    void userFileIsKeptUnlessRead();
    void openedFilesAreListedAsRecent();
    void statusPage();
    void anyReportedValueIsShownSafely();
    void checkableButtonsActAlikeThroughAccessibility();
    void ampersandInALabelShowsAsTyped();
    void pagesNotOfferedAreGoneForAccessibilityToo();
};

namespace {

QByteArray report(Register reg, quint32 value)
{
    return QByteArray(Registers[reg].mnemonic) + QByteArray::number(value) + "\r\n";
}

QString command(Register reg, quint32 value)
{
    return QString::number(value) + QLatin1String(Registers[reg].code);
}

struct Panel
{
    QTemporaryDir dir;
    ShowParams params{dir.path()};
    ScriptedPrompts prompts;
    std::unique_ptr<TForm_Configuration> config;
    std::unique_ptr<TDuna_main> panel;
    QStringList sent; // "slot:command"

    Panel()
    {
        QFile f(params.filePath());
        if (f.open(QIODevice::WriteOnly))
            f.write("Version=Tzoba_1_0\r\n");
        f.close();
        params.OpenShowParams();
        config = std::make_unique<TForm_Configuration>(params, [this] { params.SaveShowParams(); });
        config->InitDevices();
        panel = std::make_unique<TDuna_main>(*config, dir.path());
        config->hooks().setSelectorFamily = [this](int slot, ConfigurationHooks::Family family) {
            panel->selection().setSelectorAvailable(slot, family == ConfigurationHooks::Duna);
        };
        for (int slot : {1, 2}) {
            config->PanelConfig()->setDeviceType(slot, TForm_Configuration::Duna);
            config->DeviceTypeChange(slot);
            TDuna_d *d = device(slot);
            d->setForceConn(true);
            for (int i = 0; i < 3; ++i)
                d->ConnectionTick();
            d->receive(report(DEV, 23)); // identified, as a device is before it is ready
        }
        panel->setUpdatesActive(true);
        panel->MultiDuna_d().OnSentString.take(this, [this](QObject *sender, int tag) {
            sent << QStringLiteral("%1:%2").arg(tag).arg(
                        QString::fromLatin1(static_cast<DeviceLink *>(sender)->sentString()));
        });
    }
    ~Panel()
    {
        panel.reset();
        for (int slot : {1, 2})
            device(slot)->setForceConn(false);
    }
    TDuna_d *device(int slot) const { return config->DunaDevice(slot); }
    void selectBoth()
    {
        panel->selection().setSelected(1, true);
        panel->selection().setSelected(2, true);
        feed(report(PCHAN, 0) + report(PENA, 1)); // every input in use
        sent.clear();
    }
    void feed(const QByteArray &text)
    {
        device(1)->receive(text);
        device(2)->receive(text);
    }
    // The commands the first device received (the second gets the same through the aggregator).
    QStringList first() const
    {
        QStringList out;
        for (const QString &line : sent) {
            if (line.startsWith(QLatin1String("1:")))
                out << line.mid(2);
        }
        return out;
    }
    QAction *action(const QString &name) const { return panel->action(name); }
};

} // namespace

void tst_TDuna_main::selectionHandsTheDevicesBack()
{
    Panel p;
    DeviceSelection &selection = p.panel->selection();
    QVERIFY(selection.selector(1)->isEnabled());
    QVERIFY(!selection.selector(3)->isEnabled()); // no device there
    QCOMPARE(selection.selector(1)->text(), u"Duna 1"_qs);
    selection.SelectAll();
    QCOMPARE(p.panel->MultiDuna_d().count(), 2);
    QVERIFY(p.device(1)->OnReady.isHeldBy(&p.panel->MultiDuna_d()));
    selection.setSelected(1, false);
    QCOMPARE(p.panel->MultiDuna_d().count(), 1);
    QVERIFY(p.device(1)->OnReady.isHeldBy(p.config.get()));
    QVERIFY(p.device(1)->onChange(VERI).isHeldBy(p.config.get()));
    QVERIFY(!p.device(1)->onChange(ICHM));
}

void tst_TDuna_main::connectionAndModel_data()
{
    QTest::addColumn<QList<quint32>>("codes"); // reported one after the other
    QTest::addColumn<QString>("connection");
    QTest::addColumn<int>("inputsShown");
    QTest::addColumn<bool>("blinking");
    const QString connected = u"    Device connected"_qs;
    QTest::newRow("Duna-Zan") << QList<quint32>{23} << connected << 8 << false;
    QTest::newRow("Duna-Bex hides inputs 5..8") << QList<quint32>{26} << connected << 4 << false;
    QTest::newRow("Duna-Tir after a Duna-Bex") << QList<quint32>{26, 21} << connected << 8 << false;
    QTest::newRow("code 24 keeps the layout") << QList<quint32>{26, 24} << connected << 4 << false;
    QTest::newRow("unknown code") << QList<quint32>{27} << u"Device NOT connected"_qs << 8 << true;
}

void tst_TDuna_main::connectionAndModel()
{
    QFETCH(QList<quint32>, codes);
    QFETCH(QString, connection);
    QFETCH(int, inputsShown);
    QFETCH(bool, blinking);
    Panel p;
    p.panel->show();
    p.selectBoth();
    for (quint32 code : codes)
        p.feed(report(DEV, code));
    QCOMPARE(p.panel->connectionText(), connection);
    int shown = 0;
    for (int n = 1; n <= TDuna_main::InputCount; ++n)
        shown += p.panel->inputButton(n)->isVisible() ? 1 : 0;
    QCOMPARE(shown, inputsShown);
    QCOMPARE(p.action(u"Duna_Input5"_qs)->isVisible(), inputsShown == 8);
    QCOMPARE(p.panel->timerRunning(), blinking);
}

void tst_TDuna_main::inputBarAsksAndShowsWhatTheDevicesHold()
{
    Panel p;
    p.selectBoth();
    p.panel->inputButton(3)->click();
    QCOMPARE(p.first(), QStringList{command(ICHP, 3)});
    QVERIFY(!p.panel->inputButton(3)->isChecked()); // the devices have not switched yet
    p.feed(report(ICHM, 3));
    QVERIFY(p.panel->inputButton(3)->isChecked());
    QVERIFY(!p.panel->inputButton(1)->isChecked());
    p.feed(report(TITA, 1) + report(REFSTA, 10));
    QVERIFY(p.panel->inputButton(8)->isChecked()); // a title held on the seamless input
    p.feed(report(PCHAN, 4) + report(PENA, 0));
    QVERIFY(!p.panel->inputButton(4)->isEnabled()); // an unused input cannot be chosen
    QVERIFY(p.panel->inputButton(5)->isEnabled());
}

// The Effects page and the effect bar exist for the models with effects; the fade choice and
// the Controls menu's clean cut for every model.
void tst_TDuna_main::effectsFollowTheModel()
{
    Panel p;
    p.panel->show();
    p.selectBoth();
    QTabWidget *tabs = p.panel->tabs();
    auto effectsTab = [&] {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == u"Effects")
                return tabs->isTabVisible(i);
        }
        return false;
    };
    p.feed(report(DEV, 22) + report(EFFAV, 1)); // Duna-Sol: effects
    QVERIFY(effectsTab());
    p.feed(report(DEV, 18)); // Duna-Mek: none
    QVERIFY(!effectsTab());
    QMenu *transition = p.panel->findChild<QMenu *>(u"Duna_Transition"_qs);
    QVERIFY(transition);
    QStringList entries;
    QMenu *cleanCut = nullptr;
    for (QAction *a : transition->actions()) {
        entries << a->text();
        if (a->menu())
            cleanCut = a->menu();
    }
    QCOMPARE(entries, (QStringList{u"Fade Color"_qs, u"Clean Cut"_qs}));
    QVERIFY(cleanCut);
    QAction *any = nullptr;
    for (QAction *a : cleanCut->actions()) {
        if (a->objectName() == u"Action_LFADE_4")
            any = a;
    }
    QVERIFY(any);
    p.sent.clear();
    any->trigger();
    QCOMPARE(p.first(), QStringList{command(LFADE, 4)});
}

void tst_TDuna_main::disagreementFramesTheInputBar()
{
    Panel p;
    p.selectBoth();
    auto *bar = p.panel->findChild<QFrame *>(u"Panel_inputs"_qs);
    QVERIFY(bar);
    p.device(1)->receive(report(ICHM, 2));
    p.device(2)->receive(report(ICHM, 5));
    QTRY_VERIFY(bar->property("differs").toBool());
    p.device(2)->receive(report(ICHM, 2));
    QTRY_VERIFY(!bar->property("differs").toBool());
    // With one device there is nothing to disagree with.
    p.device(2)->receive(report(ICHM, 7));
    p.panel->selection().setSelected(2, false);
    QTRY_VERIFY(!bar->property("differs").toBool());
}

void tst_TDuna_main::keyLocking()
{
    Panel p;
    p.selectBoth();
    p.feed(report(LOCK, 1));
    QVERIFY(p.action(u"Duna_LockMenus"_qs)->isChecked());
    QVERIFY(!p.action(u"Duna_LockInput"_qs)->isChecked());
    QVERIFY(!p.action(u"Duna_LockAll"_qs)->isChecked());
    p.action(u"Duna_LockAll"_qs)->trigger();
    p.feed(report(LOCK, 3));
    p.action(u"Duna_LockAll"_qs)->trigger();
    p.action(u"Duna_LockInput"_qs)->trigger(); // LOCK still 3 on the devices: 3 xor 2
    QCOMPARE(p.first(), (QStringList{command(LOCK, 3), command(LOCK, 0), command(LOCK, 1)}));
}

void tst_TDuna_main::confirmations_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("erase, cancelled") << u"Duna_EraseAll"_qs << false
                                      << u"Are you sure you want erase all memories ?"_qs
                                      << QStringList{};
    QTest::newRow("erase") << u"Duna_EraseAll"_qs << true
                           << u"Are you sure you want erase all memories ?"_qs
                           << QStringList{command(ERAPOS, 1)};
    QTest::newRow("defaults") << u"Duna_DefaultValues"_qs << true
                              << u"Are you sure you want default value ?"_qs
                              << QStringList{command(FRESET, 1)};
}

void tst_TDuna_main::confirmations()
{
    QFETCH(QString, item);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, commands);
    Panel p;
    p.selectBoth();
    p.prompts.answers.push_back(answer);
    p.action(item)->trigger();
    QCOMPARE(p.prompts.messages, QStringList{question});
    QCOMPARE(p.prompts.erasing, QStringList{question}); // Enter answers the safe No
    QCOMPARE(p.first(), commands);
}

void tst_TDuna_main::renameAsksAgainUntilTheLabelFits()
{
    Panel p;
    // Too long, then empty: both asked again, then cancelled.
    p.prompts.inputs = {u"Eleven char"_qs, QString(), std::nullopt};
    p.action(u"Duna_Input3"_qs)->trigger();
    QCOMPARE(p.prompts.inputCaptions, QStringList(3, u"Change the button' label INPUT 3"_qs));
    QCOMPARE(p.panel->inputButton(3)->text(), u"Input 3"_qs);
    p.prompts.inputs = {QString(), std::nullopt};
    p.action(u"Duna_Logo1"_qs)->trigger();
    QCOMPARE(p.panel->labels().slotName(2), u"Logo 1"_qs);
    p.prompts.inputs = {u"Камера 3"_qs};
    p.action(u"Duna_Input3"_qs)->trigger();
    QCOMPARE(p.panel->inputButton(3)->text(), u"Камера 3"_qs);
    p.prompts.inputs = {u"Logo one"_qs};
    p.action(u"Duna_Logo1"_qs)->trigger();
    QCOMPARE(p.prompts.inputCaptions.last(), u"Change the button' label Logo 1"_qs);
    QCOMPARE(p.panel->labels().slotName(2), u"Logo one"_qs);
}

// The labels are saved at the program's end and read again at the next start; a file that
// lacks a key changes nothing.
void tst_TDuna_main::labelsSurviveTheProgramsEnd()
{
    QTemporaryDir folder;
    {
        Panel p;
        for (int step = 23; step <= 32; ++step)
            p.panel->InitSettingDuna(23, step); // finds no file: the end may write one
        p.prompts.inputs = {u"Pupitre"_qs};
        p.action(u"Duna_Audio2"_qs)->trigger();
        p.panel->closing();
        QVERIFY(QFile::copy(p.dir.filePath(u"duna_USR.ini"_qs), folder.filePath(u"duna_USR.ini"_qs)));
    }
    Panel again;
    QVERIFY(QFile::copy(folder.filePath(u"duna_USR.ini"_qs), again.dir.filePath(u"duna_USR.ini"_qs)));
    for (int step = 23; step <= 32; ++step)
        again.panel->InitSettingDuna(23, step);
    QCOMPARE(again.panel->labels().audioLabel(2), u"Pupitre"_qs);
    QCOMPARE(again.panel->CustomisationFile(), u"duna_USR.ini"_qs);
    QFile logo(again.dir.filePath(u"duna_LOGO.ini"_qs));
    QVERIFY(logo.open(QIODevice::ReadOnly)); // written with the default rate at start-up

    QFile partial(again.dir.filePath(u"partial.kvd"_qs));
    QVERIFY(partial.open(QIODevice::WriteOnly));
    partial.write("CallNameInputAudio1=Other\r\n");
    partial.close();
    QVERIFY(!again.panel->openCustomisation(partial.fileName()));
    QCOMPARE(again.panel->labels().audioLabel(2), u"Pupitre"_qs);
}

// The end of the program writes "duna_USR.ini" only over what start-up read: closing before
// start-up reached the file, or after the file failed to read, leaves it byte for byte.
void tst_TDuna_main::userFileIsKeptUnlessRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("startUp");
    QTest::addColumn<bool>("written");
    QByteArray complete;
    for (int key = 1; key <= DunaCustomisation::KeyCount; ++key)
        complete += DunaCustomisation::keyName(key).toUtf8() + "=Name " + QByteArray::number(key) + "\r\n";
    QTest::newRow("closed before start-up read it") << complete << false << false;
    QTest::newRow("a key missing") << complete.left(complete.lastIndexOf("FrAndLo")) << true << false;
    QTest::newRow("read") << complete << true << true;
}

void tst_TDuna_main::userFileIsKeptUnlessRead()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, startUp);
    QFETCH(bool, written);
    Panel p;
    const QString path = p.dir.filePath(u"duna_USR.ini"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (startUp) {
        for (int step = 23; step <= 32; ++step)
            p.panel->InitSettingDuna(23, step);
    }
    p.prompts.inputs = {u"Pupitre"_qs};
    p.action(u"Duna_Audio2"_qs)->trigger();
    p.panel->closing();

    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    if (written) {
        QVERIFY(after.contains("CallNameInputAudio10=Pupitre\r\n"));
        QVERIFY(after.contains("CallNameInputAudio1=Name 1\r\n"));
    } else {
        QCOMPARE(after, content);
    }
}

void tst_TDuna_main::openedFilesAreListedAsRecent()
{
    Panel p;
    const QString path = p.dir.filePath(u"показ.kvd"_qs);
    QVERIFY(p.panel->labels().save(path));
    p.prompts.fileNames = {path};
    p.action(u"Duna_Open"_qs)->trigger();
    QCOMPARE(p.panel->recentFiles().value(0), path);
    QCOMPARE(p.panel->CustomisationFile(), path);
    QMenu *files = p.panel->menus().first();
    Q_EMIT files->aboutToShow();
    QStringList listed;
    for (QAction *a : files->actions())
        listed << a->text();
    QVERIFY(listed.contains(path));
    QVERIFY(listed.indexOf(path) < listed.indexOf(u"Exit"_qs));
}

void tst_TDuna_main::statusPage()
{
    Panel p;
    p.selectBoth();
    p.feed(report(DEV, 23) + report(PCHAN, 2) + report(PRGBI, 7) + report(ICHM, 2) +
           report(IPSIGM, 1) + report(IFAMM, 19) + report(UNITY, 48000) + report(ILDM, 1000) +
           report(IFDM, 800) + report(ISYNCM, 0) + report(OFMT, 2));
    QCOMPARE(p.panel->statusText(u"MainInput"_qs), u"Input 2"_qs);
    QCOMPARE(p.panel->statusText(u"Format"_qs), u"XGA"_qs);
    QCOMPARE(p.panel->statusText(u"LineFrequency"_qs), u"48KHz"_qs);
    QCOMPARE(p.panel->statusText(u"FrameFrequency"_qs), u"60Hz"_qs);
    QCOMPARE(p.panel->statusText(u"SignalType"_qs), u"Computer H&V/C"_qs);
    QCOMPARE(p.panel->statusText(u"Reference"_qs), u"Internal reference"_qs);
    p.feed(report(IPSIGM, 0));
    QCOMPARE(p.panel->statusText(u"Format"_qs), u"No synchro"_qs);
}

// Every register at its extremes, on both devices: the panel neither crashes nor reads outside
// a table (the sanitizers watch).
void tst_TDuna_main::anyReportedValueIsShownSafely()
{
    Panel p;
    p.selectBoth();
    for (quint32 value : {0u, 4294967295u, 7u}) {
        QByteArray all;
        for (int row = 0; row < Count; ++row)
            all += report(Register(row), value);
        p.feed(all);
        p.panel->timerTick();
    }
    QVERIFY(!p.panel->connectionText().isEmpty());
}

// Every checkable button of the panel (the input bar, "Freeze", "Black", the settings pages,
// logos and effects) writes what a click writes when the accessibility interface toggles it.
void tst_TDuna_main::checkableButtonsActAlikeThroughAccessibility()
{
    const auto selected = [] {
        auto p = std::make_unique<Panel>();
        p->selectBoth();
        return p;
    };
    AccessibleToggles::verify<Panel>({selected, [](Panel &p) { return p.panel.get(); }}, 10);
}

// An "&" in a label is the operator's, not a shortcut: the input button shows it, and Alt with
// the letter after it changes nothing.
void tst_TDuna_main::ampersandInALabelShowsAsTyped()
{
    Panel p;
    p.selectBoth();
    p.panel->show();
    p.panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.panel.get())); // shortcuts reach an active window only
    p.prompts.inputs = {u"Cam&1"_qs};
    p.action(u"Duna_Input3"_qs)->trigger();
    QPushButton *button = p.panel->inputButton(3);
    QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), u"Cam&1"_qs);
    // A shortcut presses the button at once (the click follows later).
    QSignalSpy pressed(button, &QAbstractButton::pressed);
    QTest::keyClick(p.panel.get(), Qt::Key_1, Qt::AltModifier);
    QCOMPARE(pressed.count(), 0);
}

// A page the devices do not offer is gone from the tab bar for the accessibility interface as it
// is from the screen, and comes back in its place.
void tst_TDuna_main::pagesNotOfferedAreGoneForAccessibilityToo()
{
    Panel p;
    p.selectBoth();
    p.panel->show();
    auto announced = [&] {
        QStringList names;
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(p.panel->tabs()->tabBar());
        for (int i = 0; i < bar->childCount(); ++i) {
            QAccessibleInterface *tab = bar->child(i);
            // Every tab the interface lists, hidden or not: a screen reader may offer them all.
            if (tab->role() == QAccessible::PageTab)
                names << tab->text(QAccessible::Name);
        }
        return names;
    };
    QVERIFY(!announced().contains(u"Voice over"_qs));
    p.feed(report(OPT, 1)); // the devices offer voice over
    QStringList offered = announced();
    QCOMPARE(offered.indexOf(u"Voice over"_qs), offered.indexOf(u"Audio"_qs) + 1);
    p.feed(report(OPT, 0));
    QVERIFY(!announced().contains(u"Voice over"_qs));

    QVERIFY(announced().contains(u"Logo & Frame"_qs));
    p.feed(report(DEV, 22)); // a model without logos
    QVERIFY(!announced().contains(u"Logo & Frame"_qs));
    p.feed(report(DEV, 23));
    offered = announced();
    QCOMPARE(offered.indexOf(u"Logo & Frame"_qs), offered.indexOf(u"Status"_qs) - 1);
}

QTEST_MAIN(tst_TDuna_main)
#include "tst_tduna_main.moc"
