/*
 * Builds the matrix panel, which takes the place of the mixer panel's body while the mixers are in
 * matrix mode. It shows two rows of input buttons with freeze and TAKE, a column per input for
 * output 2's frame, logo, display and transparency choices, a copy of the mixer panel's device
 * selectors, and a status grid for both outputs. TRivo_main::buildMatrix creates the panel and its
 * settings dialog, and showMatrix swaps it in and out. Every redraw is started by a binding on the
 * registers it reads, and every write goes through the mixer panel's aggregator or its helpers.
 * Per-input values are read from the aggregator's first device only.
 */
#include "panels/rivo/TMatrixMode.h"

#include "panels/rivo/RivoLogoTabs.h"
#include "panels/rivo/RivoPanelTexts.h"
#include "panels/rivo/TForm_Settings_Matrix.h"
#include "panels/rivo/TRivo_main.h"
#include "show/formats/OutputFormats.h"
#include "ui/controls/OperatorToggle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Rivo;
namespace L = RivoLogos;
namespace T = RivoPanelTexts;

// --- the mixer panel's side ---------------------------------------------------------------------

void TRivo_main::buildMatrix()
{
    // The dialog is created first so that it exists before the MTRXMOD binding below can run and
    // before the matrix panel's Settings button can reach it.
    m_matrixSettings = new TForm_Settings_Matrix(*this);
    m_matrix = new TMatrix_Rivo_main(*this, this);
    // It stays hidden until showMatrix(true). It sits in the same layout as the mixer panel's
    // other widgets, which is why showMatrix's loop skips it by pointer.
    m_matrix->hide();
    layout()->addWidget(m_matrix);
    // While the mixers report matrix mode their setting tabs live in the matrix settings dialog.
    bind(MTRXMOD, [this] { m_matrixSettings->takeMixerTabs(m_multi.value(MTRXMOD) == 1); });
    // Each time the label views run, the title takes the port name and the matrix buttons,
    // captions and choices take the current input, output, frame and logo names.
    m_labelViews.push_back([this] {
        m_matrix->setWindowTitle(QStringLiteral("Corla remote control     (Matrix mode)    ") +
                                 m_custom.Port);
        m_matrix->applyNames();
    });
    // Any mixer selector toggle copies all slots again, because syncSelectors copies every slot
    // rather than just the one that changed.
    for (int slot = 1; slot <= SlotCount; ++slot)
        connect(selector(slot), &QCheckBox::toggled, m_matrix, &TMatrix_Rivo_main::syncSelectors);
    // Gives the matrix check boxes the mixer selectors' state right away, before any toggle has
    // happened.
    syncMatrixSelectors();
}

void TRivo_main::syncMatrixSelectors()
{
    // m_matrix stays null until buildMatrix has run, so calls made before that do nothing.
    if (m_matrix)
        m_matrix->syncSelectors();
}

// The matrix panel takes the place of everything below the menu bar; the menus stay, so both
// modes share one menu.
void TRivo_main::showMatrix(bool matrix)
{
    m_matrixShown = matrix;
    // The "hiddenByMatrix" property records which widgets this method hid, so leaving matrix mode
    // shows only those. A widget that was already hidden before matrix mode began gets no mark and
    // stays hidden afterwards.
    for (int i = 0; i < layout()->count(); ++i) {
        QWidget *widget = layout()->itemAt(i)->widget();
        // Layout items that are not widgets are skipped. The matrix panel itself is shown or
        // hidden after the loop.
        if (!widget || widget == m_matrix)
            continue;
        if (matrix && !widget->isHidden()) {
            widget->setProperty("hiddenByMatrix", true);
            widget->hide();
        } else if (!matrix && widget->property("hiddenByMatrix").toBool()) {
            widget->setProperty("hiddenByMatrix", false);
            widget->show();
        }
    }
    m_matrix->setVisible(matrix);
    // The settings dialog only belongs to matrix mode, so it closes when the panel leaves.
    if (!matrix)
        m_matrixSettings->hide();
}

// --- the matrix panel -------------------------------------------------------------------------

