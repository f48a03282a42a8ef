/*
 * Builds the Multi-Screen page and links its controls to the aggregator m_multi. The page has a
 * wall-layout tab, covering, black and curve tabs, a side panel of toggles, patterns and inputs, a
 * WallGrid and a menu bar. Operator actions write registers through m_multi or straight to each
 * device. Register changes reported by m_multi pass through m_views.dispatch to the views
 * registered with bind, which redraw controls with their signals blocked. Grid selection changes
 * call syncGroup, which makes the group hold exactly the selected screens' mixers while the page
 * is active. SetActive(false) and the destructor empty the group through ClearSoftEdgeGroup.
 */
#include "panels/softedge/TMultiScreenForm.h"

#include "panels/config/TForm_Configuration.h"
#include "panels/softedge/LutTransfer.h"
#include "panels/softedge/WallGrid.h"
#include "ui/LabelPrompt.h"
#include "ui/controls/RegisterSlider.h"
#include "ui/controls/OperatorToggle.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Rivo;

namespace {

// Indexed by OPATM value; each radio button's id in m_patterns is its index here, so button id and
// register value match.
constexpr const char *PatternNames[TMultiScreenForm::PatternCount] = {
    "OFF", "Centring", "Color bar", "V. Grey scale", "Grid", "Covering", "Burst", "H. Grey scale"};

// Builds the checkable push buttons used for the orientation, toggle and input controls, named so
// they can be found by object name.
QPushButton *toggle(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setCheckable(true);
    return b;
}

// Shows a state the program decided without it counting as the operator's click.
void setDown(QAbstractButton *button, bool down)
{
    // QSignalBlocker unblocks on scope exit, so the toggled/clicked signals from setChecked never
    // reach the operator handlers.
    const QSignalBlocker block(button);
    button->setChecked(down);
}

} // namespace

// The order matters: buildUi creates m_layout, which buildMenus needs. RebuildDeviceList runs last
// because it touches the error panel, grid, orientation buttons and black-area labels.
TMultiScreenForm::TMultiScreenForm(TForm_Configuration &config, QWidget *parent)
    : QWidget(parent), m_config(config)
{
    setObjectName(QStringLiteral("MultiScreenForm"));
    setWindowTitle(QStringLiteral("Multi-Screen"));
    buildUi();
    buildMenus();
    wireAggregator();
    RebuildDeviceList();
}

TMultiScreenForm::~TMultiScreenForm()
{
    // Empties the group so each member device goes through removeFromGroup and reclaimEvents
    // before the page goes away.
    ClearSoftEdgeGroup();
}

// --- building --------------------------------------------------------------------------------

void TMultiScreenForm::buildUi()
{
    m_layout = new QGridLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl_SE"));
    m_tabs->addTab(buildLayoutTab(), QStringLiteral("Screen Configuration"));
    m_tabs->addTab(buildCoveringTab(), QStringLiteral("Covering"));
    m_tabs->addTab(buildBlackTab(), QStringLiteral("Black"));
    m_tabs->addTab(buildCurvesTab(), QStringLiteral("SE Curves"));
    auto *gamma = new QWidget(m_tabs);
    gamma->setObjectName(QStringLiteral("TabSheet_Gamma"));
    // The Gamma sheet is added but hidden; addTab returns its index, which setTabVisible uses.
    m_tabs->setTabVisible(m_tabs->addTab(gamma, QStringLiteral("Gamma")), false);
    m_layout->addWidget(m_tabs, 0, 0);
    m_layout->addWidget(buildSideTabs(), 0, 1);

    m_grid = new WallGrid(m_wall, this);
    // Every change of the grid's selection re-derives the soft-edge group from the selected cells.
    connect(m_grid, &WallGrid::selectionChanged, this, &TMultiScreenForm::syncGroup);

    // Covers the whole page while no mixer is active.
    m_errorPanel = new QLabel(QStringLiteral("No Connection"), this);
    m_errorPanel->setObjectName(QStringLiteral("ErrorPanel"));
    m_errorPanel->setAlignment(Qt::AlignCenter);
    m_errorPanel->setAutoFillBackground(true);
    QFont font = m_errorPanel->font();
    font.setPointSize(18);
    m_errorPanel->setFont(font);
    // Spans three rows and three columns, covering the tabs, side tabs and both grid placements
    // that placeGrid uses.
    m_layout->addWidget(m_errorPanel, 0, 0, 3, 3);
    placeGrid();
}

