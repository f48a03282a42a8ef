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

std::pair<Rivo::Register, quint32> LutTransfer::stepAt(int step) const
{
    const int open = int(std::size(OpenSteps));
    if (step < open)
        return {LUTCTRL, OpenSteps[step]};
    if (step < open + m_values)
        return {LUTDATA, m_lut[size_t(step - open)]};
    return {LUTCTRL, CloseStep};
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
    m_wrong.clear();
    m_lut = lut;
    m_group = group;
    m_values = valueCount(lut);
    m_acknowledged = 0;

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
        TRivoNotifyEvent &event = t.device->onChange(LUTCTRL);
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
    for (Target &t : m_targets)
        sendStep(t);
}

void LutTransfer::cancel()
{
    if (!m_running)
        return;
    for (Target &t : m_targets) {
        if (!t.over)
            endTarget(t, true);
    }
    finish(false, tr("The soft-edge curve transfer was cancelled."));
}

void LutTransfer::sendStep(Target &t)
{
    if (!t.device) {
        m_silent << deviceName(t.tag);
        endTarget(t, false);
        return;
    }
    const auto [reg, value] = stepAt(t.step);
    t.waiting = true;
    // Started first: a device that answers at once stops it before it runs.
    t.timer->start(m_replyWaitMs);
    t.device->write(reg, value);
}

void LutTransfer::reported(size_t index)
{
    Target &t = m_targets[index];
    if (!m_running || t.over || !t.waiting || !t.device)
        return;
    const auto [reg, value] = stepAt(t.step);
    const quint32 control = t.device->value(LUTCTRL);
    if (reg == LUTCTRL) {
        if (control != value)
            return; // not the answer to this step
    } else {
        if (control != OpenSteps[std::size(OpenSteps) - 1])
            return;
        if (t.device->value(LUTDATA) != value) {
            m_wrong << deviceName(t.tag);
            endTarget(t, true);
            finishIfDone();
            return;
        }
        ++m_acknowledged;
        Q_EMIT progress(m_acknowledged, m_values * int(m_targets.size()));
    }
    t.waiting = false;
    t.timer->stop();
    // The next step goes out from the event loop, not from inside the device's report: a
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
    if (++t.step < stepCount()) {
        sendStep(t);
        return;
    }
    endTarget(t, false);
    finishIfDone();
}

void LutTransfer::timedOut(size_t index)
{
    if (!m_running || index >= m_targets.size() || m_targets[index].over)
        return;
    Target &t = m_targets[index];
    m_silent << deviceName(t.tag);
    endTarget(t, true);
    finishIfDone();
}

void LutTransfer::endTarget(Target &t, bool closeDevice)
{
    t.over = true;
    t.waiting = false;
    if (t.timer)
        t.timer->stop();
    giveBack(t);
    // A device left in the middle stops loading, should it wake up.
    if (closeDevice && t.device)
        t.device->write(LUTCTRL, CloseStep);
}

void LutTransfer::giveBack(Target &t)
{
    if (!t.device)
        return;
    TRivoNotifyEvent &event = t.device->onChange(LUTCTRL);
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
    if (!m_wrong.isEmpty())
        problems << tr("%1 reported other values than were sent.")
                        .arg(m_wrong.join(QStringLiteral(", ")));
    if (problems.isEmpty()) {
        finish(true, tr("The soft-edge curve was loaded."));
        return;
    }
    problems << tr("The soft-edge curve was not loaded there; send it again.");
    finish(false, problems.join(QLatin1Char(' ')));
}

void LutTransfer::finish(bool ok, const QString &message)
{
    m_running = false;
    Q_EMIT finished(ok, message);
}
