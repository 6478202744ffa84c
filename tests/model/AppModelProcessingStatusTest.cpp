/*
 * Checks how AppModel turns server answers into published processing state, and when it refuses to
 * publish at all. The mapping tests call the pure functions directly; the others first call
 * build(), which wires a fresh model to scripted services and sets known generations. They then
 * change one thing, call a private operation through Access, and compare the published materials.
 * Scripted replies and failures have to be set before the call that reads them, and a gate on the
 * API can hold a reply back while the local state changes.
 */
#include "AppModelProcessingStatusTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedCurrentMaterials.h"
#include "ScriptedIdentityStore.h"

#include "api/operations/MaterialsOperations.h"
#include "model/AudioProcessingStatus.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_processing_status_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelProcessingStatusTestAccess;
using Failure = AudioCloudHydrationFailure;
using State = AudioProcessingState;

// An answer whose audio is resolved to the given file and ready. The failure rows start from it
// and spoil one part, so each refusal has one cause.
ProjectCurrentMaterials currentMaterials(QUuid project, QUuid file, qint64 revision)
{
    ProjectCurrentMaterials materials;
    materials.projectID = project;
    materials.revision = revision;
    materials.audio = {CurrentMaterialIdentityState::resolved, file, FileLifecycleStatus::ready,
                       std::nullopt};
    return materials;
}

// Shortens the table rows; both texts are read as UTF-8.
State degraded(const char *stage, const char *reason)
{
    return State::degraded(QString::fromUtf8(stage), QString::fromUtf8(reason));
}

// The fixed reasons expected for a stopped job. This first one is the fallback when the error is
// absent or not recognised, so raw server text such as "worker crashed" is not expected in the
// state.
const char *const noResult = "Processing stopped before a usable result was produced.";
const char *const noSpeech = "No speech was detected in the audio.";
const char *const tooLittle = "Not enough usable speech was found.";

} // namespace

// The processing state of a job or a file lifecycle, the stored processing identity, and the
// currency and revision of a processed file.
class AppModelProcessingStatusTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedCurrentMaterials> api_;
    // Shared with the model, so a test can change what the store answers after the build and read
    // its removal count.
    std::shared_ptr<ScriptedIdentityStore> identities_;
    std::unique_ptr<AppModel> model_;

    // Project A is selected; its upload of F is being processed.
    void build(bool withAPI = true)
    {
        // Without the API both this pointer and the model's dependency are null, so a test that
        // builds this way must not touch api_.
        api_ = withAPI ? std::make_shared<ScriptedCurrentMaterials>() : nullptr;
        identities_ = std::make_shared<ScriptedIdentityStore>();
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.projectCurrentMaterialsAPI = api_;
        dependencies.audioProcessingIdentityStore = identities_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.setUploadAndProcessingOwner(fileF, projectA, State::processing());
        });
        // The three generations differ on purpose: a check that mixed up upload 3, hydration 5 and
        // session 7 would fail instead of passing by chance. Tests make work stale by changing
        // these values in the model, while the captured values passed by the helpers stay the
        // same.
        Access::audio(*model_).uploadGeneration = 3;
        Access::audio(*model_).cloudHydrationGeneration = 5;
        Access::session(*model_).generation = 7;
    }
    bool isCurrent(bool ignoresHydration = false, const std::stop_token &stop = {}) const
    {
        // The captured values go in as upload 3, session 7, hydration 5, which is not the order in
        // which build() sets them.
        return Access::isStillCurrent(*model_, projectA, fileF, 3, 7, 5, ignoresHydration, stop);
    }
    std::optional<qint64> resolve()
    {
        // waitFor runs an event loop until the task ends. It suits replies that are not held back;
        // with a closed gate it would not return, so the late reply test starts its own task
        // instead.
        return QCoro::waitFor(Access::resolve(*model_, projectA, fileF, 3, 7, 5, false));
    }
    void publishRevision(qint64 revision)
    {
        // Replaces only the revision in the draft; the upload, its owner and the resolved identity
        // stay as they were.
        model_->publishMaterials([revision](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, revision};
        });
    }
    // The committed state. While a transaction is open its draft shows only through
    // effectiveMaterials().
    const ProjectMaterialsState &materials() const { return model_->materials(); }