QWidget *TMultiScreenForm::buildLayoutTab()
{
    auto *tab = new QWidget(m_tabs);
    tab->setObjectName(QStringLiteral("TabSheet_ScreenConfiguration"));
    auto *row = new QHBoxLayout(tab);
    m_horizontal = toggle(QStringLiteral("Horizontal"), QStringLiteral("SBScreenTypeH"), tab);
    m_vertical = toggle(QStringLiteral("Vertical"), QStringLiteral("SBScreenTypeV"), tab);
    auto *orientations = new QButtonGroup(tab);
    // The button ids are the WallModel orientation values, so the chosen id goes straight to
    // SetOrientation and then to every device through WriteLayout.
    orientations->addButton(m_horizontal, WallModel::Horizontal);
    orientations->addButton(m_vertical, WallModel::Vertical);
    onOperatorChoice(orientations, this, [this](int o) {
        SetOrientation(o);
        WriteLayout();
    });
    auto *merge = new QPushButton(QStringLiteral("Merge"), tab);
    merge->setObjectName(QStringLiteral("BMerge"));
    connect(merge, &QPushButton::clicked, this, &TMultiScreenForm::BMergeClick);
    auto *split = new QPushButton(QStringLiteral("Split"), tab);
    split->setObjectName(QStringLiteral("BSplit"));
    connect(split, &QPushButton::clicked, this, &TMultiScreenForm::BSplitClick);
    for (QWidget *w : {static_cast<QWidget *>(m_horizontal), static_cast<QWidget *>(m_vertical),
                       static_cast<QWidget *>(merge), static_cast<QWidget *>(split)})
        row->addWidget(w);
    row->addStretch();
    return tab;
}

// The covering width goes out at the end of a scroll only: every step would send a new blend
// width to the whole wall while the operator is still dragging.
QWidget *TMultiScreenForm::buildCoveringTab()
{
    auto *tab = new QWidget(m_tabs);
    tab->setObjectName(QStringLiteral("TabSheet_Covering"));
    auto *row = new QHBoxLayout(tab);
    m_coveringLabel = new QLabel(QStringLiteral("Covering Size"), tab);
    m_coveringLabel->setObjectName(QStringLiteral("LCovering"));
    m_covering = new QScrollBar(Qt::Horizontal, tab);
    m_covering->setObjectName(QStringLiteral("SBCovering"));
    // The bar holds positions 0..255 and the read-only box shows twice the position, e.g. position
    // 40 shows 80.
    m_covering->setRange(0, 255);
    m_covering->setMinimumWidth(200);
    m_coveringBox = new QLineEdit(QStringLiteral("0"), tab);
    m_coveringBox->setObjectName(QStringLiteral("ECovering"));
    m_coveringBox->setReadOnly(true);
    m_coveringBox->setMaximumWidth(52);
    m_coveringLabel->setBuddy(m_covering);
    row->addWidget(m_coveringLabel);
    row->addWidget(m_covering, 1);
    row->addWidget(m_coveringBox);
    // valueChanged fires on every drag step. Only clicks and keys write here; a drag writes once
    // on sliderReleased.
    connect(m_covering, &QScrollBar::valueChanged, this, [this](int position) {
        m_coveringBox->setText(QString::number(2 * position));
        if (!m_covering->isSliderDown()) // a click or a key is a whole scroll
            m_multi.write(EDGSIZ, quint32(position));
    });
    connect(m_covering, &QScrollBar::sliderReleased, this,
            [this] { m_multi.write(EDGSIZ, quint32(m_covering->value())); });
    // Device reports are ignored while the handle is held so they cannot pull it away from the
    // operator. Values above 255 show as 255 (box 510), and the blocker keeps this redraw from
    // writing back.
    bind(EDGSIZ, [this] {
        if (m_covering->isSliderDown())
            return;
        const QSignalBlocker block(m_covering);
        m_covering->setValue(int(qMin<quint32>(m_multi.value(EDGSIZ), 255)));
        m_coveringBox->setText(QString::number(2 * m_covering->value()));
    });
    return tab;
}

