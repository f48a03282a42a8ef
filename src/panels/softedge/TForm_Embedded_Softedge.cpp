/*
 * Builds the embedded soft-edge page: tabs for screen configuration, black levels and curves, a
 * side tab of controls, a row of effect keys, an input area and the main/preview output tabs.
 * Controls write their registers through m_multi, and each display follows the registers through a
 * handler given to m_panel.bind, so what is shown is what the devices hold rather than what was
 * clicked. The curve tab edits curves in a TCurveEditor, mirrors every edit into m_curves and
 * loads the sampled table through m_transfer; its finished() signal brings Send and Swap back. The
 * owner learns of the chosen output and of the lent test-pattern area through onOutputChosen and
 * onBorrowTestPattern.
 */
#include "panels/softedge/TForm_Embedded_Softedge.h"

#include "panels/rivo/RivoEffectKeys.h"
#include "panels/softedge/TCurveEditor.h"
#include "show/softedge/CurveRaster.h"
#include "show/softedge/SoftEdgeFile.h"
#include "show/softedge/SoftEdgeLut.h"
#include "ui/Prompts.h"
#include "ui/controls/RegisterSlider.h"
#include "ui/controls/OperatorToggle.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <span>

using namespace Rivo;
using SoftEdge::CurveType;

namespace {

const QString FileFilter = QStringLiteral("Softedge File (*.se);;All Files (*.*)");

// The red arrow line under the output tabs, pointing at the output being set up.
class OutputArrow : public QWidget
{
public:
    // A plain line with an arrowhead at one end; pointAt() decides which end and repaints.
    explicit OutputArrow(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Arrow_output"));
        setMinimumHeight(16);
    }
    void pointAt(bool preview)
    {
        m_preview = preview;
        // The accessible description names the output the arrow shows, since the arrow itself has
        // no text.
        setAccessibleDescription(preview ? QStringLiteral("Preview") : QStringLiteral("Main"));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::red, 3));
        const int y = height() / 2;
        // Main puts the head at the left end, its two strokes going right; preview puts it at the
        // right end, its strokes going left.
        const int tip = m_preview ? width() - 4 : 4;
        const int dir = m_preview ? -1 : 1;
        painter.drawLine(QPoint(4, y), QPoint(width() - 4, y));
        painter.drawLine(QPoint(tip, y), QPoint(tip + dir * 8, y - 6));
        painter.drawLine(QPoint(tip, y), QPoint(tip + dir * 8, y + 6));
    }

private:
    bool m_preview = false;
};

// A checkable button whose checked state is only a display: showDown() sets it from the registers.
QPushButton *toggle(const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    button->setCheckable(true);
    return button;
}

void showDown(QPushButton *button, bool down)
{
    // Signals are blocked so showing a value never runs the operator's toggle handler, which would
    // write to the devices again.
    const QSignalBlocker block(button);
    button->setChecked(down);
}

// A linear search of the effect table by caption; -1 when absent, and the key menu then leaves
// that caption out.
int entryIndex(std::string_view caption)
{
    for (size_t i = 0; i < RivoEffects::Entries.size(); ++i) {
        if (RivoEffects::Entries[i].caption == caption)
            return int(i);
    }
    return -1;
}

} // namespace

TForm_Embedded_Softedge::TForm_Embedded_Softedge(EmbeddedSoftEdgeContext &panel, QWidget *parent)
    : QWidget(parent), m_panel(panel), m_multi(panel.multi())
{
    setObjectName(QStringLiteral("Form_Embedded_Softedge"));
    setWindowTitle(QStringLiteral("Embedded Softedge"));

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("PageControl_SE"));
    m_tabs->addTab(buildScreenTab(), QStringLiteral("Screen Configuration"));
    m_tabs->addTab(buildBlackTab(), QStringLiteral("Black"));
    m_tabs->addTab(buildCurvesTab(), QStringLiteral("SE Curves"));
    auto *gamma = new QWidget;
    gamma->setObjectName(QStringLiteral("TabSheet_Gamma"));
    // The Gamma tab exists but is hidden; as index 3 it falls outside the three setting tabs of
    // mainTabChanged().
    m_tabs->setTabVisible(m_tabs->addTab(gamma, QStringLiteral("Gamma")), false);

    m_sideTabs = new QTabWidget;
    m_sideTabs->setObjectName(QStringLiteral("PageControl_SE_Option"));
    m_sideTabs->addTab(buildControls(), QStringLiteral("Controls"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_tabs, 1);
    top->addWidget(m_sideTabs);

    m_inputArea = new QFrame;
    m_inputArea->setObjectName(QStringLiteral("Panel_inputs"));
    m_inputArea->setFrameShape(QFrame::Box);
    m_inputArea->setLineWidth(1);
    m_inputArea->setMinimumHeight(40);
    new QVBoxLayout(m_inputArea);

    auto *bottom = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(buildEffectKeys());
    left->addWidget(m_inputArea, 1);
    bottom->addLayout(left, 1);
    bottom->addWidget(buildOutputs());

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom, 1);

    connect(m_tabs, &QTabWidget::currentChanged, this, &TForm_Embedded_Softedge::mainTabChanged);
    // The bar's maximum is the total of the progress report, values per device times devices.
    connect(&m_transfer, &LutTransfer::progress, this, [this](int done, int total) {
        m_progress->setMaximum(total);
        m_progress->setValue(done);
    });
    connect(&m_transfer, &LutTransfer::finished, this, &TForm_Embedded_Softedge::transferEnded);

    // Colours the input frame at once, before any later tick.
    takeIndicatorTick();
    // The editor starts with m_curves in the Bezier form.
    m_editor->setCurves(m_curves, CurveType::Bezier);
    drawEffectKeys();
}

