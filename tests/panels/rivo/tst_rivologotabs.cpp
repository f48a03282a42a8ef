/*
 * Checks the mixer panel's logo tabs in two ways: the pure rules (current model, store lists,
 * estimates, enabling) against tables, and the panel itself by feeding mixer reports through the
 * Panel fixture. For the panel, each case compares the commands logged in `sent` and the questions
 * recorded by ScriptedPrompts. A case sets up ScriptedPrompts with any scripted answers first,
 * then builds the Panel, then feeds reports such as DEV, LMODEM or LQTY before it clicks buttons,
 * activates combo boxes or ticks the timer. Store codes recur throughout: 0 erases all, 1 and 2
 * are frames 1 and 2, 3..10 are logos 1..8, and 11..14 are frames 3..6. The last case runs the
 * device simulator over a SimWire and checks the lines it answers.
 */
#include "../../tools/devsim/SimWire.h"
#include "RivoPanelFixture.h"
#include "ScriptedPrompts.h"
#include "devsim/RivoDevice.h"
#include "panels/common/StoringProgress.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/rivo/RivoLogoTabs.h"
#include "panels/rivo/TRivo_main.h"
#include "show/NameValueList.h"
#include "show/ShowParams.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Rivo;
using namespace RivoLogos;

// The logo tabs of the mixer panel over two mixers of the configuration page, connected by
// force without a transport: reports are fed to the drivers and the commands they send are
// logged. The pure rules are checked on their own where a table says it best.
class tst_RivoLogoTabs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each _data slot fills the table that its namesake reads with QFETCH, and QtTest runs the
    // pair once per row.
    void currentModel_data();
    void currentModel();
    void availabilityPerModel_data();
    void availabilityPerModel();
    void storeLists_data();
    void storeLists();
    void storeAndEraseCommands_data();
    void storeAndEraseCommands();
    void frameQualityAsksFirst_data();
    void frameQualityAsksFirst();
    void assignmentChoices_data();
    void assignmentChoices();
    void reportedAssignment_data();
    void reportedAssignment();
    void assignmentEnabling_data();
    void assignmentEnabling();
    void emptySlotsInEveryList();
    void storeEstimate_data();
    void storeEstimate();
    void storingBarFollowsTheStoreAndLearnsItsSpeed();
    void lateSizesAndLongStore();
    void eraseModeSelectsNoTab();
    void storeListFollowsTheMode();
    void anyReportedValueIsSafe();
    void simulatorStoresAndErases();
};

namespace {

using RivoTest::command;
using RivoTest::report;

// Both mixers selected; `sent` holds the commands the first one received.
struct Panel : RivoTest::PanelFixture
{
    // Set by the panel's onEmbeddedAvailable callback; the availability table expects it true only
    // for model 36.
    bool embedded = false;
    // Set by onAboutExtraRows; the availability table expects it true for models 36 to 39 and
    // false otherwise.
    bool aboutRows = false;

    Panel() : PanelFixture({.onlySlot = 1})
    {
        logos().onEmbeddedAvailable = [this](bool on) { embedded = on; };
        logos().onAboutExtraRows = [this](bool on) { aboutRows = on; };
        selectBoth();
    }
    RivoLogoTabs &logos() const { return panel->logos(); }
    QStringList texts(const std::vector<StoreItem> &items) const
    {
        QStringList out;
        for (const StoreItem &item : items)
            out << item.text;
        return out;
    }
};

// Renders each entry as text=code, so one table row checks label and code together, e.g. "Logo
// 1=3".
QStringList names(const std::vector<StoreItem> &items)
{
    QStringList out;
    for (const StoreItem &item : items)
        out << QStringLiteral("%1=%2").arg(item.text).arg(item.code);
    return out;
}

} // namespace

// With no mixer selected the result is 0 whatever came before, and mixers that agree give their
// model. When 36 is the lowest model, the highest wins: {36, 39, 37} gives 39. When a lower model
// sits beside 36, the lowest wins: {36, 27} gives 27. Disagreeing mixers without a 36 keep the
// previous model, so {27, 31} after 38 stays 38.
void tst_RivoLogoTabs::currentModel_data()
{
    QTest::addColumn<quint32>("previous");
    QTest::addColumn<std::vector<quint32>>("devs");
    QTest::addColumn<quint32>("model");
    QTest::newRow("none selected") << 27u << std::vector<quint32>{} << 0u;
    QTest::newRow("agree") << 0u << std::vector<quint32>{31, 31} << 31u;
    QTest::newRow("36 lowest: the highest") << 0u << std::vector<quint32>{36, 39, 37} << 39u;
    QTest::newRow("36 not lowest: the lowest") << 0u << std::vector<quint32>{36, 27} << 27u;
    QTest::newRow("no 36: unchanged") << 38u << std::vector<quint32>{27, 31} << 38u;
    // The top 32-bit code still sorts above 36, so by the 36-lowest rule it is the one taken.
    QTest::newRow("extreme codes") << 5u << std::vector<quint32>{4294967295u, 36} << 4294967295u;
}

void tst_RivoLogoTabs::currentModel()
{
    QFETCH(quint32, previous);
    QFETCH(std::vector<quint32>, devs);
    QFETCH(quint32, model);
    QCOMPARE(RivoLogos::currentModel(previous, devs), model);
}

