/*
 * Supplies the building blocks for tests of a scenario generation run: fixed ids, a request,
 * stream events, activity entries, a scripted service and a virtual clock. The shared ids tie the
 * pieces together, so requestR, the default done() and resultS speak of the same file and story.
 * inVirtualTime puts the clock into a recovery policy, and recorderOf collects published progress
 * in a list that the test keeps hold of.
 */
#pragma once

#include "content/ScenarioGenerationEventConsumer.h"
#include "support/FakeScenarioGenerationService.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace tavlin::runtest {

using Event = ScenarioGenerationEvent;
using Progress = ScenarioGenerationProgress;
using Stage = ScenarioGenerationProgressStage;
using Cause = ScenarioGenerationInterruption::Cause;
using Category = ScenarioGenerationEventErrorCategory;
using EventKind = ScenarioGenerationEventKind;
using FailureKind = ScenarioGenerationFailure::Kind;

inline const QUuid fileF{QStringLiteral("{ffffffff-0000-4000-8000-000000000003}")};
inline const QUuid storyS{QStringLiteral("{55555555-0000-4000-8000-000000000005}")};
inline const ScenarioGenerationContinuationHandle handleH{
    QUuid(QStringLiteral("{77777777-0000-4000-8000-000000000007}"))};

inline ScenarioGenerationRequest requestR()
{
    ScenarioGenerationRequest request;
    request.projectID = QUuid(QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}"));
    request.fileID = fileF;
    request.title = QStringLiteral("Vows");
    return request;
}

inline Event phase(Stage stage)
{
    return {Event::Phase{stage}};
}
inline Event beat(int position, std::optional<double> start = std::nullopt,
                  std::optional<double> end = std::nullopt)
{
    return {Event::Beat{position, start, end, std::nullopt, std::nullopt}};
}
inline Event thinking(const QString &text)
{
    return {Event::Thinking{text}};
}
inline Event retrying()
{
    return {Event::Retrying{}};
}
inline Event heartbeat()
{
    return {Event::Heartbeat{}};
}
inline Event poolWarning()
{
    return {Event::PoolWarning{}};
}
// The default text is storyS without braces, the id that resultS carries as a QUuid, so a run
// ended by a plain done() can be compared with resultS().
inline Event done(const QString &story = storyS.toString(QUuid::WithoutBraces), qint64 beats = 3)
{
    return {Event::Done{story, beats}};
}
inline Event errorEvent(FailureKind kind)
{
    return {Event::Error{ScenarioGenerationFailure::of(kind)}};
}

inline GeneratedAPI::StoryPlanStreamItem planItem(const QString &id)
{
    GeneratedAPI::StoryPlanStreamItem item;
    item.id = id;
    item.role = QStringLiteral("hook");
    item.quote = QStringLiteral("We met in the rain.");
    item.speaker = QStringLiteral("Anna");
    return item;
}

inline ScenarioGenerationActivityEvent startedEntry()
{
    return {ScenarioGenerationActivityEvent::Started{}};
}
inline ScenarioGenerationActivityEvent stageEntry(Stage stage)
{
    return {ScenarioGenerationActivityEvent::Stage{stage}};
}
inline ScenarioGenerationActivityEvent retryingEntry()
{
    return {ScenarioGenerationActivityEvent::Retrying{}};
}
inline ScenarioGenerationActivityEvent thinkingEntry(const QString &text)
{
    return {ScenarioGenerationActivityEvent::Thinking{text}};
}

inline ScenarioGenerationResult resultS()
{
    return {fileF, storyS};
}

// The fake service, answering under handleH unless an opening names another continuation.
struct ScriptedGenerationService : FakeScenarioGenerationService
{
    ScriptedGenerationService() { continuation = handleH; }
};

// Virtual time: the sleeper records each wait and moves the clock on by it at once.
struct VirtualTime
{
    std::uint64_t now = 5'000'000'000'000;
    QList<std::uint64_t> waits;
    std::optional<qsizetype> stopAtWait; // the wait (1-based) during which `source` is stopped
    // Not owned, so it must outlive the sleeps. While it is null, no wait requests a stop.
    std::stop_source *source = nullptr;
};

// Parameters are taken by value because the coroutine frame keeps copies of them, while references
// could dangle. A cancelled wait is still recorded and still moves the clock.
inline QCoro::Task<Cancellable<void>> virtualSleep(std::shared_ptr<VirtualTime> time,
                                                   std::uint64_t nanoseconds, std::stop_token stop)
{
    time->waits.append(nanoseconds);
    time->now += nanoseconds;
    // The wait is appended first, which makes the count 1-based: with stopAtWait 2, the second
    // call sees size 2 and requests the stop. The check below then cancels that same wait if its
    // token belongs to source. An empty stopAtWait equals no size.
    if (time->source && time->stopAtWait == time->waits.size())
        time->source->request_stop();
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    co_return Cancellable<void>{};
}

inline ScenarioGenerationRecoveryPolicy inVirtualTime(ScenarioGenerationRecoveryPolicy policy,
                                                      std::shared_ptr<VirtualTime> time)
{
    // Both lambdas hold the same shared_ptr, so a wait of 500 shows up as 500 more in the next
    // monotonicNow.
    policy.sleeper = [time](std::uint64_t nanoseconds, std::stop_token stop) {
        return virtualSleep(time, nanoseconds, std::move(stop));
    };
    policy.monotonicNow = [time] { return time->now; };
    return policy;
}

inline QCoro::Task<void> recordProgress(std::shared_ptr<QList<Progress>> published, Progress progress)
{
    published->append(std::move(progress));
    co_return;
}

inline ScenarioGenerationProgressHandler recorderOf(std::shared_ptr<QList<Progress>> published)
{
    // The lambda is no coroutine itself. It passes the list to one as a parameter, so the list
    // stays alive even if the handler is destroyed first.
    return [published](Progress progress) { return recordProgress(published, std::move(progress)); };
}

// Null means a success as well as an error of another type. The pointer leads into outcome, so
// outcome must outlive it.
template<class T> const T *errorOf(const ScenarioGenerationRunResult &outcome)
{
    return outcome ? nullptr : std::get_if<T>(&outcome.error());
}

} // namespace tavlin::runtest