TForm_Embedded_Softedge::~TForm_Embedded_Softedge()
{
    // Set before cancel() so transferEnded(), reached through finished() while the page is being
    // destroyed, shows no error box.
    m_cancelling = true;
    m_transfer.cancel();
}

// ---- Screen configuration, black, controls ----------------------------------------------------

RegisterSlider *TForm_Embedded_Softedge::slider(const QString &caption, const QString &barName,
                                                Register reg, int maximum)
{
    // Each register slider writes its register through m_multi; a rejected entry writes the value
    // m_multi holds for it again.
    auto *control = new RegisterSlider(caption, maximum);
    control->setObjectName(QStringLiteral("Slider_") + barName);
    control->bar()->setObjectName(barName);
    control->bar()->setAccessibleName(caption);
    control->onWrite = [this, reg](quint32 value) { m_multi.write(reg, value); };
    control->onRejected = [this, reg] { m_multi.write(reg, m_multi.value(reg)); };
    // The binding shows every reported value of the register in the slider.
    m_panel.bind(reg, [this, control, reg] { control->showValue(m_multi.value(reg)); });
    return control;
}

QWidget *TForm_Embedded_Softedge::buildScreenTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    m_horizontal = toggle(QStringLiteral("Horizontal"), QStringLiteral("SBScreenTypeH"));
    m_vertical = toggle(QStringLiteral("Vertical"), QStringLiteral("SBScreenTypeV"));
    auto *group = new QButtonGroup(page);
    group->addButton(m_horizontal, 0);
    group->addButton(m_vertical, 1);
    // The button ids are the values written: 0 for Horizontal, 1 for Vertical.
    onOperatorChoice(group, this, [this](int type) { m_multi.write(EDGTYPE, quint32(type)); });
    // The buttons follow EDGTYPE as reported, not the click.
    m_panel.bind(EDGTYPE, [this] { showOrientation(m_multi.value(EDGTYPE)); });
    auto *row = new QHBoxLayout;
    row->addWidget(m_horizontal);
    row->addWidget(m_vertical);
    row->addStretch();
    layout->addLayout(row);

    // The covering width goes out once a scroll ends, not at every step of a drag.
    m_covering = slider(QStringLiteral("Covering Size"), QStringLiteral("SBCovering"), EDGSIZ, 255);
    m_covering->box()->setObjectName(QStringLiteral("ECovering"));
    m_covering->box()->setReadOnly(true);
    // The box shows twice the register value: 100 shows as 200. It is read-only, so only the bar
    // sets the size.
    m_covering->displayText = [](quint32 value) { return QString::number(2 * quint64(value)); };
    // Replaces the plain write of slider(): while the bar is held, steps are not written, and
    // sliderReleased sends the final position.
    m_covering->onWrite = [this](quint32 value) {
        if (!m_covering->bar()->isSliderDown())
            m_multi.write(EDGSIZ, value);
    };
    connect(m_covering->bar(), &QScrollBar::sliderReleased, this,
            [this] { m_multi.write(EDGSIZ, quint32(m_covering->bar()->value())); });
    // Shows 0 until EDGSIZ is reported.
    m_covering->showValue(0);
    layout->addWidget(m_covering);
    layout->addStretch();

    // The black tab is built after this one, which is why showOrientation() checks m_blackStart
    // before renaming its bars.
    showOrientation(0);
    return page;
}

