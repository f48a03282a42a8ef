#pragma once

#include "show/TPlaylist.h"
#include "show/play/OscPlayServer.h"
#include "show/play/PlayCommands.h"
#include "show/play/RemotePlayServer.h"
#include "show/play/SequencePlayer.h"
#include "show/play/SequenceRunner.h"
#include "show/play/WebRemoteServer.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class PlayPanelList;
class PlayPanelStateRow;
class PlayPanelTimeline;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QSlider;
class QTabWidget;
class QToolButton;
class ShowParams;
class TForm_Configuration;

// The "Play" page: runs the show from a playlist. It owns the sequence runner, which does the
// timing against the devices, and the remote play server, and wires both to its controls: the
// player group, the playlist, the per-slot state rows and the timeline of the loaded sequence.
class TForm_play : public QWidget, public SequencePlayer
{
    Q_OBJECT
public:
    static constexpr int SlotCount = SequenceRunner::SlotCount;

    // `saveParams` saves the show parameter file after the remote settings change;
    // `configuration` (may be null in tests that need no device) owns the slots' drivers.
    TForm_play(ShowParams &params, std::function<void()> saveParams,
               TForm_Configuration *configuration, QWidget *parent = nullptr);
    // The sequence's timeline; its double click shows an effect in the effect editor.
    PlayPanelTimeline *timeline() const { return m_timeline; }
    ~TForm_play() override;

    // Names the inputs in the state rows; by default "Input n" (a Duna input 0 is "Black").
    std::function<QString(int slot, int input)> InputName;

    // Start of the program: remote settings, then the playlist remembered in the show
    // parameters.
    void Setup();
    // The page became active: take the drivers' events over and show every slot.
    void AttachDevices();
    void DetachDevices();
    // Stops and forgets the loaded sequence.
    void Unload();
    // The configuration page's "stop the play panel": the same as Unload.
    void stopAndReset() { Unload(); }
    bool keepPlaying() const { return m_runner->keepPlaying(); }
    void RefreshRow(int n);
    void RefreshAllRows();
    bool isPlaying() const override { return m_runner->playing(); }
    void renameSelector(int n, const QString &name);

    SequenceRunner &runner() { return *m_runner; }
    RemotePlayServer &server() { return *m_server; }
    OscPlayServer &oscServer() { return *m_osc; }
    WebRemoteServer &webServer() { return *m_web; }
    PlayCommands &commands() { return m_commands; }
    TPlaylist &playlist() { return m_playlist; }
    // After the playlist was changed from outside.
    void refreshPlayList();
    void sequenceSaved(const TSequence &saved) override;

    // The panel's menus, for the main window to merge; also shown in the panel's own bar.
    QList<QMenu *> menus() const;
    QMenuBar *menuBar() const { return m_menuBar; }

    // --- commands, as the buttons, keys and menu items run them ----------------------------
    void BPlaySeqClick();
    void AddSequence();
    void RemoveSequence();
    // A double click on entry `row`.
    void PlayListDblClick(int row);
    // Enter on entry `row`.
    void PlayListEnter(int row);
    void MoveEntry(int from, int to);
    void LoadPlayList();
    // Menu "Save PlayList": to the current file, or as "Save Playlist As" without one.
    void SavePlayList();
    // The "Save PlayList" button and menu "Save Playlist As".
    void SavePlayListAs();
    void SetRemoteEnabled(bool enabled);
    void SetOscEnabled(bool enabled);
    void SetWebEnabled(bool enabled);
    void RemoteConfiguration();

private:
    void buildUi();
    void buildMenus();
    void wireRunner();
    void wireServer();
    void showLoaded();
    void showPlayState();
    void showTime(int time);
    void updateHoldings();
    void updateRemoteMenu();
    WebRemoteState webState() const;
    void error(const QString &text);
    QString inputName(int slot, int input) const;
    QString slotName(int slot) const;
    QString playlistFolder() const;

    ShowParams &m_params;
    std::function<void()> m_saveParams;
    TForm_Configuration *m_configuration;
    TPlaylist m_playlist;
    std::unique_ptr<SequenceRunner> m_runner;
    // What the remotes ask of the page, whichever way a request arrives.
    PlayCommands m_commands;
    std::unique_ptr<RemotePlayServer> m_server;
    std::unique_ptr<OscPlayServer> m_osc;
    std::unique_ptr<WebRemoteServer> m_web;
    bool m_notifiedPlaying = false;
    bool m_forcePlayNotify = false;
    bool m_showingTime = false;

    QMenuBar *m_menuBar = nullptr;
    QMenu *m_filesMenu = nullptr;
    QMenu *m_remoteMenu = nullptr;
    QAction *m_remoteEnabled = nullptr;
    QAction *m_remoteDisabled = nullptr;
    QAction *m_oscEnabled = nullptr;
    QAction *m_webEnabled = nullptr;

    QLineEdit *m_ePlaySeq = nullptr;
    QLineEdit *m_ePlayDur = nullptr;
    QPushButton *m_bPlaySeq = nullptr;
    QSlider *m_tbPlaySeq = nullptr;
    QCheckBox *m_cbAutoLoad = nullptr;
    QCheckBox *m_cbAutoPlay = nullptr;
    QCheckBox *m_cbRepeat = nullptr;
    QCheckBox *m_cbKeepPlaying = nullptr;
    QLabel *m_lHeld = nullptr;
    QPushButton *m_bRelease = nullptr;
    std::array<std::pair<bool, bool>, SlotCount + 1> m_rowPresence{}; // active, lost: last shown
    QPushButton *m_bStopAll = nullptr;
    PlayPanelList *m_list = nullptr;
    QTabWidget *m_pages = nullptr;
    std::array<std::unique_ptr<PlayPanelStateRow>, SlotCount + 1> m_rows;
    std::array<QToolButton *, SlotCount + 1> m_seqStop{};
    PlayPanelTimeline *m_timeline = nullptr;
    QScrollBar *m_timelineBar = nullptr;
};
