#include "ui/TabPages.h"

#include <QTabWidget>

void TabPages::learnOrder()
{
    // A page not known yet goes before the next known page of the tab control, or last: pages
    // are added at the end, after those taken out before them.
    for (int i = 0; i < m_tabs->count(); ++i) {
        QWidget *page = m_tabs->widget(i);
        if (m_order.contains(page))
            continue;
        qsizetype at = m_order.size();
        for (int next = i + 1; next < m_tabs->count(); ++next) {
            const qsizetype known = m_order.indexOf(m_tabs->widget(next));
            if (known >= 0) {
                at = known;
                break;
            }
        }
        m_order.insert(at, page);
    }
}

void TabPages::setShown(QWidget *page, bool shown)
{
    learnOrder();
    const int at = m_tabs->indexOf(page);
    if (!shown && at >= 0) {
        m_captions[page] = m_tabs->tabText(at);
        m_tabs->removeTab(at);
    } else if (shown && at < 0 && m_captions.count(page) != 0) {
        int position = 0;
        for (const QPointer<QWidget> &other : m_order) {
            if (other == page)
                break;
            if (other && m_tabs->indexOf(other) >= 0)
                ++position;
        }
        m_tabs->insertTab(position, page, m_captions[page]);
    }
}