namespace {

// Compares before setting, so the many redraws that change nothing do not replace the font every
// time.
void setFontBold(QWidget *widget, bool bold)
{
    QFont font = widget->font();
    if (font.bold() == bold)
        return;
    font.setBold(bold);
    widget->setFont(font);
}

// Like setFontBold, this only replaces the palette when the button text colour actually changes.
void setButtonTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    if (palette.color(QPalette::ButtonText) == colour)
        return;
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// Signals are blocked so that showing the mixers' state does not trigger handlers. An index
// outside the list clears the selection: for example, 5 in a three-item list gives -1.
void selectItem(QComboBox *combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// A hidden row is always disabled as well. A shown row can still be greyed out through enabled.
// Each half only takes effect when the combo box uses a list view or a standard item model.
void setItemAvailable(QComboBox *combo, int item, bool shown, bool enabled)
{
    if (auto *view = qobject_cast<QListView *>(combo->view()))
        view->setRowHidden(item, !shown);
    if (auto *model = qobject_cast<QStandardItemModel *>(combo->model())) {
        if (QStandardItem *entry = model->item(item))
            entry->setEnabled(shown && enabled);
    }
}

// A framed group whose frame turns red while the selected mixers disagree on what it shows.
QFrame *markedFrame(const QString &name)
{
    auto *frame = new QFrame;
    frame->setObjectName(name);
    frame->setProperty("sameFrame", true);
    return frame;
}

// Draws a 16×16 icon: an outlined square whose left half is solid dark grey and whose right half
// is translucent grey.
QIcon transparencyIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.setBrush(QColor(128, 128, 128, 90));
    painter.drawRect(1, 1, 13, 13);
    painter.fillRect(1, 1, 7, 13, Qt::darkGray);
    return QIcon(pixmap);
}

// The same caption is the fixed text of row 13 and the fallback that drawStatus puts back when the
// logo status is unknown.
constexpr const char *LogoStatusCaption = "................";

// Fixed texts of the status grid: row, column, text.
struct StatusText
{
    int row, column;
    const char *text;
};
// Only column 0 and the two header cells are fixed. drawStatus fills columns 1 and 2 of rows 1–5,
// 7, 10–15.
constexpr StatusText StatusTexts[] = {
    {0, 0, "                INPUT"},
    {0, 1, "STATUS:"},
    {1, 0, "computer"},
    {2, 0, "XGA(ifamp)"},
    {3, 0, "Line freq:"},
    {4, 0, "Fram freq:"},
    {5, 0, "Sync:"},
    {6, 0, "                INPUT"},
    {6, 1, "REF:"},
    {7, 0, "Internal ref."},
    {9, 0, "            OUTPUT"},
    {9, 1, "STATUS:"},
    {10, 0, "Output format:"},
    {11, 0, "Logo or Frame(1):"},
    {12, 0, "Logo or Frame(2):"},
    {13, 0, LogoStatusCaption},
    {14, 0, "Frame freq:"},
    {15, 0, "Output sync:"},
};

// Indexed by the output sync value, so 0, 1 and 2 have names. drawStatus leaves larger values
// blank.
constexpr const char *SyncNames[] = {"H & V", "Comp", "SOG"};
// This must match the row of the LogoStatusCaption entry in StatusTexts, because drawStatus
// overwrites that row.
constexpr int LogoStatusRow = 13;
// Transparency steps run from 0 to 16. The slider uses ten times this value, so 16 corresponds to
// position 160.
constexpr quint32 MaxTransparency = 16;
// Output 2's element rows show this arrow in place of a name when that element's format differs
// from the output's format.
const QString Arrow = QStringLiteral("<--");

} // namespace

// Builds the rows, then the assignments, then the selectors beside the status grid. Only after
// that are the names and first drawing applied, because applyNames touches widgets in every one of
// these parts.
TMatrix_Rivo_main::TMatrix_Rivo_main(TRivo_main &panel, QWidget *parent)
    : QWidget(parent), m_panel(panel)
{
    setObjectName(QStringLiteral("Matrix_Rivo_main"));
    // This title holds until the mixer panel's label views set the real port name.
    setWindowTitle(QStringLiteral("Corla remote control     (Matrix mode)    COM1"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildRows());
    column->addWidget(buildAssignments());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buildSelectors());
    bottom->addWidget(buildStatus(), 1);
    column->addLayout(bottom, 1);
    // applyNames fills the button captions, the frame and logo lists and the output captions. It
    // also draws the assignments and the status.
    applyNames();
    drawRows();
    drawStatus();
}

quint32 TMatrix_Rivo_main::value(Register reg) const
{
    return m_panel.m_multi.value(reg);
}

quint32 TMatrix_Rivo_main::channelValue(Register reg, int input) const
{
    const TMultiRivo &multi = m_panel.m_multi;
    // With no devices in the aggregator this returns 0, so drawing still works while no mixer is
    // present.
    return multi.isEmpty() ? 0 : multi.device(0)->channelValue(reg, input);
}

// --- input rows, TAKE, freeze, Settings ---------------------------------------------------------

