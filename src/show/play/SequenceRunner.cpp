#include "show/play/SequenceRunner.h"

#include "devices/duna/TDuna_d.h"
#include "devices/rivo/TRivo_d.h"
#include "show/EffectApply.h"
#include "show/TEffect.h"
#include "show/TPlaylist.h"
#include "show/TSequence.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <vector>

namespace {

// The registers whose changes the runner follows (state rules) or shows (slot rows).
constexpr std::initializer_list<Rivo::Register> RivoEvents = {
    Rivo::EFFON,  Rivo::TAKEEVA, Rivo::ICHM,  Rivo::ICHP,  Rivo::TAKE,
    Rivo::EFFECT, Rivo::IFRZM,   Rivo::IFRZP, Rivo::ICHNP, Rivo::EFFDUR};
constexpr std::initializer_list<Duna::Register> DunaEvents = {Duna::ICHM,   Duna::ICHP, Duna::TAKE,
                                                              Duna::EFFOUT, Duna::IFRZ, Duna::TITA};

// The value of EFFDUR that makes a Rivo effect stay until it is released.
constexpr quint32 HoldEffdur = 255;
// Shortest transition a late take is given, in tenths: a shorter one looks like a cut.
constexpr int ShortestTransition = 5;
// Duna references that tie a title to one input: computer 1 and computer 8.
constexpr quint32 RefComputer1 = 9;
constexpr quint32 RefComputer8 = 10;
// How far the timer may be from the next tenth before it is set back on it: the timer's own
// remaining time is rounded up to whole milliseconds and the clock read rounded down.
constexpr int TimerSlackMs = 2;

bool isTitle(const TEffect &e)
{
    return e.effectKind() == Effects::Title || e.effectKind() == Effects::ShadowTitle;
}

} // namespace

SequenceRunner::SequenceRunner(const Slots &slots, TPlaylist *playlist, QObject *parent)
    : QObject(parent), m_slots(slots), m_playlist(playlist)
{
    m_steady.start();
    setClock({});
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &SequenceRunner::catchUp);
}

SequenceRunner::~SequenceRunner()
{
    detachDevices();
}

// --- slots and drivers ---------------------------------------------------------------------

bool SequenceRunner::isDuna(int slot) const
{
    return m_slots.deviceType && m_slots.deviceType(slot) == Effects::Duna;
}

TRivo_d *SequenceRunner::rivoOf(int slot) const
{
    if (!validSlot(slot) || isDuna(slot) || !m_slots.rivo)
        return nullptr;
    return m_slots.rivo(slot);
}

TDuna_d *SequenceRunner::dunaOf(int slot) const
{
    if (!validSlot(slot) || !isDuna(slot) || !m_slots.duna)
        return nullptr;
    return m_slots.duna(slot);
}

bool SequenceRunner::active(int slot) const
{
    if (!validSlot(slot) || !m_slots.isActive || !m_slots.isActive(slot))
        return false;
    return isDuna(slot) ? dunaOf(slot) != nullptr : rivoOf(slot) != nullptr;
}

TEffect *SequenceRunner::effect(int index) const
{
    return m_sequence ? m_sequence->Effect(index) : nullptr;
}

int SequenceRunner::slotState(int slot) const
{
    return validSlot(slot) ? m_state[size_t(slot)] : 0;
}

int SequenceRunner::slotEffect(int slot) const
{
    return validSlot(slot) ? m_effect[size_t(slot)] : 0;
}

QString SequenceRunner::stateName(int state)
{
    switch (state) {
    case Inactive:
        return QStringLiteral("inactive");
    case LookForNext:
        return QStringLiteral("look for next");
    case Blocked:
        return QStringLiteral("effect on, waiting");
    case Armed:
        return QStringLiteral("armed");
    case PreviewWait:
        return QStringLiteral("preview requested");
    case CannotTake:
        return QStringLiteral("cannot take yet");
    case TakeSent:
        return QStringLiteral("take sent");
    case Running:
        return QStringLiteral("running");
    case WaitStart:
        return QStringLiteral("wait for start");
    case Done:
        return QStringLiteral("done");
    default:
        return QStringLiteral("look for next (%1)").arg(state);
    }
}

