/*
 * Drives an AppModel through the upload of a ready local mix, with fakes in place of the upload
 * service, the storage transfer and the token store. The model and the fakes are rebuilt before
 * each test, so call counts start at zero and scripted answers do not carry over. A test scripts
 * the fakes first, then starts or resumes the upload, waits on the model's upload task and
 * compares the published materials with the counts. State and counts belong together: the counts
 * show which step a resumed upload repeated and which it skipped.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "api/operations/UploadOperations.h"
#include "media/VolatileAudioProcessingIdentityStore.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace app_model_audio_upload_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// Used both for the artifact reference in initTestCase and for the saved identity in the resume
// test, so the two speak of the same mix.
const QUuid mixID = QUuid::fromString(QStringLiteral("A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF"));

// Succeeds unless told otherwise: it grants a reservation and confirms with "processing", so a
// test scripts just the answers that differ.
class FakeAudioUploadAPI final : public AudioUploadAPI
{
public:
    // Stays the same for the life of the fake, so a test can predict which file the model ends up
    // processing.
    QUuid fileID = QUuid::createUuid();
    // Taken from the front, one per confirm call; once the list is empty the default confirmation
    // is given. A single queued error therefore fails the first confirmation and lets a resumed
    // one succeed.
    QList<APICallOutcome<AudioUploadConfirmation>> confirmations;
    // When set, a reservation waits here until the test opens the gate; null lets it answer at
    // once.
    std::shared_ptr<Gate> reserveGate;
    int reserveCalls = 0;
    int confirmCalls = 0;

    QCoro::Task<APICallOutcome<AudioUploadReservation>> initiateFileUpload(QUuid, QString, QString, qint64,
                                                                           QString, std::stop_token) override
    {
        // Counted before the wait, so a test can see that the request is in flight while the gate
        // still holds it.
        ++reserveCalls;
        // The local copy keeps the gate alive across the suspension, even if the test replaces
        // reserveGate meanwhile.
        if (auto held = reserveGate)
            co_await held->pass();
        const AudioUploadReservation granted{fileID,
                                             QUrl(QStringLiteral("https://storage.example.test/u?sig=1"))};
        co_return granted;
    }

    QCoro::Task<APICallOutcome<AudioUploadConfirmation>>
    confirmFileUpload(QUuid, QUuid file, QString, std::optional<double>, QString, std::stop_token) override
    {
        ++confirmCalls;
        if (!confirmations.isEmpty())
            co_return confirmations.takeFirst();
        // Echoes the file it was asked to confirm. If the model confirmed another file than the
        // reserved one, the comparison with fileID would fail.
        co_return AudioUploadConfirmation{file, QStringLiteral("processing")};
    }
};

// Sends nothing; it counts the transfers and answers from results, then with success once that
// list is empty.
class FakeTransport final : public PresignedAudioTransport
{
public:
    QList<PresignedTransferResult<void>> results;
    int calls = 0;

    QCoro::Task<PresignedTransferResult<void>> upload(PresignedUploadBody, QUrl, QString,
                                                      std::stop_token) override
    {
        ++calls;
        if (!results.isEmpty())
            co_return results.takeFirst();
        co_return {};
    }
};

using UploadKind = AudioUploadState::Kind;
using Reason = AudioUploadFailureReason;

} // namespace

// Start, resume and reset of the upload of a ready local mix.
class AppModelAudioUploadTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<AppModel> model_;
    // Shared with the model, so a test can take the token away or make its read fail after the
    // model has been built.
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::shared_ptr<FakeAudioUploadAPI> api_;
    std::shared_ptr<FakeTransport> transport_;
    // Held in memory and shared with the model; the resume test saves an identity here for the
    // model to find.
    std::shared_ptr<VolatileAudioProcessingIdentityStore> identities_;
    QUuid project_ = QUuid::createUuid();
    // Built once in initTestCase and reused by the tests, so a test that needs a variant changes a
    // copy.
    LocalAudioMixdownArtifact artifact_;

    UploadKind upload() const { return model_->materials().upload.kind; }

    // Builds a model on which an upload can start: a token, a selected project, a chosen language
    // and a mix owned by the current timeline. Passing false leaves out just the coordinator, so
    // readiness can be checked without one.
    void makeModel(bool withCoordinator = true)
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("session-token");
        api_ = std::make_shared<FakeAudioUploadAPI>();
        transport_ = std::make_shared<FakeTransport>();
        identities_ = std::make_shared<VolatileAudioProcessingIdentityStore>();
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        if (withCoordinator) {
            // The injected function completes at once whatever number it is given, so no test
            // spends time in it.
            dependencies.audioUploadCoordinator = AudioUploadCoordinator(
                api_, transport_, 1,
                [](qint64, std::stop_token) -> QCoro::Task<Cancellable<void>> { co_return {}; });
        }
        dependencies.audioProcessingIdentityStore = identities_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
        AppModelTestAccess::audio(*model_).selectedUploadLanguage = AudioUploadLanguage::en;
        // Comes after the project selection, so the ownership carries the timeline generation the
        // model has then and not one from before.
        arrangeReadyMix(model_->timelineGeneration());
    }

    // Publishes the artifact as ready together with its owner. The generation is a parameter so
    // that a test can hand the mix to another timeline, for example the current generation plus
    // one, and expect a refusal.
    void arrangeReadyMix(AppModel::Generation timelineGeneration)
    {
        model_->publishMaterials([this, timelineGeneration](ProjectMaterialsState::Draft &draft) {
            draft.setMixdown(LocalAudioMixdownState::ready(artifact_));
            draft.setMixdownOwnership(AudioMixdownOwnership{project_, timelineGeneration, {}, {}});
        });
    }

    void start() { model_->startAudioUpload(artifact_, project_, 25.0); }

    // Takes the handle the model holds at the moment of the call, so it has to follow start or
    // resumeAudioUpload; before them the handle would not be that of the new run.
    void waitForUpload()
    {
        const TaskHandle task = model_->audioUploadTask();
        QCoro::waitFor(task.waitForFinished());
    }

    void startAndWait()
    {
        start();
        waitForUpload();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        const QString path = dir_.filePath(QStringLiteral("mix.m4a"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Eight bytes repeated 64 times make a file of 512 bytes. FakeTransport ignores the body,
        // so no test depends on it being playable audio.
        file.write(QByteArray("ftypM4A ").repeated(64));
        // The reference is "mixdown/" followed by the UUID without braces. QUuid writes it in
        // lower case, although the constant above is in upper case.
        artifact_ = {ArtifactRef::artifact(QStringLiteral("mixdown/") + mixID.toString(QUuid::WithoutBraces)),
                     QUrl::fromLocalFile(path)};
    }

    void init() { makeModel(); }

    // Starts from the ready arrangement and departs from it in one respect at a time, so each
    // refusal can be traced to the project, the artifact, the timeline or the coordinator.
    void readinessFollowsTheMixItsOwnerAndTheCoordinator()
    {
        QVERIFY(model_->canStartAudioUpload(artifact_, project_));
        QVERIFY(!model_->canStartAudioUpload(artifact_, QUuid::createUuid()));
        // The reference stays equal and just the URL differs, so a matching reference alone is not
        // enough.
        LocalAudioMixdownArtifact other = artifact_;
        other.outputURL = QUrl::fromLocalFile(dir_.filePath(QStringLiteral("other.m4a")));
        QVERIFY(!model_->canStartAudioUpload(other, project_));

        arrangeReadyMix(model_->timelineGeneration() + 1); // owned by another timeline
        QVERIFY(!model_->canStartAudioUpload(artifact_, project_));

        // Arranging the mix anew also undoes the foreign ownership above, which leaves the absent
        // coordinator as the difference from the accepted case.
        makeModel(false);
        QVERIFY(!model_->canStartAudioUpload(artifact_, project_));
    }

    // A missing language turns an idle upload into a failed one. A start during uploading or
    // paused leaves the state alone and reports no failure, because a failure there would hide an
    // upload that still exists.
    void refusedStartsFailOnlyOutsideARunningUpload_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("noLanguage");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("failed");
        QTest::newRow("no language") << int(UploadKind::idle) << true << int(UploadKind::failed) << true;
        QTest::newRow("uploading") << int(UploadKind::uploading) << false << int(UploadKind::uploading)
                                   << false;
        QTest::newRow("paused") << int(UploadKind::paused) << false << int(UploadKind::paused) << false;
    }

    void refusedStartsFailOnlyOutsideARunningUpload()
    {
        QFETCH(int, before);
        QFETCH(bool, noLanguage);
        QFETCH(int, after);
        QFETCH(bool, failed);
        // Sets the state directly, with no task behind it; that is why the operation ID must still
        // be empty at the end.
        model_->publishMaterials([before](ProjectMaterialsState::Draft &draft) {
            draft.upload = {UploadKind(before), {}};
        });
        if (noLanguage)
            AppModelTestAccess::audio(*model_).selectedUploadLanguage.reset();
        const AppModel::Generation generation = model_->audioUploadGeneration();
        start();
        QCOMPARE(int(upload()), after);
        // The second member is the retry flag: a refusal for want of a language is not offered for
        // retry.
        QCOMPARE(model_->audioUploadFailure(),
                 failed ? std::optional(AudioUploadFailure{Reason::invalidPreparation, false})
                        : std::nullopt);
        QCOMPARE(model_->audioUploadGeneration(), generation); // nothing was reset
        QVERIFY(!model_->activeAudioUploadOperationID());
    }

    // A refused start must not turn a processing upload into a failed one, so the file being
    // processed stays published and no failure is added.
    void refusedStartFromProcessingChangesNothing()
    {
        const QUuid processed = QUuid::createUuid();
        model_->publishMaterials([&](ProjectMaterialsState::Draft &draft) {
            draft.setUploadAndProcessingOwner(processed, project_, AudioProcessingState::processing());
        });
        model_->startAudioUpload(artifact_, QUuid::createUuid(), std::nullopt); // not the selected project
        QCOMPARE(model_->materials().upload, AudioUploadState::processing(processed));
        QCOMPARE(model_->audioUploadFailure(), std::nullopt);
    }

    // Checks the successful path in two stages: what start publishes before it returns, and what
    // stands once the task has finished.
    void confirmedUploadIsProcessedAfterClearingDerivedContent()
    {
        // Availability and stories are filled in first, so that finding them idle and empty after
        // start shows a clearing and not merely the initial state.
        model_->publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.scenarioGenerationAvailability =
                ScenarioGenerationAvailabilityState::of(ScenarioGenerationAvailabilityState::Kind::available);
        });
        AppModelTestAccess::content(*model_).storiesProjectID = project_;
        start();
        QCOMPARE(upload(), UploadKind::uploading);
        QVERIFY(model_->activeAudioUploadOperationID());
        QCOMPARE(model_->materials().scenarioGenerationAvailability.kind,
                 ScenarioGenerationAvailabilityState::Kind::idle);
        QCOMPARE(model_->audioStoriesProjectID(), std::nullopt);
        QCOMPARE(api_->reserveCalls, 0); // nothing is sent before the task runs

        waitForUpload();
        QCOMPARE(model_->materials().upload, AudioUploadState::processing(api_->fileID));
        QCOMPARE(model_->materials().processingProjectID, std::optional(project_));
        // Upload and hydration must name the same file, the one the fake's reservation handed out.
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::processing(api_->fileID));
        QCOMPARE(model_->audioUploadFailure(), std::nullopt);
        // Nothing is left to resume after the confirmation, so the capability, the pending
        // confirmation and the operation ID must all be gone.
        QCOMPARE(model_->audioUploadCapability(), std::nullopt);
        QVERIFY(!model_->audioUploadNeedsConfirmation());
        QVERIFY(!model_->activeAudioUploadOperationID());
        QCOMPARE(transport_->calls, 1);
        QCOMPARE(api_->confirmCalls, 1);
    }

    // The confirmed file moves the service's revision on: the one read before the upload must not
    // be taken for the processed file's (a story write on it would be refused as a conflict).
    void aConfirmedUploadForgetsTheRevisionReadBeforeIt()
    {
        model_->publishMaterials([project = project_](ProjectMaterialsState::Draft &draft) {
            draft.setRevision(ProjectMaterialsRevision{project, 4});
        });
        // Makes sure that the arrangement took hold; without this check the empty revision at the
        // end would prove nothing.
        QCOMPARE(model_->materials().revision, std::optional(ProjectMaterialsRevision{project_, 4}));
        startAndWait();
        QCOMPARE(model_->materials().upload, AudioUploadState::processing(api_->fileID));
        QCOMPARE(model_->materials().revision, std::nullopt);
    }

    // The two token problems are told apart: an absent token asks for authentication, while a
    // failed read counts as a service rejection. Both can be retried.
    void failuresBeforeTheTransferEndTheUpload_data()
    {
        QTest::addColumn<bool>("noToken");
        QTest::addColumn<bool>("tokenFailure");
        QTest::addColumn<int>("reason");
        QTest::newRow("no token") << true << false << int(Reason::authenticationRequired);
        QTest::newRow("token read fails") << false << true << int(Reason::serviceRejected);
    }

    void failuresBeforeTheTransferEndTheUpload()
    {
        QFETCH(bool, noToken);
        QFETCH(bool, tokenFailure);
        QFETCH(int, reason);
        if (noToken)
            tokens_->token.reset();
        if (tokenFailure)
            tokens_->readFailure = TokenStoreError::invalidData;
        startAndWait();
        QCOMPARE(upload(), UploadKind::failed);
        QCOMPARE(model_->audioUploadFailure(), std::optional(AudioUploadFailure{Reason(reason), true}));
        // No reservation was asked for, so the run ended at the token, before the service was
        // involved.
        QCOMPARE(api_->reserveCalls, 0);
        QVERIFY(!model_->activeAudioUploadOperationID());
    }

    // A timed-out transfer keeps its reservation. The counts at the end trace the two runs: one
    // reservation, two transfers and one confirmation, so the resumed run goes back to the
    // transfer and not to the start.
    void transientPutPausesAndResumeSendsTheSameReservationAgain()
    {
        transport_->results = {
            std::unexpected(PresignedTransferError(URLTransferError{URLTransferError::Code::timedOut}))};
        startAndWait();
        QCOMPARE(upload(), UploadKind::paused);
        QCOMPARE(model_->audioUploadFailure(),
                 std::optional(AudioUploadFailure{Reason::connectionUnavailable, true}));
        QVERIFY(model_->audioUploadCapability());
        // The transfer did not succeed, so there is nothing to confirm yet and a resume has to
        // send the bytes again.
        QVERIFY(!model_->audioUploadNeedsConfirmation());

        model_->resumeAudioUpload();
        QCOMPARE(upload(), UploadKind::uploading);
        waitForUpload();
        QCOMPARE(model_->materials().upload, AudioUploadState::processing(api_->fileID));
        QCOMPARE(api_->reserveCalls, 1);
        QCOMPARE(transport_->calls, 2);
        QCOMPARE(api_->confirmCalls, 1);
    }

    // Rate limiting and the statuses 409, 500 and 503 leave the confirmation open, so the upload
    // pauses and may be retried. An invalid response ends it as failed, without a retry.
    void failedConfirmationPausesOrFailsWithoutASecondPut_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("canRetry");
        QTest::newRow("rate limited") << APIError{APIError::Kind::rateLimited} << int(UploadKind::paused)
                                      << int(Reason::confirmationPending) << true;
        QTest::newRow("conflict") << APIError::httpStatus(409) << int(UploadKind::paused)
                                  << int(Reason::confirmationPending) << true;
        QTest::newRow("server fault") << APIError::httpStatus(500) << int(UploadKind::paused)
                                      << int(Reason::confirmationPending) << true;
        QTest::newRow("service unavailable") << APIError::httpStatus(503) << int(UploadKind::paused)
                                             << int(Reason::confirmationPending) << true;
        QTest::newRow("invalid response") << APIError{APIError::Kind::invalidResponse}
                                          << int(UploadKind::failed) << int(Reason::serviceRejected) << false;
    }

    void failedConfirmationPausesOrFailsWithoutASecondPut()
    {
        QFETCH(APIError, error);
        QFETCH(int, state);
        QFETCH(int, reason);
        QFETCH(bool, canRetry);
        // Just the first confirmation is scripted; the resumed one falls through to the fake's
        // default success.
        api_->confirmations = {std::unexpected(APICallError(error))};
        startAndWait();
        QCOMPARE(int(upload()), state);
        QCOMPARE(model_->audioUploadFailure(), std::optional(AudioUploadFailure{Reason(reason), canRetry}));
        // The bytes are stored: the capability and the pending confirmation are kept.
        QVERIFY(model_->audioUploadCapability());
        QVERIFY(model_->audioUploadNeedsConfirmation());

        // The failed row ends here. For the paused rows, one transfer against two confirmations
        // shows that the resume repeated the confirmation alone.
        if (UploadKind(state) == UploadKind::paused) {
            model_->resumeAudioUpload();
            waitForUpload();
            QCOMPARE(model_->materials().upload, AudioUploadState::processing(api_->fileID));
            QCOMPARE(transport_->calls, 1);
            QCOMPARE(api_->confirmCalls, 2);
        }
    }

    // A 403 from storage, unlike a timeout, costs the upload its reservation: the capability is
    // dropped and nothing is confirmed, though the failure can still be retried.
    void rejectedPutDropsTheReservation()
    {
        transport_->results = {std::unexpected(PresignedTransferError(APIError::httpStatus(403)))};
        startAndWait();
        QCOMPARE(upload(), UploadKind::failed);
        QCOMPARE(model_->audioUploadFailure(),
                 std::optional(AudioUploadFailure{Reason::serviceRejected, true}));
        QCOMPARE(model_->audioUploadCapability(), std::nullopt);
        QCOMPARE(api_->confirmCalls, 0);
    }

    void lateReservationAfterAResetPublishesNothing_data()
    {
        QTest::addColumn<bool>("resetMaterials");
        QTest::newRow("reset keeping the facet") << false;
        QTest::newRow("reset of the materials") << true;
    }

    // Holds the reservation in flight, resets the upload and then lets the answer arrive. The
    // reset raises the generation by one, and the answer that belongs to the earlier generation
    // must leave no trace.
    void lateReservationAfterAResetPublishesNothing()
    {
        QFETCH(bool, resetMaterials);
        api_->reserveGate = std::make_shared<Gate>();
        start();
        // Taken before the reset, because the test has to wait for the old run to end, whatever
        // handle the model holds afterwards.
        const TaskHandle task = model_->audioUploadTask();
        // Waits until the request has reached the fake. A reset before that would cover a run that
        // never asked for a reservation.
        QTRY_COMPARE(api_->reserveCalls, 1);
        const AppModel::Generation generation = model_->audioUploadGeneration();
        model_->resetAudioUpload(resetMaterials, true, false, false);
        QCOMPARE(model_->audioUploadGeneration(), generation + 1);
        QVERIFY(!model_->activeAudioUploadOperationID());
        const UploadKind afterReset = upload();
        // Without a reset of the materials the published kind stays uploading, although the
        // operation itself has ended.
        QCOMPARE(afterReset, resetMaterials ? UploadKind::idle : UploadKind::uploading);

        api_->reserveGate->open();
        QCoro::waitFor(task.waitForFinished());
        QCOMPARE(upload(), afterReset);
        QCOMPARE(model_->audioUploadFailure(), std::nullopt);
        QCOMPARE(model_->audioUploadCapability(), std::nullopt);
        // The late grant was a success, yet no transfer may follow from it.
        QCOMPARE(transport_->calls, 0);
    }

    // Resets the same state twice. The first call, with its last flag set, spares the processing
    // upload and its resolved audio. The second, with the third flag set and the last one clear,
    // drops both and the chosen language as well.
    void resetKeepsTheAudioTheServiceIsProcessing()
    {
        const QUuid processed = QUuid::createUuid();
        model_->publishMaterials([&](ProjectMaterialsState::Draft &draft) {
            draft.resolvedAudio =
                ResolvedCloudAudioIdentity{project_, processed, 3, model_->sessionGeneration()};
            draft.setUploadAndProcessingOwner(processed, project_, AudioProcessingState::processing());
        });
        model_->resetAudioUpload(true, true, false, true);
        QCOMPARE(model_->materials().upload, AudioUploadState::processing(processed));
        QVERIFY(model_->materials().resolvedAudio);

        model_->resetAudioUpload(true, true, true, false);
        QCOMPARE(upload(), UploadKind::idle);
        QVERIFY(!model_->materials().resolvedAudio);
        QCOMPARE(model_->selectedAudioUploadLanguage(), std::nullopt);
    }

    // An identity saved for the selected project leaves the upload paused with its confirmation
    // pending. One saved for another project must not be used, and the resume fails as an invalid
    // preparation.
    void resumeWithoutReservationNeedsTheSelectedProjectsIdentity_data()
    {
        QTest::addColumn<bool>("ownProject");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("reason");
        QTest::newRow("selected project")
            << true << int(UploadKind::paused) << int(Reason::confirmationPending);
        QTest::newRow("another project")
            << false << int(UploadKind::failed) << int(Reason::invalidPreparation);
    }

    void resumeWithoutReservationNeedsTheSelectedProjectsIdentity()
    {
        QFETCH(bool, ownProject);
        QFETCH(int, state);
        QFETCH(int, reason);
        const AudioProcessingIdentity identity{ownProject ? project_ : QUuid::createUuid(),
                                               QUuid::createUuid(), mixID};
        // The identity has to be in the store before the resume starts, so the save is awaited and
        // its success checked.
        QVERIFY(QCoro::waitFor(identities_->saveIdentity(identity)));
        model_->publishMaterials(
            [](ProjectMaterialsState::Draft &draft) { draft.upload = AudioUploadState::paused(); });
        // Completes the starting point: paused with a confirmation pending, but no reservation
        // held by the model, so the saved identity is what the resume has to go by.
        AppModelTestAccess::audio(*model_).uploadNeedsConfirmation = true;

        model_->resumeAudioUpload();
        // Both rows show uploading at first; the identity decides the outcome once the task has
        // run.
        QCOMPARE(upload(), UploadKind::uploading);
        waitForUpload();
        // Nothing takes the upload over without the processing flows.
        QCOMPARE(int(upload()), state);
        QCOMPARE(model_->audioUploadFailure()->reason, Reason(reason));
        QVERIFY(!model_->activeAudioUploadOperationID());
    }
};

TAVLIN_TEST(AppModelAudioUploadTest)

} // namespace app_model_audio_upload_test

#include "AppModelAudioUploadTest.moc"
