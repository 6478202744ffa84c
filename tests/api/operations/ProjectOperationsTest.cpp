/*
 * Runs the project, folder and dashboard operations against a scripted transport and checks what
 * they send and how they turn replies into outcomes. A test queues a reply on the transport,
 * blocks on the coroutine with QCoro::waitFor, then compares the outcome, reduced to a short word,
 * and the request that the transport recorded. Rules shared by the operations come from one table
 * of cases, which the data functions and the test bodies both rebuild and address by index. The
 * remaining tests cover one operation or helper each: request bodies, identity checks, size
 * limits, sort order and folder names. Each test row starts with a fresh transport and client.
 */
#include "api/operations/ProjectOperations.h"

#include "api/ScriptedTransport.h"
#include "support/DashboardSummaryFixture.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

namespace project_operations_test {

using namespace tavlin;

using tavlin::test::ScriptedTransport;

namespace {

// The upper-case spelling is lost once QUuid has parsed it: toString writes lower case. That is
// why the expected paths below spell the same ids in lower case.
const QUuid projectA(QStringLiteral("6F1C33C8-46B5-4C16-9F0A-53C1B43B5D22"));
// The JSON builders below also use this value, in lower case, as the owner_id of every project and
// folder.
const QUuid projectB(QStringLiteral("0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11"));
const QUuid folderA(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
const QUuid folderB(QStringLiteral("9A7B6C5D-1E2F-4A3B-8C4D-5E6F7A8B9C0D"));
const QUuid folderC(QStringLiteral("1B2C3D4E-5F60-4718-9A2B-3C4D5E6F7081"));
const QString base = QStringLiteral("https://api.example.test/api");

// Returns a complete JSON string, quotes included, so callers paste it in as a value without
// adding quotes of their own.
QByteArray uuidJSON(const QUuid &id)
{
    return '"' + id.toString(QUuid::WithoutBraces).toLatin1() + '"';
}

// Builds the reply by pasting bytes together, with no escaping. The title must already be valid
// inside a JSON string, and folder must be a whole JSON value: either null or an id with its
// quotes, as uuidJSON gives it.
QByteArray projectJSON(const QUuid &id, const QByteArray &title = "Wedding",
                       const QByteArray &folder = "null")
{
    return "{\"id\":" + uuidJSON(id) + ",\"owner_id\":\"0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11\",\"title\":\"" +
           title +
           "\",\"description\":null,\"key_people\":[\"Ana\"],\"project_type\":\"wedding\","
           "\"project_kind\":\"audio\",\"status\":\"active\",\"is_starred\":false,\"folder_id\":" +
           folder + ",\"created_at\":\"2026-01-01T00:00:00Z\",\"updated_at\":\"2026-01-02T00:00:00Z\"}";
}

// The name is pasted in unescaped, which lets a test pass JSON escapes such as \t through to the
// decoder. The sort order and creation time are parameters because the folder order depends on
// them.
QByteArray folderJSON(const QUuid &id, const QByteArray &name, qint64 sortOrder = 0,
                      const QByteArray &createdAt = "2024-01-01T00:00:00Z")
{
    return "{\"id\":" + uuidJSON(id) + ",\"owner_id\":\"0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11\",\"name\":\"" +
           name + "\",\"sort_order\":" + QByteArray::number(sortOrder) + ",\"created_at\":\"" + createdAt +
           "\",\"updated_at\":\"2024-03-01T00:00:00Z\"}";
}

QByteArray listJSON(const QList<QByteArray> &items)
{
    return '[' + items.join(',') + ']';
}

// Parses a sent body for comparison. Anything that is not a JSON object becomes a marker object,
// because an empty QJsonObject would equal the expectation of a test that wants "{}" and would let
// an empty or broken body pass.
QJsonObject bodyObject(const HTTPRequest &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    return document.isObject() ? document.object() : QJsonObject{{"not an object", true}};
}

// Turns an error into a word that a data row can hold. Cancellation is tested first, then the API
// error kinds; an error that is neither gives "other". Only httpStatus keeps its number, so a 404
// reads "httpStatus(404)" while a 401 is just "unauthorized".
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

// Drops the value of a success, so operations with different result types can share one table and
// one comparison. Tests that care about the value inspect the outcome itself.
template<class T> QString outcomeText(const APICallOutcome<T> &outcome)
{
    return outcome ? QStringLiteral("ok") : describe(outcome.error());
}

// Every operation, called through the home protocol where it has one, with a reply that it
// accepts; the expected request line and whether it carries a JSON body.
struct OperationCase
{
    // Used as the start of the data row names, so it must differ between cases for a failure to be
    // traced to its operation.
    const char *name;
    // Blocks until the operation has finished and returns its outcomeText. The client and token
    // are parameters so that the refusal tests can pass a client without a base URL or an empty
    // token.
    std::function<QString(const APIClient &, const QString &token)> call;
    int acceptedStatus;
    QByteArray acceptedBody;
    QByteArray method;
    // Appended to base, query included, and compared with the fully encoded URL.
    QString path;
    bool sendsAccept;
    bool sendsBody;
};

// Builds a new list at each call. The order is the same every time, so an index stored in a data
// row picks the same case when the test body calls this again. New cases are picked up by all the
// table-driven tests without further changes.
QList<OperationCase> operationCases()
{
    // The cases capture this lambda by value, since the std::function objects outlive this
    // function. A reference to the local would dangle.
    const auto home = [](const APIClient &client) { return LiveWebsiteHomeAPI(client); };
    return {
        {"listProjects",
         [](const APIClient &c, const QString &t) {
             return outcomeText(QCoro::waitFor(listProjects(c, t, {})));
         },
         200, listJSON({}), "GET", "/projects", true, false},
        {"listProjects(folder)",
         [home](const APIClient &c, const QString &t) {
             auto api = home(c);
             return outcomeText(QCoro::waitFor(api.listProjects(QStringLiteral("starred"), t, {})));
         },
         200, listJSON({}), "GET", "/projects?folder=starred", true, false},
        {"createProject",
         [](const APIClient &c, const QString &t) {
             return outcomeText(
                 QCoro::waitFor(createProject(c, QStringLiteral("W"), {}, AudioProjectType::event, t, {})));
         },
         201, projectJSON(projectA), "POST", "/projects", true, true},
        {"fetchProject",
         [home](const APIClient &c, const QString &t) {
             auto api = home(c);
             return outcomeText(QCoro::waitFor(api.fetchProject(projectA, t, {})));
         },
         200, projectJSON(projectA), "GET", "/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22", true, false},
        {"updateProject",
         [home](const APIClient &c, const QString &t) {
             auto api = home(c);
             GeneratedAPI::ProjectUpdate update;
             update.isStarred = GeneratedAPI::PatchField<bool>::value(true);
             return outcomeText(QCoro::waitFor(api.updateProject(projectA, update, t, {})));
         },
         200, projectJSON(projectA), "PATCH", "/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22", true, true},
        {"deleteProject",
         [home](const APIClient &c, const QString &t) {
             auto api = home(c);
             return outcomeText(QCoro::waitFor(api.deleteProject(projectA, t, {})));
         },
         204, QByteArray(), "DELETE", "/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22", false, false},
        {"dashboardSummary",
         [home](const APIClient &c, const QString &t) {
             auto api = home(c);
             return outcomeText(QCoro::waitFor(api.dashboardSummary(t, {})));
         },
         200, tavlin::test::jsonText(tavlin::test::dashboardSummaryFixture()), "GET", "/dashboard/summary", true,
         false},
        {"listFolders",
         [home](const APIClient &c, const QString &t) {
             auto api = home(c);
             return outcomeText(QCoro::waitFor(api.listFolders(t, {})));
         },
         200, listJSON({}), "GET", "/folders", true, false},
        {"createFolder",
         [home](const APIClient &c, const QString &t) {
             auto api = home(c);
             return outcomeText(QCoro::waitFor(api.createFolder(QStringLiteral("F"), 1, t, {})));
         },
         201, folderJSON(folderA, "F"), "POST", "/folders", true, true},
        {"updateFolder",
         [home](const APIClient &c, const QString &t) {
             auto api = home(c);
             // An update with no fields set still sends a body, the two bytes "{}", so this case
             // expects a Content-Type and a non-empty body.
             return outcomeText(QCoro::waitFor(api.updateFolder(folderA, {}, t, {})));
         },
         200, folderJSON(folderA, "F"), "PATCH", "/folders/3f2504e0-4f89-11d3-9a0c-0305e82c3301", true, true},
        {"deleteFolder",
         [home](const APIClient &c, const QString &t) {
             auto api = home(c);
             // Deletes are the cases that send no Accept header, and the reply they accept is a
             // 204 with nothing in it.
             return outcomeText(QCoro::waitFor(api.deleteFolder(folderA, t, {})));
         },
         204, QByteArray(), "DELETE", "/folders/3f2504e0-4f89-11d3-9a0c-0305e82c3301", false, false},
    };
}

} // namespace

// Qt Test finds the private slots through the meta-object, so the class needs Q_OBJECT and the moc
// include at the end of the file. A slot whose name ends in _data fills the rows for the slot of
// the same name without that suffix; QFETCH there must use the column's exact name and type.
class ProjectOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    // Shares ownership of transport_, so replies queued on transport_ reach this client and its
    // requests can be read back there.
    APIClient client_;

