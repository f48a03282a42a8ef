#include "ScriptedPrompts.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/rivo/TRivo_main.h"
#include "show/ShowParams.h"
#include "ui/controls/RegisterSlider.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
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
    void customisationFilesAreCheckedWhenOpened();
    void imageControlsFollowTheSignalKind();
    void balanceStepsWaitForEchoes();
    void versionNoticeIsShownOnce();
    void anyReportedValueIsShownSafely();
    void selectionsPutAsideAndGivenBack();
};

namespace {

QByteArray report(Register reg, quint32 value)
{
    return QByteArray(RivoRegisterTable[reg].Mnemonic) + QByteArray::number(value) + "\r\n";
}

QString command(Register reg, quint32 value)
{
    return QString::number(value) + QLatin1String(RivoRegisterTable[reg].Code);
}

struct Panel
{
    QTemporaryDir dir;
    ShowParams params{dir.path()};
    std::unique_ptr<TForm_Configuration> config;
    std::unique_ptr<TRivo_main> panel;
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
        panel = std::make_unique<TRivo_main>(*config, dir.path());
        config->hooks().setSelectorFamily = [this](int slot, ConfigurationHooks::Family family) {
            panel->setSelectorAvailable(slot, family == ConfigurationHooks::Rivo);
        };
        for (int slot : {1, 2}) {
            TRivo_d *d = device(slot);
            d->setForceConn(true);
            for (int i = 0; i < 3; ++i)
                d->ConnectionTick();
        }
        panel->MultiRivo1().OnSentString.take(this, [this](QObject *sender, int tag) {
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
    TRivo_d *device(int slot) const { return config->RivoDevice(slot); }
    void selectBoth()
    {
        panel->selector(1)->setChecked(true);
        panel->selector(2)->setChecked(true);
        sent.clear();
    }
    void feed(const QByteArray &text)
    {
        device(1)->receive(text);
        device(2)->receive(text);
    }
    template <class T>
    T *child(const QString &name) const
    {
        T *found = panel->findChild<T *>(name);
        if (!found)
            qWarning() << "no control" << name;
        return found;
    }
    RegisterSlider *slider(Register reg) const
    {
        return child<RegisterSlider>(QStringLiteral("Slider_") + QLatin1String(RivoRegisterInfos[reg].name));
    }
    // The commands both selected mixers received, in order, once each.
    QStringList both() const
    {
        QStringList out;
        for (const QString &line : sent) {
            if (line.startsWith(QLatin1String("1:")))
                out << line.mid(2);
        }
        QStringList second;
        for (const QString &line : sent) {
            if (line.startsWith(QLatin1String("2:")))
                second << line.mid(2);
        }
        return out == second ? out : QStringList{QStringLiteral("mixers differ")} + out + second;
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
    p.panel->renameSelector(1, QStringLiteral("Stage left"));
    QCOMPARE(p.panel->selector(1)->text(), u"Stage left");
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
    prompts.inputs = {QStringLiteral("ABCDEFGHIJK"), QStringLiteral("Camera 2")};
    p.panel->renameInput(2);
    QCOMPARE(prompts.messages.count(u"Enter a new label (10 characters maximum)"), 2);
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

QTEST_MAIN(tst_TRivo_main)
#include "tst_trivo_main.moc"
