/*
 * Tests the Duna Logo & Frame page by feeding device reports as text and comparing the commands
 * each driver sends, the prompts asked and the state of named controls. Fixture holds a page over
 * a two-driver Context. Its helpers find controls by object name, send the same reports to both
 * drivers and merge the two command logs into one list. Data-driven rows carry Action closures, so
 * one test body covers many interactions. A simulator rehearsal exchanges real command and report
 * text. The Panel helper builds the whole TDuna_main over one forced-connected device to check the
 * page inside the panel.
 */
#include "../../tools/devsim/SimWire.h"
#include "DunaTestContext.h"
#include "ScriptedPrompts.h"
#include "devsim/DunaDevice.h"
#include "panels/common/StoringProgress.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/config/TPanelConfig.h"
#include "panels/duna/DunaEffectsPage.h"
#include "panels/duna/DunaLogoPage.h"
#include "panels/duna/TDuna_main.h"
#include "panels/duna/Tduna_Cadre_logo.h"
#include "panels/duna/Tduna_Form_wait_storing_settings.h"
#include "show/ShowParams.h"
#include "ui/controls/RegisterSlider.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace Duna;
using DunaTest::Context;
using DunaTest::report;

// The Logo & Frame page over two Duna devices connected by force without a transport: reports
// are fed to the drivers, the commands they send are logged per device. The storing rate file
// lives in a temporary folder.
class tst_DunaLogoPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modeCommands_data();
    void modeCommands();
    void storingProgressAndLearning_data();
    void storingProgressAndLearning();
    void damagedRateFileIsRepaired_data();
    void damagedRateFileIsRepaired();
    void logoFadeInWholeSeconds();
    void slotNamesAndEmptiness();
    void assignmentDisagreementIsMarked();
    void rehearsalAgainstTheSimulator();
    void mouseFollowsTheMode_data();
    void mouseFollowsTheMode();
    void panelShowsThePageForModelsWithLogos_data();
    void panelShowsThePageForModelsWithLogos();
    void panelStoringNoticeAndTimer();
};

namespace {

// Members are built in declaration order, and the order matters: dir must exist before rateFile()
// is called for page, and effects and root are passed to page's constructor.
struct Fixture
{
    // Scripted answers and a record of questions for the page's confirmation dialogs. Tests fill
    // answers before acting and read messages and erasing afterwards.
    ScriptedPrompts prompts;
    // Holds the storing-rate file, so each Fixture starts from its own file and leaves nothing
    // behind.
    QTemporaryDir dir;
    Context context;
    DunaEffectsPage effects{context};
    QWidget root;
    // The page is parented to root, so child() finds its controls through root.findChild.
    DunaLogoPage page{context, effects, rateFile(), &root};