QWidget *TMatrix_Rivo_main::buildRows()
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    struct RowSpec
    {
        const char *caption, *buttonName, *frameName, *freezeName;
        Register shown, freeze;
    };
    // Output 1 shows ICHM and freezes through IFRZM. Output 2 shows ICHP and freezes through
    // IFRZP.
    static constexpr RowSpec Rows[] = {
        {"Output 1", "label_input%1", "Panel_output1", "BitBtn_Freeze_main", ICHM, IFRZM},
        {"Output 2", "label_input_ichnp_%1", "Panel_output2", "BitBtn_Freeze_preview", ICHP, IFRZP},
    };
    for (int r = 0; r < 2; ++r) {
        const RowSpec &spec = Rows[r];
        auto *caption = new QLabel(QLatin1String(spec.caption), box);
        caption->setObjectName(QStringLiteral("Label_output%1").arg(r + 1));
        (r == 0 ? m_output1Label : m_output2Label) = caption;
        grid->addWidget(caption, r, 0);
        QFrame *frame = markedFrame(QLatin1String(spec.frameName));
        m_rowFrames[size_t(r)] = frame;
        auto *buttons = new QHBoxLayout(frame);
        buttons->setContentsMargins(2, 2, 2, 2);
        auto &row = r == 0 ? m_output1 : m_output2;
        // Each row has InputCount + 1 buttons, for input 0 through InputCount. The button index
        // therefore equals the input number.
        for (int input = 0; input <= InputCount; ++input) {
            auto *button = new QPushButton(frame);
            button->setObjectName(QString::fromLatin1(spec.buttonName).arg(input));
            button->setProperty("Tag", input);
            button->setMinimumWidth(64);
            connect(button, &QPushButton::clicked, this, [this, r, input] {
                if (r == 0)
                    output1Click(input);
                else
                    output2Click(input);
            });
            buttons->addWidget(button);
            row[size_t(input)] = button;
        }
        // The row frame is marked on the register it shows, ICHM or ICHP, not on the next-input
        // register that a click writes.
        m_panel.markSameOn(frame, {spec.shown});
        grid->addWidget(frame, r, 1);
        QFrame *freezeFrame = markedFrame(QStringLiteral("Panel_freeze%1").arg(r + 1));
        m_freezeFrames[size_t(r)] = freezeFrame;
        auto *freezeBox = new QHBoxLayout(freezeFrame);
        freezeBox->setContentsMargins(2, 2, 2, 2);
        auto *freeze = new QPushButton(QStringLiteral("Freeze"), freezeFrame);
        freeze->setObjectName(QLatin1String(spec.freezeName));
        freeze->setCheckable(true);
        // The matrix freeze does not write its register itself. It clicks the mixer panel's freeze
        // button, so both freezes share one path.
        QPushButton *mixerFreeze = r == 0 ? m_panel.m_freezeMain : m_panel.m_freezePreview;
        const Register reg = spec.freeze;
        // The operator's toggle is undone at once and the button shows the register again. For
        // example, with IFRZM at 0 a click leaves the button unchecked, and it only turns checked
        // when the binding below sees IFRZM become 1.
        onOperatorToggle(freeze, this, [this, freeze, mixerFreeze, reg](bool) {
            const QSignalBlocker block(freeze);
            freeze->setChecked(value(reg) != 0); // the mixers' echo sets it
            mixerFreeze->click();
        });
        m_panel.bind(reg, [this, freeze, reg] {
            const QSignalBlocker block(freeze);
            freeze->setChecked(value(reg) != 0);
        });
        freezeBox->addWidget(freeze);
        // Which two registers besides the inputs and TAKE get a frame is ours to choose: the
        // freezes, since a frozen output on one mixer only is easy to miss.
        m_panel.markSameOn(freezeFrame, {reg});
        grid->addWidget(freezeFrame, r, 2);
    }
    QFrame *takeFrame = markedFrame(QStringLiteral("Panel_take"));
    auto *takeBox = new QVBoxLayout(takeFrame);
    takeBox->setContentsMargins(2, 2, 2, 2);
    auto *take = new QPushButton(QStringLiteral("Take"), takeFrame);
    take->setObjectName(QStringLiteral("SpeedButton_Take"));
    take->setCheckable(true);
    // TAKE follows the same rule: the button keeps TAKE's current value until the mixers report a
    // change, and the mixer panel's takeClick does the work.
    onOperatorToggle(take, this, [this, take](bool) {
        const QSignalBlocker block(take);
        take->setChecked(value(TAKE) != 0);
        m_panel.takeClick();
    });
    m_panel.bind(TAKE, [this, take] {
        const QSignalBlocker block(take);
        take->setChecked(value(TAKE) != 0);
    });
    takeBox->addWidget(take);
    m_panel.markSameOn(takeFrame, {TAKE});
    grid->addWidget(takeFrame, 0, 3);
    auto *settings = new QPushButton(QStringLiteral("Settings"), box);
    settings->setObjectName(QStringLiteral("BitBtn_settings"));
    // Each click goes through the dialog's open, which shows the dialog on its "INPUT" tab.
    connect(settings, &QPushButton::clicked, this, [this] { m_panel.m_matrixSettings->open(); });
    grid->addWidget(settings, 1, 3);
    // The highlighted buttons move when the mixers report the inputs they show.
    for (Register reg : {ICHM, ICHP})
        m_panel.bind(reg, [this] { drawRows(); });
    return box;
}

