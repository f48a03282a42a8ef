// The live show's effects: loading an effect from the box onto the screens, storing a screen's
// effect into the box, editing the effects of the devices live, and the box commands.
#include "panels/live/TLiveShowForm.h"

#include "panels/common/EffectListFiles.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/effects/TNameForm.h"
#include "panels/live/LiveShowRules.h"
#include "panels/screens/TEffectBox.h"
#include "panels/screens/TEffectScreen.h"
#include "show/EffectApply.h"
#include "show/ShowParams.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>

#include <algorithm>

using namespace Rivo;

namespace {
constexpr quint32 ExtendedModel = 36; // a mixer model with the extended border options

// What a live edit writes to the devices for each change in the editor (Take aside). The kind,
// the span and the preview input are not the live editor's to change.
constexpr struct LiveWrite
{
    TEditEffectForm::Notify notify;
    Register reg;
    TEffect::Field field;
} LiveWrites[] = {
    {TEditEffectForm::Notify::DUR, EFFDUR, TEffect::Duration},
    {TEditEffectForm::Notify::EFFHPO, EFFPA, TEffect::PipHpos},
    {TEditEffectForm::Notify::EFFVPO, EFFPB, TEffect::PipVpos},
    {TEditEffectForm::Notify::EFFHSIZ, EFFPC, TEffect::PipHSize},
    {TEditEffectForm::Notify::EFFSIZ, EFFPD, TEffect::PipSize},
    {TEditEffectForm::Notify::EFFHMP, EFFPE, TEffect::PipHmp},
    {TEditEffectForm::Notify::EFFVMP, EFFPF, TEffect::PipVmp},
    {TEditEffectForm::Notify::EFFHMS, EFFPG, TEffect::PipHms},
    {TEditEffectForm::Notify::EFFVMS, EFFPH, TEffect::PipVms},
    {TEditEffectForm::Notify::OPTION, EFFOPT, TEffect::Option},
    {TEditEffectForm::Notify::EFFPI, EFFPI, TEffect::ParamI},
    {TEditEffectForm::Notify::EFFPJ, EFFPJ, TEffect::ParamJ},
    {TEditEffectForm::Notify::EFFPK, EFFPK, TEffect::ParamK},
    {TEditEffectForm::Notify::EFFPL, EFFPL, TEffect::ParamL},
    {TEditEffectForm::Notify::EFFPM, EFFPM, TEffect::ParamM},
    {TEditEffectForm::Notify::EFFPN, EFFPN, TEffect::ParamN},
    {TEditEffectForm::Notify::EFFPO, EFFPO, TEffect::ParamO},
    {TEditEffectForm::Notify::EFFPP, EFFPP, TEffect::ParamP},
    {TEditEffectForm::Notify::EFFPQ, EFFPQ, TEffect::ParamQ},
    {TEditEffectForm::Notify::EFFPR, EFFPR, TEffect::ParamR},
    {TEditEffectForm::Notify::EFFPS, EFFPS, TEffect::ParamS},
    {TEditEffectForm::Notify::EFFOPEN, EFFOPEN, TEffect::Open},
    {TEditEffectForm::Notify::EFFCLOSE, EFFCLOSE, TEffect::Close},
    {TEditEffectForm::Notify::EFFOPENDUR, EFFOPNDUR, TEffect::OpenDuration},
    {TEditEffectForm::Notify::EFFCLOSEDUR, EFFCLSDUR, TEffect::CloseDuration},
};
} // namespace

