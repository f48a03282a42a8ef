/*
 * Builds every control of the effect editor and wires each one to its handler. Most scroll bars
 * come from tables of EffectBarSpec, each giving an object name, caption, minimum, effect field
 * and notification. addBar turns each spec into a caption, a bar, a value label and, for sizes, a
 * 1:1 button. It keeps the Bar records in m_bars, which loadBars walks and barChanged writes back
 * through. The constructor runs build before FormLayout, which then chooses the panels shown and
 * moves the first window between the Pip group and the PIP Preview page.
 */
#include "TEditEffectFormParts.h"

#include "TEffectAnimForm.h"

#include "ui/DialogButtons.h"
#include "ui/controls/OperatorToggle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>

// Building the editor's controls from the tables of the fields they drive.

using Notify = TEditEffectForm::Notify;
using namespace EffectEditor;

namespace {

// The window of a PIP, which is also the "PIP Preview" window of a Double PIP.
const EffectBarSpec FirstWindow[] = {
    {"SBHpos", "H Pos :", 0, TEffect::PipHpos, Notify::EFFHPO},
    {"SBVpos", "V Pos :", 0, TEffect::PipVpos, Notify::EFFVPO},
    {"SBHsize", "H Size :", 30, TEffect::PipHSize, Notify::EFFHSIZ, "SB1pour1H"},
    {"SBVSize", "V Size :", 30, TEffect::PipSize, Notify::EFFSIZ, "SB1pour1V"},
    {"SBMHpos", "Mask H Pos :", 0, TEffect::PipHmp, Notify::EFFHMP},
    {"SBMVpos", "Mask V Pos :", 0, TEffect::PipVmp, Notify::EFFVMP},
    {"SBMHsize", "Mask H Size :", 0, TEffect::PipHms, Notify::EFFHMS},
    {"SBMVsize", "Mask V Size :", 0, TEffect::PipVms, Notify::EFFVMS},
};

// The "PIP Main" window of a Double PIP.
const EffectBarSpec SecondWindow[] = {
    {"SBHPos2", "H Pos :", 0, TEffect::ParamK, Notify::EFFPK},
    {"SBVPos2", "V Pos :", 0, TEffect::ParamL, Notify::EFFPL},
    {"SBHSize2", "H Size :", 30, TEffect::ParamM, Notify::EFFPM, "SB1pour1H2"},
    {"SBVSize2", "V Size :", 30, TEffect::ParamN, Notify::EFFPN, "SB1pour1V2"},
    {"SBMHPos2", "Mask H Pos :", 0, TEffect::ParamO, Notify::EFFPO},
    {"SBMVPos2", "Mask V Pos :", 0, TEffect::ParamP, Notify::EFFPP},
    {"SBMHSize2", "Mask H Size :", 0, TEffect::ParamQ, Notify::EFFPQ},
    {"SBMVSize2", "Mask V Size :", 0, TEffect::ParamR, Notify::EFFPR},
};

// A shadow title keeps its position, size and intensity in three of the PIP fields.
const EffectBarSpec ShadowBars[] = {
    {"SBShadowVPOS", "V Pos :", 0, TEffect::PipVpos, Notify::EFFVPO},
    {"SBShadowVSize", "V Size :", 30, TEffect::PipSize, Notify::EFFSIZ},
    {"SBShadowIntensity", "Intensity :", 0, TEffect::PipHmp, Notify::EFFHMP},
};

// The border parameters; what they mean depends on the border option.
const EffectBarSpec BorderBars[] = {
    {"SBEFFPI", nullptr, 0, TEffect::ParamI, Notify::EFFPI},
    {"SBEFFPJ", nullptr, 0, TEffect::ParamJ, Notify::EFFPJ},
    {"SBEFFPS", nullptr, 0, TEffect::ParamS, Notify::EFFPS},
};
// Page step of the three border bars; the other spec bars keep the scroll bar's own page step.
constexpr int BorderStep = 10;
// Joined with newlines into the Duna panel's read-only text, so each entry is one displayed line
// and each empty entry is a blank line between paragraphs.
const char *const DunaWarning[] = {
    "Fade and Title effects are only available on ",
    "Duna Zan devices.",
    "",
    "Fade and Title effects are effective only in ",
    "seamless switching mode.",
    "",
    "Fade effect is effective only by switching TO ",
    "or FROM seamless input (input 1 or 8)",
    "",
    "Title effect is effective only by switching TO ",
    "seamless input (input 1 or 8)",
    "",
    "Title effect is always hold.",
    "",
    "If the device is not able to switch with a Fade ",
    "effect, it will switch with a Cut effect.",
    "",
    "If the device is not able to display the Title ",
    "input it will withdraw the effect.",
};
} // namespace

