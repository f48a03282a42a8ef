#pragma once

#include "devices/rivo/TMultiRivo.h"
#include "panels/common/RegisterViews.h"
#include "panels/effects/TEditEffectForm.h"
#include "show/TEffect.h"

#include <QFrame>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolButton;
class ShowParams;
class TEffectBox;
class TEffectScreen;
class TForm_Configuration;
class TNameForm;
namespace LiveShowRules {
struct Cell;
}

// A thin red frame around a control that shows a group value: drawn while the selected devices
// disagree on it, absent while they agree.
class AgreementFrame : public QFrame
{
    Q_OBJECT
public:
    explicit AgreementFrame(QWidget *content, QWidget *parent = nullptr);
    bool disagreement() const { return m_disagreement; }
    void setDisagreement(bool disagreement);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_disagreement = false;
};

// "Live Show": the operator runs the show by hand on the mixers. One screen per active mixer
// (a wall when they are merged for soft-edge projection), a box of ready-made effects dropped
// onto a screen or onto a whole merged group, the main and preview inputs of the selected
// mixers, Take and the two freezes.
//
// Device ownership: a selected slot's driver belongs to the page's aggregator MultiRivoLive; an
// unselected shown slot's driver has its effect and input registers followed by the page itself,
// so every screen shows what its device holds whoever changed it. Only the active page holds
// anything: deactivation gives every driver event back (the state events to the configuration
// page), so the next page starts from clean drivers.
class TLiveShowForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 16;
    static constexpr int InputButtonCount = 9;
    static constexpr const char *ListKey = "Live Show list Sequence";
    static constexpr const char *BackgroundFile = "Animation_bkg.bmp";

    // `saveParams` saves the show parameter file; `programFolder` holds the background picture.
    TLiveShowForm(TForm_Configuration &config, ShowParams &params, std::function<void()> saveParams,
                  const QString &programFolder, QWidget *parent = nullptr);
    ~TLiveShowForm() override;

    // The mixer panel's input names (inputs 0..8) and the Duna panel's (inputs 1..8); without
    // them "Input n" ("Black" for 0).
    std::function<QStringList()> RivoInputNames;
    std::function<QStringList()> DunaInputNames;

    // Once after start-up: images, background, input captions, the remembered effect list.
    void Setup();
    // The page became active (true) or another page did (false).
    void SetActive(bool active);
    bool isActive() const { return m_active; }
    // A screen per active mixer, from the configuration page's slots and the wall addresses.
    void RebuildScreens();
    // Names, wall addresses, orientation and input names again.
    void RefreshScreens();
    // Gives back every driver event the page or its aggregator holds (before the drivers go).
    void releaseDevices();

    TMultiRivo &MultiRivoLive() { return m_multi; }
    TEffectScreen *effectScreen() const { return m_screen; }
    TEffectBox *effectBox() const { return m_box; }
    TEditEffectForm *editor() const { return m_editor; }
    TNameForm *nameForm() const { return m_nameForm; }
    const TEffect &placeholder() const { return m_placeholder; }
    int screenIndex(int slot) const;
    bool isSelected(int slot) const;
    bool isShown(int slot) const;
    // The slots being edited live, while the editor is open.
    const std::vector<int> &editGroup() const { return m_editGroup; }

    // --- commands, as the controls, keys and menus run them --------------------------------
    // Selects (adds to MultiRivoLive) or deselects (hands the driver back) a slot; `force`
    // runs the deselect path even when the slot was not selected.
    void SetSelected(int slot, bool selected, bool force = false);
    // A press on screen `index`: with Ctrl it toggles that screen, without it selects only it;
    // then the selection spreads over the screen's effect.
    void ScreenMouseDown(int index, Qt::KeyboardModifiers modifiers);
    // The key handler of the page: F1..F16 toggle screens 0..15, Space takes. True when the key
    // was the page's (it then acts on nothing else).
    bool KeyDown(int key);
    void BTakeClick();
    void BFreezeMClick();
    void BFreezePClick();
    void MainButtonClick(int input);
    void PreviewButtonClick(int input);
    // An effect from the box dropped on screen `index`.
    void DropOnScreen(int index, const TEffect &effect);
    // A screen's effect dropped on the box.
    void DropOnBox(const TEffect &effect);
    void ScreenDblClick(int index);
    void BoxDblClick(int row);
    void NewEffect();
    void RenameEffect();
    void DeleteEffect();
    void LoadEffectList();
    void SaveEffectList();
    // Asks before box changes that are not saved go; false when the operator keeps them.
    bool canDiscard();
    void setZoom(bool horizontal, int percent);

    QList<QMenu *> menus() const;
    QMenuBar *menuBar() const { return m_menuBar; }
    QAction *action(const QString &name) const;
    QToolButton *mainButton(int input) const { return m_mainButtons[size_t(input)]; }
    QToolButton *previewButton(int input) const { return m_previewButtons[size_t(input)]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void buildMenus();
    void wireAggregator();
    QToolButton *makeInputButton(QWidget *group, const QString &name, int input, bool main);
    void showBackground();

    TRivo_d *driver(int slot) const;
    QStringList rivoInputNames() const;
    QStringList dunaInputNames() const;
    std::vector<LiveShowRules::Cell> cells() const;
    bool holdsEffect(int index) const;

    // Following the devices: the page's own hooks on an unselected shown slot.
    void hookDriver(int slot);
    void unhookDriver(int slot);
    void follow(int slot, Rivo::Register reg);
    void spreadSelection(int index, bool selected);
    void selectionChanged();

    void showMainButtons();
    void showPreviewButtons();
    void showTake();
    void showFreezes();
    void showFrames();
    void editorChanged(TEditEffectForm::Notify what);
    void markBoxChanged();
    void updateBoxMenu();
    bool runNameForm(const QString &preset, QString &name);
    int runEditor(int mode, TEffect &effect);
    void storeListKey();

    TForm_Configuration &m_config;
    ShowParams &m_params;
    std::function<void()> m_saveParams;
    QString m_programFolder;
    TMultiRivo m_multi;
    RegisterViews<Rivo::Count> m_views;
    TEffect m_placeholder;
    bool m_active = false;
    bool m_rebuilding = false;
    bool m_boxChanged = false; // the box differs from its file

    std::array<int, SlotCount + 1> m_screenIndex;
    std::array<bool, SlotCount + 1> m_selected{};
    std::array<bool, SlotCount + 1> m_shown{};
    std::array<TRivo_d *, SlotCount + 1> m_hooked{};
    std::vector<int> m_editGroup;
    // What the live edit wrote to the group's devices, for Cancel to write back.
    std::vector<Rivo::Register> m_editTouched;

    TEffectScreen *m_screen = nullptr;
    TEffectBox *m_box = nullptr;
    TEditEffectForm *m_editor = nullptr;
    TNameForm *m_nameForm = nullptr;
    std::array<QToolButton *, InputButtonCount> m_mainButtons{};
    std::array<QToolButton *, InputButtonCount> m_previewButtons{};
    QPushButton *m_take = nullptr;
    QToolButton *m_freezeM = nullptr;
    QToolButton *m_freezeP = nullptr;
    AgreementFrame *m_frameMain = nullptr;
    AgreementFrame *m_framePreview = nullptr;
    AgreementFrame *m_frameTake = nullptr;
    AgreementFrame *m_frameFreezeM = nullptr;
    AgreementFrame *m_frameFreezeP = nullptr;

    QMenuBar *m_menuBar = nullptr;
    QMenu *m_effectsMenu = nullptr;
    QAction *m_renameAction = nullptr;
    QList<QAction *> m_zoomActions;
};
