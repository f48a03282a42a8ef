/*
 * Drives the five Duna setting pages through their widgets and checks both what they write and
 * what they show. Each test builds a Fixture, which lays the pages out in one root widget that is
 * never shown, over a test context holding two drivers. Reports fed to those drivers update the
 * pages, and every command the pages send lands in the context's sent log with a device prefix.
 * Write tests clear that log after seeding reports, act on a control found by its object name, and
 * compare the commands both devices got. Display tests feed reports, after a model if the row
 * names one, and check visibility, enabled state, texts, list positions and disagreement marks.
 */
#include "DunaTestContext.h"
#include "ScriptedPrompts.h"
#include "panels/duna/DunaSettingPages.h"
#include "ui/controls/RegisterSlider.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFocusEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <limits>

using namespace Duna;

// The five setting pages over two Duna devices, connected by force without a transport:
// reports are fed to the drivers, the commands they send are logged per device.
class tst_DunaSettingPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls each _data slot first and then runs its partner once per row added, so every
    // row is a separate case that builds its own Fixture.
    void controlsWriteTheirRegisters_data();
    void controlsWriteTheirRegisters();
    void patternDragWritesItsStartAndEnd();
    void audioDragSelectsTheChannelOnce();
    void displayRules_data();
    void displayRules();
    void listsFollowTheReports_data();
    void listsFollowTheReports();
    void referenceLineAndStatus_data();
    void referenceLineAndStatus();
    void labelsAndModelRebuildTexts();
    void disagreementMarks_data();
    void disagreementMarks();
    void anyReportedValueIsShownSafely();
};

namespace {

using DunaTest::Context;
using DunaTest::report;

// Member order matters: pages is built from context, so context must already exist. The
// constructor parents all five page widgets into root through one layout.
struct Fixture
{
    // Holds the queued yes/no replies for confirmation questions, and its erasing list is counted
    // by the write test.
    ScriptedPrompts prompts;
    Context context;
    DunaSettingPages pages{context};
    // Never shown, so tests use isVisibleTo(&root) to mean "would be visible if root were shown".
    QWidget root;

