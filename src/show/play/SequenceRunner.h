#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>

class TDuna_d;
class TEffect;
class TPlaylist;
class TRivo_d;
class TSequence;

// Runs the loaded sequence of the play panel against the devices of every active slot, without
// any widget: it prepares each device for its next effect ahead of time, takes every effect at
// its start time, follows the devices' acknowledgements, holds the clock while a device is not
// ready and chains to the next playlist entry at the end.
//
// Show time moves in tenths of a second, each one a call of tick(), so tests step it by hand.
// The tenths are counted on a monotonic clock and a 100 ms precise timer only wakes the runner
// up: when the program was held up, the tenths that came due meanwhile run at the next firing,
// in order, and the cues after a short stall are on time again. The runner reaches the slots'
// drivers only through the callbacks of Slots, and tells the panel what to show through
// single-handler callbacks.
class SequenceRunner : public QObject
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 16;
    static constexpr int TickMs = 100;
    // The longest stall the clock catches up on. After a longer one the show goes on from where
    // it stopped, as if held, rather than firing a second's worth of stale cues at once.
    static constexpr int MaxCatchUpMs = 1000;
    // Tenths a take's confirmation (or the end of its effect) may come after the effect's
    // duration before the slot counts as late.
    static constexpr int ConfirmMargin = 20;

    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    // What a slot is doing (see stateName for the panel's tooltips and the tests' messages).
    enum State : quint8 {
        Inactive = 0,    // slot not active
        LookForNext = 1, // look for the slot's next effect
        Blocked = 2,     // a holding effect (or an effect of someone else) is on the device
        Armed = 3,       // applied, waiting for its start time
        PreviewWait = 4, // Rivo: preview input requested, waiting for the device
        CannotTake = 5,  // Rivo: the device said it cannot take yet
        TakeSent = 7,    // take sent, waiting for the device to confirm
        Running = 8,     // the effect runs on the device
        WaitStart = 9,   // wait for the effect's start time, then look again
        Done = 10,       // no further effect for the slot in this sequence
    };

    // The slots' drivers as the configuration page knows them. A slot counts as active when
    // isActive says so and a driver of its family exists.
    struct Slots
    {
        std::function<TRivo_d *(int slot)> rivo;
        std::function<TDuna_d *(int slot)> duna;
        std::function<int(int slot)> deviceType; // 0 Rivo, 1 Duna
        std::function<bool(int slot)> isActive;
    };

    // `playlist` is not owned and may be null (no entry ever follows the loaded one).
    explicit SequenceRunner(const Slots &slots, TPlaylist *playlist = nullptr,
                            QObject *parent = nullptr);
    ~SequenceRunner() override;

    // --- what the panel shows (one handler each; an empty handler is skipped) -----------------
    std::function<void()> OnPlayStateChanged;           // playing or stop requested changed
    std::function<void(int time)> OnTimeChanged;        // the track bar position
    std::function<void(int position)> OnLoaded;         // playlist position, -1 for none
    std::function<void()> OnReset;                      // ready to play from 0: name, duration
    std::function<void(int slot)> OnSlotChanged;        // slot state, effect or device row
    std::function<void(const QString &text)> OnWarning; // a warning for the operator
    // A slot's TAKE (Duna: TAKE or TITA) was reported. The runner holds these events on the
    // Sequence page as well, so the sequence editor learns of them from here (see attachDevices).
    std::function<void(int slot)> OnTakeReported;

    // The slot that holds the show: its confirmation is late and, with devices kept out of the
    // way off, the run waits for it (0 for none). Changes come with OnPlayStateChanged.
    int heldBy() const { return m_heldBy; }

    // --- state ---------------------------------------------------------------------------------
    TSequence *sequence() const { return m_sequence; }
    // The loaded sequence's position in the playlist, -1 when none or not in it.
    int loadedPosition() const;
    int time() const { return m_time; }
    bool playing() const { return m_playing; }
    bool stopRequested() const { return m_stopRequested; }
    // Play is possible (a sequence is loaded) and the button is not waiting for a stop.
    bool playEnabled() const { return m_sequence && !m_stopRequested; }
    int slotState(int slot) const;
    int slotEffect(int slot) const; // 1-based index in the loaded sequence, 0 for none
    static QString stateName(int state);

    bool autoLoad() const { return m_autoLoad; }
    void setAutoLoad(bool on) { m_autoLoad = on; }
    bool autoPlay() const { return m_autoPlay; }
    void setAutoPlay(bool on) { m_autoPlay = on; }
    bool repeat() const { return m_repeat; }
    void setRepeat(bool on) { m_repeat = on; }
    // "Keep playing when a device drops": a slot whose device goes leaves the run and the
    // others go on; when it comes back it is given what is on air for it by now, then takes
    // its next cues. A confirmation that does not come in time makes the slot ask its device
    // what it really has and go on (marked late) rather than hold the show.
    bool keepPlaying() const { return m_keepPlaying; }
    void setKeepPlaying(bool on) { m_keepPlaying = on; }
    // The slot's device left the run and is not back yet.
    bool lost(int slot) const { return validSlot(slot) && m_lost[size_t(slot)]; }
    // The slot's last confirmation did not come in time; cleared by its next confirmed take.
    bool late(int slot) const { return validSlot(slot) && m_late[size_t(slot)]; }

    // --- commands ------------------------------------------------------------------------------
    // Remembers the sequence (nullptr: none) and quiets the active Rivo mixers' own notices while
    // a sequence is loaded. Does not reset; see loadEntry.
    void Load(TSequence *sequence);
    // Loads playlist entry `position` and resets for play; false when there is no such entry.
    bool loadEntry(int position);
    // Stops, forgets the loaded sequence and tells the panel.
    void Unload();
    // Back to time 0 with every active slot looking for its first effect; the clock restarts.
    void resetForPlay();
    // The Play/Stop button (fromButton) or a start from the clock or a remote client.
    void play(bool fromButton);
    // The track bar, only while not playing: every slot looks again from `time`.
    void setTime(int time);

    // One 100 ms step of the runner (one tenth of show time unless the clock is held).
    void tick();
    // What the timer runs: tick() once for every tenth that has come due on the clock since the
    // last one ran. A held tick still uses up its tenth, so the time the clock spent held is
    // never caught up; a stall longer than MaxCatchUpMs counts as held too, and is logged.
    void catchUp();
    // Tests step tick() or catchUp() by hand and keep the timer from firing on its own.
    void setManualTick(bool manual);
    // The clock the tenths are counted on; an empty one restores the steady clock the runner
    // starts with. Counting starts afresh from the new clock.
    void setClock(Clock clock);
    const QTimer &timer() const { return m_timer; }
    // Every tick run so far, held or not.
    qint64 ticksRun() const { return m_ticksRun; }

    // --- the row buttons -----------------------------------------------------------------------
    // A slot holds while a holding effect is up: Rivo TAKE with EFFDUR 255, Duna TITA.
    bool holds(int slot) const;
    bool anyHolds() const;
    void stopHolding(int slot);
    // The operator lets the show go on without the late confirmation of heldBy()'s slot.
    void release(int slot);
    void stopAllHoldings();
    void freezeMain(int slot, bool down);
    void freezePreview(int slot, bool down);
    // The effect cell: the name of an EFFECT (Duna EFFOUT) value.
    static QString deviceEffectName(quint32 value);

    // --- device events -------------------------------------------------------------------------
    // Hooks the change events of every slot's driver to the runner and refreshes every row;
    // detachDevices clears them again. The runner holds them on every page a sequence may play
    // under, so a run goes on whichever of those pages is shown; a page there that only shows
    // a device's state reads it through the runner's callbacks rather than taking an event.
    void attachDevices();
    void detachDevices();
    // The handlers attachDevices installs, public so that a page change can replay them.
    void rivoChanged(int slot, int reg);
    void dunaChanged(int slot, int reg);

