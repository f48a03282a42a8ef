// The register-bound tabs of the mixer control panel. Main and preview tabs are one builder
// called with the main or the preview registers.
#include "panels/rivo/TRivo_main.h"

#include "panels/rivo/RivoPanelTexts.h"
#include "show/formats/OutputFormats.h"
#include "ui/controls/RegisterSlider.h"
#include "ui/controls/OperatorToggle.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Rivo;
namespace T = RivoPanelTexts;

namespace {

// Turns a Latin-1 text from the panel tables into a QString, using its length rather than a
// terminating zero.
QString latin(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// A refresh from a register uses this helper. The signal blocker keeps currentIndexChanged from
// firing, and an index outside the list clears the selection. For example, index 7 in a list of 3
// gives -1.
void selectItem(QComboBox *combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

} // namespace

// Builds one radio button per item, each writing its own code to reg on every mixer. A code comes
// from codes, or is the item's index when codes is shorter, so an empty codes means 0, 1, 2, and
// so on.
QGroupBox *TRivo_main::radioGroup(const QString &title, Register reg, const QStringList &items,
                                  const std::vector<int> &codes)
{
    auto *group = new QGroupBox(title);
    group->setObjectName(QStringLiteral("RadioGroup_%1").arg(QLatin1String(RivoRegisterInfos[reg].name)));
    auto *layout = new QVBoxLayout(group);
    auto *buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], group);
        buttons->addButton(radio, i);
        layout->addWidget(radio);
        const int code = i < int(codes.size()) ? codes[size_t(i)] : i;
        onOperatorToggle(radio, this, [this, reg, code](bool) { m_multi.write(reg, quint32(code)); });
    }
    layout->addStretch(); // the items stay together at the top of a taller group
    // When reg reports, the button whose code equals the value is checked. If several codes match,
    // the last one wins.
    bind(reg, [this, buttons, reg, codes] {
        const quint32 value = m_multi.value(reg);
        int item = -1;
        for (int i = 0; i < int(buttons->buttons().size()); ++i) {
            const int code = i < int(codes.size()) ? codes[size_t(i)] : i;
            if (quint32(code) == value)
                item = i;
        }
        // An exclusive group will not let its checked button be unchecked. Exclusivity is
        // therefore turned off while no item matches, so that an unknown value, such as 9 against
        // codes 0..2, shows no button checked. It is turned back on afterwards.
        buttons->setExclusive(item >= 0);
        for (QAbstractButton *b : buttons->buttons()) {
            const QSignalBlocker block(b);
            b->setChecked(buttons->id(b) == item);
        }
        buttons->setExclusive(true);
    });
    markSameOn(group, {reg});
    return group;
}

// --- Input ------------------------------------------------------------------------------------

QWidget *TRivo_main::buildInputTab()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    for (int input = 1; input <= InputCount; ++input) {
        auto *header = new QLabel(page);
        header->setObjectName(QStringLiteral("Label_input_row%1").arg(input));
        grid->addWidget(header, 0, input);
        m_inputHeaders[size_t(input - 1)] = header;
    }
    // Check rows write 0 or 1. Kind rows write the code from the signal-kind table. Standard and
    // Load rows write the item's index, so Hi-Z is 0 and 75 Ohms is 1.
    enum class Cell { Check, Kind, Standard, Load };
    struct RowSpec
    {
        const char *caption;
        Register reg;
        Cell cell;
    };
    static constexpr RowSpec Rows[] = {
        {"Used", PENA, Cell::Check},          {"Signal Type", PRGBI, Cell::Kind},
        {"Standard", PISTD, Cell::Standard},  {"VCR", PPROC, Cell::Check},
        {"H. sync load", PLOAD, Cell::Load},  {"Extend", PEDGC, Cell::Check},
        {"Synchronized", PVISC, Cell::Check},
    };
    int line = 1;
    for (const RowSpec &spec : Rows) {
        // Each row keeps its register, its caption and one cell per input. refreshPerInput finds
        // the row by its register.
        PerInputRow row{spec.reg, new QLabel(QLatin1String(spec.caption), page), {}};
        row.caption->setObjectName(QStringLiteral("Label_%1").arg(QLatin1String(RivoRegisterInfos[spec.reg].name)));
        grid->addWidget(row.caption, line, 0);
        for (int input = 1; input <= InputCount; ++input) {
            QWidget *cell = nullptr;
            const Register reg = spec.reg;
            if (spec.cell == Cell::Check) {
                auto *box = new QCheckBox(QStringLiteral("Input%1").arg(input), page);
                onOperatorToggle(box, this, [this, input, reg](bool on) {
                    writePerInput(input, reg, on ? 1 : 0);
                });
                cell = box;
            } else {
                auto *combo = new QComboBox(page);
                combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                combo->setMinimumContentsLength(9);
                if (spec.cell == Cell::Kind) {
                    for (const auto &kind : T::SignalKinds)
                        combo->addItem(latin(kind.caption));
                } else if (spec.cell == Cell::Standard) {
                    for (auto standard : T::InputStandards)
                        combo->addItem(latin(standard));
                } else {
                    combo->addItems({QStringLiteral("Hi-Z"), QStringLiteral("75 Ohms")});
                }
                const Cell kind = spec.cell;
                // activated fires only on a choice made by the user, so a refresh through
                // selectItem writes nothing back.
                connect(combo, &QComboBox::activated, this, [this, input, reg, kind](int item) {
                    const quint32 value = kind == Cell::Kind
                                              ? quint32(T::SignalKinds[size_t(item)].code)
                                              : quint32(item);
                    writePerInput(input, reg, value);
                });
                cell = combo;
            }
            cell->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(RivoRegisterInfos[reg].name)).arg(input));
            // The 1-based input number is stored in the "Tag" property of each cell.
            cell->setProperty("Tag", input);
            grid->addWidget(cell, line, input);
            row.cells[size_t(input - 1)] = cell;
            markSameOn(cell, {reg}, input);
        }
        markSameOn(row.caption, {spec.reg});
        m_perInput.push_back(row);
        // A report of the row's register redraws all of the row's cells at once.
        bind(spec.reg, [this, reg = spec.reg] { refreshPerInput(reg); });
        ++line;
    }
    grid->setRowStretch(line, 1);
    return page;
}

