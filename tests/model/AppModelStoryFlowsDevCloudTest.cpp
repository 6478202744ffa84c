#include "api/APIClient.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/StoryOperations.h"
#include "model/AppModel.h"

#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ProcessedProjectStandIn.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_story_flows_dev_cloud_test {

using namespace tavlin;

// The export stage's story list, the selected version and its analysis against the stand-in.
class AppModelStoryFlowsDevCloudTest : public QObject
{
    Q_OBJECT

    test::ProcessedProjectStandIn standIn_;

private Q_SLOTS:
    void initTestCase()
    {
        const QString failure = standIn_.start(QStringLiteral("Stories"), 's', 1);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void theExportStageGetsTheNewestVersionAndItsAnalysis()
    {
        auto tokens = std::make_shared<test::ScriptedTokenStore>();
        tokens->token = QString::fromLatin1(standIn_.token);
        auto dependencies =
            test::modelDependencies(std::make_shared<LiveAPIClientSignIn>(standIn_.client), tokens);
        dependencies.audioStoriesAPI = std::make_shared<LiveAudioStoriesAPI>(standIn_.client);
        AppModel model(std::move(dependencies));
        model.setSelectedProjectID(standIn_.project);
        const QUuid project = standIn_.project, file = standIn_.file;
        // The project and file agree across these fields and with the selected project, so the
        // model finds the audio resolved, processed and hydrated and may read its stories.
        model.publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{project, 1};
            d.resolvedAudio = ResolvedCloudAudioIdentity{project, file, 1, 0};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = project;
            d.cloudHydration = AudioCloudHydrationState::ready(file);
        });
        // Starting from unavailable means that a loaded list at the end can only come from a read
        // made by this test.
        AppModelTestAccess::content(model).storiesState =
            AudioStoriesState{AudioStoriesState::Kind::unavailable, {}};

        model.ensureExportStorySelection(true);
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Idle has to be waited out too: the analysis starts only after the list and the
                // detail have arrived, so it is still idle right after the call. The limit is 20
                // seconds.
                return model.audioStoryAnalysisState().kind != AudioStoryAnalysisState::Kind::idle &&
                       model.audioStoryAnalysisState().kind != AudioStoryAnalysisState::Kind::loading;
            },
            20000));
        const AudioStoriesState &stories = model.audioStoriesState();
        QCOMPARE(stories.kind, AudioStoriesState::Kind::loaded);
        QVERIFY(!stories.stories.isEmpty());
        const AudioStoryDetailState &detail = model.audioStoryDetailState();
        QCOMPARE(detail.kind, AudioStoryDetailState::Kind::loaded);
        QCOMPARE(detail.detail->id, stories.stories.first().id);
        QCOMPARE(detail.detail->fileID, standIn_.file);
        QCOMPARE(model.audioStoryAnalysisState().kind, AudioStoryAnalysisState::Kind::ready);
        QCOMPARE(model.audioStoryAnalysisState().storyID, detail.detail->id);
    }
};

TAVLIN_TEST(AppModelStoryFlowsDevCloudTest)

} // namespace app_model_story_flows_dev_cloud_test

#include "AppModelStoryFlowsDevCloudTest.moc"
