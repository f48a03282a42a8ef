/*
 * The show page: it owns the playlist, a SequenceRunner that plays the loaded entry on the slots
 * the configuration provides, and TCP, OSC and web remote servers that all act through one
 * PlayCommands object. The constructor makes the runner and servers, builds widgets and menus, and
 * only then installs the callbacks, so runner events reach widgets that already exist. Runner
 * events come back through showLoaded, showPlayState, showTime and RefreshRow, which update the
 * player group, the state rows and the timeline and notify the remotes; list, button and menu
 * actions go the other way into the runner or the playlist. Starting a show from a file polls on a
 * timer until the devices are ready or a wait runs out.
 */
#include "panels/show/TForm_play.h"

#include "panels/config/TForm_Configuration.h"
#include "panels/show/PlayPanelList.h"
#include "panels/show/PlayPanelStateRow.h"
#include "panels/show/PlayPanelTimeline.h"
#include "panels/show/TRemoteSettingsDlg.h"
#include "show/ShowParams.h"
#include "show/TSequence.h"
#include "ui/Prompts.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// File dialog filters; the playlist dialogs also get "hpl" as the default suffix.
const QString SequenceFilter = QStringLiteral("Sequence files (*.seq)");
const QString PlayListFilter = QStringLiteral("PlayList files (*.hpl)");
} // namespace

TForm_play::TForm_play(ShowParams &params, std::function<void()> saveParams,
                       TForm_Configuration *configuration, QWidget *parent)
    : QWidget(parent), m_params(params), m_saveParams(std::move(saveParams)),
      m_configuration(configuration), m_playlist(&params)
{
    setObjectName(QStringLiteral("Form_play"));
    setWindowTitle(QStringLiteral("Play"));

    // Without a configuration the slot accessors stay empty.
    SequenceRunner::Slots slots;
    if (m_configuration) {
        TForm_Configuration *c = m_configuration;
        slots.rivo = [c](int n) { return c->RivoDevice(n); };
        slots.duna = [c](int n) { return c->DunaDevice(n); };
        slots.deviceType = [c](int n) { return c->DeviceType(n); };
        slots.isActive = [c](int n) { return c->IsDeviceActive(n); };
    }
    m_runner = std::make_unique<SequenceRunner>(slots, &m_playlist);
    // The three servers share m_commands, whose callbacks wireServer fills in after the UI exists,
    // and get the params and save callback so their settings can be stored.
    m_server = std::make_unique<RemotePlayServer>(m_params, m_commands, m_saveParams);
    m_osc = std::make_unique<OscPlayServer>(m_params, m_commands, m_saveParams);
    m_web = std::make_unique<WebRemoteServer>(m_params, m_commands, m_saveParams);
    m_playlist.OnError = [this](const QString &text) { error(text); };

    // buildUi must run before buildMenus, which adds the menu bar to the layout buildUi creates,
    // and before the wire and show calls, which use its widgets.
    buildUi();
    buildMenus();
    wireRunner();
    wireServer();
    showLoaded();
    RefreshAllRows();
}

TForm_play::~TForm_play()
{
    // The runner and the server outlive nothing of the page: keep them from calling back into
    // widgets that are going away.
    m_runner->OnPlayStateChanged = nullptr;
    m_runner->OnTimeChanged = nullptr;
    m_runner->OnLoaded = nullptr;
    m_runner->OnReset = nullptr;
    m_runner->OnSlotChanged = nullptr;
    m_runner->OnWarning = nullptr;
    m_runner->OnTakeReported = nullptr;
    // The callbacks are cleared before the devices are detached, so nothing detaching triggers
    // reaches the page.
    m_runner->detachDevices();
    m_server->OnError = nullptr;
    m_osc->OnError = nullptr;
    m_web->OnError = nullptr;
    m_web->State = nullptr;
    m_playlist.OnError = nullptr;
}

// --- building --------------------------------------------------------------------------------

