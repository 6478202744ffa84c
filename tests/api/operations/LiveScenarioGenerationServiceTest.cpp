/*
 * Runs the live generation service over real local connections to a scripted HTTP server, and
 * checks what it sends, what its event stream reports and when an interrupted generation can be
 * resumed. A start reads the token, sends the request and hands back a stream with a continuation
 * handle; the registry keeps the request and a token fingerprint under that handle. A done event,
 * a final failure or a stop removes the entry, while a lost connection or a generation in progress
 * keeps it for a resume. Results are turned into short texts by the describe functions, so the
 * tables can name the expected outcome. Token store and registry are shared by the services of one
 * test and renewed before the next.
 */
#include "api/operations/LiveScenarioGenerationService.h"
#include "api/NetworkSession.h"
#include "api/RecordCoding.h"
#include "api/operations/GenerationRequestBody.h"
#include "api/operations/StoryOperations.h"
#include "session/VolatileTokenStore.h"

#include "RawHTTPServer.h"
#include "support/ScriptedStoryVersions.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <QCryptographicHash>

#include <array>
#include <memory>

namespace live_scenario_generation_service_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Server = test::RawHTTPServer;
using FailureKind = ScenarioGenerationFailure::Kind;

// Written in capitals while expectedTarget has the same ids in lower case, so the tests also show
// that the service writes ids in lower case.
const QUuid projectID(u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s);
const QUuid fileID(u"7C9E6679-7425-40DE-944B-E07FC1F90AE7"_s);

// The one request behind every start here. Calls give equal values, so a test can compare a stored
// request or a sent body with a fresh call. Fields not set below keep their defaults.
ScenarioGenerationRequest generationRequest()
{
    ScenarioGenerationRequest request;
    request.projectID = projectID;
    request.fileID = fileID;
    request.title = u"Свадьба"_s;
    request.directionID = u"family-vows"_s;
    request.direction = u"Keep the vows"_s;
    request.speakers = {u"Anna"_s};
    // The order of the pins matters. In expectedTarget the first appears as sync_run_id, the
    // second as project_transcript_id, the 4 as project_transcript_revision and the last as
    // audio_selects_version_id.
    request.generationPins = {QUuid(u"3B241101-E2BB-4255-8CAF-4136C566A962"_s),
                              QUuid(u"16FD2706-8BAF-433B-82EB-8C7FADA847DA"_s), 4,
                              QUuid(u"886313E1-3B8A-5372-9B90-0C9AEE199E5D"_s)};
    return request;
}

// The query is compared as text, so the order of its parameters counts as well: they are sorted by
// name, not in the order of the pins.
const QByteArray expectedTarget = "/api/projects/0f8fad5b-d9cb-469f-a165-70867728950e/files/"
                                  "7c9e6679-7425-40de-944b-e07fc1f90ae7/stories/generate-stream"
                                  "?audio_selects_version_id=886313e1-3b8a-5372-9b90-0c9aee199e5d"
                                  "&project_transcript_id=16fd2706-8baf-433b-82eb-8c7fada847da"
                                  "&project_transcript_revision=4"
                                  "&sync_run_id=3b241101-e2bb-4255-8caf-4136c566a962";

// A head whose body never reaches its announced length, so closing the connection loses it.
const QByteArray openStreamHead =
    "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: 100000\r\n\r\n";
// The blank line at the end completes a server-sent event. Without the second newline the reader
// would keep waiting for more of it.
const QByteArray heartbeat = "data: {\"type\":\"heartbeat\"}\n\n";
const QByteArray done =
    "data: {\"type\":\"done\",\"story_id\":\"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22\",\"beats_count\":3}\n\n";

