/*
 * Builds the Duna remote-control panel and keeps it in step with the selected devices through the
 * aggregator `m_multi`. The constructor builds the frame, the input bar, the tab pages and the
 * status page, then calls `wireAggregator`. `wireAggregator` sends each register's change report
 * through `registerReported`, which caches per-channel values in `m_cache` and runs the views
 * bound to that register in `m_views`. Agreement reports only set the marks pending;
 * `scheduleMarks` or the timer tick repaints them later. The model code in DEV picks a
 * `DunaModels` layout, and `applyLayout` uses it to hide inputs, menu items and tabs and to run
 * the `onLayoutChanged` views.
 */
#include "panels/duna/TDuna_main.h"

#include "panels/config/TForm_Configuration.h"
#include "panels/duna/DunaEffectsPage.h"
#include "panels/duna/DunaLogoPage.h"
#include "panels/duna/DunaModels.h"
#include "panels/duna/DunaSettingPages.h"
#include "panels/duna/DunaPanelTexts.h"
#include "panels/duna/DunaStatusTexts.h"
#include "panels/duna/DunaStandby.h"
#include "panels/duna/Tduna_Form_wait_storing_settings.h"
#include "ui/controls/ConnectionLabel.h"
#include "ui/controls/RegisterSlider.h"
#include "ui/controls/OperatorToggle.h"
#include "ui/TabPages.h"

#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

using namespace Duna;
namespace T = DunaPanelTexts;

namespace {

// The default customisation file name; the constructor stores it in `m_customisationFile`, which
// the header's `CustomisationFile` returns.
const QString UserFileName = QStringLiteral("duna_USR.ini");

// Returns early when the style already matches, so the timer's ticks set no font on a widget whose
// style has not changed.
void setBold(QWidget *w, bool bold, bool italic = false)
{
    QFont font = w->font();
    if (font.bold() == bold && font.italic() == italic)
        return;
    font.setBold(bold);
    font.setItalic(italic);
    w->setFont(font);
}

// The status page's lines, by the object names tests and the accessibility tree find them.
enum StatusLine {
    MainInput,
    Format,
    LineFrequency,
    FrameFrequency,
    Interlaced,
    Sync,
    HPolarity,
    VPolarity,
    SignalType,
    Reference,
    ReferenceFamily,
    ReferenceFrequency,
    OutputFormat,
    OutputSync,
    OutputFrequency,
    LogoFormat,
    // Sizes `StatusNames` and the loops over status lines. `m_status` in the header is a fixed
    // array of 16 labels, so adding a line means growing it as well.
    StatusLineCount
};
// Indexed by `StatusLine`, so the order must match the enum. Each entry names a label
// "Status_<name>" and is the key `statusText` looks up.
constexpr std::array<const char *, StatusLineCount> StatusNames = {
    "MainInput",  "Format",          "LineFrequency",      "FrameFrequency",
    "Interlaced", "Sync",            "HPolarity",          "VPolarity",
    "SignalType", "Reference",       "ReferenceFamily",    "ReferenceFrequency",
    "OutputFormat", "OutputSync",    "OutputFrequency",    "LogoFormat"};

} // namespace