void TForm_play::buildUi()
{
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    root->addLayout(top);

    // Sequence Player
    auto *player = new QGroupBox(QStringLiteral("Sequence Player"), this);
    auto *pl = new QGridLayout(player);
    m_ePlaySeq = new QLineEdit(player);
    m_ePlaySeq->setObjectName(QStringLiteral("EPlaySeq"));
    m_ePlaySeq->setReadOnly(true);
    m_ePlayDur = new QLineEdit(player);
    m_ePlayDur->setObjectName(QStringLiteral("EPlayDur"));
    m_ePlayDur->setReadOnly(true);
    m_ePlayDur->setMaximumWidth(80);
    pl->addWidget(new QLabel(QStringLiteral("Sequence  Loaded :"), player), 0, 0);
    pl->addWidget(m_ePlaySeq, 0, 1, 1, 3);
    pl->addWidget(new QLabel(QStringLiteral("Duration :"), player), 1, 0);
    pl->addWidget(m_ePlayDur, 1, 1);
    m_bPlaySeq = new QPushButton(QStringLiteral("Play"), player);
    m_bPlaySeq->setObjectName(QStringLiteral("BPlaySeq"));
    pl->addWidget(m_bPlaySeq, 2, 0);
    m_tbPlaySeq = new QSlider(Qt::Horizontal, player);
    m_tbPlaySeq->setObjectName(QStringLiteral("TBPlaySeq"));
    m_tbPlaySeq->setTickInterval(10);
    m_tbPlaySeq->setTickPosition(QSlider::TicksBelow);
    pl->addWidget(m_tbPlaySeq, 2, 1, 1, 3);

    auto *options = new QGroupBox(QStringLiteral("Options"), player);
    auto *ol = new QHBoxLayout(options);
    m_cbAutoLoad = new QCheckBox(QStringLiteral("Auto load"), options);
    m_cbAutoLoad->setObjectName(QStringLiteral("CBPlayAutoLoad"));
    m_cbAutoPlay = new QCheckBox(QStringLiteral("Auto Play"), options);
    m_cbAutoPlay->setObjectName(QStringLiteral("CBPlayAutoPlay"));
    // Auto Play only becomes usable while Auto load is on; the Auto load handler enables it.
    m_cbAutoPlay->setEnabled(false);
    m_cbRepeat = new QCheckBox(QStringLiteral("Repeat"), options);
    m_cbRepeat->setObjectName(QStringLiteral("CBPlayRepeat"));
    ol->addWidget(m_cbAutoLoad);
    ol->addWidget(m_cbAutoPlay);
    ol->addWidget(m_cbRepeat);
    m_cbKeepPlaying = new QCheckBox(QStringLiteral("Keep playing when a device drops"), options);
    m_cbKeepPlaying->setObjectName(QStringLiteral("CBPlayKeepPlaying"));
    ol->addWidget(m_cbKeepPlaying);
    pl->addWidget(options, 3, 0, 1, 3);
    m_bStopAll = new QPushButton(QStringLiteral("Stop All Holdings"), player);
    m_bStopAll->setObjectName(QStringLiteral("BStopAll_H"));
    // Hidden until some slot holds; updateHoldings shows it.
    m_bStopAll->setVisible(false);
    pl->addWidget(m_bStopAll, 3, 3);
    // Where the remotes listen, so the operator sees what the show network can reach.
    m_remotes = new QLabel(player);
    m_remotes->setObjectName(QStringLiteral("LRemotes"));
    m_remotes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pl->addWidget(m_remotes, 4, 0, 1, 4);
    // With devices not kept out of the way, the slot whose confirmation is late holds the show
    // at its end (or a stop): say which, and let the operator go on without it.
    m_lHeld = new QLabel(player);
    m_lHeld->setObjectName(QStringLiteral("LPlayHeld"));
    m_lHeld->setVisible(false);
    QPalette heldPalette = m_lHeld->palette();
    heldPalette.setColor(QPalette::WindowText, Qt::red);
    m_lHeld->setPalette(heldPalette);
    m_bRelease = new QPushButton(QStringLiteral("Release"), player);
    m_bRelease->setObjectName(QStringLiteral("BPlayRelease"));
    m_bRelease->setVisible(false);
    pl->addWidget(m_lHeld, 5, 0, 1, 3);
    pl->addWidget(m_bRelease, 5, 3);
    pl->setRowStretch(6, 1);
    // The player group and the playlist share the top row 3 to 2.
    top->addWidget(player, 3);

    // PlayList
    auto *listBox = new QGroupBox(QStringLiteral("PlayList"), this);
    auto *ll = new QGridLayout(listBox);
    m_list = new PlayPanelList(listBox);
    ll->addWidget(m_list, 0, 0, 1, 2);
    auto *bAdd = new QPushButton(QStringLiteral("Add Sequence"), listBox);
    bAdd->setObjectName(QStringLiteral("BAddSeq"));
    auto *bRemove = new QPushButton(QStringLiteral("Remove Sequence"), listBox);
    bRemove->setObjectName(QStringLiteral("BRemoveSeq"));
    auto *bLoad = new QPushButton(QStringLiteral("Load PlayList"), listBox);
    bLoad->setObjectName(QStringLiteral("BLoadPlayList"));
    auto *bSave = new QPushButton(QStringLiteral("Save PlayList"), listBox);
    bSave->setObjectName(QStringLiteral("BSavePlayList"));
    ll->addWidget(bAdd, 1, 0);
    ll->addWidget(bRemove, 1, 1);
    ll->addWidget(bLoad, 2, 0);
    ll->addWidget(bSave, 2, 1);
    top->addWidget(listBox, 2);

    // Rivo State / Sequence State
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    auto *stateScroll = new QScrollArea(m_pages);
    auto *state = new QWidget(stateScroll);
    auto *grid = new QGridLayout(state);
    grid->setVerticalSpacing(2);
    const char *const headers[] = {"Name",        "Main", "Freeze Main", "Prev",
                                   "Freeze Prev", "Take", "Effect",      "Stop Holding"};
    for (int c = 0; c < 8; ++c)
        grid->addWidget(new QLabel(QLatin1String(headers[c]), state), 0, c);
    // Slot n sits in grid row n under the header row 0, and m_rows is indexed by slot number, so
    // its index 0 stays empty.
    for (int n = 1; n <= SlotCount; ++n) {
        auto row = std::make_unique<PlayPanelStateRow>(n, state, grid, n);
        // Runs before m_rows[n] is stored, so slotName falls back to the configuration's device
        // name or "Device n".
        row->setName(slotName(n));
        row->OnFreezeMain = [this, n](bool down) { m_runner->freezeMain(n, down); };
        row->OnFreezePreview = [this, n](bool down) { m_runner->freezePreview(n, down); };
        row->OnStop = [this, n] { m_runner->stopHolding(n); };
        m_rows[size_t(n)] = std::move(row);
    }
    grid->setRowStretch(SlotCount + 1, 1);
    stateScroll->setWidget(state);
    stateScroll->setWidgetResizable(true);
    m_pages->addTab(stateScroll, QStringLiteral("Rivo State"));

    auto *seqPage = new QWidget(m_pages);
    auto *sl = new QHBoxLayout(seqPage);
    auto *timelineBox = new QVBoxLayout;
    timelineBox->setSpacing(0);
    m_timeline = new PlayPanelTimeline(seqPage);
    m_timeline->SlotName = [this](int n) { return slotName(n); };
    // The timeline keeps its natural height; the stretch below takes any spare room.
    m_timeline->setFixedHeight(m_timeline->sizeHint().height());
    m_timelineBar = new QScrollBar(Qt::Horizontal, seqPage);
    m_timelineBar->setObjectName(QStringLiteral("SeqPlayScroll"));
    timelineBox->addWidget(m_timeline);
    timelineBox->addWidget(m_timelineBar);
    timelineBox->addStretch(1);
    sl->addLayout(timelineBox, 1);
    // The blocker keeps the scrollbar's valueChanged from calling setFirstColumn back while the
    // bar is set from the view.
    m_timeline->OnScroll = [this] {
        const QSignalBlocker block(m_timelineBar);
        m_timelineBar->setRange(0, m_timeline->lastFirstColumn());
        m_timelineBar->setPageStep(m_timeline->visibleColumns());
        m_timelineBar->setValue(m_timeline->firstColumn());
    };
    connect(m_timelineBar, &QScrollBar::valueChanged, m_timeline,
            &PlayPanelTimeline::setFirstColumn);
    auto *stops = new QVBoxLayout;
    stops->setSpacing(0);
    // One row height of space first, so stop button n lines up with slot n's timeline row.
    stops->addSpacing(PlayPanelTimeline::RowHeight);
    for (int n = 1; n <= SlotCount; ++n) {
        auto *b = new QToolButton(seqPage);
        b->setObjectName(QStringLiteral("SBStop_H_Seq%1").arg(n));
        b->setText(QStringLiteral("Stop"));
        b->setFixedHeight(PlayPanelTimeline::RowHeight);
        b->setEnabled(false);
        connect(b, &QToolButton::clicked, this, [this, n] { m_runner->stopHolding(n); });
        stops->addWidget(b);
        // Indexed by slot like m_rows; RefreshRow enables the button while that slot holds.
        m_seqStop[size_t(n)] = b;
    }
    stops->addStretch(1);
    sl->addLayout(stops);
    m_pages->addTab(seqPage, QStringLiteral("Sequence State"));
    root->addWidget(m_pages, 1);

    connect(m_bPlaySeq, &QPushButton::clicked, this, &TForm_play::BPlaySeqClick);
    // m_showingTime is set while showTime moves the slider, so the runner's own time is not sent
    // back to it; only operator moves seek.
    connect(m_tbPlaySeq, &QSlider::valueChanged, this, [this](int value) {
        if (!m_showingTime)
            m_runner->setTime(value);
    });
    // The web remote shows the options too.
    connect(m_cbAutoLoad, &QCheckBox::toggled, this, [this](bool on) {
        m_runner->setAutoLoad(on);
        m_cbAutoPlay->setEnabled(on);
        m_web->notifyChanged();
    });
    connect(m_cbAutoPlay, &QCheckBox::toggled, this, [this](bool on) {
        m_runner->setAutoPlay(on);
        m_web->notifyChanged();
    });
    connect(m_cbRepeat, &QCheckBox::toggled, this, [this](bool on) {
        m_runner->setRepeat(on);
        m_web->notifyChanged();
    });
    connect(m_cbKeepPlaying, &QCheckBox::toggled, this, [this](bool on) {
        m_runner->setKeepPlaying(on);
        // The choice is stored as "1" or "0" and saved at once.
        m_params.SetShowParam(QLatin1String(ShowParams::KeepPlayingKey),
                              on ? QStringLiteral("1") : QStringLiteral("0"));
        if (m_saveParams)
            m_saveParams();
        // The held label depends on keep-playing, so it is redrawn.
        showPlayState();
    });
    connect(m_bRelease, &QPushButton::clicked, this,
            [this] { m_runner->release(m_runner->heldBy()); });
    connect(m_bStopAll, &QPushButton::clicked, this, [this] { m_runner->stopAllHoldings(); });
    connect(bAdd, &QPushButton::clicked, this, &TForm_play::AddSequence);
    connect(bRemove, &QPushButton::clicked, this, &TForm_play::RemoveSequence);
    connect(bLoad, &QPushButton::clicked, this, &TForm_play::LoadPlayList);
    connect(bSave, &QPushButton::clicked, this, &TForm_play::SavePlayListAs);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { PlayListDblClick(m_list->row(item)); });
    m_list->OnEnter = [this](int row) { PlayListEnter(row); };
    // Del removes the current row, whichever row the list reports.
    m_list->OnDelete = [this](int) { RemoveSequence(); };
    m_list->OnMove = [this](int from, int to) { MoveEntry(from, to); };
}

