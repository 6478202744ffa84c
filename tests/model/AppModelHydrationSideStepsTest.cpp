/*
 * Exercises two steps that run beside the cloud audio hydration: one reads the timeline summary of
 * the current XML and saves it, the other checks a stored job identity and hands the job over to
 * be observed. The scripted services count their calls and can hold an answer behind a gate, so a
 * test can change the model in mid-step and see whether the late answer is dropped. build() has to
 * come first, since it publishes the state in which both steps have work to do. The steps also
 * take a snapshot from Access::current, against which later changes show. A final test covers a
 * local mixdown that answers in place of a download.
 */
#include "AppModelCloudAudioLifecycleTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "api/operations/TimelineXMLOperations.h"
#include "api/operations/UploadOperations.h"
#include "core/OneShot.h"
#include "media/ProjectTimelineSummaryStore.h"
#include "model/AudioProcessingStatus.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace app_model_hydration_side_steps_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelCloudAudioLifecycleTestAccess;
using Summary = ProjectTimelineSummaryState;
using Hydration = AudioCloudHydrationState;
using StoreError = AudioProcessingIdentityStoreError;
using ModelEdit = std::function<void(AppModel &)>;

const QUuid contextC{QStringLiteral("{cccccccc-0000-4000-8000-000000000005}")};

// Matches the XML that build() publishes: project A, file G, context C. Passing another context
// yields a summary that the step must drop. The clip count of 4 is the service's own count, which
// the model may replace.
ProjectTimelineSummarySnapshot summaryOf(QUuid contextID = contextC)
{
    ProjectTimelineSummarySnapshot s;
    s.projectID = projectA;
    s.fileID = fileG;
    s.contextID = contextID;
    s.displayName = QStringLiteral("Main edit");
    s.dialect = QStringLiteral("Timeline");
    s.durationSeconds = 62.5;
    s.framesPerSecond = 25;
    s.clipCount = 4;
    s.sourceCount = 2;
    s.resolvedMediaCount = 2;
    return s;
}

// Answers the summary read with `reply`, after `gate` when one is set.
class ScriptedSummaryAPI final : public ProjectTimelineSummaryAPI
{
public:
    // Succeeds by default, so only tests about a bad or failing answer need to set it.
    APICallOutcome<ProjectTimelineSummarySnapshot> reply = summaryOf();
    std::optional<OneShot<bool>> gate;
    int calls = 0;

    QCoro::Task<APICallOutcome<ProjectTimelineSummarySnapshot>> timelineSummary(QUuid, QUuid, QUuid, QString,
                                                                                std::stop_token) override
    {
        ++calls;
        if (gate) {
            // The waiting coroutine keeps its own copy, so it does not depend on the member while
            // suspended. Copies share one state: setting the member's shot wakes the wait on this
            // one.
            const OneShot<bool> held = *gate;
            co_await held.wait();
        }
        // Read after the gate, so a reply changed while the call is held is the one that gets
        // returned.
        APICallOutcome<ProjectTimelineSummarySnapshot> copy = reply;
        co_return copy;
    }
};

// Keeps what it is asked to save unless told to fail.
class ScriptedSummaryStore final : public ProjectTimelineSummaryStore
{
public:
    // While set, every save fails with this error and adds nothing to `saved`, which therefore
    // lists accepted snapshots only.
    std::optional<StoreError> failure;
    QList<ProjectTimelineSummarySnapshot> saved;
    std::optional<OneShot<bool>> readGate; // holds the read, which finds nothing

