/*
 * Runs one story generation: it opens an event stream, folds the events into a progress snapshot
 * that it publishes, and turns the end of the stream into a result or an error. generate opens the
 * stream and hands it to consumeOrRecover, whose consume loop feeds a StreamFold event by event.
 * The fold holds the state of a single stream, and a terminal event is recorded there while
 * reading goes on. An interruption carries the request, the continuation handle and the progress
 * so far into recover, while other errors go straight back to the caller.
 */
#include "content/ScenarioGenerationEventConsumer.h"

#include "api/RecordCoding.h"
#include "content/StoryPlanStreamValidation.h"
#include "core/Sleep.h"

#include <QSet>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace tavlin {

namespace {

using Event = ScenarioGenerationEvent;
using Stage = ScenarioGenerationProgressStage;
using EventKind = ScenarioGenerationEventKind;
using Category = ScenarioGenerationEventErrorCategory;
using Cause = ScenarioGenerationInterruption::Cause;

constexpr qint64 maximumThoughtEvents = 99;
// Positions run from 0 to 9999, which makes 10000 distinct beats, the same number that a done
// event may report at most.
constexpr int maximumConsumedBeatPosition = 9999;
constexpr qint64 maximumDoneBeatsCount = 10000;
constexpr qsizetype maximumChunkBytes = 65536;

ScenarioGenerationEventError malformed(EventKind kind)
{
    return {Category::malformedEvent, kind, std::nullopt, std::nullopt};
}

ScenarioGenerationRunResult failWith(ScenarioGenerationRunError error)
{
    return std::unexpected(std::move(error));
}

bool isValidBeatTimePair(const std::optional<double> &start, const std::optional<double> &end)
{
    return start && end && std::isfinite(*start) && std::isfinite(*end) && *start >= 0 && *end > *start;
}

// Events that describe the generation itself; on a reopened stream the first of them starts a
// new snapshot.
bool carriesContent(const Event &event)
{
    if (event.as<Event::Phase>() || event.as<Event::Preparing>() || event.as<Event::RangeSelection>() ||
        event.as<Event::Chunk>() || event.as<Event::Parsing>() || event.as<Event::Beat>())
        return true;
    // A note that normalizes to nothing, or a plan that fails validation below, must not count: it
    // would wipe the earlier snapshot and put nothing in its place.
    if (const auto *thinking = event.as<Event::Thinking>())
        return normalizedThinkingText(thinking->text.toString()).has_value();
    if (const auto *plan = event.as<Event::StoryPlan>())
        return isValidStoryPlanStream(plan->items);
    return false;
}

// What one stream has told so far: the working progress and the terminal outcome.
class StreamFold
{
public:
    StreamFold(ScenarioGenerationProgress progress, QUuid fileID, bool restartPending)
        : m_progress(std::move(progress)), m_fileID(fileID), m_restartPending(restartPending)
    {
    }

    const ScenarioGenerationProgress &progress() const { return m_progress; }

    // Takes one event; answers whether the progress changed so that it must be published.
    std::expected<bool, ScenarioGenerationRunError> take(const Event &event)
    {
        // After done, even a heartbeat is an error. After an error event, anything further just
        // returns the failure already recorded.
        if (m_result)
            return std::unexpected(
                ScenarioGenerationEventError{Category::eventAfterTerminal, event.kind(), {}, {}});
        if (m_failure)
            return std::unexpected(*m_failure);
        // The reset comes before the fold, so the event that triggers it is the first one told by
        // the new snapshot.
        if (m_restartPending && carriesContent(event)) {
            restart();
            m_restartPending = false;
        }
        return fold(event);
    }

    // The outcome once the events have ended normally.
    ScenarioGenerationRunResult ended() const
    {
        if (m_result)
            return *m_result;
        if (m_failure)
            return failWith(*m_failure);
        return failWith(ScenarioGenerationEventError{Category::missingTerminal, EventKind::stream, {}, {}});
    }