void TForm_play::buildMenus()
{
    m_menuBar = new QMenuBar(this);
    m_filesMenu = m_menuBar->addMenu(QStringLiteral("Files"));
    m_filesMenu->setObjectName(QStringLiteral("Files"));
    m_filesMenu->addAction(QStringLiteral("Load PlayList"), this, &TForm_play::LoadPlayList);
    m_filesMenu->addAction(QStringLiteral("Save PlayList"), this, &TForm_play::SavePlayList);
    m_filesMenu->addAction(QStringLiteral("Save Playlist As"), this, &TForm_play::SavePlayListAs);
    m_filesMenu->addSeparator();
    m_filesMenu->addAction(QStringLiteral("Exit"), this, [this] { window()->close(); });

    m_remoteMenu = m_menuBar->addMenu(QStringLiteral("Remote"));
    m_remoteMenu->setObjectName(QStringLiteral("Remote"));
    auto *group = new QActionGroup(m_remoteMenu);
    group->setExclusive(true);
    m_remoteEnabled = m_remoteMenu->addAction(QStringLiteral("Enabled"));
    m_remoteDisabled = m_remoteMenu->addAction(QStringLiteral("Disabled"));
    for (QAction *a : {m_remoteEnabled, m_remoteDisabled}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    // Disabled is checked at first; updateRemoteMenu sets the real state once Setup applies the
    // stored settings.
    m_remoteDisabled->setChecked(true);
    connect(m_remoteEnabled, &QAction::triggered, this, [this] { SetRemoteEnabled(true); });
    connect(m_remoteDisabled, &QAction::triggered, this, [this] { SetRemoteEnabled(false); });
    m_remoteMenu->addSeparator();
    m_oscEnabled = m_remoteMenu->addAction(QStringLiteral("OSC Enabled"));
    m_oscEnabled->setObjectName(QStringLiteral("OscEnabled"));
    m_oscEnabled->setCheckable(true);
    // OSC and web follow toggled, so updateRemoteMenu blocks their signals while it sets the
    // checks.
    connect(m_oscEnabled, &QAction::toggled, this, &TForm_play::SetOscEnabled);
    m_webEnabled = m_remoteMenu->addAction(QStringLiteral("Web Remote Enabled"));
    m_webEnabled->setObjectName(QStringLiteral("WebEnabled"));
    m_webEnabled->setCheckable(true);
    connect(m_webEnabled, &QAction::toggled, this, &TForm_play::SetWebEnabled);
    m_remoteMenu->addSeparator();
    m_remoteMenu->addAction(QStringLiteral("Configuration"), this,
                            &TForm_play::RemoteConfiguration);
    layout()->setMenuBar(m_menuBar);
}

QList<QMenu *> TForm_play::menus() const
{
    return {m_filesMenu, m_remoteMenu};
}

// --- runner and server -----------------------------------------------------------------------

void TForm_play::wireRunner()
{
    SequenceRunner &r = *m_runner;
    r.OnPlayStateChanged = [this] { showPlayState(); };
    r.OnTimeChanged = [this](int time) { showTime(time); };
    // After a reset the next showPlayState notifies the remotes even if playing did not change.
    r.OnReset = [this] {
        m_forcePlayNotify = true;
        showLoaded();
    };
    r.OnLoaded = [this](int position) {
        if (m_runner->sequence()) {
            // Remotes count entries from 1, so position 0 is announced as 1.
            m_server->notifyLoad(position + 1);
            m_osc->notifyLoad(position + 1);
        } else {
            m_forcePlayNotify = true;
        }
        showLoaded();
    };
    r.OnSlotChanged = [this](int slot) { RefreshRow(slot); };
    r.OnWarning = [this](const QString &text) { Prompts::instance().information(this, text); };
}

void TForm_play::wireServer()
{
    PlayCommands &s = m_commands;
    s.IsPlaying = [this] { return m_runner->playing(); };
    // No sequence gives no entry; otherwise the 1-based position.
    s.LoadedEntry = [this]() -> std::optional<int> {
        if (!m_runner->sequence())
            return std::nullopt;
        return m_runner->loadedPosition() + 1;
    };
    s.EntryCount = [this] { return m_playlist.Count(); };
    s.OnPlay = [this] { m_runner->play(false); };
    // The remote stop goes through the same play call as play.
    s.OnStop = [this] { m_runner->play(false); };
    // Remote entry numbers start at 1: entry 1 is list row 0.
    s.OnSelectEntry = [this](int entry) { m_list->setCurrentRow(entry - 1); };
    s.OnLoadEntry = [this](int entry) { m_runner->loadEntry(entry - 1); };
    m_server->OnError = [this](const QString &message) { error(message); };
    m_osc->OnError = [this](const QString &message) {
        error(QStringLiteral("OSC remote: ") + message);
    };
    m_web->OnError = [this](const QString &message) { error(message); };
    m_web->State = [this] { return webState(); };
}

// --- what the player group shows -------------------------------------------------------------

void TForm_play::showLoaded()
{
    const TSequence *seq = m_runner->sequence();
    if (seq) {
        m_ePlaySeq->setText(seq->Name());
        // Duration is shown in seconds, e.g. "30s".
        m_ePlayDur->setText(QString::number(seq->Duration()) + u's');
        const QSignalBlocker block(m_tbPlaySeq);
        // The slider counts tenths of a second: 30 s gives a maximum of 300. Blocked so a value
        // clamped by the new maximum is not sent to the runner as a seek.
        m_tbPlaySeq->setMaximum(qMax(0, seq->Duration() * 10));
    } else {
        m_ePlaySeq->setText(QStringLiteral("No Sequence Loaded"));
        m_ePlayDur->setText(QStringLiteral("NA"));
    }
    if (m_timeline) {
        m_timeline->setSequence(seq);
        m_timeline->setTime(m_runner->time());
    }
    // -1 when nothing is loaded, so no entry is marked.
    m_list->setLoaded(seq ? m_runner->loadedPosition() : -1);
    showPlayState();
}

void TForm_play::showPlayState()
{
    const bool playing = m_runner->playing();
    m_bPlaySeq->setText(playing ? QStringLiteral("Stop") : QStringLiteral("Play"));
    m_bPlaySeq->setEnabled(m_runner->playEnabled());
    m_tbPlaySeq->setEnabled(m_runner->sequence() && !playing);
    // A held show is only reported while keep-playing is off; 0 means no slot holds it.
    const int held = m_runner->keepPlaying() ? 0 : m_runner->heldBy();
    m_lHeld->setVisible(held != 0);
    m_bRelease->setVisible(held != 0);
    if (held != 0) {
        m_lHeld->setText(
            QStringLiteral("%1 holds the show: its confirmation has not come").arg(slotName(held)));
    }
    // TCP and OSC hear play state only when it changes or a reset or empty load asked for it; the
    // web remote is told every time.
    if (playing != m_notifiedPlaying || m_forcePlayNotify) {
        m_notifiedPlaying = playing;
        m_forcePlayNotify = false;
        m_server->notifyPlay(playing);
        m_osc->notifyPlay(playing);
    }
    m_web->notifyChanged();
}

void TForm_play::showTime(int time)
{
    {
        // A flag rather than a signal blocker, so other listeners still see the slider move.
        m_showingTime = true;
        m_tbPlaySeq->setValue(time);
        m_showingTime = false;
    }
    if (!m_timeline)
        return;
    m_timeline->setTime(time);
    // Keeps the time column in view as it moves.
    m_timeline->followTime();
}

void TForm_play::BPlaySeqClick()
{
    m_runner->play(true);
}

// --- devices and rows ------------------------------------------------------------------------

void TForm_play::AttachDevices()
{
    // m_configuration is used without a check here, so it must be set before devices are attached.
    m_runner->attachDevices();
    // The runner starts from what the devices hold now, as if they had just reported it.
    for (int slot = 1; slot <= SequenceRunner::SlotCount; ++slot) {
        // Duna slots replay their Duna registers; any other type is handled as a Rivo.
        if (m_configuration->DeviceType(slot) == TForm_Configuration::Duna) {
            for (Duna::Register r :
                 {Duna::ICHM, Duna::ICHP, Duna::EFFOUT, Duna::TAKE, Duna::IFRZ, Duna::TITA})
                m_runner->dunaChanged(slot, r);
        } else {
            for (Rivo::Register r : {Rivo::ICHM, Rivo::ICHP, Rivo::EFFECT, Rivo::TAKE, Rivo::IFRZM,
                                     Rivo::IFRZP, Rivo::EFFDUR})
                m_runner->rivoChanged(slot, r);
        }
    }
    RefreshAllRows();
}

void TForm_play::DetachDevices()
{
    m_runner->detachDevices();
}

void TForm_play::Unload()
{
    m_runner->Unload();
    showLoaded();
}

void TForm_play::RefreshAllRows()
{
    for (int n = 1; n <= SlotCount; ++n)
        RefreshRow(n);
}

QString TForm_play::inputName(int slot, int input) const
{
    // A set InputName callback names every input; otherwise device type 1 names input 0 "Black"
    // and every other input is "Input n", e.g. "Input 3".
    if (InputName)
        return InputName(slot, input);
    const bool duna = m_configuration && m_configuration->DeviceType(slot) == 1;
    if (duna && input == 0)
        return QStringLiteral("Black");
    return QStringLiteral("Input %1").arg(input);
}

QString TForm_play::slotName(int slot) const
{
    // The row's name, which renameSelector may have changed, wins over the configuration's.
    if (m_rows[size_t(slot)])
        return m_rows[size_t(slot)]->name();
    return m_configuration ? m_configuration->DeviceName(slot)
                           : QStringLiteral("Device %1").arg(slot);
}

void TForm_play::RefreshRow(int n)
{
    // Slots outside 1..SlotCount, or before their row exists, are ignored.
    if (n < 1 || n > SlotCount || !m_rows[size_t(n)])
        return;
    PlayPanelStateRow::View v;
    // An inactive slot, or one without a device object, keeps the default View (inactive), while
    // holds, lost and late still come from the runner.
    if (m_configuration && m_configuration->IsDeviceActive(n)) {
        if (m_configuration->DeviceType(n) == 1) {
            if (const TDuna_d *d = m_configuration->DunaDevice(n)) {
                v.active = true;
                v.rivo = false;
                v.main = inputName(n, int(d->value(Duna::ICHM)));
                v.preview = inputName(n, int(d->value(Duna::ICHP)));
                // A Duna counts as taking while either TAKE or TITA is on.
                v.taking = d->isOn(Duna::TAKE) || d->isOn(Duna::TITA);
                v.effect = SequenceRunner::deviceEffectName(d->value(Duna::EFFOUT));
                v.freezeMain = d->isOn(Duna::IFRZ);
            }
        } else if (const TRivo_d *r = m_configuration->RivoDevice(n)) {
            v.active = true;
            v.main = inputName(n, int(r->value(Rivo::ICHM)));
            v.preview = inputName(n, int(r->value(Rivo::ICHP)));
            v.taking = r->isOn(Rivo::TAKE);
            v.effect = SequenceRunner::deviceEffectName(r->value(Rivo::EFFECT));
            v.freezeMain = r->isOn(Rivo::IFRZM);
            v.freezePreview = r->isOn(Rivo::IFRZP);
        }
    }
    v.holds = m_runner->holds(n);
    v.lost = m_runner->lost(n);
    v.late = m_runner->late(n);
    m_rows[size_t(n)]->show(v);
    // The web remote lists the devices: it hears when one leaves or comes back.
    const std::pair<bool, bool> presence{v.active, v.lost};
    if (m_rowPresence[size_t(n)] != presence) {
        m_rowPresence[size_t(n)] = presence;
        m_web->notifyChanged();
    }
    if (m_seqStop[size_t(n)])
        m_seqStop[size_t(n)]->setEnabled(v.holds);
    // Any row change may start or end a holding, so Stop All is shown again from the runner.
    updateHoldings();
}

void TForm_play::updateHoldings()
{
    m_bStopAll->setVisible(m_runner->anyHolds());
}

void TForm_play::renameSelector(int n, const QString &name)
{
    if (n < 1 || n > SlotCount || !m_rows[size_t(n)])
        return;
    m_rows[size_t(n)]->setName(name);
    // The timeline draws slot names through slotName, so it repaints to show the new one.
    if (m_timeline)
        m_timeline->update();
    m_web->notifyChanged();
}

// --- set-up and playlist ---------------------------------------------------------------------

void TForm_play::Setup()
{
    m_server->applyStoredSettings();
    m_osc->applyStoredSettings();
    m_web->applyStoredSettings();
    updateRemoteMenu();
    {
        // Blocked so loading the stored value neither stores nor saves it again; the runner is set
        // directly below instead.
        const QSignalBlocker block(m_cbKeepPlaying);
        m_cbKeepPlaying->setChecked(m_params.KeepPlayingOnDrop());
    }
    m_runner->setKeepPlaying(m_params.KeepPlayingOnDrop());
    // The runner is unloaded before the playlist drops its entries.
    m_runner->Unload();
    m_playlist.Clear();
    // An empty path makes Save PlayList ask for a file.
    m_playlist.setPath(QString());
    if (const QString remembered = m_params.CurrentPlayList(); !remembered.isEmpty())
        m_playlist.LoadPlaylist(remembered);
    refreshPlayList();
    showLoaded();
}

void TForm_play::refreshPlayList()
{
    const int loaded = m_runner->sequence() ? m_runner->loadedPosition() : -1;
    m_list->setLines(m_playlist.Lines(), loaded);
    m_web->notifyChanged();
}

void TForm_play::sequenceSaved(const TSequence &saved)
{
    // With an empty playlist nothing happens, not even an unload.
    if (m_playlist.Count() == 0)
        return;
    // A loaded copy of the saved file is unloaded before its entry is replaced.
    if (const TSequence *loaded = m_runner->sequence()) {
        if (loaded->FileName() == saved.FileName())
            Unload();
    }
    int replaced = -1;
    for (int i = 0; i < m_playlist.Count(); ++i) {
        if (m_playlist.Items(i)->FileName() != saved.FileName())
            continue;
        // Each entry with the saved file name is swapped for a fresh copy in place: with 3 entries
        // and a match at 1, the copy goes to 3, moves to 1 pushing the old entry to 2, and entry 2
        // is deleted. `replaced` ends as the last match.
        auto copy = std::make_unique<TSequence>();
        copy->Assign(saved);
        m_playlist.Add(copy.release());
        m_playlist.Move(m_playlist.Count() - 1, i);
        m_playlist.Delete(i + 1);
        replaced = i;
    }
    refreshPlayList();
    if (replaced >= 0)
        m_list->setCurrentRow(replaced);
}

void TForm_play::error(const QString &text)
{
    Prompts::instance().error(this, text);
}

QString TForm_play::playlistFolder() const
{
    return m_playlist.Path().isEmpty() ? m_params.folder() : QFileInfo(m_playlist.Path()).path();
}

void TForm_play::AddSequence()
{
    const QString file = Prompts::instance().openFileName(this, QStringLiteral("Add Sequence"),
                                                          playlistFolder(), SequenceFilter);
    if (file.isEmpty())
        return;
    auto seq = std::make_unique<TSequence>();
    seq->setFileName(file);
    // On a bad file the sequence is freed when `seq` goes out of scope.
    if (!seq->LoadFromFile()) {
        error(TSequence::InvalidFileMessage(file));
        return;
    }
    // The playlist takes the sequence from here on.
    m_playlist.Add(seq.release());
    refreshPlayList();
    m_list->setCurrentRow(m_playlist.Count() - 1);
}

void TForm_play::RemoveSequence()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_playlist.Count())
        return;
    // Removing the loaded entry unloads it first.
    if (m_runner->sequence() == m_playlist.Items(row))
        Unload();
    m_playlist.Delete(row);
    refreshPlayList();
    if (m_playlist.Count() > 0)
        m_list->setCurrentRow(qMin(row, m_playlist.Count() - 1));
}

