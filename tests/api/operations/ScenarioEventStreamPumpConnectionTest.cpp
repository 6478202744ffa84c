/*
 * Runs the event stream transport and the pump together against a test server whose replies and
 * closing are scripted by each test. A test first opens a stream, which yields a response with its
 * head and byte source or a failure; the pump tests then hand that response on and collect the
 * events delivered. Both steps block in QCoro::waitFor, which keeps the event loop turning, so
 * timers set beforehand fire while a step waits.
 */
#include "api/EventStreamByteTransport.h"
#include "api/NetworkSession.h"
#include "api/operations/ScenarioEventStreamPump.h"

#include "RawHTTPServer.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QTimer>

#include <memory>

// The pump over a real connection: the body taken as it arrives, a redirect handed back, a
// connection lost before and after the terminal event, and either side stopping the stream.
namespace scenario_event_stream_pump_connection_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// The blank line at the end closes the event. bodyIsPumpedAsItArrives cuts these bytes after the
// tenth, inside the key "type", so neither part is an event by itself.
const QByteArray doneEvent =
    R"(data: {"type":"done","story_id":"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22","beats_count":3})"
    "\n\n";

using StreamServer = test::RawHTTPServer;

HTTPRequest streamRequest(const StreamServer &server, const QString &path = u"/stream"_s)
{
    HTTPRequest request;
    request.url = server.url(path);
    request.timeout = std::chrono::seconds(10);
    return request;
}

// No Content-Length is given, so under HTTP/1.1 the body runs until the connection closes, and
// server.close() is what ends it in good order.
const QByteArray streamHead =
    "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n";

} // namespace

class ScenarioEventStreamPumpConnectionTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<URLSessionEventStreamByteTransport> transport_ =
        std::make_shared<URLSessionEventStreamByteTransport>(std::make_shared<NetworkSession>());

    std::expected<APIEventStreamByteResponse, APIEventStreamFailure> open(const StreamServer &server,
                                                                          std::stop_token stop = {})
    {
        return QCoro::waitFor(transport_->bytes(streamRequest(server), stop));
    }

    // Pumps response; onEvent may act on the stream while it runs.
    ScenarioEventStreamPumpEnding pump(APIEventStreamByteResponse response,
                                       QList<ScenarioGenerationEvent> &events,
                                       std::function<void(const ScenarioGenerationEvent &)> onEvent = {},
                                       std::stop_token stop = {})
    {
        // The callback captures by reference, which holds because waitFor returns only once the
        // pump has ended.
        return QCoro::waitFor(pumpScenarioEventStream(
            {}, std::move(response), std::nullopt,
            [&](ScenarioGenerationEvent event) {
                // Stored before onEvent runs, so a callback that reads events.size() counts the
                // event it was called for.
                events.append(event);
                if (onEvent)
                    onEvent(events.last());
            },
            stop));
    }

