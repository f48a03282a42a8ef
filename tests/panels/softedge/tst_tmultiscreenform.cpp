#include "AccessibleToggles.h"
#include "RivoPanelFixture.h"
#include "ScriptedPrompts.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/softedge/TMultiScreenForm.h"
#include "panels/softedge/WallGrid.h"
#include "show/ShowParams.h"

#include <QAccessible>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Rivo;

// The multi-screen page over the configuration page's mixers, connected by force without a
// transport: reports are fed to the drivers, and every command a driver sends is logged under
// its slot, whoever holds the driver's events.
class tst_TMultiScreenForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layoutWrites_data();
    void layoutWrites();
    void softEdgeFileRoundTrip_data();
    void softEdgeFileRoundTrip();
    void settingsGoThroughTheGroup_data();
    void settingsGoThroughTheGroup();
    void blackAndInputs_data();
    void blackAndInputs();
    void inputLabelsShowAsTyped();
    void gridCellsByDevice_data();
    void gridCellsByDevice();
    void leavingThePageGivesTheMixersBack();
    void sendLocksTheGroupAndLeavingTellsWhatIsPartial();
    void curvePointsDragAndSelect();
    void buttonsActAlikeThroughAccessibility();
};

namespace {

using RivoTest::command;
using RivoTest::report;

struct Rig : RivoTest::ShowConfig
{
    ScriptedPrompts prompts;
    std::unique_ptr<TMultiScreenForm> page;
    std::map<int, QStringList> sent; // by slot
    QStringList all; // every command logged, "slot:command", in order
    int mixers;

    // `wall`: the EDGADR of each mixer, in slot order; `type`: their EDGTYPE.
    explicit Rig(const QList<int> &wall, int type = 0) : mixers(int(wall.size()))
    {
        page = std::make_unique<TMultiScreenForm>(*config);
        config->hooks().rebuildDeviceLists = [this] { page->RebuildDeviceList(); };
        for (int slot = 1; slot <= mixers; ++slot) {
            config->SetDeviceName(slot, QStringLiteral("Screen %1").arg(QChar(u'A' + slot - 1)));
            forceConnect(slot);
            device(slot)->receive(report(EDGTYPE, quint32(type)));
            device(slot)->receive(report(EDGADR, quint32(wall[slot - 1])));
        }
        page->RebuildDeviceList();
        page->MultiRivoSE().OnSentString.take(this, [this](QObject *s, int t) { log(s, t); });
        watch();
    }
    ~Rig()
    {
        page.reset();
        for (int slot = 1; slot <= 16; ++slot)
            config->usedDevice(slot)->setForceConn(false);
    }
    void log(QObject *sender, int tag)
    {
        const QString command = QString::fromLatin1(static_cast<DeviceLink *>(sender)->sentString());
        sent[tag] << command;
        all << QString::number(tag) + QLatin1Char(':') + command;
    }
    // Drivers outside the group are logged directly; the log starts afresh.
    void watch()
    {
        for (int slot = 1; slot <= mixers; ++slot) {
            if (!device(slot)->OnSentString)
                device(slot)->OnSentString.take(this, [this](QObject *s, int t) { log(s, t); });
        }
        sent.clear();
        all.clear();
    }
    // The page shown with cells first..last selected: their mixers form the group.
    void group(int first, int last)
    {
        page->SetActive(true);
        page->grid()->selectCell(first);
        page->grid()->extendTo(last);
        watch();
    }
    // Each slot's last command of a register, as values.
    QList<int> last(Register reg) const
    {
        QList<int> values;
        const QString code = QLatin1String(RivoRegisterTable[reg].Code);
        for (int slot = 1; slot <= mixers; ++slot) {
            int value = -1;
            for (const QString &c : sent.count(slot) ? sent.at(slot) : QStringList()) {
                qsizetype digits = 0;
                while (digits < c.size() && c[digits].isDigit())
                    ++digits;
                if (c.mid(digits) == code)
                    value = c.left(digits).toInt();
            }
            values << value;
        }
        return values;
    }
    template <class T>
    T *child(const QString &name) const
    {
        return page->findChild<T *>(name);
    }
};

} // namespace