void TForm_play::PlayListDblClick(int row)
{
    // Ignored while playing; a double click on the loaded entry unloads it, on any other loads it.
    if (m_runner->playing() || row < 0 || row >= m_playlist.Count())
        return;
    if (m_runner->sequence() == m_playlist.Items(row))
        Unload();
    else
        m_runner->loadEntry(row);
}

void TForm_play::PlayListEnter(int row)
{
    if (m_runner->playing() || row < 0 || row >= m_playlist.Count())
        return;
    // Enter loads the row if needed and then plays it.
    if (m_runner->sequence() != m_playlist.Items(row))
        m_runner->loadEntry(row);
    m_runner->play(true);
}

void TForm_play::MoveEntry(int from, int to)
{
    const int n = m_playlist.Count();
    if (from == to || from < 0 || to < 0 || from >= n || to >= n || m_runner->playing())
        return;
    // Taken before the move, because the loaded position is what the move changes.
    const bool loadedFromList = m_runner->loadedPosition() >= 0;
    m_playlist.Move(from, to);
    if (loadedFromList)
        m_runner->Load(m_runner->sequence()); // its position changed: tell the remote clients
    refreshPlayList();
    m_list->setCurrentRow(to);
}

void TForm_play::LoadPlayList()
{
    const QString file =
        Prompts::withDefaultSuffix(Prompts::instance().openFileName(
                                       this, QStringLiteral("Load PlayList"), playlistFolder(),
                                       PlayListFilter),
                                   QStringLiteral("hpl"));
    if (!file.isEmpty())
        openPlayList(file);
}

