// Customisation files of the mixer panel (Rivo_USR.ini or an operator's *.kvr) and its logo
// timing file (Rivo_LOGO.ini). Any bytes must load or be refused without a crash or a hang.
//
// Customisation: an accepted file is one of this version with a known port and every input,
// frame and logo name non-empty; every value it holds is within what the panel can use (key
// 0..6, effects 0..14). Whatever was accepted must survive a round trip: saved and loaded again
// it gives the same customisation (a line break inside a name is saved as a blank), and saving
// that again changes nothing more. A refused file is refused however it is read.
//
// Logo timing: the learned speed is at least 1. A file the panel cannot use is replaced by
// "Tempo=240" alone; one it can use is left as it was. Either way, reading it again gives the
// same timing.
#include "FuzzSupport.h"
#include "panels/rivo/RivoUserFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString &folder()
{
    static QTemporaryDir dir;
    check(dir.isValid());
    static const QString path = dir.path();
    return path;
}

QString file(const char *name)
{
    return folder() + QLatin1Char('/') + QLatin1String(name);
}

void write(const QString &path, QByteArrayView bytes)
{
    QFile f(path);
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(f.write(bytes.data(), bytes.size()) == bytes.size());
}

QByteArray read(const QString &path)
{
    QFile f(path);
    check(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

template <size_t N>
void normalise(std::array<QString, N> &names)
{
    for (QString &name : names)
        name = saved(name);
}

// What the customisation is once it has been through a file.
RivoCustomisation afterSave(RivoCustomisation c)
{
    c.Port = saved(c.Port);
    normalise(c.inputNames);
    normalise(c.frameLogoNames);
    normalise(c.audioNames);
    normalise(c.outputNames);
    for (RivoEffectKey &key : c.keys)
        key.EFFECT_OPEN_DISABLED = saved(key.EFFECT_OPEN_DISABLED);
    return c;
}

void customisation(QByteArrayView bytes)
{
    const QString path = file("Rivo_USR.ini");
    write(path, bytes);
    const std::optional<RivoCustomisation> loaded = RivoCustomisation::load(path);
    NameValueList lines;
    lines.setText(bytes);
    const std::optional<RivoCustomisation> fromText = RivoCustomisation::fromList(lines);
    check(loaded.has_value() == fromText.has_value());
    if (!loaded)
        return;
    check(*loaded == *fromText);

    const RivoCustomisation &c = *loaded;
    check(c.ButtonEffect >= 0 && c.ButtonEffect <= 6);
    for (const QString &name : c.inputNames)
        check(!name.isEmpty());
    for (const QString &name : c.frameLogoNames)
        check(!name.isEmpty());
    for (const RivoEffectKey &key : c.keys)
        check(key.NumEffByNumKey <= 14);

    const QString kvr = file("operator.kvr");
    check(c.save(kvr));
    const std::optional<RivoCustomisation> again = RivoCustomisation::load(kvr);
    check(again.has_value());
    check(*again == afterSave(c));
    const QByteArray first = read(kvr);
    check(again->save(kvr));
    check(read(kvr) == first);
}

void logoTiming(QByteArrayView bytes)
{
    const QString path = file("Rivo_LOGO.ini");
    write(path, bytes);
    const RivoLogoTiming timing = RivoLogoTiming::loadOrRepair(path);
    check(timing.Tempo >= 1);
    const QByteArray after = read(path);
    const bool repaired = after != QByteArray(bytes.data(), bytes.size());
    if (repaired) {
        check(after == "Tempo=240\r\n");
        check(timing.Tempo == 240 && !timing.TempsDoublerEDSEBLMODE2);
    }
    const RivoLogoTiming again = RivoLogoTiming::loadOrRepair(path);
    check(again.Tempo == timing.Tempo);
    check(again.TempsDoublerEDSEBLMODE2 == timing.TempsDoublerEDSEBLMODE2);
    check(read(path) == after);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > size_t(NameValueList::MaxFileSize))
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    customisation(bytes);
    logoTiming(bytes);
    return 0;
}
