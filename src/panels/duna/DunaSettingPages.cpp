/*
 * Builds the Input, Output, Image, Audio and Voice-over setting pages and ties each control to a
 * device register through DunaPanelContext. Operator actions write through m_context.multi() or
 * writeChannel. Values reach the controls only through callbacks given to m_context.bind, which
 * redraw from the context's values. Drawing goes through selectItem and setChecked, which block
 * signals, so drawing a value does not raise the signals that write. Label and layout changes from
 * the context redo captions and visibility. Most redraw helpers first check that their widgets
 * exist, so they do nothing until the matching build method has run.
 */
#include "panels/duna/DunaSettingPages.h"

#include "panels/duna/DunaPanelContext.h"
#include "panels/duna/DunaPanelTexts.h"
#include "ui/Prompts.h"
#include "ui/controls/RegisterSlider.h"
#include "ui/controls/OperatorToggle.h"
#include "ui/LabelPrompt.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace Duna;
namespace T = DunaPanelTexts;

namespace {

// Table texts are Latin-1 views without a terminator, so the length is passed explicitly.
QString latin(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Keeps table order, so a combo filled from it has item index equal to table index. The input page
// writes that index as the register value: "HDTV", at index 8, writes PRGBI 8.
template <size_t N>
QStringList captions(const std::array<std::string_view, N> &table)
{
    QStringList list;
    for (std::string_view text : table)
        list << latin(text);
    return list;
}

// Used only to build object names, such as "Slider_" followed by this name.
QString registerName(Register reg)
{
    return QLatin1String(Registers[reg].name);
}

// Selects an item without raising the operator's signals; a reported value with no item
// leaves the list without a selection.
void selectItem(QComboBox *combo, qint64 index)
{
    const QSignalBlocker block(combo);
    // For example, a list of 7 standards given a value of 9 ends with index -1 and shows no item.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? int(index) : -1);
}

void setChecked(QAbstractButton *button, bool checked)
{
    const QSignalBlocker block(button);
    // Blocking toggled means a check box connected to a write does not send the value it is only
    // being shown.
    button->setChecked(checked);
}

// Any whole number the operator types, as the device takes it (negative numbers as their
// two's complement); nothing for other text.
std::optional<qint64> typedNumber(const QString &text)
{
    bool ok = false;
    // For example, "-1" passes and later becomes 4294967295 as a quint32, while "4294967296" or
    // "12a" give nothing.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < qint64(std::numeric_limits<qint32>::min()) ||
        value > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return value;
}

} // namespace

// Only stores the context. No widget exists until a build method runs, which is why the helpers
// test their widgets first.
DunaSettingPages::DunaSettingPages(DunaPanelContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{}

DunaSettingPages::~DunaSettingPages() = default;

int DunaSettingPages::inputsShown() const
{
    const auto layout = m_context.layout();
    // Without a layout, all Inputs rows are shown. A layout's count is clamped to 0..Inputs, so a
    // negative count hides every row.
    return layout ? qBound(0, layout->inputs, Inputs) : Inputs;
}

// --- shared builders ----------------------------------------------------------------------------

RegisterSlider *DunaSettingPages::slider(const QString &caption, Register reg, int maximum,
                                         int offset)
{
    auto *control = new RegisterSlider(caption, maximum);
    control->setEnterOnLeave(true);
    control->setObjectName(QStringLiteral("Slider_") + registerName(reg));
    // With an offset, the box shows value minus offset: maximum 255 and offset 128 give a shown
    // range of -128..127.
    if (offset)
        control->setDisplayRange(-offset, maximum - offset);
    // (255 + 1) / 2 is 128, which shows as 0 with offset 128. Likewise, (31 + 1) / 2 is 16, which
    // shows as 0 for the phase.
    control->showValue(quint32(maximum + 1) / 2); // the middle until a device reports
    // The slider keeps no value of its own beyond what it shows; each change goes straight to the
    // register through the multi-device object.
    control->onWrite = [this, reg](quint32 value) { m_context.multi().write(reg, value); };
    // Rejected input writes the held value of the register again, so the devices and the box
    // agree.
    control->onRejected = [this, reg] {
        m_context.multi().write(reg, m_context.multi().value(reg));
    };
    // Each value bound to the register is shown through showValue from the held value.
    m_context.bind(reg, [this, control, reg] { control->showValue(m_context.multi().value(reg)); });
    m_context.markSame(control->label(), {reg});
    return control;
}

// A slider whose box takes whatever number is typed, without a range check; other text is
// refused and the current value written again.
RegisterSlider *DunaSettingPages::typedSlider(const QString &caption, Register reg, int maximum)
{
    // No offset, so typed sliders show the raw register value.
    RegisterSlider *control = slider(caption, reg, maximum, 0);
    // Replaces the slider's parsing. The cast keeps the low 32 bits, so "-1" writes 4294967295,
    // and a number above maximum is written as typed.
    control->parseText = [](const QString &text) -> std::optional<quint32> {
        if (const auto value = typedNumber(text))
            return quint32(*value);
        return std::nullopt;
    };
    return control;
}

QGroupBox *DunaSettingPages::radioGroup(const QString &title, Register reg,
                                        const QStringList &items)
{
    auto *group = new QGroupBox(title);
    group->setObjectName(QStringLiteral("RadioGroup_") + registerName(reg));
    auto *layout = new QVBoxLayout(group);
    auto *buttons = new QButtonGroup(group);
    // A button's id is its item index, which is also the value it writes: the second item writes
    // 1.
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], group);
        radio->setObjectName(QStringLiteral("Radio_%1_%2").arg(registerName(reg)).arg(i));
        buttons->addButton(radio, i);
        layout->addWidget(radio);
        onOperatorToggle(radio, this, [this, reg, i](bool) { m_context.multi().write(reg, quint32(i)); });
    }
    layout->addStretch();
    m_context.bind(reg, [this, buttons, reg] {
        const quint32 value = m_context.multi().value(reg);
        // An unknown value checks no item, which an exclusive group cannot show.
        buttons->setExclusive(value < quint32(buttons->buttons().size()));
        for (QAbstractButton *b : buttons->buttons())
            setChecked(b, quint32(buttons->id(b)) == value);
        // Exclusivity comes back so that clicks still switch between items. A group left with
        // nothing checked stays that way until an item is clicked.
        buttons->setExclusive(true);
    });
    m_context.markSame(group, {reg});
    return group;
}

