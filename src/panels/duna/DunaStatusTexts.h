#pragma once

#include <QString>
#include <QStringList>

// The register values the status page of the Duna-range panel is drawn from. Booleans are taken
// as the devices report them: any value but 0 is set.
struct DunaStatusInputs
{
    QString mainInputName; // the label of input ICHM
    quint32 IFAMM = 0;     // format of the main input
    quint32 IPSIGM = 0;    // a signal is present
    quint32 IOORM = 0;     // the signal is out of range
    quint32 PRGBI = 0;     // signal type of the main input, from the channel cache
    quint32 UNITY = 0;     // the devices' clock, divided by ILDM for the line frequency
    quint32 ILDM = 0;
    quint32 IFDM = 0;  // lines per frame (per field when interlaced)
    quint32 IINTM = 0; // interlaced
    quint32 ISYNCM = 0;
    quint32 IHPOLM = 0;
    quint32 IVPOLM = 0;
    quint32 REFSTA = 0; // the reference the devices follow
    quint32 REFFAM = 0;
    quint32 REFFRQ = 0;
    quint32 OFMT = 0;
    quint32 OSYNC = 0;
    quint32 LOFMT = 0;
    bool hasLogos = false; // the model has logos (DunaModels::Layout::logos)
    // The reference list as shown ("Internal reference", "Follow  " + label ...).
    QStringList referenceEntries;
};

// One line of the status page. The texts are captions ("&&" for one ampersand).
struct DunaStatusLine
{
    QString text;
    bool visible = true;

    bool operator==(const DunaStatusLine &) const = default;
};

// Texts and visibilities of the "Main Status", "Input Reference" and "Output Status" groups.
struct DunaStatusTexts
{
    // Main Status
    QString mainInput;
    DunaStatusLine format;
    DunaStatusLine lineFrequency;  // "31KHz"; hidden while ILDM is 0
    DunaStatusLine frameFrequency; // "60Hz"; hidden while it cannot be worked out
    bool interlaced = false;       // the "i" mark beside the frame frequency
    DunaStatusLine sync;           // sync and polarities only for signal types above 2
    DunaStatusLine hPolarity;      // polarities only for separate H and V syncs
    DunaStatusLine vPolarity;
    QString signalType;
    // Input Reference
    QString reference;
    DunaStatusLine referenceFamily; // family and frequency only while an input is followed
    DunaStatusLine referenceFrequency;
    // Output Status
    QString outputFormat;
    QString outputSync;
    QString outputFrequency;
    DunaStatusLine logoFormat; // models with logos only

    bool operator==(const DunaStatusTexts &) const = default;

    static DunaStatusTexts from(const DunaStatusInputs &in);

    // The single rules, for the places that show one value alone.
    static bool formatHidden(quint32 signalType, quint32 unity, quint32 lineDivider,
                             quint32 frameDivider);
    static QString lineFrequencyText(quint32 unity, quint32 lineDivider);
    static QString frameFrequencyText(quint32 unity, quint32 lineDivider, quint32 frameDivider,
                                      bool interlaced);
    static QString inputSyncText(quint32 sync);
};
