/*
 * Builds the Logo & Frame page and follows the devices through it. A tab bar writes LMODE, and
 * `drawMode` decides from the reported mode which groups show, along with the tab, the Erase
 * button and the open store list. Each input has two slot lists and a display toggle, and sliders
 * cover the logo window, the frame picture and the fades borrowed from `DunaEffectsPage`. STORE
 * writes LCURRENT and LSTORE directly, or opens a slot list first. LSTORE reports then start and
 * finish the progress window, and a finished recording teaches a storing rate kept in
 * `m_rateFile`. `buildPage` must run before the page's drawing does anything visible; until then,
 * the mode tracking and the mouse window's bindings still run.
 */
#include "panels/duna/DunaLogoPage.h"

#include "panels/common/StoringProgress.h"
#include "panels/duna/DunaEffectsPage.h"
#include "panels/duna/DunaPanelContext.h"
#include "panels/duna/DunaUserFile.h"
#include "panels/duna/Tduna_Cadre_logo.h"
#include "ui/Prompts.h"
#include "ui/controls/RegisterSlider.h"
#include "ui/controls/OperatorToggle.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

using namespace Duna;

namespace {

// The tabs in their order, and the mode each asks for.
constexpr std::array<quint32, 3> TabModes = {DunaLogoPage::Use, DunaLogoPage::RecordFrame,
                                             DunaLogoPage::RecordLogo};
// A hidden tab after them, current while the devices are in a mode no tab asks for (erase, or
// the mode the configuration page sets when a device becomes ready): every tab the operator
// clicks then changes the current tab and writes its mode.
constexpr int NoTab = int(TabModes.size());
// Slot 1 holds the frame and slots 2 and up hold logos. A slot above `FrameSlot` is what
// `mouseAvailable` treats as a logo.
constexpr int FrameSlot = 1;
constexpr int FirstLogoSlot = 2;

QString registerName(Register reg)
{
    return QLatin1String(Registers[reg].name);
}

// Works like the effect page's `checkButton`: exclusivity is dropped so that an id with no button,
// such as AUTOFRAME 2, leaves none checked.
void checkOnly(QButtonGroup *buttons, int id)
{
    buttons->setExclusive(false);
    for (QAbstractButton *b : buttons->buttons()) {
        const QSignalBlocker block(b);
        b->setChecked(buttons->id(b) == id);
    }
    buttons->setExclusive(true);
}

} // namespace

// The progress window and the logo mouse window are made here, before any page exists. This lets
// the mouse window follow its eight registers from the start.
DunaLogoPage::DunaLogoPage(DunaPanelContext &context, DunaEffectsPage &effects,
                           const QString &rateFile, QWidget *windows, QObject *parent)
    : QObject(parent), m_context(context), m_effects(effects), m_rateFile(rateFile),
      m_windows(windows)
{
    TMultiDuna &multi = m_context.multi();
    m_progress = new StoringProgress(StoringProgress::Closing::AtOnce, windows);
    // Aborting from the progress window only writes LABORT; the store ends when the devices report
    // LSTORE off.
    m_progress->onAbort = [this] { m_context.multi().write(LABORT, 1); };
    m_progress->onOverdue = [this] {
        // The window has closed itself; the store stays running until the devices end it.
        Prompts::instance().error(
            m_windows, QStringLiteral("The devices did not report the end of the logo or frame "
                                      "store. Check the connection."));
    };
    m_mouse = new Tduna_Cadre_logo(multi, windows);
    m_mouse->hide();
    for (Register reg : {LHPOS, LVPOS, LHSIZ, LVSIZ, IASP, LMODE, IFAMM, ICHM})
        m_context.bind(reg, [this, reg] { m_mouse->registerChanged(reg); });
}

DunaLogoPage::~DunaLogoPage() = default;

// The mode as the aggregator reports it for the current selection.
quint32 DunaLogoPage::mode() const
{
    return m_context.multi().value(LMODE);
}

// The selected devices in the aggregator's order, kept only to compare one selection with another
// in `drawMode`.
std::vector<const TDuna_d *> DunaLogoPage::selectedDevices() const
{
    const TMultiDuna &multi = m_context.multi();
    std::vector<const TDuna_d *> devices;
    for (int i = 0; i < multi.count(); ++i)
        devices.push_back(multi.device(i));
    return devices;
}

