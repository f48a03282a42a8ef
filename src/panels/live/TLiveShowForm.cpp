/*
 * A live-show page over the mixer wall: a row of screens, one per active Rivo slot, an effect box
 * with its menu, and main/preview bus buttons with Take and freeze controls. Selecting a screen
 * adds its driver to the aggregator `m_multi`, which takes its register events over and feeds the
 * bus controls through `m_views`; shown slots that are not selected are hooked directly, so their
 * screens still follow their registers through `follow()`. Any change of a device's state leads to
 * `RebuildScreens()`, which lays the screens out again and keeps what they held. While active, the
 * page installs an application event filter for F-keys and Space, and red `AgreementFrame`s mark
 * registers on which the selected mixers differ.
 */
#include "panels/live/TLiveShowForm.h"

#include "panels/config/TForm_Configuration.h"
#include "panels/effects/TNameForm.h"
#include "panels/live/LiveShowRules.h"
#include "panels/screens/AnimationStrips.h"
#include "panels/screens/TEffectBox.h"
#include "panels/screens/TEffectScreen.h"
#include "show/ShowParams.h"
#include "ui/LabelPrompt.h"
#include "ui/Prompts.h"
#include "ui/controls/OperatorToggle.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Rivo;

namespace {

// The registers a shown screen follows, with the effect field each one feeds (-1: not a field
// of the effect). The effect's kind comes before its animations, so that the kind's own fix-up
// of the animations is overwritten by what the device holds.
struct Followed
{
    Register reg;
    int field;
};
// Both `hookDriver()` and the aggregator wiring subscribe to these rows in this order, and
// `hookDriver()` replays them in the same order, so EFFECT sets the kind before EFFADR and the
// parameter rows fill in its fields; `follow()` also scans this table to find the field for a
// register.
constexpr Followed FollowedRegisters[] = {
    {EDGADR, -1},
    {EDGTYPE, -1},
    {ICHM, -1},
    {ICHP, -1},
    {TAKE, -1},
    {EFFECT, -1},
    {EFFADR, TEffect::EffectAdress},
    {EFFDUR, TEffect::Duration},
    {EFFOPEN, TEffect::Open},
    {EFFOPNDUR, TEffect::OpenDuration},
    {EFFCLOSE, TEffect::Close},
    {EFFCLSDUR, TEffect::CloseDuration},
    {EFFOPT, TEffect::Option},
    {EFFPA, TEffect::PipHpos},
    {EFFPB, TEffect::PipVpos},
    {EFFPC, TEffect::PipHSize},
    {EFFPD, TEffect::PipSize},
    {EFFPE, TEffect::PipHmp},
    {EFFPF, TEffect::PipVmp},
    {EFFPG, TEffect::PipHms},
    {EFFPH, TEffect::PipVms},
    {EFFPI, TEffect::ParamI},
    {EFFPJ, TEffect::ParamJ},
    {EFFPK, TEffect::ParamK},
    {EFFPL, TEffect::ParamL},
    {EFFPM, TEffect::ParamM},
    {EFFPN, TEffect::ParamN},
    {EFFPO, TEffect::ParamO},
    {EFFPP, TEffect::ParamP},
    {EFFPQ, TEffect::ParamQ},
    {EFFPR, TEffect::ParamR},
    {EFFPS, TEffect::ParamS},
};

// Pixel size of the animation frames drawn for the effect screen; the box gets smaller frames.
const QSize ScreenImageSize(64, 48);
const QSize BoxImageSize(16, 12);
// Percentages offered in both zoom submenus; the 100 entry starts checked.
constexpr int ZoomSteps[] = {50, 100, 150, 200};

// Blue marks the input a bus is set to take next, or a Take in progress; bold is used only for
// Take. The palette and font are edited as copies and set back, because the getters return values.
void setCaptionStyle(QAbstractButton *button, bool blue, bool bold)
{
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, blue ? Qt::blue : Qt::black);
    button->setPalette(pal);
    QFont f = button->font();
    f.setBold(bold);
    button->setFont(f);
}

} // namespace

// --- the agreement frame ---------------------------------------------------------------------

AgreementFrame::AgreementFrame(QWidget *content, QWidget *parent) : QFrame(parent)
{
    // The 2-pixel margin leaves room for the 2-pixel red outline that `paintEvent` draws around
    // the content.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(content);
}

void AgreementFrame::setDisagreement(bool disagreement)
{
    // Unchanged state skips the repaint, because `showFrames()` calls this for every frame on each
    // update.
    if (m_disagreement == disagreement)
        return;
    m_disagreement = disagreement;
    update();
}