// --- building ---------------------------------------------------------------------------------

void TEditEffectForm::build()
{
    // All five panels exist at once; FormLayout shows only those the effect's family and kind
    // need, and sets the dialog's fixed width to match.
    m_panelEffect = buildEffectPanel();
    m_panelPip = buildPipPanel();
    m_panelDoublePip = buildDoublePipPanel();
    m_panelShadow = buildShadowPanel();
    m_panelDuna = buildDunaPanel();

    auto *panels = new QHBoxLayout;
    // The effect panel keeps its fixed width (stretch 0) while the kind panels share any extra
    // width; all are top-aligned, so panels of different heights line up at the top.
    for (QWidget *panel : {m_panelEffect, m_panelPip, m_panelDoublePip, m_panelShadow, m_panelDuna})
        panels->addWidget(panel, panel == m_panelEffect ? 0 : 1, Qt::AlignTop);
    // Takes the leftover width when only narrow panels are visible.
    panels->addStretch();

    m_sbDisplay = new QPushButton(QStringLiteral("Display"), this);
    m_sbDisplay->setObjectName(QStringLiteral("SBDysplay"));
    m_sbDisplay->setCheckable(true);
    // Enter then goes to the dialog's default button instead of toggling Display.
    m_sbDisplay->setAutoDefault(false);
    // The toggle state is ignored: SBDysplayClick flips m_display itself, and FormLayout sets the
    // button back to m_display.
    onOperatorToggle(m_sbDisplay, this, [this](bool) { SBDysplayClick(); });
    m_sbTake = new QPushButton(QStringLiteral("Take"), this);
    m_sbTake->setObjectName(QStringLiteral("SBTake"));
    m_sbTake->setCheckable(true);
    m_sbTake->setAutoDefault(false);
    // SBTakeClick records the request and sets the button back to the devices' TAKE, so the button
    // changes only when the owner reports the new TAKE through setTAKE.
    onOperatorToggle(m_sbTake, this, [this](bool) { SBTakeClick(); });

    // Display and Take are inserted at the left of the OK/Cancel row, in that order.
    QHBoxLayout *buttons =
        okCancelRow(this, &TEditEffectForm::BOkClick, &TEditEffectForm::BCancelClick);
    buttons->insertWidget(0, m_sbDisplay);
    buttons->insertWidget(1, m_sbTake);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panels, 1);
    layout->addLayout(buttons);
}

