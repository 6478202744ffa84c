/*
 * Runs the evaluation of a legacy audio approval and the request for one against scripted
 * services, and checks the state, pins, blocking flag and session that result. An evaluation looks
 * at the pins in the materials, then at the stored review receipt, then asks the approval service;
 * a request asks that service to approve and confirms the answer with the workspace summary. Both
 * share one task handle and one generation counter, so a newer run or a cancel outdates the one
 * before. Gates in the fakes hold a call open while a test changes the model.
 */
#include "AppModelLegacyApprovalTestAccess.h"
#include "AppModelReadsTestAccess.h"

#include "api/operations/LegacyAudioApprovalOperations.h"
#include "api/operations/WorkspaceOperations.h"
#include "content/InMemoryAudioTranscriptReviewReceiptStore.h"
#include "content/UnavailableAudioTranscriptReviewReceiptStore.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <limits>

namespace app_model_legacy_approval_test {

// GCC 12 takes the error variants copied into std::unexpected in these tables for possibly
// uninitialised (a false positive of its variant inlining).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

using namespace tavlin;
using namespace tavlin::test;

namespace {

using State = LegacyAudioApprovalState;
using Error = LegacyAudioApprovalServiceError;
using EK = Error::Kind;
using Review = LegacyAudioApprovalReview;
using Availability = ScenarioGenerationAvailabilityState;
using Access = AppModelLegacyApprovalTestAccess;
using ReviewOutcome = LegacyAudioApprovalOutcome<LegacyAudioApprovalReview>;
using PinsOutcome = LegacyAudioApprovalOutcome<ScenarioGenerationPins>;
using ReadinessOutcome = ScenarioGenerationPinsOutcome<ScenarioGenerationPinReadiness>;
using Blocker = ScenarioGenerationServiceBlocker;
using Mutation = std::function<void(AppModel &)>;

// What the approval service and the summary both answer by default. A request is approved only if
// the two agree, so they have to share this value.
const ScenarioGenerationPins approvedPins{QUuid(QStringLiteral("{11111111-0000-4000-8000-000000000011}")),
                                          QUuid(QStringLiteral("{11111111-0000-4000-8000-000000000012}")), 4,
                                          QUuid(QStringLiteral("{11111111-0000-4000-8000-000000000013}"))};
// Differs from approvedPins in each field, so an expected state tells whether its pins came from
// the materials or from a service.
const ScenarioGenerationPins materialPins{QUuid(QStringLiteral("{22222222-0000-4000-8000-000000000021}")),
                                          QUuid(QStringLiteral("{22222222-0000-4000-8000-000000000022}")), 2,
                                          QUuid(QStringLiteral("{22222222-0000-4000-8000-000000000023}"))};
// Used inside contexts the service answers with. It isn't put into the receipt store;
// storeReceipt() records one there on its own.
const AudioTranscriptReviewReceipt editReceipt{
    projectA, fileF, QUuid(QStringLiteral("{33333333-0000-4000-8000-000000000031}"))};

// The defaults describe F in project A without a receipt. A receipt gives a context that compares
// as different, and another file gives one that an evaluation of F has to reject.
LegacyAudioApprovalContext context(std::optional<AudioTranscriptReviewReceipt> receipt = std::nullopt,
                                   QUuid file = fileF)
{
    return {projectA, file, 8, std::nullopt, std::nullopt, receipt};
}

// Pointers to the static factories, which keep the tables short. Deducing the type with auto works
// only while each factory has a single overload.
constexpr auto approved = &State::approved;
constexpr auto reviewRequired = &State::reviewRequired;
// For errors that carry more than a kind, such as a disabled service with its blocker; the
// overload below covers a bare kind.
State blocked(Error error)
{
    return State::blocked(error);
}
State blocked(EK kind)
{
    return State::blocked(Error::of(kind));
}

// Answers from members that a test may change between calls. Each call is counted before it waits
// at its gate, so a test can wait for the counter and then knows that the model is suspended
// inside the service.
class ScriptedApprovalAPI final : public LegacyAudioApprovalAPI
{
public:
    ReviewOutcome review{Review{Review::NotApplicable{}}};
    PinsOutcome approval{approvedPins};
    std::shared_ptr<Gate> reviewGate, approvalGate;
    std::function<void()> duringApproval;
    int reviews = 0, approvals = 0;

    QCoro::Task<ReviewOutcome> legacyAudioApprovalReview(QUuid, QUuid, QString, std::stop_token) override
    {
        ++reviews;
        // Taken at the call, so a later script change is the next call's.
        ReviewOutcome answer = review;
        // The local copy keeps the gate alive while the call is suspended. A test may put another
        // gate into the member meanwhile, which then holds the next call and not this one.
        if (auto held = reviewGate)
            co_await held->pass();
        co_return answer;
    }
    QCoro::Task<PinsOutcome> approveLegacyAudio(LegacyAudioApprovalContext, QString, std::stop_token) override
    {
        ++approvals;
        if (auto held = approvalGate)
            co_await held->pass();
        // Runs after the gate and before the answer, so what it does happens while the model is
        // still waiting for its approval.
        if (duringApproval)
            duringApproval();
        // Read after the wait, unlike the review answer: a change made while the call is held
        // still applies to this call.
        PinsOutcome answer = approval;
        co_return answer;
    }
};

class ScriptedSummaryAPI final : public ProjectWorkspaceSummaryAPI
{
public:
    // Agrees with the default approval, so a request succeeds unless a test scripts something
    // else.
    ReadinessOutcome readiness{ScenarioGenerationPinReadiness::available(approvedPins)};
    int reads = 0;

    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectWorkspaceSummary>>
    workspaceSummary(QUuid, QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError(APIError::contractUnavailable));
    }
    QCoro::Task<ReadinessOutcome> scenarioGenerationPins(QUuid, QString, std::stop_token) override
    {
        ++reads;
        ReadinessOutcome answer = readiness;
        co_return answer;
    }
};

} // namespace

