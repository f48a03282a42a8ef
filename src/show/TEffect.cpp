/*
 * Every integer write goes through set and store, which keep the low byte of byte fields and then
 * fire that field's handler, while EffectKind takes a detour through setEffectKind so that Open
 * and Close follow the new kind. The copy methods replay source fields through set in fixed
 * orders, so a copy raises one notification per field it touches.
 */
#include "show/TEffect.h"

namespace {

// The defaults of a new effect: a one-second Cut for slot 1 from input 1, windows centred,
// masks open, animations Cut with half a second.
constexpr std::array<int, TEffect::FieldCount> Defaults = [] {
    // Built at compile time; every field not set below starts at 0.
    std::array<int, TEffect::FieldCount> v{};
    v[TEffect::Device] = 1;
    v[TEffect::PreviewChannel] = 1;
    v[TEffect::Duration] = 10;
    for (auto f : {TEffect::PipHpos, TEffect::PipVpos, TEffect::PipSize, TEffect::PipHSize,
                   TEffect::PipHmp, TEffect::PipVmp, TEffect::ParamK, TEffect::ParamL,
                   TEffect::ParamM, TEffect::ParamN, TEffect::ParamO, TEffect::ParamP})
        v[f] = 128;
    for (auto f : {TEffect::PipHms, TEffect::PipVms, TEffect::ParamQ, TEffect::ParamR})
        v[f] = 255;
    v[TEffect::OpenDuration] = 5;
    v[TEffect::CloseDuration] = 5;
    return v;
}();

} // namespace

TEffect::TEffect() : m_name(QStringLiteral("No Name")), m_value(Defaults) {}

TEffect::~TEffect() = default;

TEffectNotifyEvent &TEffect::onChange(Field f)
{
    // Even a call that only inspects a slot allocates the whole handler array.
    if (!m_events)
        m_events = std::make_unique<std::array<TEffectNotifyEvent, FieldCount>>();
    return (*m_events)[f];
}

void TEffect::notify(Field f)
{
    if (m_events && (*m_events)[f])
        (*m_events)[f](this);
}

void TEffect::store(Field f, int value)
{
    // The quint8 cast keeps the low 8 bits: 300 becomes 44 and -1 becomes 255. The handler fires
    // whether or not the value changed.
    m_value[f] = isByteField(f) ? int(quint8(value)) : value;
    notify(f);
}

void TEffect::setName(const QString &name)
{
    m_name = name;
    notify(Name);
}

void TEffect::set(Field f, int value)
{
    // Name and out-of-range fields are ignored without notification; Name has its own setter.
    if (f == Name || f >= FieldCount)
        return;
    if (f == EffectKind)
        setEffectKind(value);
    else
        store(f, value);
}

void TEffect::setEffectKind(int kind)
{
    store(EffectKind, kind);
    // KindIndex uses the kind just stored together with the current DeviceType.
    const int row = KindIndex();
    // Both fix-ups read the codes held before either is changed.
    const int open = Effects::fixedOpen(row, get(Open));
    const int close = Effects::fixedClose(row, get(Close));
    setOpen(open);
    setClose(close);
}

void TEffect::Assign(const TEffect &source)
{
    if (&source == this)
        return;
    // DeviceType precedes EffectKind so that the kind fix-up sees the copied family.
    static constexpr Field Order[] = {
        Device,       DeviceType,    EffectKind, PreviewChannel, StartTime, Duration, PipHpos,
        PipVpos,      PipSize,       PipHSize,   PipHmp,         PipVmp,    PipHms,   PipVms,
        ParamI,       ParamJ,        ParamS,     ParamK,         ParamL,    ParamM,   ParamN,
        ParamO,       ParamP,        ParamQ,     ParamR,         ParamS,    Open,     Close,
        OpenDuration, CloseDuration, Option,     EffectAdress,   Detach};
    for (Field f : Order)
        set(f, source.get(f));
}

void TEffect::AssignShared(const TEffect &source)
{
    if (&source == this)
        return;
    // Open and Close are not in this table, so the fix-up that setEffectKind applies to this
    // effect's own animation codes stands.
    static constexpr Field Order[] = {Device, DeviceType, EffectKind,   StartTime, Duration,
                                      ParamI, ParamJ,     ParamS,       ParamK,    ParamL,
                                      ParamM, ParamN,     ParamO,       ParamP,    ParamQ,
                                      ParamR, Option,     EffectAdress, Detach};
    for (Field f : Order)
        set(f, source.get(f));
}

bool TEffect::IsFullScreen() const
{
    const int k = effectKind();
    // Relies on the wipe codes forming one contiguous range from HorWipeLR to VerWipeFC.
    return k == Effects::Cut || k == Effects::Fading ||
           (k >= Effects::HorWipeLR && k <= Effects::VerWipeFC);
}

bool TEffect::IsWindowed() const
{
    const int k = effectKind();
    return k == Effects::Title || k == Effects::ShadowTitle || k == Effects::Pip ||
           k == Effects::PipFade || k == Effects::DoublePip;
}
