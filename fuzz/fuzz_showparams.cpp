// Show parameter file: any file content must open without a crash, come out with the current
// version line, read every key with its default rules and keep what is written to it.
#include "FuzzSupport.h"
#include "show/ShowParams.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    check(dir.isValid());
    ShowParams params(dir.path());
    {
        QFile file(params.filePath());
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    check(params.OpenShowParams());
    check(params.GetShowParam(QStringLiteral("Version")) == QLatin1String(ShowParams::VersionTag));

    const int port = params.PlayRemotePort();
    check(port >= 0 && port <= 65535);
    (void)params.PlayEnableRemote();
    (void)params.CurrentPlayList();
    for (int slot = 1; slot <= ShowParams::SlotCount; ++slot) {
        check(!params.DeviceName(slot).isEmpty());
        check(params.DeviceType(slot) == 0 || params.DeviceType(slot) == 1);
        (void)params.ConType(slot);
        (void)params.ComPort(slot);
        (void)params.RemoteIp(slot);
        const int remote = params.RemotePort(slot);
        const int local = params.LocalPort(slot);
        check(remote >= 0 && remote <= 65535 && local >= 0 && local <= 65535);
    }

    // A written key reads back, also after a save and a fresh open.
    const QString before = params.GetShowParam(QStringLiteral("Current PlayList"));
    check(params.StoreShowParam(QStringLiteral("current playlist"), QStringLiteral("/show/x.hpl")));
    check(params.CurrentPlayList() == QLatin1String("/show/x.hpl"));
    check(params.StoreShowParam(QStringLiteral("Play Remote Port"), QStringLiteral("16000")));
    ShowParams again(dir.path());
    check(again.OpenShowParams());
    check(again.CurrentPlayList() == QLatin1String("/show/x.hpl"));
    check(again.PlayRemotePort() == 16000);
    check(again.lines().count() == params.lines().count());
    (void)before;
    return 0;
}