// The legacy approval evaluation and request as the model runs them.
class AppModelLegacyApprovalTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedApprovalAPI> api_;
    std::shared_ptr<ScriptedSummaryAPI> summary_;
    std::shared_ptr<InMemoryAudioTranscriptReviewReceiptStore> receipts_;
    // Counts reads and removals of the token, from which the tests tell whether a run got as far
    // as needing it and whether the session was cleared.
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::unique_ptr<AppModel> model_;

    // Gives a model that meets the conditions for an evaluation: readable audio F and a loaded
    // transcript of F. Passing a store replaces the in-memory one, and withService set to false
    // leaves the approval service out.
    void build(bool withService = true, std::shared_ptr<AudioTranscriptReviewReceiptStore> store = nullptr)
    {
        // The old model goes first, while the fakes it was built with are still held by this
        // class.
        model_.reset();
        api_ = std::make_shared<ScriptedApprovalAPI>();
        summary_ = std::make_shared<ScriptedSummaryAPI>();
        receipts_ = std::make_shared<InMemoryAudioTranscriptReviewReceiptStore>();
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("t");
        AppModelDependencies dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        // The fake exists even when it isn't handed over, so a test can still check that its
        // counters stayed at 0.
        if (withService)
            dependencies.legacyAudioApprovalAPI = api_;
        dependencies.projectWorkspaceSummaryAPI = summary_;
        dependencies.transcriptReviewReceiptStore = store ? std::move(store) : receipts_;
        model_ = readableModel(std::move(dependencies));
        loadTranscript(fileF);
    }
    // Writes the transcript state directly, without a content read. The file matters: a request is
    // refused when the transcript belongs to another file than the context.
    void loadTranscript(QUuid file)
    {
        AudioTranscript transcript;
        transcript.fileID = file;
        Access::content(*model_).transcriptState = AudioTranscriptState::loaded(transcript);
    }
    // Pins and availability are published together, so the materials never show one without the
    // other. The comparison makes sure the pins survived publication, since the tests that call
    // this rely on them.
    void provideMaterialPins()
    {
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.scenarioGenerationPins = materialPins;
            d.scenarioGenerationAvailability = Availability::of(Availability::Kind::available);
        });
        QCOMPARE(model_->materials().scenarioGenerationPins, std::optional(materialPins));
    }
    // Goes into the in-memory store, which the model uses only if build() got no other store. Also
    // called from inside a running approval to imitate an edit made meanwhile.
    void storeReceipt() { QVERIFY(QCoro::waitFor(receipts_->recordReceipt(projectA, fileF))); }
    // Returns a copy of the current handle. The next refresh or request stores another task in the
    // model, so a test that has to follow the earlier one keeps its copy first.
    TaskHandle task() { return Access::refresh(*model_).legacyApprovalTask; }
    // Waits for the task that is current at the call. If a gate is still closed the wait doesn't
    // end, so the gate has to be opened before.
    void finish()
    {
        const TaskHandle running = task();
        QCoro::waitFor(running.waitForFinished());
    }
    void refreshAndFinish()
    {
        model_->refreshLegacyAudioApproval();
        finish();
    }
    // A model whose state asks for the approval of context().
    void buildForRequest()
    {
        build();
        // Sets the state by hand, so no review was asked for, the task handle is unused and the
        // counters are still 0 when the request starts.
        Access::setApprovalState(*model_, reviewRequired(context()));
    }
    // Asks for both signs of a cleared session. The exact count of 1 makes a token that was
    // removed twice a failure.
    bool unauthorizedClearRan() const
    {
        return model_->sessionState().is<SessionState::Unauthorized>() && tokens_->removals == 1;
    }