QWidget *TEditEffectForm::buildEffectPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelEffect"));
    panel->setFixedWidth(EffectPanelWidth);
    auto *form = new QVBoxLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);

    // Reparents the control into a row beside a buddy label; this is why the combos below are
    // created without a parent.
    auto labelled = [panel](const QString &text, QWidget *control) {
        auto *row = new QWidget(panel);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(text, row);
        label->setBuddy(control);
        h->addWidget(label);
        control->setParent(row);
        h->addWidget(control, 1);
        return row;
    };

    m_cbDeviceType = new QComboBox;
    m_cbDeviceType->setObjectName(QStringLiteral("CBDeviceType"));
    m_cbDeviceType->addItems({QStringLiteral("Rivo"), QStringLiteral("Duna")});
    form->addWidget(labelled(QStringLiteral("Device :"), m_cbDeviceType));
    // FormLayout fills and selects this combo and the kind and preview combos under signal
    // blockers, so only the operator's choices reach the handlers.
    connect(m_cbDeviceType, &QComboBox::currentIndexChanged, this,
            &TEditEffectForm::CBDeviceTypeChange);

    m_cbSeqType = new QComboBox;
    m_cbSeqType->setObjectName(QStringLiteral("CBSeqType"));
    form->addWidget(labelled(QStringLiteral("Effect :"), m_cbSeqType));
    // CBSeqTypeChange reads the selection through comboKind, where an empty selection counts as
    // Cut.
    connect(m_cbSeqType, &QComboBox::currentIndexChanged, this, &TEditEffectForm::CBSeqTypeChange);

    m_cbHolding = new QCheckBox(QStringLiteral("Holding"), panel);
    m_cbHolding->setObjectName(QStringLiteral("CBHolding"));
    form->addWidget(m_cbHolding);
    onOperatorToggle(m_cbHolding, this, [this](bool) { CBHoldingClick(); });

    m_durationRow = new QWidget(panel);
    auto *duration = new QHBoxLayout(m_durationRow);
    duration->setContentsMargins(0, 0, 0, 0);
    auto *durationCaption = new QLabel(QStringLiteral("Duration :"), m_durationRow);
    m_sbDuration = new QScrollBar(Qt::Horizontal, m_durationRow);
    m_sbDuration->setObjectName(QStringLiteral("SBDuration"));
    m_sbDuration->setAccessibleName(QStringLiteral("Duration"));
    // While Holding is checked, FormShow parks the bar at DurationMin, and SBDurationChange then
    // updates only the time label without touching the effect's duration.
    m_sbDuration->setRange(DurationMin, DurationMax);
    m_sbDuration->setPageStep(10);
    // Shows the text for the bar's starting value until FormShow runs SBDurationChange.
    m_lTime = new QLabel(durationText(DurationMin), m_durationRow);
    m_lTime->setObjectName(QStringLiteral("LTime"));
    m_lTime->setMinimumWidth(44);
    duration->addWidget(durationCaption);
    duration->addWidget(m_sbDuration, 1);
    duration->addWidget(m_lTime);
    form->addWidget(m_durationRow);
    connect(m_sbDuration, &QScrollBar::valueChanged, this, &TEditEffectForm::SBDurationChange);

    m_cbPreview = new QComboBox;
    m_cbPreview->setObjectName(QStringLiteral("CBPreview"));
    m_previewRow = labelled(QStringLiteral("Preview :"), m_cbPreview);
    form->addWidget(m_previewRow);
    // An empty name list leaves index −1, which CBPreviewChange ignores; otherwise a Duna index is
    // stored plus one, so Duna entry 0 is input 1.
    connect(m_cbPreview, &QComboBox::currentIndexChanged, this, &TEditEffectForm::CBPreviewChange);

    m_spanRow = new QWidget(panel);
    auto *span = new QHBoxLayout(m_spanRow);
    span->setContentsMargins(0, 0, 0, 0);
    auto *spanCaption = new QLabel(QStringLiteral("Extended on"), m_spanRow);
    m_seExtend = new QSpinBox(m_spanRow);
    m_seExtend->setObjectName(QStringLiteral("SEExtend"));
    // The spin bounds what can be typed: a span is 1..16 screens.
    m_seExtend->setRange(1, SlotCount);
    spanCaption->setBuddy(m_seExtend);
    span->addWidget(spanCaption);
    span->addWidget(m_seExtend);
    span->addWidget(new QLabel(QStringLiteral("Screens"), m_spanRow));
    span->addStretch();
    form->addWidget(m_spanRow);
    // SEExtendChange stores 16 × (screens − 1) as the effect address, so 3 screens give 32;
    // FormShow maps the address back with address / 16 + 1.
    connect(m_seExtend, &QSpinBox::valueChanged, this, &TEditEffectForm::SEExtendChange);

    m_bEffectAnim = new QPushButton(QStringLiteral("Effect Animation"), panel);
    m_bEffectAnim->setObjectName(QStringLiteral("BEffectAnim"));
    m_bEffectAnim->setAutoDefault(false);
    form->addWidget(m_bEffectAnim);
    // The button toggles the animation form: it closes the form if visible and shows it otherwise.
    connect(m_bEffectAnim, &QPushButton::clicked, this, &TEditEffectForm::BEffectAnimClick);
    form->addStretch();
    return panel;
}

// Object names come from the spec name with its first two characters dropped: "SBHpos" gives
// caption "LCHpos" and value label "LHpos". The bar runs from spec.minimum to Maximum, so a size
// bar can go no lower than 30.
TEditEffectForm::Bar &TEditEffectForm::addBar(const EffectBarSpec &spec, QWidget *parent,
                                              QGridLayout *grid, int row)
{
    auto b = std::make_unique<Bar>();
    b->spec = &spec;
    const QString name = QLatin1String(spec.name);
    b->caption = new QLabel(spec.caption ? QLatin1String(spec.caption) : QString(), parent);
    b->caption->setObjectName(QLatin1String("LC") + name.mid(2));
    b->bar = new QScrollBar(Qt::Horizontal, parent);
    b->bar->setObjectName(name);
    b->bar->setRange(spec.minimum, Maximum);
    b->bar->setMinimumWidth(120);
    b->caption->setBuddy(b->bar);
    if (spec.caption)
        b->bar->setAccessibleName(QLatin1String(spec.caption).chopped(2));
    b->value = new QLabel(parent);
    b->value->setObjectName(QLatin1Char('L') + name.mid(2));
    b->value->setMinimumWidth(28);
    grid->addWidget(b->caption, row, 0);
    grid->addWidget(b->bar, row, 1);
    grid->addWidget(b->value, row, 2);
    // The Bar lives on the heap behind a unique_ptr, so this reference stays valid in the lambdas
    // when m_bars grows and moves its pointers.
    Bar &ref = *b;
    // This fires on every value change, including programmatic ones; loadBars and oneToOneClicked
    // block the bar while they set it.
    connect(b->bar, &QScrollBar::valueChanged, this, [this, &ref] { barChanged(ref); });
    // Only the size specs name a 1:1 button. Pressing it stores 0 in the field, and loadBars shows
    // it pressed for any value of 0 or less, since the bar itself cannot show such values.
    if (spec.oneToOne) {
        b->oneToOne = new QPushButton(QStringLiteral("1:1"), parent);
        b->oneToOne->setObjectName(QLatin1String(spec.oneToOne));
        b->oneToOne->setCheckable(true);
        b->oneToOne->setAutoDefault(false);
        // Each spec that names a 1:1 button also has a caption, which is used here as the base of
        // the button's accessible name.
        b->oneToOne->setAccessibleName(QLatin1String(spec.caption).chopped(2) +
                                       QLatin1String(" 1:1"));
        grid->addWidget(b->oneToOne, row, 3);
        onOperatorToggle(b->oneToOne, this, [this, &ref](bool down) { oneToOneClicked(ref, down); });
    }
    // m_bars keeps build order, which is the order loadBars refreshes them in.
    m_bars.push_back(std::move(b));
    return ref;
}

