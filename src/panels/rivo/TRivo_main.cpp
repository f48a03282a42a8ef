/*
 * Builds and drives the Rivo mixer panel. The constructor wires the aggregator's per-register
 * change and agreement events, reads the files, then builds the top bar, input strip, effect keys
 * and tabs, whose builders register their views through bind. A change report from the first
 * selected mixer dispatches that register's views, while other mixers' reports run only views
 * bound for every report, and agreement events only flag the red-caption marks for a later
 * repaint. Controls write through m_multi, so one click reaches every selected mixer. Timer1,
 * started only by setUpdatesActive, flips the blink phase each second and drives the blinking, the
 * deferred mark repaint and the closing of the version notice.
 */
#include "panels/rivo/TRivo_main.h"

#include "panels/config/TForm_Configuration.h"
#include "panels/rivo/RivoLogoTabs.h"
#include "panels/rivo/RivoPanelTexts.h"
#include "ui/controls/ConnectionLabel.h"
#include "ui/controls/RegisterSlider.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Rivo;

namespace {

// Effects whose windows the operator may swap while they are on.
bool swapsWindows(quint32 effect)
{
    // Used by inputClick and blink: only while TAKE is on and EFFECT is one of these codes do
    // input clicks go to the outputs whose switch buttons are checked, instead of to ICHNP.
    return effect == 2 || effect == 3 || effect == 4 || effect == 5 || effect == 14;
}

// The 12-pixel circle is inset by one pixel in a 14-pixel transparent square, so the antialiased
// edge and the darker outline are not clipped.
QPixmap dot(const QColor &colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    painter.drawEllipse(1, 1, 12, 12);
    return pixmap;
}

// Returns early when the font already matches, because blink calls this for every strip and key
// button on each Timer1 tick, and setFont would otherwise repaint them each second.
void setFontStyle(QWidget *widget, bool bold, bool italic = false)
{
    QFont font = widget->font();
    if (font.bold() == bold && font.italic() == italic)
        return;
    font.setBold(bold);
    font.setItalic(italic);
    widget->setFont(font);
}

// Sets both ButtonText and WindowText so the same call colours push buttons and labels (the
// storing label, the strip); it skips setPalette when both already match.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    if (palette.color(QPalette::ButtonText) == colour && palette.color(QPalette::WindowText) == colour)
        return;
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

// The aggregator is wired and the files are read before any widget exists; each builder then binds
// its views, and the final applyLabels, applyAvailability and showConnection push the current
// labels and state into the finished widgets. m_logos must exist before its two tabs are added,
// and buildMenus and buildMatrix come after the tabs.
TRivo_main::TRivo_main(TForm_Configuration &config, const QString &folder, QWidget *parent)
    : QWidget(parent), m_config(config), m_folder(folder), m_multi(this),
      m_custom()
{
    setObjectName(QStringLiteral("Rivo_main"));
    m_multi.setObjectName(QStringLiteral("MultiRivo1"));
    wireAggregator();
    readFiles();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(buildTop());
    layout->addWidget(buildStrip());
    layout->addWidget(buildEffectKeys());
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl_Rivo"));
    m_tabs->addTab(buildSelectors(), QStringLiteral("Selected ..."));
    m_tabs->addTab(buildInputTab(), QStringLiteral("Input"));
    m_tabs->addTab(buildOutputTab(), QStringLiteral("Output"));
    m_tabs->addTab(buildImageTab(false), QStringLiteral("Image main"));
    m_tabs->addTab(buildImageTab(true), QStringLiteral("Image preview"));
    m_logos = new RivoLogoTabs(*this);
    m_tabs->addTab(m_logos->buildTab(false), QStringLiteral("Logo && Frame main"));
    m_tabs->addTab(m_logos->buildTab(true), QStringLiteral("Logo && Frame preview"));
    m_tabs->addTab(buildScanTab(false), QStringLiteral("Optional video output Main"));
    m_tabs->addTab(buildScanTab(true), QStringLiteral("Optional video output Preview"));
    m_tabs->addTab(buildAudioTab(), QStringLiteral("Audio"));
    m_tabs->addTab(buildTransitionTab(), QStringLiteral("Transition"));
    m_tabs->addTab(buildEffectsTab(), QStringLiteral("Effects"));
    m_tabs->addTab(buildStatusTab(), QStringLiteral("Status"));
    layout->addWidget(m_tabs, 1);
    buildMenus();
    buildMatrix();
    // Any dispatched EDSEB change re-runs the embedded layout, so the borrowed parts follow the
    // mixers' mode.
    bind(EDSEB, [this] { applyEmbeddedLayout(); });

    // The interval is set but the timer is not started here: blinking, mark repaints and notice
    // closing wait for setUpdatesActive(true).
    m_timer1.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, &TRivo_main::timer1Tick);
    // Single-shot: each input click while a switch button is checked restarts it, and five seconds
    // after the last such click both switch buttons are unchecked.
    m_switchRelease.setSingleShot(true);
    m_switchRelease.setInterval(SwitchReleaseMs);
    connect(&m_switchRelease, &QTimer::timeout, this, [this] {
        m_switchMain->setChecked(false);
        m_switchPreview->setChecked(false);
    });