// Item index and register value are the same both ways: activated writes the row number, and a
// value selects the row at that number.
QComboBox *DunaSettingPages::listControl(Register reg, const QStringList &items)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QStringLiteral("ComboBox_") + registerName(reg));
    combo->addItems(items);
    // No item looks chosen until a value is bound.
    combo->setCurrentIndex(-1);
    // activated fires only on the operator's choice, not on setCurrentIndex, so showing a value
    // does not write it again.
    connect(combo, &QComboBox::activated, this,
            [this, reg](int item) { m_context.multi().write(reg, quint32(item)); });
    m_context.bind(reg, [this, combo, reg] { selectItem(combo, m_context.multi().value(reg)); });
    m_context.markSame(combo, {reg});
    return combo;
}

QCheckBox *DunaSettingPages::toggle(const QString &caption, Register reg)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QStringLiteral("CheckBox_") + registerName(reg));
    // toggled also fires on programmatic changes, which is why the bound redraw goes through
    // setChecked with signals blocked.
    connect(box, &QCheckBox::toggled, this,
            [this, reg](bool on) { m_context.multi().write(reg, on ? 1 : 0); });
    // isOn decides the tick, so the box shows the register as on or off rather than its number.
    m_context.bind(reg, [this, box, reg] { setChecked(box, m_context.multi().isOn(reg)); });
    m_context.markSame(box, {reg});
    return box;
}

// A button that sets a command register to 1, after the operator confirms when it asks.
QPushButton *DunaSettingPages::commandButton(const QString &caption, Register reg,
                                             const QString &question)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(QStringLiteral("Button_") + registerName(reg));
    connect(button, &QPushButton::clicked, this, [this, button, reg, question] {
        // An empty question skips the prompt. Declining the prompt writes nothing.
        if (!question.isEmpty() && !Prompts::instance().question(button->window(), question,
                                                                   Prompts::Erases::Yes))
            return;
        m_context.multi().write(reg, 1);
    });
    // No bind is made, so the button never shows a register's state.
    return button;
}

// --- Input page
// -----------------------------------------------------------------------------------

QWidget *DunaSettingPages::buildInputPage()
{
    // Each spec gives a column's caption, its register and its kind of cell. The loop builds one
    // column per spec and one cell per input in it.
    enum class Cell { Check, List, Load };
    struct ColumnSpec
    {
        const char *caption;
        Register reg;
        Cell cell;
    };
    static constexpr ColumnSpec Columns[] = {
        {"Used", PENA, Cell::Check},         {"Signal Type", PRGBI, Cell::List},
        {"Standard", PISTD, Cell::List},     {"VCR", PPROC, Cell::Check},
        {"H. sync load", PLOAD, Cell::Load},
    };
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Column 0 is left for the input numbers added after the loop.
    int column = 1;
    for (const ColumnSpec &spec : Columns) {
        auto *caption = new QLabel(QLatin1String(spec.caption), page);
        caption->setObjectName(QStringLiteral("Label_") + registerName(spec.reg));
        grid->addWidget(caption, 0, column);
        for (int input = 1; input <= Inputs; ++input) {
            // m_inputs counts from 0 while inputs count from 1.
            InputRow &row = m_inputs[size_t(input - 1)];
            const Register reg = spec.reg;
            QWidget *cell = nullptr;
            if (spec.cell == Cell::Check) {
                auto *box = new QCheckBox(page);
                connect(box, &QCheckBox::toggled, this, [this, input, reg](bool on) {
                    m_context.writeChannel(input, reg, on ? 1 : 0);
                });
                // Only PENA and PPROC are Check cells, so any other check box is the VCR one.
                if (reg == PENA) {
                    row.used = box;
                } else {
                    box->setAccessibleName(QStringLiteral("VCR %1").arg(input));
                    row.vcr = box;
                }
                cell = box;
            } else if (spec.cell == Cell::List) {
                auto *combo = new QComboBox(page);
                // Items come in table order, so the chosen item index is the code written to the
                // channel.
                combo->addItems(reg == PRGBI ? captions(T::SignalTypeNames)
                                             : captions(T::VideoStandardNames));
                combo->setCurrentIndex(-1);
                combo->setAccessibleName(
                    QStringLiteral("%1 %2").arg(QLatin1String(spec.caption)).arg(input));
                connect(combo, &QComboBox::activated, this, [this, input, reg](int item) {
                    m_context.writeChannel(input, reg, quint32(item));
                });
                (reg == PRGBI ? row.type : row.standard) = combo;
                cell = combo;
            } else {
                auto *pair = new QWidget(page);
                auto *pairLayout = new QHBoxLayout(pair);
                pairLayout->setContentsMargins(0, 0, 0, 0);
                row.loadButtons = new QButtonGroup(pair);
                const QString names[] = {QStringLiteral("Hi-Z"), QStringLiteral("75 Ohms")};
                // Value 0 is Hi-Z and 1 is 75 Ohms. drawInputs shows any nonzero load as 75 Ohms.
                for (int value = 0; value < 2; ++value) {
                    auto *radio = new QRadioButton(names[value], pair);
                    radio->setObjectName(QStringLiteral("Radio_PLOAD_%1_%2").arg(input).arg(value));
                    row.loadButtons->addButton(radio, value);
                    pairLayout->addWidget(radio);
                    onOperatorToggle(radio, this, [this, input, value](bool) {
                        m_context.writeChannel(input, PLOAD, quint32(value));
                    });
                }
                row.load = pair;
                cell = pair;
            }
            // The name joins the kind of cell, the register name and the input number, such as
            // "ComboBox_" with the register name and "_3" for the third input.
            cell->setObjectName(QStringLiteral("%1_%2_%3")
                                    .arg(spec.cell == Cell::List    ? QStringLiteral("ComboBox")
                                         : spec.cell == Cell::Check ? QStringLiteral("CheckBox")
                                                                    : QStringLiteral("Group"))
                                    .arg(registerName(reg))
                                    .arg(input));
            grid->addWidget(cell, input, column);
            m_context.markSame(cell, {reg}, input);
        }
        // One binding per column register, each redrawing the whole table, so a value for any of
        // the five registers refreshes every row.
        m_context.bind(spec.reg, [this] { drawInputs(); });
        ++column;
    }
    for (int input = 1; input <= Inputs; ++input) {
        auto *number = new QLabel(QString::number(input), page);
        number->setObjectName(QStringLiteral("Label_input_%1").arg(input));
        grid->addWidget(number, input, 0);
        m_inputs[size_t(input - 1)].number = number;
    }
    // The extra stretch row and column past the last cells keep the grid packed to the top left.
    grid->setRowStretch(Inputs + 1, 1);
    grid->setColumnStretch(column, 1);

    m_context.onLabelsChanged([this] { applyInputLabels(); });
    m_context.onLayoutChanged([this] { drawInputs(); });
    // Labels and rows are applied once now, so the page starts with the current captions and row
    // count.
    applyInputLabels();
    drawInputs();
    return page;
}

