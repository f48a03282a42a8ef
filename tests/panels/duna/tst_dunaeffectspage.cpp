/*
 * Tests the Duna effects controls: the effect bar, the Effects page, the fade choice with its
 * menus, and the frame and logo fade sliders. Each test builds a Fixture whose Context holds two
 * drivers connected by force. Report text fed to both drivers drives what the controls show.
 * Commands sent by either device are collected in context.sent and compared through both(), which
 * requires the two devices to have received the same list. Data-driven rows pair reports with an
 * Action, a small function that works a control, and the commands expected from it.
 */
#include "DunaTestContext.h"
#include "ScriptedPrompts.h"
#include "panels/duna/DunaEffectsPage.h"
#include "ui/controls/RegisterSlider.h"

#include <QAbstractButton>
#include <QAction>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <limits>

using namespace Duna;
using DunaTest::Context;
using DunaTest::report;

// The effect bar, the Effects page, the fade choice and the fade sliders over two Duna devices
// connected by force without a transport: reports are fed to the drivers, the commands they
// send are logged per device.
class tst_DunaEffectsPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void controlsWriteTheirRegisters_data();
    void controlsWriteTheirRegisters();
    void texts_data();
    void texts();
    void checksFollowTheReports_data();
    void checksFollowTheReports();
    void choicesShowOnlyOnceReported();
    void availability_data();
    void availability();
    void colourDialogOpensOnTheCurrentColour();
    void fadeLabelOpensWhatTheModeOffers();
    void shadowDragWritesItsStartAndEnd();
    void fadeDurationFollowsReportsExceptWhileDragged();
    void disagreementMarks();
    void anyReportedValueIsShownSafely();
};

namespace {

// The report that marks effects as available; most rows start from it.
const QByteArray effectsOn = report(EFFAV, 1);

// The effects controls laid out in one widget tree, with a Transition menu filled from the same
// page.
struct Fixture
{
    // Declared first so it exists before the context and page that may open dialogs.
    ScriptedPrompts prompts;
    Context context;
    // Built from context, so context must be declared above it.
    DunaEffectsPage effects{context};
    QWidget root;
    QMenu transition;