bool TForm_play::openPlayList(const QString &file)
{
    // The current sequence is unloaded before the playlist is replaced.
    Unload();
    const bool loaded = m_playlist.LoadPlaylist(file);
    refreshPlayList();
    if (m_playlist.Count() > 0)
        m_list->setCurrentRow(0);
    // The list is refreshed whether or not the load worked.
    return loaded;
}

void TForm_play::startShow(const QString &file, int entry, bool play)
{
    // A start still pending is dropped first, so a failed start leaves none.
    m_showStart.reset();
    if (!openPlayList(file)) {
        error(QStringLiteral("The playlist \"%1\" cannot be opened.").arg(file));
        return;
    }
    // Entries count from 1 up to the playlist's size.
    if (entry < 1 || entry > m_playlist.Count()) {
        error(QStringLiteral("The playlist \"%1\" has no entry %2 (it has %3).")
                  .arg(file)
                  .arg(entry)
                  .arg(m_playlist.Count()));
        return;
    }
    m_showStart = ShowStart{entry, play, {}};
    m_showStart->since.start();
    // The timer is made once and reused for later starts.
    if (!m_showStartTimer) {
        m_showStartTimer = new QTimer(this);
        m_showStartTimer->setInterval(ShowStartPoll);
        connect(m_showStartTimer, &QTimer::timeout, this, &TForm_play::continueShowStart);
    }
    m_showStartTimer->start();
    // One try at once, so devices that are already ready start without waiting for the first tick.
    continueShowStart();
}

