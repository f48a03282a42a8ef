/*
 * Tests the matrix panel and the matrix settings dialog of the Rivo panel. Each test builds a
 * Panel fixture, usually selects both mixers, and feeds device reports with feed or
 * device(n)->receive. It then clears sent and drives one widget, and compares p.both() with the
 * expected command(...) strings. Widgets are found by object name through p.child, so the names in
 * the data rows must match the panel's. A ScriptedPrompts object lives for each whole test so that
 * prompts get scripted answers, as the rename test shows with inputs.
 */
#include "ScriptedPrompts.h"
#include "RivoPanelFixture.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/rivo/TForm_Settings_Matrix.h"
#include "panels/rivo/TMatrixMode.h"
#include "panels/rivo/TRivo_main.h"
#include "show/ShowParams.h"
#include "show/formats/OutputFormats.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

using namespace Rivo;

// The matrix panel and the matrix settings dialog over two mixers of the configuration page,
// connected by force without a transport: reports are fed to the drivers and the commands they
// send are logged.
class tst_MatrixMode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void inputClicksSwitchEachOutput_data();
    void inputClicksSwitchEachOutput();
    void outputTwoAssignmentWrites_data();
    void outputTwoAssignmentWrites();
    void transparencySliderAndWheel();
    void outputTwoChoicesFollowTheLogoState();
    void selectorsFollowEachOther();
    void renamedFramesAndLogosReachTheColumns();
    void formatAndRateChoicesWriteTheTableCode_data();
    void formatAndRateChoicesWriteTheTableCode();
    void ratesOutsideTheFormatAreMarked_data();
    void ratesOutsideTheFormatAreMarked();
    void disagreementsAreMarked_data();
    void disagreementsAreMarked();
    void modeMenuSwitchesBetweenMixerAndMatrix();
};

namespace {

using RivoTest::command;
using RivoTest::report;

// The frame and logo steps are made before the mixers connect.
struct Panel : RivoTest::PanelFixture
{
    // Runs initStep over all FrameLogoCount steps. The designated initializer sets only prepare
    // and leaves the fixture's other options as they are.
    Panel()
        : PanelFixture({.prepare = [](TRivo_main &panel) {
              for (int step = 0; step < TRivo_main::FrameLogoCount; ++step)
                  panel.initStep(step);
          }})
    {}
    // These reach the matrix panel and the matrix settings dialog through the fixture's panel.
    TMatrix_Rivo_main &matrix() const { return panel->matrixPanel(); }
    TForm_Settings_Matrix &settings() const { return panel->matrixSettings(); }
};

} // namespace

// Output 1 switches with ICHNM, output 2 with ICHNP, without TAKE; the button of the input an
// output reports is bold red.
void tst_MatrixMode::inputClicksSwitchEachOutput_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QByteArray>("echo");
    // Object names end in the input digit; the test strips that digit to find the other buttons of
    // the row.
    QTest::newRow("output 1 input 3") << "label_input3" << QStringList{command(ICHNM, 3)} << report(ICHM, 3);
    QTest::newRow("output 1 black") << "label_input0" << QStringList{command(ICHNM, 0)} << report(ICHM, 0);
    QTest::newRow("output 2 input 8") << "label_input_ichnp_8" << QStringList{command(ICHNP, 8)} << report(ICHP, 8);
    QTest::newRow("output 2 black") << "label_input_ichnp_0" << QStringList{command(ICHNP, 0)} << report(ICHP, 0);
}

