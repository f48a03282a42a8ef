#include "panels/show/PlayPanelTimeline.h"

#include "show/TEffect.h"
#include "show/TSequence.h"

#include <QPainter>

PlayPanelTimeline::PlayPanelTimeline(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DrawGridSeqPlay"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize PlayPanelTimeline::sizeHint() const
{
    return {NameWidth + 70 * ColumnWidth, RowHeight * (Rows + 1)};
}

QSize PlayPanelTimeline::minimumSizeHint() const
{
    return {NameWidth + 10 * ColumnWidth, RowHeight * (Rows + 1)};
}

void PlayPanelTimeline::setFirstColumn(int column)
{
    column = qBound(0, column, lastFirstColumn());
    if (column == m_first)
        return;
    m_first = column;
    update();
    if (OnScroll)
        OnScroll();
}

void PlayPanelTimeline::followTime()
{
    const int visible = visibleColumns();
    if (m_time >= m_first + visible)
        setFirstColumn(m_time - 5);
    else if (m_time < m_first)
        setFirstColumn(m_time - visible + 5);
}

void PlayPanelTimeline::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setFirstColumn(m_first);
    if (OnScroll)
        OnScroll();
}

void PlayPanelTimeline::setSequence(const TSequence *sequence)
{
    m_sequence = sequence;
    // Without a sequence the grid keeps its idle width of 70 columns.
    m_columns = sequence ? qMax(1, sequence->Duration() * 10 + 1) : 70;
    m_first = qBound(0, m_first, lastFirstColumn());
    update();
    if (OnScroll)
        OnScroll();
}

void PlayPanelTimeline::setTime(int time)
{
    if (time == m_time)
        return;
    m_time = time;
    update();
}

void PlayPanelTimeline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(40, 40, 40));
    const int right = qMin(width(), columnX(m_columns));

    // Header: a tick every second, a label every five.
    p.setPen(Qt::lightGray);
    for (int t = (m_first + 9) / 10 * 10; t < m_columns && columnX(t) < width(); t += 10) {
        const int x = columnX(t);
        p.drawLine(x, RowHeight - 5, x, RowHeight);
        if (t % 50 == 0)
            p.drawText(x + 2, RowHeight - 6, QStringLiteral("%1s").arg(t / 10));
    }
    for (int slot = 1; slot <= Rows; ++slot) {
        const int y = slot * RowHeight;
        p.setPen(QColor(80, 80, 80));
        p.drawLine(0, y, right, y);
        p.setPen(Qt::white);
        const QString name = SlotName ? SlotName(slot) : QStringLiteral("Device %1").arg(slot);
        p.drawText(QRect(2, y, NameWidth - 4, RowHeight), Qt::AlignVCenter | Qt::AlignLeft, name);
    }
    p.setPen(QColor(80, 80, 80));
    p.drawLine(NameWidth - 1, 0, NameWidth - 1, height());

    p.save();
    p.setClipRect(QRect(NameWidth, 0, width() - NameWidth, height()));
    if (m_sequence) {
        const TEffectList &effects = m_sequence->Effects();
        for (int i = 0; i < effects.Count(); ++i) {
            const TEffect &e = *effects.Items(i);
            if (e.device() < 1 || e.device() > Rows)
                continue;
            const int start = qBound(0, e.startTime(), m_columns);
            if (start >= m_first + visibleColumns() + 1)
                continue;
            const int end =
                e.IsHolding() ? m_columns : qBound(start, e.startTime() + e.duration(), m_columns);
            const QRect bar(columnX(start), e.device() * RowHeight + 2,
                            qMax(ColumnWidth, (end - start) * ColumnWidth), RowHeight - 4);
            p.fillRect(bar, e.KindColor());
            p.setPen(Qt::black);
            p.drawRect(bar.adjusted(0, 0, -1, -1));
            p.drawText(bar.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, e.KindName());
        }
    }
    // The current time, two pixels wide in the middle of its column.
    const int x = columnX(m_time) + ColumnWidth / 2 - 1;
    p.fillRect(QRect(x, 0, 2, height()), Qt::white);
    p.restore();
}