    Fixture()
    {
        // The layout reparents each page under root, so findChild on root reaches every control of
        // all five pages.
        auto *column = new QVBoxLayout(&root);
        for (QWidget *page :
             {pages.buildInputPage(), pages.buildOutputPage(), pages.buildImagePage(),
              pages.buildAudioPage(), pages.buildVoiceOverPage()})
            column->addWidget(page);
    }
    void feed(const QByteArray &text)
    {
        // Every driver gets the same bytes, so both devices agree. Tests that need the devices to
        // disagree call receive on one driver directly.
        for (TDuna_d &d : context.drivers)
            d.receive(text);
    }
    template <class W = QWidget>
    W *child(const QString &name) const
    {
        // findChild searches the whole tree by object name. An unknown name yields null after a
        // warning, which callers check with QVERIFY or use as is.
        W *found = root.findChild<W *>(name);
        if (!found)
            qWarning() << "no control" << name;
        return found;
    }
    // The commands both devices received, in order, once each.
    QStringList both() const
    {
        // Sent lines carry a two-character device prefix. Lines starting with "2:" go to the
        // second device and all others to the first, e.g. "2:4PC" adds "4PC" to lists[1].
        QStringList lists[2];
        for (const QString &line : context.sent)
            lists[line.startsWith(QLatin1String("2:")) ? 1 : 0] << line.mid(2);
        // Equal lists collapse to one, so expected values name each command once. If the lists
        // differ, the result starts with "devices differ" and holds both lists; no expected list
        // here matches that, and the failure shows both sides.
        return lists[0] == lists[1]
                   ? lists[0]
                   : QStringList{QStringLiteral("devices differ")} + lists[0] + lists[1];
    }
    // Chooses an item from the keyboard, as an operator stepping through the list does.
    void choose(const QString &name, int item)
    {
        auto *combo = child<QComboBox>(name);
        {
            // Signals are blocked while the list moves to a neighbouring item, so only the
            // keystroke emits a change. Item 0 starts from 1 and goes Up; any other item starts
            // one below and goes Down, e.g. item 6 starts at 5.
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(item == 0 ? 1 : item - 1);
        }
        QTest::keyClick(combo, item == 0 ? Qt::Key_Up : Qt::Key_Down);
        // Fails if the key did not land on the requested item.
        QCOMPARE(combo->currentIndex(), item);
    }
    void type(const QString &name, const QString &text)
    {
        // The text is set and then committed with Return, the path an operator's Enter takes.
        QLineEdit *box = child<RegisterSlider>(name)->box();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    void click(const QString &name) { child<QAbstractButton>(name)->click(); }
    // Types into a box and leaves it without Enter.
    void typeAndLeave(const QString &name, const QString &text)
    {
        QLineEdit *box = child<RegisterSlider>(name)->box();
        // Selecting all first makes the typed keys replace the existing text instead of adding to
        // it.
        box->selectAll();
        QTest::keyClicks(box, text);
        // A focus-out delivered synchronously with sendEvent commits the text as leaving the box
        // would, with no Enter pressed.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &leave);
    }
};

using Action = std::function<void(Fixture &)>;

} // namespace

// Registers the std::function type with the meta-type system, so QTest::addColumn<Action> can hold
// one action per row.
Q_DECLARE_METATYPE(Action)

// --- writing
// ----------------------------------------------------------------------------------------

void tst_DunaSettingPages::controlsWriteTheirRegisters_data()
{
    // Each row gives the reports fed before the action, the replies to confirmation questions, the
    // action on one control, and the commands both devices must receive, in order.
    QTest::addColumn<QByteArray>("reports");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("commands");

    // These wrappers turn a control name and value into an Action. The captured pointers are
    // string literals, which live for the whole run.
    auto type = [](const char *name, const char *text) {
        return Action([=](Fixture &f) { f.type(QLatin1String(name), QLatin1String(text)); });
    };
    auto click = [](const char *name) {
        return Action([=](Fixture &f) { f.click(QLatin1String(name)); });
    };
    auto choose = [](const char *name, int item) {
        return Action([=](Fixture &f) { f.choose(QLatin1String(name), item); });
    };
    // A channel 0 report applies to every input (see "all inputs at once" below), so this marks
    // all inputs used with signal type 0 and keeps their per-input controls enabled.
    const QByteArray allUsed = "PCH0\r\nPEN1\r\nPRGB0\r\n";

    // Input page: per-input settings select their input first.
    QTest::newRow("untick Used of input 4")
        << allUsed << QList<bool>{} << click("CheckBox_PENA_4") << QStringList{"4PC", "0PE"};
    // Space on the check box toggles it through the keyboard path. With PEN0 reported for input 2,
    // the toggle writes 1 after selecting input 2 with 2PC.
    QTest::newRow("tick Used of input 2 by keyboard")
        << QByteArray("PCH2\r\nPEN0\r\n") << QList<bool>{}
        << Action([](Fixture &f) { QTest::keyClick(f.child("CheckBox_PENA_2"), Qt::Key_Space); })
        << QStringList{"2PC", "1PE"};
    // Each per-input row expects the input to be selected with <n>PC before the value, e.g. item 6
    // of input 3 gives 3PC then 6PR.
    QTest::newRow("signal type of input 3")
        << allUsed << QList<bool>{} << choose("ComboBox_PRGBI_3", 6) << QStringList{"3PC", "6PR"};
    QTest::newRow("standard of input 1")
        << allUsed << QList<bool>{} << choose("ComboBox_PISTD_1", 3) << QStringList{"1PC", "3PI"};
    QTest::newRow("VCR of input 2")
        << allUsed << QList<bool>{} << click("CheckBox_PPROC_2") << QStringList{"2PC", "1PP"};
    // The radio name ends in the value it writes: the _1 radio writes 1PL.
    QTest::newRow("75 Ohms of input 5")
        << allUsed << QList<bool>{} << click("Radio_PLOAD_5_1") << QStringList{"5PC", "1PL"};
    // Input 8 is first reported with load 1, so the Hi-Z radio is not already checked when it is
    // clicked and the click writes 0PL.
    QTest::newRow("Hi-Z of input 8")
        << allUsed + "PCH8\r\nPLD1\r\n"
        << QList<bool>{} << click("Radio_PLOAD_8_0") << QStringList{"8PC", "0PL"};

    // Output page.
    QTest::newRow("follow list 1365x768")
        << QByteArray() << QList<bool>{} << choose("ComboBox_OFMT_follow", 5) << QStringList{"14F"};
    // List positions are not format numbers. Master position 12 writes 9 and position 5 writes 13,
    // matching listsFollowTheReports, where OFMT 9 shows at master position 12.
    QTest::newRow("master list position 12")
        << QByteArray() << QList<bool>{} << choose("ComboBox_OFMT_master", 12) << QStringList{"9F"};
    QTest::newRow("master list position 5")
        << QByteArray() << QList<bool>{} << choose("ComboBox_OFMT_master", 5) << QStringList{"13F"};
    QTest::newRow("follow input 3")
        << QByteArray() << QList<bool>{} << choose("ComboBox_REFREQ", 3) << QStringList{"3XR"};
    // With no REFREQ reported, SEAMLESS writes 9, which listsFollowTheReports shows as the
    // computer list's item 0.
    QTest::newRow("SEAMLESS with nothing chosen")
        << QByteArray() << QList<bool>{} << click("Radio_SEAMLESS") << QStringList{"9XR"};
    // Coming from REFREQ 10 with no input followed before, FAST writes 0.
    QTest::newRow("FAST with nothing chosen")
        << report(REFREQ, 10) << QList<bool>{} << click("Radio_FAST") << QStringList{"0XR"};
    // Input 4 was reported before the switch to 10, so FAST goes back to it rather than to 0.
    QTest::newRow("FAST keeps the followed input")
        << report(REFREQ, 4) + report(REFREQ, 10) << QList<bool>{} << click("Radio_FAST")
        << QStringList{"4XR"};
    // Computer list item 1 writes 10; in listsFollowTheReports, REFREQ 10 likewise shows at item
    // 1.
    QTest::newRow("Computer 8") << report(REFREQ, 9) << QList<bool>{}
                                << choose("ComboBox_REFREQ_computer", 1) << QStringList{"10XR"};
    // The tab bar is changed directly, not clicked. REFREQ 9 is reported so the tabs are shown,
    // and tab 1 writes 2XI.
    QTest::newRow("aspect tab 16/9")
        << report(REFREQ, 9) << QList<bool>{}
        << Action([](Fixture &f) { f.child<QTabBar>("TabBar_IASPR")->setCurrentIndex(1); })
        << QStringList{"2XI"};
    // IASPR 2 first puts the bar on tab 1, so moving to tab 0 is a change and writes 0XI.
    QTest::newRow("aspect tab 4/3")
        << report(REFREQ, 9) + report(IASPR, 2) << QList<bool>{}
        << Action([](Fixture &f) { f.child<QTabBar>("TabBar_IASPR")->setCurrentIndex(0); })
        << QStringList{"0XI"};
    QTest::newRow("sync SOG") << QByteArray() << QList<bool>{} << click("Radio_OSYNC_2")
                              << QStringList{"2fm"};
    QTest::newRow("colour bars") << QByteArray() << QList<bool>{} << click("Radio_OPAT_2")
                                 << QStringList{"2p"};
    QTest::newRow("screen 16/9") << QByteArray() << QList<bool>{} << click("Radio_OSCREEN_1")
                                 << QStringList{"1fs"};
    // The pattern position box accepts 300 even though the bar does not reach it, and sends it
    // unchanged.
    QTest::newRow("pattern position typed beyond the bar")
        << QByteArray() << QList<bool>{} << type("Slider_MHPOS", "300") << QStringList{"300mH"};
    // Text that does not parse is refused by writing the current value again, here the reported
    // 12, rather than by sending nothing.
    QTest::newRow("pattern size text refused")
        << report(MVSIZ, 12) << QList<bool>{} << type("Slider_MVSIZ", "big") << QStringList{"12mS"};

    // Image page.
    QTest::newRow("H. pos -129 rewrites the current value")
        << report(HPOS, 140) << QList<bool>{} << type("Slider_HPOS", "-129") << QStringList{"140H"};
    // The H. pos box shows the register minus 128: 10 is sent as 138, 127 as 255 and -128 as 0.
    // The row above, -129, falls outside that range and rewrites the reported 140.
    QTest::newRow("H. pos 10, leaving the box")
        << QByteArray() << QList<bool>{}
        << Action([](Fixture &f) { f.typeAndLeave(QStringLiteral("Slider_HPOS"), QStringLiteral("10")); })
        << QStringList{"138H"};
    QTest::newRow("H. pos 127") << QByteArray() << QList<bool>{} << type("Slider_HPOS", "127")
                                << QStringList{"255H"};
    QTest::newRow("H. pos -128") << QByteArray() << QList<bool>{} << type("Slider_HPOS", "-128")
                                 << QStringList{"0H"};
    // "x" is not a number, so the reported 7 is written again.
    QTest::newRow("H. pos text refused")
        << report(HPOS, 7) << QList<bool>{} << type("Slider_HPOS", "x") << QStringList{"7H"};
    // Hue uses the same offset of 128, so 0 writes 128.
    QTest::newRow("hue 0") << QByteArray() << QList<bool>{} << type("Slider_HUE", "0")
                           << QStringList{"128T"};
    // The colour levels use an offset of 64 and stop at 63: 63 writes 127, and 64 is refused so
    // the reported 5 is written again.
    QTest::newRow("red level 63") << QByteArray() << QList<bool>{} << type("Slider_RLV", "63")
                                  << QStringList{"127QR"};
    QTest::newRow("red level 64 refused")
        << report(RLV, 5) << QList<bool>{} << type("Slider_RLV", "64") << QStringList{"5QR"};
    // The divider uses an offset of 64, so -64 writes 0. The phase uses 16, so -16 writes 0 and 16
    // is refused.
    QTest::newRow("divider -64") << QByteArray() << QList<bool>{} << type("Slider_DDIVIDER", "-64")
                                 << QStringList{"0mC"};
    QTest::newRow("phase -16") << QByteArray() << QList<bool>{} << type("Slider_DPHASE", "-16")
                               << QStringList{"0mP"};
    QTest::newRow("phase 16 refused")
        << report(DPHASE, 3) << QList<bool>{} << type("Slider_DPHASE", "16") << QStringList{"3mP"};
    // One step on the bar from the reported 100 writes 101, so bar moves write just as typed
    // values do.
    QTest::newRow("clock bar step") << report(OPTI, 100) << QList<bool>{} << Action([](Fixture &f) {
        f.child<RegisterSlider>("Slider_OPTI")
            ->bar()
            ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }) << QStringList{"101QF"};
    QTest::newRow("letter box") << QByteArray() << QList<bool>{} << choose("ComboBox_IASP", 1)
                                << QStringList{"1QA"};
    QTest::newRow("over scan") << QByteArray() << QList<bool>{} << choose("ComboBox_OVER", 1)
                               << QStringList{"1QO"};
    QTest::newRow("sharpness level 7")
        << QByteArray() << QList<bool>{} << choose("ComboBox_PROC", 7) << QStringList{"7QP"};
    QTest::newRow("H. smooth") << QByteArray() << QList<bool>{} << click("CheckBox_HSMT")
                               << QStringList{"1QH"};
    QTest::newRow("V. smooth off")
        << report(VSMT, 1) << QList<bool>{} << click("CheckBox_VSMT") << QStringList{"0QV"};
    QTest::newRow("centering") << QByteArray() << QList<bool>{} << click("Button_ACAD")
                               << QStringList{"1yC"};
    // Store writes at once. Recall and preset each ask one question first, and a No reply writes
    // nothing.
    QTest::newRow("store asks nothing")
        << QByteArray() << QList<bool>{} << click("Button_STORE") << QStringList{"1M"};
    QTest::newRow("recall answered No")
        << QByteArray() << QList<bool>{false} << click("Button_RECALL") << QStringList{};
    QTest::newRow("recall answered Yes")
        << QByteArray() << QList<bool>{true} << click("Button_RECALL") << QStringList{"1R"};
    QTest::newRow("preset answered No")
        << QByteArray() << QList<bool>{false} << click("Button_PRESET") << QStringList{};
    QTest::newRow("preset answered Yes")
        << QByteArray() << QList<bool>{true} << click("Button_PRESET") << QStringList{"1yp"};

    // Audio page.
    const QByteArray manual = report(AMOD, 1) + report(ACHAN, 2);
    // Clicking the check box writes the opposite of the reported AMOD: 0 gives 1AO, and manual,
    // which reports AMOD 1 and selects audio 2, gives 0AO.
    QTest::newRow("Auto Follow off")
        << QByteArray("AMOD0\r\n") << QList<bool>{} << click("CheckBox_AMOD") << QStringList{"1AO"};
    QTest::newRow("Auto Follow on")
        << manual << QList<bool>{} << click("CheckBox_AMOD") << QStringList{"0AO"};
    QTest::newRow("audio 3 chosen")
        << manual << QList<bool>{} << click("Button_ACHAN_3") << QStringList{"3AC"};
    // Per-channel audio writes select the channel with 2PC first. Levels are sent as typed, 99
    // included.
    QTest::newRow("level typed") << manual << QList<bool>{} << type("Slider_ALEV_2", "40")
                                 << QStringList{"2PC", "40AL"};
    QTest::newRow("level typed as is")
        << manual << QList<bool>{} << type("Slider_ALEV_2", "99") << QStringList{"2PC", "99AL"};
    // PCH2 followed by ALVL17 caches 17 for audio 2, which the refused text writes again.
    QTest::newRow("level text refused")
        << manual + "PCH2\r\nALVL17\r\n"
        << QList<bool>{} << type("Slider_ALEV_2", "loud") << QStringList{"2PC", "17AL"};
    // The balance box shows the register minus 32, so -5 writes 27.
    QTest::newRow("balance typed")
        << manual << QList<bool>{} << type("Slider_ABALANCE_2", "-5") << QStringList{"2PC", "27AB"};
    // The reported level of 32 plus one bar step writes 33.
    QTest::newRow("level key step")
        << manual + "PCH2\r\nALVL32\r\n"
        << QList<bool>{} << Action([](Fixture &f) {
               f.child<RegisterSlider>("Slider_ALEV_2")
                   ->bar()
                   ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
           })
        << QStringList{"2PC", "33AL"};
    // The master volume is sent as typed, here 300, without a range check.
    QTest::newRow("master volume typed as is")
        << QByteArray() << QList<bool>{} << type("Slider_AMAST", "300") << QStringList{"300AV"};
    // Mute toggles: a reported 0 writes 1 and a reported 1 writes 0.
    QTest::newRow("mute") << report(AMUTE, 0) << QList<bool>{} << click("Button_AMUTE")
                          << QStringList{"1AM"};
    QTest::newRow("unmute") << report(AMUTE, 1) << QList<bool>{} << click("Button_AMUTE")
                            << QStringList{"0AM"};
    QTest::newRow("mic tone") << QByteArray() << QList<bool>{} << type("Slider_ATONE", "4")
                              << QStringList{"4AT"};
    QTest::newRow("compression 1/1")
        << QByteArray() << QList<bool>{} << click("Radio_ACMP_1") << QStringList{"1AR"};
    QTest::newRow("noise gate High")
        << QByteArray() << QList<bool>{} << click("Radio_AGAT_1") << QStringList{"1AG"};

    // Voice over page.
    QTest::newRow("mic level") << QByteArray() << QList<bool>{} << type("Slider_AMIC", "10")
                               << QStringList{"10Am"};
    // Voice over controls write their values as typed, with no channel select.
    QTest::newRow("attenuation level")
        << QByteArray() << QList<bool>{} << type("Slider_ADEPTH", "3") << QStringList{"3Ad"};
    QTest::newRow("trigger threshold")
        << QByteArray() << QList<bool>{} << type("Slider_ADLEV", "200") << QStringList{"200Al"};
    QTest::newRow("release Fast") << QByteArray() << QList<bool>{} << click("Radio_ARELEASE_1")
                                  << QStringList{"1Ar"};
}

void tst_DunaSettingPages::controlsWriteTheirRegisters()
{
    QFETCH(QByteArray, reports);
    QFETCH(QList<bool>, answers);
    QFETCH(Action, action);
    QFETCH(QStringList, commands);
    Fixture f;
    f.feed(reports);
    // Clearing after the feed means only the commands caused by the action are compared.
    f.context.sent.clear();
    // The replies are queued before the action, so the questions it raises consume them in order.
    for (bool answer : answers)
        f.prompts.answers.push_back(answer);
    action(f);
    QCOMPARE(f.both(), commands);
    QVERIFY(f.prompts.answers.empty()); // every scripted question was asked
    // Each question asked here replaces settings of the devices: Enter answers No.
    QCOMPARE(f.prompts.erasing.size(), answers.size());
}

void tst_DunaSettingPages::patternDragWritesItsStartAndEnd()
{
    Fixture f;
    auto *position = f.child<RegisterSlider>("Slider_MHPOS");
    QScrollBar *bar = position->bar();
    f.context.sent.clear();
    // Holding the bar down turns each move into a drag step. Only the first position goes out at
    // once; the later ones wait for its echo.
    bar->setSliderDown(true);
    bar->setSliderPosition(10);
    bar->setSliderPosition(11);
    bar->setSliderPosition(12);
    QCOMPARE(f.both(), QStringList{"10mH"});
    f.feed(report(MHPOS, 10)); // the echo of the first step: send where the bar is now
    QCOMPARE(f.both(), (QStringList{"10mH", "12mH"}));
    // The echo does not pull the held bar back to 10.
    QCOMPARE(bar->value(), 12);
    f.feed(report(MHPOS, 11)); // a late echo: the bar's position went out already
    f.feed(report(MHPOS, 12));
    QCOMPARE(f.both().size(), 2);
    // Moving to 13 and releasing produces exactly one more command, 13mH.
    bar->setSliderPosition(13);
    bar->setSliderDown(false);
    QCOMPARE(f.both(), (QStringList{"10mH", "12mH", "13mH"}));
    // The echo of 13 sends nothing further, and the box ends on 13.
    f.feed(report(MHPOS, 13));
    QCOMPARE(f.both().size(), 3);
    QCOMPARE(position->box()->text(), u"13");
}

void tst_DunaSettingPages::audioDragSelectsTheChannelOnce()
{
    Fixture f;
    // Manual mode with audio 3 selected enables audio 3's balance slider.
    f.feed(report(AMOD, 1) + report(ACHAN, 3));
    QScrollBar *bar = f.child<RegisterSlider>("Slider_ABALANCE_3")->bar();
    f.context.sent.clear();
    // Each press of the bar selects the channel once with 3PC, and every position of the drag is
    // then sent without waiting for an echo, unlike the pattern drag.
    bar->setSliderDown(true);
    bar->setSliderPosition(10);
    bar->setSliderPosition(11);
    bar->setSliderDown(false);
    bar->setSliderDown(true);
    bar->setSliderPosition(12);
    QCOMPARE(f.both(), (QStringList{"3PC", "10AB", "11AB", "3PC", "12AB"}));
    // The echo lands in the channel's cache and shows as balance - 32.
    f.feed("PCH3\r\nABAL40\r\n");
    // PCH3 with ABAL40 stores 40 for audio 3, shown as 40 - 32 = 8. Audio 2 got no report, so it
    // keeps 0 and shows -32.
    QCOMPARE(f.child<RegisterSlider>("Slider_ABALANCE_3")->box()->text(), u"8");
    QCOMPARE(f.child<RegisterSlider>("Slider_ABALANCE_2")->box()->text(),
             u"-32"); // nothing reported
}

// --- display rules
// ------------------------------------------------------------------------------------

void tst_DunaSettingPages::displayRules_data()
{
    // Each row names one control and what it must show after the reports: visible relative to
    // root, enabled, and for buttons the text.
    QTest::addColumn<QByteArray>("reports");
    QTest::addColumn<int>("model"); // 0: no model reported
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("text"); // checked when not empty

    const QByteArray used = "PCH0\r\nPEN1\r\n";
    // main builds an image-page scenario: all inputs used, then the signal type, the current
    // input, the format family, signal present as 1 or 0, and IOORM 1 when inRange is false.
    auto main = [](quint32 input, quint32 type, quint32 family, bool signal = true,
                   bool inRange = true) {
        return QByteArray("PCH0\r\nPEN1\r\n") + report(PRGBI, type) + report(ICHM, input) +
               report(IFAMM, family) + report(IPSIGM, signal) + report(IOORM, inRange ? 0 : 1);
    };

    // Input page.
    QTest::newRow("standard greyed for YUV") << used + "PRGB2\r\n"
                                             << 0 << "ComboBox_PISTD_1" << true << false << "";
    // In these rows the standard list is enabled for signal types 0 and 1 and greyed for 2 and 8.
    QTest::newRow("standard active for composite") << used + "PRGB0\r\n"
                                                   << 0 << "ComboBox_PISTD_1" << true << true << "";
    QTest::newRow("standard active for S-video") << used + "PRGB1\r\n"
                                                 << 0 << "ComboBox_PISTD_6" << true << true << "";
    QTest::newRow("standard greyed for HDTV") << used + "PRGB8\r\n"
                                              << 0 << "ComboBox_PISTD_6" << true << false << "";
    // An unused input (PEN0) greys its type, standard and load, but keeps its Used box live so it
    // can be ticked again, and leaves the other inputs alone.
    QTest::newRow("unused input greys its type") << used + "PCH3\r\nPEN0\r\n"
                                                 << 0 << "ComboBox_PRGBI_3" << true << false << "";
    QTest::newRow("unused input greys its standard")
        << used + "PRGB0\r\nPCH3\r\nPEN0\r\n"
        << 0 << "ComboBox_PISTD_3" << true << false << "";
    QTest::newRow("unused input greys its load") << used + "PCH3\r\nPEN0\r\n"
                                                 << 0 << "Group_PLOAD_3" << true << false << "";
    QTest::newRow("unused input keeps Used") << used + "PCH3\r\nPEN0\r\n"
                                             << 0 << "CheckBox_PENA_3" << true << true << "";
    QTest::newRow("other inputs stay live") << used + "PCH3\r\nPEN0\r\n"
                                            << 0 << "CheckBox_PPROC_4" << true << true << "";
    // Model 26 hides input 5 while model 21 shows input 8. A model of 0 means applyModel is not
    // called.
    QTest::newRow("4 inputs hide input 5")
        << used << 26 << "CheckBox_PENA_5" << false << true << "";
    QTest::newRow("4 inputs keep input 4")
        << used << 26 << "ComboBox_PRGBI_4" << true << true << "";
    QTest::newRow("8 inputs show input 8") << used << 21 << "Group_PLOAD_8" << true << true << "";

    // Output page.
    QTest::newRow("FAST internal shows the master list")
        << report(REFREQ, 0) + report(REFSTA, 0) << 0 << "ComboBox_OFMT_master" << true << true
        << "";
    // REFREQ 0 and 3 put the page in FAST mode. REFSTA 0 shows the master list and REFSTA 3 the
    // follow list, and neither the reference line nor the aspect tabs show.
    QTest::newRow("FAST internal hides the follow list")
        << report(REFREQ, 0) << 0 << "ComboBox_OFMT_follow" << false << true << "";
    QTest::newRow("FAST followed shows the follow list")
        << report(REFREQ, 3) + report(REFSTA, 3) << 0 << "ComboBox_OFMT_follow" << true << true
        << "";
    QTest::newRow("FAST hides the reference line")
        << report(REFREQ, 3) << 0 << "Label_reference_line" << false << true << "";
    QTest::newRow("FAST hides the aspect tabs")
        << report(REFREQ, 3) << 0 << "TabBar_IASPR" << false << true << "";
    // REFREQ 9 and 10 put the page in SEAMLESS mode, which hides both format lists and shows the
    // reference line, the aspect tabs and the computer list.
    QTest::newRow("SEAMLESS hides the master list")
        << report(REFREQ, 9) + report(REFSTA, 0) << 0 << "ComboBox_OFMT_master" << false << true
        << "";
    QTest::newRow("SEAMLESS hides the follow list")
        << report(REFREQ, 9) + report(REFSTA, 9) << 0 << "ComboBox_OFMT_follow" << false << true
        << "";
    QTest::newRow("SEAMLESS shows the reference line")
        << report(REFREQ, 10) << 0 << "Label_reference_line" << true << true << "";
    QTest::newRow("SEAMLESS shows the aspect tabs")
        << report(REFREQ, 10) << 0 << "TabBar_IASPR" << true << true << "";
    QTest::newRow("SEAMLESS shows the computer list")
        << report(REFREQ, 10) << 0 << "ComboBox_REFREQ_computer" << true << true << "";
    QTest::newRow("switching mode hidden for 4 inputs")
        << QByteArray() << 26 << "GroupBox_switching" << false << true << "";
    QTest::newRow("switching mode shown")
        << QByteArray() << 23 << "GroupBox_switching" << true << true << "";
    // The pattern position button needs the pattern on plus a suitable model. In these rows it
    // shows with model 22, and with model 21 when VERI is 40000 but not 32767; it never shows with
    // model 18 or with no model.
    QTest::newRow("pattern position with pattern on")
        << report(OPAT, 1) << 22 << "Button_pattern_position" << true << true << "";
    QTest::newRow("pattern position with pattern off")
        << report(OPAT, 0) << 22 << "Button_pattern_position" << false << true << "";
    QTest::newRow("pattern position on new firmware")
        << report(VERI, 40000) + report(OPAT, 1) << 21 << "Button_pattern_position" << true << true
        << "";
    QTest::newRow("pattern position on old firmware")
        << report(VERI, 32767) + report(OPAT, 1) << 21 << "Button_pattern_position" << false << true
        << "";
    QTest::newRow("pattern position never")
        << report(OPAT, 1) << 18 << "Button_pattern_position" << false << true << "";
    QTest::newRow("pattern position before any model")
        << report(OPAT, 1) << 0 << "Button_pattern_position" << false << true << "";
    // The pattern panel starts hidden; labelsAndModelRebuildTexts opens and closes it.
    QTest::newRow("pattern panel hidden at first")
        << QByteArray() << 0 << "Panel_pattern" << false << true << "";

    // Image page, by format family with a signal in range.
    QTest::newRow("NTSC shows hue") << main(1, 0, 2) << 0 << "Slider_HUE" << true << true << "";
    // With a signal in range, the format family (main's third argument) decides. In these rows
    // family 2 shows hue, families 3 and 4 show colour instead, and family 12 hides the colour
    // levels.
    QTest::newRow("NTSC hides colour")
        << main(1, 0, 3) << 0 << "Slider_COLOR" << false << true << "";
    QTest::newRow("NTSC enables over scan")
        << main(1, 0, 2) << 0 << "ComboBox_OVER" << true << true << "";
    QTest::newRow("PAL shows colour") << main(1, 0, 4) << 0 << "Slider_COLOR" << true << true << "";
    QTest::newRow("PAL hides hue") << main(1, 0, 4) << 0 << "Slider_HUE" << false << true << "";
    QTest::newRow("PAL hides the levels")
        << main(1, 0, 12) << 0 << "Slider_RLV" << false << true << "";
    // The centering button reads Reset for family 4 and Centering for computer family 19.
    QTest::newRow("PAL reads Reset")
        << main(1, 0, 4) << 0 << "Button_ACAD" << true << true << "Reset";
    QTest::newRow("computer shows red")
        << main(2, 7, 19) << 0 << "Slider_RLV" << true << true << "";
    QTest::newRow("computer shows the clock")
        << main(2, 7, 13) << 0 << "Slider_OPTI" << true << true << "";
    QTest::newRow("computer hides the divider")
        << main(2, 7, 23) << 0 << "Slider_DDIVIDER" << false << true << "";
    // A DIVIDER report swaps the clock slider for the divider slider.
    QTest::newRow("divider replaces the clock")
        << main(2, 7, 19) + report(DIVIDER, 3) << 0 << "Slider_DDIVIDER" << true << true << "";
    QTest::newRow("clock gives way to the divider")
        << main(2, 7, 19) + report(DIVIDER, 3) << 0 << "Slider_OPTI" << false << true << "";
    QTest::newRow("computer shows the phase")
        << main(2, 7, 19) << 0 << "Slider_DPHASE" << true << true << "";
    // A computer family disables V. smooth and sharpness but leaves them visible.
    QTest::newRow("computer disables V. smooth")
        << main(2, 7, 19) << 0 << "CheckBox_VSMT" << true << false << "";
    QTest::newRow("computer disables sharpness")
        << main(2, 7, 19) << 0 << "ComboBox_PROC" << true << false << "";
    QTest::newRow("computer reads Centering")
        << main(2, 7, 19) << 0 << "Button_ACAD" << true << true << "Centering";
    QTest::newRow("HDTV shows colour")
        << main(2, 8, 24) << 0 << "Slider_COLOR" << true << true << "";
    QTest::newRow("HDTV hides hue") << main(2, 8, 27) << 0 << "Slider_HUE" << false << true << "";
    QTest::newRow("HDTV hides the phase")
        << main(2, 8, 27) << 0 << "Slider_DPHASE" << false << true << "";
    // ... and by signal type without a signal or out of range.
    QTest::newRow("no signal SDTV hides the levels")
        << main(1, 3, 19, false) << 0 << "Slider_GLV" << false << true << "";
    // Without a signal, or out of range, the signal type decides instead of the family. Types 0
    // and 5 disable hue and contrast but keep brightness, and type 8 hides hue and green but keeps
    // red.
    QTest::newRow("no signal SDTV disables hue")
        << main(1, 0, 2, false) << 0 << "Slider_HUE" << true << false << "";
    QTest::newRow("no signal SDTV disables contrast")
        << main(1, 5, 2, false) << 0 << "Slider_CONTR" << true << false << "";
    QTest::newRow("no signal SDTV keeps brightness")
        << main(1, 5, 2, false) << 0 << "Slider_BRGT" << true << true << "";
    QTest::newRow("out of range computer disables black level")
        << main(1, 6, 19, true, false) << 0 << "Slider_BLKLV" << true << false << "";
    QTest::newRow("out of range computer disables V. smooth")
        << main(1, 7, 19, true, false) << 0 << "CheckBox_VSMT" << true << false << "";
    QTest::newRow("out of range computer shows red")
        << main(1, 7, 2, true, false) << 0 << "Slider_RLV" << true << true << "";
    QTest::newRow("no signal HDTV hides hue")
        << main(1, 8, 24, false) << 0 << "Slider_HUE" << false << true << "";
    QTest::newRow("no signal HDTV hides green")
        << main(1, 8, 24, false) << 0 << "Slider_GLV" << false << true << "";
    QTest::newRow("no signal HDTV keeps red")
        << main(1, 8, 24, false) << 0 << "Slider_RLV" << true << true << "";
    // Centering is hidden with model 18 and shown with model 26.
    QTest::newRow("centering hidden on the first Mek")
        << main(2, 7, 19) << 18 << "Button_ACAD" << false << true << "";
    QTest::newRow("centering shown on the Bex")
        << main(2, 7, 19) << 26 << "Button_ACAD" << true << true << "";
    // Covers.
    QTest::newRow("input 1 as seamless reference")
        << main(1, 7, 19) + report(REFSTA, 9) << 0 << "Label_cover_seamless" << true << true << "";
    // The seamless cover appears when the current input is the reference REFSTA reports: input 1
    // with 9, input 8 with 10, but not input 8 with 9. A covered page hides its controls.
    QTest::newRow("input 8 as seamless reference")
        << main(8, 7, 19) + report(REFSTA, 10) << 0 << "Label_cover_seamless" << true << true << "";
    QTest::newRow("input 8 not the reference")
        << main(8, 7, 19) + report(REFSTA, 9) << 0 << "Label_cover_seamless" << false << true << "";
    QTest::newRow("covered page hides its controls")
        << main(1, 7, 19) + report(REFSTA, 9) << 0 << "Slider_HPOS" << false << true << "";
    // Signal type 9 covers the image page with the audio label; type 0 leaves it uncovered.
    QTest::newRow("audio input") << main(3, 9, 0) << 0 << "Label_cover_audio" << true << true << "";
    QTest::newRow("video input uncovered")
        << main(3, 0, 4) << 0 << "Label_cover_audio" << false << true << "";

    // Audio page.
    QTest::newRow("following: other selectors off")
        << report(AMOD, 0) + report(ACHAN, 3) << 0 << "Button_ACHAN_2" << true << false << "";
    // While following (AMOD 0), only the selected audio's button is enabled. By hand (AMOD 1) all
    // buttons are enabled, but only the selected audio's level.
    QTest::newRow("following: own selector on")
        << report(AMOD, 0) + report(ACHAN, 3) << 0 << "Button_ACHAN_3" << true << true << "";
    QTest::newRow("by hand: all selectors on")
        << report(AMOD, 1) + report(ACHAN, 3) << 0 << "Button_ACHAN_2" << true << true << "";
    QTest::newRow("level of another audio off")
        << report(AMOD, 1) + report(ACHAN, 3) << 0 << "Slider_ALEV_2" << true << false << "";
    QTest::newRow("level of the selected audio on")
        << report(AMOD, 1) + report(ACHAN, 3) << 0 << "Slider_ALEV_3" << true << true << "";
    // Audio 3's balance is enabled with only ACHAN reported, with no AMOD report at all.
    QTest::newRow("balance of the selected audio on")
        << report(ACHAN, 3) << 0 << "Slider_ABALANCE_3" << true << true << "";
    // Channels hidden by the model also report as disabled, unlike hidden inputs on the input
    // page.
    QTest::newRow("4 inputs hide audio 5")
        << QByteArray() << 26 << "Button_ACHAN_5" << false << false << "";
    QTest::newRow("4 inputs hide level 8")
        << QByteArray() << 26 << "Slider_ALEV_8" << false << false << "";
    QTest::newRow("4 inputs hide the mic controls")
        << QByteArray() << 26 << "GroupBox_mic" << false << true << "";
    QTest::newRow("8 inputs show the mic controls")
        << QByteArray() << 25 << "GroupBox_mic" << true << true << "";
}

void tst_DunaSettingPages::displayRules()
{
    QFETCH(QByteArray, reports);
    QFETCH(int, model);
    QFETCH(QString, control);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(QString, text);
    Fixture f;
    // The model is applied before the reports, so they are shown in that model's layout.
    if (model)
        f.context.applyModel(quint32(model));
    f.feed(reports);
    QWidget *w = f.child(control);
    QVERIFY(w);
    // Root is never shown, so isVisible would be false for every control; isVisibleTo checks
    // visibility relative to root instead.
    QCOMPARE(w->isVisibleTo(&f.root), visible);
    QCOMPARE(w->isEnabled(), enabled);
    // Only rows that name a button carry text, so the cast happens only for those rows.
    if (!text.isEmpty())
        QCOMPARE(qobject_cast<QAbstractButton *>(w)->text(), text);
}

// --- what the lists and boxes show
// ------------------------------------------------------------------

void tst_DunaSettingPages::listsFollowTheReports_data()
{
    // The two devices get separate reports. item is the list's expected current index, with -1
    // meaning no item, and seamless is the expected mode.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("seamless");

    // The follow and master lists order formats differently: OFMT 9 is item 4 in one and item 12
    // in the other, and 16 exists only in the master list.
    QTest::newRow("OFMT 9 in the follow list")
        << report(OFMT, 9) << report(OFMT, 9) << "ComboBox_OFMT_follow" << 4 << false;
    QTest::newRow("OFMT 9 in the master list")
        << report(OFMT, 9) << report(OFMT, 9) << "ComboBox_OFMT_master" << 12 << false;
    QTest::newRow("OFMT 14 in the master list")
        << report(OFMT, 14) << report(OFMT, 14) << "ComboBox_OFMT_master" << 6 << false;
    QTest::newRow("OFMT 16 in the master list")
        << report(OFMT, 16) << report(OFMT, 16) << "ComboBox_OFMT_master" << 0 << false;
    QTest::newRow("OFMT 16 in the follow list")
        << report(OFMT, 16) << report(OFMT, 16) << "ComboBox_OFMT_follow" << -1 << false;
    QTest::newRow("REFREQ 10 agreed")
        << report(REFREQ, 10) << report(REFREQ, 10) << "ComboBox_REFREQ_computer" << 1 << true;
    // SEAMLESS needs both devices to agree. One reporting 10 and the other 2 leaves FAST checked,
    // though the computer list still shows item 1.
    QTest::newRow("REFREQ 10 on one device")
        << report(REFREQ, 10) << report(REFREQ, 2) << "ComboBox_REFREQ_computer" << 1 << false;
    QTest::newRow("REFREQ 9 agreed")
        << report(REFREQ, 9) << report(REFREQ, 9) << "ComboBox_REFREQ_computer" << 0 << true;
    // REFREQ 11 has no computer item but still counts as seamless.
    QTest::newRow("REFREQ 11") << report(REFREQ, 11) << report(REFREQ, 11)
                               << "ComboBox_REFREQ_computer" << -1 << true;
    // A later report of 3 replaces 10 and returns to FAST with follow item 3.
    QTest::newRow("REFREQ back to 3")
        << report(REFREQ, 10) + report(REFREQ, 3) << report(REFREQ, 10) + report(REFREQ, 3)
        << "ComboBox_REFREQ" << 3 << false;
    QTest::newRow("signal type of input 5")
        << QByteArray("PCH5\r\nPRGB7\r\n") << QByteArray() << "ComboBox_PRGBI_5" << 7 << false;
    // PCH0 applies a report to every input, so input 8's standard shows 5.
    QTest::newRow("all inputs at once")
        << QByteArray("PCH0\r\nPSTD5\r\n") << QByteArray() << "ComboBox_PISTD_8" << 5 << false;
    // Standard 7 has no item, so the list shows none.
    QTest::newRow("unknown standard")
        << QByteArray("PCH2\r\nPSTD7\r\n") << QByteArray() << "ComboBox_PISTD_2" << -1 << false;
    QTest::newRow("sharpness") << report(PROC, 4) << report(PROC, 4) << "ComboBox_PROC" << 4
                               << false;
}

void tst_DunaSettingPages::listsFollowTheReports()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, control);
    QFETCH(int, item);
    QFETCH(bool, seamless);
    Fixture f;
    // Feeding each driver separately lets the pages see a different value per device.
    f.context.drivers[0].receive(first);
    f.context.drivers[1].receive(second);
    QCOMPARE(f.child<QComboBox>(control)->currentIndex(), item);
    // seamless() and both radio buttons must match the row's expected mode.
    QCOMPARE(f.pages.seamless(), seamless);
    QCOMPARE(f.child<QRadioButton>("Radio_SEAMLESS")->isChecked(), seamless);
    QCOMPARE(f.child<QRadioButton>("Radio_FAST")->isChecked(), !seamless);
    QVERIFY(f.context.sent.isEmpty()); // showing a report never writes
}

