#pragma once

#include <QListWidget>

#include <functional>

// The playlist as the operator sees it: black, the selected entry navy, the loaded entry red,
// each line led by its position. Enter, Del and a left-button drag are handed to the panel,
// which owns the playlist itself; the list only shows it.
class PlayPanelList : public QListWidget
{
    Q_OBJECT
public:
    explicit PlayPanelList(QWidget *parent = nullptr);

    std::function<void(int row)> OnEnter;
    std::function<void(int row)> OnDelete;
    std::function<void(int from, int to)> OnMove;

    // Replaces the lines; `loaded` is the loaded entry's row (-1 none).
    void setLines(const QStringList &lines, int loaded);
    void setLoaded(int loaded);
    int loaded() const { return m_loaded; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_loaded = -1;
    int m_pressRow = -1;
};