void tst_MatrixMode::inputClicksSwitchEachOutput()
{
    QFETCH(QString, button);
    QFETCH(QStringList, commands);
    QFETCH(QByteArray, echo);
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    // Both outputs start on other inputs with TAKE reported, and sent is cleared so that only the
    // click's command is compared.
    p.feed(report(ICHM, 5) + report(ICHP, 6) + report(TAKE, 0));
    p.sent.clear();
    auto *clicked = p.child<QPushButton>(&p.matrix(), button);
    QVERIFY(clicked);
    QVERIFY(!clicked->font().bold());
    // The click sends its single switch command and nothing else, so no TAKE follows.
    clicked->click();
    QCOMPARE(p.both(), commands);
    // Bold red is checked after the echoed report of the new input has been fed.
    p.feed(echo);
    QVERIFY(clicked->font().bold());
    QCOMPARE(clicked->palette().color(QPalette::ButtonText), QColor(Qt::red));
    // Only one button of the row is bold.
    const QString row = button.left(button.size() - 1);
    int bold = 0;
    for (int input = 0; input <= 8; ++input)
        bold += p.child<QPushButton>(&p.matrix(), row + QString::number(input))->font().bold();
    QCOMPARE(bold, 1);
}

// The frame, logo and display controls of an input of output 2. `first` is the element the
// input holds before (0: none, 1/2/11..14: a frame, 3..10: a logo).
void tst_MatrixMode::outputTwoAssignmentWrites_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("first");
    QTest::addColumn<QStringList>("commands");
    // Every expected write starts by selecting the input with PCHAN.
    auto sel = [](int n) { return command(PCHAN, quint32(n)); };
    QTest::newRow("logo 3 as logo 1 of input 5") << "LINDEX1_Combologo_ichp_5" << 5 << 3 << 0 << QStringList{sel(5), command(LPLOGO1P, 5)};
    QTest::newRow("no logo 1 over a logo") << "LINDEX1_Combologo_ichp_2" << 2 << 0 << 4 << QStringList{sel(2), command(LPLOGO1P, 0)};
    // Clearing logo 1 while the input holds a frame writes only the selection and leaves the frame
    // alone.
    QTest::newRow("no logo 1 over a frame") << "LINDEX1_Combologo_ichp_2" << 2 << 0 << 1 << QStringList{sel(2)};
    // Frame 3 is written as LPLOGO1P 11, since frames 3 to 6 take 11 to 14 (frame 6 gives 14,
    // frame 4 gives 12), and logo 2 is cleared.
    QTest::newRow("frame 3 drops logo 2") << "FRAME_Combologo_ichp_2" << 2 << 3 << 0 << QStringList{sel(2), command(LPLOGO1P, 11), command(LPLOGO2P, 0)};
    QTest::newRow("frame 6") << "FRAME_Combologo_ichp_8" << 8 << 6 << 0 << QStringList{sel(8), command(LPLOGO1P, 14), command(LPLOGO2P, 0)};
    QTest::newRow("no frame over frame 4") << "FRAME_Combologo_ichp_1" << 1 << 0 << 12 << QStringList{sel(1), command(LPLOGO1P, 0)};
    QTest::newRow("no frame over a logo") << "FRAME_Combologo_ichp_1" << 1 << 0 << 6 << QStringList{sel(1)};
    // Logo choices write their index plus 2: item 2 gives 4, item 8 gives 10, and item 3 on logo 1
    // gives 5. A frame in logo 1 is cleared first.
    QTest::newRow("logo 2 drops a frame") << "LINDEX2_Combologo_ichp_4" << 4 << 2 << 2 << QStringList{sel(4), command(LPLOGO1P, 0), command(LPLOGO2P, 4)};
    QTest::newRow("logo 2 beside a logo") << "LINDEX2_Combologo_ichp_4" << 4 << 8 << 3 << QStringList{sel(4), command(LPLOGO2P, 10)};
    QTest::newRow("no logo 2") << "LINDEX2_Combologo_ichp_4" << 4 << 0 << 2 << QStringList{sel(4), command(LPLOGO2P, 0)};
}

void tst_MatrixMode::outputTwoAssignmentWrites()
{
    QFETCH(QString, control);
    QFETCH(int, input);
    QFETCH(int, item);
    QFETCH(int, first);
    QFETCH(QStringList, commands);
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    // PCHAN goes back to 0 after `first` is set, so the write must select the input itself.
    p.feed(report(PCHAN, quint32(input)) + report(LPLOGO1P, quint32(first)) + report(PCHAN, 0));
    p.sent.clear();
    auto *choice = p.child<QComboBox>(&p.matrix(), control);
    QVERIFY(choice);
    // activated is emitted directly, as a user's choice would emit it; setCurrentIndex would not
    // emit it.
    Q_EMIT choice->activated(item);
    QCOMPARE(p.both(), commands);
}

