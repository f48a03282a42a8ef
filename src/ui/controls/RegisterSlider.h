#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QScrollBar;

// The control most device settings come as: a caption, a scroll bar and a read-only-looking
// edit box. Every scroll step is written at once; the box shows the display text of the value
// the device holds and accepts a typed value on Enter. While the operator drags the bar, the
// device's echoes update the box but never move the bar under the pointer.
//
// The caption takes a red background while the selected devices disagree on the setting.
class RegisterSlider : public QWidget
{
    Q_OBJECT
public:
    RegisterSlider(const QString &caption, int maximum, QWidget *parent = nullptr,
                   Qt::Orientation orientation = Qt::Horizontal);

    // Shows device values 0..maximum as displayMin..displayMax (rounded linear mapping) and
    // accepts typed values within that display range. Without it the box shows the value.
    void setDisplayRange(int displayMin, int displayMax);
    // The box also takes its typed value when it loses the focus after an edit, as Enter does.
    void setEnterOnLeave(bool on);
    // Free-form display: the text of a device value, and the device value of a typed text
    // (nothing when the text is refused).
    std::function<QString(quint32)> displayText;
    std::function<std::optional<quint32>(const QString &)> parseText;

    // A scroll step or an accepted entry: the value to write.
    std::function<void(quint32)> onWrite;
    // A refused entry: the owner writes the current value again so the box is restored.
    std::function<void()> onRejected;
    // The first step after start-up or after the end of a scroll (a per-input setting selects
    // its input here before the value goes out).
    std::function<void()> onFirstStep;
    // An entry, accepted or refused, is about to be written: what onFirstStep is to a scroll
    // (a per-input setting selects its input here before the value or the restore goes out).
    std::function<void()> onEntry;

    // The device's value: the box shows it; the bar takes it unless it is being dragged.
    void showValue(quint32 value);
    quint32 shownValue() const { return m_value; }
    void setSame(bool same);
    bool isSame() const { return m_same; }
    bool dragged() const { return m_dragged; }

    QLabel *label() const { return m_label; }
    QScrollBar *bar() const { return m_bar; }
    QLineEdit *box() const { return m_box; }

private:
    void step(int position);
    void enter();
    QString textOf(quint32 value) const;

    QLabel *m_label;
    QScrollBar *m_bar;
    QLineEdit *m_box;
    std::optional<std::pair<int, int>> m_display;
    quint32 m_value = 0;
    bool m_same = true;
    bool m_dragged = false;
    bool m_scrollEnded = true;
    bool m_showing = false;
    QMetaObject::Connection m_enterConnection;
};

// The red / normal caption background of the same-value indication, for any label.
void markSame(QWidget *label, bool same);