// Every model of the table: what the panel's menus, lists and tabs offer once it reports.
void tst_RivoLogoTabs::availabilityPerModel_data()
{
    QTest::addColumn<quint32>("dev");
    QTest::addColumn<quint32>("quality");
    QTest::addColumn<QString>(
        "frames"); // frame 3..6 in the choices: '-' hidden, 'd' disabled, 'e' enabled
    QTest::addColumn<bool>("modeMenu");
    QTest::addColumn<bool>("mixerItem");
    QTest::addColumn<bool>("qualityTab");
    QTest::addColumn<bool>("aboutRows");
    // The erase list counts ALL erase, the frames the model may hold and the eight logos: 1 + 6 +
    // 8 = 15 on model 36, and 1 + 2 + 8 = 11 elsewhere.
    QTest::addColumn<int>("eraseItems");
    QTest::newRow("27") << 27u << 0u << "----" << true << true << false << false << 11;
    QTest::newRow("29") << 29u << 0u << "----" << true << true << false << false << 11;
    QTest::newRow("31") << 31u << 0u << "----" << false << false << false << false << 11;
    // Model 36 at native quality (LQTY 0) enables frames 3 and 4 and shows 5 and 6 disabled;
    // optimized quality (1) enables all four.
    QTest::newRow("36 native") << 36u << 0u << "eedd" << true << true << true << true << 15;
    QTest::newRow("36 optimized") << 36u << 1u << "eeee" << true << true << true << true << 15;
    QTest::newRow("37") << 37u << 0u << "----" << true << true << false << true << 11;
    QTest::newRow("38") << 38u << 0u << "----" << true << true << false << true << 11;
    QTest::newRow("39") << 39u << 0u << "----" << false << false << false << true << 11;
    // Not connected: the panel keeps what it offers, the erase list what the model may have.
    QTest::newRow("unknown") << 99u << 0u << "eeee" << true << true << false << false << 11;
}

void tst_RivoLogoTabs::availabilityPerModel()
{
    QFETCH(quint32, dev);
    QFETCH(quint32, quality);
    QFETCH(QString, frames);
    QFETCH(bool, modeMenu);
    QFETCH(bool, mixerItem);
    QFETCH(bool, qualityTab);
    QFETCH(bool, aboutRows);
    QFETCH(int, eraseItems);
    ScriptedPrompts prompts;
    Panel p;
    p.feed(report(LQTY, quality) + report(DEV, dev));
    QCOMPARE(p.logos().currentModel(), dev);

    // Main (M) and preview (P) must agree; input 3's frame box stands for every frame choice.
    for (const QString &side : {u"M"_qs, u"P"_qs}) {
        auto *combo = p.child<QComboBox>(u"ComboBox_frame_"_qs + side + u"3"_qs);
        auto *view = qobject_cast<QListView *>(combo->view());
        auto *model = qobject_cast<QStandardItemModel *>(combo->model());
        QString seen;
        // The row index equals the frame number, since row 0 is the empty choice (see
        // reportedAssignment, where code 11 shows as row 3).
        for (int f = 3; f <= 6; ++f)
            seen += view->isRowHidden(f) ? '-' : model->item(f)->isEnabled() ? 'e' : 'd';
        QCOMPARE(seen, frames);
        const auto *modes = p.child<QTabBar>(u"TabControl_mode_"_qs + side);
        int tabsShown = 0;
        for (int i = 0; i < modes->count(); ++i)
            tabsShown += modes->isTabVisible(i) ? 1 : 0;
        // The mode bar shows a fourth tab, the quality tab, only where the row says so (model 36);
        // every other model shows three.
        QCOMPARE(tabsShown, qualityTab ? 4 : 3);
    }
    // The transition and sync-loss menu entries for frames 3..6 follow the frame rows: they are
    // visible whenever the pattern is not all hidden.
    const bool framesShown = frames != u"----";
    for (const char *item : {"Transition_4", "Transition2_7", "SyncLoss_12", "SyncLoss_15"})
        QCOMPARE(p.panel->action(QLatin1String(item))->isVisible(), framesShown);
    // The second menu's entry and the Mixer1 action are hidden for models 31 and 39 only.
    QCOMPARE(p.panel->menus()[1]->menuAction()->isVisible(), modeMenu);
    QCOMPARE(p.panel->action(u"Mixer1"_qs)->isVisible(), mixerItem);
    QCOMPARE(p.aboutRows, aboutRows);
    QCOMPARE(p.embedded, dev == 36);
    // Model 99 is not one the panel names, so the first tab keeps its placeholder title.
    QCOMPARE(p.panel->tabs()->tabText(0), dev == 99 ? u"Selected ..."_qs : u"Selected Rivo"_qs);

    // Erase mode (3) opens the erase list at once, so its size can be read here.
    p.feed(report(LMODEM, 3));
    QCOMPARE(int(p.logos().storeItems(false).size()), eraseItems);
    // Closes the list that erase mode opened, so no list is left open.
    p.logos().closeStoreList(false);
}