void DunaSettingPages::applyInputLabels()
{
    for (int input = 1; input <= Inputs; ++input) {
        // Only the Used box carries the input label. The other cells carry the input number in
        // their accessible names.
        if (QCheckBox *used = m_inputs[size_t(input - 1)].used)
            used->setText(LabelPrompt::caption(m_context.labels().inputLabel(quint32(input))));
    }
}

// Every row from the channel cache: values, the rows the model has, and what an unused input
// or a signal without a standard leaves greyed.
void DunaSettingPages::drawInputs()
{
    const DunaChannelCache &cache = m_context.channels();
    const int shown = inputsShown();
    for (int input = 1; input <= Inputs; ++input) {
        InputRow &row = m_inputs[size_t(input - 1)];
        // All rows are built in one pass, so a null Used box means the page is not built and no
        // row can be drawn.
        if (!row.used)
            return;
        const bool used = cache.value(PENA, input) != 0;
        const quint32 type = cache.value(PRGBI, input);
        setChecked(row.used, used);
        setChecked(row.vcr, cache.value(PPROC, input) != 0);
        selectItem(row.type, type);
        selectItem(row.standard, cache.value(PISTD, input));
        const quint32 load = cache.value(PLOAD, input);
        for (QAbstractButton *b : row.loadButtons->buttons())
            setChecked(b, quint32(row.loadButtons->id(b)) == (load != 0 ? 1u : 0u));
        // An unused input greys its other cells, but the Used box stays live so the input can be
        // switched on.
        row.type->setEnabled(used);
        row.vcr->setEnabled(used);
        row.load->setEnabled(used);
        // Only composite and S-video carry a broadcast standard to choose.
        row.standard->setEnabled(used && type <= 1);
        for (QWidget *cell : std::initializer_list<QWidget *>{row.number, row.used, row.type,
                                                              row.standard, row.vcr, row.load})
            cell->setVisible(input <= shown);
    }
}

// --- Output page
// ----------------------------------------------------------------------------------

