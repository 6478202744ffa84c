/*
 * Opens Short generation streams over real sockets to a RawHTTPServer and checks the request
 * bytes, the mapping of response heads, and the events read back. open() and next() run the
 * coroutines to their end, while describe() and firstRead() turn results into short strings for
 * the data tables. For lost requests, LosingTransport sits in front of the real transport and
 * ScriptedStoryVersions answers each read of the versions list; together with the server's reply
 * they decide whether a copy is sent, a listed Short is reported, or the call fails. The real
 * transport is shared by all tests of the class, the server is local to each.
 */
#include "api/operations/AudioShortGenerationOperations.h"
#include "api/NetworkSession.h"

#include "RawHTTPServer.h"
#include "support/APIErrorText.h"
#include "support/ScriptedStoryVersions.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <memory>

namespace audio_short_generation_operations_test {

using namespace tavlin;

using tavlin::test::apiErrorText;
using namespace Qt::StringLiterals;

namespace {

// Written in capitals on purpose for the URL check: QUuid prints lower case, which is what the
// request line must contain.
const QUuid projectID(u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s);
const QUuid fileID(u"7C9E6679-7425-40DE-944B-E07FC1F90AE7"_s);

// Promises 10000 bytes but delivers only one event-stream comment line, so the response never
// completes by itself. That is what lets a test tell, through clientLeft, that the client gave up
// the transfer.
const QByteArray openBody = "Content-Length: 10000\r\n\r\n: hello\n";

// The rest must supply any further headers, the blank line that ends the head, and the body, since
// nothing here adds that blank line. An empty content type leaves the header out altogether.
QByteArray replyHead(int status, const QByteArray &contentType, const QByteArray &rest = openBody)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    return head + rest;
}

// A valid request that the tests alter one aspect at a time. Its duration is not set here, so the
// 30 seconds expected in the plain body is the default of the type.
AudioShortGenerationRequest request()
{
    AudioShortGenerationOwner owner;
    owner.projectID = projectID;
    owner.fileID = fileID;
    // By the query that requestIsSentAndStreamIsRead expects, these are in order the sync run, the
    // project transcript, its revision (4) and the audio selects version.
    owner.generationPins = {QUuid(u"3B241101-E2BB-4255-8CAF-4136C566A962"_s),
                            QUuid(u"16FD2706-8BAF-433B-82EB-8C7FADA847DA"_s), 4,
                            QUuid(u"886313E1-3B8A-5372-9B90-0C9AEE199E5D"_s)};
    // Only the second candidate has a category, so choosing index 0 or 1 decides whether
    // short_category is sent. The result is dereferenced unchecked because the literal is valid
    // JSON.
    const JSONValue raw =
        *JSONValue::fromJson(R"([{"text": "Say yes"}, {"text": "Свадьба", "category": "vows"}])");
    owner.candidates = QList<JSONValue>(raw.asArray()->begin(), raw.asArray()->end());

    AudioShortGenerationRequest request;
    request.selection.owner = owner;
    request.selection.candidate = AudioShortCandidate::candidates(owner.candidates).value(0);
    request.selection.projectType = u"wedding"_s;
    request.selection.speakers = {u"Anna"_s, u"Boris"_s};
    return request;
}

// A failure holds one of several types: cancellation, an error of the event stream, or an API
// error. Each has its own wording, so a table row can tell which one came back.
QString describe(const AudioShortGenerationStreamResult &opened)
{
    if (opened)
        return u"events"_s;
    const AudioShortGenerationOpenFailure &failure = opened.error();
    if (std::holds_alternative<Cancelled>(failure))
        return u"cancelled"_s;
    if (const auto *error = std::get_if<ScenarioEventStreamError>(&failure))
        return QString(caseName(*error));
    if (const auto *api = std::get_if<APIError>(&failure))
        return apiErrorText(*api);
    return u"other"_s;
}

using Change = std::function<void(AudioShortGenerationRequest &)>;

using test::ScriptedStoryVersions;

// A stream that opens with a beat and stays open.
QByteArray beatStreamReply()
{
    // There is no Content-Length, so the body lasts until the connection closes and the client
    // cannot take the single beat for the end of the reply.
    return replyHead(200, "text/event-stream", "Connection: close\r\n\r\n") +
           R"(data: {"type":"beat","position":0,"project_id":"0f8fad5b-d9cb-469f-a165-70867728950e"})"
           "\n\n";
}

// One read of the versions: the list, or a failed read where it is empty.
test::ScriptedStoryVersions::Answer versionsRead(const QList<AudioStorySummary> &listed)
{
    // The empty list serves as the mark for a failed read, so a successful read of no versions
    // cannot be expressed through this helper.
    if (listed.isEmpty())
        return std::unexpected(APICallError(APIError::transport));
    return listed;
}

// What a follow of a lost request tells apart: a version the file held before it, and a Short
// and a story made since.
struct FollowedVersions
{
    // The order of the fields is used: the data functions unpack them by position as kept, made,
    // story.
    AudioStorySummary kept = ScriptedStoryVersions::version(ScriptedStoryVersions::keptVersion, fileID);
    AudioStorySummary made = ScriptedStoryVersions::version(ScriptedStoryVersions::madeShort, fileID, true);
    AudioStorySummary story = ScriptedStoryVersions::version(ScriptedStoryVersions::madeVersion, fileID);
};

// The first requests meet a connection that closes before one byte of a reply; the later ones
// pass to the real transport.
class LosingTransport final : public APIEventStreamByteTransport
{
public:
    // The count includes the first request: with 1, the first is lost and the second goes through;
    // with 99, none of the requests a test makes gets through.
    LosingTransport(std::shared_ptr<APIEventStreamByteTransport> inner, int lost)
        : inner_(std::move(inner)), lost_(lost)
    {
    }