void tst_RivoLogoTabs::storeLists_data()
{
    // Mode 1 records a logo, 2 records a frame and 3 erases; 0 and 4 give no list.
    QTest::addColumn<quint32>("mode");
    QTest::addColumn<quint32>("model");
    QTest::addColumn<bool>("softEdge");
    QTest::addColumn<quint32>("quality");
    QTest::addColumn<quint32>("empty");
    QTest::addColumn<QStringList>("items");
    // Logos 1..8 carry codes 3..10, between frame 2 (code 2) and frame 3 (code 11).
    const QStringList logos = {"Logo 1=3", "Logo 2=4", "Logo 3=5", "Logo 4=6",
                               "Logo 5=7", "Logo 6=8", "Logo 7=9", "Logo 8=10"};
    QTest::newRow("record logo") << 1u << 27u << false << 0u << 0u << logos;
    QTest::newRow("record frame, 36 native")
        << 2u << 36u << false << 0u << 0u
        << QStringList{"Frame 1=1", "Frame 2=2", "Frame 3=11", "Frame 4=12"};
    QTest::newRow("record frame, 36 optimized")
        << 2u << 36u << false << 1u << 0u << QStringList{"Frame 1=1",  "Frame 2=2",  "Frame 3=11",
                                                         "Frame 4=12", "Frame 5=13", "Frame 6=14"};
    // Soft edge shortens the frame list of model 36: two frames at native quality and three when
    // optimized, against four and six without it.
    QTest::newRow("record frame, soft edge native")
        << 2u << 36u << true << 0u << 0u << QStringList{"Frame 1=1", "Frame 2=2"};
    QTest::newRow("record frame, soft edge optimized")
        << 2u << 36u << true << 1u << 0u << QStringList{"Frame 1=1", "Frame 2=2", "Frame 3=11"};
    QTest::newRow("record frame, 27")
        << 2u << 27u << false << 1u << 0u << QStringList{"Frame 1=1", "Frame 2=2"};
    // The erase list always starts with ALL erase (code 0), then every frame the model may hold,
    // then the logos. On model 36 neither quality nor soft edge trims it.
    QTest::newRow("erase, 27") << 3u << 27u << false << 0u << 0u
                               << QStringList{"ALL erase=0", "Frame 1=1", "Frame 2=2"} + logos;
    QTest::newRow("erase, 36 ignores quality and soft edge")
        << 3u << 36u << true << 0u << 0u
        << QStringList{"ALL erase=0", "Frame 1=1",  "Frame 2=2", "Frame 3=11",
                       "Frame 4=12",  "Frame 5=13", "Frame 6=14"} +
               logos;
    // Empty mask 0x5 sets bits 0 and 2, which mark codes 1 and 3, so Frame 1 is listed as Empty
    // while keeping code 1; Logo 1 is not in a frame list.
    QTest::newRow("empty slots") << 2u << 27u << false << 0u << 0x5u
                                 << QStringList{"Empty=1", "Frame 2=2"};
    QTest::newRow("use: no list") << 0u << 36u << false << 1u << 0u << QStringList{};
    QTest::newRow("reported 4: no list") << 4u << 36u << false << 1u << 0u << QStringList{};
}

void tst_RivoLogoTabs::storeLists()
{
    QFETCH(quint32, mode);
    QFETCH(quint32, model);
    QFETCH(bool, softEdge);
    QFETCH(quint32, quality);
    QFETCH(quint32, empty);
    QFETCH(QStringList, items);
    // The labels come from the default customisation's frame and logo names.
    StoreContext context{mode,    model, softEdge,
                         quality, empty, RivoCustomisation::defaultFrameLogoNames()};
    QCOMPARE(names(storeList(context)), items);
}

// What the STORE button and its list send, as the operator uses them.
void tst_RivoLogoTabs::storeAndEraseCommands_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<quint32>("dev");
    QTest::addColumn<quint32>("mode");
    QTest::addColumn<int>("item"); // -1: the list closes without a choice, -2: no list
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("commands");
    // Item indexes the list the mode offers. On model 36 at native quality the frame list is Frame
    // 1..4, so index 3 is Frame 4 and sends code 12, then the store trigger.
    QTest::newRow("record frame 4 on 36")
        << false << 36u << 2u << 3 << true << QString()
        << QStringList{command(LCURRENTM, 12), command(LSTOREM, 1)};
    QTest::newRow("record logo 2") << false << 27u << 1u << 1 << true << QString()
                                   << QStringList{command(LCURRENTM, 4), command(LSTOREM, 1)};
    // On model 27 the erase list is ALL, Frame 1, Frame 2, Logo 1, …, so Logo 1 is index 3. On
    // model 36 four more frames push it to index 7, yet the code sent is still 3.
    QTest::newRow("erase logo 1 on 27")
        << false << 27u << 3u << 3 << true << u"Confirm erase Logo 1"_qs
        << QStringList{command(LCURRENTM, 3), command(LSTOREM, 1)};
    QTest::newRow("erase logo 1 on 36")
        << false << 36u << 3u << 7 << true << u"Confirm erase Logo 1"_qs
        << QStringList{command(LCURRENTM, 3), command(LSTOREM, 1)};
    QTest::newRow("erase all") << false << 27u << 3u << 0 << true << u"Confirm ALL erase"_qs
                               << QStringList{command(LCURRENTM, 0), command(LSTOREM, 1)};
    // A refused erase question sends no slot and puts the mixer back in mode 0. Closing the erase
    // list does the same, while closing a record list sends nothing.
    QTest::newRow("erase cancelled")
        << false << 27u << 3u << 1 << false << u"Confirm erase Frame 1"_qs
        << QStringList{command(LMODEM, 0)};
    QTest::newRow("erase list closed")
        << false << 27u << 3u << -1 << false << QString() << QStringList{command(LMODEM, 0)};
    QTest::newRow("record list closed")
        << false << 27u << 2u << -1 << false << QString() << QStringList{};
    // Mode 0 has no list: the STORE button sends slot 1 at once.
    QTest::newRow("in use: slot 1 at once")
        << false << 27u << 0u << -2 << false << QString()
        << QStringList{command(LCURRENTM, 1), command(LSTOREM, 1)};
    // The preview side uses its own registers, LCURRENTP and LSTOREP.
    QTest::newRow("preview erase frame 2")
        << true << 27u << 3u << 2 << true << u"Confirm erase Frame 2"_qs
        << QStringList{command(LCURRENTP, 2), command(LSTOREP, 1)};
}