    applyLabels();
    m_logos->applyAvailability();
    showConnection();
}

TRivo_main::~TRivo_main()
{
    // The drivers outlive the panel's relays: hand them back before the aggregator goes.
    m_multi.RemoveAllDevices();
    // Borrowed parts come home while their owners still exist.
    m_embeddedLayout.giveBack();
}

// --- register plumbing --------------------------------------------------------------------------

void TRivo_main::wireAggregator()
{
    // Every register gets two handlers: one for a changed value and one for the mixers' agreement,
    // which only flags the marks so Timer1 repaints them in one pass.
    for (int row = 0; row < Count; ++row) {
        const auto reg = Register(row);
        // A report from the first selected mixer dispatches with first = true; another mixer's
        // report reaches only views that asked to follow every report.
        m_multi.onChange(reg).take(this, [this, reg](QObject *, int tag) {
            // Sixteen mixers dumping at once run the views once, not sixteen times.
            const bool first = isFirstMixer(tag);
            if (first || m_views.followsEveryReport(reg))
                m_views.dispatch(reg, first);
        });
        m_multi.onSame(reg).take(this, [this](QObject *, int) { m_marks.setPending(); });
    }
    // Tags outside 1..SlotCount are ignored, so only a real slot's configuration entry is
    // refreshed.
    auto refresh = [this](QObject *, int tag) {
        if (tag >= 1 && tag <= SlotCount)
            m_config.RefreshDevice(tag);
    };
    m_multi.OnReady.take(this, refresh);
    m_multi.OnConnected.take(this, refresh);
    // A VERI change refreshes the reporting slot's configuration entry as well, and dispatches
    // VERI for every mixer, passing whether it is the first one.
    m_multi.onChange(VERI).take(this, [this, refresh](QObject *sender, int tag) {
        refresh(sender, tag);
        m_views.dispatch(VERI, isFirstMixer(tag));
    });
}

// False while nothing is selected, so no tag counts as the first mixer then.
bool TRivo_main::isFirstMixer(int tag) const
{
    return !m_multi.isEmpty() && tag == m_multi.tagAt(0);
}

void TRivo_main::dispatch(Register reg)
{
    m_views.dispatch(reg);
}

void TRivo_main::bind(Register reg, std::function<void()> view)
{
    m_views.bind(reg, std::move(view));
}

void TRivo_main::bindEveryReport(Register reg, std::function<void()> view)
{
    m_views.bindEveryReport(reg, std::move(view));
}

