// Mini-configuration playback of a Rivo mixer: any file content must load or be refused without
// a crash or a hang. A file with a line longer than MaxLineLength holds no snapshot: it is
// refused with the error flag and nothing is sent. Any other file plays back, sending exactly
// its lines, unchanged, one per echo of the register the previous line set, and nothing else:
// what goes out is bounded by the file, line by line. The progress is a percentage (0..100)
// and the loading flag falls when the last line has gone out. A line whose code names no
// register leaves the awaited register as it was; a file whose first line names none stalls,
// sending nothing more.
//
// The driver talks UDP over loopback to a socket that plays the device: every line must arrive
// there as one datagram. The device's echoes are handed to the driver as received reports.
//
// Layout: the file comes from the front of the input, its length from the last bytes
// (FuzzedDataProvider); the bytes between steer the device: echo the awaited register, report
// some other register, set the next line number, or start the same file over. When they run
// out, the device echoes until the file is through.
#include "FuzzSupport.h"
#include "devices/rivo/TRivo_d.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

using namespace Rivo;

namespace {

constexpr size_t MaxFileSize = 1 << 20;
// The longest line a snapshot may hold: a few characters of number and code, with room to spare.
constexpr qsizetype MaxLineLength = TRivo_d::MaxMiniConfigLine;

// Lines of a file: LF or CR LF ends a line; the end of the last line opens no new one.
QByteArrayList fileLines(QByteArray text)
{
    text.replace("\r\n", "\n");
    QByteArrayList lines = text.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The register a line sets: value and code are written without a separator, so the code is
// everything from the first character above ':' (digits, '-', blanks and ':' make the value),
// and it names the last row with that code.
int awaitedRow(const QByteArray &line)
{
    qsizetype split = 0;
    while (split < line.size() && quint8(line[split]) <= quint8(':'))
        ++split;
    const QByteArrayView code = QByteArrayView(line).sliced(split);
    for (int row = Count - 1; row >= 0; --row) {
        if (code == QByteArrayView(RivoRegisterTable[size_t(row)].Code))
            return row;
    }
    return -1;
}

struct Playback
{
    QByteArrayList lines;
    quint32 next = 0;
    int awaited = -1;
    bool loading = false;
    bool error = false;
    quint32 progress = 0; // as of the last line sent

    quint32 count() const { return quint32(lines.size()); }
};

class Device
{
public:
    Device() { check(m_socket.bind(QHostAddress::LocalHost, 0)); }
    quint16 port() const { return m_socket.localPort(); }

    // The next line the driver sent; waits a moment for it when it is not there yet.
    QByteArray take()
    {
        if (!m_socket.hasPendingDatagrams())
            m_socket.waitForReadyRead(2000);
        check(m_socket.hasPendingDatagrams());
        return m_socket.receiveDatagram().data();
    }
    bool idle() { return !m_socket.hasPendingDatagrams(); }

private:
    QUdpSocket m_socket;
};

// The playback's turn to send: one line goes out if there is one, and the device must have
// it, as is.
void sent(Playback &p, Device &device)
{
    if (p.next < p.count()) {
        const QByteArray &line = p.lines[qsizetype(p.next)];
        check(device.take() == line);
        if (const int row = awaitedRow(line); row >= 0)
            p.awaited = row;
        ++p.next;
    }
    p.loading = p.next < p.count();
    // A percentage, also after the next line was set past the end.
    p.progress = p.count() == 0 ? 100 : quint32(quint64(qMin(p.next, p.count())) * 100 / p.count());
}

void checkState(const TRivo_d &d, const Playback &p, Device &device)
{
    check(device.idle());
    check(d.miniConfigError() == p.error);
    check(d.miniConfigLoading() == p.loading);
    check(d.PropertyVarNroLigneMiniConfigOfFile() == p.progress);
    check(d.PropertyVarNroLigneMiniConfigOfFile() <= 100);
}

// The device reports `row`; it answers the playback when that is the register awaited.
void report(TRivo_d &d, Playback &p, Device &device, int row)
{
    d.receive(QByteArray(RivoMnemonics[size_t(row)]) + "\r\n");
    if (p.loading && row == p.awaited)
        sent(p, device);
    checkState(d, p, device);
}

void start(TRivo_d &d, Playback &p, Device &device, const QString &path, const QByteArray &text)
{
    d.setPropertyVarLoadMiniConfigToFile(path);
    p.lines = fileLines(text);
    p.error = std::any_of(p.lines.cbegin(), p.lines.cend(),
                          [](const QByteArray &line) { return line.size() > MaxLineLength; });
    if (p.error) {
        p.lines.clear(); // nothing to play; the progress stays where it was
        p.loading = false;
    } else {
        p.next = 0;
        p.loading = true;
        sent(p, device);
    }
    checkState(d, p, device);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A larger file is refused before it is read (the unit tests cover that).
    if (size > MaxFileSize)
        return 0;
    fuzzApplication();
    static QTemporaryDir dir;
    check(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mini.cfg"));

    FuzzedDataProvider input(data, size);
    const std::vector<char> bytes =
        input.ConsumeBytes<char>(input.ConsumeIntegralInRange<size_t>(0, size));
    const QByteArray text(bytes.data(), qsizetype(bytes.size()));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(text) == text.size());
    }

    Device device;
    TRivo_d d;
    d.setIpLocalPort(0);
    d.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
    d.setIpRemotePort(device.port());
    d.setConType(CON_UDP);
    check(d.transportOpen());

    Playback p;
    start(d, p, device, path, text);

    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0:
            report(d, p, device, input.ConsumeIntegralInRange(0, Count - 1));
            break;
        case 1: {
            const auto line = input.ConsumeIntegralInRange<quint32>(0, p.count() + 2);
            d.setPropertyVarNroLigneMiniConfigOfFile(line);
            p.next = line;
            checkState(d, p, device);
            break;
        }
        case 2:
            start(d, p, device, path, text);
            break;
        default:
            if (p.awaited >= 0)
                report(d, p, device, p.awaited);
            break;
        }
    }
    // The device echoes everything that still comes; a stalled playback stays stalled.
    while (p.loading && p.awaited >= 0)
        report(d, p, device, p.awaited);
    check(device.idle());
    return 0;
}
