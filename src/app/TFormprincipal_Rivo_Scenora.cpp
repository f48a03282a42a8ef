#include "TFormprincipal_Rivo_Scenora.h"

#include "app/PanelSize.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/duna/TDuna_main.h"
#include "panels/live/TLiveShowForm.h"
#include "panels/monitor/TTrafficMonitor.h"
#include "panels/rivo/TAbout_Graphic_install.h"
#include "panels/rivo/TRivo_main.h"
#include "panels/sequence/TForm_Sequence.h"
#include "panels/show/PlayPanelTimeline.h"
#include "panels/show/TForm_play.h"
#include "panels/softedge/TForm_Embedded_Softedge.h"
#include "panels/softedge/TMultiScreenForm.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QCloseEvent>

#include <QDebug>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
struct PageInfo
{
    const char *sheet;
    const char *caption;
    const char *option; // --page name
};

constexpr std::array<PageInfo, TFormprincipal_Rivo_Scenora::PageCount> Pages = {{
    {"TabSheet_configuration", "Configuration", "configuration"},
    {"TabSheet_Settings", "Settings", "settings"},
    {"TabSheet_Embedded", "Embedded", nullptr},
    {"TabSheet_SE", "Softedge", "softedge"},
    {"TabSheet_LiveShow", "Live Show", "liveshow"},
    {"TabSheet_Sequence", "Sequence", "sequence"},
    {"TabSheet_Play", "Play", "play"},
}};
} // namespace

namespace {
// The embedded soft-edge page works through the mixer panel: its aggregator, its views and its
// effect keys 101..106.
class RivoEmbeddedContext final : public EmbeddedSoftEdgeContext
{
public:
    explicit RivoEmbeddedContext(TRivo_main &panel) : m_panel(panel) {}
    TMultiRivo &multi() override { return m_panel.MultiRivo1(); }
    void bind(Rivo::Register reg, std::function<void()> view) override
    {
        m_panel.bind(reg, std::move(view));
    }
    RivoEffectKeys &effectKeys() override { return m_panel.effectKeys(); }
    void effectKeyClicked(int key, bool down) override { m_panel.effectKeyClicked(key, down); }
    void chooseEffect(int key, int entry) override { m_panel.chooseEffect(key, entry); }

private:
    TRivo_main &m_panel;
};
} // namespace

