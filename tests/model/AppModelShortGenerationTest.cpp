/*
 * Builds an AppModel over scripted services and checks when it hands out a Short owner, a value
 * that captures the inputs a Short is generated from. The tests change one input at a time and
 * expect the owner to be refused or to stop being current. The same owner then guards three paths:
 * choosing a moment for the store, confirming a finished Short by reading its detail and then the
 * story list, and reporting an unauthorized answer. Tests start with build(), which sets up a
 * state that yields an owner. The counters on the scripted stories and token store show how far a
 * call got before it stopped.
 */
#include "AppModelReadsTestAccess.h"
#include "AppModelTestAccess.h"
#include "ScriptedStories.h"

#include "content/AudioShortGenerationStore.h"
#include "support/FakeAudioShortGenerationAPI.h"
#include "support/FakeScenarioGenerationService.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace app_model_short_generation_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using ComposerKind = ScenarioComposerState::Kind;
using ModelChange = std::function<void(AppModel &)>;
using ServiceScript = std::function<void(ScriptedStories &, ScriptedTokenStore &)>;

// The pins go into the transcript context and come back inside the owner. The 4 is the one number
// among them, and the "one pin" row raises the project transcript revision to make a captured
// owner stale.
const ScenarioGenerationPins pins{QUuid(QStringLiteral("{51515151-0000-4000-8000-000000000001}")),
                                  QUuid(QStringLiteral("{52525252-0000-4000-8000-000000000002}")), 4,
                                  QUuid(QStringLiteral("{53535353-0000-4000-8000-000000000003}"))};

// The first entry is a bare number and not a usable candidate, so the real one sits at position 1.
// This shows that a candidate's id is its place in the raw list: parsing gives one candidate, and
// its id is 1, not 0.
QList<JSONValue> rawCandidates()
{
    JSONValue::Object hook{{QStringLiteral("text"), JSONValue("We met in the rain")},
                           {QStringLiteral("estimated_duration_seconds"), JSONValue(20)}};
    return {JSONValue(7), JSONValue(std::move(hook))};
}

// Passing std::nullopt gives a context that is complete but for its pins, which is enough to
// refuse an owner.
ScenarioTranscriptContext contextOf(std::optional<ScenarioGenerationPins> generationPins = pins)
{
    ScenarioTranscriptContext context;
    context.projectID = projectA;
    context.fileID = fileF;
    context.speakers = {QStringLiteral("Ann"), QStringLiteral("Ben")};
    context.hasTranscriptSegments = true;
    context.projectType = ScenarioProjectType::documentary;
    context.generationPins = generationPins;
    return context;
}

// The defaults make the summary an owner can be built from: file F, the raw candidates and source
// revision 8. Tests override one argument to break one condition and leave the others intact.
AudioMaterialSummaryState summaryState(QUuid file = fileF,
                                       std::optional<QList<JSONValue>> candidates = rawCandidates(),
                                       std::optional<qint64> sourceRevision = 8)
{
    AudioMaterialSummary summary;
    summary.fileID = file;
    summary.shortsCandidates = std::move(candidates);
    summary.expectedSourceRevision = sourceRevision;
    return {AudioMaterialSummaryState::Kind::loaded, summary};
}

// The speaker name is the only thing that varies, so two calls with different names give
// transcripts that differ while the file stays the same.
AudioTranscriptState transcriptOf(QString speaker)
{
    AudioTranscript transcript;
    transcript.fileID = fileF;
    transcript.speakers = {std::move(speaker)};
    return AudioTranscriptState::loaded(transcript);
}

AudioStorySummary shortSummary(QUuid id, QDateTime createdAt = storyNoon, QUuid file = fileF)
{
    AudioStorySummary story = storySummary(id, std::move(createdAt), file);
    story.isShort = true;
    return story;
}

// The detail a confirmation accepts: marked as a Short, for the expected story and file, and with
// at least one beat. The failing rows start from this value and spoil one of those points.
AudioStoryDetail shortDetail(QUuid id = storyA, QUuid file = fileF)
{
    AudioStoryDetail detail = storyDetailOf(id, file, storyInsights());
    detail.isShort = true;
    detail.beats = {AudioStoryBeat{}};
    return detail;
}

} // namespace

