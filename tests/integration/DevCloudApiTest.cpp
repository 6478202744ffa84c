// The stand-in cloud service's REST contract, over real HTTP on 127.0.0.1.
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUuid>

namespace dev_cloud_api_test {

using namespace tavlin::test;

namespace {

// Drives sign-in, project creation, listing, ownership and routing with real requests and checks
// status, headers and JSON shape. One server process, started in initTestCase, serves every test,
// so projects made by one test are still there for the next; for that reason the tests compare
// counts taken before and after, or use lower bounds. Each _data slot fills the table that the
// slot of the same name fetches row by row. Requests go out through authorized() with the default
// account's token, or through a local client when the test is about the token or the account
// itself.
const QString otherEmail = QStringLiteral("second@example.test");

// Returns a set so that a comparison ignores key order yet fails on a missing key as well as on an
// extra one.
QSet<QString> keysOf(const QJsonObject &object)
{
    // The list needs a name: both iterators must come from the same list, and two calls of keys()
    // would give two.
    const auto keys = object.keys();
    return {keys.begin(), keys.end()};
}

// Accepts UTC with whole seconds only: 2024-05-01T09:30:00Z matches, while a fraction or an offset
// such as +00:00 does not. A value that is not text reads as an empty string and fails.
bool isTimestamp(const QJsonValue &value)
{
    static const QRegularExpression iso(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)"));
    return iso.match(value.toString()).hasMatch();
}

// The length test pins the plain form, 32 hex digits and 4 hyphens, because fromString also
// accepts braces. The nil UUID is refused along with text that cannot be parsed.
bool isUuid(const QJsonValue &value)
{
    return value.toString().size() == 36 && !QUuid::fromString(value.toString()).isNull();
}

} // namespace

class DevCloudApiTest : public QObject
{
    Q_OBJECT

private:
    // Null until initTestCase creates it, since the options must be complete before the process is
    // constructed.
    std::unique_ptr<DevCloudProcess> cloud_;
    QByteArray token_;

    // Uses a new client for each call, so nothing but token_ carries over from one request to the
    // next.
    HttpResult authorized(const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        SyncHttpClient http;
        http.setBearerToken(token_);
        return http.send(method, cloud_->url(path), body);
    }

private Q_SLOTS:
    // If a check fails here, Qt Test skips the test functions but still calls cleanupTestCase;
    // cloud_ is set before the first check, so the pointer used there is valid.
    void initTestCase()
    {
        DevCloudProcess::Options options;
        // The second account has to be in the options before start();
        // projectsAreVisibleToTheirOwnerOnly signs in with it.
        options.accounts.append({otherEmail, QStringLiteral("Second Editor")});
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        // The base URL already ends in /api, which is why the tests pass paths such as /auth/login
        // without it.
        QVERIFY(cloud_->baseUrl().toString().endsWith(u"/api"));
        token_ = cloud_->accessToken();
        QVERIFY(!token_.isEmpty());
    }

    void cleanupTestCase() { QVERIFY(cloud_->stop()); }