void AgreementFrame::paintEvent(QPaintEvent *event)
{
    // The base frame is painted first so the red outline lies on top of it.
    QFrame::paintEvent(event);
    if (!m_disagreement)
        return;
    QPainter p(this);
    p.setPen(QPen(Qt::red, 2));
    // Inset by one pixel so the 2-pixel pen, centred on the rectangle's edge, stays inside the
    // widget.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

// --- construction ----------------------------------------------------------------------------

TLiveShowForm::TLiveShowForm(TForm_Configuration &config, ShowParams &params,
                             std::function<void()> saveParams, const QString &programFolder,
                             QWidget *parent)
    : QWidget(parent), m_config(config), m_params(params), m_saveParams(std::move(saveParams)),
      m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("LiveShowForm"));
    setWindowTitle(QStringLiteral("Live Show"));
    // -1 means the slot has no screen; `RebuildScreens()` fills in the real indices.
    m_screenIndex.fill(-1);
    // `holdsEffect()` compares names against this placeholder, so any effect carrying the same
    // name also counts as an empty screen.
    m_placeholder.setName(LiveShowRules::noEffectName());
    buildUi();
    buildMenus();
    wireAggregator();
    // The screen starts empty, so `selectionChanged()` shows every group control unchecked and
    // every frame without disagreement.
    m_screen->Clear();
    selectionChanged();
}

TLiveShowForm::~TLiveShowForm()
{
    // The filter is installed only while the page is active, so it is removed only in that case.
    if (m_active)
        qApp->removeEventFilter(this);
    releaseDevices();
}

void TLiveShowForm::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);

    auto *work = new QHBoxLayout;
    m_screen = new TEffectScreen(this);
    m_screen->setObjectName(QStringLiteral("EffectScreen"));
    m_screen->setMinimumSize(400, 200);
    work->addWidget(m_screen, 1);

    auto *boxColumn = new QVBoxLayout;
    m_box = new TEffectBox(this);
    m_box->setObjectName(QStringLiteral("EffectBox"));
    m_box->setMinimumWidth(200);
    boxColumn->addWidget(m_box, 1);
    auto *newEffect = new QPushButton(QStringLiteral("New Effect"), this);
    newEffect->setObjectName(QStringLiteral("BNewEffect"));
    connect(newEffect, &QPushButton::clicked, this, &TLiveShowForm::NewEffect);
    boxColumn->addWidget(newEffect);
    work->addLayout(boxColumn);
    layout->addLayout(work, 1);

    // Main and preview buses: button 0 (black) at the right end, inputs 1..8 from the left.
    auto makeGroup = [this](const QString &title, const char *name, bool main) {
        auto *group = new QGroupBox(title);
        group->setObjectName(QLatin1String(name));
        auto *row = new QHBoxLayout(group);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(5);
        auto &buttons = main ? m_mainButtons : m_previewButtons;
        const QString prefix = main ? QStringLiteral("BChanMain") : QStringLiteral("BChanPrev");
        for (int k = 0; k < InputButtonCount; ++k)
            buttons[size_t(k)] = makeInputButton(group, prefix + QString::number(k), k, main);
        for (int k = 1; k < InputButtonCount; ++k)
            row->addWidget(buttons[size_t(k)]);
        row->addStretch();
        row->addWidget(buttons[0]);
        return group;
    };
    m_frameMain = new AgreementFrame(makeGroup(QStringLiteral("Main"), "GBMain", true), this);
    m_frameMain->setObjectName(QStringLiteral("FrameMain"));
    m_framePreview =
        new AgreementFrame(makeGroup(QStringLiteral("Preview"), "GBPreview", false), this);
    m_framePreview->setObjectName(QStringLiteral("FramePreview"));

    m_take = new QPushButton(QStringLiteral("Take"));
    m_take->setObjectName(QStringLiteral("BTake"));
    m_take->setMinimumSize(80, 40);
    connect(m_take, &QPushButton::clicked, this, &TLiveShowForm::BTakeClick);
    m_frameTake = new AgreementFrame(m_take, this);
    m_frameTake->setObjectName(QStringLiteral("FrameTake"));

    auto makeFreeze = [this](const QString &caption, const char *name,
                             void (TLiveShowForm::*click)()) {
        auto *button = new QToolButton;
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setCheckable(true);
        // The checked state passed by the toggle is ignored; each click handler works from the
        // aggregator's own state and then redraws the button from it.
        onOperatorToggle(button, this, [this, click](bool) { (this->*click)(); });
        return button;
    };
    m_freezeM =
        makeFreeze(QStringLiteral("Freeze Main"), "BFreezeM", &TLiveShowForm::BFreezeMClick);
    m_freezeP =
        makeFreeze(QStringLiteral("Freeze Preview"), "BFreezeP", &TLiveShowForm::BFreezePClick);
    m_frameFreezeM = new AgreementFrame(m_freezeM, this);
    m_frameFreezeM->setObjectName(QStringLiteral("FrameFreezeM"));
    m_frameFreezeP = new AgreementFrame(m_freezeP, this);
    m_frameFreezeP->setObjectName(QStringLiteral("FrameFreezeP"));

    auto *buses = new QVBoxLayout;
    buses->addWidget(m_frameMain);
    buses->addWidget(m_framePreview);
    auto *actions = new QVBoxLayout;
    actions->addWidget(m_frameTake);
    actions->addWidget(m_frameFreezeM);
    actions->addWidget(m_frameFreezeP);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(buses, 1);
    bottom->addLayout(actions);
    layout->addLayout(bottom);

    connect(m_screen, &TEffectScreen::cellPressed, this, &TLiveShowForm::ScreenMouseDown);
    connect(m_screen, &TEffectScreen::cellDoubleClicked, this, &TLiveShowForm::ScreenDblClick);
    connect(m_screen, &TEffectScreen::effectDropped, this,
            [this](int index, const TEffect &effect, int) { DropOnScreen(index, effect); });
    connect(m_box, &TEffectBox::effectDropped, this,
            [this](const TEffect &effect, int) { DropOnBox(effect); });
    connect(m_box, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { BoxDblClick(m_box->row(item)); });
    connect(m_box, &QListWidget::currentRowChanged, this, &TLiveShowForm::updateBoxMenu);

    // The editor and name form are child dialogs: they get their own window, but their lifetime
    // stays tied to this page.
    m_editor = new TEditEffectForm(this);
    m_editor->setWindowFlags(Qt::Dialog);
    connect(m_editor, &TEditEffectForm::changed, this, &TLiveShowForm::editorChanged);
    m_nameForm = new TNameForm(this);
    m_nameForm->setWindowFlags(Qt::Dialog);
}