    // The page is built and placed in root's layout before the model is applied. Each Fixture then
    // starts with a rate file holding 240, which the storing tests treat as the unchanged rate.
    Fixture()
    {
        auto *column = new QVBoxLayout(&root);
        column->addWidget(page.buildPage());
        context.applyModel(23); // logos and frames
        writeRate("240");
    }
    QString rateFile() const { return dir.filePath(QStringLiteral("duna_LOGO.ini")); }
    // Truncates before writing, so a shorter content does not leave old bytes behind. The QVERIFY
    // only returns from this helper, not from the calling test.
    void writeRate(const QByteArray &content) const
    {
        QFile f(rateFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // Trims whitespace so tests can compare against bare digits. A file that cannot be opened
    // reads as "(missing)", so it never compares equal to a rate.
    QByteArray rate() const
    {
        QFile f(rateFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("(missing)");
    }
    // Every driver gets the same text, so both devices report the same state unless a test
    // addresses one driver directly.
    void feed(const QByteArray &text)
    {
        for (TDuna_d &d : context.drivers)
            d.receive(text);
    }
    // Returns null when nothing matches. The warning names the missing control so a later crash on
    // the null pointer can be traced.
    template <class W = QWidget>
    W *child(const QString &name) const
    {
        W *found = root.findChild<W *>(name);
        if (!found)
            qWarning() << "no control" << name;
        return found;
    }
    QListWidget *storeList() const { return child<QListWidget>(QStringLiteral("ListBox_store")); }
    // Assignment lists are named by input and slot, e.g. input 3, slot 1 is "ComboBox_LPLOGO_3_1".
    QComboBox *list(int input, int slot) const
    {
        return child<QComboBox>(QStringLiteral("ComboBox_LPLOGO_%1_%2").arg(input).arg(slot));
    }
    QStringList entries(QComboBox *box) const
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    QStringList storeEntries() const
    {
        QStringList out;
        for (int i = 0; i < storeList()->count(); ++i)
            out << storeList()->item(i)->text();
        return out;
    }
    // The commands both devices received, in order, once each.
    QStringList both() const
    {
        // Lines starting "2:" belong to the second device and all others to the first. The first
        // two characters are dropped either way, so "2:0LM" becomes "0LM".
        QStringList lists[2];
        for (const QString &line : context.sent)
            lists[line.startsWith(QLatin1String("2:")) ? 1 : 0] << line.mid(2);
        // When the logs differ, a marker is returned followed by both lists, so the QCOMPARE
        // failure shows what each device got.
        return lists[0] == lists[1]
                   ? lists[0]
                   : QStringList{QStringLiteral("devices differ")} + lists[0] + lists[1];
    }
    void clickStore() { child<QPushButton>(QStringLiteral("Button_store"))->click(); }
    // Choosing a store-list entry from the keyboard.
    void choose(int row)
    {
        // The row is selected first, so the Return key picks that entry instead of whatever was
        // current.
        storeList()->setCurrentRow(row);
        QTest::keyClick(storeList(), Qt::Key_Return);
    }
    QProgressBar *gauge() const
    {
        return page.progress()->findChild<QProgressBar *>(QStringLiteral("Gauge_store"));
    }
};

using Action = std::function<void(Fixture &)>;

// Each helper returns a closure that runs later, inside the test body, against that row's own
// Fixture.
Action tab(int index)
{
    return [=](Fixture &f) {
        f.child<QTabBar>(QStringLiteral("TabControl_logo"))->setCurrentIndex(index);
    };
}
Action storeAndChoose(int row)
{
    return [=](Fixture &f) {
        f.clickStore();
        f.choose(row);
    };
}
Action click(const char *name)
{
    return [=](Fixture &f) { f.child<QAbstractButton>(QLatin1String(name))->click(); };
}
Action feed(const QByteArray &reports)
{
    return [=](Fixture &f) { f.feed(reports); };
}

QByteArray mode(quint32 m)
{
    return report(LMODE, m);
}

} // namespace

// Registers Action with Qt's metatype system, which QTest::addColumn<Action> and QFETCH need in
// order to store the closures as row data.
Q_DECLARE_METATYPE(Action)

void tst_DunaLogoPage::modeCommands_data()
{
    QTest::addColumn<QByteArray>("reports");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("questions");

    // The tabs ask for a mode; tab 1 is the frame, tab 2 the logo.
    QTest::newRow("Use tab") << mode(1) << tab(0) << QList<bool>{} << QStringList{"0LM"}
                             << QStringList{};
    // The tab a row clicks is not the tab its mode shows, so each click is a change that writes a
    // mode.
    QTest::newRow("Record frame tab")
        << mode(0) << tab(1) << QList<bool>{} << QStringList{"2LM"} << QStringList{};
    QTest::newRow("Record logo tab")
        << mode(0) << tab(2) << QList<bool>{} << QStringList{"1LM"} << QStringList{};
    // A mode no tab asks for selects no tab, so each tab's click writes its mode.
    QTest::newRow("Use tab from the mode set at start-up")
        << mode(3) << tab(0) << QList<bool>{} << QStringList{"0LM"} << QStringList{};
    // As in the rows above, the tab click changes the mode and sends its command.
    QTest::newRow("Use tab from erase")
        << mode(4) << tab(0) << QList<bool>{} << QStringList{"0LM"} << QStringList{};

    // Recording.
    QTest::newRow("record logo: Logo 5") << mode(1) << storeAndChoose(4) << QList<bool>{}
                                         << QStringList{"6LC", "1LS"} << QStringList{};
    // In record-logo mode, store-list row r sends slot r + 2: row 0 sends "2LC" and row 4 sends
    // "6LC". Each choice is followed by "1LS".
    QTest::newRow("record logo: Logo 1") << mode(1) << storeAndChoose(0) << QList<bool>{}
                                         << QStringList{"2LC", "1LS"} << QStringList{};
    // Closing the recording list sends nothing, unlike closing the erase list further down.
    QTest::newRow("record logo: list closed") << mode(1) << Action([](Fixture &f) {
        f.clickStore();
        QTest::keyClick(f.storeList(), Qt::Key_Escape);
    }) << QList<bool>{} << QStringList{} << QStringList{};
    // In record-frame mode STORE writes the frame slot at once, with no list to choose from.
    QTest::newRow("record frame: STORE") << mode(2) << click("Button_store") << QList<bool>{}
                                         << QStringList{"1LC", "1LS"} << QStringList{};
    // An LSTORE report of 1 means a store is already running, so STORE must send nothing.
    QTest::newRow("STORE while storing") << mode(2) + report(LSTORE, 1) << click("Button_store")
                                         << QList<bool>{} << QStringList{} << QStringList{};

    // Erasing: two more entries on top, each choice confirmed.
    QTest::newRow("erase: ALL erase, OK")
        << mode(4) << storeAndChoose(0) << QList<bool>{true} << QStringList{"0LC", "1LS"}
        << QStringList{"Confirm ALL erase"};
    // In the erase list the row equals the slot: row 0 is ALL erase ("0LC"), row 1 the frame
    // ("1LC") and row 9 Logo 8 ("9LC").
    QTest::newRow("erase: the frame, OK")
        << mode(4) << storeAndChoose(1) << QList<bool>{true} << QStringList{"1LC", "1LS"}
        << QStringList{"Confirm erase Frame"};
    // LCURRENT 1 with LEMPTY 1 marks the frame slot empty, so the question names the entry's shown
    // text, "Empty".
    QTest::newRow("erase: an empty frame")
        << mode(4) + report(LCURRENT, 1) + report(LEMPTY, 1) << storeAndChoose(1)
        << QList<bool>{true} << QStringList{"1LC", "1LS"} << QStringList{"Confirm erase Empty"};
    QTest::newRow("erase: Logo 8, OK")
        << mode(4) << storeAndChoose(9) << QList<bool>{true} << QStringList{"9LC", "1LS"}
        << QStringList{"Confirm erase Logo 8"};
    // A cancelled erase writes no slot and puts the devices back in use mode with "0LM".
    QTest::newRow("erase: ALL erase, Cancel")
        << mode(4) << storeAndChoose(0) << QList<bool>{false} << QStringList{"0LM"}
        << QStringList{"Confirm ALL erase"};
    QTest::newRow("erase: Logo 3, Cancel")
        << mode(4) << storeAndChoose(4) << QList<bool>{false} << QStringList{"0LM"}
        << QStringList{"Confirm erase Logo 3"};
    // The devices leave erase mode while the question is open: OK then erases nothing.
    QTest::newRow("erase: mode left during the question, OK") << mode(4) << Action([](Fixture &f) {
        f.prompts.whileAsking = [&f](const QString &) { f.feed(mode(0)); };
        f.clickStore();
        f.choose(4);
    }) << QList<bool>{true} << QStringList{} << QStringList{"Confirm erase Logo 3"};
    // Closing the erase list without a choice also leaves erase mode.
    QTest::newRow("erase: list closed") << mode(4) << Action([](Fixture &f) {
        f.clickStore();
        QTest::keyClick(f.storeList(), Qt::Key_Escape);
    }) << QList<bool>{} << QStringList{"0LM"}
                                        << QStringList{};
    // A second STORE click while the list is open closes it, which counts as a close.
    QTest::newRow("erase: STORE again closes the list") << mode(4) << Action([](Fixture &f) {
        f.clickStore();
        f.clickStore();
    }) << QList<bool>{} << QStringList{"0LM"} << QStringList{};
    // The erase button toggles: from use mode it sends "4LM", and from erase mode it sends "0LM".
    QTest::newRow("Erase pressed")
        << mode(0) << click("Button_erase") << QList<bool>{} << QStringList{"4LM"} << QStringList{};
    QTest::newRow("Erase released")
        << mode(4) << click("Button_erase") << QList<bool>{} << QStringList{"0LM"} << QStringList{};

    // Leaving modes and the page.
    QTest::newRow("leaving record frame")
        << mode(2) << feed(mode(0)) << QList<bool>{} << QStringList{"1R"} << QStringList{};
    QTest::newRow("record frame to record logo")
        << mode(2) << feed(mode(1)) << QList<bool>{} << QStringList{"1R"} << QStringList{};
    // Leaving erase mode sends no recall.
    QTest::newRow("leaving erase recalls nothing")
        << mode(4) << feed(mode(0)) << QList<bool>{} << QStringList{} << QStringList{};
    // Device 1 frames, device 2 is in use: letting device 1 go changes whose mode is read,
    // not what any device does.
    QTest::newRow("unticking the framing device recalls nothing")
        << mode(2) << Action([](Fixture &f) {
               // Device 2 goes to use mode first, and the log is cleared so only what follows the
               // removal and dispatch is compared.
               f.context.drivers[1].receive(mode(0));
               f.context.sent.clear();
               f.context.aggregator.RemoveDevice(&f.context.drivers[0]);
               f.context.views.dispatch(LMODE);
           })
        << QList<bool>{} << QStringList{} << QStringList{};
    // leave() puts the devices back in use mode. With the erase list open, it also hides and
    // empties the list, as the test body checks.
    QTest::newRow("leaving the page") << mode(1) << Action([](Fixture &f) { f.page.leave(); })
                                      << QList<bool>{} << QStringList{"0LM"} << QStringList{};
    QTest::newRow("leaving the page with the erase list open") << mode(4) << Action([](Fixture &f) {
        f.clickStore();
        f.page.leave();
    }) << QList<bool>{} << QStringList{"0LM"} << QStringList{};

    // Use mode.
    QTest::newRow("assignment chosen") << mode(0) << Action([](Fixture &f) {
        // Picking entry 3 of input 3, slot 1 sends, in order, the input ("3PC"), the slot index
        // ("1LI") and the choice ("3LP").
        QComboBox *box = f.list(3, 1);
        Q_EMIT box->activated(3); // what a choice by mouse, keyboard or accessibility ends in
    }) << QList<bool>{} << QStringList{"3PC", "1LI", "3LP"}
                                       << QStringList{};
    // Focusing a list sends only its slot index, not its input.
    QTest::newRow("entering a list") << mode(0) << Action([](Fixture &f) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(f.list(6, 1), &in);
    }) << QList<bool>{} << QStringList{"1LI"}
                                     << QStringList{};
    // Each display button sends its input and then the opposite of the reported LDYSPLAY state.
    QTest::newRow("display ON to OFF")
        << report(PCHAN, 5) + report(LDYSPLAY, 1) << click("Button_LDYSPLAY_5") << QList<bool>{}
        << QStringList{"5PC", "0LD"} << QStringList{};
    QTest::newRow("display OFF to ON")
        << report(PCHAN, 0) + report(LDYSPLAY, 0) << click("Button_LDYSPLAY_2") << QList<bool>{}
        << QStringList{"2PC", "1LD"} << QStringList{};
    QTest::newRow("Auto frame On") << mode(0) << click("Radio_AUTOFRAME_1") << QList<bool>{}
                                   << QStringList{"1af"} << QStringList{};
    QTest::newRow("Auto frame Off") << report(AUTOFRAME, 1) << click("Radio_AUTOFRAME_0")
                                    << QList<bool>{} << QStringList{"0af"} << QStringList{};
    // The typed value is sent as typed ("200Lb"), even though it lies beyond the slider's bar.
    QTest::newRow("background colour typed beyond the bar") << mode(1) << Action([](Fixture &f) {
        QLineEdit *box = f.child<RegisterSlider>(QStringLiteral("Slider_LBLACKCOL"))->box();
        box->setText(QStringLiteral("200"));
        QTest::keyClick(box, Qt::Key_Return);
    }) << QList<bool>{} << QStringList{"200Lb"} << QStringList{};
}

// The command log is cleared after the starting reports, so only the action's commands are
// compared. The answers are loaded before the action so the scripted prompts reply in row order.
void tst_DunaLogoPage::modeCommands()
{
    QFETCH(QByteArray, reports);
    QFETCH(Action, action);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, questions);
    Fixture f;
    f.feed(reports);
    f.context.sent.clear();
    f.prompts.answers.assign(answers.begin(), answers.end());
    action(f);
    QCOMPARE(f.both(), commands);
    QCOMPARE(f.prompts.messages, questions);
    QCOMPARE(f.prompts.erasing, questions); // Enter answers the safe Cancel
    // Every row, whatever it does, must end with the store list hidden and emptied.
    QVERIFY(f.storeList()->isHidden()); // every choice, cancel and close hides the list
    QCOMPARE(f.storeList()->count(), 0);
}

// The expected rates fit (ticks − 1) × 100 × 65536 ÷ (pixels × lines × 3), truncated. For example,
// 6 ticks on 256 × 128 gives 500 × 65536 ÷ 98304 = 333, and 4 ticks on 1024 × 768 gives 8.
void tst_DunaLogoPage::storingProgressAndLearning_data()
{
    QTest::addColumn<quint32>("mode");
    QTest::addColumn<quint32>("pixels");
    QTest::addColumn<quint32>("lines");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("abort");
    QTest::addColumn<int>("estimate");
    QTest::addColumn<QStringList>("commands"); // sent from the store's start
    QTest::addColumn<QByteArray>("rate");      // the rate file afterwards

    QTest::newRow("logo of 256 x 128, 6 ticks")
        << 1u << 256u << 128u << 6 << false << 3 << QStringList{} << QByteArray("333");
    QTest::newRow("frame of 1024 x 768, 4 ticks")
        << 2u << 1024u << 768u << 4 << false << 87 << QStringList{} << QByteArray("8");
    // An abort sends "1LA" and leaves the rate at 240, as does an erase, a store with no pixel
    // size, or one that ended before any tick.
    QTest::newRow("aborted") << 1u << 256u << 128u << 6 << true << 3 << QStringList{"1LA"}
                             << QByteArray("240");
    QTest::newRow("erase ends in use mode")
        << 4u << 256u << 128u << 6 << false << 3 << QStringList{"0LM"} << QByteArray("240");
    QTest::newRow("no size reported")
        << 1u << 0u << 128u << 6 << false << 1 << QStringList{} << QByteArray("240");
    QTest::newRow("ended before a tick keeps the rate")
        << 1u << 256u << 128u << 0 << false << 3 << QStringList{} << QByteArray("240");
    // Far past the estimate the window closes with a warning, but the end is still the end.
    QTest::newRow("logo far past its estimate")
        << 1u << 256u << 128u << 50 << false << 3 << QStringList{} << QByteArray("3266");
    QTest::newRow("erase far past its estimate")
        << 4u << 256u << 128u << 50 << false << 3 << QStringList{"0LM"} << QByteArray("240");
    // The largest sizes give an estimate of exactly the int maximum. Two ticks leave the rate file
    // unchanged.
    QTest::newRow("largest picture")
        << 1u << 4294967295u << 4294967295u << 2 << false << 2147483647 << QStringList{}
        << QByteArray("240");
}

// The `::mode` qualification picks the report helper, because the fetched local named mode hides
// it.
void tst_DunaLogoPage::storingProgressAndLearning()
{
    QFETCH(quint32, mode);
    QFETCH(quint32, pixels);
    QFETCH(quint32, lines);
    QFETCH(int, ticks);
    QFETCH(bool, abort);
    QFETCH(int, estimate);
    QFETCH(QStringList, commands);
    QFETCH(QByteArray, rate);
    Fixture f;
    f.feed(::mode(mode) + report(LPIXELSIZ, pixels) + report(LLINESIZ, lines));
    auto *store = f.child<QPushButton>(QStringLiteral("Button_store"));
    f.context.sent.clear();

    f.page.timerTick(); // nothing runs before the store
    // The LSTORE 1 report starts the store. From then on the estimate sizes the gauge, the
    // progress shows, and the STORE button reads "STORING" and stays checked.
    f.feed(report(LSTORE, 1));
    QCOMPARE(f.page.storeEstimate(), estimate);
    QCOMPARE(f.gauge()->maximum(), estimate);
    QVERIFY(!f.page.progress()->isHidden());
    QCOMPARE(store->text(), u"STORING"_qs);
    QVERIFY(store->isChecked());
    for (int i = 0; i < ticks; ++i)
        f.page.timerTick();
    QCOMPARE(f.page.storeTicks(), ticks);
    QCOMPARE(f.gauge()->value(), qMin(ticks, estimate));
    if (abort) {
        f.page.progress()->findChild<QPushButton *>(QStringLiteral("Abort"))->click();
        // The abort click sends "1LA"; the LABORT report stands for the devices' acknowledgement.
        f.feed(report(LABORT, 1));
    }
    f.feed(report(LSTORE, 0));
    f.page.timerTick(); // a store that ended no longer counts
    QCOMPARE(f.page.storeTicks(), ticks);
    QVERIFY(f.page.progress()->isHidden());
    QCOMPARE(store->text(), u"STORE"_qs);
    QVERIFY(!store->isChecked());
    QCOMPARE(f.both(), commands);
    QCOMPARE(f.rate(), rate);
}

// Unusable contents (letters, empty, trailing text, negative, zero) give an estimate of 240 and
// rewrite the file to "240". A usable value with blanks around it is read as 300, giving an
// estimate of 4, and the file is left as it was.
void tst_DunaLogoPage::damagedRateFileIsRepaired_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("estimate");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("letters") << QByteArray("abc\r\n") << 240 << QByteArray("240");
    QTest::newRow("empty") << QByteArray() << 240 << QByteArray("240");
    QTest::newRow("trailing text") << QByteArray("12x") << 240 << QByteArray("240");
    QTest::newRow("negative") << QByteArray("-5") << 240 << QByteArray("240");
    QTest::newRow("zero") << QByteArray("0") << 240 << QByteArray("240");
    QTest::newRow("a usable rate, blanks around")
        << QByteArray(" 300 \r\nmore") << 4 << QByteArray(" 300 \r\nmore");
}

