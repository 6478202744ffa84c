/*
 * Drives short generation end to end against one local service process shared by the whole class.
 * The one-time setup starts the process over TLS, uploads and processes a file, approves its
 * inputs, and keeps the resulting owner, token and API client for the tests. Each test then
 * selects a moment in a store, generates, and compares what the store reports with what the
 * service itself answers over separate HTTP calls. The callbacks handed to the store record the
 * Shorts it asks to confirm, so a test can also tell which ids the store was told about.
 */
#include "api/NetworkSession.h"
#include "api/operations/AudioShortGenerationOperations.h"
#include "api/operations/StoryOperations.h"
#include "content/AudioShortGenerationStore.h"
#include "session/VolatileTokenStore.h"

#include "ClosingRelay.h"
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <memory>

namespace dev_cloud_short_generation_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using State = AudioShortGenerationStore::State;
using FailureKind = ScenarioGenerationFailure::Kind;

// An upper bound for each wait, not a delay: the wait ends as soon as its condition holds. A row
// of the lost-reply test can use it three times, before, during and after the generation.
constexpr int generationTimeoutMs = 20'000;

} // namespace

// A Short generated the way the Shorts sheet does it: the store and the live Short stream
// operation over HTTPS to the stand-in service, from a candidate of the file's summary to the
// Short the service created, and a dropped connection that leaves the moment blocked.
class DevCloudShortGenerationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    // Reads the service directly with its own bearer token, so the expected values do not come
    // from the store under test.
    std::unique_ptr<SyncHttpClient> http_;
    std::shared_ptr<AudioShortGenerationAPI> api_;
    std::shared_ptr<VolatileTokenStore> tokens_;
    std::unique_ptr<AudioShortGenerationStore> store_;
    // Filled once in initTestCase and then left alone; isOwnerCurrent compares against it, so
    // changing it during a generation would make the store's owner stale.
    AudioShortGenerationOwner owner_;
    QString token_;
    // Ids in the order the store asked about them. An id is added before its check runs, so one
    // that is turned down is listed too.
    QStringList confirmed_;
    // Counts lost-reply rows over the life of the class. It must not be reset in init, which runs
    // before each row and would make durations repeat.
    int row_ = 0;

    // The Shorts the service holds for the file, once no generation of it runs any more.
    std::optional<QList<QUuid>> settledShorts() const
    {
        // Waiting comes before listing: a Short still being generated would otherwise be missing
        // from the list and turn up later as an unexplained addition.
        const bool settled = QTest::qWaitFor(
            [&] {
                return std::ranges::none_of(cloud_->generations(), [](const QJsonObject &generation) {
                    return generation[u"state"_s].toString() == u"running"_s;
                });
            },
            generationTimeoutMs);
        const auto listed = QCoro::waitFor(
            stories(DevCloudClient::api(*cloud_), owner_.projectID, owner_.fileID, token_, {}));
        // A timeout and a failed listing both give nullopt, which callers must check, so neither
        // can pass for a file with no Shorts.
        if (!settled || !listed)
            return std::nullopt;
        QList<QUuid> shorts;
        for (const AudioStorySummary &version : *listed)
            if (version.isShort)
                shorts << version.id;
        return shorts;
    }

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
        // The lambdas capture this, so the store that holds them has to go before the test object
        // does; cleanup resets it after each test.
        AudioShortGenerationCallbacks made;
        made.isOwnerCurrent = [this](const AudioShortGenerationOwner &owner) { return owner == owner_; };
        // There is no co_await in this coroutine, so it runs to its end when called and the
        // captured this is not read after a suspension. Adding one would require the closure to
        // outlive the task.
        made.confirmShort = [this](AudioShortGenerationOwner, QUuid storyID,
                                   std::stop_token) -> QCoro::Task<bool> {
            const QString id = storyID.toString(QUuid::WithoutBraces);
            confirmed_.append(id);
            const QJsonObject detail = storyDetail(id);
            co_return detail[u"is_short"_s].toBool() && !detail[u"beats"_s].toArray().isEmpty();
        };
        // QFAIL returns only from this lambda; the test is marked failed but its body goes on.
        made.onUnauthorized = [](const AudioShortGenerationOwner &) { QFAIL("unexpected unauthorized"); };
        return made;
    }

    // True means only that the store is idle again within the limit. A failed generation, or one
    // that never started, gives true as well, so callers check the state afterwards.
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
        // The upload is one byte value repeated 150,000 times, so the tests cannot depend on real
        // audio content.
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
        // Goes through compact JSON text to turn Qt's array into the JSONValue type that the owner
        // holds.
        const auto candidates = JSONValue::fromJson(
            QJsonDocument(summary[u"shorts_candidates"_s].toArray()).toJson(QJsonDocument::Compact));
        // The tests use candidates 0 and 1 by index, and the lost-reply rows take a remainder by
        // the count, which must not be zero.
        QVERIFY(candidates && candidates->asArray() && candidates->asArray()->size() >= 2);

        owner_.sessionGeneration = 1;
        owner_.projectID = QUuid(project);
        owner_.fileID = QUuid(file);
        // The values are positional: sync run, transcript, transcript revision as an integer, then
        // selects version.
        owner_.generationPins = {QUuid(pins[u"sync_run_id"_s].toString()),
                                 QUuid(pins[u"project_transcript_id"_s].toString()),
                                 pins[u"project_transcript_revision"_s].toInteger(),
                                 QUuid(pins[u"audio_selects_version_id"_s].toString())};
        owner_.candidates = QList<JSONValue>(candidates->asArray()->begin(), candidates->asArray()->end());

        token_ = QString::fromLatin1(token);
        tokens_ = std::make_shared<VolatileTokenStore>();
        // Waits for the save to finish, so the token is there before any store asks for it.
        QVERIFY(QCoro::waitFor(tokens_->save(QString::fromLatin1(token))).has_value());
        ScenarioEventStreamClient client = DevCloudClient::eventStreams(*cloud_);
        api_ = std::make_shared<LiveAudioShortGenerationAPI>(std::move(client));
    }

    // Runs before each test and each data row, so no state held in the store object carries over;
    // the API client and tokens are reused.
    void init()
    {
        store_ = std::make_unique<AudioShortGenerationStore>(api_, tokens_);
        confirmed_.clear();
    }

    // The store goes first, then the faults, so a fault that a failed row left unused does not hit
    // the next one.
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
        // One of the moment's two speakers is excluded; the beats read back below must not contain
        // that speaker.
        store_->setExcludedSpeakers({u"SPEAKER_01"_s});
        QVERIFY(generateToTheEnd());

        QVERIFY(store_->state().kind == State::Kind::created);
        QCOMPARE(confirmed_.size(), 1);
        QVERIFY(store_->receivedBeats() > 0);
        const QJsonObject detail = storyDetail(confirmed_[0]);
        QCOMPARE(detail[u"title"_s].toString(), candidate.text);
        // Beats counted from the stream must equal the beats stored. As the count is above zero,
        // the speaker loop below cannot pass by having nothing to check.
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
        // The stream broke midway, so the client cannot know whether the service finished the
        // Short. That is why the failure also counts as an unknown outcome and blocks another
        // attempt.
        QCOMPARE(store_->state(), State::failed(FailureKind::connection));
        QVERIFY(store_->hasUnknownOutcome());
        QVERIFY(!store_->canGenerate());
        QVERIFY(confirmed_.isEmpty());

        // Chosen again in the same session, the moment is still not sent.
        store_->select(selection);
        QVERIFY(store_->hasUnknownOutcome());
        store_->generate(callbacks());
        // Checked straight after the call, with no wait in between: generate must not even start.
        QVERIFY(!store_->isGenerating());
    }

    // A request met by a closing connection makes at most one Short: where the store can follow
    // what the service did it ends with that Short, and where it cannot it says the outcome is
    // unknown; a Short the service does not hold is never reported.
    void aRequestWhoseReplyIsLostMakesOneShort_data()
    {
        // The column made is how many new Shorts the service should hold, and created is whether
        // the store should end with one. They differ in the applied-drop row, where a Short exists
        // but the store cannot tell.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("made");
        QTest::addColumn<bool>("created");
        QTest::newRow("closed silently before applying") << u"silent-drop"_s << 1 << true;
        QTest::newRow("closed silently after applying") << u"applied-silent-drop"_s << 1 << true;
        QTest::newRow("closed by a relay after applying") << u"relay"_s << 1 << true;
        QTest::newRow("a head, then closed after applying") << u"applied-drop"_s << 1 << false;
        QTest::newRow("refused by a failing service") << u"503"_s << 0 << false;
    }

    void aRequestWhoseReplyIsLostMakesOneShort()
    {
        QFETCH(QString, fault);
        QFETCH(int, made);
        QFETCH(bool, created);
        const auto before = settledShorts();
        QVERIFY(before);

        ScenarioEventStreamClient streams = DevCloudClient::eventStreams(*cloud_);
        // Declared outside the branch so that the relay lives until the generation is over and its
        // cuts can be counted.
        std::unique_ptr<ClosingRelay> relay;
        if (fault == u"relay"_s) {
            relay = ClosingRelay::forDevCloud(cloud_->caCertificatePath(), cloud_->sslConfiguration(),
                                              quint16(cloud_->rootUrl().port()));
            QVERIFY(relay);
            relay->arm("POST */generate-short-stream");
            // Only the event stream goes through the relay; the stories client built below keeps
            // the direct address and can still look up what was made.
            streams.baseURL = relay->through(*streams.baseURL);
        } else {
            QVERIFY(cloud_->addFault(u"*/generate-short-stream"_s, fault, 1));
        }
        // Replaces the store from init with one whose API also has a stories client, which api_
        // was built without.
        store_ = std::make_unique<AudioShortGenerationStore>(
            std::make_shared<LiveAudioShortGenerationAPI>(
                std::move(streams), std::make_shared<LiveAudioStoriesAPI>(DevCloudClient::api(*cloud_))),
            tokens_);
        const QList<AudioShortCandidate> candidates = AudioShortCandidate::candidates(owner_.candidates);
        // The index uses row_ before it is incremented below. With two candidates the rows get
        // index 0 and 21 seconds, 1 and 22, 0 and 23, so a repeated candidate still has a new
        // duration.
        store_->select({owner_, candidates[row_ % candidates.size()], u"wedding"_s, {}});
        // Each row asks for a Short of its own, never one the service still holds for an earlier row.
        store_->setDurationSeconds(20 + ++row_);
        QVERIFY(generateToTheEnd());
        if (relay)
            QCOMPARE(relay->cut().size(), 1);

        // The service may go on working after the client has lost the connection, so this waits
        // again before comparing.
        const auto after = settledShorts();
        QVERIFY(after);
        QList<QUuid> added = *after;
        added.removeIf([&](const QUuid &id) { return before->contains(id); });
        // Must precede added.first(), which needs a non-empty list; every row with created set
        // expects exactly one.
        QCOMPARE(added.size(), made);
        if (created) {
            QCOMPARE(store_->state(), State::created(added.first()));
            QCOMPARE(confirmed_, QStringList{added.first().toString(QUuid::WithoutBraces)});
        } else {
            QCOMPARE(store_->state().kind, State::Kind::failed);
            QVERIFY(store_->hasUnknownOutcome());
            QVERIFY(!store_->canGenerate());
            QVERIFY(confirmed_.isEmpty());
        }
    }
};

TAVLIN_TEST(DevCloudShortGenerationTest)

} // namespace dev_cloud_short_generation_test

#include "DevCloudShortGenerationTest.moc"
