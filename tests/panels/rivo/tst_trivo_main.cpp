#include "AccessibleToggles.h"
#include "ScriptedPrompts.h"
#include "RivoPanelFixture.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/rivo/TRivo_main.h"
#include "show/ShowParams.h"
#include "ui/controls/RegisterSlider.h"

#include <QAccessible>
#include <QKeySequence>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QMenu>
#include <QRadioButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Rivo;

// The mixer panel over two mixers of the configuration page. The mixers are connected by force
// without a transport: reports are fed to the drivers, and the commands they send are logged.
class tst_TRivo_main : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void selectionFollowsTheConfiguration();
    void disagreementMarksTheLabel();
    void scrollWritesEveryStepAndIgnoresEchoesWhileDragged();
    void editBoxEntry_data();
    void editBoxEntry();
    void perInputControlsSelectTheInputFirst_data();
    void perInputControlsSelectTheInputFirst();
    void inputStripAndSwitchButtons();
    void tbarWorksBothWays();
    void menuCommands_data();
    void menuCommands();
    void renameAsksAgainUntilTheLabelFits();
    void frameNamesReachMenusAndChoices();
    void customisationFilesAreCheckedWhenOpened();
    void userFileIsKeptUnlessRead();
    void imageControlsFollowTheSignalKind();
    void balanceStepsWaitForEchoes();
    void audioEntrySelectsTheInput_data();
    void audioEntrySelectsTheInput();
    void queuedBalanceStepsKeepTheirInput();
    void balanceQueueEmptiesOnSelectionChange();
    void silentMixerDoesNotHoldTheBalanceQueue();
    void effectKeysPressAndRelease();
    void effectKeyPopups();
    void effectsPageControls_data();
    void effectsPageControls();
    void fadeColourIsAskedFor_data();
    void fadeColourIsAskedFor();
    void newGivesEveryKeyItsDefaults();
    void syncLossShowsEveryReportedCode_data();
    void syncLossShowsEveryReportedCode();
    void scanStandardsShowEveryListedItem_data();
    void scanStandardsShowEveryListedItem();
    void frameFadeShowsTenthsAndTakesThemBack_data();
    void frameFadeShowsTenthsAndTakesThemBack();
    void versionNoticeIsShownOnce();
    void controlsFollowTheFirstMixersReports();
    void anyReportedValueIsShownSafely();
    void selectionsPutAsideAndGivenBack();
    void checkableButtonsActAlikeThroughAccessibility();
    void ampersandInALabelShowsAsTyped();
};

namespace {

using RivoTest::command;
using RivoTest::report;

struct Panel : RivoTest::PanelFixture
{
    RegisterSlider *slider(Register reg) const
    {
        return child<RegisterSlider>(QStringLiteral("Slider_") +
                                     QLatin1String(RivoRegisterInfos[reg].name));
    }
};

} // namespace

void tst_TRivo_main::selectionFollowsTheConfiguration()
{
    ScriptedPrompts prompts;
    Panel p;
    QVERIFY(p.config->IsDeviceActive(1));
    QVERIFY(p.panel->selector(1)->isEnabled());
    QVERIFY(!p.panel->selector(3)->isEnabled()); // no device there
    p.panel->SelectAll();
    QCOMPARE(p.panel->MultiRivo1().count(), 2);
    QVERIFY(p.panel->isSelected(1) && p.panel->isSelected(2) && !p.panel->isSelected(3));

    // A known model reads as connected.
    QCOMPARE(p.child<QLabel>("connection")->text(), u"Device NOT connected");
    p.feed(report(DEV, 27));
    QCOMPARE(p.child<QLabel>("connection")->text(), u"    Device connected");

    // Deselecting hands the identity events back to the configuration page.
    p.panel->setSelected(2, false);
    QCOMPARE(p.panel->MultiRivo1().count(), 1);
    QVERIFY(p.device(2)->OnReady);
    // The device's name shows as typed: its "&" is no shortcut.
    p.panel->renameSelector(1, QStringLiteral("Stage&left"));
    QCOMPARE(QAccessible::queryAccessibleInterface(p.panel->selector(1))->text(QAccessible::Name),
             u"Stage&left");
    QVERIFY(QKeySequence::mnemonic(p.panel->selector(1)->text()).isEmpty());
}

void tst_TRivo_main::disagreementMarksTheLabel()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    QLabel *label = p.slider(BRGTM)->label();
    p.device(1)->receive(report(BRGTM, 40));
    p.device(2)->receive(report(BRGTM, 90));
    QVERIFY(p.panel->samePending());
    QVERIFY(!label->property("differs").toBool()); // repainted by the timer, not at once
    p.panel->timer1Tick();
    QVERIFY(label->property("differs").toBool());
    QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::red));
    p.device(2)->receive(report(BRGTM, 40));
    p.panel->timer1Tick();
    QVERIFY(!label->property("differs").toBool());

    // A framed group highlights its frame instead.
    auto *group = p.child<QWidget>("RadioGroup_OSCREENM");
    p.device(1)->receive(report(OSCREENM, 1));
    p.panel->timer1Tick();
    QVERIFY(group->property("differs").toBool());
}

void tst_TRivo_main::scrollWritesEveryStepAndIgnoresEchoesWhileDragged()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    RegisterSlider *size = p.slider(HSIZM);
    QScrollBar *bar = size->bar();
    bar->setSliderDown(true);
    bar->setSliderPosition(10);
    bar->setSliderPosition(11);
    QCOMPARE(p.both(), (QStringList{command(HSIZM, 10), command(HSIZM, 11)}));
    QVERIFY(size->dragged());
    p.feed(report(HSIZM, 50)); // the echo of an earlier value
    QCOMPARE(bar->value(), 11);
    QCOMPARE(size->box()->text(), u"50");
    bar->setSliderDown(false);
    p.feed(report(HSIZM, 60));
    QCOMPARE(bar->value(), 60);
    QCOMPARE(p.both().size(), 2); // showing a report writes nothing

    // A click step is written and ends its scroll at once.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(p.both().last(), command(HSIZM, 61));
    QVERIFY(!size->dragged());
}