void tst_DunaLogoPage::damagedRateFileIsRepaired()
{
    QFETCH(QByteArray, content);
    QFETCH(int, estimate);
    QFETCH(QByteArray, after);
    Fixture f;
    f.writeRate(content);
    f.feed(mode(1) + report(LPIXELSIZ, 256) + report(LLINESIZ, 128) + report(LSTORE, 1));
    QCOMPARE(f.page.storeEstimate(), estimate);
    // Both sides are trimmed because rate() trims what it reads.
    QCOMPARE(f.rate(), after.trimmed());
}

// Typing 3 sends 135. The box then shows 2.7 for the reported 135, so its text is derived from the
// report, not kept from what was typed.
void tst_DunaLogoPage::logoFadeInWholeSeconds()
{
    Fixture f;
    auto *fade = f.child<RegisterSlider>(QStringLiteral("Slider_LLOGODUR"));
    f.context.sent.clear();
    fade->box()->setText(QStringLiteral("3"));
    QTest::keyClick(fade->box(), Qt::Key_Return);
    QCOMPARE(f.both(), QStringList{"135Ld"});
    f.feed(report(LLOGODUR, 135));
    QCOMPARE(fade->box()->text(), u"2.7"_qs);
}

// Each assignment list is marked while the devices disagree on its own input and slot.
void tst_DunaLogoPage::assignmentDisagreementIsMarked()
{
    Fixture f;
    // PCHAN 3 with LINDEX 1 makes the LPLOGO report apply to input 3, slot 1 on both devices.
    f.feed(report(PCHAN, 3) + report(LINDEX, 1) + report(LPLOGO, 4));
    QVERIFY(!f.context.marked(f.list(3, 1)));
    // Only the second driver changes, so only that list should be marked. Neighbouring inputs and
    // slots stay clear.
    f.context.drivers[1].receive(report(LPLOGO, 5));
    QVERIFY(f.context.marked(f.list(3, 1)));
    QVERIFY(!f.context.marked(f.list(3, 0)));
    QVERIFY(!f.context.marked(f.list(4, 1)));
    f.context.drivers[1].receive(report(LPLOGO, 4));
    QVERIFY(!f.context.marked(f.list(3, 1)));
}