void SequenceRunner::setState(int slot, int state)
{
    const int old = m_state[size_t(slot)];
    if (old == state)
        return;
    m_state[size_t(slot)] = quint8(state);
    if (state == TakeSent || state == Running) {
        m_waitSince[size_t(slot)] = m_ticksRun;
    } else {
        if (old == TakeSent || old == Running)
            m_late[size_t(slot)] = false; // confirmed (a late slot is marked again after this)
        if (m_heldBy == slot)
            setHeldBy(0);
    }
    if (OnSlotChanged)
        OnSlotChanged(slot);
}

void SequenceRunner::setSlotEffect(int slot, int index)
{
    if (m_effect[size_t(slot)] == index)
        return;
    m_effect[size_t(slot)] = index;
    if (OnSlotChanged)
        OnSlotChanged(slot);
}

void SequenceRunner::setPlaying(bool playing)
{
    m_playing = playing;
    if (OnPlayStateChanged)
        OnPlayStateChanged();
}

int SequenceRunner::loadedPosition() const
{
    if (!m_sequence || !m_playlist)
        return -1;
    for (int i = 0; i < m_playlist->Count(); ++i) {
        if (m_playlist->Items(i) == m_sequence)
            return i;
    }
    return -1;
}

// --- loading and resetting -----------------------------------------------------------------

void SequenceRunner::Load(TSequence *sequence)
{
    m_sequence = sequence;
    // While a sequence is loaded the mixers keep their own notices (QUIET bit 0) and frame
    // alerts off, so nothing pops up on the show's outputs.
    for (int n = 1; n <= SlotCount; ++n) {
        if (!active(n) || isDuna(n))
            continue;
        TRivo_d &rivo = *rivoOf(n);
        const quint32 quiet = rivo.value(Rivo::QUIET);
        if (sequence) {
            if (!(quiet & 1u))
                rivo.write(Rivo::QUIET, quiet | 1u);
            if (rivo.value(Rivo::FRAMEALERT) > 2)
                rivo.write(Rivo::FRAMEALERT, 0);
        } else {
            rivo.write(Rivo::QUIET, quiet & ~1u);
        }
    }
    if (OnLoaded)
        OnLoaded(loadedPosition());
}

bool SequenceRunner::loadEntry(int position)
{
    if (!m_playlist || position < 0 || position >= m_playlist->Count())
        return false;
    Load(m_playlist->Items(position));
    resetForPlay();
    return true;
}

void SequenceRunner::Unload()
{
    m_timer.stop();
    m_lost.fill(false);
    m_late.fill(false);
    setHeldBy(0);
    m_stopRequested = false;
    m_playing = false;
    Load(nullptr);
    if (OnPlayStateChanged)
        OnPlayStateChanged();
}

void SequenceRunner::resetForPlay()
{
    m_timer.stop();
    m_time = 0;
    m_playing = false;
    m_stopRequested = false;
    m_taken.fill(0);
    m_late.fill(false);
    for (int n = 1; n <= SlotCount; ++n)
        setState(n, active(n) ? LookForNext : Inactive);
    setHeldBy(0);
    if (OnReset)
        OnReset();
    if (OnTimeChanged)
        OnTimeChanged(m_time);
    if (OnPlayStateChanged)
        OnPlayStateChanged();
    restartClock();
    if (!m_manualTick)
        m_timer.start(TickMs); // the period, whatever a catch-up left it at
}

void SequenceRunner::setManualTick(bool manual)
{
    m_manualTick = manual;
    if (manual)
        m_timer.stop();
}

void SequenceRunner::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock([this] { return m_steady.elapsed(); });
    m_nextDue = m_clock() + TickMs;
}

void SequenceRunner::restartClock()
{
    // A reset from a tick that is catching up (the end of a sequence chaining to the next)
    // keeps the tenths where they were: the next sequence starts on time, and the tenths still
    // due are run for it.
    if (!m_catchingUp)
        m_nextDue = m_clock() + TickMs;
}