TFormprincipal_Rivo_Scenora::TFormprincipal_Rivo_Scenora(const QString &showFolder,
                                                         QElapsedTimer clock, QWidget *parent)
    : QMainWindow(parent), m_params(showFolder), m_showFolder(showFolder), m_clock(clock)
{
    setObjectName(QStringLiteral("Formprincipal_Rivo_Scenora"));
    setWindowTitle(QStringLiteral("Scenora"));
    // While it is a splash screen the window is a small fixed tool window.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *central = new QWidget(this);
    m_stack = new QStackedLayout(central);
    m_stack->setStackingMode(QStackedLayout::StackOne);

    m_pageControl = new QTabWidget(central);
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
    m_pageControl->setEnabled(false);
    for (int p = 0; p < PageCount; ++p) {
        auto *sheet = new QWidget(m_pageControl);
        sheet->setObjectName(QLatin1String(Pages[size_t(p)].sheet));
        new QVBoxLayout(sheet);
        sheet->layout()->setContentsMargins(0, 0, 0, 0);
        m_sheets[size_t(p)] = sheet;
        m_pageControl->addTab(sheet, QLatin1String(Pages[size_t(p)].caption));
    }
    m_pageControl->setTabVisible(Embedded, false); // the mixer panel shows it when needed
    m_settingsPages = new QTabWidget(m_sheets[Settings]);
    m_settingsPages->setObjectName(QStringLiteral("PageControl_setting_ALL"));
    for (const char *name : {"TabSheet_settings_Rivo", "TabSheet_settings_dunarange"}) {
        auto *sheet = new QWidget(m_settingsPages);
        sheet->setObjectName(QLatin1String(name));
        new QVBoxLayout(sheet);
        m_settingsPages->addTab(sheet, name == std::string_view("TabSheet_settings_Rivo")
                                           ? QStringLiteral("Rivo")
                                           : QStringLiteral("Duna-Range"));
    }
    m_sheets[Settings]->layout()->addWidget(m_settingsPages);
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] {
        if (startupFinished())
            PageChange();
    });
    connect(m_settingsPages, &QTabWidget::currentChanged, this, [this] {
        if (startupFinished())
            SettingsPageChange();
    });

    m_splash = new QWidget(central);
    m_splash->setObjectName(QStringLiteral("Panel1"));
    buildSplash(m_splash);
    m_stack->addWidget(m_pageControl);
    m_stack->addWidget(m_splash);
    m_stack->setCurrentWidget(m_splash);
    setCentralWidget(central);

    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("principal_Rivomenu"));
    // The pages' menus join before this one, so it stays at the same place on every page.
    m_toolsMenu = menu->addMenu(QStringLiteral("&Tools"));
    m_toolsMenu->setObjectName(QStringLiteral("Tools"));
    QAction *traffic = m_toolsMenu->addAction(QStringLiteral("Device Traffic..."));
    traffic->setObjectName(QStringLiteral("DeviceTraffic"));
    connect(traffic, &QAction::triggered, this, &TFormprincipal_Rivo_Scenora::showTrafficMonitor);
    m_toolsMenu->menuAction()->setVisible(false);
    m_aboutMenu = menu->addMenu(QStringLiteral("&About"));
    m_aboutMenu->setObjectName(QStringLiteral("About"));
    QAction *about1 = m_aboutMenu->addAction(QStringLiteral("About Scenora"));
    about1->setObjectName(QStringLiteral("About1"));
    connect(about1, &QAction::triggered, this, &TFormprincipal_Rivo_Scenora::showAbout);
    m_aboutMenu->menuAction()->setVisible(false);
    m_stepCaption = menu->addAction(QStringLiteral("0"));
    m_stepCaption->setObjectName(QStringLiteral("Sequenceur_demarrage"));
    m_stepCaption->setEnabled(false);
    setMenuBar(menu);

    m_startupTimer.setInterval(StepInterval);
    connect(&m_startupTimer, &QTimer::timeout, this, &TFormprincipal_Rivo_Scenora::runStep);

    QString error;
    if (!m_params.OpenShowParams(&error)) {
        m_saveReported = true;
        Prompts::instance().error(this, error);
    }

    // The steps run the panels' start-up; the panels are made before step 0 (buildPanels).
    m_stepActions[0] = [this] { m_configuration->InitDevices(); };
    m_stepActions[1] = [this] { m_sequence->Setup(); };
    m_stepActions[2] = [this] { m_play->Setup(); };
    m_stepActions[3] = [this] { m_liveShow->Setup(); };
    for (int step = 4; step <= 18; ++step)
        m_stepActions[size_t(step)] = [this, step] { m_rivoMain->initStep(step - 4); };
    for (int step = 19; step <= 21; ++step)
        m_stepActions[size_t(step)] = [this, step] { m_rivoMain->initStage(step - 19); };
    m_stepActions[22] = [this] {
        m_about = new TAbout_Graphic_install(*m_configuration, &GetApplicationVersion,
                                             windowTitle(), this);
    };
    for (int step = 23; step <= 32; ++step)
        m_stepActions[size_t(step)] = [this, step] { m_dunaMain->InitSettingDuna(23, step); };
    m_stepActions[34] = [this] { m_dunaMain->InitSame(); };
    // The Duna-range panel closes last (the other panels' handlers go before it). A window
    // closed before its panels were made has nothing of theirs to save.
    closingHandlers.push_back([this] {
        if (m_rivoMain)
            m_rivoMain->closing();
    });
    closingHandlers.push_back([this] {
        if (m_dunaMain)
            m_dunaMain->closing();
    });
}

