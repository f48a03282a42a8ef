#pragma once

#include "devices/rivo/TMultiRivo.h"
#include "panels/common/DeviceSelection.h"
#include "panels/common/RegisterViews.h"
#include "panels/common/SameMarks.h"
#include "panels/rivo/EmbeddedLayout.h"
#include "panels/rivo/RivoEffectKeys.h"
#include "panels/rivo/RivoUserFile.h"
#include "show/WriteBack.h"
#include "ui/LabelPrompt.h"
#include "ui/controls/TTamponVar.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

class QAction;
class QBoxLayout;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class ConnectionLabel;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class RecentFiles;
class RegisterSlider;
class TForm_Configuration;
class RivoLogoTabs;
class TMatrix_Rivo_main;
class TForm_Settings_Matrix;

// The remote control of the Rivo mixers: the operator selects one mixer or several, and every
// control writes to all of them through one aggregator. Each control is redrawn by the change
// event of the register it shows, and its caption turns red while the selected mixers hold
// different values.
class TRivo_main : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SlotCount = DeviceSelection::SlotCount;
    static constexpr int InputCount = 8;
    static constexpr int FrameLogoCount = 15;
    static constexpr int NoticeTicks = 30;
    static constexpr int SwitchReleaseMs = 5000;
    static constexpr int MaxLabelLength = LabelPrompt::MaxLength;
    // How long a balance step waits for the mixers' echo before the next one goes anyway.
    static constexpr int BalanceEchoWaitMs = 500;

    // `folder` holds the customisation and logo timing files.
    TRivo_main(TForm_Configuration &config, const QString &folder, QWidget *parent = nullptr);
    ~TRivo_main() override;

    TMultiRivo &MultiRivo1() { return m_multi; }

    // Start-up: sub-steps 0..14 add one frame-and-logo name each to the frame or logo choices,
    // then three stages (apply every label, first agreement state, connection display). The
    // customisation and logo timing files are read when the panel is made.
    void initStep(int subStep);
    void initStage(int stage);
    // Saves the customisation file of the program folder (failures are ignored).
    void closing();

    // Device selectors (the "Selected ..." page).
    DeviceSelection &selection() const { return *m_selection; }
    QCheckBox *selector(int slot) const { return m_selection->selector(slot); }
    void setSelected(int slot, bool selected) { m_selection->setSelected(slot, selected); }
    bool isSelected(int slot) const { return m_selection->isSelected(slot); }
    void SelectAll() { m_selection->SelectAll(); }
    // The configuration page's hooks: the selector follows the slot's family and name.
    void setSelectorAvailable(int slot, bool available)
    {
        m_selection->setSelectorAvailable(slot, available);
        syncMatrixSelectors();
    }
    void renameSelector(int slot, const QString &name)
    {
        m_selection->renameSelector(slot, name);
        syncMatrixSelectors();
    }

    // The page change: selections put aside while another page owns the drivers, and given
    // back (for the slots still available) when the Settings page returns.
    std::array<bool, SlotCount> selections() const { return m_selection->selections(); }
    void releaseAll() { m_selection->releaseAll(); }
    void restoreSelections(const std::array<bool, SlotCount> &selected)
    {
        m_selection->restoreSelections(selected);
    }
    void setUpdatesActive(bool active);
    bool updatesActive() const;

    // Input switching, TAKE and the T-bar, as the strip's buttons do them.
    void inputClick(int input);
    void takeClick();
    void tbarMoved(int position);
    bool tbarReversed() const { return m_tbarReversed; }
    // Balance steps still waiting for the mixers' echoes.
    bool balanceWaiting() const { return !m_balanceQueue.Vide(); }

    // Effect keys: 1..6 on the panel, 101..106 for the embedded page.
    static constexpr int EffectAnimationMs = 40;
    RivoEffectKeys &effectKeys() { return m_effectKeys; }
    // A key button pressed down or released, as the mouse, the keyboard and the
    // accessibility interface do it.
    void effectKeyClicked(int key, bool down);
    // The popups of a key: its effect choice (the small button beside it) and its duration
    // (the context menu; nothing for an effect that has none). Rebuilt at every call.
    QMenu *effectMenu(int key);
    QMenu *durationMenu(int key);
    // The Currently button's menu: the device's current effect copied into a key.
    QMenu *currentlyMenu();
    // The fade colour dialog; the choice goes out as BCFBLUE, BCFGREEN, BCFRED.
    void chooseFadeColour();
    // The effect-animation timer's step: the preview of the current key's opening or closing.
    void effectAnimationTick();
    bool effectAnimating() const { return m_effectAnimation.isActive(); }
    double effectShown() const { return m_effectShown; }

    // Labels.
    QString inputName(int input) const; // 0: "Black"
    QString frameLogoName(int index) const { return m_custom.frameLogoNames[size_t(index)]; }
    QString audioName(int n) const { return m_custom.audioNames[size_t(n - 1)]; }
    QString outputName(int n) const { return m_custom.outputNames[size_t(n - 1)]; }
    const QStringList &frameChoices() const { return m_frameChoices; }
    const QStringList &logoChoices() const { return m_logoChoices; }
    // Asks for a new label until it fits in ten characters (nothing when cancelled).
    void renameInput(int n);
    void renameFrame(int n);
    void renameLogo(int n);
    void renameAudio(int n);
    void renameOutput(int n);
    void resetInput(int n);
    void GeneralDefault();
    // Re-applies every label to every control that shows one.
    void applyLabels();
    const RivoCustomisation &customisation() const { return m_custom; }

    // Customisation files.
    bool openCustomisation(const QString &path);
    bool saveCustomisation(const QString &path);
    QString customisationPath() const { return m_customPath; }
    const RivoLogoTiming &logoTiming() const { return m_logoTiming; }
    // The frames and logos: both logo tabs, their placement windows and the storing bar.
    RivoLogoTabs &logos() const { return *m_logos; }
    // The most recently used *.kvr files, newest first.
    QStringList recentFiles() const;

    // Timer1's work, callable from tests.
    void timer1Tick();
    bool samePending() const { return m_marks.pending(); }
    QString noticeText() const;
    bool noticeShown() const;

    QList<QMenu *> menus() const;
    QMenuBar *menuBar() const { return m_menuBar; }
    QTabWidget *tabs() const { return m_tabs; }
    // The menu command of that object name (tests and the main window trigger them).
    QAction *action(const QString &name) const;

    // Matrix mode: the matrix panel in place of the mixer's own controls, and the settings
    // dialog the mixer's setting tabs move into while the mixers report matrix mode.
    TMatrix_Rivo_main &matrixPanel() const { return *m_matrix; }
    TForm_Settings_Matrix &matrixSettings() const { return *m_matrixSettings; }
    void showMatrix(bool matrix);
    bool matrixShown() const { return m_matrixShown; }

    // Embedded mode: while the mixers report it, the embedded soft-edge page borrows the input
    // rows and freeze buttons (`inputs`), the main assignment strip (`mainTab`) and the output 2
    // assignment grid (`previewTab`). nullptr hosts give everything back: the page calls this
    // before it goes away, so no borrowed part dies with it.
    void setEmbeddedHosts(QWidget *inputs, QWidget *mainTab, QWidget *previewTab);
    bool embeddedLayout() const;
    // Where the storing bar shows: by the embedded page's inputs while the page holds them (the
    // panel is hidden then), else by the panel.
    QWidget *storingAnchor();
    // The main window's tabs follow the layout (true: embedded).
    std::function<void(bool embedded)> onEmbeddedLayout;

    // What the main window does for the "Mode" menu and "Exit".
    std::function<void()> onShowMixer;
    std::function<void()> onShowMatrix;
    std::function<void()> onShowEmbedded;
    std::function<void()> onExit;
    // Runs at every tick of the panel's one-second timer (pages that blink with the panel).
    std::function<void()> onTimer1Tick;

    // `view` runs at every change event of `reg` of the panel's aggregator (pages that work
    // through it, such as the embedded soft-edge page, bind their views here too).
    // Controls show the first selected mixer's value, so their views run on its reports (and on
    // every refresh); another mixer's report only changes the disagreement marks.
    void bind(Rivo::Register reg, std::function<void()> view);
    // For a view that follows every mixer's reports of `reg` (echoes, notices about any mixer).
    void bindEveryReport(Rivo::Register reg, std::function<void()> view);
    // The key takes the effect of entry `entry` of the effect table, as its effect menu does.
    void chooseEffect(int key, int entry);