void tst_MatrixMode::transparencySliderAndWheel()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    // Input 3 starts at transparency 4 with display on, input 6 at 0, and PCHAN is left at 6.
    p.feed(report(PCHAN, 3) + report(LPTRANSP, 4) + report(LDISPLAYP, 1) + report(PCHAN, 6) +
           report(LPTRANSP, 0));
    p.sent.clear();

    // The display button turns the input's elements off.
    p.child<QPushButton>(&p.matrix(), "BitBtn_Input_ichp_3")->click();
    QCOMPARE(p.both(), (QStringList{command(PCHAN, 3), command(LDISPLAYP, 0)}));
    p.sent.clear();

    QSlider *slider = p.matrix().transparencySlider();
    auto *icon = p.child<QPushButton>(&p.matrix(), "Image_transparence_3");
    icon->click();
    QVERIFY(!slider->isHidden());
    // The slider shows the reported value times ten, so 4 reads 40.
    QCOMPARE(slider->value(), 40);
    QVERIFY(p.sent.isEmpty()); // showing it writes nothing
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(p.both(), QStringList{command(LPTRANSP, 5)}); // input 3 is selected already
    p.sent.clear();
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &event);
    };
    wheel(-120); // down: one more than the mixers hold
    QCOMPARE(p.both(), QStringList{command(LPTRANSP, 5)});
    icon->click();
    QVERIFY(slider->isHidden()); // the same icon again hides it

    p.sent.clear();
    p.child<QPushButton>(&p.matrix(), "Image_transparence_6")->click();
    // Input 6 holds 0, the lower end, so a wheel step up sends nothing.
    QCOMPARE(slider->value(), 0);
    wheel(120); // up at 0: nothing
    QVERIFY(p.sent.isEmpty());
    wheel(-120);
    // Input 3 was the last one selected, so changing input 6 writes PCHAN 6 first.
    QCOMPARE(p.both(), (QStringList{command(PCHAN, 6), command(LPTRANSP, 1)}));
    p.feed(report(PCHAN, 6) + report(LPTRANSP, 16));
    p.sent.clear();
    wheel(-120); // down at 16, the most there is: nothing
    QVERIFY(p.sent.isEmpty());
}

// The output 2 choices follow the mixer panel's rules: the preview status and mode enable them,
// the model and frame quality offer their frames, and the preview's logo status shows in the
// status line and grid.
void tst_MatrixMode::outputTwoChoicesFollowTheLogoState()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    // The frame choice's entries are QStandardItemModel items, so each entry's enabled state can
    // be checked.
    QComboBox *frames = p.matrix().frameChoice(2);
    auto *entries = qobject_cast<QStandardItemModel *>(frames->model());
    p.feed(report(DEV, 36) + report(LQTY, 0));
    QVERIFY(!entries->item(5)->isEnabled()); // frame 5 needs the optimized quality
    p.feed(report(LQTY, 1));
    QVERIFY(entries->item(5)->isEnabled());

    struct Step
    {
        Register reg;
        quint32 value;
        bool enabled;
    };
    // Each step feeds one report. LSTATUSP 1 or LMODEP 2 disables both the frame choice and input
    // 7's logo 2 choice, and 0 enables them again.
    for (const Step &step : {Step{LSTATUSP, 1, false}, Step{LSTATUSP, 0, true},
                             Step{LMODEP, 2, false}, Step{LMODEP, 0, true}}) {
        p.feed(report(step.reg, step.value));
        QCOMPARE(frames->isEnabled(), step.enabled);
        QCOMPARE(p.matrix().logo2Choice(7)->isEnabled(), step.enabled);
    }

    // Logo 1 format 5 differs from output format 6 while logo 2 format 6 matches, so only logo 1's
    // row is flagged in the grid.
    p.feed(report(OFMTP, 6) + report(LOFMT1P, 5) + report(LOFMT2P, 6) + report(LSTYLE1P, 1) +
           report(LSTATUSP, 3));
    QTableWidget *grid = p.matrix().statusGrid();
    QCOMPARE(grid->item(11, 2)->text(), u"<--");
    QCOMPARE(grid->item(12, 2)->text(), u"None"); // logo 2 matches the output
    QStringList words;
    for (int col = 0; col < 3; ++col)
        words << grid->item(13, col)->text();
    QCOMPARE(words, (QStringList{u"Logo format"_qs, u"mismatch"_qs, u"output format"_qs}));
    QStringList lines;
    // Two ticks are read because the status line changes between the message and empty. Sorting
    // makes the check independent of which tick comes first.
    for (int tick = 0; tick < 2; ++tick) {
        p.panel->timer1Tick();
        lines << p.matrix().logoStatusLine()->text();
    }
    lines.sort();
    QCOMPARE(lines, (QStringList{QString(), u"Logo format mismatch output format"_qs}));
    QVERIFY(!p.matrix().logoStatusLine()->isHidden());
    p.feed(report(LSTATUSP, 0));
    // Status 0 clears the flag and the dotted placeholder returns.
    QCOMPARE(grid->item(11, 2)->text(), u"None");
    QCOMPARE(grid->item(13, 0)->text(), u"................");
}

