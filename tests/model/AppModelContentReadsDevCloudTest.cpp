#include "api/APIClient.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/MaterialSummaryOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "model/AppModel.h"

#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ProcessedProjectStandIn.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_content_reads_dev_cloud_test {

using namespace tavlin;

// The transcript and summary reads against the stand-in service.
class AppModelContentReadsDevCloudTest : public QObject
{
    Q_OBJECT

    test::ProcessedProjectStandIn standIn_;

    std::unique_ptr<AppModel> model()
    {
        auto dependencies = test::modelDependencies(std::make_shared<LiveAPIClientSignIn>(standIn_.client),
                                                    std::make_shared<test::ScriptedTokenStore>());
        dependencies.audioTranscriptAPI = std::make_shared<LiveAudioTranscriptAPI>(standIn_.client);
        dependencies.audioMaterialSummaryAPI = std::make_shared<LiveAudioMaterialSummaryAPI>(standIn_.client);
        auto model = std::make_unique<AppModel>(std::move(dependencies));
        model->setSelectedProjectID(standIn_.project);
        const QUuid project = standIn_.project, file = standIn_.file;
        model->publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{project, 1};
            d.resolvedAudio = ResolvedCloudAudioIdentity{project, file, 1, 0};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = project;
            d.cloudHydration = AudioCloudHydrationState::ready(file);
        });
        return model;
    }

    // Waits for the summary before it starts the transcript, so the two never overlap. The
    // hydration generation is taken from the model at each call, as a fixed number could be
    // outdated after the project was selected.
    void read(AppModel &model)
    {
        QCoro::waitFor(model.loadAudioMaterialSummary(standIn_.project, standIn_.file,
                                                      QString::fromLatin1(standIn_.token), 0, 0,
                                                      model.audioCloudHydrationGeneration(), 1));
        QCoro::waitFor(model.loadAudioTranscript(standIn_.project, standIn_.file,
                                                 QString::fromLatin1(standIn_.token), 0, 0,
                                                 model.audioCloudHydrationGeneration(), 1, 0, false));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // start() returns an error text, and an empty one means success. A failure here makes Qt
        // Test skip the test functions, which could not run without the project.
        const QString failure = standIn_.start(QStringLiteral("Reads"), 's');
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void readsTheFilesContent()
    {
        auto m = model();
        read(*m);
        QCOMPARE(m->audioTranscriptState().kind, AudioTranscriptState::Kind::loaded);
        // The pointer is followed only after the kind was found to be loaded, since a failed
        // QCOMPARE leaves the function.
        QCOMPARE(m->audioTranscriptState().transcript->fileID, standIn_.file);
        QCOMPARE(m->audioMaterialSummaryState().kind, AudioMaterialSummaryState::Kind::loaded);
        QCOMPARE(m->audioMaterialSummaryProjectID(), std::optional(standIn_.project));
    }

    void aServerFailureIsReportedOnce()
    {
        // Each endpoint gets its own fault, so both reads fail independently within one pass.
        QVERIFY(standIn_.cloud->addFault(QStringLiteral("*/transcript"), QStringLiteral("500")));
        QVERIFY(standIn_.cloud->addFault(QStringLiteral("*/story-summary"), QStringLiteral("500")));
        auto m = model();
        test::AppLogCapture log;
        read(*m);
        // Cleared before the checks, because a failing check returns at once and would leave the
        // faults in place for other tests.
        QVERIFY(standIn_.cloud->clearFaults());
        QCOMPARE(m->audioTranscriptState().kind, AudioTranscriptState::Kind::unavailable);
        // The failed reads also reach the hydration state: it was published as ready and now shows
        // the invalid server state that a status 500 maps to.
        QCOMPARE(m->materials().cloudHydration,
                 AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState));
        QCOMPARE(m->audioMaterialSummaryState().kind, AudioMaterialSummaryState::Kind::unavailable);
        // Counts exact lines, so a failure logged twice breaks the test just as a missing line
        // does.
        QCOMPARE(log.lines().count(QStringLiteral("audio transcript retrieval failed")), 1);
        QCOMPARE(log.lines().count(QStringLiteral("audio material summary retrieval failed")), 1);
    }
};

TAVLIN_TEST(AppModelContentReadsDevCloudTest)

} // namespace app_model_content_reads_dev_cloud_test

#include "AppModelContentReadsDevCloudTest.moc"
