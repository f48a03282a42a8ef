#pragma once

#include <QObject>
#include <QString>

// Linear conversion between a register's range on the device ("driver" range, which starts at 0
// in every use) and the range shown to the operator ("display" range). The four bounds hold
// whatever the owner assigns, 0 until then; the mixer panel uses 0..255 and -128..127.
class TConversion : public QObject
{
public:
    explicit TConversion(QObject *parent = nullptr);

    int ValMinDriver() const { return m_minDriver; }
    int ValMaxDriver() const { return m_maxDriver; }
    int ValMinAffichage() const { return m_minDisplay; }
    int ValMaxAffichage() const { return m_maxDisplay; }
    void setValMinDriver(int value) { m_minDriver = value; }
    void setValMaxDriver(int value) { m_maxDriver = value; }
    void setValMinAffichage(int value) { m_minDisplay = value; }
    void setValMaxAffichage(int value) { m_maxDisplay = value; }

    // Display text of a device value: v * (display span) / (driver span) + ValMinAffichage,
    // rounded to a whole number (halves away from zero). "0" when the driver range is empty.
    QString PositionDriver(qint64 deviceValue) const;

    // Device value of a display value: (driver span) * (d - ValMinAffichage) / (display span),
    // rounded the same way. A display value outside the display range is first replaced by the
    // middle of that range; an empty display range gives 0.
    qint64 PositionAffichage(int displayValue) const;

private:
    int m_minDriver = 0;
    int m_maxDriver = 0;
    int m_minDisplay = 0;
    int m_maxDisplay = 0;
};
