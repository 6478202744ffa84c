/*
 * Checks what stopping a mixdown and resetting the timeline or session clear, and what they leave
 * in place. Tests first arrange running tasks and filled state, then copy the task handles and
 * generations, call the reset and compare. The copies are needed because the model may let go of
 * its own handles during the reset. The deduplication tests check the log lines of each outcome
 * and the return to idle.
 */
#include "AppModelMaterialsCoreTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "core/Sleep.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_materials_reset_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace std::chrono_literals;

namespace {

using Access = AppModelMaterialsTestAccess;
using Dedup = ProjectAudioArtifactDeduplicationState;
using DedupFailure = ProjectAudioArtifactDeduplicationFailure;

// Sleeps far longer than a test takes, so the task is still running when the reset comes and a
// cancelled handle can be traced to that reset.
TaskHandle longTask()
{
    return launchTask("idle",
                      [](std::stop_token stop) -> QCoro::Task<void> { co_await sleepFor(60s, stop); });
}

// Every call yields an equal value, so a test can store one intent and compare the model's against
// a fresh one.
MaterialsReconnectIntent intent()
{
    return {projectA, fileF, 1, std::nullopt, std::nullopt, std::nullopt, 0};
}

} // namespace

class AppModelMaterialsResetTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;

    // A running mixdown with an estimate and a ready, owned mix in the materials.
    void arrangeMixdown()
    {
        exactLocalAudio(Access::materials(*model_));
        Access::audio(*model_).mixdownTask = longTask();
        Access::audio(*model_).mixdownEstimatedRemainingSeconds = 30;
        auto &estimator = Access::gating(*model_).mixdownETAEstimator;
        // This is a setting, while the three values below it are running samples.
        // verifyMixdownStopped() expects the samples to be cleared and the setting to survive, so
        // replacing the whole estimator with a default one is not enough.
        estimator.minimumSampleInterval = 0.75;
        estimator.generation = 4;
        estimator.previousProgress = 0.5;
        estimator.previousTime = 12;
        // Marks the mixdown as one started by a reconnect. Tests for an ordinary mixdown have to
        // remove this owner again.
        Access::gating(*model_).reconnectMixdownOwner = MaterialsReconnectMixdownOwner{intent(), 0, 0};
    }

    // Both arguments must be taken before the stop. The generation has to rise by exactly one:
    // from 7 only 8 passes, so neither a missed nor a double increment goes unnoticed.
    void verifyMixdownStopped(const TaskHandle &mixdown, AppModel::Generation before)
    {
        QVERIFY(mixdown.isCancelled());
        QCOMPARE(model_->audioMixdownGeneration(), before + 1);
        QVERIFY(!model_->materialsReconnectMixdownOwner());
        QVERIFY(!model_->audioMixdownEstimatedRemainingSeconds());
        const auto &estimator = model_->audioMixdownETAEstimator();
        QVERIFY(!estimator.generation && !estimator.previousProgress && !estimator.previousTime);
        QCOMPARE(estimator.minimumSampleInterval, 0.75);
    }