QToolButton *TLiveShowForm::makeInputButton(QWidget *group, const QString &name, int input,
                                            bool main)
{
    auto *button = new QToolButton(group);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setMinimumWidth(48);
    // Which bus a button writes to is fixed when the button is made, through the captured `input`
    // and `main`.
    onOperatorToggle(button, this, [this, input, main](bool) {
        if (main)
            MainButtonClick(input);
        else
            PreviewButtonClick(input);
    });
    return button;
}

void TLiveShowForm::buildMenus()
{
    m_effectsMenu = m_menuBar->addMenu(QStringLiteral("&Effects"));
    m_effectsMenu->setObjectName(QStringLiteral("MEffects"));
    struct Item
    {
        const char *name;
        const char *caption;
        void (TLiveShowForm::*run)();
    };
    static constexpr Item items[] = {
        {"MRenameEffect", "Rename Effect", &TLiveShowForm::RenameEffect},
        {"MNewEffect", "New Effect", &TLiveShowForm::NewEffect},
        {"MDeleteEffect", "Delete Effect", &TLiveShowForm::DeleteEffect},
        {"MLoadEffectList", "Load Effect List", &TLiveShowForm::LoadEffectList},
        {"MSaveEffectList", "Save Effect List", &TLiveShowForm::SaveEffectList},
    };
    // The same commands make the box's popup menu.
    m_box->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each QAction is shared: the same object appears in the Effects menu and in the box's context
    // menu, so enabling it in one place affects both.
    for (const Item &item : items) {
        QAction *a = m_effectsMenu->addAction(QLatin1String(item.caption));
        a->setObjectName(QLatin1String(item.name));
        connect(a, &QAction::triggered, this, [this, run = item.run] { (this->*run)(); });
        m_box->addAction(a);
    }
    // The rename action is looked up again by its object name; `updateBoxMenu()` works through
    // this pointer.
    m_renameAction = action(QStringLiteral("MRenameEffect"));

    // The screen's popup menu: its zoom in both directions.
    m_screen->setContextMenuPolicy(Qt::ActionsContextMenu);
    // One submenu per direction; each action is named e.g. ZoomH150 or ZoomV50, and `setZoom()`
    // relies on these names to check the right entry.
    for (bool horizontal : {true, false}) {
        auto *menu =
            new QMenu(horizontal ? QStringLiteral("Zoom H.") : QStringLiteral("Zoom V."), this);
        menu->setObjectName(horizontal ? QStringLiteral("MZoomH") : QStringLiteral("MZoomV"));
        for (int percent : ZoomSteps) {
            QAction *a = menu->addAction(QStringLiteral("%1 %").arg(percent));
            a->setObjectName(
                QStringLiteral("%1%2").arg(horizontal ? "ZoomH" : "ZoomV").arg(percent));
            a->setCheckable(true);
            a->setChecked(percent == 100);
            connect(a, &QAction::triggered, this,
                    [this, horizontal, percent] { setZoom(horizontal, percent); });
            m_zoomActions << a;
        }
        // The submenu becomes the screen's context menu through its menu action.
        m_screen->addAction(menu->menuAction());
    }
    updateBoxMenu();
}

