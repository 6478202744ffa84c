/*
 * Drives the generation run through its recovery paths: lost connections, polling of a generation
 * still in progress, cancellation and the horizon that ends polling. Each test scripts the
 * openings the service will hand out, adjusts the policy, runs the consumer to its end and then
 * compares the result with the recorded waits, published progress and discarded handles. Transport
 * losses and polls have separate counters and backoff lists, and much of what is checked is which
 * of the two a break is charged to. A run that can still be picked up returns an interruption and
 * keeps its handle, while one that is cancelled or past its horizon discards it. Waiting happens
 * in virtual time except in the test of the live policy.
 */
#include "ScenarioGenerationRunFixture.h"
#include "content/ScenarioGenerationFailureDiagnostic.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <functional>
#include <numeric>

namespace scenario_generation_recovery_test {

using namespace tavlin;
using namespace tavlin::runtest;

namespace {

using Service = ScriptedGenerationService;

// The unit is nanoseconds, as in the policy fields, so 250 * ms is 250,000,000.
constexpr std::uint64_t ms = 1'000'000;
constexpr std::uint64_t s = 1'000 * ms;

// One run against the scripted service in virtual time.
struct RunFixture
{
    // The service, clock and progress list are shared pointers because the consumer's callbacks
    // use the same objects that the test inspects after the run.
    std::shared_ptr<Service> service = std::make_shared<Service>();
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    std::shared_ptr<QList<Progress>> published = std::make_shared<QList<Progress>>();
    std::stop_source source;
    // Tests start from the live values and override single fields. This must happen before a run
    // starts, because consumer() reads the policy at that moment.
    ScenarioGenerationRecoveryPolicy policy = ScenarioGenerationRecoveryPolicy::live();

    // The clock keeps a raw pointer to this fixture's stop source so that a chosen wait can cancel
    // the run. A copied fixture would share a clock that still points at the first one's source.
    RunFixture() { time->source = &source; }

    ScenarioGenerationEventConsumer consumer() const { return {inVirtualTime(policy, time)}; }

    ScenarioGenerationRunResult generate()
    {
        // The consumer is a temporary that lives until the end of this full expression. Waiting
        // inside the same statement keeps it alive while the task runs; storing the task and
        // waiting later would not.
        return QCoro::waitFor(
            consumer().generate(requestR(), service, recorderOf(published), source.get_token()));
    }
    ScenarioGenerationRunResult recover(ScenarioGenerationInterruption interruption)
    {
        return QCoro::waitFor(
            consumer().recover(std::move(interruption), service, recorderOf(published), source.get_token()));
    }
    ScenarioGenerationRunResult continueGeneration(ScenarioGenerationInterruption interruption)
    {
        return QCoro::waitFor(consumer().continueGeneration(std::move(interruption), service,
                                                            recorderOf(published), source.get_token()));
    }
};

// Builds the state a run leaves behind when it breaks off. The two counters are neighbours of the
// same type, so their order matters: automatic reconnections first, in-progress polls second.
ScenarioGenerationInterruption interruptionOf(Cause cause, qint64 automaticAttempts = 0,
                                              qint64 inProgressAttempts = 0,
                                              Progress progress = Progress::initial())
{
    return {requestR(), handleH, std::move(progress), automaticAttempts, inProgressAttempts, cause};
}

// Wraps an error as a whole run result, so that a test can compare the outcome in one step,
// payload included.
ScenarioGenerationRunResult failing(ScenarioGenerationRunError error)
{
    return std::unexpected(std::move(error));
}

// Used as a refused opening: the service reports a connection failure instead of handing out a
// stream.
const ScenarioGenerationServiceError connectionLost{ScenarioGenerationFailure::of(FailureKind::connection)};

struct DelayCase
{
    const char *name;
    // Edits the live policy for this case; an empty function leaves it unchanged.
    std::function<void(ScenarioGenerationRecoveryPolicy &)> policy;
    Cause cause;
    qint64 attempts;                                // the counter of the cause
    std::optional<std::int64_t> horizonStartOffset; // relative to the clock's reading
    // No value means that no further attempt is made, which differs from 0, an attempt without
    // waiting.
    std::optional<std::uint64_t> expected;
};

} // namespace

class ScenarioGenerationRecoveryTest : public QObject
{
    Q_OBJECT

private slots:
    void livePolicyValues()
    {
        const ScenarioGenerationRecoveryPolicy live = ScenarioGenerationRecoveryPolicy::live();
        QCOMPARE(live.backoffNanoseconds, QList<std::uint64_t>({250 * ms, 750 * ms}));
        QCOMPARE(live.inProgressBackoffNanoseconds,
                 QList<std::uint64_t>({500 * ms, 1 * s, 2 * s, 4 * s, 8 * s}));
        QVERIFY(live.inProgressHorizonNanoseconds == 900 * s);
        QVERIFY(live.repeatsInProgressBackoff);

        const std::uint64_t before = live.monotonicNow();
        // This sleeps in real time. The default-constructed token can never be stopped, so the
        // sleep has to run its full length.
        QVERIFY(QCoro::waitFor(live.sleeper(20 * ms, {})).has_value());
        QVERIFY(live.monotonicNow() - before >= 20 * ms);

        std::stop_source stopped;
        stopped.request_stop();
        // The token is stopped beforehand, so the sleeper has to report cancellation; a sleeper
        // that ignored it would hold the test for a minute.
        QCOMPARE(QCoro::waitFor(live.sleeper(60 * s, stopped.get_token())),
                 Cancellable<void>(std::unexpected(cancelled)));
    }

