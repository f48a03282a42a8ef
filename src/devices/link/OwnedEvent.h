#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <utility>

// Whoever holds an event: the address of the panel, aggregator or runner that took it.
using EventOwner = const void *;

// An event with one handler at a time, held by an owner.
//
// Taking the event replaces whoever held it; giving it back clears it only if the one giving it
// back still holds it, so a page that lets go late never clears what the next page took.
// Firing keeps the running handler alive on its own: a handler may take, replace or release
// its own event (a mixer losing its link deselects itself) without pulling the code it runs
// out from under it.
template <class... Args>
class OwnedEvent
{
public:
    using Handler = std::function<void(Args...)>;

    OwnedEvent() = default;
    OwnedEvent(const OwnedEvent &) = delete;
    OwnedEvent &operator=(const OwnedEvent &) = delete;

    // `owner` holds the event from now on; an empty handler gives it back whoever held it.
    void take(EventOwner owner, Handler handler)
    {
        Q_ASSERT(owner);
        if (!handler || !owner) {
            clear();
            return;
        }
        m_handler = std::make_shared<const Handler>(std::move(handler));
        m_owner = owner;
    }

    // Clears the event when `owner` holds it; false (and nothing changes) otherwise.
    bool release(EventOwner owner)
    {
        if (!m_handler || m_owner != owner)
            return false;
        clear();
        return true;
    }

    EventOwner owner() const { return m_handler ? m_owner : nullptr; }
    // The handler as it stands, for instrumentation that wraps it and puts the wrapper back
    // under the same owner.
    Handler handler() const { return m_handler ? *m_handler : Handler(); }
    bool isHeldBy(EventOwner owner) const { return m_handler && m_owner == owner; }
    explicit operator bool() const { return bool(m_handler); }

    // Runs the handler, if any. A handler installed while this one runs is called from the
    // next firing on.
    void operator()(Args... args) const
    {
        if (!m_handler)
            return;
        const std::shared_ptr<const Handler> running = m_handler;
        (*running)(args...);
    }

private:
    void clear()
    {
        m_handler.reset();
        m_owner = nullptr;
    }

    std::shared_ptr<const Handler> m_handler;
    EventOwner m_owner = nullptr;
};
