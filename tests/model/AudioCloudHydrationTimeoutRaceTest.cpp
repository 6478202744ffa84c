/*
 * Runs an operation against a timer and a caller's stop token, and checks which of them settles
 * the race and what becomes of the loser. Small timer bodies that finish, fail or sleep for an
 * hour are passed to withTimelineOperationTimeout with an operation, and await drives the returned
 * task to its one outcome: a value, exceeded or cancelled. Flags held by shared pointer let a
 * losing coroutine report back after that outcome has been compared. The last two tests put the
 * same questions to withAudioCloudHydrationTimeout, whose value is itself a success or an API
 * failure.
 */
#include "model/AudioCloudHydrationTimeoutRace.h"

#include "core/OneShot.h"
#include "core/Sleep.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

namespace audio_cloud_hydration_timeout_race_test {

using namespace tavlin;
using namespace std::chrono_literals;

namespace {

using Outcome = std::expected<int, TimelineOperationTimeoutError>;

// Completes without suspending, which the race reads as the limit being reached, so it reports
// exceeded unless a value was there first.
TimeoutBody endsAtOnce()
{
    return [](std::stop_token) -> QCoro::Task<Cancellable<void>> { co_return Cancellable<void>(); };
}

// One hour outlasts every operation here that is expected to win. The stop token goes into the
// sleep, so a lost race can end it early.
TimeoutBody neverEnds()
{
    return [](std::stop_token stop) { return sleepFor(1h, std::move(stop)); };
}

// Ends with cancelled instead of a completed wait, so the race must tell a timer that broke off
// from one that ran out.
TimeoutBody failsAtOnce()
{
    return [](std::stop_token) -> QCoro::Task<Cancellable<void>> { co_return std::unexpected(cancelled); };
}

// QCoro::waitFor spins a nested event loop until the task ends. The single-shot timers set up by
// the tests fire inside that loop.
template<class T> T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

class AudioCloudHydrationTimeoutRaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theGivenTimeoutReplacesTheModels_data()
    {
        QTest::addColumn<bool>("modelEndsAtOnce");
        // Three cases in one column: empty passes no timer of its own, true passes one that ends
        // at once, false one that sleeps for an hour.
        QTest::addColumn<std::optional<bool>>("givenEndsAtOnce");
        QTest::addColumn<Outcome>("expected");

        const Outcome exceeded = std::unexpected(TimelineOperationTimeoutError::exceeded);
        QTest::newRow("model's time-out") << true << std::optional<bool>() << exceeded;
        // The model's timer sleeps here, so exceeded can only come from the given one.
        QTest::newRow("given time-out fires") << false << std::optional<bool>(true) << exceeded;
        // The model's timer would end long before the operation's 20 ms, so getting 5 shows that
        // it takes no part once another is given.
        QTest::newRow("given time-out lets the operation finish")
            << true << std::optional<bool>(false) << Outcome(5);
    }

    void theGivenTimeoutReplacesTheModels()
    {
        QFETCH(bool, modelEndsAtOnce);
        QFETCH(std::optional<bool>, givenEndsAtOnce);
        QFETCH(Outcome, expected);

        // The operation finishes a moment later and ignores its stop token.
        auto operation = [](std::stop_token) -> QCoro::Task<int> {
            co_await sleepFor(20ms, {});
            co_return 5;
        };
        std::optional<TimeoutBody> given;
        if (givenEndsAtOnce)
            given = *givenEndsAtOnce ? endsAtOnce() : neverEnds();
        const Outcome outcome = await(withTimelineOperationTimeout<int>(
            {}, modelEndsAtOnce ? endsAtOnce() : neverEnds(), std::move(given), operation));
        QCOMPARE(outcome, expected);
    }

    void aCancelledCallerEndsAtOnce()
    {
        std::stop_source caller;
        caller.request_stop();
        bool started = false;
        auto operation = [&started](std::stop_token) -> QCoro::Task<int> {
            started = true;
            co_return 1;
        };
        const Outcome outcome =
            await(withTimelineOperationTimeout<int>(caller.get_token(), neverEnds(), {}, operation));
        QCOMPARE(outcome, Outcome(std::unexpected(TimelineOperationTimeoutError::cancelled)));
        // The flag would be true if the race called the operation first and looked at the caller's
        // token only afterwards.
        QVERIFY(!started);
    }

    void cancellingMidRaceStopsTheOperationAndDropsItsResult()
    {
        std::stop_source caller;
        // Shared, not a local captured by reference, because the operation resumes after await has
        // returned, and a failing QCOMPARE leaves the test even earlier.
        auto sawStop = std::make_shared<bool>(false);
        // The operation captures a copy, so the copies must share one state: set() below has to
        // release the wait() inside the coroutine.
        OneShot<bool> release;
        auto operation = [sawStop, release](std::stop_token stop) -> QCoro::Task<int> {
            co_await release.wait();
            *sawStop = stop.stop_requested();
            co_return 9;
        };
        // Fires inside the loop that await spins, so the stop arrives with the race under way and
        // the operation parked at release.
        QTimer::singleShot(10ms, [&caller] { caller.request_stop(); });
        const Outcome outcome =
            await(withTimelineOperationTimeout<int>(caller.get_token(), neverEnds(), {}, operation));
        QCOMPARE(outcome, Outcome(std::unexpected(TimelineOperationTimeoutError::cancelled)));
        // Released only after the outcome was compared. The 9 therefore arrives too late to count,
        // and the operation reads its token when the stop must already have reached it.
        release.set(true);
        QTRY_VERIFY(*sawStop);
    }