// The list index equals the slot value: 0 is None, 1 is Frame, and 2 to 9 are Logo 1 to Logo 8.
void tst_DunaLogoPage::slotNamesAndEmptiness()
{
    Fixture f;
    const QStringList names = {"None",   "Frame",  "Logo 1", "Logo 2", "Logo 3",
                               "Logo 4", "Logo 5", "Logo 6", "Logo 7", "Logo 8"};
    QCOMPARE(f.entries(f.list(1, 0)), names);

    // Input 3 shows logo 5 first, input 4 the frame second.
    f.feed(report(PCHAN, 3) + report(LINDEX, 0) + report(LPLOGO, 6) + report(PCHAN, 4) +
           report(LINDEX, 1) + report(LPLOGO, 1));
    QCOMPARE(f.list(3, 0)->currentIndex(), 6);
    QCOMPARE(f.list(4, 1)->currentIndex(), 1);
    // Hints list both slots of an input as "slot: TYPE : name", with FRAME shown for the frame
    // entry and LOGO otherwise.
    QCOMPARE(f.page.inputHint(3), u"1: LOGO : Logo 5\n2: LOGO : None"_qs);
    QCOMPARE(f.page.inputHint(4), u"1: LOGO : None\n2: FRAME : Frame"_qs);

    // LCURRENT 0: the report covers every slot.
    f.feed(report(LCURRENT, 0) + report(LEMPTY, 1));
    QStringList empty = {"None"};
    for (int i = 1; i < 10; ++i)
        empty << "Empty";
    for (int n = 1; n <= 8; ++n) {
        QCOMPARE(f.entries(f.list(n, 0)), empty);
        QCOMPARE(f.entries(f.list(n, 1)), empty);
    }
    QCOMPARE(f.page.inputHint(4), u"1: LOGO : None\n2: FRAME : Empty"_qs);

    // One slot filled again.
    f.feed(report(LCURRENT, 6) + report(LEMPTY, 0));
    QCOMPARE(f.list(8, 1)->itemText(6), u"Logo 5"_qs);
    QCOMPARE(f.list(8, 1)->itemText(5), u"Empty"_qs);
    f.feed(report(LCURRENT, 12) + report(LEMPTY, 0)); // no such slot
    QCOMPARE(f.list(8, 1)->itemText(5), u"Empty"_qs);

    // Renaming: an empty slot keeps showing "Empty"; selections stay.
    f.context.rename(2 * 8 + 1 + 6, QStringLiteral("Intro"));
    f.context.rename(2 * 8 + 1 + 3, QStringLiteral("Outro"));
    QCOMPARE(f.list(2, 0)->itemText(6), u"Intro"_qs);
    QCOMPARE(f.list(2, 0)->itemText(3), u"Empty"_qs);
    QCOMPARE(f.list(3, 0)->currentIndex(), 6);
    QCOMPARE(f.page.inputHint(3), u"1: LOGO : Intro\n2: LOGO : None"_qs);

    // The store list of a logo recording, and of an erase.
    f.feed(mode(1));
    f.clickStore();
    // The recording list holds the eight logos only, so "Intro" (list index 6) appears at store
    // row 4, matching the row + 2 rule.
    QCOMPARE(f.storeEntries(),
             (QStringList{"Empty", "Empty", "Empty", "Empty", "Intro", "Empty", "Empty", "Empty"}));
    f.feed(report(LCURRENT, 7) + report(LEMPTY, 0)); // renamed texts follow while it is open
    QCOMPARE(f.storeEntries().at(5), u"Logo 6"_qs);
    QTest::keyClick(f.storeList(), Qt::Key_Escape);
    f.feed(mode(4));
    f.clickStore();
    // The erase list adds ALL erase and the frame ahead of the eight logos, for ten entries.
    QCOMPARE(f.storeEntries().mid(0, 3), (QStringList{"ALL erase", "Empty", "Empty"}));
    QCOMPARE(f.storeEntries().size(), 10);
}

