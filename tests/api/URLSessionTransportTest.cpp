/*
 * Drives URLSessionTransport over real sockets and checks what it returns and what reaches the
 * server. Service behaviour is tested against one DevCloudProcess shared by the whole class, and
 * exact bytes, limits and connection counts against a CannedServer made inside a test. Requests go
 * through request() and send(), which blocks in an event loop; the canned server lives in the same
 * thread and answers from that loop. Results are mostly compared as the short text from outcome().
 * Faults are set on the shared process before a send and cleared before the next test.
 */
#include "api/URLSessionTransport.h"
#include "api/NetworkSession.h"

#include "DevCloudProcess.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

namespace url_session_transport_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace std::chrono_literals;

namespace {

// Answers every request with one canned raw reply (or never, when silent) and keeps the
// requests it read, head and body.
class CannedServer
{
public:
    // Listens from construction on a port the system picks, so tests do not collide over a fixed
    // number. Connections are accepted and answered only while the thread's event loop runs.
    explicit CannedServer(QByteArray reply, bool silent = false) : reply_(std::move(reply)), silent_(silent)
    {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = server_.nextPendingConnection())
                serve(socket);
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }

    // The port is known only while the server listens, so the address must be taken before the
    // server is destroyed.
    QUrl url(const QString &path = QStringLiteral("/x")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }

    // Counts accepted connections, even those that send nothing, whereas requests holds only
    // complete ones. Tests that expect no traffic at all check this number.
    int connections = 0;
    QList<QByteArray> requests;

    // Returns the value of every header line with this name, so a header sent twice shows up as
    // two entries. The name must be given in lower case. An index without a request gives an empty
    // list, so check the number of requests before relying on an empty result.
    QList<QByteArray> headerValues(int index, const QByteArray &name) const
    {
        QList<QByteArray> values;
        const QByteArray head = requests.value(index).left(requests.value(index).indexOf("\r\n\r\n"));
        // Skips the request line; trimming the values below also removes the CR that splitting at
        // LF leaves behind.
        for (const QByteArray &line : head.split('\n').mid(1)) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name)
                values.append(line.mid(colon + 1).trimmed());
        }
        return values;
    }