void TForm_Embedded_Softedge::showOrientation(quint32 type)
{
    // Exactly one button shows down; any nonzero type counts as vertical.
    showDown(m_horizontal, type == 0);
    showDown(m_vertical, type != 0);
    // Horizontal screens label the black bars Right and Left, vertical ones Top and Bottom.
    if (m_blackStart) {
        m_blackStart->label()->setText(type == 0 ? QStringLiteral("Right") : QStringLiteral("Top"));
        m_blackEnd->label()->setText(type == 0 ? QStringLiteral("Left") : QStringLiteral("Bottom"));
    }
}

void TForm_Embedded_Softedge::linkLevels(const std::array<RegisterSlider *, 3> &sliders,
                                         const std::array<Register, 3> &regs, QCheckBox *link)
{
    for (size_t i = 0; i < sliders.size(); ++i) {
        // Replaces the onWrite set by slider(): with Link checked, the value written to one colour
        // is written to the other two registers as well, e.g. Green at 12 writes 12 to Red and
        // Blue.
        sliders[i]->onWrite = [this, regs, link, i](quint32 value) {
            m_multi.write(regs[i], value);
            if (!link->isChecked())
                return;
            for (size_t other = 0; other < regs.size(); ++other) {
                if (other != i)
                    m_multi.write(regs[other], value);
            }
        };
    }
}

QWidget *TForm_Embedded_Softedge::buildBlackTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    struct Side
    {
        const char *title;
        std::array<const char *, 3> bars;
        std::array<Register, 3> regs;
        const char *link;
    };
    // The left side's registers, and the right side's, whose names end in P.
    const Side sides[] = {
        {"Black Level Left",
         {"SBBRed", "SBBGreen", "SBBBlue"},
         {EDGBLKR, EDGBLKG, EDGBLKB},
         "CBBlackLvlLink"},
        {"Black Level Right",
         {"SBBRedP", "SBBGreenP", "SBBBlueP"},
         {EDGBLKRP, EDGBLKGP, EDGBLKBP},
         "CBBlackLvlLinkP"},
    };
    const QString colours[] = {QStringLiteral("Red"), QStringLiteral("Green"),
                               QStringLiteral("Blue")};
    auto *levels = new QHBoxLayout;
    for (const Side &side : sides) {
        auto *box = new QGroupBox(QLatin1String(side.title));
        auto *column = new QVBoxLayout(box);
        std::array<RegisterSlider *, 3> sliders{};
        for (size_t i = 0; i < 3; ++i) {
            // Black levels run 0..31.
            sliders[i] = slider(colours[i], QLatin1String(side.bars[i]), side.regs[i], 31);
            column->addWidget(sliders[i]);
        }
        auto *link = new QCheckBox(QStringLiteral("Link"));
        link->setObjectName(QLatin1String(side.link));
        column->addWidget(link);
        // Must come after the sliders are made, since it overwrites their onWrite.
        linkLevels(sliders, side.regs, link);
        levels->addWidget(box);
    }
    layout->addLayout(levels);

    // The start bar sets where the preview output's black area begins, the end bar (read from
    // the right) where the main output's ends.
    auto *area = new QGroupBox(QStringLiteral("Black Area"));
    auto *column = new QVBoxLayout(area);
    m_blackStart = slider(QStringLiteral("Right"), QStringLiteral("SBBZStart"), EDGSBLKP, 255);
    m_blackStart->bar()->setPageStep(10);
    // Built by hand because its bar runs reversed: EDGEBLK 200 shows at bar position 55 with the
    // text 200, and typing 200 gives position 55, which writes 200.
    m_blackEnd = new RegisterSlider(QStringLiteral("Left"), 255);
    m_blackEnd->setObjectName(QStringLiteral("Slider_SBBZEnd"));
    m_blackEnd->bar()->setObjectName(QStringLiteral("SBBZEnd"));
    m_blackEnd->bar()->setPageStep(10);
    m_blackEnd->displayText = [](quint32 position) { return QString::number(255 - position); };
    m_blackEnd->parseText = [](const QString &text) -> std::optional<quint32> {
        bool ok = false;
        const int value = text.toInt(&ok);
        // Anything that is not a number from 0 to 255 is refused with nullopt.
        if (!ok || value < 0 || value > 255)
            return std::nullopt;
        return quint32(255 - value);
    };
    m_blackEnd->onWrite = [this](quint32 position) {
        // qMin keeps the unsigned 255 - position from going below zero when the position exceeds
        // 255.
        m_multi.write(EDGEBLK, 255 - qMin<quint32>(position, 255));
    };
    m_blackEnd->onRejected = [this] { m_multi.write(EDGEBLK, m_multi.value(EDGEBLK)); };
    m_panel.bind(EDGEBLK, [this] {
        m_blackEnd->showValue(255 - qMin<quint32>(m_multi.value(EDGEBLK), 255));
    });
    // Position 255 shows 0 until EDGEBLK is reported.
    m_blackEnd->showValue(255);
    column->addWidget(m_blackStart);
    column->addWidget(m_blackEnd);
    layout->addWidget(area);
    layout->addStretch();
    return page;
}