// Merging and splitting rewrite EDGTYPE and EDGADR of every listed mixer, through its own
// driver, whether or not it is in the soft-edge group.
void tst_TMultiScreenForm::layoutWrites_data()
{
    QTest::addColumn<QList<int>>("wall");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("addresses");
    QTest::addColumn<int>("written"); // EDGTYPE written to all

    QTest::newRow("2x1 merged") << QList<int>{0, 0} << 0 << "BMerge" << 0 << 1 << QList<int>{16, 17}
                                << 0;
    QTest::newRow("3x1 merged, vertical")
        << QList<int>{0, 0, 0} << 1 << "BMerge" << 0 << 2 << QList<int>{32, 33, 34} << 1;
    QTest::newRow("2nd to 4th of five") << QList<int>{0, 0, 0, 0, 0} << 0 << "BMerge" << 1 << 3
                                        << QList<int>{0, 32, 33, 34, 0} << 0;
    QTest::newRow("pair inside a group dissolves it")
        << QList<int>{0, 32, 33, 34, 0} << 0 << "BMerge" << 2 << 3 << QList<int>{0, 0, 16, 17, 0}
        << 0;
    QTest::newRow("one cell merged stands alone")
        << QList<int>{16, 17, 0} << 0 << "BMerge" << 1 << 1 << QList<int>{0, 0, 0} << 0;
    QTest::newRow("split a lone screen")
        << QList<int>{16, 17, 0} << 0 << "BSplit" << 2 << 2 << QList<int>{16, 17, 0} << 0;
    QTest::newRow("split one member frees the group")
        << QList<int>{0, 16, 17} << 0 << "BSplit" << 2 << 2 << QList<int>{0, 0, 0} << 0;
    QTest::newRow("broken group in the devices stands alone")
        << QList<int>{16, 0, 33} << 0 << "BSplit" << 0 << 0 << QList<int>{0, 0, 0} << 0;
    QTest::newRow("vertical button")
        << QList<int>{16, 17} << 0 << "SBScreenTypeV" << 0 << 0 << QList<int>{16, 17} << 1;
    QTest::newRow("horizontal button")
        << QList<int>{0, 0} << 1 << "SBScreenTypeH" << 0 << 0 << QList<int>{0, 0} << 0;
}

void tst_TMultiScreenForm::layoutWrites()
{
    QFETCH(QList<int>, wall);
    QFETCH(int, type);
    QFETCH(QString, button);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, addresses);
    QFETCH(int, written);
    Rig rig(wall, type);
    QCOMPARE(rig.page->orientation(), type);
    rig.group(first, last);
    rig.child<QPushButton>(button)->click();
    QCOMPARE(rig.last(EDGADR), addresses);
    QCOMPARE(rig.last(EDGTYPE), QList<int>(wall.size(), written));
    QCOMPARE(rig.page->orientation(), written);
    // The grid draws what was written: each screen's group span.
    for (int k = 0; k < addresses.size(); ++k) {
        const auto [from, to] = rig.page->wall().span(k);
        const int size = addresses[k] / 16;
        QCOMPARE(to - from, size);
        QCOMPARE(k - from, addresses[k] % 16);
    }
}

// All sixteen curve sets go to a soft-edge file and come back, whatever the file's name.
void tst_TMultiScreenForm::softEdgeFileRoundTrip_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Latin-1 name") << "Mur gauche.se"
                                  << "Mur gauche.se";
    QTest::newRow("name outside Latin-1") << u"Стена 東京.se"_qs << u"Стена 東京.se"_qs;
    QTest::newRow("no extension") << u"Ściana"_qs << u"Ściana.se"_qs;
}

