/*
 * Follows the story analysis panel from a request to the state it shows. Insights that come with
 * the story detail are used directly, while a forced load, a retry or a detail without insights
 * asks the scripted service. Tests either call the load with their own token or go through
 * selection and retry, which read the token store, and the last token seen by the service tells
 * the two paths apart. Gates hold a reply or a token read so that the model can change in between,
 * and an answer that no longer fits the model must leave the state alone.
 */
#include "AppModelReadsTestAccess.h"
#include "AppModelTestAccess.h"
#include "ScriptedStories.h"

#include "support/TestRegistry.h"

namespace app_model_story_analysis_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using Analysis = AudioStoryAnalysisState;
using ModelChange = std::function<void(AppModel &)>;

// Puts a loaded detail and a list holding just its summary straight into the model, without any
// read. The id is copied into the list before the detail is moved into its state, so the order of
// these statements matters.
void showDetail(AppModel &model, AudioStoryDetail detail)
{
    auto &content = Access::content(model);
    content.storiesState = AudioStoriesState{AudioStoriesState::Kind::loaded, {storySummary(detail.id)}};
    content.storiesProjectID = projectA;
    content.storyDetailState =
        AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, std::move(detail)};
}

} // namespace

// The analysis panel: the detail's own insights, or one current answer of the service.
class AppModelStoryAnalysisTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Shared with the model, and replaced by every build, so replies have to be scripted after
    // build and not before it.
    std::shared_ptr<ScriptedStories> stories_;
    std::shared_ptr<ScriptedTokenStore> tokens_;

    // Can be called repeatedly within one test, since the model, the service and the token store
    // are all created anew. Without the service the stories API is simply left as
    // modelDependencies provides it.
    void build(bool withService = true)
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("fresh");
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        stories_ = std::make_shared<ScriptedStories>();
        // The text names its source, so insights from the service cannot be mistaken for those
        // carried by a detail.
        stories_->analysis =
            AudioStoryAnalysisResult::ready(storyInsights(QStringLiteral("From the service")));
        if (withService)
            dependencies.audioStoriesAPI = stories_;
        model_ = readableModel(std::move(dependencies));
        showDetail(*model_, storyDetailOf(storyA));
    }
    // Passes the token \"t\" while the store holds \"fresh\", which shows whether a call used the
    // token it was given or read one itself.
    void load(AudioStoryDetail detail, bool force = false)
    {
        model_->loadStoryAnalysis(std::move(detail), projectA, QStringLiteral("t"),
                                  model_->audioUploadGeneration(), force);
    }
    // Waits only while the state is loading, so it returns true at once if nothing was started.
    // Callers therefore check the resulting state as well.
    bool settled() const
    {
        return QTest::qWaitFor(
            [&] { return model_->audioStoryAnalysisState().kind != Analysis::Kind::loading; });
    }
    const Analysis fromService = Analysis::ready(storyA, storyInsights(QStringLiteral("From the service")));