    // The outcome of a stream that ended with a failure.
    ScenarioGenerationRunResult failed(const ScenarioGenerationStreamFailure &failure,
                                       const ScenarioGenerationInterruption &interruptionTemplate) const
    {
        // These failures, and the in-progress answer below, win over a terminal event already
        // recorded; a lost connection does not.
        if (std::holds_alternative<Cancelled>(failure))
            return failWith(cancelled);
        if (const auto *error = std::get_if<ScenarioGenerationEventError>(&failure))
            return failWith(*error);
        if (const auto *generationFailure = std::get_if<ScenarioGenerationFailure>(&failure))
            return failWith(*generationFailure);
        ScenarioGenerationInterruption interruption = interruptionTemplate;
        interruption.progress = m_progress;
        if (std::holds_alternative<ScenarioGenerationInProgressRetry>(failure)) {
            interruption.cause = Cause::generationInProgress;
            return failWith(std::move(interruption));
        }
        // A lost connection only matters before the terminal event.
        if (m_result)
            return *m_result;
        if (m_failure)
            return failWith(*m_failure);
        interruption.cause = Cause::openedBodyTransportLoss;
        return failWith(std::move(interruption));
    }

private:
    ScenarioGenerationProgress m_progress;
    QUuid m_fileID;
    bool m_restartPending = false;
    // Positions seen on this stream. restart need not clear them: a beat is content itself, so a
    // pending restart happens before the first beat is recorded.
    QSet<int> m_positions;
    std::optional<ScenarioGenerationResult> m_result;
    std::optional<ScenarioGenerationFailure> m_failure;

    void restart()
    {
        // The pool warning outlives the reset, and the revision goes up by one, from 2 to 3 for
        // example, which tells a new snapshot from a continued one.
        ScenarioGenerationProgress fresh = ScenarioGenerationProgress::initial();
        fresh.poolWarning = m_progress.poolWarning;
        fresh.snapshotRevision = m_progress.snapshotRevision + 1;
        m_progress = std::move(fresh);
    }

    // Moves the stage forward, or only ends a pending retry when it would not advance.
    bool advanceStage(Stage stage)
    {
        // Stages are compared by enumerator order, so reordering the enumeration would change
        // which events count as an advance. A stage that is repeated or arrives late adds no
        // second activity entry.
        if (!m_progress.stage || stage > *m_progress.stage) {
            m_progress.stage = stage;
            m_progress.appendActivity({ScenarioGenerationActivityEvent::Stage{stage}});
            m_progress.isRetrying = false;
            return true;
        }
        if (m_progress.isRetrying) {
            m_progress.isRetrying = false;
            return true;
        }
        return false;
    }

    std::expected<bool, ScenarioGenerationRunError> fold(const Event &event)
    {
        if (event.as<Event::Preparing>())
            return advanceStage(Stage::preparing);
        if (const auto *phase = event.as<Event::Phase>())
            return advanceStage(phase->stage);
        if (const auto *range = event.as<Event::RangeSelection>())
            return foldRangeSelection(*range);
        // The text is not kept; a chunk only shows that writing has begun. The limit counts UTF-8
        // bytes: 30000 characters of three bytes each make 90000 and exceed 65536, though the
        // string is only 30000 long.
        if (const auto *chunk = event.as<Event::Chunk>()) {
            if (chunk->text.toUtf8().size() > maximumChunkBytes)
                return std::unexpected(malformed(EventKind::chunk));
            return advanceStage(Stage::writing);
        }
        if (event.as<Event::Parsing>())
            return advanceStage(Stage::finalizing);
        if (const auto *thinking = event.as<Event::Thinking>())
            return foldThinking(*thinking);
        if (const auto *beat = event.as<Event::Beat>())
            return foldBeat(*beat);
        if (const auto *plan = event.as<Event::StoryPlan>()) {
            // A plan that fails validation is ignored rather than failing the stream, and an equal
            // one is not published again.
            if (!isValidStoryPlanStream(plan->items) || plan->items == m_progress.storyPlanItems)
                return false;
            m_progress.storyPlanItems = plan->items;
            return true;
        }
        if (const auto *warning = event.as<Event::PoolWarning>()) {
            if (m_progress.poolWarning)
                return false;
            m_progress.poolWarning = warning->warning;
            return true;
        }
        if (event.as<Event::Retrying>())
            return m_progress.markRetrying();
        if (const auto *done = event.as<Event::Done>()) {
            // The count is checked only against its range of 0 to 10000. A valid done returns
            // false since the progress is unchanged; the result waits in m_result until the stream
            // ends.
            const std::optional<QUuid> story = coding::uuidFromText(done->storyID);
            if (!story || done->beatsCount < 0 || done->beatsCount > maximumDoneBeatsCount)
                return std::unexpected(malformed(EventKind::done));
            m_result = ScenarioGenerationResult{m_fileID, *story};
            return false;
        }
        if (const auto *error = event.as<Event::Error>()) {
            m_failure = error->failure;
            return false;
        }
        return false; // heartbeat, unknownAdvisory, unknown
    }

