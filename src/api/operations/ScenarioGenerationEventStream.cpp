/*
 * Passes events from a producer to one reader through a shared queue guarded by a mutex. yield()
 * appends an event and wakes the reader; next() takes the oldest, or leaves a waiter in the state
 * and suspends until yield(), an ending or a stop wakes it, then looks again. Endings from either
 * side go through terminate(), which records only the first. Dropping the continuation ends
 * nothing, so a producer has to call finish() or its reader waits until it is stopped.
 */
#include "api/operations/ScenarioGenerationEventStream.h"

#include "core/OneShot.h"

#include <deque>
#include <mutex>
#include <utility>

namespace tavlin {

namespace detail {

struct GenerationEventStreamState
{
    using Ending = std::expected<void, ScenarioGenerationEventStreamFailure>;

    // Guards the fields below. It is not recursive, so a termination callback that calls yield()
    // would deadlock if it ran under the lock.
    std::mutex mutex;
    std::deque<ScenarioGenerationEvent> events;
    std::optional<Ending> ending; // set once: terminated
    std::function<void()> onTermination;
    // A single slot: a second concurrent reader would overwrite the first one's waiter, and
    // yield() could then no longer wake the first.
    std::optional<OneShot<bool>> waiter;

    // Ends the stream unless it has ended; the callback and a waiting reader run outside the lock.
    void terminate(Ending endWith, bool dropBuffered)
    {
        std::function<void()> callback;
        std::optional<OneShot<bool>> wake;
        {
            std::lock_guard lock(mutex);
            if (ending)
                return;
            ending = std::move(endWith);
            if (dropBuffered)
                events.clear();
            callback = std::exchange(onTermination, {});
            wake = std::exchange(waiter, std::nullopt);
        }
        if (wake)
            wake->set(true);
        if (callback)
            callback();
    }
};

} // namespace detail

ScenarioGenerationEventStream::ScenarioGenerationEventStream(
    std::shared_ptr<detail::GenerationEventStreamState> state)
    : d(std::move(state))
{
}

ScenarioGenerationEventStream &
ScenarioGenerationEventStream::operator=(ScenarioGenerationEventStream &&other) noexcept
{
    // Without this check a self-move would cancel the very stream it is meant to keep.
    if (this != &other) {
        cancel();
        d = std::move(other.d);
    }
    return *this;
}

ScenarioGenerationEventStream::~ScenarioGenerationEventStream()
{
    cancel();
}

void ScenarioGenerationEventStream::cancel()
{
    if (d)
        d->terminate(std::unexpected(ScenarioGenerationEventStreamFailure(cancelled)), true);
}

QCoro::Task<ScenarioGenerationEventStream::Next> ScenarioGenerationEventStream::next(std::stop_token stop)
{
    // Held by the frame, so a reader survives the handle being moved away while it waits.
    const std::shared_ptr<detail::GenerationEventStreamState> state = d;
    if (!state)
        co_return std::unexpected(ScenarioGenerationEventStreamFailure(cancelled));
    for (;;) {
        // Checked before the buffer, so a stopped reader gets cancelled even when events are
        // waiting.
        if (stop.stop_requested()) {
            state->terminate(std::unexpected(ScenarioGenerationEventStreamFailure(cancelled)), true);
            co_return std::unexpected(ScenarioGenerationEventStreamFailure(cancelled));
        }
        OneShot<bool> wake;
        {
            std::lock_guard lock(state->mutex);
            if (!state->events.empty()) {
                ScenarioGenerationEvent event = std::move(state->events.front());
                state->events.pop_front();
                co_return Next(std::move(event));
            }
            // Reached only once the buffer is empty: after yield(A), yield(B) and finish(), reads
            // give A, B, then none on every later call.
            if (state->ending) {
                if (*state->ending)
                    co_return Next(std::nullopt);
                const ScenarioGenerationEventStreamFailure failure = state->ending->error();
                co_return std::unexpected(failure);
            }
            // Stored under the same lock that found nothing to read, so no yield() can fall in
            // between and go unnoticed.
            state->waiter = wake;
        }
        // If the stop came after the check above, the constructor runs the callback at once, so
        // the wait still ends. The bool is not read; the loop decides afresh.
        std::stop_callback onStop(stop, [wake] { wake.set(false); });
        co_await wake.wait();
    }
}

ScenarioGenerationEventContinuation::ScenarioGenerationEventContinuation(
    std::shared_ptr<detail::GenerationEventStreamState> state)
    : d(std::move(state))
{
}

bool ScenarioGenerationEventContinuation::yield(ScenarioGenerationEvent event) const
{
    std::optional<OneShot<bool>> wake;
    {
        std::lock_guard lock(d->mutex);
        if (d->ending)
            return false;
        d->events.push_back(std::move(event));
        wake = std::exchange(d->waiter, std::nullopt);
    }
    if (wake)
        wake->set(true);
    return true;
}

void ScenarioGenerationEventContinuation::finish() const
{
    d->terminate({}, false);
}

void ScenarioGenerationEventContinuation::finish(ScenarioGenerationEventStreamFailure failure) const
{
    d->terminate(std::unexpected(std::move(failure)), false);
}

void ScenarioGenerationEventContinuation::setTermination(std::function<void()> onTermination) const
{
    {
        std::lock_guard lock(d->mutex);
        // Until the stream ends, a second call replaces the first callback, which then never runs.
        if (!d->ending) {
            d->onTermination = std::move(onTermination);
            return;
        }
    }
    if (onTermination)
        onTermination();
}

GenerationEventStreamPair makeGenerationEventStream()
{
    auto state = std::make_shared<detail::GenerationEventStreamState>();
    return {ScenarioGenerationEventStream(state), ScenarioGenerationEventContinuation(state)};
}

} // namespace tavlin