// --- page ---------------------------------------------------------------------------------------

QWidget *DunaLogoPage::buildPage()
{
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("LogoPage"));
    auto *column = new QVBoxLayout(m_page);

    m_tabs = new QTabBar(m_page);
    m_tabs->setObjectName(QStringLiteral("TabControl_logo"));
    for (const char *caption :
         {"        Use        ", "        Record frame        ", "        Record logo        "})
        m_tabs->addTab(QLatin1String(caption));
    // The hidden extra tab has index `NoTab`, which is 3, right after the three visible ones.
    m_tabs->addTab(QString());
    m_tabs->setTabVisible(NoTab, false);
    // With this policy, a right click on the tab bar offers the Mouse action added below.
    m_tabs->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_mouseAction = new QAction(QStringLiteral("Mouse"), m_tabs);
    m_mouseAction->setObjectName(QStringLiteral("Action_mouse"));
    connect(m_mouseAction, &QAction::triggered, this, &DunaLogoPage::openMouse);
    m_tabs->addAction(m_mouseAction);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        // The guard skips -1 and the hidden `NoTab`, which has no mode to write.
        if (tab < 0 || tab >= int(TabModes.size()))
            return;
        m_context.multi().write(LMODE, TabModes[size_t(tab)]);
        drawMode(); // the tab shows the mode the devices report, not the click
    });
    column->addWidget(m_tabs);

    column->addWidget(buildAssignments());

    // The logo's place, in use mode and while recording a logo.
    m_positions = new QWidget(m_page);
    auto *positions = new QHBoxLayout(m_positions);
    positions->setContentsMargins(0, 0, 0, 0);
    // Both position sliders are enabled only while `mouseAvailable` holds (see `drawMouse`).
    m_positionSliders = {slider(QStringLiteral("H. pos"), LHPOS, 0, 255),
                         slider(QStringLiteral("V. pos"), LVPOS, 0, 255)};
    for (RegisterSlider *s : m_positionSliders)
        positions->addWidget(s, 1);
    m_mouseButton = new QPushButton(QStringLiteral("Mouse"), m_positions);
    m_mouseButton->setObjectName(QStringLiteral("Button_mouse"));
    connect(m_mouseButton, &QPushButton::clicked, this, &DunaLogoPage::openMouse);
    positions->addWidget(m_mouseButton);
    column->addWidget(m_positions);

    // Recording a logo: its capture window and keying.
    m_logoWindow = new QWidget(m_page);
    auto *logoWindow = new QGridLayout(m_logoWindow);
    logoWindow->setContentsMargins(0, 0, 0, 0);
    // The sizes start at 5, while the positions start at 0.
    logoWindow->addWidget(slider(QStringLiteral("H. size"), LHSIZ, 5, 255), 0, 0);
    logoWindow->addWidget(slider(QStringLiteral("V. size"), LVSIZ, 5, 255), 0, 1);
    logoWindow->addWidget(slider(QStringLiteral("Luma Key"), LLEVEL, 0, 255), 1, 0);
    RegisterSlider *background = slider(QStringLiteral("Back ground color"), LBLACKCOL, 0, 7);
    // The bar offers the eight usual colours; the box takes any value the devices accept.
    background->parseText = [](const QString &text) -> std::optional<quint32> {
        bool ok = false;
        const int typed = text.trimmed().toInt(&ok);
        // For example, typing 12 is accepted even though the bar stops at 7, while -1 and 256 are
        // refused.
        if (!ok || typed < 0 || typed > 255)
            return std::nullopt;
        return quint32(typed);
    };
    logoWindow->addWidget(background, 1, 1);
    column->addWidget(m_logoWindow);

    // Recording the frame: the picture itself, as the Image page sets it.
    m_frameWindow = new QWidget(m_page);
    auto *frameWindow = new QGridLayout(m_frameWindow);
    frameWindow->setContentsMargins(0, 0, 0, 0);
    struct Picture
    {
        const char *caption;
        Register reg;
    };
    static constexpr Picture Pictures[] = {
        {"H. pos", HPOS}, {"H. size", HSIZ}, {"V. pos", VPOS}, {"V. size", VSIZ}};
    int cell = 0;
    for (const Picture &p : Pictures) {
        RegisterSlider *control = slider(QLatin1String(p.caption), p.reg, 0, 255);
        control->setObjectName(QStringLiteral("Slider_frame_") + registerName(p.reg));
        control->setDisplayRange(-128, 127);
        // Four pictures fill two columns: cells 0..3 go to (0,0), (0,1), (1,0) and (1,1).
        frameWindow->addWidget(control, cell / 2, cell % 2);
        ++cell;
    }
    column->addWidget(m_frameWindow);

    // Use mode: the fades and the automatic frame.
    m_fades = new QWidget(m_page);
    auto *fades = new QHBoxLayout(m_fades);
    fades->setContentsMargins(0, 0, 0, 0);
    // These are a second pair of frame and logo fade sliders, bound to the same registers as any
    // others the effects page built.
    fades->addWidget(m_effects.buildFrameFade(QStringLiteral("Frame fade")), 1);
    fades->addWidget(m_effects.buildLogoFade(QStringLiteral("Logo fade")), 1);
    auto *autoFrame = new QGroupBox(QStringLiteral("Auto frame"), m_fades);
    autoFrame->setObjectName(QStringLiteral("Group_AUTOFRAME"));
    auto *autoRow = new QHBoxLayout(autoFrame);
    m_autoFrameButtons = new QButtonGroup(autoFrame);
    for (const auto &[caption, value] :
         {std::pair{QStringLiteral("On"), 1u}, std::pair{QStringLiteral("Off"), 0u}}) {
        auto *radio = new QRadioButton(caption, autoFrame);
        radio->setObjectName(QStringLiteral("Radio_AUTOFRAME_%1").arg(value));
        m_autoFrameButtons->addButton(radio, int(value));
        autoRow->addWidget(radio);
        onOperatorToggle(radio, this, [this, value = value](bool) {
            m_context.multi().write(AUTOFRAME, value);
            // The check is redrawn from the reported AUTOFRAME, not from the radio that was
            // clicked.
            checkOnly(m_autoFrameButtons, int(m_context.multi().value(AUTOFRAME)));
        });
    }
    m_context.bind(AUTOFRAME, [this] {
        checkOnly(m_autoFrameButtons, int(m_context.multi().value(AUTOFRAME)));
    });
    checkOnly(m_autoFrameButtons, int(m_context.multi().value(AUTOFRAME)));
    m_context.markSame(autoFrame, {AUTOFRAME});
    fades->addWidget(autoFrame);
    m_autoFrame = autoFrame;
    column->addWidget(m_fades);

    // Storing and erasing.
    auto *storeRow = new QHBoxLayout;
    m_store = new QPushButton(QStringLiteral("STORE"), m_page);
    m_store->setObjectName(QStringLiteral("Button_store"));
    m_store->setCheckable(true); // shown pressed while the devices store
    // The button's own toggle is overridden inside `storeClicked`, which redraws it from
    // `m_storing`.
    onOperatorToggle(m_store, this, [this](bool) { storeClicked(); });
    m_erase = new QPushButton(QStringLiteral("Erase"), m_page);
    m_erase->setObjectName(QStringLiteral("Button_erase"));
    m_erase->setCheckable(true);
    onOperatorToggle(m_erase, this, [this](bool pressed) {
        // Pressing writes Erase and releasing writes Use. The button is then redrawn from the
        // reported mode in `drawMode`.
        m_context.multi().write(LMODE, pressed ? Erase : Use);
        drawMode();
    });
    storeRow->addWidget(m_store);
    storeRow->addWidget(m_erase);
    storeRow->addStretch();
    column->addLayout(storeRow);
    m_storeList = new QListWidget(m_page);
    m_storeList->setObjectName(QStringLiteral("ListBox_store"));
    // The filter catches Escape on the list (see `eventFilter`).
    m_storeList->installEventFilter(this);
    // Enter, a double click or (depending on the style) a single click: each ends in one of
    // these, and the first closes the list.
    connect(m_storeList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { storeListChosen(m_storeList->row(item)); });
    // Both signals can fire for one click. Because the first one closes the list, the second finds
    // it closed and `storeListChosen` ignores it.
    connect(m_storeList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { storeListChosen(m_storeList->row(item)); });
    m_storeList->hide();
    column->addWidget(m_storeList);
    column->addStretch();

    m_context.bind(LMODE, [this] { drawMode(); });
    for (Register reg : {ICHM, LINDEX, LPLOGO})
        m_context.bind(reg, [this] { drawMouse(); });
    m_context.bind(LPLOGO, [this] { drawLists(); });
    m_context.bind(LEMPTY, [this] { emptiesReported(); });
    m_context.bind(LDYSPLAY, [this] {
        for (int n = 1; n <= Inputs; ++n)
            drawDisplay(n);
    });
    m_context.bind(LSTORE, [this] { storeReported(); });
    // The devices may tell the size of what they record only once the store runs: the estimate
    // follows it.
    for (Register reg : {LPIXELSIZ, LLINESIZ})
        m_context.bind(reg, [this] {
            // The estimate is recomputed only while storing, and only when the size pair actually
            // changed, so repeated reports of the same size leave the progress maximum alone.
            if (!m_storing || storeSize() == m_estimatedSize)
                return;
            m_estimatedSize = storeSize();
            m_storeEstimate = estimate();
            m_progress->setMaximum(m_storeEstimate);
        });
    m_context.onLabelsChanged([this] { drawLists(); });
    m_context.onLayoutChanged([this] { applyLayout(); });

    // Seeding the last mode and selection from the current report keeps the first `drawMode` from
    // writing RECALL.
    m_lastMode = mode();
    m_lastModeDevices = selectedDevices();
    drawMode();
    drawLists();
    for (int n = 1; n <= Inputs; ++n)
        drawDisplay(n);
    drawStore();
    return m_page;
}