    void theLoserIsStoppedAndItsOutcomeDropped()
    {
        // The operation wins: the sleeping time-out is stopped and its `cancelled` is dropped.
        auto timerStopped = std::make_shared<bool>(false);
        // The sleep gets the race's own token, so it returns an error once the operation has won
        // after 5 ms. The flag records that error, which the outcome itself does not show.
        TimeoutBody watchedTimer = [timerStopped](std::stop_token stop) -> QCoro::Task<Cancellable<void>> {
            const Cancellable<void> slept = co_await sleepFor(1h, stop);
            *timerStopped = !slept;
            co_return slept;
        };
        auto quick = [](std::stop_token) -> QCoro::Task<int> {
            co_await sleepFor(5ms, {});
            co_return 4;
        };
        QCOMPARE(await(withTimelineOperationTimeout<int>({}, watchedTimer, {}, quick)), Outcome(4));
        // Polled because the stopped timer may resume only after the winning value has been
        // returned.
        QTRY_VERIFY(*timerStopped);

        // The time-out wins: the operation's later value is dropped.
        auto valueDelivered = std::make_shared<bool>(false);
        auto slow = [valueDelivered](std::stop_token) -> QCoro::Task<int> {
            co_await sleepFor(20ms, {});
            *valueDelivered = true;
            co_return 8;
        };
        QCOMPARE(await(withTimelineOperationTimeout<int>({}, endsAtOnce(), {}, slow)),
                 Outcome(std::unexpected(TimelineOperationTimeoutError::exceeded)));
        // Waits until the slow operation has run to its end, so its late 8 really meets a race
        // that is already over.
        QTRY_VERIFY(*valueDelivered);
    }

    void aFailingTimerIsAnOutcomeUnlessTheValueCameFirst()
    {
        auto held = [](std::stop_token) -> QCoro::Task<int> {
            co_await sleepFor(20ms, {});
            co_return 1;
        };
        // The failure is there at once and the value takes 20 ms, so the timer's cancelled becomes
        // the outcome.
        QCOMPARE(await(withTimelineOperationTimeout<int>({}, neverEnds(), failsAtOnce(), held)),
                 Outcome(std::unexpected(TimelineOperationTimeoutError::cancelled)));
        auto immediate = [](std::stop_token) -> QCoro::Task<int> { co_return 2; };
        // Both sides finish without suspending. The value still wins, so an operation that is
        // ready at the start beats a timer that fails at the start.
        QCOMPARE(await(withTimelineOperationTimeout<int>({}, neverEnds(), failsAtOnce(), immediate)),
                 Outcome(2));
    }

    void valueAndTimerTogetherGiveOneOutcome()
    {
        // One set() wakes both waiters and either may resume first, so each round accepts 6 or
        // exceeded, and the rounds are repeated to give both orders a chance.
        for (int round = 0; round < 20; ++round) {
            OneShot<bool> go;
            auto losersRan = std::make_shared<int>(0);
            auto operation = [go, losersRan](std::stop_token) -> QCoro::Task<int> {
                co_await go.wait();
                ++*losersRan;
                co_return 6;
            };
            TimeoutBody timer = [go, losersRan](std::stop_token) -> QCoro::Task<Cancellable<void>> {
                co_await go.wait();
                ++*losersRan;
                co_return Cancellable<void>();
            };
            // A zero timer waits for the event loop, so go is not set before the race has been
            // called.
            QTimer::singleShot(0, [go] { go.set(true); });
            const Outcome outcome =
                await(withTimelineOperationTimeout<int>({}, neverEnds(), timer, operation));
            QVERIFY(outcome == Outcome(6) ||
                    outcome == Outcome(std::unexpected(TimelineOperationTimeoutError::exceeded)));
            // Both ran to their end; the second outcome reached a settled race and changed nothing.
            QTRY_COMPARE(*losersRan, 2);
        }
    }