    void liveReconnectsTwiceThenHandsTheInterruptionBack()
    {
        RunFixture f;
        // The first opening serves the fresh run and the other two serve the reconnections. The
        // live policy has two transport waits, so the third loss finds none left.
        f.service->openings = {Service::lostConnection({phase(Stage::selecting)}),
                               Service::lostConnection({beat(0)}), Service::lostConnection({beat(1)})};
        const ScenarioGenerationRunResult outcome = f.generate();

        QCOMPARE(f.time->waits, QList<std::uint64_t>({250 * ms, 750 * ms}));
        const auto *interruption = errorOf<ScenarioGenerationInterruption>(outcome);
        QVERIFY(interruption);
        QCOMPARE(interruption->cause, Cause::openedBodyTransportLoss);
        QCOMPARE(interruption->automaticRecoveryAttempts, 2);
        QCOMPARE(interruption->inProgressRecoveryAttempts, 0);
        QVERIFY(!interruption->progress.isRetrying);
        // The interruption carries the progress without the retrying mark or its activity entry,
        // so a later retry starts from the plain state.
        QCOMPARE(interruption->progress.activity, QList({startedEntry()}));
        QCOMPARE(interruption->progress.snapshotRevision, 2);
        // The third break still shows the retrying mark before the run gives up.
        QVERIFY(f.published->constLast().isRetrying);
        QCOMPARE(f.published->constLast().activity, QList({startedEntry(), retryingEntry()}));
        QCOMPARE(f.service->resumed.size(), 2);
        // The handle must survive, because the caller may continue this generation from the
        // interruption.
        QVERIFY(f.service->discarded().isEmpty());
    }

    void livePollsAGenerationReportedRunningUntilTheHorizon()
    {
        RunFixture f;
        f.service->openings = {Service::stillRunning()};
        // Answers the polls once the scripted openings are used up, so the run can end only
        // through its horizon.
        f.service->repeated = Service::stillRunning();
        const ScenarioGenerationRunResult outcome = f.generate();

        const QList<std::uint64_t> &waits = f.time->waits;
        QCOMPARE(waits.mid(0, 7), QList<std::uint64_t>({500 * ms, 1 * s, 2 * s, 4 * s, 8 * s, 8 * s, 8 * s}));
        // The waits add up to the horizon exactly. The first four take 7.5 s and 111 waits of 8 s
        // bring the sum to 895.5 s, so the last one is cut from 8 s to 4.5 s.
        QCOMPARE(std::accumulate(waits.begin(), waits.end(), std::uint64_t(0)), 900 * s);
        QCOMPARE(waits.constLast(), 4500 * ms);
        const auto *error = errorOf<ScenarioGenerationEventError>(outcome);
        QVERIFY(error);
        QCOMPARE(error->category, Category::generationHorizonExpired);
        QVERIFY(error->eventKind == EventKind::stream);
        QVERIFY(error->horizonElapsedNanoseconds >= 900 * s);
        // The reported poll count has to agree with the number of times the service was actually
        // asked to resume.
        QVERIFY(error->horizonPollCount == f.service->resumed.size());
        QCOMPARE(f.service->discarded(), QList({handleH}));
    }