    QList<QByteArray> bodies; // of every request sent, in order

    QCoro::Task<std::expected<APIEventStreamByteResponse, APIEventStreamFailure>>
    bytes(HTTPRequest request, std::stop_token stop) override
    {
        // Recorded before the loss is decided, so lost requests count too, and before the request
        // is moved on to the real transport. With one to lose, the size is 1 on the first call,
        // which fails, and 2 on the next, which passes.
        bodies << request.body;
        if (bodies.size() <= lost_)
            co_return std::unexpected(APIEventStreamFailure::transport);
        co_return co_await inner_->bytes(std::move(request), std::move(stop));
    }

private:
    std::shared_ptr<APIEventStreamByteTransport> inner_;
    int lost_;
};

} // namespace

// The Short stream opening against a local server: what it sends, what it refuses, and the
// stream it hands back.
class AudioShortGenerationOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<URLSessionEventStreamByteTransport> transport_ =
        std::make_shared<URLSessionEventStreamByteTransport>(std::make_shared<NetworkSession>());

    // Sets no versions source; the tests that follow a lost request build their own object with
    // one.
    LiveAudioShortGenerationAPI api(const test::RawHTTPServer &server) const
    {
        return LiveAudioShortGenerationAPI{ScenarioEventStreamClient{server.url(u"/api"_s), transport_, {}}};
    }

    // Returns once the opening is decided, not when the stream ends, so a successful result can
    // belong to a response that is still open. The default for the request needs its qualified
    // name because the parameter hides the function of the same name.
    static AudioShortGenerationStreamResult
    open(LiveAudioShortGenerationAPI &api,
         AudioShortGenerationRequest request = audio_short_generation_operations_test::request(),
         std::optional<QString> token = u"tok-1"_s, std::stop_token stop = {})
    {
        return QCoro::waitFor(api.generateShortStream(std::move(request), std::move(token), stop));
    }

    // The result has three cases: an error when the stream failed, an empty optional when it ended
    // normally, and otherwise an event.
    static ScenarioGenerationEventStream::Next next(ScenarioGenerationEventStream &stream,
                                                    std::stop_token stop = {})
    {
        return QCoro::waitFor(stream.next(stop));
    }

    // The failure, or the first event of the stream: "done <story> <beats>" or "beat".
    static QString firstRead(AudioShortGenerationStreamResult &opened)
    {
        if (!opened)
            return describe(opened);
        const auto first = next(*opened);
        // Folds a failed read and a normal end into one text, as the tables only need to know that
        // no event came.
        if (!first || !*first)
            return u"no event"_s;
        if (const auto *done = (*first)->as<ScenarioGenerationEvent::Done>())
            return u"done %1 %2"_s.arg(done->storyID).arg(done->beatsCount);
        return (*first)->as<ScenarioGenerationEvent::Beat>() ? u"beat"_s : u"another event"_s;
    }

