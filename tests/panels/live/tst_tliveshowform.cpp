#include "AccessibleToggles.h"
#include "NameAnswer.h"
#include "ScriptedPrompts.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/config/TPanelConfig.h"
#include "panels/effects/TEditEffectForm.h"
#include "panels/effects/TNameForm.h"
#include "panels/live/LiveShowRules.h"
#include "panels/live/TLiveShowForm.h"
#include "panels/screens/TEffectBox.h"
#include "panels/screens/TEffectScreen.h"
#include "show/ShowParams.h"
#include "show/TEffect.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Rivo;

// The live show over the configuration page's mixers, connected by force without a transport:
// reports are fed to the drivers and the commands they send are logged as "slot:command".
class tst_TLiveShowForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buttonsActAlikeThroughAccessibility();
    void screensFollowTheActiveMixers();
    void dropOnScreens_data();
    void dropOnScreens();
    void cutExtendedEffects_data();
    void cutExtendedEffects();
    void selectionByMouseAndKeys_data();
    void selectionByMouseAndKeys();
    void takeAndFreeze_data();
    void takeAndFreeze();
    void mainAndPreviewButtons();
    void editingLiveWritesEveryMember();
    void storingAScreenEffect_data();
    void storingAScreenEffect();
    void boxCommandsOnEffectListFiles();
    void wallChangesRebuildTheScreens_data();
    void wallChangesRebuildTheScreens();
    void foreignOrDamagedEffectsAreRefused_data();
    void foreignOrDamagedEffectsAreRefused();
    void cutRemainsOnAirAreNotRewritten();
    void cancelledLiveEditRestoresTheDevices();
    void boxItemsOpenOnDoubleClickOnly();
};

namespace {

QByteArray report(Register reg, quint32 value)
{
    return QByteArray(RivoRegisterTable[reg].Mnemonic) + QByteArray::number(value) + "\r\n";
}

struct Rig
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    ShowParams params{dir.path()};
    std::unique_ptr<TForm_Configuration> config;
    std::unique_ptr<TLiveShowForm> live;
    QStringList sent;
    int mixers;

    // `wall`: the EDGADR of each mixer in slot order; a Duna device sits in the slot after them.
    explicit Rig(const QList<int> &wall, bool withDuna = false) : mixers(int(wall.size()))
    {
        QFile f(params.filePath());
        if (f.open(QIODevice::WriteOnly))
            f.write("Version=Tzoba_1_0\r\n");
        f.close();
        params.OpenShowParams();
        config = std::make_unique<TForm_Configuration>(params, [this] { params.SaveShowParams(); });
        config->InitDevices();
        live = std::make_unique<TLiveShowForm>(
            *config, params, [this] { params.SaveShowParams(); }, dir.path());
        config->hooks().rebuildDeviceLists = [this] { live->RebuildScreens(); };
        if (withDuna) {
            config->PanelConfig()->setDeviceType(mixers + 1, TForm_Configuration::Duna);
            config->DeviceTypeChange(mixers + 1);
        }
        for (int slot = 1; slot <= mixers + (withDuna ? 1 : 0); ++slot) {
            DeviceLink *d = config->usedDevice(slot);
            d->setForceConn(true);
            for (int i = 0; i < 3; ++i)
                d->ConnectionTick();
        }
        for (int slot = 1; slot <= mixers; ++slot)
            device(slot)->receive(report(EDGADR, quint32(wall[slot - 1])));
        live->Setup();
        live->MultiRivoLive().OnSentString.take(
            this, [this](QObject *sender, int tag) { log(sender, tag); });
        live->SetActive(true);
        live->RebuildScreens();
        watch();
    }
    ~Rig()
    {
        live.reset();
        for (int slot = 1; slot <= 16; ++slot)
            config->usedDevice(slot)->setForceConn(false);
    }
    TRivo_d *device(int slot) const { return config->RivoDevice(slot); }
    TEffectScreen *screen() const { return live->effectScreen(); }
    TEffectBox *box() const { return live->effectBox(); }

