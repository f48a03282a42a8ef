/*
 * Joins the drivers listed in a MultiLink to its link-level events. Each added driver's link
 * events in the table are taken over by a relay, which recomputes that item's agreement flag and
 * then raises the same event on the aggregator. The table of member-pointer pairs fixes which
 * driver event feeds which aggregator event, indexed by LinkItem. Agreement compares every listed
 * driver with the first. The flags keep their values between relays, so removing a driver leaves
 * them unchanged until the next relay or RefreshSame.
 */
#include "MultiLink.h"

namespace {
// The driver event and the aggregator event of each link-level item.
struct LinkEvents
{
    TNotifyEvent DeviceLink::*driver;
    TNotifyEvent MultiLink::*multi;
};

// Entry i must belong to LinkItem i: addDevice stores the index in each relay, and relayLink uses
// it to pick both the aggregator event and the comparison in linkAgrees.
constexpr std::array<LinkEvents, size_t(MultiLink::LinkItem::LinkItemCount)> linkEvents()
{
    return {{
        {&DeviceLink::OnLOCAL_IPchange, &MultiLink::OnLOCAL_IPchange},
        {&DeviceLink::OnREMOTE_IPchange, &MultiLink::OnREMOTE_IPchange},
        {&DeviceLink::OnGATEWAY_IPchange, &MultiLink::OnGATEWAY_IPchange},
        {&DeviceLink::OnLOCAL_PORTchange, &MultiLink::OnLOCAL_PORTchange},
        {&DeviceLink::OnREMOTE_PORTchange, &MultiLink::OnREMOTE_PORTchange},
        {&DeviceLink::OnNETMASKchange, &MultiLink::OnNETMASKchange},
        {&DeviceLink::OnConTypechange, &MultiLink::OnConTypechange},
        {&DeviceLink::OnIpLocalPortchange, &MultiLink::OnIpLocalPortchange},
        {&DeviceLink::OnIpRemotePortchange, &MultiLink::OnIpRemotePortchange},
        {&DeviceLink::OnIpRemoteAddresschange, &MultiLink::OnIpRemoteAddresschange},
        {&DeviceLink::OnSentString, &MultiLink::OnSentString},
        {&DeviceLink::OnReady, &MultiLink::OnReady},
        {&DeviceLink::OnConnected, &MultiLink::OnConnected},
        {&DeviceLink::ONRS232busy, &MultiLink::ONRS232busy},
    }};
}
} // namespace

MultiLink::MultiLink(QObject *parent) : QObject(parent)
{
    // An empty list agrees on every item, as agree returns true when there are no drivers.
    m_linkSame.fill(true);
}

MultiLink::~MultiLink()
{
    // Subclasses empty the list in their own destructors, while their part still exists.
    Q_ASSERT(m_devices.isEmpty());
}

int MultiLink::IndexOfTag(int tag) const
{
    // Linear search; with duplicate tags the first position wins.
    for (int i = 0; i < m_devices.size(); ++i) {
        if (m_devices[i]->Tag() == tag)
            return i;
    }
    return -1;
}

int MultiLink::tagAt(int position) const
{
    return position >= 0 && position < m_devices.size() ? m_devices[position]->Tag() : -1;
}

void MultiLink::addDevice(DeviceLink *device)
{
    m_devices.append(device);
    // Each handler captures its item index and is held with this aggregator as owner, replacing
    // any handler the driver's event had; the family's registers follow in takeOverRegisters.
    for (size_t item = 0; item < linkEvents().size(); ++item) {
        (device->*(linkEvents()[item].driver)).take(this, [this, item](QObject *sender, int tag) {
            relayLink(LinkItem(item), sender, tag);
        });
    }
    takeOverRegisters(device);
}

void MultiLink::RemoveDeviceAt(int position)
{
    if (position < 0 || position >= m_devices.size())
        return;
    DeviceLink *device = m_devices[position];
    // Agreement flags are not recomputed here; they keep their values until the next relay or
    // RefreshSame.
    m_devices.removeAt(position);
    device->releaseEvents(this);
}

void MultiLink::RemoveAllDevices()
{
    // Removes from the front until the list is empty, giving each driver's events back one at a
    // time.
    while (!m_devices.isEmpty())
        RemoveDeviceAt(0);
}

bool MultiLink::linkAgrees(LinkItem item) const
{
    // Each case compares one getter of the first driver with every listed driver; LinkItemCount
    // names no item and agrees.
    switch (item) {
    case LinkItem::LOCAL_IP:
        return agree([](auto *a, auto *b) { return a->LOCAL_IP() == b->LOCAL_IP(); });
    case LinkItem::REMOTE_IP:
        return agree([](auto *a, auto *b) { return a->REMOTE_IP() == b->REMOTE_IP(); });
    case LinkItem::GATEWAY_IP:
        return agree([](auto *a, auto *b) { return a->GATEWAY_IP() == b->GATEWAY_IP(); });
    case LinkItem::LOCAL_PORT:
        return agree([](auto *a, auto *b) { return a->LOCAL_PORT() == b->LOCAL_PORT(); });
    case LinkItem::REMOTE_PORT:
        return agree([](auto *a, auto *b) { return a->REMOTE_PORT() == b->REMOTE_PORT(); });
    case LinkItem::NETMASK:
        return agree([](auto *a, auto *b) { return a->NETMASK() == b->NETMASK(); });
    case LinkItem::CONTYPE:
        return agree([](auto *a, auto *b) { return a->ConType() == b->ConType(); });
    case LinkItem::IPLOCALPORT:
        return agree([](auto *a, auto *b) { return a->IpLocalPort() == b->IpLocalPort(); });
    case LinkItem::IPREMOTEPORT:
        return agree([](auto *a, auto *b) { return a->IpRemotePort() == b->IpRemotePort(); });
    case LinkItem::IPREMOTEADDRESS:
        return agree([](auto *a, auto *b) { return a->IpRemoteAddress() == b->IpRemoteAddress(); });
    case LinkItem::SENTSTRING:
        return agree([](auto *a, auto *b) { return a->sentString() == b->sentString(); });
    case LinkItem::READY:
        return agree([](auto *a, auto *b) { return a->Ready() == b->Ready(); });
    case LinkItem::CONNECTED:
        return agree([](auto *a, auto *b) { return a->Connected() == b->Connected(); });
    case LinkItem::RS232BUSY:
        return agree([](auto *a, auto *b) { return a->RS232busy() == b->RS232busy(); });
    case LinkItem::LinkItemCount:
        break;
    }
    return true;
}

void MultiLink::relayLink(LinkItem item, QObject *sender, int tag)
{
    const auto i = size_t(item);
    // The flag is stored before either event is raised, so handlers of both read the updated
    // same(item); the aggregator's own event goes first, then the agreement event.
    m_linkSame[i] = linkAgrees(item);
    raise(this->*(linkEvents()[i].multi), sender, tag);
    raise(m_onLinkSame[i], sender, tag);
}