void tst_DunaSettingPages::referenceLineAndStatus_data()
{
    // line is the reference label's text, status the status label's text (OK or Error), and tab
    // the aspect tab index.
    QTest::addColumn<QByteArray>("reports");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("tab");

    QTest::newRow("computer 1") << report(REFREQ, 9) + report(REFSTA, 9) + report(REFFAM, 19)
                                << "Computer 1 -> XGA"
                                << "OK" << 0;
    // In these rows the status is OK only where REFSTA equals REFREQ. REFSTA 0 against 10, no
    // REFSTA at all, or 12 against 3 each give Error.
    QTest::newRow("computer 8 not followed")
        << report(REFREQ, 10) + report(REFSTA, 0) + report(OFMT, 13)
        << "Internal reference    DILA      60Hz\t4/3"
        << "Error" << 0;
    QTest::newRow("following input 2") << report(REFREQ, 2) + report(REFSTA, 2) + report(OFMT, 9)
                                       << "Follow  Input 2    1365x1024 L"
                                       << "OK" << 0;
    QTest::newRow("wide output") << report(REFREQ, 10) + report(REFSTA, 10) + report(REFFAM, 1) +
                                        report(IASPR, 2)
                                 << "Computer 8 -> incompatible signal"
                                 << "OK" << 1;
    // IASPR 2 selects tab 1. The later 1 is not a known ratio, so the tab stays on 1.
    QTest::newRow("unknown ratio keeps the tab")
        << report(REFREQ, 10) + report(IASPR, 2) + report(IASPR, 1)
        << "Internal reference    VGA       60Hz  4/3"
        << "Error" << 1;
    // An unknown REFSTA leaves the line empty.
    QTest::newRow("unknown state") << report(REFREQ, 3) + report(REFSTA, 12) << ""
                                   << "Error" << 0;
}

