/*
 * Attaches timelines to an AppModel whose token store, preview client, sanitiser and timers are
 * scripted, and checks what the model publishes once the preview has been accepted, refused, timed
 * out, cancelled or overtaken. The doubles are shared pointers held by both the test and the
 * model's dependencies, so a test scripts them before the attach and reads their counters after
 * it. init() builds a new model and new doubles for each test. A reply is held with a one-use
 * gate, which lets a test act while the request is under way and then release the late answer.
 */
#include "AppModelLocalMediaTestAccess.h"
#include "AppModelPersistenceTestAccess.h"
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "platform/VolatileSecurityScopedBookmarkClient.h"
#include "support/TestRegistry.h"
#include "support/VirtualClock.h"

#include <QTest>

#include <array>

namespace app_model_timeline_preview_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using AttachmentKind = LocalTimelineAttachmentState::Kind;
using PreviewKind = TimelinePreviewState::Kind;
using Phase = TimelineImportPhase;
using Failure = AudioCloudHydrationFailure;
using Restoration = LocalTimelineRestorationState;
using namespace std::chrono_literals;

// The figures agree with one another: 250 frames at a timebase of 25 make 10 seconds. The reply
// lists no clips, so a test that needs some adds them itself.
GeneratedAPI::XmlParsePreviewResponse previewReply()
{
    GeneratedAPI::XmlParsePreviewResponse reply;
    reply.dialect = QStringLiteral("fcpxml");
    reply.sequenceName = QStringLiteral("Interview");
    reply.timebase = 25;
    reply.durationFrames = 250;
    reply.durationSeconds = 10;
    return reply;
}

// Answers the parse preview from its script; the first request can be held at a gate.
class PreviewClient final : public PreviewOnlyAPIClient
{
public:
    // Used from the front, one for each request. Once it is empty a request gets previewReply(),
    // so a test scripts only the answers that differ from success.
    std::deque<APICallOutcome<GeneratedAPI::XmlParsePreviewResponse>> answers;
    std::shared_ptr<Gate> firstGate;
    // Counted on entry, before any wait. A test waits for this to reach 1 to know that the request
    // is under way, or checks that it stayed 0 to show that none was sent.
    int previews = 0;
    // Counted after the gate, just before the reply is returned. While a request is held, previews
    // is 1 and this is still 0.
    int answered = 0;
    // Each request takes this long on the clock, when there is one.
    std::optional<VirtualClock> clock;
    // Has an effect only when clock is set, since the advance sits inside that branch.
    std::chrono::seconds takes{0};

    QCoro::Task<APICallOutcome<GeneratedAPI::XmlParsePreviewResponse>>
    parseTimelinePreview(QByteArray, QString, QString, std::stop_token) override
    {
        ++previews;
        // The answer is chosen before any suspension, so answers go to requests in the order they
        // arrive and not in the order they finish. A held first request keeps the first scripted
        // answer even when a second request completes before it.
        APICallOutcome<GeneratedAPI::XmlParsePreviewResponse> answer = previewReply();
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        if (clock) {
            // The request's time-out starts beside it; a turn later time moves on.
            co_await sleepFor(0ms, {});
            clock->advance(takes);
        }
        // The exchange empties firstGate before waiting, so a second request finds null and passes
        // straight through. The local pointer keeps the gate alive while this coroutine is
        // suspended on it.
        if (auto held = std::exchange(firstGate, nullptr))
            co_await held->pass();
        ++answered;
        co_return answer;
    }
};

// Keeps one bookmark in memory, and a later save replaces it. Before the first save, load()
// succeeds with an empty optional, which is a different result from a failed load.
class MemoryBookmarkStore final : public TimelineSourceBookmarkStore
{
public:
    std::optional<QByteArray> stored;
    QCoro::Task<Result<void>> save(QByteArray bookmark) override
    {
        stored = bookmark;
        co_return {};
    }
    QCoro::Task<Result<std::optional<QByteArray>>> load() override
    {
        std::optional<QByteArray> copy = stored;
        co_return copy;
    }
};

// One row of the failure table: the error the client returns, then the three places where the
// model must show it, namely the preview state, the failure kind inside the restoration state and
// the log line.
struct ServiceFailure
{
    const char *name;
    APICallError error;
    TimelinePreviewState state;
    Failure kind;
    const char *log;
};

