#pragma once

#include <QLabel>

// A settings panel's connection label: "    Device connected" in normal type, or "Device NOT
// connected" in bold, which the panel's timer blinks between bold and normal. It keeps the size
// of its wider caption in bold, so a blink or a change of caption repaints the label alone and
// never lays out the panel around it again.
class ConnectionLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ConnectionLabel(int minimumWidth = 0, QWidget *parent = nullptr);

    void showConnected(bool connected);
    void setBold(bool bold);

protected:
    void changeEvent(QEvent *event) override;

private:
    void fixSize();

    int m_minimumWidth;
};
