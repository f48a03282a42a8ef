/*
 * Builds the mixer panel's "Settings" dialog, which has ten tabs, one of them hidden. It puts an
 * output 2 group on the OUTPUT tab and an output 2 transition row on the Transition tab, and
 * takeMixerTabs() moves the mixer panel's own tab pages into these tabs and back. Each control
 * writes its register through the panel's TMultiRivo and redraws from the callbacks it registers
 * with the panel's bind(). Captions built from input and output names are refreshed through the
 * panel's m_labelViews hooks. Redraws driven by register values select combo items and radios
 * under QSignalBlocker, so drawing does not write back. m_pages holds one layout per tab in
 * TabCaptions' order, and every tab index used here refers to it.
 */
#include "panels/rivo/TForm_Settings_Matrix.h"

#include "panels/rivo/RivoLogoTabs.h"
#include "panels/rivo/RivoPanelTexts.h"
#include "panels/rivo/TRivo_main.h"
#include "show/formats/OutputFormats.h"
#include "ui/controls/RegisterSlider.h"
#include "ui/controls/OperatorToggle.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Rivo;
namespace F = OutputFormats;
namespace T = RivoPanelTexts;

namespace {

// Uses the view's explicit length, so the text need not end in a null.
QString latin(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Selects index without emitting the combo's signals; an index outside 0 .. count-1 clears the
// selection instead (for example, 5 on a 3-item combo shows -1).
void selectItem(QComboBox *combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// The dialog's tabs, in order.
constexpr const char *TabCaptions[] = {
    "INPUT",
    "OUTPUT",
    "IMAGE: Output 1",
    "IMAGE: Output 2",
    "Logo && Frame: Output 1",
    "Logo && Frame: Output 2",
    "Transition",
    "Optional video output",
    "Optional video output 2",
    "Audio",
};
// The "Optional video output 2" tab is still built and receives its moved page like the others,
// but its tab stays hidden.
constexpr int HiddenTab = 8;

// Which of the mixer panel's tabs moves into which tab of the dialog. The input and output
// status go with the input settings.
struct TabMove
{
    // Compared exactly with the mixer tab's text, including the "&&" escape.
    const char *mixerCaption;
    // Index into TabCaptions and m_pages.
    int tab;
};
// Input and Status both go to tab 0; pages sharing a tab are stacked in this table's order, so
// Input's page comes above Status's.
constexpr TabMove TabMoves[] = {
    {"Input", 0},
    {"Output", 1},
    {"Image main", 2},
    {"Image preview", 3},
    {"Logo && Frame main", 4},
    {"Logo && Frame preview", 5},
    {"Transition", 6},
    {"Optional video output Main", 7},
    {"Optional video output Preview", 8},
    {"Audio", 9},
    {"Status", 0},
};

} // namespace

TForm_Settings_Matrix::TForm_Settings_Matrix(TRivo_main &panel) : QDialog(&panel), m_panel(panel)
{
    setObjectName(QStringLiteral("Form_Settings_Matrix"));
    setWindowTitle(QStringLiteral("Settings"));
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl_matrix"));
    // page() adds one tab and one layout per call, so a layout's index in m_pages equals its tab's
    // index.
    for (const char *caption : TabCaptions)
        page(QLatin1String(caption));
    m_tabs->setTabVisible(HiddenTab, false);
    layout->addWidget(m_tabs);

    // Tabs 2 and 3 are the two IMAGE tabs; each gets a hidden seamless-mode notice, named
    // Panel_seamless_1 or _2 from image - 1.
    for (int image : {2, 3}) {
        auto *notice =
            new QLabel(QStringLiteral("Not available for the referenced input (SEAMLESS mode)"),
                       m_tabs->widget(image));
        notice->setObjectName(QStringLiteral("Panel_seamless_%1").arg(image - 1));
        notice->hide();
        m_pages[size_t(image)]->addWidget(notice);
    }
    m_pages[1]->addWidget(buildOutput());
    m_pages[6]->addWidget(buildTransition());
    // The stretch goes last; takeMixerTabs inserts moved pages from position 0, so they land above
    // the notices, the groups and the stretch.
    for (QVBoxLayout *p : m_pages)
        p->addStretch();
}

QWidget *TForm_Settings_Matrix::page(const QString &caption)
{
    auto *widget = new QWidget;
    m_pages.push_back(new QVBoxLayout(widget));
    m_tabs->addTab(widget, caption);
    return widget;
}

// Always opens on the first tab, and brings an already shown dialog to the front.
void TForm_Settings_Matrix::open()
{
    m_tabs->setCurrentIndex(0);
    show();
    raise();
    activateWindow();
}

// --- OUTPUT: output 2 ---------------------------------------------------------------------------

QWidget *TForm_Settings_Matrix::buildOutput()
{
    auto *group = new QGroupBox(QStringLiteral("Output 2"));
    group->setObjectName(QStringLiteral("GroupBox_output2_matrix"));
    auto *grid = new QGridLayout(group);

    auto *referenceLabel = new QLabel(QStringLiteral("Output 2 Rate:"), group);
    referenceLabel->setObjectName(QStringLiteral("Label_REFREQP"));
    m_reference = new QComboBox(group);
    m_reference->setObjectName(QStringLiteral("ComboBox_REFREQP"));
    // Item 0 is the internal rate and items 1 .. InputCount are the inputs, so the activated item
    // index is written to REFREQP unchanged; the label hook sets the captions.
    for (int n = 0; n <= TRivo_main::InputCount; ++n)
        m_reference->addItem(QString());
    connect(m_reference, &QComboBox::activated, this,
            [this](int item) { m_panel.m_multi.write(REFREQP, quint32(item)); });
    m_referenceStatus = new QLabel(group);
    m_referenceStatus->setObjectName(QStringLiteral("Label_REFSTAP"));
    grid->addWidget(referenceLabel, 0, 0);
    grid->addWidget(m_reference, 0, 1);
    grid->addWidget(m_referenceStatus, 0, 2, 1, 2);
    m_panel.markSameOn(referenceLabel, {REFREQP});
    m_panel.bind(REFREQP, [this] {
        // Clamps to 1000 before converting to int; selectItem shows any value past the last item
        // as no selection.
        selectItem(m_reference, int(qMin<quint32>(m_panel.m_multi.value(REFREQP), 1000)));
        drawReferenceStatus();
    });
    // The status line also depends on the reference actually used and on its family.
    for (Register reg : {REFSTAP, REFFAMP})
        m_panel.bind(reg, [this] { drawReferenceStatus(); });
    m_panel.m_labelViews.push_back([this] {
        m_reference->setItemText(0, QStringLiteral("Internal Rate"));
        for (int n = 1; n <= TRivo_main::InputCount; ++n)
            m_reference->setItemText(n, m_panel.inputName(n) + QStringLiteral(" Rate"));
        drawReferenceStatus();
    });

    auto *formatLabel = new QLabel(QStringLiteral("Output 2 format:"), group);
    formatLabel->setObjectName(QStringLiteral("Label_OFMTP"));
    m_format = new DropDownCombo(group);
    m_format->setObjectName(QStringLiteral("ComboBox_OFMTP"));
    for (auto caption : F::FormatCaptions)
        m_format->addItem(latin(caption));
    m_rate = new DropDownCombo(group);
    m_rate->setObjectName(QStringLiteral("ComboBox_OFMTP_rate"));
    for (auto rate : F::RateNames)
        m_rate->addItem(latin(rate));
    m_shortcut = new DropDownCombo(group);
    m_shortcut->setObjectName(QStringLiteral("ComboBox_OFMTP_rate_shortcut"));
    // Captions and rate marks are rebuilt just before each list opens, so they follow the current
    // format.
    m_format->beforePopup = [this] { prepareFormatList(); };
    m_rate->beforePopup = [this] { prepareRateList(); };
    m_shortcut->beforePopup = [this] { prepareRateList(); };
    connect(m_format, &QComboBox::activated, this, &TForm_Settings_Matrix::chooseFormat);
    connect(m_rate, &QComboBox::activated, this, &TForm_Settings_Matrix::chooseRate);
    connect(m_shortcut, &QComboBox::activated, this, &TForm_Settings_Matrix::chooseShortcut);
    grid->addWidget(formatLabel, 1, 0);
    grid->addWidget(m_format, 1, 1);
    grid->addWidget(m_rate, 1, 2);
    grid->addWidget(m_shortcut, 1, 3);

    auto *frequencyLabel = new QLabel(QStringLiteral("Frame freq:"), group);
    frequencyLabel->setObjectName(QStringLiteral("Label_frame_freq_P"));
    m_frameFrequency = new QLabel(group);
    m_frameFrequency->setObjectName(QStringLiteral("Label_frame_freq_value_P"));
    grid->addWidget(frequencyLabel, 2, 0);
    grid->addWidget(m_frameFrequency, 2, 1);
    m_panel.markSameOn(formatLabel, {OFMTP});
    m_panel.markSameOn(frequencyLabel, {OFMTP});
    m_panel.bind(OFMTP, [this] { drawFormat(); });

    grid->addWidget(m_panel.radioGroup(QStringLiteral("Output 2:"), OSCREENP,
                                       {QStringLiteral("4/3"), QStringLiteral("16/9")}, {}),
                    3, 0, 1, 4);
    drawFormat();
    return group;
}

// Combines the chosen format with the rate list's current rate (0 when none is selected) into one
// OFMTP code, then redraws from the value the panel holds.
void TForm_Settings_Matrix::chooseFormat(int format)
{
    if (format < 0 || format >= F::FormatCount)
        return;
    selectItem(m_format, format);
    m_panel.m_multi.write(OFMTP, quint32(F::codeFor(format, qMax(0, m_rate->currentIndex()))));
    drawFormat();
}

void TForm_Settings_Matrix::chooseRate(int rate)
{
    if (rate < 0 || rate >= F::RateCount)
        return;
    selectItem(m_rate, rate);
    m_panel.m_multi.write(OFMTP, quint32(F::codeFor(qMax(0, m_format->currentIndex()), rate)));
    drawFormat();
}

// Shortcut items carry their rate index as item data, so shortcut item 0 may stand for rate 3, for
// example.
void TForm_Settings_Matrix::chooseShortcut(int item)
{
    if (item >= 0 && item < m_shortcut->count())
        chooseRate(m_shortcut->itemData(item).toInt());
}

void TForm_Settings_Matrix::prepareFormatList()
{
    for (int f = 0; f < F::FormatCount; ++f)
        m_format->setItemText(f, latin(F::FormatCaptions[size_t(f)]));
}

// Every rate keeps its row in m_rate and gets a warning icon when hasRate is false for the current
// format (format 0 when none is selected). The shortcut list is rebuilt with only the offered
// rates, and it selects the current rate's entry only when that rate is offered.
void TForm_Settings_Matrix::prepareRateList()
{
    const int format = qMax(0, m_format->currentIndex());
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    const int current = m_rate->currentIndex();
    const QSignalBlocker block(m_shortcut);
    m_shortcut->clear();
    for (int r = 0; r < F::RateCount; ++r) {
        const bool offered = F::hasRate(format, r);
        m_rate->setItemText(r, F::rateCaption(format, r));
        m_rate->setItemIcon(r, offered ? QIcon() : warning);
        if (offered) {
            m_shortcut->addItem(latin(F::RateNames[size_t(r)]), r);
            if (r == current)
                m_shortcut->setCurrentIndex(m_shortcut->count() - 1);
        }
    }
}

// The lists show the mixers' format; the rate list's marks and the shortcut follow it.
void TForm_Settings_Matrix::drawFormat()
{
    // A value that pairOf can't map clears both lists and the frame frequency.
    const auto pair = F::pairOf(m_panel.m_multi.value(OFMTP));
    selectItem(m_format, pair ? pair->format : -1);
    selectItem(m_rate, pair ? pair->rate : -1);
    m_frameFrequency->setText(pair ? latin(F::RateNames[size_t(pair->rate)]) : QString());
    prepareRateList();
}

// When the used reference equals the requested one, shows its name with the family name from
// REFFAMP; otherwise it reports no signal for the requested one. Value 0 names the internal
// reference, 1 .. InputCount name inputs, and higher values give an empty name. For example,
// request 2 with used 0 shows the no-signal text with input 2's name.
void TForm_Settings_Matrix::drawReferenceStatus()
{
    const TMultiRivo &multi = m_panel.m_multi;
    const quint32 request = multi.value(REFREQP);
    const quint32 used = multi.value(REFSTAP);
    auto name = [this](quint32 n) {
        return n == 0                                 ? QStringLiteral("Internal ref.")
               : n <= quint32(TRivo_main::InputCount) ? m_panel.inputName(int(n))
                                                      : QString();
    };
    m_referenceStatus->setText(
        used == request ? name(used) + QStringLiteral("  ") + T::familyName(multi.value(REFFAMP))
                        : QStringLiteral("No signal or uncompatible  in ") + name(request));
}

// --- Transition: output 2 ---------------------------------------------------------------------

QWidget *TForm_Settings_Matrix::buildTransition()
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);

