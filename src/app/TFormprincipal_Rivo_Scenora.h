#pragma once

#include "show/ShowParams.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedLayout;
class QTabWidget;
class TForm_Configuration;
class TTrafficMonitor;
class TForm_play;
class TForm_Sequence;
class TLiveShowForm;
class TMultiScreenForm;
class TForm_Embedded_Softedge;
class EmbeddedSoftEdgeContext;
class TAbout_Graphic_install;
class TRivo_main;
class TDuna_main;

// The main window: a splash screen while the panels initialise one step every 125 ms, then the
// pages of the show (Configuration, Settings, Embedded, Softedge, Live Show, Sequence, Play).
class TFormprincipal_Rivo_Scenora : public QMainWindow
{
    Q_OBJECT
public:
    enum Page { Configuration, Settings, Embedded, Softedge, LiveShow, Sequence, Play, PageCount };
    static constexpr int StepInterval = 125;
    static constexpr int LastStep = 67;
    static constexpr int ProgressSteps = 64;

    // `clock` runs since the process started (for the start-up figures).
    TFormprincipal_Rivo_Scenora(const QString &showFolder, QElapsedTimer clock,
                                QWidget *parent = nullptr);
    ~TFormprincipal_Rivo_Scenora() override;

    ShowParams &showParams() { return m_params; }
    // Saves the parameter file; the first failure is reported to the operator, later ones
    // only logged, so a read-only show folder does not bury the operator in messages.
    void saveShowParams();

    // Starts the step timer; the panels are made and placed before step 0.
    void startUp();
    // A termination signal: what closing the window saves is saved, without any question,
    // and the event loop ends; the links close as the pages go.
    void shutDown();
    // One tick of the step timer: runs step StartupStep().
    void runStep();
    int StartupStep() const { return m_step; }
    bool startupFinished() const { return m_step > LastStep; }
    // What a step does besides the shell's own work (panels register theirs).
    void setStepAction(int step, std::function<void()> action);
    // The page made active at step 64 (Configuration unless chosen on the command line).
    void setInitialPage(Page page) { m_initialPage = page; }
    static std::optional<Page> pageFromName(const QString &name);

    QTabWidget *pageControl() const { return m_pageControl; }
    QTabWidget *PageControl_setting_ALL() const { return m_settingsPages; }
    QWidget *tabSheet(Page page) const { return m_sheets[size_t(page)]; }
    TForm_Configuration *configuration() const { return m_configuration; }
    TForm_play *play() const { return m_play; }
    TForm_Sequence *sequence() const { return m_sequence; }
    TAbout_Graphic_install *about() const { return m_about; }
    TRivo_main *rivoMain() const { return m_rivoMain; }
    TDuna_main *dunaMain() const { return m_dunaMain; }
    TLiveShowForm *liveShow() const { return m_liveShow; }
    TMultiScreenForm *multiScreen() const { return m_multiScreen; }
    TForm_Embedded_Softedge *embedded() const { return m_embedded; }
    QAction *Sequenceur_demarrage() const { return m_stepCaption; }
    QMenu *About() const { return m_aboutMenu; }
    // Tools ▸ "Device Traffic...": opens (or brings forward) the traffic monitor window.
    void showTrafficMonitor();
    TTrafficMonitor *trafficMonitor() const { return m_trafficMonitor; }

    // The shell's processing of a change of the main page (also run at step 65): the page
    // takes the devices it needs and the others let go of them.
    void PageChange();
    // Whether a sequence may play while `page` is shown: the page leaves the drivers to the
    // play runner.
    static bool runsShow(Page page);
    // Panels of later issues add their part of a page change here; run after the shell's.
    std::function<void()> OnPageChange;
    std::function<void()> OnSettingsPageChange;
    // Closing handlers of the panels, in the order they run.
    std::vector<std::function<void()>> closingHandlers;
    // Called once start-up is over.
    std::function<void()> onStartupFinished;

    qint64 shownAfterMs() const { return m_shownAfterMs; }

    // The program's version: major in decimal, the others with at least two digits.
    static bool GetApplicationVersion(QString &major, QString &minor, QString &release,
                                      QString &build);

protected:
    void closeEvent(QCloseEvent *event) override;
    void saveAtExit();

private:
    void buildSplash(QWidget *splash);
    void buildPanels();
    void placePanels();
    void placePage(Page page, QWidget *panel);
    void showAbout();
    void mergeMenus(const QList<QMenu *> &menus, bool merged);
    void fitToPage(Page page);
    // The Settings sub-page change: the menu of the shown family's panel joins the main menu.
    void SettingsPageChange();
    void handOverSettingsPanels(Page page);
    // The live show follows the slots only while its page is shown; it catches up when shown.
    bool liveShowShown() const;
    void rebuildLiveShow();

    ShowParams m_params;
    QString m_showFolder;
    QElapsedTimer m_clock;
    qint64 m_shownAfterMs = -1;
    bool m_saveReported = false;
    bool m_savedAtExit = false;
    int m_step = 0;
    Page m_initialPage = Configuration;
    QTimer m_startupTimer;
    std::array<std::function<void()>, LastStep + 1> m_stepActions;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_splash = nullptr;
    QProgressBar *m_progress = nullptr;
    QTabWidget *m_pageControl = nullptr;
    QTabWidget *m_settingsPages = nullptr;
    std::array<QWidget *, PageCount> m_sheets{};
    QMenu *m_aboutMenu = nullptr;
    QMenu *m_toolsMenu = nullptr;
    TTrafficMonitor *m_trafficMonitor = nullptr; // made the first time it is asked for
    QAction *m_stepCaption = nullptr;
    TForm_Configuration *m_configuration = nullptr;
    TForm_play *m_play = nullptr;
    TForm_Sequence *m_sequence = nullptr;
    TAbout_Graphic_install *m_about = nullptr; // made at its start-up step, after the drivers
    TRivo_main *m_rivoMain = nullptr;
    TDuna_main *m_dunaMain = nullptr;
    TLiveShowForm *m_liveShow = nullptr;
    bool m_liveShowStale = true; // its screens wait for a rebuild
    TMultiScreenForm *m_multiScreen = nullptr;
    std::unique_ptr<EmbeddedSoftEdgeContext> m_embeddedContext; // outlives the embedded page
    TForm_Embedded_Softedge *m_embedded = nullptr;
    // Selections of the settings panels, put aside while another page owns the drivers.
    bool m_selectionsAside = false;
    std::array<bool, 16> m_rivoSelections{};
    std::array<bool, 16> m_dunaSelections{};
    QList<QMenu *> m_currentPanelMenu;
};