// Builds a complete reply: the announced length is the size of the body, so refusal(401) announces
// 2 bytes for "{}" and the client has nothing left to wait for.
QByteArray refusal(int status, const QByteArray &body = "{}")
{
    return "HTTP/1.1 " + QByteArray::number(status) +
           " Refused\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// This code sets the reply apart from other 409 replies. The service turns it into a stream that
// reports a retry, while a 409 with story_generation_failed makes the start fail.
QByteArray inProgressRefusal()
{
    return refusal(409, R"({"detail":{"code":"story_generation_in_progress"}})");
}

// A token store that answers every read the same way.
class FixedTokenStore final : public TokenStore
{
public:
    explicit FixedTokenStore(TokenStoreResult<std::optional<QString>> answer) : m_answer(std::move(answer)) {}

    // Returns a copy, so the stored answer survives and a second read gets the same one.
    QCoro::Task<TokenStoreResult<std::optional<QString>>> read() override
    {
        TokenStoreResult<std::optional<QString>> answer = m_answer;
        co_return answer;
    }
    // Saving and removing report success but change nothing; the next read still gives the fixed
    // answer.
    QCoro::Task<TokenStoreResult<void>> save(QString) override { co_return TokenStoreResult<void>(); }
    QCoro::Task<TokenStoreResult<void>> remove() override { co_return TokenStoreResult<void>(); }

private:
    TokenStoreResult<std::optional<QString>> m_answer;
};

// Names an error by its alternative. Event errors become category and event kind, such as
// "malformedEvent/stream", with "none" when no kind is known. The alternatives tested first must
// return before the switch, since std::get throws when the variant holds something else.
QString describe(const ScenarioGenerationServiceError &error)
{
    if (std::holds_alternative<Cancelled>(error))
        return u"cancelled"_s;
    if (std::holds_alternative<TokenStoreError>(error))
        return u"tokenStore"_s;
    if (const auto *eventError = std::get_if<ScenarioGenerationEventError>(&error))
        return QString(rawValue(eventError->category)) + u"/"_s +
               (eventError->eventKind ? QString(rawValue(*eventError->eventKind)) : u"none"_s);
    switch (std::get<ScenarioGenerationFailure>(error).kind) {
    case FailureKind::authorization:
        return u"authorization"_s;
    case FailureKind::unavailable:
        return u"unavailable"_s;
    case FailureKind::connection:
        return u"connection"_s;
    case FailureKind::invalidRequest:
        return u"invalidRequest"_s;
    case FailureKind::publicationFailed:
        return u"publicationFailed"_s;
    // Kinds that the tables do not expect share one text, so an unforeseen kind fails the
    // comparison instead of passing for another.
    default:
        return u"otherFailure"_s;
    }
}

QString describe(const ScenarioGenerationStreamResult &result)
{
    return result ? u"stream"_s : describe(result.error());
}

// A read has three outcomes: an event, an empty optional for the regular end, or a failure. An
// error event is still an event, not a failure, and its text starts with "error event: ", which
// relayedEndings relies on to stop reading.
QString describe(const ScenarioGenerationEvents::Next &next)
{
    if (next) {
        if (!*next)
            return u"end"_s;
        if (const auto *error = (*next)->as<ScenarioGenerationEvent::Error>())
            return u"error event: "_s + describe(ScenarioGenerationServiceError(error->failure));
        return QString(rawValue((*next)->kind()));
    }
    const ScenarioGenerationStreamFailure &failure = next.error();
    if (std::holds_alternative<ScenarioGenerationTransportInterruption>(failure))
        return u"interrupted"_s;
    if (std::holds_alternative<ScenarioGenerationInProgressRetry>(failure))
        return u"inProgress"_s;
    // The failures left are also alternatives of the service error, so they are wrapped and
    // described by the first overload.
    return std::visit(
        [](const auto &value) -> QString {
            using T = std::decay_t<decltype(value)>;
            // The visitor is compiled for every alternative, including the two that returned
            // above. Those cannot be turned into a service error, so if constexpr has to leave out
            // the other branch for them.
            if constexpr (std::is_same_v<T, ScenarioGenerationTransportInterruption> ||
                          std::is_same_v<T, ScenarioGenerationInProgressRetry>)
                return {};
            else
                return describe(ScenarioGenerationServiceError(value));
        },
        failure);
}

using test::ScriptedStoryVersions;

AudioStorySummary storyVersion(const char *id, bool isShort = false)
{
    return ScriptedStoryVersions::version(id, fileID, isShort);
}

const char *const keptVersion = ScriptedStoryVersions::keptVersion;
const char *const madeVersion = ScriptedStoryVersions::madeVersion;
const char *const madeShort = ScriptedStoryVersions::madeShort;

} // namespace