QWidget *TMultiScreenForm::buildBlackTab()
{
    auto *tab = new QWidget(m_tabs);
    tab->setObjectName(QStringLiteral("TabSheet_Black"));
    auto *column = new QVBoxLayout(tab);

    auto *area = new QGroupBox(QStringLiteral("Black Area"), tab);
    auto *areaRows = new QVBoxLayout(area);
    m_blackStart = new RegisterSlider(QStringLiteral("Right"), 255, area);
    m_blackStart->bar()->setObjectName(QStringLiteral("SBBZStart"));
    m_blackStart->label()->setObjectName(QStringLiteral("LBZStart"));
    m_blackStart->onWrite = [this](quint32 position) { m_multi.write(EDGSBLK, position); };
    bind(EDGSBLK, [this] { m_blackStart->showValue(m_multi.value(EDGSBLK)); });
    // The end bar runs the other way: its left end is the widest black area.
    m_blackEnd = new RegisterSlider(QStringLiteral("Left"), 255, area);
    m_blackEnd->bar()->setObjectName(QStringLiteral("SBBZEnd"));
    m_blackEnd->label()->setObjectName(QStringLiteral("LBZEnd"));
    // The bar position and the shown number are mirrored. Position 55 shows 200, typing 200 gives
    // position 55, and onWrite sends 255 − 55 = 200. So EDGEBLK always equals the number shown.
    m_blackEnd->displayText = [](quint32 position) {
        return QString::number(255 - qMin(position, 255u));
    };
    m_blackEnd->parseText = [](const QString &text) -> std::optional<quint32> {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < 0 || value > 255)
            return std::nullopt;
        return quint32(255 - value);
    };
    m_blackEnd->onWrite = [this](quint32 position) {
        m_multi.write(EDGEBLK, 255 - qMin(position, 255u));
    };
    // Starts at position 255, which shows 0 until the first EDGEBLK report arrives.
    m_blackEnd->showValue(255);
    // Register 200 becomes position 55, which displays "200" again; values above 255 clamp to
    // position 0.
    bind(EDGEBLK, [this] { m_blackEnd->showValue(255 - qMin(m_multi.value(EDGEBLK), 255u)); });
    areaRows->addWidget(m_blackStart);
    areaRows->addWidget(m_blackEnd);

    auto *level = new QGroupBox(QStringLiteral("Black Level"), tab);
    auto *levelRows = new QVBoxLayout(level);
    // Red, green, blue order fixes the m_blackLevel indices 0..2 that showSame relies on.
    static constexpr struct
    {
        const char *caption;
        const char *name;
        Register reg;
    } Levels[] = {
        {"Red", "SBBRed", EDGBLKR}, {"Green", "SBBGreen", EDGBLKG}, {"Blue", "SBBBlue", EDGBLKB}};
    for (size_t i = 0; i < std::size(Levels); ++i) {
        // Black levels run 0..31; the label is named "LB" plus the caption, e.g. "LBRed".
        auto *s = new RegisterSlider(QLatin1String(Levels[i].caption), 31, level);
        s->bar()->setObjectName(QLatin1String(Levels[i].name));
        s->label()->setObjectName(QLatin1String("LB") + QLatin1String(Levels[i].caption));
        // Copied into a local so both lambdas capture the register value rather than the loop
        // index.
        const Register reg = Levels[i].reg;
        s->onWrite = [this, reg](quint32 value) { writeBlackLevel(reg, value); };
        bind(reg, [this, s, reg] { s->showValue(m_multi.value(reg)); });
        m_blackLevel[i] = s;
        levelRows->addWidget(s);
    }
    m_blackLink = new QCheckBox(QStringLiteral("Link"), level);
    m_blackLink->setObjectName(QStringLiteral("CBBlackLvlLink"));
    levelRows->addWidget(m_blackLink);

    column->addWidget(area);
    column->addWidget(level);
    column->addStretch();
    return tab;
}

