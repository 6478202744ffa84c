/*
 * Runs login, the current-user lookup and resend-verification against a scripted transport, so a
 * test picks the HTTP reply and then inspects the request that was recorded. init() builds a new
 * transport and client before each test, and replies are queued before the call because
 * QCoro::waitFor runs the call to its end. outcomeText and describe reduce results of different
 * types to one short string, which lets a single data table cover all three calls. The later tests
 * send the same operations through LiveAPIClientSignIn and feed in transport failures that have no
 * HTTP reply at all.
 */
#include "api/operations/AccountOperations.h"
#include "api/operations/LiveAPIClientSignIn.h"

#include "api/ScriptedTransport.h"
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace account_operations_test {

using namespace tavlin;

using tavlin::test::ScriptedTransport;

namespace {

// The object leaves out any notification setting, so currentUserSendsTheToken, which expects
// notifyEmail to be true, also covers the default for a missing key.
QByteArray userJSON()
{
    return "{\"id\":\"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22\",\"email\":\"ana@example.test\",\"name\":\"Ana\","
           "\"avatar_url\":null,\"created_at\":\"2026-01-01T00:00:00Z\",\"email_verified\":true}";
}

// The token is pasted between the quotes without escaping, so a caller can pass JSON escapes as
// text. No token type is given either; loginSendsTheCredentialsAsGiven expects "bearer" for it.
QByteArray authJSON(const QByteArray &accessToken)
{
    return "{\"access_token\":\"" + accessToken + "\",\"user\":" + userJSON() + "}";
}

// A body that is not a JSON object comes back as an empty object, so a comparison with the
// expected fields fails instead of crashing.
QJsonObject bodyObject(const HTTPRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Cancellation is tested first because it is not one of the APIError kinds. Only httpStatus keeps
// its number: a 500 reads "httpStatus(500)", while a 401 reads just "unauthorized". The switch has
// no default, so a compiler can warn when a kind is added; until it is handled, such a kind falls
// through to "other".
QString describe(const APICallError &error)
{
    if (error.isCancelled())
        return QStringLiteral("cancelled");
    if (const APIError *api = error.apiError()) {
        switch (api->kind) {
        case APIError::Kind::httpStatus:
            return QStringLiteral("httpStatus(%1)").arg(api->statusCode);
        case APIError::Kind::unauthorized:
            return QStringLiteral("unauthorized");
        case APIError::Kind::forbidden:
            return QStringLiteral("forbidden");
        case APIError::Kind::rateLimited:
            return QStringLiteral("rateLimited");
        case APIError::Kind::validation:
            return QStringLiteral("validation");
        case APIError::Kind::invalidResponse:
            return QStringLiteral("invalidResponse");
        case APIError::Kind::decoding:
            return QStringLiteral("decoding");
        case APIError::Kind::transport:
            return QStringLiteral("transport");
        case APIError::Kind::contractUnavailable:
            return QStringLiteral("contractUnavailable");
        }
    }
    return QStringLiteral("other");
}

// Drops the value of a success, so tests that care about the decoded fields call the operation
// directly instead.
template<class T> QString outcomeText(const APICallOutcome<T> &outcome)
{
    return outcome ? QStringLiteral("ok") : describe(outcome.error());
}

// The order matters: repliesAreMapped_data uses 0, 1 and 2 as indexes into its arrays and
// repliesAreMapped casts them back to Call. Reordering the names would pair a call with another
// call's bodies.
enum class Call { login, currentUser, resend };

} // namespace

class AccountOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    APIClient client_;

    // The token reaches currentUser only; login and resend take none, so passing an empty one does
    // not change them.
    QString call(Call which, const APIClient &client, const QString &token = QStringLiteral("tok"))
    {
        switch (which) {
        case Call::login:
            return outcomeText(
                QCoro::waitFor(login(client, QStringLiteral("a@b.c"), QStringLiteral("pw"), {})));
        case Call::currentUser:
            return outcomeText(QCoro::waitFor(currentUser(client, token, {})));
        case Call::resend:
            return outcomeText(QCoro::waitFor(resendVerification(client, QStringLiteral("a@b.c"), {})));
        }
        // Reached only for a number outside the enum. The empty string matches no expected text,
        // so the row fails.
        return {};
    }

private slots:
    // Qt Test runs this before every test function and every data row, so the request counts below
    // start from zero and no queued reply carries over.
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(QStringLiteral("https://api.example.test/api")), transport_, nullptr};
    }

    // An empty password is still sent, and the sign-in carries no token of its own.
    void loginSendsTheCredentialsAsGiven()
    {
        transport_->reply(200, authJSON("tok-1"));
        // The address has outer spaces and a capital letter, and the password is a null QString.
        // The body must hold the address unchanged and the password as an empty string, neither
        // left out nor written as null.
        const auto result =
            QCoro::waitFor(login(client_, QStringLiteral(" Ana@Example.test "), QString(), {}));
        // QVERIFY returns from the test on failure, so the dereferences below are not reached with
        // an error in the result.
        QVERIFY(result);
        QCOMPARE(result->accessToken, QStringLiteral("tok-1"));
        QCOMPARE(result->tokenType, QStringLiteral("bearer"));
        QCOMPARE(result->user.name, QStringLiteral("Ana"));
        QVERIFY(result->user.emailVerified);

        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = transport_->requests.front();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.url.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://api.example.test/api/auth/login"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!request.header("Authorization"));
        QCOMPARE(bodyObject(request), (QJsonObject{{"email", " Ana@Example.test "}, {"password", ""}}));
        QVERIFY(transport_->lastUnbounded);
    }

    // The token of a sign-in is stored and sent back on every call.
    void loginRefusesATokenThatCannotBeSentBack_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QString>("expected");
        QTest::newRow("usable") << QByteArray("abc.def") << "ok";
        QTest::newRow("empty") << QByteArray("") << "invalidResponse";
        // The doubled backslash puts the two characters \n into the JSON, and decoding turns them
        // into a real line feed. A raw line feed is not allowed inside a JSON string, so it would
        // not reach the token check as a well-formed reply.
        QTest::newRow("line feed") << QByteArray("abc\\ndef") << "invalidResponse";
        QTest::newRow("carriage return") << QByteArray("abc\\r") << "invalidResponse";
    }
    void loginRefusesATokenThatCannotBeSentBack()
    {
        QFETCH(QByteArray, token);
        QFETCH(QString, expected);
        // The status is 200 and the rest of the body is the same in each row, so the token alone
        // decides the outcome.
        transport_->reply(200, authJSON(token));
        QCOMPARE(call(Call::login, client_), expected);
    }

    void currentUserSendsTheToken()
    {
        transport_->reply(200, userJSON());
        const auto user = QCoro::waitFor(currentUser(client_, QStringLiteral("tok-2"), {}));
        QVERIFY(user);
        QCOMPARE(user->id, QUuid(QStringLiteral("6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22")));
        // The null avatar_url must read as absent, not as an empty URL.
        QVERIFY(!user->avatarUrl);
        QVERIFY(user->notifyEmail);
        const HTTPRequest &request = transport_->requests.front();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.url.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://api.example.test/api/auth/me"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-2"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        // A request without a body names no content type, unlike the two POST calls.
        QVERIFY(!request.header("Content-Type"));
        QVERIFY(request.body.isEmpty());
    }

    void resendVerificationSendsNoToken()
    {
        transport_->reply(200, "{\"status\":\"sent\"}");
        QCOMPARE(call(Call::resend, client_), QStringLiteral("ok"));
        const HTTPRequest &request = transport_->requests.front();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.url.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://api.example.test/api/auth/resend-verification"));
        QVERIFY(!request.header("Authorization"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(bodyObject(request), (QJsonObject{{"email", "a@b.c"}}));
    }

    // The acknowledgement is dropped, but it must still be one.
    void resendVerificationReplyMustDecode_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // A missing or null status is accepted, while a status of the wrong type, or a body that
        // is not an object, is a decoding failure.
        QTest::newRow("empty object") << QByteArray("{}") << "ok";
        QTest::newRow("null status") << QByteArray("{\"status\":null}") << "ok";
        QTest::newRow("status not text") << QByteArray("{\"status\":5}") << "decoding";
        QTest::newRow("array") << QByteArray("[]") << "decoding";
        QTest::newRow("text") << QByteArray("\"ok\"") << "decoding";
        QTest::newRow("empty body") << QByteArray() << "decoding";
    }
    void resendVerificationReplyMustDecode()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        transport_->reply(200, body);
        QCOMPARE(call(Call::resend, client_), expected);
    }

    void repliesAreMapped_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // Bodies that each call can decode, in the order of Call. They are sent with 201 to show
        // that the status is judged before the body: even a good body is refused unless the status
        // is 200.
        const QByteArray bodies[] = {authJSON("t"), userJSON(), QByteArray("{}")};
        // Valid JSON of the wrong shape for each call, so the "200 undecodable" rows exercise the
        // field types, not the JSON syntax.
        const QByteArray undecodable[] = {QByteArray("{\"user\":1}"), QByteArray("{\"id\":\"x\"}"),
                                          QByteArray("{\"status\":false}")};
        const char *names[] = {"login", "currentUser", "resend"};
        for (int which = 0; which < 3; ++which) {
            const QByteArray &body = bodies[which];
            // Starts a row with its name and the first column and returns it, so each line below
            // streams the other three columns: status, body, expected. Eight rows for each of
            // three calls make 24.
            const auto row = [&](const char *label) -> QTestData & {
                return QTest::addRow("%s %s", names[which], label) << which;
            };
            row("201") << 201 << body << "httpStatus(201)";
            row("204") << 204 << QByteArray() << "httpStatus(204)";
            row("401") << 401 << QByteArray() << "unauthorized";
            row("403") << 403 << QByteArray() << "forbidden";
            row("422") << 422 << QByteArray() << "validation";
            row("429") << 429 << QByteArray() << "rateLimited";
            row("500") << 500 << QByteArray() << "httpStatus(500)";
            row("200 undecodable") << 200 << undecodable[which] << "decoding";
        }
    }
    void repliesAreMapped()
    {
        QFETCH(int, which);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        transport_->reply(status, body);
        QCOMPARE(call(Call(which), client_), expected);
        // One request per row, so a 429 or a 500 is reported at once and not retried.
        QCOMPARE(transport_->requests.size(), 1);
    }

    void refusalsSendNothing_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("withBaseURL");
        QTest::addColumn<QString>("expected");
        QTest::newRow("login without base URL") << int(Call::login) << false << "contractUnavailable";
        QTest::newRow("current user without base URL")
            << int(Call::currentUser) << false << "contractUnavailable";
        QTest::newRow("resend without base URL") << int(Call::resend) << false << "contractUnavailable";
        // The only row that keeps the base URL, so the empty token is the one reason left for a
        // refusal.
        QTest::newRow("current user with empty token") << int(Call::currentUser) << true << "unauthorized";
    }
    void refusalsSendNothing()
    {
        QFETCH(int, which);
        QFETCH(bool, withBaseURL);
        QFETCH(QString, expected);
        // The base URL is removed from a copy, which leaves the client of the fixture as init()
        // made it.
        APIClient client = client_;
        if (!withBaseURL)
            client.baseURL.reset();
        // Queued although no request is expected: one that did go out would get an answer, and the
        // check on the recorded requests would then show it.
        transport_->reply(200, "{}");
        // The empty token is passed in every row. The current-user row without a base URL still
        // expects contractUnavailable, so the base URL is checked before the token.
        QCOMPARE(call(Call(which), client, QString()), expected);
        QVERIFY(transport_->requests.isEmpty());
    }

    // The sign-in interface reaches the same requests.
    void signInInterfaceForwards()
    {
        LiveAPIClientSignIn live(client_);
        // The calls go through the base type, as a user of the interface would make them.
        APIClientProtocol &api = live;
        transport_->reply(200, userJSON());
        const auto user = QCoro::waitFor(api.currentUser(QStringLiteral("tok"), {}));
        // Two layers are checked: the outcome of the call, then the optional user inside it.
        QVERIFY(user && user->has_value());
        QCOMPARE((*user)->name, QStringLiteral("Ana"));

        // Only the scripted outcomes are cleared. The recorded requests stay, so the counts below
        // run on through the test: one so far, then two more make three.
        transport_->outcomes = {};
        // Replies are taken in the order queued: the 201 answers the resend, the empty array
        // answers the project list.
        transport_->reply(201, QByteArray());
        transport_->reply(200, "[]");
        QCOMPARE(outcomeText(QCoro::waitFor(api.resendVerification(QStringLiteral("a@b.c"), {}))),
                 QStringLiteral("httpStatus(201)"));
        const auto projects = QCoro::waitFor(api.listProjects(QStringLiteral("tok"), {}));
        QCOMPARE(outcomeText(projects), QStringLiteral("ok"));
        QVERIFY(projects->isEmpty());
        QCOMPARE(transport_->requests.size(), 3);
        QCOMPARE(transport_->requests.at(2).url.path(), QStringLiteral("/api/projects"));
        // Refused for its empty token before anything is sent, so the count stays at three.
        QCOMPARE(outcomeText(QCoro::waitFor(api.currentUser(QString(), {}))), QStringLiteral("unauthorized"));
        QCOMPARE(transport_->requests.size(), 3);

        transport_->outcomes = {};
        transport_->reply(500);
        QCOMPARE(outcomeText(QCoro::waitFor(api.parseTimelinePreview(
                     "<fcpxml/>", QStringLiteral("cut.fcpxml"), QStringLiteral("tok"), {}))),
                 QStringLiteral("httpStatus(500)"));
        QCOMPARE(transport_->requests.size(), 4);
        QCOMPARE(transport_->requests.at(3).url.path(), QStringLiteral("/api/xml/parse-preview"));
    }

    void transportFailureIsReported()
    {
        // Set directly, since these failures have no status or body for reply() to carry. The
        // first must surface as an API error of kind transport, the second as cancellation, which
        // is no API error and which describe() tests for separately.
        transport_->outcomes = {std::unexpected(HTTPTransportFailure::transport)};
        QCOMPARE(call(Call::currentUser, client_), QStringLiteral("transport"));
        transport_->outcomes = {std::unexpected(HTTPTransportFailure::cancelled)};
        QCOMPARE(call(Call::login, client_), QStringLiteral("cancelled"));
    }
};

TAVLIN_TEST(AccountOperationsTest)

} // namespace account_operations_test

#include "AccountOperationsTest.moc"