// The initializer list is copied into a vector because its backing array ends with this call,
// while the predicate runs later. A channel of 0 compares the whole register; a non-zero channel
// compares that channel only, and the first disagreeing register makes the predicate false.
void TRivo_main::markSameOn(QWidget *widget, std::initializer_list<Register> regs, int channel)
{
    m_marks.add(widget, [this, registers = std::vector<Register>(regs), channel] {
        for (Register reg : registers) {
            if (!(channel ? m_multi.sameChannel(reg, channel) : m_multi.same(reg)))
                return false;
        }
        return true;
    });
}

void TRivo_main::repaintSame()
{
    m_marks.repaint();
}

// A moved slider writes reg to every selected mixer; a rejected entry writes the aggregator's
// current value of reg back out. The bound view redraws the slider from the aggregator, and its
// label turns red while the mixers disagree.
RegisterSlider *TRivo_main::slider(const QString &caption, Register reg, int maximum)
{
    auto *control = new RegisterSlider(caption, maximum);
    control->setObjectName(QStringLiteral("Slider_%1").arg(QLatin1String(RivoRegisterInfos[reg].name)));
    control->onWrite = [this, reg](quint32 value) { m_multi.write(reg, value); };
    control->onRejected = [this, reg] { m_multi.write(reg, m_multi.value(reg)); };
    bind(reg, [this, control, reg] { control->showValue(m_multi.value(reg)); });
    markSameOn(control->label(), {reg});
    return control;
}

// Always two writes, PCHAN then reg, whatever the panel wrote to PCHAN before.
void TRivo_main::writePerInput(int input, Register reg, quint32 value)
{
    selectInput(input);
    m_multi.write(reg, value);
}

// Records the input so writeInput can skip the PCHAN write on the next steps for the same input.
void TRivo_main::selectInput(int input)
{
    m_multi.write(PCHAN, quint32(input));
    m_selectedInput = input;
}

// Example: three scroll steps on input 3 after another input write PCHAN = 3 and the value once,
// then only the value twice.
void TRivo_main::writeInput(int input, Register reg, quint32 value)
{
    if (m_selectedInput != input)
        selectInput(input);
    m_multi.write(reg, value);
}

// --- device selection --------------------------------------------------------------------------

QWidget *TRivo_main::buildSelectors()
{
    // add reports whether the slot has a device, adding it to the aggregator when it does;
    // isActive asks the configuration whether the slot is a Rivo slot.
    DeviceSelection::Family family;
    family.caption = QStringLiteral("Rivo");
    family.boxName = QStringLiteral("CBGraphic%1");
    family.selectAllName = QStringLiteral("BSelectAllKesh");
    family.add = [this](int slot) {
        TRivo_d *device = m_config.RivoDevice(slot);
        if (device)
            m_multi.AddDevice(device);
        return device != nullptr;
    };
    family.isActive = [this](int slot) {
        return m_config.IsActiveOf(slot, TForm_Configuration::Rivo);
    };
    family.reclaimEvents = [this](int slot) { m_config.reclaimEvents(slot); };
    m_selection = new DeviceSelection(m_multi, std::move(family));
    // Runs after every change of the selection: the neutral values, the dropped balance steps, the
    // pending marks, the connection display and the matrix panel's selectors all follow the new
    // set of mixers.
    m_selection->onChanged = [this] {
        if (m_multi.isEmpty())
            m_views.dispatchAll(); // nothing selected: every control shows the neutral value
        clearBalanceQueue(); // its steps were meant for the mixers selected before
        m_marks.setPending();
        showConnection();
        syncMatrixSelectors();
    };
    return m_selection;
}

// Timer1 is the panel's only clock for blinking, deferred mark repaints and the notice timeout;
// stopping it freezes all three in their current state.
void TRivo_main::setUpdatesActive(bool active)
{
    if (active)
        m_timer1.start();
    else
        m_timer1.stop();
}

bool TRivo_main::updatesActive() const
{
    return m_timer1.isActive();
}

// --- connection and version ---------------------------------------------------------------------