// Who a Short belongs to, the choice of its moment, and the calls the Shorts store makes back.
class AppModelShortGenerationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Shared with the model's dependencies, so a test can change the scripted answers after
    // build() and read the call counters afterwards, even once the model is gone.
    std::shared_ptr<ScriptedStories> stories_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    // Borrowed from the model, so it is valid only while model_ lives. build() sets it and
    // cleanup() clears it.
    AudioShortGenerationStore *store_ = nullptr;

    // Signed in, project A's cloud audio F transcribed and ready to generate, its summary offering
    // one Short candidate (at position 1).
    void build(bool withStories = true)
    {
        // Fresh fakes on each build start the counters from zero, so a test may call build() twice
        // and still compare reads with 0.
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("t");
        stories_ = std::make_shared<ScriptedStories>();
        stories_->details.insert(storyA, shortDetail());
        // Story B is listed before Short A on purpose. The confirmed list is expected with A
        // first, so the model has to put the entries in order and cannot just pass the answer on.
        stories_->list = QList{storySummary(storyB), shortSummary(storyA, storyNoon.addSecs(60))};
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        dependencies.scenarioGenerationService = std::make_shared<FakeScenarioGenerationService>();
        dependencies.audioShortGenerationAPI = std::make_shared<FakeAudioShortGenerationAPI>();
        if (withStories)
            dependencies.audioStoriesAPI = stories_;
        model_ = readableModel(std::move(dependencies));
        store_ = model_->audioShortGeneration();
        // A session without projects is enough here: an owner needs a signed-in session, not a
        // loaded project list.
        Access::setSessionState(*model_, SessionState::empty());
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.scenarioGenerationAvailability = {ScenarioGenerationAvailabilityState::Kind::available, {}};
        });
        model_->setAudioTranscriptState(transcriptOf(QStringLiteral("hello")));
        model_->scenarioComposer().updateContext(contextOf());
        Access::content(*model_).materialSummaryState = summaryState();
        // The summary state was written straight into the content, past the model's own setters.
        // Forgetting the snapshot makes the next question look at the new values. Tests that write
        // state this way do the same.
        Access::forgetSnapshot(*model_);
    }
    // Makes a new owner from the present state on each call, so it must be called before the
    // change a test wants to detect. It aborts the run when there is no owner, so it cannot be
    // used in a state that refuses one.
    AudioShortGenerationOwner owner() const
    {
        const auto made = model_->makeShortGenerationOwner();
        if (!made)
            qFatal("the fixture makes no Short owner");
        return *made;
    }
    // Captures the owner at the moment of the call and blocks until the task answers. A test that
    // has to change something halfway through cannot use it and starts its own task instead.
    bool open(QUuid story = storyA, std::stop_token stop = {})
    {
        return QCoro::waitFor(model_->openGeneratedShort(owner(), story, std::move(stop)));
    }
    // Clearing happens after the call that caused it has returned, hence the wait of up to a
    // second. Both the token removal and the session state must be seen, as either one alone would
    // be half a sign-out.
    bool sessionCleared() const
    {
        return QTest::qWaitFor(
            [&] { return tokens_->removals > 0 && model_->sessionState() == SessionState::unauthorized(); },
            1000);
    }
    // The three states must still equal their default values, so a refused Short leaves neither a
    // list, nor its project, nor a selected detail. A failed comparison returns from this helper
    // only, and the calling test goes on.
    void verifyNothingPublished() const
    {
        QCOMPARE(model_->audioStoriesState(), AudioStoriesState{});
        QCOMPARE(model_->audioStoriesProjectID(), std::nullopt);
        QCOMPARE(model_->audioStoryDetailState(), AudioStoryDetailState{});
    }