// The panels are made while the splash waits for step 0, the largest of them worth tens of
// milliseconds: made in the constructor they held the window back by as much. Whatever runs
// first, the zero timer or a step, makes them.
void TFormprincipal_Rivo_Scenora::buildPanels()
{
    if (m_configuration)
        return;
    m_configuration = new TForm_Configuration(m_params, [this] { saveShowParams(); });
    m_play = new TForm_play(
        m_params, [this] { saveShowParams(); }, m_configuration);
    ConfigurationHooks &hooks = m_configuration->hooks();
    hooks.stopPlay = [this] { m_play->stopAndReset(); };
    hooks.keepPlaying = [this] { return m_play->keepPlaying(); };
    hooks.refreshPlaySlot = [this](int slot) { m_play->RefreshRow(slot); };
    m_rivoMain = new TRivo_main(*m_configuration, m_showFolder);
    m_dunaMain = new TDuna_main(*m_configuration, m_showFolder);
    hooks.renameSelectors = [this](int slot, const QString &name) {
        m_play->renameSelector(slot, name);
        m_rivoMain->renameSelector(slot, name);
        m_dunaMain->selection().renameSelector(slot, name);
    };
    hooks.setSelectorFamily = [this](int slot, ConfigurationHooks::Family family) {
        m_rivoMain->setSelectorAvailable(slot, family == ConfigurationHooks::Rivo);
        m_dunaMain->selection().setSelectorAvailable(slot, family == ConfigurationHooks::Duna);
    };
    // A Duna device's inputs are named by the Duna panel's labels.
    m_play->InputName = [this](int slot, int input) {
        if (m_configuration->DeviceType(slot) == TForm_Configuration::Duna)
            return input == 0 ? QStringLiteral("Black") : m_dunaMain->labels().inputLabel(quint32(input));
        return QStringLiteral("Input %1").arg(input);
    };
    m_rivoMain->onExit = [this] { close(); };
    m_dunaMain->onExit = [this] { close(); };
    m_rivoMain->onShowMixer = [this] {
        // The mixers may still report embedded mode (their echo is on its way): the page the
        // operator asked for comes back at once.
        m_pageControl->setTabVisible(Settings, true);
        m_pageControl->setCurrentIndex(Settings);
        m_settingsPages->setCurrentIndex(0);
    };
    // The about window is refreshed whole when it opens: while closed it has nothing to follow.
    hooks.refreshAboutVersions = [this](int slot) {
        if (m_about && m_about->isVisible())
            m_about->refreshSlot(slot);
    };
    m_sequence = new TForm_Sequence(
        m_configuration, m_params, [this] { saveShowParams(); }, m_play, this);
    m_sequence->hide(); // until its page is placed
    m_sequence->RivoInputNames = [this] {
        QStringList names;
        for (int input = 0; input <= 8; ++input)
            names << m_rivoMain->inputName(input);
        return names;
    };
    m_sequence->DunaInputNames = [this] { return m_dunaMain->labels().inputLabelList(); };
    m_play->runner().OnTakeReported = [this](int slot) { m_sequence->DeviceTakeChanged(slot); };
    // A remote start would fight whoever drives the devices now.
    m_play->commands().DevicesBusy = [this] {
        return !runsShow(Page(m_pageControl->currentIndex())) || m_sequence->previewing();
    };
    // "View Effect" on the Play page's timeline names inputs and kinds as the sequence editor does.
    m_play->timeline()->RivoInputNames = m_sequence->RivoInputNames;
    m_play->timeline()->DunaInputNames = m_sequence->DunaInputNames;
    m_play->timeline()->IsExtendedRivo = [this](int slot) { return m_sequence->extendedRivo(slot); };
    m_liveShow = new TLiveShowForm(
        *m_configuration, m_params, [this] { saveShowParams(); }, m_showFolder, this);
    m_liveShow->hide(); // until its page is placed
    m_liveShow->RivoInputNames = [this] {
        QStringList names;
        for (int input = 0; input < TLiveShowForm::InputButtonCount; ++input)
            names << m_rivoMain->inputName(input);
        return names;
    };
    m_liveShow->DunaInputNames = [this] { return m_dunaMain->labels().inputLabelList(); };
    // The live show's screens follow the slots (rebuilt) and their names (refreshed); while its
    // page is not shown a rebuild waits until it is (its activation refreshes the names).
    hooks.rebuildDeviceLists = [this, before = hooks.rebuildDeviceLists] {
        if (before)
            before();
        m_liveShowStale = true;
        if (liveShowShown())
            rebuildLiveShow();
    };
    hooks.rereadDeviceNames = [this, before = hooks.rereadDeviceNames] {
        if (before)
            before();
        if (liveShowShown())
            m_liveShow->RefreshScreens();
    };
    m_multiScreen = new TMultiScreenForm(*m_configuration, this);
    m_multiScreen->hide(); // until its page is placed
    m_multiScreen->IsPlaying = [this] { return m_play->isPlaying(); };
    m_multiScreen->InputName = [this](int input) { return m_rivoMain->inputName(input); };
    // The wall follows the slots and their names.
    hooks.rebuildDeviceLists = [this, before = hooks.rebuildDeviceLists] {
        if (before)
            before();
        m_multiScreen->RebuildDeviceList();
    };
    hooks.rereadDeviceNames = [this, before = hooks.rereadDeviceNames] {
        if (before)
            before();
        m_multiScreen->RebuildDeviceList();
    };
    m_embeddedContext = std::make_unique<RivoEmbeddedContext>(*m_rivoMain);
    m_embedded = new TForm_Embedded_Softedge(*m_embeddedContext, this);
    m_embedded->hide(); // until its page is placed
    connect(m_rivoMain->action(QStringLiteral("LoadSECurves1")), &QAction::triggered, m_embedded,
            &TForm_Embedded_Softedge::loadCurves);
    connect(m_rivoMain->action(QStringLiteral("SaveSECurves1")), &QAction::triggered, m_embedded,
            &TForm_Embedded_Softedge::saveCurves);
    m_rivoMain->onTimer1Tick = [this] {
        if (m_rivoMain->MultiRivo1().value(Rivo::EDSEB) != 0)
            m_embedded->takeIndicatorTick();
    };
    m_rivoMain->onShowEmbedded = [this] {
        m_pageControl->setTabVisible(Embedded, true);
        m_pageControl->setCurrentIndex(Embedded);
    };
    // While the mixers report embedded mode the "Embedded" tab takes the place of "Settings"
    // (shown first, so that a current Settings tab gives way to it), and the page borrows the
    // panel's input rows and assignment strips.
    // Only the tab bar is told, and only of a real change: the tab widget's own call may make
    // the shown tab current, which would be a page change in the middle of another one.
    m_rivoMain->onEmbeddedLayout = [this](bool embedded) {
        QTabBar *bar = m_pageControl->tabBar();
        if (embedded && !bar->isTabVisible(Embedded))
            bar->setTabVisible(Embedded, true);
        if (bar->isTabVisible(Settings) == embedded)
            bar->setTabVisible(Settings, !embedded);
    };
    m_rivoMain->setEmbeddedHosts(m_embedded->inputArea(), m_embedded->mainTab(),
                                 m_embedded->previewTab());
    placePanels();
}

