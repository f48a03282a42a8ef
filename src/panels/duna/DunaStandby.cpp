#include "panels/duna/DunaStandby.h"

#include "devices/duna/TMultiDuna.h"
#include "panels/common/PanelMenus.h"
#include "panels/duna/DunaPanelContext.h"
#include "panels/duna/TForm_register_code_standby_projector.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

using namespace Duna;

namespace DunaStandby {

namespace {

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';
constexpr char16_t Tab = u'\t';
constexpr char16_t Backspace = u'\b';

// The MESSCTRL bits: write the ON / OFF message, report the stored ON / OFF message.
quint32 writeBit(Message m)
{
    return m == Message::On ? 1u : 2u;
}
quint32 readBit(Message m)
{
    return m == Message::On ? 4u : 8u;
}
Register characterRegister(Message m)
{
    return m == Message::On ? MESSON : MESSOFF;
}

constexpr int StandbyMaxMinutes = 255;

} // namespace

QString timerCaption(int minutes)
{
    if (minutes <= 0)
        return QStringLiteral("Off");
    const int hours = minutes / 60;
    return QStringLiteral("%1h : %2min").arg(hours).arg(minutes - 60 * hours);
}

// --- Codes --------------------------------------------------------------------------------------

Codes::Codes() : beep([] { QApplication::beep(); }) {}

void Codes::startEditing(Message message)
{
    m_editing = message;
    m_buffers[size_t(message)].fill(0);
    m_count = 0;
    m_tokens.clear();
}

void Codes::clear()
{
    Buffer &buffer = m_buffers[size_t(m_editing)];
    std::fill_n(buffer.begin(), m_count + 1, quint8(0));
    m_count = 0;
    m_tokens.clear();
}

QString Codes::token(char16_t character)
{
    switch (character) {
    case CR:
        return QStringLiteral(" <CR>");
    case LF:
        return QStringLiteral(" <LF>");
    case Tab:
        return QStringLiteral(" <Htab>");
    case Backspace:
        return QStringLiteral(" <Backspace>");
    default:
        return QString(QChar(character));
    }
}

void Codes::store(quint8 byte, const QString &token)
{
    if (m_tokens.isEmpty())
        m_tokens = token;
    else
        m_tokens +=
            token.startsWith(u' ') ? QStringLiteral(" +") + token : QStringLiteral(" + ") + token;
    m_buffers[size_t(m_editing)][size_t(m_count)] = byte;
    ++m_count;
}

std::optional<QString> Codes::add(char16_t character, Origin origin)
{
    const bool typedReturn = origin == Origin::Typed && character == CR;
    // A typed return takes two places: it is refused whole rather than cut in half.
    if (m_count + (typedReturn ? 2 : 1) > MaxCharacters) {
        for (int i = 0; i < 3; ++i)
            beep();
        return std::nullopt;
    }
    // Typed text must stay plain ASCII: the projector receives bytes, and a character from the
    // keyboard beyond ASCII has no byte the operator could rely on.
    const char16_t limit = origin == Origin::Typed ? 0x7F : 0xFF;
    if (character > limit) {
        if (origin == Origin::Typed)
            beep();
        return std::nullopt;
    }
    const QString before = m_tokens;
    store(quint8(character), token(character));
    if (typedReturn)
        store(quint8(LF), token(LF));
    if (origin == Origin::Reported)
        return m_tokens.mid(before.size());
    // The code field shows printable characters as typed and control characters by name.
    if (typedReturn)
        return QStringLiteral("<CR><LF>");
    if (character == Tab || character == LF || character == Backspace)
        return token(character).trimmed();
    return QString(QChar(character));
}

// --- Transfer -----------------------------------------------------------------------------------

Transfer::Transfer(TMultiDuna &multi, const Codes &codes) : m_multi(multi), m_codes(codes)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultTimeoutMs);
    connect(&m_timer, &QTimer::timeout, this, &Transfer::timeoutStep);
}

void Transfer::start()
{
    m_message = m_codes.editing();
    m_stage = Starting;
    m_position = 0;
    m_timer.start();
    m_multi.write(MESSCTRL, writeBit(m_message));
}

bool Transfer::abandon()
{
    const bool running = m_stage != Idle;
    m_stage = Idle;
    m_timer.stop();
    return running;
}

void Transfer::timeoutStep()
{
    if (m_stage != Idle)
        finish(Failure::NoAnswer);
}

void Transfer::finish(std::optional<Failure> failure)
{
    m_stage = Idle;
    m_timer.stop();
    if (failure && onFailed)
        onFailed(*failure);
}

