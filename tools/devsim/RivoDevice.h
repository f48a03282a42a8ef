#pragma once

#include "devsim/RivoBank.h"
#include "devsim/SimDevice.h"

#include <QTimer>

#include <array>

namespace devsim {

// A Rivo mixer as the program sees it on the wire, built from the register table.
//
// "value+code" writes a register and is echoed as "mnemonic+value"; a write to a read-only
// row or above the row's maximum is refused and not answered. A bare
// code is a query, "?" answers DEV, and "#" dumps rows 0..313 in order ("$" and "#" themselves
// are left out).
// Lookup by code takes the last row with that code, so the codes shared by rows 90/98,
// 91/99 and 93/101 reach the later row.
//
// Besides storing values the mixer takes (TAKE), runs effects for EFFDUR tenths of a
// second (255: until TAKE 0), and after a preview switch (ICHNP) holds TAKEEVA at 0 for
// EvaluationMs while it looks at the new input. It starts with the values of
// StartValues::rivo(), and FRESET (any value but 0) brings its settings back to them,
// reporting every row that changed after the echo.
//
// Its logo memory: LSTOREM / LSTOREP := 1 records (mode 1 or 2) or erases (mode 3) the slot
// named by LCURRENTM / LCURRENTP, showing LSTATUS 2 or 4 meanwhile; after StoreMs it reports
// LSTORE 0, LSTATUS 0 and the new LEMPTY flags. LABORT ends a store at once without changing
// the memory, and a change of LQTY empties every slot.
//
// Its soft-edge table: LUTCTRL 5 starts a new 512-entry table (all 255, written from entry 0),
// LUTCTRL 3 opens loading, each LUTDATA while loading fills the next entry, and LUTCTRL 0 closes
// loading. What a mixer does with each control value is its own business; this is the most
// plausible reading of the order the program sends them in. Like every other command, a value
// is answered by its echo and nothing else.
class RivoDevice : public SimDevice
{
    Q_OBJECT
public:
    static constexpr quint32 DefaultDevCode = 27;
    static constexpr int EvaluationMs = 300;
    static constexpr quint32 HoldEffect = 255; // EFFDUR value: hold until TAKE 0
    static constexpr int DumpRows = Rivo::DOLLARS;
    static constexpr int DefaultStoreMs = 3000;
    static constexpr quint32 AllSlotsEmpty = 0x3fff; // LEMPTY bits 0..13
    static constexpr int LutSize = 512;
    static constexpr quint32 LutNewTable = 5;
    static constexpr quint32 LutLoad = 3;
    static constexpr quint32 LutClose = 0;

    explicit RivoDevice(QObject *parent = nullptr);

    QString family() const override { return QStringLiteral("rivo"); }
    quint32 devCode() const override { return m_bank.get(Rivo::DEV); }
    // A model and the firmware it runs: every simulated mixer plays one that is up to date.
    void setDevCode(quint32 code) override;
    // The firmware version (VERV) a mixer of model `devCode` runs when it is up to date: 13 for
    // the first generation (27, 29, 31), 27 for the second (36 to 39), 0 for anything else. Its
    // update version (VERUPD) is that times 100: the first release of that firmware.
    static quint32 currentFirmware(quint32 devCode);
    quint32 value(int row, int channel = 0) const override { return m_bank.get(row, channel); }
    void setValue(int row, quint32 value, int channel = 0) override;
    // How long a logo or frame store takes (tests make it short).
    void setStoreMs(int ms) { m_storeMs = ms; }
    int storeMs() const { return m_storeMs; }
    // The soft-edge table as loaded so far, and how many values the last loading stored.
    const std::array<quint8, LutSize> &lut() const { return m_lut; }
    int lutValuesLoaded() const { return m_lutAddress; }

protected:
    void execute(const ParsedCommand &command) override;

private:
    ReplyLine line(int row, bool echo = false) const;
    void write(int row, const ParsedCommand &command);
    void dump();
    void take(quint32 value, Reply &reply);
    void endEffect(Reply &reply, bool reportTake);
    void switchPreview(quint32 input, Reply &reply);
    void restoreDefaults(Reply &reply);
    void change(int row, quint32 value, Reply &reply);
    void startStore(bool preview, Reply &reply);
    void endStore(bool preview, bool aborted, Reply &reply);
    void lutControl(quint32 value);
    void lutData(quint32 value);

    RivoBank m_bank;
    QTimer m_effectTimer;
    QTimer m_evaluationTimer;
    std::array<QTimer, 2> m_storeTimers; // main, preview
    int m_storeMs = DefaultStoreMs;
    std::array<quint8, LutSize> m_lut = filledLut();
    int m_lutAddress = 0;
    bool m_lutLoading = false;
    static std::array<quint8, LutSize> filledLut()
    {
        std::array<quint8, LutSize> lut;
        lut.fill(255);
        return lut;
    }
};

} // namespace devsim