void TLiveShowForm::DropOnScreen(int index, const TEffect &dropped)
{
    const bool extended = dropped.IsPip() || dropped.IsDoublePip();
    const LiveShowRules::DropPlan plan =
        LiveShowRules::planDrop(cells(), index, extended, dropped.effectAdress());
    if (plan.ignored)
        return;
    // A list shared with the Duna-range panel, or a damaged one, may hold what no mixer takes.
    if (dropped.isDuna()) {
        Prompts::instance().information(
            this, QStringLiteral("Effect '%1' is a Duna-Range effect").arg(dropped.name()));
        return;
    }
    if (dropped.effectAdress() < 0) {
        Prompts::instance().information(
            this, QStringLiteral("Effect '%1' has no valid screen span").arg(dropped.name()));
        return;
    }
    if (!plan.valid()) {
        Prompts::instance().information(this, plan.error);
        return;
    }
    // Where the effect goes, and what it cuts from older extended effects (those screens go
    // back to the placeholder).
    std::vector<LiveShowRules::Cell> after = cells();
    std::vector<int> changed;
    for (int k = 0; k <= plan.span; ++k) {
        LiveShowRules::Cell &cell = after[size_t(plan.first + k)];
        cell.hasEffect = true;
        cell.kind = dropped.effectKind();
        cell.effectAdress = 16 * plan.span + k;
        changed.push_back(plan.first + k);
    }
    const std::vector<int> broken = LiveShowRules::brokenScreens(after, index);
    changed.insert(changed.end(), broken.begin(), broken.end());
    std::sort(changed.begin(), changed.end());

    // Every device written to must be there and free (never rewrite a mixer on air): nothing is
    // written otherwise.
    bool refused = false;
    for (int screen : changed) {
        TRivo_d *d = driver(m_screen->Slot(screen));
        if (!d || !d->Connected()) {
            Prompts::instance().information(
                this, QStringLiteral("Device '%1' is not connected").arg(m_screen->Name(screen)));
            refused = true;
        } else if (d->isOn(TAKE)) {
            Prompts::instance().information(
                this,
                QStringLiteral("Device '%1' is taking an effect").arg(m_screen->Name(screen)));
            refused = true;
        }
    }
    if (refused)
        return;

    TEffect copy;
    copy.Assign(dropped);
    copy.setName(dropped.name());
    for (int k = 0; k <= plan.span; ++k) {
        copy.setEffectAdress(16 * plan.span + k);
        m_screen->PutEffect(plan.first + k, copy);
    }
    for (int screen : broken)
        m_screen->PutEffect(screen, m_placeholder);
    for (int screen : changed) {
        if (TRivo_d *d = driver(m_screen->Slot(screen)))
            ApplyToRivo(*m_screen->Effect(screen), *d, ApplyDuration::Always);
    }
    const int slot = m_screen->Slot(index);
    spreadSelection(index, isSelected(slot));
    m_multi.RefreshSame();
    selectionChanged();
    m_screen->viewport()->update();
}

void TLiveShowForm::DropOnBox(const TEffect &effect)
{
    QString preset;
    const int row = m_box->IndexOfName(effect.name());
    if (row >= 0) {
        if (Prompts::instance().question(
                this, QStringLiteral("Do you want to replace '%1' effect ?").arg(effect.name()),
                Prompts::Erases::Yes)) {
            m_box->StoreEffect(row, effect);
            markBoxChanged();
            return;
        }
        preset = effect.name();
    }
    QString name;
    if (!runNameForm(preset, name))
        return;
    auto stored = std::make_unique<TEffect>();
    stored->Assign(effect);
    stored->setName(name);
    m_box->AddEffect(std::move(stored));
    markBoxChanged();
}

bool TLiveShowForm::runNameForm(const QString &preset, QString &name)
{
    m_nameForm->SetEffectName(preset);
    Prompts::instance().exec(m_nameForm);
    name = m_nameForm->EffectName();
    return !name.isEmpty();
}

int TLiveShowForm::runEditor(int mode, TEffect &effect)
{
    return m_editor->editEffect(mode, effect, rivoInputNames(), dunaInputNames());
}

void TLiveShowForm::ScreenDblClick(int index)
{
    const std::vector<int> group = LiveShowRules::editGroup(cells(), index);
    if (group.empty())
        return;
    m_editGroup.clear();
    bool extended = true;
    for (int screen : group) {
        const int slot = m_screen->Slot(screen);
        m_editGroup.push_back(slot);
        TRivo_d *d = driver(slot);
        extended = extended && d && d->value(DEV) == ExtendedModel;
    }
    TEffect edited;
    edited.Assign(*m_screen->Effect(group.front()));
    edited.setName(m_screen->Effect(group.front())->name());
    const int span = LiveShowRules::spanOf(edited.effectAdress());
    std::vector<bool> takeBefore;
    for (int slot : m_editGroup) {
        const TRivo_d *d = driver(slot);
        takeBefore.push_back(d && d->isOn(TAKE));
    }
    m_editor->setExtEffect(extended);
    m_editor->setTAKE(takeBefore.front());
    m_editTouched.clear();
    const bool cancelled = runEditor(5, edited) != QDialog::Accepted;

    // The devices were changed while the editor was open; now each member holds the effect as
    // it was confirmed (or as it was before, after Cancel), at its own place in the span.
    const std::vector<int> slots = std::exchange(m_editGroup, {});
    const std::vector<Register> touched = std::exchange(m_editTouched, {});
    for (size_t k = 0; k < slots.size(); ++k) {
        const int screen = screenIndex(slots[k]);
        TRivo_d *d = driver(slots[k]);
        if (screen < 0 || !d)
            continue; // the device went while the editor was open
        const int place = LiveShowRules::positionOf(m_screen->Effect(screen)->effectAdress());
        edited.setEffectAdress(16 * span + place);
        m_screen->PutEffect(screen, edited);
        if (cancelled) {
            // What the edit wrote may not have been reported back yet, so the driver's stored
            // values cannot tell what needs restoring: every touched register is written again,
            // and a Take pressed in the editor is undone.
            for (Register reg : touched) {
                if (reg == TAKE) {
                    d->write(TAKE, takeBefore[k] ? 1 : 0);
                    continue;
                }
                for (const LiveWrite &w : LiveWrites) {
                    if (w.reg == reg)
                        d->write(reg, quint32(edited.get(w.field)));
                }
            }
        }
        ApplyToRivo(edited, *d, ApplyDuration::Always);
    }
}

