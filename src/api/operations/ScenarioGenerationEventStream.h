#pragma once

#include "api/operations/ScenarioEventStreamPump.h"
#include "api/operations/ScenarioGenerationEvent.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

// Why a generation event stream ended early; the pump's endings and the consumer's own stop.
using ScenarioGenerationEventStreamFailure = ScenarioEventStreamPumpFailure;

namespace detail {
struct GenerationEventStreamState;
}

struct GenerationEventStreamPair;
GenerationEventStreamPair makeGenerationEventStream();

// The consumer side of a generation event stream: events in the order yielded, buffered
// without bound, then a normal end or a failure. One reader at a time. The stream terminates
// once: when the producer finishes it, when the reader's stop is requested while it waits, on
// cancel(), or when the last consumer handle is destroyed; termination runs the producer's
// termination callback.
class ScenarioGenerationEventStream
{
public:
    // An event; none once the stream has ended normally; the failure it ended with otherwise.
    // A reader whose stop is requested while it waits terminates the stream and gets cancelled.
    using Next = std::expected<std::optional<ScenarioGenerationEvent>, ScenarioGenerationEventStreamFailure>;

    // A stream that has already ended: reads fail with cancelled.
    ScenarioGenerationEventStream() = default;
    ScenarioGenerationEventStream(ScenarioGenerationEventStream &&) noexcept = default;
    ScenarioGenerationEventStream &operator=(ScenarioGenerationEventStream &&other) noexcept;
    ScenarioGenerationEventStream(const ScenarioGenerationEventStream &) = delete;
    ScenarioGenerationEventStream &operator=(const ScenarioGenerationEventStream &) = delete;
    ~ScenarioGenerationEventStream();

    QCoro::Task<Next> next(std::stop_token stop);

    // Stops listening: events still buffered are dropped and later reads fail with cancelled.
    void cancel();

private:
    friend GenerationEventStreamPair makeGenerationEventStream();
    explicit ScenarioGenerationEventStream(std::shared_ptr<detail::GenerationEventStreamState> state);

    std::shared_ptr<detail::GenerationEventStreamState> d;
};

// The producer side; copies share the stream. Callable from any thread.
class ScenarioGenerationEventContinuation
{
public:
    // Whether the event was taken; dropped once the stream has terminated.
    bool yield(ScenarioGenerationEvent event) const;
    void finish() const;
    void finish(ScenarioGenerationEventStreamFailure failure) const;
    // Runs once when the stream terminates, at once when it already has. It is where the
    // producer's work is stopped; it must not call back into the stream's reader.
    void setTermination(std::function<void()> onTermination) const;

private:
    friend GenerationEventStreamPair makeGenerationEventStream();
    explicit ScenarioGenerationEventContinuation(std::shared_ptr<detail::GenerationEventStreamState> state);

    std::shared_ptr<detail::GenerationEventStreamState> d;
};

struct GenerationEventStreamPair
{
    ScenarioGenerationEventStream stream;
    ScenarioGenerationEventContinuation continuation;
};

// A new, empty stream with unbounded buffering and its producer side.
GenerationEventStreamPair makeGenerationEventStream();

} // namespace tavlin
