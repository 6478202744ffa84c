/*
 * Checks two AppModel operations: resetStoryStateForAudioChange, which returns story state to its
 * defaults and stops the running tasks, and applyComposerContext, which hands the composer a
 * context or refuses it. Qt Test calls init() and cleanup() around each data row, so a row starts
 * with a new model on project A and a closed gate. The reset test fills the state through Access,
 * resets and compares with verifyIdle(); the composer test works through the public calls.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_story_state_reset_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelTestAccess;
using Mode = AppModel::ComposerContextMode;

// Stands in for work still in progress: the body does nothing but wait at the gate and does not
// look at its stop token. The lambda holds its own pointer, which keeps the gate alive for the
// task.
TaskHandle parkedTask(std::shared_ptr<Gate> gate)
{
    return startNamedTask(std::nullopt, std::nullopt, TaskIsolation::mainThread,
                          [gate](std::stop_token) -> QCoro::Task<void> { co_await gate->pass(); });
}

} // namespace

// The reset of everything derived from the cloud audio, and the composer's context hand-off.
class AppModelStoryStateResetTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Stays closed during a test, so the parked tasks are still running when the reset comes.
    std::shared_ptr<Gate> gate_;

    // Story state as a loaded project's audio leaves it.
    void arrangeLoadedStories()
    {
        // Together with the revision guard below, this is what separates the two kinds of reset: a
        // full one clears it, the other keeps it.
        Access::session(*model_).canAnalyzeAudioStories = true;
        // The kinds set from here on differ from the defaults, so a state that the reset skips
        // shows up in verifyIdle().
        Access::content(*model_).materialSummaryState.kind = AudioMaterialSummaryState::Kind::loading;
        Access::content(*model_).materialSummaryProjectID = projectA;
        Access::reads(*model_).quotesState.kind = AudioQuotesState::Kind::unavailable;
        Access::content(*model_).transcriptState.kind = AudioTranscriptState::Kind::unavailable;
        Access::content(*model_).storiesState.kind = AudioStoriesState::Kind::loading;
        Access::content(*model_).storiesProjectID = projectA;
        Access::reads(*model_).storyDetailTask = parkedTask(gate_);
        Access::ingest(*model_).storyAnalysisTask = parkedTask(gate_);
        Access::scenarioCompletion(*model_).owner =
            ScenarioGenerationCompletionOwner{projectA, fileF, QUuid::createUuid(), 0, 0, {}};
        Access::scenarioCompletion(*model_).state = AudioStoryCompletionRefreshState::retryable(QUuid());
        Access::refresh(*model_).storyRevisionGuardState = AudioStoryRevisionGuardState::recovering(projectA);
        Access::materials(*model_).scenarioGenerationAvailability.kind =
            ScenarioGenerationAvailabilityState::Kind::loading;
        ScenarioTranscriptContext context;
        context.projectID = projectA;
        context.fileID = fileF;
        model_->scenarioComposer().updateContext(context);
    }

    // Compares whole states with default ones, so leftover contents fail as well as a wrong kind.
    // The analysis permission and the revision guard are left out because their outcome depends on
    // the kind of reset.
    void verifyIdle()
    {
        QCOMPARE(model_->audioMaterialSummaryState(), AudioMaterialSummaryState{});
        QCOMPARE(model_->audioMaterialSummaryProjectID(), std::nullopt);
        QCOMPARE(model_->audioQuotesState(), AudioQuotesState{});
        QCOMPARE(model_->audioTranscriptState(), AudioTranscriptState{});
        QCOMPARE(model_->audioStoriesState(), AudioStoriesState{});
        QCOMPARE(model_->audioStoriesProjectID(), std::nullopt);
        QCOMPARE(model_->audioStoryDetailState(), AudioStoryDetailState{});
        QVERIFY(model_->audioStoryDetailTask().isFinished());
        QVERIFY(Access::ingest(*model_).storyAnalysisTask.isFinished());
        QCOMPARE(model_->scenarioGenerationCompletionOwner(), std::nullopt);
        QCOMPARE(model_->audioStoryCompletionRefreshState(), AudioStoryCompletionRefreshState::idle());
        QCOMPARE(model_->materials().scenarioGenerationPins, std::nullopt);
        QCOMPARE(model_->materials().scenarioGenerationAvailability, ScenarioGenerationAvailabilityState{});
        QCOMPARE(model_->scenarioComposer().context(), std::nullopt);
    }

private Q_SLOTS:
    void init()
    {
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        model_->setSelectedProjectID(projectA);
        gate_ = std::make_shared<Gate>();
    }
    void cleanup()
    {
        // Comes before the model is destroyed, so a task still waiting at the gate is released
        // first.
        gate_->open();
        model_.reset();
    }

    void aResetIdlesEveryStoryStateAndStopsItsTasks_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("session reset") << true;
        QTest::newRow("audio identity change") << false;
    }
    // Both arguments get the same value, so the rows cover a reset with both set and one with
    // neither.
    void aResetIdlesEveryStoryStateAndStopsItsTasks()
    {
        QFETCH(bool, full);
        arrangeLoadedStories();
        // Copied before the reset, because verifyIdle() looks at the handle the model holds
        // afterwards; this one shows that the task running before was really cancelled.
        const TaskHandle detail = model_->audioStoryDetailTask();
        const AppModel::Generation transcriptSources = model_->audioShortSourceGeneration();
        model_->resetStoryStateForAudioChange(full, full);
        verifyIdle();
        QVERIFY(detail.isCancelled());
        // Asks for a higher generation, not for exactly one step.
        QVERIFY(model_->audioShortSourceGeneration() > transcriptSources);
        // With full true the permission set above must be gone; with full false it must still be
        // true.
        QCOMPARE(model_->canAnalyzeAudioStories(), !full);
        QCOMPARE(model_->audioStoryRevisionGuardState() == AudioStoryRevisionGuardState::recovering(projectA),
                 !full);

        // A second reset leaves the same state.
        model_->resetStoryStateForAudioChange(full, full);
        verifyIdle();
        QCOMPARE(model_->canAnalyzeAudioStories(), !full);
    }

    // An ordinary context is taken only outside a refresh, and a completion only with the
    // generation of the open refresh. An authoritative one is taken without a refresh, but refused
    // when a refresh with another generation is open.
    void theComposerTakesAContextByMode_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("refreshRunning");
        QTest::addColumn<bool>("sameGeneration");
        QTest::addColumn<bool>("taken");
        QTest::newRow("ordinary, no refresh") << Mode::ordinary << false << true << true;
        QTest::newRow("ordinary during a refresh") << Mode::ordinary << true << true << false;
        QTest::newRow("completion without a refresh") << Mode::refreshCompletion << false << true << false;
        QTest::newRow("completion of the refresh") << Mode::refreshCompletion << true << true << true;
        QTest::newRow("completion of another refresh") << Mode::refreshCompletion << true << false << false;
        QTest::newRow("authoritative") << Mode::authoritative << false << true << true;
        QTest::newRow("authoritative, other generation") << Mode::authoritative << true << false << false;
    }
    void theComposerTakesAContextByMode()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, refreshRunning);
        QFETCH(bool, sameGeneration);
        QFETCH(bool, taken);
        ScenarioComposer &composer = model_->scenarioComposer();
        // Differs from the next context only in its file, fileG against fileF, so the composer's
        // context tells which of the two it holds.
        ScenarioTranscriptContext before;
        before.projectID = projectA;
        before.fileID = fileG;
        composer.updateContext(before);
        if (refreshRunning)
            composer.openAuthoritativeRefreshWindow(3);
        ScenarioTranscriptContext next;
        next.projectID = projectA;
        next.fileID = fileF;
        // Gives 3 when the window is open and the row wants the same generation, otherwise 9.
        // "completion of another refresh" thus offers 9 against an open 3 and is refused. Without
        // a window the value is 9 whatever sameGeneration says.
        const std::optional<AppModel::Generation> generation =
            composer.authoritativeRefreshGeneration() && sameGeneration
                ? composer.authoritativeRefreshGeneration()
                : std::optional<AppModel::Generation>(9);
        // The ordinary mode passes no generation, since it does not answer a refresh.
        QCOMPARE(model_->applyComposerContext(next, mode == Mode::ordinary ? std::nullopt : generation, mode),
                 taken);
        QCOMPARE(composer.context(), std::optional(taken ? next : before));
        // Taking a completion or an authoritative context must leave no refresh window open.
        if (taken && mode != Mode::ordinary)
            QVERIFY(!composer.isAuthoritativeRefreshInProgress());
        // A refusal must not close the window, or the context that really belongs to the refresh
        // would find it gone.
        if (!taken)
            QCOMPARE(composer.isAuthoritativeRefreshInProgress(), refreshRunning);
    }
};

TAVLIN_TEST(AppModelStoryStateResetTest)

} // namespace app_model_story_state_reset_test

#include "AppModelStoryStateResetTest.moc"