// A character at or beyond 128 is not sent: the transfer stops there.
bool Transfer::sendAt(int position)
{
    const quint8 byte = m_codes.buffer(m_message)[size_t(position)];
    if (byte >= 128)
        return false;
    m_lastSent = byte;
    m_position = position + 1;
    m_timer.start(); // the devices have the full wait again for this character
    m_multi.write(characterRegister(m_message), byte);
    return true;
}

void Transfer::Sequenceur_Envoie_MESSO(Register reported)
{
    switch (m_stage) {
    case Idle:
        return;
    case Starting:
        m_position = 0;
        if (!(m_multi.value(MESSCTRL) & writeBit(m_message)))
            return;
        // Even an empty code sends its first byte: the end mark that empties the message.
        if (sendAt(0))
            m_stage = Sending;
        else
            finish(Failure::NotAByte);
        return;
    case Sending: {
        const Register reg = characterRegister(m_message);
        // Only a character report is an echo, and every selected device must have echoed the
        // last character: the slowest sets the pace.
        if (reported != reg || m_multi.value(reg) != m_lastSent || !m_multi.same(reg))
            return;
        if (m_position >= m_codes.count())
            finish(std::nullopt);
        else if (!sendAt(m_position))
            finish(Failure::NotAByte);
        return;
    }
    }
}

// --- Functions ----------------------------------------------------------------------------------

Functions::Functions(DunaPanelContext &panel, QWidget *window)
    : m_panel(panel), m_window(window),
      m_transfer(std::make_unique<Transfer>(panel.multi(), m_codes))
{
    m_transfer->onFailed = [this](Transfer::Failure failure) { transferFailed(failure); };
    for (Register reg : {MESSCTRL, MESSON, MESSOFF})
        m_panel.bind(reg, [this, reg] { m_transfer->Sequenceur_Envoie_MESSO(reg); });
    m_panel.bind(MESSON, [this] { codeReported(Message::On); });
    m_panel.bind(MESSOFF, [this] { codeReported(Message::Off); });

    m_dialog = new TForm_register_code_standby_projector(m_codes, window);
    connect(m_dialog, &QDialog::accepted, this, [this] { m_transfer->start(); });
    connect(m_dialog, &TForm_register_code_standby_projector::clearClicked, this, [this] {
        const Message message = m_codes.editing();
        m_codes.clear();
        m_panel.multi().write(MESSCTRL, writeBit(message));
        m_panel.multi().write(characterRegister(message), 0);
        m_dialog->showCodes();
    });
    buildTimerPanel();
}

Functions::~Functions()
{
    // The windows refer to the codes and the transfer: they go first.
    delete m_dialog;
    delete m_timerPanel;
}

TForm_register_code_standby_projector *Functions::codeDialog() const
{
    return m_dialog;
}

QMenu *Functions::buildMenu(QMenu *controls)
{
    using PanelMenus::addNamed;
    m_menu = controls->addMenu(QStringLiteral("Stand by"));
    m_menu->setObjectName(QStringLiteral("Duna_StandBy"));
    m_menu->menuAction()->setObjectName(QStringLiteral("Duna_StandBy"));
    auto choice = [this](const QString &title, Register reg,
                         const QList<std::pair<QString, int>> &items, const QString &name) {
        auto made = PanelMenus::choiceMenu(
            m_menu, title, name, items,
            [this, reg](quint32 code) { m_panel.multi().write(reg, code); },
            [this, reg] { return m_panel.multi().value(reg); });
        m_panel.bind(reg, made.view);
        made.view();
    };
    choice(QStringLiteral("Stand by"), STDBY,
           {{QStringLiteral("On"), 1}, {QStringLiteral("Off"), 0}},
           QStringLiteral("Duna_StandByMode"));
    connect(addNamed(m_menu, QStringLiteral("Stand by Timer"), QStringLiteral("Duna_StandByTimer")),
            &QAction::triggered, this, [this] { showTimerPanel(QCursor::pos()); });
    QList<std::pair<QString, int>> rates;
    for (const BaudRate &rate : BaudRates)
        rates.append({QLatin1String(rate.caption), int(rate.code)});
    choice(QStringLiteral("Baud Rate"), MESSRATE, rates, QStringLiteral("Duna_BaudRate"));
    QMenu *codes = m_menu->addMenu(QStringLiteral("Register codes to stand by projector"));
    codes->setObjectName(QStringLiteral("Duna_RegisterCodes"));
    connect(addNamed(codes, QStringLiteral("Message ON"), QStringLiteral("Duna_MessageOn")),
            &QAction::triggered, this, [this] { showCodeDialog(Message::On); });
    connect(addNamed(codes, QStringLiteral("Message OFF"), QStringLiteral("Duna_MessageOff")),
            &QAction::triggered, this, [this] { showCodeDialog(Message::Off); });

    auto showForModel = [this] {
        const auto layout = m_panel.layout();
        m_menu->menuAction()->setVisible(layout && layout->standBy);
    };
    m_panel.onLayoutChanged(showForModel);
    showForModel();
    return m_menu;
}

