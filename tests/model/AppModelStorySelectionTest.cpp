/*
 * Drives an AppModel through selectAudioStory against scripted stories and a scripted token store,
 * and checks which detail state, analysis state, log lines and token removals come out. A test
 * first calls build(), which makes a fresh model with storyA and storyB listed for project A;
 * scripts and state changes must come after it, because build() replaces the objects they touch.
 * The read finishes on the event loop, so tests wait with settled(), on the session state or on
 * the task. Where timing matters, a gate holds the reply back while the test changes something.
 */
#include "AppModelReadsTestAccess.h"
#include "AppModelTestAccess.h"
#include "ScriptedStories.h"
#include "support/FakeScenarioGenerationService.h"

#include "support/TestRegistry.h"

namespace app_model_story_selection_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using DetailKind = AudioStoryDetailState::Kind;
using ModelChange = std::function<void(AppModel &)>;
using ServiceScript = std::function<void(ScriptedStories &, ScriptedTokenStore &)>;

// Expected state while a story is being read. The detail is empty, so comparing against it also
// proves that no earlier detail is still shown.
AudioStoryDetailState loadingState(QUuid story)
{
    return {DetailKind::loading, story, std::nullopt};
}

// Differs from a default export state, so a test can tell whether a selection kept it or reset it.
const NarrativeFCPXMLExportState exportingA{NarrativeFCPXMLExportState::Kind::loading, storyA, {}, {}};

} // namespace

// Choosing the shown story version and reading its detail: only the latest selection publishes.
class AppModelStorySelectionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Shared with the model's dependencies, so a test can change replies after the model is built
    // and count the requests that arrive.
    std::shared_ptr<ScriptedStories> stories_;
    std::shared_ptr<ScriptedTokenStore> tokens_;

    // May run more than once in a test, as staleDetailsAreDropped does: model and scripted objects
    // are then new, with nothing left from the previous pass. With withService false, stories_
    // still exists, so a script can dereference it, but the model is not given it.
    void build(bool withService = true)
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        // A non-empty token lets reads reach the service; the unauthorized rows empty it or take
        // it away.
        tokens_->token = QStringLiteral("t");
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        dependencies.scenarioGenerationService = std::make_shared<FakeScenarioGenerationService>();
        stories_ = std::make_shared<ScriptedStories>();
        // Both details belong to fileF. The failure rows answer with fileG or with storyB's id to
        // make a mismatch.
        stories_->details.insert(storyA, storyDetailOf(storyA, fileF, storyInsights()));
        stories_->details.insert(storyB, storyDetailOf(storyB, fileF, storyInsights(QStringLiteral("B"))));
        if (withService)
            dependencies.audioStoriesAPI = stories_;
        model_ = readableModel(std::move(dependencies));
        // The list of project A as a content read published it.
        auto &content = Access::content(*model_);
        // The order matters: storyA is last, and the stale rows reach it with removeLast() and
        // last(). Putting another story after it would make those rows change the wrong entry.
        content.storiesState =
            AudioStoriesState{AudioStoriesState::Kind::loaded,
                              {storySummary(storyB, storyNoon.addSecs(60)), storySummary(storyA)}};
        // Ties the list to its project. Clearing this id is enough to have a selection refused or
        // a running read dropped.
        content.storiesProjectID = projectA;
    }
    // Runs the event loop until the detail state is no longer loading; false means the wait timed
    // out. It is also true when nothing was ever started, so it only says something after a
    // selection has put the model into loading.
    bool settled() const
    {
        return QTest::qWaitFor([&] { return model_->audioStoryDetailState().kind != DetailKind::loading; });
    }

