// The "SE Curves" tab of the multi-screen page: one curve set per slot, the editor showing the
// set of the group's first mixer, the LUT transfer to the whole group, the curve banks, and the
// soft-edge files of all sixteen sets.
#include "panels/softedge/TMultiScreenForm.h"

#include "panels/softedge/LutTransfer.h"
#include "panels/softedge/TCurveEditor.h"
#include "panels/softedge/WallGrid.h"
#include "show/softedge/CurveEditing.h"
#include "show/softedge/CurveRaster.h"
#include "show/softedge/SoftEdgeFile.h"
#include "show/softedge/SoftEdgeLut.h"
#include "ui/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Rivo;

namespace {

const QString FileFilter = QStringLiteral("Softedge File (*.se);;All Files (*.*)");

// A bar that only steps: each single step of the mouse or the keys calls `step` with +1 or -1
// (right / up), and the bar itself never moves.
QScrollBar *stepBar(Qt::Orientation orientation, const QString &name, QWidget *parent,
                    std::function<void(int)> step)
{
    auto *bar = new QScrollBar(orientation, parent);
    bar->setObjectName(name);
    bar->setRange(-1, 1);
    bar->setValue(0);
    if (orientation == Qt::Horizontal)
        bar->setMinimumWidth(80);
    else
        bar->setMinimumHeight(60);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar,
                     [bar, orientation, step = std::move(step)](int action) {
                         int direction = 0;
                         if (action == QAbstractSlider::SliderSingleStepAdd)
                             direction = 1;
                         else if (action == QAbstractSlider::SliderSingleStepSub)
                             direction = -1;
                         bar->setSliderPosition(0);
                         // A vertical bar's "up" step lowers its value and raises the point.
                         if (direction != 0)
                             step(orientation == Qt::Vertical ? -direction : direction);
                     });
    return bar;
}

QString pointText(QPoint p)
{
    return QStringLiteral("%1:%2").arg(p.x()).arg(p.y());
}

} // namespace