// The order of construction matters. The bound views touch `m_connection`, `m_logoStatus`, the
// buttons and the menu actions, so every widget is built before `wireAggregator` runs.
// `applyLayout` indexes the menu items, so `buildMenus` also comes before it.
TDuna_main::TDuna_main(TForm_Configuration &config, const QString &folder, QWidget *parent)
    : QWidget(parent), m_config(config), m_folder(folder), m_customisationFile(UserFileName)
{
    setObjectName(QStringLiteral("Duna_main"));
    setWindowTitle(QStringLiteral("Duna-Range remote control"));
    m_multi.setObjectName(QStringLiteral("MultiDuna_d"));
    // Only the interval is set here; `startTimer` starts the timer on the first report that needs
    // blinking.
    m_timer.setInterval(TimerMs);
    connect(&m_timer, &QTimer::timeout, this, &TDuna_main::timerTick);

    auto *layout = new QVBoxLayout(this);
    m_effects = new DunaEffectsPage(*this, this);
    buildMenus();
    layout->setMenuBar(m_menuBar);
    layout->addWidget(buildTop());
    auto *bars = new QHBoxLayout;
    bars->addWidget(buildInputBar(), 1);
    bars->addWidget(m_effects->buildFadeChoice());
    layout->addLayout(bars);
    layout->addWidget(m_effects->buildEffectBar());
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl_Duna"));

    DeviceSelection::Family family;
    family.caption = QStringLiteral("Duna");
    family.boxName = QStringLiteral("CBDuna%1");
    family.selectAllName = QStringLiteral("BSelectAllDuna");
    // Returns false when the configuration has no device in the slot; only a found device joins
    // the aggregator.
    family.add = [this](int slot) {
        TDuna_d *device = m_config.DunaDevice(slot);
        if (device)
            m_multi.AddDevice(device);
        return device != nullptr;
    };
    family.isActive = [this](int slot) {
        return m_config.IsActiveOf(slot, TForm_Configuration::Duna);
    };
    family.reclaimEvents = [this](int slot) { m_config.reclaimEvents(slot); };
    m_selection = new DeviceSelection(m_multi, std::move(family));
    // After any change to the selection, the marks are rescheduled and the connection label is
    // redrawn for the new set.
    m_selection->onChanged = [this] {
        if (m_multi.isEmpty())
            m_views.dispatchAll(); // nothing selected: every control shows the zero state
        scheduleMarks();
        showConnection();
    };
    m_tabs->addTab(m_selection, QStringLiteral("Selected ..."));
    // Kept for the whole run, because the views of its pages stay bound in `m_views`.
    m_pages = std::make_unique<DunaSettingPages>(*this);
    m_tabs->addTab(m_pages->buildInputPage(), QStringLiteral("Input"));
    m_tabs->addTab(m_pages->buildOutputPage(), QStringLiteral("Output"));
    m_tabs->addTab(m_pages->buildImagePage(), QStringLiteral("Image"));
    m_tabs->addTab(m_pages->buildAudioPage(), QStringLiteral("Audio"));
    m_voiceOver = m_pages->buildVoiceOverPage();
    m_tabs->addTab(m_voiceOver, QStringLiteral("Voice over"));
    // Created after the first tabs, so it can hide and restore pages while the `QTabWidget` keeps
    // them.
    m_tabPages = std::make_unique<TabPages>(m_tabs);
    m_tabPages->setShown(m_voiceOver, false); // until a device offers it
    QWidget *effects = m_effects->buildEffectsPage();
    m_tabs->addTab(effects, QStringLiteral("Effects"));
    m_tabPages->setShown(effects, m_effects->effectsShown());
    // The Effects tab follows the effects page's own shown state, both at start and on each
    // change.
    connect(m_effects, &DunaEffectsPage::effectsShownChanged, this,
            [this, effects](bool shown) { m_tabPages->setShown(effects, shown); });
    // The logo page reads its timing file from the show folder given to the panel.
    m_logo = new DunaLogoPage(*this, *m_effects,
                              QDir(m_folder).filePath(QStringLiteral("duna_LOGO.ini")), this, this);
    m_logoPage = m_logo->buildPage();
    m_tabs->addTab(m_logoPage, QStringLiteral("Logo && Frame"));
    m_tabPages->setShown(m_logoPage, false); // until a model with logos
    // Runs at each `applyLayout`. The logo tab appears only for a layout with logos, and the input
    // tooltips are redrawn because they depend on logos too.
    onLayoutChanged([this] {
        m_tabPages->setShown(m_logoPage, m_layout && m_layout->logos);
        drawInputHints();
    });
    connect(m_logo, &DunaLogoPage::hintsChanged, this, &TDuna_main::drawInputHints);
    m_storingNotice = new Tduna_Form_wait_storing_settings(this);
    m_tabs->addTab(buildStatusPage(), QStringLiteral("Status"));
    layout->addWidget(m_tabs, 1);
    // Seeds the previous-tab record, so the first tab change compares against a real page.
    m_shownPage = m_tabs->currentWidget();
    // `std::exchange` stores the new tab and returns the old one. Going from Logo to Status calls
    // `leave`; going from Status to Logo does not.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        // Leaving the logo page puts the devices back in use mode.
        if (std::exchange(m_shownPage, m_tabs->currentWidget()) == m_logoPage &&
            m_shownPage != m_logoPage)
            m_logo->leave();
    });
    // Labels and the connection label are drawn once here. Before any report arrives, they would
    // otherwise stay empty.
    wireAggregator();
    applyLabels();
    showConnection();
}

TDuna_main::~TDuna_main()
{
    // The drivers outlive the panel's relays: hand them back before the aggregator goes.
    m_multi.RemoveAllDevices();
}