QStringList TForm_play::devicesNotReady() const
{
    QStringList names;
    // Without a configuration no device is waited for; slots with connection type CON_NONE are
    // skipped.
    for (int slot = 1; m_configuration && slot <= SlotCount; ++slot) {
        const DeviceLink *link = m_configuration->usedDevice(slot);
        if (link && link->ConType() != CON_NONE && !link->Ready())
            names << slotName(slot);
    }
    return names;
}

void TForm_play::continueShowStart()
{
    if (!m_showStart) {
        m_showStartTimer->stop();
        return;
    }
    ShowStart &start = *m_showStart;
    const QStringList waiting = devicesNotReady();
    // Keeps waiting while a device is not ready and less than ShowStartWait milliseconds have
    // passed.
    if (!waiting.isEmpty() && start.since.elapsed() < ShowStartWait)
        return;
    m_showStartTimer->stop();
    // A device that is not there after the wait does not hold the whole show back.
    if (!waiting.isEmpty())
        qWarning("Show start: %s not ready after %d s; starting without",
                 qPrintable(waiting.join(QStringLiteral(", "))), ShowStartWait / 1000);
    // Copied before the reset that ends this start.
    const int entry = start.entry;
    const bool play = start.play;
    m_showStart.reset();
    // As a remote asks: the same rules, the same notifications to the remotes.
    if (!m_commands.load(entry) || (play && !m_commands.play(1)))
        error(QStringLiteral("The show cannot start: another page drives the devices."));
}