    // Frame fades in tenths of a second, 0.5 s to 5 s.
    auto *fade = new RegisterSlider(QStringLiteral("Frame fade"), 50, box, Qt::Vertical);
    fade->setObjectName(QStringLiteral("ScrollBar_LFRAMEDUR_matrix"));
    // On the tenths scale, 5 is the 0.5 s floor, and a page step of 10 moves by one second.
    fade->bar()->setMinimum(5);
    fade->bar()->setPageStep(10);
    fade->displayText = RivoLogos::frameFadeText;
    fade->parseText = RivoLogos::parseFrameFade;
    fade->onWrite = [this](quint32 value) { m_panel.m_multi.write(LFRAMEDUR, value); };
    fade->onRejected = [this] {
        m_panel.m_multi.write(LFRAMEDUR, m_panel.m_multi.value(LFRAMEDUR));
    };
    // Starts at 10, which is 1 s, until the LFRAMEDUR binding shows the mixer's value.
    fade->showValue(10);
    m_panel.bind(LFRAMEDUR, [this, fade] { fade->showValue(m_panel.m_multi.value(LFRAMEDUR)); });
    m_panel.markSameOn(fade->label(), {LFRAMEDUR});
    row->addWidget(fade);

    auto *colours = new QVBoxLayout;
    // Two buttons, one per output, captioned with each output's name; both paint from the same BCF
    // registers and both run chooseFadeColour.
    for (int output = 1; output <= 2; ++output) {
        auto *colour = new QPushButton(box);
        colour->setObjectName(QStringLiteral("Label_fade_color_%1").arg(output));
        colour->setToolTip(QStringLiteral("Click to choose fade color"));
        colour->setFlat(true);
        colour->setAutoFillBackground(true);
        connect(colour, &QPushButton::clicked, &m_panel, &TRivo_main::chooseFadeColour);
        m_panel.m_labelViews.push_back(
            [this, colour, output] { colour->setText(LabelPrompt::caption(m_panel.outputName(output))); });
        auto draw = [this, colour] {
            auto c = [this](Register reg) {
                // Clamps each channel to 255, the largest value QColor accepts.
                return int(qMin<quint32>(m_panel.m_multi.value(reg), 255));
            };
            QPalette p = colour->palette();
            p.setColor(QPalette::Button, QColor(c(BCFRED), c(BCFGREEN), c(BCFBLUE)));
            colour->setPalette(p);
        };
        // Repaints whenever any of the three channels changes, and paints once now.
        for (Register reg : {BCFRED, BCFGREEN, BCFBLUE})
            m_panel.bind(reg, draw);
        draw();
        colours->addWidget(colour);
    }
    colours->addStretch();
    row->addLayout(colours);