void tst_DunaSettingPages::referenceLineAndStatus()
{
    QFETCH(QByteArray, reports);
    QFETCH(QString, line);
    QFETCH(QString, status);
    QFETCH(int, tab);
    Fixture f;
    f.feed(reports);
    QCOMPARE(f.child<QLabel>("Label_reference_line")->text(), line);
    auto *box = f.child<QLabel>("Label_reference_status");
    QCOMPARE(box->text(), status);
    // Error is shown bold on a red background; OK has neither.
    QCOMPARE(box->font().bold(), status == u"Error");
    QCOMPARE(box->palette().color(QPalette::Window) == QColor(Qt::red), status == u"Error");
    QCOMPARE(f.child<QTabBar>("TabBar_IASPR")->currentIndex(), tab);
    QVERIFY(f.context.sent.isEmpty());
}

void tst_DunaSettingPages::labelsAndModelRebuildTexts()
{
    Fixture f;
    auto *reference = f.child<QComboBox>("ComboBox_REFREQ");
    f.feed(report(REFREQ, 2));
    // By default the reference list holds Internal reference plus one follow item per input, 9
    // items in all.
    QCOMPARE(reference->count(), 9);
    QCOMPARE(reference->itemText(0), u"Internal reference");

    // As the checks below show, rename(2, ...) renames input 2 and rename(11, ...) renames the
    // audio 3 button. Renaming rebuilds the texts without losing the current choice.
    f.context.rename(2, QStringLiteral("Cam & Co"));
    f.context.rename(11, QStringLiteral("Lectern"));
    // A check box treats & as a shortcut marker, so the name is stored doubled to display a
    // literal &; list items show it single.
    QCOMPARE(f.child<QCheckBox>("CheckBox_PENA_2")->text(), u"Cam && Co"); // shown as typed
    QCOMPARE(reference->itemText(2), u"Follow  Cam & Co");
    QCOMPARE(reference->currentIndex(), 2); // the choice survives the rebuild
    QCOMPARE(f.child<QPushButton>("Button_ACHAN_3")->text(), u"Lectern");
    QCOMPARE(f.child<QPushButton>("Button_ACHAN_2")->text(), u"Audio 2");

    // Model 26 cuts the reference list to 5 items, shows all 5 without scrolling, and pads the 4/3
    // tab text with trailing spaces.
    f.context.applyModel(26);
    QCOMPARE(reference->count(), 5);
    QCOMPARE(reference->maxVisibleItems(), 5);
    QCOMPARE(f.child<QTabBar>("TabBar_IASPR")->tabText(0), u"Output   4/3               ");
    f.context.applyModel(24); // unknown model: the layout stays
    QCOMPARE(reference->count(), 5);
    // Model 21 restores 9 items, a 16-item view and the plain 16/9 tab.
    f.context.applyModel(21);
    QCOMPARE(reference->count(), 9);
    QCOMPARE(reference->itemText(8), u"Follow  Input 8");
    QCOMPARE(reference->maxVisibleItems(), 16);
    QCOMPARE(f.child<QTabBar>("TabBar_IASPR")->tabText(1), u"Output 16/9");

    // The pattern panel comes with its button and goes with "Fermer".
    f.feed(report(OPAT, 1));
    // Opening and closing the panel only changes its visibility; it writes nothing to either
    // device.
    auto *panel = f.child("Panel_pattern");
    f.click(QStringLiteral("Button_pattern_position"));
    QVERIFY(panel->isVisibleTo(&f.root));
    f.click(QStringLiteral("Button_pattern_close"));
    QVERIFY(!panel->isVisibleTo(&f.root));
    QVERIFY(f.context.sent.isEmpty());
}

