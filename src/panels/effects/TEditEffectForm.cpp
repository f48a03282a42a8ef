#include "TEditEffectFormParts.h"

#include "TEffectAnimForm.h"

#include "ui/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using Notify = TEditEffectForm::Notify;
using namespace EffectEditor;

namespace {

struct BorderView
{
    int bars; // how many border bars mean something
    const char *captions[3];
    bool smoothBox;
};

BorderView borderView(int option)
{
    switch (option) {
    case Effects::Shadow:
    case Effects::ShadowSmooth:
        return {3, {"Shadow Size", "Shadow Intensity", "Shadow Color"}, false};
    case Effects::Smooth:
        return {1, {"Smooth Size", nullptr, nullptr}, false};
    case Effects::Edge:
    case Effects::EdgeSmooth:
        return {2, {"Edge Size", "Edge Color", nullptr}, true};
    default:
        return {0, {"Without", nullptr, nullptr}, false};
    }
}

// The border radio that shows `option`: Without, Shadow, Smooth, Edge (0..3); an option that no
// radio stands for shows Without.
int borderRadio(int option)
{
    switch (option) {
    case Effects::Shadow:
    case Effects::ShadowSmooth:
        return 1;
    case Effects::Smooth:
        return 2;
    case Effects::Edge:
    case Effects::EdgeSmooth:
        return 3;
    default:
        return 0;
    }
}

// Replaces a combo's entries only when they differ, so a layout pass does not disturb an open
// list. The caller blocks the combo's signals.
void setItems(QComboBox *combo, const QStringList &items)
{
    QStringList current;
    for (int i = 0; i < combo->count(); ++i)
        current << combo->itemText(i);
    if (current == items)
        return;
    combo->clear();
    combo->addItems(items);
}

} // namespace

TEditEffectForm::TEditEffectForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditEffectForm"));
    setWindowTitle(QStringLiteral("Edit Effect"));
    m_animForm = new TEffectAnimForm(this);
    m_animForm->SetEffect(&m_working);
    connect(m_animForm, &TEffectAnimForm::openChanged, this,
            [this] { Q_EMIT changed(Notify::EFFOPEN); });
    connect(m_animForm, &TEffectAnimForm::closeChanged, this,
            [this] { Q_EMIT changed(Notify::EFFCLOSE); });
    connect(m_animForm, &TEffectAnimForm::openDurationChanged, this,
            [this] { Q_EMIT changed(Notify::EFFOPENDUR); });
    connect(m_animForm, &TEffectAnimForm::closeDurationChanged, this,
            [this] { Q_EMIT changed(Notify::EFFCLOSEDUR); });
    build();
    // The border controls follow the option whoever changes it: a radio button, the smoothing
    // box, the inlay, a change of kind or loading the effect.
    m_working.onChange(TEffect::Option) = [this](TEffect *) { loadBorder(); };
    FormLayout();
    loadBars();
    loadBorder();
    loadDoublePip();
}