    Fixture()
    {
        // The layout is parented to root, so root owns every built control and child() can find
        // each one by name.
        auto *column = new QVBoxLayout(&root);
        column->addWidget(effects.buildEffectBar());
        column->addWidget(effects.buildEffectsPage());
        column->addWidget(effects.buildFadeChoice());
        column->addWidget(effects.buildFrameFade(QStringLiteral("Frame fade")));
        column->addWidget(effects.buildLogoFade(QStringLiteral("Logo fade")));
        effects.fillTransitionMenu(&transition);
    }
    // The same text goes to both drivers, so the devices agree unless a test feeds one driver
    // directly.
    void feed(const QByteArray &text)
    {
        for (TDuna_d &d : context.drivers)
            d.receive(text);
    }
    // Looks a control up by object name under root. If none is found, it logs a warning and
    // returns null.
    template <class T = QWidget>
    T *child(const QString &name) const
    {
        T *found = root.findChild<T *>(name);
        if (!found)
            qWarning() << "no control" << name;
        return found;
    }
    // Actions are searched under the page object rather than under root.
    QAction *action(const QString &name) const
    {
        QAction *found = effects.findChild<QAction *>(name);
        if (!found)
            qWarning() << "no action" << name;
        return found;
    }
    // The clean-cut submenu of the fade menu, the one the label pops up on its own.
    QMenu *cleanCutMenu() const
    {
        // The first entry of Menu_Fade that has a submenu.
        for (QAction *entry : child<QMenu>(QStringLiteral("Menu_Fade"))->actions())
            if (entry->menu())
                return entry->menu();
        return nullptr;
    }
    // The commands both devices received, in order, once each.
    QStringList both() const
    {
        // Index 1 holds lines starting "2:" and index 0 holds all others; mid(2) drops the
        // two-character prefix.
        QStringList lists[2];
        for (const QString &line : context.sent)
            lists[line.startsWith(QLatin1String("2:")) ? 1 : 0] << line.mid(2);
        // If the lists differ, the result starts with "devices differ" and lists both, so a
        // mismatch shows in the test failure.
        return lists[0] == lists[1]
                   ? lists[0]
                   : QStringList{QStringLiteral("devices differ")} + lists[0] + lists[1];
    }
    // Enters text in a slider's box and confirms it with Return, as a user would.
    void type(const QString &name, const QString &text)
    {
        QLineEdit *box = child<RegisterSlider>(name)->box();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

using Action = std::function<void(Fixture &)>;

// Each helper captures its arguments by value so the Action can run later, when the row is used.
Action type(const char *name, const char *text)
{
    return [=](Fixture &f) { f.type(QLatin1String(name), QLatin1String(text)); };
}
Action click(const char *name)
{
    return [=](Fixture &f) { f.child<QAbstractButton>(QLatin1String(name))->click(); };
}
Action press(const char *name, Qt::Key key)
{
    return [=](Fixture &f) { QTest::keyClick(f.child(QLatin1String(name)), key); };
}
// Activating a menu entry: what a mouse click, its mnemonic and accessibility all end in.
Action trigger(const char *name)
{
    return [=](Fixture &f) { f.action(QLatin1String(name))->trigger(); };
}
// One single step up on the slider's bar, as an arrow key or arrow button would do.
Action stepUp(const char *name)
{
    return [=](Fixture &f) {
        f.child<RegisterSlider>(QLatin1String(name))
            ->bar()
            ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    };
}

} // namespace

// Lets Action be used as a QTest data column.
Q_DECLARE_METATYPE(Action)

void tst_DunaEffectsPage::controlsWriteTheirRegisters_data()
{
    QTest::addColumn<QByteArray>("reports");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("commands");

    // Effect bar.
    QTest::newRow("CUT") << effectsOn + report(EFFOUT, 1) << click("Button_EFFOUT_0")
                         << QStringList{"0tE"};
    QTest::newRow("FADE") << effectsOn << click("Button_EFFOUT_1") << QStringList{"1tE"};
    QTest::newRow("TITLE from the keyboard")
        << effectsOn << press("Button_EFFOUT_2", Qt::Key_Space) << QStringList{"2tE"};
    // Clicking the effect that is already reported as active still sends the command.
    QTest::newRow("the pressed effect again")
        << effectsOn + report(EFFOUT, 1) << click("Button_EFFOUT_1") << QStringList{"1tE"};
    // EFFAV 0 leaves the bar unusable, so the click sends nothing.
    QTest::newRow("no effect while unavailable")
        << report(EFFAV, 0) << click("Button_EFFOUT_1") << QStringList{};

    // Fade duration: a point gives tenths, a whole number seconds.
    QTest::newRow("fade 2.5 s") << effectsOn << type("Slider_FADDUR", "2.5") << QStringList{"25tD"};
    QTest::newRow("fade 10 s") << effectsOn << type("Slider_FADDUR", "10") << QStringList{"100tD"};
    QTest::newRow("fade .5 s") << effectsOn << type("Slider_FADDUR", ".5") << QStringList{"5tD"};
    // A refused entry writes back the reported value, 30, rather than sending nothing.
    QTest::newRow("fade with a unit refused")
        << effectsOn + report(FADDUR, 30) << type("Slider_FADDUR", "2s") << QStringList{"30tD"};
    QTest::newRow("negative fade refused")
        << effectsOn + report(FADDUR, 30) << type("Slider_FADDUR", "-1") << QStringList{"30tD"};
    // 429496730 tenths is 4294967300, just above the largest unsigned 32-bit value of 4294967295.
    QTest::newRow("fade beyond a register value refused")
        << effectsOn + report(FADDUR, 30) << type("Slider_FADDUR", "429496730")
        << QStringList{"30tD"};
    // One step adds 1 to the reported 100.
    QTest::newRow("fade bar step")
        << effectsOn + report(FADDUR, 100) << stepUp("Slider_FADDUR") << QStringList{"101tD"};

    // Shadow title.
    QTest::newRow("shadow On") << effectsOn << click("Radio_SHACT_1") << QStringList{"1tS"};
    QTest::newRow("shadow Off") << effectsOn + report(SHACT, 1) << click("Radio_SHACT_0")
                                << QStringList{"0tS"};
    QTest::newRow("shadow position typed")
        << effectsOn << type("Slider_SHVPO", "40") << QStringList{"40tP"};
    QTest::newRow("shadow size key step")
        << effectsOn + report(SHVSZ, 9) << stepUp("Slider_SHVSZ") << QStringList{"10tZ"};

    // Frame fade (tenths of a second).
    QTest::newRow("frame fade 1.5")
        << QByteArray() << type("Slider_LFRAMEDUR", "1.5") << QStringList{"15Lf"};
    QTest::newRow("frame fade 3") << QByteArray() << type("Slider_LFRAMEDUR", "3")
                                  << QStringList{"30Lf"};
    QTest::newRow("frame fade text refused")
        << report(LFRAMEDUR, 20) << type("Slider_LFRAMEDUR", "x") << QStringList{"20Lf"};
    // The slider on the frame fade panel writes the same register as the main one.
    QTest::newRow("frame fade panel writes the same register")
        << QByteArray() << type("Slider_LFRAMEDUR_panel", "2") << QStringList{"20Lf"};

    // Logo fade: whole seconds 1..5 only.
    QTest::newRow("logo fade 3") << QByteArray() << type("Slider_LLOGODUR", "3")
                                 << QStringList{"135Ld"};
    QTest::newRow("logo fade 1") << QByteArray() << type("Slider_LLOGODUR", "1")
                                 << QStringList{"15Ld"};
    QTest::newRow("logo fade 5") << QByteArray() << type("Slider_LLOGODUR", "5")
                                 << QStringList{"255Ld"};
    // 6, 0 and 2.5 are outside the whole seconds 1 to 5, so the reported value is written back.
    QTest::newRow("logo fade 6 rewrites the value")
        << report(LLOGODUR, 50) << type("Slider_LLOGODUR", "6") << QStringList{"50Ld"};
    QTest::newRow("logo fade 0 rewrites the value")
        << report(LLOGODUR, 50) << type("Slider_LLOGODUR", "0") << QStringList{"50Ld"};
    QTest::newRow("logo fade 2.5 rewrites the value")
        << report(LLOGODUR, 77) << type("Slider_LLOGODUR", "2.5") << QStringList{"77Ld"};

    // Fade menu and Controls > Transition.
    QTest::newRow("Color") << report(LFADE, 3) << trigger("Action_LFADE_0") << QStringList{"0LF"};
    QTest::newRow("Frame") << QByteArray() << trigger("Action_LFADE_1") << QStringList{"1LF"};
    QTest::newRow("clean cut from computer")
        << QByteArray() << trigger("Action_LFADE_2") << QStringList{"2LF"};
    QTest::newRow("clean cut from video")
        << QByteArray() << trigger("Action_LFADE_3") << QStringList{"3LF"};
    QTest::newRow("clean cut from any")
        << QByteArray() << trigger("Action_LFADE_4") << QStringList{"4LF"};
    // Fade Color writes 0 from any other mode, including clean cut and frame.
    QTest::newRow("Fade Color from clean cut")
        << report(LFADE, 4) << trigger("Action_FadeColor") << QStringList{"0LF"};
    QTest::newRow("Fade Color from frame")
        << report(LFADE, 1) << trigger("Action_FadeColor") << QStringList{"0LF"};
    // Nothing is sent when the mode is already colour.
    QTest::newRow("Fade Color when already colour")
        << report(LFADE, 0) << trigger("Action_FadeColor") << QStringList{};

    // The colour, blue first.
    QTest::newRow("colour chosen") << report(LFADE, 0) << Action([](Fixture &f) {
        f.prompts.dialogs.push_back([](QDialog *d) {
            static_cast<QColorDialog *>(d)->setCurrentColor(QColor(10, 20, 30));
            return int(QDialog::Accepted);
        });
        f.child<QAbstractButton>(QStringLiteral("FadeLabel"))->click();
    }) << QStringList{"30bb", "20bg", "10br"};
    // A cancelled dialog sends nothing.
    QTest::newRow("colour dialog cancelled") << report(LFADE, 0) << Action([](Fixture &f) {
        f.prompts.dialogs.push_back([](QDialog *d) {
            static_cast<QColorDialog *>(d)->setCurrentColor(QColor(10, 20, 30));
            return int(QDialog::Rejected);
        });
        f.child<QAbstractButton>(QStringLiteral("FadeLabel"))->click();
    }) << QStringList{};
    // In frame mode the label opens the frame panel, so clicking it alone sends no command.
    QTest::newRow("label in frame mode writes nothing")
        << report(LFADE, 1) << click("FadeLabel") << QStringList{};
}

void tst_DunaEffectsPage::controlsWriteTheirRegisters()
{
    QFETCH(QByteArray, reports);
    QFETCH(Action, action);
    QFETCH(QStringList, commands);
    Fixture f;
    // Model 23 is set before the reports so the effects controls are available when they arrive.
    f.context.applyModel(23); // effects and logos
    f.feed(reports);
    // Clears what was sent while the reports were fed, so only the action's commands are compared.
    f.context.sent.clear();
    action(f);
    QCOMPARE(f.both(), commands);
    // A callback left in the queue means a dialog the row expected never opened.
    QVERIFY(f.prompts.dialogs.empty()); // every scripted dialog was opened
}

void tst_DunaEffectsPage::texts_data()
{
    QTest::addColumn<QByteArray>("reports");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");

    QTest::newRow("fade 2.5s") << report(FADDUR, 25) << "Slider_FADDUR"
                               << "2.5s";
    QTest::newRow("fade 10s") << report(FADDUR, 100) << "Slider_FADDUR"
                              << "10s";
    QTest::newRow("fade 0s") << report(FADDUR, 0) << "Slider_FADDUR"
                             << "0s";
    QTest::newRow("fade 25.5s") << report(FADDUR, 255) << "Slider_FADDUR"
                                << "25.5s";
    // Before any report, the frame fade and logo fade boxes show "1".
    QTest::newRow("frame fade before a report") << QByteArray() << "Slider_LFRAMEDUR"
                                                << "1";
    QTest::newRow("frame fade 1.5") << report(LFRAMEDUR, 15) << "Slider_LFRAMEDUR"
                                    << "1.5";
    QTest::newRow("frame fade 5") << report(LFRAMEDUR, 50) << "Slider_LFRAMEDUR"
                                  << "5";
    QTest::newRow("frame fade panel 0.5") << report(LFRAMEDUR, 5) << "Slider_LFRAMEDUR_panel"
                                          << "0.5";
    QTest::newRow("logo fade before a report") << QByteArray() << "Slider_LLOGODUR"
                                               << "1";
    // Shown logo fade values divide the register by 50: 50 is "1", 49 is "0.98", 135 is "2.7" and
    // 255 is "5.1".
    QTest::newRow("logo fade 1") << report(LLOGODUR, 50) << "Slider_LLOGODUR"
                                 << "1";
    QTest::newRow("logo fade 0.98") << report(LLOGODUR, 49) << "Slider_LLOGODUR"
                                    << "0.98";
    QTest::newRow("logo fade 5.1") << report(LLOGODUR, 255) << "Slider_LLOGODUR"
                                   << "5.1";
    QTest::newRow("logo fade 2.7") << report(LLOGODUR, 135) << "Slider_LLOGODUR"
                                   << "2.7";
}

void tst_DunaEffectsPage::texts()
{
    QFETCH(QByteArray, reports);
    QFETCH(QString, control);
    QFETCH(QString, text);
    Fixture f;
    f.feed(reports);
    QCOMPARE(f.child<RegisterSlider>(control)->box()->text(), text);
}

void tst_DunaEffectsPage::checksFollowTheReports_data()
{
    QTest::addColumn<QByteArray>("reports");
    // The expected names are sorted along with the found ones, so their order in a row does not
    // matter.
    QTest::addColumn<QStringList>("checked"); // every checked action and button
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("hint");

    const QString colourHint = QStringLiteral("Click to choose between several colors");
    const QString cleanHint = QStringLiteral("Click to choose style of Clean Cut");
    QTest::newRow("colour, CUT") << report(LFADE, 0) + report(EFFOUT, 0)
                                 << QStringList{"Action_LFADE_0", "Action_FadeColor",
                                                "Button_EFFOUT_0"}
                                 << "Fade color" << colourHint;
    QTest::newRow("frame, FADE") << report(LFADE, 1) + report(EFFOUT, 1)
                                 << QStringList{"Action_LFADE_1", "Button_EFFOUT_1"} << "Fade frame"
                                 << "Click to choose fade frame time between 1s and 10s";
    QTest::newRow("clean cut from computer, TITLE")
        << report(LFADE, 2) + report(EFFOUT, 2)
        << QStringList{"Action_LFADE_2", "Menu_CleanCut", "Button_EFFOUT_2"} << "Clean Cut"
        << cleanHint;
    QTest::newRow("clean cut from video")
        << report(LFADE, 3) << QStringList{"Action_LFADE_3", "Menu_CleanCut", "Button_EFFOUT_0"}
        << "Clean Cut" << cleanHint;
    QTest::newRow("clean cut from any")
        << report(LFADE, 4) << QStringList{"Action_LFADE_4", "Menu_CleanCut", "Button_EFFOUT_0"}
        << "Clean Cut" << cleanHint;
    // Values with no matching entry leave every choice unchecked, and the label reads "Fade" with
    // no hint.
    QTest::newRow("unknown values check nothing")
        << report(LFADE, 5) + report(EFFOUT, 3) << QStringList{} << "Fade"
        << "";
    // Known values reported afterwards check their entries again.
    QTest::newRow("back from unknown values")
        << report(LFADE, 5) + report(EFFOUT, 3) + report(LFADE, 0) + report(EFFOUT, 1)
        << QStringList{"Action_LFADE_0", "Action_FadeColor", "Button_EFFOUT_1"} << "Fade color"
        << colourHint;
}

void tst_DunaEffectsPage::checksFollowTheReports()
{
    QFETCH(QByteArray, reports);
    QFETCH(QStringList, checked);
    QFETCH(QString, label);
    QFETCH(QString, hint);
    Fixture f;
    f.context.applyModel(23);
    f.feed(reports);
    QStringList found;
    // Checked actions are found by their own names.
    for (QAction *action : f.effects.findChildren<QAction *>())
        if (action->isChecked())
            found << action->objectName();
    // A checked entry that holds a submenu is recorded under the submenu's name, which gives
    // "Menu_CleanCut".
    for (QMenu *menu : f.child<QWidget>(QStringLiteral("FadeChoice"))->findChildren<QMenu *>())
        for (QAction *action : menu->actions())
            if (action->menu() && action->isChecked())
                found << action->menu()->objectName();
    // Only the effect bar's buttons are collected, so other checkable buttons under root don't
    // count.
    for (QAbstractButton *button : f.root.findChildren<QAbstractButton *>())
        if (button->objectName().startsWith(QLatin1String("Button_EFFOUT")) && button->isChecked())
            found << button->objectName();
    // Both lists are sorted, since findChildren gives no fixed order.
    found.sort();
    checked.sort();
    QCOMPARE(found, checked);
    auto *fadeLabel = f.child<QAbstractButton>(QStringLiteral("FadeLabel"));
    QCOMPARE(fadeLabel->text(), label);
    QCOMPARE(fadeLabel->toolTip(), hint);
    // The menu entries reach the Transition menu, the clean cuts in their submenu, checks
    // included.
    const QList<QAction *> transition = f.transition.actions();
    // The Transition menu has the colour entry and the clean cut submenu, but no frame entry.
    QCOMPARE(transition.size(), 2);
    QCOMPARE(transition[0]->text(), u"Fade Color");
    QCOMPARE(transition[1]->text(), u"Clean Cut");
    QVERIFY(transition[1]->menu());
    const QList<QAction *> cleanCuts = transition[1]->menu()->actions();
    QCOMPARE(cleanCuts.size(), 3);
    QCOMPARE(cleanCuts[0]->text(), u"switch from &Computer");
    // The third clean cut entry follows the LFADE 4 check of the fade menu.
    QCOMPARE(cleanCuts[2]->isChecked(), checked.contains(QStringLiteral("Action_LFADE_4")));
}

void tst_DunaEffectsPage::choicesShowOnlyOnceReported()
{
    Fixture f;
    f.context.applyModel(23);
    f.feed(effectsOn + report(LFADE, 0) + report(EFFOUT, 0));
    QAction *colour = f.action(QStringLiteral("Action_LFADE_0"));
    QAction *video = f.action(QStringLiteral("Action_LFADE_3"));
    auto *cut = f.child<QAbstractButton>(QStringLiteral("Button_EFFOUT_0"));
    auto *title = f.child<QAbstractButton>(QStringLiteral("Button_EFFOUT_2"));
    // Triggering a choice and clicking a button send commands but leave the checks alone until a
    // report confirms them.
    video->trigger();
    title->click();
    QVERIFY(colour->isChecked() && !video->isChecked());
    QVERIFY(cut->isChecked() && !title->isChecked());
    // The checks move only once the devices report the new values.
    f.feed(report(LFADE, 3) + report(EFFOUT, 2));
    QVERIFY(!colour->isChecked() && video->isChecked());
    QVERIFY(!cut->isChecked() && title->isChecked());
    QCOMPARE(f.child<QAbstractButton>(QStringLiteral("FadeLabel"))->text(), u"Clean Cut");
}

void tst_DunaEffectsPage::availability_data()
{
    QTest::addColumn<QByteArray>("reports");
    // A model of 0 means applyModel is skipped.
    QTest::addColumn<int>("model"); // 0: no model reported
    QTest::addColumn<bool>("effects");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("frame");

    // Without a model the bar is hidden and the frame entry is absent.
    QTest::newRow("no model yet") << effectsOn << 0 << false << true << false;
    QTest::newRow("Zan available") << effectsOn << 23 << true << true << true;
    QTest::newRow("Zan unavailable") << report(EFFAV, 0) << 23 << true << false << true;
    // Without an EFFAV report the controls are shown but disabled.
    QTest::newRow("Zan before EFFAV") << QByteArray() << 23 << true << false << true;
    QTest::newRow("Zan, availability lost")
        << effectsOn + report(EFFAV, 0) << 23 << true << false << true;
    QTest::newRow("Sol: effects, no frame") << effectsOn << 22 << true << true << false;
    QTest::newRow("Tir: frame, no effects") << effectsOn << 21 << false << true << true;
    QTest::newRow("Bex: neither") << effectsOn << 26 << false << true << false;
}

void tst_DunaEffectsPage::availability()
{
    QFETCH(QByteArray, reports);
    QFETCH(int, model);
    QFETCH(bool, effects);
    QFETCH(bool, enabled);
    QFETCH(bool, frame);
    Fixture f;
    // Created before the model is applied, so it also counts an emission caused by applyModel.
    QSignalSpy shown(&f.effects, &DunaEffectsPage::effectsShownChanged);
    if (model)
        f.context.applyModel(quint32(model));
    f.feed(reports);
    QCOMPARE(f.child(QStringLiteral("EffectBar"))->isHidden(), !effects);
    QCOMPARE(f.effects.effectsShown(), effects);
    // The signal is emitted once when the effects appear, and not at all when they stay hidden.
    QCOMPARE(shown.size(), effects ? 1 : 0);
    QCOMPARE(f.child(QStringLiteral("EffectBar"))->isEnabled(), enabled);
    QCOMPARE(f.child(QStringLiteral("EffectsPage"))->isEnabled(), enabled);
    QCOMPARE(f.action(QStringLiteral("Action_LFADE_1"))->isVisible(), frame);
    // The fade choice belongs to every model, whatever the effects.
    QVERIFY(f.child(QStringLiteral("FadeLabel"))->isEnabled());
    QVERIFY(f.action(QStringLiteral("Action_LFADE_2"))->isVisible());

    // Back to a model without effects hides them again.
    f.context.applyModel(26);
    QVERIFY(f.child(QStringLiteral("EffectBar"))->isHidden());
    QVERIFY(!f.effects.effectsShown());
    QVERIFY(!f.action(QStringLiteral("Action_LFADE_1"))->isVisible());
}

void tst_DunaEffectsPage::colourDialogOpensOnTheCurrentColour()
{
    Fixture f;
    f.feed(report(LFADE, 0) + report(BFCR, 200) + report(BFCG, 100) + report(BFCB, 50));
    auto *label = f.child<QAbstractButton>(QStringLiteral("FadeLabel"));
    // In colour mode the label's button colour is the reported red, green and blue.
    QCOMPARE(label->palette().color(QPalette::Button), QColor(200, 100, 50));
    QColor offered;
    f.prompts.dialogs.push_back([&offered](QDialog *d) {
        offered = static_cast<QColorDialog *>(d)->currentColor();
        return int(QDialog::Rejected);
    });
    label->click();
    // The dialog opens on the current colour.
    QCOMPARE(offered, QColor(200, 100, 50));
    // Another mode drops the fill; out-of-range levels are shown at full level.
    f.feed(report(LFADE, 1));
    QVERIFY(label->palette().color(QPalette::Button) != QColor(200, 100, 50));
    // 4000 is above 255, so red is shown at 255.
    f.feed(report(LFADE, 0) + report(BFCR, 4000));
    QCOMPARE(label->palette().color(QPalette::Button), QColor(255, 100, 50));
}

void tst_DunaEffectsPage::fadeLabelOpensWhatTheModeOffers()
{
    Fixture f;
    f.context.applyModel(23);
    // The tree is shown so that isVisible reflects the panel's state.
    f.root.show();
    auto *label = f.child<QAbstractButton>(QStringLiteral("FadeLabel"));
    QWidget *panel = f.child(QStringLiteral("FrameFadePanel"));
    f.feed(report(LFADE, 1));
    QVERIFY(!panel->isVisible());
    // Space on the label opens the frame panel as a click does; a second click closes it.
    QTest::keyClick(label, Qt::Key_Space);
    QVERIFY(panel->isVisible());
    label->click();
    QVERIFY(!panel->isVisible());
    label->click();
    f.child<QAbstractButton>(QStringLiteral("Button_FrameFadeClose"))->click();
    QVERIFY(!panel->isVisible());
    // The end of a drag on its slider closes it too, after writing the position.
    label->click();
    QScrollBar *bar = f.child<RegisterSlider>(QStringLiteral("Slider_LFRAMEDUR_panel"))->bar();
    f.context.sent.clear();
    bar->setSliderDown(true);
    // While the slider is held down, the panel stays open.
    bar->setSliderPosition(30);
    QVERIFY(panel->isVisible());
    bar->setSliderDown(false);
    QVERIFY(!panel->isVisible());
    // Releasing the slider writes its position, 30, once, and closes the panel.
    QCOMPARE(f.both(), QStringList{"30Lf"});

    // Clean cut: the clean-cut menu pops up; choosing there remembers the style.
    f.feed(report(LFADE, 3));
    label->click();
    QMenu *cleanCut = f.cleanCutMenu();
    QVERIFY(cleanCut);
    QCOMPARE(cleanCut->objectName(), u"Menu_CleanCut");
    // QTRY_VERIFY waits because the submenu is not visible immediately.
    QTRY_VERIFY(cleanCut->isVisible());
    cleanCut->close();
    QVERIFY(!panel->isVisible());
    f.context.sent.clear();
    f.action(QStringLiteral("Action_LFADE_4"))->trigger();
    // Choosing a clean cut style stores it.
    QCOMPARE(f.effects.lastCleanCut(), 4u);
    f.action(QStringLiteral("Action_LFADE_1"))->trigger();
    // Switching to frame mode does not change the stored style.
    QCOMPARE(f.effects.lastCleanCut(), 4u);
    QCOMPARE(f.both(), (QStringList{"4LF", "1LF"}));
}

void tst_DunaEffectsPage::shadowDragWritesItsStartAndEnd()
{
    Fixture f;
    f.feed(effectsOn);
    auto *position = f.child<RegisterSlider>(QStringLiteral("Slider_SHVPO"));
    QScrollBar *bar = position->bar();
    f.context.sent.clear();
    bar->setSliderDown(true);
    // During a drag only the first position is sent; later positions wait for the devices' echo.
    bar->setSliderPosition(10);
    bar->setSliderPosition(11);
    bar->setSliderPosition(12);
    QCOMPARE(f.both(), QStringList{"10tP"});
    // The echo of 10 causes one send of the bar's current position, 12, not of each step in
    // between.
    f.feed(report(SHVPO, 10)); // the echo of the first step: send where the bar is now
    QCOMPARE(f.both(), (QStringList{"10tP", "12tP"}));
    QCOMPARE(bar->value(), 12);
    // Echoes of 11 and 12 send nothing, since 12 has already been sent.
    f.feed(report(SHVPO, 11)); // a late echo: the bar's position went out already
    f.feed(report(SHVPO, 12));
    QCOMPARE(f.both().size(), 2);
    bar->setSliderPosition(13);
    // Releasing the slider sends its final position.
    bar->setSliderDown(false);
    QCOMPARE(f.both(), (QStringList{"10tP", "12tP", "13tP"}));
    f.feed(report(SHVPO, 13));
    QCOMPARE(f.both().size(), 3);
    // The box shows the last reported value.
    QCOMPARE(position->box()->text(), u"13");
}

void tst_DunaEffectsPage::fadeDurationFollowsReportsExceptWhileDragged()
{
    Fixture f;
    f.feed(effectsOn + report(FADDUR, 40));
    QScrollBar *bar = f.child<RegisterSlider>(QStringLiteral("Slider_FADDUR"))->bar();
    QCOMPARE(bar->value(), 40);
    bar->setSliderDown(true);
    bar->setSliderPosition(60);
    // A report during a drag leaves the bar where the user holds it.
    f.feed(report(FADDUR, 45));
    QCOMPARE(bar->value(), 60);
    // The box still shows the reported 45 tenths.
    QCOMPARE(f.child<RegisterSlider>(QStringLiteral("Slider_FADDUR"))->box()->text(), u"4.5s");
    bar->setSliderDown(false);
    // After release, reports move the bar again.
    f.feed(report(FADDUR, 70));
    QCOMPARE(bar->value(), 70);
}

void tst_DunaEffectsPage::disagreementMarks()
{
    Fixture f;
    // Only EFFOUT differs between the two drivers, so only the effect bar is marked.
    f.context.drivers[0].receive(report(EFFOUT, 1) + report(LFADE, 0) + report(FADDUR, 3));
    f.context.drivers[1].receive(report(EFFOUT, 2) + report(LFADE, 0) + report(FADDUR, 3));
    QVERIFY(f.context.marked(f.child(QStringLiteral("EffectBar"))));
    QVERIFY(!f.context.marked(f.child(QStringLiteral("FadeLabel"))));
    QVERIFY(!f.context.marked(f.child<RegisterSlider>(QStringLiteral("Slider_FADDUR"))->label()));
    // A colour channel that differs marks the fade label, even in colour mode with the same LFADE.
    f.context.drivers[1].receive(report(BFCG, 9));
    QVERIFY(f.context.marked(f.child(QStringLiteral("FadeLabel"))));
    // Agreeing again clears the mark.
    f.context.drivers[1].receive(report(EFFOUT, 1));
    QVERIFY(!f.context.marked(f.child(QStringLiteral("EffectBar"))));
}

void tst_DunaEffectsPage::anyReportedValueIsShownSafely()
{
    Fixture f;
    f.context.applyModel(23);
    f.root.show();
    // Each value, including the largest 32-bit value, is fed to every register at once.
    for (quint32 value : {std::numeric_limits<quint32>::max(), 1u, 2u, 0u, 3000000000u}) {
        QByteArray all;
        // Count is the number of registers, so every register from 0 up gets the value.
        for (int row = 0; row < Count; ++row)
            all += report(Register(row), value);
        f.feed(all);
        // Rendering the tree must succeed for every value.
        QVERIFY(!f.root.grab().isNull());
        // The label does what its mode offers, nothing for unknown modes.
        f.child<QAbstractButton>(QStringLiteral("FadeLabel"))->click();
        // cleanCutMenu looks the menu up whatever the mode, so it can always be closed here.
        f.cleanCutMenu()->close();
    }
    QVERIFY(f.prompts.dialogs.empty());
    // Still working afterwards.
    f.feed(effectsOn);
    f.context.sent.clear();
    f.child<QAbstractButton>(QStringLiteral("Button_EFFOUT_1"))->click();
    f.type(QStringLiteral("Slider_LLOGODUR"), QStringLiteral("2"));
    // The bar still sends "1tE", and "2" seconds of logo fade gives 75.
    QCOMPARE(f.both(), (QStringList{"1tE", "75Ld"}));
}

QTEST_MAIN(tst_DunaEffectsPage)
#include "tst_dunaeffectspage.moc"
