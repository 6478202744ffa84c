/*
 * Opens scenario event streams against a local raw HTTP server and checks how requests, response
 * heads and bodies turn into a stream, an in-progress result or a failure. Most cases give the
 * server a canned reply, block in open() and compare the one-word text from describe() with the
 * expected one. The reply has to be in place before open(), because the outcome depends on it.
 * Where a stream was opened, next() reads its events and its ending, and the server's clientLeft
 * tells whether the transfer was dropped. The last case needs no network and drives both ends of
 * an event stream by hand.
 */
#include "api/NetworkSession.h"
#include "api/RecordCoding.h"
#include "api/operations/ScenarioEventStreamClient.h"

#include "RawHTTPServer.h"
#include "support/APIErrorText.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

namespace scenario_generation_stream_opening_test {

using namespace tavlin;

using tavlin::test::apiErrorText;
using namespace Qt::StringLiterals;

// moc misreads the raw string literals of these helpers, and needs none of them.
#ifndef Q_MOC_RUN
namespace {

const QByteArray donePayload =
    R"({"type":"done","story_id":"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22","beats_count":3})";
// Must stay below donePayload: globals of one source file are initialised in order, and this one
// reads the other. The blank line at the end is what completes a server-sent event.
const QByteArray doneEvent = "data: " + donePayload + "\n\n";

const QString projectID = u"0f8fad5b-d9cb-469f-a165-70867728950e"_s;
const QString fileID = u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s;

using OpeningServer = test::RawHTTPServer;

// Leaves the header block open. The caller either passes the closing blank line within extra or
// hands the result to withBody(). An empty contentType leaves the header out altogether, which the
// "no content type" row relies on.
QByteArray replyHead(int status, const QByteArray &contentType, const QByteArray &extra = {})
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    return head + extra;
}

// Counts the length from the body itself, so the client knows where the reply ends without the
// connection being closed. A body of "{}" gives Content-Length: 2.
QByteArray withBody(QByteArray head, const QByteArray &body)
{
    return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Builds a 409 whose body can be padded to an exact size. Blanks go in just after the opening
// brace, where JSON allows them, so the meaning stays the same. With story_generation_in_progress
// the plain body has 50 bytes, so a size of 256 adds 206 blanks. A size no larger than the body
// adds none.
QByteArray conflict(const QByteArray &code, qsizetype size = 0)
{
    QByteArray body = R"({"detail":{"code":")" + code + R"("}})";
    if (size > body.size())
        body.insert(1, QByteArray(size - body.size(), ' '));
    return withBody(replyHead(409, "application/json"), body);
}

using Opened = std::expected<ScenarioEventStreamOpenResult, ScenarioEventStreamOpenFailure>;

// Flattens the nested result into one word, so a table row can state its outcome as text and a
// mismatch prints readably. The last return takes whichever failure the earlier checks did not
// match.
QString describe(const Opened &opened)
{
    if (opened)
        return std::holds_alternative<ScenarioEventStreamOpenResult::Events>(opened->value) ? u"events"_s
                                                                                            : u"inProgress"_s;
    const ScenarioEventStreamOpenFailure &failure = opened.error();
    if (std::holds_alternative<Cancelled>(failure))
        return u"cancelled"_s;
    if (const auto *error = std::get_if<ScenarioEventStreamError>(&failure))
        return QString(caseName(*error));
    // Kinds other than these two share one word that no row expects, so meeting one fails the
    // comparison.
    if (const auto *failed = std::get_if<ScenarioGenerationFailure>(&failure))
        return failed->kind == ScenarioGenerationFailure::Kind::invalidRequest ? u"invalidRequest"_s
               : failed->kind == ScenarioGenerationFailure::Kind::unavailable  ? u"unavailable"_s
                                                                               : u"otherFailure"_s;
    if (const auto *api = std::get_if<APIError>(&failure))
        return apiErrorText(*api);
    return u"encoding"_s;
}

// Gives the same values on every call, which lets a test encode a second copy and compare it with
// the bytes the server received. The Cyrillic title brings non-ASCII text into that comparison.
GeneratedAPI::StoryGenerateRequest body()
{
    GeneratedAPI::StoryGenerateRequest request;
    request.direction = u"Keep the vows"_s;
    request.title = u"Свадьба"_s;
    request.projectType = u"wedding"_s;
    return request;
}

// QMap iterates in key order, whatever the order here: audio_selects_version_id comes first and
// sync_run_id last. The request line expected in requestIsSentAndStreamIsRead() has the same
// order.
QMap<QString, QString> pins()
{
    return {{u"sync_run_id"_s, u"3b241101-e2bb-4255-8caf-4136c566a962"_s},
            {u"project_transcript_id"_s, u"16fd2706-8baf-433b-82eb-8c7fada847da"_s},
            {u"project_transcript_revision"_s, u"4"_s},
            {u"audio_selects_version_id"_s, u"886313e1-3b8a-5372-9b90-0c9aee199e5d"_s}};
}

} // namespace
#endif

// Qt Test runs the slots on one object, so the cases share transport_ and its network session,
// while each case sets up its own server. A slot with a matching _data() slot runs once for each
// row.
class ScenarioGenerationStreamOpeningTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<URLSessionEventStreamByteTransport> transport_ =
        std::make_shared<URLSessionEventStreamByteTransport>(std::make_shared<NetworkSession>());