// --- disagreement
// -----------------------------------------------------------------------------------

void tst_DunaSettingPages::disagreementMarks_data()
{
    // marked says whether the context's disagreement mark sits on the control after the two
    // devices report the given values.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("marked");

    const QByteArray type2a = "PCH2\r\nPRGB3\r\n", type2b = "PCH2\r\nPRGB5\r\n";
    QTest::newRow("signal type of input 2") << type2a << type2b << "ComboBox_PRGBI_2" << true;
    QTest::newRow("input 1 agrees") << type2a << type2b << "ComboBox_PRGBI_1" << false;
    QTest::newRow("same type") << type2a << type2a << "ComboBox_PRGBI_2" << false;
    QTest::newRow("standard of input 6")
        << QByteArray("PCH6\r\nPSTD1\r\n") << QByteArray("PCH6\r\nPSTD2\r\n") << "ComboBox_PISTD_6"
        << true;
    QTest::newRow("Used of input 3") << QByteArray("PCH3\r\nPEN1\r\n")
                                     << QByteArray("PCH3\r\nPEN0\r\n") << "CheckBox_PENA_3" << true;
    QTest::newRow("VCR of input 1")
        << QByteArray("PCH1\r\nPPRC1\r\n") << QByteArray("PCH1\r\nPPRC0\r\n") << "CheckBox_PPROC_1"
        << true;
    QTest::newRow("load of input 7") << QByteArray("PCH7\r\nPLD1\r\n")
                                     << QByteArray("PCH7\r\nPLD0\r\n") << "Group_PLOAD_7" << true;
    // Only input 7's load differs, so input 8's group stays unmarked.
    QTest::newRow("load of input 8 agrees")
        << QByteArray("PCH7\r\nPLD1\r\n") << QByteArray("PCH7\r\nPLD0\r\n") << "Group_PLOAD_8"
        << false;
    QTest::newRow("level of audio 4")
        << QByteArray("PCH4\r\nALVL10\r\n") << QByteArray("PCH4\r\nALVL20\r\n") << "Slider_ALEV_4"
        << true;
    // Radio groups are marked as a whole, by the group's name rather than by a single button.
    QTest::newRow("output sync") << report(OSYNC, 1) << report(OSYNC, 2) << "RadioGroup_OSYNC"
                                 << true;
    QTest::newRow("test pattern") << report(OPAT, 1) << report(OPAT, 0) << "RadioGroup_OPAT"
                                  << true;
    QTest::newRow("type of screen")
        << report(OSCREEN, 1) << report(OSCREEN, 0) << "RadioGroup_OSCREEN" << true;
    QTest::newRow("type of screen agrees")
        << report(OSCREEN, 1) << report(OSCREEN, 1) << "RadioGroup_OSCREEN" << false;
    QTest::newRow("reference") << report(REFREQ, 1) << report(REFREQ, 2) << "ComboBox_REFREQ"
                               << true;
    QTest::newRow("output format")
        << report(OFMT, 1) << report(OFMT, 2) << "ComboBox_OFMT_follow" << true;
}