void TMultiScreenForm::writeBlackLevel(Register reg, quint32 value)
{
    // Unlinked, only the moved slider's register is written. Linked, that register goes first and
    // the other two get the same value, e.g. green 12 also writes red 12 and blue 12.
    if (!m_blackLink->isChecked()) {
        m_multi.write(reg, value);
        return;
    }
    m_multi.write(reg, value);
    for (Register other : {EDGBLKR, EDGBLKG, EDGBLKB}) {
        if (other != reg)
            m_multi.write(other, value);
    }
}

QWidget *TMultiScreenForm::buildSideTabs()
{
    m_sideTabs = new QTabWidget(this);
    m_sideTabs->setObjectName(QStringLiteral("PageControl_SE_Option"));

    auto *controls = new QWidget(m_sideTabs);
    controls->setObjectName(QStringLiteral("TabSheet_Controls"));
    auto *column = new QVBoxLayout(controls);
    m_black = toggle(QStringLiteral("Black"), QStringLiteral("SBBlack"), controls);
    // The bool is ignored: SBBlackClick acts on device state, and showInputs then redraws the
    // buttons from the reported values, undoing the click's own check mark.
    onOperatorToggle(m_black, this, [this](bool) {
        SBBlackClick();
        showInputs();
    });
    m_enableSE = toggle(QStringLiteral("Enable Softedge"), QStringLiteral("SBEnableSE"), controls);
    onOperatorToggle(m_enableSE, this, [this](bool) {
        // Flips bit 0 of the group's EDGVAL, e.g. 1 becomes 0 and 2 becomes 3, whatever the
        // button's new checked state is.
        m_multi.write(EDGVAL, m_multi.value(EDGVAL) ^ 1u);
        showToggles(); // the button shows what the mixers report
    });
    m_extend = toggle(QStringLiteral("Extend"), QStringLiteral("SBEnableCut"), controls);
    onOperatorToggle(m_extend, this, [this](bool) {
        // The extension is kept per input: select the input on screen first.
        if (m_multi.value(PCHAN) != m_multi.value(ICHM))
            m_multi.write(PCHAN, m_multi.value(ICHM));
        // Flips bit 0 of PEDGC for the channel just selected in PCHAN.
        m_multi.write(PEDGC, m_multi.value(PEDGC) ^ 1u);
        showToggles();
    });
    m_patternGroup = new QGroupBox(QStringLiteral("Test Pattern :"), controls);
    m_patternGroup->setObjectName(QStringLiteral("RGTestPattern"));
    auto *patternRows = new QVBoxLayout(m_patternGroup);
    m_patterns = new QButtonGroup(m_patternGroup);
    for (int i = 0; i < PatternCount; ++i) {
        auto *item = new QRadioButton(QLatin1String(PatternNames[i]), m_patternGroup);
        item->setObjectName(QStringLiteral("TestPattern_%1").arg(i));
        m_patterns->addButton(item, i);
        patternRows->addWidget(item);
    }
    onOperatorChoice(m_patterns, this, [this](int index) {
        m_multi.write(OPATM, quint32(index));
        showPattern();
    });
    for (QWidget *w : {static_cast<QWidget *>(m_black), static_cast<QWidget *>(m_enableSE),
                       static_cast<QWidget *>(m_extend), static_cast<QWidget *>(m_patternGroup)})
        column->addWidget(w);
    column->addStretch();
    m_sideTabs->addTab(controls, QStringLiteral("Controls"));

    auto *inputs = new QWidget(m_sideTabs);
    inputs->setObjectName(QStringLiteral("TabSheet_Inputs"));
    auto *inputRows = new QVBoxLayout(inputs);
    for (int n = 1; n <= InputCount; ++n) {
        QPushButton *b =
            toggle(QStringLiteral("Input %1").arg(n), QStringLiteral("BSEInput%1").arg(n), inputs);
        // The input number 1..InputCount is kept on the button as its "Tag" property; m_inputs
        // holds input n at index n − 1.
        b->setProperty("Tag", n);
        onOperatorToggle(b, this, [this, n](bool) {
            inputClick(n);
            showInputs();
        });
        m_inputs[size_t(n - 1)] = b;
        inputRows->addWidget(b);
    }
    inputRows->addStretch();
    m_sideTabs->addTab(inputs, QStringLiteral("Inputs"));
    // Captions are refreshed only when the Inputs sheet (index 1) becomes current, and only if
    // InputName has been set.
    connect(m_sideTabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 1 || !InputName)
            return;
        for (int n = 1; n <= InputCount; ++n)
            m_inputs[size_t(n - 1)]->setText(LabelPrompt::caption(InputName(n)));
    });
    m_sideTabs->setCurrentIndex(0);
    return m_sideTabs;
}

