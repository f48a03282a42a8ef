#pragma once

#include "devices/duna/TMultiDuna.h"
#include "panels/common/DeviceSelection.h"
#include "panels/common/RegisterViews.h"
#include "panels/common/SameMarks.h"
#include "panels/duna/DunaChannelCache.h"
#include "panels/duna/DunaPanelContext.h"
#include "panels/duna/DunaUserFile.h"
#include "show/WriteBack.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DunaEffectsPage;
class DunaLogoPage;
class DunaSettingPages;
class QAction;
class RecentFiles;
class TabPages;
class QCheckBox;
class QFrame;
class ConnectionLabel;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class TForm_Configuration;
class TForm_HD15_PIN_ASSIGNEMENT;
namespace DunaStandby {
class Functions;
}
class Tduna_Form_wait_storing_settings;

// The remote control of the Duna-range devices: the operator selects one device or several, and
// every control writes to all of them through one aggregator. Each control is redrawn by the
// change event of the register it shows; a control whose devices disagree is marked in red.
// The panel adapts its pages, bars and menus to the model the devices report.
class TDuna_main : public QWidget, public DunaPanelContext
{
    Q_OBJECT
public:
    static constexpr int SlotCount = DeviceSelection::SlotCount;
    static constexpr int InputCount = DunaCustomisation::InputCount;
    static constexpr int TimerMs = 1000;

    // `folder` holds the customisation file ("duna_USR.ini") and the logo timing file.
    TDuna_main(TForm_Configuration &config, const QString &folder, QWidget *parent = nullptr);
    ~TDuna_main() override;

    TMultiDuna &MultiDuna_d() { return m_multi; }

    // Start-up, stage = step - first: labels, customisation file and the rest in stages.
    void InitSettingDuna(int first, int step);
    // The first agreement state of every marked group.
    void InitSame();
    // Saves the labels to "duna_USR.ini" of the show folder (failures are ignored).
    void closing();

    // Device selection ("Selected ...").
    DeviceSelection &selection() const { return *m_selection; }

    // The page change: the one-second timer and the repaint of the marks run only while the
    // Settings page shows the panel.
    void setUpdatesActive(bool active);
    bool updatesActive() const { return m_updatesActive; }

    // The input bar, as its buttons do it.
    void inputClick(int input);
    QPushButton *inputButton(int input) const { return m_inputs[size_t(input - 1)]; }

    // Labels.
    void renameInput(int n);
    void renameAudio(int n);
    void renameSlot(int slot); // 1 "Frame", 2..9 "Logo 1".."Logo 8"
    void applyLabels();
    void setCustomisation(const DunaCustomisation &labels);
    bool openCustomisation(const QString &path);
    bool saveCustomisation(const QString &path);
    QString CustomisationFile() const { return m_customisationFile; }

    // The layout of a model code (kept as it is for a code the table does not know).
    void visible_or_not_visible(quint32 dev);
    // The one-second timer's work, callable from tests.
    void timerTick();
    bool timerRunning() const { return m_timer.isActive(); }
    QString connectionText() const;
    QString statusText(const QString &name) const;

    QList<QMenu *> menus() const;
    QMenuBar *menuBar() const { return m_menuBar; }
    QTabWidget *tabs() const { return m_tabs; }
    // The "Logo & Frame" page (shown for the models with logos) and the image store notice.
    DunaLogoPage *logoPage() const { return m_logo; }
    QWidget *logoPageWidget() const { return m_logoPage; }
    Tduna_Form_wait_storing_settings *storingNotice() const { return m_storingNotice; }
    QAction *action(const QString &name) const;
    // The stand-by menu and its windows (Duna-Bex), and the HD15 pin window.
    DunaStandby::Functions &standby() const { return *m_standby; }
    TForm_HD15_PIN_ASSIGNEMENT *hd15Window() const { return m_hd15; }
    // The most recently used *.kvd files, newest first.
    QStringList recentFiles() const;