QWidget *TEditEffectForm::buildPipPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelPip"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto *pip = new QGroupBox(QStringLiteral("Pip"), panel);
    m_pipGroupLayout = new QVBoxLayout(pip);
    // This widget starts in the Pip group; for a Double PIP, FormLayout moves it to the top of the
    // PIP Preview page.
    m_firstWindow = new QWidget(pip);
    m_firstWindow->setObjectName(QStringLiteral("FirstWindow"));
    auto *grid = new QGridLayout(m_firstWindow);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (const EffectBarSpec &spec : FirstWindow)
        addBar(spec, m_firstWindow, grid, row++);
    m_pipGroupLayout->addWidget(m_firstWindow);
    column->addWidget(pip);

    m_borderGroup = new QGroupBox(QStringLiteral("Border"), panel);
    m_borderGroup->setObjectName(QStringLiteral("GBBorder"));
    auto *border = new QGridLayout(m_borderGroup);
    static const char *const RadioNames[] = {"RBOptionNo", "RBOptionShadow", "RBOptionSmooth",
                                             "RBOptionEdge"};
    static const char *const RadioCaptions[] = {"Without", "Shadow", "Smooth", "Edge"};
    auto *radios = new QHBoxLayout;
    // Each radio's index is passed as the border option it stands for (0..3: Without, Shadow,
    // Smooth, Edge). The four share m_borderGroup as parent, so they exclude one another.
    for (int i = 0; i < 4; ++i) {
        m_rbOption[i] = new QRadioButton(QLatin1String(RadioCaptions[i]), m_borderGroup);
        m_rbOption[i]->setObjectName(QLatin1String(RadioNames[i]));
        radios->addWidget(m_rbOption[i]);
        onOperatorToggle(m_rbOption[i], this, [this, i](bool) { optionRadioClicked(i); });
    }
    border->addLayout(radios, 0, 0, 1, 4);
    m_cbSmooth = new QCheckBox(QStringLiteral("Smooth"), m_borderGroup);
    m_cbSmooth->setObjectName(QStringLiteral("CBSmooth"));
    border->addWidget(m_cbSmooth, 1, 0, 1, 4);
    onOperatorToggle(m_cbSmooth, this, [this](bool) { CBSmoothClick(); });
    // Keeps the spec table and m_borderBars the same size.
    static_assert(std::size(BorderBars) == BorderBarCount);
    for (int i = 0; i < BorderBarCount; ++i) {
        // Rows 2 to 4 sit below the radio row (0) and the Smooth box (row 1).
        m_borderBars[i] = &addBar(BorderBars[i], m_borderGroup, border, 2 + i);
        m_borderBars[i]->bar->setPageStep(BorderStep);
    }
    column->addWidget(m_borderGroup);
    return panel;
}

QWidget *TEditEffectForm::buildShadowPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelShadow"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *group = new QGroupBox(QStringLiteral("Shadow"), panel);
    auto *grid = new QGridLayout(group);
    int row = 0;
    // These bars drive the same three fields as the first window's V Pos, V Size and Mask H Pos
    // bars; loadBars after a kind change brings both sets of bars up to date.
    for (const EffectBarSpec &spec : ShadowBars)
        addBar(spec, group, grid, row++);
    column->addWidget(group);
    return panel;
}

