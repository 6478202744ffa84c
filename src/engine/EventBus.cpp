/*
 * Delivers published events to subscribers through one queue per subscription. Publishing appends
 * a copy to each registered channel and wakes its reader if one waits; reading takes the front of
 * the queue or waits on a one-shot signal. Bus and stream share the channel, but the stream refers
 * to the bus only weakly and may outlive it. Publishing locks the bus and then a channel, so code
 * holding a channel's lock must not take the bus's.
 */
#include "engine/EventBus.h"

#include "core/OneShot.h"
#include "core/StopSignal.h"

#include <deque>
#include <map>
#include <mutex>

namespace tavlin {

struct SidecarEventStream::Channel
{
    // Guards the other members of the channel.
    std::mutex mutex;
    std::deque<SidecarEvent> buffer;
    bool ended = false;
    // Set while a reader waits: true when an event arrives, false when the stream ends.
    std::optional<OneShot<bool>> wakeUp;

    // False once the stream has ended: the event is refused.
    bool offer(const SidecarEvent &event)
    {
        std::optional<OneShot<bool>> waiter;
        {
            std::lock_guard lock(mutex);
            if (ended)
                return false;
            buffer.push_back(event);
            // Taking the waiter out under the lock hands it to either this method or end(), not
            // both. It is set after the unlock, so a reader that wakes does not find the mutex
            // held here.
            waiter.swap(wakeUp);
        }
        if (waiter)
            waiter->set(true);
        return true;
    }
};

struct EventBus::State
{
    mutable std::mutex mutex;
    std::map<QUuid, std::shared_ptr<SidecarEventStream::Channel>> subscribers;
};

// The bus is passed as void because its State type is private to EventBus; end() casts it back.
SidecarEventStream::SidecarEventStream(std::shared_ptr<Channel> channel, std::weak_ptr<void> bus, QUuid id)
    : m_channel(std::move(channel)), m_bus(std::move(bus)), m_id(id)
{
}

SidecarEventStream::~SidecarEventStream()
{
    end();
}

bool SidecarEventStream::isEnded() const
{
    std::lock_guard lock(m_channel->mutex);
    return m_channel->ended;
}

void SidecarEventStream::end()
{
    std::optional<OneShot<bool>> waiter;
    {
        std::lock_guard lock(m_channel->mutex);
        // Makes repeated calls harmless, such as the destructor's after a cancelled read.
        if (m_channel->ended)
            return;
        m_channel->ended = true;
        m_channel->buffer.clear();
        waiter.swap(m_channel->wakeUp);
    }
    if (waiter)
        waiter->set(false);
    // The channel's lock is released by now; holding it here could deadlock with publish(), which
    // locks in the opposite order. A bus that is already gone needs no removal.
    if (const auto bus = std::static_pointer_cast<EventBus::State>(m_bus.lock())) {
        std::lock_guard lock(bus->mutex);
        bus->subscribers.erase(m_id);
    }
}

QCoro::Task<std::optional<SidecarEvent>> SidecarEventStream::next(std::stop_token stop)
{
    for (;;) {
        OneShot<bool> wakeUp;
        {
            std::lock_guard lock(m_channel->mutex);
            // Buffered events come before the stop check, so a read with a stopped token still
            // returns one if it is there.
            if (!m_channel->buffer.empty()) {
                SidecarEvent event = std::move(m_channel->buffer.front());
                m_channel->buffer.pop_front();
                co_return event;
            }
            if (m_channel->ended)
                co_return std::nullopt;
            // Registered under the same lock that found the buffer empty, so no event can slip in
            // unnoticed between the two. There is a single slot: only one read may wait at a time.
            m_channel->wakeUp = wakeUp;
        }
        if (stop.stop_requested()) {
            end();
            co_return std::nullopt;
        }
        StopSignal stopSignal(stop);
        QObject::connect(&stopSignal, &StopSignal::stopRequested, &stopSignal,
                         [wakeUp] { wakeUp.set(false); });
        // True only announces an event; the next pass of the loop takes it from the buffer.
        const bool arrived = co_await wakeUp.wait();
        if (!arrived) {
            end();
            co_return std::nullopt;
        }
    }
}

EventBus::EventBus() : d(std::make_shared<State>())
{
}

EventBus &EventBus::shared()
{
    // Held by a pointer that is never deleted, so code running during static destruction can still
    // use the bus.
    static EventBus *const bus = new EventBus;
    return *bus;
}

std::unique_ptr<SidecarEventStream> EventBus::subscribe()
{
    const QUuid id = QUuid::createUuid();
    auto channel = std::make_shared<SidecarEventStream::Channel>();
    {
        std::lock_guard lock(d->mutex);
        d->subscribers.emplace(id, channel);
    }
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<SidecarEventStream>(new SidecarEventStream(channel, std::weak_ptr<void>(d), id));
}

void EventBus::publish(const SidecarEvent &event)
{
    // Held throughout, so concurrent publications reach every subscriber in one order. A stream
    // that ended before its removal refuses the event; that is ignored.
    std::lock_guard lock(d->mutex);
    for (const auto &[id, channel] : d->subscribers)
        channel->offer(event);
}

// Removes the registration without ending the stream: buffered events stay readable, but no new
// ones arrive and a waiting read is not woken. An unknown id is ignored.
void EventBus::unsubscribe(QUuid id)
{
    std::lock_guard lock(d->mutex);
    d->subscribers.erase(id);
}

qsizetype EventBus::subscriberCount() const
{
    std::lock_guard lock(d->mutex);
    return qsizetype(d->subscribers.size());
}

} // namespace tavlin