TFormprincipal_Rivo_Scenora::~TFormprincipal_Rivo_Scenora()
{
    // The drivers belong to the configuration page, which goes before the Settings page: the
    // mixer panel lets go of them while both still exist.
    if (m_rivoMain)
        m_rivoMain->MultiRivo1().RemoveAllDevices();
    if (m_dunaMain)
        m_dunaMain->MultiDuna_d().RemoveAllDevices();
    // The embedded page works through the mixer panel's views: it goes while they still exist,
    // after it gave back the parts it borrowed from the panel.
    if (m_rivoMain) {
        m_rivoMain->onEmbeddedLayout = nullptr;
        m_rivoMain->setEmbeddedHosts(nullptr, nullptr, nullptr);
    }
    delete m_embedded;
    m_embedded = nullptr;
    if (m_liveShow)
        m_liveShow->releaseDevices();
    if (m_sequence)
        m_sequence->deactivate();
    if (m_multiScreen)
        m_multiScreen->ClearSoftEdgeGroup();
}

void TFormprincipal_Rivo_Scenora::buildSplash(QWidget *splash)
{
    auto *layout = new QVBoxLayout(splash);
    auto *image = new QLabel(QStringLiteral("Scenora"), splash);
    image->setObjectName(QStringLiteral("Image1"));
    QFont font = image->font();
    font.setPointSize(36);
    font.setBold(true);
    image->setFont(font);
    image->setAlignment(Qt::AlignCenter);
    image->setMinimumSize(420, 160);
    m_progress = new QProgressBar(splash);
    m_progress->setObjectName(QStringLiteral("LMDProgressFill1"));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, ProgressSteps);
    auto *loading = new QLabel(QStringLiteral("Loading..."), splash);
    loading->setObjectName(QStringLiteral("StaticText2"));
    layout->addWidget(image);
    layout->addWidget(m_progress);
    layout->addWidget(loading);
}