// In matrix mode the next-input registers switch each output at once: no TAKE is needed.
void TMatrix_Rivo_main::output1Click(int input)
{
    // Only inputs 0 through InputCount are written. Anything else does nothing.
    if (input < 0 || input > InputCount)
        return;
    // drawStrip keeps the mixer panel's strip in step. drawRows reads ICHM, so the highlight also
    // follows once the mixers report the switch.
    m_panel.m_multi.write(ICHNM, quint32(input));
    m_panel.drawStrip();
    drawRows();
}

void TMatrix_Rivo_main::output2Click(int input)
{
    if (input < 0 || input > InputCount)
        return;
    m_panel.m_multi.write(ICHNP, quint32(input));
    m_panel.drawStrip();
    drawRows();
}

// The input each output shows is bold red, the others plain.
void TMatrix_Rivo_main::drawRows()
{
    // With no mixers no button is highlighted. Otherwise a default value of 0 would make input 0
    // look chosen.
    const bool any = !m_panel.m_multi.isEmpty();
    // The colour of unhighlighted buttons comes from this panel's palette, so it matches the
    // theme.
    const QColor plain = palette().color(QPalette::ButtonText);
    for (int r = 0; r < 2; ++r) {
        const quint32 shown = value(r == 0 ? ICHM : ICHP);
        auto &row = r == 0 ? m_output1 : m_output2;
        for (int input = 0; input <= InputCount; ++input) {
            const bool on = any && shown == quint32(input);
            setFontBold(row[size_t(input)], on);
            setButtonTextColour(row[size_t(input)], on ? QColor(Qt::red) : plain);
        }
    }
}

// --- output 2 frames and logos ----------------------------------------------------------------

QWidget *TMatrix_Rivo_main::buildAssignments()
{
    auto *box = new QGroupBox;
    box->setObjectName(QStringLiteral("GroupBox_logo_ichp"));
    auto *grid = new QGridLayout(box);
    m_assignments = box;
    const QString assignmentHint = QStringLiteral("Logo / frame\nassignment:");
    for (int n = 1; n <= InputCount; ++n) {
        Column &c = m_columns[size_t(n - 1)];
        QFrame *frame = markedFrame(QStringLiteral("Panel_logo_ichp_%1").arg(n));
        c.cell = frame;
        auto *cells = new QVBoxLayout(frame);
        cells->setContentsMargins(2, 2, 2, 2);
        // Each list gets count + 1 empty items: item 0 plus one per frame or logo. applyNames
        // writes their captions.
        auto combo = [&](const QString &name, int count) {
            auto *choice = new QComboBox(frame);
            choice->setObjectName(name.arg(n));
            choice->setProperty("Tag", n);
            for (int i = 0; i <= count; ++i)
                choice->addItem(QString());
            cells->addWidget(choice);
            return choice;
        };
        c.frame = combo(QStringLiteral("FRAME_Combologo_ichp_%1"), FrameCount);
        c.logo1 = combo(QStringLiteral("LINDEX1_Combologo_ichp_%1"), LogoCount);
        c.logo2 = combo(QStringLiteral("LINDEX2_Combologo_ichp_%1"), LogoCount);
        c.logo1->setToolTip(assignmentHint);
        c.logo2->setToolTip(assignmentHint);
        // activated fires only on the operator's choice, so the selections drawAssignments makes
        // never write back.
        connect(c.frame, &QComboBox::activated, this, [this, n](int i) { frameChosen(n, i); });
        connect(c.logo1, &QComboBox::activated, this, [this, n](int i) { logo1Chosen(n, i); });
        connect(c.logo2, &QComboBox::activated, this, [this, n](int i) { logo2Chosen(n, i); });
        c.display = new QPushButton(QStringLiteral("ON"), frame);
        c.display->setObjectName(QStringLiteral("BitBtn_Input_ichp_%1").arg(n));
        c.display->setToolTip(QStringLiteral("Logo / frame\ndisplay:"));
        c.display->setCheckable(true);
        onOperatorToggle(c.display, this, [this, n](bool) { displayClick(n); });
        cells->addWidget(c.display);
        c.transparency = new QPushButton(frame);
        c.transparency->setObjectName(QStringLiteral("Image_transparence_%1").arg(n));
        c.transparency->setIcon(transparencyIcon());
        c.transparency->setToolTip(QStringLiteral("Transparence"));
        c.transparency->setAccessibleName(QStringLiteral("Transparence"));
        c.transparency->setFlat(true);
        connect(c.transparency, &QPushButton::clicked, this, [this, n] { transparencyClick(n); });
        cells->addWidget(c.transparency, 0, Qt::AlignHCenter);
        // The column frame is marked on output 2's four per-input registers for input n.
        m_panel.markSameOn(frame, {LPLOGO1P, LPLOGO2P, LDISPLAYP, LPTRANSP}, n);
        grid->addWidget(frame, 0, n - 1);
    }
    // One slider serves every column. transparencyClick moves it under the column that was
    // clicked. Positions run from 0 to 160 in tens, and the inverted appearance puts 0 at the top.
    m_transparency = new QSlider(Qt::Vertical, box);
    m_transparency->setObjectName(QStringLiteral("TrackBar_transparence"));
    m_transparency->setRange(0, 160);
    m_transparency->setSingleStep(10);
    m_transparency->setPageStep(20);
    m_transparency->setInvertedAppearance(true);
    m_transparency->hide();
    m_transparency->installEventFilter(this);
    // Only the operator's moves reach this handler, because every programmatic setValue is
    // blocked. Position 75 writes 7. Nothing is written before a column has been chosen.
    connect(m_transparency, &QSlider::valueChanged, this, [this](int position) {
        if (m_transparencyInput < 1)
            return;
        m_panel.writeInput(m_transparencyInput, LPTRANSP, quint32(position / 10));
        m_transparency->setToolTip(QString::number(position / 10));
    });
    // Releasing the slider after a drag hides it again.
    connect(m_transparency, &QSlider::sliderReleased, m_transparency, &QWidget::hide);
    grid->addWidget(m_transparency, 1, 0);
    m_logoStatus = new QLabel(box);
    m_logoStatus->setObjectName(QStringLiteral("Label_logo_status_ichp"));
    m_logoStatus->hide();
    grid->addWidget(m_logoStatus, 2, 0, 1, InputCount);
    for (Register reg : {LPLOGO1P, LPLOGO2P, LDISPLAYP, LPTRANSP})
        m_panel.bind(reg, [this] { drawAssignments(); });
    // The mixer panel applies the model on these first; the choices then follow it. The model
    // comes from every mixer's DEV, so the choices follow every mixer's DEV too.
    for (Register reg : {LEMPTY, LQTY, OPATM, EDSEB})
        m_panel.bind(reg, [this] { applyNames(); });
    m_panel.bindEveryReport(DEV, [this] { applyNames(); });
    for (Register reg : {LSTATUSP, LMODEP})
        m_panel.bind(reg, [this] { enableAssignments(); });
    return box;
}

