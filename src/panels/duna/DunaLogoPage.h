#pragma once

#include "devices/duna/DunaRegisters.h"

#include <QObject>
#include <QString>

#include <array>
#include <utility>
#include <vector>

class DunaEffectsPage;
class DunaPanelContext;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QComboBox;
class QListWidget;
class QPushButton;
class QTabBar;
class QWidget;
class RegisterSlider;
class StoringProgress;
class TDuna_d;
class Tduna_Cadre_logo;

// The "Logo & Frame" page of the Duna-range panel, for the models that store logos and a
// frame: the per-input logo assignment lists and display buttons, the logo window and luma key
// of a logo recording, the picture sliders of a frame recording, the erase of stored slots,
// and the storing progress with its learned storing rate ("duna_LOGO.ini").
//
// The devices decide the mode (LMODE): the tabs, the erase button and which controls show and
// act follow what they report, not the click. Every control writes through the context's
// aggregator and is redrawn by the views it binds there; the frame keeps this object alive for
// as long as it runs them, calls leave() when its tabs leave the page and timerTick() on each
// tick of its one-second timer.
class DunaLogoPage : public QObject
{
    Q_OBJECT
public:
    // LMODE values.
    enum Mode : quint32 { Use = 0, RecordLogo = 1, RecordFrame = 2, Erase = 4 };
    static constexpr int Inputs = Duna::Channels;
    static constexpr int Slots = 10; // LPLOGO values: 0 none, 1 the frame, 2..9 logos 1..8

    // `rateFile` is the storing rate file; `windows` is the widget the storing progress and the
    // logo mouse window belong to and are placed from (the panel).
    DunaLogoPage(DunaPanelContext &context, DunaEffectsPage &effects, const QString &rateFile,
                 QWidget *windows, QObject *parent = nullptr);
    ~DunaLogoPage() override;

    // The page; called once, the caller owns it.
    QWidget *buildPage();

    // The frame's tabs moved away from the page: the devices go back to use mode.
    void leave();
    // One tick of the panel's one-second timer: a running store advances its progress.
    void timerTick();
    // The "Mouse" button and the tab control's "Mouse" entry: the logo mouse window, when the
    // mode offers it.
    void openMouse();
    bool mouseAvailable() const;

    // The hint of input button n (1..8): the entries of its two assignment lists.
    QString inputHint(int input) const;
    // The text a slot 0..9 shows in the lists: its name, or "Empty" for a slot the devices
    // reported empty.
    QString slotText(int slot) const;

    // How many ticks a store of the logo or frame the devices report (LPIXELSIZ × LLINESIZ) is
    // expected to take, from the learned rate; a rate file that cannot be used is rewritten with
    // the default rate.
    int estimate() const;
    // The size of what the devices record (LPIXELSIZ, LLINESIZ).
    std::pair<quint32, quint32> storeSize() const;
    // The estimate the running (or last) store started with, and its ticks so far.
    int storeEstimate() const { return m_storeEstimate; }
    int storeTicks() const { return m_storeTicks; }

    StoringProgress *progress() const { return m_progress; }
    Tduna_Cadre_logo *mouseWindow() const { return m_mouse; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // An assignment list shows another entry: the input buttons' hints are due again.
    void hintsChanged();

private:
    quint32 mode() const;
    std::vector<const TDuna_d *> selectedDevices() const;
    void drawMode();
    void drawMouse();
    void drawLists();
    void drawList(int input, int slot);
    void drawDisplay(int input);
    void drawStore();
    void emptiesReported();
    void chooseAssignment(int input, int slot, int position);
    void storeClicked();
    void openStoreList();
    void closeStoreList(bool chosen);
    void storeListChosen(int row);
    void storeReported();
    void learnRate();
    void applyLayout();
    RegisterSlider *slider(const QString &caption, Duna::Register reg, int minimum, int maximum);
    QWidget *buildAssignments();

    DunaPanelContext &m_context;
    DunaEffectsPage &m_effects;
    QString m_rateFile;
    QWidget *m_windows;

    quint32 m_lastMode = Use;
    std::vector<const TDuna_d *> m_lastModeDevices; // whose mode m_lastMode is
    std::array<bool, Slots> m_empty{}; // by slot; slot 0 ("None") is never empty
    bool m_storing = false;
    int m_storeTicks = 0;
    int m_storeEstimate = 0;
    std::pair<quint32, quint32> m_estimatedSize; // the store's pixels and lines it was made for
    bool m_storeListOpen = false;
    bool m_eraseEntries = false; // the store list carries "ALL erase" and the frame on top

    QWidget *m_page = nullptr;
    QTabBar *m_tabs = nullptr;
    QAction *m_mouseAction = nullptr;
    std::array<std::array<QComboBox *, 2>, Inputs> m_lists{};
    std::array<QPushButton *, Inputs> m_display{};
    QComboBox *m_selectedList = nullptr;
    QWidget *m_assignments = nullptr;
    QWidget *m_positions = nullptr;
    QWidget *m_logoWindow = nullptr;
    QWidget *m_frameWindow = nullptr;
    QWidget *m_fades = nullptr;
    QWidget *m_autoFrame = nullptr;
    QButtonGroup *m_autoFrameButtons = nullptr;
    QPushButton *m_mouseButton = nullptr;
    QPushButton *m_store = nullptr;
    QPushButton *m_erase = nullptr;
    QListWidget *m_storeList = nullptr;
    std::array<RegisterSlider *, 2> m_positionSliders{};

    StoringProgress *m_progress = nullptr;
    Tduna_Cadre_logo *m_mouse = nullptr;
};
