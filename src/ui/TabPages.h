#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <map>

class QTabWidget;
class QWidget;

// Shows and hides the pages of a tab control that come and go with what the devices offer. A
// page that is not offered is taken out of the tab bar, not merely hidden in it: a hidden tab
// stays in the bar's accessibility tree, where a screen reader would still offer it. A page
// that comes back takes its old place among the pages shown.
class TabPages
{
public:
    explicit TabPages(QTabWidget *tabs) : m_tabs(tabs) {}

    void setShown(QWidget *page, bool shown);

private:
    // Adds the pages in the tab control now to the order known, each after the one before it.
    void learnOrder();

    QTabWidget *m_tabs;
    QList<QPointer<QWidget>> m_order;
    std::map<const QWidget *, QString> m_captions;
};