    void log(QObject *sender, int tag)
    {
        sent << QStringLiteral("%1:%2").arg(tag).arg(
            QString::fromLatin1(static_cast<DeviceLink *>(sender)->sentString()));
    }
    // Drivers outside the aggregator are logged directly.
    void watch()
    {
        for (int slot = 1; slot <= mixers; ++slot) {
            if (!device(slot)->OnSentString)
                device(slot)->OnSentString.take(this, [this](QObject *s, int t) { log(s, t); });
        }
        sent.clear();
    }
    // A logged line cut into slot, value and command code.
    struct Sent
    {
        int slot;
        quint32 value;
        QString code;
    };
    static Sent split(const QString &line)
    {
        const QString cmd = line.section(QLatin1Char(':'), 1);
        qsizetype digits = 0;
        while (digits < cmd.size() && cmd[digits].isDigit())
            ++digits;
        return {line.section(QLatin1Char(':'), 0, 0).toInt(), cmd.left(digits).toUInt(),
                cmd.mid(digits)};
    }
    // The commands of these registers, in order.
    QStringList sentWith(const QList<Register> &regs) const
    {
        QStringList kept;
        for (const QString &line : sent) {
            const QString code = split(line).code;
            for (Register reg : regs) {
                if (code == QLatin1String(RivoRegisterTable[reg].Code)) {
                    kept << line;
                    break;
                }
            }
        }
        return kept;
    }
    // The devices report back every logged command, as mixers do.
    void echo()
    {
        const QStringList lines = sent;
        for (const QString &line : lines) {
            const Sent s = split(line);
            for (int row = 0; row < Rivo::Count; ++row) {
                if (s.code == QLatin1String(RivoRegisterTable[row].Code)) {
                    device(s.slot)->receive(report(Register(row), s.value));
                    break;
                }
            }
        }
    }
    std::unique_ptr<TEffect> effect(int kind, int effectAdress, const QString &name)
    {
        auto e = std::make_unique<TEffect>();
        e->setName(name);
        e->setEffectKind(kind);
        e->setEffectAdress(effectAdress);
        return e;
    }
    void drop(int index, int kind, int effectAdress, const QString &name = QStringLiteral("FX"))
    {
        watch();
        live->DropOnScreen(index, *effect(kind, effectAdress, name));
    }
    QList<int> selectedSlots() const
    {
        QList<int> slots;
        for (int slot = 1; slot <= 16; ++slot) {
            if (live->isSelected(slot))
                slots << slot;
        }
        return slots;
    }
    QStringList screenNames() const
    {
        QStringList names;
        for (int i = 0; i < screen()->Count(); ++i)
            names << screen()->Effect(i)->name();
        return names;
    }
    QList<int> screenAddresses() const
    {
        QList<int> addresses;
        for (int i = 0; i < screen()->Count(); ++i)
            addresses << screen()->Effect(i)->effectAdress();
        return addresses;
    }
};

const QString NoEffect = QStringLiteral("NO EFFECT");

} // namespace

// Duna devices and mixers without a link get no screen; a report reaches the screen of the
// mixer that sent it, and the screen keeps its effect when another device changes state.
void tst_TLiveShowForm::screensFollowTheActiveMixers()
{
    Rig rig({0, 0}, true);
    QCOMPARE(rig.screen()->Count(), 2);
    QCOMPARE(rig.live->screenIndex(3), -1);
    QCOMPARE(rig.screen()->Slot(1), 2);
    QCOMPARE(rig.screenNames(), QStringList({NoEffect, NoEffect}));

    rig.drop(1, Effects::Fading, 0, QStringLiteral("Fade"));
    rig.device(2)->receive(report(EFFDUR, 25) + report(ICHP, 4) + report(TAKE, 1));
    QCOMPARE(rig.screen()->Effect(1)->duration(), 25);
    QCOMPARE(rig.screen()->PreviewInput(1), 4);
    QCOMPARE(rig.screen()->Taking(1), 1);
    QCOMPARE(rig.screen()->Effect(0)->duration(), 0); // what mixer 1 holds

    rig.device(1)->setForceConn(false);
    rig.device(1)->ConnectionTick(); // slot 1 loses its link: its screen goes
    QCOMPARE(rig.screen()->Count(), 1);
    QCOMPARE(rig.screen()->Slot(0), 2);
    QCOMPARE(rig.screen()->Effect(0)->name(), QStringLiteral("Fade"));
    QVERIFY(!rig.device(1)->onChange(ICHM));
    rig.device(2)->receive(report(ICHM, 6));
    QCOMPARE(rig.screen()->MainInput(0), 6);

    rig.live->SetActive(false); // the page lets go of everything it followed
    QVERIFY(!rig.device(2)->onChange(ICHM));
    QVERIFY(rig.device(2)->OnReady.isHeldBy(rig.config.get()));
}