QWidget *TForm_Embedded_Softedge::buildControls()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    m_coveringPattern =
        toggle(QStringLiteral("Covering pattern"), QStringLiteral("SpeedButton_covering"));
    onOperatorToggle(m_coveringPattern, this, [this](bool) {
        // OPATM toggles between CoveringPattern and 0; any other value it held becomes
        // CoveringPattern. The button is then set from the value read back.
        m_multi.write(OPATM, m_multi.value(OPATM) == CoveringPattern ? 0 : CoveringPattern);
        showDown(m_coveringPattern, m_multi.value(OPATM) == CoveringPattern);
    });
    m_panel.bind(OPATM,
                 [this] { showDown(m_coveringPattern, m_multi.value(OPATM) == CoveringPattern); });

    m_enableSE = toggle(QStringLiteral("Enable Softedge"), QStringLiteral("SBEnableSE"));
    onOperatorToggle(m_enableSE, this, [this](bool) {
        // Only bit 0 of EDGVAL flips; the other bits are written back unchanged.
        m_multi.write(EDGVAL, m_multi.value(EDGVAL) ^ 1u);
        showDown(m_enableSE, m_multi.isOn(EDGVAL));
    });
    m_panel.bind(EDGVAL, [this] { showDown(m_enableSE, m_multi.isOn(EDGVAL)); });

    // "Extend" acts on the main output's input: the mixers select it first when they look at
    // another one.
    m_extend = toggle(QStringLiteral("Extend"), QStringLiteral("SBEnableCut"));
    onOperatorToggle(m_extend, this, [this](bool) {
        // When the mixers look at another input, PCHAN is set to the main input ICHM first and,
        // for inputs 1..8, the extend state is read from the first device's channel value for that
        // input. For example, ICHM 3, PCHAN 1 and PEDGC 1 on channel 3 write PCHAN 3, then PEDGC
        // 0.
        const quint32 input = m_multi.value(ICHM);
        quint32 extended = m_multi.value(PEDGC);
        if (m_multi.value(PCHAN) != input) {
            m_multi.write(PCHAN, input);
            if (input >= 1 && input <= 8 && m_multi.count() > 0)
                extended = m_multi.device(0)->channelValue(PEDGC, int(input));
        }
        // Only bit 0 is kept and inverted, so PEDGC is always written as 0 or 1.
        m_multi.write(PEDGC, (extended & 1u) ^ 1u);
        showExtend();
    });
    m_panel.bind(PEDGC, [this] { showExtend(); });

    m_testPatternArea = new QWidget;
    m_testPatternArea->setObjectName(QStringLiteral("Panel_test_pattern"));
    new QVBoxLayout(m_testPatternArea);

    layout->addWidget(m_coveringPattern);
    layout->addWidget(m_enableSE);
    layout->addWidget(m_extend);
    layout->addWidget(m_testPatternArea);
    layout->addStretch();
    return page;
}

void TForm_Embedded_Softedge::showExtend()
{
    const quint32 channel = m_multi.value(PCHAN);
    // The register is shown only while the mixers look at the main input or at channel 0;
    // otherwise the button keeps its own state.
    if (channel == m_multi.value(ICHM) || channel == 0)
        showDown(m_extend, m_multi.isOn(PEDGC));
    else
        showDown(m_extend, m_extend->isChecked());
}

// ---- Curves -------------------------------------------------------------------------------------

