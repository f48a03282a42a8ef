#pragma once

#include "panels/timeline/TimelineView.h"

class TForm_Sequence;

// The sequence editor's timeline ("SequenceGrid"): the shared timeline drawing with the editor's
// mouse gestures (click, drag in time, stretch with the right button, double click to edit) and
// drops from the page's palette. Every gesture is handed to the page's commands.
class SequenceGrid : public TimelineView
{
    Q_OBJECT
public:
    explicit SequenceGrid(TForm_Sequence *page, QWidget *paletteSource, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptsDrop(QDropEvent *event) const;
    // The grid column under x, clamped to the time columns (a drag may leave the grid).
    int columnAtX(int x) const;

    TForm_Sequence *m_page;
    QWidget *m_palette;
};