void tst_RivoLogoTabs::storeAndEraseCommands()
{
    QFETCH(bool, preview);
    QFETCH(quint32, dev);
    QFETCH(quint32, mode);
    QFETCH(int, item);
    QFETCH(bool, ok);
    QFETCH(QString, question);
    QFETCH(QStringList, commands);
    ScriptedPrompts prompts;
    // The one scripted reply answers the erase question, where a row asks one.
    prompts.answers = {ok};
    Panel p;
    p.panel->show();
    p.feed(report(DEV, dev));
    p.feed(report(preview ? LMODEP : LMODEM, mode));
    // The erase mode opens its list at once; the others wait for the button.
    QCOMPARE(p.logos().storeListOpen(preview), mode == 3);
    // Cleared after the setup reports, so only what the operator's actions send is compared.
    p.sent.clear();
    // In erase mode the list is already open, so the button is not pressed.
    if (mode != 3)
        p.child<QPushButton>(preview ? u"BitBtn_store_P"_qs : u"BitBtn_store_M"_qs)->click();
    // -1 closes the list without a choice; -2 does nothing more, leaving the mode-0 click to act
    // alone.
    if (item >= 0)
        p.logos().chooseStoreItem(preview, item);
    else if (item == -1)
        p.logos().closeStoreList(preview);
    QCOMPARE(p.sent, commands);
    // A question is asked only for erases; record rows and closed lists expect none.
    QCOMPARE(prompts.messages, question.isEmpty() ? QStringList{} : QStringList{question});
    QCOMPARE(prompts.erasing, prompts.messages); // Enter answers the safe Cancel
}

// A new frame quality erases the mixers' frames and logos: it is asked first, Enter answers
// No, and only Yes writes it.
void tst_RivoLogoTabs::frameQualityAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("No") << false << QStringList{};
    QTest::newRow("Yes") << true << QStringList{command(LQTY, 1)};
}

void tst_RivoLogoTabs::frameQualityAsksFirst()
{
    QFETCH(bool, yes);
    QFETCH(QStringList, commands);
    ScriptedPrompts prompts;
    prompts.answers = {yes};
    Panel p;
    // Cleared so that nothing sent while the panel was being built is counted.
    p.sent.clear();
    // Quality 1 is asked first, and only the answer Yes lets LQTY 1 through.
    p.logos().chooseFrameQuality(1);
    QCOMPARE(prompts.messages, QStringList{u"Frame && logos will be erased continue ?"_qs});
    QCOMPARE(prompts.erasing, prompts.messages);
    QCOMPARE(p.sent, commands);
}

void tst_RivoLogoTabs::assignmentChoices_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<quint32>("first"); // the input's first element, as reported
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("commands");
    // Every choice first selects input 3 with PCHAN 3. A frame goes into the first element and
    // clears the second, so frame 4 (item 4) sends code 12 and then 0.
    QTest::newRow("frame 4") << false << 0u << "frame" << 4
                             << QStringList{command(PCHAN, 3), command(LPLOGO1M, 12),
                                            command(LPLOGO2M, 0)};
    // Choosing no frame clears the first element only when it holds a frame (code 2); over a logo
    // (code 5) only PCHAN is sent.
    QTest::newRow("no frame over a frame")
        << false << 2u << "frame" << 0 << QStringList{command(PCHAN, 3), command(LPLOGO1M, 0)};
    QTest::newRow("no frame over a logo")
        << false << 5u << "frame" << 0 << QStringList{command(PCHAN, 3)};
    // A logo item maps to code item + 2, so logo 8 sends 10.
    QTest::newRow("logo 8") << false << 0u << "logo1" << 8
                            << QStringList{command(PCHAN, 3), command(LPLOGO1M, 10)};
    QTest::newRow("no logo over a logo")
        << false << 5u << "logo1" << 0 << QStringList{command(PCHAN, 3), command(LPLOGO1M, 0)};
    QTest::newRow("no logo over a frame")
        << false << 11u << "logo1" << 0 << QStringList{command(PCHAN, 3)};
    // A second logo over a frame (code 11) first clears that frame; item 3 then sends code 5.
    QTest::newRow("second logo clears a frame")
        << false << 11u << "logo2" << 3
        << QStringList{command(PCHAN, 3), command(LPLOGO1M, 0), command(LPLOGO2M, 5)};
    QTest::newRow("second logo beside a logo")
        << false << 4u << "logo2" << 1 << QStringList{command(PCHAN, 3), command(LPLOGO2M, 3)};
    QTest::newRow("no second logo")
        << false << 11u << "logo2" << 0 << QStringList{command(PCHAN, 3), command(LPLOGO2M, 0)};
    QTest::newRow("preview frame 1")
        << true << 0u << "frame" << 1
        << QStringList{command(PCHAN, 3), command(LPLOGO1P, 1), command(LPLOGO2P, 0)};
    // The display control is a button rather than a box; clicking it sends LDISPLAYM 1 after PCHAN
    // 3.
    QTest::newRow("display toggles")
        << false << 0u << "display" << 0 << QStringList{command(PCHAN, 3), command(LDISPLAYM, 1)};
}