private Q_SLOTS:
    // Qt Test runs this after each test function and data row, so no model carries over to the
    // next one.
    void cleanup()
    {
        model_.reset();
        store_ = nullptr;
    }

    void theOwnerIsAssembledFromTheCurrentInputs()
    {
        build();
        // Set to 12 so that the read generation is told apart from the source revision 8 in the
        // expected owner.
        Access::refresh(*model_).contentReadGeneration = 12;
        const AudioShortGenerationOwner expected{
            model_->sessionGeneration(),         projectA, fileF, 8, pins, rawCandidates(), 12,
            model_->audioShortSourceGeneration()};
        QCOMPARE(model_->makeShortGenerationOwner(), std::optional(expected));
        QVERIFY(model_->isShortGenerationOwnerCurrent(expected));
    }

    void anOwnerNeedsEveryInput_data()
    {
        QTest::addColumn<ModelChange>("change");
        QTest::addColumn<bool>("hasOwner");
        // The kind is captured by value because the change runs later, in the test body, when this
        // data function has already returned.
        const auto composer = [](ComposerKind kind) {
            return ModelChange([kind](AppModel &m) { m.scenarioComposer().setState(ScenarioComposerState::of(kind)); });
        };
        QTest::newRow("signed in, no projects") << ModelChange([](AppModel &) {}) << true;
        QTest::newRow("project list")
            << ModelChange([](AppModel &m) { Access::setSessionState(m, SessionState::projects({})); })
            << true;
        QTest::newRow("session loading")
            << ModelChange([](AppModel &m) { Access::setSessionState(m, SessionState::loading()); }) << false;
        QTest::newRow("session unauthorized")
            << ModelChange([](AppModel &m) { Access::setSessionState(m, SessionState::unauthorized()); })
            << false;
        QTest::newRow("no Shorts store")
            << ModelChange([](AppModel &m) { Access::shortGeneration(m).store.reset(); }) << false;
        QTest::newRow("composer previewing") << composer(ComposerKind::previewing) << false;
        QTest::newRow("composer generating") << composer(ComposerKind::generating) << false;
        // Only a running preview or generation blocks an owner. A failed, cancelled or unavailable
        // composer does not, since a Short can still be made from the same material.
        const std::pair<ComposerKind, const char *> passing[] = {{ComposerKind::idle, "idle"},
                                                                 {ComposerKind::previewReady, "previewReady"},
                                                                 {ComposerKind::interrupted, "interrupted"},
                                                                 {ComposerKind::completed, "completed"},
                                                                 {ComposerKind::failed, "failed"},
                                                                 {ComposerKind::cancelled, "cancelled"},
                                                                 {ComposerKind::unavailable, "unavailable"}};
        for (const auto &[kind, name] : passing)
            QTest::addRow("composer %s", name) << composer(kind) << true;
        QTest::newRow("no composer context")
            << ModelChange([](AppModel &m) { m.scenarioComposer().updateContext(std::nullopt); }) << false;
        // The composer context still names project A, so the selected project and the context
        // disagree and no owner is made.
        QTest::newRow("another project selected")
            << ModelChange([](AppModel &m) { Access::projects(m).selectedProjectID = projectB; }) << false;
        QTest::newRow("no project selected")
            << ModelChange([](AppModel &m) { Access::projects(m).selectedProjectID.reset(); }) << false;
        QTest::newRow("generation not ready")
            << ModelChange([](AppModel &m) { m.scenarioComposer().updateLegacyAudioApprovalState(LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::checking)); })
            << false;
        QTest::newRow("context without pins")
            << ModelChange([](AppModel &m) { m.scenarioComposer().updateContext(contextOf(std::nullopt)); })
            << false;
        // In this row and the next the kind and the summary are tested apart: being loaded without
        // a summary is no better than still loading.
        QTest::newRow("summary loading") << ModelChange([](AppModel &m) {
            Access::content(m).materialSummaryState = {AudioMaterialSummaryState::Kind::loading,
                                                       std::nullopt};
        }) << false;
        QTest::newRow("loaded without summary") << ModelChange([](AppModel &m) {
            Access::content(m).materialSummaryState = {AudioMaterialSummaryState::Kind::loaded, std::nullopt};
        }) << false;
        QTest::newRow("summary of another file")
            << ModelChange([](AppModel &m) { Access::content(m).materialSummaryState = summaryState(fileG); })
            << false;
        QTest::newRow("no candidates") << ModelChange([](AppModel &m) {
            Access::content(m).materialSummaryState = summaryState(fileF, std::nullopt);
        }) << false;
        QTest::newRow("empty candidates") << ModelChange([](AppModel &m) {
            Access::content(m).materialSummaryState = summaryState(fileF, QList<JSONValue>{});
        }) << false;
        // The one missing input that is allowed. The owner is made with an empty source revision,
        // yet that revision still counts when owners are compared, as the "source revision
        // dropped" row below shows.
        QTest::newRow("no expected source revision") << ModelChange([](AppModel &m) {
            Access::content(m).materialSummaryState = summaryState(fileF, rawCandidates(), std::nullopt);
        }) << true;
    }
    void anOwnerNeedsEveryInput()
    {
        QFETCH(ModelChange, change);
        QFETCH(bool, hasOwner);
        build();
        // Confirms that the fixture yields an owner first, so a refusal afterwards can only come
        // from the row's change.
        QVERIFY(model_->makeShortGenerationOwner());
        change(*model_);
        Access::forgetSnapshot(*model_);
        QCOMPARE(model_->makeShortGenerationOwner().has_value(), hasOwner);
    }

    void aCapturedOwnerGoesStaleWithAnyInput_data()
    {
        QTest::addColumn<ModelChange>("change");
        // The project transcript revision goes from 4 to 5 while the other pins stay. One
        // differing pin is enough.
        QTest::newRow("one pin") << ModelChange([](AppModel &m) {
            ScenarioTranscriptContext context = contextOf();
            ++context.generationPins->projectTranscriptRevision;
            m.scenarioComposer().updateContext(context);
        });
        // The owner has no transcript among its fields, so a newly set transcript can only show
        // through a generation counter in it.
        QTest::newRow("transcript state set") << ModelChange(
            [](AppModel &m) { m.setAudioTranscriptState(transcriptOf(QStringLiteral("edited"))); });
        QTest::newRow("content read")
            << ModelChange([](AppModel &m) { ++Access::refresh(m).contentReadGeneration; });
        QTest::newRow("session") << ModelChange([](AppModel &m) { ++Access::session(m).generation; });
        QTest::newRow("source revision dropped") << ModelChange([](AppModel &m) {
            Access::content(m).materialSummaryState = summaryState(fileF, rawCandidates(), std::nullopt);
        });
        // Dropping the leading 7 leaves the same usable moment, but it moves from position 1 to 0.
        // The raw lists are compared, so the owner goes stale and an old candidate id cannot point
        // at the wrong entry.
        QTest::newRow("candidates") << ModelChange([](AppModel &m) {
            QList<JSONValue> candidates = rawCandidates();
            candidates.removeFirst();
            Access::content(m).materialSummaryState = summaryState(fileF, candidates);
        });
        QTest::newRow("story generation started") << ModelChange([](AppModel &m) {
            m.scenarioComposer().setState(ScenarioComposerState::of(ComposerKind::generating));
        });
    }
    void aCapturedOwnerGoesStaleWithAnyInput()
    {
        QFETCH(ModelChange, change);
        build();
        const AudioShortGenerationOwner captured = owner();
        change(*model_);
        Access::forgetSnapshot(*model_);
        QVERIFY(!model_->isShortGenerationOwnerCurrent(captured));
        // Holds in two ways: most rows yield a new, different owner, while a started story
        // generation yields none, and an empty optional also differs from the captured owner.
        QVERIFY(model_->makeShortGenerationOwner() != captured);
    }

    void choosingAMomentFillsTheStore()
    {
        build();
        const AudioShortCandidate offered = AudioShortCandidate::candidates(rawCandidates()).first();
        QCOMPARE(offered.id, qint64(1));
        QVERIFY(model_->selectShortCandidate(offered));
        // The speakers come from the composer context, Ann and Ben, and not from the transcript
        // state, whose only speaker is "hello". The project type arrives as a string.
        const AudioShortGenerationSelection expected{
            owner(), offered, QStringLiteral("documentary"), {QStringLiteral("Ann"), QStringLiteral("Ben")}};
        QCOMPARE(store_->selection(), std::optional(expected));
        QCOMPARE(store_->durationSeconds(), qint64(20));

        // A moment the material does not offer leaves the store without one.
        AudioShortCandidate foreign = offered;
        // The id stays 1 and only the text changes, so a match on the id alone would wrongly
        // accept this moment.
        foreign.text = QStringLiteral("We met in the snow");
        QVERIFY(!model_->selectShortCandidate(foreign));
        QVERIFY(!store_->selection());

        // Without an owner the store is not touched.
        QVERIFY(model_->selectShortCandidate(offered));
        // With an owner, a bad choice clears the selection. Without one, the call must return
        // before it reaches the store, so both the epoch and the earlier selection have to
        // survive.
        const QUuid epoch = store_->epoch();
        model_->scenarioComposer().setState(ScenarioComposerState::of(ComposerKind::previewing));
        QVERIFY(!model_->selectShortCandidate(offered));
        QCOMPARE(store_->epoch(), epoch);
        QVERIFY(store_->selection());
    }

    void aConfirmedShortIsListedAndSelected()
    {
        build();
        QVERIFY(open());
        QCOMPARE(model_->audioStoriesProjectID(), std::optional(projectA));
        // Newest first.
        QCOMPARE(model_->audioStoriesState(),
                 (AudioStoriesState{AudioStoriesState::Kind::loaded,
                                    {shortSummary(storyA, storyNoon.addSecs(60)), storySummary(storyB)}}));
        // The answer comes as soon as the Short is confirmed and selected, with its detail still
        // loading. This check must stay ahead of the wait below, which lets the detail arrive.
        QCOMPARE(model_->audioStoryDetailState(),
                 (AudioStoryDetailState{AudioStoryDetailState::Kind::loading, storyA, std::nullopt}));
        QCOMPARE(stories_->lastToken, QStringLiteral("t"));
        QVERIFY(QTest::qWaitFor(
            [&] { return model_->audioStoryDetailState().kind == AudioStoryDetailState::Kind::loaded; }));
    }

    void anythingButTheExpectedShortAnswersFalse_data()
    {
        QTest::addColumn<ServiceScript>("script");
        // Tells at which step the Short was refused. The detail is read first, so 0 means the list
        // was never asked for, and 1 means the detail passed and the list did not.
        QTest::addColumn<int>("listCalls");
        // The answer is always filed under story A, the one asked for, so a detail of story B
        // stands for a service that replies with the wrong story.
        const auto detail = [](AudioStoryDetail changed) {
            return ServiceScript(
                [changed](ScriptedStories &s, ScriptedTokenStore &) { s.details.insert(storyA, changed); });
        };
        const auto list = [](QList<AudioStorySummary> stories) {
            return ServiceScript([stories](ScriptedStories &s, ScriptedTokenStore &) { s.list = stories; });
        };
        AudioStoryDetail notShort = shortDetail();
        notShort.isShort = false;
        AudioStoryDetail noBeats = shortDetail();
        noBeats.beats.clear();
        QTest::newRow("detail not a Short") << detail(notShort) << 0;
        QTest::newRow("detail without beats") << detail(noBeats) << 0;
        QTest::newRow("detail of another story") << detail(shortDetail(storyB)) << 0;
        QTest::newRow("detail of another file") << detail(shortDetail(storyA, fileG)) << 0;
        QTest::newRow("detail read fails")
            << ServiceScript([](ScriptedStories &s, ScriptedTokenStore &) { s.details.clear(); }) << 0;
        // A token store that fails to read is not the same as one without a token: this only
        // answers false, while a missing or empty token ends the session.
        QTest::newRow("token read fails") << ServiceScript([](ScriptedStories &, ScriptedTokenStore &t) {
            t.readFailure = TokenStoreError::invalidData;
        }) << 0;
        // The wanted Short is in the list and correct, but one entry belongs to file G, and that
        // rejects the whole list.
        QTest::newRow("list entry of another file")
            << list({shortSummary(storyA), storySummary(storyB, storyNoon, fileG)}) << 1;
        QTest::newRow("list lacks the Short") << list({storySummary(storyB)}) << 1;
        QTest::newRow("listed, but not as a Short") << list({storySummary(storyA)}) << 1;
        QTest::newRow("empty list") << list({}) << 1;
        // A server error refuses the Short but, unlike an unauthorized answer, keeps the user
        // signed in. The test body checks that no token was removed.
        QTest::newRow("list read fails") << ServiceScript([](ScriptedStories &s, ScriptedTokenStore &) {
            s.list = std::unexpected(APICallError{APIError::httpStatus(500)});
        }) << 1;
    }
    void anythingButTheExpectedShortAnswersFalse()
    {
        QFETCH(ServiceScript, script);
        QFETCH(int, listCalls);
        build();
        script(*stories_, *tokens_);
        QVERIFY(!open());
        QCOMPARE(stories_->listCalls, listCalls);
        verifyNothingPublished();
        QCOMPARE(tokens_->removals, 0);
    }

    void unauthorizedClearsTheOwnersSession_data()
    {
        QTest::addColumn<ServiceScript>("script");
        // An empty token is treated like a missing one, so the session ends without the service
        // having to refuse it.
        QTest::newRow("empty token") << ServiceScript(
            [](ScriptedStories &, ScriptedTokenStore &t) { t.token = QString(); });
        QTest::newRow("no token") << ServiceScript(
            [](ScriptedStories &, ScriptedTokenStore &t) { t.token.reset(); });
        QTest::newRow("detail read") << ServiceScript([](ScriptedStories &s, ScriptedTokenStore &) {
            s.details.insert(storyA, std::unexpected(APICallError{APIError::unauthorized}));
        });
        QTest::newRow("list read") << ServiceScript([](ScriptedStories &s, ScriptedTokenStore &) {
            s.list = std::unexpected(APICallError{APIError::unauthorized});
        });
    }
    void unauthorizedClearsTheOwnersSession()
    {
        QFETCH(ServiceScript, script);
        build();
        script(*stories_, *tokens_);
        QVERIFY(!open());
        QVERIFY(sessionCleared());
    }

    void aStaleOrCancelledReadEndsWithoutEffect_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("transcript state set meanwhile") << false;
        QTest::newRow("task cancelled meanwhile") << true;
    }
    void aStaleOrCancelledReadEndsWithoutEffect()
    {
        QFETCH(bool, cancel);
        build();
        auto gate = std::make_shared<Gate>();
        stories_->detailGate = gate;
        // Unauthorized is the answer that would normally clear the session. If the owner or the
        // cancellation were not checked before the error is handled, this test would see a token
        // removal.
        stories_->details.insert(storyA, std::unexpected(APICallError{APIError::unauthorized}));
        std::stop_source source;
        // Empty until the task has finished, which keeps "answered false" apart from "never
        // answered".
        std::optional<bool> answer;
        // The owner is captured while it is still current, before the change below. The lambda
        // refers to locals of this test, so the task has to be finished before the function
        // returns.
        const TaskHandle task = startNamedTask(
            std::nullopt, std::nullopt, [&, captured = owner()](std::stop_token) -> QCoro::Task<void> {
                QCoro::Task<bool> opening = model_->openGeneratedShort(captured, storyA, source.get_token());
                answer = co_await std::move(opening);
            });
        // Waits until the detail request has really been made. Changing the transcript or
        // cancelling earlier would test the checks at the start, not those after the read.
        QVERIFY(QTest::qWaitFor([&] { return !stories_->detailRequests.isEmpty(); }));
        if (cancel)
            source.request_stop();
        else
            model_->setAudioTranscriptState(transcriptOf(QStringLiteral("edited")));
        gate->open();
        QVERIFY(finish(task));
        QCOMPARE(answer, std::optional(false));
        QCOMPARE(stories_->listCalls, 0);
        // Clearing a session takes effect late, so a short wait gives a wrong removal time to show
        // up before the counter is compared.
        QTest::qWait(20);
        QCOMPARE(tokens_->removals, 0);
        verifyNothingPublished();
    }

    void aStaleOwnerOrNoServiceReadsNothing()
    {
        build();
        AudioShortGenerationOwner stale = owner();
        // Raising one counter is enough to make the copy differ from the current owner. The token
        // is not even read, so the owner check comes first.
        ++stale.contentReadGeneration;
        QVERIFY(!QCoro::waitFor(model_->openGeneratedShort(stale, storyA)));
        QCOMPARE(tokens_->reads, 0);

        // The second build replaces the model and the fakes, this time without the scripted
        // stories. The owner is valid here, so the refusal comes from the absent service, again
        // before the token is read.
        build(false);
        QVERIFY(!open());
        QCOMPARE(tokens_->reads, 0);
        verifyNothingPublished();
    }

    void anUnauthorizedReportClearsOnlyForTheCurrentOwner()
    {
        build();
        AudioShortGenerationOwner stale = owner();
        // The copy loses its source revision 8 and no longer equals the current owner, so a late
        // report from an older request must not sign the user out.
        stale.sourceRevision.reset();
        model_->reportShortGenerationUnauthorized(stale);
        QTest::qWait(20);
        QCOMPARE(tokens_->removals, 0);

        // The same report with the current owner, now through the callback the store would use,
        // does clear the session.
        model_->makeShortGenerationCallbacks().onUnauthorized(owner());
        QVERIFY(sessionCleared());
    }

    void theCallbacksHoldTheModelWeakly()
    {
        build();
        // The callbacks are copies that outlive the model in this test. They are used once while
        // it lives, to show that the later refusals come from its absence.
        const AudioShortGenerationCallbacks callbacks = model_->makeShortGenerationCallbacks();
        const AudioShortGenerationOwner captured = owner();
        QVERIFY(callbacks.isOwnerCurrent(captured));
        QVERIFY(QCoro::waitFor(callbacks.confirmShort(captured, storyA, {})));

        model_.reset();
        QVERIFY(!callbacks.isOwnerCurrent(captured));
        // The confirmation must still return a task that completes, with false, or a caller
        // waiting on it would hang after the model is gone.
        QVERIFY(!QCoro::waitFor(callbacks.confirmShort(captured, storyA, {})));
        callbacks.onUnauthorized(captured);
        QCOMPARE(tokens_->removals, 0);
    }
};

TAVLIN_TEST(AppModelShortGenerationTest)

} // namespace app_model_short_generation_test

#include "AppModelShortGenerationTest.moc"
