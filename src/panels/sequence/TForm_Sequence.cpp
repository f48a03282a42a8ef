/*
 * Runs the sequence page: a timeline grid of effects on numbered device slots, a palette list of
 * reusable effects, and the menus, toolbar and buttons around them. Mouse calls from the grid
 * (click, drag, stretch, release, drop, double-click) move or resize the selection directly while
 * a gesture lasts, and commitGesture then turns the before/after records into one ModifyEffects
 * undo step. Other edits push AddEffects, RemoveEffects, ModifyEffects or SetSequenceDuration
 * commands on m_undo, and SequenceRules supplies the placement checks. The selection, m_current
 * and m_grab are page state that ResetPage clears, and endGesture runs before each command push so
 * a half-done gesture is stored as its own step first.
 */
#include "panels/sequence/TForm_Sequence.h"

#include "devices/duna/TDuna_d.h"
#include "devices/rivo/TRivo_d.h"
#include "panels/common/EffectListFiles.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/effects/TNameForm.h"
#include "panels/sequence/SequenceGrid.h"
#include "panels/timeline/SequenceRules.h"
#include "show/ShowParams.h"
#include "show/TEffectList.h"
#include "show/TSequence.h"
#include "show/play/SequencePlayer.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

using Notify = TEditEffectForm::Notify;

namespace {
const QString SequenceFilter = QStringLiteral("Sequence files (*.seq)");
const QString ConflictText = QStringLiteral("Time conflict with an existing effect");
const QString MixedFamiliesText =
    QStringLiteral("Can only edit effects of the same device family together !");

// Computed in qint64 so that start plus duration is summed without int overflow, and it compares
// directly with Duration()*10.
qint64 endOf(const TEffect &e)
{
    return qint64(e.startTime()) + e.duration();
}
} // namespace

// Times are in tenths of a second throughout: a column c of the grid is tick c-1, and a sequence
// of N seconds ends at tick N*10.
TForm_Sequence::TForm_Sequence(TForm_Configuration *configuration, ShowParams &params,
                               std::function<void()> saveParams, SequencePlayer *player,
                               QWidget *parent)
    : QWidget(parent), m_config(configuration), m_params(params),
      m_saveParams(std::move(saveParams)), m_player(player), m_seq(std::make_unique<TSequence>()),
      m_palette(std::make_unique<TEffectList>())
{
    setObjectName(QStringLiteral("Form_Sequence"));
    setWindowTitle(QStringLiteral("Sequence"));
    // The undo stack must exist before buildMenus, which builds its Undo and Redo actions from it.
    m_undo = new QUndoStack(this);
    m_editor = new TEditEffectForm(this);
    m_nameForm = new TNameForm(this);
    connect(m_editor, &TEditEffectForm::changed, this, &TForm_Sequence::EditorChanged);
    // buildUi comes first because buildMenus installs the menu bar on the layout buildUi creates.
    // ResetPage calls updateButtons, which reads buttons from buildUi and the Erase and Paste
    // actions from buildMenus, so it runs after both.
    buildUi();
    buildMenus();
    // Saving or undoing back to the saved state flips the clean state, and the buttons are
    // refreshed each time it does.
    connect(m_undo, &QUndoStack::cleanChanged, this, [this] { updateButtons(); });
    // Fills the name, duration box and grid from the new empty sequence before the page state is
    // reset.
    showSequence();
    ResetPage();
}

TForm_Sequence::~TForm_Sequence()
{
    // Only clears m_active; the undo commands are dropped next, before the sequence they refer to
    // is destroyed with the page.
    deactivate();
    m_undo->clear(); // the commands refer to this page's sequence
}

// --- building ------------------------------------------------------------------------------------

void TForm_Sequence::buildUi()
{
    auto *root = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar"));
    root->addWidget(tools);
    // Each toolbar action gets an object name, and action() finds these names with a recursive
    // findChild.
    auto tool = [this, tools](const char *name, const char *text, void (TForm_Sequence::*slot)()) {
        QAction *a = tools->addAction(QLatin1String(text));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
    };
    tool("TBNew", "New", &TForm_Sequence::NewSequence);
    tool("TBOpen", "Open", &TForm_Sequence::OpenSequence);
    tool("TBSave", "Save", &TForm_Sequence::SaveSequence);
    tool("TBSaveAs", "Save As", &TForm_Sequence::SaveSequenceAs);
    tool("TBCopySequence", "Copy Sequence", &TForm_Sequence::CopySequence);
    tool("TBPasteSequence", "Paste Sequence", &TForm_Sequence::PasteSequence);

    auto *top = new QHBoxLayout;
    root->addLayout(top);

    auto *property = new QGroupBox(QStringLiteral("Sequence Property"), this);
    auto *pl = new QGridLayout(property);
    m_eSeqName = new QLineEdit(property);
    m_eSeqName->setObjectName(QStringLiteral("ESeqName"));
    m_eSeqName->setReadOnly(true);
    m_spDuration = new QSpinBox(property);
    m_spDuration->setObjectName(QStringLiteral("SpSeqDuration"));
    // The box allows 1 to MaxSequenceSeconds; SetSequenceDuration still refuses any value that
    // would cut off an effect.
    m_spDuration->setRange(1, SequenceRules::MaxSequenceSeconds);
    m_spDuration->setSuffix(QStringLiteral(" s"));
    // One value when the operator is done typing, not one per digit.
    m_spDuration->setKeyboardTracking(false);
    auto *nameLabel = new QLabel(QStringLiteral("Sequence Name :"), property);
    nameLabel->setBuddy(m_eSeqName);
    auto *durLabel = new QLabel(QStringLiteral("Duration :"), property);
    durLabel->setBuddy(m_spDuration);
    pl->addWidget(nameLabel, 0, 0);
    pl->addWidget(m_eSeqName, 0, 1);
    pl->addWidget(durLabel, 1, 0);
    pl->addWidget(m_spDuration, 1, 1);
    top->addWidget(property);

    auto *listBox = new QGroupBox(QStringLiteral("Effect List"), this);
    auto *ll = new QGridLayout(listBox);
    m_list = new QListWidget(listBox);
    m_list->setObjectName(QStringLiteral("VisualEffectListBox"));
    // The palette is a drag source only; the grid judges a drop with CanDrop and carries it out
    // with DropFromPalette.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: black; color: aqua; }"));
    // A right-click shows the list's own actions, which is only the Rename entry added below.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *rename = new QAction(QStringLiteral("Rename"), m_list);
    rename->setObjectName(QStringLiteral("Rename"));
    connect(rename, &QAction::triggered, this, &TForm_Sequence::RenamePaletteEffect);
    m_list->addAction(rename);
    ll->addWidget(m_list, 0, 0, 1, 3);
    auto button = [this](QWidget *parent, const char *name, const char *text,
                         void (TForm_Sequence::*slot)()) {
        auto *b = new QPushButton(QLatin1String(text), parent);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    m_bAddCurrent = button(listBox, "BAddCurrentEffect", "Add Current Effect",
                           &TForm_Sequence::AddCurrentEffect);
    ll->addWidget(m_bAddCurrent, 1, 0);
    ll->addWidget(button(listBox, "BNewEffect", "New Effect", &TForm_Sequence::NewEffect), 1, 1);
    ll->addWidget(
        button(listBox, "BDeleteEffect", "Delete Effect", &TForm_Sequence::DeletePaletteEffect), 1,
        2);
    ll->addWidget(
        button(listBox, "BLoadEffectList", "Load Effect List", &TForm_Sequence::LoadEffectList), 2,
        0);
    ll->addWidget(
        button(listBox, "BSaveEffectList", "Save Effect List", &TForm_Sequence::SaveEffectList), 2,
        1);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    // A double-click edits that palette row in place through the effect editor.
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { EditPaletteEffect(m_list->row(item)); });
    top->addWidget(listBox, 1);

    auto *control = new QGroupBox(QStringLiteral("Effect Control"), this);
    auto *cl = new QVBoxLayout(control);
    m_bExtend = button(control, "BExtendEffect", "Extend Effect", &TForm_Sequence::ExtendEffect);
    m_bSplit = button(control, "BSplitEffect", "Split Effect", &TForm_Sequence::SplitEffect);
    m_bErase = button(control, "BEraseEffect", "Erase Effect", &TForm_Sequence::EraseEffect);
    m_bEraseAll =
        button(control, "BEraseAllEffects", "Erase All Effects", &TForm_Sequence::EraseAllEffects);
    for (QPushButton *b : {m_bExtend, m_bSplit, m_bErase, m_bEraseAll})
        cl->addWidget(b);
    cl->addStretch(1);
    top->addWidget(control);

    // The grid is given the page and the palette list, and it gets slot names and effect labels
    // through the two callbacks set next.
    m_grid = new SequenceGrid(this, m_list, this);
    m_grid->SlotName = [this](int slot) { return slotName(slot); };
    m_grid->EffectLabel = [this](const TEffect &e) { return effectLabel(e); };
    m_grid->setSequence(m_seq.get());
    // The fixed height keeps the grid at its natural size; the stretch added at the end of the
    // root layout takes the spare room.
    m_grid->setFixedHeight(m_grid->sizeHint().height());
    m_gridBar = new QScrollBar(Qt::Horizontal, this);
    m_gridBar->setObjectName(QStringLiteral("SequenceScroll"));
    // Mirrors the grid's scroll position into the bar. The blocker keeps setValue from going back
    // through valueChanged to setFirstColumn.
    m_grid->OnScroll = [this] {
        const QSignalBlocker block(m_gridBar);
        m_gridBar->setRange(0, m_grid->lastFirstColumn());
        m_gridBar->setPageStep(m_grid->visibleColumns());
        m_gridBar->setSingleStep(10);
        m_gridBar->setValue(m_grid->firstColumn());
    };
    connect(m_gridBar, &QScrollBar::valueChanged, m_grid, &TimelineView::setFirstColumn);
    auto *gridBox = new QVBoxLayout;
    gridBox->setSpacing(0);
    gridBox->addWidget(m_grid);
    gridBox->addWidget(m_gridBar);
    root->addLayout(gridBox);
    root->addStretch(1);

    // Every setValue the code makes on this box runs under a QSignalBlocker, so only the
    // operator's changes reach SetSequenceDuration and push an undo step.
    connect(m_spDuration, &QSpinBox::valueChanged, this, &TForm_Sequence::SetSequenceDuration);
}

