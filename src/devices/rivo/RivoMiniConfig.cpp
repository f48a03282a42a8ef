// Mini-configuration files of a Rivo mixer: the savable registers as the very commands that
// set them, one per line, so that a snapshot can be played back into any mixer.
#include "TRivo_d.h"

#include <QFile>
#include <QSaveFile>

#include <utility>

using namespace Rivo;

namespace {
// A snapshot is a few hundred short lines; anything much larger is not one.
constexpr qint64 MaxFileSize = 1 << 20;

QByteArray commandLine(quint32 stored, bool boolean, const char *code)
{
    // Booleans are written -1 / 0, as files written by earlier versions hold them.
    const QByteArray value = boolean ? QByteArray(stored != 0 ? "-1" : "0") : QByteArray::number(stored);
    return value + code;
}
} // namespace

QByteArrayList TRivo_d::miniConfigLines(TRivo_d &device)
{
    QByteArrayList lines;
    for (int row = 0; row < Count; ++row) {
        const tVarRecord &record = RivoRegisterTable[size_t(row)];
        const bool boolean = RivoRegisterInfos[size_t(row)].boolean;
        quint32 v = 0;
        if (record.Kind == KIND_SAVED) {
            device.AccessRegister(true, row, v, 0);
            lines << commandLine(v, boolean, record.Code);
        } else if (record.Kind == KIND_PER_CHANNEL) {
            for (quint32 channel = 1; channel <= 8; ++channel) {
                device.m_value[PCHAN] = channel; // locally: the device is not told
                lines << QByteArray::number(channel) + RivoRegisterTable[PCHAN].Code;
                device.AccessRegister(true, row, v, 0);
                lines << commandLine(v, boolean, record.Code);
            }
        }
    }
    return lines;
}

bool TRivo_d::setPropertyVarSaveMiniConfigToFile(const QString &fileName)
{
    const QByteArrayList lines = miniConfigLines(*this);
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    for (const QByteArray &line : lines) {
        if (!ok)
            break;
        ok = file.write(line + "\r\n") == line.size() + 2;
    }
    ok = ok && file.commit();
    m_miniError = !ok;
    return ok;
}

void TRivo_d::setPropertyVarLoadMiniConfigToFile(const QString &fileName)
{
    m_miniLoading = false;
    m_miniError = false;
    m_miniLines.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize) {
        m_miniError = true;
        return;
    }
    QByteArray text = file.readAll();
    text.replace("\r\n", "\n");
    m_miniLines = text.split('\n');
    if (!m_miniLines.isEmpty() && m_miniLines.last().isEmpty())
        m_miniLines.removeLast(); // the line end of the last line opens no new one
    for (const QByteArray &line : std::as_const(m_miniLines)) {
        if (line.size() > MaxMiniConfigLine) {
            m_miniLines.clear();
            m_miniError = true;
            return;
        }
    }
    m_miniNextLine = 0;
    m_miniLoading = true;
    sendNextMiniConfigLine();
}

void TRivo_d::sendNextMiniConfigLine()
{
    const auto count = quint32(m_miniLines.size());
    if (m_miniNextLine < count) {
        const QByteArray &line = m_miniLines[qsizetype(m_miniNextLine)];
        SendText(line); // whether connected or not: the echo paces what follows
        qsizetype split = 0;
        while (split < line.size() && quint8(line[split]) <= 58)
            ++split;
        const int row = registerByCode(QByteArrayView(line).sliced(split));
        if (row >= 0)
            m_miniAwaited = row;
        ++m_miniNextLine;
    }
    if (m_miniNextLine >= count)
        m_miniLoading = false;
    // A percentage: a next line set past the end reads as done, not as a figure above 100.
    m_miniProgress = count == 0 ? 100 : quint32(quint64(qMin(m_miniNextLine, count)) * 100 / count);
    raise(OnVarNroLigneMiniConfigOfFile);
}