// --- register plumbing --------------------------------------------------------------------------

void TDuna_main::wireAggregator()
{
    // Each register gets two handlers: a change runs its views through `registerReported`, and a
    // report of agreement only schedules the marks.
    for (int row = 0; row < Count; ++row) {
        const auto reg = Register(row);
        m_multi.onChange(reg).take(this, [this, reg](QObject *, int) { registerReported(reg); });
        m_multi.onSame(reg).take(this, [this](QObject *, int) { scheduleMarks(); });
    }
    // The configuration page keeps following the selected devices' state.
    auto refresh = [this](QObject *, int tag) {
        if (tag >= 1 && tag <= SlotCount)
            m_config.RefreshDevice(tag);
    };
    m_multi.OnReady.take(this, refresh);
    // On each connection event, the LAN status action is enabled only while the aggregator reports
    // itself connected.
    m_multi.OnConnected.take(this, [this, refresh](QObject *sender, int tag) {
        refresh(sender, tag);
        const bool connected = m_multi.Connected();
        if (m_lanStatus)
            m_lanStatus->setEnabled(connected);
    });

    // A model code outside the known family, with devices selected, starts the timer. Its ticks
    // then blink the connection label and set the RS232 busy flag.
    bind(DEV, [this] {
        showConnection();
        visible_or_not_visible(m_multi.value(DEV));
        if (!DunaModels::isFamilyCode(m_multi.value(DEV)) && !m_multi.isEmpty())
            startTimer();
    });
    // A VERI report also refreshes the configuration page for the slot that sent it.
    m_multi.onChange(VERI).take(this, [this, refresh](QObject *sender, int tag) {
        refresh(sender, tag);
        registerReported(VERI);
    });
    bind(VERI, [this] { applyLayout(); });
    bind(OPAT, [this] { applyLayout(); });
    // Bit 0 of OPT (value 1) offers the voice-over tab; bit 4 (value 16) shows the LAN status
    // action and its separator. For example, OPT = 17 shows both, and OPT = 16 shows only the LAN
    // items.
    bind(OPT, [this] {
        const quint32 opt = m_multi.value(OPT);
        if (m_voiceOver)
            m_tabPages->setShown(m_voiceOver, (opt & 1u) != 0);
        m_lanStatus->setVisible((opt & 16u) != 0);
        m_lanSeparator->setVisible((opt & 16u) != 0);
    });
    // Freeze and Black start the blinking timer when they turn on. The blocker keeps the redraw's
    // `setChecked` from firing the button's own handlers, which write to the devices.
    for (Register reg : {IFRZ, OBLK}) {
        bind(reg, [this, reg] {
            if (m_multi.isOn(reg))
                startTimer();
            QPushButton *button = reg == IFRZ ? m_freeze : m_black;
            const QSignalBlocker block(button);
            button->setChecked(m_multi.isOn(reg));
        });
    }
    // Status 3 blinks a mismatch text on the timer; any other value hides it at once.
    bind(LSTATUS, [this] {
        if (m_multi.value(LSTATUS) == 3)
            startTimer();
        else
            m_logoStatus->hide();
    });
    bind(STORE, [this] { m_storingNotice->showStoring(m_multi.isOn(STORE), this); });
    // The storing progress advances on the timer, so a store starts it as well.
    bind(LSTORE, [this] {
        if (m_multi.isOn(LSTORE))
            startTimer();
    });
    // TAKE on sets the wait cursor over the panel; TAKE off restores the inherited cursor.
    bind(TAKE, [this] {
        // An hourglass while the devices run a transition.
        if (m_multi.isOn(TAKE))
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    });
    // Registers that change what the input bar shows: main, preview, title, reference state and
    // the unused flags.
    for (Register reg : {ICHM, ICHP, TITA, REFSTA, PENA})
        bind(reg, [this] { drawInputBar(); });
    // Every register `drawStatus` reads is bound here, so any one of them changing redraws the
    // whole status page.
    for (Register reg : {ICHM, IFAMM, IPSIGM, IOORM, PRGBI, UNITY, ILDM, IFDM, IINTM, ISYNCM,
                         IHPOLM, IVPOLM, REFSTA, REFFAM, REFFRQ, OFMT, OSYNC, LOFMT, DEV})
        bind(reg, [this] { drawStatus(); });
}