void tst_TRivo_main::editBoxEntry_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<quint32>("written");
    // Centred settings show -128..127 for 0..255; a value outside is refused and the
    // current value (77) written again.
    QTest::newRow("centred zero") << int(BRGTM) << "0" << 128u;
    QTest::newRow("centred top") << int(BRGTM) << "127" << 255u;
    QTest::newRow("centred beyond") << int(BRGTM) << "128" << 77u;
    QTest::newRow("not a number") << int(BRGTM) << "abc" << 77u;
    QTest::newRow("plain top") << int(HSIZM) << "255" << 255u;
    QTest::newRow("plain beyond") << int(HSIZM) << "256" << 77u;
    QTest::newRow("plain negative") << int(HSIZM) << "-1" << 77u;
    // Frame fades in tenths: a point means tenths, a whole number seconds.
    QTest::newRow("frame fade tenths") << int(LFRAMEDUR) << "1.5" << 15u;
    QTest::newRow("frame fade seconds") << int(LFRAMEDUR) << "2" << 20u;
    // Logo fades: whole seconds 1..5.
    QTest::newRow("logo fade 3 s") << int(LLOGODUR) << "3" << 135u;
    QTest::newRow("logo fade 6 s") << int(LLOGODUR) << "6" << 77u;
}

void tst_TRivo_main::editBoxEntry()
{
    QFETCH(int, reg);
    QFETCH(QString, typed);
    QFETCH(quint32, written);
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.feed(report(Register(reg), 77));
    RegisterSlider *control = p.slider(Register(reg));
    const QString shown = control->box()->text();
    control->box()->setText(typed);
    QTest::keyClick(control->box(), Qt::Key_Return);
    QCOMPARE(p.both(), QStringList{command(Register(reg), written)});
    if (written == 77)
        QCOMPARE(control->box()->text(), shown); // restored at once
}

void tst_TRivo_main::perInputControlsSelectTheInputFirst_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("item"); // -1: a check box clicked
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("used") << "PENA_3" << -1 << QStringList{command(PCHAN, 3), command(PENA, 1)};
    QTest::newRow("signal kind DVI") << "PRGBI_5" << 10 << QStringList{command(PCHAN, 5), command(PRGBI, 9)};
    QTest::newRow("signal kind SDI 2") << "PRGBI_1" << 7 << QStringList{command(PCHAN, 1), command(PRGBI, 13)};
    QTest::newRow("standard") << "PISTD_8" << 4 << QStringList{command(PCHAN, 8), command(PISTD, 4)};
    QTest::newRow("75 ohms") << "PLOAD_2" << 1 << QStringList{command(PCHAN, 2), command(PLOAD, 1)};
    QTest::newRow("synchronized") << "PVISC_7" << -1 << QStringList{command(PCHAN, 7), command(PVISC, 1)};
}

void tst_TRivo_main::perInputControlsSelectTheInputFirst()
{
    QFETCH(QString, control);
    QFETCH(int, item);
    QFETCH(QStringList, commands);
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    if (item < 0) {
        p.child<QCheckBox>(control)->click();
    } else {
        auto *combo = p.child<QComboBox>(control);
        combo->setCurrentIndex(item);
        Q_EMIT combo->activated(item);
    }
    QCOMPARE(p.both(), commands);

    // Reports of a per-input register land in the row of the input the mixer has selected.
    p.feed("PCH4\r\n" + report(PRGBI, 9));
    QCOMPARE(p.child<QComboBox>("PRGBI_4")->currentText(), u"Computer DVI");
}

void tst_TRivo_main::inputStripAndSwitchButtons()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.child<QPushButton>("label_input3")->click();
    QCOMPARE(p.both(), QStringList{command(ICHNP, 3)});

    // A PiP on air with the main switch button down: the click swaps the main window's input.
    p.feed(report(EFFECT, 4) + report(TAKE, 1));
    p.child<QPushButton>("SpeedButton_pippop_main")->setChecked(true);
    p.sent.clear();
    p.child<QPushButton>("label_input5")->click();
    QCOMPARE(p.both(), QStringList{command(ICHNM, 5)});

    // A cut effect ignores the switch buttons.
    p.feed(report(EFFECT, 0));
    p.sent.clear();
    p.child<QPushButton>("label_input0")->click();
    QCOMPARE(p.both(), QStringList{command(ICHNP, 0)});

    p.sent.clear();
    p.child<QPushButton>("BitBtn_Take")->click();
    QCOMPARE(p.both(), QStringList{command(TAKE, 0)}); // TAKE was 1
    p.child<QPushButton>("BitBtn_Freeze_main")->click();
    QCOMPARE(p.both().last(), command(IFRZM, 1));
    QFont main = p.child<QPushButton>("label_input0")->font();
    p.feed(report(ICHM, 0));
    QVERIFY(p.child<QPushButton>("label_input0")->font().bold());
    Q_UNUSED(main);
}