QWidget *TRivo_main::buildTop()
{
    // Both dots are built; showConnection keeps exactly one of them visible.
    auto *top = new QWidget;
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    m_imageConnected = new QLabel(top);
    m_imageConnected->setObjectName(QStringLiteral("Image_connected"));
    m_imageConnected->setPixmap(dot(QColor(0, 170, 0)));
    m_imageNotConnected = new QLabel(top);
    m_imageNotConnected->setObjectName(QStringLiteral("Image_not_connected"));
    m_imageNotConnected->setPixmap(dot(Qt::red));
    m_connection = new ConnectionLabel(170, top);
    m_connection->setObjectName(QStringLiteral("connection"));
    row->addWidget(m_imageConnected);
    row->addWidget(m_imageNotConnected);
    row->addWidget(m_connection);

    m_updater = new QFrame(top);
    m_updater->setObjectName(QStringLiteral("Panel_updater"));
    m_updater->setFrameShape(QFrame::Box);
    auto *updaterRow = new QHBoxLayout(m_updater);
    m_updaterText = new QLabel(m_updater);
    m_updaterText->setObjectName(QStringLiteral("Label_updater"));
    auto *ok = new QPushButton(QStringLiteral("Ok"), m_updater);
    ok->setObjectName(QStringLiteral("Button_updater_ok"));
    // Ok only sets a flag: the notice hides on the next Timer1 tick.
    connect(ok, &QPushButton::clicked, this, [this] { m_noticeClosing = true; });
    updaterRow->addWidget(m_updaterText, 1);
    updaterRow->addWidget(ok);
    m_updater->hide();
    row->addWidget(m_updater, 1);
    row->addStretch();

    m_storing = new QLabel(QStringLiteral("WAIT STORING SETTING"), top);
    m_storing->setObjectName(QStringLiteral("Label_storing"));
    setTextColour(m_storing, Qt::red);
    m_storing->hide();
    row->addWidget(m_storing);
    auto *store = new QPushButton(QStringLiteral("Store"), top);
    store->setObjectName(QStringLiteral("Button_store"));
    connect(store, &QPushButton::clicked, this, &TRivo_main::storeCommand);
    auto *recall = new QPushButton(QStringLiteral("Recall"), top);
    recall->setObjectName(QStringLiteral("Button_recall")); // the mixer recalls by itself
    row->addWidget(store);
    row->addWidget(recall);
    // The storing warning shows while STORE reads 1 and hides on any other value.
    bind(STORE, [this] { m_storing->setVisible(m_multi.value(STORE) == 1); });

    bind(DEV, [this] { showConnection(); });
    // Bound for every report so a version mismatch of any selected mixer, not only the first, can
    // raise the notice.
    bindEveryReport(VERV, [this] { versionNotice(); });
    return top;
}

void TRivo_main::storeCommand()
{
    m_multi.write(STORE, 1);
}

void TRivo_main::showConnection()
{
    // The model code in DEV decides the connection display: a known model shows the green dot,
    // anything else shows the red dot and makes blink pulse the label.
    const bool known = RivoPanelTexts::isKnownModel(m_multi.value(DEV));
    m_connection->showConnected(known);
    m_imageConnected->setVisible(known);
    m_imageNotConnected->setVisible(!known);
}