QAction *TLiveShowForm::action(const QString &name) const
{
    // `findChild` searches recursively, so actions that belong to submenus are found too; an
    // unknown name gives nullptr.
    return findChild<QAction *>(name);
}

QList<QMenu *> TLiveShowForm::menus() const
{
    return {m_effectsMenu};
}

// After the zoom is applied, exactly the matching entry of that direction is checked. For example,
// setZoom(true, 150) checks ZoomH150, unchecks ZoomH50, ZoomH100 and ZoomH200, and leaves the
// ZoomV entries as they are.
void TLiveShowForm::setZoom(bool horizontal, int percent)
{
    if (horizontal)
        m_screen->SetZoomH(percent);
    else
        m_screen->SetZoomV(percent);
    const QString prefix = horizontal ? QStringLiteral("ZoomH") : QStringLiteral("ZoomV");
    for (QAction *a : std::as_const(m_zoomActions)) {
        if (a->objectName().startsWith(prefix))
            a->setChecked(a->objectName() == prefix + QString::number(percent));
    }
}

// The aggregator's events drive the group controls; its state events go to the configuration
// page, which deselects a mixer that lost its link.
void TLiveShowForm::wireAggregator()
{
    // For a selected device, the aggregator now delivers the events that `hookDriver()` would have
    // received: the tag is the device's slot, so its screen is updated, and then the view bound to
    // that register is refreshed.
    for (const Followed &f : FollowedRegisters) {
        m_multi.onChange(f.reg).take(this, [this, reg = f.reg](QObject *, int tag) {
            follow(tag, reg);
            m_views.dispatch(reg);
        });
    }
    // The next-input and freeze registers have no screen counterpart and only refresh their views.
    for (Register reg : {ICHNM, ICHNP, IFRZM, IFRZP}) {
        m_multi.onChange(reg).take(this, [this, reg](QObject *, int) { m_views.dispatch(reg); });
    }
    // When the agreement on one of these registers changes, the red frames are recomputed.
    for (Register reg : {ICHM, ICHP, TAKE, IFRZM, IFRZP})
        m_multi.onSame(reg).take(this, [this](QObject *, int) { showFrames(); });
    // Ready, connected and version events make the configuration page refresh that slot's device;
    // tags outside 1..SlotCount are ignored.
    auto refresh = [this](QObject *, int tag) {
        if (tag >= 1 && tag <= SlotCount)
            m_config.RefreshDevice(tag);
    };
    m_multi.OnReady.take(this, refresh);
    m_multi.OnConnected.take(this, refresh);
    m_multi.onChange(VERI).take(this, refresh);

    // `m_views.dispatch(reg)` runs the refresh bound here for one register, and `dispatchAll()`
    // runs every one of them.
    m_views.bind(ICHM, [this] { showMainButtons(); });
    m_views.bind(ICHNM, [this] { showMainButtons(); });
    m_views.bind(ICHP, [this] { showPreviewButtons(); });
    m_views.bind(ICHNP, [this] { showPreviewButtons(); });
    m_views.bind(TAKE, [this] { showTake(); });
    m_views.bind(IFRZM, [this] { showFreezes(); });
    m_views.bind(IFRZP, [this] { showFreezes(); });
}

// --- set-up and screens ------------------------------------------------------------------------

void TLiveShowForm::Setup()
{
    // Call order: frames, then background, then screen names and inputs, and then the last saved
    // effect list, if the show parameters name one.
    m_screen->SetAnimationImages(AnimationStrips::Frames::drawn(ScreenImageSize));
    m_box->SetImages(AnimationStrips::Frames::drawn(BoxImageSize));
    showBackground();
    RefreshScreens();
    const QString list = m_params.GetShowParam(QLatin1String(ListKey));
    if (!list.isEmpty()) {
        m_box->SetFileName(list);
        // If the load fails, the error is reported, but the file name stays set on the box.
        if (!m_box->Load())
            Prompts::instance().error(this, TEffectList::InvalidFileMessage(list));
    }
}