private:
    bool validSlot(int slot) const { return slot >= 1 && slot <= SlotCount; }
    bool isDuna(int slot) const;
    TRivo_d *rivoOf(int slot) const;
    TDuna_d *dunaOf(int slot) const;
    bool active(int slot) const;
    TEffect *effect(int index) const;
    void setState(int slot, int state);
    void setSlotEffect(int slot, int index);
    void setPlaying(bool playing);

    void updateSlot(int slot);
    void lookRivo(int slot);
    void lookDuna(int slot);
    // The next effect of the slot from `from`, leaving out the one it took last, which the
    // look-back window would otherwise find a second time.
    int nextUntaken(int slot, int from) const;
    void prepareComing(int slot, TRivo_d &rivo);
    TSequence *comingSequence() const;
    bool isBlocked() const;
    bool busyAtStart() const;
    void restartClock();
    void keepTimerOnTenths();
    void trigger(int slot, const TEffect &e);
    // Slots whose device went or came back, and confirmations that are overdue.
    void followDevices();
    void checkConfirmations();
    void goOnWithoutConfirmation(int slot);
    void setHeldBy(int slot);
    void bringUpToDate(int slot);
    void endOfSequence();

    Slots m_slots;
    TPlaylist *m_playlist;
    TSequence *m_sequence = nullptr;
    int m_time = 0;
    bool m_playing = false;
    bool m_stopRequested = false;
    bool m_autoLoad = false;
    bool m_autoPlay = false;
    bool m_repeat = false;
    bool m_manualTick = false;
    qint64 m_ticksRun = 0;
    QElapsedTimer m_steady;
    Clock m_clock;
    qint64 m_nextDue = 0;      // the clock reading at which the next tenth is due
    bool m_catchingUp = false; // inside catchUp: ticks run for tenths already past
    // Index 0 unused, so that slot n is entry n.
    std::array<quint8, SlotCount + 1> m_state{};
    std::array<int, SlotCount + 1> m_effect{};
    std::array<int, SlotCount + 1> m_taken{};     // effect taken last in this run, 0 none
    std::array<bool, SlotCount + 1> m_takeSeen{}; // the device reported TAKE 1 for the take
    bool m_keepPlaying = false;
    int m_heldBy = 0;
    std::array<bool, SlotCount + 1> m_lost{};
    std::array<bool, SlotCount + 1> m_late{};
    std::array<qint64, SlotCount + 1> m_waitSince{}; // ticksRun when the take went
    // The drivers whose events attachDevices took over, so that detaching reaches exactly them
    // even when the configuration has changed the slots meanwhile.
    std::array<QPointer<TRivo_d>, SlotCount + 1> m_attachedRivo;
    std::array<QPointer<TDuna_d>, SlotCount + 1> m_attachedDuna;
    QTimer m_timer;
};
