/*
 * Drives an AppModel through cloud audio hydration runs and checks the materials, refresh receipt,
 * revision guard, log lines and token removals they leave behind. Most tests build a model that
 * already shows ready audio, script the token store or the materials API, call refresh() and wait
 * in settled(). Gates hold a run at its token read or its fetch, so that a test can change the
 * model's state while the run is suspended. Other tests call the receipt steps and the error
 * mapping directly, and the last one runs against a local service process.
 */
#include "AppModelCloudHydrationTestAccess.h"
#include "AppModelTimelineChoiceTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedCurrentMaterials.h"

#include "api/APIClient.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/MaterialsOperations.h"
#include "model/HydrationFailure.h"

#include "DevCloudProcess.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_cloud_hydration_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelCloudHydrationTestAccess;
using Availability = ScenarioGenerationAvailabilityState;
using Receipt = MaterialsRefreshReceipt;
using Failure = AudioCloudHydrationFailure;

// The zero is the revision slot: a failed receipt carries no revision, so whole receipts can be
// compared with one QCOMPARE.
Receipt failed(QUuid attempt, Failure failure)
{
    return {Receipt::Kind::failed, attempt, 0, failure};
}
Receipt active(QUuid attempt)
{
    return {Receipt::Kind::active, attempt};
}

// Builds the complete log line; for example "decoding" and "status 500" both expect the one ending
// in reason=invalidServerState.
QString failureLine(const char *reason)
{
    return QStringLiteral("current-materials classification state=failed,reason=") + QLatin1String(reason);
}

} // namespace

// The cloud audio hydration run up to its hand-over, its failures and the refresh receipts.
class AppModelCloudHydrationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Shared with the model, so a test can change the token, the read failure or the read gate
    // after the model is built.
    std::shared_ptr<ScriptedTokenStore> tokens_;
    // Stays null in tests that call build() directly, which is why cleanup() checks it before it
    // looks at the gate.
    std::shared_ptr<ScriptedCurrentMaterials> api_;
    // Qt Test runs all functions and data rows on one object, so this id is the same throughout; a
    // test that needs a competing attempt creates another id.
    const QUuid attempt_ = QUuid::createUuid();

    // Started by the first row that needs it and left running by cleanup(), so later rows reuse
    // the process.
    std::unique_ptr<DevCloudProcess> cloud_;
    APIClient client_;

    // Project A shows its cloud audio F at revision 8 with a resolved XML, a summary and pins, and a
    // refresh attempt with baseline 8 runs.
    void build(std::shared_ptr<ProjectCurrentMaterialsAPI> api, AppModelClocks clocks = {})
    {
        model_.reset();
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("token");
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        dependencies.projectCurrentMaterialsAPI = std::move(api);
        dependencies.clocks = std::move(clocks);
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        // The starting picture is filled in completely, so that a later check can tell a field the
        // run cleared from one that was never set. The resolved audio, the revision and the
        // hydration state all name project A or file F, and so agree with each other.
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 8};
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 8, 0};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = projectA;
            d.cloudHydration = AudioCloudHydrationState::ready(fileF);
            d.xml = CurrentXMLMaterialHydrationState::resolved(projectA, fileG, fileG, std::nullopt);
            d.xmlStorageSHA256 = QString(64, u'b');
            d.timelineSummary = ProjectTimelineSummaryState::unresolved();
            d.scenarioGenerationPins = ScenarioGenerationPins{};
            d.scenarioGenerationAvailability = Availability::of(Availability::Kind::available);
        });
        // Evidence for the same project and revision as the published materials. A full refresh
        // that fails drops it, while a failed in-place refresh must leave it at revision 8.
        Access::refresh(*model_).storyRevisionEvidence = AudioStoryRevisionEvidence{projectA, 8};
        auto &content = Access::content(*model_);
        // Id and active receipt are set together: an outcome is accepted only for the attempt that
        // is running, so without the id the final receipt would never replace the active one.
        content.refreshAttemptID = attempt_;
        content.refreshBaselineRevision = 8;
        content.refreshReceipt = active(attempt_);
    }

    // Keeps a reference to the scripted API, so reply and gate can still be set after the model
    // exists; they only need to be in place before the run reaches its fetch.
    void buildScripted(AppModelClocks clocks = {})
    {
        api_ = std::make_shared<ScriptedCurrentMaterials>();
        build(api_, std::move(clocks));
    }

    // Passes the id that build() stored as the running attempt, so the run's outcome lands in that
    // attempt's receipt.
    void refresh(bool inPlace, std::optional<qint64> baseline = 8)
    {
        model_->startAuthoritativeMaterialsRefresh(projectA, inPlace, attempt_, baseline, std::nullopt);
    }

    // Spins the event loop until the task has finished, for at most ten seconds. The task is
    // fetched from the model again on each poll, so a run that replaces an earlier one is the one
    // waited for.
    bool settled()
    {
        return QTest::qWaitFor([&] { return model_->audioCloudHydrationTask().isFinished(); }, 10000);
    }