QScrollBar *TForm_Embedded_Softedge::stepper(const QString &name, Qt::Orientation orientation,
                                             std::function<void(int)> onStep)
{
    // A bar that only counts single steps: it sits in the middle of a three-position range and
    // goes back there after each step. Pages and drags are ignored.
    auto *bar = new QScrollBar(orientation);
    // Range 0..2 with the value at 1: a single step moves it to 0 or 2, and it is put back at 1
    // after each step.
    bar->setObjectName(name);
    bar->setAccessibleName(name);
    bar->setRange(0, 2);
    bar->setValue(1);
    bar->setPageStep(1);
    if (orientation == Qt::Horizontal)
        bar->setFixedWidth(80);
    else
        bar->setFixedHeight(80);
    // QAbstractSlider emits actionTriggered before the value changes, so the action is known when
    // valueChanged arrives; it is kept in a property until then.
    connect(bar, &QScrollBar::actionTriggered, bar,
            [bar](int action) { bar->setProperty("scrollAction", action); });
    connect(bar, &QScrollBar::valueChanged, this, [bar, orientation, onStep](int value) {
        const QVariant action = bar->property("scrollAction");
        // The action is cleared so a later change without one counts as a single step.
        bar->setProperty("scrollAction", QVariant());
        {
            // Blocked so putting the bar back at 1 does not come back as another step.
            const QSignalBlocker block(bar);
            bar->setValue(1);
        }
        // A step counts only when it came from an arrow or from no recorded action; page clicks
        // and drags are dropped even though they also move the value.
        const bool single = !action.isValid() ||
                            action.toInt() == QAbstractSlider::SliderSingleStepAdd ||
                            action.toInt() == QAbstractSlider::SliderSingleStepSub;
        if (value == 1 || !single)
            return;
        // A vertical bar's "up" lowers its value and raises the point.
        const int step = value > 1 ? 1 : -1;
        // The right arrow of a horizontal bar gives value 2 and +1; the up arrow of a vertical bar
        // gives value 0, step -1, and +1 for the point.
        onStep(orientation == Qt::Vertical ? -step : step);
    });
    return bar;
}

QWidget *TForm_Embedded_Softedge::buildCurvesTab()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    m_editor = new TCurveEditor;
    layout->addWidget(m_editor);

    auto *right = new QVBoxLayout;
    m_typeTabs = new QTabWidget;
    m_typeTabs->setObjectName(QStringLiteral("PgCtrl_type_SE"));

    auto *bezier = new QWidget;
    auto *bezierGrid = new QGridLayout(bezier);
    // One row per Bezier point: rows 1 and 2 use m_pointLabels[0] and [1], while [2] belongs to
    // the polyline tab.
    for (int n = 1; n <= 2; ++n) {
        auto *label = new QLabel(QStringLiteral("128:128"));
        label->setObjectName(QStringLiteral("Lbl_Pt%1").arg(n));
        m_pointLabels[n - 1] = label;
        bezierGrid->addWidget(new QLabel(QStringLiteral("P%1").arg(n)), n - 1, 0);
        bezierGrid->addWidget(
            stepper(QStringLiteral("SBBezH%1").arg(n), Qt::Horizontal,
                    [this, n](int step) { m_editor->stepPoint(CurveType::Bezier, n, step, 0); }),
            n - 1, 1);
        bezierGrid->addWidget(
            stepper(QStringLiteral("SBBezV%1").arg(n), Qt::Vertical,
                    [this, n](int step) { m_editor->stepPoint(CurveType::Bezier, n, 0, step); }),
            n - 1, 2);
        bezierGrid->addWidget(label, n - 1, 3);
    }
    auto *bezierLinear = new QPushButton(QStringLiteral("Linear"));
    bezierLinear->setObjectName(QStringLiteral("BBezLin"));
    // Both Linear buttons call resetLinear(), which acts on the editor's shown form, kept equal to
    // the current tab by the connections below.
    connect(bezierLinear, &QPushButton::clicked, m_editor, &TCurveEditor::resetLinear);
    bezierGrid->addWidget(bezierLinear, 2, 0, 1, 4);
    m_typeTabs->addTab(bezier, QStringLiteral("Bezier"));

    auto *poly = new QWidget;
    auto *polyGrid = new QGridLayout(poly);
    m_ctrlPoint = new QSpinBox;
    m_ctrlPoint->setObjectName(QStringLiteral("SECtrlPoint"));
    m_ctrlPoint->setRange(1, SoftEdge::PolyLinePointCount);
    // The spin box selects the polyline point; showPointLabels() sets it back with signals
    // blocked.
    connect(m_ctrlPoint, &QSpinBox::valueChanged, this,
            [this](int n) { m_editor->selectPoint(CurveType::PolyLine, n); });
    m_pointLabels[2] = new QLabel(QStringLiteral("128:128"));
    m_pointLabels[2]->setObjectName(QStringLiteral("Lbl_Pt3"));
    // Unlike the Bezier rows, which each step a fixed point, the polyline bars step whichever
    // point is selected.
    auto polyStep = [this](int dx, int dy) {
        m_editor->stepPoint(CurveType::PolyLine, m_editor->selectedPoint(CurveType::PolyLine), dx,
                            dy);
    };
    polyGrid->addWidget(m_ctrlPoint, 0, 0);
    polyGrid->addWidget(stepper(QStringLiteral("SBPolyH"), Qt::Horizontal,
                                [polyStep](int step) { polyStep(step, 0); }),
                        0, 1);
    polyGrid->addWidget(stepper(QStringLiteral("SBPolyV"), Qt::Vertical,
                                [polyStep](int step) { polyStep(0, step); }),
                        0, 2);
    polyGrid->addWidget(m_pointLabels[2], 0, 3);
    auto *polyLinear = new QPushButton(QStringLiteral("Linear"));
    polyLinear->setObjectName(QStringLiteral("BPolyLin"));
    connect(polyLinear, &QPushButton::clicked, m_editor, &TCurveEditor::resetLinear);
    polyGrid->addWidget(polyLinear, 1, 0, 1, 4);
    m_typeTabs->addTab(poly, QStringLiteral("PolyLine"));

    connect(m_typeTabs, &QTabWidget::currentChanged, this, [this](int index) {
        m_editor->setCurveType(index == 0 ? CurveType::Bezier : CurveType::PolyLine);
    });
    connect(m_editor, &TCurveEditor::curveTypeChanged, this, [this](CurveType type) {
        // Blocked so the tab change does not come back through currentChanged as another
        // setCurveType() call.
        const QSignalBlocker block(m_typeTabs);
        m_typeTabs->setCurrentIndex(type == CurveType::Bezier ? 0 : 1);
        showPointLabels();
    });
    connect(m_editor, &TCurveEditor::selectionChanged, this,
            &TForm_Embedded_Softedge::showPointLabels);
    // m_curves follows the editor after each operator edit.
    connect(m_editor, &TCurveEditor::curvesEdited, this, [this] { m_curves = m_editor->curves(); });
    right->addWidget(m_typeTabs);

    auto *toPoly = new QPushButton(QStringLiteral("To PolyLine"));
    toPoly->setObjectName(QStringLiteral("BitBtn_to_poly"));
    connect(toPoly, &QPushButton::clicked, m_editor, &TCurveEditor::toPolyLine);
    m_send = new QPushButton(QStringLiteral("Send"));
    m_send->setObjectName(QStringLiteral("BitBtn_envoi"));
    connect(m_send, &QPushButton::clicked, this, &TForm_Embedded_Softedge::sendCurve);
    m_swap = new QPushButton(QStringLiteral("Swap Curves"));
    m_swap->setObjectName(QStringLiteral("BSwapCurves"));
    connect(m_swap, &QPushButton::clicked, this, &TForm_Embedded_Softedge::swapCurves);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ProgressSendSE"));
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    right->addWidget(toPoly);
    right->addWidget(m_send);
    right->addWidget(m_swap);
    right->addWidget(m_progress);
    right->addStretch();
    layout->addLayout(right);
    return page;
}