// The input selector goes through the mixer panel, which keeps track of the input its
// per-input steps address.
void TMatrix_Rivo_main::write(const RivoLogos::Writes &writes)
{
    // Writes go out in the order the helpers give them. An input-selector entry goes to
    // selectInput, so the mixer panel knows which input later steps address.
    for (const L::Write &w : writes) {
        if (w.reg == PCHAN)
            m_panel.selectInput(int(w.value));
        else
            m_panel.m_multi.write(w.reg, w.value);
    }
}

void TMatrix_Rivo_main::frameChosen(int input, int item)
{
    // Each of the three choices passes the input's current LPLOGO1P value from the first mixer to
    // the RivoLogos helper, and writes the steps that the helper returns.
    if (input >= 1 && input <= InputCount)
        write(L::frameChoice(L::side(true), input, item, channelValue(LPLOGO1P, input)));
}

void TMatrix_Rivo_main::logo1Chosen(int input, int item)
{
    if (input >= 1 && input <= InputCount)
        write(L::logo1Choice(L::side(true), input, item, channelValue(LPLOGO1P, input)));
}

void TMatrix_Rivo_main::logo2Chosen(int input, int item)
{
    if (input >= 1 && input <= InputCount)
        write(L::logo2Choice(L::side(true), input, item, channelValue(LPLOGO1P, input)));
}

void TMatrix_Rivo_main::displayClick(int input)
{
    if (input < 1 || input > InputCount)
        return;
    // The display is toggled from its current LDISPLAYP value on the first mixer.
    write(L::displayToggle(L::side(true), input, channelValue(LDISPLAYP, input) != 0));
    drawAssignments(); // the button shows the mixers' state until they answer
}

void TMatrix_Rivo_main::transparencyClick(int input)
{
    if (input < 1 || input > InputCount)
        return;
    // A second click on the same column's icon while the slider is visible hides the slider.
    if (m_transparencyInput == input && !m_transparency->isHidden()) {
        m_transparency->hide();
        return;
    }
    m_transparencyInput = input;
    // The slider is moved into row 1 under the clicked column, for example column 2 for input 3.
    auto *grid = static_cast<QGridLayout *>(m_assignments->layout());
    grid->removeWidget(m_transparency);
    grid->addWidget(m_transparency, 1, input - 1, Qt::AlignHCenter);
    // The value is clamped to 16 so the slider's position stays within 160. A reported 20 shows as
    // 16, at position 160.
    const int shown = int(qMin<quint32>(channelValue(LPTRANSP, input), 16));
    {
        // The blocker keeps this setValue from reaching the valueChanged handler, which would
        // otherwise write the value straight back.
        const QSignalBlocker block(m_transparency);
        m_transparency->setValue(shown * 10);
    }
    m_transparency->setToolTip(QString::number(shown));
    m_transparency->show();
}

