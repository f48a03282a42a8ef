#include "ui/controls/TConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whole number nearest to x, halves away from zero, held inside the 64-bit range.
qint64 roundToWhole(double x)
{
    constexpr double limit = 9.0e18;
    return qint64(std::round(std::clamp(x, -limit, limit)));
}

} // namespace

TConversion::TConversion(QObject *parent) : QObject(parent) {}

QString TConversion::PositionDriver(qint64 deviceValue) const
{
    if (m_minDriver == m_maxDriver)
        return QStringLiteral("0");
    // Spans in floating point: the difference of two ints may not fit an int.
    const double displaySpan = double(m_maxDisplay) - double(m_minDisplay);
    const double driverSpan = double(m_maxDriver) - double(m_minDriver);
    const double shown = double(deviceValue) * displaySpan / driverSpan + m_minDisplay;
    return QString::number(roundToWhole(shown));
}

qint64 TConversion::PositionAffichage(int displayValue) const
{
    const double displaySpan = double(m_maxDisplay) - double(m_minDisplay);
    double d = displayValue;
    if (displayValue < m_minDisplay || displayValue > m_maxDisplay)
        d = double(roundToWhole(m_minDisplay + displaySpan / 2.0));
    if (displaySpan == 0.0)
        return 0;
    const double driverSpan = double(m_maxDriver) - double(m_minDriver);
    return roundToWhole(driverSpan * (d - m_minDisplay) / displaySpan);
}
