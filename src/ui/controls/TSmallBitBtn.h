#pragma once

#include <QWidget>

#include <functional>

// Event of the small controls: the sender only (the same type as the register buffer's events).
using TRRNotifyEvent = std::function<void(QObject *sender)>;

// The small arrow button of TSmallCombo: a flat face with a raised frame while it is up, and a
// black downward triangle. It keeps its own pressed flag rather than relying on the style, so it
// looks the same on every platform and at sizes the style's buttons do not handle (8 × 6).
class TSmallBitBtn : public QWidget
{
    Q_OBJECT
public:
    explicit TSmallBitBtn(QWidget *parent = nullptr);

    bool Pressed() const { return m_pressed; }
    void setPressed(bool pressed);

    // Width of the raised frame in pixels.
    int FrameWidth() const { return m_frameWidth; }
    void setFrameWidth(int width);

    // Clears the pressed flag and raises OnClick: what a press and release over the button do.
    void Click();

    QSize sizeHint() const override { return {17, 17}; }

    // The owner's click handler.
    TRRNotifyEvent OnClick;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
    int m_frameWidth = 2;
};
