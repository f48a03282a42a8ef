#pragma once

#include <QWidget>

class WallModel;

// The multi-screen page's screen grid: one cell per listed mixer, in one row (horizontal wall)
// or one column (vertical wall). Each cell shows the device's name and a frame that stays open
// towards the other screens of its merged group, so a group reads as one framed screen.
//
// The operator selects one cell or a range of neighbouring cells: a click (or Space on the
// current cell, or the cell's accessibility action "Select") selects a cell alone; Shift with
// a click or an arrow key, a drag, or the action "Extend" stretches the range from the cell
// selected first. Selected cells are filled blue. Every cell is an accessible child named by
// its device.
class WallGrid : public QWidget
{
    Q_OBJECT
public:
    explicit WallGrid(const WallModel &model, QWidget *parent = nullptr);
    ~WallGrid() override;

    static QString selectAction() { return QStringLiteral("Select"); }
    static QString extendAction() { return QStringLiteral("Extend"); }

    // The model's count or orientation changed: the cells are laid out again and a selection
    // beyond the last cell is cut back.
    void reshape();

    int count() const;
    bool hasSelection() const { return m_first >= 0; }
    int selectionFirst() const { return m_first; }
    int selectionLast() const { return m_last; }
    bool isSelected(int cell) const { return hasSelection() && cell >= m_first && cell <= m_last; }
    int currentCell() const { return m_current; }

    // The commands of the mouse, the keys and the accessibility actions.
    void selectCell(int cell);
    void extendTo(int cell);
    void clearSelection();

    QRect cellRect(int cell) const;
    int cellAt(QPoint pos) const;
    QString cellName(int cell) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    bool vertical() const;
    void setRange(int anchor, int cell);
    void notifyCell(int cell);

    const WallModel &m_model;
    int m_anchor = -1;
    int m_current = -1;
    int m_first = -1;
    int m_last = -1;
};
