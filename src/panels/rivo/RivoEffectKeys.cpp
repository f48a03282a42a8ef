/*
 * Looks up effects in the menu tables, works out where the effect window is drawn during an
 * animation, and keeps the effect keys that send register values to the mixers. Menu lookups go by
 * effect number plus the opening choice an entry leaves out, so entries that share a number can
 * still be told apart. RivoEffectKeys edits the shared customisation, whose ButtonEffect marks the
 * current key, and keeps slot 7 (m_device) from device reports. Pressing a key writes all 26
 * registers in order(). The other setters change the stored key and then write only when that key
 * is current.
 */
#include "panels/rivo/RivoEffectKeys.h"

#include <algorithm>
#include <cmath>

using namespace Rivo;

namespace RivoEffects {

namespace {

QString latin(std::string_view text)
{
    // string_view text need not end in a null character, so the length is passed explicitly.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// How an animation moves the window in: slid from one side, wiped open from an edge or
// towards / from the centre, faded, or cut.
enum class Motion { Cut, Fade, Slide, Wipe, WipeToCentre, WipeFromCentre };
struct Animation
{
    Motion motion;
    int dx, dy; // the side a slide comes from or a wipe starts at (-1, 0, 1); centre wipes: axes
};
// Openings by EFFOPEN code.
constexpr std::array<Animation, 16> OpeningMotions = {{
    {Motion::Cut, 0, 0},
    {Motion::Fade, 0, 0},
    {Motion::Slide, -1, 0},
    {Motion::Slide, 1, 0},
    {Motion::Slide, 0, 1},
    {Motion::Slide, 0, -1},
    {Motion::Wipe, -1, 0},
    {Motion::Wipe, 1, 0},
    {Motion::WipeToCentre, 1, 0},
    {Motion::WipeFromCentre, 1, 0},
    {Motion::Wipe, 0, 1},
    {Motion::Wipe, 0, -1},
    {Motion::WipeToCentre, 0, 1},
    {Motion::WipeFromCentre, 0, 1},
    {Motion::WipeToCentre, 1, 1},
    {Motion::WipeFromCentre, 1, 1},
}};
// Closings by EFFCLOSE code: the window leaves towards the side named, which is where the
// opening run backwards would have brought it from.
constexpr std::array<Animation, 16> ClosingMotions = {{
    {Motion::Cut, 0, 0},
    {Motion::Fade, 0, 0},
    {Motion::Slide, 1, 0},
    {Motion::Slide, -1, 0},
    {Motion::Slide, 0, -1},
    {Motion::Slide, 0, 1},
    {Motion::Wipe, 1, 0},
    {Motion::Wipe, -1, 0},
    {Motion::WipeToCentre, 1, 0},
    {Motion::WipeFromCentre, 1, 0},
    {Motion::Wipe, 0, -1},
    {Motion::Wipe, 0, 1},
    {Motion::WipeToCentre, 0, 1},
    {Motion::WipeFromCentre, 0, 1},
    {Motion::WipeToCentre, 1, 1},
    {Motion::WipeFromCentre, 1, 1},
}};

} // namespace

// An entry wins only if both its effect and its hint match. Otherwise the first entry with the
// effect is kept. Example: effect 8 with "RadioButton_Open8" gives entry 14 (Square to Center);
// with any other hint it gives entry 8.
int entryOf(quint32 effect, const QString &disabledOpening)
{
    int first = -1;
    for (size_t i = 0; i < Entries.size(); ++i) {
        if (Entries[i].effect != effect)
            continue;
        if (latin(Entries[i].hint) == disabledOpening)
            return int(i);
        if (first < 0)
            first = int(i);
    }
    return first;
}

QString effectName(quint32 effect, const QString &disabledOpening)
{
    const int entry = entryOf(effect, disabledOpening);
    // A number with no menu entry, say 99, reads "Effect 99".
    return entry >= 0 ? latin(Entries[size_t(entry)].caption)
                      : QStringLiteral("Effect %1").arg(effect);
}

bool hasDuration(quint32 effect)
{
    // Effect 0 never has a duration. Any other effect needs a menu entry, so 14 has one and 15 has
    // none.
    return effect != 0 && entryOf(effect, QString()) >= 0;
}

QString keyCaption(const QString &caption)
{
    if (caption.size() <= 15)
        return caption;
    // The search starts at index 12, the 13th character. "Horizontal Wipe Left to Right" has its
    // first such blank at index 15 and becomes "Horizontal Wipe" over "Left to Right". Only that
    // one blank is replaced, and a caption with no blank there stays on one line.
    const qsizetype blank = caption.indexOf(QLatin1Char(' '), 12);
    if (blank < 0)
        return caption;
    QString broken = caption;
    broken[blank] = QLatin1Char('\n'); // the break takes the blank's place
    return broken;
}

Frame frameAt(quint32 code, bool opening, double shown, const QRectF &window, const QRectF &screen)
{
    shown = std::clamp(shown, 0.0, 1.0);
    // Codes of 16 and above are drawn as a cut.
    const Animation a = code < 16 ? (opening ? OpeningMotions : ClosingMotions)[code]
                                  : Animation{Motion::Cut, 0, 0};
    Frame frame;
    frame.window = window;
    const double hidden = 1.0 - shown;
    switch (a.motion) {
    case Motion::Cut:
        // An opening cut shows the window as soon as it starts, a closing one until it ends.
        frame.opacity = (opening ? shown > 0.0 : shown >= 1.0) ? 1.0 : 0.0;
        frame.visible = {window};
        break;
    case Motion::Fade:
        frame.opacity = shown;
        frame.visible = {window};
        break;
    case Motion::Slide:
        // Moves the window by the share still hidden of the whole screen, not of the window.
        // Opening code 2 has dx -1, so at shown 0.25 it sits 0.75 screen widths to the left.
        frame.window.translate(a.dx * hidden * screen.width(), a.dy * hidden * screen.height());
        frame.visible = {frame.window};
        break;
    case Motion::Wipe: {
        // The visible part grows from the edge the wipe starts at.
        QRectF part = window;
        // A nonzero dx makes the wipe horizontal and dy is then ignored. With window width 200,
        // shown 0.3 and dx 1, the visible part is 60 wide and ends at the window's right edge.
        if (a.dx) {
            part.setWidth(window.width() * shown);
            if (a.dx > 0)
                part.moveRight(window.right());
        } else {
            part.setHeight(window.height() * shown);
            if (a.dy > 0)
                part.moveBottom(window.bottom());
        }
        frame.visible = {part};
        break;
    }
    // With both axes, shown 0.25 grows each side to 0.5, uncovering a quarter of the area.
    case Motion::WipeFromCentre: {
        // A centred part grows to the edges; both ways at once, each side grows so that the
        // part uncovered is still the share that has run.
        const double grown = a.dx && a.dy ? std::sqrt(shown) : shown;
        QRectF part = window;
        if (a.dx)
            part.setWidth(window.width() * grown);
        if (a.dy)
            part.setHeight(window.height() * grown);
        part.moveCenter(window.center());
        frame.visible = {part};
        break;
    }
    case Motion::WipeToCentre: {
        // Everything but a centred hole that closes as the window comes in.
        const double open = a.dx && a.dy ? std::sqrt(hidden) : hidden;
        QRectF hole = window;
        if (a.dx)
            hole.setWidth(window.width() * open);
        if (a.dy)
            hole.setHeight(window.height() * open);
        hole.moveCenter(window.center());
        auto add = [&frame](const QRectF &r) {
            if (r.width() > 0 && r.height() > 0)
                frame.visible.push_back(r);
        };
        // Four strips make up the window minus the hole: left and right strips at full height,
        // then top and bottom strips between the hole's sides. Strips with no area are dropped. A
        // one-axis hole leaves only the two side strips, and at shown 0 the list is empty.
        add(QRectF(window.topLeft(), QPointF(hole.left(), window.bottom())));
        add(QRectF(QPointF(hole.right(), window.top()), window.bottomRight()));
        add(QRectF(QPointF(hole.left(), window.top()), QPointF(hole.right(), hole.top())));
        add(QRectF(QPointF(hole.left(), hole.bottom()), QPointF(hole.right(), window.bottom())));
        break;
    }
    }
    return frame;
}

} // namespace RivoEffects

// --- the keys -----------------------------------------------------------------------------------

RivoEffectKeys::RivoEffectKeys(RivoCustomisation &custom, Write write)
    : m_custom(custom), m_write(std::move(write))
{
    // Starting undo values for the embedded keys, in the order undoValue uses: duration 15 tenths,
    // then the four sizes.
    for (auto &undo : m_embeddedUndo)
        undo = {15, 128, 128, 128, 128};
}

// The table is built once on first call. Each pair maps a register to the key member it is written
// from; EFFECT comes from NumEffByNumKey.
const std::array<std::pair<Register, quint32 RivoEffectKey::*>, 26> &RivoEffectKeys::order()
{
    static const std::array<std::pair<Register, quint32 RivoEffectKey::*>, 26> Order = {{
        {EFFECT, &RivoEffectKey::NumEffByNumKey}, {EFFDUR, &RivoEffectKey::EFFDUR},
        {EFFPA, &RivoEffectKey::EFFPA},           {EFFPB, &RivoEffectKey::EFFPB},
        {EFFPC, &RivoEffectKey::EFFPC},           {EFFPD, &RivoEffectKey::EFFPD},
        {EFFPE, &RivoEffectKey::EFFPE},           {EFFPF, &RivoEffectKey::EFFPF},
        {EFFPG, &RivoEffectKey::EFFPG},           {EFFPH, &RivoEffectKey::EFFPH},
        {EFFPI, &RivoEffectKey::EFFPI},           {EFFPJ, &RivoEffectKey::EFFPJ},
        {EFFPS, &RivoEffectKey::EFFPS},           {EFFOPT, &RivoEffectKey::EFFOPT},
        {EFFPK, &RivoEffectKey::EFFPK},           {EFFPL, &RivoEffectKey::EFFPL},
        {EFFPM, &RivoEffectKey::EFFPM},           {EFFPN, &RivoEffectKey::EFFPN},
        {EFFPO, &RivoEffectKey::EFFPO},           {EFFPP, &RivoEffectKey::EFFPP},
        {EFFPQ, &RivoEffectKey::EFFPQ},           {EFFPR, &RivoEffectKey::EFFPR},
        {EFFOPEN, &RivoEffectKey::EFFOPEN},       {EFFOPNDUR, &RivoEffectKey::EFFOPNDUR},
        {EFFCLOSE, &RivoEffectKey::EFFCLOSE},     {EFFCLSDUR, &RivoEffectKey::EFFCLSDUR},
    }};
    return Order;
}

bool RivoEffectKeys::isKeyRegister(Register reg)
{
    const auto &o = order();
    return std::any_of(o.begin(), o.end(), [reg](const auto &entry) { return entry.first == reg; });
}

const RivoEffectKey &RivoEffectKeys::key(int key) const
{
    // Positions below zero, such as NoKey, read slot 7.
    const int position = RivoCustomisation::keyPosition(key);
    return position >= 0 ? m_custom.keys[size_t(position)] : m_device;
}

RivoEffectKey *RivoEffectKeys::editable(int key)
{
    const int position = RivoCustomisation::keyPosition(key);
    // Slot 7 and unknown keys give null, so every setter leaves them unchanged.
    return position >= 0 ? &m_custom.keys[size_t(position)] : nullptr;
}

void RivoEffectKeys::writeKey(const RivoEffectKey &key)
{
    // Each of the 26 registers is written even when its value is unchanged.
    for (const auto &[reg, member] : order())
        m_write(reg, key.*member);
}

void RivoEffectKeys::press(int key)
{
    if (!isKey(key))
        return;
    m_custom.ButtonEffect = key;
    writeKey(this->key(key));
}

void RivoEffectKeys::release()
{
    // Slot 7 loses only its effect number. The 18 registers listed are zeroed, while EFFPI, EFFPJ,
    // EFFPS, EFFOPT and the opening and closing registers are not written.
    m_custom.ButtonEffect = NoKey;
    m_device.NumEffByNumKey = 0;
    for (Register reg : {EFFECT, EFFDUR, EFFPA, EFFPB, EFFPC, EFFPD, EFFPE, EFFPF, EFFPG, EFFPH,
                         EFFPK, EFFPL, EFFPM, EFFPN, EFFPO, EFFPP, EFFPQ, EFFPR})
        m_write(reg, 0);
}

void RivoEffectKeys::chooseEffect(int key, int entry)
{
    RivoEffectKey *k = editable(key);
    if (!k || entry < 0 || entry >= int(RivoEffects::Entries.size()))
        return;
    const auto &e = RivoEffects::Entries[size_t(entry)];
    k->NumEffByNumKey = e.effect;
    // The hint is kept so that entryOf later finds this exact entry. Choosing Square to Center
    // (hint "RadioButton_Open8") while EFFOPEN is 8 therefore resets the opening to 0, Cut In.
    k->EFFECT_OPEN_DISABLED = QString::fromLatin1(e.hint.data(), qsizetype(e.hint.size()));
    // A transition cannot be held: a held duration becomes a second and a half.
    if ((e.effect <= 1 || e.effect >= 6) && k->EFFDUR == RivoEffects::Hold)
        k->EFFDUR = 15;
    // The opening this entry leaves out is not kept either.
    if (k->EFFECT_OPEN_DISABLED == QStringLiteral("RadioButton_Open%1").arg(k->EFFOPEN))
        k->EFFOPEN = 0;
    // Keys that are not current are only stored; they reach the mixers when pressed.
    if (key == current())
        writeKey(*k);
}

void RivoEffectKeys::setDuration(int key, quint32 tenths)
{
    RivoEffectKey *k = editable(key);
    if (!k)
        return;
    k->EFFDUR = tenths;
    if (key == current())
        m_write(EFFDUR, tenths);
}

void RivoEffectKeys::setValue(Register reg, quint32 value)
{
    // With no current key, nothing is stored and the mixers still get the value. A register
    // outside order() is also just written.
    if (RivoEffectKey *k = editable(current())) {
        for (const auto &[r, member] : order()) {
            if (r == reg)
                k->*member = value;
        }
    }
    m_write(reg, value);
}

// Maps the register to one of five undo slots, or null. Toggle keys use the customisation's OLD_
// arrays at their key position; later positions use m_embeddedUndo, counted from ToggleKeyCount.
quint32 *RivoEffectKeys::undoValue(int key, Register reg)
{
    const int position = RivoCustomisation::keyPosition(key);
    if (position < 0)
        return nullptr;
    static constexpr Register Kept[] = {EFFDUR, EFFPC, EFFPD, EFFPM, EFFPN};
    const auto slot = size_t(std::find(std::begin(Kept), std::end(Kept), reg) - std::begin(Kept));
    if (slot == std::size(Kept))
        return nullptr;
    if (position >= RivoCustomisation::ToggleKeyCount)
        return &m_embeddedUndo[size_t(position - RivoCustomisation::ToggleKeyCount)][slot];
    // A temporary array of pointers to the five customisation arrays, indexed by slot.
    auto *undo = std::array{&m_custom.OLD_DUR_, &m_custom.OLD_EFFPC_, &m_custom.OLD_EFFPD_,
                            &m_custom.OLD_EFFPM_, &m_custom.OLD_EFFPN_}[slot];
    return &(*undo)[size_t(position)];
}

void RivoEffectKeys::setHolding(bool on)
{
    RivoEffectKey *k = editable(current());
    quint32 *undo = undoValue(current(), EFFDUR);
    // The early return when already in the requested state matters: switching on twice would
    // otherwise save Hold over the real undo duration.
    if (!k || !undo || holding() == on)
        return;
    if (on) {
        *undo = k->EFFDUR;
        k->EFFDUR = RivoEffects::Hold;
    } else {
        k->EFFDUR = *undo;
    }
    m_write(EFFDUR, k->EFFDUR);
}

bool RivoEffectKeys::holding() const
{
    return hasCurrent() && key(current()).EFFDUR == RivoEffects::Hold;
}

void RivoEffectKeys::setOneToOne(Register size, bool on)
{
    RivoEffectKey *k = editable(current());
    quint32 *undo = undoValue(current(), size);
    // EFFDUR is refused because holding owns that undo slot. As with holding, a repeated request
    // is skipped so the saved size survives.
    if (!k || !undo || size == EFFDUR || oneToOne(size) == on)
        return;
    for (const auto &[reg, member] : order()) {
        if (reg != size)
            continue;
        if (on) {
            *undo = k->*member;
            k->*member = 0;
        } else {
            k->*member = *undo;
        }
        m_write(reg, k->*member);
    }
}

bool RivoEffectKeys::oneToOne(Register size) const
{
    if (!hasCurrent())
        return false;
    for (const auto &[reg, member] : order()) {
        if (reg == size)
            return key(current()).*member == 0;
    }
    return false;
}

void RivoEffectKeys::setAllOneToOne(bool on)
{
    // Each size is handled on its own, so sizes already in the requested state keep their undo
    // values.
    for (Register size : {EFFPC, EFFPD, EFFPM, EFFPN})
        setOneToOne(size, on);
}

void RivoEffectKeys::deviceReported(Register reg, quint32 value)
{
    // Registers outside order() are ignored here.
    for (const auto &[r, member] : order()) {
        if (r == reg)
            m_device.*member = value;
    }
}

void RivoEffectKeys::copyCurrentInto(int key)
{
    RivoEffectKey *k = editable(key);
    if (!k)
        return;
    *k = m_device;
    if (key == current())
        writeKey(*k);
}

void RivoEffectKeys::resetAll()
{
    // press(1) makes key 1 current and writes all its registers.
    m_custom.keys = RivoCustomisation::defaultKeys();
    press(1);
}

QString RivoEffectKeys::caption(int key) const
{
    // For NoKey this is the device's current effect.
    const RivoEffectKey &k = this->key(key);
    return RivoEffects::keyCaption(
        RivoEffects::effectName(k.NumEffByNumKey, k.EFFECT_OPEN_DISABLED));
}