void TFormprincipal_Rivo_Scenora::saveShowParams()
{
    QString error;
    if (m_params.SaveShowParams(&error))
        return;
    if (!m_saveReported) {
        m_saveReported = true;
        Prompts::instance().error(
            this, QStringLiteral("The show settings cannot be saved: %1").arg(error));
    } else {
        qWarning().noquote() << "show settings not saved:" << error;
    }
}

void TFormprincipal_Rivo_Scenora::placePage(Page page, QWidget *panel)
{
    QWidget *sheet = m_sheets[size_t(page)];
    panel->setParent(sheet);
    panel->setWindowFlags(Qt::Widget); // borderless inside its sheet
    sheet->layout()->addWidget(panel);
    const QSize size = panel->sizeHint();
    sheet->setProperty("Tag", PanelSize::encode(size.width(), size.height() + 10));
    panel->show();
}

void TFormprincipal_Rivo_Scenora::placePanels()
{
    placePage(Configuration, m_configuration);
    placePage(Sequence, m_sequence);
    placePage(Play, m_play);
    placePage(LiveShow, m_liveShow);
    placePage(Softedge, m_multiScreen);
    placePage(Embedded, m_embedded);
    // Its menu joins the main menu while Softedge is shown.
    m_multiScreen->menuBar()->hide();
    m_liveShow->menuBar()->hide(); // its menu joins the main menu while Live Show is shown
    m_play->menuBar()->hide(); // its menus join the main menu while Play is shown
    m_sequence->menuBar()->hide(); // likewise on Sequence
    QWidget *rivoSheet = m_settingsPages->widget(0);
    m_rivoMain->setParent(rivoSheet);
    rivoSheet->layout()->setContentsMargins(0, 0, 0, 0);
    rivoSheet->layout()->addWidget(m_rivoMain);
    m_rivoMain->menuBar()->hide(); // its menus join the main menu on the Settings page
    // The two settings panels show with their sheets: their layouts, the largest of the
    // program, are worked out the first time the Settings page is shown, not at start-up.
    QWidget *dunaSheet = m_settingsPages->widget(1);
    m_dunaMain->setParent(dunaSheet);
    dunaSheet->layout()->setContentsMargins(0, 0, 0, 0);
    dunaSheet->layout()->addWidget(m_dunaMain);
    m_dunaMain->menuBar()->hide();
}

void TFormprincipal_Rivo_Scenora::startUp()
{
    m_progress->setMaximum(ProgressSteps);
    m_startupTimer.start();
    QTimer::singleShot(0, this, &TFormprincipal_Rivo_Scenora::buildPanels);
}

void TFormprincipal_Rivo_Scenora::setStepAction(int step, std::function<void()> action)
{
    if (step >= 0 && step <= LastStep)
        m_stepActions[size_t(step)] = std::move(action);
}

std::optional<TFormprincipal_Rivo_Scenora::Page>
TFormprincipal_Rivo_Scenora::pageFromName(const QString &name)
{
    for (int p = 0; p < PageCount; ++p) {
        const char *option = Pages[size_t(p)].option;
        if (option && name.compare(QLatin1String(option), Qt::CaseInsensitive) == 0)
            return Page(p);
    }
    return std::nullopt;
}

