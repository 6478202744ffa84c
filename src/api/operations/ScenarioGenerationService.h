#pragma once

#include "api/TokenStore.h"
#include "api/operations/ScenarioGenerationEvent.h"
#include "content/ScenarioGenerationEventError.h"
#include "content/ScenarioGenerationFailure.h"
#include "content/ScenarioGenerationRequest.h"
#include "core/Cancellation.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <expected>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>

namespace tavlin {

// The connection of an opened generation stream broke before its terminal event; the
// generation stays resumable.
struct ScenarioGenerationTransportInterruption
{
    friend constexpr bool operator==(ScenarioGenerationTransportInterruption,
                                     ScenarioGenerationTransportInterruption) = default;
};

// The service answered that the same generation is already running; it stays resumable.
struct ScenarioGenerationInProgressRetry
{
    friend constexpr bool operator==(ScenarioGenerationInProgressRetry, ScenarioGenerationInProgressRetry) = default;
};

// How the events of a service stream can end early. Every other error has been translated.
using ScenarioGenerationStreamFailure =
    std::variant<Cancelled, ScenarioGenerationFailure, ScenarioGenerationEventError,
                 ScenarioGenerationTransportInterruption, ScenarioGenerationInProgressRetry>;

// The events of one generation stream, read one at a time by one reader. Destroying the
// source releases the stream (its connection is closed).
class ScenarioGenerationEvents
{
public:
    // An event; none once the stream has ended normally; the failure it ended with otherwise.
    // A stop requested while the reader waits ends the stream with cancelled.
    using Next = std::expected<std::optional<ScenarioGenerationEvent>, ScenarioGenerationStreamFailure>;

    virtual ~ScenarioGenerationEvents() = default;
    virtual QCoro::Task<Next> next(std::stop_token stop) = 0;
};

// A fixed list of events, then a normal end or the given failure. A stopped reader gets
// cancelled before anything else.
class ScenarioGenerationScriptedEvents final : public ScenarioGenerationEvents
{
public:
    explicit ScenarioGenerationScriptedEvents(QList<ScenarioGenerationEvent> events,
                                              std::optional<ScenarioGenerationStreamFailure> ending = std::nullopt);

    QCoro::Task<Next> next(std::stop_token stop) override;

private:
    QList<ScenarioGenerationEvent> m_events;
    qsizetype m_position = 0;
    std::optional<ScenarioGenerationStreamFailure> m_ending;
};

// One opened generation: the handle it can be reopened under and its events.
struct ScenarioGenerationStream
{
    ScenarioGenerationContinuationHandle continuation;
    std::unique_ptr<ScenarioGenerationEvents> events;
};

// Why a generation could not be started or reopened. A token store error is passed on as it is.
using ScenarioGenerationServiceError =
    std::variant<Cancelled, ScenarioGenerationFailure, ScenarioGenerationEventError, TokenStoreError>;

using ScenarioGenerationStreamResult = std::expected<ScenarioGenerationStream, ScenarioGenerationServiceError>;

// Starts story generations on the cloud service, reopens the stream of one whose connection was
// lost, and forgets one. Used from the main thread; discardContinuation from any thread.
class ScenarioGenerationService
{
public:
    virtual ~ScenarioGenerationService() = default;

    // Registers a new continuation for the request and opens its stream.
    virtual QCoro::Task<ScenarioGenerationStreamResult> startGeneration(ScenarioGenerationRequest request,
                                                                        std::stop_token stop) = 0;
    // Reopens a registered generation with the request it was started with; the stream
    // carries the same handle.
    virtual QCoro::Task<ScenarioGenerationStreamResult>
    resumeGeneration(ScenarioGenerationContinuationHandle continuation, std::stop_token stop) = 0;
    // Forgets a generation; an unknown handle is ignored. Never fails.
    virtual void discardContinuation(ScenarioGenerationContinuationHandle continuation) = 0;
};

} // namespace tavlin