void SequenceRunner::setTime(int time)
{
    if (m_playing)
        return;
    m_time = qMax(0, time);
    m_taken.fill(0);
    for (int n = 1; n <= SlotCount; ++n)
        setState(n, LookForNext);
    if (OnTimeChanged)
        OnTimeChanged(m_time);
}

// --- play ----------------------------------------------------------------------------------

bool SequenceRunner::busyAtStart() const
{
    for (int n = 1; n <= SlotCount; ++n) {
        const TEffect *e = effect(m_sequence->EffectAt(n, 0));
        if (!active(n) || !e || e->IsStopHolding())
            continue;
        if (isDuna(n)) {
            const TDuna_d &duna = *dunaOf(n);
            if (duna.isOn(Duna::TAKE) || duna.isOn(Duna::TITA))
                return true;
        } else if (rivoOf(n)->isOn(Rivo::EFFON)) {
            return true;
        }
    }
    return false;
}

void SequenceRunner::play(bool fromButton)
{
    if (m_playing) {
        m_stopRequested = true;
        if (OnPlayStateChanged)
            OnPlayStateChanged();
        return;
    }
    if (!m_sequence)
        return;
    // Only a warning: the operator may well mean to start over a running effect.
    if (fromButton && busyAtStart() && OnWarning)
        OnWarning(QStringLiteral("A valid device is taking an effect !"));
    setPlaying(true);
}

// --- the clock -----------------------------------------------------------------------------

void SequenceRunner::catchUp()
{
    // A handler that opens a nested event loop lets the timer fire again: the outer call runs
    // whatever comes due meanwhile.
    if (m_catchingUp)
        return;
    const QScopedValueRollback<bool> catchingUp(m_catchingUp, true);
    const qint64 now = m_clock();
    const qint64 sinceLastDue = now - (m_nextDue - TickMs);
    if (sinceLastDue > MaxCatchUpMs) {
        qWarning("Play clock: no tick for %lld ms; the show goes on from where it stopped",
                 static_cast<long long>(sinceLastDue));
        m_nextDue = now; // one tick now, the next a tenth later
    }
    while (m_nextDue <= now) {
        m_nextDue += TickMs;
        tick();
    }
    keepTimerOnTenths();
}

void SequenceRunner::keepTimerOnTenths()
{
    if (!m_timer.isActive())
        return; // ticked by hand, or unloaded by the tick
    const int wanted = int(std::clamp<qint64>(m_nextDue - m_clock(), 0, TickMs));
    // A periodic timer keeps its phase, except after firing more than a period late: it then
    // counts the next period from that late firing, and every later tick would come that much
    // late. One short period brings it back onto the tenths, the next restores the period.
    if (m_timer.interval() == TickMs && qAbs(m_timer.remainingTime() - wanted) <= TimerSlackMs)
        return;
    m_timer.start(wanted >= TickMs - TimerSlackMs ? TickMs : wanted);
}

void SequenceRunner::tick()
{
    ++m_ticksRun;
    if (!m_sequence)
        return;
    followDevices();
    for (int n = 1; n <= SlotCount; ++n)
        updateSlot(n);
    checkConfirmations();
    const bool blocked = isBlocked();

    auto takingOrRunning = [this] {
        for (int n = 1; n <= SlotCount; ++n) {
            const int s = m_state[size_t(n)];
            if ((s == TakeSent || s == Running) && active(n))
                return true;
        }
        return false;
    };
    if (m_stopRequested && !takingOrRunning()) {
        m_stopRequested = false;
        setPlaying(false);
    }

    if (!blocked && m_playing) {
        for (int n = 1; n <= SlotCount; ++n) {
            const TEffect *e = effect(m_effect[size_t(n)]);
            if (!e || m_time < e->startTime())
                continue;
            if (m_state[size_t(n)] == Armed)
                trigger(n, *e);
            else if (m_state[size_t(n)] == WaitStart)
                setState(n, LookForNext);
        }
        ++m_time;
        if (OnTimeChanged)
            OnTimeChanged(m_time);
    }

    if (m_playing && m_time > qint64(m_sequence->Duration()) * 10 && !takingOrRunning())
        endOfSequence();
}