void tst_TLiveShowForm::dropOnScreens_data()
{
    QTest::addColumn<QList<int>>("wall");
    QTest::addColumn<int>("takingSlot"); // 0: none
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("effectAdress");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("addresses"); // the screens' effect addresses afterwards
    QTest::addColumn<QStringList>("commands"); // EFFECT and EFFADR commands, in order

    const QString bad = LiveShowRules::badGroupMessage();
    const QString badExt = LiveShowRules::badExtendedMessage();
    QTest::newRow("cut on a merged pair covers the pair")
        << QList<int>{16, 17, 0} << 0 << int(Effects::Cut) << 0 << 1 << QString()
        << QList<int>{16, 17, 0} << QStringList{"1:16eP", "2:17eP"};
    QTest::newRow("four-screen PIP on the third screen starts at the first")
        << QList<int>{48, 49, 50, 51} << 0 << int(Effects::Pip) << 48 << 2 << QString()
        << QList<int>{48, 49, 50, 51}
        << QStringList{"1:4E", "1:48eP", "2:4E", "2:49eP", "3:4E", "3:50eP", "4:4E", "4:51eP"};
    QTest::newRow("two-screen PIP inside a longer wall starts where dropped")
        << QList<int>{48, 49, 50, 51} << 0 << int(Effects::Pip) << 16 << 1 << QString()
        << QList<int>{0, 16, 17, 0} << QStringList{"2:4E", "2:16eP", "3:4E", "3:17eP"};
    QTest::newRow("lone screens take the effect alone")
        << QList<int>{0, 0} << 0 << int(Effects::Fading) << 32 << 1 << QString() << QList<int>{0, 0}
        << QStringList{"2:1E"};
    QTest::newRow("group with a second screen of another span")
        << QList<int>{16, 33, 34} << 0 << int(Effects::Cut) << 0 << 0 << bad << QList<int>{0, 0, 0}
        << QStringList{};
    QTest::newRow("group reaching past the last screen")
        << QList<int>{0, 16} << 0 << int(Effects::Cut) << 0 << 1 << bad << QList<int>{0, 0}
        << QStringList{};
    QTest::newRow("PIP wider than the wall") << QList<int>{16, 17} << 0 << int(Effects::Pip) << 32
                                             << 0 << badExt << QList<int>{0, 0} << QStringList{};
    QTest::newRow("device of the group taking an effect")
        << QList<int>{16, 17} << 2 << int(Effects::Cut) << 0 << 0
        << QStringLiteral("Device 'Device 2' is taking an effect") << QList<int>{0, 0}
        << QStringList{};
    QTest::newRow("outside every screen") << QList<int>{0} << 0 << int(Effects::Cut) << 0 << 3
                                          << QString() << QList<int>{0} << QStringList{};
}

// A drop puts the effect on every screen of its span, each with its place, and applies it to
// each device in screen order; a wall that does not fit, or a device taking, writes nothing.
void tst_TLiveShowForm::dropOnScreens()
{
    QFETCH(QList<int>, wall);
    QFETCH(int, takingSlot);
    QFETCH(int, kind);
    QFETCH(int, effectAdress);
    QFETCH(int, target);
    QFETCH(QString, message);
    QFETCH(QList<int>, addresses);
    QFETCH(QStringList, commands);

    Rig rig(wall);
    if (takingSlot)
        rig.device(takingSlot)->receive(report(TAKE, 1));
    rig.drop(target, kind, effectAdress);
    QCOMPARE(rig.prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(rig.screenAddresses(), addresses);
    QCOMPARE(rig.sentWith({EFFECT, EFFADR}), commands);
    if (!message.isEmpty())
        QCOMPARE(rig.sent, QStringList());
}

void tst_TLiveShowForm::cutExtendedEffects_data()
{
    QTest::addColumn<QList<int>>("wall");
    QTest::addColumn<QList<QList<int>>>("drops"); // {target, kind, effectAdress} in order
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("addresses");

    const int pip = Effects::Pip;
    QTest::newRow("PIP in the middle of a wider PIP keeps itself, resets the rest")
        << QList<int>{48, 49, 50, 51} << QList<QList<int>>{{0, pip, 48}, {2, pip, 16}}
        << QStringList{NoEffect, NoEffect, "B", "B"} << QList<int>{0, 0, 16, 17};
    QTest::newRow("PIP at the start of a wider PIP resets its tail")
        << QList<int>{48, 49, 50, 51} << QList<QList<int>>{{0, pip, 48}, {0, pip, 16}}
        << QStringList{"B", "B", NoEffect, NoEffect} << QList<int>{16, 17, 0, 0};
    QTest::newRow("two whole PIPs side by side both stay")
        << QList<int>{48, 49, 50, 51} << QList<QList<int>>{{0, pip, 16}, {2, pip, 16}}
        << QStringList{"A", "A", "B", "B"} << QList<int>{16, 17, 16, 17};
    QTest::newRow("a cut over the group replaces every part")
        << QList<int>{32, 33, 34} << QList<QList<int>>{{1, pip, 16}, {0, int(Effects::Cut), 0}}
        << QStringList{"B", "B", "B"} << QList<int>{32, 33, 34};
}

// What a drop leaves of older extended effects: only whole ones, and the new one stays whole.
void tst_TLiveShowForm::cutExtendedEffects()
{
    QFETCH(QList<int>, wall);
    QFETCH(QList<QList<int>>, drops);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, addresses);

    Rig rig(wall);
    char name = 'A';
    for (const QList<int> &d : drops) {
        rig.drop(d[0], d[1], d[2], QString(QLatin1Char(name++)));
        rig.echo();
    }
    QCOMPARE(rig.prompts.messages, QStringList());
    QCOMPARE(rig.screenNames(), names);
    QCOMPARE(rig.screenAddresses(), addresses);
    // The reset screens' devices were given the placeholder too (a lone Cut).
    for (int i = 0; i < names.size(); ++i) {
        if (names[i] == NoEffect)
            QVERIFY(rig.sent.contains(QStringLiteral("%1:0eP").arg(i + 1)));
    }
}

