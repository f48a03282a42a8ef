#include "AccessibleToggles.h"
#include "ScriptedPrompts.h"
#include "SimMixers.h"
#include "panels/common/RegisterViews.h"
#include "panels/rivo/RivoEffectKeys.h"
#include "panels/softedge/TCurveEditor.h"
#include "panels/softedge/TForm_Embedded_Softedge.h"
#include "show/softedge/CurveRaster.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Rivo;
using Act = std::function<void(TForm_Embedded_Softedge &)>;
Q_DECLARE_METATYPE(Act)

namespace {

// The mixer panel's part, as the panel does it: two simulated mixers selected in its
// aggregator, whose change events run the bound views, and its effect keys.
class Panel : public QObject, public EmbeddedSoftEdgeContext
{
public:
    // Two mixers, numbered 1 and 2 in sentTo, device and driver.
    SimMixers mixers{2};
    TMultiRivo aggregator;
    RegisterViews<Rivo::Count> views;
    RivoCustomisation custom;
    // Effect keys write through the aggregator, so their register writes reach both mixers like
    // any control's.
    RivoEffectKeys keys{custom,
                        [this](Register reg, quint32 value) { aggregator.write(reg, value); }};
    QList<int> chosenEffects; // the keys whose effect the panel was told to change

    Panel()
    {
        // Devices join the aggregator and the mixers listen to it before register events are
        // bound, so every register change dispatches to the views bound for that row.
        for (TRivo_d *d : mixers.all())
            aggregator.AddDevice(d);
        mixers.listen(aggregator);
        for (int row = 0; row < Count; ++row) {
            aggregator.onChange(Register(row)).take(this, [this, row](QObject *, int) {
                views.dispatch(row);
            });
        }
    }
    TMultiRivo &multi() override { return aggregator; }
    void bind(Register reg, std::function<void()> view) override
    {
        views.bind(reg, std::move(view));
    }
    RivoEffectKeys &effectKeys() override { return keys; }
    void effectKeyClicked(int key, bool down) override
    {
        // A release only lets go of the current key; releasing any other key is ignored.
        if (down)
            keys.press(key);
        else if (key == keys.current())
            keys.release();
    }
    void chooseEffect(int key, int entry) override
    {
        chosenEffects << key;
        keys.chooseEffect(key, entry);
    }
    // Both mixers report `value` for `reg` and the page has seen it.
    void reported(Register reg, quint32 value)
    {
        for (TRivo_d *d : mixers.all())
            d->receive(report(reg, value));
    }
    // What both mixers were sent since the last call, once.
    QStringList takeSent()
    {
        // Mixer 1's list is returned when both agree; otherwise a marker line and both lists make
        // the comparison fail visibly. Clearing afterwards makes each call return only later
        // writes.
        QStringList first = mixers.sentTo(1);
        const QStringList second = mixers.sentTo(2);
        mixers.sent.clear();
        return first == second ? first
                               : QStringList{QStringLiteral("mixers differ")} + first + second;
    }
};

template <class T>
T *child(QWidget &page, const QString &name)
{
    // A missing control logs its name before null is returned.
    T *found = page.findChild<T *>(name);
    if (!found)
        qWarning() << "no control" << name;
    return found;
}

QScrollBar *bar(TForm_Embedded_Softedge &page, const char *name)
{
    return child<QScrollBar>(page, QLatin1String(name));
}

void click(TForm_Embedded_Softedge &page, const char *name)
{
    child<QPushButton>(page, QLatin1String(name))->click();
}

// The page over its panel, as the accessibility walk makes it twice.
struct WalkedPage
{
    Panel panel;
    // Declared after panel, so the panel exists when the page is built on it.
    TForm_Embedded_Softedge page{panel};
    WalkedPage()
    {
        // ICHM is reported and what that produced is dropped, so each walk starts with nothing
        // sent.
        panel.reported(ICHM, 2);
        panel.takeSent();
    }
};

} // namespace

class tst_TForm_Embedded_Softedge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void controlsWriteThroughTheAggregator_data();
    void controlsWriteThroughTheAggregator();
    void displaysFollowTheMixers_data();
    void displaysFollowTheMixers();
    void coveringPatternButton();
    void effectKeys();
    void curveControlsEditThePoints();
    void sendLoadsTheMixersAndSwapChangesBanks();
    void curvesFileRoundTrip();
    void buttonsActAlikeThroughAccessibility();
};