private Q_SLOTS:
    void redirectIsReturnedNotFollowed()
    {
        StreamServer server;
        server.reply = "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 5\r\n\r\nmoved";
        auto opened = open(server);
        QVERIFY(opened);
        QCOMPARE(opened->response.statusCode, 302);
        QCOMPARE(opened->response.header("location"), QByteArray("/elsewhere"));
        QByteArray body;
        // An empty block marks the end of the body, so the five bytes may come in one block or in
        // several.
        for (;;) {
            auto block = QCoro::waitFor(opened->bytes->next({}));
            QVERIFY(block);
            if (block->isEmpty())
                break;
            body += *block;
        }
        QCOMPARE(body, QByteArray("moved"));
        QCOMPARE(server.connections, 1);
    }

    void bodyIsPumpedAsItArrives()
    {
        StreamServer server;
        server.reply = streamHead + ": hello\n";
        auto opened = open(server);
        QVERIFY(opened);
        QCOMPARE(opened->response.statusCode, 200);
        QList<ScenarioGenerationEvent> events;
        // The rest is only sent once the first event has come through.
        const auto ending = pump(*opened, events, [&](const ScenarioGenerationEvent &) {
            // The comment line gives a heartbeat at its line feed, with no blank line needed. The
            // done event calls this again with a size of 2, and nothing more may be sent then.
            if (events.size() == 1) {
                server.write(doneEvent.left(10));
                // The pause parts the two writes, so the done event can reach the parser cut in
                // two. The close then ends the body, which has no announced length.
                QTimer::singleShot(20, [&] {
                    server.write(doneEvent.mid(10));
                    server.close();
                });
            }
        });
        QVERIFY(ending);
        QCOMPARE(events.size(), 2);
        QVERIFY(events.first().as<ScenarioGenerationEvent::Heartbeat>());
        QVERIFY(events.last().as<ScenarioGenerationEvent::Done>());
    }

    void connectionLostAfterDoneStillSucceeds_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("after done") << doneEvent << true;
        // A heartbeat is no terminal event, so here the lost connection comes out as a transport
        // failure.
        QTest::newRow("before terminal") << QByteArray(": hello\n") << false;
    }

    void connectionLostAfterDoneStillSucceeds()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, succeeds);
        StreamServer server;
        // The announced length is never reached: the connection breaks mid-body.
        server.reply = "HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n" + sent;
        auto opened = open(server);
        QVERIFY(opened);
        // Set before pump blocks, so it fires inside the pump's wait, 50 ms being left for the
        // bytes sent to arrive.
        QTimer::singleShot(50, [&] { server.close(); });
        QList<ScenarioGenerationEvent> events;
        const auto ending = pump(*opened, events);
        if (succeeds) {
            QVERIFY(ending);
        } else {
            QVERIFY(!ending);
            QCOMPARE(ending.error(), ScenarioEventStreamPumpFailure(APIError::transport));
        }
    }

    void eitherSideStops_data()
    {
        QTest::addColumn<bool>("byResponse");
        QTest::newRow("response cancel") << true;
        QTest::newRow("consumer stop") << false;
    }

    void eitherSideStops()
    {
        QFETCH(bool, byResponse);
        StreamServer server;
        server.reply = streamHead + ": hello\n";
        auto opened = open(server);
        QVERIFY(opened);
        const std::function<void()> cancel = opened->cancel;
        std::stop_source stop;
        QList<ScenarioGenerationEvent> events;
        const auto ending = pump(
            *opened, events,
            [&](const ScenarioGenerationEvent &) {
                // request_stop returns a bool; the cast gives both branches of the conditional the
                // type void.
                byResponse ? cancel() : (void)stop.request_stop();
                // This would be a second heartbeat if it got through. The count of one event below
                // shows that nothing is delivered after the stop.
                server.write(": more\n");
            },
            stop.get_token());
        QVERIFY(!ending);
        QCOMPARE(ending.error(), ScenarioEventStreamPumpFailure(cancelled));
        QCOMPARE(events.size(), 1);
        cancel(); // again, after the end: nothing happens
    }

    void cancelledBeforeTheHead()
    {
        StreamServer server; // answers nothing
        std::stop_source stop;
        QTimer::singleShot(50, [&] { stop.request_stop(); });
        const auto opened = open(server, stop.get_token());
        QVERIFY(!opened);
        QCOMPARE(opened.error(), APIEventStreamFailure::cancelled);

        std::stop_source already;
        already.request_stop();
        StreamServer untouched;
        QCOMPARE(open(untouched, already.get_token()).error(), APIEventStreamFailure::cancelled);
        // Gives a connection opened late the time to show up in the count.
        QTest::qWait(20);
        QCOMPARE(untouched.connections, 0);
    }
};

TAVLIN_TEST(ScenarioEventStreamPumpConnectionTest)

} // namespace scenario_event_stream_pump_connection_test

#include "ScenarioEventStreamPumpConnectionTest.moc"
