#include "api/NetworkSession.h"
#include "api/operations/LiveScenarioGenerationService.h"
#include "content/ScenarioComposer.h"
#include "session/VolatileTokenStore.h"

#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace scenario_composer_dev_cloud_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using Kind = ScenarioComposerState::Kind;

constexpr int generationTimeoutMs = 20'000;

} // namespace

// A story generated the way the compose stage does it: the composer, the live generation service
// and its recovery policy, over HTTPS to the stand-in service, through lost connections and a
// generation already running, up to the story the service created.
class ScenarioComposerDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    std::unique_ptr<SyncHttpClient> http_;
    std::shared_ptr<LiveScenarioGenerationService> service_;
    std::unique_ptr<ScenarioComposer> composer_;
    QList<ScenarioGenerationResult> completions_;
    QString project_;
    QString file_;
    ScenarioGenerationPins pins_;

    QJsonArray storyList() const
    {
        return http_->get(cloud_->url(u"/projects/%1/files/%2/stories"_s.arg(project_, file_))).array();
    }

    // A composer with the live recovery policy, following the processed file with its pins.
    void makeComposer()
    {
        composer_ = std::make_unique<ScenarioComposer>(
            service_, ScenarioGenerationEventConsumer{ScenarioGenerationRecoveryPolicy::live()},
            ScenarioDraft());
        composer_->completionHandler = [this](ScenarioGenerationResult result) {
            completions_.append(result);
        };
        ScenarioTranscriptContext context;
        context.projectID = QUuid(project_);
        context.fileID = QUuid(file_);
        context.hasTranscriptSegments = true;
        context.generationPins = pins_;
        composer_->updateContext(context);
        composer_->updateDraft([](ScenarioDraft &draft) { draft.title = u"Vows"_s; });
    }

    // Generates and waits for the end; answers the story of a completed generation.
    QString generateToTheEnd()
    {
        completions_.clear();
        if (!composer_->canGenerate())
            return {};
        composer_->generate();
        if (!QTest::qWaitFor(
                [&] {
                    const Kind kind = composer_->state().kind;
                    return kind != Kind::generating;
                },
                generationTimeoutMs))
            return {};
        if (composer_->state().kind != Kind::completed || completions_.size() != 1)
            return {};
        return completions_.first().storyID.toString(QUuid::WithoutBraces);
    }

    bool storyListed(const QString &storyID) const
    {
        const QJsonArray stories = storyList();
        return std::ranges::any_of(stories, [&](const QJsonValue &story) {
            return story[u"id"_s].toString().compare(storyID, Qt::CaseInsensitive) == 0;
        });
    }