// The preview state and the restoration failure are classified separately. A 500 and a rate limit
// give different preview states but the same invalidServerState, while a transport error and an
// error that is not an APIError share both results and differ only in the log line.
const std::array<ServiceFailure, 5> &serviceFailures()
{
    static const char *apiLog = "timeline preview failed";
    static const std::array<ServiceFailure, 5> table{{
        {"401", APIError::unauthorized, TimelinePreviewState::plain(PreviewKind::unauthorized),
         Failure::authenticationRequired, apiLog},
        {"500", APIError::httpStatus(500),
         TimelinePreviewState::server(APIError::httpStatus(500).errorDescription()),
         Failure::invalidServerState, apiLog},
        {"transport", APIError::transport, TimelinePreviewState::plain(PreviewKind::offline),
         Failure::connectionUnavailable, apiLog},
        {"rate limited", APIError::rateLimited, TimelinePreviewState::plain(PreviewKind::rateLimited),
         Failure::invalidServerState, apiLog},
        {"refusal of another kind", AudioStorySummaryRequestFailure{},
         TimelinePreviewState::plain(PreviewKind::offline), Failure::connectionUnavailable,
         "timeline preview failed due to transport or secure-session error"},
    }};
    return table;
}

// Completes without suspending. The arguments are taken by value so that the coroutine frame owns
// them and does not depend on the caller's temporaries.
QCoro::Task<TimelineSanitizeResult> sanitizedAtOnce(QString name, QByteArray xml)
{
    co_return SanitizedTimeline{std::move(xml), {}, name, QString(64, u'c')};
}

} // namespace

// The preview stage of an attach: the token, the service's preview under its time-out and the
// one failure handler.
class AppModelTimelinePreviewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    std::shared_ptr<PreviewClient> api_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::shared_ptr<ScriptedEvidenceStore> evidence_;
    std::shared_ptr<TimelineLocatorRederiver> rederiver_;
    LocalMediaTimers timers_;
    std::unique_ptr<QTemporaryDir> dir_;
    // QtTest runs all the test functions on one object, so this ID is the same in each of them.
    // The new evidence store made by init() is what keeps one test's evidence out of the next.
    QUuid project_ = QUuid::createUuid();
    QByteArray sanitizedXML_; // what the sanitiser gives for any timeline

    // The file's content does not matter here, because the scripted sanitiser takes only the file
    // name from the path and gives sanitizedXML_ as the bytes. Different names let one test attach
    // two timelines.
    QUrl timelineFile(const QString &name = QStringLiteral("cut.fcpxml"))
    {
        const QString path = dir_->filePath(name);
        writeMediaFile(path);
        return QUrl::fromLocalFile(path);
    }
    // Returns only when the whole attach has finished, so checks can follow at once. A test that
    // must act during the preview calls attachTimeline() itself and keeps the task.
    void attach(const QString &name = QStringLiteral("cut.fcpxml"))
    {
        QCoro::waitFor(model_->attachTimeline(timelineFile(name)));
    }
    // Without a re-deriver nothing is persisted, so no local receipt is published.
    void withoutPersistence() { AppModelTestAccess::timeline(*model_).locatorRederiver.reset(); }