void TMultiScreenForm::buildMenus()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("SoftEdgeMenu"));
    m_filesMenu = m_menuBar->addMenu(QStringLiteral("Files"));
    m_filesMenu->setObjectName(QStringLiteral("Files"));
    QAction *load = m_filesMenu->addAction(QStringLiteral("Load SE Curves"));
    load->setObjectName(QStringLiteral("LoadSECurves"));
    connect(load, &QAction::triggered, this, &TMultiScreenForm::LoadSECurves);
    QAction *save = m_filesMenu->addAction(QStringLiteral("Save SE Curves"));
    save->setObjectName(QStringLiteral("SaveSECurves"));
    connect(save, &QAction::triggered, this, &TMultiScreenForm::SaveSECurves);
    m_filesMenu->addSeparator();
    // The page lives inside the main window, which has its own way out.
    m_filesMenu->addAction(QStringLiteral("Exit"))->setObjectName(QStringLiteral("Exit"));
    // Putting the menu bar on the layout keeps it above every grid cell, including the error
    // panel.
    m_layout->setMenuBar(m_menuBar);
}

QList<QMenu *> TMultiScreenForm::menus() const
{
    // Only the Files menu is handed out, for a host window to show.
    return {m_filesMenu};
}

// The group's events drive the controls; its state events go to the configuration page,
// which drops a mixer that lost its link from the lists.
void TMultiScreenForm::wireAggregator()
{
    for (Register reg : {TAKE, ICHM, PCHAN, OPATM, EDGSIZ, PEDGC, EDGVAL, LUTCTRL, LUTDATA, EDGBLKR,
                         EDGBLKG, EDGBLKB, EDGSBLK, EDGEBLK}) {
        // Each listed register's change runs every view bound to it through m_views, e.g. an ICHM
        // report redraws both inputs and toggles.
        m_multi.onChange(reg).take(this, [this, reg](QObject *, int) { m_views.dispatch(reg); });
    }
    // These seven registers are the ones showSame marks, so any of their same events redraws all
    // the marks.
    for (Register reg : {OPATM, EDGSIZ, EDGBLKR, EDGBLKG, EDGBLKB, EDGSBLK, EDGEBLK})
        m_multi.onSame(reg).take(this, [this](QObject *, int) { showSame(); });
    // Tags outside 1..SlotCount are ignored, so only real slots are refreshed on the configuration
    // page.
    auto refresh = [this](QObject *, int tag) {
        if (tag >= 1 && tag <= SlotCount)
            m_config.RefreshDevice(tag);
    };
    m_multi.OnReady.take(this, refresh);
    m_multi.OnConnected.take(this, refresh);
    m_multi.onChange(VERI).take(this, refresh);

    bind(EDGVAL, [this] { showToggles(); });
    bind(PEDGC, [this] { showToggles(); });
    bind(PCHAN, [this] { showToggles(); });
    bind(OPATM, [this] { showPattern(); });
    bind(TAKE, [this] { showInputs(); });
    bind(ICHM, [this] {
        showInputs();
        showToggles();
    });
    bind(LUTCTRL, [this] { lutReported(); });
    bind(LUTDATA, [this] { lutReported(); });
}