    void aZeroHorizonExpiresBeforeAnyWaitOrMark()
    {
        RunFixture f;
        f.policy.inProgressHorizonNanoseconds = 0;
        const ScenarioGenerationRunResult outcome =
            f.recover(interruptionOf(Cause::generationInProgress, 1, 3));

        // The horizon is tested before anything else happens. The error reports no elapsed time,
        // but its poll count of 3 comes from the interruption, so polls made before this recovery
        // are still counted.
        QCOMPARE(outcome,
                 failing(ScenarioGenerationEventError{Category::generationHorizonExpired, EventKind::stream,
                                                      std::uint64_t(0), qint64(3)}));
        QVERIFY(f.time->waits.isEmpty());
        QVERIFY(f.published->isEmpty());
        QCOMPARE(f.service->discarded(), QList({handleH}));
    }

    void withoutAHorizonPollingGoesOnUntilCancelledDuringAWait()
    {
        RunFixture f;
        // An empty horizon means no limit, in contrast to 0, which expires at once.
        f.policy.inProgressHorizonNanoseconds.reset();
        f.service->openings = {Service::stillRunning()};
        f.service->repeated = Service::stillRunning();
        // The eighth wait is recorded and then cancelled, so eight waits go with only seven
        // reopenings.
        f.time->stopAtWait = 8;
        const ScenarioGenerationRunResult outcome = f.generate();

        QCOMPARE(outcome, failing(cancelled));
        QCOMPARE(f.time->waits,
                 QList<std::uint64_t>({500 * ms, 1 * s, 2 * s, 4 * s, 8 * s, 8 * s, 8 * s, 8 * s}));
        QCOMPARE(f.service->resumed.size(), 7);
        // Cancellation gives the generation up for good, so its handle is discarded.
        QCOMPARE(f.service->discarded(), QList({handleH}));
    }

    void withoutRepeatsTheLastPollGivesUpAndALostReopeningKeepsItsCause()
    {
        RunFixture f;
        f.policy.inProgressBackoffNanoseconds = {1 * s, 2 * s};
        f.policy.repeatsInProgressBackoff = false;
        f.policy.inProgressHorizonNanoseconds.reset();
        // The run opens, waits 1 s, is refused, waits 2 s and finds the generation still running.
        // With both waits used and no repeats, it hands back an interruption.
        f.service->openings = {Service::stillRunning(), Service::refusal(connectionLost),
                               Service::stillRunning()};
        const ScenarioGenerationRunResult outcome = f.generate();

        QCOMPARE(f.time->waits, QList<std::uint64_t>({1 * s, 2 * s}));
        const auto *interruption = errorOf<ScenarioGenerationInterruption>(outcome);
        QVERIFY(interruption);
        // With a bounded list of polls, the refused reopening is charged to the polls: the cause
        // stays in progress, the poll counter reaches 2 and the reconnection counter stays at 0.
        QCOMPARE(interruption->cause, Cause::generationInProgress);
        QCOMPARE(interruption->inProgressRecoveryAttempts, 2);
        QCOMPARE(interruption->automaticRecoveryAttempts, 0);
        QVERIFY(!interruption->progress.isRetrying);
        QVERIFY(f.service->discarded().isEmpty());
    }

