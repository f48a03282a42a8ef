#pragma once

#include "devices/rivo/RivoRegisters.h"
#include "panels/rivo/RivoUserFile.h"

#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

// The effect tables of the mixer panel: the effects a key can hold, their opening and closing
// animations, and how a key's values travel to the mixers.
namespace RivoEffects {

// The effect menu, in menu order. Entries with the same effect number differ by the opening
// choice they leave out (the hint, the object name of that choice).
struct MenuEntry
{
    std::string_view caption;
    quint32 effect;
    std::string_view hint;
    std::string_view submenu; // empty: on the menu itself
};
inline constexpr std::array<MenuEntry, 21> Entries = {{
    {"Cut", 0, "", ""},
    {"Fade", 1, "", ""},
    {"Title", 2, "", ""},
    {"Shadow Title", 3, "", ""},
    {"PiP", 4, "", ""},
    {"PiP Fade", 5, "", ""},
    {"Horizontal Wipe Left to Right", 6, "RadioButton_Open2", "Horizontal Wipe"},
    {"Horizontal Wipe Right to Left", 7, "RadioButton_Open3", "Horizontal Wipe"},
    {"Horizontal Wipe to Center", 8, "RadioButton_Open14", "Horizontal Wipe"},
    {"Horizontal Wipe from Center", 9, "RadioButton_Open15", "Horizontal Wipe"},
    {"Vertical Wipe Up", 10, "RadioButton_Open4", "Vertical Wipe"},
    {"Vertical Wipe Down", 11, "RadioButton_Open5", "Vertical Wipe"},
    {"Vertical Wipe to Center", 12, "RadioButton_Open14", "Vertical Wipe"},
    {"Vertical Wipe from Center", 13, "RadioButton_Open15", "Vertical Wipe"},
    {"Square to Center", 8, "RadioButton_Open8", "Square Wipe"},
    {"Square from Center", 9, "RadioButton_Open9", "Square Wipe"},
    {"Horizontal Slide Left to Right", 6, "RadioButton_Open6", "Slide"},
    {"Horizontal Slide Right to Left", 7, "RadioButton_Open7", "Slide"},
    {"Vertical Slide Up", 10, "RadioButton_Open10", "Slide"},
    {"Vertical Slide Down", 11, "RadioButton_Open11", "Slide"},
    {"Double PiP", 14, "", ""},
}};
inline constexpr std::array<std::string_view, 4> Submenus = {"Horizontal Wipe", "Vertical Wipe",
                                                             "Square Wipe", "Slide"};

inline constexpr std::array<std::string_view, 16> Openings = {
    "Cut In",
    "Fade In",
    "Slide from Left",
    "Slide from Right",
    "Slide from Bottom",
    "Slide from Top",
    "Wipe H. from Left",
    "Wipe H. from Right",
    "Wipe H. to Center",
    "Wipe H. from Center",
    "Wipe V. from Bottom",
    "Wipe V. from Top",
    "Wipe V. to Center",
    "Wipe V. from Center",
    "Wipe H && V to Center",
    "Wipe H && V from Center",
};
inline constexpr std::array<std::string_view, 16> Closings = {
    "Cut Out",
    "Fade Out",
    "Slide to Right",
    "Slide to Left",
    "Slide to Top",
    "Slide to Bottom",
    "Wipe H. to Right",
    "Wipe H. to Left",
    "Wipe H. to Center",
    "Wipe H. from Center",
    "Wipe V. to Top",
    "Wipe V. to Bottom",
    "Wipe V. to Center",
    "Wipe V. from Center",
    "Wipe H && V to Center",
    "Wipe H && V from Center",
};

// The duration popup of a key: caption and EFFDUR in tenths of a second.
struct DurationChoice
{
    std::string_view caption;
    quint32 tenths;
};
inline constexpr std::array<DurationChoice, 6> Durations = {
    {{"0.5s", 5}, {"1s", 10}, {"2s", 20}, {"3s", 30}, {"4s", 40}, {"5s", 50}}};

// EFFDUR that holds the effect until the next TAKE.
inline constexpr quint32 Hold = 255;

// The menu entry a key shows (its effect and left-out opening); the first entry of the effect
// when no hint matches; -1 for an effect no mixer knows.
int entryOf(quint32 effect, const QString &disabledOpening);
// The effect's name as the menu gives it, "Effect n" for an unknown number.
QString effectName(quint32 effect, const QString &disabledOpening);
// Whether the effect runs for a time (the duration popup is offered): every effect but Cut.
bool hasDuration(quint32 effect);
// A key caption of more than 15 characters breaks at the first blank from the 13th character.
QString keyCaption(const QString &caption);

// Where the effect window is drawn while an opening or closing animation runs. `shown` is how
// far the window is in: 0 out, 1 fully in (an opening runs it up, a closing down).
struct Frame
{
    QRectF window;               // where the window is drawn (moved by slides)
    std::vector<QRectF> visible; // the parts of it that show (cut by wipes)
    double opacity = 1.0;
};
Frame frameAt(quint32 code, bool opening, double shown, const QRectF &window, const QRectF &screen);

} // namespace RivoEffects