void tst_TMultiScreenForm::softEdgeFileRoundTrip()
{
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    Rig rig({0, 0});
    QAction *save = rig.page->findChild<QAction *>(u"SaveSECurves"_qs);
    QAction *load = rig.page->findChild<QAction *>(u"LoadSECurves"_qs);
    QVERIFY(save && load);
    std::array<SoftEdge::CurveSet, 17> before;
    for (int slot = 1; slot <= 16; ++slot) {
        SoftEdge::CurveSet &set = rig.page->curveSet(slot);
        set.a.bezier[0] = QPoint(slot, 200 - slot);
        set.b.polyLine[9] = QPoint(-slot, 3 * slot);
        before[size_t(slot)] = set;
    }
    rig.prompts.fileNames.push_back(rig.dir.filePath(chosen));
    save->trigger();
    QVERIFY(QFile::exists(rig.dir.filePath(stored)));
    for (int slot = 1; slot <= 16; ++slot)
        rig.page->curveSet(slot) = SoftEdge::CurveSet();

    rig.prompts.fileNames.push_back(rig.dir.filePath(stored));
    load->trigger();
    for (int slot = 1; slot <= 16; ++slot)
        QCOMPARE(rig.page->curveSet(slot), before[size_t(slot)]);
    QVERIFY(rig.prompts.errors.isEmpty());

    // Anything else is refused with the message, and nothing changes.
    const QString other = rig.dir.filePath(u"Стена.txt"_qs);
    QFile f(other);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Version=Other\r\n");
    f.close();
    rig.prompts.fileNames.push_back(other);
    load->trigger();
    QCOMPARE(rig.prompts.errors.size(), 1);
    QVERIFY(rig.prompts.errors.first().endsWith(u" is not a SoftEdge File"_qs));
    QCOMPARE(rig.page->curveSet(16), before[16]);
}

// Every soft-edge control writes to each mixer of the group, and its caption turns red while
// they disagree on the register.
void tst_TMultiScreenForm::settingsGoThroughTheGroup_data()
{
    QTest::addColumn<QByteArray>("before"); // reported by both mixers first
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("position"); // a bar's new position; -1: a click
    QTest::addColumn<bool>("link");
    QTest::addColumn<QStringList>("commands"); // what each mixer receives
    QTest::addColumn<int>("marked");           // register whose disagreement shows, -1 none
    QTest::addColumn<QString>("mark");         // the caption that shows it

    QTest::newRow("covering") << QByteArray() << "SBCovering" << 20 << false
                              << QStringList{command(EDGSIZ, 20)} << int(EDGSIZ) << "LCovering";
    QTest::newRow("black area start")
        << QByteArray() << "SBBZStart" << 40 << false << QStringList{command(EDGSBLK, 40)}
        << int(EDGSBLK) << "LBZStart";
    QTest::newRow("black area end fully left")
        << QByteArray() << "SBBZEnd" << 0 << false << QStringList{command(EDGEBLK, 255)}
        << int(EDGEBLK) << "LBZEnd";
    QTest::newRow("black area end at 55") << QByteArray() << "SBBZEnd" << 55 << false
                                          << QStringList{command(EDGEBLK, 200)} << -1 << "";
    QTest::newRow("red alone") << QByteArray() << "SBBRed" << 9 << false
                               << QStringList{command(EDGBLKR, 9)} << int(EDGBLKR) << "LBRed";
    QTest::newRow("green linked") << QByteArray() << "SBBGreen" << 17 << true
                                  << QStringList{command(EDGBLKG, 17), command(EDGBLKR, 17),
                                                 command(EDGBLKB, 17)}
                                  << int(EDGBLKB) << "LBBlue";
    QTest::newRow("test pattern grid")
        << QByteArray() << "TestPattern_4" << -1 << false << QStringList{command(OPATM, 4)}
        << int(OPATM) << "RGTestPattern";
    QTest::newRow("enable softedge") << report(EDGVAL, 0) << "SBEnableSE" << -1 << false
                                     << QStringList{command(EDGVAL, 1)} << -1 << "";
    QTest::newRow("disable softedge") << report(EDGVAL, 1) << "SBEnableSE" << -1 << false
                                      << QStringList{command(EDGVAL, 0)} << -1 << "";
    QTest::newRow("extend selects the main input first")
        << report(ICHM, 3) << "SBEnableCut" << -1 << false
        << QStringList{command(PCHAN, 3), command(PEDGC, 1)} << -1 << "";
}