private Q_SLOTS:
    // The inputs are the service's answer, whether a receipt is stored, whether the materials hold
    // pins and whether a degraded context is remembered. The expectations are the final state, the
    // flag that blocks scenario generation, and whether the degraded context is still remembered
    // afterwards.
    void evaluation_data()
    {
        QTest::addColumn<ReviewOutcome>("outcome");
        QTest::addColumn<bool>("storedReceipt");
        QTest::addColumn<bool>("materialsHoldPins");
        QTest::addColumn<bool>("degraded");
        QTest::addColumn<State>("expected");
        QTest::addColumn<bool>("block");
        QTest::addColumn<bool>("degradedAfter");

        const auto required = [](LegacyAudioApprovalContext c) {
            return ReviewOutcome(Review{Review::Required{c}});
        };
        // LegacyAudioApprovalFailure takes refusals of the service as well as transport errors, so
        // one helper covers both groups of rows.
        const auto failure = [](LegacyAudioApprovalFailure f) { return ReviewOutcome(std::unexpected(f)); };
        const ReviewOutcome alreadyApproved{Review{Review::AlreadyApproved{approvedPins}}};
        const ReviewOutcome notApplicable{Review{Review::NotApplicable{}}};
        const ReviewOutcome disabled{Review{Review::ServiceDisabled{Blocker::resultWriteCapability}}};

        QTest::newRow("required") << required(context()) << false << false << false
                                  << reviewRequired(context()) << true << false;
        // Pins in the materials outweigh a required review only as long as nothing points to an
        // edit. A receipt in the answer, or one in the store, makes the review necessary again, as
        // the two rows that follow show.
        QTest::newRow("required, materials hold pins")
            << required(context()) << false << true << false << approved(materialPins) << false << false;
        QTest::newRow("required with a receipt, materials hold pins")
            << required(context(editReceipt)) << false << true << false
            << reviewRequired(context(editReceipt)) << true << false;
        QTest::newRow("required while a review is open")
            << required(context()) << true << true << false << reviewRequired(context()) << true << false;
        // The evaluation is for F and the answer speaks of G. Such an answer can't be offered for
        // approval, so it counts as an invalid server state.
        QTest::newRow("required for another file")
            << required(context(std::nullopt, fileG)) << false << false << false
            << blocked(EK::invalidServerState) << false << false;
        QTest::newRow("already approved")
            << alreadyApproved << false << false << false << approved(approvedPins) << false << false;
        // The receipt says the transcript was edited, so the approval the service reports doesn't
        // cover it. The state becomes stale and generation stays blocked, where without the
        // receipt the same answer approves.
        QTest::newRow("already approved while a review is open")
            << alreadyApproved << true << false << false << blocked(EK::staleState) << true << false;
        // A disabled service wins even over pins in the materials, and its blocker is carried into
        // the state.
        QTest::newRow("service disabled")
            << disabled << false << true << false
            << blocked(Error::serviceDisabled(Blocker::resultWriteCapability)) << false << false;
        QTest::newRow("not applicable") << notApplicable << false << false << false
                                        << State::of(State::Kind::unavailable) << false << false;
        // Without an open review the same answer just means unavailable. With one, the review
        // can't be completed, so it becomes an error that keeps generation blocked.
        QTest::newRow("not applicable while a review is open")
            << notApplicable << true << false << false << blocked(EK::serviceUnavailable) << true << false;
        QTest::newRow("refusal") << failure(Error::of(EK::partialTranscript)) << false << false << false
                                 << blocked(EK::partialTranscript) << false << false;
        // A refusal doesn't take away an approval that the materials already prove; the row above
        // shows the same refusal without pins.
        QTest::newRow("refusal, materials hold pins")
            << failure(Error::of(EK::partialTranscript)) << false << true << false << approved(materialPins)
            << false << false;
        // Errors fall into two groups: transport and rate limiting become a connection problem,
        // while a status such as 500 or an undecodable answer becomes an invalid server state.
        QTest::newRow("transport") << failure(APIError::transport) << false << false << false
                                   << blocked(EK::connectionUnavailable) << false << false;
        QTest::newRow("rate limited") << failure(APIError::rateLimited) << false << false << false
                                      << blocked(EK::connectionUnavailable) << false << false;
        QTest::newRow("status 500") << failure(APIError::httpStatus(500)) << false << false << false
                                    << blocked(EK::invalidServerState) << false << false;
        QTest::newRow("decoding") << failure(APIError::decoding) << false << false << false
                                  << blocked(EK::invalidServerState) << false << false;
        // A remembered degraded transcript outlasts answers that say nothing new about it.
        // Transport errors and a refusal as not completed keep both the degraded error and the
        // remembered context.
        QTest::newRow("degraded, transport") << failure(APIError::transport) << false << false << true
                                             << blocked(EK::degradedTranscript) << false << true;
        QTest::newRow("degraded, refusal") << failure(Error::of(EK::notCompleted)) << false << false << true
                                           << blocked(EK::degradedTranscript) << false << true;
        // A stale state, an invalid source binding or a required review, in contrast, replaces the
        // degraded error, and the remembered context is dropped with it.
        QTest::newRow("degraded, stale") << failure(Error::of(EK::staleState)) << false << false << true
                                         << blocked(EK::staleState) << false << false;
        QTest::newRow("degraded, source binding")
            << failure(Error::of(EK::sourceBindingInvalid)) << false << false << true
            << blocked(EK::sourceBindingInvalid) << false << false;
        QTest::newRow("degraded, required")
            << required(context()) << false << false << true << reviewRequired(context()) << true << false;
    }
    // The materials, the receipt and the degraded context are prepared before the refresh, because
    // the evaluation reads them on its way to the service. After it the service must have been
    // asked exactly once, whatever the row prepared.
    void evaluation()
    {
        QFETCH(ReviewOutcome, outcome);
        QFETCH(bool, storedReceipt);
        QFETCH(bool, materialsHoldPins);
        QFETCH(bool, degraded);
        QFETCH(State, expected);
        QFETCH(bool, block);
        QFETCH(bool, degradedAfter);
        build();
        if (materialsHoldPins)
            provideMaterialPins();
        if (storedReceipt)
            storeReceipt();
        // Set directly, as if an earlier request for the same file had been refused as degraded.
        if (degraded)
            Access::pins(*model_).degradedLegacyApprovalContext = context();
        api_->review = outcome;

        refreshAndFinish();
        QCOMPARE(model_->legacyAudioApprovalState(), expected);
        QCOMPARE(Access::pins(*model_).legacyApprovalRequiresScenarioGenerationBlock, block);
        QCOMPARE(Access::pins(*model_).degradedLegacyApprovalContext.has_value(), degradedAfter);
        QVERIFY(!model_->legacyAudioApprovalRefreshInProgress());
        QCOMPARE(api_->reviews, 1);
        // The owner of an open review comes from the receipt store alone. In the row whose answer
        // carries editReceipt nothing is stored, so no owner may appear there.
        const auto owner = Access::projects(*model_).sourceEditReviewOwner;
        QCOMPARE(owner.has_value(), storedReceipt);
    }

    // Two evaluations on one model. The first finds no pins in the materials and has to put the
    // approved ones there together with their availability.
    void reviewAnswersReachTheMaterials()
    {
        build();
        api_->review = Review{Review::AlreadyApproved{approvedPins}};
        refreshAndFinish();
        QCOMPARE(model_->materials().scenarioGenerationPins, std::optional(approvedPins));
        QCOMPARE(model_->materials().scenarioGenerationAvailability,
                 Availability::of(Availability::Kind::available));

        // Now the materials hold pins that the disabled service has to remove, and the
        // availability has to name the same blocker as the answer.
        provideMaterialPins();
        api_->review = Review{Review::ServiceDisabled{Blocker::approvedVersionCapability}};
        refreshAndFinish();
        QCOMPARE(model_->materials().scenarioGenerationPins, std::nullopt);
        QCOMPARE(model_->materials().scenarioGenerationAvailability,
                 Availability::serviceDisabled(Blocker::approvedVersionCapability));
    }

    void withoutService_data()
    {
        QTest::addColumn<bool>("reviewOpen");
        QTest::addColumn<State>("expected");
        QTest::newRow("no review") << false << State::of(State::Kind::unavailable);
        QTest::newRow("review open") << true << blocked(EK::serviceUnavailable);
    }
    // Without a service the answer is known at once, so the state is checked right after the
    // refresh and again when the task has ended. An open review turns plain unavailability into an
    // error and keeps generation blocked.
    void withoutService()
    {
        QFETCH(bool, reviewOpen);
        QFETCH(State, expected);
        build(false);
        // Set directly because no receipt is stored here; the evaluation has to respect an owner
        // the model already knows.
        if (reviewOpen)
            Access::projects(*model_).sourceEditReviewOwner = std::pair{projectA, fileF};
        Access::pins(*model_).degradedLegacyApprovalContext = context();
        model_->refreshLegacyAudioApproval();
        QCOMPARE(model_->legacyAudioApprovalState(), expected); // before the task runs
        finish();
        QCOMPARE(model_->legacyAudioApprovalState(), expected);
        QCOMPARE(Access::pins(*model_).legacyApprovalRequiresScenarioGenerationBlock, reviewOpen);
        // The remembered degraded context is dropped, and with no service to call the token isn't
        // read either.
        QVERIFY(!Access::pins(*model_).degradedLegacyApprovalContext);
        QCOMPARE(tokens_->reads, 0);
        QCOMPARE(api_->reviews, 0);
    }

    void refreshNeedsReadyAudioAndTranscript_data()
    {
        QTest::addColumn<Mutation>("mutation");
        // Wrapped in Mutation, because a data row takes only the exact column type and a bare
        // lambda has a type of its own.
        QTest::newRow("no project") << Mutation([](AppModel &m) { m.setSelectedProjectID(std::nullopt); });
        QTest::newRow("hydration degraded") << Mutation([](AppModel &m) {
            m.publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.cloudHydration = AudioCloudHydrationState::degraded(fileF);
            });
        });
        QTest::newRow("hydration processing") << Mutation([](AppModel &m) {
            m.publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.resolvedAudio.reset();
                d.cloudHydration = AudioCloudHydrationState::processing(fileF);
            });
        });
        QTest::newRow("transcript loading") << Mutation([](AppModel &m) {
            Access::content(m).transcriptState = {AudioTranscriptState::Kind::loading, std::nullopt};
        });
    }
    // Each row breaks one condition for an evaluation. The refresh then has to do nothing: no
    // task, no new generation and the state still unavailable.
    void refreshNeedsReadyAudioAndTranscript()
    {
        QFETCH(Mutation, mutation);
        build();
        mutation(*model_);
        // Makes sure the mutation really broke a condition. If the model had undone or rejected
        // it, the checks below would say nothing about the refusal.
        QVERIFY(!model_->selectedProjectID() ||
                model_->materials().cloudHydration != AudioCloudHydrationState::ready(fileF) ||
                model_->audioTranscriptState().kind != AudioTranscriptState::Kind::loaded);
        const auto generation = Access::refresh(*model_).legacyApprovalGeneration;
        model_->refreshLegacyAudioApproval();
        QVERIFY(!model_->legacyAudioApprovalRefreshInProgress());
        QCOMPARE(Access::refresh(*model_).legacyApprovalGeneration, generation);
        // A handle that no task was assigned to counts as finished, so this also proves that none
        // was started.
        QVERIFY(task().isFinished());
        QCOMPARE(model_->legacyAudioApprovalState(), State::of(State::Kind::unavailable));
    }

    // The state is compared right after the refresh, before the event loop can run, so the
    // approval has to be published in the call itself. An approval that only came from the task
    // would show up too late here.
    void materialPinsApproveBeforeAnySuspension()
    {
        build();
        provideMaterialPins();
        auto gate = std::make_shared<Gate>();
        api_->reviewGate = gate;
        api_->review = Review{Review::Required{context()}};
        model_->refreshLegacyAudioApproval();
        QCOMPARE(model_->legacyAudioApprovalState(), approved(materialPins));
        QVERIFY(model_->legacyAudioApprovalRefreshInProgress());
        QTRY_COMPARE(api_->reviews, 1);
        // The service asks for a review without a receipt, and that must not displace the approval
        // by the pins.
        gate->open();
        finish();
        QCOMPARE(model_->legacyAudioApprovalState(), approved(materialPins));
    }

    // Follows the state through three stages. The pins approve at first because the receipt is
    // read only later; when it is found the state falls back to checking and generation is
    // blocked; the service's answer then asks for the review.
    void storedReceiptReopensTheReview()
    {
        build();
        provideMaterialPins();
        storeReceipt();
        auto gate = std::make_shared<Gate>();
        api_->reviewGate = gate;
        api_->review = Review{Review::Required{context(editReceipt)}};
        model_->refreshLegacyAudioApproval();
        QCOMPARE(model_->legacyAudioApprovalState(), approved(materialPins));
        // By the time the service is asked, the receipt has been read. The gate holds the answer
        // back, so the stage in between can be compared reliably.
        QTRY_COMPARE(api_->reviews, 1);
        QCOMPARE(model_->legacyAudioApprovalState(), State::of(State::Kind::checking));
        QVERIFY(Access::pins(*model_).legacyApprovalRequiresScenarioGenerationBlock);
        QCOMPARE(Access::projects(*model_).sourceEditReviewOwner, std::optional(std::pair{projectA, fileF}));
        gate->open();
        finish();
        QCOMPARE(model_->legacyAudioApprovalState(), reviewRequired(context(editReceipt)));
    }

    void unreadableReceiptStore_data()
    {
        QTest::addColumn<bool>("degraded");
        QTest::addColumn<State>("expected");
        QTest::newRow("plain") << false << blocked(EK::connectionUnavailable);
        QTest::newRow("degraded") << true << blocked(EK::degradedTranscript);
    }
    // A store that can't be read might hold a receipt, so the model acts as if a review were open:
    // it records F as the owner, blocks generation and doesn't ask the service. A remembered
    // degraded context still decides which error is shown.
    void unreadableReceiptStore()
    {
        QFETCH(bool, degraded);
        QFETCH(State, expected);
        build(true, std::make_shared<UnavailableAudioTranscriptReviewReceiptStore>());
        if (degraded)
            Access::pins(*model_).degradedLegacyApprovalContext = context();
        refreshAndFinish();
        QCOMPARE(model_->legacyAudioApprovalState(), expected);
        QVERIFY(Access::pins(*model_).legacyApprovalRequiresScenarioGenerationBlock);
        QCOMPARE(Access::projects(*model_).sourceEditReviewOwner, std::optional(std::pair{projectA, fileF}));
        QCOMPARE(api_->reviews, 0);
    }

    // Four ways to the same end: no token, an empty token, a refusal that asks for authentication
    // and an unauthorized transport error. The first two stop before the service is called, the
    // others after one call.
    void unauthorizedClearsTheSessionOnce_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<ReviewOutcome>("outcome");
        const ReviewOutcome fine{Review{Review::NotApplicable{}}};
        QTest::newRow("no token") << std::optional<QString>() << fine;
        QTest::newRow("empty token") << std::optional(QString()) << fine;
        QTest::newRow("401") << std::optional(QStringLiteral("t"))
                             << ReviewOutcome(std::unexpected(Error::of(EK::authenticationRequired)));
        QTest::newRow("unauthorized")
            << std::optional(QStringLiteral("t")) << ReviewOutcome(std::unexpected(APIError::unauthorized));
    }
    void unauthorizedClearsTheSessionOnce()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(ReviewOutcome, outcome);
        build();
        tokens_->token = token;
        api_->review = outcome;
        refreshAndFinish();
        QCOMPARE(api_->reviews, token && !token->isEmpty() ? 1 : 0);
        // Polled, since the session may be cleared by work that goes on after the evaluation's
        // task has ended.
        QTRY_VERIFY(unauthorizedClearRan());
        QVERIFY(!model_->legacyAudioApprovalRefreshInProgress());
    }

    // Forbidden isn't treated like unauthorized: the session becomes denied but the token stays.
    // The materials lose their pins and their hydration fails, so nothing of the project remains
    // usable although pins were there before.
    void forbiddenDeniesAccess()
    {
        build();
        provideMaterialPins();
        api_->review = std::unexpected(APIError::forbidden);
        refreshAndFinish();
        QCOMPARE(model_->legacyAudioApprovalState(), State::of(State::Kind::unavailable));
        const ProjectMaterialsState &materials = model_->materials();
        QCOMPARE(materials.cloudHydration,
                 AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState));
        QCOMPARE(materials.scenarioGenerationPins, std::nullopt);
        QCOMPARE(materials.scenarioGenerationAvailability,
                 Availability::of(Availability::Kind::invalidServerState));
        QVERIFY(model_->sessionState().is<SessionState::AccessDenied>());
        QCOMPARE(tokens_->removals, 0);
    }

    // Each row outdates a running evaluation by another path: the selected project, the session, a
    // cancel or the audio it was started for.
    void lateReviewAfterAChange_data()
    {
        QTest::addColumn<Mutation>("mutation");
        QTest::newRow("project") << Mutation([](AppModel &m) { m.setSelectedProjectID(projectB); });
        QTest::newRow("session") << Mutation([](AppModel &m) { ++Access::session(m).generation; });
        QTest::newRow("cancel") << Mutation([](AppModel &m) { Access::cancel(m, false); });
        QTest::newRow("audio identity") << Mutation([](AppModel &m) {
            m.publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.resolvedAudio.reset();
                d.cloudHydration = AudioCloudHydrationState::processing(fileF);
            });
        });
    }
    void lateReviewAfterAChange()
    {
        QFETCH(Mutation, mutation);
        build();
        auto gate = std::make_shared<Gate>();
        api_->reviewGate = gate;
        api_->review = Review{Review::AlreadyApproved{approvedPins}};
        model_->refreshLegacyAudioApproval();
        QTRY_COMPARE(api_->reviews, 1);
        // Copied before the mutation, which may replace or drop the model's handle.
        const TaskHandle running = task();
        mutation(*model_);
        // Taken after the mutation, because changing the project or cancelling may alter the state
        // by itself. What has to stay the same is the state from here on.
        const State before = model_->legacyAudioApprovalState();
        // A copy and not a reference, since a reference would show later changes and the
        // comparison would be of a value with itself.
        const ProjectMaterialsState materials = model_->materials();
        gate->open();
        QCoro::waitFor(running.waitForFinished());
        QCOMPARE(model_->legacyAudioApprovalState(), before);
        QCOMPARE(model_->materials().scenarioGenerationPins, materials.scenarioGenerationPins);
    }

    // The first answer would approve and the second makes the approval unavailable, so the final
    // state tells which of them was used.
    void secondRefreshSupersedesTheFirst()
    {
        build();
        auto first = std::make_shared<Gate>();
        api_->reviewGate = first;
        api_->review = Review{Review::AlreadyApproved{approvedPins}};
        model_->refreshLegacyAudioApproval();
        QTRY_COMPARE(api_->reviews, 1);
        const TaskHandle firstTask = task();

        auto second = std::make_shared<Gate>();
        // The first call keeps its own gate and the answer it took at the call, so both members
        // can be scripted anew while it is suspended.
        api_->reviewGate = second;
        api_->review = Review{Review::NotApplicable{}};
        model_->refreshLegacyAudioApproval();
        QVERIFY(firstTask.isCancelled());
        QTRY_COMPARE(api_->reviews, 2);
        // The older call ends first, while the newer is still held. It must neither publish its
        // approval nor end the progress indication, which by now belongs to the second refresh.
        first->open();
        QCoro::waitFor(firstTask.waitForFinished());
        QCOMPARE(model_->legacyAudioApprovalState(), State::of(State::Kind::checking));
        QVERIFY(model_->legacyAudioApprovalRefreshInProgress());
        second->open();
        finish();
        QCOMPARE(model_->legacyAudioApprovalState(), State::of(State::Kind::unavailable));
        QVERIFY(!model_->legacyAudioApprovalRefreshInProgress());
        // The pins of the outdated answer must not have reached the materials either.
        QCOMPARE(model_->materials().scenarioGenerationPins, std::nullopt);
    }

    void revisionGuardedEvaluationStopsWhenTheReadMovesOn_data()
    {
        QTest::addColumn<Mutation>("mutation");
        QTest::newRow("hydration") << Mutation(
            [](AppModel &m) { ++AppModelReadsTestAccess::audio(m).cloudHydrationGeneration; });
        QTest::newRow("material revision") << Mutation([](AppModel &m) {
            m.publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.revision = ProjectMaterialsRevision{projectA, 9};
            });
        });
    }
    // Calls the evaluation directly with the hydration generation and revision it is bound to. The
    // project, session and approval generation stay the same, so only the two additional values
    // can stop it.
    void revisionGuardedEvaluationStopsWhenTheReadMovesOn()
    {
        QFETCH(Mutation, mutation);
        build();
        auto gate = std::make_shared<Gate>();
        api_->reviewGate = gate;
        api_->review = Review{Review::AlreadyApproved{approvedPins}};
        // Has to come first: it sets the state to checking and gives the generation that perform()
        // must match.
        const auto generation = Access::evaluate(*model_, fileF);
        QCOMPARE(model_->legacyAudioApprovalState(), State::of(State::Kind::checking));
        // Bound to revision 8. The row that publishes revision 9 outdates it while the service
        // still holds its answer.
        auto evaluation = Access::perform(*model_, projectA, fileF, generation, model_->sessionGeneration(),
                                          model_->audioCloudHydrationGeneration(), 8);
        QTRY_COMPARE(api_->reviews, 1);
        mutation(*model_);
        gate->open();
        QCoro::waitFor(std::move(evaluation));
        // The stopped evaluation publishes no result, so the state stays at checking; with an
        // accepted answer it would be approved.
        QCOMPARE(model_->legacyAudioApprovalState(), State::of(State::Kind::checking));
    }

    void cancellation_data()
    {
        QTest::addColumn<State>("before");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<State>("after");
        // A cancel without a reset takes back a check that is under way, but leaves a running
        // approval and a shown error alone. With a reset the error goes too.
        QTest::newRow("approving") << State::of(State::Kind::approving) << false
                                   << State::of(State::Kind::approving);
        QTest::newRow("checking") << State::of(State::Kind::checking) << false
                                  << State::of(State::Kind::unavailable);
        QTest::newRow("blocked") << blocked(EK::degradedTranscript) << false
                                 << blocked(EK::degradedTranscript);
        QTest::newRow("blocked, reset")
            << blocked(EK::degradedTranscript) << true << State::of(State::Kind::unavailable);
    }
    void cancellation()
    {
        QFETCH(State, before);
        QFETCH(bool, reset);
        QFETCH(State, after);
        build();
        Access::setApprovalState(*model_, before);
        Access::pins(*model_).degradedLegacyApprovalContext = context();
        Access::pins(*model_).legacyApprovalRequiresScenarioGenerationBlock = true;
        // The largest value, so that the one step made by the cancel wraps around to 0. The
        // counter is compared for equality only, and a wrap has to work like any other step.
        Access::refresh(*model_).legacyApprovalGeneration = std::numeric_limits<AppModel::Generation>::max();
        Access::cancel(*model_, reset);
        QCOMPARE(model_->legacyAudioApprovalState(), after);
        QCOMPARE(Access::refresh(*model_).legacyApprovalGeneration, AppModel::Generation(0));
        // The remembered context and the blocking flag follow the state: both go when it ends as
        // unavailable and both stay otherwise. After the approving row, for example, they are
        // still set.
        const bool cleared = after.kind == State::Kind::unavailable;
        QCOMPARE(Access::pins(*model_).degradedLegacyApprovalContext.has_value(), !cleared);
        QCOMPARE(Access::pins(*model_).legacyApprovalRequiresScenarioGenerationBlock, !cleared);
    }

    void requestOnlyFromReviewRequired_data()
    {
        QTest::addColumn<State>("state");
        QTest::newRow("checking") << State::of(State::Kind::checking);
        QTest::newRow("approving") << State::of(State::Kind::approving);
        QTest::newRow("approved") << approved(approvedPins);
        QTest::newRow("blocked") << blocked(EK::staleState);
        QTest::newRow("unavailable") << State::of(State::Kind::unavailable);
    }
    // In any state other than a required review a request has to leave everything as it was,
    // including the generation, since a new one would outdate a running evaluation.
    void requestOnlyFromReviewRequired()
    {
        QFETCH(State, state);
        build();
        Access::setApprovalState(*model_, state);
        const auto generation = Access::refresh(*model_).legacyApprovalGeneration;
        model_->requestLegacyAudioApproval();
        QCOMPARE(model_->legacyAudioApprovalState(), state);
        QCOMPARE(Access::refresh(*model_).legacyApprovalGeneration, generation);
        // Lets the event loop run for a moment, so that a task started by mistake would reach the
        // service and be counted.
        QTest::qWait(20);
        QCOMPARE(api_->approvals, 0);
    }

    // Each row makes the model disagree with the context awaiting approval: by its project, its
    // hydration or its transcript.
    void requestStartChecks_data()
    {
        QTest::addColumn<Mutation>("mutation");
        QTest::newRow("another project") << Mutation([](AppModel &m) { m.setSelectedProjectID(projectB); });
        QTest::newRow("hydration not ready") << Mutation([](AppModel &m) {
            m.publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.cloudHydration = AudioCloudHydrationState::degraded(fileF);
            });
        });
        QTest::newRow("hydration for another file") << Mutation([](AppModel &m) {
            m.publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.cloudHydration = AudioCloudHydrationState::ready(fileG);
            });
        });
        QTest::newRow("transcript loading") << Mutation([](AppModel &m) {
            Access::content(m).transcriptState = {AudioTranscriptState::Kind::loading, std::nullopt};
        });
        QTest::newRow("transcript of another file") << Mutation([](AppModel &m) {
            AudioTranscript transcript;
            transcript.fileID = fileG;
            Access::content(m).transcriptState = AudioTranscriptState::loaded(transcript);
        });
    }
    void requestStartChecks()
    {
        QFETCH(Mutation, mutation);
        build();
        // A running evaluation keeps running.
        auto gate = std::make_shared<Gate>();
        api_->reviewGate = gate;
        model_->refreshLegacyAudioApproval();
        QTRY_COMPARE(api_->reviews, 1);
        const TaskHandle evaluation = task();
        // Set after the evaluation has started, because a refresh sets a state of its own. The
        // evaluation is held at the gate, so it can't overwrite this one.
        Access::setApprovalState(*model_, reviewRequired(context()));
        mutation(*model_);
        // Makes sure that the row really broke one of the conditions; otherwise the refusal below
        // could have another cause.
        QVERIFY(model_->selectedProjectID() != projectA ||
                model_->materials().cloudHydration != AudioCloudHydrationState::ready(fileF) ||
                !model_->audioTranscriptState().transcript ||
                model_->audioTranscriptState().transcript->fileID != fileF);
        model_->requestLegacyAudioApproval();
        // All these mismatches end in the same error, and the request is refused in the call
        // itself, before a task starts.
        QCOMPARE(model_->legacyAudioApprovalState(), blocked(EK::partialTranscript));
        // A refused request must not stop the evaluation that was running, so its task is neither
        // cancelled nor replaced.
        QVERIFY(!evaluation.isCancelled());
        QTest::qWait(20);
        QCOMPARE(api_->approvals, 0);
        // The held call is released and waited for, so the evaluation doesn't reach into the next
        // row.
        gate->open();
        QCoro::waitFor(evaluation.waitForFinished());
    }

    void requestNeedsBothServices()
    {
        // Only the approval service is left out here; the summary service is set. The request ends
        // with the same error as a failed start check.
        build(false);
        Access::setApprovalState(*model_, reviewRequired(context()));
        model_->requestLegacyAudioApproval();
        QCOMPARE(model_->legacyAudioApprovalState(), blocked(EK::partialTranscript));
    }

    // The logged reason is coarser than the state: API errors are logged as api_failure whether
    // the state becomes a connection problem or an invalid server state. Refusals by the service
    // are logged under their own name.
    void requestOutcome_data()
    {
        QTest::addColumn<PinsOutcome>("approval");
        QTest::addColumn<ReadinessOutcome>("readiness");
        QTest::addColumn<bool>("editDuringApproval");
        QTest::addColumn<State>("expected");
        QTest::addColumn<QString>("logged");
        const ReadinessOutcome ready{ScenarioGenerationPinReadiness::available(approvedPins)};
        const PinsOutcome pins{approvedPins};
        QTest::newRow("approved") << pins << ready << false << approved(approvedPins)
                                  << QStringLiteral("legacy audio approval request result=approved");
        // The approval alone isn't enough: the summary read after it has to name the same pins.
        // Other pins, or none, make the answer an invalid server state.
        QTest::newRow("summary names other pins")
            << pins << ReadinessOutcome(ScenarioGenerationPinReadiness::available(materialPins)) << false
            << blocked(EK::invalidServerState)
            << QStringLiteral("legacy audio approval request result=blocked reason=invalid_server_state");
        QTest::newRow("summary without pins")
            << pins << ReadinessOutcome(ScenarioGenerationPinReadiness::missingApprovedSyncRun()) << false
            << blocked(EK::invalidServerState)
            << QStringLiteral("legacy audio approval request result=blocked reason=invalid_server_state");
        QTest::newRow("summary transport")
            << pins << ReadinessOutcome(std::unexpected(APIError::transport)) << false
            << blocked(EK::connectionUnavailable)
            << QStringLiteral("legacy audio approval request result=blocked reason=api_failure");
        QTest::newRow("summary receipt store")
            << pins << ReadinessOutcome(std::unexpected(AudioTranscriptReviewReceiptStoreError::unavailable))
            << false << blocked(EK::connectionUnavailable)
            << QStringLiteral("legacy audio approval request result=blocked reason=unexpected_failure");
        // Both services agree, yet a receipt stored while the approval was under way means the
        // transcript changed. What was approved is no longer what the project holds, so the result
        // is stale.
        QTest::newRow("edit during approval")
            << pins << ready << true << blocked(EK::staleState)
            << QStringLiteral("legacy audio approval request result=blocked reason=stale_state");
        QTest::newRow("refusal")
            << PinsOutcome(std::unexpected(Error::of(EK::transcriptTooLarge))) << ready << false
            << blocked(EK::transcriptTooLarge)
            << QStringLiteral("legacy audio approval request result=blocked reason=transcript_too_large");
        QTest::newRow("status 409 as stale")
            << PinsOutcome(std::unexpected(Error::of(EK::staleState))) << ready << false
            << blocked(EK::staleState)
            << QStringLiteral("legacy audio approval request result=blocked reason=stale_state");
        QTest::newRow("rate limited")
            << PinsOutcome(std::unexpected(APIError::rateLimited)) << ready << false
            << blocked(EK::connectionUnavailable)
            << QStringLiteral("legacy audio approval request result=blocked reason=api_failure");
        QTest::newRow("validation") << PinsOutcome(std::unexpected(APIError::validation)) << ready << false
                                    << blocked(EK::invalidServerState)
                                    << QStringLiteral(
                                           "legacy audio approval request result=blocked reason=api_failure");
        QTest::newRow("receipt store")
            << PinsOutcome(std::unexpected(AudioTranscriptReviewReceiptStoreError::unavailable)) << ready
            << false << blocked(EK::connectionUnavailable)
            << QStringLiteral("legacy audio approval request result=blocked reason=unexpected_failure");
    }
    // Starts as if a review were open and generation blocked, so the test can see that an approval
    // lifts both and that any other result keeps the block.
    void requestOutcome()
    {
        QFETCH(PinsOutcome, approval);
        QFETCH(ReadinessOutcome, readiness);
        QFETCH(bool, editDuringApproval);
        QFETCH(State, expected);
        QFETCH(QString, logged);
        buildForRequest();
        Access::projects(*model_).sourceEditReviewOwner = std::pair{projectA, fileF};
        Access::pins(*model_).legacyApprovalRequiresScenarioGenerationBlock = true;
        api_->approval = approval;
        summary_->readiness = readiness;
        // Stores the receipt from inside the service call, after the request has started and
        // before its answer arrives.
        if (editDuringApproval)
            api_->duringApproval = [this] { storeReceipt(); };
        // Opened before the request, because the line about its start is part of the comparison.
        AppLogCapture log;
        model_->requestLegacyAudioApproval();
        // Compared before the event loop runs: the state changes to approving in the call itself.
        QCOMPARE(model_->legacyAudioApprovalState(), State::of(State::Kind::approving));
        finish();
        QCOMPARE(model_->legacyAudioApprovalState(), expected);
        const QStringList requestLines = log.lines().filter(QStringLiteral("approval request"));
        // The filtered lines have to match as a whole, so each request logs one start and one
        // result, in this order.
        QCOMPARE(requestLines,
                 QStringList({QStringLiteral("legacy audio approval request result=started"), logged}));
        QCOMPARE(api_->approvals, 1);
        const bool isApproved = expected.kind == State::Kind::approved;
        // Pins reach the materials only with an approval; in the other rows they have to stay
        // empty even though the service had returned some.
        QCOMPARE(model_->materials().scenarioGenerationPins,
                 isApproved ? std::optional(approvedPins) : std::nullopt);
        QCOMPARE(Access::pins(*model_).legacyApprovalRequiresScenarioGenerationBlock, !isApproved);
        if (isApproved) {
            QCOMPARE(model_->materials().scenarioGenerationAvailability,
                     Availability::of(Availability::Kind::available));
            QVERIFY(!Access::projects(*model_).sourceEditReviewOwner);
        }
    }

    // Three steps on one model: a degraded refusal is remembered with its context, an evaluation
    // of the same file doesn't hide it, and a later approval removes it.
    void degradedRefusalIsRememberedUntilApproved()
    {
        buildForRequest();
        api_->approval = std::unexpected(Error::of(EK::degradedTranscript));
        model_->requestLegacyAudioApproval();
        finish();
        QCOMPARE(model_->legacyAudioApprovalState(), blocked(EK::degradedTranscript));
        QCOMPARE(Access::pins(*model_).degradedLegacyApprovalContext, std::optional(context()));

        // While it names the file, an evaluation leaves the state as it is.
        Access::evaluate(*model_, fileF);
        QCOMPARE(model_->legacyAudioApprovalState(), blocked(EK::degradedTranscript));

        // Set by hand, since the evaluation above left the state blocked and a request starts only
        // from a required review.
        Access::setApprovalState(*model_, reviewRequired(context()));
        api_->approval = approvedPins;
        model_->requestLegacyAudioApproval();
        finish();
        QCOMPARE(model_->legacyAudioApprovalState(), approved(approvedPins));
        QVERIFY(!Access::pins(*model_).degradedLegacyApprovalContext);
    }

    // The approvals column tells how far the request gets: 0 calls without a usable token, 1 when
    // the service itself rejects it.
    void requestUnauthorized_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<PinsOutcome>("approval");
        QTest::addColumn<int>("approvals");
        QTest::newRow("no token") << std::optional<QString>() << PinsOutcome(approvedPins) << 0;
        QTest::newRow("empty token") << std::optional(QString()) << PinsOutcome(approvedPins) << 0;
        QTest::newRow("401") << std::optional(QStringLiteral("t"))
                             << PinsOutcome(std::unexpected(Error::of(EK::authenticationRequired))) << 1;
        QTest::newRow("unauthorized") << std::optional(QStringLiteral("t"))
                                      << PinsOutcome(std::unexpected(APIError::unauthorized)) << 1;
    }
    void requestUnauthorized()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(PinsOutcome, approval);
        QFETCH(int, approvals);
        buildForRequest();
        tokens_->token = token;
        api_->approval = approval;
        model_->requestLegacyAudioApproval();
        // Polls for the cleared session and doesn't wait for the task, since clearing the session
        // may replace or end it.
        QTRY_VERIFY(unauthorizedClearRan());
        QCOMPARE(api_->approvals, approvals);
        // The summary is asked only after a successful approval, so no row may reach it.
        QCOMPARE(summary_->reads, 0);
    }

    // Handled like a forbidden review: access is denied, the approval becomes unavailable and the
    // hydration fails, with no error left in the approval state.
    void requestForbidden()
    {
        buildForRequest();
        api_->approval = std::unexpected(APIError::forbidden);
        model_->requestLegacyAudioApproval();
        finish();
        QCOMPARE(model_->legacyAudioApprovalState(), State::of(State::Kind::unavailable));
        QVERIFY(model_->sessionState().is<SessionState::AccessDenied>());
        QCOMPARE(model_->materials().cloudHydration,
                 AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState));
    }

    // Where nothing else sets the state, it stays at approving, because the outdated request
    // publishes no result. Only the cancel with a reset changes it, and it does so itself before
    // the answer arrives.
    void lateApprovalChangesNothing_data()
    {
        QTest::addColumn<Mutation>("mutation");
        QTest::addColumn<State>("expected");
        QTest::newRow("another project") << Mutation([](AppModel &m) { m.setSelectedProjectID(projectB); })
                                         << State::of(State::Kind::approving);
        QTest::newRow("session") << Mutation([](AppModel &m) { ++Access::session(m).generation; })
                                 << State::of(State::Kind::approving);
        QTest::newRow("cancel keeping the state")
            << Mutation([](AppModel &m) { Access::cancel(m, false); }) << State::of(State::Kind::approving);
        QTest::newRow("cancel resetting the state")
            << Mutation([](AppModel &m) { Access::cancel(m, true); }) << State::of(State::Kind::unavailable);
    }
    void lateApprovalChangesNothing()
    {
        QFETCH(Mutation, mutation);
        QFETCH(State, expected);
        buildForRequest();
        auto gate = std::make_shared<Gate>();
        api_->approvalGate = gate;
        model_->requestLegacyAudioApproval();
        QTRY_COMPARE(api_->approvals, 1);
        // Copied before the mutation, so the wait below follows the original request even if the
        // model has let go of it.
        const TaskHandle running = task();
        mutation(*model_);
        gate->open();
        QCoro::waitFor(running.waitForFinished());
        QCOMPARE(model_->legacyAudioApprovalState(), expected);
        QCOMPARE(model_->materials().scenarioGenerationPins, std::nullopt);
        // The service did approve, but the outdated request stops before confirming it with the
        // summary, and its pins don't reach the materials.
        QCOMPARE(summary_->reads, 0);
    }

    // Other tests compare whole states, for instance to tell a review with a receipt from one
    // without. If equality ignored the receipt, those rows would pass with the wrong context. The
    // second check makes sure that equal receipts still compare as equal.
    void contextsDifferingInTheirReceiptAreDifferentStates()
    {
        QVERIFY(!(reviewRequired(context()) == reviewRequired(context(editReceipt))));
        QCOMPARE(reviewRequired(context(editReceipt)), reviewRequired(context(editReceipt)));
    }
};

TAVLIN_TEST(AppModelLegacyApprovalTest)

} // namespace app_model_legacy_approval_test

#include "AppModelLegacyApprovalTest.moc"