    void delayChoice()
    {
        // The reading is large enough that the most negative offset below, -901 s, still gives a
        // start of 99 s and not a negative time.
        const std::uint64_t now = 1000 * s;
        // Transport waits are taken from their list as they are, even at zero or near the horizon.
        // In-progress waits are raised to at least 250 ms and then cut to the time left: with 897
        // s of 900 s gone, 8 s becomes 3 s, and with 901 s gone the result is 0. A counter past
        // its list gives no delay unless polls repeat, when the last entry is used again, and a
        // negative counter or an empty list gives none either.
        const QList<DelayCase> cases = {
            {"transport wait unaltered at zero",
             [](auto &p) {
                 p.backoffNanoseconds = {0, 100 * ms};
             },
             Cause::openedBodyTransportLoss,
             0,
             {},
             0},
            {"transport wait below the in-progress floor",
             [](auto &p) {
                 p.backoffNanoseconds = {0, 100 * ms};
             },
             Cause::openedBodyTransportLoss,
             1,
             {},
             100 * ms},
            {"transport budget used", {}, Cause::openedBodyTransportLoss, 2, {}, std::nullopt},
            {"transport negative counter", {}, Cause::openedBodyTransportLoss, -1, {}, std::nullopt},
            {"empty transport list",
             [](auto &p) { p.backoffNanoseconds.clear(); },
             Cause::openedBodyTransportLoss,
             0,
             {},
             std::nullopt},
            {"transport wait not cut by the horizon", [](auto &p) { p.backoffNanoseconds = {8 * s}; },
             Cause::openedBodyTransportLoss, 0, -899 * std::int64_t(s), 8 * s},
            {"in-progress floor",
             [](auto &p) { p.inProgressBackoffNanoseconds = {100 * ms}; },
             Cause::generationInProgress,
             0,
             {},
             250 * ms},
            {"in-progress zero waits the floor",
             [](auto &p) { p.inProgressBackoffNanoseconds = {0}; },
             Cause::generationInProgress,
             0,
             {},
             250 * ms},
            {"in-progress repeats the last", {}, Cause::generationInProgress, 40, {}, 8 * s},
            {"in-progress without repeats",
             [](auto &p) { p.repeatsInProgressBackoff = false; },
             Cause::generationInProgress,
             5,
             {},
             std::nullopt},
            {"empty in-progress list",
             [](auto &p) { p.inProgressBackoffNanoseconds.clear(); },
             Cause::generationInProgress,
             0,
             {},
             std::nullopt},
            {"in-progress negative counter", {}, Cause::generationInProgress, -1, {}, std::nullopt},
            {"horizon cuts the wait", {}, Cause::generationInProgress, 4, -897 * std::int64_t(s), 3 * s},
            {"horizon passed", {}, Cause::generationInProgress, 4, -901 * std::int64_t(s), 0},
            {"clock before the horizon start",
             {},
             Cause::generationInProgress,
             4,
             5 * std::int64_t(s),
             8 * s},
        };
        for (const DelayCase &c : cases) {
            ScenarioGenerationRecoveryPolicy policy = ScenarioGenerationRecoveryPolicy::live();
            if (c.policy)
                c.policy(policy);
            policy.monotonicNow = [now] { return now; };
            const ScenarioGenerationEventConsumer consumer{policy};
            const bool transport = c.cause == Cause::openedBodyTransportLoss;
            // The counter goes to the field that belongs to the cause and the other stays at zero,
            // so a mix-up of the two would pick another delay.
            const ScenarioGenerationInterruption interruption =
                interruptionOf(c.cause, transport ? c.attempts : 0, transport ? 0 : c.attempts);
            std::optional<std::uint64_t> start;
            // Offsets can be negative, so the sum is formed in signed arithmetic and converted
            // back afterwards.
            if (c.horizonStartOffset)
                start = std::uint64_t(std::int64_t(now) + *c.horizonStartOffset);
            // The case name is printed on failure, since a loop has no row tags to tell the cases
            // apart.
            QVERIFY2(consumer.nextRecoveryDelay(interruption, start) == c.expected, c.name);
        }
    }

    void aClockReadingBeforeTheHorizonStartCountsAsNoTime()
    {
        RunFixture f;
        f.policy.inProgressHorizonNanoseconds = 1 * s;
        f.policy.inProgressBackoffNanoseconds = {500 * ms};
        f.policy.repeatsInProgressBackoff = false;
        f.service->openings = {Service::stillRunning()};
        ScenarioGenerationEventConsumer consumer = f.consumer();
        auto readings = std::make_shared<int>(0);
        // The first reading is 10 s and later ones are 1 s, as if the clock had gone back. The
        // clock is replaced on the finished consumer, so the sleeper that records the waits stays
        // in place.
        consumer.recoveryPolicy.monotonicNow = [readings] { return (*readings)++ == 0 ? 10 * s : 1 * s; };
        const ScenarioGenerationRunResult outcome =
            QCoro::waitFor(consumer.recover(interruptionOf(Cause::generationInProgress), f.service,
                                            recorderOf(f.published), std::stop_token{}));

        const auto *interruption = errorOf<ScenarioGenerationInterruption>(outcome);
        QVERIFY(interruption);
        QCOMPARE(interruption->inProgressRecoveryAttempts, 1);
        // An unsigned 1 s minus 10 s would wrap to a huge elapsed time and end the run at once.
        // Counted as no time, the full 500 ms is waited, and the run then stops because its single
        // poll is used.
        QCOMPARE(f.time->waits, QList<std::uint64_t>({500 * ms}));
        QVERIFY(f.service->discarded().isEmpty());
    }