bool SequenceRunner::isBlocked() const
{
    for (int n = 1; n <= SlotCount; ++n) {
        const int s = m_state[size_t(n)];
        if (s != LookForNext && s != PreviewWait && s != CannotTake)
            continue;
        const TEffect *e = effect(m_effect[size_t(n)]);
        if (e && e->startTime() <= m_time && !e->IsStopHolding())
            return true;
    }
    return false;
}

void SequenceRunner::trigger(int slot, const TEffect &e)
{
    const int n = slot;
    m_taken[size_t(n)] = m_effect[size_t(n)];
    // A take that comes late gets what is left of the transition, but never less than half a
    // second.
    // Counted in 64 bits: a damaged file may hold any start and duration.
    const qint64 left = qint64(e.startTime()) + e.duration() - m_time;
    quint32 transition = left >= ShortestTransition
                             ? quint32(qMin<qint64>(left, std::numeric_limits<quint32>::max()))
                             : quint32(ShortestTransition);
    if (isDuna(n)) {
        TDuna_d &duna = *dunaOf(n);
        duna.write(Duna::FADDUR, transition);
        if (e.IsStopHolding()) {
            if (duna.isOn(Duna::TITA)) {
                setState(n, Running);
                duna.write(Duna::ICHP, duna.value(Duna::ICHM));
            } else {
                setState(n, LookForNext);
            }
        } else {
            m_takeSeen[size_t(n)] = false;
            setState(n, TakeSent);
            duna.write(Duna::ICHP, quint32(e.previewChannel()));
        }
        return;
    }
    TRivo_d &rivo = *rivoOf(n);
    // A holding effect stays up until its Stop Holding however late it was taken: any other
    // value would make the mixer end it by itself.
    if (e.IsHolding() && !e.IsStopHolding())
        transition = HoldEffdur;
    rivo.write(Rivo::EFFDUR, transition);
    if (e.IsStopHolding()) {
        if (rivo.isOn(Rivo::EFFON)) {
            setState(n, Running);
            rivo.write(Rivo::TAKE, 0);
        } else {
            setState(n, LookForNext);
        }
    } else {
        m_takeSeen[size_t(n)] = false;
        setState(n, TakeSent);
        rivo.write(Rivo::TAKE, 1);
    }
}

TSequence *SequenceRunner::comingSequence() const
{
    if (!m_autoLoad)
        return m_sequence;
    const int pos = loadedPosition();
    if (m_playlist && pos >= 0 && pos + 1 < m_playlist->Count())
        return m_playlist->Items(pos + 1);
    if (!m_repeat)
        return m_sequence;
    return m_playlist && m_playlist->Count() > 0 ? m_playlist->Items(0) : nullptr;
}

void SequenceRunner::endOfSequence()
{
    setPlaying(false);
    if (!m_autoLoad) {
        resetForPlay();
        if (m_repeat)
            play(false);
        return;
    }
    const int pos = loadedPosition();
    if (m_playlist && pos >= 0 && pos + 1 < m_playlist->Count()) {
        Load(m_playlist->Items(pos + 1));
        resetForPlay();
        if (m_autoPlay)
            play(false);
        return;
    }
    if (m_repeat && m_playlist && m_playlist->Count() > 0)
        Load(m_playlist->Items(0));
    resetForPlay();
    if (m_repeat && m_autoPlay)
        play(false);
}

// --- devices that drop out, confirmations that do not come -----------------------------------

void SequenceRunner::setHeldBy(int slot)
{
    if (m_heldBy == slot)
        return;
    m_heldBy = slot;
    if (OnPlayStateChanged)
        OnPlayStateChanged();
}

