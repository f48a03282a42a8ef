/*
 * Adapts the shared timeline view to the play page: it holds a current time and a selection,
 * paints a line at that time, and shows the selection's effect in a read-only editor. A left press
 * selects through CellClick before the base view sees the press; a double click over an effect
 * calls CellDblClick, which reuses one editor made on first use. Setting a different sequence
 * drops the selection.
 */
#include "panels/show/PlayPanelTimeline.h"

#include "panels/effects/TEditEffectForm.h"
#include "panels/timeline/SequenceRules.h"
#include "show/TEffect.h"
#include "show/TSequence.h"

#include <QMouseEvent>
#include <QPainter>

PlayPanelTimeline::PlayPanelTimeline(QWidget *parent) : TimelineView(parent, RowHeight)
{
    setObjectName(QStringLiteral("DrawGridSeqPlay"));
    setHandOverEffects(true);
    IsSelected = [this](int index) { return m_selection.contains(index); };
}

PlayPanelTimeline::~PlayPanelTimeline() = default;

void PlayPanelTimeline::setSequence(const TSequence *sequence)
{
    // Setting the same sequence again keeps the selection.
    if (sequence != this->sequence())
        m_selection.clear();
    TimelineView::setSequence(sequence);
}

void PlayPanelTimeline::followTime()
{
    const int visible = visibleColumns();
    // With first column 100 and 50 visible, time 150 moves the view to start at 145; time 90 moves
    // it to start at 45.
    if (m_time >= firstColumn() + visible)
        setFirstColumn(m_time - 5);
    else if (m_time < firstColumn())
        setFirstColumn(m_time - visible + 5);
}

void PlayPanelTimeline::setTime(int time)
{
    if (time == m_time)
        return;
    const int before = m_time;
    m_time = time;
    // Only the two columns the line leaves and enters need painting.
    update(QRect(columnX(before), 0, ColumnWidth, height()));
    update(QRect(columnX(m_time), 0, ColumnWidth, height()));
}

void PlayPanelTimeline::paintOverlay(QPainter &p)
{
    // The current time, two pixels wide in the middle of its column.
    const int x = columnX(m_time) + ColumnWidth / 2 - 1;
    p.fillRect(QRect(x, 0, 2, height()), Qt::white);
}

void PlayPanelTimeline::CellClick(int column, int row)
{
    const TSequence *seq = sequence();
    // Column c stands for time c-1 and row r for slot r+1; EffectAt gives 0 for an empty cell,
    // which keeps the old selection.
    if (!seq || column < 1 || row < 0 || row >= Rows)
        return;
    const int index = seq->EffectAt(row + 1, column - 1);
    if (index == 0)
        return;
    m_selection = SequenceRules::group(*seq, index);
    update();
}

void PlayPanelTimeline::CellDblClick()
{
    const TSequence *seq = sequence();
    if (!seq || m_selection.isEmpty())
        return;
    const TEffect *shown = seq->Effect(m_selection.first());
    if (!shown)
        return;
    // Extended only if every effect in the group sits on a slot IsExtendedRivo accepts; a missing
    // effect or callback makes it false.
    bool extended = true;
    for (int index : m_selection) {
        const TEffect *e = seq->Effect(index);
        if (!e || !IsExtendedRivo || !IsExtendedRivo(e->device()))
            extended = false;
    }
    if (!m_editor)
        m_editor = new TEditEffectForm(this);
    m_editor->setMode(4);
    m_editor->setExtEffect(extended);
    if (RivoInputNames)
        m_editor->setRivoInputNames(RivoInputNames());
    if (DunaInputNames)
        m_editor->setDunaInputNames(DunaInputNames());
    m_editor->Effect().Assign(*shown);
    m_editor->Effect().setName(shown->name());
    m_editor->ShowModal();
}

void PlayPanelTimeline::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (const auto cell = cellAt(event->position().toPoint()))
            CellClick(cell->column, cell->row);
    }
    TimelineView::mousePressEvent(event);
}

void PlayPanelTimeline::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && effectAt(event->position().toPoint()) > 0)
        CellDblClick();
}