void TFormprincipal_Rivo_Scenora::runStep()
{
    if (startupFinished())
        return;
    m_startupTimer.stop();
    buildPanels();
    const int step = m_step;
    if (m_stepActions[size_t(step)])
        m_stepActions[size_t(step)]();
    switch (step) {
    case 64:
        m_pageControl->setCurrentIndex(m_initialPage);
        hide();
        break;
    case 65:
        PageChange();
        m_stepCaption->setVisible(false);
        m_progress->setVisible(false);
        setWindowFlags(Qt::Window);
        move(0, 25);
        break;
    case 66:
        m_stack->setCurrentWidget(m_pageControl);
        show();
        m_shownAfterMs = m_clock.isValid() ? m_clock.elapsed() : -1;
        break;
    case 67:
        m_aboutMenu->menuAction()->setVisible(true);
        m_toolsMenu->menuAction()->setVisible(true);
        m_pageControl->setEnabled(true);
        break;
    default:
        break;
    }
    m_stepCaption->setText(step >= 23 && step <= 32
                               ? QStringLiteral("%1->%2").arg(step).arg(step - 23)
                               : QString::number(step));
    ++m_step;
    // The bar repaints itself at once on a new value; with updates held it only asks for a
    // repaint, which is done while the timer waits for the next step.
    m_progress->setUpdatesEnabled(false);
    m_progress->setValue(qMin(m_step, ProgressSteps));
    m_progress->setUpdatesEnabled(true);
    if (step < LastStep)
        m_startupTimer.start();
    else if (onStartupFinished)
        onStartupFinished();
}

bool TFormprincipal_Rivo_Scenora::GetApplicationVersion(QString &major, QString &minor,
                                                        QString &release, QString &build)
{
    const QStringList parts = QStringLiteral(SCENORA_VERSION).split(QLatin1Char('.'));
    auto part = [&](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
    major = QString::number(part(0));
    minor = QStringLiteral("%1").arg(part(1), 2, 10, QLatin1Char('0'));
    release = QStringLiteral("%1").arg(part(2), 2, 10, QLatin1Char('0'));
    build = QStringLiteral("%1").arg(part(3), 2, 10, QLatin1Char('0'));
    return true;
}

void TFormprincipal_Rivo_Scenora::showAbout()
{
    if (!m_about)
        return; // the menu only appears once start-up is over
    m_about->Refresh();
    Prompts::instance().exec(m_about);
}

void TFormprincipal_Rivo_Scenora::showTrafficMonitor()
{
    if (!m_trafficMonitor) {
        // A window of its own that lives as long as this one; closing it only hides it, and
        // recording stops with it.
        m_trafficMonitor = new TTrafficMonitor(
            [this](int slot) {
                return m_configuration ? m_configuration->DeviceName(slot) : QString();
            },
            this);
    }
    m_trafficMonitor->refreshSlotNames();
    m_trafficMonitor->show();
    m_trafficMonitor->raise();
    m_trafficMonitor->activateWindow();
}

void TFormprincipal_Rivo_Scenora::mergeMenus(const QList<QMenu *> &menus, bool merged)
{
    for (QMenu *menu : menus) {
        if (merged && !menuBar()->actions().contains(menu->menuAction()))
            menuBar()->insertMenu(m_toolsMenu->menuAction(), menu);
        else if (!merged)
            menuBar()->removeAction(menu->menuAction());
    }
}

// The window takes the size its active page asks for, as far as the screen allows.
void TFormprincipal_Rivo_Scenora::fitToPage(Page page)
{
    QWidget *sheet = m_sheets[size_t(page)];
    const QSize wanted =
        sheet->sizeHint() + QSize(8, m_pageControl->tabBar()->sizeHint().height() + 8);
    QSize size = wanted.expandedTo(m_pageControl->minimumSizeHint());
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableSize() - QSize(0, 60));
    m_pageControl->setMinimumSize(0, 0);
    centralWidget()->setMinimumSize(size);
    adjustSize();
    centralWidget()->setMinimumSize(0, 0);
}

// Play and Sequence leave the drivers to the play runner; every other page drives them itself.
bool TFormprincipal_Rivo_Scenora::runsShow(Page page)
{
    return page == Play || page == Sequence;
}