// Each test starts services against servers of its own, but all go through one transport and
// network session, which live as long as the test object.
class LiveScenarioGenerationServiceTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<URLSessionEventStreamByteTransport> transport_ =
        std::make_shared<URLSessionEventStreamByteTransport>(std::make_shared<NetworkSession>());
    // Replaced by init() before every test and every data row. Services made earlier hold the old
    // store, so a service must be created after init().
    std::shared_ptr<VolatileTokenStore> tokens_;
    // Its size counts the generations that could still be resumed. As it is new for each row, the
    // tests can compare the size with plain 0 or 1.
    std::shared_ptr<ScenarioGenerationContinuationRegistry> registry_;

    ScenarioEventStreamClient client(const QUrl &apiURL) const { return {apiURL, transport_, {}}; }

    // The service against server; every service of a test shares the token store and registry.
    LiveScenarioGenerationService service(const Server &server) const
    {
        return {client(server.url(u"/api"_s)), tokens_, registry_};
    }

    // A service whose server refuses every connection.
    LiveScenarioGenerationService unreachableService() const
    {
        // Port 0 lets the system choose a free port. Closing the probe gives it up again, so the
        // address is well formed but nobody listens there.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return {client(QUrl(u"http://127.0.0.1:%1/api"_s.arg(port))), tokens_, registry_};
    }

    // Waits in an event loop until the coroutine has finished. The loop has to run, because the
    // network client works on it while the test waits.
    static ScenarioGenerationStreamResult start(LiveScenarioGenerationService service,
                                                std::stop_token stop = {})
    {
        return QCoro::waitFor(service.startGeneration(generationRequest(), stop));
    }
    static ScenarioGenerationStreamResult resume(LiveScenarioGenerationService service,
                                                 ScenarioGenerationContinuationHandle continuation)
    {
        return QCoro::waitFor(service.resumeGeneration(continuation, {}));
    }
    // Reads one event. With nothing to read it waits, so a test must have the server write, close
    // or end the body first, or request a stop.
    static ScenarioGenerationEvents::Next next(ScenarioGenerationStream &stream, std::stop_token stop = {})
    {
        return QCoro::waitFor(stream.events->next(stop));
    }

    // A started generation whose connection was lost after one event: resumable.
    ScenarioGenerationContinuationHandle interruptedGeneration()
    {
        Server server;
        server.reply = openStreamHead + heartbeat;
        auto started = start(service(server));
        // A failed start gives an empty handle. The callers look the handle up in the registry or
        // resume with it, so the failure shows up there.
        if (!started)
            return {};
        // The heartbeat must be read before the server closes, so that the next read meets the
        // lost connection and not an event still waiting.
        next(*started);
        server.close();
        const QString ending = describe(next(*started));
        // QCOMPARE returns without a value on failure and cannot be used in a function that
        // returns a handle. A warning says what happened, and the caller's checks fail the test.
        if (ending != u"interrupted"_s)
            qWarning("the lost connection ended in %s", qPrintable(ending));
        return started->continuation;
    }