void tst_TForm_Embedded_Softedge::controlsWriteThroughTheAggregator_data()
{
    QTest::addColumn<Act>("act");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Vertical") << Act([](auto &p) { click(p, "SBScreenTypeV"); })
                              << QStringList{command(EDGTYPE, 1)};
    QTest::newRow("Horizontal") << Act([](auto &p) { click(p, "SBScreenTypeH"); })
                                << QStringList{command(EDGTYPE, 0)};
    QTest::newRow("covering, key step") << Act([](auto &p) {
        bar(p, "SBCovering")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }) << QStringList{command(EDGSIZ, 1)};
    // While the slider is held down, the intermediate values write nothing; only the release
    // writes the last value, 30.
    QTest::newRow("covering, drag: once at the end") << Act([](auto &p) {
        QScrollBar *b = bar(p, "SBCovering");
        b->setSliderDown(true);
        for (int v : {10, 20, 30})
            b->setValue(v);
        b->setSliderDown(false);
    }) << QStringList{command(EDGSIZ, 30)};
    QTest::newRow("black area start") << Act([](auto &p) { bar(p, "SBBZStart")->setValue(40); })
                                      << QStringList{command(EDGSBLKP, 40)};
    // SBBZEnd runs from the right: position 55 writes 255 - 55 = 200, and position 0 writes 255.
    QTest::newRow("black area end, from the right")
        << Act([](auto &p) { bar(p, "SBBZEnd")->setValue(55); })
        << QStringList{command(EDGEBLK, 200)};
    QTest::newRow("black area end, fully left")
        << Act([](auto &p) { bar(p, "SBBZEnd")->setValue(0); })
        << QStringList{command(EDGEBLK, 255)};
    QTest::newRow("red left alone") << Act([](auto &p) { bar(p, "SBBRed")->setValue(17); })
                                    << QStringList{command(EDGBLKR, 17)};
    // With the left link on, the moved colour is written first, then red and blue of the left set.
    QTest::newRow("green left, linked") << Act([](auto &p) {
        child<QCheckBox>(p, QStringLiteral("CBBlackLvlLink"))->setChecked(true);
        bar(p, "SBBGreen")->setValue(17);
    }) << QStringList{command(EDGBLKG, 17), command(EDGBLKR, 17), command(EDGBLKB, 17)};
    // The right link joins only the right-side registers, again starting with the moved colour,
    // blue.
    QTest::newRow("blue right, linked right only") << Act([](auto &p) {
        child<QCheckBox>(p, QStringLiteral("CBBlackLvlLinkP"))->setChecked(true);
        bar(p, "SBBBlueP")->setValue(9);
    }) << QStringList{command(EDGBLKBP, 9), command(EDGBLKRP, 9), command(EDGBLKGP, 9)};
    QTest::newRow("red right, unlinked") << Act([](auto &p) { bar(p, "SBBRedP")->setValue(3); })
                                         << QStringList{command(EDGBLKRP, 3)};
    QTest::newRow("Enable Softedge")
        << Act([](auto &p) { click(p, "SBEnableSE"); }) << QStringList{command(EDGVAL, 1)};
    // PCHAN is written with 2, the value reported for ICHM rather than the reported 3, before
    // PEDGC.
    QTest::newRow("Extend selects the main input first")
        << Act([](auto &p) { click(p, "SBEnableCut"); })
        << QStringList{command(PCHAN, 2), command(PEDGC, 1)};
    QTest::newRow("Covering pattern")
        << Act([](auto &p) { click(p, "SpeedButton_covering"); }) << QStringList{command(OPATM, 5)};
}

void tst_TForm_Embedded_Softedge::controlsWriteThroughTheAggregator()
{
    QFETCH(Act, act);
    QFETCH(QStringList, expected);
    // Reports arrive before the page exists so it is built from them; sent is emptied after
    // construction so only the action's writes are compared.
    ScriptedPrompts prompts;
    Panel panel;
    panel.reported(ICHM, 2);
    panel.reported(PCHAN, 3);
    TForm_Embedded_Softedge page(panel);
    panel.takeSent();
    act(page);
    QCOMPARE(panel.takeSent(), expected);
}