void tst_TMultiScreenForm::settingsGoThroughTheGroup()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, control);
    QFETCH(int, position);
    QFETCH(bool, link);
    QFETCH(QStringList, commands);
    QFETCH(int, marked);
    QFETCH(QString, mark);
    Rig rig({0, 0, 0});
    rig.group(0, 1);
    QCOMPARE(rig.page->MultiRivoSE().count(), 2);
    for (int slot : {1, 2})
        rig.device(slot)->receive(before);
    rig.child<QCheckBox>(u"CBBlackLvlLink"_qs)->setChecked(link);
    rig.sent.clear();
    if (position >= 0)
        rig.child<QScrollBar>(control)->setValue(position);
    else
        rig.child<QAbstractButton>(control)->click();
    QCOMPARE(rig.sent[1], commands);
    QCOMPARE(rig.sent[2], commands);
    QVERIFY(!rig.sent.count(3)); // not in the group

    if (marked < 0)
        return;
    QWidget *caption = rig.child<QWidget>(mark);
    QVERIFY(caption);
    const auto reg = Register(marked);
    rig.device(1)->receive(report(reg, 5));
    rig.device(2)->receive(report(reg, 6));
    QVERIFY(caption->property("differs").toBool());
    rig.device(2)->receive(report(reg, 5));
    QVERIFY(!caption->property("differs").toBool());
}

// "Black" and the input buttons switch every screen of the group through its own driver.
void tst_TMultiScreenForm::blackAndInputs_data()
{
    QTest::addColumn<QList<int>>("state"); // per mixer: EFFECT, ICHM, ICHP
    QTest::addColumn<int>("input");        // 0: "Black"
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");

    QTest::newRow("black while showing inputs")
        << QList<int>{2, 1, 4, 0, 3, 0} << 0
        << QStringList{command(EFFECT, 0), command(ICHNP, 0), command(TAKE, 1)}
        << QStringList{command(TAKE, 1)};
    QTest::newRow("black while the group shows black")
        << QList<int>{0, 0, 4, 0, 2, 5} << 0 << QStringList{command(TAKE, 1)}
        << QStringList{command(ICHNP, 0)};
    QTest::newRow("input 4") << QList<int>{0, 1, 2, 1, 0, 4} << 4
                             << QStringList{command(ICHNP, 4), command(TAKE, 1)}
                             << QStringList{command(EFFECT, 0), command(TAKE, 1)};
    QTest::newRow("input already on main")
        << QList<int>{0, 6, 1, 0, 6, 6} << 6 << QStringList{} << QStringList{};
}

void tst_TMultiScreenForm::blackAndInputs()
{
    QFETCH(QList<int>, state);
    QFETCH(int, input);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    Rig rig({0, 0});
    rig.group(0, 1);
    for (int slot : {1, 2}) {
        const qsizetype at = (slot - 1) * 3;
        rig.device(slot)->receive(report(EFFECT, quint32(state[at])) +
                                  report(ICHM, quint32(state[at + 1])) +
                                  report(ICHP, quint32(state[at + 2])));
    }
    rig.sent.clear();
    const QString button = input ? QStringLiteral("BSEInput%1").arg(input) : u"SBBlack"_qs;
    rig.child<QPushButton>(button)->click();
    QCOMPARE(rig.sent[1], first);
    QCOMPARE(rig.sent[2], second);
    // The buttons show the first mixer's main input once no transition runs.
    rig.device(1)->receive(report(TAKE, 0) + report(ICHM, 7));
    QVERIFY(rig.child<QPushButton>(u"BSEInput7"_qs)->isChecked());
    QVERIFY(!rig.child<QPushButton>(u"SBBlack"_qs)->isChecked());
    rig.device(1)->receive(report(ICHM, 0));
    QVERIFY(rig.child<QPushButton>(u"SBBlack"_qs)->isChecked());
    QVERIFY(!rig.child<QPushButton>(u"BSEInput7"_qs)->isChecked());
}

// The input buttons take the mixer panel's labels when their tab opens, shown as typed.
void tst_TMultiScreenForm::inputLabelsShowAsTyped()
{
    Rig rig({0});
    rig.page->InputName = [](int n) { return QStringLiteral("Cam&%1").arg(n); };
    QPushButton *input2 = rig.child<QPushButton>(u"BSEInput2"_qs);
    rig.child<QTabWidget>(u"PageControl_SE_Option"_qs)->setCurrentIndex(1);
    QCOMPARE(QAccessible::queryAccessibleInterface(input2)->text(QAccessible::Name), u"Cam&2");
    QVERIFY(QKeySequence::mnemonic(input2->text()).isEmpty());
}