    bool foldRangeSelection(const Event::RangeSelection &range)
    {
        // Called first, as it may also clear a pending retry, which has to be published even if
        // the attempt is unchanged.
        const bool stageChanged = advanceStage(Stage::selecting);
        const qint64 known = m_progress.rangeSelectionAttempt.value_or(0);
        // The attempt never goes back: with 2 known, an event with 1 or with none leaves 2. Zero
        // stands for no attempt known and is stored as empty.
        const qint64 attempt = std::max<qint64>(range.attempt.value_or(0), known);
        if (!stageChanged && m_progress.usesRangeSelection && attempt == known)
            return false;
        m_progress.usesRangeSelection = true;
        m_progress.rangeSelectionAttempt = attempt > 0 ? std::optional<qint64>(attempt) : std::nullopt;
        return true;
    }

    bool foldThinking(const Event::Thinking &thinking)
    {
        // Past the last note kept, a note is not written out at all.
        if (m_progress.thoughtEventCount >= maximumThoughtEvents)
            return false;
        // A note that normalizes to nothing is dropped before the count, so it uses up none of the
        // 99 places.
        const std::optional<QString> text = normalizedThinkingText(thinking.text.toString());
        if (!text)
            return false;
        ++m_progress.thoughtEventCount;
        m_progress.thinking = *text;
        m_progress.modelNotes.append(*text);
        m_progress.appendActivity({ScenarioGenerationActivityEvent::Thinking{*text}});
        return true;
    }

    std::expected<bool, ScenarioGenerationRunError> foldBeat(const Event::Beat &event)
    {
        // A repeated position is malformed, but gaps and any order are accepted; beats are
        // appended as they arrive.
        if (event.position < 0 || event.position > maximumConsumedBeatPosition ||
            m_positions.contains(event.position))
            return std::unexpected(malformed(EventKind::beat));
        m_positions.insert(event.position);
        ScenarioGenerationBeat beat;
        beat.position = event.position;
        // Bad times do not reject the beat: both are left unset together, so a start never stands
        // without its end.
        if (isValidBeatTimePair(event.startTime, event.endTime)) {
            beat.startTime = event.startTime;
            beat.endTime = event.endTime;
        }
        beat.emotionTier = cleanedBeatToken(event.emotionTier);
        beat.narrativeRole = cleanedBeatToken(event.narrativeRole);
        m_progress.beats.append(std::move(beat));
        m_progress.beatCount = m_progress.beats.size();
        return true;
    }
};

ScenarioGenerationRunError runErrorOf(const ScenarioGenerationServiceError &error)
{
    return std::visit([](const auto &value) { return ScenarioGenerationRunError(value); }, error);
}

} // namespace