    // What the main window does for "Exit" and the HD15 pin window.
    std::function<void()> onExit;

    // DunaPanelContext
    TMultiDuna &multi() override { return m_multi; }
    void bind(Duna::Register reg, std::function<void()> view) override;
    void markSame(QWidget *widget, std::initializer_list<Duna::Register> regs,
                  int channel = 0) override;
    void markSameLogo(QWidget *widget, int channel, int slot) override;
    const DunaChannelCache &channels() const override { return m_cache; }
    const DunaCustomisation &labels() const override { return m_labels; }
    void onLabelsChanged(std::function<void()> view) override;
    std::optional<DunaModels::Layout> layout() const override { return m_layout; }
    void onLayoutChanged(std::function<void()> view) override;

private:
    void wireAggregator();
    void registerReported(Duna::Register reg);
    void startTimer();
    void scheduleMarks();

    QWidget *buildTop();
    QWidget *buildInputBar();
    QWidget *buildStatusPage();
    void buildMenus();
    void drawInputBar();
    void drawInputHints();
    void drawStatus();
    void showConnection();
    void applyLayout();
    void askLabel(const QString &title, int key);
    void menuOpen();
    void menuSave();
    void menuSaveAs();

    TForm_Configuration &m_config;
    QString m_folder;
    TMultiDuna m_multi;
    DunaChannelCache m_cache;
    RegisterViews<Duna::Count> m_views;
    SameMarks m_marks;
    bool m_marksScheduled = false;
    std::vector<std::function<void()>> m_labelViews;
    std::vector<std::function<void()>> m_layoutViews;
    DunaCustomisation m_labels;
    QString m_customisationFile;
    // "duna_USR.ini" is written back at the end only when start-up read it, or found none.
    WriteBack m_userFileWriteBack;
    QString m_lastChosenFile; // the file last chosen in the open dialog
    std::optional<DunaModels::Layout> m_layout;
    quint32 m_layoutDev = 0; // the code whose layout is shown
    QTimer m_timer;
    bool m_updatesActive = false;
    bool m_blinkPhase = false;
    std::unique_ptr<DunaSettingPages> m_pages; // its views run from m_views: kept for the run
    DunaEffectsPage *m_effects = nullptr;      // likewise (a child of the panel)
    std::unique_ptr<DunaStandby::Functions> m_standby; // likewise
    TForm_HD15_PIN_ASSIGNEMENT *m_hd15 = nullptr;
    DunaLogoPage *m_logo = nullptr;            // likewise
    QWidget *m_logoPage = nullptr;
    QWidget *m_shownPage = nullptr; // the tab shown last, to know when the logo page is left
    Tduna_Form_wait_storing_settings *m_storingNotice = nullptr;

    DeviceSelection *m_selection = nullptr;
    QTabWidget *m_tabs = nullptr;
    std::unique_ptr<TabPages> m_tabPages; // the pages the devices' model offers or not
    QMenuBar *m_menuBar = nullptr;
    ConnectionLabel *m_connection = nullptr;
    QLabel *m_logoStatus = nullptr;
    QFrame *m_inputFrame = nullptr;
    std::array<QPushButton *, InputCount> m_inputs{};
    QPushButton *m_freeze = nullptr;
    QPushButton *m_black = nullptr;
    QWidget *m_voiceOver = nullptr;
    std::array<QLabel *, 16> m_status{};
    QMenu *m_filesMenu = nullptr;
    RecentFiles *m_recent = nullptr;
    QMenu *m_controlsMenu = nullptr;
    QMenu *m_customizeMenu = nullptr;
    QMenu *m_hd15Menu = nullptr;
    QAction *m_lanStatus = nullptr;
    QAction *m_lanSeparator = nullptr;
    QAction *m_autoFrame = nullptr;
    std::array<QAction *, 8> m_inputMenuItems{};
    std::array<QAction *, 8> m_audioMenuItems{};
};
