#pragma once

#include <functional>
#include <vector>

class QWidget;

// Where a settings panel shows that the selected devices disagree: a caption turns red, a
// framed group (a QGroupBox, or a widget with the property "sameFrame") gets a red frame. Agreement events only mark the marks pending; the panel's
// timer repaints them, so a dump of sixteen devices repaints once.
class SameMarks
{
public:
    // `same` tells whether the selected devices agree on what `widget` shows.
    void add(QWidget *widget, std::function<bool()> same);
    void setPending() { m_pending = true; }
    bool pending() const { return m_pending; }
    void repaint();

private:
    struct Mark
    {
        QWidget *widget;
        std::function<bool()> same;
    };
    std::vector<Mark> m_marks;
    bool m_pending = false;
};
