#pragma once

#include "panels/screens/AnimationClock.h"
#include "panels/screens/AnimationStrips.h"
#include "panels/screens/ScreenLayout.h"
#include "panels/screens/TDeviceScreen.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QStringList>

#include <memory>
#include <vector>

class QMimeData;
class TEffect;

// The live show's wall of screens: one cell per shown device, in a row (side by side) or a
// column (stacked), each drawing the effect the device holds with an animated preview of its
// transition, the device's main and preview inputs and its place in a merged soft-edge group.
//
// The control is passive. The owner feeds it plain data read from the drivers (names, slots,
// EDGADR as the wall address, EDGTYPE as the orientation, ICHM / ICHP / TAKE and the effect
// registers) and reacts to its signals: a press on a cell (mouse, Enter on the current cell or
// the cell's accessibility action, all alike), a double click, an effect from the effect box
// dropped on a cell. A left-button drag from a cell carries that cell's effect to the box.
//
// The preview's 40 ms steps only wake the control while it is visible and when a frame it
// shows changes (AnimationClock): a hidden page, or screens whose effects stand still, cost
// nothing. Each cell is an accessible child named by its device.
class TEffectScreen : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TEffectScreen(QWidget *parent = nullptr);
    ~TEffectScreen() override;

    // --- screens ---------------------------------------------------------------------------
    // Adds a screen at the end of the wall; the grid grows by one cell.
    void AddScreen(const QString &name, int slot, int edgeAddress);
    // Back to one empty cell.
    void Clear();
    int Count() const { return int(m_screens.size()); }
    // Out-of-range indices read as empty / -1 / none and are ignored by the setters.
    QString Name(int index) const;
    void SetName(int index, const QString &name);
    int Slot(int index) const;
    int EdgeAddress(int index) const;
    void SetEdgeAddress(int index, int edgeAddress);
    // The screen's effect, to read or to update field by field (then call Refresh()).
    TEffect *Effect(int index) const;
    // Copies an effect onto a screen, its name included.
    void PutEffect(int index, const TEffect &effect);
    int Selected(int index) const;
    void SetSelected(int index, int selected);
    int MainInput(int index) const;
    void SetMainInput(int index, int input);
    int PreviewInput(int index) const;
    void SetPreviewInput(int index, int input);
    int Taking(int index) const;
    void SetTaking(int index, int taking);

    // --- drawing ----------------------------------------------------------------------------
    // Repaints after the owner changed a screen's effect in place (coalesced).
    void Refresh() { changed(); }
    // 0: side by side, anything else: stacked (the devices' EDGTYPE).
    int Orientation() const { return m_orientation; }
    void SetOrientation(int orientation);
    QSize BaseSize() const { return m_grid.base; }
    void SetBaseWidth(int width);
    void SetBaseHeight(int height);
    int ZoomH() const { return m_zoomH; }
    int ZoomV() const { return m_zoomV; }
    void SetZoomH(int percent);
    void SetZoomV(int percent);
    // The mixer's input names; an input number indexes them from 0.
    void SetInputNames(const QStringList &names);
    void SetBackground(const QPixmap &background);
    // The animation frames (see AnimationStrips); without any, each cell names its effect's kind.
    void SetAnimationImages(const QList<QPixmap> &images);
    void SetAnimationImages(const AnimationStrips::Frames &frames);

    // --- geometry (viewport coordinates) ----------------------------------------------------
    const ScreenLayout::Grid &grid() const { return m_grid; }
    QRect cellRect(int index) const;
    // The screen under a point, -1 outside every screen.
    int cellAt(const QPoint &pos) const;
    int currentCell() const { return m_current; }

    // --- animation --------------------------------------------------------------------------
    bool isAnimating() const { return m_clock.isRunning(); }
    int frameCounter() const { return m_clock.counter(); }
    bool phase() const { return m_clock.phase(); }
    // One animation step, as the timer runs it.
    void tick();

    // --- acting on a cell, from any input ----------------------------------------------------
    // What a mouse press does: makes the cell current and raises cellPressed.
    void pressCell(int index, Qt::KeyboardModifiers modifiers);
    void doubleClickCell(int index);
    // The drag a left-button move starts from a cell.
    QMimeData *mimeForCell(int index) const;

Q_SIGNALS:
    void cellPressed(int index, Qt::KeyboardModifiers modifiers);
    void cellDoubleClicked(int index);
    // An effect from the effect box was dropped on screen `index`; `effect` is valid during the
    // call only (copy it with Assign), `boxRow` is the box item it was dragged from.
    void effectDropped(int index, const TEffect &effect, int boxRow);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    TDeviceScreen *at(int index) const;
    void relayout();
    void changed();
    void setCurrent(int index);
    // The effects whose animation frames are drawn.
    QList<const TEffect *> animatedEffects() const;
    void drawCell(QPainter &p, int index, const QList<ScreenLayout::Span> &wall,
                  const QList<ScreenLayout::Span> &effects);
    QPoint offset() const;

    std::vector<std::unique_ptr<TDeviceScreen>> m_screens;
    int m_orientation = ScreenLayout::SideBySide;
    ScreenLayout::Grid m_grid;
    int m_zoomH = 100;
    int m_zoomV = 100;
    QStringList m_inputNames;
    QPixmap m_background;
    AnimationStrips::Frames m_images;
    AnimationClock m_clock;
    int m_current = 0;
    int m_dragFrom = -1;
    QPoint m_pressPos;
};
