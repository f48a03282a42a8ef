/*
 * Packs width and height into one decimal number whose first digit marks where the height begins.
 */
#include "PanelSize.h"

#include <QString>

namespace PanelSize {

qint64 encode(int width, int height)
{
    const QString w = QString::number(width);
    return (QString::number(w.size() + 1) + w + QString::number(height)).toLongLong();
}

QSize decode(qint64 tag)
{
    const QString text = QString::number(tag);
    const int k = text.left(1).toInt();
    // A first digit below 2 leaves no width; a length up to k leaves no height.
    if (k < 2 || text.size() <= k)
        return {};
    return {text.mid(1, k - 1).toInt(), text.mid(k).toInt()};
}

} // namespace PanelSize
