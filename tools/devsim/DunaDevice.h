#pragma once

#include "devsim/DunaBank.h"
#include "devsim/SimDevice.h"

#include <QList>
#include <QTimer>

#include <array>

namespace devsim {

// A Duna range device as the program sees it on the wire, built from the register table.
//
// "value+code" writes a register and is echoed as "mnemonic+value"; writes to read-only rows
// are ignored without an answer, every other value is taken as it is (the range has no
// limits). A bare code is a query, "?" answers DEV, and "#" dumps rows 0..140 in order ("#"
// itself is left out). Rows kept per channel, logo slot, picture slot or address report the
// copy their selector picks (DunaBank).
//
// What the panels rely on besides stored values:
// - Writing ICHP switches the main input to it with the transition EFFOUT chooses: 0 cut,
//   1 fade of FADDUR tenths of a second, 2 title (the effect bar's CUT, FADE and TITLE). The
//   range has no other transition, so other values cut, and so do fade and title while EFFAV
//   says effects are not available (the device then falls back to a cut).
//   A cut or fade reports TAKE 1, then at its end ICHM (the main input) and TAKE 0, so that
//   whoever sees TAKE 0 finds the new main input already in place. A fade of 0 tenths is a
//   cut. An ICHP write during a fade only changes the input the fade ends on.
// - Titles always hold: a title reports TAKE 1, TITA 1, TAKE 0 at once and stays up with the
//   main input unchanged until the next ICHP write, whatever its value, withdraws it with
//   TAKE 1, TITA 0, TAKE 0 (the play panel releases with ICHP := ICHM, its Stop button with
//   the title's own input; both must only take the title down, and the panel waits for TAKE
//   to fall before it moves on).
// - STORE 1 (image settings) is reported back as 0 after StoreMs.
// - LSTORE 1 stores or erases a logo/frame slot for logoStoreMs() (LogoStoreMs unless set:
//   long enough to watch the program's progress window), as LMODE and LCURRENT said when it
//   started: record modes 1 and 2 fill slot LCURRENT 1..9, erase mode 4 empties it (0: all).
//   At the end LEMPTY of the selected slot is reported (with LCURRENT 0 the one report stands
//   for every slot), then LSTORE 0. LABORT 1 ends a running store at once without touching
//   the slots. LABORT tells about the store in progress, so a device most plausibly clears it
//   (and reports that) when the next store begins.
// - The logo or frame being recorded measures LogoUnitPixels pixels per unit of LHSIZ and as
//   many lines per unit of LVSIZ. The device reports that size (LPIXELSIZ, LLINESIZ) once a
//   recording store has begun, after the LSTORE echo, not when the window is sized: the
//   program's estimate of the store's length has to follow the late report.
// - MESSCTRL bit 0 (bit 1) starts a new stand-by ON (OFF) message: every non-zero MESSON
//   (MESSOFF) written afterwards is appended, as the code dialog sends it character by
//   character. Bit 2 (bit 3) reports the stored message, one MESSON (MESSOFF) line per
//   character, which is how the dialog reads it back.
// - A requested reference REFREQ is followed at once: REFSTA takes its value.
// - It starts with the values of StartValues::duna(), and FRESET (any value but 0) brings its
//   settings back to them, reporting every row that changed after the echo.
class DunaDevice : public SimDevice
{
    Q_OBJECT
public:
    static constexpr quint32 DefaultDevCode = 23; // a model with effects, logos and frames
    static constexpr int StoreMs = 500;
    static constexpr int LogoStoreMs = 3000;
    static constexpr quint32 LogoUnitPixels = 4;
    static constexpr int DumpRows = Duna::queryall;
    static constexpr int MessageMax = 128; // characters kept per stand-by message

    enum class Transition { Cut, Fade, Title };

    explicit DunaDevice(QObject *parent = nullptr);

    QString family() const override { return QStringLiteral("duna"); }
    quint32 devCode() const override { return m_bank.get(Duna::DEV); }
    void setDevCode(quint32 code) override { m_bank.set(Duna::DEV, code); }
    // For LPLOGO `channel` is DunaBank::logoCopy(channel, slot).
    quint32 value(int row, int channel = 0) const override { return m_bank.get(row, channel); }
    void setValue(int row, quint32 value, int channel = 0) override;

    // How long a logo or frame store or erase takes (tests shorten it).
    int logoStoreMs() const { return m_logoTimer.interval(); }
    void setLogoStoreMs(int ms) { m_logoTimer.setInterval(qMax(0, ms)); }

    // The transition the next ICHP write will make.
    Transition transition() const;
    // A stand-by message as stored: 0 the ON message, 1 the OFF message.
    QList<quint32> message(int which) const { return m_messages.at(size_t(which)); }

protected:
    void execute(const ParsedCommand &command) override;

private:
    ReplyLine report(int row, quint32 value, bool echo = false) const;
    ReplyLine line(int row) const { return report(row, m_bank.get(row)); }
    void write(int row, quint32 value);
    void dump();
    void switchInput(Reply &reply);
    void endTransition(Reply &reply);
    void startLogoStore(Reply &reply);
    void endLogoStore(Reply &reply);
    // The size in pixels (lines) of `row` (LHSIZ or LVSIZ) units of the logo window.
    quint32 logoSize(int row) const;
    void messageControl(quint32 control, Reply &reply);
    void messageCharacter(int which, quint32 character);
    void restoreDefaults(Reply &reply);
    void change(int row, quint32 value, Reply &reply);

    DunaBank m_bank;
    QTimer m_transitionTimer;
    QTimer m_storeTimer;
    QTimer m_logoTimer;
    quint32 m_logoMode = 0;
    quint32 m_logoSlot = 0;
    std::array<QList<quint32>, 2> m_messages;
};

} // namespace devsim
