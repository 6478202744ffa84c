#include "model/AudioCloudHydrationTimeoutRace.h"

#include "core/OneShot.h"
#include "core/Sleep.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QTimer>

using namespace tavlin;
using namespace std::chrono_literals;

namespace {

using Outcome = std::expected<int, TimelineOperationTimeoutError>;

TimeoutBody endsAtOnce()
{
    return [](std::stop_token) -> QCoro::Task<Cancellable<void>> { co_return Cancellable<void>(); };
}

TimeoutBody neverEnds()
{
    return [](std::stop_token stop) { return sleepFor(1h, std::move(stop)); };
}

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
        QTest::addColumn<std::optional<bool>>("givenEndsAtOnce");
        QTest::addColumn<Outcome>("expected");

        const Outcome exceeded = std::unexpected(TimelineOperationTimeoutError::exceeded);
        QTest::newRow("model's time-out") << true << std::optional<bool>() << exceeded;
        QTest::newRow("given time-out fires") << false << std::optional<bool>(true) << exceeded;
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
        QVERIFY(!started);
    }

    void cancellingMidRaceStopsTheOperationAndDropsItsResult()
    {
        std::stop_source caller;
        auto sawStop = std::make_shared<bool>(false);
        OneShot<bool> release;
        auto operation = [sawStop, release](std::stop_token stop) -> QCoro::Task<int> {
            co_await release.wait();
            *sawStop = stop.stop_requested();
            co_return 9;
        };
        QTimer::singleShot(10ms, [&caller] { caller.request_stop(); });
        const Outcome outcome =
            await(withTimelineOperationTimeout<int>(caller.get_token(), neverEnds(), {}, operation));
        QCOMPARE(outcome, Outcome(std::unexpected(TimelineOperationTimeoutError::cancelled)));
        release.set(true);
        QTRY_VERIFY(*sawStop);
    }

    void theFetchFailureTravelsInsideTheOutcome()
    {
        using Fetched = APICallOutcome<ProjectCurrentMaterials>;
        const Fetched failure = std::unexpected(APICallError(APIError::transport));
        auto operation = [failure](std::stop_token) -> QCoro::Task<Fetched> { co_return failure; };
        const auto outcome = await(withAudioCloudHydrationTimeout({}, neverEnds(), operation));
        QVERIFY(outcome);
        QVERIFY(!outcome->has_value());
    }
};

TAVLIN_TEST(AudioCloudHydrationTimeoutRaceTest)
#include "AudioCloudHydrationTimeoutRaceTest.moc"
