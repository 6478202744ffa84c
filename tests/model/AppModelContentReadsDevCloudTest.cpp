#include "api/APIClient.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/MaterialSummaryOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "model/AppModel.h"

#include "DevCloudProcess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "support/TestRegistry.h"

#include <QSslCertificate>
#include <QTest>

using namespace tavlin;
using tavlin::test::DevCloudProcess;

// The transcript and summary reads against the stand-in service.
class AppModelContentReadsDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    APIClient client_;
    QByteArray token_;
    QUuid project_, file_;

    std::unique_ptr<AppModel> model()
    {
        auto dependencies = test::modelDependencies(std::make_shared<LiveAPIClientSignIn>(client_),
                                                    std::make_shared<test::ScriptedTokenStore>());
        dependencies.audioTranscriptAPI = std::make_shared<LiveAudioTranscriptAPI>(client_);
        dependencies.audioMaterialSummaryAPI = std::make_shared<LiveAudioMaterialSummaryAPI>(client_);
        auto model = std::make_unique<AppModel>(std::move(dependencies));
        model->setSelectedProjectID(project_);
        const QUuid project = project_, file = file_;
        model->publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{project, 1};
            d.resolvedAudio = ResolvedCloudAudioIdentity{project, file, 1, 0};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = project;
            d.cloudHydration = AudioCloudHydrationState::ready(file);
        });
        return model;
    }

    void read(AppModel &model)
    {
        QCoro::waitFor(model.loadAudioMaterialSummary(project_, file_, QString::fromLatin1(token_), 0, 0,
                                                      model.audioCloudHydrationGeneration(), 1));
        QCoro::waitFor(model.loadAudioTranscript(project_, file_, QString::fromLatin1(token_), 0, 0,
                                                 model.audioCloudHydrationGeneration(), 1, 0, false));
    }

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
        const QString project = cloud_->createProject(token_, QStringLiteral("Reads"));
        const QString file = cloud_->uploadFile(token_, project, QStringLiteral("mix.m4a"),
                                                QStringLiteral("audio/mp4"), QByteArray(4096, 's'));
        QVERIFY(!file.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token_, project, file));
        project_ = QUuid::fromString(project);
        file_ = QUuid::fromString(file);
    }

    void readsTheFilesContent()
    {
        auto m = model();
        read(*m);
        QCOMPARE(m->audioTranscriptState().kind, AudioTranscriptState::Kind::loaded);
        QCOMPARE(m->audioTranscriptState().transcript->fileID, file_);
        QCOMPARE(m->audioMaterialSummaryState().kind, AudioMaterialSummaryState::Kind::loaded);
        QCOMPARE(m->audioMaterialSummaryProjectID(), std::optional(project_));
    }

    void aServerFailureIsReportedOnce()
    {
        QVERIFY(cloud_->addFault(QStringLiteral("*/transcript"), QStringLiteral("500")));
        QVERIFY(cloud_->addFault(QStringLiteral("*/story-summary"), QStringLiteral("500")));
        auto m = model();
        test::AppLogCapture log;
        read(*m);
        QVERIFY(cloud_->clearFaults());
        QCOMPARE(m->audioTranscriptState().kind, AudioTranscriptState::Kind::unavailable);
        QCOMPARE(m->materials().cloudHydration,
                 AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState));
        QCOMPARE(m->audioMaterialSummaryState().kind, AudioMaterialSummaryState::Kind::unavailable);
        QCOMPARE(log.lines().count(QStringLiteral("audio transcript retrieval failed")), 1);
        QCOMPARE(log.lines().count(QStringLiteral("audio material summary retrieval failed")), 1);
    }
};

TAVLIN_TEST(AppModelContentReadsDevCloudTest)
#include "AppModelContentReadsDevCloudTest.moc"
