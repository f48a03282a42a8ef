#pragma once

#include "panels/effects/TEditEffectForm.h"
#include "panels/sequence/SequenceCommands.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QUndoStack;
class SequenceGrid;
class ShowParams;
class TEffectList;
class TForm_Configuration;
class SequencePlayer;
class TNameForm;
class TSequence;

// "Sequence": the page on which the operator lays effects out on a timeline, one row per device
// slot and one column per tenth of a second. Effects come from a palette (an effect list) by drag
// and drop or by clicking an empty cell; they are moved by dragging, stretched with the right
// button, grouped over neighbouring slots, edited with live preview on the devices, copied and
// pasted, and saved as a sequence file. Every change of the timeline is a command on the page's
// undo stack; saving marks the clean state.
//
// Devices: the page takes no driver event of its own. A sequence may go on playing while this
// page is shown, and its runner must keep hearing every device; so the runner holds the TAKE
// (and Duna TITA) events on this page too and the main window passes each of those reports on
// to DeviceTakeChanged, which keeps the effect editor's Take button on the devices being edited.
class TForm_Sequence : public QWidget, private SequenceDocument
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 16;
    static constexpr const char *PaletteKey = "Effect list Sequence";

    // `configuration` (may be null: every slot an inactive mixer) owns the slots' drivers;
    // `player` (may be null) is told about saved sequences.
    TForm_Sequence(TForm_Configuration *configuration, ShowParams &params,
                   std::function<void()> saveParams, SequencePlayer *player = nullptr,
                   QWidget *parent = nullptr);
    ~TForm_Sequence() override;

    // The mixer panel's input names (inputs 0..8) and the Duna panel's (inputs 1..8).
    std::function<QStringList()> RivoInputNames;
    std::function<QStringList()> DunaInputNames;

    // Once after start-up: name, duration and grid, an empty page, the remembered palette.
    void Setup();
    // The page became active: the editor starts from what the devices hold now.
    void activate();
    void deactivate();
    bool isActive() const { return m_active; }
    // An edit is open with live preview: the page writes to the edited slots' devices.
    bool previewing() const { return !m_previewSlots.isEmpty(); }
    // The page's menus, for the main window to merge; also shown in the page's own bar.
    QList<QMenu *> menus() const;
    QMenuBar *menuBar() const { return m_menuBar; }
    // Asks before unsaved changes of the sequence or the palette go; false when the operator
    // keeps them.
    bool canDiscard();
    // Whether the slot holds a mixer of the model with the extended effect kinds.
    bool extendedRivo(int slot) const;

    TSequence &sequence() override { return *m_seq; }
    const TSequence &sequence() const { return *m_seq; }
    TEffectList &palette() { return *m_palette; }
    QUndoStack &undoStack() { return *m_undo; }
    SequenceGrid *grid() const { return m_grid; }
    TEditEffectForm *editor() const { return m_editor; }
    TNameForm *nameForm() const { return m_nameForm; }
    QAction *action(const QString &objectName) const;
    int currentEffect() const;
    int clipboardCount() const { return int(m_clipboard.size()); }

    // --- the timeline, as the mouse and the keys run it (grid column c >= 1 is tick c - 1) ---
    void TimelineClick(int column, int row, Qt::KeyboardModifiers modifiers = {});
    // The mouse moved to `column` with the left (drag) or right (stretch) button down.
    void TimelineDrag(int column);
    void TimelineStretch(int column);
    // The button went up: a move or stretch becomes one undo step.
    void TimelineRelease();
    void TimelineDblClick(int row);
    // Whether palette item `item` may be dropped on the cell, and the drop.
    bool CanDrop(int item, int column, int row) const;
    void DropFromPalette(int item, int column, int row);

    void ExtendEffect();
    void SplitEffect();
    void EraseEffect();
    void EraseAllEffects();
    void Copy();
    void Cut();
    void Paste();
    // Edit > Erase: the palette's Delete Effect while the palette has the focus.
    void EraseMenu();
    void CopySequence();
    void PasteSequence();
    void SetSequenceDuration(int seconds);

    void NewSequence();
    void OpenSequence();
    void SaveSequence();
    void SaveSequenceAs();

    void NewEffect();
    void AddCurrentEffect();
    void DeletePaletteEffect();
    void RenamePaletteEffect();
    void EditPaletteEffect(int item);
    void LoadEffectList();
    void SaveEffectList();

    // A TAKE (or Duna TITA) report of a slot.
    void DeviceTakeChanged(int slot);
    // A change in the effect editor during live preview.
    void EditorChanged(TEditEffectForm::Notify what);

