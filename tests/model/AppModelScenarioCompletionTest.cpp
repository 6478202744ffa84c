/*
 * Drives an AppModel through the composer's start and completion handlers and checks the story
 * list refresh that follows: token read, list reads with sleeps between them, and an end that is
 * idle, retryable, cancelled or silently stale. Before each test row init() builds a new model
 * with new fakes; the test scripts the list or the token, calls generate() and waits with
 * settle(). The sleep between reads is replaced by a coroutine that records the attempt and can be
 * held at a gate, so retries take no real time. Gates in the sleep or in the list read stop a
 * refresh at a known point while the test changes the model. Where a change must not pass through
 * the model's own methods, Access writes the state directly.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedStories.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <functional>

namespace app_model_scenario_completion_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using RefreshState = AudioStoryCompletionRefreshState;
using ModelChange = std::function<void(AppModel &)>;
using ServiceScript = std::function<void(ScriptedStories &, ScriptedTokenStore &)>;

// The defaults match what build() puts into the model, so a test that overrides one argument
// changes just that part of the context. The owner comparison in expectedOwner() relies on two
// calls with equal arguments giving equal contexts.
ScenarioTranscriptContext contextOf(QUuid project = projectA, QUuid file = fileF)
{
    ScenarioTranscriptContext context;
    context.projectID = project;
    context.fileID = file;
    context.speakers = {QStringLiteral("Anna")};
    context.hasTranscriptSegments = true;
    return context;
}

// Only the file is set: the refresh conditions tested here depend on the transcript being loaded
// and on which file it belongs to, not on its text.
AudioTranscriptState transcriptOf(QUuid file = fileF)
{
    AudioTranscript transcript;
    transcript.fileID = file;
    return AudioTranscriptState::loaded(transcript);
}

} // namespace

// The story list refresh after a generation finished, and the composer handlers that drive it.
class AppModelScenarioCompletionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::shared_ptr<ScriptedStories> stories_;
    // Attempt numbers passed to the sleep, in call order; the size also tells a test that a
    // refresh has reached its sleep.
    QList<std::uint64_t> sleeps_;
    QList<RefreshState> statesAtSleep_;
    // While set, each sleep that begins waits here until the gate is opened; null lets sleeps
    // return at once.
    std::shared_ptr<Gate> sleepGate_;
    // Runs inside the sleep, before the gate, so a test can change the list between two given
    // reads.
    std::function<void(std::uint64_t)> onSleep_;

    const QList<AudioStorySummary> withoutNew{storySummary(storyA)};
    // Story C is one minute younger than noon but comes second, so the expected order in the model
    // differs from the order served.
    const QList<AudioStorySummary> withNew{storySummary(storyA), storySummary(storyC, storyNoon.addSecs(60))};

    // Replaces the fakes as well as the model, so a script has to be applied after this call;
    // anything set on the earlier fakes would not reach the new model.
    void build(bool storiesService = true)
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("token");
        stories_ = std::make_shared<ScriptedStories>();
        // Once the refresh selects story C its detail is requested, and this entry lets that
        // request succeed.
        stories_->details.insert(storyC, storyDetailOf(storyC));
        sleeps_.clear();
        statesAtSleep_.clear();
        sleepGate_.reset();
        onSleep_ = {};
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        if (storiesService)
            dependencies.audioStoriesAPI = stories_;
        // Captures this, not the model, because the model is created later from these same
        // dependencies; model_ is read when the sleep runs.
        dependencies.clocks.scenarioCompletionRefreshSleep =
            [this](std::uint64_t attempt, std::stop_token stop) -> QCoro::Task<Cancellable<void>> {
            sleeps_ << attempt;
            statesAtSleep_ << model_->audioStoryCompletionRefreshState();
            if (onSleep_)
                onSleep_(attempt);
            // The local copy keeps the gate alive across the suspension even if the test clears or
            // replaces sleepGate_ meanwhile.
            if (auto held = sleepGate_)
                co_await held->pass();
            // Checked after the gate, since a stop may be requested while the sleep is held. A
            // cancelled refresh therefore gets its cancelled result only once the gate opens.
            if (stop.stop_requested())
                co_return std::unexpected(cancelled);
            co_return {};
        };
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        // From here on the model is brought to the one state in which a completion starts a
        // refresh: project A selected, file F being processed, its transcript loaded and a
        // composer context for the same project and file. The rows of
        // onlyTheArmedGenerationOfTheShownTranscriptRefreshes each break one of these conditions
        // or skip the start call.
        model_->setSelectedProjectID(projectA);
        Access::materials(*model_).upload = AudioUploadState::processing(fileF);
        Access::materials(*model_).processing = AudioProcessingState::ready();
        Access::materials(*model_).processingProjectID = projectA;
        Access::content(*model_).transcriptState = transcriptOf();
        model_->scenarioComposer().updateContext(contextOf());
    }

    // The composer's two calls around a generation that created `story`.
    void generate(QUuid story = storyC, QUuid file = fileF)
    {
        // The start call has to come first, because a completion without it is ignored. The
        // refreshing state and the owner are already set when this returns; the reads go on in the
        // event loop.
        ScenarioComposer &composer = model_->scenarioComposer();
        composer.generationStartHandler();
        composer.completionHandler(ScenarioGenerationResult{file, story});
    }
    ScenarioGenerationCompletionOwner expectedOwner() const
    {
        // Takes both generation counters from the model at the time of the call, so it describes
        // the owner only as long as neither counter has moved since generate().
        return {projectA,   fileF, storyC, model_->audioUploadGeneration(), model_->sessionGeneration(),
                contextOf()};
    }
    // Spins the event loop until the completion task current at the time of the call has finished.
    // A task that has been replaced must be awaited through a handle saved earlier.
    void settle() const { QCoro::waitFor(model_->scenarioGenerationCompletionTask().waitForFinished()); }
    bool sessionCleared() const
    {
        // Waits for both effects, the removed token and the unauthorized state, and gives false if
        // they have not appeared within 1000 ms.
        return QTest::qWaitFor(
            [&] { return tokens_->removals > 0 && model_->sessionState() == SessionState::unauthorized(); },
            1000);
    }

private Q_SLOTS:
    void init() { build(); }
    void cleanup()
    {
        // A failed check returns from the test at once and can leave a gate closed, so the gates
        // are opened while the model still exists and suspended coroutines can go on.
        for (const auto &gate : {sleepGate_, stories_->listGate, tokens_->readGate})
            if (gate)
                gate->open();
        model_.reset();
    }

    // Reads 1 and 2 get story A alone. The second sleep swaps in the list with story C, so read 3
    // finds it: three reads, two sleeps, and no sleep after the match.
    void theListIsPolledUntilTheNewVersionIsListedThenItIsSelected()
    {
        stories_->list = withoutNew;
        onSleep_ = [this](std::uint64_t attempt) {
            if (attempt == 2)
                stories_->list = withNew;
        };
        generate();
        // Checked before the event loop runs again: the state and the owner are set within the
        // completion call itself, not by the first read.
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::refreshing(storyC, 1));
        QCOMPARE(model_->scenarioGenerationCompletionOwner(), std::optional(expectedOwner()));
        settle();

        QCOMPARE(stories_->listCalls, 3);
        QCOMPARE(sleeps_, (QList<std::uint64_t>{1, 2}));
        // The state names the read in progress.
        QCOMPARE(statesAtSleep_, (QList<RefreshState>{RefreshState::refreshing(storyC, 1),
                                                      RefreshState::refreshing(storyC, 2)}));
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::idle());
        QCOMPARE(model_->scenarioGenerationCompletionOwner(), std::nullopt);
        QCOMPARE(model_->audioStoriesProjectID(), std::optional(projectA));
        const QList<AudioStorySummary> newestFirst{withNew[1], withNew[0]};
        QCOMPARE(model_->audioStoriesState(),
                 (AudioStoriesState{AudioStoriesState::Kind::loaded, newestFirst}));
        QVERIFY(model_->audioStoriesContainGeneratedStory({fileF, storyC}));
        // Polled, because settle() waits for the completion task only and the detail may arrive
        // later.
        QTRY_VERIFY(model_->audioStoryDetailState().detail &&
                    model_->audioStoryDetailState().detail->id == storyC);
        QCOMPARE(stories_->lastToken, QStringLiteral("token"));
    }

    void aListThatNeverShowsTheVersionEndsRetryableAfterTwelveReads_data()
    {
        QTest::addColumn<ServiceScript>("script");
        // QTest calls a data function before init() runs for its rows, so the rows carry functions
        // to be applied to the later fakes instead of setting up fakes here.
        QTest::newRow("the version not listed")
            << ServiceScript([this](ScriptedStories &s, ScriptedTokenStore &) { s.list = withoutNew; });
        QTest::newRow("empty list") << ServiceScript(
            [](ScriptedStories &s, ScriptedTokenStore &) { s.list = QList<AudioStorySummary>{}; });
        // Story C is present for file F, yet one story of file G in the same list is enough for
        // the read not to count as a match.
        QTest::newRow("listed beside another file's story") << ServiceScript([](ScriptedStories &s,
                                                                                ScriptedTokenStore &) {
            s.list = QList<AudioStorySummary>{storySummary(storyC), storySummary(storyA, storyNoon, fileG)};
        });
        QTest::newRow("the read fails") << ServiceScript([](ScriptedStories &s, ScriptedTokenStore &) {
            s.list = std::unexpected(APICallError{APIError::httpStatus(503)});
        });
        QTest::newRow("the read fails outside the API")
            << ServiceScript([](ScriptedStories &s, ScriptedTokenStore &) {
                   s.list = std::unexpected(APICallError{AudioStorySummaryRequestFailure::unavailable});
               });
    }
    void aListThatNeverShowsTheVersionEndsRetryableAfterTwelveReads()
    {
        QFETCH(ServiceScript, script);
        script(*stories_, *tokens_);
        generate();
        settle();
        // Twelve reads need eleven sleeps, because the last failed read goes straight to the
        // retryable state.
        QCOMPARE(stories_->listCalls, 12);
        QCOMPARE(sleeps_, (QList<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::retryable(storyC));
        // The owner stays stored after the reads run out; a retry needs it. The list state also
        // stays at its default, so lists without the version are not published on the way.
        QCOMPARE(model_->scenarioGenerationCompletionOwner(), std::optional(expectedOwner()));
        QCOMPARE(model_->audioStoriesState(), AudioStoriesState{});
    }

    void withoutATokenOrAStoryServiceARetryIsOffered_data()
    {
        QTest::addColumn<ServiceScript>("script");
        QTest::addColumn<bool>("storiesService");
        QTest::newRow("no token") << ServiceScript([](ScriptedStories &, ScriptedTokenStore &t) {
            t.token.reset();
        }) << true;
        QTest::newRow("empty token") << ServiceScript([](ScriptedStories &, ScriptedTokenStore &t) {
            t.token = QString();
        }) << true;
        QTest::newRow("token store error") << ServiceScript([](ScriptedStories &, ScriptedTokenStore &t) {
            t.readFailure = TokenStoreError::invalidData;
        }) << true;
        QTest::newRow("no story service")
            << ServiceScript([](ScriptedStories &, ScriptedTokenStore &) {}) << false;
    }
    void withoutATokenOrAStoryServiceARetryIsOffered()
    {
        QFETCH(ServiceScript, script);
        QFETCH(bool, storiesService);
        // init() has already built a model with the service; this one replaces it, and the script
        // must follow so that it acts on the new fakes.
        build(storiesService);
        script(*stories_, *tokens_);
        generate();
        settle();
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::retryable(storyC));
        QCOMPARE(stories_->listCalls, 0);
        QVERIFY(sleeps_.isEmpty());
        // Leaves time for a late token removal to show: a missing or unreadable token must not end
        // the session, unlike an unauthorized answer.
        QTest::qWait(20);
        QCOMPARE(tokens_->removals, 0);
    }

    void anUnauthorizedReadEndsTheRefreshAndClearsTheSessionOnce()
    {
        stories_->list = std::unexpected(APICallError{APIError::unauthorized});
        // Records the state at every change signal, so a retryable state shown briefly and then
        // overwritten would be caught too.
        QList<RefreshState> published;
        connect(model_.get(), &AppModel::changed, this,
                [&] { published << model_->audioStoryCompletionRefreshState(); });
        generate();
        QVERIFY(sessionCleared());
        QCOMPARE(stories_->listCalls, 1);
        QVERIFY(sleeps_.isEmpty());
        QVERIFY(!published.contains(RefreshState::retryable(storyC)));
        // A second clearing would come after the first was seen, so the count is checked again
        // after a short wait.
        QTest::qWait(20);
        QCOMPARE(tokens_->removals, 1);
    }

    void aStaleOwnerEndsAtItsNextCheckWithoutPublishing_data()
    {
        QTest::addColumn<ModelChange>("change");
        // Writes the field directly, as the next two rows do, so that the refresh has to notice
        // the mismatch itself and is not cancelled by a model method.
        QTest::newRow("another project selected")
            << ModelChange([](AppModel &m) { Access::projects(m).selectedProjectID = projectB; });
        QTest::newRow("another session") << ModelChange([](AppModel &m) { ++Access::session(m).generation; });
        QTest::newRow("another audio upload")
            << ModelChange([](AppModel &m) { ++Access::audio(m).uploadGeneration; });
        QTest::newRow("another transcript context") << ModelChange([](AppModel &m) {
            ScenarioTranscriptContext context = contextOf();
            context.speakers << QStringLiteral("Boris");
            m.scenarioComposer().updateContext(context);
        });
        // Dereferences the stored owner, which exists because the change is applied after
        // generate().
        QTest::newRow("a newer owner stored")
            << ModelChange([](AppModel &m) { Access::scenarioCompletion(m).owner->storyID = storyB; });
    }
    void aStaleOwnerEndsAtItsNextCheckWithoutPublishing()
    {
        QFETCH(ModelChange, change);
        // The held read will return a list with story C, so only the stale owner can keep it from
        // being published and selected.
        stories_->list = withNew;
        stories_->listGate = std::make_shared<Gate>();
        generate();
        // The change has to land while the read is in flight; made earlier, it could be noticed
        // before any read was sent.
        QVERIFY(QTest::qWaitFor([&] { return stories_->listCalls == 1; }));
        change(*model_);
        stories_->listGate->open();
        settle();
        // A stale refresh leaves the state as it found it, since that state may by now belong to a
        // newer owner; it sets neither idle nor retryable.
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::refreshing(storyC, 1));
        QCOMPARE(model_->audioStoriesState(), AudioStoriesState{});
        QCOMPARE(model_->audioStoryDetailState(), AudioStoryDetailState{});
        QVERIFY(sleeps_.isEmpty());
    }

    void aNewGenerationOrAnAudioChangeCancelsTheRefresh_data()
    {
        QTest::addColumn<ModelChange>("change");
        QTest::newRow("a generation starts")
            << ModelChange([](AppModel &m) { m.scenarioComposer().generationStartHandler(); });
        QTest::newRow("the story state reset")
            << ModelChange([](AppModel &m) { m.resetStoryStateForAudioChange(false, false); });
        QTest::newRow("the upload reset")
            << ModelChange([](AppModel &m) { m.resetAudioUpload(false, false, false, true); });
    }
    void aNewGenerationOrAnAudioChangeCancelsTheRefresh()
    {
        QFETCH(ModelChange, change);
        stories_->list = withoutNew;
        sleepGate_ = std::make_shared<Gate>();
        generate();
        QVERIFY(QTest::qWaitFor([&] { return sleeps_.size() == 1; }));
        // Saved before the change, because the model drops its own handle to this task when it
        // cancels it.
        const TaskHandle task = model_->scenarioGenerationCompletionTask();
        // A further read would now succeed, so the single list call below shows that the cancelled
        // refresh never read again.
        stories_->list = withNew;
        change(*model_);
        QVERIFY(task.isCancelled());
        QVERIFY(model_->scenarioGenerationCompletionTask().isFinished());
        QCOMPARE(model_->scenarioGenerationCompletionOwner(), std::nullopt);
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::idle());
        // Lets the cancelled task run to its end; the state is compared once more afterwards
        // because a late write from it would appear only now.
        sleepGate_->open();
        QCoro::waitFor(task.waitForFinished());
        QCOMPARE(stories_->listCalls, 1);
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::idle());
        QCOMPARE(model_->audioStoriesState(), AudioStoriesState{});
    }

    void theRetryStartsOverOnlyForItsOwnCurrentStory()
    {
        // The missing token is a quick way to a retryable state with a stored owner, without
        // twelve reads.
        tokens_->token.reset();
        generate();
        settle();
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::retryable(storyC));
        tokens_->token = QStringLiteral("token");
        stories_->list = withNew;

        // Another story in the state, or an owner that is no longer current: nothing.
        Access::scenarioCompletion(*model_).state = RefreshState::retryable(storyB);
        model_->retryScenarioCompletionRefresh();
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::retryable(storyB));
        Access::scenarioCompletion(*model_).state = RefreshState::retryable(storyC);
        ++Access::session(*model_).generation;
        model_->retryScenarioCompletionRefresh();
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::retryable(storyC));
        // Restores the session generation so that the stored owner is current again for the
        // accepted retry. The one token read so far is that of the first generate().
        --Access::session(*model_).generation;
        QCOMPARE(tokens_->reads, 1);

        const AudioStoryRefreshActions actions = model_->makeAudioStoryRefreshActions();
        actions.retryCompletionRefresh();
        // An accepted retry begins again at attempt 1 for the same story, and clears the owner
        // when it succeeds, as a first refresh does.
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::refreshing(storyC, 1));
        settle();
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::idle());
        QCOMPARE(model_->scenarioGenerationCompletionOwner(), std::nullopt);

        // Neither without a retryable state nor without an owner.
        model_->retryScenarioCompletionRefresh();
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::idle());
        // Puts back the retryable state alone; the owner went with the successful refresh, so the
        // retry is refused.
        Access::scenarioCompletion(*model_).state = RefreshState::retryable(storyC);
        model_->retryScenarioCompletionRefresh();
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::retryable(storyC));
        QCOMPARE(stories_->listCalls, 1);
    }

    void onlyTheArmedGenerationOfTheShownTranscriptRefreshes_data()
    {
        QTest::addColumn<ModelChange>("change");
        QTest::addColumn<QUuid>("resultFile");
        QTest::addColumn<bool>("armed");
        const ModelChange none = [](AppModel &) {};
        // The only row without a start call; its model state is otherwise the one in which a
        // completion is accepted.
        QTest::newRow("not armed") << none << fileF << false;
        QTest::newRow("no context") << ModelChange([](AppModel &m) {
            m.scenarioComposer().updateContext(std::nullopt);
        }) << fileF << true;
        QTest::newRow("context of another project")
            << ModelChange([](AppModel &m) { m.scenarioComposer().updateContext(contextOf(projectB)); })
            << fileF << true;
        QTest::newRow("result of another file") << none << fileG << true;
        QTest::newRow("upload not being processed")
            << ModelChange([](AppModel &m) { Access::materials(m).upload = AudioUploadState::idle(); })
            << fileF << true;
        QTest::newRow("transcript not loaded")
            << ModelChange([](AppModel &m) { Access::content(m).transcriptState = AudioTranscriptState{}; })
            << fileF << true;
        QTest::newRow("transcript of another file")
            << ModelChange([](AppModel &m) { Access::content(m).transcriptState = transcriptOf(fileG); })
            << fileF << true;
    }
    void onlyTheArmedGenerationOfTheShownTranscriptRefreshes()
    {
        QFETCH(ModelChange, change);
        QFETCH(QUuid, resultFile);
        QFETCH(bool, armed);
        change(*model_);
        ScenarioComposer &composer = model_->scenarioComposer();
        const quint64 terminal = model_->scenarioGenerationTerminalGeneration();
        if (armed) {
            composer.generationStartHandler();
            // Each start takes the next number and makes it the active one: with a counter at 4,
            // both values become 5. This happens even in rows whose completion is then refused.
            QCOMPARE(model_->scenarioGenerationTerminalGeneration(), terminal + 1);
            QCOMPARE(model_->activeScenarioGenerationTerminalGeneration(), std::optional(terminal + 1));
        }
        composer.completionHandler(ScenarioGenerationResult{resultFile, storyC});
        QCOMPARE(model_->scenarioGenerationCompletionOwner(), std::nullopt);
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::idle());
        QTest::qWait(20);
        // Zero token reads after the wait shows that no refresh began, not merely that none was
        // visible.
        QCOMPARE(tokens_->reads, 0);
    }

    void aLaterCompletionReplacesARunningRefresh()
    {
        stories_->list = withoutNew;
        sleepGate_ = std::make_shared<Gate>();
        // Story B is not in the list, so its refresh makes one read and is then held in its first
        // sleep.
        generate(storyB);
        QVERIFY(QTest::qWaitFor([&] { return sleeps_.size() == 1; }));
        const TaskHandle first = model_->scenarioGenerationCompletionTask();
        // The completion of the same armed run again, now for story C.
        const std::shared_ptr<Gate> held = std::exchange(sleepGate_, nullptr);
        stories_->list = withNew;
        model_->scenarioComposer().completionHandler(ScenarioGenerationResult{fileF, storyC});
        QVERIFY(first.isCancelled());
        settle();
        QCOMPARE(model_->audioStoryCompletionRefreshState(), RefreshState::idle());
        QCOMPARE(model_->audioStoriesState().stories.size(), 2);
        // Opened only after the second refresh has finished, which shows that it does not wait for
        // the one it replaced. The two list calls are one for each story; the released task adds
        // none.
        held->open();
        QCoro::waitFor(first.waitForFinished());
        QCOMPARE(stories_->listCalls, 2);
    }

    void theGeneratedStoryIsFoundOnlyInALoadedListOfItsFile_data()
    {
        QTest::addColumn<AudioStoriesState>("state");
        QTest::addColumn<bool>("contains");
        using Kind = AudioStoriesState::Kind;
        QTest::newRow("idle") << AudioStoriesState{} << false;
        QTest::newRow("loading") << AudioStoriesState{Kind::loading, {}} << false;
        QTest::newRow("unavailable") << AudioStoriesState{Kind::unavailable, {}} << false;
        QTest::newRow("empty") << AudioStoriesState{Kind::loaded, {}} << false;
        // The id alone is not enough: the story must also belong to the file in the generation
        // result.
        QTest::newRow("same id, another file")
            << AudioStoriesState{Kind::loaded, {storySummary(storyC, storyNoon, fileG)}} << false;
        QTest::newRow("listed") << AudioStoriesState{Kind::loaded,
                                                     {storySummary(storyA), storySummary(storyC)}}
                                << true;
    }
    void theGeneratedStoryIsFoundOnlyInALoadedListOfItsFile()
    {
        QFETCH(AudioStoriesState, state);
        QFETCH(bool, contains);
        // Sets the list state directly, so the lookup is tested by itself without a refresh.
        Access::content(*model_).storiesState = state;
        QCOMPARE(model_->audioStoriesContainGeneratedStory({fileF, storyC}), contains);
    }
};

TAVLIN_TEST(AppModelScenarioCompletionTest)

} // namespace app_model_scenario_completion_test

#include "AppModelScenarioCompletionTest.moc"