void tst_TRivo_main::tbarWorksBothWays()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.panel->tbarMoved(200);
    p.panel->tbarMoved(255);
    QCOMPARE(p.both(), (QStringList{command(TBARPO, 200), command(TBARPO, 255)}));
    // The transition completes on the lever: it is turned round and the position reset.
    p.feed(report(TBARPO, 255) + report(EFFON, 1));
    p.sent.clear();
    p.feed(report(EFFON, 0));
    QVERIFY(p.panel->tbarReversed());
    QCOMPARE(p.both(), QStringList{command(TBARPO, 0)});
    p.sent.clear();
    p.panel->tbarMoved(55);
    QCOMPARE(p.both(), QStringList{command(TBARPO, 200)});
}

void tst_TRivo_main::menuCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QByteArray>("echo"); // a report that checks the item, if it is a choice
    QTest::newRow("sync loss input 3") << "SyncLoss_6" << false << QStringList{command(FRAMEALERT, 6)} << report(FRAMEALERT, 6);
    QTest::newRow("sync loss frame 5") << "SyncLoss_14" << false << QStringList{command(FRAMEALERT, 14)} << QByteArray();
    QTest::newRow("pull-down auto") << "Pulldown_0" << false << QStringList{command(EPD, 1)} << report(EPD, 1);
    QTest::newRow("clean cut") << "Transition_0" << false << QStringList{command(LFADEM, 3)} << report(LFADEM, 3);
    QTest::newRow("output 2 frame 3") << "Transition2_4" << false << QStringList{command(LFADEP, 4)} << report(LFADEP, 4);
    QTest::newRow("demo on") << "Demo_0" << false << QStringList{command(DEMO, 1)} << report(DEMO, 1);
    QTest::newRow("erase refused") << "Eraseallmemories1" << false << QStringList{} << QByteArray();
    QTest::newRow("erase confirmed") << "Eraseallmemories1" << true << QStringList{command(ERAPOS, 1)} << QByteArray();
    QTest::newRow("defaults confirmed") << "Defaultvalues1" << true << QStringList{command(FRESET, 1)} << QByteArray();
    QTest::newRow("defaults refused") << "Defaultvalues1" << false << QStringList{} << QByteArray();
    QTest::newRow("matrix mode") << "Matrix1" << false << QStringList{command(EDSEB, 0), command(MTRXMOD, 1)} << QByteArray();
}

void tst_TRivo_main::menuCommands()
{
    QFETCH(QString, action);
    QFETCH(bool, confirmed);
    QFETCH(QStringList, commands);
    QFETCH(QByteArray, echo);
    ScriptedPrompts prompts;
    prompts.answers.push_back(confirmed);
    Panel p;
    p.selectBoth();
    QAction *item = p.panel->action(action);
    QVERIFY(item);
    item->trigger();
    QCOMPARE(p.both(), commands);
    // The memory commands ask first, with Cancel as the default; the others ask nothing.
    const QStringList erasing = action == u"Eraseallmemories1"
                                    ? QStringList{"Are you sure you want erase all memories ?"}
                                : action == u"Defaultvalues1"
                                    ? QStringList{"Are you sure you want default value ?"}
                                    : QStringList{};
    QCOMPARE(prompts.erasing, erasing);
    QCOMPARE(prompts.messages, erasing);
    // The choice menus follow what the mixers report.
    if (!echo.isEmpty()) {
        QVERIFY(!item->isChecked());
        p.feed(echo);
        QVERIFY(item->isChecked());
    }
}

void tst_TRivo_main::renameAsksAgainUntilTheLabelFits()
{
    ScriptedPrompts prompts;
    Panel p;
    // Too long, then empty: both asked again.
    prompts.inputs = {QStringLiteral("ABCDEFGHIJK"), QString(), QStringLiteral("Camera 2")};
    p.panel->renameInput(2);
    QCOMPARE(prompts.messages.count(u"Enter a new label (10 characters maximum)"), 3);
    QCOMPARE(p.panel->inputName(2), u"Camera 2");
    QCOMPARE(p.child<QPushButton>("label_input2")->text(), u"Camera 2");
    QCOMPARE(p.child<QLabel>("Label_input_row2")->text(), u"Camera 2");

    prompts.inputs = {QStringLiteral("ABCDEFGHIJK"), std::nullopt};
    p.panel->renameInput(2);
    QCOMPARE(p.panel->inputName(2), u"Camera 2"); // a cancel keeps the label

    prompts.inputs = {QStringLiteral("Lectern")};
    p.panel->renameAudio(4);
    QCOMPARE(p.child<QLabel>("Label_audio4")->text(), u"Lectern");
    p.panel->resetInput(2);
    QCOMPARE(p.panel->inputName(2), u"Input 2");
}

// A frame's name shows wherever the frame is offered: both transition menus and the frame
// choices, after a rename as after General Default and Open.
void tst_TRivo_main::frameNamesReachMenusAndChoices()
{
    ScriptedPrompts prompts;
    Panel p;
    for (int step = 0; step < TRivo_main::FrameLogoCount; ++step)
        p.panel->initStep(step);
    auto shown = [&] {
        return QStringList{p.panel->action(QStringLiteral("Transition_2"))->text(),
                           p.panel->action(QStringLiteral("Transition2_2"))->text(),
                           p.panel->action(QStringLiteral("Transition2_5"))->text(),
                           p.panel->frameChoices().value(1), p.panel->frameChoices().value(4),
                           p.panel->logoChoices().value(1)};
    };
    const QStringList defaults{u"Fade Frame 1..."_qs, u"Fade Frame 1..."_qs, u"Fade Frame 4..."_qs,
                               u"Frame 1"_qs,         u"Frame 4"_qs,         u"Logo 1"_qs};
    QCOMPARE(shown(), defaults);
    prompts.inputs = {QStringLiteral("Sunset"), QStringLiteral("Stars"), QStringLiteral("Crest")};
    p.panel->renameFrame(1);
    p.panel->renameFrame(4);
    p.panel->renameLogo(1);
    const QStringList renamed{u"Fade Sunset..."_qs, u"Fade Sunset..."_qs, u"Fade Stars..."_qs,
                              u"Sunset"_qs,         u"Stars"_qs,          u"Crest"_qs};
    QCOMPARE(shown(), renamed);
    const QString path = p.dir.filePath(QStringLiteral("names.kvr"));
    QVERIFY(p.panel->saveCustomisation(path));
    p.panel->GeneralDefault();
    QCOMPARE(shown(), defaults);
    QVERIFY(p.panel->openCustomisation(path));
    QCOMPARE(shown(), renamed);
    p.panel->action(QStringLiteral("New1"))->trigger();
    QCOMPARE(shown(), defaults);
}

