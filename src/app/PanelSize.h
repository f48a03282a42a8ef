#pragma once

#include <QSize>

// A page's panel size kept in one decimal number: the count of the width's digits plus one,
// then the width, then the height (640 x 480 is 4640480).
namespace PanelSize {

qint64 encode(int width, int height);
// Nothing sensible for numbers that were not made by encode: an empty size.
QSize decode(qint64 tag);

} // namespace PanelSize
