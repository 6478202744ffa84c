/*
 * Runs the revision refresh and the refresh after a generation through the live API classes
 * against the service behind standIn_. initTestCase starts that service once and reads the token,
 * revision and story list from it directly; the tests compare the model's later state with these
 * values. A test builds its own model with makeModel, triggers a refresh, waits on the model's
 * state and ends with dispose.
 */
#include "api/APIClient.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/MaterialsOperations.h"
#include "api/operations/StoryOperations.h"
#include "model/AppModel.h"

#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "ProcessedProjectStandIn.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <algorithm>

namespace app_model_story_refresh_dev_cloud_test {

using namespace tavlin;

// The revision refresh and the list refresh after a generation, against the stand-in.
class AppModelStoryRefreshDevCloudTest : public QObject
{
    Q_OBJECT

    test::ProcessedProjectStandIn standIn_;
    // This and the two values below are filled once by initTestCase and not changed by the tests.
    QString token_;
    // Stays -1 until read, since 0 is a revision that makeModel itself uses.
    qint64 revision_ = -1;
    QList<AudioStorySummary> stories_;

    // A model of the processed project at an earlier revision, its audio being processed.
    std::unique_ptr<AppModel> makeModel(AppModelClocks clocks = {})
    {
        auto tokens = std::make_shared<test::ScriptedTokenStore>();
        tokens->token = token_;
        auto dependencies =
            test::modelDependencies(std::make_shared<LiveAPIClientSignIn>(standIn_.client), tokens);
        dependencies.audioStoriesAPI = std::make_shared<LiveAudioStoriesAPI>(standIn_.client);
        dependencies.projectCurrentMaterialsAPI =
            std::make_shared<LiveProjectCurrentMaterialsAPI>(standIn_.client);
        dependencies.clocks = std::move(clocks);
        auto model = std::make_unique<AppModel>(std::move(dependencies));
        model->setSelectedProjectID(standIn_.project);
        auto &materials = AppModelTestAccess::materials(*model);
        // Materials and audio identity both carry revision 0, and the identity takes the model's
        // current session generation, so the starting state agrees with itself and lags only
        // behind the service.
        materials.revision = ProjectMaterialsRevision{standIn_.project, 0};
        materials.resolvedAudio =
            ResolvedCloudAudioIdentity{standIn_.project, standIn_.file, 0, model->sessionGeneration()};
        materials.cloudHydration = AudioCloudHydrationState::ready(standIn_.file);
        // A processing upload of this file lets the revision refresh read the stories; an idle,
        // uploading, paused or failed one would lead to a reload of the materials.
        materials.upload = AudioUploadState::processing(standIn_.file);
        materials.processing = AudioProcessingState::ready();
        materials.processingProjectID = standIn_.project;
        return model;
    }

    // Tasks the model posted but did not run yet hold the live services; they run and end here,
    // not at the application's teardown.
    static void dispose(std::unique_ptr<AppModel> model)
    {
        // The reset comes first and the event loop turns afterwards, because posted tasks can end
        // only while it runs.
        model.reset();
        QTest::qWait(50);
    }

private Q_SLOTS:
    // Qt Test runs this once before the tests and skips them if it fails, so they can rely on the
    // values read here.
    void initTestCase()
    {
        // The returned text is empty on success and otherwise becomes the message of the failed
        // check.
        const QString failure = standIn_.start(QStringLiteral("Refreshes"), 'r', 2);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        token_ = standIn_.tokenText();

        LiveProjectCurrentMaterialsAPI materials(standIn_.client);
        const auto current = QCoro::waitFor(materials.currentMaterials(standIn_.project, token_, {}));
        QVERIFY(current.has_value());
        revision_ = current->revision;
        LiveAudioStoriesAPI stories(standIn_.client);
        const auto listed = QCoro::waitFor(stories.stories(standIn_.project, standIn_.file, token_, {}));
        // The list must not be empty, as the tests take its first and last story.
        QVERIFY(listed.has_value() && !listed->isEmpty());
        stories_ = *listed;
    }

    void theRevisionRefreshRepublishesTheStoriesAtTheServersRevision()
    {
        std::unique_ptr<AppModel> model = makeModel();
        const QUuid shown = stories_.last().id;
        AudioStoryDetail detail;
        detail.id = shown;
        detail.fileID = standIn_.file;
        // A title unlike the service's own: only a detail that was really read again can differ
        // from it at the end.
        detail.title = QStringLiteral("Before the refresh");
        AppModelTestAccess::content(*model).storyDetailState =
            AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, detail};

