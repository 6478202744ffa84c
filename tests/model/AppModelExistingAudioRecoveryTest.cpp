/*
 * Tests how AppModel takes up audio that a project already has on the service when its materials
 * could not be restored. startExistingAudioRecovery() lists the candidates;
 * chooseExistingAudioRecoveryCandidate() then checks the latest job of one file, saves its
 * identity and hands the file over to the processing state. The scripted interfaces count their
 * calls and can be held at a gate, so a test can change the model while an answer is pending.
 * init() leaves the model with a failed hydration, without which nothing is offered, and
 * showCandidates() skips the listing for tests about the choice. The last test runs both steps
 * against a local service process.
 */
#include "AppModelTestAccess.h"
#include "DevCloudProcess.h"
#include "FakeSessionServices.h"

#include "api/APIClient.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/MaterialsOperations.h"
#include "api/operations/UploadOperations.h"
#include "media/AudioProcessingIdentityStore.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <limits>

namespace app_model_existing_audio_recovery_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Candidates = QList<ExistingAudioRecoveryCandidate>;
using RecoveryState = ExistingAudioRecoveryState;
using Failure = ExistingAudioRecoveryFailure;

// Answers the listing step. Unscripted it succeeds with no candidates, which the model shows as
// empty.
class ScriptedExistingAudioAPI final : public ExistingProjectAudioAPI
{
public:
    APICallOutcome<Candidates> reply{Candidates{}};
    std::shared_ptr<Gate> gate;
    int calls = 0;

    QCoro::Task<APICallOutcome<Candidates>> existingAudioRecoveryCandidates(QUuid, QString,
                                                                            std::stop_token) override
    {
        // Counted before the gate, so calls == 1 tells a test that the request is under way but
        // unanswered.
        ++calls;
        if (auto held = gate)
            co_await held->pass();
        // The reply is read after the gate has opened, so a script changed during the hold still
        // takes effect.
        APICallOutcome<Candidates> copy = reply;
        co_return copy;
    }
};

// Answers the job check that follows a choice.
class ScriptedProcessingAPI final : public AudioProcessingAPI
{
public:
    // A running job is enough for a choice to go through, so tests that don't script a reply reach
    // the hand-over.
    APICallOutcome<AudioProcessingSnapshot> reply{AudioProcessingSnapshot{
        {JobRunStatus::Kind::running, {}}, QStringLiteral("transcribe"), std::nullopt}};
    std::shared_ptr<Gate> gate;
    int calls = 0;

    QCoro::Task<APICallOutcome<AudioProcessingSnapshot>> latestJob(QUuid, QUuid, QString,
                                                                   std::stop_token) override
    {
        ++calls;
        // The coroutine holds its own reference to the gate, so the gate outlives the suspension
        // whatever happens to the member.
        if (auto held = gate)
            co_await held->pass();
        APICallOutcome<AudioProcessingSnapshot> copy = reply;
        co_return copy;
    }
};

// Keeps the identity in memory, where a test can read what the model stored.
class ScriptedIdentityStore final : public AudioProcessingIdentityStore
{
public:
    std::optional<AudioProcessingIdentity> identity;
    bool saveFails = false;
    std::shared_ptr<Gate> saveGate;
    // Counts attempts, including those that fail, so 0 proves that the model never got as far as
    // saving.
    int saves = 0;

    QCoro::Task<Result<std::optional<AudioProcessingIdentity>>> loadIdentity() override
    {
        std::optional<AudioProcessingIdentity> copy = identity;
        co_return copy;
    }
    QCoro::Task<Result<void>> saveIdentity(AudioProcessingIdentity value) override
    {
        ++saves;
        if (auto held = saveGate)
            co_await held->pass();
        // A failed save leaves the earlier identity in place.
        if (saveFails)
            co_return std::unexpected(AudioProcessingIdentityStoreError{});
        // Written only after the gate, so while a save is held the identity still has its old
        // value.
        identity = value;
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> removeIdentity() override
    {
        identity.reset();
        co_return Result<void>{};
    }
};

// Builds a whole state for comparison; the members not set here keep their defaults.
RecoveryState failed(Failure failure)
{
    RecoveryState state;
    state.kind = RecoveryState::Kind::failed;
    state.failure = failure;
    return state;
}

// Gives a state of the given kind with nothing else filled in. Kinds that carry data, such as
// candidates or validating, have it added by the caller.
RecoveryState of(RecoveryState::Kind kind)
{
    RecoveryState state;
    state.kind = kind;
    return state;
}

} // namespace

class AppModelExistingAudioRecoveryTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTokenStore> tokens_;
    // The fakes are shared with the model, so a test can script them after init() has built it.
    std::shared_ptr<ScriptedExistingAudioAPI> listing_;
    std::shared_ptr<ScriptedProcessingAPI> jobs_;
    std::shared_ptr<ScriptedIdentityStore> identities_;
    std::unique_ptr<AppModel> model_;
    // Made once with the test object, so the project and file IDs stay the same while init()
    // replaces the model and the fakes for each row.
    const QUuid project_ = QUuid::createUuid();
    const QUuid file_ = QUuid::createUuid();

    // A candidate that passes every check. The content type is written "Audio/MP4" because the
    // model has to accept it whatever its letter case. Tests spoil one field at a time to get an
    // unsound one.
    ExistingAudioRecoveryCandidate candidate(QUuid fileID) const
    {
        return {project_,
                fileID,
                QStringLiteral("mix.m4a"),
                QStringLiteral("Mix.m4a"),
                QStringLiteral("Audio/MP4"),
                4096,
                12.5,
                QStringLiteral("ready"),
                QStringLiteral("2026-01-01T00:00:00Z")};
    }
    // Publishes a failed hydration. The reason decides whether recovery is offered:
    // unresolvedMaterials and invalidServerState allow it, the connection and authentication
    // failures don't.
    void failHydration(AudioCloudHydrationFailure failure)
    {
        model_->publishMaterials([failure](ProjectMaterialsState::Draft &draft) {
            draft.cloudHydration = AudioCloudHydrationState::failed(failure);
        });
    }
    // Writes the state directly, so listing_->calls stays at 0 and the candidates are not checked
    // on the way in.
    void showCandidates(Candidates list)
    {
        RecoveryState state = of(RecoveryState::Kind::candidates);
        state.candidates = std::move(list);
        AppModelTestAccess::content(*model_).existingAudioRecoveryState = state;
    }
    const RecoveryState &state() const { return model_->existingAudioRecoveryState(); }
    // Returns a copy of the handle, so a test can go on watching a task after the model has moved
    // on to something else.
    TaskHandle task() const { return AppModelTestAccess::refresh(*model_).existingRecoveryTask; }
    void waitFor(const TaskHandle &handle)
    {
        // A failed QVERIFY returns from this helper only; the calling test carries on with its
        // next line.
        QVERIFY(QTest::qWaitFor([&] { return handle.isFinished(); }));
    }