    void theRetryingMarkIsPublishedOncePerStretch()
    {
        for (const bool alreadyRetrying : {false, true}) {
            RunFixture f;
            f.policy.backoffNanoseconds = {1 * s};
            f.service->openings = {Service::stream({done()})};
            Progress progress = Progress::initial();
            progress.markRetrying();
            // In both passes the retrying entry is already in the activity list; only the flag
            // differs. The test can therefore show that the flag decides whether a mark is
            // published.
            progress.isRetrying = alreadyRetrying;
            const ScenarioGenerationRunResult outcome =
                f.recover(interruptionOf(Cause::openedBodyTransportLoss, 0, 0, progress));

            QCOMPARE(outcome, ScenarioGenerationRunResult(resultS()));
            QList<Progress> expected;
            progress.isRetrying = true;
            // Without the flag two snapshots appear, marked and then cleared; with it only the
            // cleared one does. The activity is the same in both, so no second retrying entry is
            // added.
            if (!alreadyRetrying)
                expected.append(progress);
            progress.isRetrying = false;
            expected.append(progress);
            QCOMPARE(*f.published, expected);
        }
    }

    void theMarkKeepsTheLastTwelveEntries()
    {
        RunFixture f;
        // With no transport waits the run gives up at once, leaving the mark as the single
        // published snapshot.
        f.policy.backoffNanoseconds.clear();
        Progress progress = Progress::initial();
        // The initial progress holds one entry already, so eleven more fill the list to its limit
        // of twelve.
        for (int i = 1; i <= 11; ++i)
            progress.appendActivity(thinkingEntry(QString::number(i)));
        QCOMPARE(progress.activity.size(), 12);
        const ScenarioGenerationRunResult outcome =
            f.recover(interruptionOf(Cause::openedBodyTransportLoss, 0, 0, progress));

        // The returned progress is the unmarked one and still has its first entry, so marking must
        // not alter the state that is handed back.
        QCOMPARE(outcome, failing(interruptionOf(Cause::openedBodyTransportLoss, 0, 0, progress)));
        QCOMPARE(f.published->size(), 1);
        const QList<ScenarioGenerationActivityEvent> &marked = f.published->at(0).activity;
        QCOMPARE(marked.size(), 12);
        // Adding the retrying entry pushed out the oldest one, which makes thinking entry 1 the
        // new first.
        QCOMPARE(marked.constFirst(), thinkingEntry(QStringLiteral("1")));
        QCOMPARE(marked.constLast(), retryingEntry());
    }

    void aReopenedStreamOfAnotherGenerationFails()
    {
        RunFixture f;
        Service::Opening other = Service::stream({done()});
        // The reopened stream announces a fresh random handle. Its events belong to another
        // generation, so the run must fail even though the stream would end normally.
        other.continuation = ScenarioGenerationContinuationHandle{QUuid::createUuid()};
        f.service->openings = {Service::lostConnection(), other};
        QCOMPARE(f.generate(),
                 failing(ScenarioGenerationEventError{Category::identityMismatch, EventKind::continuation,
                                                      std::nullopt, std::nullopt}));
    }