void SequenceRunner::followDevices()
{
    if (!m_keepPlaying)
        return; // the configuration page stops the run whenever a device changes
    for (int n = 1; n <= SlotCount; ++n) {
        if (m_state[size_t(n)] == Inactive || active(n))
            continue;
        // Whatever the slot waited for, it waits no more: it neither holds the clock nor the
        // end of the sequence, and it is brought up to date when its device is back.
        m_lost[size_t(n)] = true;
        setState(n, Inactive);
        setSlotEffect(n, 0);
        if (OnSlotChanged)
            OnSlotChanged(n);
    }
}

void SequenceRunner::checkConfirmations()
{
    for (int n = 1; n <= SlotCount; ++n) {
        const int s = m_state[size_t(n)];
        if ((s != TakeSent && s != Running) || !active(n))
            continue;
        // A take is confirmed at once and an effect ends after its duration; a holding effect
        // only has to be confirmed.
        const TEffect *e = effect(m_effect[size_t(n)]);
        const qint64 allowed = (e && !e->IsHolding() ? qMax(0, e->duration()) : 0) + ConfirmMargin;
        if (m_ticksRun - m_waitSince[size_t(n)] <= allowed)
            continue;
        if (m_keepPlaying)
            goOnWithoutConfirmation(n);
        else if (m_heldBy == 0)
            setHeldBy(n);
    }
}

void SequenceRunner::goOnWithoutConfirmation(int slot)
{
    // The report was lost, or the device never did it: ask it for everything it has, and go
    // on from what it says. The slot looks for its next effect meanwhile.
    if (TRivo_d *rivo = rivoOf(slot))
        rivo->QueryAll();
    else if (TDuna_d *duna = dunaOf(slot))
        duna->QueryAll();
    setState(slot, LookForNext);
    m_late[size_t(slot)] = true;
    if (OnSlotChanged)
        OnSlotChanged(slot);
}

void SequenceRunner::release(int slot)
{
    if (!validSlot(slot))
        return;
    const int s = m_state[size_t(slot)];
    if (s == TakeSent || s == Running)
        goOnWithoutConfirmation(slot);
    if (m_heldBy == slot)
        setHeldBy(0);
}

void SequenceRunner::bringUpToDate(int slot)
{
    const int n = slot;
    if (!m_sequence)
        return;
    // What the timeline has put on air for the slot before this tenth, in the order it went:
    // the last effect, and the holding effect still up with what was on main under it. An
    // effect still running counts as ended: the device gets its end state.
    std::vector<int> started;
    for (int i = 1; i <= m_sequence->Effects().Count(); ++i) {
        const TEffect *e = effect(i);
        if (e && e->device() == n && e->startTime() < m_time)
            started.push_back(i);
    }
    if (started.empty())
        return;
    std::stable_sort(started.begin(), started.end(),
                     [this](int a, int b) { return effect(a)->startTime() < effect(b)->startTime(); });
    const TEffect *last = nullptr;
    const TEffect *held = nullptr;
    const TEffect *underHeld = nullptr;
    for (int i : started) {
        const TEffect *e = effect(i);
        if (e->IsStopHolding()) {
            held = nullptr;
            continue;
        }
        if (e->IsHolding()) {
            underHeld = last;
            held = e;
        }
        last = e;
    }
    m_taken[size_t(n)] = started.back();
    if (!last)
        return;
    const TEffect &shown = held ? *held : *last;
    if (isDuna(n)) {
        TDuna_d &duna = *dunaOf(n);
        ApplyToDuna(shown, duna);
        duna.write(Duna::FADDUR, 0);
        duna.write(Duna::ICHP, quint32(shown.previewChannel()));
        return;
    }
    // Main gets the input the last take put there. A holding effect still up is taken again
    // over what was on main under it; otherwise the preview is left to the slot's next effect.
    TRivo_d &rivo = *rivoOf(n);
    if (const TEffect *main = held ? underHeld : last)
        rivo.write(Rivo::ICHNM, quint32(main->previewChannel()));
    if (held)
        rivo.write(Rivo::ICHNP, quint32(shown.previewChannel()));
    ApplyToRivo(shown, rivo);
    if (held) {
        rivo.write(Rivo::EFFDUR, HoldEffdur);
        rivo.write(Rivo::TAKE, 1);
    }
}