void tst_TLiveShowForm::selectionByMouseAndKeys_data()
{
    QTest::addColumn<int>("mixers");
    // "c2" press on screen 2, "C2" the same with Ctrl, "F3" the key F3.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QList<int>>("selected");

    // Three mixers: slots 1 and 2 merged and holding one Cut, slot 3 alone without effect.
    QTest::newRow("press selects the pressed screen's effect group")
        << 3 << QStringList{"c1"} << QList<int>{1, 2};
    QTest::newRow("press on a screen without effect selects it alone")
        << 3 << QStringList{"c0", "c2"} << QList<int>{3};
    QTest::newRow("ctrl adds a screen and its group")
        << 3 << QStringList{"c2", "C0"} << QList<int>{1, 2, 3};
    QTest::newRow("ctrl on a selected screen deselects only it")
        << 3 << QStringList{"c2", "C0", "C2"} << QList<int>{1, 2};
    QTest::newRow("plain press after ctrl leaves one screen")
        << 3 << QStringList{"c0", "C2", "c2"} << QList<int>{3};
    QTest::newRow("F keys toggle screens by position")
        << 3 << QStringList{"F3", "F1"} << QList<int>{1, 2, 3};
    QTest::newRow("F key twice deselects") << 3 << QStringList{"F3", "F3"} << QList<int>{};
    QTest::newRow("F3 with only two screens does nothing")
        << 2 << QStringList{"F3"} << QList<int>{};
}

void tst_TLiveShowForm::selectionByMouseAndKeys()
{
    QFETCH(int, mixers);
    QFETCH(QStringList, actions);
    QFETCH(QList<int>, selected);

    Rig rig(mixers == 3 ? QList<int>{16, 17, 0} : QList<int>{0, 0});
    if (mixers == 3)
        rig.drop(0, Effects::Cut, 0);
    for (const QString &a : actions) {
        const int n = a.mid(1).toInt();
        if (a[0] == u'F') {
            QTest::keyClick(rig.live.get(), Qt::Key(Qt::Key_F1 + n - 1));
        } else {
            rig.screen()->pressCell(n, a[0] == u'C' ? Qt::ControlModifier : Qt::NoModifier);
        }
    }
    QCOMPARE(rig.selectedSlots(), selected);
    QCOMPARE(rig.live->MultiRivoLive().count(), int(selected.size()));
    for (int i = 0; i < rig.screen()->Count(); ++i)
        QCOMPARE(rig.screen()->Selected(i) != 0, selected.contains(rig.screen()->Slot(i)));
    // Every mixer not selected is followed by the page itself.
    for (int slot = 1; slot <= mixers; ++slot) {
        const EventOwner owner = selected.contains(slot)
                                     ? static_cast<EventOwner>(&rig.live->MultiRivoLive())
                                     : static_cast<EventOwner>(rig.live.get());
        QVERIFY(rig.device(slot)->onChange(EFFADR).isHeldBy(owner));
    }
}

void tst_TLiveShowForm::takeAndFreeze_data()
{
    QTest::addColumn<QString>("control");   // "take", "space", "freezeM", "freezeP"
    QTest::addColumn<QByteArray>("before"); // reported by both mixers first
    QTest::addColumn<QStringList>("commands");

    // Slots 1 and 2 are selected; only slot 2's screen holds an effect.
    QTest::newRow("Take toggles only the screens with an effect")
        << "take" << QByteArray() << QStringList{"2:1G"};
    QTest::newRow("Space is Take") << "space" << QByteArray() << QStringList{"2:1G"};
    QTest::newRow("Take again releases") << "take" << report(TAKE, 1) << QStringList{"2:0G"};
    QTest::newRow("freeze main on both")
        << "freezeM" << QByteArray() << QStringList{"1:1Z", "2:1Z"};
    QTest::newRow("freeze main off")
        << "freezeM" << report(IFRZM, 1) << QStringList{"1:0Z", "2:0Z"};
    QTest::newRow("freeze preview on both")
        << "freezeP" << QByteArray() << QStringList{"1:1z", "2:1z"};
}

void tst_TLiveShowForm::takeAndFreeze()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, before);
    QFETCH(QStringList, commands);

    Rig rig({0, 0});
    rig.drop(1, Effects::Fading, 0);
    rig.screen()->pressCell(0, Qt::NoModifier);
    rig.screen()->pressCell(1, Qt::ControlModifier);
    QCOMPARE(rig.selectedSlots(), (QList<int>{1, 2}));
    for (int slot : {1, 2})
        rig.device(slot)->receive(before);
    rig.watch();
    if (control == u"take")
        rig.live->findChild<QPushButton *>(QStringLiteral("BTake"))->click();
    else if (control == u"space")
        QTest::keyClick(rig.live.get(), Qt::Key_Space);
    else
        rig.live
            ->findChild<QToolButton *>(control == u"freezeM" ? QStringLiteral("BFreezeM")
                                                             : QStringLiteral("BFreezeP"))
            ->click();
    QCOMPARE(rig.sent, commands);
}

