#include "panels/sequence/TForm_Sequence.h"

#include "devices/duna/TDuna_d.h"
#include "devices/rivo/TRivo_d.h"
#include "panels/config/TForm_Configuration.h"
#include "show/TEffect.h"

#include <algorithm>

// The live preview of the effect editor: while the operator edits a group in the editor, every
// change is written to the devices of the group's slots at once, and a cancelled edit puts the
// devices back as they were.

using Notify = TEditEffectForm::Notify;

void TForm_Sequence::EditorChanged(Notify what)
{
    if (m_previewSlots.isEmpty() || m_editor->Mode() != 3)
        return;
    m_touched.insert(what);
    const TEffect &working = m_editor->WorkingEffect();
    for (int k = 0; k < m_previewSlots.size(); ++k)
        writePreview(what, working, m_editor->RequestedTake(), m_previewSlots[k],
                     *m_previewMembers[k]);
}

// One editor notification written to one slot's device. `source` holds the values, `member` is
// the slot's own effect (its place in an extended group).
void TForm_Sequence::writePreview(Notify what, const TEffect &source, bool take, int slot,
                                  const TEffect &member)
{
    if (!m_config)
        return;
    const bool geometry =
        what == Notify::ICHP || (what >= Notify::EFFHPO && what <= Notify::EFFVMS);
    // A detached group shows its own windows: only the edited slot follows the editor's window.
    if (geometry && source.detach() && slot != m_editor->EditedSlot())
        return;
    auto field = [&source](TEffect::Field f) { return quint32(source.get(f)); };
    if (deviceType(slot) == TForm_Configuration::Duna) {
        TDuna_d *d = m_config->DunaDevice(slot);
        if (!d)
            return;
        switch (what) {
        case Notify::DUR:
            d->write(Duna::FADDUR, field(TEffect::Duration));
            break;
        case Notify::EFFECT:
            d->write(Duna::EFFOUT,
                     quint32(Effects::registerValue(Effects::Duna, source.effectKind())));
            d->write(Duna::SHACT, source.IsShadowTitle() ? 1 : 0);
            break;
        case Notify::EFFVPO:
            d->write(Duna::SHVPO, field(TEffect::PipVpos));
            break;
        case Notify::EFFSIZ:
            d->write(Duna::SHVSZ, field(TEffect::PipSize));
            break;
        case Notify::TAKE:
            if (take)
                d->write(Duna::ICHP, field(TEffect::PreviewChannel));
            else if (d->isOn(Duna::TITA))
                d->write(Duna::ICHP, d->value(Duna::REFSTA) == 10 ? 8 : 1);
            else
                d->write(Duna::ICHP, d->value(Duna::ICHM));
            break;
        default:
            break;
        }
        return;
    }
    TRivo_d *r = m_config->RivoDevice(slot);
    if (!r)
        return;
    static constexpr struct
    {
        Notify notify;
        Rivo::Register reg;
        TEffect::Field field;
    } plain[] = {
        {Notify::ICHP, Rivo::ICHNP, TEffect::PreviewChannel},
        {Notify::EFFHPO, Rivo::EFFPA, TEffect::PipHpos},
        {Notify::EFFVPO, Rivo::EFFPB, TEffect::PipVpos},
        {Notify::EFFHSIZ, Rivo::EFFPC, TEffect::PipHSize},
        {Notify::EFFSIZ, Rivo::EFFPD, TEffect::PipSize},
        {Notify::EFFHMP, Rivo::EFFPE, TEffect::PipHmp},
        {Notify::EFFVMP, Rivo::EFFPF, TEffect::PipVmp},
        {Notify::EFFHMS, Rivo::EFFPG, TEffect::PipHms},
        {Notify::EFFVMS, Rivo::EFFPH, TEffect::PipVms},
        {Notify::OPTION, Rivo::EFFOPT, TEffect::Option},
        {Notify::EFFPI, Rivo::EFFPI, TEffect::ParamI},
        {Notify::EFFPJ, Rivo::EFFPJ, TEffect::ParamJ},
        {Notify::EFFPK, Rivo::EFFPK, TEffect::ParamK},
        {Notify::EFFPL, Rivo::EFFPL, TEffect::ParamL},
        {Notify::EFFPM, Rivo::EFFPM, TEffect::ParamM},
        {Notify::EFFPN, Rivo::EFFPN, TEffect::ParamN},
        {Notify::EFFPO, Rivo::EFFPO, TEffect::ParamO},
        {Notify::EFFPP, Rivo::EFFPP, TEffect::ParamP},
        {Notify::EFFPQ, Rivo::EFFPQ, TEffect::ParamQ},
        {Notify::EFFPR, Rivo::EFFPR, TEffect::ParamR},
        {Notify::EFFPS, Rivo::EFFPS, TEffect::ParamS},
        {Notify::EFFOPEN, Rivo::EFFOPEN, TEffect::Open},
        {Notify::EFFCLOSE, Rivo::EFFCLOSE, TEffect::Close},
        {Notify::EFFOPENDUR, Rivo::EFFOPNDUR, TEffect::OpenDuration},
        {Notify::EFFCLOSEDUR, Rivo::EFFCLSDUR, TEffect::CloseDuration},
    };
    switch (what) {
    case Notify::DUR:
        r->write(Rivo::EFFDUR, source.IsFullScreen() ? field(TEffect::Duration)
                                                     : quint32(Effects::HoldingDuration));
        return;
    case Notify::EFFECT:
        r->write(Rivo::EFFECT, quint32(source.RegisterValue()));
        r->write(Rivo::EFFADR, quint32(member.effectAdress()));
        return;
    case Notify::TAKE:
        r->write(Rivo::TAKE, take ? 1 : 0);
        return;
    default:
        break;
    }
    for (const auto &w : plain) {
        if (w.notify == what)
            r->write(w.reg, field(w.field));
    }
}

// Cancel: every register the preview wrote goes back to what the member's own effect says, and
// the take goes back to what the device did when the editor opened.
void TForm_Sequence::restoreDevices(const TEffect &original)
{
    Q_UNUSED(original);
    QList<Notify> touched = m_touched.values();
    std::sort(touched.begin(), touched.end());
    for (Notify what : touched) {
        for (int k = 0; k < m_previewSlots.size(); ++k) {
            const int slot = m_previewSlots[k];
            const TEffect &member = *m_previewMembers[k];
            if (what != Notify::TAKE) {
                writePreview(what, member, false, slot, member);
                continue;
            }
            if (deviceType(slot) == TForm_Configuration::Duna) {
                if (TDuna_d *d = m_config->DunaDevice(slot))
                    d->write(Duna::ICHP, m_ichpBefore[k]);
            } else if (TRivo_d *r = m_config->RivoDevice(slot)) {
                r->write(Rivo::TAKE, m_takeBefore[k] ? 1 : 0);
            }
        }
    }
}