// The effect keys of the mixer panel: keys 1..6 of the panel and 101..106 of the embedded page,
// kept in the customisation (whose ButtonEffect is the current key), and the device's current
// effect in slot 7. Pressing a key writes all its values to the mixers; the "Effects" controls
// change the current key and the mixers together. Widget-free: every register write goes out
// through `write`.
class RivoEffectKeys
{
public:
    static constexpr int NoKey = 7; // the current key when none is pressed

    using Write = std::function<void(Rivo::Register, quint32)>;
    RivoEffectKeys(RivoCustomisation &custom, Write write);

    static bool isKey(int key) { return RivoCustomisation::keyPosition(key) >= 0; }
    int current() const { return m_custom.ButtonEffect; }
    bool hasCurrent() const { return isKey(current()); }
    // A key's values; slot 7 (NoKey) is the device's current effect.
    const RivoEffectKey &key(int key) const;

    // The key becomes current and its values go to the mixers, in the mixers' order.
    void press(int key);
    // No key: the effect and its window parameters are cleared on the mixers.
    void release();
    // The key takes the effect of a menu entry (its caption, see RivoEffects::keyCaption);
    // a current key is written again.
    void chooseEffect(int key, int entry);
    // A key's duration from the popup; the current key's goes to the mixers at once.
    void setDuration(int key, quint32 tenths);

    // A control of the "Effects" page: the current key keeps the value, the mixers get it.
    void setValue(Rivo::Register reg, quint32 value);
    // The toggles of the current key (their undo values are kept per key).
    void setHolding(bool on);
    bool holding() const;
    // Sizes: EFFPC, EFFPD, EFFPM or EFFPN to 0 (one-to-one) and back.
    void setOneToOne(Rivo::Register size, bool on);
    bool oneToOne(Rivo::Register size) const;
    void setAllOneToOne(bool on);

    // A report of the device's current effect: slot 7 follows it.
    void deviceReported(Rivo::Register reg, quint32 value);
    // Slot 7 copied into a key, which takes its effect's caption.
    void copyCurrentInto(int key);
    // Every key back to its "New" values, key 1 pressed.
    void resetAll();

    // The caption of a key's button.
    QString caption(int key) const;

    // The registers a key carries, in the order a press writes them.
    static const std::array<std::pair<Rivo::Register, quint32 RivoEffectKey::*>, 26> &order();
    // Whether `reg` is one of them.
    static bool isKeyRegister(Rivo::Register reg);

private:
    RivoEffectKey *editable(int key);
    quint32 *undoValue(int key, Rivo::Register reg);
    void writeKey(const RivoEffectKey &key);

    RivoCustomisation &m_custom;
    Write m_write;
    RivoEffectKey m_device; // slot 7
    // Undo values of keys 101..106, which the customisation file does not keep.
    std::array<std::array<quint32, 5>, 6> m_embeddedUndo{};
};
