/*
 * Tests the reads that a story flow runs and two model calls that guard their results. The
 * child-read tests start small coroutines under a flow's stop token and check how taking,
 * finishing and stopping end them; a counter written by the coroutine shows that it ran to its end
 * and was not just dropped. The adaptor tests pass scripted replies through, and the rest drive an
 * AppModel built on fakes, reaching its inner state through Access. QCoro::waitFor runs an event
 * loop until the awaited task is done, so the slots stay plain functions.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedCurrentMaterials.h"
#include "ScriptedStories.h"

#include "model/StoryReadAdaptors.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace story_read_adaptors_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;

// A read that only ends when it is stopped; counts how many of them ended.
QCoro::Task<APICallOutcome<int>> readUntilStopped(std::stop_token stop, int *ended)
{
    // Declared before the callback, so it is destroyed after it and the callback's reference stays
    // valid.
    Gate gate;
    // If the token is already stopped, the callback runs inside this constructor and the gate is
    // open before the wait, which is how a read started late still ends.
    const std::stop_callback opens(stop, [&gate] { gate.open(); });
    co_await gate.pass();
    // Reached after the gate, so the count shows reads that ran out, not ones merely asked to
    // stop.
    ++*ended;
    co_return std::unexpected(APICallError{Cancelled{}});
}

QCoro::Task<APICallOutcome<int>> readAnswering(int value)
{
    co_return value;
}

CurrentAudioMaterialIdentity audio(CurrentMaterialIdentityState state, std::optional<QUuid> file,
                                   std::optional<FileLifecycleStatus> lifecycle = std::nullopt)
{
    return {state, file, lifecycle, std::nullopt};
}

} // namespace

// The reads a story flow runs side by side, the test that fresh materials still describe a flow's
// file, and the stop of the Shorts request.
class StoryReadAdaptorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The flow itself is not stopped here, so the stop has to come from finish(), which then waits
    // for the read to end.
    void anUntakenReadIsStoppedAndAwaitedWhenFinished()
    {
        int ended = 0;
        std::stop_source flow;
        auto read = startStoryChildRead<int>(
            flow.get_token(), [&](std::stop_token stop) { return readUntilStopped(stop, &ended); });
        // The read is waiting at its gate; starting it does not end it.
        QCOMPARE(ended, 0);
        QCoro::waitFor(read.finish());
        QCOMPARE(ended, 1);
        // finish() leaves the read marked as taken although nobody asked for its outcome.
        QVERIFY(read.isTaken());
        QCoro::waitFor(read.finish()); // a second finish does nothing
        QCOMPARE(ended, 1);
    }

    void theFlowsStopReachesItsReads()
    {
        int ended = 0;
        std::stop_source flow;
        auto first = startStoryChildRead<int>(
            flow.get_token(), [&](std::stop_token stop) { return readUntilStopped(stop, &ended); });
        auto second = startStoryChildRead<int>(
            flow.get_token(), [&](std::stop_token stop) { return readUntilStopped(stop, &ended); });
        // One request reaches both reads: the first reports it through take(), the second is
        // awaited by finish(), and the count comes to 2.
        flow.request_stop();
        const APICallOutcome<int> outcome = QCoro::waitFor(first.take());
        QVERIFY(!outcome && outcome.error().isCancelled());
        QCoro::waitFor(second.finish());
        QCOMPARE(ended, 2);

        // Started under a flow that was already stopped: stopped from the start.
        int late = 0;
        auto stopped = startStoryChildRead<int>(
            flow.get_token(), [&](std::stop_token stop) { return readUntilStopped(stop, &late); });
        QVERIFY(!QCoro::waitFor(stopped.take()));
        QCOMPARE(late, 1);
    }

    void aTakenValueIsHandedBackAndFinishLeavesIt()
    {
        // A default stop_token has no stop state, so no flow can stop this read and its 7 comes
        // back through take().
        auto read =
            startStoryChildRead<int>(std::stop_token{}, [](std::stop_token) { return readAnswering(7); });
        const APICallOutcome<int> outcome = QCoro::waitFor(read.take());
        QCOMPARE(outcome.value(), 7);
        QCoro::waitFor(read.finish());
    }

    void adaptorsPassTheServicesAnswerThrough()
    {
        auto stories = std::make_shared<ScriptedStories>();
        // The error has to arrive as the same APIError, not as a general failure.
        stories->list = std::unexpected(APICallError{APIError::unauthorized});
        const auto list =
            QCoro::waitFor(storiesListAdapter(stories, projectA, fileF, QStringLiteral("t"), {}));
        QVERIFY(!list);
        QVERIFY(list.error().apiError() && *list.error().apiError() == APIError::unauthorized);

        auto current = std::make_shared<ScriptedCurrentMaterials>();
        ProjectCurrentMaterials materials;
        materials.projectID = projectA;
        materials.revision = 4;
        current->reply = materials;
        const auto read = QCoro::waitFor(currentMaterialsAdapter(current, projectA, QStringLiteral("t"), {}));
        QVERIFY(read);
        QCOMPARE(read->revision, qint64(4));
    }

    // A resolved identity matches when it names the flow's file, an empty one when the model holds
    // no audio. The row that is empty but names a file has no audio held either, so it would match
    // if the file were not looked at.
    void currentMaterialsMatchTheFlowsFile_data()
    {
        QTest::addColumn<CurrentAudioMaterialIdentity>("identity");
        QTest::addColumn<bool>("modelHoldsAudio");
        QTest::addColumn<bool>("matches");
        using S = CurrentMaterialIdentityState;
        QTest::newRow("resolved, the flow's file") << audio(S::resolved, fileF) << true << true;
        QTest::newRow("resolved, another file") << audio(S::resolved, fileG) << true << false;
        QTest::newRow("no audio, none held") << audio(S::empty, std::nullopt) << false << true;
        QTest::newRow("no audio, still held") << audio(S::empty, std::nullopt) << true << false;
        QTest::newRow("unresolved") << audio(S::unresolved, std::nullopt) << false << false;
        QTest::newRow("invalid: resolved without a file")
            << audio(S::resolved, std::nullopt) << false << false;
        QTest::newRow("invalid: empty naming a file") << audio(S::empty, fileF) << false << false;
        QTest::newRow("invalid: unresolved with a lifecycle")
            << audio(S::unresolved, std::nullopt, FileLifecycleStatus::ready) << false << false;
    }
    void currentMaterialsMatchTheFlowsFile()
    {
        QFETCH(CurrentAudioMaterialIdentity, identity);
        QFETCH(bool, modelHoldsAudio);
        QFETCH(bool, matches);
        AppModel model(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        // Held audio is written straight into the model's materials, with no load.
        if (modelHoldsAudio)
            Access::materials(model).resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 3, 0};
        ProjectCurrentMaterials current;
        current.projectID = projectB; // the callers compare the project themselves
        current.revision = 3;
        current.audio = identity;
        QCOMPARE(model.currentMaterialsMatchAudioFile(current, projectA, fileF), matches);
    }

    void stoppingTheShortsRequestInvalidatesItsResult()
    {
        AppModel model(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        // Starting from failed tells the two stops apart: without the reset the state stays
        // failed, with it the state becomes idle. The generation number goes up by one both times.
        Access::pins(model).shortsState = AudioShortsGenerationState::failed;
        const auto before = model.audioShortsGenerationGeneration();
        Access::cancelAudioShortsGeneration(model, false);
        QCOMPARE(model.audioShortsGenerationGeneration(), before + 1);
        QCOMPARE(model.audioShortsGenerationState(), AudioShortsGenerationState::failed);
        Access::cancelAudioShortsGeneration(model, true);
        QCOMPARE(model.audioShortsGenerationGeneration(), before + 2);
        QCOMPARE(model.audioShortsGenerationState(), AudioShortsGenerationState::idle);
    }
};

TAVLIN_TEST(StoryReadAdaptorsTest)

} // namespace story_read_adaptors_test

#include "StoryReadAdaptorsTest.moc"
