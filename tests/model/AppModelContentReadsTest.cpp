/*
 * Runs the model's transcript and summary reads against scripted replies and checks what each
 * outcome leaves in the model, the composer and the log. A test calls build() for a fresh model
 * that shows file F of project A at revision 8, scripts the fakes, and starts a read, which
 * carries the generations of that moment. A reply that waits at a gate lets the test change the
 * model between the start of a read and its answer. finish() then turns the event loop until the
 * task ends. The order matters: build() replaces the fakes, so replies have to be scripted after
 * it.
 */
#include "AppModelRefreshTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "api/operations/MaterialSummaryOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_content_reads_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// One scripted answer, shared by both fakes. Assigning a braced pair of outcome and gate replaces
// the whole reply, so a null gate also removes an earlier one. The outcome has to be set before a
// read gets here, because answer() dereferences it without a check.
template<class T> struct Reply
{
    std::optional<APICallOutcome<T>> outcome;
    std::shared_ptr<Gate> gate;
    int calls = 0;

    QCoro::Task<APICallOutcome<T>> answer()
    {
        ++calls;
        // The local copy keeps the gate alive while the call is suspended, even when a test
        // assigns a new reply in the meantime.
        if (auto held = gate)
            co_await held->pass();
        // Read after the gate, so a held call returns what the reply holds when it resumes. The
        // copy leaves the script in place, and one reply can serve several reads in a row.
        APICallOutcome<T> copy = *outcome;
        co_return copy;
    }
};

class FakeTranscripts final : public AudioTranscriptAPI
{
public:
    Reply<AudioTranscript> reply;
    QCoro::Task<APICallOutcome<AudioTranscript>> transcript(QUuid, QUuid, QString, std::stop_token) override
    {
        return reply.answer();
    }
};

class FakeSummaries final : public AudioMaterialSummaryAPI
{
public:
    Reply<std::optional<AudioMaterialSummary>> reply;
    QCoro::Task<APICallOutcome<std::optional<AudioMaterialSummary>>> storySummary(QUuid, QUuid, QString,
                                                                                  std::stop_token) override
    {
        return reply.answer();
    }
    QCoro::Task<APICallOutcome<AudioStorySummaryAccepted>> requestStorySummary(QUuid, QUuid, QString, QString,
                                                                               std::stop_token) override
    {
        // Asking for a summary is not scripted: both request calls end in this fixed error and
        // leave the reply alone.
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<APICallOutcome<AudioStorySummaryRequestReceipt>>
    storySummaryRequest(QUuid, QUuid, QUuid, QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
};

// A transcript with one segment that ends at second 1. Each call makes a new segment id, so two
// results differ even with equal text; a test that needs an identical reply has to send the same
// object again.
AudioTranscript transcriptOf(QUuid file, QString text = QStringLiteral("hello"))
{
    AudioTranscript t;
    t.fileID = file;
    AudioTranscriptSegment segment;
    segment.id = QUuid::createUuid();
    segment.text = std::move(text);
    segment.endTime = 1;
    t.segments = {segment};
    return t;
}

using Availability = ScenarioGenerationAvailabilityState;
using TranscriptKind = AudioTranscriptState::Kind;
using SummaryKind = AudioMaterialSummaryState::Kind;
using Mutation = std::function<void(AppModel &)>;

// The lines a failed read logs. The tests compare them with whole log lines, so a change of
// wording in the model has to be repeated here.
const QString transcriptFailed = QStringLiteral("audio transcript retrieval failed");
const QString summaryFailed = QStringLiteral("audio material summary retrieval failed");

} // namespace

// The transcript and material summary reads, kept only while their identity and generations
// are current.
class AppModelContentReadsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    std::shared_ptr<FakeTranscripts> transcripts_;
    std::shared_ptr<FakeSummaries> summaries_;