// A missing picture leaves the screens on their plain background; a picture that is there but
// cannot be read is reported.
void TLiveShowForm::showBackground()
{
    // The background picture is looked up in the program folder.
    const QString path = QDir(m_programFolder).filePath(QLatin1String(BackgroundFile));
    if (!QFileInfo::exists(path))
        return;
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        Prompts::instance().error(
            this, QStringLiteral("%1 cannot be loaded: %2").arg(path, reader.errorString()));
        return;
    }
    m_screen->SetBackground(QPixmap::fromImage(image));
}

QStringList TLiveShowForm::rivoInputNames() const
{
    // An installed name provider wins; otherwise input 0 is Black and inputs 1..InputButtonCount-1
    // are numbered.
    if (RivoInputNames)
        return RivoInputNames();
    QStringList names{QStringLiteral("Black")};
    for (int i = 1; i < InputButtonCount; ++i)
        names << QStringLiteral("Input %1").arg(i);
    return names;
}

QStringList TLiveShowForm::dunaInputNames() const
{
    if (DunaInputNames)
        return DunaInputNames();
    QStringList names;
    // Without a provider the Duna list always has eight inputs, Input 1 to Input 8.
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("Input %1").arg(i);
    return names;
}

TRivo_d *TLiveShowForm::driver(int slot) const
{
    // Slots are numbered from 1; every slot-indexed helper here returns a neutral value outside
    // 1..SlotCount, so index 0 is never used.
    return slot >= 1 && slot <= SlotCount ? m_config.RivoDevice(slot) : nullptr;
}

int TLiveShowForm::screenIndex(int slot) const
{
    return slot >= 1 && slot <= SlotCount ? m_screenIndex[size_t(slot)] : -1;
}

bool TLiveShowForm::isSelected(int slot) const
{
    return slot >= 1 && slot <= SlotCount && m_selected[size_t(slot)];
}

bool TLiveShowForm::isShown(int slot) const
{
    return slot >= 1 && slot <= SlotCount && m_shown[size_t(slot)];
}

void TLiveShowForm::RebuildScreens()
{
    // A rebuild follows every change of a device's state: what the screens of the slots still
    // shown held is put back, so one device dropping out does not blank the others.
    const QScopedValueRollback rebuilding(m_rebuilding, true);
    // The kept effects are copied out before `Clear()` destroys the screens; the name is copied
    // too, so a placeholder stays recognisable to `holdsEffect()`.
    std::array<std::unique_ptr<TEffect>, SlotCount + 1> kept;
    for (int index = 0; index < m_screen->Count(); ++index) {
        const int slot = m_screen->Slot(index);
        if (slot >= 1 && slot <= SlotCount) {
            kept[size_t(slot)] = std::make_unique<TEffect>();
            kept[size_t(slot)]->Assign(*m_screen->Effect(index));
            kept[size_t(slot)]->setName(m_screen->Effect(index)->name());
        }
    }
    m_screen->Clear();
    int next = 0;
    // Screens are numbered in slot order over the shown slots only. For example, if only slots 1
    // and 3 are active Rivo mixers, they get screens 0 and 1, and slot 2 keeps -1.
    for (int slot = 1; slot <= SlotCount; ++slot) {
        TRivo_d *d = driver(slot);
        const bool shown = d && m_config.IsDeviceActive(slot) &&
                           m_config.DeviceType(slot) == TForm_Configuration::Rivo;
        if (!shown) {
            m_screenIndex[size_t(slot)] = -1;
            m_shown[size_t(slot)] = false;
            // A slot that is no longer shown is deselected and unhooked, so neither the aggregator
            // nor a direct hook keeps driving a screen it no longer has.
            SetSelected(slot, false);
            unhookDriver(slot);
            continue;
        }
        const int index = next++;
        m_screenIndex[size_t(slot)] = index;
        m_shown[size_t(slot)] = true;
        m_screen->AddScreen(m_config.DeviceName(slot), slot, int(d->value(EDGADR)));
        // The orientation belongs to the whole screen, so the last shown slot's EDGTYPE wins.
        m_screen->SetOrientation(int(d->value(EDGTYPE)));
        // A slot that had no screen before starts with the placeholder.
        m_screen->PutEffect(index, kept[size_t(slot)] ? *kept[size_t(slot)] : m_placeholder);
        m_screen->SetSelected(index, m_selected[size_t(slot)] ? 1 : 0);
        m_screen->SetMainInput(index, int(d->value(ICHM)));
        m_screen->SetPreviewInput(index, int(d->value(ICHP)));
        m_screen->SetTaking(index, d->isOn(TAKE) ? 1 : 0);
        // A mixer that appears while the page is shown is followed at once.
        if (m_active && !m_selected[size_t(slot)] && m_hooked[size_t(slot)] != d)
            hookDriver(slot);
    }
    m_multi.RefreshSame();
    selectionChanged();
}