private Q_SLOTS:
    void init()
    {
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        model_->setSelectedProjectID(projectA);
    }

    // Destroys the model right after each row instead of leaving it, with any task it still holds,
    // until the next init().
    void cleanup() { model_.reset(); }

    // The second to fourth columns are passed on in that order as the last three arguments of
    // stopLocalAudioMixdown(). The first argument is true in every row, so the materials are reset
    // too.
    void stoppingKeepsAReadyOwnedMixOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("owned");
        QTest::addColumn<bool>("forgetLocalAudio");
        QTest::addColumn<bool>("keepUpload");
        QTest::addColumn<bool>("keepReadyAudio");
        QTest::addColumn<bool>("mixKept");
        QTest::addColumn<bool>("playbackKept");
        QTest::newRow("keep a ready owned mix") << true << false << true << true << true << true;
        // Asking to keep ready audio is not enough: without an owner the mix is dropped, while the
        // playback state stays.
        QTest::newRow("a ready mix without owner goes") << false << false << true << true << false << true;
        QTest::newRow("forget while keeping the upload keeps playback")
            << true << true << true << false << false << true;
        // Differs from the row above only in keepUpload. Both lose the mix, but only here does the
        // playback state go as well.
        QTest::newRow("forget and reset the upload") << true << true << false << false << false << false;
    }

    void stoppingKeepsAReadyOwnedMixOnlyWhenAsked()
    {
        QFETCH(bool, owned);
        QFETCH(bool, forgetLocalAudio);
        QFETCH(bool, keepUpload);
        QFETCH(bool, keepReadyAudio);
        QFETCH(bool, mixKept);
        QFETCH(bool, playbackKept);
        arrangeMixdown();
        if (!owned) {
            Access::materials(*model_).mixdownOwnership.reset();
            // The waveform identity goes together with the owner, so the row describes a mix with
            // no link to a cloud file.
            Access::materials(*model_).exactWaveformIdentity.reset();
        }
        // A full copy, not a reference; otherwise the comparisons below would compare the state
        // with itself.
        const ProjectMaterialsState before = model_->materials();
        const auto generation = model_->audioMixdownGeneration();
        const TaskHandle mixdown = Access::audio(*model_).mixdownTask;
        model_->stopLocalAudioMixdown(true, forgetLocalAudio, keepUpload, keepReadyAudio);
        verifyMixdownStopped(mixdown, generation);
        const ProjectMaterialsState &m = model_->materials();
        // Compares the outcome of an equality test, so a row can demand that the mix changed
        // without naming what it became.
        QCOMPARE(m.mixdown == before.mixdown, mixKept);
        QCOMPARE(m.exactWaveformIdentity.has_value(), mixKept);
        QCOMPARE(m.playbackRecovery == before.playbackRecovery, playbackKept);
    }

    void stoppingWithoutResettingMaterialsOnlyDropsTheOwner()
    {
        arrangeMixdown();
        // With the first argument false, forgetting the local audio clears the owner and the
        // waveform identity, but the mix itself stays ready.
        model_->stopLocalAudioMixdown(false, true, false, false);
        QVERIFY(!model_->materials().mixdownOwnership);
        QVERIFY(!model_->materials().exactWaveformIdentity);
        QCOMPARE(model_->materials().mixdown, readyMix());
    }

    // Both rows clear the selection and expect the same timeline reset. They differ only in
    // whether the running mixdown has a reconnect owner, which decides if it is stopped.
    void clearingTheSelectionStopsOnlyAReconnectMixdown_data()
    {
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("reconnect mixdown") << true;
        QTest::newRow("ordinary mixdown") << false;
    }

    void clearingTheSelectionStopsOnlyAReconnectMixdown()
    {
        QFETCH(bool, reconnect);
        arrangeMixdown();
        if (!reconnect)
            Access::gating(*model_).reconnectMixdownOwner.reset();
        // The intent is set in both rows, apart from the owner, and is expected to be gone in
        // both.
        Access::gating(*model_).reconnectIntent = intent();
        const TaskHandle preview = longTask();
        Access::gating(*model_).timelinePreviewTask = preview;
        const auto mixdownGeneration = model_->audioMixdownGeneration();
        const TaskHandle mixdown = Access::audio(*model_).mixdownTask;
        const auto timelineGeneration = model_->timelineGeneration();
        const auto searchGeneration = model_->localMediaSearchGeneration();

        model_->resetLocalTimelineState(true, true);
        QVERIFY(preview.isCancelled());
        QCOMPARE(model_->timelineGeneration(), timelineGeneration + 1);
        QCOMPARE(model_->localMediaSearchGeneration(), searchGeneration + 1);
        QVERIFY(!model_->materialsReconnectIntent());
        QCOMPARE(model_->timelineState(), TimelinePreviewState::idle());
        QCOMPARE(model_->localTimelineAttachmentState(), LocalTimelineAttachmentState::idle());
        // Playback stays ready even in the reconnect row, where the mix itself falls back to idle.
        QCOMPARE(model_->materials().playbackRecovery, LocalAudioPlaybackRecoveryState::ready());
        if (reconnect) {
            verifyMixdownStopped(mixdown, mixdownGeneration);
            QCOMPARE(model_->materials().mixdown, LocalAudioMixdownState::idle());
        } else {
            // An ordinary mixdown must come through untouched: same generation, task still
            // running, mix still ready.
            QVERIFY(!mixdown.isCancelled());
            QCOMPARE(model_->audioMixdownGeneration(), mixdownGeneration);
            QCOMPARE(model_->materials().mixdown, readyMix());
        }
    }

    void keepingTheSelectionKeepsTheIntentAndReceipt()
    {
        Access::gating(*model_).reconnectIntent = intent();
        const auto receipt = LocalTimelineXMLReceipt{projectA, QStringLiteral("a.fcpxml"), 10, {}};
        Access::timeline(*model_).xmlReceipt = receipt;
        const auto timelineGeneration = model_->timelineGeneration();
        model_->resetLocalTimelineState(false, false);
        // The generation moves even when nothing is cleared, so work started for the earlier
        // timeline can still be told apart. The intent and the receipt survive.
        QCOMPARE(model_->timelineGeneration(), timelineGeneration + 1);
        QCOMPARE(model_->materialsReconnectIntent(), std::optional(intent()));
        QCOMPARE(model_->localTimelineXMLReceipt(), std::optional(receipt));
    }

    void deduplicationReportLogsItsOutcome_data()
    {
        QTest::addColumn<Dedup>("outcome");
        QTest::addColumn<QStringList>("lines");
        // A run that changed nothing but completed still writes its line with zero counts; only
        // the unchanged outcome is silent.
        QTest::newRow("completed with zeros")
            << Dedup::completed(0, 0)
            << QStringList{"managed audio deduplication completed copies=0 bindings=0"};
        // The failure count is printed as given and is not the length of the reason list: 5
        // failures are logged with two reasons, joined by a comma in list order.
        QTest::newRow("partially completed")
            << Dedup::partiallyCompleted(2, 1, 5, {DedupFailure::artifactChanged, DedupFailure::cancelled})
            << QStringList{"managed audio deduplication partially completed copies=2 bindings=1 failures=5 "
                           "reasons=artifactChanged,cancelled"};
        QTest::newRow("deferred") << Dedup::recoverable(DedupFailure::unsafeCatalog)
                                  << QStringList{"managed audio deduplication deferred reason=unsafeCatalog"};
        QTest::newRow("unchanged") << Dedup::unchanged() << QStringList{};
    }

    void deduplicationReportLogsItsOutcome()
    {
        QFETCH(Dedup, outcome);
        QFETCH(QStringList, lines);
        // Has to exist before the report runs, so that it is there to catch the line.
        AppLogCapture log;
        QCoro::waitFor(model_->reportManagedAudioDeduplication(outcome));
        QCOMPARE(log.lines(), lines);
        // Expected after every outcome, including the deferred and the partial one: the result is
        // logged, not kept as state.
        QCOMPARE(model_->materialsAudioDeduplicationState(), MaterialsAudioDeduplicationState::idle());
    }

    void cancellingTheDeduplicationPublishesIdle()
    {
        // Running is set by hand so that the idle state at the end shows a change made by the
        // reset.
        Access::gating(*model_).deduplicationState = MaterialsAudioDeduplicationState::running();
        Access::audio(*model_).deduplicationTask = longTask();
        const TaskHandle task = Access::audio(*model_).deduplicationTask;
        model_->resetSessionBoundState(false);
        QVERIFY(task.isCancelled());
        QCOMPARE(model_->materialsAudioDeduplicationState(), MaterialsAudioDeduplicationState::idle());
    }
};

TAVLIN_TEST(AppModelMaterialsResetTest)

} // namespace app_model_materials_reset_test

#include "AppModelMaterialsResetTest.moc"