    // The entries run the mixer panel's "Transition output 2" commands; the frame entries take
    // the captions those commands carry (frame names, empty slots, the model's frames).
    auto *group = new QGroupBox(QStringLiteral("Transition"), box);
    group->setObjectName(QStringLiteral("RadioGroup_LFADEP_matrix"));
    auto *column = new QVBoxLayout(group);
    m_transitions = new QButtonGroup(group);
    // Each Transitions entry becomes a radio whose button id is its code, so LFADEP's value
    // selects that radio directly.
    for (size_t i = 0; i < T::Transitions.size(); ++i) {
        const auto &kind = T::Transitions[i];
        const QString caption = kind.frame ? QStringLiteral("Fade frame %1 ...").arg(kind.frame)
                                : kind.code == 3 ? QStringLiteral("Clean cut ...")
                                                 : QStringLiteral("Fade color ...");
        auto *radio = new QRadioButton(caption, group);
        radio->setObjectName(QStringLiteral("Radio_LFADEP_%1").arg(i));
        m_transitions->addButton(radio, kind.code);
        column->addWidget(radio);
        QAction *command = m_panel.action(QStringLiteral("Transition2_%1").arg(i));
        // Without a matching panel action, the radio is still listed but has no command to run.
        if (!command)
            continue;
        onOperatorToggle(radio, command, [command](bool) { command->trigger(); });
        if (kind.frame) {
            // Frame radios also copy the action's visibility and enabled state each time the
            // action changes.
            auto follow = [radio, command] {
                radio->setText(command->text());
                radio->setVisible(command->isVisible());
                radio->setEnabled(command->isEnabled());
            };
            connect(command, &QAction::changed, radio, follow);
        }
    }
    // Exclusivity is lifted so that all buttons can end unchecked when the code matches no entry,
    // then it is restored.
    m_panel.bind(LFADEP, [this] {
        const int code = int(qMin<quint32>(m_panel.m_multi.value(LFADEP), 1000));
        m_transitions->setExclusive(false);
        for (QAbstractButton *b : m_transitions->buttons()) {
            const QSignalBlocker block(b);
            b->setChecked(m_transitions->id(b) == code);
        }
        m_transitions->setExclusive(true);
    });
    row->addWidget(group, 1);
    return box;
}

