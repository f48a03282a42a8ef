/*
 * Shows the device's connection state as one of two captions, bold when not connected, in a label
 * whose size is fixed to fit the wider caption in bold. The constructor and every font or style
 * change recompute that size, so showConnected and setBold change only the text and the weight.
 */
#include "ui/controls/ConnectionLabel.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace {
const QString Connected = QStringLiteral("    Device connected");
const QString NotConnected = QStringLiteral("Device NOT connected");
} // namespace

ConnectionLabel::ConnectionLabel(int minimumWidth, QWidget *parent)
    : QLabel(parent), m_minimumWidth(minimumWidth)
{
    fixSize();
}

void ConnectionLabel::showConnected(bool connected)
{
    setText(connected ? Connected : NotConnected);
    setBold(!connected);
}

void ConnectionLabel::setBold(bool bold)
{
    QFont f = font();
    // An unchanged weight skips setFont, and with it the FontChange that would run fixSize again.
    if (f.bold() == bold)
        return;
    f.setBold(bold);
    setFont(f);
}

void ConnectionLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fixSize();
}

// The size both captions fit in bold. A fixed size tells the layout above that the label's
// hints never change; setting the same size again does nothing.
void ConnectionLabel::fixSize()
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int width = std::max({m_minimumWidth, metrics.horizontalAdvance(Connected),
                                metrics.horizontalAdvance(NotConnected)});
    const QMargins margins = contentsMargins();
    // The frame width and margin() apply on each side, hence the factor 2.
    const int frame = 2 * (frameWidth() + margin());
    const QSize size(width + frame + margins.left() + margins.right() + 2,
                     metrics.height() + frame + margins.top() + margins.bottom());
    if (size != minimumSize() || size != maximumSize())
        setFixedSize(size);
}
