#include "panels/softedge/LutTransfer.h"

#include "devices/rivo/TMultiRivo.h"

#include <QTimer>

#include <algorithm>

using Rivo::LUTCTRL;
using Rivo::LUTDATA;

namespace {

QString deviceName(int tag)
{
    return QStringLiteral("Rivo %1").arg(tag);
}

} // namespace

LutTransfer::LutTransfer(QObject *parent) : QObject(parent) {}

LutTransfer::~LutTransfer()
{
    // Nothing may keep a handler that points here; devices left half-loaded are closed.
    for (Target &t : m_targets) {
        if (!t.over)
            endTarget(t, m_running);
    }
}

int LutTransfer::valueCount(const SoftEdge::Lut &lut)
{
    int count = 1;
    while (count < SoftEdge::LutSize - 1 && lut[size_t(count)] != 255)
        ++count;
    return count;
}

void LutTransfer::start(const QList<TRivo_d *> &devices, const SoftEdge::Lut &lut,
                        TMultiRivo *group)
{
    if (m_running)
        cancel();
    // The old timers may be the ones whose timeout led here.
    for (Target &t : m_targets)
        t.timer.release()->deleteLater();
    m_targets.clear();
    ++m_generation;
    m_silent.clear();
    m_incomplete.clear();
    m_lut = lut;
    m_group = group;
    m_values = valueCount(lut);
    m_passed = 0;

    for (TRivo_d *d : devices) {
        if (!d || std::any_of(m_targets.begin(), m_targets.end(),
                              [d](const Target &t) { return t.device == d; }))
            continue;
        Target t;
        t.device = d;
        t.tag = d->Tag();
        t.timer = std::make_unique<QTimer>();
        t.timer->setSingleShot(true);
        m_targets.push_back(std::move(t));
    }
    if (m_targets.empty()) {
        finish(false, tr("No device to send the soft-edge curve to."));
        return;
    }

    m_running = true;
    Q_EMIT progress(0, m_values * int(m_targets.size()));
    for (size_t i = 0; i < m_targets.size(); ++i) {
        Target &t = m_targets[i];
        connect(t.timer.get(), &QTimer::timeout, this, [this, i] { timedOut(i); });
        TRivoNotifyEvent &event = t.device->onChange(LUTDATA);
        t.previousOwner = event.owner();
        t.previousHandler = event.handler();
        event.take(this, [this, i](QObject *sender, int tag) {
            if (i >= m_targets.size())
                return;
            // The aggregator that held the event still hears of it while it lists the device.
            const TRivoNotifyEvent::Handler previous =
                groupLists(m_targets[i].device) ? m_targets[i].previousHandler : nullptr;
            reported(i);
            if (previous)
                previous(sender, tag);
        });
    }
    for (Target &t : m_targets) {
        for (quint32 control : OpenSteps)
            t.device->write(LUTCTRL, control);
        sendValue(t);
    }
}

void LutTransfer::cancel()
{
    if (!m_running)
        return;
    QStringList partial;
    for (Target &t : m_targets) {
        if (t.over)
            continue;
        partial << deviceName(t.tag);
        endTarget(t, true);
    }
    QString message = tr("The soft-edge curve transfer was cancelled.");
    if (!partial.isEmpty())
        message += QLatin1Char(' ') + tr("%1 hold only part of the curve; send it again.")
                                          .arg(partial.join(QStringLiteral(", ")));
    finish(false, message);
}

void LutTransfer::sendValue(Target &t)
{
    if (!t.device) {
        endTarget(t, false);
        finishIfDone();
        return;
    }
    t.waiting = true;
    // Started first: a device that answers at once stops it before it runs.
    t.timer->start(m_replyWaitMs);
    t.device->write(LUTDATA, m_lut[size_t(t.index)]);
}

// A LUTDATA report: the echo of the value in flight lets the next one go.
void LutTransfer::reported(size_t index)
{
    Target &t = m_targets[index];
    if (!m_running || t.over || !t.waiting || !t.device)
        return;
    if (t.device->value(LUTDATA) != m_lut[size_t(t.index)])
        return; // not this value's echo: the wait runs on
    ++t.echoed;
    t.missedInARow = 0;
    t.waiting = false;
    t.timer->stop();
    // The next value goes out from the event loop, not from inside the device's report: a
    // device that answers at once would otherwise nest the whole table on the stack.
    QMetaObject::invokeMethod(
        this,
        [this, index, generation = m_generation] {
            if (generation == m_generation)
                advance(index);
        },
        Qt::QueuedConnection);
}

void LutTransfer::advance(size_t index)
{
    if (!m_running || index >= m_targets.size())
        return;
    Target &t = m_targets[index];
    if (t.over || t.waiting)
        return;
    passed();
    if (++t.index < m_values) {
        sendValue(t);
        return;
    }
    endTarget(t, true);
    finishIfDone();
}

// No echo in time: the value may have been taken with its echo lost, so the loading goes on
// unless the device has stopped answering altogether.
void LutTransfer::timedOut(size_t index)
{
    if (!m_running || index >= m_targets.size())
        return;
    Target &t = m_targets[index];
    if (t.over || !t.waiting)
        return;
    ++t.missed;
    t.waiting = false;
    if (++t.missedInARow < GiveUpAfter) {
        advance(index);
        return;
    }
    endTarget(t, true);
    finishIfDone();
}

void LutTransfer::passed()
{
    ++m_passed;
    Q_EMIT progress(m_passed, m_values * int(m_targets.size()));
}

void LutTransfer::endTarget(Target &t, bool closeDevice)
{
    t.over = true;
    t.waiting = false;
    if (t.timer)
        t.timer->stop();
    giveBack(t);
    if (!t.device || (t.missed > 0 && t.echoed == 0))
        m_silent << deviceName(t.tag);
    else if (t.missed > 0)
        m_incomplete << deviceName(t.tag);
    // Closed also when it stopped answering, should it wake up.
    if (closeDevice && t.device)
        t.device->write(LUTCTRL, CloseStep);
}

void LutTransfer::giveBack(Target &t)
{
    if (!t.device)
        return;
    TRivoNotifyEvent &event = t.device->onChange(LUTDATA);
    const bool wasHeld = event.release(this);
    if (wasHeld && t.previousHandler && m_group &&
        t.previousOwner == static_cast<const void *>(m_group.data()) && groupLists(t.device))
        event.take(t.previousOwner, t.previousHandler);
    t.previousHandler = nullptr;
    t.previousOwner = nullptr;
}

bool LutTransfer::groupLists(const TRivo_d *device) const
{
    if (!m_group || !device)
        return false;
    for (int i = 0; i < m_group->count(); ++i) {
        if (m_group->device(i) == device)
            return true;
    }
    return false;
}

void LutTransfer::finishIfDone()
{
    if (!m_running)
        return;
    for (const Target &t : m_targets) {
        if (!t.over)
            return;
    }
    QStringList problems;
    if (!m_silent.isEmpty())
        problems << tr("No answer from %1.").arg(m_silent.join(QStringLiteral(", ")));
    if (!m_incomplete.isEmpty())
        problems << tr("%1 did not echo every value and may hold only part of the curve.")
                        .arg(m_incomplete.join(QStringLiteral(", ")));
    if (problems.isEmpty()) {
        finish(true, tr("The soft-edge curve was loaded."));
        return;
    }
    problems << tr("Send the curve again.");
    finish(false, problems.join(QLatin1Char(' ')));
}

void LutTransfer::finish(bool ok, const QString &message)
{
    m_running = false;
    Q_EMIT finished(ok, message);
}