QWidget *DunaLogoPage::buildAssignments()
{
    // Grid row 0 holds the input numbers, rows 1 and 2 the two slot lists and row 3 the display
    // buttons. Columns run 1..Inputs.
    m_assignments = new QWidget(m_page);
    auto *grid = new QGridLayout(m_assignments);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int n = 1; n <= Inputs; ++n) {
        auto *number = new QLabel(QString::number(n), m_assignments);
        grid->addWidget(number, 0, n, Qt::AlignHCenter);
        for (int slot = 0; slot < 2; ++slot) {
            auto *list = new QComboBox(m_assignments);
            list->setObjectName(QStringLiteral("ComboBox_LPLOGO_%1_%2").arg(n).arg(slot));
            list->setAccessibleName(QStringLiteral("Input %1 logo %2").arg(n).arg(slot + 1));
            // Each list gets `Slots` blank entries; `drawList` fills in their texts.
            for (int i = 0; i < Slots; ++i)
                list->addItem(QString());
            list->installEventFilter(this);
            // `activated` is emitted for the operator's choices only, so the programmatic
            // `setCurrentIndex` in `drawList` does not write LPLOGO.
            connect(list, &QComboBox::activated, this,
                    [this, n, slot](int position) { chooseAssignment(n, slot, position); });
            m_context.markSameLogo(list, n, slot);
            grid->addWidget(list, 1 + slot, n);
            m_lists[size_t(n - 1)][size_t(slot)] = list;
        }
        auto *display = new QPushButton(m_assignments);
        display->setObjectName(QStringLiteral("Button_LDYSPLAY_%1").arg(n));
        connect(display, &QPushButton::clicked, this, [this, n] {
            // Flips the cached LDYSPLAY for that input: 0 writes 1, and any non-zero value writes
            // 0.
            m_context.writeChannel(n, LDYSPLAY, m_context.channels().value(LDYSPLAY, n) ? 0 : 1);
        });
        m_context.markSame(display, {LDYSPLAY}, n);
        grid->addWidget(display, 3, n);
        m_display[size_t(n - 1)] = display;
    }
    return m_assignments;
}