// The page and a simulated device talking: the device's own timing and reports drive the
// progress, the learned rate and the slot names.
void tst_DunaLogoPage::rehearsalAgainstTheSimulator()
{
    Fixture f;
    SimWire<devsim::DunaDevice> sim;
    sim.device.setLogoStoreMs(400);
    // These counters mark how much of the sent log and of the device output has already been
    // passed on, so each pump moves only new text.
    qsizetype forwarded = 0;
    qsizetype heard = 0;
    // What the first driver sent goes to the device; what the device said reaches both drivers.
    auto pump = [&] {
        for (; forwarded < f.context.sent.size(); ++forwarded) {
            const QString &line = f.context.sent.at(forwarded);
            // Only the first driver's lines reach the simulated device. Both drivers still hear
            // everything the device says through feed.
            if (line.startsWith(QLatin1String("1:")))
                sim.device.receive(line.mid(2).toLatin1());
        }
        const QByteArray news = sim.out.mid(heard);
        heard = sim.out.size();
        f.feed(news);
    };
    sim.device.receive("#"); // the dump a connection starts with
    pump();
    QCOMPARE(f.list(1, 0)->itemText(6), u"Empty"_qs); // the device starts with every slot empty

    // Tab 2 asks for record-logo mode. The following pump delivers that command to the simulator.
    f.child<QTabBar>(QStringLiteral("TabControl_logo"))->setCurrentIndex(2);
    pump();
    f.child<RegisterSlider>(QStringLiteral("Slider_LHSIZ"))->box()->setText(QStringLiteral("64"));
    QTest::keyClick(f.child<RegisterSlider>(QStringLiteral("Slider_LHSIZ"))->box(), Qt::Key_Return);
    f.child<RegisterSlider>(QStringLiteral("Slider_LVSIZ"))->box()->setText(QStringLiteral("32"));
    QTest::keyClick(f.child<RegisterSlider>(QStringLiteral("Slider_LVSIZ"))->box(), Qt::Key_Return);
    pump();
    QCOMPARE(f.context.aggregator.value(LPIXELSIZ), 512u); // the size of the last recording

    // The device tells the recorded size once the store runs: the estimate follows it.
    f.clickStore();
    f.choose(4); // Logo 5
    pump();
    QCOMPARE(f.context.aggregator.value(LPIXELSIZ), 256u);
    QCOMPARE(f.context.aggregator.value(LLINESIZ), 128u);
    QCOMPARE(f.page.storeEstimate(), 3);
    QVERIFY(!f.page.progress()->isHidden());
    for (int i = 0; i < 6; ++i)
        f.page.timerTick();
    // The store ends on the simulator's own timer, so the check retries. The comma operator runs
    // pump() before each test of the condition.
    QTRY_VERIFY((pump(), f.page.progress()->isHidden()));
    // Six ticks on 256 × 128 teach the same rate as in storingProgressAndLearning: 333.
    QCOMPARE(f.rate(), QByteArray("333"));
    QCOMPARE(f.list(1, 0)->itemText(6), u"Logo 5"_qs);

    // Erasing everything empties every slot again and returns to use mode.
    f.child<QAbstractButton>(QStringLiteral("Button_erase"))->click();
    pump();
    // The answer is queued before choosing ALL erase so its confirmation is accepted.
    f.prompts.answers = {true};
    f.clickStore();
    f.choose(0);
    pump();
    QTRY_VERIFY((pump(), f.page.progress()->isHidden()));
    pump();
    QCOMPARE(f.list(1, 0)->itemText(6), u"Empty"_qs);
    QCOMPARE(sim.device.value(LMODE), 0u);
    QCOMPARE(f.rate(), QByteArray("333")); // an erase teaches nothing
}

