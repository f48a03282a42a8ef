#pragma once

#include "show/TEffect.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

struct EffectBarSpec;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class TEffectAnimForm;

// The dialog in which an effect is built or changed ("Edit Effect", or "View Effect" for the
// play panel). It is shared by the live show, the sequence editor and the play panel, which pick
// a Mode before showing it:
//
//   0  live preview, kind list only                    (preview input and Display shown)
//   1  sequence editor, new effect                     (device type and kind editable)
//   2  sequence editor, edit                           (+ preview input, Stop Holding offered)
//   3  sequence editor, edit with live preview         (+ Display)
//   4  play panel, "View Effect"                       (every panel disabled)
//   5  live show, edit on the devices                  (Display on from the start, span read-only)
//   6  live show, effect box                           (span editable)
//
// The owner fills Effect() (the result), sets Mode, ExtEffect, the input names and TAKE, calls
// ShowModal() and reads Effect() afterwards: only OK changes it. The controls work on a separate
// working effect, WorkingEffect().
//
// Live preview. The form writes nothing to a device. In modes 0, 3 and 5, while Display is on,
// every control that changes a device setting emits changed() once per register it touched, in
// the order the devices should receive them; the owner reads the new value from WorkingEffect()
// (for Notify::TAKE from RequestedTake()) and writes it. The four animation notifications are
// emitted in every mode, whenever the operator changes an animation.
//
// Data from the owner is plain: the Rivo and Duna input names as string lists (index = list
// position; the Rivo list starts at input 0, the Duna list at input 1) and the devices' current
// TAKE. The span over merged screens needs nothing else: the live show checks a span against
// its wall when the effect is dropped, so the spin is bounded only by the 16 device slots.
class TEditEffectForm : public QDialog
{
    Q_OBJECT
public:
    // One value per register the owner may have to write, named after it.
    enum class Notify {
        ICHP,
        EFFECT,
        DUR,
        EFFHPO,
        EFFVPO,
        EFFSIZ,
        EFFHSIZ,
        EFFHMP,
        EFFVMP,
        EFFHMS,
        EFFVMS,
        TAKE,
        OPTION,
        EFFPI,
        EFFPJ,
        EFFPK,
        EFFPL,
        EFFPM,
        EFFPN,
        EFFPO,
        EFFPP,
        EFFPQ,
        EFFPR,
        EFFPS,
        EFFOPEN,
        EFFCLOSE,
        EFFOPENDUR,
        EFFCLOSEDUR,
        EFFADR,
    };
    Q_ENUM(Notify)

    static constexpr int ModeCount = 7;
    static constexpr int SlotCount = 16;

    explicit TEditEffectForm(QWidget *parent = nullptr);
    ~TEditEffectForm() override;

    // --- what the owner sets -------------------------------------------------------------
    int Mode() const { return m_mode; }
    void setMode(int mode); // outside 0..6: ignored
    bool ExtEffect() const { return m_extEffect; }
    void setExtEffect(bool on);
    // Setting either list lays the form out again.
    void setRivoInputNames(const QStringList &names);
    void setDunaInputNames(const QStringList &names);
    // The devices' current TAKE: the Take button shows it.
    bool TAKE() const { return m_take; }
    void setTAKE(bool take);
    // The device slot being edited (the sequence editor's detached groups); kept for the owner.
    int EditedSlot() const { return m_editedSlot; }
    void setEditedSlot(int slot) { m_editedSlot = slot; }

    // The result effect: filled by the owner before showing, changed only by OK.
    TEffect &Effect() { return m_result; }
    const TEffect &Effect() const { return m_result; }
    // The effect the controls change; the owner reads it on a notification.
    const TEffect &WorkingEffect() const { return m_working; }
    // The TAKE the operator asked for with the Take button.
    bool RequestedTake() const { return m_requestedTake; }
    bool Display() const { return m_display; }
    // Whether changed() is emitted for the controls now.
    bool isLive() const;

