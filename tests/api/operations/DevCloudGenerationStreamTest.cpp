/*
 * Starts a local service process, prepares one project with an approved transcript, and reads
 * story generation streams from it through the client's own opener. Tests open a stream, turn the
 * outcome into a word with describe, and read the events to the end; a separate HTTP client then
 * checks what the service stored. They share the project, file and pins set up in initTestCase, so
 * stories pile up and counts are compared with a value taken at the start of each test. A test
 * that starts a generation has to finish or cancel it, as a running one makes the next request
 * answer inProgress.
 */
#include "api/NetworkSession.h"
#include "api/RecordCoding.h"
#include "api/operations/ScenarioEventStreamClient.h"
#include "content/AudioBeatCardMetadata.h"
#include "content/AudioStoryArcModel.h"

#include "DevCloudProcess.h"
#include "GenerationStreamReading.h"
#include "SyncHttpClient.h"
#include "support/APIErrorText.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace dev_cloud_generation_stream_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using Opened = std::expected<ScenarioEventStreamOpenResult, ScenarioEventStreamOpenFailure>;
using Event = ScenarioGenerationEvent;

// Flattens the nested result into one word, so that a table row can name an expected outcome and a
// failed QCOMPARE shows it as text. Success gives events or inProgress; a failure gives a word for
// the kind of error held in the variant.
QString describe(const Opened &opened)
{
    if (opened)
        return std::holds_alternative<ScenarioEventStreamOpenResult::Events>(opened->value) ? u"events"_s
                                                                                            : u"inProgress"_s;
    // The failure is a variant; the alternatives are tried in turn, and one not listed here falls
    // through to other.
    const ScenarioEventStreamOpenFailure &failure = opened.error();
    if (const auto *error = std::get_if<ScenarioEventStreamError>(&failure))
        return QString(caseName(*error));
    // Just two kinds are told apart, the ones the refusals table expects; a further kind reads as
    // otherFailure.
    if (const auto *failed = std::get_if<ScenarioGenerationFailure>(&failure))
        return failed->kind == ScenarioGenerationFailure::Kind::invalidRequest ? u"invalidRequest"_s
               : failed->kind == ScenarioGenerationFailure::Kind::unavailable  ? u"unavailable"_s
                                                                               : u"otherFailure"_s;
    if (const auto *api = std::get_if<APIError>(&failure))
        return apiErrorText(*api);
    return u"other"_s;
}

using Reading = GenerationStreamReading;

Reading readToEnd(ScenarioGenerationEventStream &stream)
{
    return readGenerationStream(stream);
}

// A beat role the client both labels on the beat's card and scores on the story's arc.
bool isKnownBeatRole(const std::optional<QString> &word)
{
    // A beat without a role counts as unknown, so callers may pass an optional straight from an
    // event.
    if (!word)
        return false;
    // Only the role is filled in, so the category found below rests on that word and not on other
    // beat data.
    AudioStoryBeat beat;
    beat.narrativeRole = *word;
    using Kind = AudioStoryArcRoleCategory::Kind;
    const Kind kind = AudioStoryArcRoleCategory::fromBeat(beat).kind;
    // Both lookups must agree: a word the card can label still fails if the arc sorts it as
    // unknown or quiet.
    return isBeatCardRoleWord(*word) && kind != Kind::unknown && kind != Kind::quiet;
}

// The common valid request. With emptyLists the optional lists are present but empty instead of
// unset, which droppedConnectionIsTakenUpAgain uses to send the same wishes in another form.
GeneratedAPI::StoryGenerateRequest body(bool emptyLists = false)
{
    GeneratedAPI::StoryGenerateRequest request;
    request.direction = u"Keep the vows at the centre"_s;
    // The spaces are deliberate input: generationCreatesTheStory expects the stored title to be
    // Vows without them.
    request.title = u"  Vows  "_s;
    request.projectType = u"wedding"_s;
    if (emptyLists) {
        request.includeSpeakers = request.themes = request.focusAreas = request.exclusions = request.motifs =
            request.momentsInclude = request.momentsExclude = QStringList();
        request.motifEmphasis = QMap<QString, QString>();
    }
    return request;
}

} // namespace