void TMatrix_Rivo_main::transparencyWheel(bool down)
{
    if (m_transparencyInput < 1)
        return;
    const quint32 current = channelValue(LPTRANSP, m_transparencyInput);
    // Each wheel notch moves one step. A step below 0 or above 16 is never written. Wheel down
    // raises the value.
    if ((!down && current == 0) || (down && current >= MaxTransparency))
        return;
    m_panel.writeInput(m_transparencyInput, LPTRANSP, down ? current + 1 : current - 1);
}

bool TMatrix_Rivo_main::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_transparency && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0)
            transparencyWheel(delta < 0);
        // Wheel events are always consumed, even with a zero delta, so the slider never moves
        // itself. Its position changes only when the written value comes back through
        // drawAssignments.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMatrix_Rivo_main::drawAssignments()
{
    for (int n = 1; n <= InputCount; ++n) {
        Column &c = m_columns[size_t(n - 1)];
        const quint32 first = channelValue(LPLOGO1P, n);
        const quint32 second = channelValue(LPLOGO2P, n);
        selectItem(c.frame, L::frameNumber(first));
        // A logo code maps to item code − 2, so code 5 selects item 3. A code that is not a logo
        // selects item 0.
        selectItem(c.logo1, L::isLogoCode(first) ? int(first) - 2 : 0);
        selectItem(c.logo2, L::isLogoCode(second) ? int(second) - 2 : 0);
        {
            const QSignalBlocker block(c.display);
            c.display->setChecked(channelValue(LDISPLAYP, n) != 0);
        }
        // Output 2's button for input n lists the frame and logos assigned to that input, using
        // the captions just selected.
        m_output2[size_t(n)]->setToolTip(QStringLiteral(" FRAME  : ") + c.frame->currentText() +
                                         QStringLiteral("\n1: LOGO : ") + c.logo1->currentText() +
                                         QStringLiteral("\n2: LOGO : ") + c.logo2->currentText());
        // The slider is left alone while the operator drags it, so reports do not fight the drag.
        if (n == m_transparencyInput && !m_transparency->isSliderDown()) {
            const int shown = int(qMin<quint32>(channelValue(LPTRANSP, n), 16));
            const QSignalBlocker block(m_transparency);
            m_transparency->setValue(shown * 10);
            m_transparency->setToolTip(QString::number(shown));
        }
    }
}

// A renamed frame or logo takes its new name in every column. The choices then show the
// assignment the mixers hold again, so a rename never makes an assigned input read "None".
void TMatrix_Rivo_main::applyNames()
{
    const auto &names = m_panel.m_custom.frameLogoNames;
    // Without logo tabs the empty flags are 0. slot gives "Empty" for a slot marked empty, and
    // otherwise the name at that code.
    const quint32 empty = m_panel.m_logos ? m_panel.m_logos->emptyFlags() : 0;
    const RivoLogoTabs *logos = m_panel.m_logos;
    auto slot = [&](quint32 code) {
        return L::slotEmpty(empty, code) ? QStringLiteral("Empty") : names[size_t(code)];
    };
    for (Column &c : m_columns) {
        c.frame->setItemText(0, names[0]);
        for (int f = 1; f <= FrameCount; ++f) {
            c.frame->setItemText(f, slot(L::frameCode(f)));
            // The same frames as in the mixer panel's choices, quality and soft edge included.
            setItemAvailable(c.frame, f, !logos || logos->frameShown(f),
                             !logos || logos->frameEnabled(f));
        }
        for (QComboBox *logo : {c.logo1, c.logo2}) {
            logo->setItemText(0, names[0]);
            for (int l = 1; l <= LogoCount; ++l)
                logo->setItemText(l, slot(quint32(L::nameIndexOfLogo(l))));
        }
    }
    for (int input = 0; input <= InputCount; ++input) {
        // Both rows take the same caption per input, including input 0.
        m_output1[size_t(input)]->setText(LabelPrompt::caption(m_panel.inputName(input)));
        m_output2[size_t(input)]->setText(LabelPrompt::caption(m_panel.inputName(input)));
    }
    m_output1Label->setText(m_panel.outputName(1));
    m_output2Label->setText(m_panel.outputName(2));
    // Redrawing after the rename selects the mixers' assignment again under the new captions.
    drawAssignments();
    enableAssignments();
    drawStatus();
}

