#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class TEffect;
class TSequence;

// The timeline grid of a sequence, drawn the same way on the sequence editor and on the play
// page: one row per device slot (row r is slot r + 1), column 0 with the slot names, then one
// column per tenth of a second (grid column c is tick c - 1). The name column stays in place and
// the time columns scroll from firstColumn() on. A page may reserve a ruler strip above the grid
// for seconds marks; the grid itself has no fixed rows.
//
// Cells are painted from the sequence's timeline queries: a cell shows the effect that covers its
// tick on its slot, in the effect kind's colour, with one character of the effect's label per
// cell and an outline that tells selected, one-screen and extended effects apart.
class TimelineView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Rows = 16;
    static constexpr int RowHeight = 20;
    static constexpr int ColumnWidth = 10;
    static constexpr int NameWidth = 64;
    // Grid columns (names included) without a sequence.
    static constexpr int IdleColumns = 70;

    explicit TimelineView(QWidget *parent = nullptr, int rulerHeight = 0);

    // The slot names of column 0 (default "Device n").
    std::function<QString(int slot)> SlotName;
    // The label written into an effect's cells (the name of its preview input, "STOP" for a
    // Stop Holding); without it the kind name.
    std::function<QString(const TEffect &effect)> EffectLabel;
    // Whether effect i (1-based) is drawn as selected; without it the sequence's selection.
    std::function<bool(int index)> IsSelected;
    // Tells the owner's scroll bar about a change of range or position.
    std::function<void()> OnScroll;

    void setSequence(const TSequence *sequence);
    const TSequence *sequence() const { return m_sequence; }
    // The number of grid columns, names included: Duration x 10 + 1.
    int columns() const { return m_columns; }
    int ticks() const { return m_columns - 1; }
    // Re-reads the sequence's duration (after it changed) and repaints.
    void sequenceChanged();

    int rulerHeight() const { return m_ruler; }
    // The first time column shown next to the names, and how many fit.
    int firstColumn() const { return m_first; }
    void setFirstColumn(int column);
    int visibleColumns() const { return qMax(1, (width() - NameWidth) / ColumnWidth); }
    int lastFirstColumn() const { return qMax(0, ticks() - visibleColumns()); }
    // x of the left edge of tick t as shown.
    int columnX(int t) const { return NameWidth + (t - m_first) * ColumnWidth; }
    // y of the top edge of row r.
    int rowY(int r) const { return m_ruler + r * RowHeight; }

    // The grid cell under a point: column c (0 = names, c >= 1 = tick c - 1) and row r (0..15).
    struct Cell
    {
        int column;
        int row;
        int tick() const { return column - 1; }
        int slot() const { return row + 1; }
    };
    std::optional<Cell> cellAt(QPoint pos) const;
    // The effect (1-based) that covers the cell under a point, 0 for none.
    int effectAt(QPoint pos) const;

    // A pointing hand over an effect (the play page's cells are clickable).
    void setHandOverEffects(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Drawn over the grid, clipped to the time columns (the play page's current time).
    virtual void paintOverlay(QPainter &) {}

private:
    void paintRuler(QPainter &p);
    void paintNames(QPainter &p);
    void paintRow(QPainter &p, int row, int firstTick, int lastTick);
    bool selected(int index) const;
    void scrolled();

    const TSequence *m_sequence = nullptr;
    int m_ruler = 0;
    int m_columns = IdleColumns;
    int m_first = 0;
    bool m_hand = false;
};