// A cached register is stored under the channel and index the aggregator holds at the moment of
// the report. Its value therefore survives a later change of channel. The views run afterwards, so
// they read the fresh cache.
void TDuna_main::registerReported(Register reg)
{
    if (DunaChannelCache::isCached(reg))
        m_cache.store(reg, m_multi.value(PCHAN), m_multi.value(reg), m_multi.value(LINDEX));
    m_views.dispatch(reg);
}

void TDuna_main::bind(Register reg, std::function<void()> view)
{
    m_views.bind(reg, std::move(view));
}

// The registers are copied into a vector because the initializer list's storage ends with the
// call. An empty selection counts as agreeing, so nothing is marked. A channel of 0 compares the
// whole register; any other channel compares only that channel.
void TDuna_main::markSame(QWidget *widget, std::initializer_list<Register> regs, int channel)
{
    m_marks.add(widget, [this, registers = std::vector<Register>(regs), channel] {
        if (m_multi.isEmpty())
            return true; // marks only while devices are selected
        for (Register reg : registers) {
            if (!(channel ? m_multi.sameChannel(reg, channel) : m_multi.same(reg)))
                return false;
        }
        return true;
    });
}

// Same rule as `markSame`, but for one logo slot of one channel.
void TDuna_main::markSameLogo(QWidget *widget, int channel, int slot)
{
    m_marks.add(widget, [this, channel, slot] {
        return m_multi.isEmpty() || m_multi.SameLPLOGO(channel, slot);
    });
}

void TDuna_main::onLabelsChanged(std::function<void()> view)
{
    m_labelViews.push_back(std::move(view));
}

void TDuna_main::onLayoutChanged(std::function<void()> view)
{
    // Layout views run in the order they were registered, each time `applyLayout` runs.
    m_layoutViews.push_back(std::move(view));
}

// Agreement events come by the hundred during a dump: the marks are repainted once, when the
// event loop next runs, and only while the panel's page is shown.
void TDuna_main::scheduleMarks()
{
    // The pending flag is set even when no repaint is scheduled, so a later
    // `setUpdatesActive(true)` or timer tick still repaints. Three hundred agreement reports in
    // one dump thus queue a single call.
    m_marks.setPending();
    if (m_marksScheduled || !m_updatesActive)
        return;
    m_marksScheduled = true;
    // The zero-delay call runs once the event loop resumes. The flag is cleared first, so reports
    // arriving during the repaint can schedule another one.
    QTimer::singleShot(0, this, [this] {
        m_marksScheduled = false;
        if (m_marks.pending())
            m_marks.repaint();
    });
}

void TDuna_main::InitSame()
{
    // Unlike `scheduleMarks`, this repaints at once, whether or not the page is shown.
    m_marks.repaint();
}

void TDuna_main::setUpdatesActive(bool active)
{
    // Turning updates on catches up with any agreement reports that arrived while they were off.
    m_updatesActive = active;
    if (active)
        scheduleMarks();
}

// --- timer ------------------------------------------------------------------------------------

// Stopped until the first report that needs blinking; it then runs until the program ends.
void TDuna_main::startTimer()
{
    // The guard matters because `QTimer::start` on a running timer restarts its interval, which
    // would shift the blink phase.
    if (!m_timer.isActive())
        m_timer.start();
}

// Each call flips the blink phase, so every styled element alternates once per second.
void TDuna_main::timerTick()
{
    m_blinkPhase = !m_blinkPhase;
    // The connection label blinks, and the RS232 busy flag is set, only while selected devices
    // report a code outside the known family.
    if (!m_multi.isEmpty() && !DunaModels::isFamilyCode(m_multi.value(DEV))) {
        m_multi.setRS232busy(true);
        m_connection->setBold(m_blinkPhase);
    }
    const bool frozen = m_multi.isOn(IFRZ);
    // While frozen, the caption alternates between bold and italic. When not frozen, both styles
    // are cleared, so no leftover style remains.
    setBold(m_freeze, frozen && m_blinkPhase, frozen && !m_blinkPhase);
    // While Black is on, its checked state blinks with the phase. The blocker keeps this from
    // writing OBLK back to the devices.
    if (m_multi.isOn(OBLK)) {
        setBold(m_black, m_blinkPhase);
        const QSignalBlocker block(m_black);
        m_black->setChecked(m_blinkPhase);
    }
    m_logo->timerTick();
    if (m_multi.value(LSTATUS) == 3) {
        // LSTYLE chooses the wording: a nonzero value speaks of the logo, zero of the frame.
        m_logoStatus->setText(m_multi.value(LSTYLE) != 0
                                  ? QStringLiteral("Logo format mismatch output format")
                                  : QStringLiteral("Frame format mismatch output format"));
        m_logoStatus->setVisible(m_blinkPhase);
    } else {
        m_logoStatus->hide();
    }
    // A fallback that repaints marks left pending when no single-shot call ran.
    if (m_marks.pending() && m_updatesActive)
        m_marks.repaint();
}