QWidget *TMultiScreenForm::buildCurvesTab()
{
    auto *tab = new QWidget(m_tabs);
    tab->setObjectName(QStringLiteral("TabSheet_SECurves"));
    auto *row = new QHBoxLayout(tab);
    m_editor = new TCurveEditor(tab);
    m_editor->setObjectName(QStringLiteral("PBx_softedge"));
    connect(m_editor, &TCurveEditor::curvesEdited, this, &TMultiScreenForm::curvesEdited);
    connect(m_editor, &TCurveEditor::selectionChanged, this, &TMultiScreenForm::pointSelected);
    row->addWidget(m_editor);

    auto *side = new QVBoxLayout;
    m_typeTabs = new QTabWidget(tab);
    m_typeTabs->setObjectName(QStringLiteral("PgCtrl_type_SE"));

    auto *bezier = new QWidget(m_typeTabs);
    auto *bezierGrid = new QGridLayout(bezier);
    for (int p = 1; p <= SoftEdge::BezierPointCount; ++p) {
        auto *label = new QLabel(QStringLiteral("128:128"), bezier);
        label->setObjectName(QStringLiteral("Lbl_Pt%1").arg(p));
        auto move = [this, p](bool horizontal, int step) {
            m_bezierPoint = p;
            if (m_display == 0)
                return;
            QPoint &point = m_sets[size_t(m_display)].a.bezier[size_t(p - 1)];
            horizontal ? SoftEdge::stepX(point, step) : SoftEdge::stepY(point, step);
            showCurves();
        };
        bezierGrid->addWidget(new QLabel(QStringLiteral("P%1").arg(p), bezier), p - 1, 0);
        bezierGrid->addWidget(stepBar(Qt::Horizontal, QStringLiteral("SBBezH%1").arg(p), bezier,
                                      [move](int s) { move(true, s); }),
                              p - 1, 1);
        bezierGrid->addWidget(stepBar(Qt::Vertical, QStringLiteral("SBBezV%1").arg(p), bezier,
                                      [move](int s) { move(false, s); }),
                              p - 1, 2);
        bezierGrid->addWidget(label, p - 1, 3);
    }
    auto *bezierLinear = new QPushButton(QStringLiteral("Linear"), bezier);
    bezierLinear->setObjectName(QStringLiteral("BBezLin"));
    connect(bezierLinear, &QPushButton::clicked, this, [this] {
        for (SoftEdge::CurveSet &set : m_sets)
            set.a.resetBezier();
        showCurves();
    });
    bezierGrid->addWidget(bezierLinear, 2, 0, 1, 4);
    m_typeTabs->addTab(bezier, QStringLiteral("Bezier"));

    auto *poly = new QWidget(m_typeTabs);
    auto *polyGrid = new QGridLayout(poly);
    m_polyPointBox = new QSpinBox(poly);
    m_polyPointBox->setObjectName(QStringLiteral("SECtrlPoint"));
    m_polyPointBox->setRange(1, SoftEdge::PolyLinePointCount);
    connect(m_polyPointBox, &QSpinBox::valueChanged, this, [this](int p) {
        m_polyPoint = p;
        showCurves();
    });
    auto movePoly = [this](bool horizontal, int step) {
        if (m_display == 0)
            return;
        QPoint &point = m_sets[size_t(m_display)].a.polyLine[size_t(m_polyPoint - 1)];
        horizontal ? SoftEdge::stepX(point, step) : SoftEdge::stepY(point, step);
        showCurves();
    };
    auto *polyLabel = new QLabel(QStringLiteral("128:128"), poly);
    polyLabel->setObjectName(QStringLiteral("Lbl_Pt3"));
    polyGrid->addWidget(m_polyPointBox, 0, 0);
    polyGrid->addWidget(stepBar(Qt::Horizontal, QStringLiteral("SBPolyH"), poly,
                                [movePoly](int s) { movePoly(true, s); }),
                        0, 1);
    polyGrid->addWidget(stepBar(Qt::Vertical, QStringLiteral("SBPolyV"), poly,
                                [movePoly](int s) { movePoly(false, s); }),
                        0, 2);
    polyGrid->addWidget(polyLabel, 0, 3);
    auto *polyLinear = new QPushButton(QStringLiteral("Linear"), poly);
    polyLinear->setObjectName(QStringLiteral("BPolyLin"));
    connect(polyLinear, &QPushButton::clicked, this, [this] {
        for (SoftEdge::CurveSet &set : m_sets)
            set.a.resetPolyLine();
        showCurves();
    });
    polyGrid->addWidget(polyLinear, 1, 0, 1, 4);
    m_typeTabs->addTab(poly, QStringLiteral("PolyLine"));
    connect(m_typeTabs, &QTabWidget::currentChanged, this, [this](int index) {
        setCurveType(index == 0 ? SoftEdge::CurveType::Bezier : SoftEdge::CurveType::PolyLine);
    });
    side->addWidget(m_typeTabs);

    auto *toPoly = new QPushButton(QStringLiteral("To PolyLine"), tab);
    toPoly->setObjectName(QStringLiteral("BitBtn_to_poly"));
    connect(toPoly, &QPushButton::clicked, this, [this] {
        if (m_display != 0)
            SoftEdge::convertToPolyLine(m_sets[size_t(m_display)].a, m_type);
        setCurveType(SoftEdge::CurveType::PolyLine);
    });
    m_send = new QPushButton(QStringLiteral("Send"), tab);
    m_send->setObjectName(QStringLiteral("BitBtn_envoi"));
    connect(m_send, &QPushButton::clicked, this, &TMultiScreenForm::SendClick);
    m_swap = new QPushButton(QStringLiteral("Swap Curves"), tab);
    m_swap->setObjectName(QStringLiteral("BSwapCurves"));
    connect(m_swap, &QPushButton::clicked, this, &TMultiScreenForm::SwapCurvesClick);
    m_progress = new QProgressBar(tab);
    m_progress->setObjectName(QStringLiteral("ProgressSendSE"));
    m_progress->setValue(0);
    for (QWidget *w : {static_cast<QWidget *>(toPoly), static_cast<QWidget *>(m_send),
                       static_cast<QWidget *>(m_swap), static_cast<QWidget *>(m_progress)})
        side->addWidget(w);
    side->addStretch();
    row->addLayout(side);

    m_transfer = new LutTransfer(this);
    connect(m_transfer, &LutTransfer::progress, this, [this](int done, int total) {
        m_progress->setMaximum(qMax(total, 1));
        m_progress->setValue(done);
    });
    connect(m_transfer, &LutTransfer::finished, this, &TMultiScreenForm::transferFinished);
    return tab;
}

void TMultiScreenForm::setCurveType(SoftEdge::CurveType type)
{
    m_type = type;
    const int index = type == SoftEdge::CurveType::Bezier ? 0 : 1;
    if (m_typeTabs->currentIndex() != index) {
        const QSignalBlocker block(m_typeTabs);
        m_typeTabs->setCurrentIndex(index);
    }
    showCurves();
}

// The editor shows the display device's set; with no device it shows only its frame and edits
// change nothing.
void TMultiScreenForm::showCurves()
{
    if (!m_editor)
        return;
    const QSignalBlocker block(m_editor); // the page sets them: nothing to take back from it
    if (m_display == 0) {
        m_editor->clearCurves();
    } else {
        m_editor->setCurves(m_sets[size_t(m_display)], m_type);
        m_editor->selectPoint(SoftEdge::CurveType::Bezier, m_bezierPoint);
        m_editor->selectPoint(SoftEdge::CurveType::PolyLine, m_polyPoint);
    }
    showPoints();
}