void Functions::buildTimerPanel()
{
    auto *panel = new QWidget(m_window, Qt::Tool);
    panel->setObjectName(QStringLiteral("Panel_StandbyTimer"));
    panel->setWindowTitle(QStringLiteral("Stand by Timer"));
    auto *grid = new QGridLayout(panel);
    m_timerCaption = new QLabel(panel);
    m_timerCaption->setObjectName(QStringLiteral("Label_StandbyTimer"));
    m_timerCaption->setAlignment(Qt::AlignCenter);
    m_timerSlider = new QSlider(Qt::Horizontal, panel);
    m_timerSlider->setObjectName(QStringLiteral("TrackBar_StandbyTimer"));
    m_timerSlider->setRange(0, StandbyMaxMinutes);
    m_timerSlider->setAccessibleName(QStringLiteral("Stand by Timer"));
    auto *close = new QPushButton(QStringLiteral("Close"), panel);
    close->setObjectName(QStringLiteral("Button_StandbyTimerClose"));
    grid->addWidget(m_timerCaption, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("0s"), panel), 1, 0);
    grid->addWidget(m_timerSlider, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("4H15Min"), panel), 1, 2);
    grid->addWidget(close, 2, 2);
    m_timerPanel = panel;

    auto write = [this] { m_panel.multi().write(STDBYEN, quint32(m_timerSlider->value())); };
    // The caption follows the drag; the devices get the value where the drag ends. A step from
    // the keyboard or a click on the groove is a whole move and goes out at once.
    connect(m_timerSlider, &QSlider::valueChanged, this, [this, write](int minutes) {
        m_timerCaption->setText(timerCaption(minutes));
        if (!m_timerSlider->isSliderDown())
            write();
    });
    connect(m_timerSlider, &QSlider::sliderReleased, this, write);
    connect(close, &QPushButton::clicked, panel, &QWidget::hide);
    m_panel.bind(STDBYEN, [this] { showTimer(); });
    showTimer();
}

void Functions::showTimer()
{
    if (!m_timerSlider->isSliderDown()) {
        const QSignalBlocker block(m_timerSlider);
        m_timerSlider->setValue(
            int(qMin<quint32>(m_panel.multi().value(STDBYEN), StandbyMaxMinutes)));
    }
    m_timerCaption->setText(timerCaption(m_timerSlider->value()));
}

void Functions::showTimerPanel(const QPoint &at)
{
    showTimer();
    m_timerPanel->adjustSize();
    m_timerPanel->move(at);
    m_timerPanel->show();
    m_timerPanel->raise();
}

void Functions::showCodeDialog(Message message)
{
    // The devices leave writing mode when asked for their message: a transfer still running
    // would stop half-way, so it ends here, and the operator is told.
    if (m_transfer->abandon())
        Prompts::instance().error(m_window, QStringLiteral("The stand-by code being sent was not "
                                                           "transferred completely."));
    m_codes.startEditing(message);
    m_dialog->startEditing(message);
    // Only the first selected device is asked to report its message: the panel shows the first
    // device's values, and reports from several devices would mix their characters.
    if (TDuna_d *first = m_panel.multi().device(0))
        first->write(MESSCTRL, readBit(message));
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

// While the devices report their stored message, every character is typed into the dialog.
void Functions::codeReported(Message message)
{
    TMultiDuna &multi = m_panel.multi();
    if (m_codes.editing() != message || !(multi.value(MESSCTRL) & readBit(message)))
        return;
    const quint32 character = multi.value(characterRegister(message));
    // 0 is the end mark of a stored message, not a character of it.
    if (character == 0 || character > 0xFF)
        return;
    if (const auto shown = m_codes.add(char16_t(character), Codes::Origin::Reported))
        m_dialog->appendShown(*shown);
}

void Functions::transferFailed(Transfer::Failure failure)
{
    Prompts::instance().error(
        m_window,
        failure == Transfer::Failure::NoAnswer
            ? QStringLiteral("The stand-by code was not transferred completely: the devices "
                             "stopped answering. Check the connection and press OK to send it "
                             "again.")
            : QStringLiteral("The stand-by code was not transferred completely: character %1 "
                             "has a code of 128 or more, which the devices do not take.")
                  .arg(m_transfer->position() + 1));
    // The code is still there: the dialog comes back with it so that OK sends it again.
    if (m_dialog && !m_dialog->isVisible()) {
        m_dialog->showCodes();
        m_dialog->show();
    }
}

} // namespace DunaStandby
