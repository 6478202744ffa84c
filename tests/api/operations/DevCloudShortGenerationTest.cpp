#include "api/NetworkSession.h"
#include "api/operations/AudioShortGenerationOperations.h"
#include "content/AudioShortGenerationStore.h"
#include "session/VolatileTokenStore.h"

#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace dev_cloud_short_generation_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using State = AudioShortGenerationStore::State;
using FailureKind = ScenarioGenerationFailure::Kind;

constexpr int generationTimeoutMs = 20'000;

} // namespace

// A Short generated the way the Shorts sheet does it: the store and the live Short stream
// operation over HTTPS to the stand-in service, from a candidate of the file's summary to the
// Short the service created, and a dropped connection that leaves the moment blocked.
class DevCloudShortGenerationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    std::unique_ptr<SyncHttpClient> http_;
    std::shared_ptr<AudioShortGenerationAPI> api_;
    std::shared_ptr<VolatileTokenStore> tokens_;
    std::unique_ptr<AudioShortGenerationStore> store_;
    AudioShortGenerationOwner owner_;
    QStringList confirmed_;

    QJsonObject storyDetail(const QString &storyID) const
    {
        return http_
            ->get(cloud_->url(u"/projects/%1/files/%2/stories/%3"_s.arg(
                owner_.projectID.toString(QUuid::WithoutBraces), owner_.fileID.toString(QUuid::WithoutBraces),
                storyID)))
            .object();
    }

    // The model's answers: the owner stays current; a Short is confirmed when the service keeps
    // it as a Short of the file with beats.
    AudioShortGenerationCallbacks callbacks()
    {
        AudioShortGenerationCallbacks made;
        made.isOwnerCurrent = [this](const AudioShortGenerationOwner &owner) { return owner == owner_; };
        made.confirmShort = [this](AudioShortGenerationOwner, QUuid storyID,
                                   std::stop_token) -> QCoro::Task<bool> {
            const QString id = storyID.toString(QUuid::WithoutBraces);
            confirmed_.append(id);
            const QJsonObject detail = storyDetail(id);
            co_return detail[u"is_short"_s].toBool() && !detail[u"beats"_s].toArray().isEmpty();
        };
        made.onUnauthorized = [](const AudioShortGenerationOwner &) { QFAIL("unexpected unauthorized"); };
        return made;
    }

    bool generateToTheEnd()
    {
        store_->generate(callbacks());
        return QTest::qWaitFor([&] { return !store_->isGenerating(); }, generationTimeoutMs);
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
        const QString project = cloud_->createProject(token, u"Wedding"_s);
        const QString file =
            cloud_->uploadFile(token, project, u"vows.m4a"_s, u"audio/mp4"_s, QByteArray(150'000, '\x36'));
        QVERIFY(!file.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token, project, file));

        http_ = std::make_unique<SyncHttpClient>(cloud_->sslConfiguration());
        http_->setBearerToken(token);
        const QJsonObject pins = cloud_->approveGenerationInputs(token, project, file);
        QVERIFY(!pins.isEmpty());
        const auto summary =
            http_->get(cloud_->url(u"/projects/%1/files/%2/story-summary"_s.arg(project, file))).object();
        const auto candidates = JSONValue::fromJson(
            QJsonDocument(summary[u"shorts_candidates"_s].toArray()).toJson(QJsonDocument::Compact));
        QVERIFY(candidates && candidates->asArray() && candidates->asArray()->size() >= 2);

        owner_.sessionGeneration = 1;
        owner_.projectID = QUuid(project);
        owner_.fileID = QUuid(file);
        owner_.generationPins = {QUuid(pins[u"sync_run_id"_s].toString()),
                                 QUuid(pins[u"project_transcript_id"_s].toString()),
                                 pins[u"project_transcript_revision"_s].toInteger(),
                                 QUuid(pins[u"audio_selects_version_id"_s].toString())};
        owner_.candidates = QList<JSONValue>(candidates->asArray()->begin(), candidates->asArray()->end());

        tokens_ = std::make_shared<VolatileTokenStore>();
        QVERIFY(QCoro::waitFor(tokens_->save(QString::fromLatin1(token))).has_value());
        ScenarioEventStreamClient client = DevCloudClient::eventStreams(*cloud_);
        api_ = std::make_shared<LiveAudioShortGenerationAPI>(std::move(client));
    }

    void init()
    {
        store_ = std::make_unique<AudioShortGenerationStore>(api_, tokens_);
        confirmed_.clear();
    }

    void cleanup()
    {
        store_.reset();
        QVERIFY(cloud_->clearFaults());
    }

    void aCandidateBecomesAShort()
    {
        const AudioShortCandidate candidate = AudioShortCandidate::candidates(owner_.candidates)[0];
        store_->select({owner_, candidate, u"wedding"_s, {u"SPEAKER_00"_s, u"SPEAKER_01"_s}});
        QVERIFY(store_->canGenerate());
        store_->setDurationSeconds(15);
        store_->setExcludedSpeakers({u"SPEAKER_01"_s});
        QVERIFY(generateToTheEnd());

        QVERIFY(store_->state().kind == State::Kind::created);
        QCOMPARE(confirmed_.size(), 1);
        QVERIFY(store_->receivedBeats() > 0);
        const QJsonObject detail = storyDetail(confirmed_[0]);
        QCOMPARE(detail[u"title"_s].toString(), candidate.text);
        QCOMPARE(detail[u"beats"_s].toArray().size(), store_->receivedBeats());
        for (const QJsonValue &beat : detail[u"beats"_s].toArray())
            QVERIFY(beat[u"speaker"_s].toString() != u"SPEAKER_01"_s);
        QCOMPARE(store_->completedStoryID(), std::optional(QUuid(confirmed_[0])));
    }

    void aLostConnectionLeavesTheMomentBlocked()
    {
        QVERIFY(cloud_->addFault(u"*/generate-short-stream"_s, u"stream-drop:2"_s, 1));
        const AudioShortCandidate candidate = AudioShortCandidate::candidates(owner_.candidates)[1];
        const AudioShortGenerationSelection selection{owner_, candidate, u"wedding"_s, {}};
        store_->select(selection);
        QVERIFY(generateToTheEnd());
        QCOMPARE(store_->state(), State::failed(FailureKind::connection));
        QVERIFY(store_->hasUnknownOutcome());
        QVERIFY(!store_->canGenerate());
        QVERIFY(confirmed_.isEmpty());

        // Chosen again in the same session, the moment is still not sent.
        store_->select(selection);
        QVERIFY(store_->hasUnknownOutcome());
        store_->generate(callbacks());
        QVERIFY(!store_->isGenerating());
    }
};

TAVLIN_TEST(DevCloudShortGenerationTest)

} // namespace dev_cloud_short_generation_test

#include "DevCloudShortGenerationTest.moc"