// The grid's cells are accessible items named by their devices; selecting them by their
// actions, the mouse or the keys builds the same soft-edge group.
void tst_TMultiScreenForm::gridCellsByDevice_data()
{
    QTest::addColumn<QStringList>("steps"); // how:cell
    QTest::addColumn<QList<int>>("group");  // slots in MultiRivoSE, in order
    QTest::newRow("Select action") << QStringList{"select:2"} << QList<int>{3};
    QTest::newRow("Select then Extend actions")
        << QStringList{"select:1", "extend:3"} << QList<int>{2, 3, 4};
    // The group lists its mixers in the order they joined: the first one shows its curves.
    QTest::newRow("click then shift-click")
        << QStringList{"click:3", "shift-click:0"} << QList<int>{4, 1, 2, 3};
    QTest::newRow("keys") << QStringList{"click:0", "key:right", "shift-key:right"}
                          << QList<int>{2, 3};
    QTest::newRow("a new selection replaces the group")
        << QStringList{"select:0", "extend:2", "select:3"} << QList<int>{4};
}

void tst_TMultiScreenForm::gridCellsByDevice()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, group);
    Rig rig({0, 0, 0, 0});
    rig.page->SetActive(true);
    WallGrid *grid = rig.page->grid();
    grid->resize(800, 150);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(iface);
    QCOMPARE(iface->childCount(), 4);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(iface->child(k)->text(QAccessible::Name),
                 QStringLiteral("Screen %1").arg(QChar(u'A' + k)));
        QCOMPARE(iface->child(k)->role(), QAccessible::ListItem);
    }
    for (const QString &step : steps) {
        const QString how = step.section(u':', 0, 0);
        const QString arg = step.section(u':', 1);
        const int cell = arg.toInt();
        const QPoint centre = grid->cellRect(cell).center();
        if (how == u"select")
            iface->child(cell)->actionInterface()->doAction(WallGrid::selectAction());
        else if (how == u"extend")
            iface->child(cell)->actionInterface()->doAction(WallGrid::extendAction());
        else if (how == u"click")
            QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, centre);
        else if (how == u"shift-click")
            QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, centre);
        else
            QTest::keyClick(grid, Qt::Key_Right,
                            how == u"shift-key" ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QList<int> tags;
    for (int i = 0; i < rig.page->MultiRivoSE().count(); ++i)
        tags << rig.page->MultiRivoSE().tagAt(i);
    QCOMPARE(tags, group);
    QCOMPARE(rig.page->displayDevice(), group.first());
    for (int k = 0; k < 4; ++k)
        QCOMPARE(iface->child(k)->state().selected, group.contains(k + 1));
}

// Leaving the page empties the group: the drivers' state events go back to the configuration
// page and the display device is gone; coming back groups the same screens again.
void tst_TMultiScreenForm::leavingThePageGivesTheMixersBack()
{
    Rig rig({0, 0});
    rig.group(0, 1);
    TRivo_d *mixer = rig.device(2);
    QVERIFY(mixer->OnReady.isHeldBy(&rig.page->MultiRivoSE()));
    QCOMPARE(rig.page->displayDevice(), 1);
    rig.page->SetActive(false);
    QVERIFY(rig.page->MultiRivoSE().isEmpty());
    QCOMPARE(rig.page->displayDevice(), 0);
    QVERIFY(mixer->OnReady.isHeldBy(rig.config.get()));
    QVERIFY(mixer->onChange(VERI).isHeldBy(rig.config.get()));
    QVERIFY(!mixer->onChange(EDGSIZ));
    rig.page->SetActive(true);
    QCOMPARE(rig.page->MultiRivoSE().count(), 2);
    // Joining asks the mixers for their curve bank; the report is the bank in use.
    rig.watch();
    rig.page->SetActive(false);
    rig.page->SetActive(true);
    QVERIFY(!rig.sent[1].filter(command(LUTCTRL, 10)).isEmpty());
    QCOMPARE(rig.sent[2].filter(command(LUTCTRL, 10)).size(), 1);
    rig.device(1)->receive(report(LUTCTRL, 10) + report(LUTDATA, 1));
    QCOMPARE(rig.page->bankInUse(), 1);
    // A bank is one bit of what is reported.
    rig.device(1)->receive(report(LUTDATA, 4294967294u));
    QCOMPARE(rig.page->bankInUse(), 0);
    rig.watch();
    rig.page->SwapCurvesClick();
    QCOMPARE(rig.last(LUTDATA), (QList<int>{1, 1}));
}