void tst_MatrixMode::selectorsFollowEachOther()
{
    ScriptedPrompts prompts;
    Panel p;
    QCheckBox *matrix1 = p.matrix().selector(1);
    QCheckBox *matrix2 = p.matrix().selector(2);
    QVERIFY(matrix1->isEnabled());
    QVERIFY(!p.matrix().selector(3)->isEnabled()); // no device in that slot

    // The selector check box and the panel selection mirror each other both ways, and MultiRivo1
    // counts the selected mixers.
    matrix2->click();
    QVERIFY(p.panel->isSelected(2));
    QCOMPARE(p.panel->MultiRivo1().count(), 1);
    p.panel->setSelected(1, true);
    QVERIFY(matrix1->isChecked());
    matrix2->click();
    QVERIFY(!p.panel->isSelected(2));
    QCOMPARE(p.panel->MultiRivo1().count(), 1);

    // Selections put aside by another page and given back follow as well.
    p.panel->releaseAll();
    QVERIFY(!matrix1->isChecked());
    p.child<QPushButton>(&p.matrix(), "BSelectAll_matrix")->click();
    QVERIFY(matrix1->isChecked() && matrix2->isChecked());
    QCOMPARE(p.panel->MultiRivo1().count(), 2);

    p.panel->renameSelector(2, QStringLiteral("Stage&right"));
    QCOMPARE(QAccessible::queryAccessibleInterface(matrix2)->text(QAccessible::Name),
             u"Stage&right"); // as typed, no shortcut
    // Making the slot unavailable also unchecks its selector.
    p.panel->setSelectorAvailable(2, false);
    QVERIFY(!matrix2->isEnabled() && !matrix2->isChecked());
}