// Shared by the logo, window and picture sliders: it writes on entry, rewrites the reported value
// on rejection and redraws from reports.
RegisterSlider *DunaLogoPage::slider(const QString &caption, Register reg, int minimum, int maximum)
{
    auto *control = new RegisterSlider(caption, maximum);
    control->setObjectName(QStringLiteral("Slider_") + registerName(reg));
    control->bar()->setMinimum(minimum);
    control->setEnterOnLeave(true);
    control->onWrite = [this, reg](quint32 value) { m_context.multi().write(reg, value); };
    control->onRejected = [this, reg] {
        m_context.multi().write(reg, m_context.multi().value(reg));
    };
    m_context.bind(reg, [this, control, reg] { control->showValue(m_context.multi().value(reg)); });
    m_context.markSame(control->label(), {reg});
    control->showValue(m_context.multi().value(reg));
    return control;
}

// --- modes --------------------------------------------------------------------------------------

void DunaLogoPage::drawMode()
{
    const quint32 m = mode();
    // Framing moved the picture: the devices put the stored image settings back. Only when the
    // devices that were framing leave it: a change of selection changes whose mode is read.
    const std::vector<const TDuna_d *> devices = selectedDevices();
    if (m_lastMode == RecordFrame && m != RecordFrame && devices == m_lastModeDevices)
        m_context.multi().write(RECALL, 1);
    m_lastMode = m;
    m_lastModeDevices = devices;
    // Everything above also runs before the page exists, so a RECALL is not missed.
    if (!m_page)
        return;
    {
        // Erase, or any mode no tab asks for, selects the hidden `NoTab`.
        const auto *tab = std::find(TabModes.begin(), TabModes.end(), m);
        // The blocker stops `currentChanged` from writing the mode that was just read back.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(tab == TabModes.end() ? NoTab : int(tab - TabModes.begin()));
    }
    {
        const QSignalBlocker block(m_erase);
        m_erase->setChecked(m == Erase);
    }
    // Slot assignments can be changed only in use mode.
    for (const auto &pair : m_lists) {
        for (QComboBox *list : pair)
            list->setEnabled(m == Use);
    }
    m_positions->setVisible(m == Use || m == RecordLogo);
    m_logoWindow->setVisible(m == RecordLogo);
    m_frameWindow->setVisible(m == RecordFrame);
    m_fades->setVisible(m == Use);
    m_store->setVisible(m == RecordLogo || m == RecordFrame || m == Erase);
    // A list opened for another mode no longer applies.
    if (m_storeListOpen && (m_eraseEntries ? m != Erase : m != RecordLogo)) {
        m_eraseEntries = false;
        closeStoreList(false);
    }
    // The mouse's availability depends on the mode, so it is redrawn with it.
    drawMouse();
}