QWidget *DunaSettingPages::buildOutputPage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);

    // Switching mode and the reference it follows.
    m_switching = new QGroupBox(QStringLiteral("Switching mode:"), page);
    // FAST and SEAMLESS are not in a button group; applyOutputMode sets both from m_seamless.
    m_switching->setObjectName(QStringLiteral("GroupBox_switching"));
    auto *modes = new QHBoxLayout(m_switching);
    auto *fast = new QRadioButton(QStringLiteral("FAST"), m_switching);
    fast->setObjectName(QStringLiteral("Radio_FAST"));
    auto *seamless = new QRadioButton(QStringLiteral("SEAMLESS"), m_switching);
    seamless->setObjectName(QStringLiteral("Radio_SEAMLESS"));
    m_fast = fast;
    m_seamlessButton = seamless;
    modes->addWidget(fast);
    modes->addWidget(seamless);
    modes->addStretch();
    column->addWidget(m_switching);
    // The mode is set locally first, so the controls swap at once. REFREQ then gets the reference
    // list entry, or 0 when nothing is selected.
    onOperatorToggle(fast, this, [this](bool) {
        m_seamless = false;
        applyOutputMode();
        m_context.multi().write(REFREQ, quint32(qMax(0, m_reference->currentIndex())));
    });
    onOperatorToggle(seamless, this, [this](bool) {
        m_seamless = true;
        applyOutputMode();
        // Seamless requests are 9 plus the computer item: Computer 1 writes 9, Computer 8 writes
        // 10, and no selection writes 9.
        m_context.multi().write(REFREQ, 9 + quint32(qMax(0, m_computer->currentIndex())));
    });

    auto *format = new QGroupBox(page);
    format->setObjectName(QStringLiteral("GroupBox_output_format"));
    auto *formatGrid = new QGridLayout(format);
    m_reference = new QComboBox(format);
    m_reference->setObjectName(QStringLiteral("ComboBox_REFREQ"));
    m_reference->setAccessibleName(QStringLiteral("Reference"));
    // The item index is the REFREQ value: 0 for the internal reference, and 1..8 to follow that
    // input.
    connect(m_reference, &QComboBox::activated, this,
            [this](int item) { m_context.multi().write(REFREQ, quint32(item)); });
    m_computer = new QComboBox(format);
    m_computer->setObjectName(QStringLiteral("ComboBox_REFREQ_computer"));
    m_computer->setAccessibleName(QStringLiteral("Reference"));
    m_computer->addItems({QStringLiteral("Computer 1"), QStringLiteral("Computer 8")});
    m_computer->setCurrentIndex(-1);
    connect(m_computer, &QComboBox::activated, this,
            [this](int item) { m_context.multi().write(REFREQ, 9 + quint32(item)); });
    m_context.markSame(m_reference, {REFREQ});
    m_context.markSame(m_computer, {REFREQ});

    m_master = new QComboBox(format);
    m_master->setObjectName(QStringLiteral("ComboBox_OFMT_master"));
    m_master->setAccessibleName(QStringLiteral("Output format"));
    // Items follow MasterFormatOrder, so item 5 shows OFMT 13, and activated maps the position
    // back through masterListFormat.
    for (quint32 code : T::MasterFormatOrder)
        m_master->addItem(T::plainText(T::masterFormatName(code)));
    m_master->setCurrentIndex(-1);
    connect(m_master, &QComboBox::activated, this, [this](int item) {
        if (const auto code = T::masterListFormat(item))
            m_context.multi().write(OFMT, *code);
    });
    m_follow = new QComboBox(format);
    m_follow->setObjectName(QStringLiteral("ComboBox_OFMT_follow"));
    m_follow->setAccessibleName(QStringLiteral("Output format"));
    m_follow->addItems(captions(T::FollowListNames));
    m_follow->setCurrentIndex(-1);
    // A position outside the follow list writes nothing.
    connect(m_follow, &QComboBox::activated, this, [this](int item) {
        if (const auto code = T::followListFormat(item))
            m_context.multi().write(OFMT, *code);
    });
    m_context.markSame(m_master, {OFMT});
    m_context.markSame(m_follow, {OFMT});

    m_referenceLine = new QLabel(format);
    m_referenceLine->setObjectName(QStringLiteral("Label_reference_line"));
    m_referenceLine->setFrameShape(QFrame::Panel);
    m_referenceLine->setFrameShadow(QFrame::Sunken);
    m_referenceLine->setTextFormat(Qt::PlainText);
    m_referenceStatus = new QLabel(format);
    m_referenceStatus->setObjectName(QStringLiteral("Label_reference_status"));
    m_referenceStatus->setAlignment(Qt::AlignCenter);
    m_referenceStatus->setMinimumWidth(48);
    m_referenceStatus->setAutoFillBackground(true);
    m_aspect = new QTabBar(format);
    m_aspect->setObjectName(QStringLiteral("TabBar_IASPR"));
    m_aspect->addTab(QStringLiteral("Output   4/3"));
    m_aspect->addTab(QStringLiteral("Output 16/9"));
    connect(m_aspect, &QTabBar::currentChanged, this,
            [this](int tab) { m_context.multi().write(IASPR, tab == 1 ? 2 : 0); });
    m_context.bind(IASPR, [this] {
        const quint32 aspect = m_context.multi().value(IASPR);
        if (aspect != 0 && aspect != 2)
            return; // no tab for other ratios: the shown one stays
        // Blocked so that moving the tab to a value does not write that value back through
        // currentChanged.
        const QSignalBlocker block(m_aspect);
        m_aspect->setCurrentIndex(aspect == 2 ? 1 : 0);
    });

    // The reference and computer lists share one cell, and the master list, follow list and
    // reference line share another. applyOutputMode shows one widget of each group.
    formatGrid->addWidget(m_reference, 0, 0);
    formatGrid->addWidget(m_computer, 0, 0);
    formatGrid->addWidget(m_master, 1, 0);
    formatGrid->addWidget(m_follow, 1, 0);
    formatGrid->addWidget(m_referenceLine, 1, 0);
    formatGrid->addWidget(m_referenceStatus, 1, 1);
    formatGrid->addWidget(m_aspect, 2, 0, 1, 2);
    formatGrid->setColumnStretch(0, 1);
    column->addWidget(format);

    // A new request moves the lists and the status, and the status compares REFSTA with REFREQ.
    m_context.bind(REFREQ, [this] {
        drawReference();
        drawReferenceLine();
    });
    // REFSTA decides between the master and follow lists, and REFFAM names the followed format on
    // the seamless line.
    for (Register reg : {REFSTA, REFFAM})
        m_context.bind(reg, [this] {
            applyOutputMode();
            drawReferenceLine();
        });
    // drawOutputFormat also redraws the line, which names the OFMT.
    m_context.bind(OFMT, [this] { drawOutputFormat(); });

    // Sync, test pattern and screen, with the pattern's position panel.
    auto *groups = new QHBoxLayout;
    // Item indexes are the values: OSYNC 0 is H && V, 1 is Comp and 2 is SOG.
    groups->addWidget(
        radioGroup(QStringLiteral("Output Sync:"), OSYNC,
                   {QStringLiteral("H && V"), QStringLiteral("Comp"), QStringLiteral("SOG")}));
    QGroupBox *pattern = radioGroup(QStringLiteral("Test pattern:"), OPAT,
                                    {QStringLiteral("OFF"), QStringLiteral("Centring pattern"),
                                     QStringLiteral("Color bar pattern")});
    groups->addWidget(pattern);
    m_patternButton = new QPushButton(QStringLiteral("Position && Size"), page);
    m_patternButton->setObjectName(QStringLiteral("Button_pattern_position"));
    // The panel opens from the button and from the pattern group's context menu; applyOutputLayout
    // shows or hides both together.
    m_patternAction = new QAction(QStringLiteral("Position && Size"), pattern);
    m_patternAction->setObjectName(QStringLiteral("Action_pattern_position"));
    pattern->addAction(m_patternAction);
    pattern->setContextMenuPolicy(Qt::ActionsContextMenu);
    groups->addWidget(m_patternButton, 0, Qt::AlignBottom);
    groups->addWidget(radioGroup(QStringLiteral("Type of screen:"), OSCREEN,
                                 {QStringLiteral("4/3"), QStringLiteral("16/9")}));
    groups->addStretch();
    column->addLayout(groups);

    // The panel appears and goes at once (no slide).
    m_patternPanel = new QGroupBox(page);
    m_patternPanel->setObjectName(QStringLiteral("Panel_pattern"));
    auto *patternColumn = new QVBoxLayout(m_patternPanel);
    struct PatternSpec
    {
        const char *caption;
        Register reg;
        int maximum;
    };
    static constexpr PatternSpec Patterns[] = {
        {"Horizontal position", MHPOS, 255},
        {"Horizontal size", MHSIZ, 255},
        {"Vertical position", MVPOS, 63},
        {"Vertical size", MVSIZ, 63},
    };
    // The four pattern sliders accept any typed number without a range check, and each is also
    // passed to writeLoosely.
    for (const PatternSpec &spec : Patterns) {
        RegisterSlider *control = typedSlider(QLatin1String(spec.caption), spec.reg, spec.maximum);
        m_context.writeLoosely(control, spec.reg);
        patternColumn->addWidget(control);
    }
    auto *close = new QPushButton(QStringLiteral("&Fermer"), m_patternPanel);
    close->setObjectName(QStringLiteral("Button_pattern_close"));
    patternColumn->addWidget(close, 0, Qt::AlignRight);
    m_patternPanel->hide();
    column->addWidget(m_patternPanel);
    connect(close, &QPushButton::clicked, m_patternPanel, &QWidget::hide);
    connect(m_patternButton, &QPushButton::clicked, m_patternPanel, &QWidget::show);
    connect(m_patternAction, &QAction::triggered, m_patternPanel, &QWidget::show);
    // Both registers feed patternPositionShown, so a value for either can show or hide the button
    // and the menu entry.
    for (Register reg : {OPAT, VERI})
        m_context.bind(reg, [this] { applyOutputLayout(); });
    column->addStretch();

    m_context.onLabelsChanged([this] {
        rebuildReferenceList();
        drawReferenceLine();
    });
    // A layout change can change the number of inputs, so the reference list and line are rebuilt
    // too.
    m_context.onLayoutChanged([this] {
        applyOutputLayout();
        rebuildReferenceList();
        drawReferenceLine();
    });
    // First draw with nothing reported: an empty reference selection, then the layout, the mode
    // and the line.
    rebuildReferenceList();
    m_reference->setCurrentIndex(-1);
    applyOutputLayout();
    applyOutputMode();
    drawReferenceLine();
    return page;
}