    void aLostReopeningOfAPollCountsAgainstTheReconnections()
    {
        RunFixture f;
        f.service->openings = {Service::stillRunning(), Service::refusal(connectionLost),
                               Service::stream({done()})};
        QCOMPARE(f.generate(), ScenarioGenerationRunResult(resultS()));
        // The poll waits 500 ms and its reopening is refused. Because live polls repeat without
        // end, the loss is charged to the reconnections, whose first wait is 250 ms.
        QCOMPARE(f.time->waits, QList<std::uint64_t>({500 * ms, 250 * ms}));

        RunFixture spent;
        spent.service->openings = {Service::refusal(connectionLost)};
        // Both reconnections are spent beforehand. The poll still takes its 500 ms wait, but the
        // refusal after it finds no transport budget, so the run hands back the interruption with
        // the cause changed to transport loss.
        const ScenarioGenerationRunResult outcome =
            spent.recover(interruptionOf(Cause::generationInProgress, 2, 0));
        QCOMPARE(spent.time->waits, QList<std::uint64_t>({500 * ms}));
        const auto *interruption = errorOf<ScenarioGenerationInterruption>(outcome);
        QVERIFY(interruption);
        QCOMPARE(interruption->cause, Cause::openedBodyTransportLoss);
        QCOMPARE(interruption->automaticRecoveryAttempts, 2);
        QCOMPARE(interruption->inProgressRecoveryAttempts, 1);
        QVERIFY(!interruption->progress.isRetrying);
    }

    void failedReopenings_data()
    {
        QTest::addColumn<bool>("repeats");
        QTest::newRow("repeating polls") << true;
        QTest::newRow("bounded polls") << false;
    }

    void failedReopenings()
    {
        QFETCH(bool, repeats);
        const ScenarioGenerationEventError eventError{Category::malformedEvent, EventKind::stream, {}, {}};
        const ScenarioGenerationFailure unavailable = ScenarioGenerationFailure::of(FailureKind::unavailable);
        const ScenarioGenerationInterruption polled = interruptionOf(Cause::generationInProgress, 1, 2);
        // The expected interruption keeps both counters. Only its cause depends on the policy:
        // transport loss if polls repeat, otherwise still in progress.
        ScenarioGenerationInterruption waitedOutAgain = polled;
        if (repeats)
            waitedOutAgain.cause = Cause::openedBodyTransportLoss;
        // Cancellation, event errors and an unavailable service pass through unchanged and end the
        // run. A lost connection and an unreadable token store become an interruption, so the
        // generation can be resumed later.
        const QList<std::pair<ScenarioGenerationServiceError, ScenarioGenerationRunError>> cases = {
            {cancelled, cancelled},
            {eventError, eventError},
            {unavailable, unavailable},
            {connectionLost, waitedOutAgain},
            {TokenStoreError::invalidData, waitedOutAgain},
        };
        for (const auto &[refusal, expected] : cases) {
            RunFixture f;
            f.policy.repeatsInProgressBackoff = repeats;
            f.service->openings = {Service::refusal(refusal)};
            // This calls the reopening step on its own, without the recovery loop, so no wait or
            // later attempt can hide its direct result.
            auto reopened = QCoro::waitFor(f.consumer().resumeStream(polled, f.service, std::stop_token{}));
            QVERIFY(!reopened);
            QCOMPARE(reopened.error(), expected);
        }
    }

    void aRetryStartsAFreshBudgetOnceItsStreamIsRead()
    {
        RunFixture f;
        f.service->openings = {Service::lostConnection({beat(0)}), Service::stream({done()})};
        Progress progress = Progress::initial();
        progress.markRetrying();
        // The interruption arrives with both reconnections spent, yet the break after the first
        // beat is followed by a 250 ms wait, the first in the list. Reading from the reopened
        // stream has reset the counter.
        const ScenarioGenerationRunResult outcome =
            f.continueGeneration(interruptionOf(Cause::openedBodyTransportLoss, 2, 0, progress));

        QCOMPARE(outcome, ScenarioGenerationRunResult(resultS()));
        QCOMPARE(f.time->waits, QList<std::uint64_t>({250 * ms}));
        // The saved progress still carried the mark, so the first snapshot of the retry has to
        // clear it.
        QVERIFY(!f.published->constFirst().isRetrying);

        RunFixture refused;
        refused.service->openings = {Service::refusal(connectionLost)};
        const ScenarioGenerationInterruption spent = interruptionOf(Cause::openedBodyTransportLoss, 2, 0);
        // A retry whose opening is refused gets no fresh budget and returns the same interruption
        // without waiting.
        QCOMPARE(refused.continueGeneration(spent), failing(spent));
        QVERIFY(refused.time->waits.isEmpty());
    }

