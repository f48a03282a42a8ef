/*
 * Draws a grid of Rows device rows under an optional ruler, with a fixed name column and then one
 * column per tick, scrolled from column m_first. It reads effects from the TSequence it is given
 * but does not change them. The host plugs in slot names, effect labels, the selection test and a
 * scroll notice through callbacks. After the sequence's effects or duration change, the host calls
 * sequenceChanged so the column count and scroll position are recomputed. Each paint covers only
 * the dirty rectangle: ruler, rows, names, then an overlay clipped to the tick area.
 */
#include "panels/timeline/TimelineView.h"

#include "show/TEffect.h"
#include "show/TSequence.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <array>
#include <vector>

namespace {
// Navy fills ticks that no effect covers; Aqua frames effects whose address marks no group.
const QColor Navy(0, 0, 128);
const QColor Aqua(0, 255, 255);
} // namespace

TimelineView::TimelineView(QWidget *parent, int rulerHeight)
    : QWidget(parent), m_ruler(qMax(0, rulerHeight))
{
    // paintEvent fills the whole dirty rectangle itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events then arrive without a pressed button, which the hand cursor needs.
    setMouseTracking(true);
}

QSize TimelineView::sizeHint() const
{
    return {NameWidth + IdleColumns * ColumnWidth, m_ruler + Rows * RowHeight};
}

QSize TimelineView::minimumSizeHint() const
{
    return {NameWidth + 10 * ColumnWidth, m_ruler + Rows * RowHeight};
}

void TimelineView::setSequence(const TSequence *sequence)
{
    m_sequence = sequence;
    sequenceChanged();
}

void TimelineView::sequenceChanged()
{
    // A damaged file may announce any duration: keep the pixel arithmetic inside int.
    const qint64 seconds =
        m_sequence ? qBound(qint64(0), qint64(m_sequence->Duration()), qint64(1000000)) : 0;
    // Example: a 60-second sequence gives 601 columns.
    m_columns = m_sequence ? int(seconds * 10 + 1) : IdleColumns;
    // A shorter sequence may leave m_first past the last scroll position, so it is clamped again.
    m_first = qBound(0, m_first, lastFirstColumn());
    update();
    scrolled();
}

void TimelineView::setFirstColumn(int column)
{
    column = qBound(0, column, lastFirstColumn());
    // An unchanged position costs no repaint and no callback.
    if (column == m_first)
        return;
    m_first = column;
    update();
    scrolled();
}

void TimelineView::scrolled()
{
    if (OnScroll)
        OnScroll();
}

void TimelineView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize can change how far the view may scroll; OnScroll is told even when m_first stays
    // the same.
    m_first = qBound(0, m_first, lastFirstColumn());
    scrolled();
}

void TimelineView::setHandOverEffects(bool on)
{
    m_hand = on;
    // Turning the hand off resets the cursor at once; turning it on waits for the next mouse move.
    if (!on)
        unsetCursor();
}

void TimelineView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_hand) {
        if (effectAt(event->position().toPoint()) > 0)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

std::optional<TimelineView::Cell> TimelineView::cellAt(QPoint pos) const
{
    // Points above the ruler's lower edge, or left of the widget, hit no cell.
    if (pos.y() < m_ruler || pos.x() < 0)
        return std::nullopt;
    const int row = (pos.y() - m_ruler) / RowHeight;
    if (row >= Rows)
        return std::nullopt;
    // Column 0 stands for the name column.
    if (pos.x() < NameWidth)
        return Cell{0, row};
    // Example: with m_first 30, x = NameWidth + 2.5 × ColumnWidth gives tick 32 and column 33; the
    // column number is always the tick plus one.
    const int tick = m_first + (pos.x() - NameWidth) / ColumnWidth;
    if (tick >= ticks())
        return std::nullopt;
    return Cell{tick + 1, row};
}

int TimelineView::effectAt(QPoint pos) const
{
    const auto cell = cellAt(pos);
    // Returns 0 with no sequence, off the grid, or over a name.
    if (!m_sequence || !cell || cell->column < 1)
        return 0;
    return m_sequence->EffectAt(cell->slot(), cell->tick());
}

bool TimelineView::selected(int index) const
{
    // A host callback, when set, replaces the sequence's own selection.
    if (IsSelected)
        return IsSelected(index);
    return m_sequence && m_sequence->IsSelected(index);
}

void TimelineView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect dirty = event->rect();
    p.fillRect(dirty, palette().window());
    if (m_ruler > 0 && dirty.top() < m_ruler)
        paintRuler(p);
    // Left of the tick area the division yields zero or less, so the first tick stays at m_first.
    // The last tick is held to the final tick of the timeline.
    const int firstTick = qMax(m_first, m_first + (dirty.left() - NameWidth) / ColumnWidth);
    const int lastTick = qMin(ticks() - 1, m_first + (dirty.right() - NameWidth) / ColumnWidth);
    for (int r = 0; r < Rows; ++r) {
        // Rows wholly above or below the dirty area are skipped.
        if (rowY(r) > dirty.bottom() || rowY(r) + RowHeight <= dirty.top())
            continue;
        paintRow(p, r, firstTick, lastTick);
    }
    // Names are painted after the rows, over the name column.
    if (dirty.left() < NameWidth)
        paintNames(p);
    p.save();
    // The overlay is clipped to the right of the name column, so it never covers the names.
    p.setClipRect(QRect(NameWidth, 0, width() - NameWidth, height()));
    paintOverlay(p);
    p.restore();
}