private Q_SLOTS:
    void requestIsSentAndStreamIsRead_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QByteArray>("body");
        // Optional fields that are not set must be missing from the body, not sent as null.
        QTest::newRow("only what is always sent")
            << Change([](auto &) {})
            << QByteArray(R"({"project_type":"wedding","short_id":0,"target_duration_seconds":30})");
        // The second candidate brings both short_id 1 and short_category. The excluded speakers
        // keep the order given, Boris before Anna, and the direction keeps its outer spaces.
        QTest::newRow("everything the request has")
            << Change([](AudioShortGenerationRequest &r) {
                   r.selection.candidate =
                       AudioShortCandidate::candidates(r.selection.owner.candidates).value(1);
                   r.durationSeconds = 45;
                   r.excludedSpeakers = {u"Boris"_s, u"Anna"_s};
                   r.direction = u" tender "_s;
               })
            << QByteArray(R"({"direction":" tender ","excluded_speakers":["Boris","Anna"],)"
                          R"("project_type":"wedding","short_category":"vows","short_id":1,)"
                          R"("target_duration_seconds":45})");
    }

    void requestIsSentAndStreamIsRead()
    {
        QFETCH(Change, change);
        QFETCH(QByteArray, body);
        test::RawHTTPServer server;
        server.reply =
            replyHead(200, "text/event-stream", "Connection: close\r\n\r\n") +
            R"(data: {"type":"beat","position":0,"project_id":"0f8fad5b-d9cb-469f-a165-70867728950e"})"
            "\n\n"
            R"(data: {"type":"done","story_id":"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22","beats_count":1})"
            "\n\n";
        AudioShortGenerationRequest sent = request();
        change(sent);
        LiveAudioShortGenerationAPI shorts = api(server);
        auto opened = open(shorts, sent);
        QCOMPARE(describe(opened), u"events"_s);

        // Only the request line is compared. The ids must be in lower case without braces and the
        // query keys in alphabetical order, so a change in either breaks this check.
        QCOMPARE(server.head().left(server.head().indexOf("\r\n")),
                 QByteArray("POST /api/projects/0f8fad5b-d9cb-469f-a165-70867728950e/files/"
                            "7c9e6679-7425-40de-944b-e07fc1f90ae7/stories/generate-short-stream"
                            "?audio_selects_version_id=886313e1-3b8a-5372-9b90-0c9aee199e5d"
                            "&project_transcript_id=16fd2706-8baf-433b-82eb-8c7fada847da"
                            "&project_transcript_revision=4"
                            "&sync_run_id=3b241101-e2bb-4255-8caf-4136c566a962 HTTP/1.1"));
        QCOMPARE(server.header("accept"), QByteArray("text/event-stream"));
        QCOMPARE(server.header("content-type"), QByteArray("application/json"));
        QCOMPARE(server.header("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(server.body(), body);

        const auto beat = next(*opened);
        QVERIFY(beat && *beat && (*beat)->as<ScenarioGenerationEvent::Beat>());
        const auto done = next(*opened);
        QVERIFY(done && *done && (*done)->as<ScenarioGenerationEvent::Done>());
        // The reply has no Content-Length, so only closing the connection tells the client that
        // the body is over. Without it the next read would keep waiting.
        server.close();
        const auto end = next(*opened);
        // A normal end is a success with no event in it, not an error.
        QVERIFY(end && !*end);
    }

    void eventsOfAnotherFileEndTheStream()
    {
        test::RawHTTPServer server;
        // The file_id in this event is the id of the project, which differs from the fileID
        // requested. The comment line from openBody comes first and has to be read before it.
        server.reply =
            replyHead(200, "text/event-stream") +
            R"(data: {"type":"beat","position":0,"file_id":"0f8fad5b-d9cb-469f-a165-70867728950e"})"
            "\n\n";
        LiveAudioShortGenerationAPI shorts = api(server);
        auto opened = open(shorts);
        QCOMPARE(describe(opened), u"events"_s);
        QVERIFY(next(*opened).value().has_value()); // the comment
        const auto ending = next(*opened);
        QVERIFY(!ending);
        QCOMPARE(ending.error(),
                 ScenarioGenerationEventStreamFailure(ScenarioEventStreamError::identityMismatch));
        // The mismatch must also end the connection: the reply is far from its promised length, so
        // the client leaves only if the stream drops the transfer.
        QTRY_VERIFY(server.clientLeft);
    }

    void refusedBeforeSending_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("withBaseURL");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("expected");
        const Change none = [](auto &) {};
        const std::optional<QString> token = u"tok"_s;
        // This row breaks three things at once: 61 seconds, no base URL, and a stop already
        // requested. It expects validation, so the request is checked before the other two.
        QTest::newRow("invalid request")
            << Change([](auto &r) { r.durationSeconds = 61; }) << false << token << true << u"validation"_s;
        QTest::newRow("already cancelled") << none << true << token << true << u"cancelled"_s;
        // The token is usable and nothing is stopped, so the missing base URL is the only cause.
        QTest::newRow("no base URL") << none << false << token << false << u"contractUnavailable"_s;
        QTest::newRow("empty token") << none << true << std::optional<QString>(u""_s) << false
                                     << u"unauthorized"_s;
        // An absent token and an empty one are refused alike.
        QTest::newRow("no token") << none << true << std::optional<QString>() << false << u"unauthorized"_s;
    }

    void refusedBeforeSending()
    {
        QFETCH(Change, change);
        QFETCH(bool, withBaseURL);
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, stopped);
        QFETCH(QString, expected);
        test::RawHTTPServer server;
        LiveAudioShortGenerationAPI shorts = api(server);
        // Removed after construction, so the server address is known but the client no longer has
        // it.
        if (!withBaseURL)
            shorts.eventStreamClient.baseURL.reset();
        AudioShortGenerationRequest sent = request();
        change(sent);
        std::stop_source stop;
        if (stopped)
            stop.request_stop();
        QCOMPARE(describe(open(shorts, sent, token, stop.get_token())), expected);
        // Lets the event loop run for a moment, so a connection made by mistake would have time to
        // arrive before the count is checked.
        QTest::qWait(20);
        QCOMPARE(server.connections, 0);
    }

    void responseHead_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        // The content type is not an event stream and the body stays unfinished, so these rows
        // also check that a refused response is stopped and not read to its end.
        const auto status = [](int code) { return replyHead(code, "application/json"); };
        // The media type is matched without regard to case, and a parameter after it is ignored.
        QTest::newRow("mixed case with charset")
            << replyHead(200, "Text/Event-Stream; charset=utf-8") << u"events"_s;
        QTest::newRow("no content type") << replyHead(200, {}) << u"invalidResponse"_s;
        QTest::newRow("200 JSON") << status(200) << u"invalidResponse"_s;
        // Both 400 and 422 count as validation, while a code without its own kind, such as 404,
        // keeps its number.
        QTest::newRow("400") << status(400) << u"validation"_s;
        QTest::newRow("422") << status(422) << u"validation"_s;
        // The network stack reads a 401's body whole before it reports the head.
        QTest::newRow("401") << replyHead(401, "application/json", "Content-Length: 2\r\n\r\n{}")
                             << u"unauthorized"_s;
        QTest::newRow("403") << status(403) << u"forbidden"_s;
        QTest::newRow("404") << status(404) << u"http404"_s;
        QTest::newRow("429") << status(429) << u"rateLimited"_s;
        QTest::newRow("500") << status(500) << u"http500"_s;
        QTest::newRow("599") << status(599) << u"http599"_s;
        // A Short refusal is never read, whatever its body says.
        QTest::newRow("409 in progress") << replyHead(409, "application/json",
                                                      "Content-Length: 10000\r\n\r\n"
                                                      R"({"detail":{"code":"story_generation_in_progress"}})")
                                         << u"invalidResponse"_s;
        // Unlike the row above, this body arrives whole, so the result must be the same whether or
        // not the refusal's text is available.
        const QByteArray idempotency = R"({"detail":{"code":"story_idempotency_conflict"}})";
        QTest::newRow("409 complete")
            << replyHead(409, "application/json",
                         "Content-Length: " + QByteArray::number(idempotency.size()) + "\r\n\r\n" +
                             idempotency)
            << u"invalidResponse"_s;
        // Only a 200 can open a stream. Other success codes and redirects are both invalid
        // responses here, with no status number kept.
        QTest::newRow("201") << status(201) << u"invalidResponse"_s;
        QTest::newRow("302") << replyHead(302, "text/plain", "Location: /elsewhere\r\n" + openBody)
                             << u"invalidResponse"_s;
    }

    void responseHead()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        test::RawHTTPServer server;
        server.reply = reply;
        LiveAudioShortGenerationAPI shorts = api(server);
        const auto opened = open(shorts);
        QCOMPARE(describe(opened), expected);
        // One connection in every row: a refusal is not retried, and the redirect is not followed
        // to its new location.
        QCOMPARE(server.connections, 1);
        // An opened stream is still held at this point and should stay connected, and the two
        // complete bodies end by themselves. Only a refusal with an unfinished body shows that the
        // client cut the transfer.
        if (expected != u"events"_s && reply.contains("Content-Length: 10000"))
            QTRY_VERIFY(server.clientLeft); // the transfer was stopped
    }

    // A request whose connection closes before any reply may have reached the service. The
    // versions read before it tell the Short it made apart; only while none shows is the same
    // request sent again, to read the generation the service holds.
    void aRequestLostBeforeAnyReply_data()
    {
        QTest::addColumn<int>("lost"); // requests met by a closing connection
        QTest::addColumn<bool>("readableBefore");
        QTest::addColumn<QList<AudioStorySummary>>("afterwards"); // empty: unreadable
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("sent");
        const auto [kept, made, story] = FollowedVersions();
        // The server is never reached in this row. The done event is built from the listed
        // version, and its story id and beat count (4) come from there.
        QTest::newRow("the Short it made appeared")
            << 1 << true << QList{made, kept} << u"done cccccccc-0000-4000-8000-000000000003 4"_s << 1;
        QTest::newRow("nothing new: sent again") << 1 << true << QList{kept} << u"beat"_s << 2;
        // Something new in the list is not enough: a plain story may have been made by another
        // request, so the lost one is still treated as unanswered.
        QTest::newRow("a new story is not the Short") << 1 << true << QList{story, kept} << u"beat"_s << 2;
        QTest::newRow("lost once more, then read") << 2 << true << QList{kept} << u"beat"_s << 3;
        // Without a readable list nobody knows whether the Short exists, and another copy could
        // make a second one.
        QTest::newRow("unreadable versions: nothing is sent again")
            << 1 << true << QList<AudioStorySummary>() << u"transport"_s << 1;
        // With no earlier list to compare against, a version seen later could not be called new,
        // so the loss is reported directly.
        QTest::newRow("unreadable before: fails as it happened")
            << 1 << false << QList{kept} << u"transport"_s << 1;
        // One original plus one copy for each of the three waits set in the test gives 4 requests,
        // all lost.
        QTest::newRow("lost on every wait") << 99 << true << QList{kept} << u"transport"_s << 4;
    }

    void aRequestLostBeforeAnyReply()
    {
        QFETCH(int, lost);
        QFETCH(bool, readableBefore);
        QFETCH(QList<AudioStorySummary>, afterwards);
        QFETCH(QString, expected);
        QFETCH(int, sent);
        auto versions = std::make_shared<ScriptedStoryVersions>();
        const AudioStorySummary kept =
            ScriptedStoryVersions::version(ScriptedStoryVersions::keptVersion, fileID);
        if (readableBefore)
            versions->answers.push_back(QList{kept});
        else
            versions->answers.push_back(std::unexpected(APICallError(APIError::transport)));
        // The first answer is what the file held before the request, this second one what it holds
        // after the loss.
        versions->answers.push_back(versionsRead(afterwards));

        test::RawHTTPServer server;
        server.reply = beatStreamReply();
        auto losing = std::make_shared<LosingTransport>(transport_, lost);
        LiveAudioShortGenerationAPI shorts{ScenarioEventStreamClient{server.url(u"/api"_s), losing, {}},
                                           versions};
        // The number of waits limits how many copies can follow, and their length of one
        // millisecond keeps the rows quick.
        shorts.lostRequestWaits = {std::chrono::milliseconds(1), std::chrono::milliseconds(1),
                                   std::chrono::milliseconds(1)};
        auto opened = open(shorts);
        QCOMPARE(firstRead(opened), expected);
        QCOMPARE(losing->bodies.size(), sent);
        // Each copy must match the first request byte for byte, because it asks for the generation
        // the service may already hold, not for a new one.
        for (const QByteArray &body : losing->bodies)
            QCOMPARE(body, losing->bodies.first());
        // Lost requests never get to the server. With 3 sent and 2 lost, one arrives; with 4 sent
        // and 99 to lose, none does.
        QCOMPARE(server.connections, sent > lost ? 1 : 0);
    }

    // Once the service answers a copy that it is generating, only its Short is awaited: a copy sent
    // after that generation ended, before its Short was listed, would make a second one.
    void aCopyTheServiceHoldsIsSentOnce()
    {
        auto versions = std::make_shared<ScriptedStoryVersions>();
        const AudioStorySummary kept =
            ScriptedStoryVersions::version(ScriptedStoryVersions::keptVersion, fileID);
        const AudioStorySummary made =
            ScriptedStoryVersions::version(ScriptedStoryVersions::madeShort, fileID, true);
        // The first of these reads comes before the request and the second after its loss, which
        // leads to the copy. The third still shows nothing new after the service has answered, and
        // the fourth lists the Short.
        for (int read = 0; read < 3; ++read)
            versions->answers.push_back(QList{kept});
        versions->answers.push_back(QList{made, kept});
        const QByteArray running = R"({"detail":{"code":"story_generation_in_progress"}})";
        test::RawHTTPServer server;
        // In responseHead a 409 on a first request is an invalid response. Here it answers a copy
        // of a lost request, and the follow must go on waiting.
        server.reply =
            replyHead(409, "application/json",
                      "Content-Length: " + QByteArray::number(running.size()) + "\r\n\r\n" + running);
        auto losing = std::make_shared<LosingTransport>(transport_, 1);
        LiveAudioShortGenerationAPI shorts{ScenarioEventStreamClient{server.url(u"/api"_s), losing, {}},
                                           versions};
        // Four waits leave room for further copies after the 409, so the count of two below shows
        // that none was sent, not that the waits ran out.
        shorts.lostRequestWaits = {std::chrono::milliseconds(1), std::chrono::milliseconds(1),
                                   std::chrono::milliseconds(1), std::chrono::milliseconds(1)};
        auto opened = open(shorts);
        QVERIFY(opened);
        const auto first = next(*opened);
        QVERIFY(first && *first);
        const auto *done = (*first)->as<ScenarioGenerationEvent::Done>();
        QVERIFY(done);
        QCOMPARE(done->storyID, made.id.toString(QUuid::WithoutBraces));
        // The lost original and one copy.
        QCOMPARE(losing->bodies.size(), 2);
        QCOMPARE(versions->reads, 4);
    }

    // The first generation can end, read to its end by whoever held the lost connection, while
    // the copy is on its way; the service then starts a new generation for the copy. Its Short
    // is listed by the time the copy's head arrives: the copy's stream is dropped, so the new
    // generation stops before it writes a second Short.
    void aCopyAnsweredAfterTheFirstShortWasListed_data()
    {
        QTest::addColumn<QList<AudioStorySummary>>("afterTheCopy"); // empty: unreadable
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("copyDropped");
        const auto [kept, made, story] = FollowedVersions();
        // The copy has opened a stream by then, but the result must be the Short already listed,
        // and the copy's connection must be given up.
        QTest::newRow("the first Short listed meanwhile")
            << QList{made, kept} << u"done cccccccc-0000-4000-8000-000000000003 4"_s << true;
        QTest::newRow("still nothing: the copy is read") << QList{kept} << u"beat"_s << false;
        QTest::newRow("a new story is not the Short") << QList{story, kept} << u"beat"_s << false;
        // The copy's stream is not handed over here, since a Short from the first request cannot
        // be ruled out. The call fails as transport and the connection is dropped.
        QTest::newRow("unreadable: the outcome stays unknown")
            << QList<AudioStorySummary>() << u"transport"_s << true;
    }

    void aCopyAnsweredAfterTheFirstShortWasListed()
    {
        QFETCH(QList<AudioStorySummary>, afterTheCopy);
        QFETCH(QString, expected);
        QFETCH(bool, copyDropped);
        auto versions = std::make_shared<ScriptedStoryVersions>();
        const AudioStorySummary kept =
            ScriptedStoryVersions::version(ScriptedStoryVersions::keptVersion, fileID);
        // The first read is taken before the request. The second, after the loss, shows nothing
        // new and so causes the copy. The answer under test is added third and is read once the
        // copy has its head.
        versions->answers = {QList{kept}, QList{kept}};
        versions->answers.push_back(versionsRead(afterTheCopy));

        test::RawHTTPServer server;
        server.reply = beatStreamReply();
        auto losing = std::make_shared<LosingTransport>(transport_, 1);
        LiveAudioShortGenerationAPI shorts{ScenarioEventStreamClient{server.url(u"/api"_s), losing, {}},
                                           versions};
        shorts.lostRequestWaits = {std::chrono::milliseconds(1), std::chrono::milliseconds(1)};
        auto opened = open(shorts);
        QCOMPARE(firstRead(opened), expected);
        QCOMPARE(losing->bodies.size(), 2);
        // Before the request, after the loss, and after the head of the copy.
        QCOMPARE(versions->reads, 3);
        QCOMPARE(server.connections, 1);
        // The beat stream never ends by itself, so clientLeft tells whether the client dropped it.
        // When the copy is kept, the opened stream still lives here and the connection must remain
        // for the whole 200 ms.
        if (copyDropped)
            QTRY_VERIFY(server.clientLeft);
        else
            QVERIFY(!QTest::qWaitFor([&] { return server.clientLeft; }, 200));
    }

    // A stop while the follow waits ends it with cancellation, and sends nothing more.
    void stoppedWhileFollowingALostRequest()
    {
        auto versions = std::make_shared<ScriptedStoryVersions>();
        versions->answers.push_back(
            QList{ScriptedStoryVersions::version(ScriptedStoryVersions::keptVersion, fileID)});
        test::RawHTTPServer server;
        auto losing = std::make_shared<LosingTransport>(transport_, 1);
        LiveAudioShortGenerationAPI shorts{ScenarioEventStreamClient{server.url(u"/api"_s), losing, {}},
                                           versions};
        // The wait is longer than the bound checked below, so the call can return in time only if
        // the stop interrupts it.
        shorts.lostRequestWaits = {test::outlastsPrompt()};
        std::stop_source stop;
        // The timer fires inside the event loop that open() runs while waiting. Capturing by
        // reference works because stop lives until the test returns.
        QTimer::singleShot(50, [&] { stop.request_stop(); });
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(describe(open(shorts, request(), u"tok"_s, stop.get_token())), u"cancelled"_s);
        QVERIFY(waited.elapsed() < test::promptBound().count());
        // Only the lost original went out, and the list was read only before it, so the stop
        // arrived during the wait and nothing followed.
        QCOMPARE(losing->bodies.size(), 1);
        QCOMPARE(versions->reads, 1);
    }

    void cancelledWhileTheHeadIsOutstanding()
    {
        test::RawHTTPServer server; // never answers
        LiveAudioShortGenerationAPI shorts = api(server);
        std::stop_source stop;
        // The delay lets the request start first, so this covers a stop while waiting for a reply,
        // not the stop before sending in refusedBeforeSending.
        QTimer::singleShot(50, [&] { stop.request_stop(); });
        QCOMPARE(describe(open(shorts, request(), u"tok"_s, stop.get_token())), u"cancelled"_s);
    }

    void stoppingTheConsumerStopsTheTransfer_data()
    {
        QTest::addColumn<bool>("byDestruction");
        // The transfer has to end in both cases: when a pending read is stopped, and when the
        // stream object is destroyed with no read pending.
        QTest::newRow("reader's stop") << false;
        QTest::newRow("stream dropped") << true;
    }

    void stoppingTheConsumerStopsTheTransfer()
    {
        QFETCH(bool, byDestruction);
        test::RawHTTPServer server;
        server.reply = replyHead(200, "text/event-stream");
        LiveAudioShortGenerationAPI shorts = api(server);
        auto opened = open(shorts);
        QCOMPARE(describe(opened), u"events"_s);
        {
            // Moved into an inner scope so that its destructor runs at the closing brace; left in
            // opened, the stream would live until the end of the test.
            ScenarioGenerationEventStream stream = std::move(*opened);
            // Reads the comment line, the only thing the server sends, so that the next read has
            // nothing to take and is still waiting when the stop comes.
            QVERIFY(next(stream).value().has_value());
            if (!byDestruction) {
                std::stop_source stop;
                QTimer::singleShot(20, [&] { stop.request_stop(); });
                const auto stopped = next(stream, stop.get_token());
                QVERIFY(!stopped);
                QCOMPARE(stopped.error(), ScenarioGenerationEventStreamFailure(cancelled));
            }
        }
        // Placed after the scope because in the second row the destructor is what ends the
        // transfer. The server learns of it a little later, so the check polls.
        QTRY_VERIFY(server.clientLeft);
    }
};

TAVLIN_TEST(AudioShortGenerationOperationsTest)

} // namespace audio_short_generation_operations_test

#include "AudioShortGenerationOperationsTest.moc"