void TForm_Sequence::buildMenus()
{
    m_menuBar = new QMenuBar(this);
    m_filesMenu = m_menuBar->addMenu(QStringLiteral("Files"));
    m_filesMenu->setObjectName(QStringLiteral("Files"));
    // The slot parameter is auto so the same helper takes member function pointers as well as
    // lambdas such as Exit.
    auto item = [this](QMenu *menu, const char *name, const char *text, auto slot,
                       QKeySequence keys = {}) {
        QAction *a = menu->addAction(QLatin1String(text));
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a); // the keys work while the page has the focus, merged or not
        return a;
    };
    item(m_filesMenu, "MNewSequence", "New Sequence", &TForm_Sequence::NewSequence);
    item(m_filesMenu, "MOpenSequence", "Open Sequence", &TForm_Sequence::OpenSequence);
    item(m_filesMenu, "MSaveSequence", "Save Sequence", &TForm_Sequence::SaveSequence);
    item(m_filesMenu, "MSaveSequenceAs", "Save Sequence As", &TForm_Sequence::SaveSequenceAs);
    m_filesMenu->addSeparator();
    // Closes the top-level window holding the page, not just the page.
    item(m_filesMenu, "MExit", "Exit", [this] { window()->close(); });

    m_editMenu = m_menuBar->addMenu(QStringLiteral("Edit"));
    m_editMenu->setObjectName(QStringLiteral("Edit"));
    QAction *undo = m_undo->createUndoAction(m_editMenu, QStringLiteral("Undo"));
    undo->setObjectName(QStringLiteral("MUndo"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QAction *redo = m_undo->createRedoAction(m_editMenu, QStringLiteral("Redo"));
    redo->setObjectName(QStringLiteral("MRedo"));
    redo->setShortcut(QKeySequence::Redo);
    redo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A drag or stretch under way becomes its own step before the stack moves.
    for (QAction *a : {undo, redo}) {
        // Removes only the links from the action to the stack that createUndoAction made, so the
        // handler below is the only thing that moves the stack. The stack's own signals to the
        // action still reach it, since the stack is their sender.
        disconnect(a, nullptr, m_undo, nullptr);
        connect(a, &QAction::triggered, this, [this, isUndo = a == undo] {
            endGesture();
            if (isUndo)
                m_undo->undo();
            else
                m_undo->redo();
        });
    }
    m_editMenu->addAction(undo);
    m_editMenu->addAction(redo);
    // Added to the page as well, so the Undo and Redo keys work while the focus is anywhere inside
    // it.
    addAction(undo);
    addAction(redo);
    m_editMenu->addSeparator();
    item(m_editMenu, "MCut", "Cut", &TForm_Sequence::Cut, QKeySequence(Qt::CTRL | Qt::Key_X));
    item(m_editMenu, "MCopy", "Copy ", &TForm_Sequence::Copy, QKeySequence(Qt::CTRL | Qt::Key_C));
    // m_aPaste and m_aErase are kept because updateButtons enables them from the clipboard and the
    // selection.
    m_aPaste = item(m_editMenu, "MPaste", "Paste", &TForm_Sequence::Paste,
                    QKeySequence(Qt::CTRL | Qt::Key_V));
    m_aErase = item(m_editMenu, "MErase", "Erase", &TForm_Sequence::EraseMenu,
                    QKeySequence(Qt::Key_Delete));
    // Nothing has been copied yet; updateButtons enables Paste once m_clipboard holds effects.
    m_aPaste->setEnabled(false);
    // Needs the root layout that buildUi made; without it layout() would be null.
    layout()->setMenuBar(m_menuBar);
}

QList<QMenu *> TForm_Sequence::menus() const
{
    return {m_filesMenu, m_editMenu};
}

// Searches all descendants, so toolbar, menu and page actions are all found by object name. It
// returns nullptr when no action has that name.
QAction *TForm_Sequence::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

// --- slots and devices ---------------------------------------------------------------------------

int TForm_Sequence::deviceType(int slot) const
{
    // Without a configuration, or for a slot outside 1 to SlotCount, the answer is
    // TForm_Configuration::Rivo. Otherwise a Duna slot gives 1 and any other slot gives 0.
    if (!m_config || slot < 1 || slot > SlotCount)
        return TForm_Configuration::Rivo;
    return m_config->DeviceType(slot) == TForm_Configuration::Duna ? 1 : 0;
}

bool TForm_Sequence::slotActive(int slot) const
{
    // False without a configuration and for any slot outside 1 to SlotCount.
    return m_config && slot >= 1 && slot <= SlotCount && m_config->IsDeviceActive(slot);
}

QString TForm_Sequence::slotName(int slot) const
{
    // Without a configuration each slot is called "Device N", for example "Device 3".
    return m_config ? m_config->DeviceName(slot) : QStringLiteral("Device %1").arg(slot);
}

QStringList TForm_Sequence::rivoNames() const
{
    // The RivoInputNames callback wins when set. The fallback is nine names, "Input 0" to "Input
    // 8", because Rivo channels count from 0.
    if (RivoInputNames)
        return RivoInputNames();
    QStringList names;
    for (int input = 0; input <= 8; ++input)
        names << QStringLiteral("Input %1").arg(input);
    return names;
}

QStringList TForm_Sequence::dunaNames() const
{
    // The DunaInputNames callback wins when set. The fallback names "Input 1" to "Input 8",
    // because Duna channels count from 1.
    if (DunaInputNames)
        return DunaInputNames();
    QStringList names;
    for (int input = 1; input <= 8; ++input)
        names << QStringLiteral("Input %1").arg(input);
    return names;
}

QString TForm_Sequence::effectLabel(const TEffect &e) const
{
    // A Duna channel n is shown as names[n-1], and a channel below 1 as "Black". A Rivo channel n
    // is shown as names[n]. Any channel past the end of its list gives an empty label. For
    // example, Duna channel 3 gives "Input 3" by default.
    const int channel = e.previewChannel();
    if (e.isDuna()) {
        if (channel < 1)
            return QStringLiteral("Black");
        const QStringList names = dunaNames();
        return channel <= names.size() ? names.at(channel - 1) : QString();
    }
    const QStringList names = rivoNames();
    return channel >= 0 && channel < names.size() ? names.at(channel) : QString();
}

bool TForm_Sequence::extendedRivo(int slot) const
{
    // Only a configured Rivo slot can qualify, and only when its device reports a DEV value of 36.
    if (!m_config || deviceType(slot) != TForm_Configuration::Rivo)
        return false;
    const TRivo_d *d = m_config->RivoDevice(slot);
    return d && d->value(Rivo::DEV) == 36;
}

bool TForm_Sequence::taking(int slot) const
{
    if (!m_config)
        return false;
    // A Duna slot counts as taking when either TAKE or TITA is on, and a Rivo slot when TAKE is
    // on. A slot with no device object is never taking.
    if (deviceType(slot) == TForm_Configuration::Duna) {
        const TDuna_d *d = m_config->DunaDevice(slot);
        return d && (d->isOn(Duna::TAKE) || d->isOn(Duna::TITA));
    }
    const TRivo_d *d = m_config->RivoDevice(slot);
    return d && d->isOn(Rivo::TAKE);
}

void TForm_Sequence::activate()
{
    m_active = true;
    // Sends the take state of every slot again; DeviceTakeChanged only passes on the slots that an
    // open edit is previewing.
    for (int n = 1; n <= SlotCount; ++n)
        DeviceTakeChanged(n);
}

void TForm_Sequence::deactivate()
{
    m_active = false;
}

void TForm_Sequence::DeviceTakeChanged(int slot)
{
    // m_previewSlots is filled only while a previewed double-click edit is open, so at any other
    // time the editor is left alone.
    if (m_previewSlots.contains(slot))
        m_editor->setTAKE(taking(slot));
}

// --- page state ----------------------------------------------------------------------------------

void TForm_Sequence::Setup()
{
    showSequence();
    ResetPage();
    // The palette file is remembered in the show parameters under PaletteKey. An empty value keeps
    // the current palette, and a file that fails to load also keeps it after an error message.
    const QString path = m_params.GetShowParam(QLatin1String(PaletteKey));
    if (path.isEmpty())
        return;
    loadPalette(path);
}

void TForm_Sequence::showSequence()
{
    m_eSeqName->setText(m_seq->Name());
    {
        // Blocked so that showing the value does not push a SetSequenceDuration command.
        const QSignalBlocker block(m_spDuration);
        m_spDuration->setValue(m_seq->Duration());
    }
    m_grid->setSequence(m_seq.get());
}

void TForm_Sequence::ResetPage()
{
    m_mouseDown = false;
    m_skipClick = false;
    // A pending gesture is dropped here without being committed; callers that need it kept call
    // endGesture first.
    m_gesture.clear();
    m_seq->ClearSelection();
    m_current = nullptr;
    m_grab = 0;
    updateButtons();
    m_grid->update();
}

void TForm_Sequence::updateButtons()
{
    const bool any = m_seq->Effects().Count() > 0;
    const bool selection = m_seq->Selection().Count() > 0;
    m_bEraseAll->setEnabled(any);
    m_bErase->setEnabled(selection);
    m_bExtend->setEnabled(selection);
    m_bSplit->setEnabled(selection);
    // Erase also works on palette entries, through EraseMenu, when the list has the focus or has
    // selected rows, so those cases enable it too.
    m_aErase->setEnabled(selection || m_list->hasFocus() || !m_list->selectedItems().isEmpty());
    m_bAddCurrent->setEnabled(m_current != nullptr);
    m_aPaste->setEnabled(!m_clipboard.empty());
}

int TForm_Sequence::currentEffect() const
{
    // A 1-based effect number as used by TSequence::Effect, or 0 when there is no current effect.
    return m_current ? m_seq->Effects().IndexOf(m_current) + 1 : 0;
}

QList<int> TForm_Sequence::selectionIndices() const
{
    return SequenceRules::selectionIndices(*m_seq);
}

void TForm_Sequence::setSelection(const QList<int> &selection)
{
    m_seq->ClearSelection();
    for (int index : selection) {
        // Numbers that no longer name an effect, such as those removed by an undo, are skipped
        // rather than selected.
        if (m_seq->Effect(index))
            m_seq->Select(index);
    }
    // Sorted so that later code such as ExtendEffect sees the members in the sequence's own
    // selection order.
    m_seq->SortSelection();
}

void TForm_Sequence::selectGroup(int index)
{
    const TEffect *e = m_seq->Effect(index);
    if (!e)
        return;
    // A group replaces whatever was selected on its own slot.
    const TEffectList &sel = m_seq->Selection();
    for (int i = 0; i < sel.Count(); ++i) {
        if (sel.Items(i)->device() == e->device()) {
            m_seq->ClearSelection();
            break;
        }
    }
    // Adds every member that SequenceRules::group finds, the clicked effect included, and keeps
    // any selection on other slots.
    for (int member : SequenceRules::group(*m_seq, index))
        m_seq->Select(member);
    m_seq->SortSelection();
    m_grid->update();
}

void TForm_Sequence::timelineChanged(const QList<int> &selection)
{
    // Applies the selection that was handed in, then fixes m_current, the duration box and the
    // grid to match the sequence as it is now.
    setSelection(selection);
    // The current effect stays only while it is part of the selection (an undone or erased
    // effect is gone).
    const TEffectList &sel = m_seq->Selection();
    bool keep = false;
    for (int i = 0; i < sel.Count(); ++i)
        keep = keep || sel.Items(i) == m_current;
    if (!keep)
        m_current = sel.Count() > 0 ? sel.Items(0) : nullptr;
    {
        // The sequence duration may have changed, by an undone duration change for instance; the
        // blocker stops this refresh from pushing a new step.
        const QSignalBlocker block(m_spDuration);
        m_spDuration->setValue(m_seq->Duration());
    }
    // sequenceChanged rather than a plain update, since effects may have been added, removed or
    // reordered.
    m_grid->sequenceChanged();
    updateButtons();
}

bool TForm_Sequence::conflicts(int slot, int start, int duration, bool holding) const
{
    return SequenceRules::conflicts(*m_seq, slot, start, duration, holding);
}

void TForm_Sequence::info(const QString &text)
{
    Prompts::instance().information(this, text);
}

void TForm_Sequence::error(const QString &text)
{
    Prompts::instance().error(this, text);
}

void TForm_Sequence::conflictMessage()
{
    info(ConflictText);
}

// --- clicks, drags and drops ---------------------------------------------------------------------

void TForm_Sequence::addEffect(const TEffect &effect, const QList<int> &before, const QString &text,
                               bool clearSelection)
{
    // What stays selected beside the new effect: nothing, or (Ctrl) all but its own slot's.
    QList<int> after;
    if (!clearSelection) {
        // Only with Ctrl held: the effects already selected on other slots stay selected, while
        // those on the new effect's slot are left out.
        for (int index : selectionIndices()) {
            if (m_seq->Effect(index)->device() != effect.device())
                after << index;
        }
    }
    // The new effect is appended, so with 4 effects it becomes number 5.
    const int index = m_seq->Effects().Count() + 1;
    after << index;
    // QUndoStack::push runs the command's redo at once, so the new effect exists at that index on
    // the next line.
    m_undo->push(new AddEffects(*this, text, {EffectRecord::of(effect)}, before, after));
    m_current = m_seq->Effect(index);
    // The grab offset is 0, so a drag that follows keeps the effect's start under the mouse.
    m_grab = 0;
    // The new effect is selected already; so are the rest of its group.
    for (int member : SequenceRules::group(*m_seq, index))
        m_seq->Select(member);
    m_seq->SortSelection();
    m_grid->update();
    updateButtons();
}

void TForm_Sequence::TimelineClick(int column, int row, Qt::KeyboardModifiers modifiers)
{
    // m_skipClick is set by a double-click and is only cleared on release, so the clicks that come
    // with a double-click change nothing.
    if (m_skipClick || column < 1 || row < 0 || row >= SlotCount)
        return;
    // A gesture left over from before is stored as its own undo step before this click starts a
    // new one.
    endGesture();
    m_gestureBroken = false;
    m_mouseDown = true;
    // Column 1 is tick 0, and row 0 is slot 1.
    const int tick = column - 1;
    const int slot = row + 1;
    const bool keep = modifiers & Qt::ControlModifier;
    if (const int index = m_seq->EffectAt(slot, tick)) {
        TEffect *e = m_seq->Effect(index);
        // The offset of the click inside the effect. For an effect starting at 40, a click at tick
        // 45 gives 5, and TimelineDrag keeps that point under the mouse.
        m_grab = tick - e->startTime();
        m_current = e;
        // A click on an effect that is already selected keeps the whole selection, so several
        // effects can be dragged together.
        if (!m_seq->IsSelected(index)) {
            if (!keep)
                m_seq->ClearSelection();
            selectGroup(index);
        }
    } else {
        // Taken before the selection is cleared, so undoing the new effect brings back what was
        // selected.
        const QList<int> before = selectionIndices();
        if (!keep)
            m_seq->ClearSelection();
        TEffect created;
        created.setDeviceType(deviceType(slot));
        created.setDevice(slot);
        created.setStartTime(tick);
        // The new effect uses the duration a default TEffect has. On a conflict the button state
        // is dropped, so the rest of this drag moves nothing.
        if (conflicts(slot, tick, created.duration(), created.IsHolding())) {
            m_mouseDown = false;
            m_grid->update();
            conflictMessage();
        } else {
            addEffect(created, before, QStringLiteral("New Effect"), !keep);
        }
    }
    updateButtons();
    m_grid->update();
}

void TForm_Sequence::TimelineDrag(int column)
{
    if (!m_mouseDown || m_gestureBroken || m_seq->Effects().Count() == 0 ||
        m_seq->Selection().Count() == 0)
        return;
    const int current = m_seq->SelectionStart();
    const SequenceRules::StartRange range = SequenceRules::selectionStartRange(*m_seq);
    // With grab 5, column 61 gives start 61-5-1 = 55. The clamps then hold it inside the range
    // where every member fits, inside the sequence, and at 0 or later.
    qint64 start = qint64(column) - m_grab - 1;
    start = qMax(start, range.earliest);
    start = qMin(start, range.latest);
    start = qMin(start, range.lastInSequence);
    start = qMax<qint64>(start, 0);
    // A gap narrower than a member: the clamps above would push it into a neighbour, so the
    // selection stays where it is.
    if (start < range.earliest || start > range.latest)
        start = current;
    // When nothing moves, no records are taken, so a click without movement never starts a
    // gesture.
    if (start == current)
        return;
    // The first real move of a gesture records every member's state before the move; commitGesture
    // later pairs it with the state after.
    if (m_gesture.isEmpty()) {
        m_gestureText = QStringLiteral("Move Effect");
        for (int index : selectionIndices())
            m_gesture.append({index, EffectRecord::of(*m_seq->Effect(index)), {}});
    }
    // The sequence is changed directly here; the undo step is pushed only when the gesture is
    // committed.
    m_seq->SetSelectionStart(int(start));
    m_grid->update();
}

void TForm_Sequence::TimelineStretch(int column)
{
    const int index = currentEffect();
    // Stretching works on the current effect and needs one; holding effects have no length to
    // stretch.
    if (index == 0 || m_gestureBroken || m_current->IsHolding())
        return;
    const int start = m_current->startTime();
    const int tick = column - 1;
    // From the start to the tick under the mouse, both included, and at least MinDuration. For a
    // start of 40, column 46 is tick 45, which gives 6 and is raised to 10.
    qint64 n = qMax<qint64>(qint64(tick) - start + 1, SequenceRules::MinDuration);
    // Every member stops at the next effect of its own slot and at the end of the sequence, and
    // none reaches the holding marker.
    n = qMin(n, SequenceRules::selectionDurationLimit(*m_seq));
    n = qBound(qint64(1), n, qint64(SequenceRules::MaxTimedDuration));
    // Kept in step with the mouse even when the length does not change.
    m_grab = tick - start;
    if (n == m_current->duration())
        return;
    if (m_gesture.isEmpty()) {
        m_gestureText = QStringLiteral("Stretch Effect");
        for (int i : selectionIndices())
            m_gesture.append({i, EffectRecord::of(*m_seq->Effect(i)), {}});
    }
    // The same length is given to every selected member, not only to the current effect.
    m_seq->SetSelectionDuration(int(n));
    m_grid->update();
}

void TForm_Sequence::TimelineRelease()
{
    m_mouseDown = false;
    // Clearing m_skipClick here lets the next click after a double-click count again.
    m_skipClick = false;
    m_gestureBroken = false;
    commitGesture();
}

void TForm_Sequence::endGesture()
{
    // The rest of the gesture, until the button goes up, moves nothing.
    if (m_mouseDown || !m_gesture.isEmpty())
        m_gestureBroken = true;
    // The gesture is committed even when the mouse is still held, so the stack never moves while
    // it is half done.
    m_mouseDown = false;
    commitGesture();
}

void TForm_Sequence::commitGesture()
{
    if (m_gesture.isEmpty())
        return;
    // m_gesture is emptied before anything else, so a later endGesture or release cannot commit
    // the same gesture a second time.
    QList<ModifyEffects::Change> changes = std::exchange(m_gesture, {});
    bool changed = false;
    for (auto &c : changes) {
        c.after = EffectRecord::of(*m_seq->Effect(c.index));
        // A drag that ends where it began pushes nothing.
        changed = changed || !(c.after == c.before);
    }
    if (!changed)
        return;
    const QList<int> selection = selectionIndices();
    // The step is pushed after the sequence has already changed, with the same selection before
    // and after.
    m_undo->push(new ModifyEffects(*this, m_gestureText, changes, selection, selection));
}

bool TForm_Sequence::CanDrop(int item, int column, int row) const
{
    // Silent counterpart of DropFromPalette's checks, used to accept or refuse the drag while it
    // hovers.
    if (item < 0 || item >= m_palette->Count() || column < 1 || row < 0 || row >= SlotCount)
        return false;
    const int tick = column - 1;
    const TEffect &e = *m_palette->Items(item);
    if (!SequenceRules::validDuration(e.duration()) || m_seq->EffectAt(row + 1, tick) != 0)
        return false;
    // Duration() is in seconds, so a 60 s sequence ends at tick 600. At tick 580, an effect of 30
    // would end at 610 and is refused; a holding effect skips this end check.
    if (!e.IsHolding() && qint64(tick) + e.duration() > qint64(m_seq->Duration()) * 10)
        return false;
    return !conflicts(row + 1, tick, e.duration(), e.IsHolding());
}

void TForm_Sequence::DropFromPalette(int item, int column, int row)
{
    if (item < 0 || item >= m_palette->Count() || column < 1 || row < 0 || row >= SlotCount)
        return;
    endGesture();
    TEffect copy;
    // The copy takes the palette effect's content, then the target slot, that slot's device type
    // and the drop tick as its start.
    copy.Assign(*m_palette->Items(item));
    copy.setDeviceType(deviceType(row + 1));
    copy.setDevice(row + 1);
    copy.setStartTime(column - 1);
    // The occupied and conflict cases give the conflict message, while an invalid length or a run
    // past the end gives the out-of-range message.
    if (m_seq->EffectAt(row + 1, column - 1) != 0 ||
        conflicts(row + 1, copy.startTime(), copy.duration(), copy.IsHolding())) {
        conflictMessage();
        return;
    }
    // An effect that would run past the end of the sequence is refused like a paste.
    if (!SequenceRules::validDuration(copy.duration()) ||
        (!copy.IsHolding() && endOf(copy) > qint64(m_seq->Duration()) * 10)) {
        info(QStringLiteral("Paste out of range"));
        return;
    }
    // The dropped effect replaces the selection, together with the rest of its group.
    addEffect(copy, selectionIndices(), QStringLiteral("Drop Effect"), true);
}

// --- group commands ------------------------------------------------------------------------------

void TForm_Sequence::ExtendEffect()
{
    endGesture();
    // Sorted first, so neighbouring entries can be compared as slot n and slot n+1.
    m_seq->SortSelection();
    const QList<int> sel = selectionIndices();
    if (sel.isEmpty())
        return;
    bool failed = false;
    for (int k = 1; k < sel.size(); ++k) {
        const TEffect &a = *m_seq->Effect(sel[k - 1]);
        const TEffect &b = *m_seq->Effect(sel[k]);
        // A message is shown for each failing pair, and nothing changes if any pair fails.
        if (b.device() != a.device() + 1) {
            info(QStringLiteral("Can only group contigus device !"));
            failed = true;
        } else if (!TSequence::SameTiming(a, b)) {
            info(QStringLiteral("Can only group same effect !"));
            failed = true;
        }
    }
    if (failed)
        return;
    const int n = int(sel.size());
    QList<ModifyEffects::Change> changes;
    for (int k = 0; k < n; ++k) {
        const TEffect &e = *m_seq->Effect(sel[k]);
        EffectRecord after = EffectRecord::of(e);
        // Three members get 32, 33 and 34, meaning span 2 and places 0, 1 and 2. This is the
        // packing that SequenceRules::group reads back.
        after.values[TEffect::EffectAdress] = 16 * (n - 1) + k;
        changes.append({sel[k], EffectRecord::of(e), after});
    }
    m_undo->push(new ModifyEffects(*this, QStringLiteral("Extend Effect"), changes, sel, sel));
}

void TForm_Sequence::SplitEffect()
{
    endGesture();
    const QList<int> sel = selectionIndices();
    if (sel.isEmpty())
        return;
    QList<ModifyEffects::Change> changes;
    for (int index : sel) {
        const TEffect &e = *m_seq->Effect(index);
        EffectRecord after = EffectRecord::of(e);
        // An address of 0 means span 0 and place 0: the group holds only the effect itself.
        after.values[TEffect::EffectAdress] = 0;
        changes.append({index, EffectRecord::of(e), after});
    }
    // Each member now stands alone: the first one stays selected.
    m_undo->push(
        new ModifyEffects(*this, QStringLiteral("Split Effect"), changes, sel, {sel.first()}));
}

void TForm_Sequence::EraseEffect()
{
    endGesture();
    const QList<int> sel = selectionIndices();
    if (sel.isEmpty())
        return;
    // The push removes the effects at once. The selection before is kept for undo, and the
    // selection after is empty.
    m_undo->push(new RemoveEffects(*this, QStringLiteral("Erase Effect"), sel, sel, {}));
    if (m_seq->Effects().Count() > 0) {
        const int last = m_seq->Effects().Count();
        // The effect with the highest number becomes current and its group is selected, so a
        // second Erase keeps erasing.
        m_current = m_seq->Effect(last);
        selectGroup(last);
        updateButtons();
    } else {
        ResetPage();
    }
}

void TForm_Sequence::EraseAllEffects()
{
    endGesture();
    QList<int> all;
    for (int i = 1; i <= m_seq->Effects().Count(); ++i)
        all << i;
    if (!all.isEmpty())
        m_undo->push(new RemoveEffects(*this, QStringLiteral("Erase All Effects"), all,
                                       selectionIndices(), {}));
    ResetPage();
}

void TForm_Sequence::EraseMenu()
{
    // One Delete key for both: it deletes palette entries while the list has the focus, and
    // timeline effects otherwise.
    if (m_list->hasFocus())
        DeletePaletteEffect();
    else
        EraseEffect();
}

void TForm_Sequence::Copy()
{
    const QList<int> sel = selectionIndices();
    if (sel.isEmpty())
        return;
    // Each effect is copied in full, so later edits on the timeline do not change the clipboard.
    // The first copied effect is the anchor Paste lines up with.
    m_clipboard.clear();
    for (int index : sel) {
        auto copy = std::make_unique<TEffect>();
        copy->Assign(*m_seq->Effect(index));
        m_clipboard.push_back(std::move(copy));
    }
    updateButtons();
}

void TForm_Sequence::Cut()
{
    Copy();
    // Erase works on the same selection Copy has just read; with no selection, both do nothing.
    EraseEffect();
}

void TForm_Sequence::Paste()
{
    endGesture();
    const int current = currentEffect();
    // Paste needs a current effect, which marks where the first copied effect lands.
    if (current == 0 || m_clipboard.empty())
        return;
    const TEffect &target = *m_current;
    const TEffect &first = *m_clipboard.front();
    // Every copied effect keeps its place relative to the first one. If the first is on slot 2 at
    // 100 and another on slot 3 at 100, a current effect on slot 5 at 40 gives offsets +3 and -60,
    // and the other lands on slot 6 at 40.
    const int dSlot = target.device() - first.device();
    const int dTime = target.startTime() - first.startTime();
    const qint64 end = qint64(m_seq->Duration()) * 10;
    QList<EffectRecord> pasted;
    for (const auto &c : m_clipboard) {
        TEffect e;
        e.Assign(*c);
        e.setDevice(c->device() + dSlot);
        e.setStartTime(c->startTime() + dTime);
        // Only a pasted effect that lands on an active slot takes that slot's device type; on any
        // other slot it keeps its copied type.
        if (slotActive(e.device()))
            e.setDeviceType(deviceType(e.device()));
        pasted.append(EffectRecord::of(e));
    }
    auto device = [](const EffectRecord &r) { return r.values[TEffect::Device]; };
    auto start = [](const EffectRecord &r) { return r.values[TEffect::StartTime]; };
    auto duration = [](const EffectRecord &r) { return r.values[TEffect::Duration]; };
    // Every record is checked before anything changes, so one effect out of range cancels the
    // whole paste.
    for (const EffectRecord &r : pasted) {
        const bool holding = duration(r) == Effects::HoldingDuration;
        if (device(r) < 1 || device(r) > SlotCount || start(r) < 0 ||
            !SequenceRules::validDuration(duration(r)) ||
            (!holding && qint64(start(r)) + duration(r) > end)) {
            info(QStringLiteral("Paste out of range"));
            return;
        }
    }
    for (int k = 0; k < pasted.size(); ++k) {
        const EffectRecord &r = pasted[k];
        const bool holding = duration(r) == Effects::HoldingDuration;
        if (k == 0) {
            // The first one replaces the current effect: only what starts after it counts.
            if (conflicts(device(r), start(r) + 1, duration(r) - 1, holding)) {
                conflictMessage();
                return;
            }
            continue;
        }
        // The effects after the first are added, so their start tick must be free on their slot.
        if (m_seq->EffectAt(device(r), start(r)) != 0) {
            info(QStringLiteral("Can't Paste on existing effect"));
            return;
        }
        if (conflicts(device(r), start(r), duration(r), holding)) {
            conflictMessage();
            return;
        }
    }
    const QList<int> before = selectionIndices();
    EffectRecord firstAfter = pasted.first();
    firstAfter.name = target.name(); // the current effect keeps its name
    QList<int> after = before;
    const int count = m_seq->Effects().Count();
    // AddEffects appends, so with 7 effects the second and third pasted ones become 8 and 9 and
    // join the selection.
    for (int k = 1; k < pasted.size(); ++k)
        after << count + k;
    // One undo step: the current effect takes the first one's content, the others are added.
    m_undo->beginMacro(QStringLiteral("Paste"));
    m_undo->push(new ModifyEffects(*this, QStringLiteral("Paste"),
                                   {{current, EffectRecord::of(target), firstAfter}}, before,
                                   before));
    // A single copied effect only replaces the current one, so nothing is added.
    if (pasted.size() > 1)
        m_undo->push(new AddEffects(*this, QStringLiteral("Paste"), pasted.mid(1), before, after));
    m_undo->endMacro();
}

// --- sequence clipboard and duration -------------------------------------------------------------

void TForm_Sequence::CopySequence()
{
    // An independent copy: later edits on this page do not change what PasteSequence puts back.
    m_copiedSequence = std::make_unique<TSequence>();
    m_copiedSequence->Assign(*m_seq);
}

void TForm_Sequence::PasteSequence()
{
    endGesture();
    if (!m_copiedSequence)
        return;
    // The copied timeline replaces this one (this sequence keeps its name and file).
    m_undo->beginMacro(QStringLiteral("Paste Sequence"));
    // Removing every effect first leaves the timeline empty for the copied ones.
    QList<int> all;
    for (int i = 1; i <= m_seq->Effects().Count(); ++i)
        all << i;
    if (!all.isEmpty())
        m_undo->push(new RemoveEffects(*this, QStringLiteral("Paste Sequence"), all,
                                       selectionIndices(), {}));
    // The duration step is pushed only when the duration differs, and it comes before the copied
    // effects are added.
    if (m_copiedSequence->Duration() != m_seq->Duration())
        m_undo->push(
            new ::SetSequenceDuration(*this, m_seq->Duration(), m_copiedSequence->Duration(), {}));
    QList<EffectRecord> records;
    const TEffectList &effects = m_copiedSequence->Effects();
    for (int i = 0; i < effects.Count(); ++i)
        records << EffectRecord::of(*effects.Items(i));
    if (!records.isEmpty())
        m_undo->push(new AddEffects(*this, QStringLiteral("Paste Sequence"), records, {}, {}));
    m_undo->endMacro();
    ResetPage();
}

void TForm_Sequence::SetSequenceDuration(int seconds)
{
    endGesture();
    // No effect may end up beyond the end, a holding one included.
    const bool fits = seconds > 0 && seconds <= SequenceRules::MaxSequenceSeconds &&
                      SequenceRules::lastTenthUsed(*m_seq) < qint64(seconds) * 10;
    // A refused or unchanged value puts the box back to the sequence's real duration without a
    // signal.
    if (!fits || seconds == m_seq->Duration()) {
        const QSignalBlocker block(m_spDuration);
        m_spDuration->setValue(m_seq->Duration());
        return;
    }
    m_undo->push(new ::SetSequenceDuration(*this, m_seq->Duration(), seconds, selectionIndices()));
}

// --- editing the selection -----------------------------------------------------------------------

int TForm_Sequence::runEditor(int mode, TEffect &effect)
{
    // The mode comes from the callers: NewEffect passes 1, palette edits and edits without preview
    // pass 2, and previewed timeline edits pass 3.
    return m_editor->editEffect(mode, effect, rivoNames(), dunaNames());
}

void TForm_Sequence::TimelineDblClick(int row)
{
    endGesture();
    // Set so that the clicks that come with the double-click are ignored until the button is
    // released.
    m_skipClick = true;
    const QList<int> sel = selectionIndices();
    if (sel.isEmpty())
        return;
    // Each member keeps its own family: one edit cannot hold the kinds of both.
    for (int index : sel) {
        if (m_seq->Effect(index)->deviceType() != m_seq->Effect(sel.first())->deviceType()) {
            info(MixedFamiliesText);
            return;
        }
    }
    // The last selected member on the clicked row is edited, or the last selected member when none
    // is on that row.
    int editedIndex = sel.last();
    for (auto it = sel.crbegin(); it != sel.crend(); ++it) {
        if (m_seq->Effect(*it)->device() == row + 1) {
            editedIndex = *it;
            break;
        }
    }
    const TEffect &edited = *m_seq->Effect(editedIndex);
    TEffect work;
    work.Assign(edited);
    work.setName(edited.name());

    bool allActive = true;
    // Both flags must hold on every member: preview needs every slot active, and the extended
    // option needs every slot to be an extended Rivo.
    bool extended = true;
    for (int index : sel) {
        const int slot = m_seq->Effect(index)->device();
        allActive = allActive && slotActive(slot);
        extended = extended && extendedRivo(slot);
    }
    // While a sequence plays its runner drives the devices: the edit goes without preview.
    int mode = 2;
    if (allActive && !(m_player && m_player->isPlaying())) {
        mode = 3;
        const int firstSlot = m_seq->Effect(sel.first())->device();
        work.setDeviceType(deviceType(firstSlot));
        m_editor->setTAKE(taking(firstSlot));
        m_editor->setExtEffect(extended);
        // The preview lists are rebuilt from the current selection, one entry per member and in
        // the same order.
        m_touched.clear();
        m_previewSlots.clear();
        m_previewMembers.clear();
        m_takeBefore.clear();
        m_ichpBefore.clear();
        for (int index : sel) {
            TEffect *member = m_seq->Effect(index);
            const int slot = member->device();
            m_previewSlots << slot;
            m_previewMembers << member;
            m_takeBefore << taking(slot);
            // slotActive was true for every member, so m_config is set here. The ICHP value is
            // saved for Duna slots and is 0 for the others.
            const TDuna_d *d = m_config->DunaDevice(slot);
            m_ichpBefore << (d ? d->value(Duna::ICHP) : 0u);
        }
    } else {
        m_editor->setExtEffect(true);
    }
    m_editor->setEditedSlot(edited.device());
    // The runner prepares first effects even while nothing plays: it keeps off the previewed
    // devices until the editor has closed and put them back.
    if (mode == 3 && m_player)
        m_player->lendSlots(m_previewSlots);
    const int result = runEditor(mode, work);
    // Only a rejected previewed edit hands the devices back to restoreDevices; an accepted one
    // keeps what the preview sent.
    if (mode == 3 && result != QDialog::Accepted)
        restoreDevices(edited);
    // An empty list gives the lent slots back to the player.
    if (mode == 3 && m_player)
        m_player->lendSlots({});
    // Cleared after the editor has closed, so DeviceTakeChanged stops sending the take state to
    // it.
    m_previewSlots.clear();
    m_previewMembers.clear();
    m_touched.clear();
    if (result != QDialog::Accepted)
        return;

    // Every member must still fit before its slot's next effect with the edited timing.
    for (int index : sel) {
        const TEffect &e = *m_seq->Effect(index);
        // Searching from start+1 leaves the member itself out; a holding result conflicts with any
        // later effect on that slot.
        const int next = m_seq->NextEffect(e.device(), e.startTime() + 1);
        if (next != 0 && (work.IsHolding() || m_seq->Effect(next)->startTime() <
                                                  qint64(e.startTime()) + work.duration())) {
            conflictMessage();
            return;
        }
    }
    QList<ModifyEffects::Change> changes;
    for (int index : sel) {
        const TEffect &e = *m_seq->Effect(index);
        TEffect result;
        // Starts from the member's own record, then takes the edited content: through AssignShared
        // for members on other slots when work.detach() is true, and through Assign otherwise.
        EffectRecord::of(e).applyTo(result);
        if (work.detach() && e.device() != edited.device())
            result.AssignShared(work);
        else
            result.Assign(work);
        // Each member keeps its own start, slot and group address, whatever the edit changed.
        result.setStartTime(e.startTime());
        result.setDevice(e.device());
        result.setEffectAdress(e.effectAdress());
        changes.append({index, EffectRecord::of(e), EffectRecord::of(result)});
    }
    m_undo->push(new ModifyEffects(*this, QStringLiteral("Edit Effect"), changes, sel, sel));
}

// --- files ---------------------------------------------------------------------------------------

bool TForm_Sequence::canDiscard()
{
    // Checks the sequence first and the palette only after that; either one can refuse.
    return canDiscardSequence() && EffectListFiles::canDiscard(this, m_paletteChanged);
}

bool TForm_Sequence::canDiscardSequence()
{
    // A clean stack means nothing has changed since the last save or since the sequence was
    // loaded.
    if (m_undo->isClean())
        return true;
    return Prompts::instance().confirm(
        this, QStringLiteral("The sequence has changes that are not saved. Discard them?"),
        Prompts::Erases::Yes);
}

void TForm_Sequence::NewSequence()
{
    endGesture();
    if (!canDiscardSequence())
        return;
    // The commands are dropped before the sequence they refer to is replaced. The effect clipboard
    // is cleared, while a copied sequence stays.
    m_undo->clear();
    m_clipboard.clear();
    m_seq = std::make_unique<TSequence>();
    showSequence();
    ResetPage();
}

void TForm_Sequence::OpenSequence()
{
    endGesture();
    if (!canDiscardSequence())
        return;
    // The dialog opens in the folder of the current sequence file.
    const QString folder = QFileInfo(m_seq->FileName()).absolutePath();
    const QString path =
        Prompts::withDefaultSuffix(Prompts::instance().openFileName(
                                       this, QStringLiteral("Open Sequence"), folder, SequenceFilter),
                                   QStringLiteral("seq"));
    if (path.isEmpty())
        return;
    // Into a sequence of its own: a damaged file leaves the page as it was.
    auto loaded = std::make_unique<TSequence>();
    loaded->setFileName(path);
    if (!loaded->LoadFromFile()) {
        error(TSequence::InvalidFileMessage(path));
        return;
    }
    // Only a file that loaded replaces the sequence, and the undo history of the old one goes with
    // it.
    m_undo->clear();
    m_seq = std::move(loaded);
    showSequence();
    ResetPage();
    if (m_seq->Effects().Count() > 0) {
        // The first effect becomes current and its group selected, so the keys act on it at once.
        m_current = m_seq->Effect(1);
        selectGroup(1);
        updateButtons();
        m_grid->setFocus();
    }
}

bool TForm_Sequence::saveTo(const QString &path)
{
    endGesture();
    // The player unloads its copy of the file saved: while it plays, that stops the show.
    const TSequence *playing = m_player ? m_player->playingSequence() : nullptr;
    // Saving to the file that is playing asks first, and a refusal leaves both the file and the
    // page unchanged.
    if (playing && playing->FileName() == path &&
        !Prompts::instance().question(
            this,
            QStringLiteral("'%1' is playing: saving it stops the show. Save and stop?")
                .arg(playing->Name()),
            Prompts::Erases::Yes))
        return false;
    const QString oldPath = m_seq->FileName();
    m_seq->setFileName(path);
    QString why;
    if (!m_seq->SaveToFile(&why)) {
        // On failure the earlier file name comes back and the reason from SaveToFile is shown.
        m_seq->setFileName(oldPath);
        error(why);
        return false;
    }
    // The saved state becomes the clean point, which canDiscardSequence checks.
    m_undo->setClean();
    if (m_player)
        m_player->sequenceSaved(*m_seq);
    return true;
}

void TForm_Sequence::SaveSequence()
{
    // A sequence without a real file name, "No Name" or empty, is saved through Save As.
    if (m_seq->FileName() == u"No Name" || m_seq->FileName().isEmpty()) {
        SaveSequenceAs();
        return;
    }
    saveTo(m_seq->FileName());
}

void TForm_Sequence::SaveSequenceAs()
{
    const QFileInfo current(m_seq->FileName());
    // Proposes <sequence name>.seq in the folder of the current file.
    const QString proposed = current.absoluteDir().filePath(m_seq->Name() + QStringLiteral(".seq"));
    const QString path = Prompts::instance().saveFileName(
        this, QStringLiteral("Save Sequence As"), proposed, SequenceFilter, QStringLiteral("seq"));
    if (path.isEmpty())
        return;
    // ".seq" alone would be a file that names no sequence and never loads again.
    if (QFileInfo(path).completeBaseName().isEmpty()) {
        error(QStringLiteral("A sequence file needs a name."));
        return;
    }
    const QString oldName = m_seq->Name();
    // The sequence takes its name from the file: "show.seq" gives "show", and "a.b.seq" gives
    // "a.b". The old name comes back when the save fails.
    m_seq->setName(QFileInfo(path).completeBaseName());
    if (!saveTo(path)) {
        m_seq->setName(oldName);
        return;
    }
    m_eSeqName->setText(m_seq->Name());
}

// --- palette -------------------------------------------------------------------------------------

void TForm_Sequence::refreshPalette()
{
    m_list->clear();
    // Rows follow the palette order, so list row i is always palette item i.
    for (int i = 0; i < m_palette->Count(); ++i)
        m_list->addItem(m_palette->Items(i)->name());
}

void TForm_Sequence::storePaletteKey()
{
    m_params.SetShowParam(QLatin1String(PaletteKey), m_palette->FileName());
    // The path is written to the show parameters, which are then saved at once when a save
    // callback was given.
    if (m_saveParams)
        m_saveParams();
}

bool TForm_Sequence::runNameForm(const QString &preset, QString &name)
{
    m_nameForm->SetEffectName(preset);
    Prompts::instance().exec(m_nameForm);
    name = m_nameForm->EffectName();
    // An empty name counts as a cancel.
    return !name.isEmpty();
}

void TForm_Sequence::NewEffect()
{
    QString name;
    if (!runNameForm(QString(), name))
        return;
    auto effect = std::make_unique<TEffect>();
    effect->setName(name);
    m_editor->setExtEffect(true);
    if (runEditor(1, *effect) != QDialog::Accepted)
        return;
    // The name from the form is set again once the editor returns, so it wins over whatever name
    // the editor left.
    effect->setName(name);
    m_palette->Add(effect.release());
    paletteChanged(m_palette->Count() - 1);
}

void TForm_Sequence::AddCurrentEffect()
{
    if (!m_current)
        return;
    QString name;
    if (!runNameForm(QString(), name))
        return;
    auto copy = std::make_unique<TEffect>();
    // A copy of the effect current on the timeline, under the name typed in the form.
    copy->Assign(*m_current);
    copy->setName(name);
    m_palette->Add(copy.release());
    paletteChanged(m_palette->Count() - 1);
}

void TForm_Sequence::EditPaletteEffect(int item)
{
    if (item < 0 || item >= m_palette->Count())
        return;
    TEffect *e = m_palette->Items(item);
    TEffect copy;
    copy.Assign(*e);
    copy.setName(e->name());
    m_editor->setExtEffect(true);
    // The editor works on a copy, and the palette entry is overwritten only when the edit is
    // accepted.
    if (runEditor(2, copy) != QDialog::Accepted)
        return;
    e->Assign(copy);
    paletteChanged(item);
}

void TForm_Sequence::RenamePaletteEffect()
{
    const int item = m_list->currentRow();
    if (item < 0 || item >= m_palette->Count())
        return;
    QString name;
    if (!runNameForm(m_palette->Items(item)->name(), name))
        return;
    m_palette->Items(item)->setName(name);
    paletteChanged(item);
}

void TForm_Sequence::DeletePaletteEffect()
{
    QList<int> rows;
    for (const QListWidgetItem *i : m_list->selectedItems())
        rows << m_list->row(i);
    // With no selected rows, the current row is deleted instead.
    if (rows.isEmpty() && m_list->currentRow() >= 0)
        rows << m_list->currentRow();
    // Highest rows first, so a deletion never shifts a row still to be deleted: rows 1 and 3 are
    // deleted as 3, then 1.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    bool deleted = false;
    for (int row : rows) {
        if (row >= 0 && row < m_palette->Count()) {
            m_palette->Delete(row);
            deleted = true;
        }
    }
    m_paletteChanged = m_paletteChanged || deleted;
    refreshPalette();
    // After a deletion the first remaining entry becomes current.
    if (m_palette->Count() > 0)
        m_list->setCurrentRow(0);
}

void TForm_Sequence::LoadEffectList()
{
    // Asks before dropping unsaved palette changes; the path is stored only after the new list has
    // loaded.
    if (!EffectListFiles::canDiscard(this, m_paletteChanged))
        return;
    const QString folder = QFileInfo(m_palette->FileName()).absolutePath();
    const QString path =
        Prompts::withDefaultSuffix(Prompts::instance().openFileName(
                                       this, QStringLiteral("Load Effect List"), folder,
                                       EffectListFiles::filter()),
                                   QStringLiteral("ebx"));
    if (path.isEmpty() || !loadPalette(path))
        return;
    storePaletteKey();
}

// A palette that does not load leaves the page with the one it had.
bool TForm_Sequence::loadPalette(const QString &path)
{
    auto list = std::make_unique<TEffectList>();
    list->setFileName(path);
    if (!list->LoadFromFile()) {
        error(TEffectList::InvalidFileMessage(path));
        return false;
    }
    // The palette is replaced only after the file has loaded, and it starts out unchanged.
    m_palette = std::move(list);
    m_paletteChanged = false;
    refreshPalette();
    return true;
}

void TForm_Sequence::SaveEffectList()
{
    const QString folder = QFileInfo(m_palette->FileName()).absolutePath();
    const QString path = EffectListFiles::askSavePath(this, folder);
    if (path.isEmpty())
        return;
    // The palette takes its name from the file's base name, as sequences do in SaveSequenceAs.
    m_palette->setName(QFileInfo(path).completeBaseName());
    m_palette->setFileName(path);
    QString why;
    if (!m_palette->SaveToFile(&why)) {
        error(why);
        return;
    }
    // The stored path is updated only after a successful save.
    m_paletteChanged = false;
    storePaletteKey();
}

void TForm_Sequence::paletteChanged(int row)
{
    // Marks the palette as changed, rebuilds the list and selects the row that was touched.
    m_paletteChanged = true;
    refreshPalette();
    m_list->setCurrentRow(row);
}
