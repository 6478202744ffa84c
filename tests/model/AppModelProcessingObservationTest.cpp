/*
 * Drives the model's job observation, content refresh, upload tracking and resumed confirmation
 * through an access class, with scripted answers in place of the service. build makes fresh fakes
 * and a fresh model, then processing or readable puts the materials into a starting state, and a
 * start helper launches the coroutine with the generations valid at that moment. Sleeps are
 * recorded instead of waited for, and gates hold requests open, so a test can change the model at
 * an exact point. Stale runs are judged by counting the model's changed signals after markChanged,
 * which must therefore come after the test's own edits.
 */
#include "AppModelProcessingObservationTestAccess.h"
#include "AppModelTestAccess.h"
#include "CountingContentReads.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "OfflineCurrentMaterials.h"
#include "ScriptedIdentityStore.h"

#include "api/operations/MaterialSummaryOperations.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "api/operations/UploadOperations.h"
#include "api/operations/WorkspaceOperations.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_processing_observation_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelProcessingObservationTestAccess;
using Availability = ScenarioGenerationAvailabilityState;
using Mutation = std::function<void(AppModel &)>;
using Snapshot = AudioProcessingSnapshot;

// The word is the raw status text next to its kind; the two can differ, as with completed and
// "complete" below.
Snapshot job(JobRunStatus::Kind kind, QString word = {}, std::optional<QString> step = std::nullopt)
{
    return Snapshot{JobRunStatus{kind, std::move(word)}, std::move(step), std::nullopt};
}

// One scripted answer by name: a status word, "unknown:<word>" or an error.
APICallOutcome<Snapshot> answer(const QString &name)
{
    using K = JobRunStatus::Kind;
    if (name == u"pending")
        return job(K::pending, name);
    if (name == u"running")
        return job(K::running, name, QStringLiteral("transcribe"));
    if (name == u"completed")
        return job(K::completed, QStringLiteral("complete"));
    if (name == u"degraded")
        return job(K::degraded, name, QStringLiteral("analyze"));
    if (name == u"failed")
        return job(K::failed, name, QStringLiteral("analyze"));
    // The prefix is 8 characters long, so "unknown:queued" yields the word "queued" and "unknown:"
    // followed by three spaces yields a blank word.
    if (name.startsWith(u"unknown:"))
        return job(K::unknown, name.mid(8));
    // The error holds a failure type other than APIError, which takes the observation down its
    // path for errors that are not service errors.
    if (name == u"other")
        return std::unexpected(APICallError{AudioStorySummaryRequestFailure{}});
    if (name == u"status 500")
        return std::unexpected(APICallError{APIError::httpStatus(500)});
    // A new error word for a script needs an entry here: a name that is not in the table falls
    // through to a default-constructed APIError, not to a test failure.
    const QHash<QString, APIError> errors{{QStringLiteral("rateLimited"), APIError::rateLimited},
                                          {QStringLiteral("transport"), APIError{APIError::Kind::transport}},
                                          {QStringLiteral("unauthorized"), APIError::unauthorized},
                                          {QStringLiteral("forbidden"), APIError::forbidden},
                                          {QStringLiteral("invalidResponse"), APIError::invalidResponse}};
    return std::unexpected(APICallError{errors.value(name)});
}

// Plays a script of answers and counts the requests. The model shares the object, so a test can
// still change script and gate after build.
class ScriptedJobs final : public AudioProcessingAPI
{
public:
    // Must hold at least one entry, since the lookup clamps to the last index.
    QStringList script{QStringLiteral("running")}; // the last answer repeats
    // While set and closed, it holds each request after it has been counted.
    std::shared_ptr<Gate> gate;
    int calls = 0;

    QCoro::Task<APICallOutcome<Snapshot>> latestJob(QUuid, QUuid, QString, std::stop_token) override
    {
        // With two entries, calls 0, 1 and 2 read indexes 0, 1 and 1. The answer is chosen before
        // the gate, so it stays the one that belonged to this call however long it is held.
        const QString name = script.at(std::min<qsizetype>(calls, script.size() - 1));
        // Counted before the wait, which lets a test use calls == 1 as the sign that a request is
        // under way.
        ++calls;
        // The local copy keeps the gate alive across the suspension even if the member is replaced
        // meanwhile.
        if (auto held = gate)
            co_await held->pass();
        co_return answer(name);
    }
};