void TRivo_main::refreshPerInput(Register reg)
{
    // Per-input values are read from the first mixer only. With no mixers every cell shows 0,
    // meaning unchecked or the first item.
    TRivo_d *first = m_multi.isEmpty() ? nullptr : m_multi.device(0);
    for (const PerInputRow &row : m_perInput) {
        if (row.reg != reg)
            continue;
        for (int input = 1; input <= InputCount; ++input) {
            const quint32 value = first ? first->channelValue(reg, input) : 0;
            QWidget *cell = row.cells[size_t(input - 1)];
            if (auto *box = qobject_cast<QCheckBox *>(cell)) {
                const QSignalBlocker block(box);
                box->setChecked(value != 0);
            } else if (auto *combo = qobject_cast<QComboBox *>(cell)) {
                // A signal kind goes through the kind table, and an unknown kind clears the box.
                // Other values are capped at 1000 before the int conversion, so a large value
                // cannot turn negative, and anything past the list clears the selection.
                selectItem(combo, reg == PRGBI ? T::signalKindItem(value).value_or(-1) : int(qMin<quint32>(value, 1000)));
            }
        }
    }
    // The image tabs show their controls according to the signal kind, so a change of PRGBI
    // redraws both sides.
    if (reg == PRGBI) {
        applyImageKind(false);
        applyImageKind(true);
    }
}

// --- Output -----------------------------------------------------------------------------------