private:
    // Collects bytes until a whole request has arrived, records it, then sends the canned reply
    // and closes. A request may come in several pieces, so each early return simply waits for the
    // next readyRead.
    void serve(QTcpSocket *socket)
    {
        ++connections;
        // Shared with the handler, which keeps the buffer alive after this method returns and
        // across its calls.
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            const qsizetype headEnd = received->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            // Without a Content-Length header the body is taken as empty, so the request is
            // complete at the end of its head.
            qsizetype bodyLength = 0;
            static const QRegularExpression length(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
            if (const auto match = length.match(QString::fromLatin1(received->left(headEnd)));
                match.hasMatch())
                bodyLength = match.captured(1).toLongLong();
            // The 4 is the blank line's CRLFCRLF. With a head of 100 bytes and a body of 12, the
            // request is complete at 116 bytes.
            if (received->size() < headEnd + 4 + bodyLength)
                return;
            requests.append(received->left(headEnd + 4 + bodyLength));
            received->remove(0, headEnd + 4 + bodyLength);
            // The request is already recorded and the socket stays open, so the client sees a
            // server that accepted it and does not answer.
            if (silent_)
                return;
            // An empty reply writes nothing, which turns this into a connection closed without an
            // answer. disconnectFromHost() first sends what is still waiting to be written, so a
            // large reply is not cut short.
            socket->write(reply_);
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer server_;
    QByteArray reply_;
    bool silent_;
};

// The declared length and the bytes sent are separate, so a reply can announce a body that does
// not follow.
QByteArray replyWithLength(int status, qint64 declared, qint64 sent)
{
    return "HTTP/1.1 " + QByteArray::number(status) +
           " X\r\nContent-Length: " + QByteArray::number(declared) + "\r\nConnection: close\r\n\r\n" +
           QByteArray(sent, 'a');
}

// Sends the body as a single chunk without a Content-Length, so the client cannot know the size in
// advance. The chunk size is written in hex: 65537 becomes 10001. The argument must be above zero,
// because a chunk of size zero ends the body.
QByteArray chunkedReply(qint64 sent)
{
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
           QByteArray::number(sent, 16) + "\r\n" + QByteArray(sent, 'a') + "\r\n0\r\n\r\n";
}

// "status N" for a response, the failure's name otherwise.
QString outcome(const HTTPSendResult &result)
{
    // An error status such as 404 is still a response; only a send that gave no usable response
    // reaches the switch.
    if (result)
        return QStringLiteral("status %1").arg(result->statusCode);
    switch (result.error().kind) {
    case HTTPTransportFailure::Kind::transport:
        return QStringLiteral("transport");
    case HTTPTransportFailure::Kind::invalidResponse:
        return QStringLiteral("invalidResponse");
    case HTTPTransportFailure::Kind::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

// Keeps the event loop running for a while. A check that nothing arrived means little without it,
// since the canned server notices a late connection only when events are processed.
void settle(std::chrono::milliseconds time = 100ms)
{
    QTest::qWait(int(time.count()));
}

} // namespace

class URLSessionTransportTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevCloudProcess> cloud_;
    QByteArray token_;
    std::unique_ptr<URLSessionTransport> transport_;

    // Leaving the token out is how tests get a 401 from the service without setting a fault.
    HTTPRequest request(const QUrl &url, bool withToken = true) const
    {
        HTTPRequest request;
        request.url = url;
        if (withToken)
            request.headers.append({"Authorization", "Bearer " + token_});
        return request;
    }

    // By default the read is unbounded and the limit of 0 is ignored; a bounded read needs both a
    // positive limit and unbounded set to false.
    HTTPSendResult send(HTTPRequest request, qint64 maximumBytes = 0, bool unbounded = true,
                        std::stop_token stop = {})
    {
        // Runs a nested event loop until the coroutine finishes, during which canned servers
        // answer and timers fire.
        return QCoro::waitFor(transport_->send(std::move(request), maximumBytes, unbounded, stop));
    }

private Q_SLOTS:
    // Qt Test skips the test functions when this fails, so they can count on a running process, a
    // token that is not empty and a transport.
    void initTestCase()
    {
        cloud_ = std::make_unique<DevCloudProcess>();
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();
        QVERIFY(!token_.isEmpty());
        transport_ = std::make_unique<URLSessionTransport>(std::make_shared<NetworkSession>());
    }

    // Runs before each test and each data row, so a fault that one row did not use up cannot
    // affect the next.
    void init() { QVERIFY(cloud_->clearFaults()); }

    void cleanupTestCase()
    {
        // The transport goes first, so it holds no connections to the process when that is
        // stopped.
        transport_.reset();
        QVERIFY(cloud_->stop());
    }

    void wholeReadReturnsStatusHeadersAndBody()
    {
        const auto result = send(request(cloud_->url(QStringLiteral("/auth/me"))));
        QVERIFY2(result, qPrintable(outcome(result)));
        QCOMPARE(result->statusCode, 200);
        QCOMPARE(result->header("Content-Type"), QByteArray("application/json"));
        // Names are stored in lower case, yet the lookup above finds "Content-Type", so header()
        // does not depend on the caller's spelling.
        for (const auto &[name, value] : result->headers)
            QCOMPARE(name, name.toLower());
        QCOMPARE(result->expectedContentLength, result->body.size());
        QCOMPARE(QJsonDocument::fromJson(result->body).object()[QStringLiteral("email")].toString(),
                 cloud_->email());
    }

    // An HTTP error is a normal result with a status and body, not a transport failure. The rows
    // mix bounded and unbounded reads because both have to behave this way.
    void errorStatusesAreResponses_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<QString>("apiPath");
        QTest::addColumn<bool>("unbounded");
        QTest::addColumn<int>("status");

        QTest::newRow("401 without token") << QString() << false << "/auth/me" << true << 401;
        QTest::newRow("401 bounded") << QString() << false << "/auth/me" << false << 401;
        QTest::newRow("404 unknown path") << QString() << true << "/nowhere" << true << 404;
        QTest::newRow("400 injected") << "400" << true << "/auth/me" << true << 400;
        QTest::newRow("500 injected") << "500" << true << "/auth/me" << false << 500;
        QTest::newRow("503 injected") << "503" << true << "/auth/me" << true << 503;
    }

    void errorStatusesAreResponses()
    {
        QFETCH(QString, fault);
        QFETCH(bool, withToken);
        QFETCH(QString, apiPath);
        QFETCH(bool, unbounded);
        QFETCH(int, status);

        // Faults are matched on the full path including /api, while url() is given the path
        // without it.
        if (!fault.isEmpty())
            QVERIFY(cloud_->addFault(QStringLiteral("/api") + apiPath, fault, 1));
        // The limit matters only in rows with unbounded set to false, and it is far above the size
        // of these error bodies.
        const auto result = send(request(cloud_->url(apiPath), withToken), 65536, unbounded);
        QVERIFY2(result, qPrintable(outcome(result)));
        QCOMPARE(result->statusCode, status);
        QVERIFY(QJsonDocument::fromJson(result->body).object().contains(QStringLiteral("detail")));
    }

    // Measures the error body with an unbounded read first, then uses that size as the limit and
    // one byte less, so the test does not depend on the service's wording.
    void boundedReadOfTheServiceCountsErrorBodiesToo()
    {
        const auto whole = send(request(cloud_->url(QStringLiteral("/auth/me")), false));
        QVERIFY2(whole, qPrintable(outcome(whole)));
        QCOMPARE(whole->statusCode, 401);
        const qint64 size = whole->body.size();
        // Keeps size - 1 above zero; a limit of zero is refused before sending and would pass the
        // last check for the wrong reason.
        QVERIFY(size > 1);

        const auto atLimit = send(request(cloud_->url(QStringLiteral("/auth/me")), false), size, false);
        QVERIFY2(atLimit, qPrintable(outcome(atLimit)));
        QCOMPARE(atLimit->body, whole->body);

        const auto overLimit = send(request(cloud_->url(QStringLiteral("/auth/me")), false), size - 1, false);
        QCOMPARE(outcome(overLimit), QStringLiteral("invalidResponse"));
    }

    // The limit is inclusive: 65536 bytes pass a limit of 65536 and 65537 do not. Refusal means no
    // partial body is handed back.
    void boundedRead_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("bodySize"); // -1: refused

        QTest::newRow("declared over the limit")
            << replyWithLength(200, 65537, 65537) << qint64(65536) << qint64(-1);
        // The declared length alone must cause the refusal, since counting the received bytes
        // would find none.
        QTest::newRow("declared over, nothing sent")
            << replyWithLength(200, 65537, 0) << qint64(65536) << qint64(-1);
        QTest::newRow("exactly the limit")
            << replyWithLength(200, 65536, 65536) << qint64(65536) << qint64(65536);
        // With no declared length, the excess can only be found by counting bytes as they arrive.
        QTest::newRow("undeclared, one over") << chunkedReply(65537) << qint64(65536) << qint64(-1);
        QTest::newRow("undeclared, exactly") << chunkedReply(65536) << qint64(65536) << qint64(65536);
        QTest::newRow("404 one over") << replyWithLength(404, 11, 11) << qint64(10) << qint64(-1);
        QTest::newRow("413 one over") << replyWithLength(413, 11, 11) << qint64(10) << qint64(-1);
        // Error and redirect bodies count against the limit just as successful ones do.
        QTest::newRow("302 one over") << replyWithLength(302, 11, 11) << qint64(10) << qint64(-1);
        QTest::newRow("404 at the limit") << replyWithLength(404, 10, 10) << qint64(10) << qint64(10);
        QTest::newRow("empty body") << replyWithLength(204, 0, 0) << qint64(1) << qint64(0);
    }

    void boundedRead()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, limit);
        QFETCH(qint64, bodySize);

        CannedServer server(reply);
        const auto result = send(request(server.url()), limit, false);
        if (bodySize < 0) {
            QCOMPARE(outcome(result), QStringLiteral("invalidResponse"));
        } else {
            QVERIFY2(result, qPrintable(outcome(result)));
            QCOMPARE(result->body, QByteArray(bodySize, 'a'));
        }
    }

    void limitOfZeroOrLessSendsNothing_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("negative") << qint64(-1);
    }

    // The result alone could also come from a reply that was refused after arriving, so the
    // connection count shows that the request did not leave.
    void limitOfZeroOrLessSendsNothing()
    {
        QFETCH(qint64, limit);
        CannedServer server(replyWithLength(200, 0, 0));
        QCOMPARE(outcome(send(request(server.url()), limit, false)), QStringLiteral("invalidResponse"));
        settle();
        QCOMPARE(server.connections, 0);
    }

    void unboundedReadReturnsALargeBody()
    {
        // 10 MiB, read with a limit of 0, which shows that an unbounded read ignores the limit.
        const qint64 size = 10 * 1024 * 1024;
        CannedServer server(replyWithLength(200, size, size));
        const auto result = send(request(server.url()), 0, true);
        QVERIFY2(result, qPrintable(outcome(result)));
        QCOMPARE(result->body.size(), size);
        QCOMPARE(result->expectedContentLength, size);
    }

    // Qt's network stack can open file addresses by itself, and such a reply would carry no HTTP
    // status. The transport must report these addresses as invalidResponse, whatever the read
    // mode.
    void nonHTTPAddressIsInvalidResponse_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("unbounded");
        const QUrl file = QUrl::fromLocalFile(QStringLiteral("/etc/hostname"));
        QTest::newRow("file, unbounded") << file << true;
        QTest::newRow("file, bounded") << file << false;
        QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/x")) << true;
        QTest::newRow("empty") << QUrl() << true;
    }

    void nonHTTPAddressIsInvalidResponse()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, unbounded);
        QCOMPARE(outcome(send(request(url), 65536, unbounded)), QStringLiteral("invalidResponse"));
    }

    void methodHeadersAndBodyReachTheServer()
    {
        CannedServer server(replyWithLength(201, 2, 2));
        HTTPRequest post = request(server.url(QStringLiteral("/projects")));
        post.method = "POST";
        post.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
        // The caller's value must be replaced, not sent: the server has to see "identity" exactly
        // once. Without compression the body has the length the server declares, which the limits
        // rely on.
        post.headers.append({QByteArray("Accept-Encoding"), QByteArray("gzip")});
        post.body = R"({"name":"A"})";

        const auto result = send(post);
        QVERIFY2(result, qPrintable(outcome(result)));
        QCOMPARE(result->statusCode, 201);
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(server.requests[0].startsWith("POST /projects HTTP/1.1\r\n"));
        // The canned server cuts the request at its Content-Length, so this also shows that a
        // matching length was sent.
        QVERIFY(server.requests[0].endsWith(post.body));
        QCOMPARE(server.headerValues(0, "authorization"), QList<QByteArray>{"Bearer " + token_});
        QCOMPARE(server.headerValues(0, "content-type"), QList<QByteArray>{"application/json"});
        QCOMPARE(server.headerValues(0, "accept-encoding"), QList<QByteArray>{"identity"});
    }

    void cookiesAreNeitherStoredNorSent()
    {
        CannedServer server("HTTP/1.1 200 OK\r\nSet-Cookie: session=abc; Path=/\r\n"
                            "Content-Length: 0\r\nConnection: close\r\n\r\n");
        QVERIFY(send(request(server.url())));
        QVERIFY(send(request(server.url())));
        // Must come before the cookie check, because headerValues() returns an empty list for a
        // request that did not arrive as well.
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.headerValues(1, "cookie"), QList<QByteArray>());
        QCOMPARE(server.headerValues(1, "accept-encoding"), QList<QByteArray>{"identity"});
    }

    // The redirect points to a second server that only counts connections. The 302 must come back
    // with its Location unchanged, and after a short wait the other server must not have been
    // contacted.
    void redirectIsAResponseAndIsNotFollowed()
    {
        CannedServer elsewhere(replyWithLength(200, 0, 0));
        const QByteArray location = elsewhere.url(QStringLiteral("/stolen")).toEncoded();
        CannedServer server("HTTP/1.1 302 Found\r\nLocation: " + location +
                            "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");

        const auto result = send(request(server.url()), 65536, false);
        QVERIFY2(result, qPrintable(outcome(result)));
        QCOMPARE(result->statusCode, 302);
        QCOMPARE(result->header("location"), location);
        settle(200ms);
        QCOMPARE(elsewhere.connections, 0);
    }

    void droppedConnectionIsATransportFailure()
    {
        QVERIFY(cloud_->addFault(QStringLiteral("/api/auth/me"), QStringLiteral("drop"), 1));
        QCOMPARE(outcome(send(request(cloud_->url(QStringLiteral("/auth/me"))))),
                 QStringLiteral("transport"));
    }

    // A connection closed before one reply byte: Qt's HTTP stack sends the request again on a
    // fresh connection by itself. A read may go twice; a write goes once and its reply is lost.
    void aWriteWhoseConnectionClosesUnansweredIsSentOnce_data()
    {
        // The last column is the number of complete requests the server should record, resends
        // included. The GET row expects 2 and shows that the server does notice a resend, which
        // gives the ones in the other rows their meaning.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("sent");
        QTest::newRow("POST") << QByteArray("POST") << QByteArray(R"({"name":"A"})") << 1;
        QTest::newRow("POST without body") << QByteArray("POST") << QByteArray() << 1;
        QTest::newRow("PATCH") << QByteArray("PATCH") << QByteArray(R"({"name":"B"})") << 1;
        QTest::newRow("PUT") << QByteArray("PUT") << QByteArray(R"({"fps":25})") << 1;
        QTest::newRow("DELETE") << QByteArray("DELETE") << QByteArray() << 1;
        QTest::newRow("GET, sent again") << QByteArray("GET") << QByteArray() << 2;
    }

    void aWriteWhoseConnectionClosesUnansweredIsSentOnce()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        QFETCH(int, sent);
        // With an empty reply the server reads the whole request and closes without sending a
        // byte.
        CannedServer closing(QByteArray{});
        HTTPRequest write = request(closing.url());
        write.method = method;
        write.body = body;
        if (!body.isEmpty())
            write.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});

        QCOMPARE(outcome(send(write)), QStringLiteral("transport"));
        // A resend could still be under way when the failure is reported, so the count is taken
        // after a pause.
        settle(300ms);
        QCOMPARE(closing.requests.size(), sent);
        for (const QByteArray &received : closing.requests) {
            QVERIFY(received.startsWith(method + " /x HTTP/1.1\r\n"));
            // For a row without a body this requires that nothing follows the blank line.
            QVERIFY(received.endsWith("\r\n\r\n" + body));
        }
    }

    void refusedConnectionIsATransportFailure()
    {
        QUrl url;
        {
            // The inner scope destroys the server after its address is read, which leaves a port
            // that nobody listens on.
            CannedServer closed(QByteArray{});
            url = closed.url();
        }
        QCOMPARE(outcome(send(request(url))), QStringLiteral("transport"));
    }

    void timeOutIsATransportFailure()
    {
        CannedServer silent(QByteArray{}, true);
        HTTPRequest slow = request(silent.url());
        // The server stays silent, so only this limit can end the send. The upper bound below
        // shows that the request's own timeout is used rather than a much longer one.
        slow.timeout = 200ms;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(outcome(send(slow)), QStringLiteral("transport"));
        QVERIFY(clock.elapsed() < test::promptBound().count());
    }

    void stopEndsTheSendPromptly()
    {
        // The reply is held back for longer than the prompt bound, so a send that waited for it
        // would fail the time check.
        QVERIFY(cloud_->addFault(QStringLiteral("/api/auth/me"),
                                 QStringLiteral("delay:%1").arg(test::outlastsPrompt().count()), 1));
        std::stop_source stop;
        // Fires inside the event loop that send() runs, so the stop arrives while the request is
        // in flight.
        QTimer::singleShot(200, [&stop] { stop.request_stop(); });
        QElapsedTimer clock;
        clock.start();
        const auto result =
            send(request(cloud_->url(QStringLiteral("/auth/me"))), 65536, false, stop.get_token());
        QCOMPARE(outcome(result), QStringLiteral("cancelled"));
        QVERIFY2(clock.elapsed() < test::promptBound().count(), qPrintable(QString::number(clock.elapsed())));
    }

    void loopbackBuildTrustsItsExtraAuthorityOnly()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        DevCloudProcess secure(options);
        QVERIFY2(secure.start(), qPrintable(secure.errorString()));
        const QUrl url = secure.url(QStringLiteral("/auth/me"));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        const std::string caFile = secure.caCertificatePath().toStdString();

        // An extra authority is loaded only when the build kind is loopback and a file is named;
        // either condition alone gives an empty list.
        QVERIFY(extraCertificateAuthorities("remote", caFile).isEmpty());
        QVERIFY(extraCertificateAuthorities("loopback", "").isEmpty());
        const auto authorities = extraCertificateAuthorities("loopback", caFile);
        QCOMPARE(authorities.size(), 1);

        URLSessionTransport systemTrustOnly(std::make_shared<NetworkSession>());
        // Without the extra authority the server's certificate is rejected, so the send fails
        // before there is an HTTP status.
        QCOMPARE(outcome(QCoro::waitFor(systemTrustOnly.send(request(url, false), 0, true, {}))),
                 QStringLiteral("transport"));
        URLSessionTransport withAuthority(std::make_shared<NetworkSession>(authorities));
        // The request carries no token, so a 401 is the expected answer: it proves that the TLS
        // handshake succeeded and the service replied.
        QCOMPARE(outcome(QCoro::waitFor(withAuthority.send(request(url, false), 0, true, {}))),
                 QStringLiteral("status 401"));
        QVERIFY(secure.stop());
    }

    void stopBeforeTheCallSendsNothing()
    {
        CannedServer server(replyWithLength(200, 0, 0));
        std::stop_source stop;
        // The stop is requested before the send begins, so the transport has to check the token
        // before it opens a connection; the count at the end confirms that none was made.
        stop.request_stop();
        QCOMPARE(outcome(send(request(server.url()), 0, true, stop.get_token())),
                 QStringLiteral("cancelled"));
        settle();
        QCOMPARE(server.connections, 0);
    }
};

TAVLIN_TEST(URLSessionTransportTest)

} // namespace url_session_transport_test

#include "URLSessionTransportTest.moc"