private Q_SLOTS:
    // Runs after each test function and each data row. A fetch may still be suspended at a closed
    // gate, as after the timeout test, so the gate is opened before the model is destroyed and the
    // test's own reference to the API is dropped last.
    void cleanup()
    {
        if (api_ && api_->gate)
            api_->gate->open();
        model_.reset();
        api_.reset();
    }

    void receiptsSettleOnlyTheRunningAttempt()
    {
        build(nullptr);
        auto &content = Access::content(*model_);
        const QUuid other = QUuid::createUuid();

        // An outcome without an attempt id belongs to no refresh: receipt, running id and baseline
        // all stay as they were.
        Access::setReceipt(*model_, std::nullopt, failed(attempt_, Failure::invalidServerState));
        QCOMPARE(model_->materialsRefreshReceipt(), active(attempt_));
        QCOMPARE(content.refreshAttemptID, std::optional(attempt_));
        QCOMPARE(content.refreshBaselineRevision, std::optional<qint64>(8));

        // The matching id settles the attempt, and settling also clears the running id and its
        // baseline. That is why the "changed" outcome for the same attempt just below is ignored:
        // the first outcome wins.
        Access::setReceipt(*model_, attempt_, Receipt{Receipt::Kind::unchanged, attempt_});
        QCOMPARE(model_->materialsRefreshReceipt(), (Receipt{Receipt::Kind::unchanged, attempt_}));
        QVERIFY(!content.refreshAttemptID && !content.refreshBaselineRevision);
        Access::setReceipt(*model_, attempt_, Receipt{Receipt::Kind::changed, attempt_, 9});
        QCOMPARE(model_->materialsRefreshReceipt(), (Receipt{Receipt::Kind::unchanged, attempt_}));

        // A late outcome of the first attempt leaves the newer one running.
        content.refreshAttemptID = other;
        content.refreshReceipt = active(other);
        Access::setReceipt(*model_, attempt_, failed(attempt_, Failure::connectionUnavailable));
        QCOMPARE(model_->materialsRefreshReceipt(), active(other));

        // The argument names the attempt to keep. Naming the running one leaves it active; passing
        // none ends it as superseded.
        Access::finishRefresh(*model_, other);
        QCOMPARE(model_->materialsRefreshReceipt(), active(other));
        Access::finishRefresh(*model_, std::nullopt);
        QCOMPARE(model_->materialsRefreshReceipt(), (Receipt{Receipt::Kind::superseded, other}));
        QVERIFY(!content.refreshAttemptID);
        // Nothing runs any more, so a further finish must not rewrite the settled receipt or put
        // another attempt's id into it.
        Access::finishRefresh(*model_, attempt_);
        QCOMPARE(model_->materialsRefreshReceipt(), (Receipt{Receipt::Kind::superseded, other}));
    }

    void failuresMapOntoHydrationFailures_data()
    {
        QTest::addColumn<APICallError>("error");
        QTest::addColumn<std::optional<Failure>>("failure");
        // Held as optionals because a data row must stream exactly the type its column was
        // declared with; a bare enum value would not fit the column.
        const std::optional<Failure> auth = Failure::authenticationRequired;
        const std::optional<Failure> connection = Failure::connectionUnavailable;
        const std::optional<Failure> invalid = Failure::invalidServerState;
        QTest::newRow("unauthorized") << APICallError(APIError::unauthorized) << auth;
        // Only the unauthorized error asks for a new sign-in. A plain status 401 is treated like
        // the other unexpected statuses and becomes an invalid server state.
        QTest::newRow("status 401") << APICallError(APIError::httpStatus(401)) << invalid;
        QTest::newRow("status 500") << APICallError(APIError::httpStatus(500)) << invalid;
        QTest::newRow("forbidden") << APICallError(APIError::forbidden) << invalid;
        QTest::newRow("validation") << APICallError(APIError::validation) << invalid;
        QTest::newRow("invalid response") << APICallError(APIError::invalidResponse) << invalid;
        QTest::newRow("decoding") << APICallError(APIError::decoding) << invalid;
        QTest::newRow("contract") << APICallError(APIError::contractUnavailable) << invalid;
        QTest::newRow("rate limited") << APICallError(APIError::rateLimited) << connection;
        QTest::newRow("transport") << APICallError(APIError::transport) << connection;
        // An error of a foreign type falls back to the connection failure, so the mapping gives a
        // result for it too.
        QTest::newRow("not an API error")
            << APICallError(AudioStorySummaryRequestFailure::superseded) << connection;
        // Cancellation is no failure: the empty optional lets a caller end the run without showing
        // one.
        QTest::newRow("cancelled") << APICallError(Cancelled{}) << std::optional<Failure>();
    }

    void failuresMapOntoHydrationFailures()
    {
        QFETCH(APICallError, error);
        QFETCH(std::optional<Failure>, failure);
        QCOMPARE(hydrationFailure(error), failure);
    }

    // Covers the mapping of the timeout race: an exceeded limit counts as a lost connection, while
    // a cancelled race again yields no failure.
    void aLostRaceMapsOntoTheConnection()
    {
        QCOMPARE(hydrationFailure(TimelineOperationTimeoutError::exceeded),
                 std::optional(Failure::connectionUnavailable));
        QCOMPARE(hydrationFailure(TimelineOperationTimeoutError::cancelled), std::nullopt);
    }

    void aFailedFetchShowsItsFailure_data()
    {
        QTest::addColumn<APICallError>("error");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<Availability::Kind>("availability");
        QTest::addColumn<QString>("line");
        QTest::newRow("status 500") << APICallError(APIError::httpStatus(500)) << Failure::invalidServerState
                                    << Availability::Kind::invalidServerState
                                    << failureLine("invalidServerState");
        QTest::newRow("rate limited")
            << APICallError(APIError::rateLimited) << Failure::connectionUnavailable
            << Availability::Kind::connectionUnavailable << failureLine("connectionUnavailable");
        QTest::newRow("decoding") << APICallError(APIError::decoding) << Failure::invalidServerState
                                  << Availability::Kind::invalidServerState
                                  << failureLine("invalidServerState");
    }

    // Covers the refresh that is not in place: the project's earlier state is given up, so pins,
    // XML, summary and revision evidence go along with the hydration state, and the guard becomes
    // unavailable.
    void aFailedFetchShowsItsFailure()
    {
        QFETCH(APICallError, error);
        QFETCH(Failure, failure);
        QFETCH(Availability::Kind, availability);
        QFETCH(QString, line);
        buildScripted();
        api_->reply = std::unexpected(error);
        // Capturing starts before the run does, so the classification line cannot be missed.
        AppLogCapture log;
        refresh(false);
        QVERIFY(settled());

        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.cloudHydration, AudioCloudHydrationState::failed(failure));
        QCOMPARE(m.scenarioGenerationAvailability, Availability::of(availability));
        QVERIFY(!m.scenarioGenerationPins);
        QCOMPARE(m.xml, CurrentXMLMaterialHydrationState::failed());
        QCOMPARE(m.timelineSummary, ProjectTimelineSummaryState::idle());
        QCOMPARE(model_->materialsRefreshReceipt(), failed(attempt_, failure));
        QCOMPARE(model_->audioStoryRevisionGuardState(), AudioStoryRevisionGuardState::unavailable(projectA));
        QVERIFY(!model_->audioStoryRevisionEvidence());
        QVERIFY(!model_->pendingMaterialsTransaction());
        QVERIFY(log.lines().contains(line));
        // The token is removed only for an unauthorized reply; these failures must leave the user
        // signed in.
        QCOMPARE(tokens_->removals, 0);
    }

    // No reply is scripted, and the API's default answer ends as a connection failure. The shown
    // audio, pins, XML, summary and evidence survive it; only the availability and the receipt
    // report that the refresh failed.
    void anInPlaceFailureKeepsWhatIsShown()
    {
        buildScripted();
        refresh(true);
        QVERIFY(settled());

        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.cloudHydration, AudioCloudHydrationState::ready(fileF));
        QVERIFY(m.scenarioGenerationPins.has_value());
        QCOMPARE(m.scenarioGenerationAvailability,
                 Availability::of(Availability::Kind::connectionUnavailable));
        QCOMPARE(m.xml.kind, CurrentXMLMaterialHydrationState::Kind::resolved);
        QCOMPARE(m.timelineSummary, ProjectTimelineSummaryState::unresolved());
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 8}));
        QCOMPARE(model_->materialsRefreshReceipt(), failed(attempt_, Failure::connectionUnavailable));
    }

    void aSlowFetchTimesOut()
    {
        AppModelClocks clocks;
        // Completes at once instead of waiting, so the time limit wins the race against the gated
        // fetch and the test needs no real delay.
        clocks.audioCloudHydrationTimeout = [](std::stop_token) -> QCoro::Task<Cancellable<void>> {
            co_return {};
        };
        buildScripted(std::move(clocks));
        api_->gate = std::make_shared<Gate>(); // never answers within the test
        refresh(false);
        QVERIFY(settled());

        QCOMPARE(model_->materials().cloudHydration,
                 AudioCloudHydrationState::failed(Failure::connectionUnavailable));
        QCOMPARE(model_->materials().scenarioGenerationAvailability,
                 Availability::of(Availability::Kind::connectionUnavailable));
        QCOMPARE(model_->materialsRefreshReceipt(), failed(attempt_, Failure::connectionUnavailable));
    }

    // An unauthorized reply takes another path than the other failures: the token is removed
    // exactly once, the session becomes unauthorized and no classification line is logged.
    void anUnauthorizedReplyClearsTheSessionOnce()
    {
        buildScripted();
        api_->reply = std::unexpected(APICallError{APIError::unauthorized});
        AppLogCapture log;
        refresh(false);
        QVERIFY(settled());

        QCOMPARE(tokens_->removals, 1);
        QCOMPARE(model_->sessionState(), SessionState::unauthorized());
        QVERIFY(!log.lines().contains(failureLine("authenticationRequired")));
        QVERIFY(!model_->pendingMaterialsTransaction());
    }

    void aTokenProblemEndsTheRunBeforeTheFetch_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<Availability::Kind>("availability");
        QTest::newRow("missing") << std::optional<QString>() << false << Failure::authenticationRequired
                                 << Availability::Kind::invalidServerState;
        // An empty token counts as a missing one. Both ask for authentication in the hydration
        // state, yet show as an invalid server state in the availability, which differs from the
        // failure's own name.
        QTest::newRow("empty") << std::optional(QString()) << false << Failure::authenticationRequired
                               << Availability::Kind::invalidServerState;
        // The store does hold a token here, so the outcome can only come from the failing read. It
        // maps to the connection, since a store that can't be read does not prove that the user is
        // signed out.
        QTest::newRow("unreadable") << std::optional(QStringLiteral("token")) << true
                                    << Failure::connectionUnavailable
                                    << Availability::Kind::connectionUnavailable;
    }

    void aTokenProblemEndsTheRunBeforeTheFetch()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, unreadable);
        QFETCH(Failure, failure);
        QFETCH(Availability::Kind, availability);
        buildScripted();
        tokens_->token = token;
        if (unreadable)
            tokens_->readFailure = TokenStoreError::invalidData;
        refresh(false);
        QVERIFY(settled());

        // Zero calls show that the run stopped at the token and never reached the service.
        QCOMPARE(api_->calls, 0);
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::failed(failure));
        QCOMPARE(model_->materials().scenarioGenerationAvailability, Availability::of(availability));
        QCOMPARE(model_->materialsRefreshReceipt(), failed(attempt_, failure));
        QCOMPARE(model_->audioStoryRevisionGuardState(), AudioStoryRevisionGuardState::unavailable(projectA));
        QCOMPARE(tokens_->removals, 0); // no session clear without a reply of the service
    }

    void anUploadDuringTheTokenReadSupersedesTheRefresh()
    {
        buildScripted();
        tokens_->readGate = std::make_shared<Gate>();
        refresh(true);
        // Waits until the read has begun, so the run has already taken its upload generation when
        // the counter moves. Raised any earlier, the new value would simply be the run's own.
        QVERIFY(QTest::qWaitFor([&] { return tokens_->reads == 1; }));
        ++Access::audio(*model_).uploadGeneration;
        tokens_->readGate->open();
        QVERIFY(settled());

        // After the gate opens the run sees that its upload generation is outdated and stops
        // before the fetch. The attempt ends as superseded rather than failed, although the
        // availability still leaves its earlier value.
        QCOMPARE(api_->calls, 0);
        QCOMPARE(model_->materialsRefreshReceipt(), (Receipt{Receipt::Kind::superseded, attempt_}));
        QCOMPARE(model_->materials().scenarioGenerationAvailability,
                 Availability::of(Availability::Kind::invalidServerState));
    }

    // A fresh project's materials are still read when the user chooses its timeline: the choice
    // resets the audio upload, which supersedes a run still reading its token; the project's cloud
    // state arrives all the same.
    void aTimelineChosenWhileTheMaterialsAreReadLetsThemArrive_data()
    {
        QTest::addColumn<bool>("holdTokenRead");
        QTest::newRow("token read under way") << true;
        QTest::newRow("fetch under way") << false;
    }

    void aTimelineChosenWhileTheMaterialsAreReadLetsThemArrive()
    {
        QFETCH(bool, holdTokenRead);
        // Sets the model up by hand instead of through build(), because the project must start
        // without published materials, evidence or a running attempt.
        model_.reset();
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("token");
        api_ = std::make_shared<ScriptedCurrentMaterials>();
        // An answer without materials at revision 1: the expected end state is therefore empty
        // hydration together with that revision.
        api_->reply = ProjectCurrentMaterials{projectA, 1, {}, {}};
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        dependencies.projectCurrentMaterialsAPI = api_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        // Replaces the attaching step with one that finishes at once, so the path given below need
        // not exist.
        AppModelTimelineChoiceTestAccess::choice(*model_).chosenTimelineAttacher =
            [](QUrl, std::stop_token) -> QCoro::Task<void> { co_return; };

        const auto gate = std::make_shared<Gate>();
        if (holdTokenRead)
            tokens_->readGate = gate;
        else
            api_->gate = gate;
        model_->startAuthoritativeMaterialsRefresh(projectA, false, std::nullopt, std::nullopt, std::nullopt);
        // Makes sure the run is suspended at the chosen point before the timeline is attached;
        // otherwise both rows could exercise the same order of events.
        QVERIFY(QTest::qWaitFor([&] { return holdTokenRead ? tokens_->reads == 1 : api_->calls == 1; }));
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::syncing());

        model_->attachChosenTimeline(QUrl::fromLocalFile(QStringLiteral("/tmp/cut.fcpxml")));
        // Takes the gate out of the store so that a later token read doesn't wait at it. The local
        // pointer keeps it alive, so it can still be opened for the read already waiting.
        tokens_->readGate.reset();
        gate->open();
        // Waits for the state and not for the task first: in the token row the superseded run may
        // be finished before the cloud state has arrived.
        QVERIFY(QTest::qWaitFor(
            [&] { return model_->materials().cloudHydration == AudioCloudHydrationState::empty(); }, 5000));
        QVERIFY(settled());
        QCOMPARE(model_->materials().revision, std::optional(ProjectMaterialsRevision{projectA, 1}));
        QVERIFY(!model_->pendingMaterialsTransaction());
    }

    // Both starts pass the same hydration generation. The first records it as started, so the
    // second returns without a fetch and the API sees one call.
    void oneRunPerGeneration()
    {
        buildScripted();
        QCoro::waitFor(Access::start(*model_, projectA, true, std::nullopt, std::nullopt));
        QCoro::waitFor(Access::start(*model_, projectA, true, std::nullopt, std::nullopt));
        QVERIFY(settled());
        QCOMPARE(api_->calls, 1);
        QCOMPARE(Access::audio(*model_).startedCloudHydrationGeneration,
                 std::optional(model_->audioCloudHydrationGeneration()));
    }

    void aStaleRunPublishesNothing_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("new generation") << 0;
        QTest::newRow("project change") << 1;
        QTest::newRow("session change") << 2;
    }

    void aStaleRunPublishesNothing()
    {
        QFETCH(int, change);
        buildScripted();
        api_->gate = std::make_shared<Gate>();
        refresh(false);
        // The run is now suspended inside its fetch, past any check made before it, so only a
        // check after the reply can notice the change made next.
        QVERIFY(QTest::qWaitFor([&] { return api_->calls == 1; }));
        if (change == 0)
            ++Access::audio(*model_).cloudHydrationGeneration;
        else if (change == 1)
            model_->setSelectedProjectID(projectB);
        else
            ++Access::session(*model_).generation;
        // Taken after the change, so whatever selecting project B publishes by itself is part of
        // the reference and is not blamed on the stale run.
        const ProjectMaterialsState before = model_->materials();
        // Compares the fields a run would write; for the pins only their presence counts.
        const auto same = [&before](const ProjectMaterialsState &m) {
            return m.cloudHydration == before.cloudHydration && m.xml == before.xml &&
                   m.timelineSummary == before.timelineSummary &&
                   m.scenarioGenerationAvailability == before.scenarioGenerationAvailability &&
                   m.scenarioGenerationPins.has_value() == before.scenarioGenerationPins.has_value() &&
                   m.revision == before.revision;
        };
        const AudioStoryRevisionGuardState guard = model_->audioStoryRevisionGuardState();
        AppLogCapture log;
        api_->gate->open();
        QVERIFY(settled());

        QVERIFY(same(model_->materials()));
        QCOMPARE(model_->audioStoryRevisionGuardState(), guard);
        // A stale run doesn't settle the receipt either. It stays active until something else
        // finishes or replaces the attempt.
        QCOMPARE(model_->materialsRefreshReceipt(), active(attempt_));
        QVERIFY(log.lines().isEmpty());
        QVERIFY(!model_->pendingMaterialsTransaction());
    }

    void theServiceAnswers_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("baselineIsCurrent");
        QTest::addColumn<Receipt::Kind>("kind");
        QTest::addColumn<Failure>("failure");
        // Rows that expect no failure carry a default value, which the test reads only when the
        // kind is failed.
        QTest::newRow("changed") << QString() << false << Receipt::Kind::changed << Failure{};
        QTest::newRow("unchanged") << QString() << true << Receipt::Kind::unchanged << Failure{};
        QTest::newRow("status 500") << QStringLiteral("500") << false << Receipt::Kind::failed
                                    << Failure::invalidServerState;
        QTest::newRow("status 429") << QStringLiteral("429") << false << Receipt::Kind::failed
                                    << Failure::connectionUnavailable;
    }

    void theServiceAnswers()
    {
        QFETCH(QString, fault);
        QFETCH(bool, baselineIsCurrent);
        QFETCH(Receipt::Kind, kind);
        QFETCH(Failure, failure);
        // Starting the process is slow compared with a row, so it happens once; each row gets
        // isolation from its own new project and from clearing the faults left by the row before.
        if (!cloud_) {
            DevCloudProcess::Options options;
            options.tls = true;
            cloud_ = std::make_unique<DevCloudProcess>(options);
            QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
            client_ = DevCloudClient::api(*cloud_);
        }
        const QByteArray token = cloud_->accessToken();
        const QUuid project = QUuid::fromString(cloud_->createProject(token, QStringLiteral("Hydration")));
        QVERIFY(!project.isNull());
        QVERIFY(cloud_->clearFaults());

        // The service's own revision, read first, is the baseline of the unchanged row.
        LiveProjectCurrentMaterialsAPI live(client_);
        // This direct read has to come before the fault is added, or it would meet the fault
        // itself and the model's run would get a normal answer.
        const auto current = QCoro::waitFor(live.currentMaterials(project, QString::fromLatin1(token), {}));
        QVERIFY(current);
        if (!fault.isEmpty())
            QVERIFY(cloud_->addFault(QStringLiteral("*/current-materials"), fault, 1));
        const qint64 revision = current ? current->revision : 0;

        // build() arranges project A, so the token and the project are replaced by the service's
        // own afterwards, and the attempt is marked active again for the run that follows.
        build(std::make_shared<LiveProjectCurrentMaterialsAPI>(client_));
        tokens_->token = QString::fromLatin1(token);
        model_->setSelectedProjectID(project);
        Access::content(*model_).refreshAttemptID = attempt_;
        Access::content(*model_).refreshReceipt = active(attempt_);
        // With the service's present revision as baseline the run reports unchanged; without a
        // baseline the same revision is reported as changed.
        model_->startAuthoritativeMaterialsRefresh(project, true, attempt_,
                                                   baselineIsCurrent ? std::optional(revision) : std::nullopt,
                                                   std::nullopt);
        QVERIFY(settled());

        // Starts from the default revision and failure and fills in only what the kind carries:
        // "changed" brings the revision, "failed" the reason, "unchanged" neither.
        Receipt expected{kind, attempt_};
        if (kind == Receipt::Kind::changed)
            expected.revision = revision;
        if (kind == Receipt::Kind::failed)
            expected.failure = failure;
        QCOMPARE(model_->materialsRefreshReceipt(), expected);
        QVERIFY(!model_->pendingMaterialsTransaction());
    }
};

TAVLIN_TEST(AppModelCloudHydrationTest)

} // namespace app_model_cloud_hydration_test

#include "AppModelCloudHydrationTest.moc"