void TForm_play::SavePlayList()
{
    // Without a path this falls through to Save As.
    if (m_playlist.Path().isEmpty()) {
        SavePlayListAs();
        return;
    }
    QString why;
    if (!m_playlist.SavePlaylist(&why))
        error(why);
}

void TForm_play::SavePlayListAs()
{
    const QString proposed = m_playlist.Path().isEmpty() ? playlistFolder() : m_playlist.Path();
    const QString file = Prompts::instance().saveFileName(
        this, QStringLiteral("Save PlayList"), proposed, PlayListFilter, QStringLiteral("hpl"));
    if (file.isEmpty())
        return;
    // The new path is kept even if the save then fails.
    m_playlist.setPath(file);
    QString why;
    if (!m_playlist.SavePlaylist(&why))
        error(why);
}

// --- remote ----------------------------------------------------------------------------------

void TForm_play::SetRemoteEnabled(bool enabled)
{
    m_server->setEnabled(enabled);
    updateRemoteMenu();
}

void TForm_play::SetOscEnabled(bool enabled)
{
    // setEnabled is called only on a real change.
    if (enabled != m_osc->isEnabled())
        m_osc->setEnabled(enabled);
    updateRemoteMenu();
}

void TForm_play::updateRemoteMenu()
{
    (m_server->isEnabled() ? m_remoteEnabled : m_remoteDisabled)->setChecked(true);
    // Blocked so setting the checks does not call SetOscEnabled or SetWebEnabled again.
    const QSignalBlocker block(m_oscEnabled);
    m_oscEnabled->setChecked(m_osc->isEnabled());
    const QSignalBlocker blockWeb(m_webEnabled);
    m_webEnabled->setChecked(m_web->isEnabled());
    showRemotes();
}