// Shared between a test and the model's sleep hook: the test sets the hook's behaviour and later
// reads which pauses were asked for.
struct SleepLog
{
    QList<int> attempts;
    // Runs inside the pause, which is the place to change the model between two answers.
    std::function<void()> during;
    int failsAt = 0; // 0: never
};

// Returns without waiting. The attempt is logged first, then the hook runs, then the pause may
// fail as cancelled, so even a failed pause appears in attempts. The log is taken by value so that
// the coroutine owns a reference to it.
QCoro::Task<Cancellable<void>> recordSleep(std::shared_ptr<SleepLog> log, std::uint64_t attempt)
{
    log->attempts.append(int(attempt));
    if (log->during)
        log->during();
    if (log->failsAt == int(attempt))
        co_return std::unexpected(cancelled);
    co_return Cancellable<void>{};
}

// Runs the event loop until the task ends and gives false on timeout, so callers wrap it in
// QVERIFY.
bool finish(const TaskHandle &task)
{
    return QTest::qWaitFor([&] { return task.isFinished(); });
}

} // namespace

// Following a processing job to its end, the content refresh once the file is usable, and the
// take-up of a job after an upload.
class AppModelProcessingObservationTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::shared_ptr<ScriptedJobs> jobs_;
    std::shared_ptr<SleepLog> sleeps_;
    std::shared_ptr<ScriptedIdentityStore> identities_;
    std::shared_ptr<ContentReads> reads_;
    std::unique_ptr<AppModel> model_;
    // Counts publications once a test has made its change.
    bool changedState_ = false;
    int publishedAfterChange_ = 0;

    // Can be called more than once in a test; each call replaces all fakes and the model, so no
    // counter or generation carries over. Without a current-materials service a finished job is
    // accepted without asking one. The content reads are wired up only on request.
    void build(std::shared_ptr<ProjectCurrentMaterialsAPI> currentMaterials = nullptr,
               bool withContent = false)
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("tok");
        jobs_ = std::make_shared<ScriptedJobs>();
        sleeps_ = std::make_shared<SleepLog>();
        identities_ = std::make_shared<ScriptedIdentityStore>();
        reads_ = std::make_shared<ContentReads>();
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        dependencies.audioProcessingAPI = jobs_;
        dependencies.audioProcessingIdentityStore = identities_;
        dependencies.projectCurrentMaterialsAPI = std::move(currentMaterials);
        // The hook captures this build's log by value, so a model never writes into the log of a
        // later build.
        dependencies.clocks.audioProcessingSleep = [log = sleeps_](std::uint64_t attempt, std::stop_token) {
            return recordSleep(log, attempt);
        };
        if (withContent)
            provideCountingContentReads(dependencies, reads_);
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        // Selecting the project comes before the counter is reset and connected, so publications
        // from the setup are not counted.
        model_->setSelectedProjectID(projectA);
        changedState_ = false;
        publishedAfterChange_ = 0;
        // The connection ends with the model that sends the signal, so a rebuild leaves no second
        // listener behind.
        connect(model_.get(), &AppModel::changed, this, [this] {
            if (changedState_)
                ++publishedAfterChange_;
        });
    }
    // File F of project A is being processed.
    void processing()
    {
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.setUploadAndProcessingOwner(fileF, projectA, AudioProcessingState::processing());
            d.cloudHydration = AudioCloudHydrationState::processing(fileF);
        });
    }
    // File F of project A, current and readable under revision 8.
    void readable()
    {
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 8};
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 8, 0};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = projectA;
            d.cloudHydration = AudioCloudHydrationState::ready(fileF);
        });
        // Guards the tests that expect no reads: if the file were not readable to begin with, they
        // would pass for the wrong reason.
        QVERIFY(model_->materials().audioReadDisposition.isReadable());
    }
    // Reads the generations here, before the task starts, and captures them by value. A later
    // change to the model therefore makes this run stale instead of being picked up by it. An
    // initial snapshot stands for a first answer already received.
    TaskHandle startObserving(std::optional<Snapshot> initial = std::nullopt, bool skipsContentReads = true)
    {
        AppModel *model = model_.get();
        const auto api = jobs_;
        const auto upload = model->audioUploadGeneration(), session = model->sessionGeneration(),
                   hydration = model->audioCloudHydrationGeneration();
        return launchTask("observe", [=](std::stop_token stop) -> QCoro::Task<void> {
            co_await Access::observe(*model, api, projectA, fileF, upload, session, initial, hydration,
                                     skipsContentReads, stop);
        });
    }
    // The revision is the one the caller claims to refresh for. It is passed separately from the
    // materials so that the two can disagree.
    TaskHandle startRefresh(bool hydratesScenarioIdentity, qint64 revision = 8)
    {
        AppModel *model = model_.get();
        const auto upload = model->audioUploadGeneration(), session = model->sessionGeneration(),
                   hydration = model->audioCloudHydrationGeneration();
        return launchTask("refresh", [=](std::stop_token stop) -> QCoro::Task<void> {
            co_await Access::refreshContent(*model, projectA, fileF, upload, session, hydration, revision,
                                            hydratesScenarioIdentity, stop);
        });
    }
    // Blocks until tracking is decided and, when the job is taken up, until its observation has
    // ended too. A script that repeats "running" therefore needs a failing sleep to come to an
    // end.
    bool track()
    {
        const auto upload = model_->audioUploadGeneration(), session = model_->sessionGeneration();
        return QCoro::waitFor(Access::track(*model_, projectA, fileF, upload, session, {}));
    }
    // Call it after the deliberate change, or the publication of that change is counted as well.
    void markChanged()
    {
        changedState_ = true;
        publishedAfterChange_ = 0;
    }
    // Each row moves exactly one of the four values that tie a run to its context: project,
    // upload, session or hydration run. They are written straight into the state instead of
    // through the model's operations, so no other guard moves with them.
    static void staleChanges()
    {
        QTest::addColumn<Mutation>("mutation");
        QTest::newRow("other project")
            << Mutation([](AppModel &m) { AppModelTestAccess::projects(m).selectedProjectID = projectB; });
        QTest::newRow("new upload") << Mutation(
            [](AppModel &m) { ++AppModelTestAccess::audio(m).uploadGeneration; });
        QTest::newRow("session") << Mutation(
            [](AppModel &m) { ++AppModelTestAccess::session(m).generation; });
        QTest::newRow("hydration run")
            << Mutation([](AppModel &m) { ++AppModelTestAccess::audio(m).cloudHydrationGeneration; });
    }