    // Replaces the model and both fakes, so nothing carries over between the passes of a loop.
    // Without the APIs the fakes still exist but are not handed to the model, which is how the
    // missing service is tested.
    void build(bool withAPIs = true)
    {
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        transcripts_ = std::make_shared<FakeTranscripts>();
        summaries_ = std::make_shared<FakeSummaries>();
        if (withAPIs) {
            dependencies.audioTranscriptAPI = transcripts_;
            dependencies.audioMaterialSummaryAPI = summaries_;
        }
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        // The cloud audio F of project A at revision 8, current and readable.
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            // Revision 8 stands here, in the resolved audio and in the arguments of both reads.
            // The three have to agree, or a reply counts as outdated and is dropped.
            d.revision = ProjectMaterialsRevision{projectA, 8};
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 8, 0};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = projectA;
            d.cloudHydration = AudioCloudHydrationState::ready(fileF);
            // Filled in so that a failure has something to take away: failed transcript reads
            // clear the pins and replace the availability.
            d.scenarioGenerationPins = ScenarioGenerationPins{};
            d.scenarioGenerationAvailability = Availability::of(Availability::Kind::available);
        });
        // The draft above does not set the disposition; the model derives it from the published
        // facets. The tests start from readable audio, so this catches a fixture that no longer
        // gives it.
        QVERIFY(model_->materials().audioReadDisposition.isReadable());
    }

    // The generations are taken here, when the read starts, and not inside the task. A test that
    // raises one afterwards thereby makes the running read outdated.
    TaskHandle readTranscript(bool belongs = false, AppModel::Generation refresh = 0)
    {
        // The task holds this plain pointer, so a read has to be finished before build() or the
        // end of the test destroys the model.
        AppModel *model = model_.get();
        const auto upload = model->audioUploadGeneration(), session = model->sessionGeneration(),
                   hydration = model->audioCloudHydrationGeneration();
        return launchTask("transcript", [=](std::stop_token stop) -> QCoro::Task<void> {
            co_await model->loadAudioTranscript(projectA, fileF, QStringLiteral("t"), upload, session,
                                                hydration, 8, refresh, belongs, stop);
        });
    }
    TaskHandle readSummary()
    {
        AppModel *model = model_.get();
        const auto upload = model->audioUploadGeneration(), session = model->sessionGeneration(),
                   hydration = model->audioCloudHydrationGeneration();
        return launchTask("summary", [=](std::stop_token stop) -> QCoro::Task<void> {
            co_await model->loadAudioMaterialSummary(projectA, fileF, QStringLiteral("t"), upload, session,
                                                     hydration, 8, stop);
        });
    }
    // Turns the event loop until the task is done and gives false after the default five seconds
    // of qWaitFor, so a read that hangs fails the test instead of blocking it.
    static bool finish(const TaskHandle &task)
    {
        return QTest::qWaitFor([&] { return task.isFinished(); });
    }
    // An open transaction of the current hydration, which a failing read commits.
    void openTransaction()
    {
        QVERIFY(model_->beginMaterialsTransaction(projectA, model_->audioCloudHydrationGeneration()));
    }
    // Gives the composer a context by hand, with just the two ids, so that a test can see later
    // whether it was kept.
    void setComposerContext()
    {
        ScenarioTranscriptContext context;
        context.projectID = projectA;
        context.fileID = fileF;
        model_->scenarioComposer().updateContext(context);
    }

