/*
 * Shows a tool window with a gauge and an Abort button while a store runs, moved only by the
 * panel's calls. start() resets the state and shows the window. tick() advances the gauge once per
 * call and hides the window once the elapsed count passes the overdue limit. finish() hides the
 * window at once or, in FillFirst mode, first runs a fast timer that tops up the gauge. m_storing
 * gates tick() and finish(), so calls made outside a store do nothing.
 */
#include "StoringProgress.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

StoringProgress::StoringProgress(Closing closing, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_closing(closing)
{
    setWindowTitle(QStringLiteral("Please Wait ....."));
    setCursor(Qt::WaitCursor);

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("Gauge_store"));
    m_gauge->setRange(0, DefaultMaximum);
    m_gauge->setValue(0);
    m_gauge->setMinimumWidth(240);

    m_abort = new QPushButton(QStringLiteral("Abort"), this);
    m_abort->setObjectName(QStringLiteral("Abort"));
    m_abort->setCursor(Qt::ArrowCursor); // the button stays usable under the hour-glass
    connect(m_abort, &QPushButton::clicked, this, [this] {
        // Abort only records the flag and calls onAbort; the window stays up and the store still
        // counts as running until finish().
        m_aborted = true;
        if (onAbort)
            onAbort();
    });

    auto *rows = new QVBoxLayout(this);
    rows->addWidget(m_gauge);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_abort);
    buttons->addStretch();
    rows->addLayout(buttons);

    m_fill.setInterval(FillInterval);
    connect(&m_fill, &QTimer::timeout, this, &StoringProgress::fillStep);
}

qint64 StoringProgress::overdueAfter() const
{
    // The limit is twice the gauge maximum plus 30, e.g. 390 ticks for the default maximum of 180.
    return 2 * qint64(m_gauge->maximum()) + 30;
}

void StoringProgress::setMaximum(int maximum)
{
    const int value = m_gauge->value();
    m_gauge->setRange(0, std::max(maximum, 1)); // 0 would turn the gauge into a busy bar
    // The value is clamped to the new maximum, so a lower estimate leaves the gauge full instead
    // of past its end.
    m_gauge->setValue(std::min(value, m_gauge->maximum()));
}

void StoringProgress::start(int maximum, QWidget *anchor)
{
    // A fill still running from the previous store is stopped here so that it cannot hide the new
    // window.
    m_fill.stop();
    m_elapsed = 0;
    m_aborted = false;
    m_storing = true;
    m_overdue = false;
    m_gauge->setValue(0);
    setMaximum(maximum);
    if (anchor)
        move(anchor->mapToGlobal(QPoint(0, 0)) + Placement);
    show();
    raise();
}

void StoringProgress::tick()
{
    if (!m_storing)
        return;
    // The gauge stops at its maximum while the elapsed count keeps going, so a store that outlasts
    // its estimate shows a full gauge until it turns overdue.
    m_gauge->setValue(std::min(m_gauge->value() + 1, m_gauge->maximum()));
    ++m_elapsed;
    // Far beyond its estimate: the operator is warned, but the store runs on until the devices
    // report its end.
    if (!m_overdue && m_elapsed > overdueAfter()) {
        m_overdue = true;
        hide();
        if (onOverdue)
            onOverdue();
    }
}

void StoringProgress::finish()
{
    if (!m_storing)
        return;
    m_storing = false;
    // The quick fill runs only for a store that ended early on its own. After an abort, after the
    // overdue warning or with a full gauge, the window closes at once.
    if (m_closing == Closing::FillFirst && !m_aborted && !m_overdue &&
        m_gauge->value() < m_gauge->maximum()) {
        m_fill.start();
        return;
    }
    stop();
}

void StoringProgress::fillStep()
{
    // With FillStep 2, each 1 ms timeout adds 2, so a gauge at 100 of 180 fills in 40 timeouts.
    m_gauge->setValue(std::min(m_gauge->value() + FillStep, m_gauge->maximum()));
    if (m_gauge->value() >= m_gauge->maximum())
        stop();
}

void StoringProgress::stop()
{
    m_storing = false;
    m_fill.stop();
    hide();
}