// The main and preview input buttons and both freezes write what a click writes when the
// accessibility interface toggles them, and show what the devices report.
void tst_TLiveShowForm::buttonsActAlikeThroughAccessibility()
{
    const auto bothSelected = [] {
        auto rig = std::make_unique<Rig>(QList<int>{0, 0});
        rig->screen()->pressCell(0, Qt::NoModifier);
        rig->screen()->pressCell(1, Qt::ControlModifier);
        rig->watch();
        return rig;
    };
    AccessibleToggles::verify<Rig>({bothSelected, [](Rig &rig) { return rig.live.get(); }},
                                   2 * TLiveShowForm::InputButtonCount);
}

// The buttons write through the aggregator and show what the devices report: down for the
// input on the bus, a blue caption for the next input, a red frame while the devices disagree.
void tst_TLiveShowForm::mainAndPreviewButtons()
{
    Rig rig({0, 0});
    rig.screen()->pressCell(0, Qt::NoModifier);
    rig.screen()->pressCell(1, Qt::ControlModifier);
    rig.watch();
    QToolButton *main3 = rig.live->mainButton(3);
    QCOMPARE(main3->objectName(), QStringLiteral("BChanMain3"));
    QCOMPARE(main3->text(), QStringLiteral("Input 3"));
    QCOMPARE(rig.live->previewButton(0)->text(), QStringLiteral("Black"));
    main3->click();
    rig.live->previewButton(0)->click();
    QCOMPARE(rig.sent, (QStringList{"1:3CN", "2:3CN", "1:0cn", "2:0cn"}));
    QVERIFY(!main3->isChecked()); // until a device reports it

    auto *frameMain = rig.live->findChild<AgreementFrame *>(QStringLiteral("FrameMain"));
    auto *frameTake = rig.live->findChild<AgreementFrame *>(QStringLiteral("FrameTake"));
    auto *take = rig.live->findChild<QPushButton *>(QStringLiteral("BTake"));
    for (int slot : {1, 2})
        rig.device(slot)->receive(report(ICHNM, 3) + report(ICHM, 3) + report(TAKE, 1));
    QVERIFY(main3->isChecked());
    QCOMPARE(main3->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    QCOMPARE(rig.live->mainButton(2)->palette().color(QPalette::ButtonText), QColor(Qt::black));
    QVERIFY(!frameMain->disagreement());
    QVERIFY(take->font().bold());
    QCOMPARE(take->palette().color(QPalette::ButtonText), QColor(Qt::blue));

    rig.device(2)->receive(report(ICHM, 5) + report(TAKE, 0));
    QVERIFY(frameMain->disagreement());
    QVERIFY(frameTake->disagreement());
    rig.device(2)->receive(report(ICHM, 3));
    QVERIFY(!frameMain->disagreement());

    // With nothing selected there is nothing to disagree.
    rig.screen()->pressCell(0, Qt::ControlModifier);
    rig.screen()->pressCell(1, Qt::ControlModifier);
    QCOMPARE(rig.selectedSlots(), QList<int>{});
    QVERIFY(!frameTake->disagreement());
    // Leaving the page drops a disagreeing selection at once: back on the page nothing is
    // selected, and no frame is red.
    rig.screen()->pressCell(0, Qt::NoModifier);
    rig.screen()->pressCell(1, Qt::ControlModifier);
    QVERIFY(frameTake->disagreement());
    rig.live->SetActive(false);
    rig.live->SetActive(true);
    QCOMPARE(rig.selectedSlots(), QList<int>{});
    for (const char *frame : {"FrameMain", "FramePreview", "FrameTake", "FrameFreezeM",
                              "FrameFreezeP"}) {
        auto *f = rig.live->findChild<AgreementFrame *>(QLatin1String(frame));
        QVERIFY2(f && !f->disagreement(), frame);
    }
    // Labels show as typed: "Cam&1" keeps its ampersand and makes no shortcut.
    rig.live->RivoInputNames = [] { return QStringList{"Black", "Cam&1", "A&&B"}; };
    rig.live->RefreshScreens();
    for (QToolButton *b : {rig.live->mainButton(1), rig.live->previewButton(1)}) {
        QCOMPARE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), u"Cam&1");
        QVERIFY(QKeySequence::mnemonic(b->text()).isEmpty());
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(rig.live->mainButton(2))->text(QAccessible::Name),
             u"A&&B");
}