QWidget *TEditEffectForm::buildDoublePipPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelDoublePIP"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    m_pages = new QTabWidget(panel);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    auto *mainPage = new QWidget(m_pages);
    auto *grid = new QGridLayout(mainPage);
    int row = 0;
    for (const EffectBarSpec &spec : SecondWindow)
        addBar(spec, mainPage, grid, row++);
    // Stays empty until FormLayout moves the first window onto it.
    auto *previewPage = new QWidget(m_pages);
    m_previewPageLayout = new QVBoxLayout(previewPage);
    m_pages->addTab(mainPage, QStringLiteral("PIP Main"));
    m_pages->addTab(previewPage, QStringLiteral("PIP Preview"));
    column->addWidget(m_pages);

    // Builds two radios in their own group box, so each pair excludes only its own partner, and
    // writes their pointers into out[0] and out[1].
    auto radioGroup = [panel](const char *name, const QString &title, const QString &first,
                              const QString &second, QRadioButton **out) {
        auto *group = new QGroupBox(title, panel);
        group->setObjectName(QLatin1String(name));
        auto *h = new QHBoxLayout(group);
        out[0] = new QRadioButton(first, group);
        out[1] = new QRadioButton(second, group);
        h->addWidget(out[0]);
        h->addWidget(out[1]);
        return group;
    };
    auto *settings = new QHBoxLayout;
    settings->addWidget(radioGroup("RGBackGround", QStringLiteral("Background"),
                                   QStringLiteral("Frame 1"), QStringLiteral("Frame 2"),
                                   m_rbFrame));
    settings->addWidget(radioGroup("RGInLay", QStringLiteral("Inlay"), QStringLiteral("On"),
                                   QStringLiteral("Off"), m_rbInLay));
    column->addLayout(settings);
    for (int i = 0; i < 2; ++i)
        onOperatorToggle(m_rbFrame[i], this, [this, i](bool) { RGBackGroundClick(i); });
    // On sets the DoublePipInlay option and Off sets Without; RGInLayClick emits OPTION only when
    // the option changes.
    onOperatorToggle(m_rbInLay[0], this, [this](bool) { RGInLayClick(true); });
    onOperatorToggle(m_rbInLay[1], this, [this](bool) { RGInLayClick(false); });

    m_cbDetach = new QCheckBox(QStringLiteral("Detach PIP Preview"), panel);
    m_cbDetach->setObjectName(QStringLiteral("CBDetachPIPPreview"));
    column->addWidget(m_cbDetach);
    // The checkbox only sets the effect's detach flag, and CBSeqTypeChange clears that flag for
    // any kind other than Double PIP.
    onOperatorToggle(m_cbDetach, this, [this](bool) { CBDetachPIPPreviewClick(); });

    auto *opacity = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("PIP Preview Opacity (DVX) :"), panel);
    m_sbPipPrevTrans = new QScrollBar(Qt::Horizontal, panel);
    m_sbPipPrevTrans->setObjectName(QStringLiteral("SBPipPrevTrans"));
    // The bar shows opacity, but ParamJ stores Maximum − position, so the far right stores 0 and
    // the far left stores Maximum.
    m_sbPipPrevTrans->setRange(0, Maximum);
    m_sbPipPrevTrans->setAccessibleName(QStringLiteral("PIP Preview Opacity"));
    caption->setBuddy(m_sbPipPrevTrans);
    m_lPipPrevTrans = new QLabel(panel);
    m_lPipPrevTrans->setObjectName(QStringLiteral("LPipPrevTrans"));
    m_lPipPrevTrans->setMinimumWidth(28);
    opacity->addWidget(caption);
    opacity->addWidget(m_sbPipPrevTrans, 1);
    opacity->addWidget(m_lPipPrevTrans);
    column->addLayout(opacity);
    connect(m_sbPipPrevTrans, &QScrollBar::valueChanged, this,
            &TEditEffectForm::SBPipPrevTransChange);
    return panel;
}

QWidget *TEditEffectForm::buildDunaPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelDuna"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *group = new QGroupBox(QStringLiteral("Warning"), panel);
    auto *inner = new QVBoxLayout(group);
    auto *memo = new QPlainTextEdit(group);
    memo->setObjectName(QStringLiteral("MemoWarning"));
    memo->setFrameShape(QFrame::NoFrame);
    memo->setReadOnly(true);
    QStringList lines;
    for (const char *line : DunaWarning)
        lines << QLatin1String(line);
    // The warning is one plain text in a read-only, frameless editor, so the operator can scroll
    // and select it but not change it.
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    inner->addWidget(memo);
    column->addWidget(group);
    return panel;
}