void TLiveShowForm::RefreshScreens()
{
    // Only names, wall addresses and orientation are refreshed here; the effects and inputs the
    // screens hold are left as they are.
    for (int index = 0; index < m_screen->Count(); ++index) {
        const int slot = m_screen->Slot(index);
        TRivo_d *d = driver(slot);
        if (!d)
            continue;
        m_screen->SetName(index, m_config.DeviceName(slot));
        m_screen->SetEdgeAddress(index, int(d->value(EDGADR)));
        m_screen->SetOrientation(int(d->value(EDGTYPE)));
    }
    const QStringList rivo = rivoInputNames();
    m_editor->setRivoInputNames(rivo);
    m_editor->setDunaInputNames(dunaInputNames());
    m_screen->SetInputNames(rivo);
    for (int k = 0; k < InputButtonCount; ++k) {
        // Buttons beyond the list of names show their input number instead.
        const QString caption = k < rivo.size() ? LabelPrompt::caption(rivo[k]) : QString::number(k);
        m_mainButtons[size_t(k)]->setText(caption);
        m_previewButtons[size_t(k)]->setText(caption);
    }
}

// --- activation and selection ----------------------------------------------------------------

void TLiveShowForm::SetActive(bool active)
{
    if (active) {
        RefreshScreens();
        // The flag is set before the forced deselection, so each shown slot's `SetSelected(...,
        // false)` hooks its driver directly.
        m_active = true;
        for (int slot = 1; slot <= SlotCount; ++slot)
            SetSelected(slot, false, true);
        m_box->StartTimer();
        m_multi.RefreshSame();
        selectionChanged();
        qApp->installEventFilter(this);
        return;
    }
    // Only a page that was shown has anything to give back: leaving another page must not take
    // the settings panels' state events away from their aggregators.
    if (!m_active)
        return;
    // The forced deselection takes every device out of the aggregator, and the unhook loop that
    // follows then drops every direct hook, so nothing drives the screens while the page is
    // hidden.
    for (int slot = 1; slot <= SlotCount; ++slot)
        SetSelected(slot, false, true);
    for (int slot = 1; slot <= SlotCount; ++slot)
        unhookDriver(slot);
    m_box->StopTimer();
    m_active = false;
    qApp->removeEventFilter(this);
    selectionChanged();
}

void TLiveShowForm::releaseDevices()
{
    // Unlike a deselection, events are not reclaimed for the configuration page here; only the
    // flags are cleared and the hooks dropped.
    m_multi.RemoveAllDevices();
    m_selected.fill(false);
    for (int slot = 1; slot <= SlotCount; ++slot)
        unhookDriver(slot);
}

void TLiveShowForm::SetSelected(int slot, bool selected, bool force)
{
    TRivo_d *d = driver(slot);
    // A slot without a driver is ignored; `force` repeats the work even when the flag already has
    // the requested value.
    if (!d || (m_selected[size_t(slot)] == selected && !force))
        return;
    m_selected[size_t(slot)] = selected;
    const int index = m_screenIndex[size_t(slot)];
    // A slot without a screen still changes its selection and its aggregator membership.
    if (index >= 0)
        m_screen->SetSelected(index, selected ? 1 : 0);
    if (selected) {
        m_multi.AddDevice(d); // takes every register event over, the page's hooks included
        // The direct hook is forgotten without a release, because the aggregator has taken its
        // events over; a later `unhookDriver()` then does nothing for this slot.
        m_hooked[size_t(slot)] = nullptr;
        return;
    }
    m_multi.RemoveDevice(d);
    // Once out of the aggregator, the device's state events go back to the configuration page
    // before the page hooks it again.
    m_config.reclaimEvents(slot);
    if (m_shown[size_t(slot)] && m_active)
        hookDriver(slot);
}

void TLiveShowForm::hookDriver(int slot)
{
    TRivo_d *d = driver(slot);
    if (!d)
        return;
    // One subscription per followed register, each tagged with this page as owner, so
    // `unhookDriver()` can release them by owner.
    for (const Followed &f : FollowedRegisters)
        d->onChange(f.reg).take(this,
                                [this, slot, reg = f.reg](QObject *, int) { follow(slot, reg); });
    m_hooked[size_t(slot)] = d;
    // The current values are replayed at once, so the screen catches up with the device without
    // waiting for the next change.
    for (const Followed &f : FollowedRegisters)
        follow(slot, f.reg);
}

void TLiveShowForm::unhookDriver(int slot)
{
    if (TRivo_d *d = m_hooked[size_t(slot)]) {
        for (const Followed &f : FollowedRegisters)
            d->onChange(f.reg).release(this);
    }
    m_hooked[size_t(slot)] = nullptr;
}