// A mixer whose firmware is older or newer than this program expects gets one notice; the
// aggregator's DisableMSG keeps it from coming back at every report.
void TRivo_main::versionNotice()
{
    // Once the notice has been raised, the aggregator's DisableMSG stops every later report here.
    if (m_multi.DisableMSG())
        return;
    QString notice;
    // Mixers with their own DisableMSG or with a model that has no expected version are skipped.
    // Each mismatch overwrites the text, so the last mismatching mixer decides; for example,
    // expected 5 and reported 7 gives the software notice, expected 7 and reported 5 the firmware
    // notice.
    for (int i = 0; i < m_multi.count(); ++i) {
        TRivo_d *device = m_multi.device(i);
        if (device->DisableMSG())
            continue;
        const auto expected = RivoPanelTexts::expectedVersion(device->value(DEV));
        if (!expected)
            continue;
        const quint32 version = device->value(VERV);
        if (*expected < version) {
            notice = QStringLiteral("       New Scenora Software available, download update "
                                    "recommended !");
        } else if (*expected > version) {
            notice = QStringLiteral("        New Rivo Device Firmware available, download update "
                                    "recommended !");
        }
    }
    if (notice.isEmpty())
        return;
    // Showing the notice restarts its 30-tick timeout and clears a pending Ok.
    m_updaterText->setText(notice);
    m_updater->show();
    m_noticeTicks = 0;
    m_noticeClosing = false;
    m_multi.setDisableMSG(true);
}

QString TRivo_main::noticeText() const
{
    return m_updaterText->text();
}

bool TRivo_main::noticeShown() const
{
    return !m_updater->isHidden();
}

// --- input strip, TAKE, T-bar, freeze ----------------------------------------------------------

QWidget *TRivo_main::buildStrip()
{
    // Buttons 0..InputCount, with 0 for black; only the real inputs get the rename and reset menu.
    // The strip caption turns red while the mixers disagree on ICHM or ICHP.
    auto *strip = new QGroupBox;
    strip->setObjectName(QStringLiteral("GroupBox_inputs"));
    auto *row = new QHBoxLayout(strip);
    for (int input = 0; input <= InputCount; ++input) {
        auto *button = new QPushButton(strip);
        button->setObjectName(QStringLiteral("label_input%1").arg(input));
        button->setProperty("Tag", input);
        button->setMinimumWidth(64);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        button->setAutoFillBackground(true);
        connect(button, &QPushButton::clicked, this, [this, input] { inputClick(input); });
        if (input > 0) {
            button->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(button, &QWidget::customContextMenuRequested, this, [this, button, input] {
                QMenu menu;
                menu.addAction(QStringLiteral("&Rename"), this, [this, input] { renameInput(input); });
                menu.addAction(QStringLiteral("R&eset"), this, [this, input] { resetInput(input); });
                menu.exec(QCursor::pos());
                Q_UNUSED(button);
            });
        }
        row->addWidget(button);
        m_strip[size_t(input)] = button;
    }
    markSameOn(strip, {ICHM, ICHP});

    auto *swaps = new QVBoxLayout;
    m_switchMain = new QPushButton(QStringLiteral("Switch main"), strip);
    m_switchMain->setObjectName(QStringLiteral("SpeedButton_pippop_main"));
    m_switchPreview = new QPushButton(QStringLiteral("Switch preview"), strip);
    m_switchPreview->setObjectName(QStringLiteral("SpeedButton_pippop_preview"));
    for (QPushButton *b : {m_switchMain, m_switchPreview}) {
        b->setCheckable(true);
        b->setAutoFillBackground(true);
        swaps->addWidget(b);
    }
    row->addLayout(swaps);

    m_take = new QPushButton(QStringLiteral("TAKE"), strip);
    m_take->setObjectName(QStringLiteral("BitBtn_Take"));
    m_take->setMinimumSize(80, 48);
    connect(m_take, &QPushButton::clicked, this, &TRivo_main::takeClick);
    row->addWidget(m_take);

    m_tbar = new QSlider(Qt::Vertical, strip);
    m_tbar->setObjectName(QStringLiteral("TBar"));
    // actionTriggered covers clicks, keys and the wheel; SliderMove is left out because
    // sliderMoved already writes during a drag. When that signal comes, sliderPosition already
    // holds the new position.
    m_tbar->setRange(0, 255);
    m_tbar->setMinimumHeight(56);
    connect(m_tbar, &QSlider::sliderMoved, this, &TRivo_main::tbarMoved);
    connect(m_tbar, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            tbarMoved(m_tbar->sliderPosition());
    });
    row->addWidget(m_tbar);
    auto *tbarLabel = new QLabel(QStringLiteral("T-bar"), strip);
    tbarLabel->setObjectName(QStringLiteral("Label_tbar"));
    markSameOn(tbarLabel, {TBARPO});
    row->addWidget(tbarLabel);

    auto *freezes = new QVBoxLayout;
    m_freezeMain = new QPushButton(QStringLiteral("Freeze main"), strip);
    m_freezeMain->setObjectName(QStringLiteral("BitBtn_Freeze_main"));
    m_freezePreview = new QPushButton(QStringLiteral("Freeze preview"), strip);
    m_freezePreview->setObjectName(QStringLiteral("BitBtn_Freeze_preview"));
    connect(m_freezeMain, &QPushButton::clicked, this,
            [this] { m_multi.write(IFRZM, m_multi.isOn(IFRZM) ? 0 : 1); });
    connect(m_freezePreview, &QPushButton::clicked, this,
            [this] { m_multi.write(IFRZP, m_multi.isOn(IFRZP) ? 0 : 1); });
    freezes->addWidget(m_freezeMain);
    freezes->addWidget(m_freezePreview);
    row->addLayout(freezes);

    for (Register reg : {ICHM, ICHP, ICHNP})
        bind(reg, [this] { drawStrip(); });
    // The guard stops a second flip while TBARPO still reads 255; the TBARPO view clears it once
    // any other position is reported.
    bind(EFFON, [this] {
        // A transition completed on the lever: the lever now works the other way.
        // Every selected mixer reports the end; the lever turns once, until the reset arrives.
        if (!m_multi.isOn(EFFON) && m_multi.value(TBARPO) == 255 && !m_tbarResetting) {
            m_tbarReversed = !m_tbarReversed;
            m_tbarResetting = true;
            m_multi.write(TBARPO, 0);
        }
        blink();
    });
    bind(TBARPO, [this] {
        if (m_multi.value(TBARPO) != 255)
            m_tbarResetting = false;
    });
    for (Register reg : {TAKE, IFRZM, IFRZP})
        bind(reg, [this] { blink(); });
    return strip;
}

