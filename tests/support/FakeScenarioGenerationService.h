#pragma once

#include "api/operations/ScenarioGenerationService.h"
#include "core/OneShot.h"

#include <QList>
#include <QUuid>

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace tavlin {

// Scripted events that may hold at a gate: next() at the gate's position waits until the gate
// opens or the reader is stopped (then it ends with cancelled).
class GatedScenarioGenerationEvents final : public ScenarioGenerationEvents
{
public:
    GatedScenarioGenerationEvents(QList<ScenarioGenerationEvent> events,
                                  std::optional<ScenarioGenerationStreamFailure> ending,
                                  std::optional<qsizetype> gatePosition, OneShot<bool> gate)
        : m_events(std::move(events), std::move(ending)), m_gatePosition(gatePosition),
          m_gate(std::move(gate))
    {
    }

    QCoro::Task<Next> next(std::stop_token stop) override
    {
        if (m_gatePosition && m_position == *m_gatePosition) {
            m_gatePosition.reset();
            const OneShot<bool> gate = m_gate;
            std::stop_callback onStop(stop, [gate] { gate.set(false); });
            const bool opened = co_await gate.wait();
            if (!opened)
                co_return std::unexpected(ScenarioGenerationStreamFailure(cancelled));
        }
        ++m_position;
        auto reading = m_events.next(stop);
        co_return co_await std::move(reading);
    }

private:
    ScenarioGenerationScriptedEvents m_events;
    qsizetype m_position = 0;
    std::optional<qsizetype> m_gatePosition;
    OneShot<bool> m_gate;
};

// A generation service that answers each start or reopening with the next prepared opening,
// in order; once they are used up, with `repeated` when set, else unavailable. It records what
// it was asked.
class FakeScenarioGenerationService : public ScenarioGenerationService
{
public:
    struct Opening
    {
        std::optional<ScenarioGenerationServiceError> error; // set: the opening fails
        QList<ScenarioGenerationEvent> events;
        std::optional<ScenarioGenerationStreamFailure> ending; // none: a normal end
        std::optional<qsizetype> gatePosition;                 // the stream holds before this event
        OneShot<bool> gate;                                    // set(true) lets it go on
        std::optional<ScenarioGenerationContinuationHandle> continuation; // none: the service's
    };

    QList<Opening> openings;
    std::optional<Opening> repeated;
    ScenarioGenerationContinuationHandle continuation{QUuid::createUuid()};
    std::stop_source *stopOnOpen = nullptr; // requested while the service opens
    QList<ScenarioGenerationRequest> started;
    QList<ScenarioGenerationContinuationHandle> resumed;

    static Opening stream(QList<ScenarioGenerationEvent> events,
                          std::optional<ScenarioGenerationStreamFailure> ending = std::nullopt)
    {
        Opening opening;
        opening.events = std::move(events);
        opening.ending = std::move(ending);
        return opening;
    }
    static Opening refusal(ScenarioGenerationServiceError error)
    {
        Opening opening;
        opening.error = std::move(error);
        return opening;
    }
    static Opening lostConnection(QList<ScenarioGenerationEvent> events = {})
    {
        return stream(std::move(events),
                      ScenarioGenerationStreamFailure(ScenarioGenerationTransportInterruption{}));
    }
    // The service's answer that the generation already runs.
    static Opening stillRunning()
    {
        return stream({ScenarioGenerationEvent{ScenarioGenerationEvent::Retrying{}}},
                      ScenarioGenerationStreamFailure(ScenarioGenerationInProgressRetry{}));
    }

    // The run discards a cancelled generation's continuation from its stop callback.
    QList<ScenarioGenerationContinuationHandle> discarded() const
    {
        const std::lock_guard lock(m_mutex);
        return m_discarded;
    }

    QCoro::Task<ScenarioGenerationStreamResult> startGeneration(ScenarioGenerationRequest request,
                                                                std::stop_token stop) override
    {
        started.append(std::move(request));
        co_return open(stop);
    }

    QCoro::Task<ScenarioGenerationStreamResult> resumeGeneration(ScenarioGenerationContinuationHandle handle,
                                                                 std::stop_token stop) override
    {
        resumed.append(handle);
        co_return open(stop);
    }

    void discardContinuation(ScenarioGenerationContinuationHandle handle) override
    {
        const std::lock_guard lock(m_mutex);
        m_discarded.append(handle);
    }

private:
    mutable std::mutex m_mutex;
    QList<ScenarioGenerationContinuationHandle> m_discarded;

    ScenarioGenerationStreamResult open(const std::stop_token &stop)
    {
        if (stop.stop_requested())
            return std::unexpected(ScenarioGenerationServiceError(cancelled));
        if (stopOnOpen)
            stopOnOpen->request_stop();
        if (openings.isEmpty() && !repeated)
            return std::unexpected(ScenarioGenerationServiceError(
                ScenarioGenerationFailure::of(ScenarioGenerationFailure::Kind::unavailable)));
        Opening opening = openings.isEmpty() ? *repeated : openings.takeFirst();
        if (opening.error)
            return std::unexpected(*opening.error);
        return ScenarioGenerationStream{
            opening.continuation.value_or(continuation),
            std::make_unique<GatedScenarioGenerationEvents>(
                std::move(opening.events), std::move(opening.ending), opening.gatePosition, opening.gate)};
    }
};

} // namespace tavlin