private Q_SLOTS:
    // The first row leaves the model alone and picks an id outside the list. The others pick the
    // listed storyA and break one condition for accepting it.
    void refusedSelectionsChangeNothing_data()
    {
        QTest::addColumn<ModelChange>("change");
        QTest::addColumn<QUuid>("story");
        QTest::newRow("not listed") << ModelChange([](AppModel &) {}) << storyC;
        QTest::newRow("no stories project")
            << ModelChange([](AppModel &m) { Access::content(m).storiesProjectID.reset(); }) << storyA;
        QTest::newRow("another project selected")
            << ModelChange([](AppModel &m) { Access::projects(m).selectedProjectID = projectB; }) << storyA;
        // The replacement state has no stories either, so storyA cannot be found in it.
        QTest::newRow("list loading") << ModelChange([](AppModel &m) {
            Access::content(m).storiesState = AudioStoriesState{AudioStoriesState::Kind::loading, {}};
        }) << storyA;
    }
    // Seeds the states that an accepted selection would reset, then expects them all to survive
    // along with both generations.
    void refusedSelectionsChangeNothing()
    {
        QFETCH(ModelChange, change);
        QFETCH(QUuid, story);
        build();
        change(*model_);
        model_->scenarioComposer().setState(ScenarioComposerState::of(ScenarioComposerState::Kind::failed));
        Access::content(*model_).narrativeExportState = exportingA;
        Access::reads(*model_).storyAnalysisState = AudioStoryAnalysisState::ready(storyA, storyInsights());
        // Read after the seeding, so the comparisons below measure the selection alone.
        const auto selection = model_->audioStorySelectionGeneration();
        const auto exportGeneration = model_->narrativeFCPXMLExportGeneration();

        model_->selectAudioStory(story);
        // A refusal gives nothing to wait for. Running the event loop briefly gives a wrongly
        // started read the chance to show up in detailRequests.
        QTest::qWait(20);
        QCOMPARE(model_->audioStorySelectionGeneration(), selection);
        QCOMPARE(model_->narrativeFCPXMLExportGeneration(), exportGeneration);
        QCOMPARE(model_->narrativeFCPXMLExportState(), exportingA);
        QCOMPARE(model_->audioStoryAnalysisState(), AudioStoryAnalysisState::ready(storyA, storyInsights()));
        QCOMPARE(model_->scenarioComposer().state().kind, ScenarioComposerState::Kind::failed);
        QCOMPARE(model_->audioStoryDetailState(), AudioStoryDetailState{});
        QVERIFY(stories_->detailRequests.isEmpty());
    }

    // Goes through three stages: what changes during the call, what the finished read publishes,
    // and what selecting the same version again does.
    void selectingShowsTheDetailWithItsInsights()
    {
        build();
        model_->scenarioComposer().setState(ScenarioComposerState::of(ScenarioComposerState::Kind::failed));
        Access::content(*model_).narrativeExportState = exportingA;
        const auto exportGeneration = model_->narrativeFCPXMLExportGeneration();
        // Belongs to storyB, so idle after the call shows that another version's analysis was
        // dropped and not carried over to storyA.
        Access::reads(*model_).storyAnalysisState = AudioStoryAnalysisState::unavailable(storyB);

        model_->selectAudioStory(storyA);
        // At once: the old outcome, export and analysis are dropped and the version is loading.
        QCOMPARE(model_->audioStoryDetailState(), loadingState(storyA));
        QCOMPARE(model_->audioStoryAnalysisState(), AudioStoryAnalysisState::idle());
        QCOMPARE(model_->narrativeFCPXMLExportState(), NarrativeFCPXMLExportState{});
        QCOMPARE(model_->narrativeFCPXMLExportGeneration(), exportGeneration + 1);
        QCOMPARE(model_->scenarioComposer().state().kind, ScenarioComposerState::Kind::idle);

        // The event loop has not run since the selection up to here, so the checks above see what
        // selectAudioStory does before it returns.
        QVERIFY(settled());
        QCOMPARE(model_->audioStoryDetailState().detail,
                 std::optional(storyDetailOf(storyA, fileF, storyInsights())));
        QCOMPARE(stories_->lastToken, QStringLiteral("t"));
        QVERIFY(model_->audioStoryDetailTask().isFinished());
        // The insights came with the detail: no analysis is asked for.
        QCOMPARE(model_->audioStoryAnalysisState(), AudioStoryAnalysisState::ready(storyA, storyInsights()));
        QCOMPARE(stories_->analysisCalls, 0);

        // The shown version again is read again.
        const auto selection = model_->audioStorySelectionGeneration();
        // Being shown already is no shortcut: the state returns to loading, the generation goes up
        // by one and a second request is sent.
        model_->selectAudioStory(storyA);
        QCOMPARE(model_->audioStoryDetailState(), loadingState(storyA));
        QCOMPARE(model_->audioStorySelectionGeneration(), selection + 1);
        QVERIFY(settled());
        QCOMPARE(model_->audioStoryDetailState().kind, DetailKind::loaded);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(stories_->detailRequests, (QList{storyA, storyA}));
    }

    // Holds the reads for storyA and storyB at one gate and releases them together, so the reply
    // for storyA arrives after it has been superseded.
    void onlyTheLatestSelectionPublishes()
    {
        build();
        auto gate = std::make_shared<Gate>();
        stories_->detailGate = gate;
        QList<AudioStoryDetailState> published;
        // Records the state at each change, because the final state alone would not reveal storyA
        // being shown for a moment.
        connect(model_.get(), &AppModel::changed, this,
                [&] { published << model_->audioStoryDetailState(); });
        AppLogCapture log;
        model_->selectAudioStory(storyA);
        // The first request must have reached the service before storyB is selected; otherwise
        // there might be no late reply to drop.
        QVERIFY(QTest::qWaitFor([&] { return stories_->detailRequests.size() == 1; }));
        model_->selectAudioStory(storyB);
        QVERIFY(QTest::qWaitFor([&] { return stories_->detailRequests.size() == 2; }));
        gate->open();
        QVERIFY(settled());
        QCOMPARE(model_->audioStoryDetailState().detail->id, storyB);
        QVERIFY(std::ranges::none_of(published, [](const AudioStoryDetailState &state) {
            return state.kind == DetailKind::loaded && state.detail->id == storyA;
        }));
        // The superseded read must not be reported as a failure either.
        QVERIFY(log.lines().isEmpty());
    }

    // Rows where the read fails but the session stays valid, whether the cause is the reply, the
    // token store or the absent service.
    void failuresShowTheVersionUnavailable_data()
    {
        QTest::addColumn<bool>("withService");
        QTest::addColumn<ServiceScript>("script");
        const auto none = ServiceScript([](ScriptedStories &, ScriptedTokenStore &) {});
        QTest::newRow("detail of another file")
            << true << ServiceScript([](ScriptedStories &s, ScriptedTokenStore &) {
                   s.details.insert(storyA, storyDetailOf(storyA, fileG));
               });
        QTest::newRow("detail of another version")
            << true << ServiceScript([](ScriptedStories &s, ScriptedTokenStore &) {
                   // The request for storyA is answered with a detail whose own id is storyB,
                   // which must not be shown as storyA.
                   s.details.insert(storyA, storyDetailOf(storyB));
               });
        QTest::newRow("service error") << true << ServiceScript([](ScriptedStories &s, ScriptedTokenStore &) {
            s.details.insert(storyA, std::unexpected(APICallError{APIError::transport}));
        });
        QTest::newRow("token unreadable")
            << true << ServiceScript([](ScriptedStories &, ScriptedTokenStore &t) {
                   // A store that cannot be read is not the same as a store without a token: this
                   // ends as unavailable and keeps the token, while the missing token clears the
                   // session.
                   t.readFailure = TokenStoreError::unexpectedStatus(-25300);
               });
        QTest::newRow("no story service") << false << none;
    }
    void failuresShowTheVersionUnavailable()
    {
        QFETCH(bool, withService);
        QFETCH(ServiceScript, script);
        build(withService);
        // Runs after build(), which fills in the good replies that the script overrides.
        script(*stories_, *tokens_);
        AppLogCapture log;
        model_->selectAudioStory(storyA);
        QVERIFY(settled());
        QCOMPARE(model_->audioStoryDetailState(),
                 (AudioStoryDetailState{DetailKind::unavailable, storyA, {}}));
        // Compares the whole log, so a second line for the same failure would also fail the test.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("audio story detail retrieval failed")});
        QVERIFY(model_->audioStoryDetailTask().isFinished());
        QCOMPARE(model_->audioStoryAnalysisState(), AudioStoryAnalysisState::idle());
        QCOMPARE(tokens_->removals, 0);
    }

    // A missing token, an empty one and an unauthorized reply must end the same way.
    void unauthorizedClearsTheSession_data()
    {
        QTest::addColumn<ServiceScript>("script");
        QTest::newRow("empty token") << ServiceScript(
            [](ScriptedStories &, ScriptedTokenStore &t) { t.token = QString(); });
        QTest::newRow("no token") << ServiceScript(
            [](ScriptedStories &, ScriptedTokenStore &t) { t.token.reset(); });
        QTest::newRow("unauthorized reply") << ServiceScript([](ScriptedStories &s, ScriptedTokenStore &) {
            s.details.insert(storyA, std::unexpected(APICallError{APIError::unauthorized}));
        });
    }
    // Waits for the session state and not for settled(), since the outcome here is the end of the
    // session. The recorded kinds show that the story was not reported unavailable on the way
    // there.
    void unauthorizedClearsTheSession()
    {
        QFETCH(ServiceScript, script);
        build();
        script(*stories_, *tokens_);
        AppLogCapture log;
        QList<DetailKind> published;
        connect(model_.get(), &AppModel::changed, this,
                [&] { published << model_->audioStoryDetailState().kind; });
        model_->selectAudioStory(storyA);
        QVERIFY(QTest::qWaitFor([&] { return model_->sessionState() == SessionState::unauthorized(); }));
        QCOMPARE(tokens_->removals, 1);
        QVERIFY(!published.contains(DetailKind::unavailable));
        // Unlike the failure test, this one tolerates other log lines and rules out just the
        // retrieval failure.
        QVERIFY(!log.lines().contains(QStringLiteral("audio story detail retrieval failed")));
    }

    // Each row changes one thing the running read depends on, between its request and its reply.
    void staleDetailsAreDropped_data()
    {
        QTest::addColumn<ModelChange>("change");
        QTest::newRow("upload") << ModelChange([](AppModel &m) { ++Access::audio(m).uploadGeneration; });
        QTest::newRow("session") << ModelChange([](AppModel &m) { ++Access::session(m).generation; });
        QTest::newRow("content read")
            << ModelChange([](AppModel &m) { ++Access::refresh(m).contentReadGeneration; });
        QTest::newRow("project") << ModelChange(
            [](AppModel &m) { Access::projects(m).selectedProjectID = projectB; });
        QTest::newRow("stories project")
            << ModelChange([](AppModel &m) { Access::content(m).storiesProjectID.reset(); });
        QTest::newRow("detail state") << ModelChange(
            [](AppModel &m) { Access::content(m).storyDetailState = AudioStoryDetailState{}; });
        QTest::newRow("left the list")
            << ModelChange([](AppModel &m) { Access::content(m).storiesState.stories.removeLast(); });
        // The story is still listed, but its entry no longer names the file that the arriving
        // detail belongs to.
        QTest::newRow("listed for another file") << ModelChange(
            [](AppModel &m) { Access::content(m).storiesState.stories.last().fileID = fileG; });
        QTest::newRow("cancelled") << ModelChange([](AppModel &m) { m.audioStoryDetailTask().cancel(); });
    }
    // Runs each row with a good reply and with a transport error, so nine rows give eighteen
    // reads. A stale result must leave no trace in either case.
    void staleDetailsAreDropped()
    {
        QFETCH(ModelChange, change);
        for (const bool failing : {false, true}) {
            build();
            if (failing)
                stories_->details.insert(storyA, std::unexpected(APICallError{APIError::transport}));
            auto gate = std::make_shared<Gate>();
            stories_->detailGate = gate;
            AppLogCapture log;
            model_->selectAudioStory(storyA);
            // Kept for the wait below. settled() would not do: in rows such as "upload" the
            // dropped read leaves the state at loading.
            const TaskHandle task = model_->audioStoryDetailTask();
            QVERIFY(QTest::qWaitFor([&] { return stories_->detailRequests.size() == 1; }));
            change(*model_);
            // Taken after the change, because a row may alter the detail state itself; what is
            // checked is that the reply adds nothing.
            const AudioStoryDetailState before = model_->audioStoryDetailState();
            gate->open();
            QVERIFY(finish(task));
            QCOMPARE(model_->audioStoryDetailState(), before);
            QVERIFY(log.lines().isEmpty());
            QCOMPARE(stories_->analysisCalls, 0);
        }
    }
};

TAVLIN_TEST(AppModelStorySelectionTest)

} // namespace app_model_story_selection_test

#include "AppModelStorySelectionTest.moc"