private Q_SLOTS:
    // One row per kind of answer. The pauses list shows which answers are retried: each retry adds
    // the next attempt number, while an ending answer adds none.
    void eachAnswerLeadsOn_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QList<int>>("pauses");
        QTest::addColumn<int>("processing");
        QTest::addColumn<AudioCloudHydrationState>("hydration");
        QTest::addColumn<int>("availability"); // -1: left as it was

        using P = AudioProcessingState::Kind;
        using A = Availability::Kind;
        const auto ready = AudioCloudHydrationState::ready(fileF);
        const auto invalid = AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState);
        const int kept = -1, invalidState = int(A::invalidServerState);
        // Fills only the script column and returns the row, so the values streamed in after it
        // must follow the order of the remaining columns.
        auto row = [](const char *name, QString script) -> QTestData & {
            return QTest::newRow(name) << script.split(u',');
        };
        // Pending leads to pause 1, running to pause 2, and completed ends the run: three
        // requests, two pauses.
        row("pending, running, completed", "pending,running,completed")
            << QList<int>{1, 2} << int(P::ready) << ready << kept;
        // Rate limiting counts like any other attempt and the numbering does not restart after it,
        // so four requests give pauses 1, 2 and 3.
        row("rate limited twice, running, completed", "rateLimited,rateLimited,running,completed")
            << QList<int>{1, 2, 3} << int(P::ready) << ready << kept;
        // A transport error is retried here, unlike the other errors further down, which end the
        // observation at once.
        row("transport, completed", "transport,completed") << QList<int>{1} << int(P::ready) << ready << kept;
        row("showable unknown status", "unknown:queued,completed")
            << QList<int>{1} << int(P::ready) << ready << kept;
        // Degraded and failed jobs share the same processing kind and differ in hydration: a
        // degraded file stays usable as degraded, a failed one counts as an invalid server state.
        row("degraded", "degraded") << QList<int>{} << int(P::degraded)
                                    << AudioCloudHydrationState::degraded(fileF) << invalidState;
        row("failed", "running,failed") << QList<int>{1} << int(P::degraded) << invalid << invalidState;
        // A status made of blanks has nothing to show, so it ends the run, whereas "queued" above
        // is kept as a stage and polled on.
        row("unshowable unknown status", "unknown:   ")
            << QList<int>{} << int(P::unavailable) << invalid << invalidState;
        // A missing sign-in says nothing about the scenario, so the availability stays as it was.
        row("unauthorized", "unauthorized")
            << QList<int>{} << int(P::unavailable)
            << AudioCloudHydrationState::failed(AudioCloudHydrationFailure::authenticationRequired) << kept;
        row("status 500", "status 500") << QList<int>{} << int(P::unavailable) << invalid << invalidState;
        row("forbidden", "forbidden") << QList<int>{} << int(P::unavailable) << invalid << invalidState;
        row("answer about another file", "invalidResponse")
            << QList<int>{} << int(P::unavailable) << invalid << invalidState;
        row("not a service error", "other")
            << QList<int>{} << int(P::unavailable)
            << AudioCloudHydrationState::failed(AudioCloudHydrationFailure::connectionUnavailable)
            << int(A::connectionUnavailable);
    }

    void eachAnswerLeadsOn()
    {
        QFETCH(QStringList, script);
        QFETCH(QList<int>, pauses);
        QFETCH(int, processing);
        QFETCH(AudioCloudHydrationState, hydration);
        QFETCH(int, availability);
        build();
        // Needs this-> because the fetched int of the same name hides the method.
        this->processing();
        // A copy taken after the starting state is published, as the reference for the rows that
        // must leave the availability alone.
        const Availability before = model_->materials().scenarioGenerationAvailability;
        jobs_->script = script;
        // Collects each change of the processing kind and drops repeats, so states passed through
        // on the way can be checked after the run has ended.
        QList<int> seen;
        connect(model_.get(), &AppModel::changed, this, [&] {
            const int kind = int(model_->materials().processing.kind);
            if (seen.isEmpty() || seen.last() != kind)
                seen << kind;
        });

        QVERIFY(finish(startObserving()));
        // The last answer repeats, so one request too many would not fail by itself; only this
        // count reveals it.
        QCOMPARE(jobs_->calls, script.size());
        QCOMPARE(sleeps_->attempts, pauses);
        const auto &m = model_->materials();
        QCOMPARE(int(m.processing.kind), processing);
        QCOMPARE(m.cloudHydration, hydration);
        const bool ready = hydration.kind == AudioCloudHydrationState::Kind::ready;
        // Only a fully ready file gets a lifecycle status; a degraded one gets none.
        QCOMPARE(m.lifecycle, ready ? std::optional(FileLifecycleStatus::ready) : std::nullopt);
        if (availability == -1) {
            QCOMPARE(m.scenarioGenerationAvailability, before);
        } else {
            QCOMPARE(int(m.scenarioGenerationAvailability.kind), availability);
            // An availability that has been changed must not leave pins from an earlier state
            // behind.
            QVERIFY(!m.scenarioGenerationPins);
        }
        if (script.contains(u"running"))
            QVERIFY(seen.contains(int(AudioProcessingState::Kind::processing)));
        // The observation never clears the session, not even for an unauthorized answer.
        QCOMPARE(tokens_->removals, 0);
    }

    void aShowableUnknownStatusIsShownAsAStage()
    {
        build();
        processing();
        jobs_->script = {QStringLiteral("unknown:queued")};
        // Cancels the first pause, which freezes the materials as the first answer left them; the
        // script would otherwise repeat the same status without end.
        sleeps_->failsAt = 1;
        QVERIFY(finish(startObserving()));
        const AudioProcessingState &shown = model_->materials().processing;
        QCOMPARE(shown.kind, AudioProcessingState::Kind::processing);
        QCOMPARE(shown.stage, std::optional(QStringLiteral("Server status: queued")));
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::processing(fileF));
    }

    void aCompletedFirstAnswerIsNotReadAgain()
    {
        build();
        processing();
        // The snapshot handed in counts as the first answer, and since it ends the job no request
        // follows.
        QVERIFY(finish(startObserving(job(JobRunStatus::Kind::completed, QStringLiteral("complete")))));
        QCOMPARE(jobs_->calls, 0);
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::ready(fileF));
        // No revision is known and no current-materials service asked: the file is held under 0.
        QCOMPARE(model_->materials().resolvedAudio,
                 std::optional(ResolvedCloudAudioIdentity{projectA, fileF, 0, model_->sessionGeneration()}));
    }

    void aStaleStartPublishesNothing_data() { staleChanges(); }
    void aStaleStartPublishesNothing()
    {
        QFETCH(Mutation, mutation);
        build();
        processing();
        // Read before the mutation, so the observation starts with values that are already
        // outdated for one of the four guards.
        const auto upload = model_->audioUploadGeneration(), session = model_->sessionGeneration(),
                   hydration = model_->audioCloudHydrationGeneration();
        mutation(*model_);
        markChanged();
        // A completed first answer would be published without any request, so the check at the
        // very start is the only thing that can hold it back.
        QCoro::waitFor(Access::observe(*model_, jobs_, projectA, fileF, upload, session,
                                       job(JobRunStatus::Kind::completed, QStringLiteral("complete")),
                                       hydration, true, {}));
        QCOMPARE(publishedAfterChange_, 0);
        QCOMPARE(jobs_->calls, 0);
    }

    void aLateAnswerPublishesNothing_data() { staleChanges(); }
    void aLateAnswerPublishesNothing()
    {
        QFETCH(Mutation, mutation);
        // The model can move on while a request is out or while the observation pauses between two
        // requests. Both places are covered, each with a fresh model.
        for (const bool duringPause : {false, true}) {
            build();
            processing();
            // The second answer would make the file ready, so an observation that missed the
            // change shows up in the call count and in the hydration.
            jobs_->script = {QStringLiteral("running"), QStringLiteral("completed")};
            auto gate = std::make_shared<Gate>();
            if (duringPause) {
                sleeps_->during = [this, mutation] {
                    mutation(*model_);
                    markChanged();
                };
            } else {
                jobs_->gate = gate;
            }
            const TaskHandle task = startObserving();
            if (!duringPause) {
                // Waits until the request is out and held by the gate; an earlier mutation would
                // test the stale start instead.
                QVERIFY(QTest::qWaitFor([&] { return jobs_->calls == 1; }));
                mutation(*model_);
                markChanged();
                gate->open();
            }
            QVERIFY(finish(task));
            QCOMPARE(publishedAfterChange_, 0);
            QCOMPARE(jobs_->calls, 1);
            QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::processing(fileF));
        }
    }

    void anUploadFacetMovedAwayEndsTheObservation()
    {
        build();
        processing();
        // All generations and the project stay the same here; only the upload state changes. The
        // mark follows the publication so that the test's own signal is not counted.
        sleeps_->during = [this] {
            model_->publishMaterials(
                [](ProjectMaterialsState::Draft &d) { d.upload = AudioUploadState::paused(); });
            markChanged();
        };
        QVERIFY(finish(startObserving()));
        QCOMPARE(jobs_->calls, 1);
        QCOMPARE(publishedAfterChange_, 0);
    }

    // Where the revision of the resolved file comes from: the project's known revision or an
    // earlier resolution of the same file in the same session, otherwise 0. For example, revision
    // 5 resolved under session 41 is dropped, because the model is at session 0.
    void anEndedJobKeepsTheKnownRevision_data()
    {
        QTest::addColumn<DraftEdit>("arrange");
        QTest::addColumn<qint64>("revision");
        QTest::newRow("nothing known") << DraftEdit([](ProjectMaterialsState::Draft &) {}) << qint64(0);
        QTest::newRow("revision of the project") << DraftEdit([](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 7};
        }) << qint64(7);
        QTest::newRow("resolved in this session") << DraftEdit([](ProjectMaterialsState::Draft &d) {
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 5, 0};
        }) << qint64(5);
        QTest::newRow("resolved in another session") << DraftEdit([](ProjectMaterialsState::Draft &d) {
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 5, 41};
        }) << qint64(0);
        QTest::newRow("another file resolved") << DraftEdit([](ProjectMaterialsState::Draft &d) {
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileG, 5, 0};
        }) << qint64(0);
    }

    void anEndedJobKeepsTheKnownRevision()
    {
        QFETCH(DraftEdit, arrange);
        QFETCH(qint64, revision);
        for (const QString &status : {QStringLiteral("failed"), QStringLiteral("degraded")}) {
            build();
            processing();
            // Comes after the processing state, so the row's values are laid over it and are what
            // the ending job finds.
            model_->publishMaterials(arrange);
            jobs_->script = {status};
            QVERIFY(finish(startObserving()));
            const auto &m = model_->materials();
            QCOMPARE(m.resolvedAudio,
                     std::optional(ResolvedCloudAudioIdentity{projectA, fileF, revision, 0}));
            QCOMPARE(m.download.fileID, fileF);
            // The file stays on offer for download even though its processing failed or was
            // degraded.
            QVERIFY(m.download.kind != ProjectAudioDownloadState::Kind::unavailable);
        }
    }

    // The job's own result is published as ready, but without the current materials being
    // reachable the file gets neither a lifecycle status nor a ready hydration.
    void aReadyJobThatCannotBeConfirmedStopsThere()
    {
        build(std::make_shared<OfflineCurrentMaterials>());
        processing();
        jobs_->script = {QStringLiteral("completed")};
        QVERIFY(finish(startObserving()));
        const auto &m = model_->materials();
        QCOMPARE(m.processing, AudioProcessingState::ready());
        QCOMPARE(m.lifecycle, std::nullopt);
        QVERIFY(m.cloudHydration != AudioCloudHydrationState::ready(fileF));
    }

    void aConfirmedJobReadsTheContent_data()
    {
        QTest::addColumn<bool>("skipsContentReads");
        QTest::newRow("reads") << false;
        QTest::newRow("skips the reads") << true;
    }

    void aConfirmedJobReadsTheContent()
    {
        QFETCH(bool, skipsContentReads);
        build(nullptr, true);
        processing();
        // Makes revision 8 known before the job ends, so the content reads have a revision to
        // belong to.
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 8};
        });
        jobs_->script = {QStringLiteral("completed")};
        QVERIFY(finish(startObserving(std::nullopt, skipsContentReads)));
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::ready(fileF));
        // Exactly one read each: a second one would mean that the refresh ran twice for the same
        // finished job.
        const int expected = skipsContentReads ? 0 : 1;
        QCOMPARE(reads_->transcripts, expected);
        QCOMPARE(reads_->summaries, expected);
        QCOMPARE(reads_->quotes, expected);
        QCOMPARE(reads_->workspace, expected);
        if (!skipsContentReads)
            QCOMPARE(model_->audioTranscriptState().kind, AudioTranscriptState::Kind::loaded);
    }

    void theContentReadsRunSideBySide()
    {
        build(nullptr, true);
        readable();
        reads_->gate = std::make_shared<Gate>();
        reads_->quotesGate = std::make_shared<Gate>();
        const TaskHandle task = startRefresh(true);
        // No gate is open yet, so all four counts can reach 1 only if no read waits for another to
        // finish.
        QVERIFY(QTest::qWaitFor([&] {
            return reads_->transcripts == 1 && reads_->summaries == 1 && reads_->quotes == 1 &&
                   reads_->workspace == 1;
        }));
        reads_->gate->open();
        // Gives the event loop time to finish the task too early, if it were going to.
        QTest::qWait(50);
        QVERIFY(!task.isFinished()); // the quotes read still holds it
        reads_->quotesGate->open();
        QVERIFY(finish(task));
    }

    // The workspace read is the one that supplies the scenario identity; the other three happen
    // either way.
    void theScenarioIdentityIsReadOnlyWhenAsked()
    {
        build(nullptr, true);
        readable();
        QVERIFY(finish(startRefresh(false)));
        QCOMPARE(reads_->transcripts, 1);
        QCOMPARE(reads_->summaries, 1);
        QCOMPARE(reads_->quotes, 1);
        QCOMPARE(reads_->workspace, 0);
    }

    // Each row breaks one condition. The revision can be wrong from either side: the caller asks
    // for 9 while the materials hold 8, or asks for 8 after they moved to 9.
    void noContentReadStartsForAnotherIdentity_data()
    {
        QTest::addColumn<Mutation>("mutation");
        QTest::addColumn<qint64>("revision");
        auto materials = [](DraftEdit edit) {
            return Mutation([edit](AppModel &m) { m.publishMaterials(edit); });
        };
        QTest::newRow("another revision asked") << Mutation([](AppModel &) {}) << qint64(9);
        QTest::newRow("materials moved on") << materials([](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 9};
        }) << qint64(8);
        // Revision and generations still match here, so the readable check alone has to stop the
        // reads.
        QTest::newRow("not readable") << materials([](ProjectMaterialsState::Draft &d) {
            d.cloudHydration = AudioCloudHydrationState::processing(fileF);
            d.resolvedAudio.reset();
        }) << qint64(8);
        QTest::newRow("other project")
            << Mutation([](AppModel &m) { AppModelTestAccess::projects(m).selectedProjectID = projectB; })
            << qint64(8);
        QTest::newRow("upload") << Mutation([](AppModel &m) {
            ++AppModelTestAccess::audio(m).uploadGeneration;
        }) << qint64(8);
        QTest::newRow("session") << Mutation([](AppModel &m) { ++AppModelTestAccess::session(m).generation; })
                                 << qint64(8);
        QTest::newRow("hydration") << Mutation([](AppModel &m) {
            ++AppModelTestAccess::audio(m).cloudHydrationGeneration;
        }) << qint64(8);
    }

    void noContentReadStartsForAnotherIdentity()
    {
        QFETCH(Mutation, mutation);
        QFETCH(qint64, revision);
        build(nullptr, true);
        readable();
        AppModel *model = model_.get();
        // Captured before the mutation, as a refresh started earlier would have them.
        const auto upload = model->audioUploadGeneration(), session = model->sessionGeneration(),
                   hydration = model->audioCloudHydrationGeneration();
        mutation(*model_);
        QCoro::waitFor(
            Access::refreshContent(*model_, projectA, fileF, upload, session, hydration, revision, true, {}));
        QCOMPARE(reads_->transcripts + reads_->summaries + reads_->quotes + reads_->workspace, 0);
    }

    void aCancelledRefreshReadsNothing()
    {
        build(nullptr, true);
        readable();
        // Everything else is valid, so only the stop request, made before the start, can prevent
        // the reads.
        std::stop_source stop;
        stop.request_stop();
        QCoro::waitFor(Access::refreshContent(
            *model_, projectA, fileF, model_->audioUploadGeneration(), model_->sessionGeneration(),
            model_->audioCloudHydrationGeneration(), 8, true, stop.get_token()));
        QCOMPARE(reads_->transcripts + reads_->summaries + reads_->quotes + reads_->workspace, 0);
    }

    // A job is taken up only if a confirmation is pending and the stored identity can be read and
    // names the same file. Each refused row breaks one of these.
    void trackingTakesUpTheJobOfTheCurrentUpload_data()
    {
        QTest::addColumn<bool>("needsConfirmation");
        QTest::addColumn<std::optional<AudioProcessingIdentity>>("stored");
        QTest::addColumn<bool>("storeFails");
        QTest::addColumn<bool>("takenUp");
        const auto ours = std::optional(AudioProcessingIdentity{projectA, fileF, std::nullopt});
        const auto other = std::optional(AudioProcessingIdentity{projectA, fileG, std::nullopt});
        QTest::newRow("stored identity vouches") << true << ours << false << true;
        QTest::newRow("stored identity of another file") << true << other << false << false;
        QTest::newRow("unreadable identity") << true << ours << true << false;
        QTest::newRow("no confirmation pending") << false << ours << false << false;
    }

    void trackingTakesUpTheJobOfTheCurrentUpload()
    {
        QFETCH(bool, needsConfirmation);
        QFETCH(std::optional<AudioProcessingIdentity>, stored);
        QFETCH(bool, storeFails);
        QFETCH(bool, takenUp);
        build();
        // The materials are left idle on purpose: nothing in them names file F, so the stored
        // identity is all that can tie the job to this upload.
        AppModelTestAccess::audio(*model_).uploadNeedsConfirmation = needsConfirmation;
        AppModelTestAccess::upload(*model_).failure =
            AudioUploadFailure{AudioUploadFailureReason::confirmationPending, true};
        identities_->identity = stored;
        if (storeFails)
            identities_->loadFailure = AudioProcessingIdentityStoreError{};
        sleeps_->failsAt = 1; // ends the observation after its first answer

        QCOMPARE(track(), takenUp);
        // The refused rows ask the service as well: they are turned down despite an answer, unlike
        // the cases that refuse without asking. For the accepted row, one call shows that the
        // tracked answer is handed on to the observation and not fetched again.
        QCOMPARE(jobs_->calls, 1);
        const auto &m = model_->materials();
        // A refusal leaves upload state, confirmation flag and failure as they were, so the upload
        // can still be confirmed later.
        if (!takenUp) {
            QCOMPARE(m.upload, AudioUploadState::idle());
            QCOMPARE(model_->audioUploadNeedsConfirmation(), needsConfirmation);
            QVERIFY(model_->audioUploadFailure());
            return;
        }
        QCOMPARE(m.upload, AudioUploadState::processing(fileF));
        QCOMPARE(m.processingProjectID, std::optional(projectA));
        QCOMPARE(m.processing.kind, AudioProcessingState::Kind::processing);
        QCOMPARE(m.cloudHydration, AudioCloudHydrationState::processing(fileF));
        QCOMPARE(model_->audioUploadFailure(), std::nullopt);
        QVERIFY(!model_->audioUploadNeedsConfirmation());
        // The "running" answer leads to pause 1, which fails, so the list shows that the
        // observation began and went no further.
        QCOMPARE(sleeps_->attempts, QList<int>{1});
    }

    // These conditions are checked before any request goes out, hence the call count of 0 below.
    void trackingRefusesWithoutAsking_data()
    {
        QTest::addColumn<Mutation>("mutation");
        QTest::newRow("refresh active") << Mutation([](AppModel &m) {
            AppModelTestAccess::content(m).refreshReceipt =
                MaterialsRefreshReceipt{MaterialsRefreshReceipt::Kind::active, QUuid::createUuid()};
        });
        QTest::newRow("other project")
            << Mutation([](AppModel &m) { AppModelTestAccess::projects(m).selectedProjectID = projectB; });
    }

    void trackingRefusesWithoutAsking()
    {
        QFETCH(Mutation, mutation);
        build();
        processing();
        mutation(*model_);
        QVERIFY(!track());
        QCOMPARE(jobs_->calls, 0);
    }

    void trackingDropsALateAnswer_data() { staleChanges(); }
    void trackingDropsALateAnswer()
    {
        QFETCH(Mutation, mutation);
        build();
        processing();
        auto gate = std::make_shared<Gate>();
        jobs_->gate = gate;
        // Read before the task starts; the mutation that follows the request makes one of the
        // values wrong for the late answer.
        const auto upload = model_->audioUploadGeneration(), session = model_->sessionGeneration();
        AppModel *model = model_.get();
        // The optional tells "not finished" from a result of false, and the shared pointer lets
        // the coroutine write to it independently of the test's locals.
        auto result = std::make_shared<std::optional<bool>>();
        const TaskHandle task = launchTask("track", [=](std::stop_token stop) -> QCoro::Task<void> {
            *result = co_await Access::track(*model, projectA, fileF, upload, session, stop);
        });
        QVERIFY(QTest::qWaitFor([&] { return jobs_->calls == 1; }));
        mutation(*model_);
        markChanged();
        gate->open();
        QVERIFY(finish(task));
        QCOMPARE(*result, std::optional(false));
        QCOMPARE(publishedAfterChange_, 0);
    }

    void trackingDropsTheJobOfAnotherUploadsFile()
    {
        build();
        processing(); // the materials say F is processing
        // The upload's reservation names file G while tracking is asked about F. The reservation
        // wins over the materials, so the job of F is not taken up.
        AudioUploadCapability capability;
        capability.projectID = projectA;
        capability.reservation.fileID = fileG;
        AppModelTestAccess::upload(*model_).capability = capability;
        markChanged();
        QVERIFY(!track());
        QCOMPARE(publishedAfterChange_, 0);
    }

    // Both rows end paused with the operation closed; only the reason differs, so a missing
    // sign-in can be told apart from a confirmation that is merely outstanding.
    void theResumedConfirmationPausesWhenNothingIsTakenUp_data()
    {
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<AudioUploadFailureReason>("reason");
        QTest::newRow("no token") << false << AudioUploadFailureReason::authenticationRequired;
        QTest::newRow("not taken up") << true << AudioUploadFailureReason::confirmationPending;
    }

    void theResumedConfirmationPausesWhenNothingIsTakenUp()
    {
        QFETCH(bool, withToken);
        QFETCH(AudioUploadFailureReason, reason);
        build();
        if (!withToken)
            tokens_->token.reset();
        // A refresh in progress keeps the tracking from taking the job up.
        AppModelTestAccess::content(*model_).refreshReceipt =
            MaterialsRefreshReceipt{MaterialsRefreshReceipt::Kind::active, QUuid::createUuid()};
        auto &audio = AppModelTestAccess::audio(*model_);
        const QUuid operation = QUuid::createUuid();
        // ID and generation are set together and match what is passed to confirm, so the call is
        // made for the operation that the model regards as active.
        audio.activeUploadOperationID = operation;
        audio.activeUploadOperationGeneration = audio.uploadGeneration;
        QCoro::waitFor(Access::confirm(*model_, operation, audio.uploadGeneration,
                                       AudioProcessingIdentity{projectA, fileF, std::nullopt},
                                       model_->sessionGeneration()));
        QCOMPARE(model_->materials().upload, AudioUploadState::paused());
        QCOMPARE(model_->audioUploadFailure(), std::optional(AudioUploadFailure{reason, true}));
        // The operation must be released even though nothing was taken up, or the paused upload
        // would still look busy.
        QCOMPARE(model_->activeAudioUploadOperationID(), std::nullopt);
    }
};

TAVLIN_TEST(AppModelProcessingObservationTest)

} // namespace app_model_processing_observation_test

#include "AppModelProcessingObservationTest.moc"
