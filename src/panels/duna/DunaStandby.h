#pragma once

#include "devices/duna/DunaRegisters.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class DunaPanelContext;
class QLabel;
class QMenu;
class QPoint;
class QSlider;
class QWidget;
class TForm_register_code_standby_projector;
class TMultiDuna;

// The stand-by functions of the models that drive a projector: the device switches the
// projector off when it enters stand-by and on again when it leaves it, by sending a text code
// over its own serial output. The operator types the two codes here and the panel stores them
// in the selected devices, one character at a time.
namespace DunaStandby {

// "Off" for 0, else hours and minutes ("1h : 15min" for 75).
QString timerCaption(int minutes);

// The projector link's rates as the Baud Rate menu lists them, with their MESSRATE codes.
struct BaudRate
{
    const char *caption;
    quint32 code;
};
inline constexpr std::array<BaudRate, 4> BaudRates = {{
    {"19200 bauds", 3},
    {"9600 bauds", 0},
    {"2400 bauds", 1},
    {"1200 bauds", 2},
}};

enum class Message { On, Off };

// The codes as the device stores them: bytes, at most 50 typed, each buffer kept with room for
// the end mark the device reads after the last one.
class Codes
{
public:
    static constexpr int BufferSize = 129;
    static constexpr int MaxCharacters = 50;
    using Buffer = std::array<quint8, BufferSize>;

    enum class Origin { Typed, Reported };

    // Called for every refused character (the system beep by default).
    std::function<void()> beep;

    Codes();

    Message editing() const { return m_editing; }
    // Starts editing `message`: its buffer, the count and the token line are cleared.
    void startEditing(Message message);
    const Buffer &buffer(Message message) const { return m_buffers[size_t(message)]; }
    int count() const { return m_count; }
    // The typed characters as readable tokens: "A + B + <CR> + <LF>".
    const QString &tokens() const { return m_tokens; }

    // Adds a character to the message being edited. A typed carriage return is followed by a
    // line feed (the projectors take CR LF as the end of a command); a reported one is stored
    // as it is, the line feed follows as its own report. Returns what the code field shows for
    // it, or nothing when it was refused: three beeps when the message is full, one for a
    // character that is not a byte (the codes are plain bytes, so text beyond Latin-1 has no
    // code to send).
    std::optional<QString> add(char16_t character, Origin origin);
    // Empties the message being edited (its end mark included).
    void clear();

    static QString token(char16_t character);

private:
    void store(quint8 byte, const QString &token);

    std::array<Buffer, 2> m_buffers{};
    int m_count = 0;
    Message m_editing = Message::On;
    QString m_tokens;
};

// Stores a code in the devices at the pace they answer: the transfer is opened with MESSCTRL,
// the devices confirm it, and then every character goes out only once every selected device has
// echoed the previous one. A device that stops answering ends the transfer after a bounded wait
// instead of leaving it pending for ever.
class Transfer : public QObject
{
    Q_OBJECT
public:
    enum Stage { Idle = 0, Starting = 1, Sending = 2 };
    static constexpr int DefaultTimeoutMs = 2000;

    Transfer(TMultiDuna &multi, const Codes &codes);

    enum class Failure {
        NoAnswer, // the devices did not answer in time
        NotAByte, // a character of 128 or more, which the devices do not take
    };
    // Called when a code could not be stored completely (not when it is abandoned).
    std::function<void(Failure)> onFailed;

    // OK in the code dialog: opens the transfer of the message being edited.
    void start();
    // Ends a running transfer without a word (a new edit takes its buffer away); true when one
    // was running.
    bool abandon();
    // Runs at every report of MESSCTRL, MESSON and MESSOFF (`reported`).
    void Sequenceur_Envoie_MESSO(Duna::Register reported);
    // The wait for an answer ran out: the transfer ends as failed. Public so that tests drive
    // it without waiting.
    void timeoutStep();

    Stage stage() const { return m_stage; }
    int position() const { return m_position; }
    void setTimeoutMs(int ms) { m_timer.setInterval(ms); }
    bool waiting() const { return m_timer.isActive(); }

private:
    bool sendAt(int position);
    void finish(std::optional<Failure> failure);

    TMultiDuna &m_multi;
    const Codes &m_codes;
    Message m_message = Message::On;
    Stage m_stage = Idle;
    int m_position = 0;
    quint32 m_lastSent = 0;
    QTimer m_timer;
};

// Controls ▸ Stand by, the "Stand by Timer" panel and the code dialog, over the panel's
// aggregator. The menu is shown only for the models that have the stand-by functions.
class Functions : public QObject
{
    Q_OBJECT
public:
    Functions(DunaPanelContext &panel, QWidget *window);
    ~Functions() override;

    // Adds "Stand by" and its entries to `controls`; returns the "Stand by" submenu.
    QMenu *buildMenu(QMenu *controls);

    void showTimerPanel(const QPoint &at);
    void showCodeDialog(Message message);

    QWidget *timerPanel() const { return m_timerPanel; }
    QSlider *timerSlider() const { return m_timerSlider; }
    QLabel *timerLabel() const { return m_timerCaption; }
    TForm_register_code_standby_projector *codeDialog() const;
    Codes &codes() { return m_codes; }
    const Codes &codes() const { return m_codes; }
    Transfer &transfer() { return *m_transfer; }

private:
    void buildTimerPanel();
    void showTimer();
    void codeReported(Message message);
    void transferFailed(Transfer::Failure failure);

    DunaPanelContext &m_panel;
    QPointer<QWidget> m_window;
    Codes m_codes;
    std::unique_ptr<Transfer> m_transfer;
    QMenu *m_menu = nullptr;
    QPointer<QWidget> m_timerPanel;
    QSlider *m_timerSlider = nullptr;
    QLabel *m_timerCaption = nullptr;
    QPointer<TForm_register_code_standby_projector> m_dialog;
};

} // namespace DunaStandby