void TimelineView::paintRuler(QPainter &p)
{
    p.fillRect(QRect(0, 0, width(), m_ruler), QColor(40, 40, 40));
    p.setPen(Qt::lightGray);
    // Marks start at the first multiple of 10 at or after m_first (23 gives 30). There is a mark
    // every second and a label every five seconds.
    for (int t = (m_first + 9) / 10 * 10; t <= ticks() && columnX(t) < width(); t += 10) {
        const int x = columnX(t);
        p.drawLine(x, m_ruler - 5, x, m_ruler - 1);
        if (t % 50 == 0)
            p.drawText(x + 2, m_ruler - 6, QStringLiteral("%1s").arg(t / 10));
    }
}

void TimelineView::paintNames(QPainter &p)
{
    for (int r = 0; r < Rows; ++r) {
        const QRect cell(0, rowY(r), NameWidth, RowHeight);
        p.fillRect(cell, palette().button());
        p.setPen(Qt::black);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        const int slot = r + 1;
        // Without SlotName, each row shows "Device" and its 1-based slot number. The name is cut
        // with an ellipsis to fit the column.
        const QString name = SlotName ? SlotName(slot) : QStringLiteral("Device %1").arg(slot);
        p.setPen(palette().buttonText().color());
        const QFontMetrics fm = p.fontMetrics();
        p.drawText(cell.left() + NameWidth / 10, cell.top() + RowHeight / 5 + fm.ascent(),
                   fm.elidedText(name, Qt::ElideRight, NameWidth - NameWidth / 10 - 2));
    }
}

void TimelineView::paintRow(QPainter &p, int row, int firstTick, int lastTick)
{
    const int y = rowY(row);
    if (lastTick < firstTick)
        return;
    const int slot = row + 1;
    const int count = lastTick - firstTick + 1;
    // Which effect covers each visible tick: the last one in list order, as EffectAt says,
    // found in one pass over the timeline instead of one query per cell.
    std::vector<int> cover(size_t(count), 0);
    if (m_sequence) {
        const TEffectList &effects = m_sequence->Effects();
        for (int i = 0; i < effects.Count(); ++i) {
            const TEffect &e = *effects.Items(i);
            if (e.device() != slot)
                continue;
            // Example: with visible ticks 40..59, an effect at 35 lasting 10 fills cover[0..4].
            // One starting after tick 59 gets from > to and fills nothing. A holding effect fills
            // to the right end of the view.
            const qint64 from = qMax<qint64>(e.startTime(), firstTick);
            const qint64 to = e.IsHolding() ? qint64(lastTick) + 1
                                            : qMin<qint64>(qint64(e.startTime()) + e.duration(),
                                                           qint64(lastTick) + 1);
            for (qint64 t = from; t < to; ++t)
                cover[size_t(t - firstTick)] = i + 1;
        }
    }
    const QFontMetrics fm = p.fontMetrics();
    int labelled = 0;
    QString label;
    for (int k = 0; k < count; ++k) {
        const int t = firstTick + k;
        const QRect cell(columnX(t), y, ColumnWidth, RowHeight);
        const int index = cover[size_t(k)];
        if (index == 0) {
            p.fillRect(cell, Navy);
        } else {
            const TEffect &e = *m_sequence->Effect(index);
            p.fillRect(cell, e.KindColor());
            const int start = e.startTime();
            const bool holding = e.IsHolding();
            const qint64 end = qint64(start) + e.duration();
            // The label is spelled one letter per tick, from the tick after the start. Example: an
            // effect at 10 labelled STOP shows S, T, O and P in ticks 11 to 14. Letters that fall
            // past the end are dropped.
            if (t > start && (holding || t < end)) {
                // The label is built once for each run of ticks of one effect, not once per tick.
                if (labelled != index) {
                    labelled = index;
                    label = e.IsStopHolding() ? QStringLiteral("STOP")
                            : EffectLabel     ? EffectLabel(e)
                                              : e.KindName();
                }
                const int n = t - start; // character number, counted from 1
                if (n <= label.size()) {
                    p.setPen(Qt::black);
                    p.drawText(cell.left() + ColumnWidth / 4,
                               cell.top() + RowHeight / 6 + fm.ascent(), QString(label[n - 1]));
                }
            }
            // The frame is 4 pixels of yellow by default, white when selected, and 2 pixels of
            // aqua for an effect whose address marks no group.
            int pen = 4;
            QColor colour = Qt::yellow;
            if (selected(index))
                colour = Qt::white;
            else if (e.effectAdress() < 1) {
                pen = 2;
                colour = Aqua;
            }
            // The top edge goes on a group's first slot and the bottom edge on its last. Address
            // 33 (place 1 of three) draws neither, and address 0 draws both.
            const int span = e.effectAdress() / 16;
            const int position = e.effectAdress() % 16;
            if (position == span)
                p.fillRect(cell.left(), cell.bottom() - pen + 1, ColumnWidth, pen, colour);
            if (position == 0)
                p.fillRect(cell.left(), cell.top(), ColumnWidth, pen, colour);
            if (t == start)
                p.fillRect(cell.left(), cell.top(), pen, RowHeight, colour);
            // A holding effect gets no right edge.
            if (!holding && t == end - 1)
                p.fillRect(cell.right() - pen + 1, cell.top(), pen, RowHeight, colour);
        }
        p.setPen(Qt::black);
        // A vertical line marks every tenth tick, which is once a second; every cell gets a bottom
        // line.
        if (t % 10 == 0)
            p.drawLine(cell.left(), cell.top(), cell.left(), cell.bottom());
        p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    }
}