// --- frame --------------------------------------------------------------------------------------

QWidget *TDuna_main::buildTop()
{
    auto *top = new QWidget;
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    m_connection = new ConnectionLabel(0, top);
    m_connection->setObjectName(QStringLiteral("Label_connection"));
    row->addWidget(m_connection);
    m_logoStatus = new QLabel(top);
    m_logoStatus->setObjectName(QStringLiteral("Label_logo_status"));
    m_logoStatus->hide();
    row->addWidget(m_logoStatus);
    row->addStretch();
    return top;
}

void TDuna_main::showConnection()
{
    const bool known = DunaModels::isFamilyCode(m_multi.value(DEV));
    // Shows the connection as known only when the aggregated model code belongs to the family.
    m_connection->showConnected(known);
}

QString TDuna_main::connectionText() const
{
    return m_connection->text();
}

QWidget *TDuna_main::buildInputBar()
{
    m_inputFrame = new QFrame;
    m_inputFrame->setObjectName(QStringLiteral("Panel_inputs"));
    m_inputFrame->setProperty("sameFrame", true);
    auto *row = new QHBoxLayout(m_inputFrame);
    for (int n = 1; n <= InputCount; ++n) {
        auto *button = new QPushButton(m_inputFrame);
        button->setObjectName(QStringLiteral("SpeedButton_input%1").arg(n));
        button->setCheckable(true);
        button->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *rename = new QAction(QStringLiteral("Rename"), button);
        connect(rename, &QAction::triggered, this, [this, n] { renameInput(n); });
        auto *unused = new QAction(QStringLiteral("Input unused"), button);
        connect(unused, &QAction::triggered, this, [this, n] {
            // Toggles the input's unused flag on that channel: it writes 0 when the cache holds
            // the input as used, and 1 otherwise.
            writeChannel(n, PENA, m_cache.value(PENA, n) ? 0 : 1);
        });
        button->addAction(rename);
        button->addAction(unused);
        // The device decides which input is on main: a click asks, the report shows it.
        onOperatorToggle(button, this, [this, n](bool) { inputClick(n); });
        row->addWidget(button);
        // Input n is stored at index n - 1; `inputButton` and the draw loops rely on this.
        m_inputs[size_t(n - 1)] = button;
    }
    m_freeze = new QPushButton(QStringLiteral("Freeze"), m_inputFrame);
    m_freeze->setObjectName(QStringLiteral("SpeedButton_freeze"));
    m_freeze->setCheckable(true);
    onOperatorToggle(m_freeze, this, [this](bool) {
        // The new value is the inverse of the aggregated register, not the button's own state.
        // Afterwards, the button shows whatever the aggregator holds, so several devices end up
        // with one common state.
        m_multi.write(IFRZ, m_multi.isOn(IFRZ) ? 0 : 1);
        const QSignalBlocker block(m_freeze);
        m_freeze->setChecked(m_multi.isOn(IFRZ));
    });
    m_black = new QPushButton(QStringLiteral("Black"), m_inputFrame);
    m_black->setObjectName(QStringLiteral("SpeedButton_black"));
    m_black->setCheckable(true);
    onOperatorToggle(m_black, this, [this](bool) {
        m_multi.write(OBLK, m_multi.isOn(OBLK) ? 0 : 1);
        const QSignalBlocker block(m_black);
        m_black->setChecked(m_multi.isOn(OBLK));
    });
    row->addSpacing(12);
    row->addWidget(m_freeze);
    row->addWidget(m_black);
    row->addStretch();
    // The input frame is marked when the devices disagree on main or preview input; Freeze gets
    // its own mark.
    markSame(m_inputFrame, {ICHM, ICHP});
    markSame(m_freeze, {IFRZ});
    return m_inputFrame;
}