// --- the device list and the layout ----------------------------------------------------------

void TMultiScreenForm::RebuildDeviceList()
{
    // A slot joins the wall only if it has a device, is active and is of Rivo type. Its screen
    // address comes from the device's EDGADR.
    m_wall.clear();
    for (int slot = 1; slot <= SlotCount; ++slot) {
        TRivo_d *d = m_config.RivoDevice(slot);
        if (d && m_config.IsDeviceActive(slot) &&
            m_config.DeviceType(slot) == TForm_Configuration::Rivo)
            m_wall.append(slot, int(d->value(EDGADR)), m_config.DeviceName(slot));
    }
    // With no mixers, the error panel covers the page and the orientation falls back to
    // horizontal.
    if (m_wall.isEmpty()) {
        m_errorPanel->show();
        m_errorPanel->raise();
        SetOrientation(WallModel::Horizontal);
    } else {
        const int first = m_wall.at(0).slot;
        // The wall's orientation is read from the first screen's device: EDGTYPE 0 means
        // horizontal, any other value vertical.
        SetOrientation(m_config.RivoDevice(first)->value(EDGTYPE) == 0 ? WallModel::Horizontal
                                                                       : WallModel::Vertical);
        m_wall.rebuildGroups();
        m_errorPanel->hide();
    }
    m_grid->reshape();
    // The grid is reshaped before syncGroup so the selection it reports matches the new screens.
    syncGroup();
}

void TMultiScreenForm::SetOrientation(int orientation)
{
    m_wall.setOrientation(orientation);
    // Reads the orientation back from the model so the buttons and labels show what the model
    // kept, not just the argument.
    const bool vertical = m_wall.orientation() == WallModel::Vertical;
    setDown(m_horizontal, !vertical);
    setDown(m_vertical, vertical);
    m_blackStart->label()->setText(vertical ? QStringLiteral("Top") : QStringLiteral("Right"));
    m_blackEnd->label()->setText(vertical ? QStringLiteral("Bottom") : QStringLiteral("Left"));
    placeGrid();
}

// A horizontal wall is a wide strip under the tabs, a vertical one a column at the right.
void TMultiScreenForm::placeGrid()
{
    // The grid is removed and re-added: vertical at row 0, column 2, spanning two rows; horizontal
    // at row 1, spanning columns 0 and 1.
    m_layout->removeWidget(m_grid);
    if (m_wall.orientation() == WallModel::Vertical)
        m_layout->addWidget(m_grid, 0, 2, 2, 1);
    else
        m_layout->addWidget(m_grid, 1, 0, 1, 2);
    m_grid->reshape();
    // Re-adding the grid could put it above the error panel, so the panel is raised again while
    // shown.
    if (m_errorPanel->isVisible())
        m_errorPanel->raise();
}