QWidget *TRivo_main::buildOutputTab()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    QStringList patterns;
    std::vector<int> patternCodes;
    for (const auto &p : T::TestPatterns) {
        patterns << latin(p.caption);
        patternCodes.push_back(p.code);
    }
    // No codes are given to radioGroup, so H && V writes 0, Comp writes 1 and SOG writes 2. The
    // doubled ampersand shows as a single "&".
    const QStringList syncs = {QStringLiteral("H && V"), QStringLiteral("Comp"), QStringLiteral("SOG")};
    for (int side = 0; side < 2; ++side) {
        auto *group = new QGroupBox(page);
        group->setObjectName(QStringLiteral("GroupBox_output%1").arg(side + 1));
        auto *column = new QHBoxLayout(group);
        column->addWidget(radioGroup(QStringLiteral("Output sync :"), side ? OSYNCP : OSYNCM, syncs, {}));
        column->addWidget(radioGroup(QStringLiteral("Test pattern :"), side ? OPATP : OPATM, patterns, patternCodes));
        // Only output 1 (OSCREENM) gets the screen-type choice.
        if (side == 0)
            column->addWidget(radioGroup(QStringLiteral("Type of screen :"), OSCREENM,
                                         {QStringLiteral("4/3"), QStringLiteral("16/9")}, {}));
        grid->addWidget(group, side, 0, 1, 2);
        m_outputGroups[size_t(side)] = group;
    }

    auto *format = new QGroupBox(QStringLiteral("Output format :"), page);
    auto *formatRow = new QGridLayout(format);
    m_outputFormat = new QComboBox(format);
    m_outputFormat->setObjectName(QStringLiteral("ComboBox_OFMTM"));
    for (auto caption : OutputFormats::FormatCaptions)
        m_outputFormat->addItem(latin(caption));
    m_outputRate = new QComboBox(format);
    m_outputRate->setObjectName(QStringLiteral("ComboBox_OFMTM_rate"));
    for (auto rate : OutputFormats::RateNames)
        m_outputRate->addItem(latin(rate));
    // Format and rate are combined into one OFMTM code. When a box has no selection, its item 0 is
    // used.
    auto writeFormat = [this] {
        const int f = qMax(0, m_outputFormat->currentIndex());
        const int r = qMax(0, m_outputRate->currentIndex());
        m_multi.write(OFMTM, quint32(OutputFormats::codeFor(f, r)));
    };
    connect(m_outputFormat, &QComboBox::activated, this, writeFormat);
    connect(m_outputRate, &QComboBox::activated, this, writeFormat);
    bind(OFMTM, [this] {
        // A code that maps to no format and rate pair clears both boxes. The output status line is
        // redrawn as well.
        const auto pair = OutputFormats::pairOf(m_multi.value(OFMTM));
        selectItem(m_outputFormat, pair ? pair->format : -1);
        selectItem(m_outputRate, pair ? pair->rate : -1);
        drawStatus(false);
    });
    auto *formatLabel = new QLabel(QStringLiteral("Format / rate"), format);
    markSameOn(formatLabel, {OFMTM});
    formatRow->addWidget(formatLabel, 0, 0);
    formatRow->addWidget(m_outputFormat, 0, 1);
    formatRow->addWidget(m_outputRate, 0, 2);

    auto *referenceLabel = new QLabel(QStringLiteral("Output Rate :"), format);
    markSameOn(referenceLabel, {REFREQM});
    m_reference = new QComboBox(format);
    m_reference->setObjectName(QStringLiteral("ComboBox_REFREQM"));
    // The item index is the REFREQM value. Item 0 is internal and item n is input n, as
    // applyLabels fills them.
    connect(m_reference, &QComboBox::activated, this,
            [this](int item) { m_multi.write(REFREQM, quint32(item)); });
    bind(REFREQM, [this] {
        selectItem(m_reference, int(qMin<quint32>(m_multi.value(REFREQM), 1000)));
        drawStatus(false);
    });
    formatRow->addWidget(referenceLabel, 1, 0);
    formatRow->addWidget(m_reference, 1, 1, 1, 2);
    grid->addWidget(format, 2, 0, 1, 2);

    auto *tallies = new QGroupBox(QStringLiteral("Tally"), page);
    auto *tallyRows = new QGridLayout(tallies);
    const Register tally[] = {TALLY1, TALLY2, TALLY3};
    const Register tallyOn[] = {TA1ON, TA2ON, TA3ON};
    for (int i = 0; i < 3; ++i) {
        tallyRows->addWidget(slider(QStringLiteral("Tally %1").arg(i + 1), tally[i]), i, 0);
        auto *state = new QLabel(QStringLiteral("OFF"), tallies);
        state->setObjectName(QStringLiteral("Label_TA%1ON").arg(i + 1));
        const Register on = tallyOn[i];
        // Only the ON or OFF label follows TAnON. The Tally slider beside it is tied to its own
        // register.
        bind(on, [this, state, on] { state->setText(m_multi.isOn(on) ? QStringLiteral("ON") : QStringLiteral("OFF")); });
        tallyRows->addWidget(state, i, 1);
    }
    grid->addWidget(tallies, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

// --- Image ------------------------------------------------------------------------------------

QWidget *TRivo_main::buildImageTab(bool preview)
{
    struct Row
    {
        const char *caption;
        Register main, previewReg;
        // bit is this control's position in side.controls and in the mask from imageControlsFor.
        // "Black level" and "Brightness" share one register, with different bits, so the signal
        // kind decides which caption is shown.
        int bit;        // image control it is, -1: always shown
        bool centred;   // shown as -128..127
    };
    static constexpr Row Rows[] = {
        {"H. position", HPOSM, HPOSP, -1, true},
        {"V. position", VPOSM, VPOSP, -1, true},
        {"H. size", HSIZM, HSIZP, -1, false},
        {"V. size", VSIZM, VSIZP, -1, false},
        {"Black level", BRGTM, BRGTP, 4, true},
        {"Brightness", BRGTM, BRGTP, 0, true},
        {"Contrast", CONTRM, CONTRP, 1, true},
        {"Color", COLORM, COLORP, 2, true},
        {"Hue (NTSC)", HUEM, HUEP, 3, true},
        {"Red level", RLVM, RLVP, 5, true},
        {"Green level", GLVM, GLVP, 6, true},
        {"Blue level", BLVM, BLVP, 7, true},
        {"Clk", DIVM, DIVP, 8, false},
        {"Phase", PHASEM, PHASEP, 9, false},
    };
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    auto *pages = new QTabWidget(page);
    auto *settings = new QWidget(pages);
    auto *column = new QVBoxLayout(settings);
    // Main and preview each fill their own ImageSide, index 0 or 1. applyImageKind reads it back.
    ImageSide &side = m_image[preview ? 1 : 0];
    side.kind = new QLabel(settings);
    side.kind->setObjectName(QStringLiteral("Label_kind_%1").arg(preview ? 'P' : 'M'));
    column->addWidget(side.kind);
    for (const Row &row : Rows) {
        RegisterSlider *control = slider(QLatin1String(row.caption), preview ? row.previewReg : row.main);
        if (row.centred)
            control->setDisplayRange(-128, 127);
        // Controls with bit -1 are never stored, so applyImageKind never hides them.
        if (row.bit >= 0)
            side.controls[size_t(row.bit)] = control;
        column->addWidget(control);
    }
    const Register aspect = preview ? IASPP : IASPM;
    auto *aspectControl = slider(QStringLiteral("Aspect ratio"), aspect, 3);
    column->addWidget(aspectControl);
    column->addWidget(radioGroup(QStringLiteral("Scan :"), preview ? OVERP : OVERM,
                                 {QStringLiteral("Underscan"), QStringLiteral("Overscan")}, {}));
    column->addWidget(slider(QStringLiteral("Process"), preview ? PROCP : PROCM, 7));
    column->addStretch();
    pages->addTab(settings, preview ? QStringLiteral("Image preview") : QStringLiteral("Image main"));

    auto *zoom = new QWidget(pages);
    auto *zoomColumn = new QVBoxLayout(zoom);
    zoomColumn->addWidget(slider(QStringLiteral("H. zoom pos"), preview ? ZMHPP : ZMHPM));
    zoomColumn->addWidget(slider(QStringLiteral("H. zoom size"), preview ? ZMHSZP : ZMHSZM));
    zoomColumn->addWidget(slider(QStringLiteral("V. zoom pos"), preview ? ZMVPP : ZMVPM));
    zoomColumn->addWidget(slider(QStringLiteral("V. zoom size"), preview ? ZMVSZP : ZMVSZM));
    zoomColumn->addStretch();
    pages->addTab(zoom, QStringLiteral("Zoom"));
    outer->addWidget(pages);

    // A change of the input selected on that side redraws the kind line and which controls are
    // visible.
    bind(preview ? ICHP : ICHM, [this, preview] { applyImageKind(preview); });
    return page;
}

// Only the adjustments that apply to the signal kind of the input on that side are shown.
void TRivo_main::applyImageKind(bool preview)
{
    ImageSide &side = m_image[preview ? 1 : 0];
    const quint32 input = m_multi.value(preview ? ICHP : ICHM);
    // With no mixers, or no valid input on that side, the kind text is cleared and visibility is
    // left as it was.
    if (m_multi.isEmpty() || input < 1 || input > InputCount) {
        side.kind->setText(QString());
        return;
    }
    const quint32 kind = m_multi.device(0)->channelValue(PRGBI, int(input));
    const auto item = T::signalKindItem(kind);
    side.kind->setText(item ? inputName(int(input)) + QStringLiteral(": ") + latin(T::SignalKinds[size_t(*item)].caption)
                            : QString());
    // The mask is read one bit per control. For example, a mask of 0b11 shows only bits 0 and 1
    // (Brightness and Contrast) and hides the other stored controls. A kind with no mask leaves
    // visibility unchanged.
    const auto shown = T::imageControlsFor(kind);
    if (!shown)
        return;
    for (size_t bit = 0; bit < side.controls.size(); ++bit) {
        if (side.controls[bit])
            side.controls[bit]->setVisible((*shown & (1u << bit)) != 0);
    }
}

// --- Optional video outputs -------------------------------------------------------------------

QWidget *TRivo_main::buildScanTab(bool preview)
{
    // Picks the main register or the preview register for this side.
    auto r = [preview](Register m, Register p) { return preview ? p : m; };
    ScanSide &side = m_scan[preview ? 1 : 0];
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *standards = new QTabWidget(page);
    const Register standard = r(SCANSTDM, SCANSTDP);
    // Builds one tab of the standards notebook. Both tabs write the same register, with the item
    // index as the value.
    auto standardPage = [&](const QString &title, auto list, QComboBox *&combo) {
        auto *sheet = new QWidget(standards);
        auto *row = new QHBoxLayout(sheet);
        auto *label = new QLabel(QStringLiteral("Standard :"), sheet);
        markSameOn(label, {standard});
        combo = new QComboBox(sheet);
        for (auto item : list)
            combo->addItem(latin(item));
        connect(combo, &QComboBox::activated, this,
                [this, standard](int item) { m_multi.write(standard, quint32(item)); });
        row->addWidget(label);
        row->addWidget(combo, 1);
        standards->addTab(sheet, title);
    };
    standardPage(QStringLiteral("SDTV video out"), T::SdtvStandards, side.sdStandard);
    standardPage(QStringLiteral("HDTV video out"), T::HdtvStandards, side.hdStandard);
    side.sdStandard->setObjectName(QStringLiteral("ComboBox_SCANSTD_SD_%1").arg(preview ? 'P' : 'M'));
    side.hdStandard->setObjectName(QStringLiteral("ComboBox_SCANSTD_HD_%1").arg(preview ? 'P' : 'M'));
    // One register value selects the same index in the SD list and the HD list, and clears either
    // list it exceeds.
    bind(standard, [this, &side, standard] {
        const int item = int(qMin<quint32>(m_multi.value(standard), 1000));
        selectItem(side.sdStandard, item);
        selectItem(side.hdStandard, item);
    });
    column->addWidget(standards);
    column->addWidget(slider(QStringLiteral("H. pos"), r(SCANHPOSM, SCANHPOSP)));
    column->addWidget(slider(QStringLiteral("H. size"), r(SCANHSIZM, SCANHSIZP)));
    column->addWidget(slider(QStringLiteral("V. pos"), r(SCANVPOSM, SCANVPOSP)));
    column->addWidget(slider(QStringLiteral("V. size"), r(SCANVSIZM, SCANVSIZP)));
    auto *choices = new QHBoxLayout;
    choices->addWidget(radioGroup(QStringLiteral("Output :"), r(SCANOVM, SCANOVP),
                                  {QStringLiteral("Underscan"), QStringLiteral("Overscan")}, {0, 1}));
    const Register stability = r(SCANVCRM, SCANVCRP);
    choices->addWidget(radioGroup(QStringLiteral("Ref. sync. Stability :"), stability,
                                  {QStringLiteral("1"), QStringLiteral("2    Color tracking")}, {}));
    column->addLayout(choices);
    side.tracking = slider(QStringLiteral("Color tracking"), r(SCANTRACKM, SCANTRACKP));
    // Colour tracking is enabled only while stability is 1, the "2 Color tracking" item. It starts
    // disabled until the first report.
    bind(stability, [this, &side, stability] { side.tracking->setEnabled(m_multi.value(stability) == 1); });
    side.tracking->setEnabled(false);
    column->addWidget(side.tracking);
    column->addWidget(slider(QStringLiteral("Anti Flicker :"), r(SCANAFM, SCANAFP)));

    auto *rateRow = new QGridLayout;
    auto *rateLabel = new QLabel(QStringLiteral("Output Rate."), page);
    const Register request = r(SCANREQM, SCANREQP);
    markSameOn(rateLabel, {request});
    side.rate = new QComboBox(page);
    side.rate->setObjectName(QStringLiteral("ComboBox_SCANREQ%1").arg(preview ? 'P' : 'M'));
    side.rate->addItem(QStringLiteral("Internal Rate"));
    // Item 0 is the internal rate and item n is input n, matching the value written to request.
    for (int n = 1; n <= InputCount; ++n)
        side.rate->addItem(QStringLiteral("Input %1 Rate").arg(n));
    connect(side.rate, &QComboBox::activated, this,
            [this, request](int item) { m_multi.write(request, quint32(item)); });
    side.rateStatus = new QLabel(page);
    side.rateStatus->setObjectName(QStringLiteral("Label_SCANSTA%1").arg(preview ? 'P' : 'M'));
    side.family = new QLabel(page);
    side.frequency = new QLabel(page);
    rateRow->addWidget(rateLabel, 0, 0);
    rateRow->addWidget(side.rate, 0, 1);
    rateRow->addWidget(side.rateStatus, 1, 0, 1, 2);
    rateRow->addWidget(side.family, 2, 0);
    rateRow->addWidget(side.frequency, 2, 1);
    column->addLayout(rateRow);
    column->addStretch();
    for (Register reg : {request, r(SCANSTAM, SCANSTAP), r(SCANFAMM, SCANFAMP), r(SCANFRQM, SCANFRQP)})
        bind(reg, [this, preview] { drawScanRate(preview); });
    // Also registered as a label view, so renaming an input updates the status text.
    m_labelViews.push_back([this, preview] { drawScanRate(preview); });
    return page;
}

void TRivo_main::drawScanRate(bool preview)
{
    ScanSide &side = m_scan[preview ? 1 : 0];
    auto rateName = [this](quint32 n) {
        return n == 0 ? QStringLiteral("Internal Rate")
             : n <= InputCount ? inputName(int(n)) : QString();
    };
    const quint32 request = m_multi.value(preview ? SCANREQP : SCANREQM);
    const quint32 used = m_multi.value(preview ? SCANSTAP : SCANSTAM);
    selectItem(side.rate, int(qMin<quint32>(request, 1000)));
    // When the rate in use differs from the one requested, the text names the request. For
    // example, a request of 3 with 0 in use shows the "No signal" text followed by the name of
    // input 3.
    side.rateStatus->setText(used == request ? rateName(used)
                                             : QStringLiteral("No signal or uncompatible  in ") + rateName(request));
    side.family->setText(T::familyName(m_multi.value(preview ? SCANFAMP : SCANFAMM)));
    side.frequency->setText(QStringLiteral("%1 Hz").arg(m_multi.value(preview ? SCANFRQP : SCANFRQM)));
}

// --- Audio ------------------------------------------------------------------------------------

QWidget *TRivo_main::buildAudioTab()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Level"), page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Balance"), page), 0, 2);
    for (int input = 1; input <= InputCount; ++input) {
        AudioRow &row = m_audio[size_t(input - 1)];
        row.name = new QLabel(page);
        row.name->setObjectName(QStringLiteral("Label_audio%1").arg(input));
        // Level and balance sliders each span 0..255 and send through writeInput for their own
        // input, not through a register binding.
        row.level = new RegisterSlider(QString(), 255, page);
        row.level->setObjectName(QStringLiteral("Slider_ALEV_%1").arg(input));
        row.balance = new RegisterSlider(QString(), 255, page);
        row.balance->setObjectName(QStringLiteral("Slider_ABAL_%1").arg(input));
        // A scroll selects its input at its first step, an entry before it goes out; the
        // later steps of a scroll select it again only when something else selected another.
        for (RegisterSlider *control : {row.level, row.balance}) {
            control->label()->hide();
            control->onFirstStep = [this, input] { selectInput(input); };
            control->onEntry = [this, input] { selectInput(input); };
        }
        // A rejected entry sends the value the slider still shows, so the mixer is set back to
        // what the panel displays.
        row.level->onWrite = [this, input](quint32 value) { writeInput(input, ALEV, value); };
        row.level->onRejected = [this, input] {
            writeInput(input, ALEV, m_audio[size_t(input - 1)].level->shownValue());
        };
        // Balance steps are paced by the mixer's echoes: one waits at a time.
        row.balance->onWrite = [this, input](quint32 value) { queueBalance(input, value); };
        row.balance->onRejected = [this, input] {
            writeInput(input, ABAL, m_audio[size_t(input - 1)].balance->shownValue());
        };
        grid->addWidget(row.name, input, 0);
        grid->addWidget(row.level, input, 1);
        grid->addWidget(row.balance, input, 2);
    }
    // ALEV and ABAL reports belong to the input named by PCHAN. Outside 1..InputCount this gives
    // 0, and the report is not shown on any row.
    auto channelRow = [this] {
        const quint32 pchan = m_multi.value(PCHAN);
        return pchan >= 1 && pchan <= InputCount ? int(pchan) : 0;
    };
    bind(ALEV, [this, channelRow] {
        if (const int input = channelRow())
            m_audio[size_t(input - 1)].level->showValue(m_multi.value(ALEV));
    });
    // Registered for every report rather than only for changes, so that even an echo that repeats
    // the same value can release the next queued step.
    bindEveryReport(ABAL, [this, channelRow] { // every mixer's echo paces the queue
        if (const int input = channelRow())
            m_audio[size_t(input - 1)].balance->showValue(m_multi.value(ABAL));
        balanceEcho();
    });
    // If no echo arrives within BalanceEchoWaitMs, the timeout moves the queue on as an echo
    // would.
    m_balanceWait.setSingleShot(true);
    m_balanceWait.setInterval(BalanceEchoWaitMs);
    connect(&m_balanceWait, &QTimer::timeout, this, &TRivo_main::balanceEcho);
    // A PCHAN the panel did not write last (another program, or an older echo): the next
    // per-input step selects its input again.
    bind(PCHAN, [this] {
        if (m_multi.value(PCHAN) != quint32(m_selectedInput))
            m_selectedInput = 0;
    });

    for (int side = 0; side < 2; ++side) {
        auto r = [side](Register m, Register p) { return side ? p : m; };
        auto *group = new QGroupBox(page);
        group->setObjectName(QStringLiteral("GroupBox_audio_output%1").arg(side + 1));
        auto *column = new QVBoxLayout(group);
        RegisterSlider *master = slider(side ? QStringLiteral("Prelist: Master volume")
                                             : QStringLiteral("Main: Master volume"),
                                        r(AMASTM, AMASTP));
        column->addWidget(master);
        auto *buttons = new QHBoxLayout;
        struct Toggle
        {
            const char *caption;
            Register reg;
        };
        for (const Toggle &t : {Toggle{"Audio mute     ", r(AMUTEM, AMUTEP)},
                                Toggle{"Stereo       ", r(AMONOM, AMONOP)},
                                Toggle{"Auxiliary mute", r(AAUXMM, AAUXMP)}}) {
            // The trailing spaces keep the captions at similar widths.
            auto *button = new QPushButton(QLatin1String(t.caption), group);
            button->setObjectName(QStringLiteral("Button_%1").arg(QLatin1String(RivoRegisterInfos[t.reg].name)));
            button->setCheckable(true);
            const Register reg = t.reg;
            // A click first sets the button back to the device's state, then writes the opposite
            // value. The button changes only when the echo reports.
            onOperatorToggle(button, this, [this, reg, button](bool) {
                {
                    const QSignalBlocker block(button);
                    button->setChecked(m_multi.isOn(reg)); // the device's echo sets it
                }
                m_multi.write(reg, m_multi.isOn(reg) ? 0 : 1);
            });
            const bool mono = reg == AMONOM || reg == AMONOP;
            bind(reg, [this, button, reg, mono] {
                {
                    const QSignalBlocker block(button);
                    button->setChecked(m_multi.isOn(reg));
                }
                // Only the mono toggle changes its caption: "Mono" while on, "Stereo" while off.
                if (mono)
                    button->setText(m_multi.isOn(reg) ? QStringLiteral("Mono         ")
                                                      : QStringLiteral("Stereo       "));
            });
            buttons->addWidget(button);
        }
        column->addLayout(buttons);
        auto *sources = new QGridLayout;
        const Register channel = r(ACHANM, ACHANP);
        const Register mode = r(AMODEM, AMODEP);
        for (int n = 1; n <= InputCount; ++n) {
            auto *radio = new QRadioButton(group);
            radio->setObjectName(QStringLiteral("Radio_%1_%2").arg(QLatin1String(RivoRegisterInfos[channel].name)).arg(n));
            // Not auto-exclusive: drawSources checks exactly the radio that matches the channel
            // register, and a click only writes it.
            radio->setAutoExclusive(false);
            onOperatorToggle(radio, this, [this, channel, n](bool) { m_multi.write(channel, quint32(n)); });
            // Four sources per row. For example, input 5 is at row 1, column 0.
            sources->addWidget(radio, (n - 1) / 4, (n - 1) % 4);
            m_audioSource[size_t(side)][size_t(n - 1)] = radio;
        }
        auto *automatic = new QCheckBox(QStringLiteral("Automatic"), group);
        automatic->setObjectName(QStringLiteral("CheckBox_%1").arg(QLatin1String(RivoRegisterInfos[mode].name)));
        onOperatorToggle(automatic, this, [this, mode](bool) {
            // Toggles the mode register between 1 (manual) and 0 (automatic), starting from its
            // current value rather than the box's state.
            m_multi.write(mode, m_multi.value(mode) == 1 ? 0 : 1);
        });
        m_audioAutomatic[size_t(side)] = automatic;
        sources->addWidget(automatic, 2, 0, 1, 4);
        column->addLayout(sources);
        auto drawSources = [this, side, channel, mode] {
            // In manual mode (mode 1) the box is unchecked and the source radios are enabled.
            // Otherwise the radios are greyed out but still show the current channel.
            const bool manual = m_multi.value(mode) == 1;
            {
                const QSignalBlocker block(m_audioAutomatic[size_t(side)]);
                m_audioAutomatic[size_t(side)]->setChecked(!manual);
            }
            for (int n = 1; n <= InputCount; ++n) {
                QRadioButton *radio = m_audioSource[size_t(side)][size_t(n - 1)];
                radio->setEnabled(manual);
                const QSignalBlocker block(radio);
                radio->setChecked(m_multi.value(channel) == quint32(n));
            }
        };
        bind(channel, drawSources);
        bind(mode, drawSources);
        m_audioGroups[size_t(side)] = group;
        grid->addWidget(group, InputCount + 1 + side, 0, 1, 3);
    }
    grid->setRowStretch(InputCount + 3, 1);
    return page;
}

