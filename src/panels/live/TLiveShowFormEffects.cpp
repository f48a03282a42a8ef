// The live show's effects: loading an effect from the box onto the screens, storing a screen's
// effect into the box, editing the effects of the devices live, and the box commands.
#include "panels/live/TLiveShowForm.h"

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
const QString ListFilter = QStringLiteral("Sequence files (*.ebx)");
constexpr quint32 ExtendedModel = 36; // a mixer model with the extended border options
} // namespace

void TLiveShowForm::DropOnScreen(int index, const TEffect &dropped)
{
    const bool extended = dropped.IsPip() || dropped.IsDoublePip();
    const LiveShowRules::DropPlan plan =
        LiveShowRules::planDrop(cells(), index, extended, dropped.effectAdress());
    if (plan.ignored)
        return;
    if (!plan.valid()) {
        Prompts::instance().information(this, plan.error);
        return;
    }
    // Every device of the span must be there and free: nothing is written otherwise.
    bool refused = false;
    for (int j = 0; j <= plan.span; ++j) {
        const int screen = plan.first + j;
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
    std::vector<int> changed;
    for (int k = 0; k <= plan.span; ++k) {
        copy.setEffectAdress(16 * plan.span + k);
        m_screen->PutEffect(plan.first + k, copy);
        changed.push_back(plan.first + k);
    }
    // What the new effect cut from older extended effects goes back to the placeholder, on the
    // screens and in the devices.
    for (int screen : LiveShowRules::brokenScreens(cells(), index)) {
        m_screen->PutEffect(screen, m_placeholder);
        changed.push_back(screen);
    }
    std::sort(changed.begin(), changed.end());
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
                this, QStringLiteral("Do you want to replace '%1' effect ?").arg(effect.name()))) {
            m_box->StoreEffect(row, effect);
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
    TRivo_d *first = driver(m_editGroup.front());
    m_editor->setExtEffect(extended);
    m_editor->setTAKE(first && first->isOn(TAKE));
    runEditor(5, edited);

    // The devices were changed while the editor was open; now each member holds the effect as
    // it was confirmed (or as it was before, after Cancel), at its own place in the span.
    const std::vector<int> slots = std::exchange(m_editGroup, {});
    for (int slot : slots) {
        const int screen = screenIndex(slot);
        TRivo_d *d = driver(slot);
        if (screen < 0 || !d)
            continue; // the device went while the editor was open
        const int place = LiveShowRules::positionOf(m_screen->Effect(screen)->effectAdress());
        edited.setEffectAdress(16 * span + place);
        m_screen->PutEffect(screen, edited);
        ApplyToRivo(edited, *d, ApplyDuration::Always);
    }
}

// A change in the editor goes at once to every device being edited.
void TLiveShowForm::editorChanged(TEditEffectForm::Notify what)
{
    if (m_editGroup.empty())
        return;
    auto writeAll = [this](Register reg, quint32 value) {
        for (int slot : m_editGroup) {
            if (TRivo_d *d = driver(slot))
                d->write(reg, value);
        }
    };
    if (what == TEditEffectForm::Notify::TAKE) {
        writeAll(TAKE, m_editor->RequestedTake() ? 1 : 0);
        return;
    }
    static constexpr struct
    {
        TEditEffectForm::Notify notify;
        Register reg;
        TEffect::Field field;
    } writes[] = {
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
    // The kind, the span and the preview input are not the live editor's to change.
    for (const auto &w : writes) {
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
    if (runEditor(6, copy) == QDialog::Accepted)
        m_box->StoreEffect(row, copy);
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
}

void TLiveShowForm::RenameEffect()
{
    const int row = m_box->currentRow();
    TEffect *item = m_box->Effect(row);
    if (!item)
        return;
    QString name;
    if (runNameForm(item->name(), name))
        m_box->RenameItem(row, name);
}

void TLiveShowForm::DeleteEffect()
{
    const int row = m_box->currentRow();
    if (m_box->Effect(row))
        m_box->DeleteItem(row);
    updateBoxMenu();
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
    const QString folder = QFileInfo(m_box->FileName()).absolutePath();
    const QString path = Prompts::instance().openFileName(this, QStringLiteral("Load Effect List"),
                                                          folder, ListFilter);
    if (path.isEmpty())
        return;
    m_box->SetFileName(path);
    if (!m_box->Load()) {
        Prompts::instance().error(this, TEffectList::InvalidFileMessage(path));
        updateBoxMenu();
        return;
    }
    storeListKey();
    updateBoxMenu();
}

void TLiveShowForm::SaveEffectList()
{
    const QString folder = QFileInfo(m_box->FileName()).absolutePath();
    const QString path = Prompts::instance().saveFileName(
        this, QStringLiteral("Save Effect List"), folder, ListFilter, QStringLiteral("ebx"));
    if (path.isEmpty())
        return;
    m_box->list().setName(QFileInfo(path).completeBaseName());
    m_box->SetFileName(path);
    QString error;
    if (!m_box->Save(&error)) {
        Prompts::instance().error(this, error);
        return;
    }
    storeListKey();
}