void tst_TForm_Embedded_Softedge::displaysFollowTheMixers_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("box");

    // The covering box reads 40 for a reported 20 while the bar sits at 20, so box and bar do not
    // show the same number.
    QTest::newRow("covering") << int(EDGSIZ) << 20u << "SBCovering" << 20 << "40";
    // EDGEBLK 200 puts SBBZEnd at 255 - 200 = 55, while its box keeps the register value.
    QTest::newRow("black end") << int(EDGEBLK) << 200u << "SBBZEnd" << 55 << "200";
    QTest::newRow("black start") << int(EDGSBLKP) << 12u << "SBBZStart" << 12 << "12";
    QTest::newRow("green right") << int(EDGBLKGP) << 31u << "SBBGreenP" << 31 << "31";
}

void tst_TForm_Embedded_Softedge::displaysFollowTheMixers()
{
    QFETCH(int, reg);
    QFETCH(quint32, value);
    QFETCH(QString, control);
    QFETCH(int, position);
    QFETCH(QString, box);
    Panel panel;
    TForm_Embedded_Softedge page(panel);
    panel.reported(Register(reg), value);
    QScrollBar *b = child<QScrollBar>(page, control);
    QCOMPARE(b->value(), position);
    // The box is found beside the bar, in the bar's parent widget.
    auto *slider = b->parentWidget();
    QCOMPARE(slider->findChild<QLineEdit *>()->text(), box);
    // Showing a reported value writes nothing back.
    QVERIFY(panel.takeSent().isEmpty()); // showing a value writes nothing
}

void tst_TForm_Embedded_Softedge::coveringPatternButton()
{
    Panel panel;
    TForm_Embedded_Softedge page(panel);
    auto *button = child<QPushButton>(page, QStringLiteral("SpeedButton_covering"));
    auto *vertical = child<QPushButton>(page, QStringLiteral("SBScreenTypeV"));
    // Only pattern 5 checks the button; any other value, repeats included, leaves it unchecked.
    for (quint32 pattern : {5u, 0u, 7u, 5u, 4u}) {
        panel.reported(OPATM, pattern);
        QCOMPARE(button->isChecked(), pattern == 5);
    }
    // Twice, with the mixers' answer between: 5, then 0; the button shows what they hold.
    panel.takeSent();
    // A click writes 5 when the button is unchecked and 0 when it is checked. The check state
    // stays as it was until the mixers' echo arrives, which QTRY_COMPARE waits for.
    for (quint32 expected : {5u, 0u}) {
        button->click();
        QCOMPARE(panel.takeSent(), QStringList{command(OPATM, expected)});
        QCOMPARE(button->isChecked(), expected != 5); // not before the echo
        QTRY_COMPARE(button->isChecked(), expected == 5);
    }
    // The orientation reported by the mixers, with the black area's labels.
    panel.reported(EDGTYPE, 1);
    QVERIFY(vertical->isChecked());
    // After a vertical report, the black area's start label reads Top.
    QCOMPARE(child<QScrollBar>(page, QStringLiteral("SBBZStart"))
                 ->parentWidget()
                 ->findChild<QLabel *>()
                 ->text(),
             u"Top");
}

