#pragma once

#include "show/softedge/SoftEdgeCurve.h"

#include <QWidget>

// The drawing area of the soft-edge curves: curve A (the one that is sent) with its points as
// markers, and curve B (the other bank's) dashed for comparison. The operator drags a point of
// curve A with the mouse, or selects one (Page Up / Page Down) and moves it with the arrow keys;
// the page's scroll bars and buttons edit through the same calls. Without curves (no device to
// show) only the frame is drawn and nothing can be edited.
class TCurveEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TCurveEditor(QWidget *parent = nullptr);

    void setCurves(const SoftEdge::CurveSet &set, SoftEdge::CurveType type);
    const SoftEdge::CurveSet &curves() const { return m_set; }
    SoftEdge::CurveType curveType() const { return m_type; }
    // Shows only the frame until the next setCurves().
    void clearCurves();
    bool hasCurves() const { return m_hasCurves; }

    // The form shown, edited and sent (the Bezier / PolyLine tabs).
    void setCurveType(SoftEdge::CurveType type);

    // The selected point of the shown form: 1..2 (Bezier) or 1..10 (polyline), and where it is.
    int selectedPoint() const;
    int selectedPoint(SoftEdge::CurveType type) const;
    void selectPoint(SoftEdge::CurveType type, int number);
    QPoint point(SoftEdge::CurveType type, int number) const;
    // "X:Y" of the selected point of a form, for the labels beside the scroll bars.
    QString pointText(SoftEdge::CurveType type) const;

    // Operator edits of curve A; each emits curvesEdited() when something changed.
    // One scroll-bar step of the selected point of `type` (dx, dy each -1, 0 or +1; +1 is right
    // or up).
    void stepPoint(SoftEdge::CurveType type, int number, int dx, int dy);
    // "Linear": the points of the shown form back to the straight line.
    void resetLinear();
    // "To PolyLine": the polyline takes ten samples of the shown curve and is shown.
    void toPolyLine();
    // "Swap Curves": A and B change places.
    void swapCurves();

    QSize sizeHint() const override;

Q_SIGNALS:
    void curvesEdited();                             // after each edit by the operator
    void selectionChanged();                         // a point selected or moved
    void curveTypeChanged(SoftEdge::CurveType type); // the shown form changed

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPoint *editable(SoftEdge::CurveType type, int number);
    void edited();
    void describe();

    SoftEdge::CurveSet m_set;
    SoftEdge::CurveType m_type = SoftEdge::CurveType::Bezier;
    bool m_hasCurves = true;
    int m_selectedBezier = 1;
    int m_selectedPoly = 1;
    int m_dragged = 0; // point being dragged, 0: none
};