// Double click opens the editor on the group; each change goes at once to every member, and
// on OK each member gets the effect at its own place of the span.
void tst_TLiveShowForm::editingLiveWritesEveryMember()
{
    Rig rig({16, 17, 0});
    for (int slot : {1, 2})
        rig.device(slot)->setDEV(36);
    rig.drop(0, Effects::Pip, 16, QStringLiteral("Window"));
    rig.watch();
    int mode = -1;
    bool extended = false;
    QStringList whileOpen;
    rig.prompts.dialogs.push_back([&](QDialog *d) {
        auto *editor = static_cast<TEditEffectForm *>(d);
        mode = editor->Mode();
        extended = editor->ExtEffect();
        QStringList group;
        for (int slot : rig.live->editGroup())
            group << QString::number(slot);
        whileOpen << group.join(u',');
        editor->findChild<QScrollBar *>(QStringLiteral("SBHpos"))->setValue(200);
        whileOpen << rig.sentWith({EFFPA});
        editor->BOkClick();
        return int(QDialog::Accepted);
    });
    rig.screen()->doubleClickCell(1);
    QCOMPARE(mode, 5);
    QVERIFY(extended);
    QCOMPARE(whileOpen, (QStringList{"1,2", "1:200ea", "2:200ea"}));
    QVERIFY(rig.live->editGroup().empty());
    QCOMPARE(rig.screenAddresses(), (QList<int>{16, 17, 0}));
    QCOMPARE(rig.screen()->Effect(1)->get(TEffect::PipHpos), 200);
    QCOMPARE(rig.screen()->Effect(0)->name(), QStringLiteral("Window"));

    // A screen without an effect opens nothing.
    rig.prompts.dialogs.push_back([](QDialog *) { return int(QDialog::Rejected); });
    rig.screen()->doubleClickCell(2);
    QCOMPARE(rig.prompts.dialogs.size(), size_t(1));
}

void tst_TLiveShowForm::storingAScreenEffect_data()
{
    QTest::addColumn<QString>("boxHolds"); // the name of the box's item, empty for none
    QTest::addColumn<bool>("replace");     // the answer to the question
    QTest::addColumn<QString>("newName");  // the name dialog's answer, empty: cancelled
    QTest::addColumn<QString>("preset");   // what the name dialog showed first
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("storedDuration"); // of the item holding "Fade"'s content

    QTest::newRow("new name") << QString() << false << "Fondu"
                              << "" << QStringList{"Fondu"} << 42;
    QTest::newRow("same name replaced") << "Fade" << true << ""
                                        << "-" << QStringList{"Fade"} << 42;
    QTest::newRow("same name kept, stored as another")
        << "Fade" << false << "Fade 2"
        << "Fade" << QStringList{"Fade", "Fade 2"} << 42;
    QTest::newRow("same name kept, dialog cancelled") << "Fade" << false << ""
                                                      << "Fade" << QStringList{"Fade"} << 10;
}

void tst_TLiveShowForm::storingAScreenEffect()
{
    QFETCH(QString, boxHolds);
    QFETCH(bool, replace);
    QFETCH(QString, newName);
    QFETCH(QString, preset);
    QFETCH(QStringList, items);
    QFETCH(int, storedDuration);

    Rig rig({0});
    if (!boxHolds.isEmpty())
        rig.box()->AddEffect(rig.effect(Effects::Fading, 0, boxHolds));
    auto onScreen = rig.effect(Effects::Fading, 0, QStringLiteral("Fade"));
    onScreen->setDuration(42);
    rig.prompts.answers.push_back(replace);
    QString shown = QStringLiteral("-");
    rig.prompts.dialogs.push_back(answerName(newName, &shown));
    rig.live->DropOnBox(*onScreen);

    QCOMPARE(shown, preset);
    QStringList names;
    for (int row = 0; row < rig.box()->count(); ++row) {
        names << rig.box()->Effect(row)->name();
        QCOMPARE(rig.box()->item(row)->text(), names.last());
    }
    QCOMPARE(names, items);
    QCOMPARE(rig.box()->Effect(int(items.size()) - 1)->duration(), storedDuration);
    const QStringList asked{QStringLiteral("Do you want to replace 'Fade' effect ?")};
    QCOMPARE(rig.prompts.messages.mid(0, 1), boxHolds.isEmpty() ? QStringList{} : asked);
    // Enter answers the safe No
    QCOMPARE(rig.prompts.erasing, boxHolds.isEmpty() ? QStringList{} : asked);
}