void DunaSettingPages::drawReference()
{
    const quint32 request = m_context.multi().value(REFREQ);
    if (request > 8) {
        // Request 9 selects Computer 1 and 10 selects Computer 8. Any other request above 8, such
        // as 11, clears the list.
        selectItem(m_computer, request == 9 ? 0 : request == 10 ? 1 : -1);
        // A seamless request only counts when every selected device made it.
        if (m_context.multi().same(REFREQ))
            m_seamless = true;
    } else {
        // Requests 0..8 select the reference entry. A request past the list's entries leaves it
        // without a selection.
        selectItem(m_reference, request);
        // A request in 0..8 returns the page to FAST mode at once.
        m_seamless = false;
    }
    applyOutputMode();
}

void DunaSettingPages::drawOutputFormat()
{
    const quint32 format = m_context.multi().value(OFMT);
    // For OFMT 13, the master list shows position 5 and the follow list position 4. For OFMT 20,
    // the master list shows its first item and the follow list none.
    selectItem(m_master, T::masterListPosition(format));
    selectItem(m_follow, T::followListPosition(format).value_or(-1));
    drawReferenceLine();
}

void DunaSettingPages::drawReferenceLine()
{
    if (!m_referenceLine)
        return;
    TMultiDuna &multi = m_context.multi();
    // The entries are read back from the list, so the line uses the same labels the operator sees.
    QStringList entries;
    for (int i = 0; i < m_reference->count(); ++i)
        entries << m_reference->itemText(i);
    const quint32 state = multi.value(REFSTA);
    m_referenceLine->setText(
        T::plainText(T::referenceLine(state, multi.value(REFFAM), multi.value(OFMT), entries)));

    // The device either follows the requested reference or it does not.
    const bool ok = state == multi.value(REFREQ);
    // Request 3 with state 3 shows "OK". Request 3 with state 11 shows "Error" in bold on red.
    m_referenceStatus->setText(ok ? QStringLiteral("OK") : QStringLiteral("Error"));
    QPalette palette = m_referenceStatus->palette();
    // When OK, the background returns to the style's standard button colour, clearing a red left
    // by an earlier error.
    palette.setColor(QPalette::Window,
                     ok ? m_referenceStatus->style()->standardPalette().color(QPalette::Button)
                        : QColor(Qt::red));
    m_referenceStatus->setPalette(palette);
    QFont font = m_referenceStatus->font();
    font.setBold(!ok);
    m_referenceStatus->setFont(font);
}

void DunaSettingPages::applyOutputMode()
{
    if (!m_reference)
        return;
    // m_seamless, not REFSTA, picks the mode, so the operator's switch shows before the device
    // answers.
    const bool fast = !m_seamless;
    const bool internal = m_context.multi().value(REFSTA) == 0;
    setChecked(m_fast, fast);
    setChecked(m_seamlessButton, !fast);
    m_reference->setVisible(fast);
    m_computer->setVisible(!fast);
    // In FAST mode, the master list shows under the internal reference (REFSTA 0) and the follow
    // list otherwise. SEAMLESS shows the read-only line and the aspect tabs instead.
    m_master->setVisible(fast && internal);
    m_follow->setVisible(fast && !internal);
    m_referenceLine->setVisible(!fast);
    m_aspect->setVisible(!fast);
}

void DunaSettingPages::applyOutputLayout()
{
    if (!m_aspect)
        return;
    const auto layout = m_context.layout();
    // The pattern can be moved only on the models and firmware that allow it.
    const bool pattern = layout && DunaModels::patternPositionShown(layout->patternPosition,
                                                                    m_context.multi().value(VERI),
                                                                    m_context.multi().value(OPAT));
    m_patternButton->setVisible(pattern);
    m_patternAction->setVisible(pattern);
    // The other settings come from the layout, so without one they keep their current state.
    if (!layout)
        return;
    m_switching->setVisible(layout->switchingMode);
    const auto tabs = layout->aspectTabCaptions();
    m_aspect->setTabText(0, tabs[0]);
    m_aspect->setTabText(1, tabs[1]);
    // The number of rows the reference drop-down shows comes from the layout.
    m_reference->setMaxVisibleItems(layout->referenceDropDownCount());
}

// "Internal reference", then "Follow  " and the label of each input the model has; the
// selected entry stays selected.
void DunaSettingPages::rebuildReferenceList()
{
    if (!m_reference)
        return;
    const QStringList entries =
        T::referenceListEntries(m_context.labels().inputLabelList(inputsShown()));
    // For example, with entry 6 selected and the model dropping to four inputs, five entries
    // remain, so the selection clears.
    const int selected = m_reference->currentIndex();
    // Clearing and refilling under the blocker emits no index change.
    const QSignalBlocker block(m_reference);
    m_reference->clear();
    m_reference->addItems(entries);
    m_reference->setCurrentIndex(selected < m_reference->count() ? selected : -1);
}

// --- Image page
// -----------------------------------------------------------------------------------