// The output 2 choices take input under the same rule as the mixer panel's output 2 strip.
void TMatrix_Rivo_main::enableAssignments()
{
    // The enabled state applies to whole column frames, so the lists, display button and
    // transparency icon are all switched together.
    const bool enabled = L::outputTwoAssignmentEnabled(value(LSTATUSP), value(LMODEP));
    for (Column &c : m_columns)
        c.cell->setEnabled(enabled);
}

// The text shows only during the on phase of the blink. The label shows while the status is known.
// While it is unknown, the label hides only when LSTATUSM equals LSTATUSP, and otherwise keeps its
// current visibility.
void TMatrix_Rivo_main::showLogoStatus(bool blinkOn)
{
    const L::StatusTexts texts = L::statusTexts(value(LSTATUSP), value(LSTYLE1P));
    m_logoStatus->setText(blinkOn ? texts.line : QString());
    if (texts.known)
        m_logoStatus->show();
    else if (value(LSTATUSM) == value(LSTATUSP))
        m_logoStatus->hide();
    drawStatus();
}

// --- device selectors -------------------------------------------------------------------------

QWidget *TMatrix_Rivo_main::buildSelectors()
{
    auto *group = new QGroupBox(QStringLiteral("Selected..."));
    group->setObjectName(QStringLiteral("GroupBox_selected"));
    auto *grid = new QGridLayout(group);
    for (int slot = 1; slot <= SlotCount; ++slot) {
        auto *box = new QCheckBox(group);
        box->setObjectName(QStringLiteral("CBGraphic%1").arg(slot));
        box->setProperty("Tag", slot);
        // The mixer panel's selector of the slot does the selection; this one follows it.
        onOperatorToggle(box, this, [this, slot](bool on) { m_panel.setSelected(slot, on); });
        // Eight slots per column: slot 9 goes to row 0, column 1.
        grid->addWidget(box, (slot - 1) % 8, (slot - 1) / 8);
        m_selectors[size_t(slot - 1)] = box;
    }
    auto *all = new QPushButton(QStringLiteral("Select All"), group);
    all->setObjectName(QStringLiteral("BSelectAll_matrix"));
    connect(all, &QPushButton::clicked, this, [this] { m_panel.SelectAll(); });
    grid->addWidget(all, 8, 0, 1, 2);
    return group;
}

void TMatrix_Rivo_main::syncSelectors()
{
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const QCheckBox *mixer = m_panel.selector(slot);
        QCheckBox *box = m_selectors[size_t(slot - 1)];
        const QSignalBlocker block(box);
        // Signals are blocked so that copying the mixer's state does not call setSelected again.
        box->setChecked(mixer->isChecked());
        box->setText(mixer->text());
        box->setEnabled(mixer->isEnabled());
    }
}

void TMatrix_Rivo_main::showEvent(QShowEvent *event)
{
    // Brings every part up to date as the panel appears.
    syncSelectors();
    drawRows();
    drawAssignments();
    drawStatus();
    QWidget::showEvent(event);
}

// --- status grid ------------------------------------------------------------------------------

QWidget *TMatrix_Rivo_main::buildStatus()
{
    // Column 0 holds captions, column 1 output 1 and column 2 output 2.
    m_status = new QTableWidget(StatusRows, 3);
    m_status->setObjectName(QStringLiteral("StringGrid_status"));
    m_status->setSelectionMode(QAbstractItemView::NoSelection);
    m_status->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_status->setFocusPolicy(Qt::NoFocus);
    m_status->horizontalHeader()->hide();
    m_status->verticalHeader()->hide();
    m_status->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < StatusRows; ++row) {
        for (int col = 0; col < 3; ++col) {
            auto *cell = new QTableWidgetItem;
            // Cells are enabled only: they cannot be selected or edited.
            cell->setFlags(Qt::ItemIsEnabled);
            m_status->setItem(row, col, cell);
        }
    }
    for (const StatusText &t : StatusTexts)
        m_status->item(t.row, t.column)->setText(QLatin1String(t.text));
    // A report of any of these registers redraws the whole grid.
    static constexpr Register Shown[] = {
        ICHM,   ICHP,   IFAMM,    IFAMP,    ILDM,     ILDP,     IFDM,    IFDP,    ISYNCM,
        ISYNCP, IHPOLM, IHPOLP,   IVPOLM,   IVPOLP,   IINTM,    IINTP,   IOORM,   IOORP,
        IPSIGM, IPSIGP, UNITy,    REFREQM,  REFREQP,  REFSTAM,  REFSTAP, REFFAMM, REFFAMP,
        OFMTM,  OFMTP,  LPLOGO1M, LPLOGO1P, LPLOGO2M, LPLOGO2P, OSYNCM,  OSYNCP,
        LSTATUSP, LSTYLE1P, LOFMT1P, LOFMT2P,
    };
    for (Register reg : Shown)
        m_panel.bind(reg, [this] { drawStatus(); });
    return m_status;
}

