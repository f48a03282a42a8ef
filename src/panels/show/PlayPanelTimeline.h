#pragma once

#include "panels/timeline/TimelineView.h"

#include <QList>
#include <QStringList>

#include <functional>

class TEditEffectForm;

// The "Sequence State" timeline: the loaded sequence drawn as the sequence editor draws it,
// under a ruler of seconds, with a white line at the current time. A click selects the clicked
// effect's group of merged slots; a double click shows the group's effect in the effect editor,
// read-only ("View Effect").
class PlayPanelTimeline : public TimelineView
{
    Q_OBJECT
public:
    explicit PlayPanelTimeline(QWidget *parent = nullptr);
    ~PlayPanelTimeline() override;

    // What the effect editor needs to show an effect: the mixer panel's and the Duna panel's
    // input names, and whether a slot is a mixer that plays extended effects. Without them the
    // editor names inputs itself and shows no extended kinds.
    std::function<QStringList()> RivoInputNames;
    std::function<QStringList()> DunaInputNames;
    std::function<bool(int slot)> IsExtendedRivo;

    void setSequence(const TSequence *sequence);
    void setTime(int time);
    int time() const { return m_time; }
    // Scrolls so that the time column stays in sight: when it leaves on the right the view
    // starts 5 columns before it, when it is left of the view it ends 5 columns after it.
    void followTime();

    // The selected group (1-based effect numbers, by slot).
    const QList<int> &selection() const { return m_selection; }
    // A click on grid cell (column, row) and a double click, as the mouse runs them.
    void CellClick(int column, int row);
    void CellDblClick();
    TEditEffectForm *editor() const { return m_editor; }

protected:
    void paintOverlay(QPainter &p) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_time = 0;
    QList<int> m_selection;
    TEditEffectForm *m_editor = nullptr;
};
