/*
 * Pushes one timeline effect into a Rivo or Duna driver's registers. Both entry points return at
 * once for a Stop Holding, then send everything through writeIfDiffers, which reads the driver's
 * stored value and writes only on a difference. The Rivo path sends the kind and timing registers,
 * then a window set chosen by kind; the Duna path sends its own catalogue's register value, then
 * one group chosen by kind.
 */
#include "show/EffectApply.h"

#include "devices/duna/TDuna_d.h"
#include "devices/rivo/TRivo_d.h"
#include "show/TEffect.h"

#include <initializer_list>
#include <utility>

namespace {

// Effect fields are signed; the registers take the same 32 bits unsigned.
template <typename Driver, typename Register>
void writeIfDiffers(Driver &driver, Register reg, int value)
{
    // A negative field such as -1 becomes 0xFFFFFFFF here, and the stored value is compared in
    // that form, so an unchanged register is not sent again.
    const auto wanted = quint32(value);
    if (driver.value(reg) != wanted)
        driver.write(reg, wanted);
}

template <typename Driver, typename Register>
void writeAll(Driver &driver, const TEffect &effect,
              std::initializer_list<std::pair<Register, TEffect::Field>> rows)
{
    // Rows go out in list order, each through the same compare-then-write step.
    for (const auto &[reg, field] : rows)
        writeIfDiffers(driver, reg, effect.get(field));
}

} // namespace

void ApplyToRivo(const TEffect &effect, TRivo_d &driver, ApplyDuration duration)
{
    if (effect.IsStopHolding())
        return;
    writeIfDiffers(driver, Rivo::EFFECT, effect.RegisterValue());
    // With SkipWhenHolding a holding effect leaves EFFDUR as the device has it; any other effect,
    // or Always, sends its duration.
    if (!(duration == ApplyDuration::SkipWhenHolding && effect.IsHolding()))
        writeIfDiffers(driver, Rivo::EFFDUR, effect.duration());
    using R = std::pair<Rivo::Register, TEffect::Field>;
    writeAll<TRivo_d, Rivo::Register>(
        driver, effect,
        {R{Rivo::EFFADR, TEffect::EffectAdress}, R{Rivo::EFFOPEN, TEffect::Open},
         R{Rivo::EFFCLOSE, TEffect::Close}, R{Rivo::EFFOPNDUR, TEffect::OpenDuration},
         R{Rivo::EFFCLSDUR, TEffect::CloseDuration}});
    // A shadow title sends only the three window registers it uses (PB, PD, PE); PIP and Double
    // PIP send the full window set.
    if (effect.IsShadowTitle()) {
        writeAll<TRivo_d, Rivo::Register>(driver, effect,
                                          {R{Rivo::EFFPB, TEffect::PipVpos},
                                           R{Rivo::EFFPD, TEffect::PipSize},
                                           R{Rivo::EFFPE, TEffect::PipHmp}});
    } else if (effect.IsPip() || effect.IsDoublePip()) {
        writeAll<TRivo_d, Rivo::Register>(
            driver, effect,
            {R{Rivo::EFFPA, TEffect::PipHpos}, R{Rivo::EFFPB, TEffect::PipVpos},
             R{Rivo::EFFPC, TEffect::PipHSize}, R{Rivo::EFFPD, TEffect::PipSize},
             R{Rivo::EFFPE, TEffect::PipHmp}, R{Rivo::EFFPF, TEffect::PipVmp},
             R{Rivo::EFFPG, TEffect::PipHms}, R{Rivo::EFFPH, TEffect::PipVms},
             R{Rivo::EFFOPT, TEffect::Option}, R{Rivo::EFFPI, TEffect::ParamI},
             R{Rivo::EFFPJ, TEffect::ParamJ}, R{Rivo::EFFPS, TEffect::ParamS}});
    }
    // Not an else: a Double PIP has already gone through the PIP branch above and adds its
    // parameters K..R here.
    if (effect.IsDoublePip()) {
        writeAll<TRivo_d, Rivo::Register>(
            driver, effect,
            {R{Rivo::EFFPK, TEffect::ParamK}, R{Rivo::EFFPL, TEffect::ParamL},
             R{Rivo::EFFPM, TEffect::ParamM}, R{Rivo::EFFPN, TEffect::ParamN},
             R{Rivo::EFFPO, TEffect::ParamO}, R{Rivo::EFFPP, TEffect::ParamP},
             R{Rivo::EFFPQ, TEffect::ParamQ}, R{Rivo::EFFPR, TEffect::ParamR}});
    }
}

void ApplyToDuna(const TEffect &effect, TDuna_d &driver)
{
    if (effect.IsStopHolding())
        return;
    // The Duna catalogue's value whatever family the effect was authored for: a Rivo-only kind
    // must not reach EFFOUT as a Rivo register value.
    writeIfDiffers(driver, Duna::EFFOUT,
                   Effects::registerValue(Effects::Duna, effect.effectKind()));
    switch (effect.effectKind()) {
    case Effects::Fading:
        writeIfDiffers(driver, Duna::FADDUR, effect.duration());
        break;
    case Effects::Title:
        // A plain Title switches the shadow off, but only when the driver reports it on, so a
        // repeated apply writes nothing.
        if (driver.isOn(Duna::SHACT))
            driver.write(Duna::SHACT, 0);
        break;
    case Effects::ShadowTitle:
        writeIfDiffers(driver, Duna::SHACT, 1);
        writeIfDiffers(driver, Duna::SHVPO, effect.get(TEffect::PipVpos));
        writeIfDiffers(driver, Duna::SHVSZ, effect.get(TEffect::PipSize));
        break;
    default:
        break;
    }
}