void TForm_Embedded_Softedge::showPointLabels()
{
    const CurveType type = m_editor->curveType();
    if (type == CurveType::Bezier) {
        // Bezier: only the selected point's label changes (point 1 or 2, label 0 or 1); the other
        // keeps its last text.
        m_pointLabels[m_editor->selectedPoint() - 1]->setText(m_editor->pointText(type));
    } else {
        m_pointLabels[2]->setText(m_editor->pointText(type));
        const QSignalBlocker block(m_ctrlPoint);
        // Blocked so the spin box does not call selectPoint() back.
        m_ctrlPoint->setValue(m_editor->selectedPoint());
    }
}

void TForm_Embedded_Softedge::sendCurve()
{
    // One transfer at a time, and nothing to do without devices.
    if (m_transfer.running() || m_multi.isEmpty())
        return;
    // Sampled from curve A in the shown form; the table is then built with the covering size held
    // in EDGSIZ.
    const SoftEdge::SampleTable table =
        SoftEdge::sampleCurve(m_editor->curves().a, m_editor->curveType());
    const SoftEdge::Lut lut = SoftEdge::buildLut(table, m_multi.value(EDGSIZ));
    QList<TRivo_d *> devices;
    // Every device of m_multi receives the table, and m_multi is passed as the group so it keeps
    // hearing LUTDATA during the transfer.
    for (int i = 0; i < m_multi.count(); ++i)
        devices << m_multi.device(i);
    // A swap in the middle would switch banks under the values being loaded.
    m_send->setEnabled(false);
    // The buttons come back only in transferEnded().
    m_swap->setEnabled(false);
    m_progress->setValue(0);
    m_transfer.start(devices, lut, &m_multi);
}