void tst_TForm_Embedded_Softedge::effectKeys()
{
    Panel panel;
    TForm_Embedded_Softedge page(panel);
    const QStringList captions{"PiP", "PiP", "PiP", "Double PiP", "Double PiP", "Double PiP"};
    // Six keys: keys 1 to 3 show PiP and keys 4 to 6 show Double PiP, each tagged 101 + index, and
    // only the first has no tooltip.
    for (int i = 0; i < 6; ++i) {
        auto *key = child<QPushButton>(page, QStringLiteral("SpeedButton_Effet%1").arg(i + 1));
        QCOMPARE(key->text(), captions[i]);
        QCOMPARE(key->property("Tag").toInt(), 101 + i);
        QCOMPARE(key->toolTip().isEmpty(), i == 0);
    }
    auto *key3 = child<QPushButton>(page, QStringLiteral("SpeedButton_Effet3"));
    auto *key5 = child<QPushButton>(page, QStringLiteral("SpeedButton_Effet5"));
    panel.takeSent();
    key3->click();
    QCOMPARE(panel.keys.current(), 103);
    QVERIFY(key3->isChecked());
    const QStringList pressed = panel.takeSent();
    // Pressing key 3 writes EFFECT 4 first; the full list is kept to compare its length after the
    // rewrite.
    QCOMPARE(pressed.value(0), command(EFFECT, 4));

    // Key 3's menu: title, PiP checked; Double PiP rewrites the key, effect 14.
    QMenu *menu = page.effectMenu(103);
    // The menu has a disabled title, a separator and one checkable entry per effect, with the
    // key's current effect checked.
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions[0]->text(), QStringLiteral("Key n\u00b03"));
    QVERIFY(!actions[0]->isEnabled() && actions[1]->isSeparator());
    QCOMPARE(actions[2]->text(), u"PiP");
    QVERIFY(actions[2]->isChecked() && !actions[3]->isChecked());
    QCOMPARE(actions[3]->property("Tag").toInt(), 14);
    // Choosing an entry goes through the context's chooseEffect, resends the key with as many
    // writes as the press, now with effect 14, and renames the key.
    actions[3]->trigger();
    QCOMPARE(panel.chosenEffects, QList<int>{103});
    const QStringList rewritten = panel.takeSent();
    QCOMPARE(rewritten.size(), pressed.size());
    QCOMPARE(rewritten.value(0), command(EFFECT, 14));
    QCOMPARE(key3->text(), u"Double PiP");
    QVERIFY(page.effectMenu(103)->actions()[3]->isChecked());

    // Another key takes over; pressing it again lets it go.
    key5->click();
    // Checking another key unchecks the previous one, and a second click on the current key leaves
    // no key current.
    QVERIFY(key5->isChecked() && !key3->isChecked());
    key5->click();
    QVERIFY(!key5->isChecked());
    QVERIFY(!panel.keys.hasCurrent());
}

void tst_TForm_Embedded_Softedge::curveControlsEditThePoints()
{
    Panel panel;
    TForm_Embedded_Softedge page(panel);
    TCurveEditor *editor = page.curveEditor();
    // Single steps move; a page step does nothing.
    bar(page, "SBBezH2")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar(page, "SBBezV2")->triggerAction(QAbstractSlider::SliderSingleStepSub); // "up"
    bar(page, "SBBezV2")->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(editor->point(SoftEdge::CurveType::Bezier, 2), QPoint(171, 171));
    QCOMPARE(child<QLabel>(page, QStringLiteral("Lbl_Pt2"))->text(), u"171:171");
    QCOMPARE(child<QLabel>(page, QStringLiteral("Lbl_Pt1"))->text(), u"128:128");
    // The PolyLine tab, point 4 chosen in the spin box, moved left.
    child<QTabWidget>(page, QStringLiteral("PgCtrl_type_SE"))->setCurrentIndex(1);
    QCOMPARE(editor->curveType(), SoftEdge::CurveType::PolyLine);
    // The spin box picks which polyline point SBPolyH moves, and Lbl_Pt3 shows that point.
    child<QSpinBox>(page, QStringLiteral("SECtrlPoint"))->setValue(4);
    bar(page, "SBPolyH")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(editor->point(SoftEdge::CurveType::PolyLine, 4), QPoint(91, 92));
    QCOMPARE(child<QLabel>(page, QStringLiteral("Lbl_Pt3"))->text(), u"91:92");
    // BPolyLin resets only A's polyline, so the earlier Bezier edit stays; no curve edit writes to
    // the mixers.
    click(page, "BPolyLin");
    QCOMPARE(editor->curves().a.polyLine, SoftEdge::Curve::linearPolyLine());
    QCOMPARE(editor->point(SoftEdge::CurveType::Bezier, 2), QPoint(171, 171));
    QVERIFY(panel.takeSent().isEmpty());
}