void tst_DunaLogoPage::mouseFollowsTheMode_data()
{
    QTest::addColumn<QByteArray>("reports");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");

    // Selects input 2 as the main input and slot 0 of input 2 as the one that the following LPLOGO
    // report sets.
    const QByteArray main2 = report(ICHM, 2) + report(PCHAN, 2) + report(LINDEX, 0);
    QTest::newRow("use, nothing on the main input")
        << mode(0) + main2 + report(LPLOGO, 0) << true << false;
    QTest::newRow("use, the frame on the main input")
        << mode(0) + main2 + report(LPLOGO, 1) << true << false;
    QTest::newRow("use, a logo on the main input")
        << mode(0) + main2 + report(LPLOGO, 3) << true << true;
    // The logo is reported in slot 0, then LINDEX 1 moves to the other slot, which disables the
    // mouse control.
    QTest::newRow("use, the logo in the other slot")
        << mode(0) + main2 + report(LPLOGO, 3) + report(LINDEX, 1) << true << false;
    QTest::newRow("use, a logo on another input")
        << mode(0) + main2 + report(LPLOGO, 3) + report(ICHM, 5) << true << false;
    // In record-logo mode the mouse control is shown and enabled whatever is assigned. Record
    // frame and erase hide and disable it.
    QTest::newRow("record logo") << mode(1) << true << true;
    QTest::newRow("record frame") << mode(2) << false << false;
    QTest::newRow("erase") << mode(4) << false << false;
}

