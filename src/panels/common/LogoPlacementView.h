#pragma once

#include "panels/common/LogoDragQueue.h"

#include <QWidget>

#include <functional>

// What differs between the device families' logo placement windows.
struct LogoPlacementRules
{
    enum class Zones {
        // The first three quarters of the logo grab it and the last quarter of each side sizes
        // it (sizing zones bounded on the other axis); a drag needs the left button alone.
        Quarters,
        // Any point inside grabs it; the last quarter of the width (height) sizes it, on the
        // whole axis; a drag starts only `dragThreshold` pixels away from the origin.
        Open
    };
    Zones zones = Zones::Quarters;
    int dragThreshold = 0;

    // The rectangle's registers as the devices report them (positions and sizes).
    std::function<quint32(LogoDragQueue::Item)> value;
    // The logo mode register: 0 use mode, 1 record mode (the only one that sizes).
    std::function<quint32()> mode;
    // Whether the window sizes the logo at all (in record mode).
    bool sizes = true;
    // Whether the main input is a wide-screen kind, whose picture leaves hatched bands.
    std::function<bool()> wideScreen;
};

// The paint box of a logo placement window: a miniature of the output where one pixel is one
// register unit. It draws the logo's rectangle, turns drags into queued register writes and
// sends the queued values as the devices echo them. From the keyboard, the arrow keys move the
// logo by one unit and, in record mode, Shift with an arrow key sizes it.
class LogoPlacementView : public QWidget
{
public:
    enum class Zone { None, Corner, Grab, Right, Bottom };
    static constexpr int Surface = 257;   // drawing surface outside use mode
    static constexpr int Band = 33;       // hatched band of a wide-screen input in that surface
    static constexpr int CornerReach = 7; // pixels around the origin that count as its corner

    LogoPlacementView(LogoPlacementRules rules, QWidget *parent = nullptr);

    LogoDragQueue &queue() { return m_queue; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The device reported one of the rectangle's registers.
    void echo(LogoDragQueue::Item item);
    // The registers changed: new surface size, repaint.
    void refresh();
    // The owning window was shown: queues reset and served, window centred on the main window.
    void windowShown(QWidget *window);

    Zone zoneAt(QPoint p) const;
    // The hatched bands (top and bottom) for the current registers; empty when none.
    QList<QRect> hatchBands() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum Drag { NoDrag = 0, Moving = 1, SizingH = 2, SizingV = 4 };
    struct Logo
    {
        int x, y, w, h;
    };
    Logo logo() const;
    bool sizable() const;
    bool dragging(const QMouseEvent *event) const;
    int startDrag(QPoint p) const;
    void followDrag(QPoint p);
    void updateCursor(QPoint p, bool leftDrag);

    LogoPlacementRules m_rules;
    LogoDragQueue m_queue;
    bool m_grab = false;
    QPoint m_offset;
    int m_drag = NoDrag;
};
