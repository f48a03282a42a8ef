#pragma once

#include "devices/link/OwnedEvent.h"
#include "devices/rivo/TRivo_d.h"
#include "show/softedge/SoftEdgeLut.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QTimer;
class TMultiRivo;

// Loads a soft-edge table into every device of a group, one value at a time.
//
// Each device is paced on its own: LUTCTRL 5, 1 and 3 open the loading, then LUT[0] and every
// value up to the first 255 go out as LUTDATA, then LUTCTRL 0 closes it. A step goes out only
// once the device has reported LUTCTRL for the previous one (the echo of a control value, or the
// acknowledgement that follows the echo of a data value), so a slow device never makes another
// one wait and nothing is sent into a device that has not taken the last value. A device that
// does not answer within replyWaitMs() of a step is closed and left out, and the transfer ends
// with a message naming it: a silent device never holds the transfer.
//
// The devices' LUTCTRL events are taken for the transfer and given back when each device is
// done. When the devices belong to an aggregator that held them (pass it as `group`), the
// aggregator keeps receiving them meanwhile and holds them again afterwards, as long as it still
// lists the device.
class LutTransfer : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultReplyWaitMs = 1000;
    static constexpr quint32 OpenSteps[] = {5, 1, 3};
    static constexpr quint32 CloseStep = 0;

    explicit LutTransfer(QObject *parent = nullptr);
    ~LutTransfer() override;

    // Starts loading `lut` into `devices` (a transfer still running is cancelled first). Every
    // start ends with exactly one finished().
    void start(const QList<TRivo_d *> &devices, const SoftEdge::Lut &lut,
               TMultiRivo *group = nullptr);
    // Closes the loading on every device still busy, gives the events back and finishes with
    // ok = false.
    void cancel();
    bool running() const { return m_running; }

    void setReplyWaitMs(int ms) { m_replyWaitMs = ms; }
    int replyWaitMs() const { return m_replyWaitMs; }

    // How many LUTDATA values one device receives: LUT[0], then each entry up to the first 255.
    static int valueCount(const SoftEdge::Lut &lut);

Q_SIGNALS:
    // `done` values acknowledged out of `total` (values per device times devices).
    void progress(int done, int total);
    void finished(bool ok, const QString &message);

private:
    struct Target
    {
        QPointer<TRivo_d> device;
        int tag = 0;
        int step = 0; // next step to acknowledge
        bool waiting = false;
        bool over = false;
        std::unique_ptr<QTimer> timer;
        EventOwner previousOwner = nullptr;
        TRivoNotifyEvent::Handler previousHandler;
    };

    int stepCount() const { return int(std::size(OpenSteps)) + m_values + 1; }
    // The register and value of step `step`.
    std::pair<Rivo::Register, quint32> stepAt(int step) const;
    void sendStep(Target &t);
    void reported(size_t index);
    void advance(size_t index);
    void timedOut(size_t index);
    void endTarget(Target &t, bool closeDevice);
    void giveBack(Target &t);
    bool groupLists(const TRivo_d *device) const;
    void finishIfDone();
    void finish(bool ok, const QString &message);

    std::vector<Target> m_targets;
    SoftEdge::Lut m_lut{};
    QPointer<TMultiRivo> m_group;
    int m_values = 0;
    int m_acknowledged = 0;
    int m_replyWaitMs = DefaultReplyWaitMs;
    quint64 m_generation = 0; // a step queued by an earlier transfer is dropped
    bool m_running = false;
    QStringList m_silent;
    QStringList m_wrong;
};
