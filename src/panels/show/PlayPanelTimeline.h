#pragma once

#include <QWidget>

#include <functional>

class TSequence;

// The "Sequence State" timeline: one row per slot, each effect a bar in its kind's colour from
// its start for its duration (a holding effect to the end), and a white line at the current
// time. Column 0 carries the slot names and stays in place; the time columns (one tenth of a
// second each) scroll from firstColumn() on.
class PlayPanelTimeline : public QWidget
{
    Q_OBJECT
public:
    static constexpr int NameWidth = 64;
    static constexpr int ColumnWidth = 6;
    static constexpr int RowHeight = 20;
    static constexpr int Rows = 16;

    explicit PlayPanelTimeline(QWidget *parent = nullptr);

    std::function<QString(int slot)> SlotName;

    void setSequence(const TSequence *sequence);
    void setTime(int time);
    int time() const { return m_time; }
    int columns() const { return m_columns; }
    // The first time column shown next to the names, and how many fit.
    int firstColumn() const { return m_first; }
    void setFirstColumn(int column);
    int visibleColumns() const { return qMax(1, (width() - NameWidth) / ColumnWidth); }
    // Scrolls so that the time column stays in sight: when it leaves on the right the view
    // starts 5 columns before it, when it is left of the view it ends 5 columns after it.
    void followTime();
    // The highest first column that still fills the view.
    int lastFirstColumn() const { return qMax(0, m_columns - visibleColumns()); }
    // x of the left edge of time column t as shown.
    int columnX(int t) const { return NameWidth + (t - m_first) * ColumnWidth; }

    // Tells the owner's scroll bar about a change of range or position.
    std::function<void()> OnScroll;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const TSequence *m_sequence = nullptr;
    int m_time = 0;
    int m_columns = 70;
    int m_first = 0;
};