void tst_TRivo_main::customisationFilesAreCheckedWhenOpened()
{
    ScriptedPrompts prompts;
    Panel p;
    prompts.inputs = {QStringLiteral("Keynote")};
    p.panel->renameInput(1);
    const QString path = p.dir.filePath(QStringLiteral("show.kvr"));
    QVERIFY(p.panel->saveCustomisation(path));
    p.panel->GeneralDefault();
    QCOMPARE(p.panel->inputName(1), u"Input 1");
    QVERIFY(p.panel->openCustomisation(path));
    QCOMPARE(p.child<QPushButton>("label_input1")->text(), u"Keynote");

    // An older version is ignored as a whole.
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QByteArray text = old.readAll();
    old.close();
    text.replace("VERSION_INI_FILE=V0006", "VERSION_INI_FILE=V0005");
    text.replace("Keynote", "Other");
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write(text);
    old.close();
    QVERIFY(!p.panel->openCustomisation(path));
    QCOMPARE(p.panel->inputName(1), u"Keynote");

    // The panel saves into its folder when it closes and reads it back when made again.
    p.panel->closing();
    TRivo_main again(*p.config, p.dir.path());
    QCOMPARE(again.inputName(1), u"Keynote");
}

// The end of the program writes "Rivo_USR.ini" only over a file the panel read: one it could
// not read stays byte for byte; without a file, the end writes one.
void tst_TRivo_main::userFileIsKeptUnlessRead()
{
    ScriptedPrompts prompts;
    RivoTest::ShowConfig show;
    const QString path = show.dir.filePath(QStringLiteral("Rivo_USR.ini"));
    const QByteArray unread = "VERSION_INI_FILE=V0005\r\nPort=COM1\r\nCallNameInput1=Old\r\n";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(unread);
    file.close();
    const auto renameAndClose = [&] {
        TRivo_main panel(*show.config, show.dir.path());
        prompts.inputs = {QStringLiteral("Lectern")};
        panel.renameInput(1);
        panel.closing();
    };
    renameAndClose();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), unread);
    file.close();

    QVERIFY(file.remove());
    renameAndClose();
    TRivo_main again(*show.config, show.dir.path());
    QCOMPARE(again.inputName(1), u"Lectern");
}

void tst_TRivo_main::imageControlsFollowTheSignalKind()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.panel->show();
    auto shown = [&](Register reg) {
        const auto all = p.panel->findChildren<RegisterSlider *>(
            QStringLiteral("Slider_") + QLatin1String(RivoRegisterInfos[reg].name));
        QStringList captions;
        for (RegisterSlider *s : all) {
            if (!s->isHidden())
                captions << s->label()->text();
        }
        return captions;
    };
    // Input 2 is a DVI computer input and goes on main.
    p.feed("PCH2\r\n" + report(PRGBI, 9) + report(ICHM, 2));
    QCOMPARE(shown(BRGTM), QStringList{u"Black level"_qs});
    QVERIFY(shown(RLVM).size() == 1 && shown(DIVM).isEmpty() && shown(HUEM).isEmpty());
    // An HDTV input with trilevel sync offers its phase but no hue.
    p.feed("PCH2\r\n" + report(PRGBI, 10));
    QCOMPARE(shown(BRGTM), QStringList{u"Brightness"_qs});
    QVERIFY(shown(PHASEM).size() == 1 && shown(HUEM).isEmpty() && shown(RLVM).isEmpty());
    // An unknown kind leaves the layout as it was.
    p.feed("PCH2\r\n" + report(PRGBI, 14));
    QCOMPARE(shown(BRGTM), QStringList{u"Brightness"_qs});
}

void tst_TRivo_main::balanceStepsWaitForEchoes()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    auto *balance = p.child<RegisterSlider>("Slider_ABAL_3");
    balance->bar()->setSliderDown(true);
    for (int v : {100, 101, 102})
        balance->bar()->setSliderPosition(v);
    // The input goes first, then one value; the others wait for the mixer's echoes.
    QCOMPARE(p.both(), (QStringList{command(PCHAN, 3), command(ABAL, 100)}));
    p.sent.clear();
    p.device(1)->receive("PCH3\r\n" + report(ABAL, 100));
    QCOMPARE(p.both(), QStringList{command(ABAL, 100)});
    QCOMPARE(balance->box()->text(), u"100");
    p.sent.clear();
    p.device(1)->receive(report(ABAL, 100));
    p.device(1)->receive(report(ABAL, 101));
    p.device(1)->receive(report(ABAL, 102));
    QCOMPARE(p.both(), (QStringList{command(ABAL, 101), command(ABAL, 102)}));
}