void tst_RivoLogoTabs::assignmentChoices()
{
    QFETCH(bool, preview);
    QFETCH(quint32, first);
    QFETCH(QString, control);
    QFETCH(int, item);
    QFETCH(QStringList, commands);
    ScriptedPrompts prompts;
    Panel p;
    // The choices take input once the mixers report their status.
    p.feed(report(LSTATUSM, 0) + report(LSTATUSP, 0));
    // PCH3 selects input 3 in the report stream, so the LPLOGO1 report that follows belongs to
    // input 3.
    p.feed("PCH3\r\n" + report(preview ? LPLOGO1P : LPLOGO1M, first));
    p.sent.clear();
    // Builds names such as ComboBox_frame_M3 or Button_display_P3.
    const QString name = QStringLiteral("%1_%2%3").arg(control, preview ? u"P"_qs : u"M"_qs).arg(3);
    if (control == u"display")
        p.child<QPushButton>(u"Button_"_qs + name)->click();
    else
        Q_EMIT p.child<QComboBox>(u"ComboBox_"_qs + name)->activated(item);
    QCOMPARE(p.sent, commands);
}

void tst_RivoLogoTabs::reportedAssignment_data()
{
    QTest::addColumn<QByteArray>("reports");
    QTest::addColumn<QList<int>>("items");                     // frame, logo 1, logo 2 of input 3
    const QByteArray start = "PCH3\r\n" + report(LPLOGO2M, 6); // logo 4 as second element
    // With no frame, LPLOGO2M 6 shows as logo 4 (code minus 2). Once a frame fills the first
    // element, the second box shows 0.
    QTest::newRow("none") << start + report(LPLOGO1M, 0) << QList<int>{0, 0, 4};
    QTest::newRow("frame 2") << start + report(LPLOGO1M, 2) << QList<int>{2, 0, 0};
    // Frame codes 11..14 come back as rows 3..6, and codes 1..2 as rows 1..2.
    QTest::newRow("frame 3") << start + report(LPLOGO1M, 11) << QList<int>{3, 0, 0};
    QTest::newRow("frame 6") << start + report(LPLOGO1M, 14) << QList<int>{6, 0, 0};
    QTest::newRow("logo 1") << start + report(LPLOGO1M, 3) << QList<int>{0, 1, 4};
    QTest::newRow("logo 8") << start + report(LPLOGO1M, 10) << QList<int>{0, 8, 4};
    // Reports after PCH4 belong to input 4, so input 3's boxes stay at 0.
    QTest::newRow("other input untouched")
        << "PCH4\r\n" + report(LPLOGO1M, 10) << QList<int>{0, 0, 0};
}

void tst_RivoLogoTabs::reportedAssignment()
{
    QFETCH(QByteArray, reports);
    QFETCH(QList<int>, items);
    ScriptedPrompts prompts;
    Panel p;
    p.feed(reports);
    QList<int> shown;
    for (const char *kind : {"frame", "logo1", "logo2"})
        shown << p.child<QComboBox>(QStringLiteral("ComboBox_%1_M3").arg(QLatin1String(kind)))
                     ->currentIndex();
    QCOMPARE(shown, items);
}

void tst_RivoLogoTabs::assignmentEnabling_data()
{
    QTest::addColumn<quint32>("statusM");
    QTest::addColumn<quint32>("modeM");
    QTest::addColumn<quint32>("matrix");
    QTest::addColumn<quint32>("statusP");
    QTest::addColumn<quint32>("modeP");
    QTest::addColumn<bool>("main");
    QTest::addColumn<bool>("output2");
    QTest::newRow("all at rest") << 0u << 0u << 0u << 0u << 0u << true << true;
    // Main status 1 disables the main choices, while status 2 leaves them enabled.
    QTest::newRow("main recalling") << 1u << 0u << 0u << 0u << 0u << false << true;
    QTest::newRow("main recording") << 2u << 0u << 0u << 0u << 0u << true << true;
    // Main mode 2 (record frame) disables the main choices only; output 2 stays enabled.
    QTest::newRow("main records") << 0u << 2u << 0u << 0u << 0u << false << true;
    // Preview mode 1 disables both sides, unless the matrix mode is 1, in which case main stays
    // enabled.
    QTest::newRow("preview records, mixer") << 0u << 0u << 0u << 0u << 1u << false << false;
    QTest::newRow("preview records, matrix") << 0u << 0u << 1u << 0u << 1u << true << false;
    QTest::newRow("preview recalling") << 0u << 0u << 0u << 1u << 0u << true << false;
}