    // The store finds nothing even after a save, so a summary that appears in the model came from
    // the service.
    QCoro::Task<Result<std::optional<ProjectTimelineSummarySnapshot>>> timelineSummary(QUuid) override
    {
        if (readGate) {
            const OneShot<bool> held = *readGate;
            co_await held.wait();
        }
        co_return std::optional<ProjectTimelineSummarySnapshot>();
    }
    QCoro::Task<Result<void>> saveTimelineSummary(ProjectTimelineSummarySnapshot snapshot) override
    {
        if (failure)
            co_return std::unexpected(*failure);
        saved.append(snapshot);
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> deleteTimelineSummary(QUuid) override { co_return Result<void>{}; }
};

// Answers the latest-job read with `reply`, after `gate` when one is set.
class ScriptedProcessingAPI final : public AudioProcessingAPI
{
public:
    // An empty snapshot that only fills the slot: each test that gets as far as the job read sets
    // its own reply first.
    APICallOutcome<AudioProcessingSnapshot> reply = AudioProcessingSnapshot{};
    std::optional<OneShot<bool>> gate;
    int calls = 0;

    QCoro::Task<APICallOutcome<AudioProcessingSnapshot>> latestJob(QUuid, QUuid, QString,
                                                                   std::stop_token) override
    {
        ++calls;
        if (gate) {
            const OneShot<bool> held = *gate;
            co_await held.wait();
        }
        APICallOutcome<AudioProcessingSnapshot> copy = reply;
        co_return copy;
    }
};

// `none` is not a result of saving; it means the model is built without a store. The two failures
// are set through the store's `failure`.
enum class StoreOutcome { none, saved, persistenceUnavailable, otherFailure };

// The identity handed to the step, equal by default to the published XML. With std::nullopt the
// XML is still resolved but has no context, and then no summary is requested.
CurrentXMLMaterialIdentity resolvedXML(std::optional<QUuid> contextID = contextC)
{
    return {CurrentMaterialIdentityState::resolved, fileG, contextID, FileLifecycleStatus::ready,
            std::nullopt};
}

// Writes the selection directly instead of calling setSelectedProjectID, so the changed project is
// the only difference the waiting step can notice.
void reselect(AppModel &model)
{
    Access::projects(model).selectedProjectID = projectB;
}

// The service's preview of it: the clip's picture beside its sound.
TimelinePreview cameraClipPreview()
{
    // Two entries for one clip: same name, track index and end, once as video and once as audio.
    // 250 frames at a timebase of 25 give the 10 seconds.
    TimelinePreview preview;
    preview.response.dialect = QStringLiteral("fcpxml");
    preview.response.timebase = 25;
    preview.response.durationFrames = 250;
    preview.response.durationSeconds = 10;
    for (const QString &kind : {QStringLiteral("video"), QStringLiteral("audio")}) {
        TimelinePreviewClip clip;
        // Taken before the append, so the video entry gets index 0 and the audio entry index 1.
        clip.index = preview.response.clips.size();
        clip.name = QStringLiteral("Cam");
        clip.trackType = kind;
        clip.trackIndex = 1;
        clip.endFrames = 250;
        preview.response.clips.append(clip);
    }
    return preview;
}

// This computer holds the bytes that went up as file G, with their preview.
void holdTheUploadedTimeline(AppModel &model)
{
    // Two digests form a chain: `input` links the prepared XML to the upload receipt, and
    // `storage` links the receipt to the file named by the materials. If either link breaks, the
    // local bytes are no longer known to be file G.
    const QString input(64, u'a');
    const QString storage(64, u'b');
    auto &xml = Access::xml(model);
    // The generation is read from the model, so the prepared XML belongs to the current timeline
    // choice and not to an earlier one.
    xml.prepared = PreparedProjectXML{cameraClipTimeline(), QStringLiteral("Main edit.fcpxml"), projectA,
                                      xml.timelineGeneration, input};
    xml.persistedReceipt = ProjectXMLUploadReceipt{2, projectA, fileG, QString(64, u'c'), input, storage};
    Access::timeline(model).xmlReceipt =
        LocalTimelineXMLReceipt{projectA, QStringLiteral("Main edit.fcpxml"), cameraClipTimeline().size(),
                                LocalTimelineXMLReceipt::Provenance::selected};
    Access::timeline(model).previewState = TimelinePreviewState::loaded(cameraClipPreview());
    // Closes the chain on the materials' side. A test row overwrites just this digest, and the
    // service's clip count then stands.
    model.publishMaterials([&](ProjectMaterialsState::Draft &d) { d.xmlStorageSHA256 = storage; });
}

} // namespace

} // namespace app_model_hydration_side_steps_test
// Qt's macro specialises a template of its own and has to stand at global scope, so the namespace
// is closed before it and opened again after. It must also come before the enum is used as a test
// column.
Q_DECLARE_METATYPE(app_model_hydration_side_steps_test::StoreOutcome)