    ScenarioEventStreamClient client(const OpeningServer &server) const
    {
        return {server.url(u"/api"_s), transport_, {}};
    }

    // The defaults form a complete request, so a case overrides only what it wants to differ.
    // waitFor() runs an event loop while it blocks, which lets timers started before the call
    // fire. The client may be a temporary, since it lives until the call has returned.
    Opened open(const ScenarioEventStreamClient &client, std::optional<QString> token = u"tok-1"_s,
                QMap<QString, QString> pathParameters = {{u"project_id"_s, projectID},
                                                         {u"file_id"_s, fileID}},
                QMap<QString, QString> query = pins(), std::stop_token stop = {})
    {
        return QCoro::waitFor(client.openStream(body(), std::move(token), std::move(pathParameters),
                                                std::move(query), std::nullopt, stop));
    }

    // The result has two layers: an error means the stream failed or was stopped, while a value
    // holding no event means it ended normally. Tests therefore check both before they look at an
    // event.
    static ScenarioGenerationEventStream::Next next(ScenarioGenerationEventStream &stream,
                                                    std::stop_token stop = {})
    {
        return QCoro::waitFor(stream.next(stop));
    }

private Q_SLOTS:
    // Each row spoils one input and keeps the others usable, so the expected failure can be put
    // down to that input.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<bool>("withBaseURL");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("projectParameter");
        QTest::addColumn<QString>("queryName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no base URL") << false << u"tok"_s << projectID << u"sync_run_id"_s
                                     << u"contractUnavailable"_s;
        // The token reaches open() as an optional that holds an empty string, so this row is about
        // an empty token, not an absent one.
        QTest::newRow("empty token") << true << QString() << projectID << u"sync_run_id"_s
                                     << u"unauthorized"_s;
        // Put into the path as it stands, this value would add segments to the URL.
        QTest::newRow("path parameter with a slash")
            << true << u"tok"_s << u"a/../b"_s << u"sync_run_id"_s << u"validation"_s;
        QTest::newRow("query name not allowed")
            << true << u"tok"_s << projectID << u"file_version"_s << u"validation"_s;
    }

    void refusedBeforeSending()
    {
        QFETCH(bool, withBaseURL);
        QFETCH(QString, token);
        QFETCH(QString, projectParameter);
        QFETCH(QString, queryName);
        QFETCH(QString, expected);
        OpeningServer server;
        ScenarioEventStreamClient opener = client(server);
        if (!withBaseURL)
            opener.baseURL.reset();
        const auto opened = open(opener, token, {{u"project_id"_s, projectParameter}, {u"file_id"_s, fileID}},
                                 {{queryName, u"x"_s}});
        QCOMPARE(describe(opened), expected);
        // Keeps the event loop running a little longer, so that a connection already under way
        // would be counted. Checked at once, the zero could merely mean that it had not arrived
        // yet.
        QTest::qWait(20);
        QCOMPARE(server.connections, 0);
    }

    void requestIsSentAndStreamIsRead()
    {
        OpeningServer server;
        // No Content-Length is given, so the body lasts until the server closes the connection.
        // That lets the test choose when the stream ends.
        server.reply =
            replyHead(200, "text/event-stream", "Connection: close\r\n\r\n") + ": hello\n" + doneEvent;
        auto opened = open(client(server));
        QCOMPARE(describe(opened), u"events"_s);

        QVERIFY(server.head().startsWith(
            "POST /api/projects/" + projectID.toLatin1() + "/files/" + fileID.toLatin1() +
            "/stories/generate-stream?audio_selects_version_id=886313e1-3b8a-5372-"
            "9b90-0c9aee199e5d&project_transcript_id=16fd2706-8baf-433b-82eb-"
            "8c7fada847da&project_transcript_revision=4&sync_run_id=3b241101-e2bb-"
            "4255-8caf-4136c566a962 HTTP/1.1"));
        QCOMPARE(server.header("accept"), QByteArray("text/event-stream"));
        QCOMPARE(server.header("content-type"), QByteArray("application/json"));
        QCOMPARE(server.header("authorization"), QByteArray("Bearer tok-1"));
        // nullopt means the header was not sent at all, which differs from one with an empty
        // value.
        QCOMPARE(server.header("cookie"), std::nullopt);
        QCOMPARE(server.body(), *coding::encodeJSON(body()));

        auto &stream = std::get<ScenarioEventStreamOpenResult::Events>(opened->value).stream;
        const auto first = next(stream);
        // The line starting with a colon is a comment in the event stream format, yet the stream
        // reports it as a heartbeat.
        QVERIFY(first && *first && (*first)->as<ScenarioGenerationEvent::Heartbeat>());
        const auto second = next(stream);
        QVERIFY(second && *second && (*second)->as<ScenarioGenerationEvent::Done>());
        // Closing completes the body. As the done event has already been read, the next read gives
        // a normal end and not a failure.
        server.close();
        const auto end = next(stream);
        QVERIFY(end && !*end);
    }

    void streamEndsWithThePumpsFailure()
    {
        OpeningServer server;
        // Promises far more bytes than are sent, so the response stays unfinished and the server
        // can add to it later.
        server.reply = replyHead(200, "text/event-stream", "Content-Length: 10000\r\n\r\n") + ": hello\n";
        auto opened = open(client(server));
        QCOMPARE(describe(opened), u"events"_s);
        auto &stream = std::get<ScenarioEventStreamOpenResult::Events>(opened->value).stream;
        QVERIFY(next(stream).value().has_value());
        // Written only after the first event was read, so the failure strikes a stream that is
        // already in use and must reach the reader through next().
        server.write("data: {not json}\n\n");
        const auto ending = next(stream);
        QVERIFY(!ending);
        QCOMPARE(ending.error(),
                 ScenarioGenerationEventStreamFailure(ScenarioEventStreamError::malformedEvent));
        QVERIFY(!next(stream)); // stays ended
        // The disconnect arrives asynchronously, so it is polled for. The promised length was
        // never reached, which means the client left before the transfer was complete.
        QTRY_VERIFY(server.clientLeft);
    }

    void responseHead_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        const QByteArray open = "Content-Length: 10000\r\n\r\n: hello\n";
        // Bodies left unfinished, so a stopped transfer shows as a closed connection.
        const auto status = [&](int code) { return replyHead(code, "application/json", open); };

        // This row and the next show that parameters and letter case do not matter when the media
        // type is matched.
        QTest::newRow("charset parameter")
            << replyHead(200, "text/event-stream; charset=utf-8", open) << u"events"_s;
        QTest::newRow("upper case") << replyHead(200, "TEXT/EVENT-STREAM", open) << u"events"_s;
        QTest::newRow("no content type") << replyHead(200, {}, open) << u"invalidResponse"_s;
        QTest::newRow("200 JSON") << replyHead(200, "application/json", open) << u"invalidResponse"_s;
        // Following the redirect would take a second connection while this body is unfinished, and
        // responseHead() checks that there was just one.
        QTest::newRow("redirect") << replyHead(302, "text/plain", "Location: /elsewhere\r\n" + open)
                                  << u"invalidResponse"_s;
        QTest::newRow("400") << status(400) << u"validation"_s;
        QTest::newRow("422") << status(422) << u"validation"_s;
        // The network stack reads a 401's body whole before it reports the head.
        QTest::newRow("401") << withBody(replyHead(401, "application/json"), "{}") << u"unauthorized"_s;
        QTest::newRow("403") << status(403) << u"forbidden"_s;
        QTest::newRow("404") << status(404) << u"http404"_s;
        QTest::newRow("429") << status(429) << u"rateLimited"_s;
        QTest::newRow("503") << status(503) << u"http503"_s;
        QTest::newRow("405") << status(405) << u"invalidResponse"_s;
        // A success code is not enough: the same head with 200 and an event stream type would
        // open, but 201 is refused.
        QTest::newRow("201") << status(201) << u"invalidResponse"_s;

        // For a 409 the code inside the body decides. Of the codes below, this one alone gives a
        // result, while the others end in a failure.
        QTest::newRow("409 in progress") << conflict("story_generation_in_progress") << u"inProgress"_s;
        QTest::newRow("409 idempotency") << conflict("story_idempotency_conflict") << u"invalidRequest"_s;
        QTest::newRow("409 failed") << conflict("story_generation_failed") << u"unavailable"_s;
        QTest::newRow("409 result unavailable")
            << conflict("story_generation_result_unavailable") << u"unavailable"_s;
        QTest::newRow("409 lease lost") << conflict("story_generation_lease_lost") << u"unavailable"_s;
        // This row and the next show that the code is matched exactly, without trimming or case
        // folding.
        QTest::newRow("409 code with a blank")
            << conflict(" story_generation_failed") << u"invalidResponse"_s;
        QTest::newRow("409 upper-case code")
            << conflict("STORY_GENERATION_IN_PROGRESS") << u"invalidResponse"_s;
        QTest::newRow("409 unknown code") << conflict("story_busy") << u"invalidResponse"_s;
        QTest::newRow("409 of 256 bytes") << conflict("story_generation_in_progress", 256) << u"inProgress"_s;
        // The 300 blanks are already too many, so the client has to give up there instead of
        // waiting for the promised 10000 bytes.
        QTest::newRow("409 body never ending")
            << replyHead(409, "application/json", "Content-Length: 10000\r\n\r\n" + QByteArray(300, ' '))
            << u"invalidResponse"_s;
        // One byte past the accepted 256. The JSON is still valid and the code known, so the size
        // alone causes the refusal.
        QTest::newRow("409 of 257 bytes")
            << conflict("story_generation_in_progress", 257) << u"invalidResponse"_s;
        QTest::newRow("409 empty") << withBody(replyHead(409, "application/json"), {})
                                   << u"invalidResponse"_s;
        QTest::newRow("409 not JSON media type")
            << withBody(replyHead(409, "text/plain"), R"({"detail":{"code":"story_generation_in_progress"}})")
            << u"invalidResponse"_s;
        QTest::newRow("409 without detail")
            << withBody(replyHead(409, "application/json"), R"({"code":"story_generation_in_progress"})")
            << u"invalidResponse"_s;
    }

    void responseHead()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        OpeningServer server;
        server.reply = reply;
        const auto opened = open(client(server));
        QCOMPARE(describe(opened), expected);
        QCOMPARE(server.connections, 1);
        // Only unfinished replies can show an early stop, as complete ones end by themselves.
        // Opened streams are left out because opened still holds the stream, which keeps its
        // transfer going.
        if (expected != u"events"_s && reply.contains("Content-Length: 10000"))
            QTRY_VERIFY(server.clientLeft); // the transfer was stopped
    }

    void cancelledWhileTheHeadIsOutstanding()
    {
        OpeningServer server; // never answers
        std::stop_source stop;
        // Fires inside the event loop that open() runs while it waits for a head that does not
        // come.
        QTimer::singleShot(50, [&] { stop.request_stop(); });
        const auto opened =
            open(client(server), u"tok"_s, {{u"project_id"_s, projectID}, {u"file_id"_s, fileID}}, pins(),
                 stop.get_token());
        QCOMPARE(describe(opened), u"cancelled"_s);
    }

    void stoppingTheConsumerStopsTheTransfer_data()
    {
        QTest::addColumn<bool>("byDestruction");
        QTest::newRow("reader's stop") << false;
        QTest::newRow("stream dropped") << true;
    }

    void stoppingTheConsumerStopsTheTransfer()
    {
        QFETCH(bool, byDestruction);
        OpeningServer server;
        server.reply = replyHead(200, "text/event-stream", "Content-Length: 10000\r\n\r\n") + ": hello\n";
        auto opened = open(client(server));
        QCOMPARE(describe(opened), u"events"_s);
        {
            // Moved out of opened so that this block owns the stream. Leaving the block destroys
            // it, and in the "stream dropped" row that is the only thing that stops the transfer.
            auto stream = std::move(std::get<ScenarioEventStreamOpenResult::Events>(opened->value).stream);
            QVERIFY(next(stream).value().has_value());
            if (!byDestruction) {
                std::stop_source stop;
                QTimer::singleShot(20, [&] { stop.request_stop(); });
                // The server sends nothing after the first event, so this read stays waiting until
                // the timer requests the stop.
                const auto stopped = next(stream, stop.get_token());
                QVERIFY(!stopped);
                QCOMPARE(stopped.error(), ScenarioGenerationEventStreamFailure(cancelled));
                QVERIFY(!next(stream)); // stays ended
            }
        }
        QTRY_VERIFY(server.clientLeft);
    }

    void eventStreamBuffersAndTerminatesOnce()
    {
        auto [stream, continuation] = makeGenerationEventStream();
        int terminations = 0;
        continuation.setTermination([&] { ++terminations; });
        // Nobody is reading yet, so both events have to be buffered. The result tells whether the
        // stream still accepts events.
        QVERIFY(continuation.yield(ScenarioGenerationEvent{}));
        QVERIFY(continuation.yield(ScenarioGenerationEvent{}));
        continuation.finish(ScenarioEventStreamError::missingTerminal);
        // The handler runs on finish(), even though two events are still unread.
        QCOMPARE(terminations, 1);
        QVERIFY(!continuation.yield(ScenarioGenerationEvent{}));
        // A second finish does not replace the first ending: the reader still gets missingTerminal
        // below.
        continuation.finish();
        // Buffered events still come before the ending.
        QVERIFY(next(stream).value().has_value());
        QVERIFY(next(stream).value().has_value());
        QCOMPARE(next(stream).error(),
                 ScenarioGenerationEventStreamFailure(ScenarioEventStreamError::missingTerminal));
        // Cancelling a stream that has already ended must not run the handler again.
        stream.cancel();
        QCOMPARE(terminations, 1);

        bool late = false;
        continuation.setTermination([&] { late = true; });
        QVERIFY(late); // already terminated: runs at once
    }
};

TAVLIN_TEST(ScenarioGenerationStreamOpeningTest)

} // namespace scenario_generation_stream_opening_test

#include "ScenarioGenerationStreamOpeningTest.moc"