private Q_SLOTS:
    // Each row changes one thing that makes a reply outdated, so a failing row names the check
    // that was lost.
    void staleRepliesChangeNothing_data()
    {
        QTest::addColumn<Mutation>("mutation");
        // This generation is not among the arguments of the reads, so the model has to note it
        // itself when a read starts.
        QTest::newRow("transcript edit")
            << Mutation([](AppModel &m) { ++AppModelRefreshTestAccess::refresh(m).contentReadGeneration; });
        QTest::newRow("other project") << Mutation([](AppModel &m) { m.setSelectedProjectID(projectB); });
        QTest::newRow("session") << Mutation(
            [](AppModel &m) { ++AppModelRefreshTestAccess::session(m).generation; });
        QTest::newRow("upload") << Mutation(
            [](AppModel &m) { ++AppModelRefreshTestAccess::audio(m).uploadGeneration; });
        QTest::newRow("hydration") << Mutation(
            [](AppModel &m) { ++AppModelRefreshTestAccess::audio(m).cloudHydrationGeneration; });
        // No generation moves in this row and the next. Here the reads were started for revision 8
        // while the project now shows 9; in the next row the audio itself stops being readable.
        QTest::newRow("another revision") << Mutation([](AppModel &m) {
            m.publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.revision = ProjectMaterialsRevision{projectA, 9};
            });
        });
        QTest::newRow("not readable") << Mutation([](AppModel &m) {
            m.publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.resolvedAudio.reset();
                d.cloudHydration = AudioCloudHydrationState::processing(fileF);
            });
        });
    }
    void staleRepliesChangeNothing()
    {
        QFETCH(Mutation, mutation);
        // Both outcomes have to be tried: an outdated success could publish a transcript, while an
        // outdated failure could commit the transaction, clear the pins and write a log line.
        for (const bool failing : {false, true}) {
            build();
            auto gate = std::make_shared<Gate>();
            transcripts_->reply = {
                failing ? APICallOutcome<AudioTranscript>(std::unexpected(APIError::httpStatus(500)))
                        : APICallOutcome<AudioTranscript>(transcriptOf(fileF)),
                gate};
            // The empty optional is a successful reply that says there is no summary; it is not a
            // missing outcome.
            summaries_->reply = {std::optional<AudioMaterialSummary>{}, gate};
            openTransaction();
            AppLogCapture log;
            const TaskHandle transcript = readTranscript(), summary = readSummary();
            // No event loop turn has happened yet, so a read marks itself as loading before it
            // first waits. The mutation below therefore meets a read that is under way.
            QCOMPARE(model_->audioTranscriptState().kind, TranscriptKind::loading);
            mutation(*model_);
            // Taken after the mutation, because the row for unreadable audio changes the hydration
            // itself. Only a change made by the reply may fail the comparison below.
            const auto hydration = model_->effectiveMaterials().cloudHydration;
            gate->open();
            QVERIFY(finish(transcript) && finish(summary));
            QCOMPARE(model_->audioTranscriptState().kind, TranscriptKind::loading); // left for the next read
            QCOMPARE(model_->audioMaterialSummaryState().kind, SummaryKind::loading);
            QCOMPARE(model_->effectiveMaterials().cloudHydration, hydration);
            // A failure that got through would have cleared the pins, even if the hydration
            // happened to look the same.
            QVERIFY(model_->effectiveMaterials().scenarioGenerationPins.has_value());
            QVERIFY(log.lines().isEmpty());
        }
    }

    void aCancelledTaskDropsTheReply()
    {
        build();
        auto gate = std::make_shared<Gate>();
        transcripts_->reply = {std::unexpected(APICallError{Cancelled{}}), gate};
        const TaskHandle transcript = readTranscript();
        // The stop comes before the gate opens, so the reply reaches a task that is already
        // cancelled. It is dropped, and the state stays at loading as for any other outdated
        // reply.
        transcript.cancel();
        gate->open();
        QVERIFY(finish(transcript));
        QCOMPARE(model_->audioTranscriptState().kind, TranscriptKind::loading);

        // A cancellation that surfaces while the read is current ends it idle.
        transcripts_->reply = {std::unexpected(APICallError{Cancelled{}}), nullptr};
        openTransaction();
        QVERIFY(finish(readTranscript()));
        QCOMPARE(model_->audioTranscriptState().kind, TranscriptKind::idle);
        // Ending idle also has to end the open transaction, or the materials would stay pending
        // with no read left to settle them.
        QVERIFY(!model_->pendingMaterialsTransaction());
    }

    void rereadingKeepsTheTranscriptOnShow()
    {
        build();
        transcripts_->reply = {transcriptOf(fileF), nullptr};
        QVERIFY(finish(readTranscript()));
        QCOMPARE(model_->audioTranscriptState().kind, TranscriptKind::loaded);
        const AudioTranscript shown = *model_->audioTranscriptState().transcript;
        // A reference, so the comparisons below see the current counter, while shorts keeps the
        // value from before the second read.
        auto &refresh = AppModelRefreshTestAccess::refresh(*model_);
        const auto shorts = refresh.shortsGeneration;

        auto gate = std::make_shared<Gate>();
        // Sends the very transcript on show. A new one from transcriptOf() would have another
        // segment id and count as a change.
        transcripts_->reply = {shown, gate};
        TaskHandle again = readTranscript();
        QCOMPARE(model_->audioTranscriptState().kind, TranscriptKind::loaded); // no loading flash
        gate->open();
        QVERIFY(finish(again));
        QCOMPARE(refresh.shortsGeneration, shorts); // an identical reply keeps a running Short

        transcripts_->reply = {transcriptOf(fileF, QStringLiteral("changed")), nullptr};
        QVERIFY(finish(readTranscript()));
        // Exactly one step: a changed transcript makes a running Short outdated once.
        QCOMPARE(refresh.shortsGeneration, shorts + 1);
        QCOMPARE(model_->audioTranscriptState().transcript->segments.first().text, QStringLiteral("changed"));
    }

    // Rate limiting and transport errors count as a lost connection, and the other errors here as
    // an invalid server state. A lost connection spares a hydration that is ready for the file
    // being read; an invalid server state replaces even that one.
    void failuresFollowTheirTable_data()
    {
        QTest::addColumn<APICallError>("error");
        QTest::addColumn<AudioCloudHydrationState>("before");
        QTest::addColumn<AudioCloudHydrationState>("after");
        QTest::addColumn<Availability>("availability");
        QTest::addColumn<bool>("logged");
        const auto ready = AudioCloudHydrationState::ready(fileF);
        const auto invalid = AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState);
        const auto offline =
            AudioCloudHydrationState::failed(AudioCloudHydrationFailure::connectionUnavailable);
        const auto connection = Availability::of(Availability::Kind::connectionUnavailable);
        const auto invalidServer = Availability::of(Availability::Kind::invalidServerState);
        // The hydration stays ready for F, yet generation is no longer available, so the two
        // facets have to be checked apart.
        QTest::newRow("429, ready for this file")
            << APICallError{APIError::rateLimited} << ready << ready << connection << true;
        // The hydration names G while the read is for F. It says nothing about F, so it is not
        // spared and becomes a connection failure.
        QTest::newRow("transport, degraded for another file")
            << APICallError{APIError::transport} << AudioCloudHydrationState::degraded(fileG) << offline
            << connection << true;
        QTest::newRow("500") << APICallError{APIError::httpStatus(500)} << ready << invalid << invalidServer
                             << true;
        QTest::newRow("decoding") << APICallError{APIError::decoding} << ready << invalid << invalidServer
                                  << true;
        // Leaves the same state as a 500 and differs only in the missing log line.
        QTest::newRow("forbidden") << APICallError{APIError::forbidden} << ready << invalid << invalidServer
                                   << false;
    }
    void failuresFollowTheirTable()
    {
        QFETCH(APICallError, error);
        QFETCH(AudioCloudHydrationState, before);
        QFETCH(AudioCloudHydrationState, after);
        QFETCH(Availability, availability);
        QFETCH(bool, logged);
        build();
        // build() already shows the hydration as ready for F, which is the other starting state in
        // the table, so only a degraded one needs publishing.
        if (before.kind == AudioCloudHydrationState::Kind::degraded) // another file than the read's
            model_->publishMaterials([&](ProjectMaterialsState::Draft &d) { d.cloudHydration = before; });
        transcripts_->reply = {std::unexpected(error), nullptr};
        auto gate = std::make_shared<Gate>();
        transcripts_->reply.gate = gate;
        const TaskHandle read = readTranscript(); // starts while the audio is readable
        // Opened under the same hydration generation that the read carries, so the failing read
        // may commit it.
        openTransaction();
        AppLogCapture log;
        gate->open();
        QVERIFY(finish(read));
        QCOMPARE(model_->audioTranscriptState().kind, TranscriptKind::unavailable);
        QVERIFY(!model_->pendingMaterialsTransaction());
        // The transaction is gone by now, so what the read put into it has to show in the
        // committed materials.
        QCOMPARE(model_->materials().cloudHydration, after);
        QVERIFY(!model_->materials().scenarioGenerationPins);
        QCOMPARE(model_->materials().scenarioGenerationAvailability, availability);
        QCOMPARE(log.lines().count(transcriptFailed), logged ? 1 : 0);
    }

    void aTransientFailureLeavesAComposerThatTookTheMark()
    {
        build();
        setComposerContext();
        transcripts_->reply = {std::unexpected(APICallError{APIError::transport}), nullptr};
        QVERIFY(finish(readTranscript()));
        // The composer took the mark, so the content state was not rebuilt (it would drop the context).
        QVERIFY(model_->scenarioComposer().context().has_value());
        // Both checks are needed: a context that was merely kept would also pass if the failure
        // had been ignored.
        QVERIFY(!model_->scenarioComposer().isGenerationReady());
    }

    void unauthorizedWaitsForTheSessionClear()
    {
        build();
        transcripts_->reply = {std::unexpected(APICallError{APIError::unauthorized}), nullptr};
        openTransaction();
        AppLogCapture log;
        QVERIFY(finish(readTranscript()));
        // The read itself reports nothing; the session clear it asked for drops the story state.
        QCOMPARE(model_->audioTranscriptState().kind, TranscriptKind::idle);
        QVERIFY(model_->effectiveMaterials().cloudHydration.kind != AudioCloudHydrationState::Kind::failed);
        // Rules out just the line of the read. The session clear may log lines of its own, so an
        // empty log is not demanded here.
        QVERIFY(!log.lines().contains(transcriptFailed));
    }

    void otherFileAndMissingServiceFailQuietly()
    {
        build();
        // A well-formed reply, but for G while the read asked for F. It is treated like a broken
        // server answer, only without a log line.
        transcripts_->reply = {transcriptOf(fileG), nullptr};
        openTransaction();
        AppLogCapture log;
        QVERIFY(finish(readTranscript()));
        QCOMPARE(model_->audioTranscriptState().kind, TranscriptKind::unavailable);
        QCOMPARE(model_->materials().cloudHydration,
                 AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState));
        QVERIFY(!model_->pendingMaterialsTransaction());

        build(false);
        QVERIFY(finish(readSummary())); // before the transcript read fails the hydration
        QCOMPARE(model_->audioMaterialSummaryState().kind, SummaryKind::unavailable);
        openTransaction();
        QVERIFY(finish(readTranscript()));
        QCOMPARE(model_->audioTranscriptState().kind, TranscriptKind::unavailable);
        QCOMPARE(model_->materials().cloudHydration,
                 AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState));
        QVERIFY(!model_->pendingMaterialsTransaction());
        // The capture was started in the first half and spans both models, so neither the wrong
        // file nor the missing service may log anything.
        QVERIFY(log.lines().isEmpty());
    }

    void theRefreshMarkerFollowsTheOutcome()
    {
        for (const bool failing : {false, true}) {
            build();
            const AppModel::Generation g = 41;
            // The window gets the same generation as the read, so the end of the read can be
            // matched to it.
            model_->scenarioComposer().openAuthoritativeRefreshWindow(g);
            transcripts_->reply = {
                failing ? APICallOutcome<AudioTranscript>(std::unexpected(APIError::httpStatus(500)))
                        : APICallOutcome<AudioTranscript>(transcriptOf(fileF)),
                nullptr};
            // The read knows the refresh but does not belong to it. With a good reply the window
            // stays open for the refresh itself to close; with a 500 it is closed here.
            QVERIFY(finish(readTranscript(false, g)));
            // Success without the refresh passes no marker; a failure completes the refresh as stale.
            QCOMPARE(model_->scenarioComposer().isAuthoritativeRefreshInProgress(), !failing);
        }
        build();
        model_->scenarioComposer().openAuthoritativeRefreshWindow(7);
        transcripts_->reply = {transcriptOf(fileF), nullptr};
        // This read belongs to the refresh, so its success closes the window and also builds the
        // composer context from the transcript.
        QVERIFY(finish(readTranscript(true, 7)));
        QVERIFY(!model_->scenarioComposer().isAuthoritativeRefreshInProgress());
        ScenarioTranscriptContext expected;
        expected.projectID = projectA;
        expected.fileID = fileF;
        expected.hasTranscriptSegments = true;
        // transcriptOf() sets just id, text and end time, so its one segment counts as
        // unattributed.
        expected.hasUnattributedTranscriptSegments = true;
        expected.usesFallbackProjectType = true;
        expected.generationPins = ScenarioGenerationPins{};
        expected.materialSeconds = 1; // where its one segment ends
        QCOMPARE(model_->scenarioComposer().context(), std::optional(expected));
    }

    void theSummaryRebuildsOnlyAfterTheTranscript()
    {
        build();
        auto &content = AppModelRefreshTestAccess::content(*model_);
        // Puts the transcript state in place directly, without a read, so that the summary arrives
        // while a transcript seems to be on its way.
        content.transcriptState = {TranscriptKind::loading, std::nullopt};
        summaries_->reply = {std::optional<AudioMaterialSummary>{}, nullptr};
        QVERIFY(finish(readSummary()));
        QCOMPARE(model_->audioMaterialSummaryState(),
                 (AudioMaterialSummaryState{SummaryKind::loaded, std::nullopt}));
        QCOMPARE(model_->audioMaterialSummaryProjectID(), std::optional(projectA));
        QVERIFY(!model_->scenarioComposer().context()); // left to the transcript read

        content.transcriptState = AudioTranscriptState::loaded(transcriptOf(fileF));
        // The same scripted reply again; only the transcript state differs from the first read, so
        // the context must come from that.
        QVERIFY(finish(readSummary()));
        QVERIFY(model_->scenarioComposer().context().has_value());
    }

    // The summary below expects revision 3. With a heard summary the story evidence decides
    // instead: evidence 5 of project A gives 5, and evidence of project B gives no revision at
    // all, not the old 3. Without a heard summary the 3 stays.
    void theHeardSummaryTakesTheStoryRevision_data()
    {
        QTest::addColumn<std::optional<AudioStoryRevisionEvidence>>("evidence");
        QTest::addColumn<bool>("heard");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("evidence of the project")
            << std::optional(AudioStoryRevisionEvidence{projectA, 5}) << true << std::optional<qint64>(5);
        QTest::newRow("evidence of another project")
            << std::optional(AudioStoryRevisionEvidence{projectB, 5}) << true << std::optional<qint64>();
        QTest::newRow("no heard summary")
            << std::optional(AudioStoryRevisionEvidence{projectA, 5}) << false << std::optional<qint64>(3);
    }
    void theHeardSummaryTakesTheStoryRevision()
    {
        QFETCH(std::optional<AudioStoryRevisionEvidence>, evidence);
        QFETCH(bool, heard);
        QFETCH(std::optional<qint64>, expected);
        build();
        // Set before the read starts, since the revision is worked out while the reply is taken
        // in.
        AppModelRefreshTestAccess::refresh(*model_).storyRevisionEvidence = evidence;
        AudioMaterialSummary summary;
        summary.fileID = fileF;
        summary.expectedSourceRevision = 3;
        if (heard)
            summary.heardSummary = AudioHeardSummary{};
        summaries_->reply = {std::optional(summary), nullptr};
        QVERIFY(finish(readSummary()));
        QCOMPARE(model_->audioMaterialSummaryState().kind, SummaryKind::loaded);
        QCOMPARE(model_->audioMaterialSummaryState().summary->expectedSourceRevision, expected);
    }

    void summaryFailures()
    {
        build();
        AudioMaterialSummary other;
        other.fileID = fileG;
        summaries_->reply = {std::optional(other), nullptr};
        AppLogCapture log;
        QVERIFY(finish(readSummary()));
        QCOMPARE(model_->audioMaterialSummaryState().kind, SummaryKind::unavailable);
        // A refused summary leaves no project id behind, so the state cannot be taken for a
        // summary of project A.
        QVERIFY(!model_->audioMaterialSummaryProjectID());
        QVERIFY(log.lines().isEmpty());

        const auto session = model_->sessionGeneration();
        summaries_->reply = {std::unexpected(APICallError{APIError::unauthorized}), nullptr};
        QVERIFY(finish(readSummary()));
        QCOMPARE(model_->audioMaterialSummaryState().kind, SummaryKind::unavailable);
        // An unauthorized summary read logs its failure, unlike the transcript read, which stays
        // silent and asks for a session clear. The log was empty up to here, so this one line
        // comes from the second read.
        QCOMPARE(log.lines(), QStringList{summaryFailed});
        QCOMPARE(model_->sessionGeneration(), session); // no session clear from this read
    }
};

TAVLIN_TEST(AppModelContentReadsTest)

} // namespace app_model_content_reads_test

#include "AppModelContentReadsTest.moc"