    // Follows one user from login to reading a project back, comparing whole objects between
    // endpoints so that they cannot drift apart in any field.
    void signInThenCreateAndListProjects()
    {
        SyncHttpClient http;
        const auto login = http.post(cloud_->url(QStringLiteral("/auth/login")),
                                     {{"email", cloud_->email()}, {"password", cloud_->password()}});
        QCOMPARE(login.status, 200);
        QCOMPARE(login.header("Content-Type"), QByteArray("application/json"));
        const auto auth = login.object();
        // Compares the complete key set, so a field added to the reply fails here until it is
        // listed.
        QCOMPARE(keysOf(auth), (QSet<QString>{"access_token", "token_type", "user"}));
        QCOMPARE(auth["token_type"].toString(), QStringLiteral("bearer"));
        const auto user = auth["user"].toObject();
        QCOMPARE(keysOf(user), (QSet<QString>{"id", "email", "name", "avatar_url", "created_at", "is_admin",
                                              "plan", "email_verified", "notify_email",
                                              "notify_project_updates", "notify_marketing"}));
        QVERIFY(isUuid(user["id"]));
        QCOMPARE(user["email"].toString(), cloud_->email());
        QCOMPARE(user["name"].toString(), cloud_->name());
        // Passes only for an explicit JSON null; a missing key would read as undefined, which is
        // not null.
        QVERIFY(user["avatar_url"].isNull());
        QVERIFY(isTimestamp(user["created_at"]));
        // Compares JSON values instead of calling toBool(), which would also give false for a
        // missing key or a number.
        QCOMPARE(user["is_admin"], QJsonValue(false));
        QCOMPARE(user["email_verified"], QJsonValue(true));
        QCOMPARE(user["notify_marketing"], QJsonValue(false));

        // From here on the same client sends the token, so the later requests act as the user who
        // logged in.
        http.setBearerToken(auth["access_token"].toString().toUtf8());
        const auto me = http.get(cloud_->url(QStringLiteral("/auth/me")));
        QCOMPARE(me.status, 200);
        QCOMPARE(me.object(), user);

        const auto full =
            http.post(cloud_->url(QStringLiteral("/projects")), {{"title", "Harbour Stories"},
                                                                 {"description", "Six interviews"},
                                                                 {"key_people", QJsonArray{"Ana", "Ben"}},
                                                                 {"project_type", "documentary"},
                                                                 {"project_kind", "video"}});
        QCOMPARE(full.status, 201);
        const auto first = full.object();
        QCOMPARE(keysOf(first), (QSet<QString>{"id", "owner_id", "title", "description", "key_people",
                                               "project_type", "project_kind", "status", "is_starred",
                                               "folder_id", "created_at", "updated_at"}));
        QVERIFY(isUuid(first["id"]));
        QCOMPARE(first["owner_id"], user["id"]);
        QCOMPARE(first["description"].toString(), QStringLiteral("Six interviews"));
        QCOMPARE(first["key_people"].toArray(), (QJsonArray{"Ana", "Ben"}));
        QCOMPARE(first["project_type"].toString(), QStringLiteral("documentary"));
        QCOMPARE(first["project_kind"].toString(), QStringLiteral("video"));
        QVERIFY(isTimestamp(first["updated_at"]));

        // Only the title is given, so this reply shows the defaults: null for the optional fields,
        // and audio as the kind, unlike the video sent above.
        const auto minimal = http.post(cloud_->url(QStringLiteral("/projects")), {{"title", "Short"}});
        QCOMPARE(minimal.status, 201);
        const auto second = minimal.object();
        QVERIFY(second["description"].isNull());
        QVERIFY(second["key_people"].isNull());
        QVERIFY(second["project_type"].isNull());
        QVERIFY(second["folder_id"].isNull());
        QCOMPARE(second["project_kind"].toString(), QStringLiteral("audio"));
        QCOMPARE(second["status"].toString(), QStringLiteral("active"));
        QCOMPARE(second["is_starred"], QJsonValue(false));

        const auto list = http.get(cloud_->url(QStringLiteral("/projects")));
        QCOMPARE(list.status, 200);
        const auto projects = list.array();
        // A lower bound, because the account's list may hold other projects too.
        QVERIFY(projects.size() >= 2);
        // Timestamps have whole seconds, so two projects made within one second carry equal times;
        // the order expected here must hold even then.
        QCOMPARE(projects[0].toObject(), second); // newest first
        QCOMPARE(projects[1].toObject(), first);

        const auto one = http.get(cloud_->url(QStringLiteral("/projects/") + first["id"].toString()));
        QCOMPARE(one.status, 200);
        QCOMPARE(one.object(), first);
    }

    void signInFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail"); // the text, or empty where detail is a list

        // The rows build their bodies around this fragment: "{" + email + "}" gives an object with
        // an address and no password.
        const QByteArray email = R"("email":"editor@example.test")";
        QTest::newRow("wrong password")
            << "{" + email + R"(,"password":"not-it"})" << 401 << "Incorrect email or password";
        // Same status and text as for a wrong password, so the reply does not tell whether the
        // account exists.
        QTest::newRow("unknown email") << QByteArray(R"({"email":"nobody@example.test","password":"x"})")
                                       << 401 << "Incorrect email or password";
        QTest::newRow("malformed JSON") << QByteArray("{\"email\": \"a@b") << 422 << QString();
        QTest::newRow("not an object") << QByteArray("[1,2]") << 422 << QString();
        QTest::newRow("missing password") << "{" + email + "}" << 422 << QString();
        QTest::newRow("password not text") << "{" + email + R"(,"password":42})" << 422 << QString();
        QTest::newRow("empty body") << QByteArray() << 422 << QString();
    }