TEditEffectForm::~TEditEffectForm()
{
    m_working.onChange(TEffect::Option) = nullptr;
    // The controls' handlers reach into the effects and bar records, which are members and so
    // go before the base class deletes the children: delete the controls first.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

// --- owner interface ---------------------------------------------------------------------------

void TEditEffectForm::setMode(int mode)
{
    if (mode < 0 || mode >= ModeCount)
        return;
    m_mode = mode;
    FormLayout();
}

void TEditEffectForm::setExtEffect(bool on)
{
    m_extEffect = on;
    loadBorder();
}

void TEditEffectForm::setRivoInputNames(const QStringList &names)
{
    m_rivoNames = names;
    FormLayout();
}

void TEditEffectForm::setDunaInputNames(const QStringList &names)
{
    m_dunaNames = names;
    FormLayout();
}

void TEditEffectForm::setTAKE(bool take)
{
    m_take = take;
    FormLayout();
}

bool TEditEffectForm::isLive() const
{
    return m_display && (m_mode == 0 || m_mode == 3 || m_mode == 5);
}

int TEditEffectForm::editEffect(int mode, TEffect &effect, const QStringList &rivoNames,
                                const QStringList &dunaNames)
{
    setMode(mode);
    setRivoInputNames(rivoNames);
    setDunaInputNames(dunaNames);
    Effect().Assign(effect);
    Effect().setName(effect.name());
    const int result = ShowModal();
    // The take state belonged to the devices of this edit; the next one starts from its own.
    setTAKE(false);
    if (result == QDialog::Accepted) {
        effect.Assign(Effect());
        effect.setName(Effect().name());
    }
    return result;
}

int TEditEffectForm::ShowModal()
{
    FormShow();
    return Prompts::instance().exec(this);
}

void TEditEffectForm::FormShow()
{
    m_display = false;
    m_requestedTake = m_take;
    m_working.setName(m_result.name());
    m_working.Assign(m_result);
    m_animForm->SetEffect(&m_working);
    FormLayout();

    {
        const QSignalBlocker blockHolding(m_cbHolding);
        const QSignalBlocker blockDuration(m_sbDuration);
        const bool holding = m_working.IsHolding();
        m_cbHolding->setChecked(holding);
        m_sbDuration->setValue(holding ? DurationMin : m_working.duration());
        const QSignalBlocker blockSpan(m_seExtend);
        m_seExtend->setValue(m_working.effectAdress() / 16 + 1);
    }
    loadBars();
    loadDoublePip();

    CBSeqTypeChange();
    CBPreviewChange();
    SBDurationChange();

    if (m_mode == 5) {
        // The live show opens the editor on what its devices already show.
        m_display = true;
        FormLayout();
    }
}

// --- layout ------------------------------------------------------------------------------------

bool TEditEffectForm::hasStopHolding() const
{
    return m_mode == 2 || m_mode == 3 || m_mode == 4;
}

int TEditEffectForm::comboKind() const
{
    // An empty selection (a Stop Holding in a mode that does not offer it) reads as Cut.
    const int index = m_cbSeqType->currentIndex();
    const int type = m_working.deviceType();
    if (index < 0 || index >= Effects::kindCount(type))
        return Effects::Cut;
    return Effects::kindFromIndex(type, index, Effects::FormatVersion2);
}

bool TEditEffectForm::isExtendedKind() const
{
    // The kinds the live show can spread over merged screens.
    return !m_working.isDuna() && (m_working.IsPip() || m_working.IsDoublePip());
}

void TEditEffectForm::FormLayout()
{
    const bool duna = m_working.isDuna();
    const int index = m_working.KindIndex();
    const bool stop = m_working.IsStopHolding();
    {
        const QSignalBlocker blockDevice(m_cbDeviceType);
        const QSignalBlocker blockKind(m_cbSeqType);
        const QSignalBlocker blockPreview(m_cbPreview);
        m_cbDeviceType->setCurrentIndex(duna ? 1 : 0);

        const int type = m_working.deviceType();
        QStringList kinds;
        for (int i = 0; i < Effects::kindCount(type); ++i)
            kinds << Effects::kindName(type, i);
        // Stop Holding is the last entry of both catalogues.
        if (!hasStopHolding())
            kinds.removeLast();
        setItems(m_cbSeqType, kinds);
        m_cbSeqType->setCurrentIndex(index < kinds.size() ? index : -1);

        setItems(m_cbPreview, duna ? m_dunaNames : m_rivoNames);
        const int preview =
            duna ? std::max(m_working.previewChannel() - 1, 0) : m_working.previewChannel();
        m_cbPreview->setCurrentIndex(preview < m_cbPreview->count() ? preview : -1);
    }

    bool pip = false;
    bool doublePip = false;
    bool shadow = false;
    int width = NarrowWidth;
    if (duna) {
        shadow = index == Effects::ShadowTitle;
        width = shadow ? WideWidth : DunaWidth;
    } else {
        pip = m_working.IsPip();
        doublePip = m_working.IsDoublePip();
        shadow = m_working.IsShadowTitle();
        if (pip || doublePip || shadow)
            width = WideWidth;
    }
    m_panelDuna->setVisible(duna);
    m_panelPip->setVisible(pip);
    m_panelDoublePip->setVisible(doublePip);
    m_panelShadow->setVisible(shadow);
    m_borderGroup->setVisible(pip);
    // A Double PIP's preview window is the PIP window: the same controls, on its own page.
    QVBoxLayout *home = doublePip ? m_previewPageLayout : m_pipGroupLayout;
    QVBoxLayout *away = doublePip ? m_pipGroupLayout : m_previewPageLayout;
    if (away->indexOf(m_firstWindow) >= 0) {
        away->removeWidget(m_firstWindow);
        home->insertWidget(0, m_firstWindow);
    }
    setFixedWidth(width);

    const int m = m_mode;
    m_cbSeqType->setEnabled(m != 5);
    m_cbDeviceType->setEnabled(m == 1 || m == 2);
    m_previewRow->setVisible((m == 0 || m == 2 || m == 3 || m == 4) && !stop);
    m_sbDisplay->setVisible(m == 0 || m == 3);
    setWindowTitle(m == 4 ? QStringLiteral("View Effect") : QStringLiteral("Edit Effect"));
    m_spanRow->setVisible((m == 5 || m == 6) && isExtendedKind());
    m_seExtend->setReadOnly(m == 5);
    m_seExtend->setButtonSymbols(m == 5 ? QAbstractSpinBox::NoButtons
                                        : QAbstractSpinBox::UpDownArrows);

    m_cbHolding->setVisible(!duna && m_working.IsWindowed());
    const bool cut = index == 0;
    m_durationRow->setVisible(!stop && !cut && !m_working.IsHolding() &&
                              (!duna || index == Effects::Fading));

    {
        const QSignalBlocker blockDisplay(m_sbDisplay);
        const QSignalBlocker blockTake(m_sbTake);
        const QSignalBlocker blockDetach(m_cbDetach);
        m_sbDisplay->setChecked(m_display);
        m_sbTake->setChecked(m_take);
        m_cbDetach->setChecked(m_working.detach() != 0);
    }
    m_sbTake->setVisible(m_display);
    // The devices are showing the effect: its kind and timing stay as they are until it is
    // taken back; the window can still be adjusted.
    m_panelEffect->setEnabled(m != 4 && !m_take);
    for (QWidget *panel : {m_panelPip, m_panelDoublePip, m_panelShadow, m_panelDuna})
        panel->setEnabled(m != 4);
}

void TEditEffectForm::loadBars()
{
    for (auto &b : m_bars) {
        const int value = m_working.get(b->spec->field);
        const bool oneToOne = b->oneToOne && value <= 0;
        const QSignalBlocker block(b->bar);
        b->bar->setValue(value);
        b->value->setText(QString::number(b->bar->value()));
        if (b->oneToOne) {
            const QSignalBlocker blockButton(b->oneToOne);
            b->oneToOne->setChecked(oneToOne);
            b->bar->setEnabled(!oneToOne);
            b->value->setVisible(!oneToOne);
        }
    }
}

void TEditEffectForm::loadBorder()
{
    const int option = m_working.option();
    const BorderView view = borderView(option);
    {
        const int radio = borderRadio(option);
        for (int i = 0; i < 4; ++i) {
            const QSignalBlocker block(m_rbOption[i]);
            m_rbOption[i]->setChecked(i == radio);
        }
        const QSignalBlocker block(m_cbSmooth);
        m_cbSmooth->setChecked(option == Effects::EdgeSmooth || option == Effects::ShadowSmooth);
    }
    m_cbSmooth->setVisible(view.smoothBox && m_extEffect);

    for (int row = 0; row < BorderBarCount; ++row) {
        Bar *b = m_borderBars[row];
        // Without ExtEffect the devices have no third border parameter.
        const bool offered = row < 2 || m_extEffect;
        const bool used = row < view.bars && offered;
        b->caption->setText(view.captions[row] ? QLatin1String(view.captions[row]) : QString());
        b->caption->setVisible(offered && (used || (row == 0 && view.bars == 0)));
        b->bar->setVisible(used);
        b->value->setVisible(used);
        if (used)
            b->bar->setAccessibleName(QLatin1String(view.captions[row]));
    }

    const QSignalBlocker blockOn(m_rbInLay[0]);
    const QSignalBlocker blockOff(m_rbInLay[1]);
    const bool inlay = option == Effects::DoublePipInlay;
    m_rbInLay[0]->setChecked(inlay);
    m_rbInLay[1]->setChecked(!inlay);
}

void TEditEffectForm::loadDoublePip()
{
    const QSignalBlocker block0(m_rbFrame[0]);
    const QSignalBlocker block1(m_rbFrame[1]);
    const bool frame2 = m_working.get(TEffect::ParamI) > 0;
    m_rbFrame[0]->setChecked(!frame2);
    m_rbFrame[1]->setChecked(frame2);

    const QSignalBlocker blockBar(m_sbPipPrevTrans);
    m_sbPipPrevTrans->setValue(Maximum - m_working.get(TEffect::ParamJ));
    m_lPipPrevTrans->setText(QString::number(m_sbPipPrevTrans->value()));

    const QSignalBlocker blockDetach(m_cbDetach);
    m_cbDetach->setChecked(m_working.detach() != 0);
}

// --- notifications -----------------------------------------------------------------------------

void TEditEffectForm::emitLive(Notify n)
{
    if (isLive())
        Q_EMIT changed(n);
}

void TEditEffectForm::emitLive(std::initializer_list<Notify> list)
{
    for (Notify n : list)
        emitLive(n);
}

void TEditEffectForm::emitKindRegisters(bool displayOrder)
{
    if (m_working.IsDoublePip())
        emitLive({Notify::EFFPK, Notify::EFFPL, Notify::EFFPM, Notify::EFFPN, Notify::EFFPO,
                  Notify::EFFPP, Notify::EFFPQ, Notify::EFFPR});
    if (m_working.IsPip() || m_working.IsDoublePip())
        emitLive({Notify::EFFHPO, Notify::EFFVPO, Notify::EFFHSIZ, Notify::EFFSIZ, Notify::EFFHMP,
                  Notify::EFFVMP, Notify::EFFHMS, Notify::EFFVMS, Notify::OPTION, Notify::EFFPI,
                  Notify::EFFPJ, Notify::EFFPS});
    if (m_working.IsShadowTitle()) {
        if (displayOrder)
            emitLive({Notify::OPTION, Notify::EFFVPO, Notify::EFFSIZ, Notify::EFFHMP});
        else
            emitLive({Notify::EFFVPO, Notify::EFFSIZ, Notify::EFFHMP, Notify::OPTION});
    }
    if (m_working.IsTitle())
        emitLive(Notify::OPTION);
}

// --- control handlers --------------------------------------------------------------------------

void TEditEffectForm::CBDeviceTypeChange()
{
    m_working.setDeviceType(m_cbDeviceType->currentIndex() == 1 ? Effects::Duna : Effects::Rivo);
    FormLayout();
    // The combos now list the other family: take the kind and input they show, so the effect
    // never keeps a code its family does not have.
    CBSeqTypeChange();
    CBPreviewChange();
}

void TEditEffectForm::CBSeqTypeChange()
{
    const int kind = comboKind();
    m_working.setEffectKind(kind);
    m_animForm->SetEffect(&m_working);
    if (!m_working.IsDoublePip())
        m_working.setDetach(0);
    FormLayout();
    // Twin controls of another panel may have changed the fields this kind shows.
    loadBars();
    loadDoublePip();
    emitLive({Notify::EFFECT, Notify::DUR});
    emitKindRegisters(false);
}

void TEditEffectForm::CBPreviewChange()
{
    const int index = m_cbPreview->currentIndex();
    if (index < 0)
        return; // no names given: keep the input the effect has
    m_working.setPreviewChannel(m_working.isDuna() ? index + 1 : index);
    emitLive(Notify::ICHP);
}

void TEditEffectForm::SBDurationChange()
{
    const int position = m_sbDuration->value();
    m_lTime->setText(durationText(position));
    if (m_cbHolding->isChecked())
        return;
    m_working.setDuration(position);
    emitLive(Notify::DUR);
}

void TEditEffectForm::CBHoldingClick()
{
    if (m_cbHolding->isChecked())
        m_working.setDuration(Effects::HoldingDuration);
    else if (m_working.IsHolding())
        m_working.setDuration(m_sbDuration->value());
    FormLayout();
    emitLive(Notify::DUR);
}

void TEditEffectForm::SEExtendChange()
{
    m_working.setEffectAdress(16 * (m_seExtend->value() - 1));
    emitLive(Notify::EFFADR);
}

void TEditEffectForm::barChanged(Bar &b)
{
    const int value = b.bar->value();
    b.value->setText(QString::number(value));
    m_working.set(b.spec->field, value);
    emitLive(b.spec->notify);
}

void TEditEffectForm::oneToOneClicked(Bar &b, bool down)
{
    b.bar->setEnabled(!down);
    b.value->setVisible(!down);
    if (down) {
        m_working.set(b.spec->field, 0);
        emitLive(b.spec->notify);
        return;
    }
    {
        const QSignalBlocker block(b.bar);
        b.bar->setValue(Centre);
    }
    barChanged(b);
}

void TEditEffectForm::optionRadioClicked(int radio)
{
    const int old = m_working.option();
    if (!m_working.IsPip()) {
        loadBorder(); // the border belongs to PIP kinds only: put the buttons back
        return;
    }
    // A click on the radio that is down already changes nothing, as the accessibility interface
    // cannot act on it either: a Shadow with smoothing stays one.
    if (radio == borderRadio(old))
        return;
    int option = radio;
    if (radio == Effects::Edge && m_cbSmooth->isChecked())
        option = Effects::EdgeSmooth;
    m_working.setOption(option);
    if (option != old)
        emitLive(Notify::OPTION);
}

void TEditEffectForm::CBSmoothClick()
{
    const int old = m_working.option();
    if (!m_working.IsPip()) {
        loadBorder();
        return;
    }
    int option = old;
    if (m_cbSmooth->isChecked()) {
        if (old == Effects::Shadow)
            option = Effects::ShadowSmooth;
        else if (old == Effects::Edge)
            option = Effects::EdgeSmooth;
    } else {
        if (old == Effects::ShadowSmooth)
            option = Effects::Shadow;
        else if (old == Effects::EdgeSmooth)
            option = Effects::Edge;
    }
    m_working.setOption(option);
    if (option != old)
        emitLive(Notify::OPTION);
}

void TEditEffectForm::RGBackGroundClick(int frame)
{
    if (!m_working.IsDoublePip()) {
        loadDoublePip();
        return;
    }
    const int old = m_working.get(TEffect::ParamI);
    m_working.set(TEffect::ParamI, frame);
    if (frame != old)
        emitLive(Notify::EFFPI);
}

void TEditEffectForm::RGInLayClick(bool on)
{
    if (!m_working.IsDoublePip()) {
        loadBorder();
        return;
    }
    const int old = m_working.option();
    const int option = on ? int(Effects::DoublePipInlay) : int(Effects::Without);
    m_working.setOption(option);
    if (option != old)
        emitLive(Notify::OPTION);
}

void TEditEffectForm::CBDetachPIPPreviewClick()
{
    // Only the owner's group handling reads it: nothing goes to a device.
    m_working.setDetach(m_cbDetach->isChecked() ? 1 : 0);
}

void TEditEffectForm::SBPipPrevTransChange()
{
    const int position = m_sbPipPrevTrans->value();
    m_lPipPrevTrans->setText(QString::number(position));
    m_working.set(TEffect::ParamJ, Maximum - position);
    emitLive(Notify::EFFPJ);
}

void TEditEffectForm::SBDysplayClick()
{
    if (m_display) {
        m_display = false;
    } else {
        m_display = true;
        emitLive({Notify::EFFECT, Notify::ICHP, Notify::DUR});
        emitKindRegisters(true);
        emitLive({Notify::EFFOPEN, Notify::EFFCLOSE, Notify::EFFOPENDUR, Notify::EFFCLOSEDUR});
    }
    FormLayout();
}

void TEditEffectForm::SBTakeClick()
{
    m_requestedTake = !m_take;
    // The button keeps showing the devices' TAKE until the owner reports the new one.
    {
        const QSignalBlocker block(m_sbTake);
        m_sbTake->setChecked(m_take);
    }
    emitLive(Notify::TAKE);
}

void TEditEffectForm::BEffectAnimClick()
{
    if (m_animForm->isVisible())
        m_animForm->close();
    else
        m_animForm->show();
}

void TEditEffectForm::BOkClick()
{
    const int kind = comboKind();
    // Setting the kind again would run the animation fix-up a second time, which can undo an
    // animation the dialog offered for this kind.
    if (kind != m_working.effectKind())
        m_working.setEffectKind(kind);
    m_result.Assign(m_working);
    accept();
}

void TEditEffectForm::BCancelClick()
{
    reject();
}

void TEditEffectForm::done(int result)
{
    if (m_display) {
        if (m_take) {
            m_requestedTake = false;
            emitLive(Notify::TAKE);
        }
        m_requestedTake = false;
        m_display = false;
        FormLayout();
    }
    m_animForm->close();
    QDialog::done(result);
}
