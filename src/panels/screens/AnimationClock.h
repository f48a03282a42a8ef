#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class TEffect;

// The step counter and phase of an animated preview (see AnimationStrips), woken only when a
// shown frame changes: after each wake it works out how many 40 ms steps pass before one of the
// shown effects shows another frame and sleeps that long. A Cut that only blinks wakes it twice
// a cycle; while nothing shown moves (no effect, no images, or the owner hidden) it does not run
// at all. A change of what is shown (poke) wakes it within one step to look again.
class AnimationClock : public QObject
{
public:
    // `shown`: the effects whose frames are drawn now (empty when none moves or nothing is
    // drawn); `repaint`: called when one of them shows another frame.
    AnimationClock(std::function<QList<const TEffect *>()> shown, std::function<void()> repaint,
                   QObject *parent = nullptr);

    int counter() const { return m_counter; }
    bool phase() const { return m_phase; }
    bool isRunning() const { return m_timer.isActive(); }
    bool isStarted() const { return m_started; }

    // The owner is shown (start) or hidden (stop).
    void start();
    void stop();
    // What is shown changed: look again within one step.
    void poke();
    // One step, as the clock runs it, and a repaint.
    void step();
    // Steps from (counter, phase) to the first one at which one of `effects` shows another
    // frame; 0 when none ever does.
    static int stepsToNextChange(const QList<const TEffect *> &effects, int counter, bool phase);

private:
    void wake();
    void sleep(int steps);

    std::function<QList<const TEffect *>()> m_shown;
    std::function<void()> m_repaint;
    QTimer m_timer;
    QElapsedTimer m_sinceStep;
    int m_due = 0; // steps the running timer stands for
    int m_counter = 0;
    bool m_phase = false;
    bool m_started = false;
};
