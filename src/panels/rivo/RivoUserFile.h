#pragma once

#include "show/NameValueList.h"

#include <QString>

#include <array>
#include <optional>

// One effect key of the mixer panel: the effect it loads and every parameter register written
// when it is pressed. The field names are the names the customisation file stores them under
// (before the running number). Default-constructed, a key holds the values every key gets at
// "New" apart from its effect and duration (see RivoCustomisation::defaultKey).
struct RivoEffectKey
{
    quint32 NumEffByNumKey = 0; // the effect number (EFFECT)
    quint32 EFFDUR = 255;       // tenths of a second; 255 holds until TAKE
    quint32 EFFPA = 128, EFFPB = 128, EFFPC = 128, EFFPD = 128, EFFPE = 128, EFFPF = 128;
    quint32 EFFPG = 255, EFFPH = 255;
    quint32 EFFPI = 0, EFFPJ = 0;
    quint32 EFFPS = 128;
    quint32 EFFOPT = 0;
    quint32 EFFPK = 128, EFFPL = 128, EFFPM = 128, EFFPN = 128;
    quint32 EFFPO = 128, EFFPP = 128, EFFPQ = 128, EFFPR = 128;
    quint32 EFFOPEN = 0, EFFOPNDUR = 10, EFFCLOSE = 0, EFFCLSDUR = 10;
    // The hint of the opening choice this key does not offer ("RadioButton_Open5"), or empty.
    QString EFFECT_OPEN_DISABLED;

    bool operator==(const RivoEffectKey &) const = default;
};

// Everything the mixer panel keeps in its customisation file ("Rivo_USR.ini" or an operator's
// *.kvr): the chosen serial port, the labels of inputs, frames, logos, audio and outputs, and
// the twelve effect keys with the values that undo their toggles. A default-constructed
// customisation is the one "Files / New" gives.
struct RivoCustomisation
{
    static constexpr int InputCount = 8;
    static constexpr int FrameLogoCount = 15;
    // Keys 1..6 of the panel, then 101..106 of the embedded page.
    static constexpr int KeyCount = 12;
    static constexpr int ToggleKeyCount = 6; // keys 1..6 remember the values their toggles undo
    static constexpr int AudioCount = 8;
    static constexpr int OutputCount = 2;
    static constexpr int PortCount = 10; // "COM1" .. "COM10"

    QString Port = QStringLiteral("COM1");
    std::array<QString, InputCount> inputNames = defaultInputNames();
    // "None", "Frame 1", "Frame 2", "Logo 1" .. "Logo 8", "Frame 3" .. "Frame 6".
    std::array<QString, FrameLogoCount> frameLogoNames = defaultFrameLogoNames();
    // The current key, 1..6; 0 is none. "New" makes key 1 current, so that is the default.
    int ButtonEffect = 1;
    std::array<RivoEffectKey, KeyCount> keys = defaultKeys();
    // Per key 1..6: the duration before "Holding", the sizes before the one-to-one toggles, the
    // second window's sizes, and the inlay option.
    std::array<quint32, ToggleKeyCount> OLD_DUR_ = filled(15);
    std::array<quint32, ToggleKeyCount> OLD_EFFPC_ = filled(128);
    std::array<quint32, ToggleKeyCount> OLD_EFFPD_ = filled(128);
    std::array<quint32, ToggleKeyCount> OLD_EFFPM_ = filled(128);
    std::array<quint32, ToggleKeyCount> OLD_EFFPN_ = filled(128);
    std::array<quint32, ToggleKeyCount> OLD_EFFOPT_ = filled(128);
    std::array<QString, AudioCount> audioNames = defaultAudioNames();
    std::array<QString, OutputCount> outputNames = defaultOutputNames();

    bool operator==(const RivoCustomisation &) const = default;

    static std::array<QString, InputCount> defaultInputNames();
    static std::array<QString, FrameLogoCount> defaultFrameLogoNames();
    static std::array<QString, AudioCount> defaultAudioNames();
    static std::array<QString, OutputCount> defaultOutputNames();
    // Key `keyNumber` (1..6 or 101..106) as "New" leaves it: Cut, Fade, Title, Shadow Title,
    // PiP, PiP Fade on the panel, PiP and Double PiP on the embedded page.
    static RivoEffectKey defaultKey(int keyNumber);
    static std::array<RivoEffectKey, KeyCount> defaultKeys();

    // Key number (1..6, 101..106) of a position in `keys`, 0 for a position out of range; and
    // back, -1 for a number that is no key.
    static int keyNumber(int position);
    static int keyPosition(int keyNumber);

    // The file's lines, in the order the file has always had them.
    NameValueList toList() const;
    // Writes through a temporary file, so a failed save keeps the previous file.
    bool save(const QString &path, QString *error = nullptr) const;

    // Nothing unless the lines are a customisation of this version with a known port and every
    // input, frame and logo name present; a file that fails this is ignored as a whole. An empty
    // name keeps its default; other values that are missing or out of range take their
    // fallbacks.
    static std::optional<RivoCustomisation> fromList(const NameValueList &list);
    // Nothing also when the file cannot be read.
    static std::optional<RivoCustomisation> load(const QString &path);

private:
    static std::array<quint32, ToggleKeyCount> filled(quint32 value);
};

// The logo storing speed the panel has learned ("Rivo_LOGO.ini"), from which it estimates how
// long a store takes.
struct RivoLogoTiming
{
    int Tempo = 240;
    // Whether Tempo was measured on an embedded device storing in mode 2. "1" and "true" (in
    // any case) are set; anything else, "0", "false" or nothing included, is clear.
    bool TempsDoublerEDSEBLMODE2 = false;

    // Reads the file. When it cannot be read or holds no Tempo of at least 1, the file is
    // rewritten with "Tempo=240" alone (a failed write is left at that) and the defaults are
    // returned.
    static RivoLogoTiming loadOrRepair(const QString &path);
    // Writes both keys (a failed write is left at that: the estimate goes on in memory).
    bool save(const QString &path) const;
    // Whether the file holds both keys; the first store writes them when one is missing.
    static bool hasBothKeys(const QString &path);
};
