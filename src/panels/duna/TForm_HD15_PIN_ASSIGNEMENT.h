#pragma once

#include <QPoint>
#include <QWidget>

class QTableWidget;

// The picture of the HD15 female connector with a red marker on one pin.
class Hd15Connector : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Pins = 15;

    explicit Hd15Connector(QWidget *parent = nullptr);

    // Where a pin 1..15 is drawn: three rows of five, 1..5 on top, 6..10 in the middle,
    // 11..15 at the bottom, each row numbered from right to left as the socket is seen.
    static QPoint pinCentre(int pin);
    // The pin the marker is on, 0 for none.
    int markerPin() const { return m_marker; }
    void setMarkerPin(int pin);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_marker = 0;
};

// The pin assignment of the inputs' HD15 sockets for each kind of signal; selecting a pin's
// row marks the pin on the connector picture. The panel titles the window by model.
class TForm_HD15_PIN_ASSIGNEMENT : public QWidget
{
    Q_OBJECT
public:
    explicit TForm_HD15_PIN_ASSIGNEMENT(QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    Hd15Connector *connector() const { return m_connector; }

private:
    QTableWidget *m_table = nullptr;
    Hd15Connector *m_connector = nullptr;
};