// A change in the editor goes at once to every device being edited.
void TLiveShowForm::editorChanged(TEditEffectForm::Notify what)
{
    if (m_editGroup.empty())
        return;
    auto writeAll = [this](Register reg, quint32 value) {
        if (std::find(m_editTouched.begin(), m_editTouched.end(), reg) == m_editTouched.end())
            m_editTouched.push_back(reg);
        for (int slot : m_editGroup) {
            if (TRivo_d *d = driver(slot))
                d->write(reg, value);
        }
    };
    if (what == TEditEffectForm::Notify::TAKE) {
        writeAll(TAKE, m_editor->RequestedTake() ? 1 : 0);
        return;
    }
    for (const LiveWrite &w : LiveWrites) {
        if (w.notify == what)
            writeAll(w.reg, quint32(m_editor->WorkingEffect().get(w.field)));
    }
}

// --- the box ------------------------------------------------------------------------------------

void TLiveShowForm::BoxDblClick(int row)
{
    TEffect *item = m_box->Effect(row);
    if (!item)
        return;
    TEffect copy;
    copy.Assign(*item);
    copy.setName(item->name());
    m_editor->setExtEffect(true);
    if (runEditor(6, copy) == QDialog::Accepted) {
        m_box->StoreEffect(row, copy);
        markBoxChanged();
    }
}

void TLiveShowForm::NewEffect()
{
    QString name;
    if (!runNameForm(QString(), name))
        return;
    auto effect = std::make_unique<TEffect>();
    effect->setName(name);
    m_editor->setExtEffect(true);
    if (runEditor(6, *effect) != QDialog::Accepted)
        return;
    effect->setName(name);
    m_box->setCurrentRow(m_box->AddEffect(std::move(effect)));
    markBoxChanged();
}

void TLiveShowForm::RenameEffect()
{
    const int row = m_box->currentRow();
    TEffect *item = m_box->Effect(row);
    if (!item)
        return;
    QString name;
    if (runNameForm(item->name(), name)) {
        m_box->RenameItem(row, name);
        markBoxChanged();
    }
}

void TLiveShowForm::DeleteEffect()
{
    const int row = m_box->currentRow();
    if (m_box->Effect(row)) {
        m_box->DeleteItem(row);
        markBoxChanged();
    }
    updateBoxMenu();
}

void TLiveShowForm::markBoxChanged()
{
    m_boxChanged = true;
}

bool TLiveShowForm::canDiscard()
{
    return EffectListFiles::canDiscard(this, m_boxChanged);
}

void TLiveShowForm::updateBoxMenu()
{
    const bool item = m_box->Effect(m_box->currentRow()) != nullptr;
    m_renameAction->setVisible(item);
    action(QStringLiteral("MDeleteEffect"))->setEnabled(item);
}

void TLiveShowForm::storeListKey()
{
    m_params.SetShowParam(QLatin1String(ListKey), m_box->FileName());
    if (m_saveParams)
        m_saveParams();
}

void TLiveShowForm::LoadEffectList()
{
    if (!canDiscard())
        return;
    const QString folder = QFileInfo(m_box->FileName()).absolutePath();
    const QString path = Prompts::instance().openFileName(this, QStringLiteral("Load Effect List"),
                                                          folder, EffectListFiles::filter());
    if (path.isEmpty())
        return;
    // Read aside first: a file that cannot be loaded leaves the box as it was.
    TEffectList probe;
    probe.setFileName(path);
    if (!probe.LoadFromFile()) {
        Prompts::instance().error(this, TEffectList::InvalidFileMessage(path));
        return;
    }
    const QString previous = m_box->FileName();
    m_box->SetFileName(path);
    if (!m_box->Load()) { // the file changed between the two reads
        m_box->SetFileName(previous);
        Prompts::instance().error(this, TEffectList::InvalidFileMessage(path));
        updateBoxMenu();
        return;
    }
    m_boxChanged = false;
    storeListKey();
    updateBoxMenu();
}

void TLiveShowForm::SaveEffectList()
{
    const QString folder = QFileInfo(m_box->FileName()).absolutePath();
    const QString path = EffectListFiles::askSavePath(this, folder);
    if (path.isEmpty())
        return;
    m_box->list().setName(QFileInfo(path).completeBaseName());
    m_box->SetFileName(path);
    QString error;
    if (!m_box->Save(&error)) {
        Prompts::instance().error(this, error);
        return;
    }
    m_boxChanged = false;
    storeListKey();
}
