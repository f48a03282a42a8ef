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
// LUTCTRL 5, 1 and 3 open the loading and LUT[0] follows at once. Each device is paced on its
// own by the echo of what it was sent: when it reports LUTDATA equal to the value in flight, the
// next value up to the first 255 goes out, and after the last one LUTCTRL 0 closes its loading.
// A slow device thus never makes another one wait, and nothing is sent into a device that has
// not echoed the last value.
//
// An echo may be lost on the line: when none comes within replyWaitMs() the device is sent the
// next value anyway. A device that misses GiveUpAfter echoes in a row has stopped answering; it
// is closed and left out, so a dead link costs a few seconds rather than one per value. The
// transfer ends with a message naming every device that did not echo the whole table (it may
// hold only part of it) and every one that never echoed at all.
//
// The devices' LUTDATA events are taken for the transfer and given back when each device is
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
    static constexpr int GiveUpAfter = 3;

    explicit LutTransfer(QObject *parent = nullptr);
    ~LutTransfer() override;

    // Starts loading `lut` into `devices` (a transfer still running is cancelled first). Every
    // start ends with exactly one finished().
    void start(const QList<TRivo_d *> &devices, const SoftEdge::Lut &lut,
               TMultiRivo *group = nullptr);
    // Closes the loading on every device still busy, gives the events back and finishes with
    // ok = false and a message naming the devices left with part of the table.
    void cancel();
    bool running() const { return m_running; }

    void setReplyWaitMs(int ms) { m_replyWaitMs = ms; }
    int replyWaitMs() const { return m_replyWaitMs; }

    // How many LUTDATA values one device receives: LUT[0], then each entry up to the first 255.
    static int valueCount(const SoftEdge::Lut &lut);

Q_SIGNALS:
    // `done` values passed out of `total` (values per device times devices).
    void progress(int done, int total);
    void finished(bool ok, const QString &message);

private:
    struct Target
    {
        QPointer<TRivo_d> device;
        int tag = 0;
        int index = 0; // the value in flight
        int echoed = 0;
        int missed = 0;
        int missedInARow = 0;
        bool waiting = false;
        bool over = false;
        std::unique_ptr<QTimer> timer;
        EventOwner previousOwner = nullptr;
        TRivoNotifyEvent::Handler previousHandler;
    };

    void sendValue(Target &t);
    void reported(size_t index);
    void advance(size_t index);
    void timedOut(size_t index);
    void passed();
    void endTarget(Target &t, bool closeDevice);
    void giveBack(Target &t);
    bool groupLists(const TRivo_d *device) const;
    void finishIfDone();
    void finish(bool ok, const QString &message);

    std::vector<Target> m_targets;
    SoftEdge::Lut m_lut{};
    QPointer<TMultiRivo> m_group;
    int m_values = 0;
    int m_passed = 0;
    int m_replyWaitMs = DefaultReplyWaitMs;
    quint64 m_generation = 0; // a step queued by an earlier transfer is dropped
    bool m_running = false;
    QStringList m_silent;     // never echoed a value
    QStringList m_incomplete; // echoed some values, not all
};