void tst_DunaLogoPage::mouseFollowsTheMode()
{
    QFETCH(QByteArray, reports);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);
    Fixture f;
    f.feed(reports);
    auto *button = f.child<QPushButton>(QStringLiteral("Button_mouse"));
    QCOMPARE(!button->isHidden(), shown);
    QCOMPARE(button->isEnabled(), enabled);
    QCOMPARE(f.child<RegisterSlider>(QStringLiteral("Slider_LHPOS"))->isEnabled(), enabled);
    // The click opens the mouse window only when the controls are enabled.
    button->click();
    QCOMPARE(!f.page.mouseWindow()->isHidden(), enabled);
    f.page.mouseWindow()->hide();
    // The tab control's right-click entry opens the window as the button does.
    auto *tabs = f.child<QTabBar>(QStringLiteral("TabControl_logo"));
    tabs->actions().value(0)->trigger();
    QCOMPARE(!f.page.mouseWindow()->isHidden(), enabled);
    // Recording the frame closes it.
    f.feed(mode(2));
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(f.page.mouseWindow()->isHidden());
    QVERIFY(button->isHidden());
}

// --- inside the panel ---------------------------------------------------------------------------

namespace {

// Members are built in order: dir must exist for params, and params for config. panel needs
// config, so both are created in the constructor body.
struct Panel
{
    QTemporaryDir dir;
    ShowParams params{dir.path()};
    ScriptedPrompts prompts;
    std::unique_ptr<TForm_Configuration> config;
    std::unique_ptr<TDuna_main> panel;
    QStringList sent;

