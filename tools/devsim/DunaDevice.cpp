/*
 * Simulates a Duna device on top of DunaBank: execute() turns each parsed command into a query, a
 * dump or a write, and write() stores the value, echoes it and adds the side effects the register
 * has. Side effects go through change(), which stores a value and appends its report, so the reply
 * lists them in the order they happened. Three single-shot timers finish fades, STORE and logo
 * stores later, each sending a reply of its own. A logo store copies LMODE and LCURRENT when it
 * starts, so the timer's end uses those values even if the registers change meanwhile.
 */
#include "DunaDevice.h"

#include "devsim/StartValues.h"

#include <climits>

namespace devsim {

namespace {
// Every register code in table order, handed to SimDevice so that it recognises them.
QByteArrayList dunaCodes()
{
    QByteArrayList codes;
    for (const Duna::RegisterInfo &info : Duna::Registers)
        codes.append(QByteArray(info.code));
    return codes;
}

// FADDUR counts tenths of a second, so 100 ms each: FADDUR 25 fades for 2500 ms.
constexpr int TenthMs = 100;

// LMODE values.
constexpr quint32 RecordLogo = 1;
// The two record modes are handled alike; any LMODE other than these three makes a store change no
// slot.
constexpr quint32 RecordFrame = 2;
constexpr quint32 Erase = 4;

// A precise timer fires at the millisecond asked for instead of being allowed to drift like a
// coarse one.
void makeSingleShot(QTimer &timer)
{
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
}
} // namespace

// Start values are applied without collecting reports; nothing is connected yet to hear them.
DunaDevice::DunaDevice(QObject *parent) : SimDevice(dunaCodes(), parent)
{
    StartValues::duna().apply(m_bank, false);
    // Set after the start values so that DefaultDevCode wins over whatever they hold for DEV.
    m_bank.set(Duna::DEV, DefaultDevCode);
    // The size of the logo recorded last, as the dump reports it.
    m_bank.set(Duna::LPIXELSIZ, logoSize(Duna::LHSIZ));
    m_bank.set(Duna::LLINESIZ, logoSize(Duna::LVSIZ));

    makeSingleShot(m_transitionTimer);
    // Timer callbacks answer no command, so each builds and sends a reply of its own.
    connect(&m_transitionTimer, &QTimer::timeout, this, [this] {
        Reply reply;
        endTransition(reply);
        send(reply);
    });

    makeSingleShot(m_storeTimer);
    m_storeTimer.setInterval(StoreMs);
    connect(&m_storeTimer, &QTimer::timeout, this, [this] {
        Reply reply;
        change(Duna::STORE, 0, reply);
        send(reply);
    });

    makeSingleShot(m_logoTimer);
    m_logoTimer.setInterval(LogoStoreMs);
    connect(&m_logoTimer, &QTimer::timeout, this, [this] {
        Reply reply;
        endLogoStore(reply);
        send(reply);
    });
}

// `channel` is passed to the bank as the copy number, so 0 follows the selectors; nothing is
// reported.
void DunaDevice::setValue(int row, quint32 value, int channel)
{
    m_bank.set(row, value, channel);
}

// EFFAV 0 forces a cut whatever EFFOUT says, and a fade of FADDUR 0 is a cut too.
DunaDevice::Transition DunaDevice::transition() const
{
    if (m_bank.get(Duna::EFFAV) == 0)
        return Transition::Cut;
    switch (m_bank.get(Duna::EFFOUT)) {
    case 1:
        return m_bank.get(Duna::FADDUR) != 0 ? Transition::Fade : Transition::Cut;
    case 2:
        return Transition::Title;
    default:
        return Transition::Cut;
    }
}

ReplyLine DunaDevice::report(int row, quint32 value, bool echo) const
{
    // The mnemonic followed by the value in decimal digits, with no separator.
    return {QByteArray(Duna::Registers[size_t(row)].mnemonic) + QByteArray::number(value), echo};
}

void DunaDevice::execute(const ParsedCommand &command)
{
    const int row = Duna::registerByCode(command.code);
    if (row < 0)
        return; // the parser only passes codes of the table
    if (command.hasValue) {
        // A read-only row or a value that does not fit is dropped without any answer, not even an
        // echo.
        if (!Duna::Registers[size_t(row)].readOnly && command.fits)
            write(row, command.value);
    } else if (row == Duna::queryall) {
        dump();
    } else {
        send({line(row)});
    }
}

void DunaDevice::dump()
{
    Reply reply;
    reply.reserve(DumpRows);
    // DumpRows equals queryall, so the dump stops just before the query-all row itself.
    for (int row = 0; row < DumpRows; ++row)
        reply.append(line(row));
    send(reply);
}

void DunaDevice::write(int row, quint32 value)
{
    // Copy 0: the selectors decide which copies the value reaches.
    m_bank.set(row, value);
    // The echo confirms the command as given, also when a selector beyond its copies made it
    // reach none: the driver files that report the same way.
    Reply reply{report(row, value, true)};
    switch (row) {
    case Duna::ICHP:
        switchInput(reply);
        break;
    case Duna::STORE:
        // Any non-zero value restarts the StoreMs countdown that later reports STORE 0; writing 0
        // cancels it.
        if (value != 0)
            m_storeTimer.start();
        else
            m_storeTimer.stop();
        break;
    case Duna::LSTORE:
        if (value == 0)
            m_logoTimer.stop(); // given up: the slots stay as they were
        else if (!m_logoTimer.isActive())
            startLogoStore(reply);
        break;
    case Duna::LABORT:
        // Without a running store LABORT is only stored; the next store start clears it again.
        if (value != 0 && m_logoTimer.isActive()) {
            m_logoTimer.stop();
            change(Duna::LSTORE, 0, reply);
        }
        break;
    case Duna::MESSCTRL:
        messageControl(value, reply);
        break;
    case Duna::MESSON:
        // The bank holds the last character written; the message list gets it only while
        // MESSCTRL's bit allows.
        messageCharacter(0, value);
        break;
    case Duna::MESSOFF:
        messageCharacter(1, value);
        break;
    case Duna::REFREQ:
        change(Duna::REFSTA, value, reply);
        break;
    case Duna::FRESET:
        if (value != 0)
            restoreDefaults(reply);
        break;
    default:
        break;
    }
    send(reply);
}

void DunaDevice::switchInput(Reply &reply)
{
    // ICHP was already stored by write(), and endTransition reads it at the timeout, so the fade
    // ends on the latest ICHP without any new report.
    if (m_transitionTimer.isActive())
        return; // the fade ends on whatever ICHP holds then
    change(Duna::TAKE, 1, reply);
    // A title is up: any ICHP write only takes it down, and ICHM is left unchanged.
    if (m_bank.get(Duna::TITA) != 0) {
        change(Duna::TITA, 0, reply);
        change(Duna::TAKE, 0, reply);
        return;
    }
    switch (transition()) {
    case Transition::Title:
        change(Duna::TITA, 1, reply);
        change(Duna::TAKE, 0, reply);
        return;
    case Transition::Fade: {
        const quint64 tenths = m_bank.get(Duna::FADDUR);
        // Computed in 64 bits so large FADDUR values cannot overflow, then capped at INT_MAX
        // milliseconds.
        m_transitionTimer.start(int(qMin<quint64>(tenths * TenthMs, INT_MAX)));
        return;
    }
    case Transition::Cut:
        endTransition(reply);
        return;
    }
}

void DunaDevice::endTransition(Reply &reply)
{
    // ICHM before TAKE 0, so whoever waits for TAKE to fall already finds the new main input.
    change(Duna::ICHM, m_bank.get(Duna::ICHP), reply);
    change(Duna::TAKE, 0, reply);
}

void DunaDevice::startLogoStore(Reply &reply)
{
    if (m_bank.get(Duna::LABORT) != 0)
        change(Duna::LABORT, 0, reply);
    // Snapshot taken at the start: LMODE or LCURRENT written during the store change nothing until
    // the next one.
    m_logoMode = m_bank.get(Duna::LMODE);
    m_logoSlot = m_bank.get(Duna::LCURRENT);
    if (m_logoMode == RecordLogo || m_logoMode == RecordFrame) {
        // What it records measures the logo window. Nothing says when a device tells it; it
        // knows it once the recording runs, so it reports it then, after the store began.
        change(Duna::LPIXELSIZ, logoSize(Duna::LHSIZ), reply);
        change(Duna::LLINESIZ, logoSize(Duna::LVSIZ), reply);
    }
    m_logoTimer.start();
}

void DunaDevice::endLogoStore(Reply &reply)
{
    // Only LCURRENT 1..9 names one picture slot; 0 is handled by erase alone, anything above 9
    // changes nothing.
    const bool slot = m_logoSlot >= 1 && m_logoSlot <= quint32(DunaBank::Entries);
    bool changed = false;
    if ((m_logoMode == RecordLogo || m_logoMode == RecordFrame) && slot) {
        m_bank.set(Duna::LEMPTY, 0, int(m_logoSlot));
        changed = true;
    } else if (m_logoMode == Erase && (slot || m_logoSlot == 0)) {
        // LCURRENT 0 erases slots 1..9; LCURRENT 4 erases slot 4 only.
        const int first = m_logoSlot == 0 ? 1 : int(m_logoSlot);
        const int last = m_logoSlot == 0 ? DunaBank::Entries : int(m_logoSlot);
        for (int i = first; i <= last; ++i)
            m_bank.set(Duna::LEMPTY, 1, i);
        changed = true;
    }
    if (changed)
        reply.append(line(Duna::LEMPTY));
    // LSTORE 0 is reported even when no slot changed, so every store visibly ends.
    change(Duna::LSTORE, 0, reply);
}

quint32 DunaDevice::logoSize(int row) const
{
    // Multiplied in 64 bits and capped at UINT_MAX: LHSIZ 180 gives 720 pixels.
    return quint32(qMin<quint64>(quint64(m_bank.get(row)) * LogoUnitPixels, UINT_MAX));
}

void DunaDevice::messageControl(quint32 control, Reply &reply)
{
    // Clearing runs before reporting, so control 5 (bits 0 and 2) empties the ON message and then
    // reports no lines.
    for (int which = 0; which < 2; ++which) {
        if (control & (1u << which))
            m_messages[size_t(which)].clear();
    }
    for (int which = 0; which < 2; ++which) {
        if (!(control & (4u << which)))
            continue;
        const int row = which == 0 ? Duna::MESSON : Duna::MESSOFF;
        for (quint32 character : m_messages[size_t(which)])
            change(row, character, reply);
    }
}

void DunaDevice::messageCharacter(int which, quint32 character)
{
    QList<quint32> &message = m_messages[size_t(which)];
    // Whether the message accepts characters depends on MESSCTRL's bit as stored now; zero
    // characters and any beyond MessageMax are dropped.
    const bool writing = m_bank.get(Duna::MESSCTRL) & (1u << which);
    if (writing && character != 0 && message.size() < MessageMax)
        message.append(character);
}

void DunaDevice::restoreDefaults(Reply &reply)
{
    // Reported like any other change, so that the program's controls follow.
    for (int row : StartValues::duna().apply(m_bank, true))
        reply.append(line(row));
}

void DunaDevice::change(int row, quint32 value, Reply &reply)
{
    // Stored through the selectors and then read back the same way, so the report shows the copy a
    // query would show.
    m_bank.set(row, value);
    reply.append(line(row));
}

} // namespace devsim
