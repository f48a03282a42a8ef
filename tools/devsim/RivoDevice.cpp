#include "RivoDevice.h"

#include "devsim/StartValues.h"

#include <climits>

namespace devsim {

namespace {
QByteArrayList rivoCodes()
{
    QByteArrayList codes;
    for (const tVarRecord &record : RivoRegisterTable)
        codes.append(QByteArray(record.Code));
    return codes;
}

constexpr int TenthMs = 100;

// The register a command is for. Rows 98, 99 and 101 share their codes with rows 90, 91 and
// 93 (the first preview logo's size and format); the device executes those codes for the rows
// the table gives them first, and the second logo's size cannot be set on the wire.
int commandRow(QByteArrayView code)
{
    for (int row = 0; row < Rivo::Count; ++row) {
        if (code == QByteArrayView(RivoRegisterTable[row].Code))
            return row;
    }
    return -1;
}

bool fitsRange(int row, quint32 value)
{
    return value <= RivoRegisterRanges[row].maximum;
}
} // namespace

RivoDevice::RivoDevice(QObject *parent) : SimDevice(rivoCodes(), parent)
{
    StartValues::rivo().apply(m_bank, false);
    setDevCode(DefaultDevCode);

    m_effectTimer.setSingleShot(true);
    m_effectTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_effectTimer, &QTimer::timeout, this, [this] {
        Reply reply;
        endEffect(reply, true);
        send(reply);
    });

    m_evaluationTimer.setSingleShot(true);
    m_evaluationTimer.setTimerType(Qt::PreciseTimer);
    m_evaluationTimer.setInterval(EvaluationMs);
    connect(&m_evaluationTimer, &QTimer::timeout, this, [this] {
        Reply reply;
        change(Rivo::TAKEEVA, 1, reply);
        send(reply);
    });

    for (bool preview : {false, true}) {
        QTimer &timer = m_storeTimers[preview ? 1 : 0];
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, this, [this, preview] {
            Reply reply;
            endStore(preview, false, reply);
            send(reply);
        });
    }
}

quint32 RivoDevice::currentFirmware(quint32 devCode)
{
    switch (devCode) {
    case 27:
    case 29:
    case 31:
        return 13;
    case 36:
    case 37:
    case 38:
    case 39:
        return 27;
    default:
        return 0;
    }
}

void RivoDevice::setDevCode(quint32 code)
{
    m_bank.set(Rivo::DEV, code);
    m_bank.set(Rivo::VERV, currentFirmware(code));
    // The update version reads as the firmware version and a release within it ("13.0").
    m_bank.set(Rivo::VERUPD, currentFirmware(code) * 100);
}

void RivoDevice::setValue(int row, quint32 value, int channel)
{
    m_bank.set(row, value, channel);
}

ReplyLine RivoDevice::line(int row, bool echo) const
{
    return {QByteArray(RivoRegisterTable[row].Mnemonic) + QByteArray::number(m_bank.get(row)),
            echo};
}

void RivoDevice::execute(const ParsedCommand &command)
{
    const int row = commandRow(command.code);
    if (row < 0)
        return; // the parser only passes codes of the table
    if (command.hasValue)
        write(row, command);
    else if (row == Rivo::queryall)
        dump();
    else
        send({line(row)});
}

void RivoDevice::dump()
{
    Reply reply;
    reply.reserve(DumpRows);
    for (int row = 0; row < DumpRows; ++row)
        reply.append(line(row));
    send(reply);
}

void RivoDevice::write(int row, const ParsedCommand &command)
{
    // A refused command is not executed, so it is not echoed either: a controller waiting for
    // the register (a mini-configuration being played back) stops there.
    if (RivoRegisterInfos[row].readOnly || !command.fits || !fitsRange(row, command.value))
        return;
    m_bank.set(row, command.value);
    Reply reply{line(row, true)};
    switch (row) {
    case Rivo::TAKE:
        take(command.value, reply);
        break;
    case Rivo::ICHNP:
        switchPreview(command.value, reply);
        break;
    case Rivo::ICHNM:
        if (fitsRange(Rivo::ICHM, command.value))
            change(Rivo::ICHM, command.value, reply);
        break;
    case Rivo::FRESET:
        if (command.value != 0)
            restoreDefaults(reply);
        break;
    case Rivo::LSTOREM:
    case Rivo::LSTOREP:
        if (command.value != 0)
            startStore(row == Rivo::LSTOREP, reply);
        break;
    case Rivo::LABORTM:
    case Rivo::LABORTP: {
        const bool preview = row == Rivo::LABORTP;
        if (command.value != 0 && m_storeTimers[preview ? 1 : 0].isActive())
            endStore(preview, true, reply);
        break;
    }
    case Rivo::LQTY:
        change(Rivo::LEMPTY, AllSlotsEmpty, reply); // a new frame size loses the memory
        break;
    case Rivo::LUTCTRL:
        lutControl(command.value);
        break;
    case Rivo::LUTDATA:
        lutData(command.value);
        break;
    default:
        break;
    }
    send(reply);
}