        model->makeAudioStoryRefreshActions().refreshRevision();
        // The guard is recovering as soon as the call returns, before the event loop has run.
        QCOMPARE(model->audioStoryRevisionGuardState(),
                 AudioStoryRevisionGuardState::recovering(standIn_.project));
        // Waits for the guard to leave recovering in whatever direction, so a failed refresh shows
        // up in the comparison below and not as a timeout.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return model->audioStoryRevisionGuardState().kind !=
                       AudioStoryRevisionGuardState::Kind::recovering;
            },
            20000));
        QCOMPARE(model->audioStoryRevisionGuardState(),
                 AudioStoryRevisionGuardState::available(standIn_.project, revision_));
        QCOMPARE(model->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{standIn_.project, revision_}));
        QCOMPARE(model->audioStoriesState().kind, AudioStoriesState::Kind::loaded);
        QCOMPARE(model->audioStoriesState().stories.size(), stories_.size());
        const AudioStoryDetailState &reloaded = model->audioStoryDetailState();
        QCOMPARE(reloaded.kind, AudioStoryDetailState::Kind::loaded);
        QCOMPARE(reloaded.detail->id, shown);
        QCOMPARE(reloaded.detail->fileID, standIn_.file);
        QVERIFY(reloaded.detail->title != detail.title);
        dispose(std::move(model));
    }

    void theListRefreshAfterAGenerationWaitsForTheNewVersionAndSelectsIt()
    {
        // The service's list lags behind the generation for two reads.
        const QUuid generated = stories_.first().id;
        // Generated is a story the service already has. Two empty lists hide it, so the third read
        // is the first to contain it.
        QVERIFY(standIn_.cloud->addReply(
            QStringLiteral("*/stories"),
            {200, {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}}, "[]"}, 2));
        // Declared before the model because the clock captures it by reference; locals die in
        // reverse order, so it outlives the model even when a check fails early.
        QList<std::uint64_t> sleeps;
        AppModelClocks clocks;
        // Records the attempt and returns without delay, so the retries take no real time; a
        // requested stop is still reported as cancelled.
        clocks.scenarioCompletionRefreshSleep =
            [&sleeps](std::uint64_t attempt, std::stop_token stop) -> QCoro::Task<Cancellable<void>> {
            sleeps << attempt;
            co_return stop.stop_requested() ? Cancellable<void>(std::unexpected(cancelled))
                                            : Cancellable<void>();
        };
        std::unique_ptr<AppModel> model = makeModel(std::move(clocks));
        AudioTranscript transcript;
        transcript.fileID = standIn_.file;
        // Transcript, composer context and result all name the same file, and the context names
        // the selected project.
        AppModelTestAccess::content(*model).transcriptState = AudioTranscriptState::loaded(transcript);
        ScenarioTranscriptContext context;
        context.projectID = standIn_.project;
        context.fileID = standIn_.file;
        ScenarioComposer &composer = model->scenarioComposer();
        composer.updateContext(context);

        // The handlers are called directly in place of a real generation, start before completion.
        composer.generationStartHandler();
        composer.completionHandler(ScenarioGenerationResult{standIn_.file, generated});
        // Attempt 1 is published before the completion handler returns.
        QCOMPARE(model->audioStoryCompletionRefreshState(),
                 AudioStoryCompletionRefreshState::refreshing(generated, 1));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const AudioStoryDetailState &detail = model->audioStoryDetailState();
                return detail.kind == AudioStoryDetailState::Kind::loaded && detail.detail->id == generated;
            },
            20000));
        // Each empty list costs one sleep: read, sleep 1, read, sleep 2, then the read that finds
        // the version.
        QCOMPARE(sleeps, (QList<std::uint64_t>{1, 2}));
        QCOMPARE(model->audioStoryCompletionRefreshState(), AudioStoryCompletionRefreshState::idle());
        // With the version selected, the refresh is idle and the finished generation has no owner
        // any more.
        QCOMPARE(model->scenarioGenerationCompletionOwner(), std::nullopt);
        QVERIFY(model->audioStoriesContainGeneratedStory({standIn_.file, generated}));
        // The empty replies leave no trace: the list ends at the full size read in initTestCase.
        QCOMPARE(model->audioStoriesState().stories.size(), stories_.size());
        dispose(std::move(model));
    }
};

TAVLIN_TEST(AppModelStoryRefreshDevCloudTest)

} // namespace app_model_story_refresh_dev_cloud_test

#include "AppModelStoryRefreshDevCloudTest.moc"