// --- slot rules ----------------------------------------------------------------------------

int SequenceRunner::nextUntaken(int slot, int from) const
{
    const int index = m_sequence->NextEffect(slot, from);
    const TEffect *e = effect(index);
    if (index == 0 || index != m_taken[size_t(slot)] || !e)
        return index;
    if (e->startTime() == std::numeric_limits<int>::max())
        return 0; // nothing can start after it
    return m_sequence->NextEffect(slot, e->startTime() + 1);
}

// The part of a tick that is the same for both families: a slot that became active starts
// looking, a looking slot looks, a blocked slot waits for the device to let go of its holding
// effect (EFFON on a mixer, TITA on a Duna device) or arms that effect's Stop Holding.
void SequenceRunner::updateSlot(int slot)
{
    const int n = slot;
    const bool duna = isDuna(n);
    int s = m_state[size_t(n)];
    if (s == 6 || s > Done || (duna && (s == PreviewWait || s == CannotTake)))
        s = LookForNext;
    switch (s) {
    case Inactive:
        if (active(n)) {
            if (m_lost[size_t(n)]) {
                m_lost[size_t(n)] = false;
                if (m_keepPlaying)
                    bringUpToDate(n);
                // It looks for its next effect from now on, and holds nobody meanwhile.
                setSlotEffect(n, 0);
            }
            setState(n, LookForNext);
        }
        break;
    case LookForNext:
        if (duna)
            lookDuna(n);
        else
            lookRivo(n);
        break;
    case Blocked: {
        const bool holding =
            active(n) && (duna ? dunaOf(n)->isOn(Duna::TITA) : rivoOf(n)->isOn(Rivo::EFFON));
        if (holding) {
            const int next = m_sequence->NextEffect(n, m_time);
            setSlotEffect(n, next);
            const TEffect *e = effect(next);
            if (e && e->IsStopHolding())
                setState(n, Armed);
        } else {
            setState(n, LookForNext);
        }
        break;
    }
    default:
        break;
    }
}

void SequenceRunner::lookRivo(int slot)
{
    const int n = slot;
    if (!active(n)) {
        setState(n, Inactive);
        return;
    }
    TRivo_d &rivo = *rivoOf(n);
    const int index = nextUntaken(n, m_time == 0 ? 0 : m_time - 1);
    setSlotEffect(n, index);
    const TEffect *e = effect(index);
    if (!e) {
        prepareComing(n, rivo);
        setSlotEffect(n, 0);
        setState(n, Done);
        return;
    }
    if (rivo.isOn(Rivo::EFFON)) {
        setState(n, e->IsStopHolding() ? Armed : Blocked);
        return;
    }
    if (e->IsStopHolding()) {
        setState(n, WaitStart);
        return;
    }
    if (!rivo.isOn(Rivo::TAKEEVA))
        return; // the mixer is still looking at its preview input
    if (rivo.value(Rivo::ICHP) == quint32(e->previewChannel())) {
        setState(n, Armed);
    } else {
        rivo.write(Rivo::ICHNP, quint32(e->previewChannel()));
        setState(n, PreviewWait);
    }
    ApplyToRivo(*e, rivo, ApplyDuration::SkipWhenHolding);
}

void SequenceRunner::prepareComing(int slot, TRivo_d &rivo)
{
    // Nothing more for this slot here: get its first effect of the coming sequence ready, so
    // that the chained sequence starts without waiting for the preview input.
    const TSequence *coming = comingSequence();
    if (!coming)
        return;
    const TEffect *e = coming->Effect(coming->FirstEffect(slot));
    if (!e || e->IsStopHolding() || rivo.value(Rivo::ICHM) == quint32(e->previewChannel()))
        return;
    rivo.write(Rivo::ICHNP, quint32(e->previewChannel()));
    ApplyToRivo(*e, rivo, ApplyDuration::SkipWhenHolding);
}