void TDuna_main::inputClick(int input)
{
    // A click writes the preview register ICHP. The redraw then puts the button back to the main
    // input reported in ICHM, and an out-of-range input writes nothing.
    if (input >= 1 && input <= InputCount)
        m_multi.write(ICHP, quint32(input));
    drawInputBar();
}

// The main input's button is down, the preview input's caption highlighted; a title held on the
// computer input of a seamless reference keeps that input's button down.
void TDuna_main::drawInputBar()
{
    const bool none = m_multi.isEmpty();
    const quint32 main = m_multi.value(ICHM);
    const quint32 preview = m_multi.value(ICHP);
    const quint32 reference = m_multi.value(REFSTA);
    const bool title = m_multi.value(TITA) == 1;
    for (int n = 1; n <= InputCount; ++n) {
        QPushButton *button = m_inputs[size_t(n - 1)];
        // For example, with TITA = 1 and REFSTA = 9, input 1 stays down even when ICHM reports
        // input 3; REFSTA = 10 holds input 8 the same way.
        const bool held = title && ((n == 1 && reference == 9) || (n == 8 && reference == 10));
        const QSignalBlocker block(button);
        button->setChecked(!none && (quint32(n) == main || held));
        // An input the devices have set unused cannot be chosen.
        button->setEnabled(none || m_cache.value(PENA, n) != 0);
        QPalette p = button->palette();
        // The preview input's caption takes the panel's Highlight colour. The palette is only set
        // when the colour changes, so a redraw leaves unchanged buttons alone.
        const QColor text = !none && quint32(n) == preview ? palette().color(QPalette::Highlight)
                                                           : palette().color(QPalette::ButtonText);
        if (p.color(QPalette::ButtonText) != text) {
            p.setColor(QPalette::ButtonText, text);
            button->setPalette(p);
        }
    }
}

// Each input button names the logos or frame its two assignment lists show.
void TDuna_main::drawInputHints()
{
    const bool logos = m_layout && m_layout->logos;
    for (int n = 1; n <= InputCount; ++n)
        m_inputs[size_t(n - 1)]->setToolTip(logos ? m_logo->inputHint(n) : QString());
}

QWidget *TDuna_main::buildStatusPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_status"));
    auto *column = new QVBoxLayout(page);
    // A row with an empty caption holds only its label. `drawStatus` later hides rows through the
    // form that owns each label.
    auto group = [&](const QString &title, std::initializer_list<std::pair<StatusLine, QString>> lines) {
        auto *box = new QGroupBox(title, page);
        auto *form = new QFormLayout(box);
        for (const auto &[line, caption] : lines) {
            auto *label = new QLabel(box);
            label->setObjectName(QStringLiteral("Status_%1").arg(QLatin1String(StatusNames[line])));
            label->setTextFormat(Qt::PlainText);
            m_status[size_t(line)] = label;
            if (caption.isEmpty())
                form->addRow(label);
            else
                form->addRow(caption, label);
        }
        column->addWidget(box);
    };
    group(QStringLiteral("Main Status"),
          {{MainInput, QStringLiteral("Input :")},
           {Format, QStringLiteral("Format :")},
           {LineFrequency, QStringLiteral("Line frequency :")},
           {FrameFrequency, QStringLiteral("Frame frequency :")},
           {Interlaced, QString()},
           {Sync, QStringLiteral("Sync :")},
           {HPolarity, QString()},
           {VPolarity, QString()},
           {SignalType, QStringLiteral("Signal type :")}});
    group(QStringLiteral("Input Reference"),
          {{Reference, QStringLiteral("Reference :")},
           {ReferenceFamily, QString()},
           {ReferenceFrequency, QString()}});
    group(QStringLiteral("Output Status"),
          {{OutputFormat, QStringLiteral("Format :")},
           {OutputSync, QStringLiteral("Sync :")},
           {OutputFrequency, QStringLiteral("Frame frequency :")},
           {LogoFormat, QStringLiteral("Logo format :")}});
    column->addStretch();
    return page;
}