// A typed level or balance selects its input first, accepted or refused.
void tst_TRivo_main::audioEntrySelectsTheInput_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("level") << "Slider_ALEV_4" << "200" << QStringList{command(PCHAN, 4), command(ALEV, 200)};
    QTest::newRow("level refused") << "Slider_ALEV_4" << "300" << QStringList{command(PCHAN, 4), command(ALEV, 0)};
    QTest::newRow("balance") << "Slider_ABAL_6" << "0" << QStringList{command(PCHAN, 6), command(ABAL, 0)};
    QTest::newRow("balance refused") << "Slider_ABAL_6" << "x" << QStringList{command(PCHAN, 6), command(ABAL, 0)};
}

void tst_TRivo_main::audioEntrySelectsTheInput()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QStringList, commands);
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.child<QCheckBox>("PENA_2")->click(); // the mixers' input is now 2
    p.sent.clear();
    auto *box = p.child<RegisterSlider>(control)->box();
    box->setText(typed);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(p.both(), commands);
}

// Another control selects another input while balance steps wait: each step still goes to the
// input it was dragged on.
void tst_TRivo_main::queuedBalanceStepsKeepTheirInput()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    QScrollBar *bar = p.child<RegisterSlider>("Slider_ABAL_3")->bar();
    bar->setSliderDown(true);
    bar->setSliderPosition(100);
    bar->setSliderPosition(101);
    bar->setSliderDown(false);
    p.child<QCheckBox>("PENA_5")->click();
    p.sent.clear();
    p.device(1)->receive(report(ABAL, 100));
    QCOMPARE(p.both(), (QStringList{command(PCHAN, 3), command(ABAL, 100)}));
    p.sent.clear();
    p.device(1)->receive(report(ABAL, 100));
    QCOMPARE(p.both(), QStringList{command(ABAL, 101)});

    // A level drag on input 7 between two waiting balance steps keeps its own input.
    p.sent.clear();
    bar->setSliderDown(true);
    bar->setSliderPosition(110);
    bar->setSliderPosition(111);
    QScrollBar *level = p.child<RegisterSlider>("Slider_ALEV_7")->bar();
    level->setSliderDown(true);
    level->setSliderPosition(50);
    p.device(1)->receive(report(ABAL, 110));
    level->setSliderPosition(51);
    QCOMPARE(p.both(), (QStringList{command(PCHAN, 3), command(ABAL, 110), command(PCHAN, 7),
                                    command(ALEV, 50), command(PCHAN, 3), command(ABAL, 110),
                                    command(PCHAN, 7), command(ALEV, 51)}));
}

void tst_TRivo_main::balanceQueueEmptiesOnSelectionChange()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    QScrollBar *bar = p.child<RegisterSlider>("Slider_ABAL_2")->bar();
    bar->setSliderDown(true);
    for (int v : {10, 11, 12})
        bar->setSliderPosition(v);
    bar->setSliderDown(false);
    p.panel->setSelected(2, false);
    p.sent.clear();
    p.device(1)->receive(report(ABAL, 10));
    QCOMPARE(p.both(), QStringList{}); // nothing of the old selection is left to send
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(p.sent, (QStringList{"1:" + command(PCHAN, 2), "1:" + command(ABAL, 13)}));
}

// A mixer that never echoes delays the steps but does not keep them for ever.
void tst_TRivo_main::silentMixerDoesNotHoldTheBalanceQueue()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    QScrollBar *bar = p.child<RegisterSlider>("Slider_ABAL_1")->bar();
    bar->setSliderDown(true);
    bar->setSliderPosition(30);
    bar->setSliderPosition(31);
    bar->setSliderDown(false);
    QCOMPARE(p.both(), (QStringList{command(PCHAN, 1), command(ABAL, 30)}));
    QTRY_COMPARE(p.both().count(command(ABAL, 31)), 1);
    // Drained: the next drag goes out at once again.
    QTRY_VERIFY(!p.panel->balanceWaiting());
    p.sent.clear();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(p.both(), (QStringList{command(PCHAN, 1), command(ABAL, 32)}));
}

// The six keys: a press loads the key into the mixers and plays its opening on the page's
// preview; pressing it again releases it.
void tst_TRivo_main::effectKeysPressAndRelease()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    auto *key3 = p.child<QPushButton>("SpeedButton_Effet3");
    QCOMPARE(key3->text(), u"Title");
    QCOMPARE(key3->toolTip(), u"Push TAKE to Validate");
    key3->click();
    QStringList sent = p.both();
    QCOMPARE(sent.size(), 26);
    QCOMPARE(sent.mid(0, 3), (QStringList{command(EFFECT, 2), command(EFFDUR, 255), command(EFFPA, 128)}));
    QCOMPARE(sent.last(), command(EFFCLSDUR, 10));
    QCOMPARE(p.child<QLabel>("Label_key")->text(), u"Key n°3");
    QCOMPARE(p.child<QLabel>("Label_effect_name")->text(), u"Title");
    QVERIFY(key3->isChecked());
    QVERIFY(p.panel->effectAnimating());
    for (int i = 0; i < 100 && p.panel->effectAnimating(); ++i)
        p.panel->effectAnimationTick();
    QCOMPARE(p.panel->effectShown(), 1.0); // a 1 s opening in 25 steps of 40 ms
    QVERIFY(!p.panel->effectAnimating());

    // Another key takes over; the first one comes up.
    p.sent.clear();
    p.child<QPushButton>("SpeedButton_Effet1")->click();
    QVERIFY(!key3->isChecked());
    QCOMPARE(p.both().first(), command(EFFECT, 0));
    QCOMPARE(p.panel->customisation().ButtonEffect, 1);

    p.sent.clear();
    p.child<QPushButton>("SpeedButton_Effet1")->click();
    QCOMPARE(p.both().first(), command(EFFECT, 0));
    QCOMPARE(p.both().size(), 18);
    QCOMPARE(p.child<QLabel>("Label_key")->text(), u"NO Key");
    QCOMPARE(p.panel->customisation().ButtonEffect, RivoEffectKeys::NoKey);
    QVERIFY(p.panel->effectAnimating()); // the closing plays
    QCOMPARE(p.panel->effectShown(), 1.0);
}