void SequenceRunner::lookDuna(int slot)
{
    const int n = slot;
    if (!active(n)) {
        setState(n, Inactive);
        return;
    }
    TDuna_d &duna = *dunaOf(n);
    const int index = nextUntaken(n, m_time == 0 ? 0 : m_time - 2);
    setSlotEffect(n, index);
    const TEffect *e = effect(index);
    if (!e) {
        setState(n, Done);
        return;
    }
    if (duna.isOn(Duna::TITA)) {
        setState(n, e->IsStopHolding() ? Armed : Blocked);
        return;
    }
    if (e->IsStopHolding()) {
        setState(n, WaitStart);
        return;
    }
    if (duna.isOn(Duna::TAKE))
        return; // a transition is still running
    const quint32 ichp = duna.value(Duna::ICHP);
    const auto preview = quint32(e->previewChannel());
    int next = WaitStart;
    if (ichp != preview && ichp != 0) {
        if (!isTitle(*e)) {
            next = Armed;
        } else {
            // A title needs the effects board, and a computer reference only titles its own
            // input.
            const quint32 ref = duna.value(Duna::REFSTA);
            const bool refusedByReference =
                (ref == RefComputer1 && preview != 1) || (ref == RefComputer8 && preview != 8);
            if (duna.isOn(Duna::EFFAV) && !refusedByReference)
                next = Armed;
        }
    }
    setState(n, next);
    ApplyToDuna(*e, duna);
}

// --- device events -------------------------------------------------------------------------

void SequenceRunner::rivoChanged(int slot, int reg)
{
    TRivo_d *rivo = rivoOf(slot);
    if (!rivo)
        return;
    const int s = m_state[size_t(slot)];
    const bool on = rivo->isOn(Rivo::Register(reg));
    switch (reg) {
    case Rivo::EFFON:
        if (s == TakeSent && on)
            setState(slot, rivo->value(Rivo::EFFDUR) == HoldEffdur ? Blocked : Running);
        else if (s == Running && !on)
            setState(slot, LookForNext);
        break;
    case Rivo::TAKEEVA:
        if (s == PreviewWait && !on)
            setState(slot, CannotTake);
        else if (s == CannotTake && on)
            setState(slot, Armed);
        break;
    case Rivo::ICHNP:
        if (s == PreviewWait && rivo->value(Rivo::ICHNP) == rivo->value(Rivo::ICHP))
            setState(slot, WaitStart);
        break;
    case Rivo::TAKE:
        // A cut is over as soon as the mixer drops TAKE again without ever reporting EFFON;
        // without this the slot would wait for an EFFON that never comes.
        if (s == TakeSent && on)
            m_takeSeen[size_t(slot)] = true;
        else if (s == TakeSent && m_takeSeen[size_t(slot)] && !rivo->isOn(Rivo::EFFON))
            setState(slot, LookForNext);
        break;
    default:
        break;
    }
    if (OnSlotChanged)
        OnSlotChanged(slot);
    if (reg == Rivo::TAKE && OnTakeReported)
        OnTakeReported(slot);
}

void SequenceRunner::dunaChanged(int slot, int reg)
{
    TDuna_d *duna = dunaOf(slot);
    if (!duna)
        return;
    const int s = m_state[size_t(slot)];
    const bool on = duna->isOn(Duna::Register(reg));
    if (reg == Duna::TAKE) {
        if (s == TakeSent && on)
            setState(slot, Running);
        else if (s == Running && !on)
            setState(slot, LookForNext);
    } else if (reg == Duna::TITA && s == TakeSent && on) {
        setState(slot, Blocked);
    }
    if (OnSlotChanged)
        OnSlotChanged(slot);
    if ((reg == Duna::TAKE || reg == Duna::TITA) && OnTakeReported)
        OnTakeReported(slot);
}