void tst_MatrixMode::renamedFramesAndLogosReachTheColumns()
{
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    // Input 4 holds LPLOGO1P 11, which is frame 3, so its frame choice sits on index 3. Input 2
    // holds logo codes 5 and 10, which are indices 3 and 8.
    p.feed(report(PCHAN, 4) + report(LPLOGO1P, 11) + report(PCHAN, 2) + report(LPLOGO1P, 5) +
           report(LPLOGO2P, 10));
    QComboBox *frame4 = p.matrix().frameChoice(4);
    QCOMPARE(frame4->currentIndex(), 3);
    QCOMPARE(p.matrix().logo1Choice(2)->currentIndex(), 3);
    QCOMPARE(p.matrix().logo2Choice(2)->currentIndex(), 8);

    // The two scripted answers go to the rename prompts in order: frame 3 becomes Backdrop and
    // logo 3 becomes Sponsor.
    prompts.inputs = {QStringLiteral("Backdrop"), QStringLiteral("Sponsor")};
    p.panel->renameFrame(3);
    p.panel->renameLogo(3);
    for (int input = 1; input <= 8; ++input) {
        QCOMPARE(p.matrix().frameChoice(input)->itemText(3), u"Backdrop");
        QCOMPARE(p.matrix().logo1Choice(input)->itemText(3), u"Sponsor");
        QCOMPARE(p.matrix().logo2Choice(input)->itemText(3), u"Sponsor");
    }
    // The choices still show what the inputs hold, and the input buttons' hints name it.
    QCOMPARE(frame4->currentIndex(), 3);
    // Each tooltip names the frame and both logos that input holds, using the new names.
    QCOMPARE(p.matrix().output2Button(4)->toolTip(),
             u" FRAME  : Backdrop\n1: LOGO : None\n2: LOGO : None");
    QCOMPARE(p.matrix().output2Button(2)->toolTip(),
             u" FRAME  : None\n1: LOGO : Sponsor\n2: LOGO : Logo 8");

    // An empty slot reads "Empty" (bit k-1 is slot k).
    p.feed(report(LEMPTY, 1u << 10));
    // 1u << 10 is bit 10, which is slot 11, the slot that frame 3 uses (LPLOGO1P 11). So item 3
    // reads "Empty" and frame 4 keeps its default caption.
    QCOMPARE(p.matrix().frameChoice(1)->itemText(3), u"Empty");
    QCOMPARE(p.matrix().frameChoice(1)->itemText(4), u"Frame 4");
}

// Choosing the output 2 format or rate writes the first code of that pair; a pair the table
// does not have writes the last code of the format.
void tst_MatrixMode::formatAndRateChoicesWriteTheTableCode_data()
{
    QTest::addColumn<quint32>("before");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("item");
    QTest::addColumn<quint32>("written");
    // Columns: the code reported before, the list chosen from, the item picked, and the code that
    // must be written.
    QTest::newRow("1024x768 at 60 Hz") << 4u << "ComboBox_OFMTP_rate" << 5 << 5u;
    QTest::newRow("1920x1080 has no 75 Hz") << 3u << "ComboBox_OFMTP" << 9 << 37u;
    QTest::newRow("1080p SDI at 23.98 Hz") << 43u << "ComboBox_OFMTP_rate" << 0 << 42u;
    QTest::newRow("848x480 has no 23.98 Hz") << 18u << "ComboBox_OFMTP_rate" << 0 << 29u;
    QTest::newRow("1080sf SDI keeps 29.97 Hz") << 44u << "ComboBox_OFMTP" << 13 << 49u;
    // The shortcut lists the offered rates only: 1600x1200 has 50 Hz and 60 Hz.
    QTest::newRow("shortcut 60 Hz of 1600x1200") << 34u << "ComboBox_OFMTP_rate_shortcut" << 1 << 35u;
}

void tst_MatrixMode::formatAndRateChoicesWriteTheTableCode()
{
    QFETCH(quint32, before);
    QFETCH(QString, list);
    QFETCH(int, item);
    QFETCH(quint32, written);
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    p.feed(report(OFMTP, before));
    p.sent.clear();
    auto *combo = p.child<QComboBox>(&p.settings(), list);
    QVERIFY(combo);
    Q_EMIT combo->activated(item);
    // Exactly one OFMTP write is sent.
    QCOMPARE(p.both(), QStringList{command(OFMTP, written)});
    p.feed(report(OFMTP, written));
    // CodeTable maps the written code to its format and rate indices, and after the echo both
    // lists show that pair.
    const auto pair = OutputFormats::CodeTable[written];
    QCOMPARE(p.settings().formatList()->currentIndex(), pair.format);
    QCOMPARE(p.settings().rateList()->currentIndex(), pair.rate);
}

// Every format of the table: dropping the rate list marks exactly the rates the table has no
// code for, and the shortcut offers exactly the others. Dropping the format list gives the
// plain captions back.
void tst_MatrixMode::ratesOutsideTheFormatAreMarked_data()
{
    QTest::addColumn<int>("format");
    // One row per format, named by its caption.
    for (int f = 0; f < OutputFormats::FormatCount; ++f)
        QTest::newRow(OutputFormats::FormatCaptions[size_t(f)].data()) << f;
}