QWidget *DunaSettingPages::buildImagePage()
{
    struct SliderSpec
    {
        const char *caption;
        Register reg;
        int maximum;
        int offset; // the box shows value - offset
    };
    // The offsets put the middle of each range at 0: 255 with 128, 127 with 64, and 31 with 16.
    static constexpr SliderSpec Sliders[] = {
        {"H. pos", HPOS, 255, 128},       {"V. pos", VPOS, 255, 128},
        {"H. size", HSIZ, 255, 128},      {"V. size", VSIZ, 255, 128},
        {"Black level", BLKLV, 255, 128}, {"Brightness", BRGT, 255, 128},
        {"Contrast", CONTR, 255, 128},    {"Color", COLOR, 255, 128},
        {"Hue (NTSC)", HUE, 255, 128},    {"Red level", RLV, 127, 64},
        {"Green level", GLV, 127, 64},    {"Blue level", BLV, 127, 64},
        {"Clk", OPTI, 255, 128},          {"Clk", DDIVIDER, 127, 64},
        {"Phase", DPHASE, 31, 16},
    };
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    // Page 0 of the stack holds the controls, and the two cover texts are added after it.
    // applyImageLayout shows one of them.
    m_image.cover = new QStackedWidget(page);
    m_image.cover->setObjectName(QStringLiteral("Stack_image"));
    outer->addWidget(m_image.cover);

    auto *content = new QWidget(m_image.cover);
    auto *grid = new QGridLayout(content);
    auto *sliders = new QVBoxLayout;
    for (const SliderSpec &spec : Sliders) {
        RegisterSlider *control =
            slider(QLatin1String(spec.caption), spec.reg, spec.maximum, spec.offset);
        sliders->addWidget(control);
        // Only sliders whose visibility or state applyImageLayout changes are kept. Position, size
        // and brightness are always shown.
        switch (spec.reg) {
        case BLKLV:
            m_image.blackLevel = control;
            break;
        case CONTR:
            m_image.contrast = control;
            break;
        case COLOR:
            m_image.colour = control;
            break;
        case HUE:
            m_image.hue = control;
            break;
        case RLV:
            m_image.red = control;
            break;
        case GLV:
            m_image.green = control;
            break;
        case BLV:
            m_image.blue = control;
            break;
        // The two "Clk" sliders never show together: showComputer picks OPTI or DDIVIDER by
        // DIVIDER.
        case OPTI:
            m_image.clock = control;
            break;
        case DDIVIDER:
            m_image.divider = control;
            break;
        case DPHASE:
            m_image.phase = control;
            break;
        default:
            break;
        }
    }
    sliders->addStretch();
    grid->addLayout(sliders, 0, 0, 2, 1);

    auto *lists = new QVBoxLayout;
    struct ListSpec
    {
        const char *caption;
        Register reg;
        QStringList items;
    };
    // Eight items: index 0 disables sharpness, and 1..7 are the levels.
    QStringList sharpness{QStringLiteral("Sharpness Disable")};
    for (int level = 1; level <= 7; ++level)
        sharpness << QStringLiteral("Sharpness Level %1").arg(level);
    // Not static, since QStringList values cannot be constexpr.
    const ListSpec Lists[] = {
        {"Aspect ratio",
         IASP,
         {QStringLiteral("4/3 standard"), QStringLiteral("Letter box"),
          QStringLiteral("WS Anamorphic")}},
        {"Under/Over scan", OVER, {QStringLiteral("Under scan"), QStringLiteral("Over   scan")}},
        {"Sharpness", PROC, sharpness},
    };
    for (const ListSpec &spec : Lists) {
        auto *caption = new QLabel(QLatin1String(spec.caption), content);
        QComboBox *combo = listControl(spec.reg, spec.items);
        combo->setAccessibleName(QLatin1String(spec.caption));
        caption->setBuddy(combo);
        lists->addWidget(caption);
        lists->addWidget(combo);
        // Scan and sharpness are kept because applyImageLayout enables them only for video
        // formats.
        if (spec.reg == OVER)
            m_image.scan = combo;
        else if (spec.reg == PROC)
            m_image.sharpness = combo;
    }
    lists->addWidget(toggle(QStringLiteral("H. smooth"), HSMT));
    m_image.verticalSmooth = toggle(QStringLiteral("V. smooth"), VSMT);
    lists->addWidget(m_image.verticalSmooth);
    // Its caption changes between "Reset" and "Centering" with the signal, but it writes ACAD
    // either way.
    m_image.centering = commandButton(QStringLiteral("Reset"), ACAD);
    lists->addWidget(m_image.centering);
    lists->addStretch();
    // Store writes at once, while Recall and Preset ask first.
    lists->addWidget(commandButton(QStringLiteral("Store"), STORE));
    lists->addWidget(commandButton(
        QStringLiteral("Recall"), RECALL,
        QStringLiteral("Are you sure you want to recall the last image settings stored ?")));
    lists->addWidget(commandButton(
        QStringLiteral("Preset"), PRESET,
        QStringLiteral(
            "Are you sure you want to set all image parameters to the factory settings ?")));
    grid->addLayout(lists, 0, 1);
    m_image.cover->addWidget(content);

    m_image.seamlessCover = new QLabel(
        QStringLiteral("Not available for the referenced input (SEAMLESS mode)"), m_image.cover);
    m_image.seamlessCover->setObjectName(QStringLiteral("Label_cover_seamless"));
    m_image.audioCover = new QLabel(
        QStringLiteral("     Not available for the audio input (SIGNAL TYPE)"), m_image.cover);
    m_image.audioCover->setObjectName(QStringLiteral("Label_cover_audio"));
    for (QLabel *cover : {m_image.seamlessCover, m_image.audioCover}) {
        cover->setAlignment(Qt::AlignCenter);
        m_image.cover->addWidget(cover);
    }

    // These are the values the image layout depends on: the main input, its format and signal
    // state, the signal types, the divider and the reference state.
    for (Register reg : {ICHM, IFAMM, IPSIGM, IOORM, PRGBI, DIVIDER, REFSTA})
        m_context.bind(reg, [this] { applyImageLayout(); });
    m_context.onLayoutChanged([this] { applyImageLayout(); });
    applyImageLayout();
    return page;
}