private Q_SLOTS:
    void init()
    {
        api_ = std::make_shared<PreviewClient>();
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("token");
        rederiver_ = std::make_shared<TimelineLocatorRederiver>();
        rederiver_->bookmarks = std::make_shared<VolatileSecurityScopedBookmarkClient>();
        rederiver_->store = std::make_shared<MemoryBookmarkStore>();
        timers_ = LocalMediaTimers{};
        auto dependencies = modelDependencies(api_, tokens_);
        // This replaces the whole clocks member, so it has to come before the sanitise operation
        // is set below. In the other order the scripted sanitiser would be overwritten.
        dependencies.clocks = timers_.clocks();
        sanitizedXML_ = "<fcpxml version=\"1.13\"/>";
        // Reads sanitizedXML_ through this when the sanitiser is called, so a test may still
        // change the bytes after init() as long as it does so before the attach.
        dependencies.clocks.timelineSanitizeOperation = [this](TimelineSanitizer, QString path,
                                                               std::stop_token) {
            return sanitizedAtOnce(QFileInfo(path).fileName(), sanitizedXML_);
        };
        dependencies.timelineLocatorRederiver = rederiver_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
        evidence_ = std::make_shared<ScriptedEvidenceStore>();
        // The evidence store is put into the finished model and does not travel with the
        // dependencies. A test that builds a model of its own has to repeat this step, along with
        // selecting the project.
        AppModelPersistenceTestAccess::persistence(*model_).evidenceStore = evidence_;
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void cleanup()
    {
        // The model goes first, then the event loop runs for a moment, so that work still queued
        // can finish while the test's doubles exist and before the next init() replaces them.
        model_.reset();
        QTest::qWait(10);
    }

    void anAcceptedPreviewCompletesTheAttachment()
    {
        // ignoreMessage() is also a check: QtTest fails the test if the expected message never
        // appears. It has to be set before the attach that logs it.
        QTest::ignoreMessage(QtInfoMsg, "timeline preview loaded");
        attach();

        QCOMPARE(model_->timelineState().kind, PreviewKind::loaded);
        QCOMPARE(model_->timelineState().preview.response.sequenceName,
                 std::optional(QStringLiteral("Interview")));
        QCOMPARE(model_->timelineImportPhase(), Phase::ready);
        QCOMPARE(model_->localTimelineAttachmentState().kind, AttachmentKind::localReady);
        QVERIFY(evidence_->values.contains(project_));
        // An accepted preview is recorded as provisional evidence only; loading it does not make
        // the selection canonical.
        QCOMPARE(evidence_->values.value(project_).status,
                 ProjectTimelineSelectionEvidenceStatus::provisional);
        QVERIFY(model_->projectTimelineSummaryDraft());
    }

    // The summary drafted from the preview counts the clips the overview draws of the uploaded bytes:
    // a clip heard with its own picture is one, though the service lists its picture and its sound.
    void theDraftCountsTheClipsTheOverviewDraws_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<qint64>("clips");
        QTest::newRow("a clip with its own sound") << cameraClipTimeline() << qint64(1);
        // Here the count falls back to the clips in the service's reply, which are two: the
        // picture and the sound. The last row falls back in the same way, because its 1/30 s
        // frames do not match the reply's timebase of 25.
        QTest::newRow("bytes the overview does not read")
            << QByteArray("<fcpxml version=\"1.13\"/>") << qint64(2);
        QTest::newRow("read at another rate than the preview's") << cameraClipTimeline("1/30s") << qint64(2);
    }

    void theDraftCountsTheClipsTheOverviewDraws()
    {
        QFETCH(QByteArray, xml);
        sanitizedXML_ = xml;
        GeneratedAPI::XmlParsePreviewResponse reply = previewReply();
        // Builds the service's view of one camera clip: two entries with the same name and the
        // same frames 0 to 250, one for video and one for audio. The index is the list's size
        // before the append, so they get 0 and 1.
        for (const QString &kind : {QStringLiteral("video"), QStringLiteral("audio")}) {
            GeneratedAPI::XmlPreviewClipResponse clip;
            clip.index = reply.clips.size();
            clip.name = QStringLiteral("Cam");
            clip.trackType = kind;
            clip.trackIndex = 1;
            clip.endFrames = 250;
            clip.outFrames = 250;
            clip.durationFrames = 2500;
            reply.clips.append(clip);
        }
        api_->answers.push_back(reply);
        QTest::ignoreMessage(QtInfoMsg, "timeline preview loaded");
        attach();
        // The stored response keeps both entries as the service sent them. Only the draft's clip
        // count is taken from the drawing.
        QCOMPARE(model_->timelineState().preview.response.clips.size(), 2);
        QVERIFY(model_->projectTimelineSummaryDraft());
        QTEST(model_->projectTimelineSummaryDraft()->clipCount, "clips");
    }

    void aSignedOutSessionSendsNoRequest_data()
    {
        QTest::addColumn<bool>("persisted");
        QTest::newRow("local timeline published") << true;
        QTest::newRow("nothing published") << false;
    }

    void aSignedOutSessionSendsNoRequest()
    {
        QFETCH(bool, persisted);
        tokens_->token.reset();
        // Has to happen before the attach, since it decides whether a local receipt exists when
        // the missing token is discovered.
        if (!persisted)
            withoutPersistence();
        attach();

        QCOMPARE(api_->previews, 0);
        QCOMPARE(model_->timelineState().kind, PreviewKind::unauthorized);
        QCOMPARE(model_->timelineImportPhase(), Phase::failed);
        // With a local receipt published the timeline itself is still usable, so only its
        // verification by the service has failed. With nothing published the attachment as a whole
        // has failed.
        QCOMPARE(model_->localTimelineAttachmentState().kind,
                 persisted ? AttachmentKind::cloudVerificationFailed : AttachmentKind::failed);
        if (persisted)
            QCOMPARE(model_->localTimelineRestorationState(),
                     Restoration::cloudValidationFailed(project_, Failure::authenticationRequired));
    }

    void serviceFailuresAreClassified_data()
    {
        QTest::addColumn<int>("row");
        // Only the index goes through QtTest's data table. The test function reads the expected
        // values from serviceFailures(), so a row added there is covered without another change
        // here.
        for (int row = 0; row < int(std::size(serviceFailures())); ++row)
            QTest::newRow(serviceFailures()[row].name) << row;
    }

    void serviceFailuresAreClassified()
    {
        QFETCH(int, row);
        const ServiceFailure &failure = serviceFailures()[row];
        api_->answers.push_back(std::unexpected(failure.error));
        QTest::ignoreMessage(QtInfoMsg, failure.log);
        attach();

        // Compares the whole state and not just its kind, so the 500 row also checks that the
        // error's description is carried along.
        QCOMPARE(model_->timelineState(), failure.state);
        QCOMPARE(model_->timelineImportPhase(), Phase::failed);
        QCOMPARE(model_->localTimelineAttachmentState().kind, AttachmentKind::cloudVerificationFailed);
        QCOMPARE(model_->localTimelineRestorationState(),
                 Restoration::cloudValidationFailed(project_, failure.kind));
    }

    void aSilentServiceTimesOutOnce()
    {
        auto gate = std::make_shared<Gate>();
        api_->firstGate = gate;
        *timers_.fireOperationTimeout = true;
        QTest::ignoreMessage(QtInfoMsg, "timeline preview timed out");
        // Comes back although the reply is still held at the gate: the time-out ends the wait. The
        // gate is opened afterwards so that the late reply runs to its end before the state is
        // checked.
        attach();
        gate->open();
        // The late reply comes and goes.
        QTRY_COMPARE(api_->answered, 1);

        QCOMPARE(model_->timelineState().kind, PreviewKind::timedOut);
        QCOMPARE(model_->timelineImportPhase(), Phase::failed);
        QCOMPARE(model_->localTimelineRestorationState(),
                 Restoration::cloudValidationFailed(project_, Failure::connectionUnavailable));
    }

    // The service's preview keeps its one limit however long the local reading before it took, on a
    // clock the test moves: after a sanitising of 200 s that kept reporting, a reply 20 s into the
    // request is taken and one that has not come 40 s in is not.
    void thePreviewKeepsItsFixedLimitAfterALongReading_data()
    {
        QTest::addColumn<int>("replySeconds");
        QTest::newRow("a reply 20 s in") << 20;
        QTest::newRow("no reply 40 s in") << 40;
    }
    void thePreviewKeepsItsFixedLimitAfterALongReading()
    {
        QFETCH(int, replySeconds);
        // The two rows cover both outcomes only while the default limit is at least 20 seconds and
        // below 40. A limit changed beyond that range needs new row values.
        const bool timesOut = replySeconds > defaultTimelineTimeLimit.count();
        VirtualClock clock;
        clock.arm();
        auto dependencies = modelDependencies(api_, tokens_);
        dependencies.clocks.timelineOperationTimeout = clock.timer(defaultTimelineTimeLimit);
        dependencies.clocks.timelinePreparationTimeout = [clock](TimelinePreparationBoundary,
                                                                 std::stop_token stop) {
            return clock.timer(defaultTimelineTimeLimit)(std::move(stop));
        };
        dependencies.clocks.timelineSanitizeOperation =
            [this, clock](TimelineSanitizer, QString path, WorkProgress progress, std::stop_token stop) {
                const QString name = QFileInfo(path).fileName();
                std::function<QCoro::Task<TimelineSanitizeResult>()> answer = [this, name] {
                    return sanitizedAtOnce(name, sanitizedXML_);
                };
                // Ten steps of 20 s make the 200 s of reading. That is longer than the limit in
                // total, but each single step stays within it.
                return clock.progressing<TimelineSanitizeResult>(10, 20s, answer)(std::move(progress),
                                                                                  std::move(stop));
            };
        dependencies.timelineLocatorRederiver = rederiver_;
        // Replaces the model from init() with one on the virtual clock. The client, tokens,
        // re-deriver and evidence store are the same objects, so the checks below still read the
        // right ones.
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
        AppModelPersistenceTestAccess::persistence(*model_).evidenceStore = evidence_;
        api_->clock = clock;
        api_->takes = std::chrono::seconds(replySeconds);
        auto gate = std::make_shared<Gate>();
        if (timesOut) {
            // Without the gate the client would answer as soon as it had moved the clock by 40 s.
            // Holding it leaves the time-out as the only thing that can end the wait.
            api_->firstGate = gate;
            QTest::ignoreMessage(QtInfoMsg, "timeline preview timed out");
        }
        attach();
        gate->open();

        QCOMPARE(model_->timelineState().kind, timesOut ? PreviewKind::timedOut : PreviewKind::loaded);
        QCOMPARE(api_->previews, 1);
        // Shows that both spans really passed on the clock: 200 + 20 = 220 s for the accepted
        // reply and 200 + 40 = 240 s for the time-out.
        QCOMPARE(clock.now().count(), 200 + replySeconds);
    }

    void aLaterAttachDropsTheEarlierPreview_data()
    {
        QTest::addColumn<bool>("earlierFails");
        QTest::newRow("late preview") << false;
        QTest::newRow("late failure") << true;
    }

    void aLaterAttachDropsTheEarlierPreview()
    {
        QFETCH(bool, earlierFails);
        auto gate = std::make_shared<Gate>();
        api_->firstGate = gate;
        // The first request takes this failure before it waits at the gate. The second then finds
        // the list empty and gets the default reply, so the later attach loads in both rows.
        if (earlierFails)
            api_->answers.push_back(std::unexpected(APICallError(APIError::unauthorized)));
        auto first = model_->attachTimeline(timelineFile(QStringLiteral("first.fcpxml")));
        // The first request must have taken the gate and its answer before the second attach
        // starts; otherwise the second could take them in its place.
        QTRY_COMPARE(api_->previews, 1);

        attach(QStringLiteral("second.fcpxml"));
        QCOMPARE(model_->timelineState().kind, PreviewKind::loaded);
        const TimelinePreviewState shown = model_->timelineState();
        const auto evidenceSaves = evidence_->saves;
        int changes = 0;
        // Connected only after the second attach has finished, so the counter sees nothing but
        // what the released first attach does. It must stay at 0 for a late success and for a late
        // failure alike.
        connect(model_.get(), &AppModel::changed, this, [&changes] { ++changes; });

        gate->open();
        QCoro::waitFor(std::move(first));
        QCOMPARE(changes, 0);
        QCOMPARE(model_->timelineState(), shown);
        QCOMPARE(model_->localTimelineAttachmentState().kind, AttachmentKind::localReady);
        QCOMPARE(evidence_->saves, evidenceSaves);
    }

    void cancellingThePreviewOnlyFailsTheAttachment_data()
    {
        QTest::addColumn<bool>("persisted");
        QTest::newRow("local timeline published") << true;
        QTest::newRow("nothing published") << false;
    }

    void cancellingThePreviewOnlyFailsTheAttachment()
    {
        QFETCH(bool, persisted);
        if (!persisted)
            withoutPersistence();
        auto gate = std::make_shared<Gate>();
        api_->firstGate = gate;
        std::stop_source stop;
        auto running = model_->attachTimeline(timelineFile(), stop.get_token());
        QTRY_COMPARE(api_->previews, 1);
        // Phase and restoration state are recorded just before the stop and compared after it.
        // Cancelling changes the attachment state alone, and the preview state stays at loading.
        const Phase phase = model_->timelineImportPhase();
        const Restoration restoration = model_->localTimelineRestorationState();
        stop.request_stop();
        QCoro::waitFor(std::move(running));

        QCOMPARE(model_->localTimelineAttachmentState().kind,
                 persisted ? AttachmentKind::cloudVerificationFailed : AttachmentKind::failed);
        QCOMPARE(model_->timelineState().kind, PreviewKind::loading);
        QCOMPARE(model_->timelineImportPhase(), phase);
        QCOMPARE(model_->localTimelineRestorationState(), restoration);
        // Lets a request still held at the gate run to its end.
        gate->open();
    }

    void withoutAProjectThePreviewStillLoads()
    {
        model_->setSelectedProjectID(std::nullopt);
        // With no project selected there is nothing to tie an attachment or evidence to, so this
        // state must come out unchanged and no evidence may be saved, although the preview loads.
        const LocalTimelineAttachmentState before = model_->localTimelineAttachmentState();
        attach();

        QCOMPARE(model_->timelineState().kind, PreviewKind::loaded);
        QCOMPARE(model_->timelineImportPhase(), Phase::ready);
        QCOMPARE(model_->localTimelineAttachmentState(), before);
        QVERIFY(evidence_->values.isEmpty());
        const auto prepared = AppModelTestAccess::xml(*model_).prepared;
        QVERIFY(prepared);
        // The prepared XML is kept all the same, marked as belonging to no project.
        QCOMPARE(prepared->projectID, std::nullopt);
        QCOMPARE(prepared->filename, QStringLiteral("cut.fcpxml"));
    }
};

TAVLIN_TEST(AppModelTimelinePreviewTest)

} // namespace app_model_timeline_preview_test

#include "AppModelTimelinePreviewTest.moc"
