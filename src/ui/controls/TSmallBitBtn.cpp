#include "ui/controls/TSmallBitBtn.h"

#include <QMouseEvent>
#include <QPainter>

TSmallBitBtn::TSmallBitBtn(QWidget *parent) : QWidget(parent)
{
    // The combo's edit field keeps the focus; the button is for the mouse only.
    setFocusPolicy(Qt::NoFocus);
}

void TSmallBitBtn::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    update();
}

void TSmallBitBtn::setFrameWidth(int width)
{
    width = qMax(0, width);
    if (m_frameWidth == width)
        return;
    m_frameWidth = width;
    update();
}

void TSmallBitBtn::Click()
{
    setPressed(false);
    if (OnClick)
        OnClick(this);
    Q_EMIT clicked();
}

void TSmallBitBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().color(QPalette::Button));

    // Pressed shows the bare face: the missing frame is what makes it look pushed in.
    if (!m_pressed) {
        const QColor light = palette().color(QPalette::Light);
        const QColor shadow = palette().color(QPalette::Dark);
        const int fw = qMin(m_frameWidth, qMin(r.width(), r.height()) / 2);
        for (int i = 0; i < fw; ++i) {
            const QRect ring = r.adjusted(i, i, -i, -i);
            painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), 1), light);
            painter.fillRect(QRect(ring.left(), ring.top(), 1, ring.height()), light);
            painter.fillRect(QRect(ring.left(), ring.bottom(), ring.width(), 1), shadow);
            painter.fillRect(QRect(ring.right(), ring.top(), 1, ring.height()), shadow);
        }
    }

    // Four rows of 7, 5, 3 and 1 pixels; below 8 × 6 they would cover the frame.
    constexpr int Widest = 7;
    constexpr int Rows = 4;
    if (r.width() < Widest + 1 || r.height() < Rows + 2)
        return;
    const int left = (r.width() - Widest) / 2;
    const int top = (r.height() - Rows) / 2;
    for (int row = 0; row < Rows; ++row)
        painter.fillRect(QRect(left + row, top + row, Widest - 2 * row, 1), Qt::black);
}

void TSmallBitBtn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setPressed(true);
    QWidget::mousePressEvent(event);
}

void TSmallBitBtn::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // A release away from the button cancels the click, as with any push button.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    setPressed(false);
    if (click)
        Click();
}