// Which adjustments the main input offers: by its format family while it has a signal in range,
// else by the signal type set for it.
void DunaSettingPages::applyImageLayout()
{
    ImageControls &c = m_image;
    if (!c.cover)
        return;
    TMultiDuna &multi = m_context.multi();
    const quint32 main = multi.value(ICHM);
    // A main input outside 1..Inputs counts as none, which leaves the signal type unknown.
    const int input = main >= 1 && main <= quint32(Inputs) ? int(main) : 0;
    const std::optional<T::SignalFamily> signal =
        input ? T::signalFamily(m_context.channels().value(PRGBI, input)) : std::nullopt;
    const quint32 reference = multi.value(REFSTA);

    QWidget *shown = c.cover->widget(0);
    // Input 1 under REFSTA 9 and input 8 under REFSTA 10 get the seamless cover. The audio cover
    // applies only otherwise.
    if ((input == 1 && reference == 9) || (input == 8 && reference == 10))
        shown = c.seamlessCover;
    else if (signal == T::SignalFamily::Audio)
        shown = c.audioCover;
    c.cover->setCurrentWidget(shown);

    // Every adjustment's final state is worked out first and set once: a dump reports these
    // registers from every selected device, and showing a slider to hide it again is costly.
    struct State
    {
        bool visible = true;
        bool enabled = true;
    };
    // Pairs kept in a small vector; the lambda below finds an entry by a linear search.
    std::vector<std::pair<QWidget *, State>> states;
    for (QWidget *w : std::initializer_list<QWidget *>{
             c.blackLevel, c.contrast, c.colour, c.hue, c.red, c.green, c.blue, c.phase, c.clock,
             c.divider, c.scan, c.sharpness, c.verticalSmooth})
        states.push_back({w, State()});
    auto state = [&states](QWidget *w) -> State & {
        for (auto &[widget, st] : states) {
            if (widget == w)
                return st;
        }
        // Every widget asked for here is one of those listed above.
        Q_UNREACHABLE();
    };
    const bool divided = multi.value(DIVIDER) != 0;
    auto showComputer = [&](bool on) {
        for (QWidget *w : {c.red, c.green, c.blue, c.phase})
            state(w).visible = on;
        // Only one clock slider shows: DIVIDER on shows DDIVIDER, and off shows OPTI.
        state(c.clock).visible = on && !divided;
        state(c.divider).visible = on && divided;
    };
    // By default, everything is shown and enabled with the computer sliders in; the branches below
    // narrow this.
    showComputer(true);

    // A format family counts only with IPSIGM on and IOORM not 1. Otherwise the signal type set
    // for the input decides.
    const bool signalInRange = multi.isOn(IPSIGM) && multi.value(IOORM) != 1;
    const quint32 format = multi.value(IFAMM);
    const auto family = signalInRange ? T::formatFamily(format) : std::nullopt;
    bool computerLike = false;
    if (family == T::FormatFamily::Video || family == T::FormatFamily::Computer ||
        family == T::FormatFamily::Hdtv) {
        const bool video = family == T::FormatFamily::Video;
        // Video formats 2 and 3 are the NTSC ones. IFAMM 3 shows hue, hides colour and the
        // computer sliders, and enables scan, sharpness and V. smooth.
        const bool ntsc = video && format < 4;
        state(c.hue).visible = ntsc;
        state(c.colour).visible = family != T::FormatFamily::Computer && !ntsc;
        // For example, IFAMM 15 hides hue and colour, shows the RGB, phase and clock sliders, and
        // disables scan, sharpness and V. smooth.
        showComputer(family == T::FormatFamily::Computer);
        state(c.scan).enabled = video;
        state(c.sharpness).enabled = video;
        state(c.verticalSmooth).enabled = family != T::FormatFamily::Computer;
        computerLike = !video;
    } else if (signal == T::SignalFamily::Sdtv) {
        // The signal-type branches apply only when no format family does. An Sdtv type hides the
        // computer sliders and greys hue, contrast and colour.
        showComputer(false);
        for (QWidget *w : {c.hue, c.contrast, c.colour})
            state(w).enabled = false;
    } else if (signal == T::SignalFamily::Computer) {
        for (QWidget *w : std::initializer_list<QWidget *>{c.blackLevel, c.colour, c.verticalSmooth})
            state(w).enabled = false;
        // For example, PRGBI 7 with no signal in range keeps the computer sliders and greys black
        // level, colour and V. smooth.
        computerLike = true;
    } else if (signal == T::SignalFamily::Hdtv) {
        state(c.hue).visible = false;
        state(c.green).visible = false;
        computerLike = true;
    }
    // Each widget gets its final state in a single pass.
    for (const auto &[widget, st] : states) {
        widget->setVisible(st.visible);
        widget->setEnabled(st.enabled);
    }
    // Computer and HDTV formats or signal types give "Centering", and everything else gives
    // "Reset".
    c.centering->setText(computerLike ? QStringLiteral("Centering") : QStringLiteral("Reset"));
    // Without a layout, the button keeps its current visibility.
    if (const auto layout = m_context.layout())
        c.centering->setVisible(layout->centering);
}

// --- Audio page
// -----------------------------------------------------------------------------------