void TRivo_main::inputClick(int input)
{
    // Inputs outside 0..InputCount are dropped without any write.
    if (input < 0 || input > InputCount)
        return;
    // In swap mode the input goes only to the outputs whose switch buttons are checked, and
    // nothing is written when neither is checked; in every other case it becomes output 1's next
    // input through ICHNP.
    if (swapsWindows(m_multi.value(EFFECT)) && m_multi.isOn(TAKE)) {
        if (m_switchMain->isChecked())
            m_multi.write(ICHNM, quint32(input));
        if (m_switchPreview->isChecked())
            m_multi.write(ICHNP, quint32(input));
        if (m_switchMain->isChecked() || m_switchPreview->isChecked())
            m_switchRelease.start();
    } else {
        m_multi.write(ICHNP, quint32(input));
    }
    // Redrawn at once so the click shows before the mixers' echo arrives.
    drawStrip();
}

void TRivo_main::takeClick()
{
    // XOR with 1 toggles bit 0 of the aggregator's TAKE value: 0 becomes 1 and 1 becomes 0.
    m_multi.write(TAKE, m_multi.value(TAKE) ^ 1u);
}

void TRivo_main::tbarMoved(int position)
{
    // Example: with the lever reversed, position 200 writes 55, so the lever works back down from
    // 255 after each completed transition.
    position = qBound(0, position, 255);
    m_multi.write(TBARPO, quint32(m_tbarReversed ? 255 - position : position));
}