void DunaLogoPage::leave()
{
    if (m_storeListOpen) {
        // Clearing the erase flag first stops `closeStoreList` from writing Use itself, which the
        // line below does anyway.
        m_eraseEntries = false;
        closeStoreList(false);
    }
    // Leaving the page returns the devices to use mode, whatever mode they were in.
    m_context.multi().write(LMODE, Use);
}

void DunaLogoPage::applyLayout()
{
    const auto layout = m_context.layout();
    // Only a model known to lack logos closes the list; a null layout leaves it open.
    if (layout && !layout->logos) {
        if (m_storeListOpen) {
            m_eraseEntries = false;
            closeStoreList(false);
        }
    }
    drawMouse();
}

// --- the logo mouse window ----------------------------------------------------------------------

// In use mode the window moves the logo the main input shows, so it needs one assigned there;
// while recording a logo it places and sizes the capture window.
bool DunaLogoPage::mouseAvailable() const
{
    // A null layout counts as a model with logos.
    const auto layout = m_context.layout();
    if (layout && !layout->logos)
        return false;
    const quint32 m = mode();
    if (m == RecordLogo)
        return true;
    if (m != Use)
        return false;
    const quint32 main = m_context.multi().value(ICHM);
    const quint32 slot = m_context.multi().value(LINDEX);
    if (main < 1 || main > quint32(Inputs) || slot > 1)
        return false;
    // For example, with ICHM 3 and LINDEX 1, a cached assignment of 4 for input 3's second slot
    // makes the mouse available. A value of 1 (the frame) or 0 does not.
    return m_context.channels().logo(int(main), int(slot)) > FrameSlot;
}

