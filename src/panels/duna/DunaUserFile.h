#pragma once

#include "show/NameValueList.h"
#include "ui/LabelPrompt.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The operator's names on the Duna-range panel, as its customisation file ("duna_USR.ini" or
// an operator's *.kvd) keeps them: the captions of the eight input buttons and the eight audio
// selectors, and the names of the ten logo/frame slots. Default-constructed, it holds the
// default names.
//
// The file numbers them as keys 1..26: inputs 1..8, audio 1..8, then slots 0..9.
struct DunaCustomisation
{
    static constexpr int InputCount = 8;
    static constexpr int AudioCount = 8;
    static constexpr int SlotNameCount = 10; // "None", "Frame", "Logo 1" .. "Logo 8"
    static constexpr int KeyCount = InputCount + AudioCount + SlotNameCount;
    // A label or name the operator types may have up to this many characters.
    static constexpr int MaxLabelLength = LabelPrompt::MaxLength;

    std::array<QString, InputCount> inputLabels = defaultInputLabels();
    std::array<QString, AudioCount> audioLabels = defaultAudioLabels();
    std::array<QString, SlotNameCount> slotNames = defaultSlotNames();

    bool operator==(const DunaCustomisation &) const = default;

    static std::array<QString, InputCount> defaultInputLabels();
    static std::array<QString, AudioCount> defaultAudioLabels();
    static std::array<QString, SlotNameCount> defaultSlotNames();

    // "Files / New": the sixteen labels back to "Input n" and "Audio n"; the slot names stay.
    void resetLabels();
    // "Customize / Default": every key from DefaultList.
    void applyDefaults();
    // The fixed list "Customize / Default" applies by key number: "0=com1" (key 0 is not one of
    // the panel's), "1=Input 1" .. "26=Logo 8".
    static QStringList defaultList();

    // The name a key is stored under ("CallNameInputAudio1" .. "CallNameInputAudio16",
    // "FrAndLo17" .. "FrAndLo26"); empty for a number that is no key.
    static QString keyName(int key);
    // A key's value; empty for a number that is no key.
    QString value(int key) const;
    // False, changing nothing, for a number that is no key.
    bool setValue(int key, const QString &value);

    // Bounded lookups by a reported value: input and audio n = 1..8, slot 0..9; empty otherwise.
    QString inputLabel(quint32 input) const;
    QString audioLabel(quint32 audio) const;
    QString slotName(quint32 slot) const;
    // The labels of the first `count` inputs (clamped to 0..8), as the reference list takes them.
    QStringList inputLabelList(int count = InputCount) const;

    // Whether a typed label fits: one to MaxLabelLength characters (a character outside the
    // basic plane counts once, as the operator sees it).
    static bool fitsLabel(const QString &label);

    // The 26 lines of the file, in key order.
    NameValueList toList() const;
    // Writes through a temporary file, so a failed save keeps the previous file.
    bool save(const QString &path, QString *error = nullptr) const;
    // Nothing unless all 26 keys are present: a file that fails this is ignored as a whole. A key
    // with an empty value keeps its default name, so one empty name never costs the others.
    // Values are taken as written, however long; only renaming in the panel limits them.
    static std::optional<DunaCustomisation> fromList(const NameValueList &list);
    // Nothing also when the file cannot be read.
    static std::optional<DunaCustomisation> load(const QString &path);
};

// The storing rate the panel has learned ("duna_LOGO.ini"): the only line of the file, in
// hundredths of a timer tick per 65536 bytes of picture, from which it estimates how long a
// logo or frame takes to store.
struct DunaLogoRate
{
    static constexpr int DefaultRate = 240;

    // The rate in a file: its first line, blanks around it allowed, as a decimal number above 0.
    // Nothing for a missing or unreadable file or any other first line.
    static std::optional<int> read(const QString &path);
    // The start-up check: the rate in the file, or, when it has none, DefaultRate after the file
    // has been rewritten with that single line (a failed write is left at that).
    static int checkOrRepair(const QString &path);
    // Writes `rate` as the file's only line.
    static bool write(const QString &path, int rate, QString *error = nullptr);

    // The ticks a picture of pixels × lines (3 bytes a pixel) is expected to take at `rate`:
    // one per started store, plus rate hundredths for each whole 65536 bytes.
    static qint64 estimate(quint32 pixels, quint32 lines, int rate);
    // The rate a store of pixels × lines that took `ticks` teaches (both sizes non-zero).
    static qint64 learned(int ticks, quint32 pixels, quint32 lines);
};
