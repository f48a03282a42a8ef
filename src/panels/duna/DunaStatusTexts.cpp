#include "panels/duna/DunaStatusTexts.h"

#include "panels/duna/DunaPanelTexts.h"

namespace T = DunaPanelTexts;

namespace {

// Added to the line count of an interlaced input. It is 0.525, not a half line, on purpose:
// the frame rates shown are those the range has always shown.
constexpr double InterlaceLines = 0.525;

// The format line is left out for a YUV input that runs at exactly 50 frames a second.
constexpr quint32 YuvSignalType = 2;
constexpr quint64 HiddenFrameRate = 50;

// x rounded to `digits` significant digits in the shortest form. Rounding may carry into one
// more integer digit (99.96 to two digits): that is written as a whole number, not as 1e+02.
QString significant(double x, int digits)
{
    QString text = QString::number(x, 'g', digits);
    if (text.contains(u'e')) {
        const double rounded = text.toDouble();
        if (rounded >= 1.0)
            text = QString::number(rounded, 'f', 0);
    }
    return text;
}

} // namespace

bool DunaStatusTexts::formatHidden(quint32 signalType, quint32 unity, quint32 lineDivider,
                                   quint32 frameDivider)
{
    if (signalType != YuvSignalType || lineDivider == 0 || frameDivider == 0)
        return false;
    // Whole numbers at every step, as the devices count; 64 bits so that no clock overflows.
    return quint64(unity / lineDivider) * 1000 / frameDivider == HiddenFrameRate;
}

QString DunaStatusTexts::lineFrequencyText(quint32 unity, quint32 lineDivider)
{
    if (lineDivider == 0)
        return QString();
    return QString::number(unity / lineDivider) + QStringLiteral("KHz");
}

QString DunaStatusTexts::frameFrequencyText(quint32 unity, quint32 lineDivider,
                                            quint32 frameDivider, bool interlaced)
{
    if (lineDivider == 0 || (frameDivider == 0 && !interlaced))
        return QString();
    const double line = double(unity) / double(lineDivider) * 1000.0;
    if (interlaced)
        return significant(line / (double(frameDivider) + InterlaceLines), 4) +
               QStringLiteral("Hz");
    const double x = line / double(frameDivider);
    return significant(x, x >= 100.0 ? 3 : 2) + QStringLiteral("Hz");
}

QString DunaStatusTexts::inputSyncText(quint32 sync)
{
    switch (sync) {
    case 0:
        return QStringLiteral("H && V");
    case 1:
        return QStringLiteral("TTL Composite");
    case 2:
        return QStringLiteral("SOG");
    case 3:
        return QStringLiteral("Analog Composite");
    default:
        return QStringLiteral("! error sync..");
    }
}

DunaStatusTexts DunaStatusTexts::from(const DunaStatusInputs &in)
{
    DunaStatusTexts s;

    s.mainInput = in.mainInputName;
    // Out of range says more than a missing sync, which says more than the measured format.
    if (in.IOORM != 0)
        s.format.text = QStringLiteral("Out of range");
    else if (in.IPSIGM == 0)
        s.format.text = QStringLiteral("No synchro");
    else
        s.format.text = T::inputFormatName(in.IFAMM);
    s.format.visible = !formatHidden(in.PRGBI, in.UNITY, in.ILDM, in.IFDM);

    s.lineFrequency.text = lineFrequencyText(in.UNITY, in.ILDM);
    s.lineFrequency.visible = !s.lineFrequency.text.isEmpty();
    s.interlaced = in.IINTM != 0;
    s.frameFrequency.text = frameFrequencyText(in.UNITY, in.ILDM, in.IFDM, s.interlaced);
    s.frameFrequency.visible = !s.frameFrequency.text.isEmpty();

    // Video standards carry their sync in the picture: only RGB, computer and HDTV inputs
    // have a sync worth showing.
    const bool syncShown = in.PRGBI > YuvSignalType;
    const bool separate = in.ISYNCM == 0;
    s.sync = {inputSyncText(in.ISYNCM), syncShown};
    s.hPolarity = separate ? DunaStatusLine{in.IHPOLM != 0 ? QStringLiteral("H+ && ")
                                                           : QStringLiteral("H- &&"),
                                            syncShown}
                           : DunaStatusLine{QString(), false};
    s.vPolarity =
        separate ? DunaStatusLine{in.IVPOLM != 0 ? QStringLiteral("V+ ") : QStringLiteral("V-"),
                                  syncShown}
                 : DunaStatusLine{QString(), false};
    s.signalType = T::signalTypeName(in.PRGBI);

    const bool following = in.REFSTA != 0;
    s.reference = T::referenceName(in.REFSTA, in.referenceEntries);
    s.referenceFamily = {following ? T::inputFormatShortName(in.REFFAM) : QString(), following};
    s.referenceFrequency = {
        following ? QString::number(in.REFFRQ) + QStringLiteral(" Hz") : QString(), following};

    // In seamless mode the output follows a computer input: the status names it with the
    // format it has, as the output page's reference line does.
    if (in.REFSTA == 9 || in.REFSTA == 10)
        s.outputFormat = T::referenceLine(in.REFSTA, in.REFFAM, in.OFMT, in.referenceEntries);
    else
        s.outputFormat = T::outputFormatName(in.OFMT, in.REFSTA);
    s.outputSync = T::outputSyncName(in.OSYNC);
    s.outputFrequency = QString::number(in.REFFRQ) + QStringLiteral(" Hz");
    s.logoFormat = {in.hasLogos ? T::outputFormatName(in.LOFMT, in.REFSTA) : QString(),
                    in.hasLogos};
    return s;
}