void TForm_Embedded_Softedge::transferEnded(bool ok, const QString &message)
{
    m_send->setEnabled(true);
    m_swap->setEnabled(true);
    // reset() empties the bar for the next transfer.
    m_progress->reset();
    // A successful load shows nothing; a failure shows its message unless the page is being
    // destroyed.
    if (!ok && !m_cancelling)
        Prompts::instance().error(this, message);
}

void TForm_Embedded_Softedge::swapCurves()
{
    // Swapping is refused while a table is loading.
    if (m_transfer.running())
        return;
    // The editor's edit also reaches m_curves through curvesEdited().
    m_editor->swapCurves();
    // Both controls are written with the current bank, which then alternates: with m_bank 0 this
    // writes LUTCTRL 9, LUTDATA 0, LUTCTRL 10, LUTDATA 0, and m_bank becomes 1.
    m_multi.write(LUTCTRL, 9);
    m_multi.write(LUTDATA, quint32(m_bank));
    m_multi.write(LUTCTRL, 10);
    m_multi.write(LUTDATA, quint32(m_bank));
    m_bank = (m_bank + 1) % 2;
}

bool TForm_Embedded_Softedge::loadCurvesFrom(const QString &path)
{
    // The loader fills a copy of the current curves; only a Loaded result is taken, so a failed
    // load leaves the editor and m_curves as they were.
    SoftEdge::CurveSet set = m_editor->curves();
    const auto result = SoftEdge::loadSoftEdgeFile(
        path, std::span<SoftEdge::CurveSet>(&set, 1),
        [this](const QString &text) { Prompts::instance().confirm(this, text, Prompts::Erases::No); });
    if (result != SoftEdge::LoadResult::Loaded)
        return false;
    m_curves = set;
    // The shown form is kept.
    m_editor->setCurves(set, m_editor->curveType());
    showPointLabels();
    return true;
}

bool TForm_Embedded_Softedge::saveCurvesTo(const QString &path)
{
    QString error;
    const SoftEdge::CurveSet set = m_editor->curves();
    // One set is saved; on failure the loader's error text is shown.
    if (SoftEdge::saveSoftEdgeFile(path, std::span<const SoftEdge::CurveSet>(&set, 1), &error))
        return true;
    Prompts::instance().error(this, error);
    return false;
}

void TForm_Embedded_Softedge::loadCurves()
{
    const QString path =
        Prompts::instance().openFileName(this, QStringLiteral("Load SE Curves"), {}, FileFilter);
    // A cancelled dialog or a path that does not exist does nothing.
    if (!path.isEmpty() && QFileInfo::exists(path))
        loadCurvesFrom(path);
}

void TForm_Embedded_Softedge::saveCurves()
{
    // The dialog adds the suffix "se".
    const QString path = Prompts::instance().saveFileName(
        this, QStringLiteral("Save SE Curves"), {}, FileFilter, QStringLiteral("se"));
    if (path.isEmpty())
        return;
    saveCurvesTo(path);
}

// ---- Effect keys
// ----------------------------------------------------------------------------------

QWidget *TForm_Embedded_Softedge::buildEffectKeys()
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < KeyCount; ++i) {
        // Keys are numbered from FirstKey; the number is kept in the "Tag" property of both
        // buttons.
        const int key = FirstKey + i;
        auto *button = new QPushButton;
        button->setObjectName(QStringLiteral("SpeedButton_Effet%1").arg(i + 1));
        button->setProperty("Tag", key);
        button->setCheckable(true);
        if (i > 0)
            button->setToolTip(QStringLiteral("Push TAKE to Validate"));
        // The click goes to the panel, then every key is redrawn from the panel's state, so the
        // buttons show its current key rather than the click.
        onOperatorToggle(button, this, [this, key](bool down) {
            m_panel.effectKeyClicked(key, down);
            drawEffectKeys();
        });
        auto *menuButton = new QPushButton(QStringLiteral("\u25be"));
        menuButton->setObjectName(QStringLiteral("BitBtn_effect%1").arg(i + 1));
        menuButton->setProperty("Tag", key);
        menuButton->setAccessibleName(QStringLiteral("Key n\u00b0%1 effect").arg(i + 1));
        menuButton->setFixedWidth(22);
        // The menu is built afresh at each click and pops up at the cursor.
        connect(menuButton, &QPushButton::clicked, this,
                [this, key] { effectMenu(key)->popup(QCursor::pos()); });
        m_keys[size_t(i)] = button;
        row->addWidget(button);
        row->addWidget(menuButton);
    }
    return box;
}

