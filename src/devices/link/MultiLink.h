#pragma once

#include "devices/link/DeviceLink.h"

#include <QList>
#include <QObject>

#include <array>

// What both families' aggregators share: a list of drivers presented as one device (without
// owning them), taking the drivers' events while they are listed and giving back what it
// still holds when they leave, and, for every link-level
// item (connection state, transport settings, the device's network settings), an agreement
// flag that says whether every listed driver holds what the first one holds, with its event.
//
// A family adds its registers: one relay, agreement flag and agreement event per register.
class MultiLink : public QObject
{
    Q_OBJECT
public:
    // Link-level items with an agreement flag, in the order a refresh runs their relays.
    enum class LinkItem : quint8 {
        LOCAL_IP,
        REMOTE_IP,
        GATEWAY_IP,
        LOCAL_PORT,
        REMOTE_PORT,
        NETMASK,
        CONTYPE,
        IPLOCALPORT,
        IPREMOTEPORT,
        IPREMOTEADDRESS,
        SENTSTRING,
        READY,
        CONNECTED,
        RS232BUSY,
        LinkItemCount
    };

    ~MultiLink() override;

    int count() const { return int(m_devices.size()); }
    bool isEmpty() const { return m_devices.isEmpty(); }
    int IndexOfTag(int tag) const;
    int tagAt(int position) const; // -1 beyond the list

    void RemoveDeviceAt(int position);
    void RemoveAllDevices();
    // Runs every relay once, so every agreement flag and event reflects the listed drivers.
    virtual void RefreshSame() = 0;

    // The flag and agreement event of a link-level item.
    bool same(LinkItem item) const { return m_linkSame[size_t(item)]; }
    TNotifyEvent &onSame(LinkItem item) { return m_onLinkSame[size_t(item)]; }

    // Link properties: read from the first driver, assigned to every driver in list order.
    bool Connected() const { return first() && first()->Connected(); }
    bool Ready() const { return first() && first()->Ready(); }
    bool ForceConn() const { return first() && first()->ForceConn(); }
    void setForceConn(bool force) { forEach([&](DeviceLink *d) { d->setForceConn(force); }); }
    bool RS232busy() const { return first() && first()->RS232busy(); }
    void setRS232busy(bool busy) { forEach([&](DeviceLink *d) { d->setRS232busy(busy); }); }
    void setQuill_s_plug_and_play(bool restart) { forEach([&](DeviceLink *d) { d->setQuill_s_plug_and_play(restart); }); }
    tConnectionType ConType() const { return first() ? first()->ConType() : CON_NONE; }
    void setConType(tConnectionType kind) { forEach([&](DeviceLink *d) { d->setConType(kind); }); }
    QString Port() const { return first() ? first()->Port() : QString(); }
    void setPort(const QString &name) { forEach([&](DeviceLink *d) { d->setPort(name); }); }
    int IpLocalPort() const { return first() ? first()->IpLocalPort() : 0; }
    void setIpLocalPort(int port) { forEach([&](DeviceLink *d) { d->setIpLocalPort(port); }); }
    int IpRemotePort() const { return first() ? first()->IpRemotePort() : 0; }
    void setIpRemotePort(int port) { forEach([&](DeviceLink *d) { d->setIpRemotePort(port); }); }
    QString IpRemoteAddress() const { return first() ? first()->IpRemoteAddress() : QString(); }
    void setIpRemoteAddress(const QString &a) { forEach([&](DeviceLink *d) { d->setIpRemoteAddress(a); }); }
    QString LOCAL_IP() const { return first() ? first()->LOCAL_IP() : QString(); }
    void setLOCAL_IP(const QString &a) { forEach([&](DeviceLink *d) { d->setLOCAL_IP(a); }); }
    QString REMOTE_IP() const { return first() ? first()->REMOTE_IP() : QString(); }
    void setREMOTE_IP(const QString &a) { forEach([&](DeviceLink *d) { d->setREMOTE_IP(a); }); }
    QString GATEWAY_IP() const { return first() ? first()->GATEWAY_IP() : QString(); }
    void setGATEWAY_IP(const QString &a) { forEach([&](DeviceLink *d) { d->setGATEWAY_IP(a); }); }
    int LOCAL_PORT() const { return first() ? first()->LOCAL_PORT() : 0; }
    void setLOCAL_PORT(int port) { forEach([&](DeviceLink *d) { d->setLOCAL_PORT(port); }); }
    int REMOTE_PORT() const { return first() ? first()->REMOTE_PORT() : 0; }
    void setREMOTE_PORT(int port) { forEach([&](DeviceLink *d) { d->setREMOTE_PORT(port); }); }
    QString NETMASK() const { return first() ? first()->NETMASK() : QString(); }
    void setNETMASK(const QString &mask) { forEach([&](DeviceLink *d) { d->setNETMASK(mask); }); }
    QByteArray receivedString() const { return first() ? first()->receivedString() : QByteArray(); }
    void setReceivedString(const QByteArray &t) { forEach([&](DeviceLink *d) { d->setReceivedString(t); }); }
    QByteArray sentString() const { return first() ? first()->sentString() : QByteArray(); }
    void setSentString(const QByteArray &t) { forEach([&](DeviceLink *d) { d->setSentString(t); }); }

    // The drivers' events under the same names. OnRecString is published but never raised:
    // the drivers keep their own.
    TNotifyEvent OnReady;
    TNotifyEvent OnConnected;
    TNotifyEvent ONRS232busy;
    TNotifyEvent OnRecString;
    TNotifyEvent OnSentString;
    TNotifyEvent OnConTypechange;
    TNotifyEvent OnIpLocalPortchange;
    TNotifyEvent OnIpRemotePortchange;
    TNotifyEvent OnIpRemoteAddresschange;
    TNotifyEvent OnLOCAL_IPchange;
    TNotifyEvent OnREMOTE_IPchange;
    TNotifyEvent OnGATEWAY_IPchange;
    TNotifyEvent OnLOCAL_PORTchange;
    TNotifyEvent OnREMOTE_PORTchange;
    TNotifyEvent OnNETMASKchange;

protected:
    explicit MultiLink(QObject *parent);

    DeviceLink *first() const { return m_devices.isEmpty() ? nullptr : m_devices.first(); }
    DeviceLink *at(int position) const { return m_devices.at(position); }
    const QList<DeviceLink *> &devices() const { return m_devices; }
    template <class F>
    void forEach(F f) const
    {
        const QList<DeviceLink *> list = m_devices; // a handler may change the list
        for (DeviceLink *d : list)
            f(d);
    }

    // Appends the driver and takes its link events for the relays.
    void addDevice(DeviceLink *device);
    // The family's part of taking a driver's events (the aggregator is their owner).
    virtual void takeOverRegisters(DeviceLink *device) = 0;

    // Runs the relay of a link-level item as if `sender` had raised its event.
    void relayLink(LinkItem item, QObject *sender, int tag);
    // True when `equal(first, d)` holds for every listed driver d; an empty list agrees.
    template <class Equal>
    bool agree(Equal equal) const
    {
        for (DeviceLink *d : m_devices) {
            if (!equal(m_devices.first(), d))
                return false;
        }
        return true;
    }
    void raise(const TNotifyEvent &event, QObject *sender, int tag) { fire(event, sender, tag); }

private:
    bool linkAgrees(LinkItem item) const;

    QList<DeviceLink *> m_devices;
    std::array<bool, size_t(LinkItem::LinkItemCount)> m_linkSame;
    std::array<TNotifyEvent, size_t(LinkItem::LinkItemCount)> m_onLinkSame;
};