    // Prepares the form (FormShow) and runs it modally through the program's prompts.
    int ShowModal();
    // Shows `effect` (name included) in `mode` with the owner's input names; on OK the edit is
    // copied back into `effect`. Returns the dialog's result.
    int editEffect(int mode, TEffect &effect, const QStringList &rivoNames,
                   const QStringList &dunaNames);
    // Loads every control from the result effect, as showing the form does.
    void FormShow();

    TEffectAnimForm *animationForm() const { return m_animForm; }

    // --- handlers, as the controls run them (public for the owners' keys and for tests) ----
    void BOkClick();
    void BCancelClick();
    void SBDysplayClick();
    void SBTakeClick();
    void BEffectAnimClick();

    // Accept, reject and the close box all end here: Display off, Take reset, animations closed.
    void done(int result) override;

Q_SIGNALS:
    void changed(TEditEffectForm::Notify register_);

private:
    struct Bar;

    void build();
    QWidget *buildEffectPanel();
    QWidget *buildPipPanel();
    QWidget *buildShadowPanel();
    QWidget *buildDoublePipPanel();
    QWidget *buildDunaPanel();
    Bar &addBar(const EffectBarSpec &spec, QWidget *parent, QGridLayout *grid, int row);

    void FormLayout();
    void loadBars();
    void loadBorder();
    void loadDoublePip();

    void CBDeviceTypeChange();
    void CBSeqTypeChange();
    void CBPreviewChange();
    void SBDurationChange();
    void CBHoldingClick();
    void SEExtendChange();
    void barChanged(Bar &b);
    void oneToOneClicked(Bar &b, bool down);
    void optionRadioClicked(int option);
    void CBSmoothClick();
    void RGBackGroundClick(int frame);
    void RGInLayClick(bool on);
    void CBDetachPIPPreviewClick();
    void SBPipPrevTransChange();

    void emitLive(Notify n);
    void emitLive(std::initializer_list<Notify> list);
    void emitKindRegisters(bool displayOrder);
    bool hasStopHolding() const;
    int comboKind() const;
    bool isExtendedKind() const;

    TEffect m_result;
    TEffect m_working;
    QStringList m_rivoNames;
    QStringList m_dunaNames;
    int m_mode = 1;
    bool m_extEffect = false;
    bool m_take = false;
    bool m_requestedTake = false;
    bool m_display = false;
    int m_editedSlot = 0;

    TEffectAnimForm *m_animForm = nullptr;

    QWidget *m_panelEffect = nullptr;
    QWidget *m_panelPip = nullptr;
    QWidget *m_panelShadow = nullptr;
    QWidget *m_panelDoublePip = nullptr;
    QWidget *m_panelDuna = nullptr;

    QComboBox *m_cbDeviceType = nullptr;
    QComboBox *m_cbSeqType = nullptr;
    QWidget *m_durationRow = nullptr;
    QScrollBar *m_sbDuration = nullptr;
    QLabel *m_lTime = nullptr;
    QCheckBox *m_cbHolding = nullptr;
    QWidget *m_previewRow = nullptr;
    QComboBox *m_cbPreview = nullptr;
    QWidget *m_spanRow = nullptr;
    QSpinBox *m_seExtend = nullptr;
    QPushButton *m_bEffectAnim = nullptr;

    // The first window's controls move between the "Pip" group and the "PIP Preview" page.
    QWidget *m_firstWindow = nullptr;
    QVBoxLayout *m_pipGroupLayout = nullptr;
    QVBoxLayout *m_previewPageLayout = nullptr;
    QTabWidget *m_pages = nullptr;

    QGroupBox *m_borderGroup = nullptr;
    QRadioButton *m_rbOption[4] = {};
    QCheckBox *m_cbSmooth = nullptr;
    static constexpr int BorderBarCount = 3;
    Bar *m_borderBars[BorderBarCount] = {};

    QRadioButton *m_rbFrame[2] = {};
    QRadioButton *m_rbInLay[2] = {}; // On, Off
    QCheckBox *m_cbDetach = nullptr;
    QScrollBar *m_sbPipPrevTrans = nullptr;
    QLabel *m_lPipPrevTrans = nullptr;

    QPushButton *m_sbDisplay = nullptr;
    QPushButton *m_sbTake = nullptr;

    std::vector<std::unique_ptr<Bar>> m_bars;
};