void TDuna_main::drawStatus()
{
    DunaStatusInputs in;
    in.mainInputName = m_labels.inputLabel(m_multi.value(ICHM));
    in.IFAMM = m_multi.value(IFAMM);
    in.IPSIGM = m_multi.value(IPSIGM);
    in.IOORM = m_multi.value(IOORM);
    // PRGBI comes from the cache at the main input's channel. A main input above InputCount reads
    // the last input's entry, and 0 reads channel 0.
    in.PRGBI = m_cache.value(PRGBI, int(qMin<quint32>(m_multi.value(ICHM), InputCount)));
    in.UNITY = m_multi.value(UNITY);
    in.ILDM = m_multi.value(ILDM);
    in.IFDM = m_multi.value(IFDM);
    in.IINTM = m_multi.value(IINTM);
    in.ISYNCM = m_multi.value(ISYNCM);
    in.IHPOLM = m_multi.value(IHPOLM);
    in.IVPOLM = m_multi.value(IVPOLM);
    in.REFSTA = m_multi.value(REFSTA);
    in.REFFAM = m_multi.value(REFFAM);
    in.REFFRQ = m_multi.value(REFFRQ);
    in.OFMT = m_multi.value(OFMT);
    in.OSYNC = m_multi.value(OSYNC);
    in.LOFMT = m_multi.value(LOFMT);
    in.hasLogos = m_layout && m_layout->logos;
    in.referenceEntries = T::referenceListEntries(m_labels.inputLabelList());
    const DunaStatusTexts s = DunaStatusTexts::from(in);
    auto show = [this](StatusLine line, const QString &text, bool visible = true) {
        QLabel *label = m_status[size_t(line)];
        label->setText(T::plainText(text));
        // A line that does not apply goes with its caption.
        if (auto *form = qobject_cast<QFormLayout *>(label->parentWidget()->layout()))
            form->setRowVisible(label, visible);
        else
            label->setVisible(visible);
    };
    show(MainInput, s.mainInput);
    show(Format, s.format.text, s.format.visible);
    show(LineFrequency, s.lineFrequency.text, s.lineFrequency.visible);
    show(FrameFrequency, s.frameFrequency.text, s.frameFrequency.visible);
    // The interlace line is a fixed "i" that shows only when the report says interlaced.
    show(Interlaced, QStringLiteral("i"), s.interlaced);
    show(Sync, s.sync.text, s.sync.visible);
    show(HPolarity, s.hPolarity.text, s.hPolarity.visible);
    show(VPolarity, s.vPolarity.text, s.vPolarity.visible);
    show(SignalType, s.signalType);
    show(Reference, s.reference);
    show(ReferenceFamily, s.referenceFamily.text, s.referenceFamily.visible);
    show(ReferenceFrequency, s.referenceFrequency.text, s.referenceFrequency.visible);
    show(OutputFormat, s.outputFormat);
    show(OutputSync, s.outputSync);
    show(OutputFrequency, s.outputFrequency);
    show(LogoFormat, s.logoFormat.text, s.logoFormat.visible);
}

QString TDuna_main::statusText(const QString &name) const
{
    // Returns an empty string both for an unknown name and for a hidden line, so callers see only
    // what is shown.
    for (int line = 0; line < StatusLineCount; ++line) {
        if (name == QLatin1String(StatusNames[size_t(line)]))
            return m_status[size_t(line)]->isHidden() ? QString() : m_status[size_t(line)]->text();
    }
    return QString();
}

// --- model layout -------------------------------------------------------------------------------

// A new model code changes the layout; a code the table does not know keeps the one shown.
void TDuna_main::visible_or_not_visible(quint32 dev)
{
    // The code is recorded even when the table does not know it. Known 5, then unknown X, keeps
    // 5's layout; a return to 5 applies it again.
    if (dev == m_layoutDev)
        return;
    m_layoutDev = dev;
    const DunaModels::Model model = DunaModels::model(dev);
    if (!model.layout)
        return;
    m_layout = model.layout;
    applyLayout();
}

void TDuna_main::applyLayout()
{
    // Nothing is hidden until a known model has been reported.
    if (!m_layout)
        return;
    for (int n = 1; n <= InputCount; ++n) {
        // Inputs beyond the model's count are hidden together with their input and audio menu
        // items. For example, a layout with 4 inputs shows buttons 1 to 4.
        m_inputs[size_t(n - 1)]->setVisible(n <= m_layout->inputs);
        m_inputMenuItems[size_t(n - 1)]->setVisible(n <= m_layout->inputs);
        m_audioMenuItems[size_t(n - 1)]->setVisible(n <= m_layout->inputs);
    }
    m_autoFrame->setVisible(m_layout->logos);
    // Each registered layout view runs first, then the status page is redrawn, because its logo
    // line depends on the layout.
    for (const auto &view : m_layoutViews)
        view();
    drawStatus();
}