// Column 1 is output 1 (the main side of the mixer), column 2 output 2.
void TMatrix_Rivo_main::drawStatus()
{
    // A cell is written only when its text changes.
    auto set = [this](int row, int col, const QString &text) {
        if (m_status->item(row, col)->text() != text)
            m_status->item(row, col)->setText(text);
    };
    const quint32 unity = value(UNITy);
    for (int side = 0; side < 2; ++side) {
        const int col = side + 1;
        // v reads the main register for column 1 and the preview register for column 2.
        auto v = [this, side](Register m, Register p) { return value(side ? p : m); };
        const quint32 input = v(ICHM, ICHP);
        set(1, col, input <= quint32(InputCount) ? m_panel.inputName(int(input)) : QString());
        // A missing signal is checked first, then out of range, and only then is the family named.
        if (!v(IPSIGM, IPSIGP))
            set(2, col, QStringLiteral("No synchro"));
        else if (v(IOORM, IOORP))
            set(2, col, QStringLiteral("Out of range"));
        else
            set(2, col, T::familyName(v(IFAMM, IFAMP)));
        set(3, col, T::lineFrequencyText(unity, v(ILDM, ILDP)));
        set(4, col,
            T::frameFrequencyText(unity, v(ILDM, ILDP), v(IFDM, IFDP), v(IINTM, IINTP) != 0));
        set(5, col,
            T::syncText(v(ISYNCM, ISYNCP), v(IHPOLM, IHPOLP) != 0, v(IVPOLM, IVPOLP) != 0)
                .replace(QStringLiteral("&&"), QStringLiteral("&")));
        // If the reference in use matches the requested one, the cell shows that reference and its
        // family. Otherwise it names the requested reference. For example, request 3 with 0 in use
        // shows "No signal in " followed by input 3's name.
        const quint32 request = v(REFREQM, REFREQP);
        const quint32 used = v(REFSTAM, REFSTAP);
        auto reference = [this](quint32 n) {
            return n == 0                     ? QStringLiteral("Internal ref.")
                   : n <= quint32(InputCount) ? m_panel.inputName(int(n))
                                              : QString();
        };
        set(7, col,
            used == request
                ? reference(used) + QStringLiteral("  ") + T::familyName(v(REFFAMM, REFFAMP))
                : QStringLiteral("No signal in ") + reference(request));
        // An output format code with no known format and rate pair leaves rows 10 and 14 blank.
        const auto pair = OutputFormats::pairOf(v(OFMTM, OFMTP));
        auto latin = [](std::string_view text) {
            return QString::fromLatin1(text.data(), qsizetype(text.size()));
        };
        set(10, col,
            pair ? latin(OutputFormats::FormatCaptions[size_t(pair->format)]).simplified()
                 : QString());
        set(14, col, pair ? latin(OutputFormats::RateNames[size_t(pair->rate)]) : QString());
        // The elements of the input the output shows.
        const auto &names = m_panel.m_custom.frameLogoNames;
        auto element = [&](Register m, Register p) {
            // The code is read for the shown input from the first mixer. Input 0 or an
            // out-of-range input gives code 0. A code past the name list gives a blank cell.
            const quint32 code = input >= 1 && input <= quint32(InputCount)
                                     ? channelValue(side ? p : m, int(input))
                                     : 0;
            return code < names.size() ? names[code] : QString();
        };
        // Output 2 points at the element whose format does not match its output's.
        const bool mismatch = side == 1 && value(LSTATUSP) == 3;
        set(11, col,
            mismatch && value(LOFMT1P) != value(OFMTP) ? Arrow : element(LPLOGO1M, LPLOGO1P));
        set(12, col,
            mismatch && value(LOFMT2P) != value(OFMTP) ? Arrow : element(LPLOGO2M, LPLOGO2P));
        const quint32 sync = v(OSYNCM, OSYNCP);
        set(15, col, sync < std::size(SyncNames) ? QLatin1String(SyncNames[sync]) : QString());
    }
    // The row under the elements: output 2's logo status in three words, else its caption.
    const L::StatusTexts texts = L::statusTexts(value(LSTATUSP), value(LSTYLE1P));
    // When the status is known, each of the three columns gets one word. When it is unknown, the
    // row goes back to the caption in column 0 with the other two cells blank.
    for (int col = 0; col < 3; ++col)
        set(LogoStatusRow, col,
            texts.known ? texts.grid[size_t(col)]
                        : col == 0 ? QLatin1String(LogoStatusCaption) : QString());
}