private:
    void buildUi();
    void buildMenus();
    void timelineChanged(const QList<int> &selection) override;
    void ResetPage();
    void showSequence();
    void updateButtons();
    void selectGroup(int index);
    void setSelection(const QList<int> &selection);
    QList<int> selectionIndices() const;
    bool conflicts(int slot, int start, int duration, bool holding) const;
    void conflictMessage();
    void info(const QString &text);
    void error(const QString &text);
    int deviceType(int slot) const;
    bool slotActive(int slot) const;
    QString slotName(int slot) const;
    QString effectLabel(const TEffect &effect) const;
    QStringList rivoNames() const;
    QStringList dunaNames() const;
    bool taking(int slot) const;
    bool loadPalette(const QString &path);
    bool canDiscardSequence();
    // An edit of the palette: marked unsaved, shown, and `row` selected.
    void paletteChanged(int row);
    // Adds `effect` as one undo step that restores `before`; the selection keeps its members on
    // other slots unless `clearSelection`.
    void addEffect(const TEffect &effect, const QList<int> &before, const QString &text,
                   bool clearSelection);
    void commitGesture();
    // Ends a drag or stretch under way (as one undo step) before a command changes the timeline.
    void endGesture();
    bool saveTo(const QString &path);
    void storePaletteKey();
    void refreshPalette();
    bool runNameForm(const QString &preset, QString &name);
    int runEditor(int mode, TEffect &effect);
    void writePreview(TEditEffectForm::Notify what, const TEffect &source, bool take, int slot,
                      const TEffect &member);
    void restoreDevices(const TEffect &original);

    // Guarded: at the end of the program the configuration page may go first.
    QPointer<TForm_Configuration> m_config;
    ShowParams &m_params;
    std::function<void()> m_saveParams;
    SequencePlayer *m_player;
    std::unique_ptr<TSequence> m_seq;
    std::unique_ptr<TEffectList> m_palette;
    bool m_paletteChanged = false; // edits of the palette not saved yet
    std::vector<std::unique_ptr<TEffect>> m_clipboard;
    std::unique_ptr<TSequence> m_copiedSequence;
    QUndoStack *m_undo = nullptr;

    const TEffect *m_current = nullptr;
    int m_grab = 0;
    bool m_mouseDown = false;
    bool m_skipClick = false;
    bool m_gestureBroken = false; // a command ended the gesture before the button went up
    bool m_active = false;
    // The drag or stretch in progress: the selected effects as they were at the press.
    QList<ModifyEffects::Change> m_gesture;
    QString m_gestureText;

    // Live preview: the slots being edited, the registers written, and what each device took.
    QList<int> m_previewSlots;
    QSet<TEditEffectForm::Notify> m_touched;
    QList<TEffect *> m_previewMembers;
    QList<bool> m_takeBefore;
    QList<quint32> m_ichpBefore;

    TEditEffectForm *m_editor = nullptr;
    TNameForm *m_nameForm = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QMenu *m_filesMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QLineEdit *m_eSeqName = nullptr;
    QSpinBox *m_spDuration = nullptr;
    QListWidget *m_list = nullptr;
    SequenceGrid *m_grid = nullptr;
    QScrollBar *m_gridBar = nullptr;
    QPushButton *m_bAddCurrent = nullptr;
    QPushButton *m_bExtend = nullptr;
    QPushButton *m_bSplit = nullptr;
    QPushButton *m_bErase = nullptr;
    QPushButton *m_bEraseAll = nullptr;
    QAction *m_aErase = nullptr;
    QAction *m_aPaste = nullptr;
};