void tst_MatrixMode::ratesOutsideTheFormatAreMarked()
{
    QFETCH(int, format);
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    const auto &table = OutputFormats::CodeTable;
    // Any code of the format would do; the first one puts the dialog on that format.
    const auto firstOfFormat = std::find_if(table.begin(), table.end(),
                                            [&](const auto &pair) { return pair.format == format; });
    QVERIFY(firstOfFormat != table.end());
    p.feed(report(OFMTP, quint32(firstOfFormat - table.begin())));
    TForm_Settings_Matrix &s = p.settings();
    s.prepareRateList();
    const QString formatCaption = QString::fromLatin1(OutputFormats::FormatCaptions[size_t(format)].data());
    QStringList offered;
    for (int r = 0; r < OutputFormats::RateCount; ++r) {
        // A rate is offered when some table entry pairs it with this format.
        const bool inTable = std::any_of(table.begin(), table.end(), [&](const auto &pair) {
            return pair.format == format && pair.rate == r;
        });
        const QString name = QString::fromLatin1(OutputFormats::RateNames[size_t(r)].data());
        // A rate outside the table gets the suffix "  NOT IN <format caption>" and an icon.
        // Offered rates keep their plain name and have no icon.
        QCOMPARE(s.rateList()->itemText(r), inTable ? name : name + QStringLiteral("  NOT IN ") + formatCaption);
        QCOMPARE(s.rateList()->itemIcon(r).isNull(), inTable);
        if (inTable)
            offered << name;
    }
    QStringList shortcut;
    for (int i = 0; i < s.shortcutList()->count(); ++i)
        shortcut << s.shortcutList()->itemText(i);
    QCOMPARE(shortcut, offered);
    // Format 10 is 1600x1200, as the shortcut row above says, and its 72 Hz has no code.
    if (format == 10)
        QCOMPARE(s.rateList()->itemText(6), u"72 Hz  NOT IN 1600x1200");
    // A stale caption is written first, so the check proves that prepareFormatList restores it.
    s.formatList()->setItemText(format, QStringLiteral("stale"));
    s.prepareFormatList();
    QCOMPARE(s.formatList()->itemText(format), formatCaption);
}

// While two selected mixers disagree, the marks show it at the next Timer1 tick.
void tst_MatrixMode::disagreementsAreMarked_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QString>("unmarked");
    QTest::newRow("output 2 format") << report(OFMTP, 5) << report(OFMTP, 6) << QStringList{"Label_OFMTP", "Label_frame_freq_P"} << "Label_REFREQP";
    QTest::newRow("output 2 rate reference") << report(REFREQP, 0) << report(REFREQP, 2) << QStringList{"Label_REFREQP"} << "Label_OFMTP";
    QTest::newRow("output 2 screen") << report(OSCREENP, 0) << report(OSCREENP, 1) << QStringList{"RadioGroup_OSCREENP"} << "Label_OFMTP";
    QTest::newRow("output 2 input") << report(ICHP, 1) << report(ICHP, 2) << QStringList{"Panel_output2"} << "Panel_output1";
    QTest::newRow("take") << report(TAKE, 0) << report(TAKE, 1) << QStringList{"Panel_take"} << "Panel_output1";
    QTest::newRow("freeze 1") << report(IFRZM, 1) << report(IFRZM, 0) << QStringList{"Panel_freeze1"} << "Panel_freeze2";
    // Per-input values are compared for the input PCHAN names, so only input 3's panel is marked.
    QTest::newRow("logo of input 3") << report(PCHAN, 3) + report(LPLOGO1P, 4) << report(PCHAN, 3) + report(LPLOGO1P, 5) << QStringList{"Panel_logo_ichp_3"} << "Panel_logo_ichp_2";
}