private:
    // Register plumbing.
    void wireAggregator();
    void dispatch(Rivo::Register reg);
    bool isFirstMixer(int tag) const; // the mixer whose values the controls show
    void markSameOn(QWidget *widget, std::initializer_list<Rivo::Register> regs, int channel = 0);
    void repaintSame();
    RegisterSlider *slider(const QString &caption, Rivo::Register reg, int maximum = 255);
    // Exclusive radio buttons writing `reg` := the item's code (the item index without codes).
    QGroupBox *radioGroup(const QString &title, Rivo::Register reg, const QStringList &items,
                          const std::vector<int> &codes);
    void writePerInput(int input, Rivo::Register reg, quint32 value);
    // PCHAN := input, always; writeInput selects the input only when the panel's last PCHAN was
    // another one (the later steps of one scroll).
    void selectInput(int input);
    void writeInput(int input, Rivo::Register reg, quint32 value);
    void refreshPerInput(Rivo::Register reg);

    // Frame of the panel.
    QWidget *buildTop();
    QWidget *buildStrip();
    QWidget *buildSelectors();
    void showConnection();
    void versionNotice();
    void drawStrip();
    void blink();

    // Tabs.
    QWidget *buildInputTab();
    QWidget *buildOutputTab();
    QWidget *buildImageTab(bool preview);
    QWidget *buildScanTab(bool preview);
    QWidget *buildAudioTab();
    QWidget *buildTransitionTab();
    QWidget *buildStatusTab();
    void applyImageKind(bool preview);
    void drawStatus(bool preview);
    void drawScanRate(bool preview);
    void drawAudioRow(int input);
    void balanceEcho();
    void queueBalance(int input, quint32 value);
    void sendBalance(int input, quint32 value);
    void clearBalanceQueue();

    // Menus and labels.
    void buildMenus();
    void readFiles();
    QMenu *choiceMenu(QMenu *parent, const QString &title, Rivo::Register reg,
                      const QList<std::pair<QString, int>> &items, const QString &name);
    void askLabel(const QString &title, QString &label);
    void menuNew();
    void menuOpen();
    void menuSave();
    void menuSaveAs();
    void storeCommand();

    TForm_Configuration &m_config;
    QString m_folder;
    TMultiRivo m_multi;
    RegisterViews<Rivo::Count> m_views;
    SameMarks m_marks;
    QTimer m_timer1;
    QTimer m_switchRelease;
    bool m_blinkPhase = false;
    int m_noticeTicks = 0;
    bool m_noticeClosing = false;

    RivoCustomisation m_custom;
    // "Rivo_USR.ini" is written back at the end only when this run read it, or found none.
    WriteBack m_userFileWriteBack;
    QString m_customPath;     // the file opened or saved last; empty: none chosen
    RivoLogoTiming m_logoTiming;
    QStringList m_frameChoices;
    QStringList m_logoChoices;

    bool m_tbarReversed = false;
    bool m_tbarResetting = false;
    TTamponVar m_balanceQueue; // each step with its input, see queueBalance
    QTimer m_balanceWait;
    int m_selectedInput = 0; // the PCHAN the panel wrote last; 0: not known

    // Widgets the views reach.
    QMenuBar *m_menuBar = nullptr;
    QTabWidget *m_tabs = nullptr;
    DeviceSelection *m_selection = nullptr;
    ConnectionLabel *m_connection = nullptr;
    QLabel *m_imageConnected = nullptr;
    QLabel *m_imageNotConnected = nullptr;
    QFrame *m_updater = nullptr;
    QLabel *m_updaterText = nullptr;
    QLabel *m_storing = nullptr;
    std::array<QPushButton *, InputCount + 1> m_strip{};
    QPushButton *m_take = nullptr;
    QPushButton *m_switchMain = nullptr;
    QPushButton *m_switchPreview = nullptr;
    QPushButton *m_freezeMain = nullptr;
    QPushButton *m_freezePreview = nullptr;
    QSlider *m_tbar = nullptr;
    struct PerInputRow
    {
        Rivo::Register reg;
        QLabel *caption;
        std::array<QWidget *, InputCount> cells;
    };
    std::vector<PerInputRow> m_perInput;
    std::array<QLabel *, InputCount> m_inputHeaders{};
    struct ImageSide
    {
        std::array<RegisterSlider *, 10> controls{}; // by ImageControl bit
        QLabel *kind = nullptr;
    };
    std::array<ImageSide, 2> m_image;
    struct StatusSide
    {
        QLabel *input, *family, *line, *frame, *sync;
    };
    std::array<StatusSide, 2> m_status{};
    QLabel *m_referenceStatus = nullptr;
    QLabel *m_outputStatus = nullptr;
    struct ScanSide
    {
        QComboBox *sdStandard, *hdStandard, *rate;
        QLabel *rateStatus, *family, *frequency;
        RegisterSlider *tracking;
    };
    std::array<ScanSide, 2> m_scan{};
    struct AudioRow
    {
        QLabel *name;
        RegisterSlider *level;
        RegisterSlider *balance;
    };
    std::array<AudioRow, InputCount> m_audio{};
    std::array<std::array<QRadioButton *, InputCount>, 2> m_audioSource{};
    std::array<QCheckBox *, 2> m_audioAutomatic{};
    std::array<QGroupBox *, 2> m_audioGroups{};
    std::array<QGroupBox *, 2> m_outputGroups{};
    std::array<QRadioButton *, 8> m_transitionButtons{};
    QComboBox *m_outputFormat = nullptr;
    QComboBox *m_outputRate = nullptr;
    QComboBox *m_reference = nullptr;
    QMenu *m_filesMenu = nullptr;
    QMenu *m_modeMenu = nullptr;
    QMenu *m_controlsMenu = nullptr;
    QMenu *m_customizeMenu = nullptr;
    QMenu *m_settingsMenu = nullptr;
    QActionGroup *m_portGroup = nullptr;
    RecentFiles *m_recent = nullptr;
    std::vector<std::function<void()>> m_labelViews; // re-run by applyLabels
    // Effect keys and the "Effects" page.
    QWidget *buildEffectKeys();
    QWidget *buildEffectsTab();
    QWidget *buildFadeColour(QGroupBox *transitions);
    RegisterSlider *effectSlider(const QString &caption, Rivo::Register reg, int maximum = 255);
    void drawEffectKeys();
    void drawEffectsTab();
    void showEffectsTab();
    void startEffectAnimation(bool opening);
    RivoEffectKeys m_effectKeys{m_custom, [this](Rivo::Register reg, quint32 value) {
                                    m_multi.write(reg, value);
                                }};
    std::array<QPushButton *, 6> m_effectButtons{};
    QWidget *m_effectsTab = nullptr;
    QLabel *m_effectKeyLabel = nullptr;
    QLabel *m_effectName = nullptr;
    QWidget *m_effectPreview = nullptr;
    RegisterSlider *m_effectTime = nullptr;
    std::vector<QWidget *> m_effectTimeControls;
    QPushButton *m_holding = nullptr;
    std::array<QPushButton *, 3> m_oneToOne{}; // horizontal, vertical, all sizes
    std::array<RegisterSlider *, 4> m_effectSizes{}; // EFFPC, EFFPD, EFFPM, EFFPN
    QCheckBox *m_linkSizes = nullptr;
    QButtonGroup *m_openings = nullptr;
    QButtonGroup *m_closings = nullptr;
    QMenu *m_keyMenu = nullptr;
    QTimer m_effectAnimation;
    bool m_effectOpening = true;
    double m_effectShown = 0.0;

    // The logo tabs build on the panel's register plumbing and reach the lists they fill.
    friend class RivoLogoTabs;
    RivoLogoTabs *m_logos = nullptr;

    // Matrix mode: both forms write through the panel's aggregator and bind their views here.
    friend class TMatrix_Rivo_main;
    friend class TForm_Settings_Matrix;
    void buildMatrix();
    void syncMatrixSelectors();
    TMatrix_Rivo_main *m_matrix = nullptr;
    TForm_Settings_Matrix *m_matrixSettings = nullptr;
    bool m_matrixShown = false;

    // Embedded mode (EDSEB), applied on every report.
    void applyEmbeddedLayout();
    EmbeddedLayout m_embeddedLayout;
    QPointer<QWidget> m_embeddedInputs;
    std::array<QPointer<QBoxLayout>, 2> m_embeddedRows;
    QPointer<QWidget> m_embeddedMain;
    QPointer<QWidget> m_embeddedPreview;
};