// New, rename, delete, save and load on effect-list files whose names and effect names are
// outside Latin-1; a damaged file loads nothing and says so.
void tst_TLiveShowForm::boxCommandsOnEffectListFiles()
{
    Rig rig({0});
    TEffectBox *box = rig.box();
    const QString first = QStringLiteral("Fondu ΔΣ 東京");
    const QString second = QStringLiteral("Volet ★");
    int editorMode = -1;
    for (const QString &name : {first, second}) {
        rig.prompts.dialogs.push_back(answerName(name));
        rig.prompts.dialogs.push_back([&](QDialog *d) {
            auto *editor = static_cast<TEditEffectForm *>(d);
            editorMode = editor->Mode();
            editor->BOkClick();
            return int(QDialog::Accepted);
        });
        rig.live->action(QStringLiteral("MNewEffect"))->trigger();
    }
    QCOMPARE(editorMode, 6);
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->item(1)->text(), second);

    // ".ebx" alone names no list, and a list without a name never loads again: refused.
    const QString before = box->FileName();
    rig.prompts.fileNames.push_back(rig.dir.filePath(QStringLiteral(".ebx")));
    rig.live->action(QStringLiteral("MSaveEffectList"))->trigger();
    QCOMPARE(rig.prompts.errors, QStringList{QStringLiteral("An effect list file needs a name.")});
    QVERIFY(!QFile::exists(rig.dir.filePath(QStringLiteral(".ebx"))));
    QCOMPARE(box->FileName(), before);
    QVERIFY(!rig.live->canDiscard()); // still unsaved
    rig.prompts.errors.clear();
    rig.prompts.messages.clear();
    rig.prompts.erasing.clear();

    const QString path = rig.dir.filePath(QStringLiteral("liste 東京"));
    rig.prompts.fileNames.push_back(path);
    rig.live->action(QStringLiteral("MSaveEffectList"))->trigger();
    const QString saved = path + QStringLiteral(".ebx");
    QVERIFY(QFile::exists(saved));
    QCOMPARE(box->list().Name(), QStringLiteral("liste 東京"));
    ShowParams reread(rig.dir.path());
    QVERIFY(reread.OpenShowParams());
    QCOMPARE(reread.LiveShowListSequence(), saved);

    box->setCurrentRow(0);
    QVERIFY(rig.live->action(QStringLiteral("MRenameEffect"))->isVisible());
    rig.prompts.dialogs.push_back(answerName(QStringLiteral("Ζωή")));
    rig.live->action(QStringLiteral("MRenameEffect"))->trigger();
    QCOMPARE(box->Effect(0)->name(), QStringLiteral("Ζωή"));
    QCOMPARE(box->item(0)->text(), QStringLiteral("Ζωή"));
    rig.live->action(QStringLiteral("MDeleteEffect"))->trigger();
    QCOMPARE(box->count(), 1);

    // Changes not saved are asked about: kept, nothing is loaded; given up, the file loads.
    const QString unsaved =
        QStringLiteral("The effect list has changes that are not saved. Discard them?");
    rig.prompts.answers = {false, true};
    rig.prompts.fileNames.push_back(saved); // asked for only once the changes may go
    rig.live->action(QStringLiteral("MLoadEffectList"))->trigger();
    QCOMPARE(box->count(), 1);
    rig.live->action(QStringLiteral("MLoadEffectList"))->trigger();
    QCOMPARE(rig.prompts.messages.mid(rig.prompts.messages.size() - 2),
             (QStringList{unsaved, unsaved}));
    QCOMPARE(rig.prompts.erasing, (QStringList{unsaved, unsaved})); // Enter keeps the changes
    QCOMPARE(box->count(), 2);
    QVERIFY(rig.live->canDiscard()); // just loaded
    QCOMPARE(box->Effect(0)->name(), first);
    QCOMPARE(box->Effect(1)->name(), second);

    const QString damaged = rig.dir.filePath(QStringLiteral("abîmé.ebx"));
    QFile f(damaged);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Version=Tzoba_2_0\r\nNumber of effect=2\r\n1 Effect Name=x\r\n");
    f.close();
    rig.prompts.fileNames.push_back(damaged);
    rig.live->action(QStringLiteral("MLoadEffectList"))->trigger();
    QCOMPARE(rig.prompts.errors, QStringList{damaged + QStringLiteral(" Not a valid effect file")});
    QCOMPARE(box->count(), 2); // the box stays as it was
    QCOMPARE(box->Effect(1)->name(), second);
    QCOMPARE(box->FileName(), saved);
    ShowParams after(rig.dir.path());
    QVERIFY(after.OpenShowParams());
    QCOMPARE(after.LiveShowListSequence(), saved); // a failed load keeps the remembered list

    // The next start loads the remembered list into the box.
    Rig next({0});
    next.params.StoreShowParam(QLatin1String(TLiveShowForm::ListKey), saved);
    next.live->Setup();
    QCOMPARE(next.box()->count(), 2);
}

// A mixer joining or leaving the wall while the page is shown lays the screens out again, so a
// drop is checked against the wall as it now stands, whether the mixer is selected or not.
void tst_TLiveShowForm::wallChangesRebuildTheScreens_data()
{
    QTest::addColumn<bool>("selected");
    QTest::newRow("followed by the page") << false;
    QTest::newRow("selected") << true;
}

void tst_TLiveShowForm::wallChangesRebuildTheScreens()
{
    QFETCH(bool, selected);
    Rig rig({16, 17});
    if (selected)
        rig.screen()->pressCell(1, Qt::NoModifier);
    rig.device(2)->receive(report(EDGADR, 0) + report(EDGTYPE, 1));
    QCOMPARE(rig.screen()->EdgeAddress(1), 0);
    QCOMPARE(rig.screen()->Orientation(), 1);
    rig.drop(0, Effects::Cut, 0);
    QCOMPARE(rig.prompts.messages, QStringList{LiveShowRules::badGroupMessage()});
    QCOMPARE(rig.sent, QStringList());

    rig.device(2)->receive(report(EDGADR, 17)); // back in the wall
    rig.drop(0, Effects::Cut, 0);
    QCOMPARE(rig.sentWith({EFFADR}), (QStringList{"1:16eP", "2:17eP"}));
}

