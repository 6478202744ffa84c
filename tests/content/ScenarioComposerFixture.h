/*
 * Supplies the composer tests with fixed ids, ready-made contexts, summaries and stream events,
 * and a composer wired to a fake generation service. A test queues streams with script() or
 * refuse(), starts an operation on the composer and runs the event loop through settle() or one of
 * the wait methods. The composer's handlers write into the fixture's lists and counter, and its
 * reconnection policy records waits without sleeping, so tests of lost connections take no real
 * time.
 */
#pragma once

#include "content/ScenarioComposer.h"
#include "content/ScenarioDirectionPreset.h"
#include "support/FakeScenarioGenerationService.h"

#include <QList>
#include <QTest>
#include <QUuid>

#include <memory>

namespace tavlin::composertest {

// The ids are fixed and distinct, so that a mixed-up project, file or story shows in a comparison.
inline const QUuid projectA{QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}")};
inline const QUuid projectB{QStringLiteral("{bbbbbbbb-0000-4000-8000-000000000002}")};
inline const QUuid fileF{QStringLiteral("{ffffffff-0000-4000-8000-000000000003}")};
inline const QUuid fileG{QStringLiteral("{99999999-0000-4000-8000-000000000004}")};
inline const QUuid storyS{QStringLiteral("{55555555-0000-4000-8000-000000000005}")};

// Only the revision varies, so pins made twice from the same number are equal and a test can build
// its expected value afresh.
inline ScenarioGenerationPins pinsOf(qint64 revision)
{
    return {QUuid(QStringLiteral("{11111111-0000-4000-8000-000000000001}")),
            QUuid(QStringLiteral("{22222222-0000-4000-8000-000000000002}")), revision,
            QUuid(QStringLiteral("{33333333-0000-4000-8000-000000000003}"))};
}

// The defaults make a context that is ready for a generation: it has segments and pins. Passing
// std::nullopt as pins takes that readiness away. The material's length is left unset.
inline ScenarioTranscriptContext
contextOf(QUuid project = projectA, QUuid file = fileF,
          std::optional<ScenarioGenerationPins> pins = pinsOf(1),
          QStringList speakers = {QStringLiteral("Anna"), QStringLiteral("Boris"), QStringLiteral("Vera")})
{
    ScenarioTranscriptContext context;
    context.projectID = project;
    context.fileID = file;
    context.speakers = std::move(speakers);
    context.hasTranscriptSegments = true;
    context.generationPins = pins;
    return context;
}

// A summary whose themes and motifs are plain texts and whose moments carry only a text, so
// each moment's pin value is its text.
inline AudioMaterialSummary summaryOf(QUuid file, const QStringList &themes, const QStringList &motifs = {},
                                      const QStringList &moments = {})
{
    AudioMaterialSummary summary;
    // A new id makes the summary a new one even when its texts repeat those of an earlier summary.
    summary.id = QUuid::createUuid();
    summary.fileID = file;
    for (const QString &theme : themes)
        summary.themes.append(JSONValue(theme));
    for (const QString &motif : motifs)
        summary.motifs.append(JSONValue(motif));
    for (const QString &moment : moments)
        summary.standoutMoments.append(
            JSONValue(JSONValue::Object{{QStringLiteral("text"), JSONValue(moment)}}));
    return summary;
}

inline ScenarioStandoutMoment momentOf(const QString &pin)
{
    // The text fills both last values, so the moment matches the pin value of one made by
    // summaryOf() from the same text.
    return {std::nullopt, std::nullopt, pin, pin};
}

inline ScenarioGenerationEvent phaseEvent(ScenarioGenerationProgressStage stage)
{
    return {ScenarioGenerationEvent::Phase{stage}};
}

inline ScenarioGenerationEvent doneEvent(const QUuid &story = storyS)
{
    // The story id travels as text without braces, and the composer's result carries it as a QUuid
    // again.
    return {ScenarioGenerationEvent::Done{story.toString(QUuid::WithoutBraces), 0}};
}

inline ScenarioGenerationEvent errorEvent(ScenarioGenerationFailure failure)
{
    return {ScenarioGenerationEvent::Error{std::move(failure)}};
}

// The parameters are taken by value because a coroutine may outlive its caller, and references to
// the caller's variables would then dangle.
inline QCoro::Task<Cancellable<void>> recordedSleep(std::shared_ptr<QList<std::uint64_t>> waits,
                                                    std::uint64_t nanoseconds, std::stop_token stop)
{
    // The wait is recorded before the stop check, so a cancelled one appears in the list too.
    waits->append(nanoseconds);
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    co_return Cancellable<void>{};
}

// Reconnects a lost stream once per entry of `backoff`; never waits on an already running
// generation. The sleeper only records its waits.
inline ScenarioGenerationRecoveryPolicy recordingPolicy(std::shared_ptr<QList<std::uint64_t>> waits,
                                                        QList<std::uint64_t> backoff = {})
{
    ScenarioGenerationRecoveryPolicy policy;
    policy.backoffNanoseconds = std::move(backoff);
    // This lambda is no coroutine itself; it hands copies to recordedSleep(), whose frame then
    // owns them.
    policy.sleeper = [waits](std::uint64_t nanoseconds, std::stop_token stop) {
        return recordedSleep(waits, nanoseconds, std::move(stop));
    };
    // The clock stands still, so time measured with it is zero and no limit based on it runs out.
    policy.monotonicNow = [] { return std::uint64_t(0); };
    return policy;
}

// A composer with a scripted service (or none) that records its callbacks.
struct ComposerFixture
{
    // Null when the fixture is built without a service; script() and refuse() must not be called
    // then.
    std::shared_ptr<FakeScenarioGenerationService> service;
    std::shared_ptr<QList<std::uint64_t>> waits = std::make_shared<QList<std::uint64_t>>();
    // Held by pointer so that a test can destroy the composer while the fixture and its service
    // live on.
    std::unique_ptr<ScenarioComposer> composer;
    QList<ScenarioGenerationResult> completions;
    QList<ScenarioGenerationFailure> failures;
    int starts = 0;