    // Here the two sides come from different threads: the value from the event loop and the stop
    // from the canceller. The winner depends on scheduling, hence 50 rounds and two accepted
    // outcomes.
    void valueAndCancellationTogetherGiveOneOutcome()
    {
        for (int round = 0; round < 50; ++round) {
            std::stop_source caller;
            OneShot<bool> go;
            auto operation = [go](std::stop_token) -> QCoro::Task<int> {
                co_await go.wait();
                co_return 7;
            };
            // Atomic because the event loop's thread writes it while the canceller spins on it.
            std::atomic<bool> ready = false;
            std::thread canceller([&] {
                while (!ready)
                    std::this_thread::yield();
                caller.request_stop();
            });
            QTimer::singleShot(0, [go, &ready] {
                // Raised just before go, so that the stop request and the value land as close
                // together as possible.
                ready = true;
                go.set(true);
            });
            const Outcome outcome =
                await(withTimelineOperationTimeout<int>(caller.get_token(), neverEnds(), {}, operation));
            // Joined before the check, since a failing QVERIFY returns and destroying a joinable
            // std::thread ends the process. The thread also uses caller and ready by reference.
            canceller.join();
            QVERIFY(outcome == Outcome(7) ||
                    outcome == Outcome(std::unexpected(TimelineOperationTimeoutError::cancelled)));
        }
    }

    void preparationTimersPassTheirBoundary_data()
    {
        QTest::addColumn<TimelinePreparationBoundary>("boundary");
        QTest::newRow("sanitization") << TimelinePreparationBoundary::sanitization;
        QTest::newRow("token load") << TimelinePreparationBoundary::tokenLoad;
        QTest::newRow("local media load") << TimelinePreparationBoundary::localMediaLoad;
        QTest::newRow("stored root resolution") << TimelinePreparationBoundary::storedRootResolution;
    }

    void preparationTimersPassTheirBoundary()
    {
        QFETCH(TimelinePreparationBoundary, boundary);
        // Empty until the timer runs, so the comparison below proves both that the family was
        // called and which boundary it was given.
        auto seen = std::make_shared<std::optional<TimelinePreparationBoundary>>();
        TimelinePreparationTimeout family = [seen](TimelinePreparationBoundary given,
                                                   std::stop_token) -> QCoro::Task<Cancellable<void>> {
            *seen = given;
            co_return Cancellable<void>();
        };
        auto held = [](std::stop_token stop) -> QCoro::Task<int> {
            co_await sleepFor(1h, stop);
            co_return 0;
        };
        // timelinePreparationTimer binds the boundary, turning the two-argument family into a
        // timer body that takes only a stop token.
        QCOMPARE(await(withTimelineOperationTimeout<int>({}, neverEnds(),
                                                         timelinePreparationTimer(family, boundary), held)),
                 Outcome(std::unexpected(TimelineOperationTimeoutError::exceeded)));
        QCOMPARE(*seen, std::optional(boundary));

        // The default waits the full limit whatever the boundary: a step of a moment finishes.
        auto quick = [](std::stop_token) -> QCoro::Task<int> {
            co_await sleepFor(30ms, {});
            co_return 3;
        };
        QCOMPARE(await(withTimelineOperationTimeout<int>(
                     {}, neverEnds(), timelinePreparationTimer(defaultTimelinePreparationTimeout(), boundary),
                     quick)),
                 Outcome(3));
    }

    void theHydrationRaceTimesOutLikeTheTimelineRace()
    {
        using Fetched = APICallOutcome<ProjectCurrentMaterials>;
        auto stuck = [](std::stop_token stop) -> QCoro::Task<Fetched> {
            co_await sleepFor(1h, stop);
            // Reached only after the sleep ends. This transport error must be dropped, because the
            // caller is to see the outer exceeded.
            co_return std::unexpected(APICallError(APIError::transport));
        };
        const auto outcome = await(withAudioCloudHydrationTimeout({}, endsAtOnce(), stuck));
        QVERIFY(!outcome);
        QCOMPARE(outcome.error(), TimelineOperationTimeoutError::exceeded);

        // The random id makes the final comparison depend on these very materials having come
        // through.
        const ProjectCurrentMaterials materials{QUuid::createUuid(), 2, {}, {}};
        auto fetched = [materials](std::stop_token) -> QCoro::Task<Fetched> { co_return materials; };
        const auto value =
            await(withAudioCloudHydrationTimeout({}, defaultTimelineOperationTimeout(), fetched));
        // Two layers are opened: the race gave a value, and that value holds a successful fetch.
        QVERIFY(value && value->has_value());
        QCOMPARE(**value, materials);
    }

    void theFetchFailureTravelsInsideTheOutcome()
    {
        using Fetched = APICallOutcome<ProjectCurrentMaterials>;
        const Fetched failure = std::unexpected(APICallError(APIError::transport));
        auto operation = [failure](std::stop_token) -> QCoro::Task<Fetched> { co_return failure; };
        const auto outcome = await(withAudioCloudHydrationTimeout({}, neverEnds(), operation));
        // The race itself succeeds, because the operation finished in time. The transport error
        // stays one layer down, where callers can tell it from a time-out.
        QVERIFY(outcome);
        QVERIFY(!outcome->has_value());
    }
};

TAVLIN_TEST(AudioCloudHydrationTimeoutRaceTest)

} // namespace audio_cloud_hydration_timeout_race_test

#include "AudioCloudHydrationTimeoutRaceTest.moc"