namespace app_model_hydration_side_steps_test {

// The timeline summary kept for the current XML and the processing job check of a stored identity.
class AppModelHydrationSideStepsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    std::shared_ptr<ScriptedSummaryAPI> summaries_;
    std::shared_ptr<ScriptedSummaryStore> store_;
    std::shared_ptr<ScriptedProcessingAPI> jobs_;
    // The answer of the local audio check that comes before the job read. build() sets it to true;
    // a test that wants the check held replaces it with an unset one.
    std::optional<OneShot<bool>> restored_;
    int checks_ = 0;
    // Stands for the sleep between two job reads. While unset, the observation stays parked after
    // its first answer.
    std::optional<OneShot<Cancellable<void>>> pause_;

    // Project A shows a resolved XML G (context C) whose summary must be reconnected, and its
    // cloud audio F being processed.
    void build(bool withStore = true, bool withJobs = true)
    {
        // One test object serves all the test functions, so the services, shots and counter are
        // made or reset here and nothing carries over from the test before.
        summaries_ = std::make_shared<ScriptedSummaryAPI>();
        store_ = withStore ? std::make_shared<ScriptedSummaryStore>() : nullptr;
        jobs_ = withJobs ? std::make_shared<ScriptedProcessingAPI>() : nullptr;
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.projectTimelineSummaryAPI = summaries_;
        dependencies.projectTimelineSummaryStore = store_;
        dependencies.audioProcessingAPI = jobs_;
        pause_.emplace();
        // The shot is copied out of the member before the wait, so nothing after the suspension
        // uses the captured `this`.
        dependencies.clocks.audioProcessingSleep = [this](std::uint64_t,
                                                          std::stop_token) -> QCoro::Task<Cancellable<void>> {
            const OneShot<Cancellable<void>> pause = *pause_;
            co_return co_await pause.wait();
        };
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 8};
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 8, 0};
            d.processing = AudioProcessingState::processing();
            d.processingProjectID = projectA;
            d.cloudHydration = Hydration::syncing();
            d.xml = CurrentXMLMaterialHydrationState::resolved(projectA, fileG, contextC,
                                                               FileLifecycleStatus::ready);
            d.timelineSummary = Summary::reconnectRequired();
        });
        // Confirms the starting point: the summary step acts only on this state, so without it a
        // test that expects no call would pass for the wrong reason.
        QCOMPARE(model_->materials().timelineSummary, Summary::reconnectRequired());
        checks_ = 0;
        // Set at once, so the local check does not hold up tests that are not about it.
        restored_.emplace();
        restored_->set(true);
        // Takes the place of the real restorer, so no local audio is needed; `checks_` shows
        // whether the job step got as far as this check.
        Access::choice(*model_).boundLocalAudioRestorer = [this](QUuid, std::optional<QUuid>,
                                                                 bool) -> QCoro::Task<bool> {
            ++checks_;
            const OneShot<bool> answer = *restored_;
            co_return co_await answer.wait();
        };
    }

    // Runs the step to its end. The snapshot is taken at this call, so edits made beforehand count
    // as the current state and do not make the step out of date.
    void hydrateSummary(CurrentXMLMaterialIdentity xml = resolvedXML())
    {
        QCoro::waitFor(Access::hydrateSummary(*model_, std::move(xml), projectA, Access::current(*model_)));
    }

    const AudioProcessingIdentity identity_{projectA, fileF, std::nullopt};