void TLiveShowForm::follow(int slot, Register reg)
{
    // Events for a slot without a screen or without a driver are dropped.
    const int index = screenIndex(slot);
    TRivo_d *d = driver(slot);
    if (index < 0 || !d)
        return;
    const auto value = int(d->value(reg));
    switch (reg) {
    case EDGADR:
    case EDGTYPE:
        // A mixer joined, left or moved within the wall: the screens are laid out again. The
        // rebuild takes the current values, so replaying them changes nothing; the last screen's
        // mixer decides the orientation.
        if (!m_rebuilding && (m_screen->EdgeAddress(index) != int(d->value(EDGADR)) ||
                              (index == m_screen->Count() - 1 &&
                               m_screen->Orientation() != int(d->value(EDGTYPE)))))
            RebuildScreens();
        return;
    case ICHM:
        m_screen->SetMainInput(index, value);
        return;
    case ICHP:
        m_screen->SetPreviewInput(index, value);
        return;
    case TAKE:
        m_screen->SetTaking(index, value ? 1 : 0);
        // The editor's Take state follows only the first screen of the group being edited.
        if (!m_editGroup.empty() && m_editGroup.front() == slot)
            m_editor->setTAKE(value != 0);
        return;
    default:
        break;
    }
    // The remaining registers write into the effect the screen holds; for example, EFFPA sets that
    // effect's PipHpos.
    TEffect *effect = m_screen->Effect(index);
    if (reg == EFFECT) {
        // The kind arrives as an index and is converted in format version 2.
        effect->setEffectKind(effect->KindFromIndex(value, Effects::FormatVersion2));
    } else {
        for (const Followed &f : FollowedRegisters) {
            if (f.reg == reg && f.field >= 0)
                effect->set(TEffect::Field(f.field), value);
        }
    }
    // Effect fields are changed in place, so the viewport is repainted explicitly.
    m_screen->viewport()->update();
}

std::vector<LiveShowRules::Cell> TLiveShowForm::cells() const
{
    // One cell per screen, in screen order, so the indices returned by the rules are screen
    // indices.
    std::vector<LiveShowRules::Cell> list;
    for (int index = 0; index < m_screen->Count(); ++index) {
        const TEffect *effect = m_screen->Effect(index);
        list.push_back({m_screen->EdgeAddress(index), holdsEffect(index), effect->effectKind(),
                        effect->effectAdress()});
    }
    return list;
}

bool TLiveShowForm::holdsEffect(int index) const
{
    const TEffect *effect = m_screen->Effect(index);
    // A missing effect and the placeholder both count as empty.
    return effect && effect->name() != m_placeholder.name();
}

void TLiveShowForm::spreadSelection(int index, bool selected)
{
    // Every screen in the pressed screen's selection group takes the same selected state as the
    // pressed one.
    for (int screen : LiveShowRules::selectionGroup(cells(), index))
        SetSelected(m_screen->Slot(screen), selected);
}

void TLiveShowForm::ScreenMouseDown(int index, Qt::KeyboardModifiers modifiers)
{
    const int slot = m_screen->Slot(index);
    if (slot < 1 || slot > SlotCount)
        return;
    // Ctrl toggles only the pressed screen; a plain press selects it alone and deselects every
    // other slot.
    if (modifiers & Qt::ControlModifier) {
        SetSelected(slot, !m_selected[size_t(slot)]);
    } else {
        for (int other = 1; other <= SlotCount; ++other) {
            if (other != slot)
                SetSelected(other, false);
        }
        SetSelected(slot, true);
    }
    // The group follows the pressed slot's resulting state, so a Ctrl toggle that deselects also
    // deselects its partner screens.
    spreadSelection(index, m_selected[size_t(slot)]);
    m_multi.RefreshSame();
    selectionChanged();
}

bool TLiveShowForm::KeyDown(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F16) {
        // F1 maps to screen 0 and F16 to screen 15; the key is consumed even when that screen has
        // no shown slot.
        const int index = key - Qt::Key_F1;
        const int slot = m_screen->Slot(index);
        if (slot >= 1 && slot <= SlotCount && m_shown[size_t(slot)]) {
            SetSelected(slot, !m_selected[size_t(slot)]);
            spreadSelection(index, m_selected[size_t(slot)]);
            m_multi.RefreshSame();
            selectionChanged();
        }
        return true;
    }
    // Space acts as the Take button.
    if (key == Qt::Key_Space) {
        BTakeClick();
        return true;
    }
    return false;
}