    explicit ComposerFixture(bool withService = true, QList<std::uint64_t> backoff = {})
    {
        if (withService)
            service = std::make_shared<FakeScenarioGenerationService>();
        composer = std::make_unique<ScenarioComposer>(
            service, ScenarioGenerationEventConsumer{recordingPolicy(waits, std::move(backoff))},
            ScenarioDraft{});
        // The handlers capture the fixture's address, so the fixture must not be moved once it is
        // built.
        composer->completionHandler = [this](ScenarioGenerationResult result) { completions.append(result); };
        composer->generationStartHandler = [this] { ++starts; };
        composer->generationFailureHandler = [this](ScenarioGenerationFailure failure) {
            failures.append(std::move(failure));
        };
    }

    ScenarioComposer &operator*() const { return *composer; }
    ScenarioComposer *operator->() const { return composer.get(); }

    // Prepares the next stream the service opens; its gate, when one is asked for, holds the
    // stream before the event at gatePosition.
    OneShot<bool> script(QList<ScenarioGenerationEvent> events,
                         std::optional<ScenarioGenerationStreamFailure> ending = std::nullopt,
                         std::optional<qsizetype> gatePosition = std::nullopt)
    {
        FakeScenarioGenerationService::Opening opening;
        opening.events = std::move(events);
        opening.ending = std::move(ending);
        opening.gatePosition = gatePosition;
        service->openings.append(opening);
        // The gate returned acts on the stream already queued. With gatePosition 1 the first event
        // passes and the second waits until the test sets the gate.
        return opening.gate;
    }

    // Makes the next start or reopening fail.
    void refuse(ScenarioGenerationServiceError error)
    {
        FakeScenarioGenerationService::Opening opening;
        opening.error = std::move(error);
        service->openings.append(opening);
    }

    // Runs the event loop until the running operation has ended.
    [[nodiscard]] bool settle() const
    {
        // Gives up after five seconds and returns false, so the result has to be checked.
        return QTest::qWaitFor([this] { return !composer->hasRunningOperation(); }, 5000);
    }
    [[nodiscard]] bool waitForKind(ScenarioComposerState::Kind kind) const
    {
        // Looks at the state alone; a test that also needs the operation to have ended calls
        // settle() afterwards.
        return QTest::qWaitFor([this, kind] { return composer->state().kind == kind; }, 5000);
    }
    [[nodiscard]] bool waitForStage(ScenarioGenerationProgressStage stage) const
    {
        return QTest::qWaitFor(
            [this, stage] {
                // There may be no progress yet, so its presence is tested before its stage is
                // read.
                const auto &progress = composer->lastGenerationProgress();
                return progress && progress->stage == stage;
            },
            5000);
    }
};

} // namespace tavlin::composertest