QWidget *DunaSettingPages::buildAudioPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);

    m_autoFollow = new QCheckBox(QStringLiteral("Auto Follow"), page);
    m_autoFollow->setObjectName(QStringLiteral("CheckBox_AMOD"));
    // Ticked: the audio follows the video input (0); unticked: chosen by hand (1).
    connect(m_autoFollow, &QCheckBox::toggled, this,
            [this](bool follow) { m_context.multi().write(AMOD, follow ? 0 : 1); });
    m_context.markSame(m_autoFollow, {AMOD});
    grid->addWidget(m_autoFollow, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Level"), page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Balance"), page), 0, 2);

    for (int n = 1; n <= Inputs; ++n) {
        AudioRow &row = m_audio[size_t(n - 1)];
        row.source = new QPushButton(page);
        row.source->setObjectName(QStringLiteral("Button_ACHAN_%1").arg(n));
        row.source->setCheckable(true);
        // The redraw returns the buttons to the reported channel before writing, so the pressed
        // button moves only when ACHAN reports the new one.
        onOperatorToggle(row.source, this, [this, n](bool) {
            drawAudioSources(); // the device's echo moves the pressed button
            m_context.multi().write(ACHAN, quint32(n));
        });
        // Level and balance both span 0..64, and showValue(32) below starts them at the middle.
        row.level = new RegisterSlider(QString(), 64, page);
        row.level->setObjectName(QStringLiteral("Slider_ALEV_%1").arg(n));
        row.level->setEnterOnLeave(true);
        row.balance = new RegisterSlider(QString(), 64, page);
        row.balance->setObjectName(QStringLiteral("Slider_ABALANCE_%1").arg(n));
        row.balance->setEnterOnLeave(true);
        // Balance shows value minus 32: 0 shows -32 and 64 shows 32.
        row.balance->displayText = [](quint32 value) {
            return QString::number(qint64(value) - 32);
        };
        struct Channel
        {
            RegisterSlider *control;
            Register reg;
            qint64 offset;
        };
        for (const Channel &ch :
             {Channel{row.level, ALEV, 0}, Channel{row.balance, ABALANCE, 32}}) {
            RegisterSlider *control = ch.control;
            const Register reg = ch.reg;
            control->label()->hide();
            control->showValue(32);
            control->setAccessibleName(
                QStringLiteral("%1 %2")
                    .arg(reg == ALEV ? QStringLiteral("Level") : QStringLiteral("Balance"))
                    .arg(n));
            // Typed numbers have the offset added back: "-10" on balance writes 22, and "40" on
            // level writes 40. The flag marks the next write as typed.
            control->parseText =
                [this, n, offset = ch.offset](const QString &text) -> std::optional<quint32> {
                const auto typed = typedNumber(text);
                if (!typed)
                    return std::nullopt;
                m_audio[size_t(n - 1)].typed = true;
                return quint32(*typed + offset);
            };
            // A drag selects the channel once, at its first step; a typed value selects it too.
            control->onFirstStep = [this, n] { m_context.multi().write(PCHAN, quint32(n)); };
            // std::exchange reads and clears the flag, so PCHAN is written once per typed value,
            // ahead of the level or balance.
            control->onWrite = [this, n, reg](quint32 value) {
                if (std::exchange(m_audio[size_t(n - 1)].typed, false))
                    m_context.multi().write(PCHAN, quint32(n));
                m_context.multi().write(reg, value);
            };
            // On rejection, the channel's cached value is written again through writeChannel.
            control->onRejected = [this, n, reg] {
                m_context.writeChannel(n, reg, m_context.channels().value(reg, n));
            };
            m_context.markSame(control, {reg}, n);
        }
        grid->addWidget(row.source, n, 0);
        grid->addWidget(row.level, n, 1);
        grid->addWidget(row.balance, n, 2);
    }
    // ACHAN and AMOD change which rows are live, so both redraws run. Levels alone need only the
    // level redraw.
    for (Register reg : {ACHAN, AMOD})
        m_context.bind(reg, [this] {
            drawAudioSources();
            drawAudioLevels();
        });
    for (Register reg : {ALEV, ABALANCE})
        m_context.bind(reg, [this] { drawAudioLevels(); });

    auto *master = new QGroupBox(page);
    master->setObjectName(QStringLiteral("GroupBox_master"));
    auto *masterColumn = new QHBoxLayout(master);
    // Master volume spans 0..255 and accepts any typed number.
    masterColumn->addWidget(typedSlider(QStringLiteral("Master volume"), AMAST, 255), 1);
    auto *mute = new QPushButton(QStringLiteral("      Audio mute"), master);
    mute->setObjectName(QStringLiteral("Button_AMUTE"));
    mute->setCheckable(true);
    onOperatorToggle(mute, this, [this, mute](bool) {
        // The toggle goes by the reported state, not the button's: a muted device gets 0 and an
        // unmuted one gets 1.
        const bool muted = m_context.multi().isOn(AMUTE);
        setChecked(mute, muted); // the device's echo presses it
        m_context.multi().write(AMUTE, muted ? 0 : 1);
    });
    m_context.bind(AMUTE, [this, mute] {
        const bool muted = m_context.multi().isOn(AMUTE);
        setChecked(mute, muted);
        mute->setIcon(mute->style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted
                                                        : QStyle::SP_MediaVolume));
    });
    // The unmuted icon shows until AMUTE is reported.
    mute->setIcon(mute->style()->standardIcon(QStyle::SP_MediaVolume));
    m_context.markSame(mute, {AMUTE});
    masterColumn->addWidget(mute);
    grid->addWidget(master, Inputs + 1, 0, 1, 3);

    m_micControls = new QGroupBox(page);
    m_micControls->setObjectName(QStringLiteral("GroupBox_mic"));
    auto *mic = new QHBoxLayout(m_micControls);
    // The tone spans 0..6, and the two radio groups write 0 or 1 by item.
    mic->addWidget(typedSlider(QStringLiteral("Mic. Tone :"), ATONE, 6), 1);
    mic->addWidget(radioGroup(QStringLiteral("Mic. compression"), ACMP,
                              {QStringLiteral("2/1"), QStringLiteral("1/1")}));
    mic->addWidget(radioGroup(QStringLiteral("Mic noise gate"), AGAT,
                              {QStringLiteral("Low"), QStringLiteral("High")}));
    grid->addWidget(m_micControls, Inputs + 2, 0, 1, 3);
    grid->setRowStretch(Inputs + 3, 1);

    // Audio labels arrive with label changes, so captions and row visibility are both redone.
    m_context.onLabelsChanged([this] { applyAudioLayout(); });
    m_context.onLayoutChanged([this] { applyAudioLayout(); });
    applyAudioLayout();
    drawAudioSources();
    drawAudioLevels();
    return page;
}

// With audio following the video only the followed channel's selector is live; chosen by hand,
// all are.
void DunaSettingPages::drawAudioSources()
{
    if (!m_autoFollow)
        return;
    const quint32 mode = m_context.multi().value(AMOD);
    const quint32 channel = m_context.multi().value(ACHAN);
    // With AMOD 0 and ACHAN 3, only button 3 is pressed and enabled. ACHAN outside 1..Inputs
    // leaves none pressed, and in follow mode none enabled.
    setChecked(m_autoFollow, mode == 0);
    for (int n = 1; n <= Inputs; ++n) {
        QPushButton *source = m_audio[size_t(n - 1)].source;
        setChecked(source, channel == quint32(n));
        source->setEnabled(mode == 1 || channel == quint32(n));
    }
}

// Level and balance of every channel from the cache; only the selected channel's are live.
void DunaSettingPages::drawAudioLevels()
{
    const quint32 channel = m_context.multi().value(ACHAN);
    for (int n = 1; n <= Inputs; ++n) {
        AudioRow &row = m_audio[size_t(n - 1)];
        // Rows are built together, so a null level slider means the page is not built.
        if (!row.level)
            return;
        row.level->showValue(m_context.channels().value(ALEV, n));
        row.balance->showValue(m_context.channels().value(ABALANCE, n));
        // With ACHAN 2, only row 2's level and balance are enabled.
        row.level->setEnabled(channel == quint32(n));
        row.balance->setEnabled(channel == quint32(n));
    }
}

void DunaSettingPages::applyAudioLayout()
{
    const int shown = inputsShown();
    for (int n = 1; n <= Inputs; ++n) {
        AudioRow &row = m_audio[size_t(n - 1)];
        // A null source button means the audio page is not built.
        if (!row.source)
            return;
        row.source->setText(LabelPrompt::caption(m_context.labels().audioLabel(quint32(n))));
        for (QWidget *w : std::initializer_list<QWidget *>{row.source, row.level, row.balance})
            w->setVisible(n <= shown);
    }
    if (const auto layout = m_context.layout())
        m_micControls->setVisible(layout->micControls);
}

// --- Voice over page
// ------------------------------------------------------------------------------

QWidget *DunaSettingPages::buildVoiceOverPage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    struct SliderSpec
    {
        const char *caption;
        Register reg;
        int maximum;
    };
    // AMIC spans 0..64, ADEPTH 0..7 and ADLEV 0..255. All accept any typed number, and each slider
    // binds its own register.
    static constexpr SliderSpec Sliders[] = {
        {"Mic. level :", AMIC, 64},
        {"Line attenuation Level :", ADEPTH, 7},
        {"Attenuation Trigger Threshold :", ADLEV, 255},
    };
    for (const SliderSpec &spec : Sliders)
        column->addWidget(typedSlider(QLatin1String(spec.caption), spec.reg, spec.maximum));
    // ARELEASE 0 is Slow and 1 is Fast, by item index.
    column->addWidget(radioGroup(QStringLiteral("Release Time:"), ARELEASE,
                                 {QStringLiteral("Slow"), QStringLiteral("Fast")}));
    column->addStretch();
    return page;
}