void TForm_play::showRemotes()
{
    // A server shows "off" when disabled, "not listening" when enabled without an address,
    // otherwise its address.
    const auto where = [](const RemoteServerSettings &server, const QString &listeningOn) {
        if (!server.isEnabled())
            return QStringLiteral("off");
        return listeningOn.isEmpty() ? QStringLiteral("not listening") : listeningOn;
    };
    // The web address is built from bind address and port, and only while listening.
    const QString web = m_web->isListening()
                            ? RemoteServerSettings::hostPort(m_web->bindAddress(),
                                                             m_web->listeningPort())
                            : QString();
    m_remotes->setText(QStringLiteral("Remotes: TCP %1, OSC %2, Web %3")
                           .arg(where(*m_server, m_server->listeningOn()),
                                where(*m_osc, m_osc->listeningOn()), where(*m_web, web)));
}

void TForm_play::SetWebEnabled(bool enabled)
{
    if (enabled != m_web->isEnabled())
        m_web->setEnabled(enabled);
    updateRemoteMenu();
}

WebRemoteState TForm_play::webState() const
{
    WebRemoteState state;
    state.playing = m_runner->playing();
    state.loaded = m_commands.loaded();
    if (const TSequence *seq = m_runner->sequence()) {
        state.sequence = seq->Name();
        state.duration = seq->Duration();
    }
    // Runner time is in tenths of a second: 125 gives 12.5.
    state.elapsed = m_runner->time() / 10.0;
    for (int i = 0; i < m_playlist.Count(); ++i)
        state.playlist.append({m_playlist.Items(i)->Name(), m_playlist.Items(i)->Duration()});
    state.autoLoad = m_runner->autoLoad();
    state.autoPlay = m_runner->autoPlay();
    state.repeat = m_runner->repeat();
    // Every slot with a connection, so a device that dropped out shows as such.
    for (int slot = 1; m_configuration && slot <= SlotCount; ++slot) {
        const DeviceLink *link = m_configuration->usedDevice(slot);
        if (!link || link->ConType() == CON_NONE)
            continue;
        const bool duna = m_configuration->DeviceType(slot) == TForm_Configuration::Duna;
        state.devices.append({slot, slotName(slot),
                              duna ? QStringLiteral("Duna") : QStringLiteral("Rivo"),
                              link->Connected(), link->Ready(), m_runner->lost(slot)});
    }
    return state;
}

void TForm_play::RemoteConfiguration()
{
    TRemoteSettingsDlg dialog(this);
    dialog.setPort(m_server->port());
    dialog.setOscPort(m_osc->port());
    dialog.setWebPort(m_web->port());
    dialog.setWebBind(m_web->bindAddress());
    dialog.setTcpBind(m_server->bindAddress());
    dialog.setOscBind(m_osc->bindAddress());
    const auto webAddress = [this] {
        return m_web->token().isEmpty() ? QString() : m_web->pageAddress();
    };
    dialog.setWebAddress(webAddress());
    // A new token takes effect with OK, as the dialog's other fields do: Cancel keeps the one
    // the tablets hold.
    QString newToken;
    // The lambdas capture locals by reference; the dialog calls them only while it runs below.
    dialog.OnNewToken = [this, &newToken] {
        newToken = WebRemoteServer::makeToken();
        return m_web->pageAddress(newToken);
    };
    // The stop-only token likewise: made or removed with OK.
    const QString stopToken = m_web->stopToken();
    dialog.setWebStopAddress(stopToken.isEmpty() ? QString() : m_web->pageAddress(stopToken));
    // No value leaves the stop token alone, an empty string removes it, any other value replaces
    // it.
    std::optional<QString> newStopToken;
    dialog.OnNewStopToken = [this, &newStopToken] {
        newStopToken = WebRemoteServer::makeToken();
        return m_web->pageAddress(*newStopToken);
    };
    dialog.OnNoStopToken = [&newStopToken] { newStopToken = QString(); };
    const QStringList origins = m_web->allowedOrigins();
    dialog.setWebOrigins(origins);
    // Both the dialog result and the dialog's own Accepted must hold; otherwise nothing changes.
    if (Prompts::instance().exec(&dialog) != QDialog::Accepted || !dialog.Accepted())
        return;
    if (!newToken.isEmpty())
        m_web->renewToken(newToken);
    if (dialog.TcpBind() != m_server->bindAddress())
        m_server->setBindAddress(dialog.TcpBind());
    if (newStopToken)
        m_web->setStopToken(*newStopToken);
    // TCP and OSC ports are set every time; the web port only when it differs.
    m_server->setPort(quint16(dialog.Port()));
    if (dialog.OscBind() != m_osc->bindAddress())
        m_osc->setBindAddress(dialog.OscBind());
    m_osc->setPort(quint16(dialog.OscPort()));
    // The web clients stay connected unless their server's address changes.
    if (dialog.WebPort() != m_web->port())
        m_web->setPort(quint16(dialog.WebPort()));
    if (dialog.WebOrigins() != origins)
        m_web->setAllowedOrigins(dialog.WebOrigins());
    if (dialog.WebBind() != m_web->bindAddress())
        m_web->setBindAddress(dialog.WebBind());
    updateRemoteMenu();
}
