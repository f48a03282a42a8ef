/*
 * Shows lines numbered from 1 on black, marks the loaded row red, and reports Enter, Delete and a
 * left-button drag from one row to another through the OnEnter, OnDelete and OnMove callbacks.
 */
#include "panels/show/PlayPanelList.h"

#include <QKeyEvent>
#include <QMouseEvent>

PlayPanelList::PlayPanelList(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("PlayList"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setStyleSheet(QStringLiteral("QListWidget { background: black; color: white; }"
                                 "QListWidget::item:selected { background: navy; color: white; }"));
}

void PlayPanelList::setLines(const QStringList &lines, int loaded)
{
    const int current = currentRow();
    clear();
    for (int i = 0; i < lines.size(); ++i)
        addItem(QString::number(i + 1) + u' ' + lines.at(i));
    // The old current row is clamped to the new count: with row 5 and three lines, row 2 becomes
    // current; with no current row (-1), row 0.
    if (count() > 0)
        setCurrentRow(qBound(0, current, count() - 1));
    setLoaded(loaded);
}

void PlayPanelList::setLoaded(int loaded)
{
    m_loaded = loaded;
    // A loaded index outside the rows, such as -1, leaves every row unmarked.
    for (int i = 0; i < count(); ++i)
        item(i)->setBackground(i == loaded ? QBrush(Qt::red) : QBrush());
}

void PlayPanelList::keyPressEvent(QKeyEvent *event)
{
    const int row = currentRow();
    // Enter and Delete on a current row are consumed even when no callback is set.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && row >= 0) {
        if (OnEnter)
            OnEnter(row);
        return;
    }
    if (event->key() == Qt::Key_Delete && row >= 0) {
        if (OnDelete)
            OnDelete(row);
        return;
    }
    QListWidget::keyPressEvent(event);
}

void PlayPanelList::mousePressEvent(QMouseEvent *event)
{
    m_pressRow = event->button() == Qt::LeftButton ? row(itemAt(event->position().toPoint())) : -1;
    QListWidget::mousePressEvent(event);
}

void PlayPanelList::mouseReleaseEvent(QMouseEvent *event)
{
    const int from = m_pressRow;
    m_pressRow = -1;
    QListWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || from < 0)
        return;
    const int to = row(itemAt(event->position().toPoint()));
    // A release on the pressed row or outside any item reports no move.
    if (to >= 0 && to != from && OnMove)
        OnMove(from, to);
}