void RivoDevice::take(quint32 value, Reply &reply)
{
    const bool running = m_bank.get(Rivo::EFFON) != 0;
    if (value == 0) {
        if (running)
            endEffect(reply, false); // the echo already reported TAKE0
        return;
    }
    if (running)
        return;
    if (m_bank.get(Rivo::EFFECT) == 0) {
        // A cut.
        change(Rivo::ICHM, m_bank.get(Rivo::ICHP), reply);
        change(Rivo::TAKE, 0, reply);
        return;
    }
    change(Rivo::EFFON, 1, reply);
    const quint64 tenths = m_bank.get(Rivo::EFFDUR);
    if (tenths != HoldEffect)
        m_effectTimer.start(int(qMin<quint64>(tenths * TenthMs, INT_MAX)));
}

void RivoDevice::endEffect(Reply &reply, bool reportTake)
{
    m_effectTimer.stop();
    change(Rivo::EFFON, 0, reply);
    if (reportTake)
        change(Rivo::TAKE, 0, reply);
    change(Rivo::ICHM, m_bank.get(Rivo::ICHP), reply);
}

void RivoDevice::switchPreview(quint32 input, Reply &reply)
{
    if (!fitsRange(Rivo::ICHP, input))
        return;
    change(Rivo::ICHP, input, reply);
    if (m_bank.get(Rivo::TAKEEVA) != 0)
        change(Rivo::TAKEEVA, 0, reply);
    m_evaluationTimer.start();
}

void RivoDevice::restoreDefaults(Reply &reply)
{
    // Reported like any other change, so that the program's controls follow.
    for (int row : StartValues::rivo().apply(m_bank, true))
        reply.append(line(row));
}

void RivoDevice::change(int row, quint32 value, Reply &reply)
{
    m_bank.set(row, value);
    reply.append(line(row));
}

} // namespace devsim

namespace devsim {

void RivoDevice::startStore(bool preview, Reply &reply)
{
    const quint32 mode = m_bank.get(preview ? Rivo::LMODEP : Rivo::LMODEM);
    if (mode == 1 || mode == 2) {
        // The size of the picture being captured. A mixer knows it once it starts capturing,
        // so it reports it after the store has begun, not before.
        change(preview ? Rivo::LPIXELSIZ1P : Rivo::LPIXELSIZ1M, 720, reply);
        change(preview ? Rivo::LLINESIZ1P : Rivo::LLINESIZ1M, 576, reply);
    }
    change(preview ? Rivo::LSTATUSP : Rivo::LSTATUSM, mode == 3 ? 4 : 2, reply);
    m_storeTimers[preview ? 1 : 0].start(m_storeMs);
}

void RivoDevice::endStore(bool preview, bool aborted, Reply &reply)
{
    m_storeTimers[preview ? 1 : 0].stop();
    const quint32 mode = m_bank.get(preview ? Rivo::LMODEP : Rivo::LMODEM);
    const quint32 slot = m_bank.get(preview ? Rivo::LCURRENTP : Rivo::LCURRENTM);
    quint32 empty = m_bank.get(Rivo::LEMPTY);
    if (!aborted && slot >= 1 && slot <= 14) {
        const quint32 bit = 1u << (slot - 1);
        if (mode == 1 || mode == 2)
            empty &= ~bit;
        else if (mode == 3)
            empty |= bit;
    } else if (!aborted && slot == 0 && mode == 3) {
        empty = AllSlotsEmpty;
    }
    change(preview ? Rivo::LSTOREP : Rivo::LSTOREM, 0, reply);
    change(preview ? Rivo::LSTATUSP : Rivo::LSTATUSM, 0, reply);
    change(Rivo::LEMPTY, empty, reply);
}

} // namespace devsim

namespace devsim {

void RivoDevice::lutControl(quint32 value)
{
    if (value == LutNewTable) {
        m_lut = filledLut();
        m_lutAddress = 0;
    } else if (value == LutLoad) {
        m_lutLoading = true;
    } else if (value == LutClose) {
        m_lutLoading = false;
    }
}

// Its echo, like every command's, is all the device says about a value it takes.
void RivoDevice::lutData(quint32 value)
{
    if (m_lutLoading && m_lutAddress < LutSize)
        m_lut[size_t(m_lutAddress++)] = quint8(qMin<quint32>(value, 255));
}

} // namespace devsim