void tst_TRivo_main::effectKeyPopups()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.child<QPushButton>("SpeedButton_Effet3")->click();
    p.sent.clear();
    // The effect menu checks the key's effect and gives the key another one.
    QMenu *menu = p.panel->effectMenu(3);
    QCOMPARE(menu->title(), u"Key n°3");
    auto *title = menu->findChild<QAction *>("Effect_2");
    QVERIFY(title && title->isChecked());
    auto *down = menu->findChild<QAction *>("Effect_11");
    QCOMPARE(down->text(), u"Vertical Wipe Down");
    down->trigger();
    QCOMPARE(p.child<QPushButton>("SpeedButton_Effet3")->text(), u"Vertical Wipe\nDown");
    QCOMPARE(p.both().mid(0, 2), (QStringList{command(EFFECT, 11), command(EFFDUR, 15)}));
    // Its opening twin is no longer offered.
    QVERIFY(!p.child<QRadioButton>("RadioButton_Open5")->isEnabled());
    QVERIFY(p.child<QRadioButton>("RadioButton_Open4")->isEnabled());

    // The duration popup: none for a cut, the stored duration checked otherwise.
    QVERIFY(!p.panel->durationMenu(1));
    QMenu *durations = p.panel->durationMenu(3);
    QCOMPARE(durations->title(), u"Key n°3");
    QVERIFY(!durations->findChild<QAction *>("Duration_20")->isChecked());
    p.sent.clear();
    durations->findChild<QAction *>("Duration_40")->trigger();
    QCOMPARE(p.both(), QStringList{command(EFFDUR, 40)});
    QVERIFY(p.panel->durationMenu(3)->findChild<QAction *>("Duration_40")->isChecked());
    p.sent.clear();
    p.panel->durationMenu(2)->findChild<QAction *>("Duration_5")->trigger();
    QCOMPARE(p.both(), QStringList{}); // not the current key: kept for its next press
    QCOMPARE(p.panel->effectKeys().key(2).EFFDUR, 5u);

    // Currently: what the mixers run goes into a key.
    p.feed(report(EFFECT, 14) + report(EFFPM, 0));
    p.panel->currentlyMenu()->findChild<QAction *>("CopyToKey5")->trigger();
    QCOMPARE(p.child<QPushButton>("SpeedButton_Effet5")->text(), u"Double PiP");
    QCOMPARE(p.panel->effectKeys().key(5).EFFPM, 0u);
}

// The page's controls write the register and keep the value in the current key.
void tst_TRivo_main::effectsPageControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("reg");
    QTest::addColumn<quint32>("kept");
    QTest::newRow("3 s") << "Button_effect_3s" << QStringList{command(EFFDUR, 30)} << int(EFFDUR) << 30u;
    QTest::newRow("holding") << "Button_holding" << QStringList{command(EFFDUR, 255)} << int(EFFDUR) << 255u;
    QTest::newRow("one-to-one V.") << "Button_one_to_one1" << QStringList{command(EFFPD, 0)} << int(EFFPD) << 0u;
    QTest::newRow("all sizes") << "Button_one_to_one2"
                               << QStringList{command(EFFPC, 0), command(EFFPD, 0), command(EFFPM, 0), command(EFFPN, 0)}
                               << int(EFFPN) << 0u;
    QTest::newRow("inlay") << "RadioButton_inlay1" << QStringList{command(EFFOPT, 4)} << int(EFFOPT) << 4u;
    QTest::newRow("opening") << "RadioButton_Open9" << QStringList{command(EFFOPEN, 9)} << int(EFFOPEN) << 9u;
    QTest::newRow("closing") << "RadioButton_Close15" << QStringList{command(EFFCLOSE, 15)} << int(EFFCLOSE) << 15u;
}

void tst_TRivo_main::effectsPageControls()
{
    QFETCH(QString, control);
    QFETCH(QStringList, commands);
    QFETCH(int, reg);
    QFETCH(quint32, kept);
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.child<QPushButton>("SpeedButton_Effet2")->click();
    p.sent.clear();
    p.child<QAbstractButton>(control)->click();
    QCOMPARE(p.both(), commands);
    p.child<QPushButton>("SpeedButton_Effet2")->click(); // released
    p.sent.clear();
    p.child<QPushButton>("SpeedButton_Effet2")->click(); // and pressed again with its values
    QVERIFY(p.both().contains(command(Register(reg), kept)));
}

// "Fade color ..." on the Transition page and in the menu ask for the colour, preset to the
// mixers' one, and write it blue first.
void tst_TRivo_main::fadeColourIsAskedFor_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("page") << false << true;
    QTest::newRow("menu") << true << true;
    QTest::newRow("cancelled") << false << false;
}

