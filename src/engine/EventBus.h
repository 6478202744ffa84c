#pragma once

#include "core/Expected.h"
#include "engine/EngineSidecar.h"

#include <QCoro/QCoroTask>
#include <QUuid>

#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

class EventBus;

// The reading end of one subscription: every event published after subscribe() returned, in
// order, buffered without bound. Destroying it, or a read cancelled through its stop token,
// ends the stream and removes the subscription. Destroy it only while no read waits.
class SidecarEventStream
{
public:
    SidecarEventStream(const SidecarEventStream &) = delete;
    SidecarEventStream &operator=(const SidecarEventStream &) = delete;
    ~SidecarEventStream();

    // The next event; nothing once the stream has ended (a cancelled read ends it).
    QCoro::Task<std::optional<SidecarEvent>> next(std::stop_token stop = {});
    bool isEnded() const;

    struct Channel;

private:
    friend class EventBus;
    SidecarEventStream(std::shared_ptr<Channel> channel, std::weak_ptr<void> bus, QUuid id);
    void end();

    std::shared_ptr<Channel> m_channel;
    std::weak_ptr<void> m_bus;
    QUuid m_id;
};

// Fans every engine message and lifecycle record out to any number of subscribers. Calls are
// serialised; safe from any thread.
class EventBus
{
public:
    EventBus();
    EventBus(const EventBus &) = delete;
    EventBus &operator=(const EventBus &) = delete;

    // The one process-wide bus, made at first use and never destroyed.
    static EventBus &shared();

    std::unique_ptr<SidecarEventStream> subscribe();
    // Hands the event to every subscription registered now; never waits for a reader.
    void publish(const SidecarEvent &event);
    void unsubscribe(QUuid id);
    qsizetype subscriberCount() const;

private:
    friend class SidecarEventStream;
    struct State;
    std::shared_ptr<State> d;
};

} // namespace tavlin
