#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

class QProgressBar;
class QPushButton;

// The "Please Wait ....." window shown while a device stores a logo or frame: a gauge that the
// panel advances once a second towards the estimated duration, and "Abort". The panel decides
// when a store starts and ends; this window only shows it.
class StoringProgress : public QWidget
{
public:
    // How the window closes when the store ends before the gauge is full: at once, or after
    // filling the gauge quickly so the operator sees the store complete.
    enum class Closing { AtOnce, FillFirst };
    static constexpr int DefaultMaximum = 180;
    static constexpr QPoint Placement{252, 413}; // from the panel's top-left corner
    static constexpr int FillStep = 2;
    static constexpr int FillInterval = 1; // ms

    explicit StoringProgress(Closing closing, QWidget *parent = nullptr);

    // A store began: counters and gauge reset, gauge maximum set, window shown by `anchor`.
    void start(int maximum, QWidget *anchor);
    // A new estimate for the running store (the devices report the picture size late).
    void setMaximum(int maximum);
    // One second of storing.
    void tick();
    // The store register cleared.
    void finish();

    // Between start() and finish(), shown or not.
    bool running() const { return m_storing; }
    int elapsed() const { return m_elapsed; }
    bool aborted() const { return m_aborted; }
    // Beyond this many seconds the window closes and onOverdue() warns once. The store still
    // counts as running: its end, however late, is finish() as usual.
    qint64 overdueAfter() const;

    std::function<void()> onAbort;
    std::function<void()> onOverdue;

private:
    void fillStep();
    void stop();

    Closing m_closing;
    QProgressBar *m_gauge = nullptr;
    QPushButton *m_abort = nullptr;
    QTimer m_fill;
    int m_elapsed = 0;
    bool m_aborted = false;
    bool m_storing = false;
    bool m_overdue = false;
};