void tst_TRivo_main::fadeColourIsAskedFor()
{
    QFETCH(bool, fromMenu);
    QFETCH(bool, accepted);
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.feed(report(BCFRED, 10) + report(BCFGREEN, 20) + report(BCFBLUE, 4294967295u));
    p.sent.clear();
    QColor preset;
    prompts.dialogs.push_back([&](QDialog *dialog) {
        auto *colours = qobject_cast<QColorDialog *>(dialog);
        preset = colours->currentColor();
        colours->setCurrentColor(QColor(1, 2, 3));
        return accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    if (fromMenu) {
        p.panel->action(QStringLiteral("Transition_1"))->trigger();
    } else {
        for (QRadioButton *radio : p.child<QWidget>("RadioGroup_LFADEM")->findChildren<QRadioButton *>()) {
            if (radio->text() == u"Fade color ...")
                radio->click();
        }
    }
    QCOMPARE(preset, QColor(10, 20, 255));
    QStringList expected{command(LFADEM, 0)};
    if (accepted)
        expected << command(BCFBLUE, 3) << command(BCFGREEN, 2) << command(BCFRED, 1);
    QCOMPARE(p.both(), expected);
    p.feed(report(BCFRED, 1) + report(BCFGREEN, 2) + report(BCFBLUE, 3));
    QCOMPARE(p.child<QLabel>("Shape_fadecolor")->palette().color(QPalette::Window), QColor(1, 2, 3));
}

void tst_TRivo_main::newGivesEveryKeyItsDefaults()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.panel->effectMenu(4)->findChild<QAction *>("Effect_1")->trigger(); // key 4 fades
    QCOMPARE(p.child<QPushButton>("SpeedButton_Effet4")->text(), u"Fade");
    p.child<QPushButton>("SpeedButton_Effet6")->click();
    p.sent.clear();
    p.panel->action(QStringLiteral("New1"))->trigger();
    QCOMPARE(p.child<QPushButton>("SpeedButton_Effet4")->text(), u"Shadow Title");
    QVERIFY(p.child<QPushButton>("SpeedButton_Effet1")->isChecked());
    QVERIFY(!p.child<QPushButton>("SpeedButton_Effet6")->isChecked());
    QCOMPARE(p.both().mid(0, 2), (QStringList{command(EFFECT, 0), command(EFFDUR, 20)}));

    // The keys come back with the customisation file.
    p.panel->effectMenu(2)->findChild<QAction *>("Effect_16")->trigger();
    const QString path = p.dir.filePath(QStringLiteral("keys.kvr"));
    QVERIFY(p.panel->saveCustomisation(path));
    p.panel->action(QStringLiteral("New1"))->trigger();
    QVERIFY(p.panel->openCustomisation(path));
    QCOMPARE(p.child<QPushButton>("SpeedButton_Effet2")->text(), u"Horizontal Slide\nLeft to Right");
}

// Every code of the "Input Sync-loss" menu can be reported back and checked.
void tst_TRivo_main::syncLossShowsEveryReportedCode_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("checked");
    QTest::newRow("input 3") << 6u << "SyncLoss_6";
    QTest::newRow("frame 4") << 13u << "SyncLoss_13";
    QTest::newRow("frame 5") << 14u << "SyncLoss_14";
    QTest::newRow("frame 6") << 15u << "SyncLoss_15";
    QTest::newRow("beyond the menu") << 16u << "SyncLoss_2"; // refused: stays
}

void tst_TRivo_main::syncLossShowsEveryReportedCode()
{
    QFETCH(quint32, value);
    QFETCH(QString, checked);
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.feed(report(FRAMEALERT, 2) + report(FRAMEALERT, value));
    QAction *item = p.panel->action(checked);
    QVERIFY(item);
    QVERIFY(item->isChecked());
}

// Every standard of the two lists can be reported back and shown.
void tst_TRivo_main::scanStandardsShowEveryListedItem_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("sdItem");
    QTest::addColumn<int>("hdItem");
    QTest::newRow("NTSC J") << int(SCANSTDM) << 2u << 2 << 2;
    QTest::newRow("HDTV 1080i 50") << int(SCANSTDM) << 4u << -1 << 4;
    QTest::newRow("HDTV 1080sF 24") << int(SCANSTDM) << 8u << -1 << 8;
    QTest::newRow("preview 1080sF 24") << int(SCANSTDP) << 8u << -1 << 8;
    QTest::newRow("beyond the list") << int(SCANSTDM) << 9u << 1 << 1; // refused: stays
}

void tst_TRivo_main::scanStandardsShowEveryListedItem()
{
    QFETCH(int, reg);
    QFETCH(quint32, value);
    QFETCH(int, sdItem);
    QFETCH(int, hdItem);
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    const QChar side = reg == SCANSTDM ? u'M' : u'P';
    p.feed(report(Register(reg), 1) + report(Register(reg), value));
    QCOMPARE(p.child<QComboBox>(QStringLiteral("ComboBox_SCANSTD_SD_") + side)->currentIndex(), sdItem);
    QCOMPARE(p.child<QComboBox>(QStringLiteral("ComboBox_SCANSTD_HD_") + side)->currentIndex(), hdItem);
}

// The frame fade shows tenths of a second, and what it shows types back to the same value.
void tst_TRivo_main::frameFadeShowsTenthsAndTakesThemBack_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("half a second") << 5u << "0.5 s";
    QTest::newRow("whole seconds") << 20u << "2.0 s";
    QTest::newRow("ten seconds") << 100u << "10.0 s";
    QTest::newRow("above ten") << 125u << "12.5 s";
    QTest::newRow("longest") << 255u << "25.5 s";
}

void tst_TRivo_main::frameFadeShowsTenthsAndTakesThemBack()
{
    QFETCH(quint32, value);
    QFETCH(QString, shown);
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.feed(report(LFRAMEDUR, value));
    QLineEdit *box = p.slider(LFRAMEDUR)->box();
    QCOMPARE(box->text(), shown);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(p.both(), QStringList{command(LFRAMEDUR, value)});
}