void TForm_Embedded_Softedge::drawEffectKeys()
{
    const RivoEffectKeys &keys = m_panel.effectKeys();
    for (int i = 0; i < KeyCount; ++i) {
        QPushButton *button = m_keys[size_t(i)];
        button->setText(keys.caption(FirstKey + i));
        // Only the panel's current key shows down.
        showDown(button, keys.current() == FirstKey + i);
    }
}

QMenu *TForm_Embedded_Softedge::effectMenu(int key)
{
    // One menu at a time: the previous one is deleted before a new one is built.
    delete m_keyMenu;
    m_keyMenu = new QMenu(this);
    m_keyMenu->setObjectName(QStringLiteral("PopupMenu_effect"));
    // The title numbers the key as key - 100.
    const QString title = QStringLiteral("Key n\u00b0%1").arg(key - 100);
    m_keyMenu->setTitle(title);
    m_keyMenu->addAction(title)->setEnabled(false);
    m_keyMenu->addSeparator();
    // The key's current effect, to check the matching entry.
    const quint32 effect = m_panel.effectKeys().key(key).NumEffByNumKey;
    // Only these two effects are offered; a caption missing from the table is skipped.
    for (std::string_view caption : {std::string_view("PiP"), std::string_view("Double PiP")}) {
        const int entry = entryIndex(caption);
        if (entry < 0)
            continue;
        const quint32 tag = RivoEffects::Entries[size_t(entry)].effect;
        QAction *action = m_keyMenu->addAction(QLatin1String(caption.data(), caption.size()));
        action->setProperty("Tag", tag);
        action->setCheckable(true);
        action->setChecked(tag == effect);
        connect(action, &QAction::triggered, this, [this, key, entry] {
            // The choice passes the entry's index in the table, not its effect tag.
            m_panel.chooseEffect(key, entry);
            drawEffectKeys();
        });
    }
    return m_keyMenu;
}

// ---- Outputs and take indicator -----------------------------------------------------------------

QWidget *TForm_Embedded_Softedge::buildOutputs()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    m_outputs = new QTabWidget;
    m_outputs->setObjectName(QStringLiteral("PageControl_Embedded_logos"));
    m_mainTab = new QWidget;
    m_mainTab->setObjectName(QStringLiteral("TabSheet_Main"));
    new QVBoxLayout(m_mainTab);
    m_previewTab = new QWidget;
    m_previewTab->setObjectName(QStringLiteral("TabSheet_Preview"));
    new QVBoxLayout(m_previewTab);
    m_outputs->addTab(m_mainTab, QStringLiteral("Main"));
    m_outputs->addTab(m_previewTab, QStringLiteral("Preview"));
    auto *arrow = new OutputArrow(box);
    m_arrow = arrow;
    // Starts pointing at the main output, tab 0.
    arrow->pointAt(false);
    connect(m_outputs, &QTabWidget::currentChanged, this, [this, arrow](int index) {
        // Tab 1 is the preview output.
        arrow->pointAt(index == 1);
        if (onOutputChosen)
            onOutputChosen(index == 1);
    });
    column->addWidget(m_outputs, 1);
    column->addWidget(arrow);
    return box;
}

bool TForm_Embedded_Softedge::previewChosen() const
{
    return m_outputs->currentIndex() == 1;
}

void TForm_Embedded_Softedge::takeIndicatorTick()
{
    // While TAKE and TAKEEVA are both on, the flag flips at each tick (blue, then not, then blue);
    // otherwise it is cleared.
    m_takeBlue = m_multi.isOn(TAKE) && m_multi.isOn(TAKEEVA) && !m_takeBlue;
    QPalette palette = m_inputArea->palette();
    // The box frame's line is drawn in the WindowText colour.
    palette.setColor(QPalette::WindowText, takeFrameColour());
    m_inputArea->setPalette(palette);
}

QColor TForm_Embedded_Softedge::takeFrameColour() const
{
    // When not blue, the button colour makes the frame blend into the page.
    return m_takeBlue ? QColor(Qt::blue) : palette().color(QPalette::Button);
}

void TForm_Embedded_Softedge::mainTabChanged(int index)
{
    // The side tab and the borrowed test pattern belong to the three setting tabs.
    const bool settings = index >= 0 && index <= 2;
    m_sideTabs->setVisible(settings);
    if (onBorrowTestPattern)
        onBorrowTestPattern(settings ? m_testPatternArea : nullptr);
}

void TForm_Embedded_Softedge::showEvent(QShowEvent *event)
{
    // The current key may have changed on the panel meanwhile.
    drawEffectKeys();
    if (onBorrowTestPattern)
        onBorrowTestPattern(m_tabs->currentIndex() <= 2 ? m_testPatternArea : nullptr);
    QWidget::showEvent(event);
}