private Q_SLOTS:
    // Runs after every test, failed ones included. Cancelling an unset pause lets a parked
    // observation end before the model is destroyed. The isSet() check is there because one test
    // sets the pause itself.
    void cleanup()
    {
        if (pause_ && !pause_->isSet())
            pause_->set(std::unexpected(Cancelled{}));
        model_.reset();
    }

    // The first four rows vary the summary state under a usable XML. The last two keep the
    // reconnect request but give an XML with no context to ask about.
    void summaryIsReadOnlyWhenAReconnectIsAsked_data()
    {
        QTest::addColumn<ProjectTimelineSummaryState>("facet");
        QTest::addColumn<CurrentXMLMaterialIdentity>("xml");
        QTest::newRow("loaded") << Summary::loaded(summaryOf()) << resolvedXML();
        QTest::newRow("previously connected") << Summary::previouslyConnected(summaryOf()) << resolvedXML();
        QTest::newRow("idle") << Summary::idle() << resolvedXML();
        QTest::newRow("unresolved") << Summary::unresolved() << resolvedXML();
        QTest::newRow("no context") << Summary::reconnectRequired() << resolvedXML(std::nullopt);
        QTest::newRow("unresolved XML")
            << Summary::reconnectRequired()
            << CurrentXMLMaterialIdentity{CurrentMaterialIdentityState::unresolved, std::nullopt,
                                          std::nullopt, std::nullopt, std::nullopt};
    }

    void summaryIsReadOnlyWhenAReconnectIsAsked()
    {
        QFETCH(ProjectTimelineSummaryState, facet);
        QFETCH(CurrentXMLMaterialIdentity, xml);
        build();
        model_->publishMaterials([&](ProjectMaterialsState::Draft &d) { d.timelineSummary = facet; });
        hydrateSummary(xml);
        QCOMPARE(summaries_->calls, 0);
        QCOMPARE(model_->materials().timelineSummary, facet);
    }

    // `heldBefore` and `heldAfter` say whether the summary's entry is in the set of unavailable
    // persistence before and after the step; `logged` says whether a line is written.
    void summaryIsPublishedWhateverTheStoreSays_data()
    {
        QTest::addColumn<StoreOutcome>("outcome");
        QTest::addColumn<bool>("heldBefore");
        QTest::addColumn<bool>("heldAfter");
        QTest::addColumn<bool>("logged");
        QTest::newRow("saved") << StoreOutcome::saved << true << false << false;
        // With nothing to save to, the entry is cleared just as after a successful save.
        QTest::newRow("no store") << StoreOutcome::none << true << false << false;
        // The only outcome that adds the entry, and it does so without a log line.
        QTest::newRow("persistence unavailable")
            << StoreOutcome::persistenceUnavailable << false << true << false;
        // Any other failure says nothing about whether persistence is available, so the entry
        // stays as it was, present here and absent in the next row, and the failure is logged.
        QTest::newRow("other failure keeps the entry") << StoreOutcome::otherFailure << true << true << true;
        QTest::newRow("other failure adds none") << StoreOutcome::otherFailure << false << false << true;
    }

    void summaryIsPublishedWhateverTheStoreSays()
    {
        QFETCH(StoreOutcome, outcome);
        QFETCH(bool, heldBefore);
        QFETCH(bool, heldAfter);
        QFETCH(bool, logged);
        // For `none` store_ is null, so the lines below touch it only under outcomes that have a
        // store.
        build(outcome != StoreOutcome::none);
        if (outcome == StoreOutcome::persistenceUnavailable)
            store_->failure = StoreError{StoreError::Kind::persistenceUnavailable};
        if (outcome == StoreOutcome::otherFailure)
            store_->failure = StoreError::unexpectedStatus(-25300);
        const auto owner = RecoveryPersistenceOwner::timelineSummary(projectA);
        if (heldBefore)
            Access::session(*model_).unavailableRecoveryPersistence.insert(owner);
        // Raised beforehand to show that a fresh summary clears it, even when saving that summary
        // fails.
        Access::xml(*model_).restoredSummaryValidationFailed = true;

        AppLogCapture log;
        hydrateSummary();

        QCOMPARE(summaries_->calls, 1);
        QCOMPARE(model_->materials().timelineSummary, Summary::loaded(summaryOf()));
        QVERIFY(!model_->restoredTimelineSummaryValidationFailed());
        QCOMPARE(model_->unavailableRecoveryPersistence().contains(owner), heldAfter);
        if (outcome == StoreOutcome::saved)
            QCOMPARE(store_->saved, QList{summaryOf()});
        const QStringList expected =
            logged ? QStringList{QStringLiteral("timeline summary could not be retained")} : QStringList{};
        QCOMPARE(log.lines(), expected);
    }

    // The service counts the clip's picture and its sound apart; where this computer holds the
    // bytes of that file the summary says the clips its overview draws, as the upload's summary did.
    void summaryCountsTheClipsTheOverviewDraws_data()
    {
        QTest::addColumn<bool>("holdsTheTimeline");
        QTest::addColumn<ModelEdit>("edit");
        QTest::addColumn<qint64>("clips");
        const ModelEdit nothing = [](AppModel &) {};
        // Picture and sound of the one camera clip are drawn as a single clip, so the service's 4
        // becomes 1.
        QTest::newRow("the uploaded bytes here") << true << nothing << qint64(1);
        QTest::newRow("no timeline here") << false << nothing << qint64(4);
        // The materials now name other stored bytes than the receipt does, so the local timeline
        // says nothing about file G and the 4 is kept.
        QTest::newRow("other bytes went up as the file") << true << ModelEdit([](AppModel &m) {
            m.publishMaterials(
                [](ProjectMaterialsState::Draft &d) { d.xmlStorageSHA256 = QString(64, u'd'); });
        }) << qint64(4);
        // The bytes still match, but without a preview there are no drawn clips to count.
        QTest::newRow("no preview of them") << true << ModelEdit([](AppModel &m) {
            Access::timeline(m).previewState = TimelinePreviewState{};
        }) << qint64(4);
    }

    void summaryCountsTheClipsTheOverviewDraws()
    {
        QFETCH(bool, holdsTheTimeline);
        QFETCH(ModelEdit, edit);
        QFETCH(qint64, clips);
        build();
        if (holdsTheTimeline)
            holdTheUploadedTimeline(*model_);
        // Has to follow the setup above, since the edits undo one part of it.
        edit(*model_);
        hydrateSummary();
        ProjectTimelineSummarySnapshot expected = summaryOf();
        // Only the clip count may differ from the service's answer. The store must receive the
        // same adjusted summary that is shown, or a later restore would bring back the other
        // count.
        expected.clipCount = clips;
        QCOMPARE(model_->materials().timelineSummary, Summary::loaded(expected));
        QCOMPARE(store_->saved, QList{expected});
    }

    void summaryThatNoLongerFitsIsDropped_data()
    {
        QTest::addColumn<APICallOutcome<ProjectTimelineSummarySnapshot>>("reply");
        QTest::addColumn<ModelEdit>("meanwhile");
        const ModelEdit nothing = [](AppModel &) {};
        ProjectTimelineSummarySnapshot invalid = summaryOf();
        // Everything else still fits the XML, so the frame rate of 0 alone makes this summary
        // unacceptable.
        invalid.framesPerSecond = 0;
        using Outcome = APICallOutcome<ProjectTimelineSummarySnapshot>;
        QTest::newRow("read failed") << Outcome(std::unexpected(APICallError{APIError::transport}))
                                     << nothing;
        QTest::newRow("another context") << Outcome(summaryOf(QUuid::createUuid())) << nothing;
        QTest::newRow("invalid") << Outcome(invalid) << nothing;
        QTest::newRow("project changed") << Outcome(summaryOf()) << ModelEdit(reselect);
        QTest::newRow("session changed")
            << Outcome(summaryOf()) << ModelEdit([](AppModel &m) { ++Access::session(m).generation; });
        QTest::newRow("hydration changed")
            << Outcome(summaryOf())
            << ModelEdit([](AppModel &m) { ++Access::audio(m).cloudHydrationGeneration; });
        // File G and its status stay the same and only the context changes, which is enough to
        // make the answer stale.
        QTest::newRow("XML changed") << Outcome(summaryOf()) << ModelEdit([](AppModel &m) {
            m.publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.xml = CurrentXMLMaterialHydrationState::resolved(projectA, fileG, QUuid::createUuid(),
                                                                   FileLifecycleStatus::ready);
            });
        });
    }

    void summaryThatNoLongerFitsIsDropped()
    {
        QFETCH(APICallOutcome<ProjectTimelineSummarySnapshot>, reply);
        QFETCH(ModelEdit, meanwhile);
        build();
        summaries_->reply = reply;
        // The gate must exist before the step starts, because the scripted read looks for it when
        // it is called.
        summaries_->gate.emplace();
        auto step = Access::hydrateSummary(*model_, resolvedXML(), projectA, Access::current(*model_));
        // Runs while the request is out, between the step's snapshot and the answer.
        meanwhile(*model_);
        summaries_->gate->set(true);
        QCoro::waitFor(std::move(step));

        QCOMPARE(summaries_->calls, 1);
        // The reconnect request is still there after a drop, so a later step can ask the service
        // again.
        QCOMPARE(model_->materials().timelineSummary, Summary::reconnectRequired());
        QVERIFY(store_->saved.isEmpty());
    }

    // The steps of one timeline choice publish in the order they started: a summary the service
    // gave is not overwritten by an earlier step whose read of the local store came back later
    // and found none, and the service is asked once that read has said so.
    void summaryStepsPublishInTheOrderTheyStarted()
    {
        build();
        store_->readGate.emplace();
        // Started first and held at its read of the local store; the hydration started next has to
        // queue behind it.
        auto resolving = model_->resolveTimelineSummary(projectA, fileG, contextC, false);
        auto hydrating = Access::hydrateSummary(*model_, resolvedXML(), projectA, Access::current(*model_));
        // The second step has begun but has not asked the service, because the first has not yet
        // reported what the store holds.
        QCOMPARE(summaries_->calls, 0);
        store_->readGate->set(true);
        QCoro::waitFor(std::move(resolving));
        QCoro::waitFor(std::move(hydrating));
        QCOMPARE(summaries_->calls, 1);
        QCOMPARE(model_->materials().timelineSummary, Summary::loaded(summaryOf()));
    }

    void withoutProcessingServiceTheHydrationFails()
    {
        // A missing service is settled before anything else: the local check is not run, and the
        // hydration ends as failed instead of staying in syncing.
        build(true, false);
        QCoro::waitFor(Access::resume(*model_, identity_, Access::current(*model_)));
        QCOMPARE(checks_, 0);
        QCOMPARE(model_->materials().cloudHydration,
                 Hydration::failed(AudioCloudHydrationFailure::invalidServerState));
    }

    void supersededLocalCheckReadsNoJob()
    {
        build();
        // Replaces the shot that build() had already set, so the local check is now held until the
        // test answers it.
        restored_.emplace();
        auto step = Access::resume(*model_, identity_, Access::current(*model_));
        // A newer mixdown supersedes the check while it waits. Its answer is still true, yet the
        // step stops there, reads no job and leaves the hydration as it was.
        ++Access::audio(*model_).mixdownGeneration;
        restored_->set(true);
        QCoro::waitFor(std::move(step));
        QCOMPARE(checks_, 1);
        QCOMPARE(jobs_->calls, 0);
        QCOMPARE(model_->materials().cloudHydration, Hydration::syncing());
    }

    // An empty `hydration` means that the step publishes no result of its own, as for a cancelled
    // read or one that ends the session.
    void failedJobReadSettlesTheHydration_data()
    {
        QTest::addColumn<APICallError>("error");
        QTest::addColumn<std::optional<AudioCloudHydrationState>>("hydration");
        QTest::addColumn<bool>("clearsSession");
        using F = AudioCloudHydrationFailure;
        const auto unchanged = std::optional<Hydration>();
        QTest::newRow("unauthorized") << APICallError{APIError::unauthorized} << unchanged << true;
        // Rate limiting and transport errors count as a connection problem, while an undecodable
        // or forbidden answer counts as an invalid server state.
        QTest::newRow("rate limited") << APICallError{APIError::rateLimited}
                                      << std::optional(Hydration::failed(F::connectionUnavailable)) << false;
        QTest::newRow("transport") << APICallError{APIError::transport}
                                   << std::optional(Hydration::failed(F::connectionUnavailable)) << false;
        QTest::newRow("undecodable") << APICallError{APIError::decoding}
                                     << std::optional(Hydration::failed(F::invalidServerState)) << false;
        QTest::newRow("forbidden") << APICallError{APIError::forbidden}
                                   << std::optional(Hydration::failed(F::invalidServerState)) << false;
        // An error that is no APIError at all falls on the connection side, not on the invalid
        // one.
        QTest::newRow("not an API error")
            << APICallError{MaterialRevisionConflictError{}}
            << std::optional(Hydration::failed(F::connectionUnavailable)) << false;
        QTest::newRow("cancelled") << APICallError{Cancelled{}} << unchanged << false;
    }

    void failedJobReadSettlesTheHydration()
    {
        QFETCH(APICallError, error);
        QFETCH(std::optional<AudioCloudHydrationState>, hydration);
        QFETCH(bool, clearsSession);
        build();
        jobs_->reply = std::unexpected(error);
        QCoro::waitFor(Access::resume(*model_, identity_, Access::current(*model_)));
        QCOMPARE(jobs_->calls, 1);
        // The session clear resets the materials itself; the step publishes nothing of its own.
        if (!clearsSession)
            QCOMPARE(model_->materials().cloudHydration, hydration.value_or(Hydration::syncing()));
        QCOMPARE(model_->sessionState() == SessionState::unauthorized(), clearsSession);
    }

    void jobWithoutStatusWordIsInvalid()
    {
        build();
        // The status word is only a space and a line break, which counts as no word. An unknown
        // status that does have a word, such as "queued" in the next test, is accepted.
        jobs_->reply = AudioProcessingSnapshot{
            JobRunStatus{JobRunStatus::Kind::unknown, QStringLiteral(" \n")}, std::nullopt, std::nullopt};
        QCoro::waitFor(Access::resume(*model_, identity_, Access::current(*model_)));
        QCOMPARE(model_->materials().cloudHydration,
                 Hydration::failed(AudioCloudHydrationFailure::invalidServerState));
        // The earlier processing state stays: an unusable answer changes the hydration alone.
        QCOMPARE(model_->materials().processing, AudioProcessingState::processing());
    }

    void answeredJobIsHandedToTheObservation()
    {
        build();
        // Leftovers of an earlier upload, planted to show that taking over the job clears both.
        Access::upload(*model_).failure = AudioUploadFailure{};
        Access::audio(*model_).uploadNeedsConfirmation = true;
        const AudioProcessingSnapshot snapshot{
            JobRunStatus{JobRunStatus::Kind::unknown, QStringLiteral("queued")}, std::nullopt, std::nullopt};
        jobs_->reply = snapshot;

        // Not waited for here, since the step goes on into the observation and would not return
        // while the pause is unset.
        auto step = Access::resume(*model_, identity_, Access::current(*model_));
        // The observation takes the answer as its first and pauses before reading again.
        QVERIFY(QTest::qWaitFor(
            [&] { return model_->materials().cloudHydration == Hydration::processing(fileF); }, 5000));
        const ProjectMaterialsState &m = model_->materials();
        // One read serves both the check and the observation; a second call would mean that the
        // answer was fetched again instead of handed over.
        QCOMPARE(jobs_->calls, 1);
        QCOMPARE(m.upload, AudioUploadState::processing(fileF));
        QCOMPARE(m.processingProjectID, std::optional(projectA));
        // The expected value comes from processingState() itself, so this checks that the snapshot
        // is passed on, not how a status is mapped.
        QCOMPARE(m.processing, processingState(snapshot));
        QVERIFY(!model_->audioUploadFailure());
        QVERIFY(!model_->audioUploadNeedsConfirmation());
        QVERIFY(!model_->audioUploadCapability());

        // Ends the parked sleep as cancelled, so the observation stops and the wait below can
        // return.
        pause_->set(std::unexpected(Cancelled{}));
        QCoro::waitFor(std::move(step));
    }

    void uploadStartedDuringTheReadChangesNothing()
    {
        build();
        // A running job would normally be published, so it is the new upload alone that keeps the
        // state from changing.
        jobs_->reply = AudioProcessingSnapshot{JobRunStatus{JobRunStatus::Kind::running, {}}, std::nullopt,
                                               std::nullopt};
        jobs_->gate.emplace();
        auto step = Access::resume(*model_, identity_, Access::current(*model_));
        // Raised while the job read is held, as a newly started upload; the step has to compare it
        // again after the answer.
        ++Access::audio(*model_).uploadGeneration;
        jobs_->gate->set(true);
        QCoro::waitFor(std::move(step));
        QCOMPARE(jobs_->calls, 1);
        QCOMPARE(model_->materials().cloudHydration, Hydration::syncing());
        QCOMPARE(model_->materials().processing, AudioProcessingState::processing());
    }

    void readyLocalMixdownStandsInForTheDownload()
    {
        build();
        const ProjectAudioDownloadState canonical = model_->canonicalAudioDownloadBaseline(fileF);
        // If the baseline were ready already, the comparisons below could not tell the mixdown's
        // answer from it.
        QVERIFY(canonical.kind != ProjectAudioDownloadState::Kind::ready);
        QCOMPARE(model_->resolvedAudioDownloadState(projectA, fileF), canonical);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("mix.wav"));
        QFile file(path);
        // A real file is needed, because the answer depends on the file being on disk and not only
        // on the published mixdown.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4);
        file.close();
        model_->publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.setMixdown(readyMix(QUrl::fromLocalFile(path)));
            // The ownership names project A, file F and revision 8, the one build() publishes.
            // That is why file G below still gets its own baseline.
            d.setMixdownOwnership(AudioMixdownOwnership{projectA, 0, fileF, 8});
            d.playbackRecovery = LocalAudioPlaybackRecoveryState::ready();
        });
        QCOMPARE(model_->resolvedAudioDownloadState(projectA, fileF),
                 ProjectAudioDownloadState::ready(fileF));
        QCOMPARE(model_->resolvedAudioDownloadState(projectA, fileG),
                 model_->canonicalAudioDownloadBaseline(fileG));
        // Only the file goes; the published mixdown still says ready. The next call returns to the
        // baseline, so presence on disk is looked up again and not remembered.
        QVERIFY(file.remove());
        QCOMPARE(model_->resolvedAudioDownloadState(projectA, fileF), canonical);
    }
};

TAVLIN_TEST(AppModelHydrationSideStepsTest)

} // namespace app_model_hydration_side_steps_test

#include "AppModelHydrationSideStepsTest.moc"