private Q_SLOTS:
    void init()
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("tok");
        listing_ = std::make_shared<ScriptedExistingAudioAPI>();
        jobs_ = std::make_shared<ScriptedProcessingAPI>();
        identities_ = std::make_shared<ScriptedIdentityStore>();
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        dependencies.existingProjectAudioAPI = listing_;
        dependencies.audioProcessingAPI = jobs_;
        dependencies.audioProcessingIdentityStore = identities_;
        // The processing observation that follows a hand-over ends at its first pause.
        dependencies.clocks.audioProcessingSleep = [](std::uint64_t,
                                                      std::stop_token) -> QCoro::Task<Cancellable<void>> {
            co_return std::unexpected(cancelled);
        };
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
        // Makes recovery available at the start of each test; a test about other hydration states
        // publishes its own afterwards.
        failHydration(AudioCloudHydrationFailure::unresolvedMaterials);
    }

    // Only failures of the materials themselves lead to an offer. A lost connection or a missing
    // sign-in says nothing about the files, and a hydration still in progress may yet succeed.
    void recoveryIsOfferedOnlyForUnusableMaterials_data()
    {
        QTest::addColumn<AudioCloudHydrationState>("hydration");
        QTest::addColumn<bool>("offered");
        using F = AudioCloudHydrationFailure;
        QTest::newRow("unresolved") << AudioCloudHydrationState::failed(F::unresolvedMaterials) << true;
        QTest::newRow("invalid") << AudioCloudHydrationState::failed(F::invalidServerState) << true;
        QTest::newRow("connection") << AudioCloudHydrationState::failed(F::connectionUnavailable) << false;
        QTest::newRow("authentication")
            << AudioCloudHydrationState::failed(F::authenticationRequired) << false;
        QTest::newRow("syncing") << AudioCloudHydrationState::syncing() << false;
    }

    void recoveryIsOfferedOnlyForUnusableMaterials()
    {
        QFETCH(AudioCloudHydrationState, hydration);
        QFETCH(bool, offered);
        model_->publishMaterials(
            [hydration](ProjectMaterialsState::Draft &draft) { draft.cloudHydration = hydration; });
        // Starting from empty makes an ignored call visible: the state changes to loading if
        // recovery was offered and stays empty if it wasn't.
        AppModelTestAccess::content(*model_).existingAudioRecoveryState = of(RecoveryState::Kind::empty);
        model_->startExistingAudioRecovery();
        QCOMPARE(state().kind, offered ? RecoveryState::Kind::loading : RecoveryState::Kind::empty);
        waitFor(task());
        QCOMPARE(listing_->calls, offered ? 1 : 0);

        // With true the cancel also works out the panel's state anew: available while the
        // hydration still allows recovery, unavailable otherwise. The late-result test passes
        // false, which leaves the state alone.
        model_->cancelExistingAudioRecovery(true);
        QCOMPARE(state().kind, offered ? RecoveryState::Kind::available : RecoveryState::Kind::unavailable);
    }

    // One unsound entry rejects the whole listing rather than being filtered out, and an empty
    // listing is a valid answer with its own state.
    void theListingIsShownOnlyWhenEveryCandidateIsSound_data()
    {
        QTest::addColumn<Candidates>("listed");
        QTest::addColumn<RecoveryState>("expected");
        const auto sound = candidate(file_);
        const auto other = candidate(QUuid::createUuid());
        RecoveryState shown = of(RecoveryState::Kind::candidates);
        shown.candidates = {sound, other};
        QTest::newRow("two files") << Candidates{sound, other} << shown;
        QTest::newRow("no audio") << Candidates{} << of(RecoveryState::Kind::empty);

        const RecoveryState invalid = failed(Failure::invalidServerState);
        // Both entries are sound by themselves; the repeated file ID is what makes the list
        // invalid.
        QTest::newRow("same file twice") << Candidates{sound, sound} << invalid;
        // Puts the changed candidate second, after a sound one, so a check that looked only at the
        // first entry would not pass.
        auto edited = [&](auto change) {
            auto c = other;
            change(c);
            return Candidates{sound, c};
        };
        QTest::newRow("negative size") << edited([](auto &c) { c.sizeBytes = -1; }) << invalid;
        // A status made of white space counts as blank, so testing for an empty string would not
        // be enough.
        QTest::newRow("blank status") << edited([](auto &c) { c.status = QStringLiteral(" \n"); }) << invalid;
        // NaN compares false with everything, so a check for a negative duration alone would let
        // it through.
        QTest::newRow("NaN duration")
            << edited([](auto &c) { c.durationSeconds = std::numeric_limits<double>::quiet_NaN(); })
            << invalid;
        QTest::newRow("negative duration") << edited([](auto &c) { c.durationSeconds = -0.5; }) << invalid;
        QTest::newRow("blank creation") << edited([](auto &c) { c.createdAt.clear(); }) << invalid;
        QTest::newRow("not audio") << edited([](auto &c) { c.contentType = QStringLiteral("video/mp4"); })
                                   << invalid;
        // An entry that names another project must not be offered in this one, even though the
        // service returned it.
        QTest::newRow("other project")
            << edited([](auto &c) { c.projectID = QUuid::createUuid(); }) << invalid;
    }

    void theListingIsShownOnlyWhenEveryCandidateIsSound()
    {
        QFETCH(Candidates, listed);
        QFETCH(RecoveryState, expected);
        listing_->reply = listed;
        model_->startExistingAudioRecovery();
        waitFor(task());
        QCOMPARE(state(), expected);
    }

    // Maps each cause to the single failure shown, for the listing and for the choice. The two
    // steps differ for an unreadable token: the listing reports connectionUnavailable, the choice
    // invalidServerState.
    void failuresEndInOneState_data()
    {
        QTest::addColumn<bool>("confirming");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("tokenFails");
        QTest::addColumn<std::optional<APIError>>("error");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<Failure>("expected");
        const std::optional<QString> tok = QStringLiteral("tok");
        const std::optional<APIError> none;
        using K = APIError::Kind;
        // This token is present but empty, and the next row has no token at all; both ask for a
        // sign-in.
        QTest::newRow("list: empty token")
            << false << std::optional(QString()) << false << none << false << Failure::authenticationRequired;
        QTest::newRow("list: no token")
            << false << std::optional<QString>() << false << none << false << Failure::authenticationRequired;
        QTest::newRow("list: unreadable token")
            << false << tok << true << none << false << Failure::connectionUnavailable;
        QTest::newRow("list: transport") << false << tok << false << std::optional(APIError{K::transport})
                                         << false << Failure::connectionUnavailable;
        QTest::newRow("list: rate limited")
            << false << tok << false << std::optional(APIError{K::rateLimited}) << false
            << Failure::connectionUnavailable;
        // An HTTP status such as 500 is put down to the server's state, whereas transport errors
        // and rate limiting count as connection problems.
        QTest::newRow("list: status 500") << false << tok << false << std::optional(APIError::httpStatus(500))
                                          << false << Failure::invalidServerState;
        QTest::newRow("list: foreign file")
            << false << tok << false << std::optional(APIError{K::invalidResponse}) << false
            << Failure::invalidServerState;
        QTest::newRow("choose: empty token")
            << true << std::optional(QString()) << false << none << false << Failure::authenticationRequired;
        QTest::newRow("choose: unreadable token")
            << true << tok << true << none << false << Failure::invalidServerState;
        QTest::newRow("choose: transport") << true << tok << false << std::optional(APIError{K::transport})
                                           << false << Failure::connectionUnavailable;
        QTest::newRow("choose: forbidden") << true << tok << false << std::optional(APIError{K::forbidden})
                                           << false << Failure::invalidServerState;
        // The token and the job check succeed here, so the failure comes from the last step, the
        // save.
        QTest::newRow("choose: identity not stored")
            << true << tok << false << none << true << Failure::invalidServerState;
    }

    void failuresEndInOneState()
    {
        QFETCH(bool, confirming);
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, tokenFails);
        QFETCH(std::optional<APIError>, error);
        QFETCH(bool, saveFails);
        QFETCH(Failure, expected);
        tokens_->token = token;
        if (tokenFails)
            tokens_->readFailure = TokenStoreError::invalidData;
        identities_->saveFails = saveFails;
        // The error goes to the interface that the tested step calls; the other one keeps its
        // successful default.
        if (error && confirming)
            jobs_->reply = std::unexpected(APICallError{*error});
        else if (error)
            listing_->reply = std::unexpected(APICallError{*error});

        if (confirming) {
            showCandidates({candidate(file_)});
            model_->chooseExistingAudioRecoveryCandidate(file_);
        } else {
            model_->startExistingAudioRecovery();
        }
        waitFor(task());
        QCOMPARE(state(), failed(expected));
        // None of these failures may sign the user out; that is left to an unauthorized reply.
        QCOMPARE(tokens_->removals, 0);
        // The hydration remains failed, so the reason for offering recovery is still there after
        // the error.
        QCOMPARE(model_->materials().cloudHydration.kind, AudioCloudHydrationState::Kind::failed);
    }

    // An unauthorized reply ends the session instead of showing a recovery failure.
    void anUnauthorizedReplyClearsTheSessionOnce()
    {
        listing_->reply = std::unexpected(APICallError{APIError::unauthorized});
        model_->startExistingAudioRecovery();
        waitFor(task());
        QVERIFY(QTest::qWaitFor([&] { return tokens_->removals > 0; }));
        // The first removal has already been seen, so this extra wait is there to catch a second
        // one.
        QTest::qWait(50);
        QCOMPARE(tokens_->removals, 1);
        QVERIFY(state().kind != RecoveryState::Kind::failed);
    }

    // Crosses both steps with three ways of becoming outdated, which gives six rows with names
    // such as "list: cancel".
    void aLateResultPublishesNothing_data()
    {
        QTest::addColumn<bool>("confirming");
        QTest::addColumn<QString>("change");
        for (const bool confirming : {false, true}) {
            const char *flow = confirming ? "choose" : "list";
            for (const char *change : {"cancel", "project", "session"})
                QTest::addRow("%s: %s", flow, change) << confirming << QString::fromLatin1(change);
        }
    }

    void aLateResultPublishesNothing()
    {
        QFETCH(bool, confirming);
        QFETCH(QString, change);
        auto gate = std::make_shared<Gate>();
        if (confirming) {
            jobs_->gate = gate;
            showCandidates({candidate(file_)});
            model_->chooseExistingAudioRecoveryCandidate(file_);
            // The change must come while the request is pending; made any earlier, it would test a
            // request that was never sent.
            QVERIFY(QTest::qWaitFor([&] { return jobs_->calls == 1; }));
        } else {
            listing_->gate = gate;
            listing_->reply = Candidates{candidate(file_)};
            model_->startExistingAudioRecovery();
            QVERIFY(QTest::qWaitFor([&] { return listing_->calls == 1; }));
        }
        // Taken before the change, because afterwards the model may no longer hold this task and
        // the test still has to see it finish.
        const TaskHandle late = task();
        if (change == u"cancel")
            model_->cancelExistingAudioRecovery(false);
        else if (change == u"project")
            model_->setSelectedProjectID(QUuid::createUuid());
        else
            ++AppModelTestAccess::session(*model_).generation;
        // None of the three changes touches the panel state itself, so it still reads validating
        // or loading. It is kept here to prove that the late answer alters nothing.
        const RecoveryState before = state();
        QCOMPARE(before.kind, confirming ? RecoveryState::Kind::validating : RecoveryState::Kind::loading);
        gate->open();
        waitFor(late);
        QCOMPARE(state(), before);
        // For a choice this is the important part: the job check succeeded, yet an outdated choice
        // must not store an identity.
        QCOMPARE(identities_->saves, 0);
        QCOMPARE(model_->materials().cloudHydration.kind, AudioCloudHydrationState::Kind::failed);
    }

    // A choice is checked again when it is made, not just when the list was shown. The list must
    // be on screen, contain the file and still be offered, and the entry itself must be sound.
    void aChoiceOutsideTheListIsStale_data()
    {
        QTest::addColumn<QString>("arrange");
        QTest::addColumn<RecoveryState>("expected");
        QTest::newRow("while loading") << QStringLiteral("loading") << failed(Failure::staleSelection);
        QTest::newRow("unlisted file") << QStringLiteral("unlisted") << failed(Failure::staleSelection);
        QTest::newRow("no longer offered") << QStringLiteral("offer gone") << failed(Failure::staleSelection);
        QTest::newRow("unsound candidate")
            << QStringLiteral("unsound") << failed(Failure::invalidServerState);
    }

    void aChoiceOutsideTheListIsStale()
    {
        QFETCH(QString, arrange);
        QFETCH(RecoveryState, expected);
        auto listed = candidate(file_);
        if (arrange == u"unsound")
            listed.sizeBytes = -1;
        showCandidates({arrange == u"unlisted" ? candidate(QUuid::createUuid()) : listed});
        if (arrange == u"loading")
            AppModelTestAccess::content(*model_).existingAudioRecoveryState =
                of(RecoveryState::Kind::loading);
        // The candidates are still in the state, so this row fails only because the hydration no
        // longer allows recovery.
        if (arrange == u"offer gone")
            failHydration(AudioCloudHydrationFailure::connectionUnavailable);
        model_->chooseExistingAudioRecoveryCandidate(file_);
        // Compared without waiting, because the refusal has to happen inside the call itself.
        QCOMPARE(state(), expected);
        // Leaves time for a wrongly started task to read the token or ask for the job, so that the
        // two zero counts mean something.
        QTest::qWait(10);
        QCOMPARE(tokens_->reads, 0);
        QCOMPARE(jobs_->calls, 0);
    }

    void aConfirmedChoiceHandsOverToProcessing()
    {
        // The chosen file is second in the list, so picking the first entry instead of matching
        // the ID would fail.
        showCandidates({candidate(QUuid::createUuid()), candidate(file_)});
        bool uploadNamedTheFileFirst = false, panelClosedAfterwards = false;
        // Observes the order of the published steps, which the end state can't show: the upload
        // names the file before the hydration turns to processing, and the panel closes once the
        // hydration names the file too.
        connect(model_.get(), &AppModel::changed, this, [&] {
            const auto &m = model_->materials();
            if (m.upload == AudioUploadState::processing(file_) &&
                m.cloudHydration.kind != AudioCloudHydrationState::Kind::processing)
                uploadNamedTheFileFirst = true;
            if (state().kind == RecoveryState::Kind::unavailable)
                panelClosedAfterwards = m.cloudHydration == AudioCloudHydrationState::processing(file_);
        });
        model_->chooseExistingAudioRecoveryCandidate(file_);
        RecoveryState validating = of(RecoveryState::Kind::validating);
        validating.fileID = file_;
        // The validating state with its file ID is set before the call returns, ahead of any
        // answer.
        QCOMPARE(state(), validating);
        waitFor(task());
        // The lambda refers to local variables, so it must not be called again once this test has
        // returned.
        disconnect(model_.get(), &AppModel::changed, this, nullptr);

        QCOMPARE(state(), of(RecoveryState::Kind::unavailable));
        QCOMPARE(identities_->identity,
                 std::optional(AudioProcessingIdentity{project_, file_, std::nullopt}));
        const auto &m = model_->materials();
        QCOMPARE(m.upload, AudioUploadState::processing(file_));
        // The project is recorded with the upload, which ties the processing state to the project
        // it was started for.
        QCOMPARE(m.processingProjectID, std::optional(project_));
        QCOMPARE(m.processing.kind, AudioProcessingState::Kind::processing);
        QCOMPARE(m.cloudHydration, AudioCloudHydrationState::processing(file_));
        QVERIFY(uploadNamedTheFileFirst);
        QVERIFY(panelClosedAfterwards);
        QCOMPARE(model_->audioUploadFailure(), std::nullopt);
        QVERIFY(!model_->audioUploadNeedsConfirmation());
    }

    // An unknown job status is tolerated only with a word to show for it. Three spaces count as
    // none, so the choice is refused before anything is saved.
    void aJobWithoutAStatusWordIsRefused()
    {
        jobs_->reply = AudioProcessingSnapshot{{JobRunStatus::Kind::unknown, QStringLiteral("   ")}, {}, {}};
        showCandidates({candidate(file_)});
        model_->chooseExistingAudioRecoveryCandidate(file_);
        waitFor(task());
        QCOMPARE(state(), failed(Failure::invalidServerState));
        QCOMPARE(identities_->saves, 0);
    }

    // Where the other flow starts decides the outcome. Before the save, the choice fails and
    // stores nothing; during the save, the identity is still written, but the state stays at
    // validating and the upload is not touched.
    void anUploadOrHydrationStartedMeanwhileWins_data()
    {
        QTest::addColumn<bool>("duringSave");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<RecoveryState::Kind>("expected");
        QTest::addColumn<bool>("stored");
        QTest::newRow("upload before save")
            << false << QStringLiteral("upload") << RecoveryState::Kind::failed << false;
        QTest::newRow("hydration before save")
            << false << QStringLiteral("hydration") << RecoveryState::Kind::failed << false;
        QTest::newRow("upload during save")
            << true << QStringLiteral("upload") << RecoveryState::Kind::validating << true;
    }

    void anUploadOrHydrationStartedMeanwhileWins()
    {
        QFETCH(bool, duringSave);
        QFETCH(QString, moved);
        QFETCH(RecoveryState::Kind, expected);
        QFETCH(bool, stored);
        auto gate = std::make_shared<Gate>();
        (duringSave ? identities_->saveGate : jobs_->gate) = gate;
        showCandidates({candidate(file_)});
        model_->chooseExistingAudioRecoveryCandidate(file_);
        // Waits until the held call has been reached, so the generation changes exactly in the
        // window that the row describes.
        QVERIFY(QTest::qWaitFor([&] { return (duringSave ? identities_->saves : jobs_->calls) == 1; }));
        auto &audio = AppModelTestAccess::audio(*model_);
        // Moves only the counter that the running task compares with its own earlier value; no
        // real upload or hydration is started.
        ++(moved == u"upload" ? audio.uploadGeneration : audio.cloudHydrationGeneration);
        gate->open();
        waitFor(task());
        QCOMPARE(state().kind, expected);
        // The row that stays at validating has no failure to compare.
        if (expected == RecoveryState::Kind::failed)
            QCOMPARE(state().failure, Failure::invalidServerState);
        QCOMPARE(identities_->identity.has_value(), stored);
        // In every row the choice must not publish its own upload over the flow that came in
        // between.
        QCOMPARE(model_->materials().upload.kind, AudioUploadState::Kind::idle);
    }

    void recoversAFileOfTheService()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        DevCloudProcess cloud(options);
        QVERIFY2(cloud.start(), qPrintable(cloud.errorString()));
        const APIClient client = DevCloudClient::api(cloud);
        const QByteArray token = cloud.accessToken();
        const QString project = cloud.createProject(token, QStringLiteral("Recovery"));
        const QString file = cloud.uploadFile(token, project, QStringLiteral("mix.m4a"),
                                              QStringLiteral("audio/mp4"), QByteArray(4096, 's'));
        // A second file that isn't audio, so the listing has something to leave out.
        QVERIFY(!cloud
                     .uploadFile(token, project, QStringLiteral("cut.fcpxml"),
                                 QStringLiteral("application/xml"), QByteArray("<fcpxml/>"))
                     .isEmpty());
        // The job has to be finished before the choice, because the end of the test expects the
        // file to be ready as soon as the recovery task is done.
        QVERIFY(cloud.waitForProcessing(token, project, file));
        const QUuid projectID = QUuid::fromString(project), fileID = QUuid::fromString(file);

        tokens_->token = QString::fromLatin1(token);
        // Replaces the model from init() with one that talks to the service. The token and
        // identity stores remain the scripted ones, so the stored identity can still be read
        // directly.
        auto dependencies = modelDependencies(std::make_shared<LiveAPIClientSignIn>(client), tokens_);
        dependencies.existingProjectAudioAPI = std::make_shared<LiveExistingProjectAudioAPI>(client);
        dependencies.audioProcessingAPI = std::make_shared<LiveAudioProcessingAPI>(client);
        dependencies.audioProcessingIdentityStore = identities_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectID);
        // Uses the second of the two failures that allow recovery; init() covers the first.
        failHydration(AudioCloudHydrationFailure::invalidServerState);

        model_->startExistingAudioRecovery();
        waitFor(task());
        QCOMPARE(state().kind, RecoveryState::Kind::candidates);
        QCOMPARE(state().candidates.size(), 1); // the timeline file is not offered
        QCOMPARE(state().candidates.front().fileID, fileID);

        model_->chooseExistingAudioRecoveryCandidate(fileID);
        // task() is asked again here because the choice runs as a new task, not as part of the
        // listing.
        waitFor(task());
        QCOMPARE(state(), of(RecoveryState::Kind::unavailable));
        QCOMPARE(identities_->identity,
                 std::optional(AudioProcessingIdentity{projectID, fileID, std::nullopt}));
        // The processing observation took the finished job on and confirmed the file.
        QCOMPARE(model_->materials().processing, AudioProcessingState::ready());
        QCOMPARE(model_->materials().lifecycle, std::optional(FileLifecycleStatus::ready));
    }
};

TAVLIN_TEST(AppModelExistingAudioRecoveryTest)

} // namespace app_model_existing_audio_recovery_test

#include "AppModelExistingAudioRecoveryTest.moc"