    Panel()
    {
        // A show-parameters file with only a version line is written before OpenShowParams reads
        // it.
        QFile f(params.filePath());
        if (f.open(QIODevice::WriteOnly))
            f.write("Version=Tzoba_1_0\r\n");
        f.close();
        params.OpenShowParams();
        config = std::make_unique<TForm_Configuration>(params, [this] { params.SaveShowParams(); });
        config->InitDevices();
        panel = std::make_unique<TDuna_main>(*config, dir.path());
        // Device 1 becomes a Duna driver. A forced connection and three connection ticks bring it
        // up without a transport.
        config->PanelConfig()->setDeviceType(1, TForm_Configuration::Duna);
        config->DeviceTypeChange(1);
        TDuna_d *d = config->DunaDevice(1);
        d->setForceConn(true);
        for (int i = 0; i < 3; ++i)
            d->ConnectionTick();
        d->receive(report(DEV, 23)); // identified, as a device is before it is ready
        panel->selection().setSelected(1, true);
        // Every string sent through the panel's multi-device driver is logged, so tests compare
        // what the panel itself sends.
        panel->MultiDuna_d().OnSentString.take(this, [this](QObject *sender, int) {
            sent << QString::fromLatin1(static_cast<DeviceLink *>(sender)->sentString());
        });
    }
    ~Panel()
    {
        // The panel is released while config and its device still exist. Only then is the device's
        // forced connection cleared.
        panel.reset();
        config->DunaDevice(1)->setForceConn(false);
    }
    void feed(const QByteArray &text) { config->DunaDevice(1)->receive(text); }
    bool logoTabShown() const
    {
        return panel->tabs()->isTabVisible(panel->tabs()->indexOf(panel->logoPageWidget()));
    }
};

} // namespace

// Models 21 and 23 offer the Logo & Frame page; 18, 22 and 26 do not.
void tst_DunaLogoPage::panelShowsThePageForModelsWithLogos_data()
{
    QTest::addColumn<quint32>("dev");
    QTest::addColumn<bool>("shown");

    QTest::newRow("Duna-Mek") << 18u << false;
    QTest::newRow("Duna-Tir") << 21u << true;
    QTest::newRow("Duna-Sol") << 22u << false;
    QTest::newRow("Duna-Zan") << 23u << true;
    QTest::newRow("Duna-Bex") << 26u << false;
}

void tst_DunaLogoPage::panelShowsThePageForModelsWithLogos()
{
    QFETCH(quint32, dev);
    QFETCH(bool, shown);
    // Each row starts with the tab shown and checks that a new DEV report takes it away or keeps
    // it.
    Panel p; // a Duna-Zan, with logos, reported first
    QVERIFY(p.logoTabShown());
    p.feed(report(DEV, dev));
    QCOMPARE(p.logoTabShown(), shown);
    // Offered, the tab takes its place again, right before "Status".
    QTabWidget *tabs = p.panel->tabs();
    const int at = tabs->indexOf(p.panel->logoPageWidget());
    // A hidden page is removed from the tab widget, so its index is negative exactly when it is
    // not offered.
    QCOMPARE(at >= 0, shown);
    if (shown) {
        QCOMPARE(tabs->tabText(at), u"Logo && Frame"_qs);
        QCOMPARE(tabs->tabText(at + 1), u"Status"_qs);
    }
    // Hints name what each input shows, for the models that have logos.
    p.feed(report(PCHAN, 2) + report(LINDEX, 1) + report(LPLOGO, 1));
    // Models without logos give an empty tooltip.
    QCOMPARE(p.panel->inputButton(2)->toolTip(),
             shown ? u"1: LOGO : None\n2: FRAME : Frame"_qs : QString());
}

void tst_DunaLogoPage::panelStoringNoticeAndTimer()
{
    Panel p;
    p.feed(report(DEV, 23));
    QTabWidget *tabs = p.panel->tabs();

    // Leaving the page puts the devices back in use mode; other page changes send nothing.
    tabs->setCurrentWidget(p.panel->logoPageWidget());
    p.sent.clear();
    tabs->setCurrentIndex(0);
    QCOMPARE(p.sent, QStringList{"0LM"});
    tabs->setCurrentIndex(1);
    QCOMPARE(p.sent, QStringList{"0LM"});

    // The image store notice is a window of its own, shown while the devices store.
    Tduna_Form_wait_storing_settings *notice = p.panel->storingNotice();
    QCOMPARE(notice->windowTitle(), u"WAIT STORING SETTING"_qs);
    QVERIFY(!(notice->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(notice->isHidden());
    // The STORE report, distinct from LSTORE, drives the settings notice: 1 shows it and 0 hides
    // it.
    p.feed(report(STORE, 1));
    QVERIFY(!notice->isHidden());
    p.feed(report(STORE, 0));
    QVERIFY(notice->isHidden());

    // A logo store starts the one-second timer, whose ticks advance the progress.
    QVERIFY(!p.panel->timerRunning());
    // The logo store needs a record mode and a picture size before LSTORE 1 for the panel's timer
    // to start.
    p.feed(report(LMODE, 1) + report(LPIXELSIZ, 256) + report(LLINESIZ, 128) + report(LSTORE, 1));
    QVERIFY(p.panel->timerRunning());
    p.panel->timerTick();
    p.panel->timerTick();
    QCOMPARE(p.panel->logoPage()->storeTicks(), 2);
    p.feed(report(LSTORE, 0));
    QFile rate(p.dir.filePath(QStringLiteral("duna_LOGO.ini")));
    QVERIFY(rate.open(QIODevice::ReadOnly));
    QCOMPARE(rate.readAll().trimmed(), QByteArray("66")); // (2 - 1) × 100 × 65536 ÷ 98304
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(tst_DunaLogoPage)
#include "tst_dunalogopage.moc"