    // Needs at least one recorded request, because front() on an empty list is undefined. Tests
    // call it after asserting that the operation succeeded or that one request was recorded.
    const HTTPRequest &onlyRequest() const { return transport_->requests.front(); }

private slots:
    // Qt Test runs this before every test function and before every data row, so queued replies
    // and recorded requests do not leak from one row into the next.
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(base), transport_, nullptr};
    }

    void requestsFollowTheFrame_data()
    {
        QTest::addColumn<int>("index");
        const auto cases = operationCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }
    // Sends each operation once with its accepted reply and checks the whole request: method, URL,
    // headers, presence of a body and timeout. The request count is checked before the request is
    // read.
    void requestsFollowTheFrame()
    {
        QFETCH(int, index);
        const OperationCase c = operationCases().at(index);
        transport_->reply(c.acceptedStatus, c.acceptedBody);
        QCOMPARE(c.call(client_, QStringLiteral("tok")), QStringLiteral("ok"));
        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = onlyRequest();
        QCOMPARE(request.method, c.method);
        QCOMPARE(request.url.toString(QUrl::FullyEncoded), base + c.path);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        // Presence is compared in both directions, so a delete that began to send Accept would
        // fail just as a fetch that stopped sending it would.
        QCOMPARE(request.header("Accept").has_value(), c.sendsAccept);
        if (c.sendsAccept)
            QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Content-Type").has_value(), c.sendsBody);
        QCOMPARE(!request.body.isEmpty(), c.sendsBody);
        // Every operation in the table uses the same timeout of 60 seconds.
        QCOMPARE(request.timeout, std::chrono::milliseconds(60'000));
    }

    // Only the operation's own success status passes, even another 2xx fails.
    void statusesAreMapped_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        const auto cases = operationCases();
        for (int i = 0; i < cases.size(); ++i) {
            // Picks a success status that is wrong for this operation. A fetch accepts 200 and so
            // gets 201; a create accepts 201 and a delete 204, and both get 200. Each must fail as
            // a plain httpStatus carrying that number.
            const int other2xx = cases[i].acceptedStatus == 200 ? 201 : 200;
            QTest::addRow("%s %d", cases[i].name, other2xx)
                << i << other2xx << QStringLiteral("httpStatus(%1)").arg(other2xx);
            QTest::addRow("%s 401", cases[i].name) << i << 401 << "unauthorized";
            QTest::addRow("%s 403", cases[i].name) << i << 403 << "forbidden";
            QTest::addRow("%s 422", cases[i].name) << i << 422 << "validation";
            QTest::addRow("%s 429", cases[i].name) << i << 429 << "rateLimited";
            QTest::addRow("%s 404", cases[i].name) << i << 404 << "httpStatus(404)";
        }
    }
    void statusesAreMapped()
    {
        QFETCH(int, index);
        QFETCH(int, status);
        QFETCH(QString, expected);
        const OperationCase c = operationCases().at(index);
        // The body is the one the operation would accept, so the status alone can cause the
        // failure.
        transport_->reply(status, c.acceptedBody);
        QCOMPARE(c.call(client_, QStringLiteral("tok")), expected);
    }

    // Each row has a single fault: the base URL is missing while the token is good, or the token
    // is empty while the base URL is there. This ties the expected error to one cause.
    void refusalsSendNothing_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("withBaseURL");
        QTest::addColumn<QString>("expected");
        const auto cases = operationCases();
        for (int i = 0; i < cases.size(); ++i) {
            QTest::addRow("%s without base URL", cases[i].name) << i << false << "contractUnavailable";
            QTest::addRow("%s with empty token", cases[i].name) << i << true << "unauthorized";
        }
    }
    void refusalsSendNothing()
    {
        QFETCH(int, index);
        QFETCH(bool, withBaseURL);
        QFETCH(QString, expected);
        const OperationCase c = operationCases().at(index);
        // Works on a copy, so resetting the base URL leaves client_ alone. The copy still uses the
        // same transport, which is where the test looks for requests.
        APIClient client = client_;
        if (!withBaseURL)
            client.baseURL.reset();
        // An accepted reply is queued although none should be used. If an operation did send its
        // request, the outcome would be "ok" and not some failure that might hide the mistake.
        transport_->reply(c.acceptedStatus, c.acceptedBody);
        QCOMPARE(c.call(client, withBaseURL ? QString() : QStringLiteral("tok")), expected);
        QVERIFY(transport_->requests.isEmpty());
    }

    // The reply lists B before A, so a client that sorted by title would swap them. This differs
    // from the folder list, which the client does sort. The overload without a folder must also
    // add no query.
    void projectListKeepsTheServiceOrder()
    {
        transport_->reply(200, listJSON({projectJSON(projectB, "B"), projectJSON(projectA, "A")}));
        const auto projects = QCoro::waitFor(listProjects(client_, QStringLiteral("tok"), {}));
        QVERIFY(projects);
        QCOMPARE(projects->size(), 2);
        QCOMPARE(projects->at(0).id, projectB);
        QCOMPARE(projects->at(1).title, QStringLiteral("A"));
        QVERIFY(!onlyRequest().url.hasQuery());
    }

    void folderQueryValues_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("sentQuery"); // empty: refused, nothing sent
        QTest::newRow("all") << "all"
                             << "folder=all";
        QTest::newRow("starred") << "starred"
                                 << "folder=starred";
        QTest::newRow("archive") << "archive"
                                 << "folder=archive";
        // The text form counts, not just the id it denotes. QUuid itself would parse the
        // upper-case and braced forms below, so parsing alone is not enough to accept a value. The
        // words are matched exactly too: "Starred" and "all " are refused.
        QTest::newRow("lower-case UUID") << "3f2504e0-4f89-11d3-9a0c-0305e82c3301"
                                         << "folder=3f2504e0-4f89-11d3-9a0c-0305e82c3301";
        QTest::newRow("upper-case UUID") << "3F2504E0-4F89-11D3-9A0C-0305E82C3301"
                                         << "";
        QTest::newRow("UUID in braces") << "{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"
                                        << "";
        QTest::newRow("UUID without hyphens") << "3f2504e04f8911d39a0c0305e82c3301"
                                              << "";
        QTest::newRow("UUID with a space") << " 3f2504e0-4f89-11d3-9a0c-0305e82c3301"
                                           << "";
        QTest::newRow("word with a space") << "all "
                                           << "";
        QTest::newRow("capitalised word") << "Starred"
                                          << "";
        QTest::newRow("other word") << "recent"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void folderQueryValues()
    {
        QFETCH(QString, folder);
        QFETCH(QString, sentQuery);
        transport_->reply(200, listJSON({}));
        const auto result = QCoro::waitFor(listProjects(client_, folder, QStringLiteral("tok"), {}));
        // The standalone check and the operation must agree on every value: what
        // isValidFolderQueryValue accepts is sent, and what it rejects ends as a validation error
        // before any request.
        QCOMPARE(isValidFolderQueryValue(folder), !sentQuery.isEmpty());
        if (sentQuery.isEmpty()) {
            QCOMPARE(outcomeText(result), QStringLiteral("validation"));
            QVERIFY(transport_->requests.isEmpty());
        } else {
            QVERIFY(result);
            QCOMPARE(onlyRequest().url.query(QUrl::FullyEncoded), sentQuery);
        }
    }

    // The enum travels through an int column and is cast back in the test body. Comparing whole
    // objects ignores the order of keys but fails on an extra, missing or renamed one.
    void createProjectBody_data()
    {
        QTest::addColumn<QStringList>("keyPeople");
        QTest::addColumn<int>("type");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("two key people") << QStringList{"Ana", "Ben"} << int(AudioProjectType::wedding)
                                        << QJsonObject{{"title", " My  day "},
                                                       {"key_people", QJsonArray{"Ana", "Ben"}},
                                                       {"project_type", "wedding"},
                                                       {"project_kind", "audio"}};
        QTest::newRow("one key person") << QStringList{"Ana"} << int(AudioProjectType::documentary)
                                        << QJsonObject{{"title", " My  day "},
                                                       {"key_people", QJsonArray{"Ana"}},
                                                       {"project_type", "documentary"},
                                                       {"project_kind", "audio"}};
        // With no key people the key is left out altogether; an empty array would not match this
        // object.
        QTest::newRow("no key people")
            << QStringList{} << int(AudioProjectType::creator)
            << QJsonObject{{"title", " My  day "}, {"project_type", "creator"}, {"project_kind", "audio"}};
    }
    void createProjectBody()
    {
        QFETCH(QStringList, keyPeople);
        QFETCH(int, type);
        QFETCH(QJsonObject, expected);
        transport_->reply(201, projectJSON(projectA));
        // The title has spaces at both ends and a double space inside, and all of them must arrive
        // unchanged. Unlike folder names passed to normalizedFolderName, it is not trimmed.
        const auto created = QCoro::waitFor(createProject(client_, QStringLiteral(" My  day "), keyPeople,
                                                          AudioProjectType(type), QStringLiteral("tok"), {}));
        QVERIFY(created);
        QCOMPARE(created->id, projectA);
        QCOMPARE(bodyObject(onlyRequest()), expected);
    }

    // A patch field has three states: untouched fields are left out of the body, null() sends a
    // JSON null, and value() sends the value. The one update object is reused between rows, so it
    // is reset with {} before another field is set; otherwise the earlier field would show up in
    // the next body.
    void updateProjectBody_data()
    {
        using GeneratedAPI::PatchField;
        QTest::addColumn<GeneratedAPI::ProjectUpdate>("update");
        QTest::addColumn<QJsonObject>("expected");
        GeneratedAPI::ProjectUpdate update;
        QTest::newRow("nothing") << update << QJsonObject{};
        update.isStarred = PatchField<bool>::value(false);
        QTest::newRow("unstar") << update << QJsonObject{{"is_starred", false}};
        update = {};
        update.folderId = PatchField<QUuid>::null();
        // A null folder_id takes the project out of its folder. QJsonObject tells a null value
        // from an absent key, so leaving the key out would not pass.
        QTest::newRow("out of its folder") << update << QJsonObject{{"folder_id", QJsonValue::Null}};
        update.folderId = PatchField<QUuid>::value(folderA);
        // Ids in a body are written in upper case, while the same id in a path is lower case, as
        // the updateFolder case in the table shows.
        QTest::newRow("into a folder")
            << update << QJsonObject{{"folder_id", "3F2504E0-4F89-11D3-9A0C-0305E82C3301"}};
        update = {};
        update.projectType = PatchField<QString>::value(QStringLiteral("event"));
        QTest::newRow("type") << update << QJsonObject{{"project_type", "event"}};
        update = {};
        update.status = PatchField<QString>::value(QStringLiteral("archived"));
        QTest::newRow("status") << update << QJsonObject{{"status", "archived"}};
        update = {};
        update.title = PatchField<QString>::value(QStringLiteral("Renamed"));
        QTest::newRow("rename") << update << QJsonObject{{"title", "Renamed"}};
    }
    void updateProjectBody()
    {
        QFETCH(GeneratedAPI::ProjectUpdate, update);
        QFETCH(QJsonObject, expected);
        transport_->reply(200, projectJSON(projectA));
        QVERIFY(QCoro::waitFor(updateProject(client_, projectA, update, QStringLiteral("tok"), {})));
        QCOMPARE(bodyObject(onlyRequest()), expected);
    }

    // Runs three calls on one transport: a create, a rename and an empty update. Their requests
    // pile up at indexes 0, 1 and 2, which is why they are read by index here and not through
    // onlyRequest.
    void folderBodies()
    {
        using GeneratedAPI::PatchField;
        transport_->reply(201, folderJSON(folderA, "Weddings 2026", 3));
        const auto created = QCoro::waitFor(
            createFolder(client_, QStringLiteral("Weddings 2026"), 3, QStringLiteral("tok"), {}));
        QVERIFY(created);
        QCOMPARE(created->sortOrder, qint64(3));
        // The extra parentheses keep the commas inside the braces from being read as separators of
        // macro arguments.
        QCOMPARE(bodyObject(transport_->requests.at(0)),
                 (QJsonObject{{"name", "Weddings 2026"}, {"sort_order", 3}}));

        // Removes the scripted create reply so that the updates get the 200 below. Recorded
        // requests are kept. Both updates run on this one reply, as nothing else is queued for the
        // second.
        transport_->outcomes.clear();
        transport_->reply(200, folderJSON(folderA, "Renamed"));
        GeneratedAPI::FolderUpdate rename;
        rename.name = PatchField<QString>::value(QStringLiteral("Renamed"));
        QVERIFY(QCoro::waitFor(updateFolder(client_, folderA, rename, QStringLiteral("tok"), {})));
        QCOMPARE(bodyObject(transport_->requests.at(1)), (QJsonObject{{"name", "Renamed"}}));
        QVERIFY(QCoro::waitFor(updateFolder(client_, folderA, {}, QStringLiteral("tok"), {})));
        // Compares raw bytes, so the empty update must be exactly "{}" and not merely parse as an
        // empty object.
        QCOMPARE(transport_->requests.at(2).body, QByteArray("{}"));
    }

    // A reply about another project or folder is not the one asked for.
    void echoedIdentityIsChecked_data()
    {
        // Selects the call: 0 fetches projectA, 1 updates projectA and 2 updates folderA.
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fetch, same project") << 0 << projectJSON(projectA) << "ok";
        QTest::newRow("fetch, other project") << 0 << projectJSON(projectB) << "invalidResponse";
        QTest::newRow("update, same project") << 1 << projectJSON(projectA) << "ok";
        QTest::newRow("update, other project") << 1 << projectJSON(projectB) << "invalidResponse";
        QTest::newRow("update folder, same folder") << 2 << folderJSON(folderA, "F") << "ok";
        QTest::newRow("update folder, other folder") << 2 << folderJSON(folderB, "F") << "invalidResponse";
        // A description may be null but its key must be present. Cutting it out of an otherwise
        // good reply makes decoding fail, which is reported differently from a well-formed reply
        // with the wrong id.
        QTest::newRow("fetch, missing description")
            << 0 << projectJSON(projectA).replace("\"description\":null,", "") << "decoding";
    }
    void echoedIdentityIsChecked()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        transport_->reply(200, body);
        const QString token = QStringLiteral("tok");
        QString result;
        if (which == 0)
            result = outcomeText(QCoro::waitFor(fetchProject(client_, projectA, token, {})));
        else if (which == 1)
            result = outcomeText(QCoro::waitFor(updateProject(client_, projectA, {}, token, {})));
        else
            result = outcomeText(QCoro::waitFor(updateFolder(client_, folderA, {}, token, {})));
        QCOMPARE(result, expected);
    }

    // Success needs both the 204 status and an empty body. A 204 with "{}" is an invalid response,
    // while an empty 200 fails on its status.
    void deleteReplyMustBeEmpty_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        for (const bool folder : {false, true}) {
            const char *what = folder ? "folder" : "project";
            QTest::addRow("%s 204 empty", what) << folder << 204 << QByteArray() << "ok";
            QTest::addRow("%s 204 with a body", what)
                << folder << 204 << QByteArray("{}") << "invalidResponse";
            QTest::addRow("%s 200", what) << folder << 200 << QByteArray() << "httpStatus(200)";
        }
    }
    void deleteReplyMustBeEmpty()
    {
        QFETCH(bool, folder);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        transport_->reply(status, body);
        // The conditional works because both deletes return the same outcome type.
        const auto result = folder
                                ? QCoro::waitFor(deleteFolder(client_, folderA, QStringLiteral("tok"), {}))
                                : QCoro::waitFor(deleteProject(client_, projectA, QStringLiteral("tok"), {}));
        QCOMPARE(outcomeText(result), expected);
    }

    // Two kinds of failure are kept apart: JSON that is not an object ends as "decoding", while an
    // object without the expected shape, or a body over the limit, ends as "invalidResponse".
    void dashboardSummaryIsABoundedObject_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QJsonObject fixture = tavlin::test::dashboardSummaryFixture();
        // Fixes a known value that the test body can look up in the decoded summary.
        fixture["user_name"] = "Ana";
        const QByteArray summary = tavlin::test::jsonText(fixture);
        QByteArray exact = summary;
        // Pads the summary with trailing spaces to exactly 1,048,576 bytes. JSON allows whitespace
        // after the value, so the body stays valid and only its length is under test. This needs
        // the summary itself to be shorter than the limit.
        exact.append(QByteArray(1'048'576 - exact.size(), ' '));
        QTest::newRow("object") << summary << "ok";
        QTest::newRow("an object of another form") << QByteArray("{\"user_name\":\"Ana\",\"total_projects\":3}")
                                                   << "invalidResponse";
        QTest::newRow("exactly the limit") << exact << "ok";
        // One more space gives 1,048,577 bytes, so the limit is inclusive: the row above passes
        // and this one fails.
        QTest::newRow("one byte over") << exact + ' ' << "invalidResponse";
        QTest::newRow("array") << QByteArray("[]") << "decoding";
        QTest::newRow("text") << QByteArray("\"summary\"") << "decoding";
        QTest::newRow("null") << QByteArray("null") << "decoding";
    }
    void dashboardSummaryIsABoundedObject()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        transport_->reply(200, body);
        const auto summary = QCoro::waitFor(dashboardSummary(client_, QStringLiteral("tok"), {}));
        QCOMPARE(outcomeText(summary), expected);
        // Checked for failing rows as well: the limit has to be handed to the transport with the
        // request, whatever the reply turns out to be.
        QCOMPARE(transport_->lastLimit, qint64(1'048'576));
        QVERIFY(!transport_->lastUnbounded);
        if (summary)
            QCOMPARE(summary->value(QStringLiteral("user_name")), JSONValue(QStringLiteral("Ana")));
    }

    // Sort order comes first, then the earlier creation time. A is the oldest but has sort order
    // 2, so it goes last. B and C share 1, and C, created in January, precedes B from February.
    // The result is C, B, A.
    void foldersAreSortedInFolderOrder()
    {
        transport_->reply(200, listJSON({folderJSON(folderA, "A", 2, "2023-06-01T00:00:00Z"),
                                         folderJSON(folderB, "B", 1, "2024-02-01T00:00:00Z"),
                                         folderJSON(folderC, "C", 1, "2024-01-01T00:00:00Z")}));
        const auto folders = QCoro::waitFor(listFolders(client_, QStringLiteral("tok"), {}));
        QVERIFY(folders);
        QStringList names;
        for (const auto &folder : *folders)
            names << folder.name;
        QCOMPARE(names, (QStringList{"C", "B", "A"}));
    }

    // The sort must be stable and must not fall back on the id: the three equal folders differ
    // only in id, and folderC has the smallest, yet it stays last.
    void equalFoldersKeepTheirOrder()
    {
        QList<GeneratedAPI::FolderResponse> folders;
        for (const QUuid &id : {folderA, folderB, folderC})
            folders.append(
                {id, projectA, QStringLiteral("x"), 5, QStringLiteral("2024-01-01T00:00:00Z"), {}});
        // A negative sort order is valid and comes before 5. Since the sort orders differ, the
        // later and shorter creation time plays no part.
        folders.prepend({projectB, projectA, QStringLiteral("first"), -1, QStringLiteral("2025"), {}});
        sortInFolderOrder(folders);
        QCOMPARE(folders.at(0).id, projectB);
        QCOMPARE(folders.at(1).id, folderA);
        QCOMPARE(folders.at(2).id, folderB);
        QCOMPARE(folders.at(3).id, folderC);
    }

    // One unfit folder refuses the whole list; names are only tested, not rewritten.
    void folderListChecks_data()
    {
        QTest::addColumn<QByteArray>("secondName");
        QTest::addColumn<bool>("sameID");
        QTest::addColumn<QString>("expected");
        const QByteArray longest(120, 'n');
        // The name column holds bytes, so literals are wrapped in QByteArray; Qt Test would store
        // a bare literal as a QString, which does not fit the column.
        QTest::newRow("fine") << QByteArray("Events") << false << "ok";
        // The name is 124 characters long as sent, but the limit of 120 applies without the
        // surrounding spaces.
        QTest::newRow("120 characters in spaces") << "  " + longest + "  " << false << "ok";
        // These 120 characters take 240 bytes in UTF-8, so the limit cannot be counted in bytes.
        QTest::newRow("120 Cyrillic characters") << QString(120, QChar(0x0416)).toUtf8() << false << "ok";
        QTest::newRow("121 characters") << longest + 'n' << false << "invalidResponse";
        QTest::newRow("spaces only") << QByteArray("   ") << false << "invalidResponse";
        QTest::newRow("empty") << QByteArray() << false << "invalidResponse";
        QTest::newRow("tab inside") << QByteArray("Wed\\tdings") << false << "invalidResponse";
        QTest::newRow("format character") << QByteArray("Wed\\u200bdings") << false << "invalidResponse";
        QTest::newRow("same id twice") << QByteArray("Events") << true << "invalidResponse";
    }
    void folderListChecks()
    {
        QFETCH(QByteArray, secondName);
        QFETCH(bool, sameID);
        QFETCH(QString, expected);
        transport_->reply(200, listJSON({folderJSON(folderA, "Weddings", 1),
                                         folderJSON(sameID ? folderA : folderB, secondName, 2)}));
        const auto folders = QCoro::waitFor(listFolders(client_, QStringLiteral("tok"), {}));
        QCOMPARE(outcomeText(folders), expected);
        if (folders)
            QCOMPARE(folders->at(1).name.toUtf8(), secondName);
    }

    // Unlike the list check, normalizedFolderName returns a changed name: it trims whitespace at
    // the ends, line breaks included, and then applies the rules to what is left. A line break at
    // the end is therefore fine while a tab inside is refused.
    void normalizedFolderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // null: refused
        QTest::newRow("surrounding spaces and line break") << "  Weddings\n"
                                                           << "Weddings";
        QTest::newRow("inner spaces kept") << "My  folder"
                                           << "My  folder";
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("spaces only") << " \n\t " << QString();
        QTest::newRow("120 characters") << QString(120, 'a') << QString(120, 'a');
        QTest::newRow("121 characters") << QString(121, 'a') << QString();
        // Each of these characters takes two UTF-16 units, so the QString has size 240. It is
        // accepted, so the limit counts code points and not QString::size(). fromUcs4 copies the
        // data before the temporary string is destroyed.
        QTest::newRow("120 characters beyond the basic plane")
            << QString::fromUcs4(std::u32string(120, U'\U0001F4C1').data(), 120)
            << QString::fromUcs4(std::u32string(120, U'\U0001F4C1').data(), 120);
        QTest::newRow("tab inside") << "Wed\tdings" << QString();
        QTest::newRow("delete character") << QStringLiteral("Wed\x7f") << QString();
    }
    void normalizedFolderNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const auto normalized = normalizedFolderName(name);
        // Tests isNull and not isEmpty, since null is the marker for a refusal. A function that
        // returned an empty name in place of no name would fail here.
        QCOMPARE(normalized.has_value(), !expected.isNull());
        if (normalized)
            QCOMPARE(*normalized, expected);
    }

    // Here the request fails without any HTTP reply, so the failure is put straight into outcomes.
    // Cancellation must stay distinct from a transport error. Assigning the list, and not
    // appending to it, keeps the first failure from being served to the second call.
    void transportFailuresPassThrough()
    {
        transport_->outcomes = {std::unexpected(HTTPTransportFailure::cancelled)};
        QCOMPARE(outcomeText(QCoro::waitFor(listFolders(client_, QStringLiteral("tok"), {}))),
                 QStringLiteral("cancelled"));
        transport_->outcomes = {std::unexpected(HTTPTransportFailure::transport)};
        QCOMPARE(outcomeText(QCoro::waitFor(deleteProject(client_, projectA, QStringLiteral("tok"), {}))),
                 QStringLiteral("transport"));
    }
};

TAVLIN_TEST(ProjectOperationsTest)

} // namespace project_operations_test

#include "ProjectOperationsTest.moc"