void tst_TLiveShowForm::foreignOrDamagedEffectsAreRefused_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("effectAdress");
    QTest::addColumn<QString>("message");
    QTest::newRow("a Duna-Range effect") << int(Effects::Duna) << 0
                                         << "Effect 'FX' is a Duna-Range effect";
    QTest::newRow("a negative span") << int(Effects::Rivo) << -16
                                     << "Effect 'FX' has no valid screen span";
}

void tst_TLiveShowForm::foreignOrDamagedEffectsAreRefused()
{
    QFETCH(int, family);
    QFETCH(int, effectAdress);
    QFETCH(QString, message);
    Rig rig({16, 17});
    auto effect = rig.effect(Effects::Pip, effectAdress, QStringLiteral("FX"));
    effect->setDeviceType(family);
    rig.watch();
    rig.live->DropOnScreen(0, *effect);
    QCOMPARE(rig.prompts.messages, QStringList{message});
    QCOMPARE(rig.sent, QStringList());
    QCOMPARE(rig.screenNames(), (QStringList{NoEffect, NoEffect}));
}

// The screens a drop resets to the placeholder are written too: a mixer among them that is on
// air refuses the drop like one of the drop's own screens.
void tst_TLiveShowForm::cutRemainsOnAirAreNotRewritten()
{
    Rig rig({48, 49, 50, 51});
    rig.drop(0, Effects::Pip, 48, QStringLiteral("A"));
    rig.echo();
    rig.device(4)->receive(report(TAKE, 1));
    rig.drop(0, Effects::Pip, 16, QStringLiteral("B"));
    QCOMPARE(rig.prompts.messages, QStringList{"Device 'Device 4' is taking an effect"});
    QCOMPARE(rig.sent, QStringList());
    QCOMPARE(rig.screenNames(), (QStringList{"A", "A", "A", "A"}));
}

// Cancel writes back every register the edit touched, whatever the driver holds (the echo of a
// change may not have come yet), and undoes a Take pressed just before closing. The editor's
// take state does not outlive the edit.
void tst_TLiveShowForm::cancelledLiveEditRestoresTheDevices()
{
    Rig rig({0});
    rig.drop(0, Effects::Fading, 0, QStringLiteral("Fade"));
    rig.echo();
    const int duration = rig.screen()->Effect(0)->duration();
    QVERIFY(duration != 25);
    rig.watch();
    QStringList whileOpen;
    rig.prompts.dialogs.push_back([&](QDialog *d) {
        auto *editor = static_cast<TEditEffectForm *>(d);
        editor->findChild<QScrollBar *>(QStringLiteral("SBDuration"))->setValue(25);
        editor->SBTakeClick();
        whileOpen = rig.sent;
        rig.sent.clear();
        editor->BCancelClick(); // before the mixer reported either
        return int(QDialog::Rejected);
    });
    rig.screen()->doubleClickCell(0);
    QCOMPARE(whileOpen, (QStringList{"1:25eD", "1:1G"}));
    QCOMPARE(rig.sentWith({EFFDUR, TAKE}),
             (QStringList{QStringLiteral("1:%1eD").arg(duration), "1:0G"}));
    QCOMPARE(rig.screen()->Effect(0)->duration(), duration);

    // An edit that ends while the mixer takes: the next box edit starts without the take.
    bool tookInEditor = false;
    rig.prompts.dialogs.push_back([&](QDialog *d) {
        auto *editor = static_cast<TEditEffectForm *>(d);
        rig.device(1)->receive(report(TAKE, 1));
        tookInEditor = editor->TAKE();
        editor->BOkClick();
        return int(QDialog::Accepted);
    });
    rig.screen()->doubleClickCell(0);
    QVERIFY(tookInEditor);
    bool take = true;
    rig.box()->AddEffect(rig.effect(Effects::Cut, 0, QStringLiteral("Cut")));
    rig.prompts.dialogs.push_back([&](QDialog *d) {
        take = static_cast<TEditEffectForm *>(d)->TAKE();
        return int(QDialog::Rejected);
    });
    rig.live->BoxDblClick(0);
    QVERIFY(!take);
}

// Enter on a box item (which activates it) does not open the editor; a double click does.
void tst_TLiveShowForm::boxItemsOpenOnDoubleClickOnly()
{
    Rig rig({0});
    rig.box()->AddEffect(rig.effect(Effects::Cut, 0, QStringLiteral("Cut")));
    int opened = 0;
    for (int i = 0; i < 2; ++i) {
        rig.prompts.dialogs.push_back([&](QDialog *) {
            ++opened;
            return int(QDialog::Rejected);
        });
    }
    rig.live->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.live.get()));
    rig.box()->setCurrentRow(0);
    QTest::keyClick(rig.box(), Qt::Key_Return);
    QCOMPARE(opened, 0);
    const QPoint at = rig.box()->visualItemRect(rig.box()->item(0)).center();
    QTest::mouseClick(rig.box()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(rig.box()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(opened, 1);
}

QTEST_MAIN(tst_TLiveShowForm)
#include "tst_tliveshowform.moc"