bool TLiveShowForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses while active, and only for widgets, are looked at.
    if (event->type() != QEvent::KeyPress || !m_active || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget *>(watched)->window() != window())
        return false; // a dialog of its own (the effect editor) keeps its keys
    auto *key = static_cast<QKeyEvent *>(event);
    // Only F1..F16 and Space belong to the page; every other key passes on.
    const bool pageKey =
        (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F16) || key->key() == Qt::Key_Space;
    if (!pageKey)
        return false;
    // A held key repeats: one Take per press, not a burst of them.
    if (!key->isAutoRepeat())
        KeyDown(key->key());
    // Repeats of a page key are swallowed as well, so they do not reach the focused widget either.
    return true;
}

// After any change of the aggregator's list the group controls show what its members hold.
void TLiveShowForm::selectionChanged()
{
    // Every bound view refreshes, because the members of the selection, and so the values it
    // reports, may all have changed.
    m_views.dispatchAll();
    showFrames();
}

// --- main and preview, take and freeze ---------------------------------------------------------

void TLiveShowForm::MainButtonClick(int input)
{
    // The press writes the next-input register to every selected mixer.
    m_multi.write(ICHNM, quint32(input));
    showMainButtons(); // the buttons show what the devices report, not the press
}

void TLiveShowForm::PreviewButtonClick(int input)
{
    m_multi.write(ICHNP, quint32(input));
    showPreviewButtons();
}

void TLiveShowForm::showMainButtons()
{
    const bool any = !m_multi.isEmpty();
    for (int k = 0; k < InputButtonCount; ++k) {
        QToolButton *b = m_mainButtons[size_t(k)];
        // The signal blocker keeps the programmatic setChecked from firing the button's toggle
        // handler. The checked button is the input reported on ICHM; the blue caption marks the
        // one on ICHNM.
        const QSignalBlocker block(b);
        b->setChecked(any && m_multi.value(ICHM) == quint32(k));
        setCaptionStyle(b, any && m_multi.value(ICHNM) == quint32(k), false);
    }
}

void TLiveShowForm::showPreviewButtons()
{
    const bool any = !m_multi.isEmpty();
    for (int k = 0; k < InputButtonCount; ++k) {
        QToolButton *b = m_previewButtons[size_t(k)];
        const QSignalBlocker block(b);
        b->setChecked(any && m_multi.value(ICHP) == quint32(k));
        setCaptionStyle(b, any && m_multi.value(ICHNP) == quint32(k), false);
    }
}

void TLiveShowForm::showTake()
{
    // Take shows blue and bold while the selection reports TAKE on.
    const bool taking = !m_multi.isEmpty() && m_multi.isOn(TAKE);
    setCaptionStyle(m_take, taking, taking);
}

void TLiveShowForm::showFreezes()
{
    const bool any = !m_multi.isEmpty();
    // Both freeze buttons are set from the aggregator, with signals blocked, so no freeze is
    // written back.
    for (auto [button, reg] : {std::pair{m_freezeM, IFRZM}, std::pair{m_freezeP, IFRZP}}) {
        const QSignalBlocker block(button);
        button->setChecked(any && m_multi.isOn(reg));
    }
}

void TLiveShowForm::showFrames()
{
    // Without a selection there is nothing to disagree.
    const bool any = !m_multi.isEmpty();
    // Each frame turns red only while at least one mixer is selected and the selected mixers
    // report different values for its register.
    m_frameMain->setDisagreement(any && !m_multi.same(ICHM));
    m_framePreview->setDisagreement(any && !m_multi.same(ICHP));
    m_frameTake->setDisagreement(any && !m_multi.same(TAKE));
    m_frameFreezeM->setDisagreement(any && !m_multi.same(IFRZM));
    m_frameFreezeP->setDisagreement(any && !m_multi.same(IFRZP));
}

void TLiveShowForm::BTakeClick()
{
    // A screen without an effect has nothing to take.
    for (int i = 0; i < m_multi.count(); ++i) {
        // The device's tag is its slot, which gives its screen.
        TRivo_d *d = m_multi.device(i);
        const int index = screenIndex(d->Tag());
        if (index >= 0 && holdsEffect(index))
            d->write(TAKE, d->isOn(TAKE) ? 0 : 1);
    }
    showTake();
}

void TLiveShowForm::BFreezeMClick()
{
    // One value, taken from the aggregator's state, is written to every selected mixer, so they
    // all end up with the same freeze.
    m_multi.write(IFRZM, m_multi.isOn(IFRZM) ? 0 : 1);
    showFreezes();
}

void TLiveShowForm::BFreezePClick()
{
    m_multi.write(IFRZP, m_multi.isOn(IFRZP) ? 0 : 1);
    showFreezes();
}