// Sixteen mixers dumping at once must not redraw every control sixteen times: a control shows
// the first selected mixer's value, so another mixer's report only moves the disagreement marks
// and the views that follow every mixer (echoes that pace a queue, the version notice).
void tst_TRivo_main::controlsFollowTheFirstMixersReports()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    int views = 0;
    p.panel->bind(BRGTM, [&views] { ++views; });
    p.device(2)->receive(report(BRGTM, 40));
    QCOMPARE(views, 0);
    QVERIFY(!p.panel->MultiRivo1().same(BRGTM));
    p.device(1)->receive(report(BRGTM, 50));
    QCOMPARE(views, 1);
    QCOMPARE(p.slider(BRGTM)->box()->text(), QString::number(50 - 128));
    p.device(2)->receive(report(BRGTM, 50));
    QCOMPARE(views, 1);
    QVERIFY(p.panel->MultiRivo1().same(BRGTM));

    // The second mixer's balance echo serves the queue, as the first one's does.
    auto *balance = p.child<RegisterSlider>("Slider_ABAL_3");
    balance->bar()->setSliderDown(true);
    for (int v : {100, 101})
        balance->bar()->setSliderPosition(v);
    p.device(1)->receive("PCH3\r\n");
    p.sent.clear();
    p.device(2)->receive(report(ABAL, 100));
    QCOMPARE(p.both(), QStringList{command(ABAL, 100)});
    p.sent.clear();
    p.device(2)->receive(report(ABAL, 100));
    QCOMPARE(p.both(), QStringList{command(ABAL, 101)});

    // A notice about the second mixer's firmware.
    p.device(2)->receive(report(DEV, 36) + report(VERV, 20));
    QVERIFY(p.panel->noticeShown());
}

void tst_TRivo_main::versionNoticeIsShownOnce()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.feed(report(DEV, 36) + report(VERV, 20));
    QVERIFY(p.panel->noticeShown());
    QVERIFY(p.panel->noticeText().contains(u"New Rivo Device Firmware available"));
    QVERIFY(p.panel->MultiRivo1().DisableMSG());
    for (int i = 0; i < TRivo_main::NoticeTicks - 1; ++i)
        p.panel->timer1Tick();
    QVERIFY(p.panel->noticeShown());
    p.panel->timer1Tick();
    QVERIFY(!p.panel->noticeShown());
    p.feed(report(VERV, 30));
    QVERIFY(!p.panel->noticeShown()); // once per selection
}

// Whatever a mixer reports, in any register, the panel shows it without reading outside a
// table.
void tst_TRivo_main::anyReportedValueIsShownSafely()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    for (quint32 value : {0u, 1u, 8u, 9u, 42u, 43u, 255u, 256u, 65535u, 4294967295u}) {
        QByteArray dump;
        for (int reg = 0; reg < Count; ++reg)
            dump += report(Register(reg), value);
        for (int input = 1; input <= 8; ++input)
            dump += "PCH" + QByteArray::number(input) + "\r\n" + report(PRGBI, value) + report(ALEV, value);
        p.device(1)->receive(dump);
        p.panel->timer1Tick();
        // The Currently slot takes the reported effect; a key pressed with it is drawn.
        p.panel->currentlyMenu()->findChild<QAction *>("CopyToKey1")->trigger();
        p.panel->effectKeyClicked(1, true);
        p.panel->effectAnimationTick();
        p.panel->grab();
        p.panel->effectMenu(1);
        p.panel->durationMenu(1);
    }
    QVERIFY(p.panel->MultiRivo1().count() == 2);
}

// Pages that run shows take the drivers; the Settings page gives the same selection back.
void tst_TRivo_main::selectionsPutAsideAndGivenBack()
{
    ScriptedPrompts prompts;
    Panel p;
    p.panel->setSelected(2, true);
    const auto selected = p.panel->selections();
    p.panel->releaseAll();
    QVERIFY(p.panel->MultiRivo1().isEmpty());
    QVERIFY(!p.panel->isSelected(2));
    QVERIFY(p.device(2)->OnReady); // the configuration page has its events back
    p.panel->restoreSelections(selected);
    QCOMPARE(p.panel->MultiRivo1().count(), 1);
    QVERIFY(p.panel->isSelected(2) && !p.panel->isSelected(1));
}

// Every checkable button of the panel (effect keys, logo and frame controls, audio toggles)
// writes what a click writes when the accessibility interface toggles it.
void tst_TRivo_main::checkableButtonsActAlikeThroughAccessibility()
{
    ScriptedPrompts prompts;
    const auto selected = [] {
        auto p = std::make_unique<Panel>();
        p->selectBoth();
        return p;
    };
    AccessibleToggles::verify<Panel>({selected, [](Panel &p) { return p.panel.get(); }}, 5);
}

// An "&" in a label is the operator's, not a shortcut: the input button and the rename menu
// show it, and Alt with the letter after it changes nothing.
void tst_TRivo_main::ampersandInALabelShowsAsTyped()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.panel->show();
    p.panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.panel.get())); // shortcuts reach an active window only
    prompts.inputs = {QStringLiteral("Cam&2")};
    p.panel->renameInput(1);
    auto *button = p.child<QPushButton>("label_input1");
    QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), u"Cam&2");
    QAction *rename = p.panel->action(QStringLiteral("RenameInput1"));
    QVERIFY(rename);
    QCOMPARE(rename->text(), u"Cam&&2"); // what a menu shows as "Cam&2"
    // A shortcut presses the button at once (the click follows later).
    QSignalSpy pressed(button, &QAbstractButton::pressed);
    QTest::keyClick(p.panel.get(), Qt::Key_2, Qt::AltModifier);
    QCOMPARE(pressed.count(), 0);
}

QTEST_MAIN(tst_TRivo_main)
#include "tst_trivo_main.moc"