void tst_TForm_Embedded_Softedge::sendLoadsTheMixersAndSwapChangesBanks()
{
    ScriptedPrompts prompts;
    Panel panel;
    panel.reported(EDGSIZ, 90);
    TForm_Embedded_Softedge page(panel);
    SoftEdge::CurveSet set;
    set.a.bezier = {QPoint(150, 30), QPoint(220, 140)};
    page.curveEditor()->setCurves(set, SoftEdge::CurveType::Bezier);
    // The expected table comes from A's Bezier samples and the covering of 90 reported before the
    // page was built.
    const SoftEdge::Lut lut =
        SoftEdge::buildLut(SoftEdge::sampleCurve(set.a, SoftEdge::CurveType::Bezier), 90);

    QSignalSpy finished(&page.transfer(), &LutTransfer::finished);
    auto *send = child<QPushButton>(page, QStringLiteral("BitBtn_envoi"));
    auto *swap = child<QPushButton>(page, QStringLiteral("BSwapCurves"));
    send->click();
    // Send and swap stay disabled while the transfer runs and are enabled again once finished
    // reports success.
    QVERIFY(!send->isEnabled() && !swap->isEnabled());
    QVERIFY(finished.wait(10000));
    QVERIFY(finished.first().at(0).toBool());
    QVERIFY(send->isEnabled() && swap->isEnabled());
    for (int tag : {1, 2})
        QVERIFY(std::equal(lut.begin(), lut.end(), panel.mixers.device(tag).lut().begin()));
    QVERIFY(prompts.errors.isEmpty());
    // The aggregator holds the drivers' LUTDATA events again.
    QVERIFY(panel.mixers.driver(1)->onChange(LUTDATA).isHeldBy(&panel.aggregator));

    panel.takeSent();
    swap->click();
    // A swap writes LUTCTRL 9 and 10, each followed by LUTDATA. In these two swaps the LUTDATA
    // value is the bank held before the click, and B takes the curves A had.
    QCOMPARE(panel.takeSent(), (QStringList{command(LUTCTRL, 9), command(LUTDATA, 0),
                                            command(LUTCTRL, 10), command(LUTDATA, 0)}));
    QCOMPARE(page.bank(), 1);
    QCOMPARE(page.curveEditor()->curves().b, set.a);
    swap->click();
    QCOMPARE(panel.takeSent().value(1), command(LUTDATA, 1));
    QCOMPARE(page.bank(), 0);

    // A silent mixer is reported to the operator.
    panel.mixers.device(2).setSilent(true);
    // With mixer 2 silent and a 50 ms reply wait, the transfer still finishes and reports one
    // error naming that mixer.
    page.transfer().setReplyWaitMs(50);
    finished.clear();
    send->click();
    QVERIFY(finished.wait(10000));
    QCOMPARE(prompts.errors.size(), 1);
    QVERIFY(prompts.errors.first().contains(u"Rivo 2"));
}

void tst_TForm_Embedded_Softedge::curvesFileRoundTrip()
{
    ScriptedPrompts prompts;
    Panel panel;
    TForm_Embedded_Softedge page(panel);
    QTemporaryDir dir;
    SoftEdge::CurveSet set;
    set.a.polyLine[2] = QPoint(7, 8);
    // A point outside the drawing area must come back from the file unchanged.
    set.b.bezier[0] = QPoint(-3, 300);
    page.curveEditor()->setCurves(set, SoftEdge::CurveType::Bezier);
    // Each file prompt takes the next queued name; saving adds .se to a bare name.
    prompts.fileNames.push_back(dir.filePath(QStringLiteral("blend")));
    page.saveCurves();
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("blend.se"))));

    page.curveEditor()->setCurves({}, SoftEdge::CurveType::Bezier);
    prompts.fileNames.push_back(dir.filePath(QStringLiteral("blend.se")));
    page.loadCurves();
    QCOMPARE(page.curveEditor()->curves(), set);

    // Anything else is refused with the message, and the curves stay.
    QFile other(dir.filePath(QStringLiteral("other.se")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // A file holding only this line is refused, and the message names it.
    other.write("Version=2\r\n");
    other.close();
    prompts.fileNames.push_back(other.fileName());
    page.loadCurves();
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY(prompts.messages.first().endsWith(u" is not a SoftEdge File"));
    QCOMPARE(page.curveEditor()->curves(), set);
}

// Every checkable button of the page writes what a click writes when the accessibility interface
// toggles it.
void tst_TForm_Embedded_Softedge::buttonsActAlikeThroughAccessibility()
{
    ScriptedPrompts prompts;
    // A fresh WalkedPage is built for each walk; the second lambda gives the widget to walk, and
    // the third gives what the mixers were sent, compared between an accessibility toggle and a
    // click.
    AccessibleToggles::verify<WalkedPage>(
        {[] { return std::make_unique<WalkedPage>(); },
         [](WalkedPage &p) { return static_cast<QWidget *>(&p.page); },
         [](WalkedPage &p) { return p.panel.mixers.sent; }},
        1);
}

QTEST_MAIN(tst_TForm_Embedded_Softedge)
#include "tst_tform_embedded_softedge.moc"