private Q_SLOTS:
    // Signs in as "tok-1" with an empty registry. The expected bearer header and fingerprints
    // depend on this token.
    void init()
    {
        tokens_ = std::make_shared<VolatileTokenStore>();
        registry_ = std::make_shared<ScenarioGenerationContinuationRegistry>();
        QVERIFY(QCoro::waitFor(tokens_->save(u"tok-1"_s)).has_value());
    }

    void startRefusedBeforeOpening_data()
    {
        QTest::addColumn<int>("token"); // 0 none, 1 empty, 2 unreadable store, 3 valid with a stop
        QTest::addColumn<QString>("expected");
        QTest::newRow("no token") << 0 << u"authorization"_s;
        QTest::newRow("empty token") << 1 << u"authorization"_s;
        QTest::newRow("unreadable token store") << 2 << u"tokenStore"_s;
        QTest::newRow("stopped before opening") << 3 << u"cancelled"_s;
    }
    // None of these cases may reach the network: the server would answer with a working stream,
    // yet it must see no connection and the registry must stay empty.
    void startRefusedBeforeOpening()
    {
        QFETCH(int, token);
        QFETCH(QString, expected);
        Server server;
        server.reply = openStreamHead + heartbeat;
        LiveScenarioGenerationService refusing = service(server);
        // The token column is the index into this array, so its order has to follow the numbers of
        // the rows.
        const std::array<TokenStoreResult<std::optional<QString>>, 4> answers{
            std::optional<QString>(), std::optional<QString>(QString()),
            std::unexpected(TokenStoreError::invalidData), std::optional<QString>(u"tok-1"_s)};
        refusing.tokenStore = std::make_shared<FixedTokenStore>(answers[token]);
        std::stop_source stop;
        // The token is valid in this row, so only the stop requested before the start can explain
        // the result "cancelled".
        if (token == 3)
            stop.request_stop();
        QCOMPARE(describe(start(refusing, stop.get_token())), expected);
        QCOMPARE(registry_->size(), 0);
        // A connection would show up only once the event loop has run, so wait a little before
        // counting. Checking at once could give 0 too early.
        QTest::qWait(20);
        QCOMPARE(server.connections, 0);
    }

    // When the request gets no usable stream, the start itself returns the error and registers
    // nothing. The text tells a refused status from a transport failure and from a reply of the
    // wrong type.
    void startFailsToOpen_data()
    {
        QTest::addColumn<QByteArray>("reply"); // empty: nobody listens
        QTest::addColumn<QString>("expected");
        // An empty reply makes the test use unreachableService(). The result is an event error,
        // not the "connection" that a resume gives for the same trouble.
        QTest::newRow("unreachable") << QByteArray() << u"handshakeTransportFailure/stream"_s;
        QTest::newRow("401") << refusal(401) << u"authorization"_s;
        QTest::newRow("409 generation failed")
            << refusal(409, R"({"detail":{"code":"story_generation_failed"}})") << u"unavailable"_s;
        // Left unfinished: the transfer is stopped as soon as the head is read.
        QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\n"
                                           "Content-Length: 10000\r\n\r\n{")
                             << u"invalidRequest"_s;
        // The status is fine but the content type is JSON, so the reply is not accepted as a
        // stream.
        QTest::newRow("200 not an event stream") << refusal(200) << u"malformedEvent/stream"_s;
    }
    void startFailsToOpen()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        Server server;
        server.reply = reply;
        const auto started = start(reply.isEmpty() ? unreachableService() : service(server));
        QCOMPARE(describe(started), expected);
        QCOMPARE(registry_->size(), 0);
    }

    // Follows one generation from the request to its end: what is registered, what goes over the
    // wire, how events come back, and that a finished generation cannot be resumed.
    void sendsTheRequestAndRelaysItsEvents()
    {
        Server server;
        server.reply = openStreamHead + heartbeat;
        auto started = start(service(server));
        QCOMPARE(describe(started), u"stream"_s);
        // The entry exists as soon as the stream is open, before any event has been read.
        QCOMPARE(registry_->size(), 1);
        const auto entry = registry_->entry(started->continuation);
        QVERIFY(entry);
        QCOMPARE(entry->request, generationRequest());
        // The registry holds the fingerprint of the token and not the token, which is enough to
        // notice another sign-in on resume.
        QCOMPARE(entry->tokenFingerprint, LiveScenarioGenerationService::tokenFingerprint(u"tok-1"_s));

        // Ids only in the path, pins only in the query, neither in the body.
        QCOMPARE(server.head().split('\n').first().trimmed(), "POST " + expectedTarget + " HTTP/1.1");
        QCOMPARE(server.header("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(server.header("accept"), QByteArray("text/event-stream"));
        QCOMPARE(server.body(), *coding::encodeJSON(storyGenerateRequest(generationRequest())));
        // The first eight digits stand for each id. The body is put in lower case first, so an id
        // written in capitals would be found as well.
        for (const QByteArray identifier :
             {"0f8fad5b", "7c9e6679", "3b241101", "16fd2706", "886313e1", "family-vows", "target_seconds"})
            QVERIFY2(!server.body().toLower().contains(identifier), identifier.constData());
        QVERIFY(server.body().contains(R"("include_speakers":["Anna"])"));
        // The request sets no themes, and the field is still sent as an empty list rather than
        // left out.
        QVERIFY(server.body().contains(R"("themes":[])"));

        QCOMPARE(describe(next(*started)), u"heartbeat"_s);
        server.write(done);
        QCOMPARE(describe(next(*started)), u"done"_s);
        // Forgotten before the reader saw the terminal event.
        QCOMPARE(registry_->size(), 0);
        // The body is far shorter than its announced 100000 bytes, so this close would normally be
        // an interruption. After a terminal event it counts as the regular end, and further reads
        // repeat it.
        server.close();
        QCOMPARE(describe(next(*started)), u"end"_s);
        QCOMPARE(describe(next(*started)), u"end"_s);

        Server again;
        again.reply = openStreamHead;
        // The handle is no longer in the registry, so the resume fails before it connects,
        // although this server is ready to stream.
        QCOMPARE(describe(resume(service(again), started->continuation)), u"unavailable"_s);
        QCOMPARE(again.connections, 0);
    }

    // Pairs each way a stream can end with whether the generation may be resumed. Of these endings
    // only the lost connection keeps the entry; the others are final.
    void relayedEndings_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("resumable");
        QTest::newRow("connection lost") << openStreamHead + heartbeat << true << u"interrupted"_s << true;
        QTest::newRow("error event") << openStreamHead +
                                            R"(data: {"type":"error","code":"story_publication_failed"})"
                                            "\n\n"
                                     << false << u"error event: publicationFailed"_s << false;
        QTest::newRow("malformed event") << openStreamHead + heartbeat + "data: {not json}\n\n"
                                         << false << u"malformedEvent/stream"_s << false;
        // The event is well formed but names a project other than projectID, so it does not belong
        // to this generation.
        QTest::newRow("event of another project")
            << openStreamHead + heartbeat +
                   R"(data: {"type":"heartbeat","project_id":"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"})"
                   "\n\n"
            << false << u"identityMismatch/continuation"_s << false;
        // The announced length is exactly the 28 bytes of the heartbeat, so the body is complete
        // and no connection was lost. Ending without a terminal event is then a final error, not
        // an interruption.
        QTest::newRow("body ended before a terminal event")
            << "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: " +
                   QByteArray::number(heartbeat.size()) + "\r\n\r\n" + heartbeat
            << false << u"missingTerminal/stream"_s << false;
    }
    void relayedEndings()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, closes);
        QFETCH(QString, ending);
        QFETCH(bool, resumable);
        Server server;
        server.reply = reply;
        auto started = start(service(server));
        QCOMPARE(describe(started), u"stream"_s);
        QString last;
        // Reads until the stream fails or gives an error event, with a limit so that a stream
        // without end cannot hang the test. For "connection lost", the first read gives
        // "heartbeat", the server closes, and the second gives "interrupted".
        for (int read = 0; read < 5; ++read) {
            const auto event = next(*started);
            last = describe(event);
            // An error event comes back as a value, so testing for a failure is not enough to stop
            // here.
            if (!event || last.startsWith(u"error event"_s))
                break;
            if (closes)
                server.close();
        }
        QCOMPARE(last, ending);
        QCOMPARE(registry_->entry(started->continuation).has_value(), resumable);
        if (!last.startsWith(u"error event"_s))
            QCOMPARE(describe(next(*started)), ending); // stays ended
        // Releasing the events after the ending must not change the outcome: a resumable entry
        // stays and a removed one does not return.
        started->events.reset();
        QCOMPARE(registry_->entry(started->continuation).has_value(), resumable);
    }

    // A resume takes only the handle. The target, the body and the token must equal those of the
    // first request, which shows that the stored request is sent again as it was.
    void resumeReopensWithTheFirstRequest()
    {
        Server first;
        first.reply = openStreamHead + heartbeat;
        auto started = start(service(first));
        QCOMPARE(describe(next(*started)), u"heartbeat"_s);
        first.close();
        QCOMPARE(describe(next(*started)), u"interrupted"_s);
        const ScenarioGenerationContinuationHandle continuation = started->continuation;
        // Releasing an interrupted stream keeps its entry. Releasing one that is still running
        // forgets it, so the interruption has to be read first.
        started->events.reset();

        Server second;
        second.reply = openStreamHead + done;
        auto resumed = resume(service(second), continuation);
        QCOMPARE(describe(resumed), u"stream"_s);
        // The handle stays the same over a resume, so a caller can use it again after another
        // interruption.
        QCOMPARE(resumed->continuation, continuation);
        QCOMPARE(second.head().split('\n').first().trimmed(), "POST " + expectedTarget + " HTTP/1.1");
        QCOMPARE(second.header("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(second.body(), first.body());
        QCOMPARE(describe(next(*resumed)), u"done"_s);
        QCOMPARE(registry_->size(), 0);
    }

    void resumeUnderAnotherSession_data()
    {
        QTest::addColumn<QString>("token"); // empty: signed out
        QTest::newRow("another sign-in") << u"tok-2"_s;
        QTest::newRow("signed out") << QString();
    }
    // A generation belongs to the session that started it. With another token or none, the resume
    // is refused without a connection, and the entry is dropped.
    void resumeUnderAnotherSession()
    {
        QFETCH(QString, token);
        const ScenarioGenerationContinuationHandle continuation = interruptedGeneration();
        // Makes sure the generation was resumable to begin with. Otherwise "unavailable" below
        // would also come from a missing entry.
        QVERIFY(registry_->entry(continuation));
        if (token.isEmpty())
            QVERIFY(QCoro::waitFor(tokens_->remove()).has_value());
        else
            QVERIFY(QCoro::waitFor(tokens_->save(token)).has_value());

        // The server would give a working stream, so a refusal can only come from the service's
        // own check.
        Server server;
        server.reply = openStreamHead + heartbeat;
        QCOMPARE(describe(resume(service(server), continuation)), u"unavailable"_s);
        QCOMPARE(registry_->size(), 0);
        // Signing back in does not bring the generation back.
        QVERIFY(QCoro::waitFor(tokens_->save(u"tok-1"_s)).has_value());
        QCOMPARE(describe(resume(service(server), continuation)), u"unavailable"_s);
        QTest::qWait(20);
        QCOMPARE(server.connections, 0);
    }

    // Trouble while reopening does not use up the generation. After a refused connection and a 503
    // the same handle still opens a stream.
    void failedReopeningKeepsTheGeneration()
    {
        const ScenarioGenerationContinuationHandle continuation = interruptedGeneration();
        QCOMPARE(describe(resume(unreachableService(), continuation)), u"connection"_s);
        QVERIFY(registry_->entry(continuation));

        Server refusing;
        // Only 1 of the announced 10000 bytes is sent, so the resume must decide by the status in
        // the head and not wait for the body.
        refusing.reply = "HTTP/1.1 503 Unavailable\r\nContent-Type: application/json\r\n"
                         "Content-Length: 10000\r\n\r\n{";
        QCOMPARE(describe(resume(service(refusing), continuation)), u"unavailable"_s);
        // The text "unavailable" is also what a forgotten generation gives, so the entry has to be
        // checked separately.
        QVERIFY(registry_->entry(continuation));

        Server server;
        server.reply = openStreamHead + heartbeat;
        auto resumed = resume(service(server), continuation);
        QCOMPARE(describe(resumed), u"stream"_s);
        QCOMPARE(describe(next(*resumed)), u"heartbeat"_s);
    }

    // A 409 for a generation in progress is no failed start. The stream opens, gives a retrying
    // event, and then ends with a failure of its own that leaves the entry in place.
    void generationAlreadyRunning()
    {
        Server server;
        server.reply = inProgressRefusal();
        auto started = start(service(server));
        QCOMPARE(describe(started), u"stream"_s);
        QCOMPARE(describe(next(*started)), u"retrying"_s);
        QCOMPARE(describe(next(*started)), u"inProgress"_s);
        // Unlike a running stream, this one has already ended, so releasing it does not forget the
        // generation.
        started->events.reset();
        QVERIFY(registry_->entry(started->continuation));

        // The same answer to a reopening keeps it too; discarding forgets it, twice is harmless.
        Server again;
        again.reply = inProgressRefusal();
        auto resumed = resume(service(again), started->continuation);
        QCOMPARE(describe(resumed), u"stream"_s);
        QCOMPARE(describe(next(*resumed)), u"retrying"_s);
        QVERIFY(registry_->entry(started->continuation));
        // Another service object can discard the handle because the registry is shared. The stream
        // of the resume is still held at this point, and the entry goes all the same.
        service(again).discardContinuation(started->continuation);
        QCOMPARE(registry_->size(), 0);
        service(again).discardContinuation(started->continuation);
        QCOMPARE(registry_->size(), 0);
    }

    // A start whose connection closes before any reply may have reached the service. It is
    // handed back as a broken stream; the reopening reads the versions before sending again, so
    // a generation the service finished unseen ends with its version and is never sent twice.
    // A generation can also end, read by whoever held the lost connection, while the copy is on
    // its way, and the service starts a new one for the copy: the versions read after the copy's
    // head show the first version, and the copy's stream is dropped.
    void startLostBeforeAnyReply_data()
    {
        QTest::addColumn<QList<AudioStorySummary>>("afterwards"); // the versions at the reopening
        QTest::addColumn<QString>("afterTheCopy");                // "": as afterwards; "made"; "unreadable"
        QTest::addColumn<QString>("reopened");                    // what the reopening gives
        QTest::addColumn<bool>("sentAgain");
        const AudioStorySummary kept = storyVersion(keptVersion);
        QTest::newRow("the generation's version appeared")
            << QList{storyVersion(madeVersion), kept} << QString() << u"done"_s << false;
        QTest::newRow("nothing new: the request is sent again")
            << QList{kept} << QString() << u"stream"_s << true;
        // The id is new, but the version is marked as a Short and must not pass for the
        // generation's result, so the request is sent again.
        QTest::newRow("a new Short is not the generation's")
            << QList{storyVersion(madeShort, true), kept} << QString() << u"stream"_s << true;
        // An empty list in this column stands for a failed read, not for a file without versions.
        // The test body turns it into a transport error.
        QTest::newRow("unreadable versions: nothing is sent")
            << QList<AudioStorySummary>() << QString() << u"connection"_s << false;
        // The second read still shows only the kept version, so the copy is sent. The third read
        // finds the made one, and the result is "done" although a request went out.
        QTest::newRow("the version listed while the copy was on its way")
            << QList{kept} << u"made"_s << u"done"_s << true;
        QTest::newRow("unreadable after the copy's head")
            << QList{kept} << u"unreadable"_s << u"connection"_s << true;
    }
    void startLostBeforeAnyReply()
    {
        QFETCH(QList<AudioStorySummary>, afterwards);
        QFETCH(QString, afterTheCopy);
        QFETCH(QString, reopened);
        QFETCH(bool, sentAgain);
        auto versions = std::make_shared<ScriptedStoryVersions>();
        // The answers are given in the order of the reads: this one before the start, the next
        // before the reopening sends anything, and a third after the copy's head. If no third is
        // queued, the last read sees the same as the second.
        versions->answers.push_back(QList{storyVersion(keptVersion)});
        if (afterwards.isEmpty())
            versions->answers.push_back(std::unexpected(APICallError(APIError::transport)));
        else
            versions->answers.push_back(afterwards);
        if (afterTheCopy == u"made"_s)
            versions->answers.push_back(QList{storyVersion(madeVersion), storyVersion(keptVersion)});
        else if (afterTheCopy == u"unreadable"_s)
            versions->answers.push_back(std::unexpected(APICallError(APIError::transport)));

        Server server; // reads the start and closes without a byte
        LiveScenarioGenerationService lost = service(server);
        lost.storyVersions = versions;
        // The task is not awaited yet, because the server has to close while the start is still
        // waiting for a reply.
        auto starting = lost.startGeneration(generationRequest(), {});
        // Wait for the whole request before closing: the head has ended, a JSON body has begun,
        // and the bytes so far end in a brace. The body is compared with the copy later, so it
        // must be complete.
        QTRY_VERIFY(server.request.contains("\r\n\r\n{") && server.request.endsWith('}'));
        server.close();
        auto started = QCoro::waitFor(std::move(starting));
        QCOMPARE(describe(started), u"stream"_s);
        // The start looks like success, and the loss appears on the first read, in the same form
        // as a connection lost later.
        QCOMPARE(describe(next(*started)), u"interrupted"_s);
        QCOMPARE(versions->reads, 1);
        const auto entry = registry_->entry(started->continuation);
        QVERIFY(entry);
        // The ids known before the start are kept as the baseline. On reopening, a version outside
        // this set can be the one the lost start made.
        QCOMPARE(entry->unconfirmedStartVersions, QSet<QUuid>{QUuid(QString::fromLatin1(keptVersion))});
        started->events.reset();
        QVERIFY(registry_->entry(started->continuation));
        QCOMPARE(server.connections, 1);

        Server again;
        again.reply = openStreamHead + heartbeat;
        LiveScenarioGenerationService reopening = service(again);
        reopening.storyVersions = versions;
        auto resumed = resume(reopening, started->continuation);
        // One read belongs to the start and one to the reopening before it sends. A third follows
        // only when the copy was sent, to catch a version that appeared meanwhile.
        QCOMPARE(versions->reads, sentAgain ? 3 : 2);
        if (reopened == u"done"_s) {
            QCOMPARE(describe(resumed), u"stream"_s);
            QCOMPARE(resumed->continuation, started->continuation);
            // The done event is delivered through a stream with the same handle, so the caller
            // handles it like any other ending. It comes from the list of versions, as this server
            // sends only a heartbeat.
            const auto ending = next(*resumed);
            QVERIFY(ending && *ending);
            const auto *finished = (*ending)->as<ScenarioGenerationEvent::Done>();
            QVERIFY(finished);
            // Compared as ids and not as text, so the case of the letters does not matter.
            QCOMPARE(QUuid(finished->storyID), QUuid(QString::fromLatin1(madeVersion)));
            QCOMPARE(registry_->size(), 0);
        } else if (reopened == u"stream"_s) {
            QCOMPARE(describe(resumed), u"stream"_s);
            QCOMPARE(describe(next(*resumed)), u"heartbeat"_s);
        } else {
            QCOMPARE(describe(resumed), reopened);
            // Without a readable list the service cannot tell whether the generation finished. It
            // reports an error and keeps the entry, so a later resume can try again.
            QVERIFY(registry_->entry(started->continuation));
        }
        // Leaves time for a late connection to arrive, so that a second, unwanted request would be
        // counted.
        QTest::qWait(20);
        QCOMPARE(server.connections, 1);
        QCOMPARE(again.connections, sentAgain ? 1 : 0);
        if (sentAgain)
            QCOMPARE(again.body(), server.body());
        // A copy that was sent but is not relayed must have its connection closed. In the other
        // rows the stream is still held, or no connection was made, so the server must not have
        // seen a client leave.
        if (sentAgain && reopened != u"stream"_s)
            QTRY_VERIFY(again.clientLeft);
        else
            QVERIFY(!again.clientLeft);
    }

    // Without a readable list of versions before the start there is nothing to tell a lost start
    // by, and it fails as it did.
    void startLostWithoutVersionsFails()
    {
        auto versions = std::make_shared<ScriptedStoryVersions>(); // every read fails
        LiveScenarioGenerationService unreachable = unreachableService();
        unreachable.storyVersions = versions;
        // The same result as an unreachable server without a list of versions: the start fails at
        // once and registers nothing to resume.
        QCOMPARE(describe(start(unreachable)), u"handshakeTransportFailure/stream"_s);
        // The list is asked for once, before the request is sent, and its failure does not replace
        // the error of the start.
        QCOMPARE(versions->reads, 1);
        QCOMPARE(registry_->size(), 0);
    }

    // The fingerprint is the SHA-256 digest of the token's UTF-8 bytes, kept as 32 raw bytes and
    // not as the 64 characters of its hexadecimal form.
    void tokenFingerprintIsTheRawDigest()
    {
        const QByteArray fingerprint = LiveScenarioGenerationService::tokenFingerprint(u"abc"_s);
        QCOMPARE(fingerprint.size(), 32);
        QCOMPARE(fingerprint.toHex(),
                 QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // A token outside ASCII shows which encoding is hashed: the four letters become the eight
        // bytes below.
        QCOMPARE(LiveScenarioGenerationService::tokenFingerprint(u"ключ"_s),
                 QCryptographicHash::hash(QByteArray("\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87"),
                                          QCryptographicHash::Sha256));

        // An entry that holds the digest as hexadecimal text never matches the session.
        const ScenarioGenerationContinuationHandle continuation{QUuid::createUuid()};
        // Stores an entry by hand with the right request and the right token. Only the form of the
        // digest differs, so the refusal below must come from comparing fingerprints.
        registry_->store(
            {generationRequest(), LiveScenarioGenerationService::tokenFingerprint(u"tok-1"_s).toHex(), {}},
            continuation);
        Server server;
        server.reply = openStreamHead + heartbeat;
        QCOMPARE(describe(resume(service(server), continuation)), u"unavailable"_s);
        // The mismatch is treated like another sign-in: the entry is removed and no connection is
        // made.
        QCOMPARE(registry_->size(), 0);
        QCOMPARE(server.connections, 0);
    }

    void releasingTheEventsStopsTheGeneration_data()
    {
        QTest::addColumn<bool>("byStop");
        QTest::newRow("stopped while reading") << true;
        QTest::newRow("events released") << false;
    }
    // Giving up a running generation, by a stop or by releasing its events, forgets it and closes
    // the connection. This differs from an interruption, which the caller did not ask for and can
    // resume.
    void releasingTheEventsStopsTheGeneration()
    {
        QFETCH(bool, byStop);
        Server server;
        server.reply = openStreamHead + heartbeat;
        auto started = start(service(server));
        QCOMPARE(describe(next(*started)), u"heartbeat"_s);
        QCOMPARE(registry_->size(), 1);
        if (byStop) {
            std::stop_source stop;
            // The server sends nothing after the heartbeat, so the next read is waiting when the
            // timer fires in its event loop. This tests a stop during a read and not one before
            // it.
            QTimer::singleShot(20, [&] { stop.request_stop(); });
            QCOMPARE(describe(next(*started, stop.get_token())), u"cancelled"_s);
            QCOMPARE(registry_->size(), 0);
            // This read has no stop token, so "cancelled" is the lasting end of the stream and not
            // the answer to a new stop.
            QCOMPARE(describe(next(*started)), u"cancelled"_s);
        }
        started->events.reset();
        // In the row without a stop, the release alone has to remove the entry that was still
        // counted above.
        QCOMPARE(registry_->size(), 0);
        // The server learns of the closed connection through the event loop, so this is polled
        // instead of checked once.
        QTRY_VERIFY(server.clientLeft);
    }
};

TAVLIN_TEST(LiveScenarioGenerationServiceTest)

} // namespace live_scenario_generation_service_test

#include "LiveScenarioGenerationServiceTest.moc"