namespace {

// A queued balance step keeps its input beside the value (a balance is 0..255).
int packBalance(int input, quint32 value)
{
    // For example, input 3 with value 200 packs to 3 << 16 | 200 = 196808. balanceEcho splits it
    // back with >> 16 and & 0xFFFF.
    return (input << 16) | int(value & 0xFFFFu);
}

} // namespace

// Every step is queued; it goes out at once only into an empty queue, and each echo (or, from
// a mixer that does not answer, the end of the wait) sends the next one.
void TRivo_main::queueBalance(int input, quint32 value)
{
    // The step is sent only when m_balanceQueue.Vide() reports an empty queue. It is queued in
    // every case.
    if (m_balanceQueue.Vide())
        sendBalance(input, value);
    m_balanceQueue.Ajout(packBalance(input, value));
}

void TRivo_main::sendBalance(int input, quint32 value)
{
    writeInput(input, ABAL, value);
    // Each send restarts the single-shot wait, so the timeout counts from the latest step.
    m_balanceWait.start();
}

void TRivo_main::balanceEcho()
{
    // With nothing queued the wait timer stops, which ends the chain of echoes and timeouts.
    if (m_balanceQueue.Vide()) {
        m_balanceWait.stop();
        return;
    }
    // The packed step comes from m_balanceQueue.ExtraitReadOnly() and is sent, restarting the
    // wait.
    const int step = m_balanceQueue.ExtraitReadOnly();
    sendBalance(step >> 16, quint32(step & 0xFFFF));
}