private Q_SLOTS:
    // QtTest runs this after each test function and each data row, so no row inherits a model.
    // api_ is null after a build without the API and in tests that never build, and the gate is
    // set only by the late reply test, hence both checks.
    void cleanup()
    {
        if (api_ && api_->gate)
            api_->gate->open();
        model_.reset();
    }

    void jobAnswerReadsAsProcessingState_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<std::optional<QString>>("step");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<State>("expected");
        // A typed empty value is needed: QTest checks the streamed type against the column's, and
        // a bare std::nullopt has another type than std::optional<QString>.
        const std::optional<QString> none;
        const auto text = [](const char *value) { return std::optional<QString>(QString::fromUtf8(value)); };

        QTest::newRow("pending") << "pending" << none << none << State::pending();
        // Surrounding white space is ignored but letter case is not: this row reads as ready,
        // while "Completed" two rows below stays an unknown word and keeps the state at
        // processing.
        QTest::newRow("completed, trimmed") << "  completed \n" << none << none << State::ready();
        QTest::newRow("complete") << "complete" << none << none << State::ready();
        QTest::newRow("capitalised word is unknown")
            << "Completed" << none << none << State::processing(QStringLiteral("Server status: Completed"));
        QTest::newRow("empty word") << "" << none << none
                                    << State::processing(QStringLiteral("Server status: unknown"));
        // An unknown word is normally quoted in the text. One of 121 characters is not: it is
        // replaced by "unknown", just as an empty word is.
        QTest::newRow("121 scalars") << QString(121, u'x') << none << none
                                     << State::processing(QStringLiteral("Server status: unknown"));
        QTest::newRow("running, known step")
            << "running" << text("transcribe") << none << State::processing(QStringLiteral("Transcription"));
        QTest::newRow("running, summary step")
            << "running" << text("build_summary") << none << State::processing(QStringLiteral("Summary"));
        // A step without a title of its own is shown by its raw name, but only if its characters
        // are acceptable. The slash and colon rows below lose the step and give plain processing,
        // the same as no step.
        QTest::newRow("running, other step") << "running" << text("align_words") << none
                                             << State::processing(QStringLiteral("Processing: align_words"));
        QTest::newRow("running, no step") << "running" << none << none << State::processing();
        QTest::newRow("running, step with slash") << "running" << text("a/b") << none << State::processing();
        QTest::newRow("running, step with colon") << "running" << text("a:b") << none << State::processing();
        // The error is recognised despite its capitals and surrounding words. With no step given,
        // the stage falls back to "Processing".
        QTest::newRow("failed, no speech")
            << "failed" << none << text("Transcript Produced 0 Segments") << degraded("Processing", noSpeech);
        QTest::newRow("degraded, too few quotes")
            << "degraded" << text("quote_ranking") << text("ranking: INSUFFICIENT QUOTES")
            << degraded("Quote ranking", tooLittle);
        QTest::newRow("degraded, no usable quotes")
            << "degraded" << text("semantic_analysis") << text("no usable quotes left")
            << degraded("Semantic analysis", tooLittle);
        QTest::newRow("degraded, no error") << "degraded" << none << none << degraded("Processing", noResult);
        // Both fallbacks at once: "a/b" is refused as a step, so the stage is "Processing", and
        // the error matches no known reason, so the text is noResult.
        QTest::newRow("failed, other error")
            << "failed" << text("a/b") << text("worker crashed") << degraded("Processing", noResult);
    }

    void jobAnswerReadsAsProcessingState()
    {
        QFETCH(QString, status);
        QFETCH(std::optional<QString>, step);
        QFETCH(std::optional<QString>, error);
        QFETCH(State, expected);
        // The word goes through jobRunStatus first, so each row covers the parsing and the mapping
        // together.
        QCOMPARE(processingState({jobRunStatus(status), step, error}), expected);
    }

    void stateDoesNotTellFailedFromDegradedAndRefusesUnsafeWords()
    {
        const auto step = std::optional<QString>(QStringLiteral("transcribe"));
        const auto error = std::optional<QString>(QStringLiteral("produced 0 segments"));
        // Compares the two results with each other rather than with a literal, so the point is
        // that the kind makes no difference when step and error are equal.
        QCOMPARE(processingState({{JobRunStatus::Kind::failed, {}}, step, error}),
                 processingState({{JobRunStatus::Kind::degraded, {}}, step, error}));
        // Only a status built without the parser can carry a word the guard refuses.
        QCOMPARE(processingState({{JobRunStatus::Kind::unknown, QStringLiteral("see https://x")}, {}, {}}),
                 State::unavailable());
        // An empty unknown word built by hand is unavailable, whereas the same empty word sent
        // through the parser reads as "Server status: unknown" in the table above.
        QCOMPARE(processingState({{JobRunStatus::Kind::unknown, QString()}, {}, {}}), State::unavailable());
    }

    void textsCompareByCanonicalEquivalence()
    {
        // Both spell the same word: the first has four code units with U+00E9, the second five,
        // with U+0301 after a plain e. QString's own comparison calls them different, so equality
        // here depends on the types' own operators.
        const QString composed = QStringLiteral("caf\u00e9");
        const QString decomposed = QStringLiteral("cafe\u0301");
        QCOMPARE(State::processing(composed), State::processing(decomposed));
        QVERIFY(State::processing(composed) != State::processing());
        // Equivalence must not go as far as dropping accents: the word without its accent is
        // another text.
        QVERIFY(State::degraded(composed, composed) != State::degraded(composed, QStringLiteral("cafe")));
        QCOMPARE(jobRunStatus(composed), jobRunStatus(decomposed));
        QVERIFY(jobRunStatus(composed) != jobRunStatus(QStringLiteral("cafe")));
        const AudioProcessingSnapshot snapshot{jobRunStatus(QStringLiteral("running")), composed,
                                               std::nullopt};
        QCOMPARE(snapshot, (AudioProcessingSnapshot{jobRunStatus(QStringLiteral("running")), decomposed,
                                                    std::nullopt}));
        // A missing error and a present but empty error are different answers.
        QVERIFY(snapshot !=
                (AudioProcessingSnapshot{jobRunStatus(QStringLiteral("running")), composed, QString()}));
    }

    void lifecyclePublishesProcessingFacets_data()
    {
        QTest::addColumn<FileLifecycleStatus>("lifecycle");
        QTest::addColumn<State>("expected");
        using L = FileLifecycleStatus;
        QTest::newRow("pending") << L::pending << State::pending();
        QTest::newRow("uploaded") << L::uploaded << State::uploaded();
        QTest::newRow("processing") << L::processing << State::processing();
        QTest::newRow("ready") << L::ready << State::ready();
        // Degraded, failed and unknown lifecycles all become a degraded state and differ only in
        // the reason. This is unlike job answers, where failed and degraded give equal states.
        QTest::newRow("degraded") << L::degraded << degraded("Cloud audio", "Server processing degraded");
        QTest::newRow("failed") << L::failed << degraded("Cloud audio", "Server processing failed");
        QTest::newRow("unknown") << L::unknown << degraded("Cloud audio", "Processing status unavailable");
    }

    void lifecyclePublishesProcessingFacets()
    {
        QFETCH(FileLifecycleStatus, lifecycle);
        QFETCH(State, expected);
        // The material names file G while build() left F as the upload, so a match on G proves the
        // owner was replaced. A failed comparison returns from the lambda only, but is still
        // recorded against the test.
        const auto check = [&](const ProjectMaterialsState &m) {
            QCOMPARE(m.upload, AudioUploadState::processing(fileG));
            QCOMPARE(m.lifecycle, std::optional(lifecycle));
            QCOMPARE(m.processingProjectID, std::optional(projectA));
            QCOMPARE(m.processing, expected);
        };
        const ProjectAudioMaterial material{projectA, fileG, lifecycle, std::nullopt};

        // From nothing known: outside a transaction the facets must land together.
        build();
        // Clears what build() published and confirms idle, so that the facets checked next can
        // only come from the call under test.
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) { d.clearCloudAudio(); });
        QCOMPARE(materials().processing, State::idle());
        Access::publishAudioMaterialProcessing(*model_, material);
        check(materials());

        // Inside a hydration's transaction only the draft changes until it commits.
        build();
        // The transaction is opened for project A and hydration generation 5, the values the model
        // holds after build().
        QVERIFY(model_->beginMaterialsTransaction(projectA, 5));
        Access::publishAudioMaterialProcessing(*model_, material);
        check(model_->effectiveMaterials());
        // The draft already names G while the published upload is still F; the commit below is
        // what makes the change visible in materials().
        QCOMPARE(materials().upload, AudioUploadState::processing(fileF));
        model_->commitMaterialsTransaction(projectA, 5);
        check(materials());
    }

    void storedIdentityIsReturnedOnlyForItsProject()
    {
        build();
        const AudioProcessingIdentity identity{projectA, fileF, QUuid::createUuid()};
        identities_->identity = identity;
        QCOMPARE(Access::loadValidatedProcessingIdentity(*model_, projectA), std::optional(identity));
        // Asking for project B finds an identity that belongs to A: the caller gets nothing, yet
        // the entry is kept because it is still valid for A.
        QCOMPARE(Access::loadValidatedProcessingIdentity(*model_, projectB), std::nullopt);
        QCOMPARE(identities_->identity, std::optional(identity)); // another project's stays stored
        QCOMPARE(identities_->removals, 0);

        // The capture starts after the successful loads, so the single expected line belongs to
        // the removal.
        AppLogCapture log;
        // Unreadable data is handled differently from another project's identity: it is removed
        // from the store, logged once, and reported to the caller as no identity.
        identities_->loadFailure = AudioProcessingIdentityStoreError::invalidData();
        QCOMPARE(Access::loadValidatedProcessingIdentity(*model_, projectA), std::nullopt);
        QCOMPARE(identities_->removals, 1);
        QCOMPARE(identities_->identity, std::nullopt);
        QCOMPARE(log.lines(),
                 QStringList{QStringLiteral("stored audio processing identity was invalid and removed")});

        // A failed removal is not the caller's concern.
        identities_->removeFailure = AudioProcessingIdentityStoreError::persistenceUnavailable();
        QCOMPARE(Access::loadValidatedProcessingIdentity(*model_, projectA), std::nullopt);
    }

    // Changes one captured condition at a time and puts it back, so every refusal has a single
    // cause. Most refusals are asked with the hydration waiver on, which shows that it does not
    // excuse the other conditions.
    void workIsCurrentOnlyWhileEverythingItCapturedHolds()
    {
        build();
        QVERIFY(isCurrent());

        std::stop_source cancelled;
        // A requested stop is enough on its own: the project, file and generations all still match
        // here.
        cancelled.request_stop();
        QVERIFY(!isCurrent(false, cancelled.get_token()));

        // The model moves to hydration 6 while the work captured 5. Only this mismatch can be
        // waived.
        ++Access::audio(*model_).cloudHydrationGeneration;
        QVERIFY(!isCurrent());
        QVERIFY(isCurrent(true)); // the waiver covers a later hydration run only
        --Access::audio(*model_).cloudHydrationGeneration;

        ++Access::audio(*model_).uploadGeneration;
        QVERIFY(!isCurrent(true));
        --Access::audio(*model_).uploadGeneration;

        ++Access::session(*model_).generation;
        QVERIFY(!isCurrent(true));
        --Access::session(*model_).generation;

        // Selecting B makes the work stale, and returning to A makes it current again: the check
        // compares present values and does not remember that they changed in between.
        model_->setSelectedProjectID(projectB);
        QVERIFY(!isCurrent(true));
        model_->setSelectedProjectID(projectA);
        QVERIFY(isCurrent());

        // An open transaction's draft counts: it already moved the upload to another file.
        QVERIFY(model_->beginMaterialsTransaction(projectA, 5));
        model_->publishMaterials(
            [](ProjectMaterialsState::Draft &d) { d.upload = AudioUploadState::processing(fileG); });
        QVERIFY(!isCurrent(true));
        // Finishing without a commit drops the draft. The upload is F again, so the same captured
        // values are current once more.
        QVERIFY(model_->finishMaterialsTransaction(projectA, 5));
        QVERIFY(isCurrent());

        // The project is still selected and the generations match, but without a processing owner
        // the work has nothing to belong to. This step comes last because it is not undone.
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) { d.clearProcessingOwner(); });
        QVERIFY(!isCurrent(true));
    }

    void knownRevisionSettlesWithoutAsking_data()
    {
        QTest::addColumn<std::optional<ResolvedCloudAudioIdentity>>("resolved");
        QTest::addColumn<bool>("asks");
        // A known revision with no identity is enough: revision 4 is adopted for file F and
        // session 7 without a request. An identity forces a request only when it disagrees, as
        // with session 6 or file G below.
        QTest::newRow("no identity") << std::optional<ResolvedCloudAudioIdentity>() << false;
        QTest::newRow("same identity")
            << std::optional(ResolvedCloudAudioIdentity{projectA, fileF, 4, 7}) << false;
        QTest::newRow("older session")
            << std::optional(ResolvedCloudAudioIdentity{projectA, fileF, 4, 6}) << true;
        QTest::newRow("other file") << std::optional(ResolvedCloudAudioIdentity{projectA, fileG, 4, 7})
                                    << true;
    }

    void knownRevisionSettlesWithoutAsking()
    {
        QFETCH(std::optional<ResolvedCloudAudioIdentity>, resolved);
        QFETCH(bool, asks);
        build();
        // The server would answer 12 while the model knows 4, so the returned number tells which
        // source was used.
        api_->reply = currentMaterials(projectA, fileF, 12);
        model_->publishMaterials([resolved](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 4};
            d.resolvedAudio = resolved;
        });
        // Whichever source wins, the result, the resolved identity and the published revision must
        // all carry the same number, and the identity must name the current session 7.
        const qint64 expected = asks ? 12 : 4;
        QCOMPARE(resolve(), std::optional(expected));
        QCOMPARE(api_->calls, asks ? 1 : 0);
        QCOMPARE(materials().resolvedAudio,
                 std::optional(ResolvedCloudAudioIdentity{projectA, fileF, expected, 7}));
        QCOMPARE(materials().revision, std::optional(ProjectMaterialsRevision{projectA, expected}));
        // Story writes on the processed file stand on that revision.
        QCOMPARE(model_->audioStoryRevisionGuardState(),
                 AudioStoryRevisionGuardState::available(projectA, expected));
    }

    void confirmedReplyPublishesRevisionLifecycleAndIdentity()
    {
        // build() publishes no revision, so there is nothing to settle on locally and the reply
        // has to supply it.
        build();
        auto reply = currentMaterials(projectA, fileF, 9);
        // A degraded file still confirms the revision. The value also differs from the fixture's
        // ready, so the check below shows that the lifecycle comes from the reply.
        reply.audio.lifecycle = FileLifecycleStatus::degraded;
        api_->reply = reply;
        QCOMPARE(resolve(), std::optional<qint64>(9));
        QCOMPARE(materials().revision, std::optional(ProjectMaterialsRevision{projectA, 9}));
        QCOMPARE(materials().lifecycle, std::optional(FileLifecycleStatus::degraded));
        QCOMPARE(materials().resolvedAudio, std::optional(ResolvedCloudAudioIdentity{projectA, fileF, 9, 7}));
        QCOMPARE(materials().cloudHydration, AudioCloudHydrationState::idle());
        QCOMPARE(model_->audioStoryRevisionGuardState(),
                 AudioStoryRevisionGuardState::available(projectA, 9));
    }

    // With no API to ask and no known revision, the result is a present 0, not an empty optional,
    // and an identity for the current session is still published with it.
    void withoutServiceTheRevisionIsZero()
    {
        build(false);
        QCOMPARE(resolve(), std::optional<qint64>(0));
        QCOMPARE(materials().resolvedAudio, std::optional(ResolvedCloudAudioIdentity{projectA, fileF, 0, 7}));
    }

    void unconfirmedOrFailedReadsShowAsHydrationFailures_data()
    {
        QTest::addColumn<APICallOutcome<ProjectCurrentMaterials>>("reply");
        QTest::addColumn<std::optional<Failure>>("failure");
        using Outcome = APICallOutcome<ProjectCurrentMaterials>;
        auto otherFile = currentMaterials(projectA, fileG, 9);
        auto otherProject = currentMaterials(projectB, fileF, 9);
        // Revision 9 is well formed here, but without a confirmed file it must not be adopted.
        auto unresolved = currentMaterials(projectA, fileF, 9);
        unresolved.audio = {CurrentMaterialIdentityState::unresolved, std::nullopt, std::nullopt,
                            std::nullopt};
        auto invalid = currentMaterials(projectA, fileF, 9);
        // The state still says resolved but no file is named. The two contradict each other, so
        // the reply counts as an invalid server state.
        invalid.audio.fileID.reset();
        QTest::newRow("other file") << Outcome(otherFile) << std::optional(Failure::invalidServerState);
        QTest::newRow("other project") << Outcome(otherProject) << std::optional(Failure::invalidServerState);
        QTest::newRow("unresolved audio")
            << Outcome(unresolved) << std::optional(Failure::invalidServerState);
        QTest::newRow("invalid audio") << Outcome(invalid) << std::optional(Failure::invalidServerState);
        // Rate limiting is grouped with transport errors as a connection problem, while a 500 is
        // grouped with contradictory replies as an invalid server state.
        QTest::newRow("429") << Outcome(std::unexpected(APICallError{APIError::rateLimited}))
                             << std::optional(Failure::connectionUnavailable);
        QTest::newRow("transport") << Outcome(std::unexpected(APICallError{APIError::transport}))
                                   << std::optional(Failure::connectionUnavailable);
        QTest::newRow("500") << Outcome(std::unexpected(APICallError{APIError::httpStatus(500)}))
                             << std::optional(Failure::invalidServerState);
        QTest::newRow("unauthorized") << Outcome(std::unexpected(APICallError{APIError::unauthorized}))
                                      << std::optional(Failure::authenticationRequired);
        // Cancellation is not a failure to show: the empty expectation means the hydration state
        // stays idle.
        QTest::newRow("cancelled") << Outcome(std::unexpected(APICallError{Cancelled{}}))
                                   << std::optional<Failure>();
    }

    void unconfirmedOrFailedReadsShowAsHydrationFailures()
    {
        QFETCH(APICallOutcome<ProjectCurrentMaterials>, reply);
        QFETCH(std::optional<Failure>, failure);
        build();
        api_->reply = reply;
        QCOMPARE(resolve(), std::nullopt);
        QCOMPARE(materials().cloudHydration,
                 failure ? AudioCloudHydrationState::failed(*failure) : AudioCloudHydrationState::idle());
        // build() left both values empty, so a refused reply must leave them empty too, with no
        // part of it published beside the failure.
        QCOMPARE(materials().resolvedAudio, std::nullopt);
        QCOMPARE(materials().revision, std::nullopt);
    }

    void lateRepliesPublishNothing_data()
    {
        // Selects the local change made while the reply is held back; the numbers are the cases of
        // the switch in the test below.
        QTest::addColumn<int>("change");
        QTest::addColumn<APICallOutcome<ProjectCurrentMaterials>>("reply");
        using Outcome = APICallOutcome<ProjectCurrentMaterials>;
        const Outcome confirmed = currentMaterials(projectA, fileF, 9);
        const Outcome failedRead = std::unexpected(APICallError{APIError::httpStatus(500)});
        // The reply carries 9 and the local revision moves from 4 to 5 meanwhile. The held reply
        // is dropped although its number is higher, because it was requested against revision 4.
        QTest::newRow("revision moved") << 0 << confirmed;
        QTest::newRow("upload restarted") << 1 << confirmed;
        QTest::newRow("upload restarted, failed read") << 1 << failedRead;
        QTest::newRow("session changed") << 2 << failedRead;
        QTest::newRow("project changed") << 3 << confirmed;
        // The failed reads matter as much as the confirmed ones: a late failure must not mark the
        // newer work as failed.
        QTest::newRow("hydration rerun") << 4 << failedRead;
        QTest::newRow("cancelled") << 5 << confirmed;
    }

    // The reply comes after the local state moved on: nothing of it is published.
    void lateRepliesPublishNothing()
    {
        QFETCH(int, change);
        QFETCH(APICallOutcome<ProjectCurrentMaterials>, reply);
        build();
        api_->reply = reply;
        api_->gate = std::make_shared<Gate>();
        // A known revision with another session's identity makes the resolution ask.
        publishRevision(4);
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 4, 6};
        });
        std::stop_source stop;
        // The outer optional tells whether the task has finished, the inner one is its answer. An
        // empty answer is the expected result, so a single optional could not tell it from a task
        // still waiting.
        std::optional<std::optional<qint64>> result;
        // The coroutine reaches the locals through the lambda's captures, which live in the lambda
        // object and not in the coroutine frame. The lambda is therefore kept in a named variable
        // instead of being called as a temporary.
        auto run = [&]() -> QCoro::Task<void> {
            result = co_await Access::resolve(*model_, projectA, fileF, 3, 7, 5, false, stop.get_token());
        };
        auto task = run();
        // Waits until the request is really out. A change made earlier could be caught by the
        // check before the request, and the handling of late replies would go untested.
        QVERIFY(QTest::qWaitFor([&] { return api_->calls == 1; }));
        switch (change) {
        case 0:
            publishRevision(5);
            break;
        case 1:
            ++Access::audio(*model_).uploadGeneration;
            break;
        case 2:
            ++Access::session(*model_).generation;
            break;
        case 3:
            model_->setSelectedProjectID(projectB);
            break;
        case 4:
            ++Access::audio(*model_).cloudHydrationGeneration;
            break;
        case 5:
            stop.request_stop();
            break;
        }
        // Copied after the local change and before the gate opens, so any later difference can
        // only come from the reply.
        const ProjectMaterialsState before = model_->materials();
        api_->gate->open();
        QVERIFY(QTest::qWaitFor([&] { return result.has_value(); }));
        // The caller gets no revision even when the reply itself was a confirmed one.
        QCOMPARE(*result, std::nullopt);
        QCOMPARE(materials().revision, before.revision);
        QCOMPARE(materials().resolvedAudio, before.resolvedAudio);
        QCOMPARE(materials().lifecycle, before.lifecycle);
        QCOMPARE(materials().cloudHydration, before.cloudHydration);
    }

    // The counterpart of the late replies: here the work is already stale at the start, and zero
    // calls show that currency is checked before the request is sent.
    void staleWorkDoesNotAsk()
    {
        build();
        ++Access::audio(*model_).uploadGeneration;
        QCOMPARE(resolve(), std::nullopt);
        QCOMPARE(api_->calls, 0);
        QCOMPARE(materials().resolvedAudio, std::nullopt);
    }
};

TAVLIN_TEST(AppModelProcessingStatusTest)

} // namespace app_model_processing_status_test

#include "AppModelProcessingStatusTest.moc"