void tst_DunaSettingPages::disagreementMarks()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, control);
    QFETCH(bool, marked);
    Fixture f;
    // Separate feeds give the two devices different values.
    f.context.drivers[0].receive(first);
    f.context.drivers[1].receive(second);
    QCOMPARE(f.context.marked(f.child(control)), marked);
}

// --- hostile values
// ---------------------------------------------------------------------------------

void tst_DunaSettingPages::anyReportedValueIsShownSafely()
{
    Fixture f;
    f.context.applyModel(26);
    // Each pass reports either 0 or the largest quint32. The last pass goes back to 0, so every
    // control must also recover from the maximum.
    for (quint32 value : {0u, std::numeric_limits<quint32>::max(), 0u}) {
        // PCHAN covers all inputs (0), input 4, an input number above 8, and the extreme value
        // itself.
        for (quint32 pchan : {0u, 4u, 9u, value}) {
            QByteArray all = report(PCHAN, pchan);
            // Every register from 0 to Count - 1 gets the same value after the channel select.
            for (int row = 0; row < Count; ++row)
                all += report(Register(row), value);
            f.feed(all);
            // Switching between models 21 and 26 rebuilds the layout while the extreme values are
            // still cached.
            f.context.applyModel(pchan == 4 ? 21 : 26);
        }
        // Every list's index must stay within range, where -1 means no item.
        for (QComboBox *combo : f.root.findChildren<QComboBox *>())
            QVERIFY2(combo->currentIndex() >= -1 && combo->currentIndex() < combo->count(),
                     qPrintable(combo->objectName()));
        // Grabbing renders every page, so painting with these values must succeed.
        QVERIFY(!f.root.grab().isNull());
    }
    // The pages still work afterwards.
    f.context.sent.clear();
    // H. pos 0 must still write 128 after the extremes.
    f.type(QStringLiteral("Slider_HPOS"), QStringLiteral("0"));
    // PEN1 ticks input 1's Used box first, so the click unticks it and writes 0 after selecting
    // input 1.
    f.feed("PCH0\r\nPEN1\r\n");
    f.click(QStringLiteral("CheckBox_PENA_1"));
    QCOMPARE(f.both(), (QStringList{"128H", "1PC", "0PE"}));
}

// Creates the application object and runs every private slot, each _data row as its own case.
QTEST_MAIN(tst_DunaSettingPages)
#include "tst_dunasettingpages.moc"