void TRivo_main::clearBalanceQueue()
{
    m_balanceQueue.Vider();
    m_balanceWait.stop();
    // Drops every pending balance step and stops the wait.
    m_selectedInput = 0; // the mixers now selected may have any input selected
}

// --- Transition -------------------------------------------------------------------------------

QWidget *TRivo_main::buildTransitionTab()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    QStringList captions;
    std::vector<int> codes;
    for (const auto &kind : T::Transitions) {
        captions << T::transitionCaption(kind);
        codes.push_back(kind.code);
    }
    QGroupBox *kinds = radioGroup(QStringLiteral("Transition"), LFADEM, captions, codes);
    column->addWidget(kinds);
    column->addWidget(buildFadeColour(kinds));
    // Transitions tied to a frame show that frame's current label, mapped as in renameFrame (frame
    // 3 and above at index +8). Other transitions keep their table caption.
    m_labelViews.push_back([this, kinds] {
        const auto buttons = kinds->findChildren<QRadioButton *>();
        for (size_t i = 0; i < T::Transitions.size() && i < size_t(buttons.size()); ++i) {
            const auto &kind = T::Transitions[i];
            buttons[qsizetype(i)]->setText(kind.frame ? QStringLiteral("Fade %1...").arg(LabelPrompt::caption(frameLogoName(kind.frame <= 2 ? kind.frame : kind.frame + 8)))
                                                      : T::transitionCaption(kind));
        }
    });

    // Frame fades in tenths of a second; a typed "1.5" means tenths, a plain "2" seconds.
    RegisterSlider *frame = slider(QStringLiteral("Frame fade"), LFRAMEDUR);
    // Shown with its tenth, so that what the box shows types back to the same value.
    frame->displayText = [](quint32 v) { return QString::number(v / 10.0, 'f', 1) + QStringLiteral(" s"); };
    // For example, "1.5" becomes 15 and "2" or "2 s" becomes 20. "25.5" (255) is accepted and "26"
    // (260) is rejected, because the register stops at 255.
    frame->parseText = [](const QString &text) -> std::optional<quint32> {
        QString digits = text;
        digits.remove(QLatin1Char('.'));
        digits.remove(QStringLiteral(" s"));
        bool ok = false;
        const uint n = digits.trimmed().toUInt(&ok);
        if (!ok)
            return std::nullopt;
        const quint64 value = text.contains(QLatin1Char('.')) ? n : quint64(n) * 10;
        return value <= 255 ? std::optional<quint32>(quint32(value)) : std::nullopt;
    };
    column->addWidget(frame);
    // Logo fades in units of 0.02 s; whole seconds 1..5 are offered.
    RegisterSlider *logo = slider(QStringLiteral("Logo fade"), LLOGODUR);
    logo->displayText = [](quint32 v) { return QString::number(v * 0.02, 'g', 2) + QStringLiteral(" s"); };
    // Only whole numbers 1..5 are accepted and mapped by 60n - 45: 1 gives 15, 2 gives 75 and 5
    // gives 255.
    logo->parseText = [](const QString &text) -> std::optional<quint32> {
        bool ok = false;
        const int n = QString(text).remove(QStringLiteral(" s")).trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 5)
            return std::nullopt;
        return quint32(60 * n - 45);
    };
    column->addWidget(logo);
    auto *background = new QHBoxLayout;
    RegisterSlider *colour = slider(QStringLiteral("Background color"), LBACKCOLOR);
    auto *swatch = new QLabel(page);
    swatch->setObjectName(QStringLiteral("Shape_LBACKCOLOR"));
    swatch->setFixedSize(32, 20);
    swatch->setAutoFillBackground(true);
    bind(LBACKCOLOR, [this, swatch] {
        // A colour code with no entry in the table leaves the swatch as it was.
        if (const auto rgb = T::backgroundColour(m_multi.value(LBACKCOLOR))) {
            QPalette p = swatch->palette();
            p.setColor(QPalette::Window, QColor((*rgb)[0], (*rgb)[1], (*rgb)[2]));
            swatch->setPalette(p);
        }
    });
    background->addWidget(colour, 1);
    background->addWidget(swatch);
    column->addLayout(background);
    column->addStretch();
    return page;
}

