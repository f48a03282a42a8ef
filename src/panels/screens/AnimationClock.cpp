/*
 * Runs an animated preview's step counter and phase on a single-shot timer that is armed only
 * until some shown effect's frame changes. wake advances the counter by m_due steps, repaints if a
 * frame changed, and sleep re-arms the timer for the next change found by stepsToNextChange. poke,
 * wake and sleep share m_due and m_sinceStep, which let poke cut a running sleep short to the next
 * step.
 */
#include "panels/screens/AnimationClock.h"

#include "panels/screens/AnimationStrips.h"

#include <algorithm>

namespace {
// A whole cycle: both phases of the counter.
constexpr int CycleSteps = 2 * AnimationStrips::FramesPerStrip;

// True when any effect's frame at (toCounter, toPhase) differs from its frame at (counter, phase);
// false for an empty list.
bool anyFrameDiffers(const QList<const TEffect *> &effects, int counter, bool phase, int toCounter,
                     bool toPhase)
{
    return std::any_of(effects.begin(), effects.end(), [&](const TEffect *e) {
        return AnimationStrips::frameOf(*e, counter, phase) !=
               AnimationStrips::frameOf(*e, toCounter, toPhase);
    });
}
} // namespace

AnimationClock::AnimationClock(std::function<QList<const TEffect *>()> shown,
                               std::function<void()> repaint, QObject *parent)
    : QObject(parent), m_shown(std::move(shown)), m_repaint(std::move(repaint))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AnimationClock::wake);
}

int AnimationClock::stepsToNextChange(const QList<const TEffect *> &effects, int counter,
                                      bool phase)
{
    if (effects.isEmpty())
        return 0;
    int c = counter;
    bool p = phase;
    // One cycle covers both phases, so if no frame changes within it, none ever will, and 0 is
    // returned.
    for (int steps = 1; steps <= CycleSteps; ++steps) {
        if (AnimationStrips::advance(c))
            p = !p;
        if (anyFrameDiffers(effects, counter, phase, c, p))
            return steps;
    }
    return 0;
}

void AnimationClock::start()
{
    m_started = true;
    poke();
}

void AnimationClock::stop()
{
    m_started = false;
    m_timer.stop();
}

void AnimationClock::poke()
{
    if (!m_started || (m_timer.isActive() && m_due <= 1))
        return;
    // The steps already slept through count, so a blink keeps its pace.
    const int slept = m_timer.isActive() ? int(m_sinceStep.elapsed() / AnimationStrips::IntervalMs)
                                         : 0;
    // Example with 40 ms steps: due 10 and 130 ms elapsed give slept 3, due 4 and a 30 ms wait.
    // With no timer running, due becomes 1 and the wait is one full step.
    m_due = std::clamp(slept + 1, 1, std::max(1, m_due));
    const qint64 left = qint64(m_due) * AnimationStrips::IntervalMs -
                        (m_timer.isActive() ? m_sinceStep.elapsed() : 0);
    if (!m_timer.isActive())
        m_sinceStep.start();
    m_timer.start(int(std::max<qint64>(0, left)));
}

void AnimationClock::step()
{
    if (AnimationStrips::advance(m_counter))
        m_phase = !m_phase;
    if (m_repaint)
        m_repaint();
}

void AnimationClock::wake()
{
    const QList<const TEffect *> effects = m_shown ? m_shown() : QList<const TEffect *>{};
    // Kept to compare frames before and after the steps the timer stood for.
    const int counter = m_counter;
    const bool phase = m_phase;
    for (int i = 0; i < m_due; ++i) {
        if (AnimationStrips::advance(m_counter))
            m_phase = !m_phase;
    }
    if (m_repaint && anyFrameDiffers(effects, counter, phase, m_counter, m_phase))
        m_repaint();
    sleep(stepsToNextChange(effects, m_counter, m_phase));
}

void AnimationClock::sleep(int steps)
{
    m_due = steps;
    if (!m_started || steps == 0) {
        m_timer.stop();
        return;
    }
    m_sinceStep.start();
    m_timer.start(steps * AnimationStrips::IntervalMs);
}