private slots:
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        const QByteArray token = cloud_->accessToken();
        QVERIFY(!token.isEmpty());
        project_ = cloud_->createProject(token, u"Wedding"_s);
        file_ =
            cloud_->uploadFile(token, project_, u"vows.m4a"_s, u"audio/mp4"_s, QByteArray(150'000, '\x35'));
        QVERIFY(!file_.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token, project_, file_));

        http_ = std::make_unique<SyncHttpClient>(cloud_->sslConfiguration());
        http_->setBearerToken(token);
        const QJsonObject pins = cloud_->approveGenerationInputs(token, project_, file_);
        QVERIFY(!pins.isEmpty());
        pins_ = {QUuid(pins[u"sync_run_id"_s].toString()), QUuid(pins[u"project_transcript_id"_s].toString()),
                 pins[u"project_transcript_revision"_s].toInteger(),
                 QUuid(pins[u"audio_selects_version_id"_s].toString())};

        auto tokens = std::make_shared<VolatileTokenStore>();
        QVERIFY(QCoro::waitFor(tokens->save(QString::fromLatin1(token))).has_value());
        ScenarioEventStreamClient client = DevCloudClient::eventStreams(*cloud_);
        service_ = std::make_shared<LiveScenarioGenerationService>(std::move(client), tokens);
    }

    void init() { makeComposer(); }

    void cleanup()
    {
        composer_.reset();
        QVERIFY(cloud_->clearFaults());
        QCOMPARE(service_->registry->size(), 0);
    }

    void generationEndsInTheCreatedStory()
    {
        const qsizetype before = storyList().size();
        const QString story = generateToTheEnd();
        QVERIFY2(!story.isEmpty(), qPrintable(u"ended as %1"_s.arg(int(composer_->state().kind))));
        QVERIFY(storyListed(story));
        QCOMPARE(storyList().size(), before + 1);

        // The run's progress reached the end of the writing, with every beat of the story.
        const auto &progress = composer_->lastGenerationProgress();
        QVERIFY(progress);
        QCOMPARE(progress->stage, ScenarioGenerationProgressStage::finalizing);
        QVERIFY(progress->beatCount.value_or(0) >= 3);
        QVERIFY(!progress->storyPlanItems.isEmpty());
        QVERIFY(!progress->modelNotes.isEmpty());
        QVERIFY(!composer_->lastGenerationFailureDiagnostic());
        QVERIFY(!composer_->retryableRequest());
    }

    // The connection breaks in the middle: the run reconnects under the same continuation, the
    // stand-in replays the generation, and exactly one story comes of it.
    void lostConnectionIsRecovered()
    {
        QVERIFY(cloud_->addFault(u"*/stories/generate-stream"_s, u"stream-drop:4"_s, 1));
        const qsizetype before = storyList().size();
        const QString story = generateToTheEnd();
        QVERIFY(!story.isEmpty());
        QCOMPARE(storyList().size(), before + 1);
        QVERIFY(storyListed(story));
        // The reopened stream started a new snapshot of the progress.
        QCOMPARE(composer_->lastGenerationProgress()->snapshotRevision, 1);
    }

    // Twice the service answers that the generation already runs: the run polls and then reads it.
    void generationAlreadyRunningIsWaitedOut()
    {
        QVERIFY(cloud_->addFault(u"*/stories/generate-stream"_s, u"stream-409:story_generation_in_progress"_s,
                                 2));
        const QString story = generateToTheEnd();
        QVERIFY(!story.isEmpty());
        QVERIFY(storyListed(story));
    }

    // Every reconnection fails as well: the generation is shown interrupted and the user's retry
    // continues the same generation to its story.
    void interruptedGenerationIsContinuedOnRetry()
    {
        QVERIFY(cloud_->addFault(u"*/stories/generate-stream"_s, u"stream-drop:2"_s, 3));
        composer_->generate();
        QTRY_COMPARE_WITH_TIMEOUT(composer_->state().kind, Kind::interrupted, generationTimeoutMs);
        const auto interruption = composer_->state().interruption;
        QVERIFY(interruption);
        QCOMPARE(interruption->automaticRecoveryAttempts, 2);
        QCOMPARE(service_->registry->size(), 1);
        const auto diagnostic = composer_->lastGenerationFailureDiagnostic();
        QVERIFY(diagnostic);
        QCOMPARE(diagnostic->category, ScenarioGenerationEventErrorCategory::transportInterruption);

        QVERIFY(composer_->canRetryGeneration());
        completions_.clear();
        composer_->retryGeneration();
        QTRY_COMPARE_WITH_TIMEOUT(composer_->state().kind, Kind::completed, generationTimeoutMs);
        QCOMPARE(completions_.size(), 1);
        QVERIFY(storyListed(completions_.first().storyID.toString(QUuid::WithoutBraces)));
    }

    // A cancel while the stream is read closes it, forgets the continuation, and keeps the
    // request for a retry; the retry then generates a story.
    void cancelledGenerationCanBeRetried()
    {
        composer_->generate();
        QTRY_VERIFY_WITH_TIMEOUT(composer_->lastGenerationProgress() &&
                                     composer_->lastGenerationProgress()->stage.has_value(),
                                 generationTimeoutMs);
        composer_->cancelGeneration();
        QCOMPARE(composer_->state().kind, Kind::cancelled);
        QTRY_COMPARE(service_->registry->size(), 0);
        QVERIFY(composer_->retryableRequest());

        // The stand-in lets the dropped generation run on; a retry of the same request takes it
        // up again or starts a new one, and either way ends in a story.
        QTRY_VERIFY_WITH_TIMEOUT(composer_->canRetryGeneration(), 1000);
        completions_.clear();
        composer_->retryGeneration();
        QTRY_COMPARE_WITH_TIMEOUT(composer_->state().kind, Kind::completed, generationTimeoutMs);
        QVERIFY(storyListed(completions_.first().storyID.toString(QUuid::WithoutBraces)));
    }
};

TAVLIN_TEST(ScenarioComposerDevCloudTest)

} // namespace scenario_composer_dev_cloud_test

#include "ScenarioComposerDevCloudTest.moc"