// --- Status -----------------------------------------------------------------------------------

QWidget *TRivo_main::buildStatusTab()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    for (int side = 0; side < 2; ++side) {
        auto *group = new QGroupBox(side ? QStringLiteral("Preview input") : QStringLiteral("Main input"), page);
        auto *rows = new QVBoxLayout(group);
        StatusSide &s = m_status[size_t(side)];
        // Each side gets five labels, in this order: input, family, line, frame and sync.
        for (QLabel **label : {&s.input, &s.family, &s.line, &s.frame, &s.sync}) {
            *label = new QLabel(group);
            rows->addWidget(*label);
        }
        s.family->setObjectName(QStringLiteral("Label_IFAM%1").arg(side ? 'P' : 'M'));
        grid->addWidget(group, 0, side);
        const bool preview = side == 1;
        // Any of these reports redraws the whole side. UNITy is listed for both sides because the
        // frequency texts of both depend on it.
        static constexpr std::array<std::array<Register, 11>, 2> Shown = {{
            {ICHM, IFAMM, ILDM, IFDM, ISYNCM, IHPOLM, IVPOLM, IINTM, IOORM, IPSIGM, UNITy},
            {ICHP, IFAMP, ILDP, IFDP, ISYNCP, IHPOLP, IVPOLP, IINTP, IOORP, IPSIGP, UNITy},
        }};
        for (Register reg : Shown[size_t(side)])
            bind(reg, [this, preview] { drawStatus(preview); });
    }
    auto *output = new QGroupBox(QStringLiteral("Output"), page);
    auto *rows = new QVBoxLayout(output);
    m_referenceStatus = new QLabel(output);
    m_referenceStatus->setObjectName(QStringLiteral("Label_reference_status"));
    m_outputStatus = new QLabel(output);
    m_outputStatus->setObjectName(QStringLiteral("Label_output_status"));
    rows->addWidget(m_referenceStatus);
    rows->addWidget(m_outputStatus);
    grid->addWidget(output, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
    for (Register reg : {REFSTAM, REFFAMM, REFFRQM})
        bind(reg, [this] { drawStatus(false); });
    // Registered as a label view so that renamed inputs reach the status texts of both sides.
    m_labelViews.push_back([this] {
        drawStatus(false);
        drawStatus(true);
    });
    return page;
}