ScenarioGenerationRecoveryPolicy ScenarioGenerationRecoveryPolicy::live()
{
    ScenarioGenerationRecoveryPolicy policy;
    // Waits are in nanoseconds: 250 and 750 milliseconds here, then 0.5 to 8 seconds for a
    // generation in progress, with a horizon of 900 seconds, or 15 minutes.
    policy.backoffNanoseconds = {250'000'000, 750'000'000};
    policy.inProgressBackoffNanoseconds = {500'000'000, 1'000'000'000, 2'000'000'000, 4'000'000'000,
                                           8'000'000'000};
    policy.inProgressHorizonNanoseconds = 900'000'000'000;
    policy.repeatsInProgressBackoff = true;
    policy.sleeper = [](std::uint64_t nanoseconds, std::stop_token stop) {
        // The clamp keeps a huge unsigned value from turning negative in the signed duration.
        // Rounding up makes a wait of 1 nanosecond 1 millisecond instead of none.
        const auto wait = std::chrono::nanoseconds(
            std::min<std::uint64_t>(nanoseconds, std::numeric_limits<std::chrono::nanoseconds::rep>::max()));
        return sleepFor(std::chrono::ceil<std::chrono::milliseconds>(wait), std::move(stop));
    };
    // A steady clock does not jump when the system time is set, so the difference between two
    // readings can serve as elapsed time.
    policy.monotonicNow = [] {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    };
    return policy;
}

QCoro::Task<ScenarioGenerationRunResult> ScenarioGenerationEventConsumer::generate(
    ScenarioGenerationRequest request, std::shared_ptr<ScenarioGenerationService> service,
    ScenarioGenerationProgressHandler onProgress, std::stop_token stop) const
{
    // The coroutine frame keeps its own copy, so the consumer object may be gone by the time a
    // suspended call resumes.
    const ScenarioGenerationEventConsumer self = *this;
    if (stop.stop_requested())
        co_return failWith(cancelled);

    auto starting = service->startGeneration(request, stop);
    ScenarioGenerationStreamResult started = co_await std::move(starting);
    if (!started)
        co_return failWith(runErrorOf(started.error()));
    const ScenarioGenerationContinuationHandle continuation = started->continuation;
    // A stop may have come while the stream was opening. The continuation is discarded by hand
    // here, as the callback below is not yet in place.
    if (stop.stop_requested()) {
        service->discardContinuation(continuation);
        started->events.reset();
        co_return failWith(cancelled);
    }

    // Registration runs the callback at once if a stop has come since the check above. It stays
    // registered until this coroutine ends, so it covers recovery too, and it holds its own share
    // of the service.
    const std::stop_callback discardOnStop(
        stop, [service, continuation] { service->discardContinuation(continuation); });
    auto running =
        self.consumeOrRecover(std::move(*started), std::move(request), service, std::move(onProgress), stop);
    ScenarioGenerationRunResult outcome = co_await std::move(running);
    co_return outcome;
}

QCoro::Task<ScenarioGenerationRunResult> ScenarioGenerationEventConsumer::consumeOrRecover(
    ScenarioGenerationStream stream, ScenarioGenerationRequest request,
    std::shared_ptr<ScenarioGenerationService> service, ScenarioGenerationProgressHandler onProgress,
    std::stop_token stop) const
{
    const ScenarioGenerationEventConsumer self = *this;
    // The handler is copied here and not moved, because recover needs it if this stream is cut
    // off.
    auto consuming = self.consume(std::move(stream), std::move(request),
                                  ScenarioGenerationProgress::initial(), 0, 0, false, onProgress, stop);
    ScenarioGenerationRunResult outcome = co_await std::move(consuming);
    if (outcome)
        co_return outcome;
    if (auto *interruption = std::get_if<ScenarioGenerationInterruption>(&outcome.error())) {
        ScenarioGenerationInterruption interrupted = std::move(*interruption);
        auto recovering =
            self.recover(std::move(interrupted), std::move(service), std::move(onProgress), stop);
        ScenarioGenerationRunResult recovered = co_await std::move(recovering);
        co_return recovered;
    }
    co_return outcome;
}

QCoro::Task<ScenarioGenerationRunResult> ScenarioGenerationEventConsumer::consume(
    ScenarioGenerationStream stream, ScenarioGenerationRequest request, ScenarioGenerationProgress progress,
    qint64 automaticRecoveryAttempts, qint64 inProgressRecoveryAttempts, bool resetsProgressOnFirstContent,
    ScenarioGenerationProgressHandler onProgress, std::stop_token stop) const
{
    StreamFold fold(std::move(progress), request.fileID, resetsProgressOnFirstContent);
    // The loop goes on after a terminal event, so that an event following done is noticed.
    for (;;) {
        auto reading = stream.events->next(stop);
        ScenarioGenerationEvents::Next next = co_await std::move(reading);
        if (!next) {
            // Progress is left empty here and filled in by the fold. Both attempt counts are
            // handed on as they came in, so recover learns what was already tried.
            const ScenarioGenerationInterruption interruption{request,
                                                              stream.continuation,
                                                              {},
                                                              automaticRecoveryAttempts,
                                                              inProgressRecoveryAttempts,
                                                              Cause::openedBodyTransportLoss};
            ScenarioGenerationRunResult outcome = fold.failed(next.error(), interruption);
            co_return outcome;
        }
        if (!next->has_value()) {
            ScenarioGenerationRunResult outcome = fold.ended();
            co_return outcome;
        }

        const std::expected<bool, ScenarioGenerationRunError> changed = fold.take(**next);
        if (!changed)
            co_return failWith(changed.error());
        // The next read waits for the handler, so updates arrive one at a time and in order; an
        // empty handler is skipped.
        if (*changed && onProgress) {
            auto publishing = onProgress(fold.progress());
            co_await std::move(publishing);
        }
    }
}

} // namespace tavlin