void tst_RivoLogoTabs::assignmentEnabling()
{
    QFETCH(quint32, statusM);
    QFETCH(quint32, modeM);
    QFETCH(quint32, matrix);
    QFETCH(quint32, statusP);
    QFETCH(quint32, modeP);
    QFETCH(bool, main);
    QFETCH(bool, output2);
    // The pure rules first, then the same cases through the panel.
    QCOMPARE(mainAssignmentEnabled(statusM, modeM, matrix, modeP), main);
    QCOMPARE(outputTwoAssignmentEnabled(statusP, modeP), output2);

    ScriptedPrompts prompts;
    Panel p;
    // In a dump's order: the model first, the frame quality after the statuses. The model
    // table applied on the quality leaves the choices to the rule, not disabled.
    p.feed(report(DEV, 27) + report(LMODEM, modeM) + report(LSTATUSM, statusM) +
           report(LMODEP, modeP) + report(LSTATUSP, statusP) + report(MTRXMOD, matrix) +
           report(LQTY, 0));
    QCOMPARE(p.child<QComboBox>(u"ComboBox_frame_M1"_qs)->isEnabled(), main);
    QCOMPARE(p.child<QComboBox>(u"ComboBox_logo2_P8"_qs)->isEnabled(), output2);
    // Switching to model 36 must leave both boxes as they were.
    p.feed(report(DEV, 36)); // another model: the same rule
    QCOMPARE(p.child<QComboBox>(u"ComboBox_frame_M1"_qs)->isEnabled(), main);
    QCOMPARE(p.child<QComboBox>(u"ComboBox_logo2_P8"_qs)->isEnabled(), output2);
    p.logos().closeStoreList(false);
    p.logos().closeStoreList(true);
}

// LEMPTY = 5: frame 1 and logo 1 are empty, wherever they are offered.
void tst_RivoLogoTabs::emptySlotsInEveryList()
{
    ScriptedPrompts prompts;
    Panel p;
    p.feed(report(DEV, 36) + report(LEMPTY, 5));
    // Menu entries keep the slot's place and add its name in brackets, with Empty for an empty
    // slot.
    QCOMPARE(p.panel->action(u"Transition_2"_qs)->text(), u"Fade Frame 1 (Empty)");
    QCOMPARE(p.panel->action(u"Transition2_2"_qs)->text(), u"Fade Frame 1 (Empty)");
    QCOMPARE(p.panel->action(u"Transition2_3"_qs)->text(), u"Fade Frame 2 (Frame 2)");
    QCOMPARE(p.panel->action(u"SyncLoss_1"_qs)->text(), u"Empty");
    // Frame 3 is not marked, since LEMPTY 5 marks only frame 1 and logo 1.
    QCOMPARE(p.panel->action(u"SyncLoss_12"_qs)->text(), u"Frame 3");
    for (const QString &side : {u"M"_qs, u"P"_qs}) {
        // Item 1 of a frame box is frame 1, and item 1 of a second-logo box is logo 1; item 2 of a
        // first-logo box is Logo 2, which is not empty.
        QCOMPARE(p.child<QComboBox>(u"ComboBox_frame_"_qs + side + u"8"_qs)->itemText(1), u"Empty");
        QCOMPARE(p.child<QComboBox>(u"ComboBox_logo2_"_qs + side + u"1"_qs)->itemText(1), u"Empty");
        QCOMPARE(p.child<QComboBox>(u"ComboBox_logo1_"_qs + side + u"1"_qs)->itemText(2),
                 u"Logo 2");
    }
    // A rename keeps the empty marks and names the others.
    prompts.inputs = {QStringLiteral("Curtain")};
    p.panel->renameFrame(2);
    QCOMPARE(p.panel->action(u"Transition_3"_qs)->text(), u"Fade Frame 2 (Curtain)");
    QCOMPARE(p.panel->action(u"Transition_2"_qs)->text(), u"Fade Frame 1 (Empty)");
    // Clearing the mask brings the stored names back.
    p.feed(report(LEMPTY, 0));
    QCOMPARE(p.panel->action(u"Transition_2"_qs)->text(), u"Fade Frame 1 (Frame 1)");
}

void tst_RivoLogoTabs::storeEstimate_data()
{
    QTest::addColumn<quint32>("pixels");
    QTest::addColumn<quint32>("lines");
    QTest::addColumn<int>("tempo");
    QTest::addColumn<int>("seconds");
    // Estimates in seconds for a picture size at a tempo: 720x576 at 240 gives 44, and 1920x1080
    // gives 226. A zero size gives the floor of 1.
    QTest::newRow("720x576 at 240") << 720u << 576u << 240 << 44;
    QTest::newRow("1920x1080 at 240") << 1920u << 1080u << 240 << 226;
    QTest::newRow("no size") << 0u << 0u << 240 << 1;
    // A negative tempo, or sizes and tempos at the top of their range, give 240 seconds.
    QTest::newRow("negative speed") << 720u << 576u << -5 << 240;
    QTest::newRow("absurd size") << 4294967295u << 4294967295u << 240 << 240;
    QTest::newRow("absurd speed") << 4294967295u << 65536u << 2147483647 << 240;
}

void tst_RivoLogoTabs::storeEstimate()
{
    QFETCH(quint32, pixels);
    QFETCH(quint32, lines);
    QFETCH(int, tempo);
    QFETCH(int, seconds);
    QCOMPARE(RivoLogos::storeEstimate(pixels, lines, tempo), seconds);
    // Soft-edge frame stores take four times as long as the others.
    QCOMPARE(gaugeMaximum(seconds, true, 2, false), seconds * 4);
    QCOMPARE(gaugeMaximum(seconds, false, 2, false), seconds);
    QCOMPARE(gaugeMaximum(seconds, true, 1, true), seconds);
    // With the last argument true, a frame store without soft edge gets a quarter of the estimate,
    // never below 1: 44 gives 11.
    QCOMPARE(gaugeMaximum(seconds, false, 2, true), std::max(1, seconds / 4));
}