void SequenceRunner::attachDevices()
{
    detachDevices();
    for (int n = 1; n <= SlotCount; ++n) {
        if (TRivo_d *rivo = rivoOf(n)) {
            for (Rivo::Register reg : RivoEvents)
                rivo->onChange(reg).take(this,
                                         [this, n, reg](QObject *, int) { rivoChanged(n, reg); });
            m_attachedRivo[size_t(n)] = rivo;
        } else if (TDuna_d *duna = dunaOf(n)) {
            for (Duna::Register reg : DunaEvents)
                duna->onChange(reg).take(this,
                                         [this, n, reg](QObject *, int) { dunaChanged(n, reg); });
            m_attachedDuna[size_t(n)] = duna;
        }
    }
    for (int n = 1; n <= SlotCount; ++n) {
        if (OnSlotChanged)
            OnSlotChanged(n);
    }
}

void SequenceRunner::detachDevices()
{
    for (int n = 1; n <= SlotCount; ++n) {
        // Only what the runner still holds: a page may have taken these events since.
        if (TRivo_d *rivo = m_attachedRivo[size_t(n)])
            rivo->releaseEvents(this);
        if (TDuna_d *duna = m_attachedDuna[size_t(n)])
            duna->releaseEvents(this);
    }
    m_attachedRivo.fill(nullptr);
    m_attachedDuna.fill(nullptr);
}

// --- row buttons ---------------------------------------------------------------------------

bool SequenceRunner::holds(int slot) const
{
    if (!active(slot))
        return false;
    if (isDuna(slot))
        return dunaOf(slot)->isOn(Duna::TITA);
    const TRivo_d &rivo = *rivoOf(slot);
    return rivo.isOn(Rivo::TAKE) && rivo.value(Rivo::EFFDUR) == HoldEffdur;
}

bool SequenceRunner::anyHolds() const
{
    for (int n = 1; n <= SlotCount; ++n) {
        if (holds(n))
            return true;
    }
    return false;
}

void SequenceRunner::stopHolding(int slot)
{
    if (TRivo_d *rivo = rivoOf(slot)) {
        rivo->write(Rivo::TAKE, 0);
    } else if (TDuna_d *duna = dunaOf(slot); duna && duna->isOn(Duna::TITA)) {
        // Any preview write takes the title down; the title's own input keeps the picture.
        duna->write(Duna::ICHP, duna->value(Duna::REFSTA) == RefComputer8 ? 8 : 1);
    }
}

void SequenceRunner::stopAllHoldings()
{
    for (int n = 1; n <= SlotCount; ++n) {
        if (m_state[size_t(n)] == Inactive)
            continue;
        if (TRivo_d *rivo = rivoOf(n))
            rivo->write(Rivo::TAKE, 0);
        else if (TDuna_d *duna = dunaOf(n); duna && duna->isOn(Duna::TITA))
            duna->write(Duna::ICHP, duna->value(Duna::ICHM));
    }
}

void SequenceRunner::freezeMain(int slot, bool down)
{
    if (TRivo_d *rivo = rivoOf(slot))
        rivo->write(Rivo::IFRZM, down);
    else if (TDuna_d *duna = dunaOf(slot))
        duna->write(Duna::IFRZ, down);
}

void SequenceRunner::freezePreview(int slot, bool down)
{
    if (TRivo_d *rivo = rivoOf(slot))
        rivo->write(Rivo::IFRZP, down);
}

QString SequenceRunner::deviceEffectName(quint32 value)
{
    static const char *const names[] = {"Cut",
                                        "Fading",
                                        "Title",
                                        "Shadow Title",
                                        "PIP",
                                        "H. PIP",
                                        "Hor. Wipe L. To R.",
                                        "Hor. Wipe R. To L.",
                                        "Hor. Wipe To C.",
                                        "Hor. Wipe From C.",
                                        "Vert. Wipe Up",
                                        "Vert. Wipe Down",
                                        "Vert. Wipe To C.",
                                        "Vert. Wipe From C.",
                                        "Double PIP"};
    if (value < std::size(names))
        return QString::fromLatin1(names[value]);
    return QStringLiteral("Unknown");
}