void DunaLogoPage::drawMouse()
{
    const bool available = mouseAvailable();
    const quint32 m = mode();
    if (m_mouseButton) {
        m_mouseButton->setVisible(m == Use || m == RecordLogo);
        m_mouseButton->setEnabled(available);
        for (RegisterSlider *s : m_positionSliders)
            s->setEnabled(available);
    }
    if (m_mouseAction)
        m_mouseAction->setEnabled(available);
    // An open mouse window is hidden as soon as it no longer applies.
    if (!available && !m_mouse->isHidden())
        m_mouse->hide();
}

void DunaLogoPage::openMouse()
{
    if (!mouseAvailable())
        return;
    // Showing, raising and activating bring an already open window to the front as well.
    m_mouse->show();
    m_mouse->raise();
    m_mouse->activateWindow();
}

// --- assignments --------------------------------------------------------------------------------

QString DunaLogoPage::slotText(int slot) const
{
    if (slot < 0 || slot >= Slots)
        return QString();
    // Slot 0 is never marked empty; `m_empty` is consulted only for slots 1 and above.
    if (slot > 0 && m_empty[size_t(slot)])
        return QStringLiteral("Empty");
    return m_context.labels().slotName(quint32(slot));
}

void DunaLogoPage::drawLists()
{
    for (int n = 1; n <= Inputs; ++n) {
        for (int slot = 0; slot < 2; ++slot)
            drawList(n, slot);
    }
    if (m_storeListOpen) {
        // The entries keep their places: only their texts follow.
        const int first = m_eraseEntries ? 0 : FirstLogoSlot;
        for (int row = 0; row < m_storeList->count(); ++row) {
            if (!(m_eraseEntries && row == 0))
                m_storeList->item(row)->setText(slotText(first + row));
        }
    }
    // `inputHint` reads the same slot texts, so hint users are told to ask again.
    Q_EMIT hintsChanged();
}

void DunaLogoPage::drawList(int input, int slot)
{
    // A list not built yet is skipped, which lets the LPLOGO binding run before
    // `buildAssignments`.
    QComboBox *list = m_lists[size_t(input - 1)][size_t(slot)];
    if (!list)
        return;
    const QSignalBlocker block(list);
    for (int i = 0; i < Slots; ++i)
        list->setItemText(i, slotText(i));
    const quint32 shown = m_context.channels().logo(input, slot);
    // A cached slot outside 0..Slots-1 shows no entry at all.
    list->setCurrentIndex(shown < quint32(Slots) ? int(shown) : -1);
}

void DunaLogoPage::chooseAssignment(int input, int slot, int position)
{
    TMultiDuna &multi = m_context.multi();
    // The order matters: PCHAN and LINDEX name the channel and slot first, so the LPLOGO written
    // last lands on them.
    multi.write(PCHAN, quint32(input));
    multi.write(LINDEX, quint32(slot));
    multi.write(LPLOGO, quint32(position));
    drawList(input, slot); // the list shows what the devices report
}