// The stand-in service's story generation stream read through the application's own opener and
// transport over HTTPS: the events of a generation up to the story it creates, a generation that
// is already running, a connection dropped and taken up again, injected failures and refusals.
class DevCloudGenerationStreamTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    // Reads the service's state past the client under test, with the same token. Declared after
    // cloud_, so it is destroyed before it.
    std::unique_ptr<SyncHttpClient> http_;
    ScenarioEventStreamClient client_;
    QString token_;
    QString project_;
    QString file_;
    // The query parameters that tie a generation to its approved inputs: three ids and the
    // transcript revision, all as text.
    QMap<QString, QString> pins_;
    // The same pins in typed form, together with the project and file ids.
    ScenarioEventStreamIdentity identity_;

    // Opens a stream and blocks until the opener has answered, while the event loop keeps running.
    // An empty query, file or token stands for the shared one, so none of these can be sent empty
    // through here. Dropping one pin still works: three of the four remain, so the query is not
    // empty and is not replaced. identity_ is passed unchanged even when the query or file
    // differs.
    Opened open(GeneratedAPI::StoryGenerateRequest request = body(), QMap<QString, QString> query = {},
                QString file = {}, QString token = {})
    {
        return QCoro::waitFor(
            client_.openStream(std::move(request), token.isEmpty() ? token_ : token,
                               {{u"project_id"_s, project_}, {u"file_id"_s, file.isEmpty() ? file_ : file}},
                               query.isEmpty() ? pins_ : query, identity_, {}));
    }

    // Returns a reference into opened, which must outlive its use. Call it only after describe has
    // given events: a failed result has no value to dereference, and std::get throws on the
    // in-progress alternative.
    static ScenarioGenerationEventStream &events(Opened &opened)
    {
        return std::get<ScenarioEventStreamOpenResult::Events>(opened->value).stream;
    }

    QJsonArray storyList() const
    {
        return http_->get(cloud_->url(u"/projects/%1/files/%2/stories"_s.arg(project_, file_))).array();
    }

    // Reads the revision of the project's materials; -1 stands for a reply without an integer
    // there.
    qint64 materialRevision() const
    {
        return http_->get(cloud_->url(u"/projects/%1/current-materials"_s.arg(project_)))
            .object()
            .value(u"revision"_s)
            .toInteger(-1);
    }