void tst_MatrixMode::disagreementsAreMarked()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QStringList, marked);
    QFETCH(QString, unmarked);
    ScriptedPrompts prompts;
    Panel p;
    p.selectBoth();
    // Each mixer receives its own report directly, so the two disagree.
    p.device(1)->receive(first);
    p.device(2)->receive(second);
    // The marks update only on timer1Tick.
    p.panel->timer1Tick();
    for (const QString &name : marked) {
        auto *widget = p.child<QWidget>(p.panel.get(), name);
        QVERIFY(widget);
        // Marked widgets carry a true "differs" property.
        QVERIFY2(widget->property("differs").toBool(), qPrintable(name));
    }
    QVERIFY(!p.child<QWidget>(p.panel.get(), unmarked)->property("differs").toBool());
    // Giving mixer 2 the first report as well ends the disagreement, and the next tick clears
    // every mark.
    p.device(2)->receive(first);
    p.panel->timer1Tick();
    for (const QString &name : marked)
        QVERIFY(!p.child<QWidget>(p.panel.get(), name)->property("differs").toBool());
}

// "Mode / Matrix" puts the mixers in matrix mode and shows the matrix panel; their report
// moves the setting tabs into the settings dialog. "Mode / Mixer" undoes both.
void tst_MatrixMode::modeMenuSwitchesBetweenMixerAndMatrix()
{
    ScriptedPrompts prompts;
    Panel p;
    int shownMixer = 0;
    // Counts the calls of the onShowMixer hook.
    p.panel->onShowMixer = [&] { ++shownMixer; };
    p.selectBoth();
    QTabWidget *mixerTabs = p.panel->tabs();
    QStringList before;
    for (int i = 0; i < mixerTabs->count(); ++i)
        before << mixerTabs->tabText(i);

    // The menu sends EDSEB 0 and then MTRXMOD 1, and switches the view at once, before any report
    // arrives.
    p.panel->action(QStringLiteral("Matrix1"))->trigger();
    QCOMPARE(p.both(), (QStringList{command(EDSEB, 0), command(MTRXMOD, 1)}));
    QVERIFY(p.panel->matrixShown());
    QVERIFY(!p.matrix().isHidden());
    QVERIFY(mixerTabs->isHidden());
    QCOMPARE(shownMixer, 1); // the same tab of the main window
    // The setting tabs move into the dialog only with the mixers' report.
    p.feed(report(MTRXMOD, 1));
    QVERIFY(p.settings().holdsMixerTabs());
    QCOMPARE(mixerTabs->count(), 2); // "Selected ..." and "Effects" stay
    QTabWidget *dialogTabs = p.settings().tabs();
    auto *mainFormat = p.child<QComboBox>(p.panel.get(), "ComboBox_OFMTM");
    // The main output format combo now sits under the dialog's second tab.
    QVERIFY(dialogTabs->widget(1)->isAncestorOf(mainFormat));
    QVERIFY(!dialogTabs->isTabVisible(8));

    dialogTabs->setCurrentIndex(3);
    // Opening the settings puts the dialog back on its first tab, whichever tab was current.
    p.panel->action(QStringLiteral("MatrixSettings1"))->trigger();
    QVERIFY(p.settings().isVisible());
    QCOMPARE(dialogTabs->currentIndex(), 0);

    p.sent.clear();
    // The Mixer menu sends EDSEB 0 and MTRXMOD 0, and at once hides the matrix panel and the
    // dialog.
    p.panel->action(QStringLiteral("Mixer1"))->trigger();
    QCOMPARE(p.both(), (QStringList{command(EDSEB, 0), command(MTRXMOD, 0)}));
    QVERIFY(!p.panel->matrixShown());
    QVERIFY(p.matrix().isHidden());
    QVERIFY(!mixerTabs->isHidden());
    QVERIFY(!p.settings().isVisible());
    // After the MTRXMOD 0 report, the mixer tabs come back with the same captions in the same
    // order, and the format combo is under them again.
    p.feed(report(MTRXMOD, 0));
    QStringList after;
    for (int i = 0; i < mixerTabs->count(); ++i)
        after << mixerTabs->tabText(i);
    QCOMPARE(after, before);
    QVERIFY(mixerTabs->isAncestorOf(mainFormat));
}

QTEST_MAIN(tst_MatrixMode)
#include "tst_matrixmode.moc"