void tst_RivoLogoTabs::storingBarFollowsTheStoreAndLearnsItsSpeed()
{
    ScriptedPrompts prompts;
    Panel p;
    const QString file = p.dir.filePath(QStringLiteral("Rivo_LOGO.ini"));
    QCOMPARE(calibratedTempo(45, 720, 576), 231); // 44 s measured: a little faster than 240
    // A zero measurement gives tempo 1, while a zero size gives no tempo at all.
    QCOMPARE(calibratedTempo(0, 720, 576), 1);
    QCOMPARE(calibratedTempo(45, 0, 576), std::nullopt);

    // The sizes arrive before the store starts here, so the gauge opens on the 44 s estimate.
    p.feed(report(LPIXELSIZ1M, 720) + report(LLINESIZ1M, 576) + report(LMODEM, 2) +
           report(LSTOREM, 1));
    StoringProgress *bar = p.logos().storingBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->findChild<QProgressBar *>(u"Gauge_store"_qs)->maximum(), 44);
    auto *store = p.child<QPushButton>(u"BitBtn_store_M"_qs);
    QVERIFY(store->isChecked());
    QCOMPARE(store->text(), u"STORING");
    NameValueList written; // the first store completes the file with the doubling flag
    QVERIFY(written.loadFromFile(file));
    QCOMPARE(written.value(u"TempsDoublerEDSEBLMODE2"_qs), u"0");
    // Each timer1Tick adds one second to the bar, so the store is measured at 45 s.
    for (int second = 0; second < 45; ++second)
        p.panel->timer1Tick();
    QCOMPARE(bar->elapsed(), 45);
    p.feed(report(LSTOREM, 0));
    QCOMPARE(store->text(), u"STORE");
    QVERIFY(!store->isChecked());
    // QTRY_VERIFY lets the event loop run until the bar hides.
    QTRY_VERIFY(!bar->isVisible());
    QVERIFY(written.loadFromFile(file));
    // The learned tempo is written back to the file and held by the panel.
    QCOMPARE(written.intValue(u"Tempo"_qs), 231);
    QCOMPARE(p.panel->logoTiming().Tempo, 231);

    // Abort while the preview stores: the preview's abort, and no speed learned.
    p.feed(report(LMODEP, 1) + report(LSTOREP, 1));
    p.sent.clear();
    // The bar aborts the side that is storing, here the preview, so LABORTP is sent.
    bar->findChild<QPushButton *>(u"Abort"_qs)->click();
    QCOMPARE(p.sent, QStringList{command(LABORTP, 1)});
    p.feed(report(LSTOREP, 0));
    // An aborted store teaches nothing: the tempo stays 231.
    QCOMPARE(p.panel->logoTiming().Tempo, 231);
}

// The mixers report the picture's size once the store has begun, and a store may take much
// longer than estimated: the gauge follows the size, and the late end is still the end.
void tst_RivoLogoTabs::lateSizesAndLongStore()
{
    ScriptedPrompts prompts;
    Panel p;
    p.feed(report(LMODEM, 2) + report(LSTOREM, 1));
    StoringProgress *bar = p.logos().storingBar();
    auto *gauge = bar->findChild<QProgressBar *>(u"Gauge_store"_qs);
    // Without sizes the gauge's maximum is the 1-second floor.
    QCOMPARE(gauge->maximum(), 1);
    p.feed(report(LPIXELSIZ1M, 720) + report(LLINESIZ1M, 576));
    QCOMPARE(gauge->maximum(), 44);

    // 2 * 44 + 30 + 10 = 128 ticks, far past the 44 s estimate.
    const int seconds = 2 * 44 + 30 + 10;
    for (int second = 0; second < seconds; ++second)
        p.panel->timer1Tick();
    QCOMPARE(prompts.errors.size(), 1); // warned once
    // The overdue bar is hidden, yet the button still waits for the mixer's own end.
    QVERIFY(!bar->isVisible());
    p.feed(report(LSTOREM, 0));
    QCOMPARE(p.child<QPushButton>(u"BitBtn_store_M"_qs)->text(), u"STORE");
    // The tempo is learned from the full 128 s, so it exceeds 240.
    QCOMPARE(p.panel->logoTiming().Tempo, *calibratedTempo(seconds, 720, 576));
    QVERIFY(p.panel->logoTiming().Tempo > 240);

    // A late erase still leaves erase mode.
    p.feed(report(LMODEM, 3) + report(LSTOREM, 1));
    p.logos().closeStoreList(false);
    // 400 ticks bring a second warning.
    for (int second = 0; second < 400; ++second)
        p.panel->timer1Tick();
    QCOMPARE(prompts.errors.size(), 2);
    // Mode 4 is reported before the end, and the end still sends LMODEM 0.
    p.feed(report(LMODEM, 4));
    p.sent.clear();
    p.feed(report(LSTOREM, 0));
    QCOMPARE(p.sent, QStringList{command(LMODEM, 0)});
}

// A list offered for one mode does nothing once the mixers report another: an erase entry
// chosen after the mode went to record logo would record over a stored logo unasked.
void tst_RivoLogoTabs::storeListFollowsTheMode()
{
    ScriptedPrompts prompts;
    // Yes is scripted so that an erase question, if one were asked, would go through.
    prompts.answers = {true};
    Panel p;
    p.panel->show();
    p.feed(report(DEV, 27) + report(LMODEM, 3));
    QVERIFY(p.logos().storeListOpen(false));
    p.sent.clear();
    // The mode moves to record logo, so the open erase list must close.
    p.feed(report(LMODEM, 1));
    QVERIFY(!p.logos().storeListOpen(false));
    // Index 3 was Logo 1 in the erase list; choosing it now must send nothing.
    p.logos().chooseStoreItem(false, 3);
    // Runs queued events so that any delayed send would show.
    QCoreApplication::processEvents();
    QCOMPARE(p.sent, QStringList{});
    QVERIFY(prompts.messages.isEmpty());
}