void TRivo_main::drawStatus(bool preview)
{
    if (!m_referenceStatus)
        return; // the status tab is built after the output tab
    auto v = [this, preview](Register m, Register p) { return m_multi.value(preview ? p : m); };
    StatusSide &s = m_status[preview ? 1 : 0];
    const quint32 input = v(ICHM, ICHP);
    // Values above 9 are capped at 9 before the name lookup. A number with no input name shows an
    // empty text.
    s.input->setText(input == 0 ? QStringLiteral("No input") : inputName(int(qMin<quint32>(input, 9))));
    // No input signal takes precedence over out of range. Only a signal in range shows its family
    // name.
    if (!v(IPSIGM, IPSIGP))
        s.family->setText(QStringLiteral("No synchro"));
    else if (v(IOORM, IOORP))
        s.family->setText(QStringLiteral("Out of range"));
    else
        s.family->setText(T::familyName(v(IFAMM, IFAMP)));
    const quint32 unity = m_multi.value(UNITy);
    s.line->setText(T::lineFrequencyText(unity, v(ILDM, ILDP)));
    s.frame->setText(T::frameFrequencyText(unity, v(ILDM, ILDP), v(IFDM, IFDP), v(IINTM, IINTP) != 0));
    // Any "&&" in the shared sync text becomes a single "&" here.
    s.sync->setText(T::syncText(v(ISYNCM, ISYNCP), v(IHPOLM, IHPOLP) != 0, v(IVPOLM, IVPOLP) != 0)
                        .replace(QStringLiteral("&&"), QStringLiteral("&")));
    // The reference and output lines belong to the main side only.
    if (preview)
        return;
    const quint32 request = m_multi.value(REFREQM);
    const quint32 used = m_multi.value(REFSTAM);
    auto referenceName = [this](quint32 n) {
        return n == 0 ? QStringLiteral("Internal ref.") : n <= InputCount ? inputName(int(n)) : QString();
    };
    // When the reference in use matches the request, the line shows its name and family. Otherwise
    // it shows the "No signal" text with the name of the requested reference.
    m_referenceStatus->setText(used == request ? referenceName(used) + QStringLiteral("  ") + T::familyName(m_multi.value(REFFAMM))
                                               : QStringLiteral("No signal or uncompatible  in") + QStringLiteral(" ") + referenceName(request));
    const auto pair = OutputFormats::pairOf(m_multi.value(OFMTM));
    // simplified() removes the padding from the format caption. A code that maps to no pair clears
    // the line.
    m_outputStatus->setText(pair ? latin(OutputFormats::FormatCaptions[size_t(pair->format)]).simplified() + QStringLiteral("  ") +
                                       latin(OutputFormats::RateNames[size_t(pair->rate)])
                                 : QString());
}