// The point labels and SECtrlPoint follow the selected points of the shown set.
void TMultiScreenForm::showPoints()
{
    const SoftEdge::CurveSet shown = m_display ? m_sets[size_t(m_display)] : SoftEdge::CurveSet();
    if (m_polyPointBox) {
        const QSignalBlocker block(m_polyPointBox);
        m_polyPointBox->setValue(m_polyPoint);
    }
    for (int p = 1; p <= SoftEdge::BezierPointCount; ++p) {
        if (auto *label = findChild<QLabel *>(QStringLiteral("Lbl_Pt%1").arg(p)))
            label->setText(pointText(shown.a.bezier[size_t(p - 1)]));
    }
    if (auto *label = findChild<QLabel *>(QStringLiteral("Lbl_Pt3")))
        label->setText(pointText(shown.a.polyLine[size_t(m_polyPoint - 1)]));
}

void TMultiScreenForm::curvesEdited()
{
    if (m_display == 0)
        return showCurves();
    // The editor keeps its drag: setting the curves again would end it after the first move.
    m_sets[size_t(m_display)] = m_editor->curves();
    pointSelected();
}

// A click or Page Up / Page Down in the editor picks the point the scroll bars move.
void TMultiScreenForm::pointSelected()
{
    if (m_display == 0)
        return;
    m_bezierPoint = m_editor->selectedPoint(SoftEdge::CurveType::Bezier);
    m_polyPoint = m_editor->selectedPoint(SoftEdge::CurveType::PolyLine);
    showPoints();
}

bool TMultiScreenForm::sending() const
{
    return m_transfer && m_transfer->running();
}

// "Send": the group's first mixer's curve becomes every member's, and its LUT goes to all.
void TMultiScreenForm::SendClick()
{
    if (m_multi.isEmpty() || sending())
        return;
    const SoftEdge::Curve curve = m_sets[size_t(m_display)].a;
    QList<TRivo_d *> devices;
    for (int i = 0; i < m_multi.count(); ++i) {
        devices << m_multi.device(i);
        m_sets[size_t(m_multi.tagAt(i))].a = curve;
    }
    const SoftEdge::Lut lut =
        SoftEdge::buildLut(SoftEdge::sampleCurve(curve, m_type), m_multi.value(EDGSIZ));
    m_send->setEnabled(false);
    m_swap->setEnabled(false);
    // The group stays as it is while it loads: a screen selected now would be sent LUTCTRL 10
    // in the middle of its neighbours' tables.
    m_grid->setEnabled(false);
    m_progress->setValue(0);
    m_transfer->start(devices, lut, &m_multi);
}

void TMultiScreenForm::transferFinished(bool ok, const QString &message)
{
    m_send->setEnabled(true);
    m_swap->setEnabled(true);
    m_grid->setEnabled(true);
    syncGroup();
    m_progress->setValue(0);
    // Also after the page was left: the operator must learn which mixers hold part of a curve.
    if (!ok && !message.isEmpty())
        Prompts::instance().error(this, message);
}

// "Swap Curves": the edited and the stored curve change places, and the mixers switch to the
// other bank; the bank in use follows their report.
void TMultiScreenForm::SwapCurvesClick()
{
    if (sending())
        return;
    if (m_display != 0) {
        m_sets[size_t(m_display)].swapCurves();
        showCurves();
    }
    const auto bank = quint32((m_bank + 1) % 2);
    m_multi.write(LUTCTRL, 9);
    m_multi.write(LUTDATA, bank);
    m_multi.write(LUTCTRL, 10);
    m_multi.write(LUTDATA, bank);
}

void TMultiScreenForm::SaveSECurves()
{
    const QString path = Prompts::instance().saveFileName(
        this, QStringLiteral("Save SE Curves"), QString(), FileFilter, QStringLiteral("se"));
    if (path.isEmpty())
        return;
    const std::span<const SoftEdge::CurveSet> sets(m_sets.data() + 1,
                                                   SoftEdge::MultiScreenSetCount);
    QString error;
    if (!SoftEdge::saveSoftEdgeFile(path, sets, &error))
        Prompts::instance().error(this, error);
}

void TMultiScreenForm::LoadSECurves()
{
    const QString path = Prompts::instance().openFileName(this, QStringLiteral("Load SE Curves"),
                                                          QString(), FileFilter);
    if (path.isEmpty())
        return;
    const std::span<SoftEdge::CurveSet> sets(m_sets.data() + 1, SoftEdge::MultiScreenSetCount);
    SoftEdge::loadSoftEdgeFile(
        path, sets, [this](const QString &text) { Prompts::instance().error(this, text); });
    showCurves();
}
