#include "api/APIClient.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/StoryOperations.h"
#include "model/AppModel.h"

#include "AppModelTestAccess.h"
#include "DevCloudProcess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "support/TestRegistry.h"

#include <QSslCertificate>
#include <QTest>

using namespace tavlin;
using tavlin::test::DevCloudProcess;

// The export stage's story list, the selected version and its analysis against the stand-in.
class AppModelStoryFlowsDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    APIClient client_;
    QByteArray token_;
    QUuid project_, file_;

private Q_SLOTS:
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        client_.baseURL = cloud_->baseUrl();
        client_.transport = std::make_shared<URLSessionTransport>(
            std::make_shared<NetworkSession>(QSslCertificate::fromPath(cloud_->caCertificatePath())));
        token_ = cloud_->accessToken();
        const QString project = cloud_->createProject(token_, QStringLiteral("Stories"));
        const QString file = cloud_->uploadFile(token_, project, QStringLiteral("mix.m4a"),
                                                QStringLiteral("audio/mp4"), QByteArray(4096, 's'));
        QVERIFY(!file.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token_, project, file));
        project_ = QUuid::fromString(project);
        file_ = QUuid::fromString(file);
    }

    void theExportStageGetsTheNewestVersionAndItsAnalysis()
    {
        auto tokens = std::make_shared<test::ScriptedTokenStore>();
        tokens->token = QString::fromLatin1(token_);
        auto dependencies = test::modelDependencies(std::make_shared<LiveAPIClientSignIn>(client_), tokens);
        dependencies.audioStoriesAPI = std::make_shared<LiveAudioStoriesAPI>(client_);
        AppModel model(std::move(dependencies));
        model.setSelectedProjectID(project_);
        const QUuid project = project_, file = file_;
        model.publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{project, 1};
            d.resolvedAudio = ResolvedCloudAudioIdentity{project, file, 1, 0};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = project;
            d.cloudHydration = AudioCloudHydrationState::ready(file);
        });
        AppModelTestAccess::content(model).storiesState =
            AudioStoriesState{AudioStoriesState::Kind::unavailable, {}};

        model.ensureExportStorySelection(true);
        QVERIFY(QTest::qWaitFor(
            [&] {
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
        QCOMPARE(detail.detail->fileID, file_);
        QCOMPARE(model.audioStoryAnalysisState().kind, AudioStoryAnalysisState::Kind::ready);
        QCOMPARE(model.audioStoryAnalysisState().storyID, detail.detail->id);
    }
};

TAVLIN_TEST(AppModelStoryFlowsDevCloudTest)
#include "AppModelStoryFlowsDevCloudTest.moc"