    void cancellingARetryForgetsTheGeneration()
    {
        RunFixture f;
        f.service->openings = {Service::lostConnection()};
        // The retry opens without a wait, loses its stream and is cancelled in the first backoff.
        f.time->stopAtWait = 1;
        QCOMPARE(f.continueGeneration(interruptionOf(Cause::openedBodyTransportLoss)), failing(cancelled));
        QCOMPARE(f.service->discarded(), QList({handleH}));
    }

    void theStartOfAFreshRun()
    {
        RunFixture stoppedFirst;
        stoppedFirst.source.request_stop();
        QCOMPARE(stoppedFirst.generate(), failing(cancelled));
        // A run stopped beforehand must not reach the service at all, or a generation would be
        // started that nobody follows.
        QCOMPARE(stoppedFirst.service->started.size(), 0);

        RunFixture refused;
        refused.service->openings = {Service::refusal(TokenStoreError::unexpectedStatus(-25300))};
        // The token store error of a fresh start comes out unchanged. When a reopening fails in
        // this way, the result is an interruption instead, as tested above.
        QCOMPARE(refused.generate(), failing(TokenStoreError::unexpectedStatus(-25300)));

        RunFixture stoppedWhileOpening;
        stoppedWhileOpening.service->openings = {Service::stream({done()})};
        stoppedWhileOpening.service->stopOnOpen = &stoppedWhileOpening.source;
        QCOMPARE(stoppedWhileOpening.generate(), failing(cancelled));
        // The stop arrives while the stream is being opened. The generation already has a handle
        // by then, so the run reports cancellation and discards it, although the stream could have
        // finished.
        QCOMPARE(stoppedWhileOpening.service->discarded(), QList({handleH}));
    }

    void failureDiagnostics()
    {
        Progress progress = Progress::initial();
        progress.stage = Stage::writing;
        // Only the number of beats reaches the diagnostic, so the remaining fields of each beat
        // can stay empty.
        progress.beats = {{0, {}, {}, {}, {}}, {1, {}, {}, {}, {}}};

        ScenarioGenerationFailureDiagnostic interrupted;
        interrupted.category = Category::generationInProgress;
        interrupted.eventKind = EventKind::stream;
        interrupted.hadRecordedStage = true;
        interrupted.receivedBeatCount = 2;
        interrupted.lastAcceptedStage = Stage::writing;
        interrupted.automaticRecoveryAttempts = 1;
        interrupted.inProgressRecoveryAttempts = 4;
        QCOMPARE(ScenarioGenerationFailureDiagnostic::fromInterruption(
                     interruptionOf(Cause::generationInProgress, 1, 4, progress)),
                 interrupted);
        // The cause selects the category: transport loss is reported as a transport interruption,
        // and the other diagnostic fields remain as they were.
        interrupted.category = Category::transportInterruption;
        QCOMPARE(ScenarioGenerationFailureDiagnostic::fromInterruption(
                     interruptionOf(Cause::openedBodyTransportLoss, 1, 4, progress)),
                 interrupted);

        const ScenarioGenerationEventError expired{Category::generationHorizonExpired, EventKind::stream,
                                                   900 * s, 7};
        ScenarioGenerationFailureDiagnostic fromError;
        fromError.category = Category::generationHorizonExpired;
        fromError.eventKind = EventKind::stream;
        fromError.horizonElapsedNanoseconds = 900 * s;
        fromError.horizonPollCount = 7;
        // Without progress, the stage and beat fields keep their defaults and only the event
        // error's own fields are filled in.
        QCOMPARE(ScenarioGenerationFailureDiagnostic::fromError(expired, nullptr), fromError);
        fromError.hadRecordedStage = true;
        fromError.receivedBeatCount = 2;
        fromError.lastAcceptedStage = Stage::writing;
        // Passing the progress adds stage and beat count to the same error. The recovery counters
        // stay at their defaults, because only an interruption carries them.
        QCOMPARE(ScenarioGenerationFailureDiagnostic::fromError(expired, &progress), fromError);
    }
};

TAVLIN_TEST(ScenarioGenerationRecoveryTest)

} // namespace scenario_generation_recovery_test

#include "ScenarioGenerationRecoveryTest.moc"