// Main input bold red, preview input marked green; the blinking phase comes from Timer1.
void TRivo_main::drawStrip()
{
    // Three cases. Next equal to preview: the preview button blinks, or stays lit when it is also
    // main. Next different from both: next and preview alternate, one lit per phase (main 1,
    // preview 2, next 3 lights 2 and 3 in turn). Next equal to main: only preview is lit,
    // steadily. With nothing selected, no button is marked or bold.
    const quint32 main = m_multi.value(ICHM);
    const quint32 preview = m_multi.value(ICHP);
    const quint32 next = m_multi.value(ICHNP);
    for (int input = 0; input <= InputCount; ++input) {
        QPushButton *button = m_strip[size_t(input)];
        const auto n = quint32(input);
        bool marked = n == preview;
        if (m_multi.isEmpty()) {
            marked = false;
        } else if (next == preview && n == preview) {
            marked = m_blinkPhase || preview == main; // blinks; on main it stays marked
        } else if (next != preview && next != main && (n == next || n == preview)) {
            marked = (n == next) == m_blinkPhase; // alternates between the two
        }
        const bool onMain = !m_multi.isEmpty() && n == main;
        setFontStyle(button, onMain);
        // The panel's own palette supplies the default colours, so a button leaving main or the
        // mark returns to the normal look.
        setTextColour(button, onMain ? QColor(Qt::red) : palette().color(QPalette::ButtonText));
        QPalette p = button->palette();
        const QColor face = marked ? QColor(120, 220, 120) : palette().color(QPalette::Button);
        // setPalette runs only on a real change, since drawStrip runs on every tick.
        if (p.color(QPalette::Button) != face) {
            p.setColor(QPalette::Button, face);
            button->setPalette(p);
        }
    }
}

// What Timer1 blinks: the strip, TAKE while an effect runs, a pressed switch button while its
// effect is taken, the freeze buttons while set, and the "not connected" label.
void TRivo_main::blink()
{
    // While EFFON is on, TAKE alternates bold blue and italic; a checked switch button alternates
    // bold and green while its effect is taken; a set freeze alternates bold red and plain.
    drawStrip();
    const bool running = m_multi.isOn(EFFON);
    setFontStyle(m_take, running && m_blinkPhase, running && !m_blinkPhase);
    setTextColour(m_take, running && m_blinkPhase ? QColor(Qt::blue) : palette().color(QPalette::ButtonText));
    const bool swapping = m_multi.isOn(TAKE) && swapsWindows(m_multi.value(EFFECT));
    for (QPushButton *b : {m_switchMain, m_switchPreview}) {
        const bool lit = swapping && b->isChecked() && m_blinkPhase;
        setFontStyle(b, lit);
        setTextColour(b, swapping && b->isChecked() && !m_blinkPhase ? QColor(0, 150, 0)
                                                                      : palette().color(QPalette::ButtonText));
    }
    for (auto [button, reg] : {std::pair{m_freezeMain, IFRZM}, std::pair{m_freezePreview, IFRZP}}) {
        const bool on = m_multi.isOn(reg);
        setFontStyle(button, on && m_blinkPhase);
        setTextColour(button, on && m_blinkPhase ? QColor(Qt::red) : palette().color(QPalette::ButtonText));
    }
    // The connection label pulses bold only while DEV holds no known model.
    if (!RivoPanelTexts::isKnownModel(m_multi.value(DEV)))
        m_connection->setBold(m_blinkPhase);
}

// Order per tick: flip the phase, redraw the blinking controls and the logo tabs, run the pages'
// hook, repaint the marks flagged since the last tick, then run the notice timeout.
void TRivo_main::timer1Tick()
{
    m_blinkPhase = !m_blinkPhase;
    blink();
    m_logos->tick();
    if (onTimer1Tick)
        onTimer1Tick();
    if (m_marks.pending())
        repaintSame();
    if (!m_updater->isHidden()) {
        // Example: at one tick per second the notice hides after NoticeTicks (30) ticks, or on the
        // first tick after Ok.
        if (m_noticeClosing || ++m_noticeTicks >= NoticeTicks) {
            m_updater->hide();
            m_noticeClosing = false;
        }
    }
}