private slots:
    // Runs once before the tests. Each step needs the one before it: token, project, upload,
    // finished processing, approval, pins. If a check fails here, Qt Test does not run the test
    // functions.
    void initTestCase()
    {
        DevCloudProcess::Options options;
        // Set before the process is created from these options; both clients then talk to it over
        // TLS.
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        const QByteArray token = cloud_->accessToken();
        QVERIFY(!token.isEmpty());
        token_ = QString::fromUtf8(token);
        project_ = cloud_->createProject(token, u"Wedding"_s);
        QVERIFY(!project_.isEmpty());
        file_ =
            cloud_->uploadFile(token, project_, u"vows.m4a"_s, u"audio/mp4"_s, QByteArray(150'000, '\x33'));
        QVERIFY(!file_.isEmpty());
        // The transcript must be processed before its approval can hand out the pins.
        QVERIFY(cloud_->waitForProcessing(token, project_, file_));

        // Takes the TLS configuration from the running process, so it can only be built after the
        // start.
        http_ = std::make_unique<SyncHttpClient>(cloud_->sslConfiguration());
        http_->setBearerToken(token);
        // The pins a generation must name are the ones the transcript's approval hands out.
        const QJsonObject pins = cloud_->approveGenerationInputs(token, project_, file_);
        QVERIFY(!pins.isEmpty());
        for (const auto name : {"sync_run_id", "project_transcript_id", "audio_selects_version_id"})
            pins_.insert(QLatin1String(name), pins.value(QLatin1String(name)).toString());
        // The revision arrives as a JSON number while the other pins are strings, so it is
        // converted on its own; toString on a number would give an empty text.
        pins_.insert(u"project_transcript_revision"_s,
                     QString::number(pins.value(u"project_transcript_revision"_s).toInteger()));
        // Filled by position. Five of the six fields are given as QUuid, so two swapped lines
        // would still compile.
        identity_ = {QUuid(project_),
                     QUuid(file_),
                     QUuid(pins_[u"sync_run_id"_s]),
                     QUuid(pins_[u"project_transcript_id"_s]),
                     pins_[u"project_transcript_revision"_s].toLongLong(),
                     QUuid(pins_[u"audio_selects_version_id"_s])};

        client_ = DevCloudClient::eventStreams(*cloud_);
    }

    // Runs after each test and each data row, so a fault that a failed test left unused cannot hit
    // the next one.
    void cleanup() { QVERIFY(cloud_->clearFaults()); }

    // Follows one generation from the first event to the stored story, then compares the story
    // with what the events announced.
    void generationCreatesTheStory()
    {
        const qsizetype storiesBefore = storyList().size();
        const qint64 revisionBefore = materialRevision();

        auto opened = open();
        // Must come before events(): on a mismatch QCOMPARE leaves the test and the stream is
        // never touched.
        QCOMPARE(describe(opened), u"events"_s);
        const Reading reading = readToEnd(events(opened));
        QVERIFY(!reading.failure);

        QVERIFY(reading.events.first().as<Event::Preparing>());
        // Collected in order of arrival, so the comparison checks sequence and number: a repeated
        // or swapped stage fails.
        QList<ScenarioGenerationProgressStage> stages;
        for (const auto &phase : reading.all<Event::Phase>())
            stages.append(phase.stage);
        QCOMPARE(stages, (QList{ScenarioGenerationProgressStage::selecting,
                                ScenarioGenerationProgressStage::structuring}));
        // The amount of thinking is left open, while the events below must come exactly once.
        QVERIFY(!reading.all<Event::Thinking>().isEmpty());
        QCOMPARE(reading.all<Event::Heartbeat>().size(), 1);
        QCOMPARE(reading.all<Event::Chunk>().size(), 1);
        QCOMPARE(reading.all<Event::Parsing>().size(), 1);
        // Each event the service sent was one the client knows by name.
        QVERIFY(reading.all<Event::UnknownAdvisory>().isEmpty());

        const auto plans = reading.all<Event::StoryPlan>();
        QCOMPARE(plans.size(), 1);
        const auto beats = reading.all<Event::Beat>();
        QVERIFY(beats.size() >= 3);
        // Every beat and every plan row stands on a transcript segment.
        const QJsonArray segments =
            http_->get(cloud_->url(u"/projects/%1/files/%2/transcript"_s.arg(project_, file_)))
                .object()[u"segments"_s]
                .toArray();
        // True if one segment has exactly this start and end; a start from one segment with the
        // end of another does not count, nor does a missing time. Comparing doubles with ==
        // demands the very same numbers, so a time rounded on one side would fail.
        const auto startsASegment = [&](std::optional<double> start, std::optional<double> end) {
            return start && end && std::ranges::any_of(segments, [&](const QJsonValue &segment) {
                       return segment[u"start_time"_s].toDouble() == *start &&
                              segment[u"end_time"_s].toDouble() == *end;
                   });
        };
        // Without this an empty plan would pass the loop below unchecked.
        QVERIFY(!plans.first().items.isEmpty());
        for (const auto &item : plans.first().items)
            QVERIFY(startsASegment(item.startTime, item.endTime));
        for (qsizetype i = 0; i < beats.size(); ++i) {
            // Positions count up from 0 without gaps, in the order the beats arrive.
            QCOMPARE(beats[i].position, int(i));
            QVERIFY(startsASegment(beats[i].startTime, beats[i].endTime));
            QVERIFY2(isKnownBeatRole(beats[i].narrativeRole),
                     qPrintable(beats[i].narrativeRole.value_or(u"none"_s)));
            // The generating arc places a beat only by one of the three tiers it knows.
            static const QStringList tiers{u"high"_s, u"medium"_s, u"low"_s};
            QVERIFY2(beats[i].emotionTier && tiers.contains(*beats[i].emotionTier),
                     qPrintable(beats[i].emotionTier.value_or(u"none"_s)));
        }

        // The closing event must be last; as gives null for another type, which the next line
        // catches before done is used.
        const auto *done = reading.events.last().as<Event::Done>();
        QVERIFY(done);
        QCOMPARE(done->beatsCount, beats.size());

        // The story is there when "done" arrives, like any other; the material it was written from is
        // as it was, so its revision is too (the event has no field to carry another).
        const QJsonArray stories = storyList();
        QCOMPARE(stories.size(), storiesBefore + 1);
        // Looked up by id, so the test does not depend on the order of the list.
        const auto story = std::ranges::find_if(
            stories, [&](const QJsonValue &value) { return value[u"id"_s].toString() == done->storyID; });
        // Guards the dereferences below.
        QVERIFY(story != stories.end());
        QCOMPARE((*story)[u"title"_s].toString(), u"Vows"_s);
        QCOMPARE((*story)[u"beats_count"_s].toInteger(), done->beatsCount);
        // The default true makes a missing flag fail, instead of passing as not stale.
        QCOMPARE((*story)[u"is_stale"_s].toBool(true), false);
        const auto detail = http_->get(
            cloud_->url(u"/projects/%1/files/%2/stories/%3"_s.arg(project_, file_, done->storyID)));
        QCOMPARE(detail.status, 200);
        const QJsonArray storedBeats = detail.object()[u"beats"_s].toArray();
        // The stored story is compared with the streamed beats in number, and its roles must pass
        // the same check as theirs.
        QCOMPARE(storedBeats.size(), beats.size());
        for (const QJsonValue &beat : storedBeats)
            QVERIFY2(isKnownBeatRole(beat[u"role"_s].toString()), qPrintable(beat[u"role"_s].toString()));
        QCOMPARE(materialRevision(), revisionBefore);
    }

    // Without a title of the editor's own, the story is named from its direction the way a person
    // would name it: the first sentence, cut at a whole word.
    void aStoryWithoutATitleIsNamedFromItsDirection_data()
    {
        // Each row gives a direction and the title the service must make from it.
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("title");
        // The first sentence has 51 characters and is kept whole, without its full stop; the
        // second sentence is dropped.
        QTest::newRow("first sentence") << u"Documentary film driven by the main subject's voice. Late-peak "
                                           u"arc: introduce the subject, build to the revelation."_s
                                        << u"Documentary film driven by the main subject's voice"_s;
        // There is no sentence end to stop at, so the text is cut after rigid, at 57 characters,
        // and an ellipsis follows. The next word, arc, would have brought it to 61 before the
        // ellipsis.
        QTest::newRow("one long sentence")
            << u"An episodic mosaic of the harbour's people, with no rigid arc and room for tonal jumps"_s
            << u"An episodic mosaic of the harbour's people, with no rigid\u2026"_s;
        // With no direction there is nothing to cut, and a general title is expected; body() still
        // sends the wedding project type.
        QTest::newRow("none") << QString() << u"Wedding story"_s;
    }

    void aStoryWithoutATitleIsNamedFromItsDirection()
    {
        QFETCH(QString, direction);
        QFETCH(QString, title);
        auto request = body();
        // body() sets a title, which would win over a name made from the direction.
        request.title.clear();
        request.direction = direction;
        auto opened = open(request);
        QCOMPARE(describe(opened), u"events"_s);
        // Reading to the end also frees the file for the next row, which would otherwise be
        // answered inProgress.
        const Reading reading = readToEnd(events(opened));
        QVERIFY(!reading.failure);
        const auto *done = reading.events.last().as<Event::Done>();
        QVERIFY(done);
        const auto detail = http_->get(
            cloud_->url(u"/projects/%1/files/%2/stories/%3"_s.arg(project_, file_, done->storyID)));
        QCOMPARE(detail.object()[u"title"_s].toString(), title);
    }

    // Holds one stream open unread while asking again, then drains it and shows that the way is
    // free.
    void secondRequestWhileRunningIsInProgress()
    {
        auto first = open();
        QCOMPARE(describe(first), u"events"_s);
        QCOMPARE(describe(open()), u"inProgress"_s);
        // Other settings for the same file and pins wait for it just the same.
        auto other = body();
        other.title = u"Another cut"_s;
        QCOMPARE(describe(open(other)), u"inProgress"_s);

        // The first generation must end before the request below can start another.
        const Reading reading = readToEnd(events(first));
        QVERIFY(!reading.failure);
        const auto *done = reading.events.last().as<Event::Done>();
        QVERIFY(done);

        // Once it has ended, the same request starts a new generation.
        auto next = open();
        QCOMPARE(describe(next), u"events"_s);
        const Reading again = readToEnd(events(next));
        QVERIFY(!again.failure);
        QVERIFY(again.events.last().as<Event::Done>());
        // A different story id shows a new generation and not a replay of the finished one.
        QVERIFY(again.events.last().as<Event::Done>()->storyID != done->storyID);
    }

    void droppedConnectionIsTakenUpAgain()
    {
        // Applies to one request, so the second opening in this test is not cut.
        QVERIFY(cloud_->addFault(u"*/stories/generate-stream"_s, u"stream-drop:3"_s, 1));
        const qsizetype storiesBefore = storyList().size();
        auto opened = open();
        QCOMPARE(describe(opened), u"events"_s);
        const Reading cut = readToEnd(events(opened));
        // The fault's 3 shows here: three events arrive, then the connection ends.
        QCOMPARE(cut.events.size(), 3);
        QVERIFY(cut.failure);
        // A lost connection surfaces as a failure of the reading, not as an error event from the
        // service.
        QCOMPARE(*cut.failure, ScenarioGenerationEventStreamFailure(APIError::transport));

        // The generation went on; the same request, its empty lists now sent, reads it again
        // from the start, up to the one story it created.
        auto resumed = open(body(true));
        QCOMPARE(describe(resumed), u"events"_s);
        const Reading reading = readToEnd(events(resumed));
        QVERIFY(!reading.failure);
        // The same first three events come again, and the check below finds one new story instead
        // of two, so this is the old generation read again.
        QCOMPARE(reading.events.mid(0, 3), cut.events);
        QVERIFY(reading.events.last().as<Event::Done>());
        QCOMPARE(storyList().size(), storiesBefore + 1);
    }

    // A client that stops listening cancels the generation: the service writes no further event,
    // creates no story and leaves the materials as they were; the same request then starts anew.
    void cancelledGenerationStopsWithoutAStory()
    {
        const qsizetype storiesBefore = storyList().size();
        const qint64 revisionBefore = materialRevision();
        // The service's own list of generations tells a cancelled one from a new one, which the
        // story list alone could not.
        const qsizetype listedBefore = cloud_->generations().size();
        {
            auto opened = open();
            QCOMPARE(describe(opened), u"events"_s);
            auto first = QCoro::waitFor(events(opened).next({}));
            // Three checks in order: the read succeeded, the stream had not ended, and the event
            // is the opening one. So the generation is under way when it is cancelled.
            QVERIFY(first && *first && (*first)->as<Event::Preparing>());
            // Cancelled explicitly while the stream still exists; opened goes out of scope right
            // after.
            events(opened).cancel();
        }
        // Takes the last listed generation as the newest. An empty list gives an empty object, so
        // the state reads as empty text and the comparison can fail normally.
        const auto latest = [this] {
            const QList<QJsonObject> listed = cloud_->generations();
            return listed.isEmpty() ? QJsonObject() : listed.last();
        };
        // The service learns of the cancellation in its own time, so the state is polled for up to
        // five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(latest()[u"state"_s].toString(), u"cancelled"_s, 5000);
        QCOMPARE(cloud_->generations().size(), listedBefore + 1);
        // Taken once the state is cancelled; the same number after the wait proves that nothing
        // more was written.
        const qint64 written = latest()[u"events_written"_s].toInteger();
        // Longer than the whole generation would have taken.
        QTest::qWait(1500);
        QCOMPARE(latest()[u"state"_s].toString(), u"cancelled"_s);
        QCOMPARE(latest()[u"events_written"_s].toInteger(), written);
        QCOMPARE(storyList().size(), storiesBefore);
        QCOMPARE(materialRevision(), revisionBefore);

        // Not the cancelled one taken up again: a new generation with its own story.
        auto again = open();
        QCOMPARE(describe(again), u"events"_s);
        const Reading reading = readToEnd(events(again));
        QVERIFY(!reading.failure);
        QVERIFY(reading.events.last().as<Event::Done>());
        // One for the cancelled generation and one for this one.
        QCOMPARE(cloud_->generations().size(), listedBefore + 2);
        QCOMPARE(latest()[u"state"_s].toString(), u"ended"_s);
        // The full run wrote more events than the cancelled one, which had stopped early.
        QVERIFY(latest()[u"events_written"_s].toInteger() > written);
        QCOMPARE(storyList().size(), storiesBefore + 1);
    }

    // A failure reported by the service inside the stream, unlike the dropped connection: the
    // events end properly and the last one carries the reason.
    void injectedErrorEndsWithoutAStory()
    {
        QVERIFY(
            cloud_->addFault(u"*/stories/generate-stream"_s, u"stream-error:story_model_call_failed"_s, 1));
        const qsizetype storiesBefore = storyList().size();
        auto opened = open();
        QCOMPARE(describe(opened), u"events"_s);
        const Reading reading = readToEnd(events(opened));
        // The reading itself succeeds, because the error arrives as an ordinary event.
        QVERIFY(!reading.failure);
        const auto *error = reading.events.last().as<Event::Error>();
        QVERIFY(error);
        // The code named in the fault must reach the client as this kind.
        QCOMPARE(error->failure.kind, ScenarioGenerationFailure::Kind::modelCallFailed);
        QCOMPARE(storyList().size(), storiesBefore);
    }

    // A pin with a value replaces that pin, a pin with an empty value removes it, and an empty pin
    // leaves the query alone. The other columns change the fault, the file or the token, so each
    // row alters one thing in an otherwise valid request.
    void refusals_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("pinValue");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("unknownFile");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected");
        QTest::newRow("older transcript revision") << u"project_transcript_revision"_s << u"2"_s << QString()
                                                   << false << QString() << u"invalidRequest"_s;
        // A new random UUID is well formed but belongs to no sync run here. Braces are left off
        // because QUuid writes them by default.
        QTest::newRow("other sync run")
            << u"sync_run_id"_s << QUuid::createUuid().toString(QUuid::WithoutBraces) << QString() << false
            << QString() << u"invalidRequest"_s;
        QTest::newRow("pin missing") << u"sync_run_id"_s << QString() << QString() << false << QString()
                                     << u"validation"_s;
        // The request is valid; the injected 409 answer alone causes the refusal.
        QTest::newRow("injected lease lost")
            << QString() << QString() << u"stream-409:story_generation_lease_lost"_s << false << QString()
            << u"unavailable"_s;
        QTest::newRow("unknown file")
            << QString() << QString() << QString() << true << QString() << u"http404"_s;
        QTest::newRow("bad token") << QString() << QString() << QString() << false << u"not-a-token"_s
                                   << u"unauthorized"_s;
    }

    void refusals()
    {
        QFETCH(QString, pin);
        QFETCH(QString, pinValue);
        QFETCH(QString, fault);
        QFETCH(bool, unknownFile);
        QFETCH(QString, token);
        QFETCH(QString, expected);
        if (!fault.isEmpty())
            QVERIFY(cloud_->addFault(u"*/stories/generate-stream"_s, fault, 1));
        QMap<QString, QString> query = pins_;
        // The removal must be tested first: otherwise an empty value would be inserted and the pin
        // sent blank instead of left out.
        if (!pin.isEmpty() && pinValue.isEmpty())
            query.remove(pin);
        else if (!pin.isEmpty())
            query.insert(pin, pinValue);
        const qsizetype storiesBefore = storyList().size();
        // Empty strings make open() fall back to the shared file and token, so rows that leave
        // those columns unset use the valid ones.
        const auto opened =
            open(body(), query, unknownFile ? QUuid::createUuid().toString(QUuid::WithoutBraces) : QString(),
                 token);
        QCOMPARE(describe(opened), expected);
        // A refused request must not leave a story behind.
        QCOMPARE(storyList().size(), storiesBefore);
    }

    // Posts raw JSON past the client, because the typed request cannot hold values of the wrong
    // type.
    void bodyThatIsNoGenerationRequest()
    {
        const QUrl url = cloud_->url(u"/projects/%1/files/%2/stories/generate-stream"_s.arg(project_, file_));
        QUrlQuery query;
        for (auto it = pins_.cbegin(); it != pins_.cend(); ++it)
            query.addQueryItem(it.key(), it.value());
        // The pins are valid and complete, so the body is the only thing left to refuse.
        QUrl withPins = url;
        withPins.setQuery(query);
        // Starts from an encoded valid body and changes one member per round, so each refusal has
        // one cause.
        const QJsonObject valid = QJsonDocument::fromJson(*coding::encodeJSON(body())).object();
        // Undefined marks a member to leave out; the other values have a JSON type that does not
        // fit their key.
        const QList<std::pair<QString, QJsonValue>> faults{{u"direction"_s, QJsonValue::Undefined},
                                                           {u"direction"_s, 3},
                                                           {u"guarantee_speakers"_s, u"yes"_s},
                                                           {u"themes"_s, u"love"_s},
                                                           {u"motif_emphasis"_s, QJsonArray{u"love"_s}}};
        for (const auto &[key, value] : faults) {
            QJsonObject refused = valid;
            if (value.isUndefined())
                refused.remove(key);
            else
                refused.insert(key, value);
            QCOMPARE(http_->post(withPins, refused).status, 422);
        }
    }

    // The window can close while a stream is read: the session goes first and takes its replies
    // with it. The body then ends as cancelled, and letting it go touches nothing that is gone.
    void aBodyOutlivingItsSessionEndsCancelled()
    {
        auto session = DevCloudClient::session(*cloud_);
        // The transport takes ownership of the session, so destroying the transport below destroys
        // the session too.
        auto transport = std::make_unique<URLSessionEventStreamByteTransport>(std::move(session));
        HTTPRequest request;
        // The plain story list is enough: the transport delivers bytes, whatever they hold.
        request.url = cloud_->url(u"/projects/%1/files/%2/stories"_s.arg(project_, file_));
        request.headers = {{"Authorization", "Bearer " + token_.toUtf8()}};
        auto response = QCoro::waitFor(transport->bytes(request, {}));
        QVERIFY(response);
        QCOMPARE(response->response.statusCode, 200);
        // From here the body in response outlives the session that fed it.
        transport.reset();
        const auto read = QCoro::waitFor(response->bytes->next({}));
        // The read must come back with cancelled instead of waiting for bytes that can no longer
        // arrive.
        QCOMPARE(read, APIEventStreamBody::Read(std::unexpected(APIEventStreamFailure::cancelled)));
        // Cancelling and releasing after the end must both be harmless, in this order, as a
        // closing window may do them.
        response->cancel();
        response->bytes.reset();
        // Gives events still queued a chance to run now, so one that reaches a destroyed object
        // shows up in this test.
        QCoreApplication::processEvents();
    }
};

TAVLIN_TEST(DevCloudGenerationStreamTest)

} // namespace dev_cloud_generation_stream_test

#include "DevCloudGenerationStreamTest.moc"