void TMultiScreenForm::WriteLayout()
{
    // The layout goes to each screen's own device, not through m_multi, so every screen gets it
    // whether or not it is selected.
    for (const WallModel::Screen &s : m_wall.screens()) {
        TRivo_d *d = m_config.RivoDevice(s.slot);
        d->write(EDGTYPE, quint32(m_wall.orientation()));
        d->write(EDGADR, quint32(s.address));
    }
}

void TMultiScreenForm::BMergeClick()
{
    // Merge needs a selected range; Split without one leaves the wall unchanged but still rewrites
    // the layout and repaints.
    if (!m_grid->hasSelection())
        return;
    m_wall.merge(m_grid->selectionFirst(), m_grid->selectionLast());
    WriteLayout();
    m_grid->update();
}

void TMultiScreenForm::BSplitClick()
{
    if (m_grid->hasSelection())
        m_wall.split(m_grid->selectionFirst(), m_grid->selectionLast());
    WriteLayout();
    m_grid->update();
}

// --- the soft-edge group ---------------------------------------------------------------------

void TMultiScreenForm::SetActive(bool active)
{
    // Repeated calls with the same state do nothing, so an already active group is not rebuilt.
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        syncGroup();
    else
        ClearSoftEdgeGroup();
}

// The group is exactly the selected screens' mixers while the page is shown.
void TMultiScreenForm::syncGroup()
{
    // The group is frozen while inactive or while a curve transfer is sending, so the transfer's
    // targets cannot change under it.
    if (!m_active || sending())
        return;
    QList<TRivo_d *> wanted;
    for (int cell = 0; cell < m_wall.count(); ++cell) {
        if (m_grid->isSelected(cell))
            wanted << m_config.RivoDevice(m_wall.at(cell).slot);
    }
    // Walks from the end so removing a device does not shift the positions still to be visited.
    for (int position = m_multi.count() - 1; position >= 0; --position) {
        TRivo_d *d = m_multi.device(position);
        if (!wanted.contains(d))
            removeFromGroup(d);
    }
    for (TRivo_d *d : std::as_const(wanted))
        addToGroup(d);
}

void TMultiScreenForm::addToGroup(TRivo_d *device)
{
    // Mixers do not join while a sequence plays, and a tag already in the group is never added
    // twice.
    if ((IsPlaying && IsPlaying()) || m_multi.IndexOfTag(device->Tag()) >= 0)
        return;
    m_multi.AddDevice(device);
    // The editor follows the group's first mixer, which can change as devices join.
    m_display = m_multi.tagAt(0);
    m_multi.RefreshSame();
    m_multi.write(LUTCTRL, 10); // the mixers report the curve bank they use
    groupChanged();
}

void TMultiScreenForm::removeFromGroup(TRivo_d *device)
{
    if (m_multi.IndexOfTag(device->Tag()) < 0)
        return;
    m_multi.RemoveDevice(device);
    m_config.reclaimEvents(device->Tag());
    // Clamped to at least 0, the value meaning no mixer.
    m_display = qMax(m_multi.tagAt(0), 0);
    m_multi.RefreshSame();
    groupChanged();
}

void TMultiScreenForm::ClearSoftEdgeGroup()
{
    m_active = false;
    if (sending())
        m_transfer->cancel(); // a transfer never outlives the group it was sent to
    // Removes from the end until empty, so each device gets its reclaimEvents call.
    while (!m_multi.isEmpty())
        removeFromGroup(m_multi.device(m_multi.count() - 1));
    m_display = 0;
    // Called even when the group was already empty, so the controls are redrawn against an empty
    // group.
    groupChanged();
}

void TMultiScreenForm::groupChanged()
{
    showToggles();
    showPattern();
    showInputs();
    showSame();
    showCurves();
}