private Q_SLOTS:
    void insightsOfTheDetailUnlessForced()
    {
        build();
        const AudioStoryDetail detail = storyDetailOf(storyA, fileF, storyInsights());
        showDetail(*model_, detail);
        load(detail);
        // Checked before the event loop runs again: insights that are already at hand are shown
        // within the call itself.
        QCOMPARE(model_->audioStoryAnalysisState(), Analysis::ready(storyA, storyInsights()));
        // Gives a request that should not exist the time to reach the service before the counter
        // is read.
        QTest::qWait(20);
        QCOMPARE(stories_->analysisCalls, 0);

        // After a transcript edit the service is asked, whatever the detail carries.
        load(detail, true);
        // A forced load replaces the ready state with loading straight away, so the older insights
        // are not shown while the service works.
        QCOMPARE(model_->audioStoryAnalysisState(), Analysis::loading(storyA));
        QVERIFY(settled());
        QCOMPARE(model_->audioStoryAnalysisState(), fromService);
        QCOMPARE(stories_->analysisCalls, 1);
        QCOMPARE(stories_->lastToken, QStringLiteral("t"));
    }

    void aSelectionWithoutInsightsAsksTheService()
    {
        build();
        // The selection first fetches the detail, so the service must know it beforehand. It
        // carries no insights, which is what sends the model on to the analysis call.
        stories_->details.insert(storyA, storyDetailOf(storyA));
        model_->selectAudioStory(storyA);
        QVERIFY(QTest::qWaitFor([&] { return model_->audioStoryAnalysisState() == fromService; }));
        QCOMPARE(stories_->lastToken, QStringLiteral("fresh"));
    }

    void theServiceAnswerIsShown_data()
    {
        using Outcome = APICallOutcome<AudioStoryAnalysisResult>;
        QTest::addColumn<Outcome>("reply");
        QTest::addColumn<Analysis>("shown");
        // An unknown status keeps its text, here \"locked\", all the way to the shown state. The
        // other rows end in the same plain unavailable state, whether the service said so or the
        // call failed.
        QTest::newRow("unknown status")
            << Outcome(AudioStoryAnalysisResult::unknown(QStringLiteral("locked")))
            << Analysis::unknown(storyA, QStringLiteral("locked"));
        QTest::newRow("unavailable") << Outcome(AudioStoryAnalysisResult::unavailable())
                                     << Analysis::unavailable(storyA);
        QTest::newRow("invalid reply") << Outcome(std::unexpected(APICallError{APIError::invalidResponse}))
                                       << Analysis::unavailable(storyA);
        QTest::newRow("unauthorized") << Outcome(std::unexpected(APICallError{APIError::unauthorized}))
                                      << Analysis::unavailable(storyA);
    }
    void theServiceAnswerIsShown()
    {
        QFETCH(APICallOutcome<AudioStoryAnalysisResult>, reply);
        QFETCH(Analysis, shown);
        build();
        stories_->analysis = reply;
        // Taken before the load, so the check below can tell whether an unauthorized reply ended
        // the session.
        const auto session = model_->sessionGeneration();
        load(storyDetailOf(storyA));
        QVERIFY(settled());
        QCOMPARE(model_->audioStoryAnalysisState(), shown);
        // This panel never clears the session.
        QCOMPARE(model_->sessionGeneration(), session);
        QCOMPARE(tokens_->removals, 0);
        QVERIFY(!model_->hasPendingUnauthorizedSessionClear());
    }

    void withoutAServiceNothingStarts()
    {
        build(false);
        auto gate = std::make_shared<Gate>();
        // Stands for an analysis that is already running; it stays alive until the gate opens.
        const TaskHandle running =
            launchTask("held", [gate](std::stop_token) -> QCoro::Task<void> { co_await gate->pass(); });
        Access::ingest(*model_).storyAnalysisTask = running;
        load(storyDetailOf(storyA));
        QCOMPARE(model_->audioStoryAnalysisState(), Analysis::unavailable(storyA));
        // The load gives up before it would replace the running task, so a model without a service
        // must not cancel anything.
        QVERIFY(!running.isCancelled());
        gate->open();
    }

    void lateAnswersAreDropped_data()
    {
        QTest::addColumn<ModelChange>("change");
        QTest::addColumn<bool>("applies");
        // Showing the same story and file again creates a new detail, yet the answer still
        // applies: what counts is which version is shown, not which object holds it.
        QTest::newRow("same version read again")
            << ModelChange([](AppModel &m) { showDetail(m, storyDetailOf(storyA)); }) << true;
        QTest::newRow("another version shown")
            << ModelChange([](AppModel &m) { showDetail(m, storyDetailOf(storyB)); }) << false;
        // The story id still matches here, so the file has to be compared as well for the answer
        // to be dropped.
        QTest::newRow("same version of another file")
            << ModelChange([](AppModel &m) { showDetail(m, storyDetailOf(storyA, fileG)); }) << false;
        QTest::newRow("upload") << ModelChange([](AppModel &m) { ++Access::audio(m).uploadGeneration; })
                                << false;
        QTest::newRow("session") << ModelChange([](AppModel &m) { ++Access::session(m).generation; })
                                 << false;
        QTest::newRow("stories project")
            << ModelChange([](AppModel &m) { Access::content(m).storiesProjectID = projectB; }) << false;
        // Nothing in the shown state changes in this row; the cancellation alone must stop the
        // answer.
        QTest::newRow("cancelled by a newer start")
            << ModelChange([](AppModel &m) { m.audioStoryAnalysisTask().cancel(); }) << false;
    }
    void lateAnswersAreDropped()
    {
        QFETCH(ModelChange, change);
        QFETCH(bool, applies);
        // A late failure has to be dropped just like a late success, or it would put unavailable
        // over a newer state.
        for (const bool failing : {false, true}) {
            build();
            if (failing)
                stories_->analysis = std::unexpected(APICallError{APIError::transport});
            auto gate = std::make_shared<Gate>();
            // Set before the load, because the reply must already be held when the call arrives.
            stories_->analysisGate = gate;
            load(storyDetailOf(storyA));
            // The handle is kept from before the change, so the test waits for this very task even
            // if the model lets go of it.
            const TaskHandle task = model_->audioStoryAnalysisTask();
            // The change must come while the call is under way. Earlier, the model might not ask
            // at all, and the test would prove nothing about late answers.
            QVERIFY(QTest::qWaitFor([&] { return stories_->analysisCalls == 1; }));
            change(*model_);
            gate->open();
            QVERIFY(finish(task));
            const Analysis expected = failing ? Analysis::unavailable(storyA) : fromService;
            // A dropped answer writes nothing, so the loading state set at the start is still
            // there.
            QCOMPARE(model_->audioStoryAnalysisState(), applies ? expected : Analysis::loading(storyA));
        }
    }

    void retryAsksTheServiceWithAFreshToken()
    {
        build();
        // Insights carried by the detail do not answer a retry.
        showDetail(*model_, storyDetailOf(storyA, fileF, storyInsights()));
        // Starts from unavailable, the state a retry begins with, so that a switch to loading that
        // comes too early would be visible.
        Access::reads(*model_).storyAnalysisState = Analysis::unavailable(storyA);
        auto gate = std::make_shared<Gate>();
        tokens_->readGate = gate;
        model_->retryStoryAnalysis();
        QTest::qWait(20);
        // Loading only once the token is read.
        QCOMPARE(model_->audioStoryAnalysisState(), Analysis::unavailable(storyA));
        gate->open();
        QVERIFY(QTest::qWaitFor([&] { return model_->audioStoryAnalysisState() == fromService; }));
        QCOMPARE(stories_->analysisCalls, 1);
        QCOMPARE(stories_->lastToken, QStringLiteral("fresh"));
    }

    void retryDoesNothingWithoutADetailOrToken_data()
    {
        QTest::addColumn<ModelChange>("change");
        QTest::newRow("detail loading") << ModelChange([](AppModel &m) {
            Access::content(m).storyDetailState =
                AudioStoryDetailState{AudioStoryDetailState::Kind::loading, storyA, {}};
        });
        QTest::newRow("detail unavailable") << ModelChange([](AppModel &m) {
            Access::content(m).storyDetailState =
                AudioStoryDetailState{AudioStoryDetailState::Kind::unavailable, storyA, {}};
        });
        QTest::newRow("no stories project")
            << ModelChange([](AppModel &m) { Access::content(m).storiesProjectID.reset(); });
        // This row and the next have no model change; the test body recognises them by their names
        // and alters the token store instead.
        QTest::newRow("empty token") << ModelChange({});
        QTest::newRow("token unreadable") << ModelChange({});
    }
    void retryDoesNothingWithoutADetailOrToken()
    {
        QFETCH(ModelChange, change);
        build();
        const QByteArray row = QTest::currentDataTag();
        // An empty function means that the row concerns the token. Renaming the \"empty token\"
        // row without changing the comparison below would turn it into the unreadable case.
        if (change)
            change(*model_);
        else if (row == "empty token")
            tokens_->token = QString();
        else
            tokens_->readFailure = TokenStoreError::unexpectedStatus(-25300);
        // Set after the change, so each row starts the retry from the same analysis state.
        Access::reads(*model_).storyAnalysisState = Analysis::unavailable(storyA);
        model_->retryStoryAnalysis();
        QTest::qWait(30);
        QCOMPARE(model_->audioStoryAnalysisState(), Analysis::unavailable(storyA));
        QCOMPARE(stories_->analysisCalls, 0);
        // A token that is empty or cannot be read must not lead to its removal from the store.
        QCOMPARE(tokens_->removals, 0);
    }
};

TAVLIN_TEST(AppModelStoryAnalysisTest)

} // namespace app_model_story_analysis_test

#include "AppModelStoryAnalysisTest.moc"