// While a curve loads the screens cannot be regrouped (a joining mixer would be sent LUTCTRL 10
// in the middle of the table); leaving the page cancels the load and names the mixers left
// with part of it.
void tst_TMultiScreenForm::sendLocksTheGroupAndLeavingTellsWhatIsPartial()
{
    Rig rig({0, 0, 0});
    rig.group(0, 1);
    rig.child<QPushButton>(u"BitBtn_envoi"_qs)->click();
    QVERIFY(rig.page->sending());
    QVERIFY(!rig.page->grid()->isEnabled());
    rig.page->grid()->extendTo(2);
    QCOMPARE(rig.page->MultiRivoSE().count(), 2);
    QVERIFY(rig.sent[3].isEmpty());

    rig.page->SetActive(false);
    QVERIFY(!rig.page->sending());
    QCOMPARE(rig.prompts.errors.size(), 1);
    QVERIFY2(rig.prompts.errors[0].contains(u"Rivo 1, Rivo 2"), qPrintable(rig.prompts.errors[0]));
    QVERIFY(rig.page->grid()->isEnabled());
    for (int slot : {1, 2})
        QCOMPARE(rig.sent[slot].last(), command(LUTCTRL, 0));
}

// A dragged curve point follows the mouse until the button is released; a click or Page Up
// selects the polyline point the scroll bars and SECtrlPoint then work on.
void tst_TMultiScreenForm::curvePointsDragAndSelect()
{
    Rig rig({0, 0});
    rig.group(0, 1);
    QWidget *editor = rig.child<QWidget>(u"PBx_softedge"_qs);
    // P1 (85, 85) is drawn at (135, 307 - 85).
    QTest::mousePress(editor, Qt::LeftButton, Qt::NoModifier, QPoint(135, 222));
    for (QPoint p : {QPoint(140, 215), QPoint(150, 200), QPoint(160, 190)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), editor->mapToGlobal(QPointF(p)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor, &move);
    }
    QTest::mouseRelease(editor, Qt::LeftButton, Qt::NoModifier, QPoint(160, 190));
    QCOMPARE(rig.page->curveSet(1).a.bezier[0], QPoint(110, 117));

    rig.page->setCurveType(SoftEdge::CurveType::PolyLine);
    auto *point = rig.child<QSpinBox>(u"SECtrlPoint"_qs);
    // Q3 (69, 69) is drawn at (119, 238).
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, QPoint(119, 238));
    QCOMPARE(point->value(), 3);
    QTest::keyClick(editor, Qt::Key_PageUp);
    QCOMPARE(point->value(), 4);
    rig.child<QScrollBar>(u"SBPolyH"_qs)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(rig.page->curveSet(1).a.polyLine[3], QPoint(93, 92));
    QCOMPARE(rig.child<QLabel>(u"Lbl_Pt3"_qs)->text(), u"93:92");
}

// Every checkable button of the page, its group of two mixers formed, writes what a click
// writes when the accessibility interface toggles it.
void tst_TMultiScreenForm::buttonsActAlikeThroughAccessibility()
{
    AccessibleToggles::verify<Rig>({[] {
                                        auto rig = std::make_unique<Rig>(QList<int>{0, 1});
                                        rig->group(0, 1);
                                        return rig;
                                    },
                                    [](Rig &rig) { return static_cast<QWidget *>(rig.page.get()); },
                                    [](Rig &rig) { return rig.all; }},
                                   1);
}

QTEST_MAIN(tst_TMultiScreenForm)
#include "tst_tmultiscreenform.moc"
