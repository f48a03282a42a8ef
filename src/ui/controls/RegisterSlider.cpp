/*
 * Builds the slider control from a label, a scroll bar and an edit box in a grid, and turns their
 * signals into the owner's callbacks. Bar moves go through step and typed text through enter; both
 * hand a device value to onWrite. Device echoes come in through showValue, which sets the box and,
 * unless a drag is under way, the bar. While showValue sets the bar, m_showing is set so the bar's
 * valueChanged is not written back.
 */
#include "ui/controls/RegisterSlider.h"

#include "ui/controls/TConversion.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>

void markSame(QWidget *label, bool same)
{
    // The differs property holds the last state shown, so a repeated call leaves the palette
    // alone; a null label is ignored.
    if (!label || label->property("differs").toBool() == !same)
        return;
    label->setProperty("differs", !same);
    label->setAutoFillBackground(!same);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window,
                     same ? label->style()->standardPalette().color(QPalette::Button) : Qt::red);
    label->setPalette(palette);
}

RegisterSlider::RegisterSlider(const QString &caption, int maximum, QWidget *parent,
                               Qt::Orientation orientation)
    : QWidget(parent),
      m_label(new QLabel(caption, this)),
      m_bar(new QScrollBar(orientation, this)),
      m_box(new QLineEdit(this))
{
    m_bar->setRange(0, maximum);
    // Sixteen pages across the range: a maximum of 255 gives a page step of 16, and a maximum
    // below 15 still steps by 1.
    m_bar->setPageStep(qMax(1, (maximum + 1) / 16));
    m_bar->setMinimumWidth(orientation == Qt::Horizontal ? 120 : 0);
    m_box->setMaximumWidth(52);
    m_box->setText(QStringLiteral("0"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(4);
    if (orientation == Qt::Horizontal) {
        m_label->setMinimumWidth(90);
        layout->addWidget(m_label, 0, 0);
        layout->addWidget(m_bar, 0, 1);
        layout->addWidget(m_box, 0, 2);
        layout->setColumnStretch(1, 1);
    } else {
        layout->addWidget(m_label, 0, 0, Qt::AlignHCenter);
        layout->addWidget(m_bar, 1, 0, Qt::AlignHCenter);
        layout->addWidget(m_box, 2, 0, Qt::AlignHCenter);
        m_bar->setMinimumHeight(100);
    }

    connect(m_bar, &QScrollBar::valueChanged, this, [this](int position) {
        if (!m_showing)
            step(position);
    });
    connect(m_bar, &QScrollBar::sliderReleased, this, [this] {
        m_dragged = false;
        m_scrollEnded = true;
    });
    m_enterConnection = connect(m_box, &QLineEdit::returnPressed, this, &RegisterSlider::enter);
}

void RegisterSlider::setEnterOnLeave(bool on)
{
    // Only one of the two signals is connected at a time; editingFinished is also emitted on
    // Enter, so connecting both would run enter twice.
    disconnect(m_enterConnection);
    // Leaving an edited box counts as Enter (and Enter itself still does).
    m_enterConnection = on ? connect(m_box, &QLineEdit::editingFinished, this, &RegisterSlider::enter)
                           : connect(m_box, &QLineEdit::returnPressed, this, &RegisterSlider::enter);
}

void RegisterSlider::setDisplayRange(int displayMin, int displayMax)
{
    m_display = std::make_pair(displayMin, displayMax);
    m_box->setText(textOf(m_value));
}

void RegisterSlider::step(int position)
{
    // onFirstStep runs only for the first step of a scroll: m_scrollEnded stays false while the
    // slider is held down and becomes true again on release or after a click or key step.
    if (m_scrollEnded && onFirstStep)
        onFirstStep();
    // A click or key step ends its scroll at once; a drag ends when the slider is released.
    m_dragged = m_bar->isSliderDown();
    m_scrollEnded = !m_dragged;
    if (onWrite)
        onWrite(quint32(position));
}

void RegisterSlider::enter()
{
    const QString text = m_box->text().trimmed();
    std::optional<quint32> value;
    if (parseText) {
        value = parseText(text);
    } else {
        bool ok = false;
        const int typed = text.toInt(&ok);
        const int lo = m_display ? m_display->first : m_bar->minimum();
        const int hi = m_display ? m_display->second : m_bar->maximum();
        if (ok && typed >= lo && typed <= hi) {
            if (m_display) {
                TConversion conversion;
                conversion.setValMaxDriver(m_bar->maximum());
                conversion.setValMinAffichage(lo);
                conversion.setValMaxAffichage(hi);
                // With a display range of -128..127 over a bar maximum of 255, typed 0 gives 255 *
                // (0 + 128) / 255 = 128.
                value = quint32(conversion.PositionAffichage(typed));
            } else {
                value = quint32(typed);
            }
        }
    }
    if (onEntry)
        onEntry();
    if (value) {
        if (onWrite)
            onWrite(*value);
        return;
    }
    m_box->setText(textOf(m_value)); // shown again at once, whether or not the device answers
    if (onRejected)
        onRejected();
}

QString RegisterSlider::textOf(quint32 value) const
{
    if (displayText)
        return displayText(value);
    if (!m_display)
        return QString::number(value);
    TConversion conversion;
    conversion.setValMaxDriver(m_bar->maximum());
    conversion.setValMinAffichage(m_display->first);
    conversion.setValMaxAffichage(m_display->second);
    // With a bar maximum of 255 and display range -128..127, value 128 gives 128 * 255 / 255 -
    // 128, shown as 0.
    return conversion.PositionDriver(value);
}

void RegisterSlider::showValue(quint32 value)
{
    m_value = value;
    m_box->setText(textOf(value));
    if (m_dragged)
        return;
    // m_showing keeps the valueChanged that setValue emits from reaching step and writing the
    // device's echo back to it.
    m_showing = true;
    // A value beyond the bar's maximum puts the bar at its end, while the box still shows the
    // value.
    m_bar->setValue(int(qMin<quint32>(value, quint32(m_bar->maximum()))));
    m_showing = false;
}

void RegisterSlider::setSame(bool same)
{
    m_same = same;
    markSame(m_label, same);
}