void TFormprincipal_Rivo_Scenora::PageChange()
{
    const auto page = Page(m_pageControl->currentIndex());
    // Pages that take the devices away from a running sequence are refused.
    if (m_play->isPlaying() && !runsShow(page)) {
        Prompts::instance().information(this, QStringLiteral("Stop your sequence in play panel."));
        m_pageControl->setCurrentIndex(Play); // the change to Play runs its own processing
        return;
    }
    // The live show gives its drivers back before any other page takes them.
    if (page != LiveShow)
        m_liveShow->SetActive(false);
    // So does the wall's soft-edge group, before the settings panels take their selections back.
    if (page != Softedge)
        m_multiScreen->SetActive(false);
    if (page != Embedded)
        m_embedded->cancelSend();
    handOverSettingsPanels(page);
    if (page == Softedge)
        m_multiScreen->SetActive(true); // the selected screens' mixers form the group again
    mergeMenus(m_multiScreen->menus(), page == Softedge);
    // A sequence may play on while Sequence is shown, so the play runner holds the drivers'
    // events on both pages; the sequence editor only reads the takes it needs through the
    // runner, and every other page takes the events over.
    if (page == Sequence)
        m_sequence->activate();
    else
        m_sequence->deactivate();
    mergeMenus(m_sequence->menus(), page == Sequence);
    if (runsShow(page))
        m_play->AttachDevices();
    else
        m_play->DetachDevices();
    mergeMenus(m_play->menus(), page == Play);
    mergeMenus(m_liveShow->menus(), page == LiveShow);
    if (page == LiveShow) {
        rebuildLiveShow();
        m_liveShow->SetActive(true);
        m_play->stopAndReset();
    }
    if (page == Settings)
        SettingsPageChange();
    else
        fitToPage(page);
    if (OnPageChange)
        OnPageChange();
}

// The settings panels own the selected drivers on Settings and Embedded; the pages that run
// shows take them, and the selections wait until the operator comes back.
void TFormprincipal_Rivo_Scenora::handOverSettingsPanels(Page page)
{
    if (page == Sequence || page == Play || page == LiveShow || page == Softedge) {
        if (!m_selectionsAside) {
            m_rivoSelections = m_rivoMain->selections();
            m_dunaSelections = m_dunaMain->selection().selections();
            m_selectionsAside = true;
        }
        m_rivoMain->releaseAll();
        m_dunaMain->selection().releaseAll();
    }
    const bool settings = page == Settings || page == Embedded;
    if (settings) {
        if (m_selectionsAside) {
            m_rivoMain->restoreSelections(m_rivoSelections);
            m_dunaMain->selection().restoreSelections(m_dunaSelections);
            m_selectionsAside = false;
        }
        m_play->stopAndReset();
        m_rivoMain->setUpdatesActive(true);
        m_dunaMain->setUpdatesActive(true);
        mergeMenus(m_currentPanelMenu, true);
        m_rivoMain->MultiRivo1().write(Rivo::EDSEB, page == Embedded ? 1 : 0);
    } else {
        mergeMenus(m_currentPanelMenu, false);
        m_rivoMain->setUpdatesActive(false);
        m_dunaMain->setUpdatesActive(false);
    }
}

void TFormprincipal_Rivo_Scenora::SettingsPageChange()
{
    mergeMenus(m_currentPanelMenu, false);
    m_currentPanelMenu = m_settingsPages->currentIndex() == 0 ? m_rivoMain->menus() : m_dunaMain->menus();
    if (m_pageControl->currentIndex() == Settings) {
        mergeMenus(m_currentPanelMenu, true);
        fitToPage(Settings);
    }
    if (OnSettingsPageChange)
        OnSettingsPageChange();
}

bool TFormprincipal_Rivo_Scenora::liveShowShown() const
{
    return m_liveShow->isActive(); // from the page change that shows it to the one that leaves
}

void TFormprincipal_Rivo_Scenora::rebuildLiveShow()
{
    if (!m_liveShowStale)
        return;
    m_liveShowStale = false;
    m_liveShow->RebuildScreens();
}

void TFormprincipal_Rivo_Scenora::closeEvent(QCloseEvent *event)
{
    // Unsaved timeline or effect box edits: the operator may keep the program open to save them.
    if ((m_sequence && !m_sequence->canDiscard()) || (m_liveShow && !m_liveShow->canDiscard())) {
        event->ignore();
        return;
    }
    saveAtExit();
    event->accept();
}

void TFormprincipal_Rivo_Scenora::saveAtExit()
{
    if (m_savedAtExit)
        return;
    m_savedAtExit = true;
    saveShowParams();
    for (const auto &handler : closingHandlers) {
        if (handler)
            handler();
    }
}

void TFormprincipal_Rivo_Scenora::shutDown()
{
    // Unsaved editor work cannot be asked about here: nobody may be there to answer.
    saveAtExit();
    QApplication::quit();
}