// "Black": every screen of the group cuts to black, taking where its main input is not black
// already (or, when the group shows black, where it is).
void TMultiScreenForm::SBBlackClick()
{
    // First pass: effects are cleared, and any mixer showing an input with a non-black preview
    // gets black (0) as its preview.
    for (int i = 0; i < m_multi.count(); ++i) {
        TRivo_d *d = m_multi.device(i);
        if (d->value(EFFECT) != 0)
            d->write(EFFECT, 0);
        if (d->value(ICHM) != 0 && d->value(ICHP) != 0)
            d->write(ICHNP, 0);
    }
    // Second pass: with group ICHM 3, only mixers showing an input take, which cuts them to the
    // black preview. With group ICHM 0, only mixers already black take, which brings in their
    // preview.
    const bool groupShowsInput = m_multi.value(ICHM) != 0;
    for (int i = 0; i < m_multi.count(); ++i) {
        TRivo_d *d = m_multi.device(i);
        if ((d->value(ICHM) != 0) == groupShowsInput)
            d->write(TAKE, 1);
    }
}

void TMultiScreenForm::inputClick(int input)
{
    // For each mixer, the preview is set only if the input is neither on main nor on preview, and
    // the take is skipped if it is already on main. For example, input 2 with main 1 and preview 3
    // writes preview 2 and then TAKE; with main 2 nothing is written.
    const auto n = quint32(input);
    for (int i = 0; i < m_multi.count(); ++i) {
        TRivo_d *d = m_multi.device(i);
        if (d->value(EFFECT) != 0)
            d->write(EFFECT, 0);
        if (n != d->value(ICHM) && n != d->value(ICHP))
            d->write(ICHNP, n);
        if (n != d->value(ICHM))
            d->write(TAKE, 1);
    }
}

// --- views -----------------------------------------------------------------------------------

void TMultiScreenForm::showToggles()
{
    setDown(m_enableSE, m_multi.value(EDGVAL) != 0);
    const quint32 pchan = m_multi.value(PCHAN);
    // PEDGC belongs to the channel in PCHAN, so Extend is redrawn only when PCHAN is 0 or matches
    // the input on main.
    if (pchan == 0 || pchan == m_multi.value(ICHM))
        setDown(m_extend, m_multi.value(PEDGC) != 0);
}

void TMultiScreenForm::showInputs()
{
    if (m_multi.value(TAKE) != 0)
        return; // a transition is running: the buttons show where it ends
    const quint32 main = m_multi.value(ICHM);
    setDown(m_black, main == 0);
    for (int n = 1; n <= InputCount; ++n)
        setDown(m_inputs[size_t(n - 1)], main == quint32(n));
}

void TMultiScreenForm::showPattern()
{
    const quint32 pattern = m_multi.value(OPATM);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is off while
    // redrawing. An OPATM value outside 0..7 then leaves every radio unchecked.
    m_patterns->setExclusive(false);
    for (int i = 0; i < PatternCount; ++i)
        setDown(m_patterns->button(i), pattern == quint32(i));
    m_patterns->setExclusive(true);
}

void TMultiScreenForm::showSame()
{
    // Each control is marked with whether the group's mixers agree on its register.
    markSame(m_patternGroup, m_multi.same(OPATM));
    markSame(m_coveringLabel, m_multi.same(EDGSIZ));
    m_blackStart->setSame(m_multi.same(EDGSBLK));
    m_blackEnd->setSame(m_multi.same(EDGEBLK));
    m_blackLevel[0]->setSame(m_multi.same(EDGBLKR));
    m_blackLevel[1]->setSame(m_multi.same(EDGBLKG));
    m_blackLevel[2]->setSame(m_multi.same(EDGBLKB));
}

// The mixers report their curve bank in use after LUTCTRL 10.
void TMultiScreenForm::lutReported()
{
    // Bit 0 of LUTDATA gives the bank, e.g. LUTDATA 3 means bank 1. It is read only after the
    // LUTCTRL 10 request and not during a transfer.
    if (!sending() && m_multi.value(LUTCTRL) == 10)
        m_bank = int(m_multi.value(LUTDATA) & 1);
}