void DunaLogoPage::drawDisplay(int input)
{
    QPushButton *button = m_display[size_t(input - 1)];
    if (!button)
        return;
    const bool on = m_context.channels().value(LDYSPLAY, input) != 0;
    button->setText(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    // The palette is taken fresh from the grid each time, so turning a display back on drops the
    // red text.
    QPalette palette = m_assignments->palette();
    if (!on)
        palette.setColor(QPalette::ButtonText, Qt::red);
    button->setPalette(palette);
}

QString DunaLogoPage::inputHint(int input) const
{
    if (input < 1 || input > Inputs)
        return QString();
    auto part = [this, input](int slot) {
        const quint32 shown = m_context.channels().logo(input, slot);
        const QString kind =
            shown == quint32(FrameSlot) ? QStringLiteral("FRAME") : QStringLiteral("LOGO");
        // For example, input 2 with slot 4 and the frame gives "1: LOGO : <slot 4 text>" and "2:
        // FRAME : <slot 1 text>" on two lines.
        return QStringLiteral("%1: %2 : ").arg(slot + 1).arg(kind) +
               (shown < quint32(Slots) ? slotText(int(shown)) : QString());
    };
    return part(0) + QLatin1Char('\n') + part(1);
}

// LCURRENT says which slot the report is about; 0 stands for all of them (an erase of all).
void DunaLogoPage::emptiesReported()
{
    // LCURRENT 0 marks slots 1 through Slots-1, a value in range marks that one slot, and anything
    // larger is ignored without a redraw.
    const quint32 current = m_context.multi().value(LCURRENT);
    const bool empty = m_context.multi().isOn(LEMPTY);
    if (current == 0) {
        for (int slot = 1; slot < Slots; ++slot)
            m_empty[size_t(slot)] = empty;
    } else if (current < quint32(Slots)) {
        m_empty[size_t(current)] = empty;
    } else {
        return;
    }
    drawLists();
}

bool DunaLogoPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_storeList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_storeListOpen) {
        // Escape counts as closing without a choice, so an erase list also gives the erase up. The
        // key is consumed.
        closeStoreList(false);
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        for (int n = 1; n <= Inputs; ++n) {
            for (int slot = 0; slot < 2; ++slot) {
                QComboBox *list = m_lists[size_t(n - 1)][size_t(slot)];
                if (watched != list)
                    continue;
                // Entering a list selects the slot it shows.
                m_context.multi().write(LINDEX, quint32(slot));
                // Only one list is bold at a time: the previously selected one goes back to normal
                // weight.
                if (m_selectedList && m_selectedList != list) {
                    QFont font = m_selectedList->font();
                    font.setBold(false);
                    m_selectedList->setFont(font);
                }
                QFont font = list->font();
                font.setBold(true);
                list->setFont(font);
                m_selectedList = list;
            }
        }
    }
    // The event is always passed on, so focus and keys still reach the lists.
    return QObject::eventFilter(watched, event);
}

// --- storing ------------------------------------------------------------------------------------

void DunaLogoPage::storeClicked()
{
    // The click has already toggled the button, so it is redrawn from `m_storing` before anything
    // else. While a store runs, a click does nothing more.
    drawStore(); // pressed only while the devices store
    if (m_storing)
        return;
    TMultiDuna &multi = m_context.multi();
    switch (mode()) {
    case RecordFrame:
        // The frame has a single slot, so it is stored at once, without a list.
        multi.write(LCURRENT, FrameSlot);
        multi.write(LSTORE, 1);
        break;
    case RecordLogo:
    case Erase:
        // A second click on STORE closes an open list without a choice.
        if (m_storeListOpen)
            closeStoreList(false);
        else
            openStoreList();
        break;
    default:
        break;
    }
}

void DunaLogoPage::openStoreList()
{
    m_storeList->clear();
    // The list's layout is fixed by the mode at opening; `drawMode` closes it if the mode later
    // changes.
    m_eraseEntries = mode() == Erase;
    if (m_eraseEntries) {
        m_storeList->addItem(QStringLiteral("ALL erase"));
        m_storeList->addItem(slotText(FrameSlot));
    }
    for (int slot = FirstLogoSlot; slot < Slots; ++slot)
        m_storeList->addItem(slotText(slot));
    m_storeListOpen = true;
    m_storeList->show();
    m_storeList->setFocus();
}

// A list closed without a choice in erase mode gives the erase up.
void DunaLogoPage::closeStoreList(bool chosen)
{
    // The erase flag is cleared even when the list closes after a choice, so the next open starts
    // clean.
    const bool erase = std::exchange(m_eraseEntries, false);
    m_storeListOpen = false;
    m_storeList->hide();
    m_storeList->clear();
    if (erase && !chosen)
        m_context.multi().write(LMODE, Use);
}

void DunaLogoPage::storeListChosen(int row)
{
    // Stale rows and a second signal for the same click stop here.
    if (!m_storeListOpen || row < 0 || row >= m_storeList->count())
        return;
    TMultiDuna &multi = m_context.multi();
    if (!m_eraseEntries) {
        closeStoreList(true);
        // For example, row 0 stores into slot 2 and row 7 into slot 9.
        multi.write(LCURRENT, quint32(FirstLogoSlot + row));
        multi.write(LSTORE, 1);
        return;
    }
    // The entry text is read before the question, because the list may be cleared while the
    // question is open.
    const QString entry = m_storeList->item(row)->text();
    const QString question =
        row == 0 ? QStringLiteral("Confirm ") + entry : QStringLiteral("Confirm erase ") + entry;
    // The question is modal, and device reports can still arrive and change the mode while it is
    // open.
    const bool confirmed = Prompts::instance().confirm(m_page, question, Prompts::Erases::Yes);
    // The devices may have left erase mode while the question was open: the list then closed
    // with the mode, and nothing is erased.
    if (!m_storeListOpen || mode() != Erase) {
        if (m_storeListOpen)
            closeStoreList(true);
        return;
    }
    if (!confirmed) {
        closeStoreList(false);
        return;
    }
    closeStoreList(true);
    multi.write(LCURRENT, quint32(row)); // 0 all, 1 the frame, 2..9 the logos
    multi.write(LSTORE, 1);
}