    void signInFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, detail);

        SyncHttpClient http;
        // Sent as raw bytes, since several rows are not JSON objects at all.
        const auto reply = http.send("POST", cloud_->url(QStringLiteral("/auth/login")), body);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.header("Content-Type"), QByteArray("application/json"));
        const auto value = reply.object().value(QStringLiteral("detail"));
        // A refused sign-in explains itself in text, whereas a body that fails validation gets a
        // non-empty list of problems.
        if (detail.isEmpty())
            QVERIFY(value.isArray() && !value.toArray().isEmpty());
        else
            QCOMPARE(value.toString(), detail);
        QVERIFY(!reply.object().contains("access_token"));

        // The server keeps answering after any of these.
        QVERIFY(!cloud_->accessToken().isEmpty());
    }

    void requestsWithoutValidTokenAreRejected_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("authorization");

        // A random id that belongs to no project: the row expects 401 and not 404, so the token
        // must be checked before the project is looked up.
        const auto project =
            QStringLiteral("/projects/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QTest::newRow("me, no header") << QByteArray("GET") << "/auth/me" << QByteArray();
        QTest::newRow("me, unknown token") << QByteArray("GET") << "/auth/me" << QByteArray("Bearer forged");
        QTest::newRow("me, empty bearer") << QByteArray("GET") << "/auth/me" << QByteArray("Bearer ");
        QTest::newRow("list, other scheme")
            << QByteArray("GET") << "/projects" << QByteArray("Basic Zm9vOmJhcg==");
        QTest::newRow("create, no header") << QByteArray("POST") << "/projects" << QByteArray();
        QTest::newRow("one project, no header") << QByteArray("GET") << project << QByteArray();
    }

    void requestsWithoutValidTokenAreRejected()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, authorization);

        SyncHttpClient http;
        QList<QNetworkReply::RawHeaderPair> headers;
        // An empty cell means no Authorization header at all, which is a different case from a
        // header with an empty token.
        if (!authorization.isEmpty())
            headers.append({"Authorization", authorization});
        const auto before = authorized("GET", QStringLiteral("/projects")).array().size();
        // The POST body would be valid with a token, since a title alone is enough; if the request
        // got through, the count below would rise.
        const auto reply =
            http.send(method, cloud_->url(path),
                      method == "POST" ? QByteArray(R"({"title":"Intruder"})") : QByteArray(), headers);
        QCOMPARE(reply.status, 401);
        QCOMPARE(reply.object()["detail"].toString(), QStringLiteral("Not authenticated"));
        QCOMPARE(authorized("GET", QStringLiteral("/projects")).array().size(), before);
    }

    void invalidProjectsAreRejected_data()
    {
        // Each row breaks one thing, so a failure points at one validation rule.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no title") << QByteArray(R"({"description":"x"})");
        QTest::newRow("title not text") << QByteArray(R"({"title":7})");
        QTest::newRow("key people not a list") << QByteArray(R"({"title":"t","key_people":"Ana"})");
        QTest::newRow("key person not text") << QByteArray(R"({"title":"t","key_people":["Ana",3]})");
        QTest::newRow("kind not text") << QByteArray(R"({"title":"t","project_kind":true})");
        QTest::newRow("malformed") << QByteArray("{\"title\":");
    }

    void invalidProjectsAreRejected()
    {
        QFETCH(QByteArray, body);
        // The count is taken on both sides of the request to show that a refused body stores
        // nothing.
        const auto before = authorized("GET", QStringLiteral("/projects")).array().size();
        const auto reply = authorized("POST", QStringLiteral("/projects"), body);
        QCOMPARE(reply.status, 422);
        QVERIFY(reply.object()["detail"].isArray());
        QCOMPARE(authorized("GET", QStringLiteral("/projects")).array().size(), before);
    }

    void projectsAreVisibleToTheirOwnerOnly()
    {
        SyncHttpClient other;
        other.setBearerToken(cloud_->accessToken(otherEmail));
        const auto created = other.post(cloud_->url(QStringLiteral("/projects")), {{"title", "Private"}});
        QCOMPARE(created.status, 201);
        const auto id = created.object()["id"].toString();

        const auto mine = authorized("GET", QStringLiteral("/projects")).array();
        for (const auto &project : mine)
            QVERIFY(project.toObject()["id"].toString() != id);
        // Another user's project is answered as if it did not exist, so the status does not reveal
        // that the id is taken.
        QCOMPARE(authorized("GET", QStringLiteral("/projects/") + id).status, 404);
        // The owner still finds it with the id in upper case, so ids must be matched without
        // regard to case.
        QCOMPARE(other.get(cloud_->url(QStringLiteral("/projects/") + id.toUpper())).status, 200);
        // Text that is not a UUID fails validation with 422, before any question of whether such a
        // project exists.
        QCOMPARE(other.get(cloud_->url(QStringLiteral("/projects/not-a-uuid"))).status, 422);
    }

    void routingErrors_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");

        QTest::newRow("unknown path") << QByteArray("GET") << "/nothing/here" << QByteArray() << 404;
        // One segment too many matches no route, hence 404 and not the 422 that a bad id gets.
        QTest::newRow("below a project") << QByteArray("GET") << "/projects/a/b" << QByteArray() << 404;
        // A path that exists but does not take the method gives 405, as opposed to 404.
        QTest::newRow("delete the list") << QByteArray("DELETE") << "/projects" << QByteArray() << 405;
        QTest::newRow("get the login") << QByteArray("GET") << "/auth/login" << QByteArray() << 405;
        // (1 << 20) + 1 is 1,048,577 bytes, one more than the limit. The bytes are not JSON
        // either, so 413 instead of 422 shows that the size is judged first.
        QTest::newRow("body over 1 MiB")
            << QByteArray("POST") << "/auth/login" << QByteArray((1 << 20) + 1, 'x') << 413;
    }

    void routingErrors()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);

        // Goes out with a valid token, so a 401 cannot hide the routing error under test.
        const auto reply = authorized(method, path, body);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.header("Content-Type"), QByteArray("application/json"));
        // Routing errors carry their detail as text, unlike the list of a validation error.
        QVERIFY(reply.object()["detail"].isString());
        if (status == 405)
            QVERIFY(!reply.header("Allow").isEmpty());
    }
};

TAVLIN_TEST(DevCloudApiTest)

} // namespace dev_cloud_api_test

#include "DevCloudApiTest.moc"