// Erase mode shows no mode tab chosen, so choosing "Use" is a change that leaves it.
void tst_RivoLogoTabs::eraseModeSelectsNoTab()
{
    ScriptedPrompts prompts;
    Panel p;
    p.panel->show();
    p.feed(report(LMODEM, 3));
    auto *modes = p.child<QTabBar>(u"TabControl_mode_M"_qs);
    // The current tab is a hidden one, so no visible tab looks chosen.
    QVERIFY(!modes->isTabVisible(modes->currentIndex()));
    QVERIFY(p.child<QPushButton>(u"SpeedButton_erase_M"_qs)->isChecked());
    p.sent.clear();
    // Picking tab 0, Use, is then a change, and it sends mode 0.
    modes->setCurrentIndex(0);
    QCOMPARE(p.sent, QStringList{command(LMODEM, 0)});
    // Leaves no erase list open.
    p.logos().closeStoreList(false);
}

// Whatever the mixers report in these registers, nothing reads outside a table.
void tst_RivoLogoTabs::anyReportedValueIsSafe()
{
    ScriptedPrompts prompts;
    Panel p;
    p.panel->show();
    const Register regs[] = {
        DEV,         LMODEM,     LMODEP,      LSTATUSM,   LSTATUSP,  LSTOREM,    LSTOREP,
        LEMPTY,      LQTY,       LSTYLE1M,    LSTYLE1P,   LOFMT1M,   LOFMT2M,    OFMTM,
        LPIXELSIZ1M, LLINESIZ1M, LPIXELSIZ1P, LLINESIZ1P, LCURRENTM, LBACKCOLOR, LLEVEL,
        LFRAMEDUR,   LLOGODUR,   EDSEB,       MTRXMOD,    OPATM,     ICHM,       ICHP};
    // 0, the top 32-bit value, and the mode and model values 1, 3, 4 and 36 each go to every
    // register.
    for (quint32 value : {0u, 4294967295u, 1u, 3u, 4u, 36u}) {
        QByteArray dump;
        for (Register reg : regs)
            dump += report(reg, value);
        // Each input 1..8 gets its per-input registers after its own PCH line.
        for (int input = 1; input <= 8; ++input) {
            dump += "PCH" + QByteArray::number(input) + "\r\n";
            for (Register reg :
                 {LPLOGO1M, LPLOGO2M, LDISPLAYM, LPTRANSM, LPLOGO1P, LPLOGO2P, LPTRANSP})
                dump += report(reg, value);
        }
        p.feed(dump);
        // A tick runs the timer's path over the same values.
        p.panel->timer1Tick();
        for (bool preview : {false, true}) {
            (void)p.logos().storeItems(preview);
            // Index 100 lies past every list.
            p.logos().chooseStoreItem(preview, 100);
            p.logos().closeStoreList(preview);
        }
    }
    // The panel still holds both mixers after every value.
    QCOMPARE(p.panel->MultiRivo1().count(), 2);
}

// The simulator plays a store and an erase the way the panel expects them.
void tst_RivoLogoTabs::simulatorStoresAndErases()
{
    SimWire<devsim::RivoDevice> wire;
    // Stores finish after 20 ms, so the QTRY waits are short.
    wire.device.setStoreMs(20);
    wire.device.setValue(LEMPTY, devsim::RivoDevice::AllSlotsEmpty);
    // Mode 2, current 12 and store 1: the device echoes each command, then reports the picture
    // size and LSTA2.
    QCOMPARE(wire.send("2LM12LC1LR"),
             (QByteArrayList{"LMOD2", "LCUR12", "LSTO1", "LPXA720", "LLNA576", "LSTA2"}));
    QTRY_COMPARE(wire.device.value(LSTOREM), 0u);
    // When the store ends, the bit of code 12 (bit 11, that is code minus 1) is cleared from the
    // 14-bit mask 0x3fff.
    QCOMPARE(wire.lines().mid(6),
             (QByteArrayList{"LSTO0", "LSTA0", "LEMP" + QByteArray::number(0x3fff & ~(1u << 11))}));
    // An erase of everything, aborted, changes nothing; then carried out.
    wire.out.clear();
    // The lowercase commands echo in lowercase. An erase of everything reports lsta4, the abort
    // (labt1) ends it, and the empty mask is reported unchanged.
    QCOMPARE(wire.send("3lM0lC1lR1lr"),
             (QByteArrayList{"lmod3", "lcur0", "lsto1", "lsta4", "labt1", "lsto0", "lsta0",
                             "LEMP" + QByteArray::number(0x3fff & ~(1u << 11))}));
    wire.out.clear();
    // Storing again carries out the erase of everything.
    wire.send("1lR");
    QTRY_COMPARE(wire.device.value(LEMPTY), devsim::RivoDevice::AllSlotsEmpty);
    // A new frame quality empties the memory.
    wire.device.setValue(LEMPTY, 0);
    // A new quality reports every slot empty: 16383 is 0x3fff.
    QCOMPARE(wire.send("1LQ"), (QByteArrayList{"LQTY1", "LEMP16383"}));
}

QTEST_MAIN(tst_RivoLogoTabs)
#include "tst_rivologotabs.moc"