void DunaLogoPage::drawStore()
{
    if (!m_store)
        return;
    const QSignalBlocker block(m_store);
    // The check and the caption both come from `m_storing`, never from a click.
    m_store->setChecked(m_storing);
    m_store->setText(m_storing ? QStringLiteral("STORING") : QStringLiteral("STORE"));
}

std::pair<quint32, quint32> DunaLogoPage::storeSize() const
{
    // The size pair is compared as a whole to tell whether the estimate needs to be recomputed.
    return {m_context.multi().value(LPIXELSIZ), m_context.multi().value(LLINESIZ)};
}

int DunaLogoPage::estimate() const
{
    // When no rate can be read, the default is written to the file and returned as the estimate
    // itself, without scaling it by the size.
    const std::optional<int> rate = DunaLogoRate::read(m_rateFile);
    if (!rate) {
        DunaLogoRate::write(m_rateFile, DunaLogoRate::DefaultRate);
        return DunaLogoRate::DefaultRate;
    }
    const TMultiDuna &multi = m_context.multi();
    const qint64 ticks =
        DunaLogoRate::estimate(multi.value(LPIXELSIZ), multi.value(LLINESIZ), *rate);
    // Clamped, because the estimate is held in 64 bits while the progress window takes an int.
    return int(qMin<qint64>(ticks, std::numeric_limits<int>::max()));
}

// Every selected device reports the store's start and end: only the change counts.
void DunaLogoPage::storeReported()
{
    const bool storing = m_context.multi().isOn(LSTORE);
    if (storing == m_storing)
        return;
    // A start resets the tick count and fixes the size the estimate was made for. An end closes
    // the progress only if it is still running, returns an erase to use mode, and tries to learn
    // the rate.
    m_storing = storing;
    drawStore();
    if (storing) {
        m_storeTicks = 0;
        m_estimatedSize = storeSize();
        m_storeEstimate = estimate();
        m_progress->start(m_storeEstimate, m_windows);
        return;
    }
    // Also when the window closed itself on a store that ran long: its end is the same.
    if (m_progress->running()) {
        m_progress->finish();
        if (mode() == Erase)
            m_context.multi().write(LMODE, Use);
    }
    learnRate();
}

void DunaLogoPage::timerTick()
{
    // This is called from outside; ticks count only while this page and the devices both report a
    // store running.
    if (!m_storing || !m_context.multi().isOn(LSTORE))
        return;
    ++m_storeTicks;
    m_progress->tick();
}

// A recording that ran to its end tells how fast the devices store.
void DunaLogoPage::learnRate()
{
    const TMultiDuna &multi = m_context.multi();
    const quint32 m = mode();
    // Erasing and use mode store nothing measurable, so they teach no rate.
    if (m != RecordLogo && m != RecordFrame)
        return;
    // An aborted store, whether the devices or the progress window report the abort, does not
    // reflect the full time.
    if (multi.isOn(LABORT) || m_progress->aborted())
        return;
    const quint32 pixels = multi.value(LPIXELSIZ);
    const quint32 lines = multi.value(LLINESIZ);
    if (pixels == 0 || lines == 0)
        return;
    // A store that ended before the first tick teaches nothing: the rate learned before stays.
    const qint64 rate = DunaLogoRate::learned(m_storeTicks, pixels, lines);
    // Only a rate between 1 and the int maximum is written; anything else leaves the file as it
    // was.
    if (rate <= 0 || rate > std::numeric_limits<int>::max())
        return;
    DunaLogoRate::write(m_rateFile, int(rate));
}