// --- the mixer panel's tabs -------------------------------------------------------------------

void TForm_Settings_Matrix::takeMixerTabs(bool in)
{
    // true moves the mixer's tabs listed in TabMoves into this dialog and false puts them back; a
    // call that matches holdsMixerTabs() does nothing.
    QTabWidget *mixer = m_panel.m_tabs;
    if (in == holdsMixerTabs())
        return;
    if (in) {
        // Counts the pages inserted so far per dialog tab, so moved pages stack from the top in
        // TabMoves order.
        std::vector<int> placed(m_pages.size(), 0);
        for (const TabMove &move : TabMoves) {
            const QString caption = QLatin1String(move.mixerCaption);
            int index = -1;
            // When several tabs share a caption, the last one wins; a caption that is not found is
            // skipped.
            for (int i = 0; i < mixer->count(); ++i) {
                if (mixer->tabText(i) == caption)
                    index = i;
            }
            if (index < 0)
                continue;
            QWidget *content = mixer->widget(index);
            // Records the index the tab had at removal time, after earlier removals had already
            // shifted the tabs.
            m_moved.push_back({content, caption, index});
            mixer->removeTab(index);
            m_pages[size_t(move.tab)]->insertWidget(placed[size_t(move.tab)]++, content);
            // A page that was not the mixer's current tab is hidden by the tab widget, so it is
            // shown explicitly in its plain layout.
            content->show();
        }
        return;
    }
    // Back in the reverse order: each one returns to the position it was taken from.
    for (auto it = m_moved.rbegin(); it != m_moved.rend(); ++it)
        mixer->insertTab(it->index, it->widget, it->caption);
    // Emptied so that holdsMixerTabs() and the next move start from no moved pages.
    m_moved.clear();
}
