/*
 * Drives executeRequest through a real URLSessionTransport against a DevCloudProcess started once
 * for the whole class. A test builds an HTTPRequest from its operation's profile with request(),
 * then hands it to run(), which waits for the coroutine and returns either a typed reply or an
 * APICallError. The process and the client are shared by the test functions, and initTestCase must
 * fill them before request() can read the base URL. Canned replies and delays are added to the
 * process before the call they are meant for, and cleanup() removes them so they can't reach the
 * next test or data row.
 */
#include "api/APIOperationProfiles.h"
#include "api/APIRequestBuilder.h"
#include "api/ExecuteRequest.h"
#include "api/GeneratedAPIAccount.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "core/TaskLauncher.h"

#include "DevCloudProcess.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace execute_request_dev_cloud_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

const QString projectID = QStringLiteral("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");
const QString fileID = QStringLiteral("6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22");
const QString storyID = QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301");

// Built from storyID so that the id in the refusal equals the one sent in the story_id query item;
// exportRefusalsAreClassified expects that same id back, with revisions 3 and 5.
QByteArray staleSourceBody()
{
    return "{\"detail\":{\"code\":\"stale_source\",\"story_id\":\"" + storyID.toUtf8()
           + "\",\"source_revision\":3,\"current_revision\":5}}";
}

QByteArray conflictBody()
{
    return "{\"detail\":{\"code\":\"material_revision_conflict\",\"expected_revision\":4,"
           "\"current_revision\":6,\"reload_required\":true},\"trace_id\":\"t-77\"}";
}

} // namespace

// The execute step over real HTTP against the stand-in service: its real routes for the main
// road, and canned replies where the road needs a refusal.
class ExecuteRequestDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    APIClient client_;

    // Method, path template and permitted query names come from the profile, so a test can't drift
    // from what the operation declares. A refused URL ends the run through qFatal, because QVERIFY
    // expands to a bare return and can't be used in a function that returns a value.
    HTTPRequest request(APIOperation operation, QMap<QString, QString> path = {},
                        QMap<QString, QString> query = {}, QByteArray token = {})
    {
        const APIOperationProfile &profile = operationProfile(operation);
        const auto url = APIRequestBuilder{*client_.baseURL}.makeURL(profile.pathTemplate, path, query,
                                                                       profile.allowedQueryNames);
        if (!url)
            qFatal("request URL refused");
        HTTPRequest built;
        built.url = *url;
        built.method = profile.method;
        built.headers = {{"Accept", "application/json"}};
        // An empty token leaves the Authorization header out altogether, which is how the
        // anonymous listProjects call below is made.
        if (!token.isEmpty())
            built.headers.append({QByteArray("Authorization"), "Bearer " + token});
        return built;
    }

    // waitFor runs an event loop until the coroutine ends, so network replies and timers are still
    // served while the test appears to block. Reply has to suit the operation's reply form; the
    // byte limit is the profile's own.
    template<class Reply>
    APICallResult<Reply> run(APIOperation operation, HTTPRequest built, std::stop_token stop = {})
    {
        const APIOperationProfile &profile = operationProfile(operation);
        return QCoro::waitFor(executeRequest<Reply>(client_, std::move(built), profile.byteLimit, profile, stop));
    }

    // These two ids fill the path of the export operations. The story id is not among them, since
    // exports take it as a query item, while deleteStory takes it in the path.
    QMap<QString, QString> fileExportPath() const
    {
        return {{QStringLiteral("project_id"), projectID}, {QStringLiteral("file_id"), fileID}};
    }

private slots:
    // Qt Test runs this once before the other slots and skips them if it fails. The base URL is
    // read only after start() has succeeded.
    void initTestCase()
    {
        cloud_ = std::make_unique<DevCloudProcess>();
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        client_.baseURL = cloud_->baseUrl();
        client_.transport = std::make_shared<URLSessionTransport>(std::make_shared<NetworkSession>());
    }

    void cleanup() { QVERIFY(cloud_->clearFaults()); }

    // The steps depend on their order: login yields the token, the list has to be empty before the
    // create, and the read uses the id that the create returned. No other test here creates a
    // project, which keeps the empty-list check valid.
    void signInListAndCreateProjects()
    {
        HTTPRequest login = request(APIOperation::login);
        login.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
        login.body = *coding::encodeJSON(GeneratedAPI::LoginRequest{cloud_->email(), cloud_->password()});
        const auto auth = run<GeneratedAPI::AuthResponse>(APIOperation::login, login);
        QVERIFY(auth);
        QCOMPARE(auth->statusCode, 200);
        QCOMPARE(auth->body.user.email, cloud_->email());
        const QByteArray token = auth->body.accessToken.toUtf8();

        const auto none = run<QList<GeneratedAPI::ProjectResponse>>(
            APIOperation::listProjects, request(APIOperation::listProjects, {}, {}, token));
        QVERIFY(none && none->body.isEmpty());

        HTTPRequest create = request(APIOperation::createProject, {}, {}, token);
        create.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
        GeneratedAPI::ProjectCreate body;
        body.title = QStringLiteral("Interview");
        body.projectType = QStringLiteral("documentary");
        create.body = *coding::encodeJSON(body);
        const auto created = run<GeneratedAPI::ProjectResponse>(APIOperation::createProject, create);
        QVERIFY(created);
        QCOMPARE(created->statusCode, 201);
        QCOMPARE(created->body.title, QStringLiteral("Interview"));

        // QUuid::toString puts braces round the id by default, so WithoutBraces is needed to get a
        // plain path segment. Comparing whole bodies shows that create and read decode to the same
        // record.
        const auto read = run<GeneratedAPI::ProjectResponse>(
            APIOperation::project,
            request(APIOperation::project,
                    {{QStringLiteral("project_id"), created->body.id.toString(QUuid::WithoutBraces)}}, {}, token));
        QVERIFY(read);
        QCOMPARE(read->body, created->body);

        const auto anonymous = run<QList<GeneratedAPI::ProjectResponse>>(APIOperation::listProjects,
                                                                         request(APIOperation::listProjects));
        QCOMPARE(anonymous.error(), APICallError(APIError::unauthorized));
    }

    // The header offers "Story: Final?.xml" and the suggestion is "Story Final.fcpxml": the colon
    // and question mark are dropped and the extension is replaced.
    void narrativeExportNamesItsFile()
    {
        QVERIFY(cloud_->addReply(QStringLiteral("*/export/narrative-xml"),
                                 {200,
                                  {{QStringLiteral("Content-Type"), QStringLiteral("application/xml")},
                                   {QStringLiteral("Content-Disposition"),
                                    QStringLiteral("attachment; filename=\"Story: Final?.xml\"")}},
                                  "<xmeml version=\"5\"/>"}));
        const auto result = run<QByteArray>(
            APIOperation::narrativeXMLExport,
            request(APIOperation::narrativeXMLExport, fileExportPath(), {{QStringLiteral("story_id"), storyID}}));
        QVERIFY(result);
        QCOMPARE(result->body, QByteArray("<xmeml version=\"5\"/>"));
        QCOMPARE(result->suggestedFilename, QStringLiteral("Story Final.fcpxml"));
        // Content-Type was sent as well, but only the header named by the profile is kept, under a
        // lower-case key.
        QCOMPARE(result->responseHeaders.keys(), QStringList{QStringLiteral("content-disposition")});
    }

    void exportRefusalsAreClassified()
    {
        const DevCloudProcess::CannedReply stale{
            409, {{QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8")}},
            staleSourceBody()};
        // The pattern covers both exports called next, so the same 409 shows how the operation
        // decides the outcome: markers gives a stale-source failure, annotated XML a plain
        // httpStatus(409).
        QVERIFY(cloud_->addReply(QStringLiteral("*/export/*"), stale));
        const QMap<QString, QString> query{{QStringLiteral("story_id"), storyID}};

        const auto markers = run<QByteArray>(APIOperation::markersExport,
                                             request(APIOperation::markersExport, fileExportPath(), query));
        const auto *failure = markers.error().get<AudioExportRecoveryFailure>();
        QVERIFY(failure);
        QCOMPARE(*failure, AudioExportRecoveryFailure(AudioExportStaleSource{QUuid(storyID), 3, 5}));

        const auto annotated = run<QByteArray>(
            APIOperation::annotatedXMLExport, request(APIOperation::annotatedXMLExport, fileExportPath()));
        QCOMPARE(annotated.error(), APICallError(APIError::httpStatus(409)));

        // 65,537 is one more than 65,536. At this size the same stale-source body is no longer
        // read for its code and the call reports httpStatus(409). The operation's own byte limit
        // isn't what stops it, as that would give invalidResponse.
        DevCloudProcess::CannedReply padded = stale;
        padded.padTo = 65'537;
        // The unpadded reply is registered under the same pattern, so it has to go before the
        // padded one is added.
        QVERIFY(cloud_->clearFaults());
        QVERIFY(cloud_->addReply(QStringLiteral("*/export/*"), padded));
        const auto oversized = run<QByteArray>(
            APIOperation::narrativeXMLExport, request(APIOperation::narrativeXMLExport, fileExportPath(), query));
        QCOMPARE(oversized.error(), APICallError(APIError::httpStatus(409)));
    }

    // Three deleteStory calls get three different replies on one pattern with no clearFaults
    // between them, so a reply must not linger into the next call; each is added with a trailing
    // 1.
    void guardedWriteConflicts()
    {
        const QMap<QString, QString> path{{QStringLiteral("project_id"), projectID},
                                          {QStringLiteral("file_id"), fileID},
                                          {QStringLiteral("story_id"), storyID}};
        QVERIFY(cloud_->addReply(
            QStringLiteral("*/stories/*"),
            {409, {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}}, conflictBody(), 4096}, 1));
        const auto conflict = run<NoReplyBody>(APIOperation::deleteStory, request(APIOperation::deleteStory, path));
        const auto *structured = conflict.error().get<MaterialRevisionConflictError>();
        QVERIFY(structured);
        QCOMPARE(structured->statusCode, 409);
        QCOMPARE(structured->body.traceId, QStringLiteral("t-77"));
        QCOMPARE(structured->body.detail.expectedRevision, 4);

        // The body is the one that was understood above, but without a Content-Type it isn't
        // accepted as a conflict, and the 409 becomes invalidResponse.
        QVERIFY(cloud_->addReply(QStringLiteral("*/stories/*"), {409, {}, conflictBody()}, 1));
        const auto untyped = run<NoReplyBody>(APIOperation::deleteStory, request(APIOperation::deleteStory, path));
        QCOMPARE(untyped.error(), APICallError(APIError::invalidResponse));

        QVERIFY(cloud_->addReply(QStringLiteral("*/stories/*"),
                                 {204, {{QStringLiteral("X-Material-Revision"), QStringLiteral("12")}}, {}}, 1));
        const auto deleted = run<NoReplyBody>(APIOperation::deleteStory, request(APIOperation::deleteStory, path));
        QVERIFY(deleted);
        QCOMPARE(deleted->responseHeaders.value(QStringLiteral("x-material-revision")), QStringLiteral("12"));
    }

    // The 15-byte body is padded up to the given size. 1,048,576 bytes (1024 × 1024) still pass
    // and one more fails. The 500 row expects invalidResponse and not httpStatus(500), because
    // size is judged before status.
    void byteLimitsCountWireBytes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("passes");
        QTest::newRow("at the limit") << 200 << 1'048'576 << true;
        QTest::newRow("one over") << 200 << 1'048'577 << false;
        QTest::newRow("one over, refused") << 500 << 1'048'577 << false;
    }
    void byteLimitsCountWireBytes()
    {
        QFETCH(int, status);
        QFETCH(int, size);
        QFETCH(bool, passes);
        QVERIFY(cloud_->addReply(QStringLiteral("/api/dashboard/summary"),
                                 {status, {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
                                  "{\"projects\":[]}", size}));
        const auto result = run<JSONObjectReply>(APIOperation::dashboardSummary,
                                                 request(APIOperation::dashboardSummary));
        if (passes) {
            QVERIFY(result);
            // The one member is "projects"; the padding adds nothing to the decoded object.
            QCOMPARE(result->body.size(), 1);
        } else {
            QCOMPARE(result.error(), APICallError(APIError::invalidResponse));
        }
    }

    void cancelledCallIsACancellation()
    {
        // The reply is held back for longer than the prompt bound, so the call can only finish in
        // time if the stop request really ends it.
        QVERIFY(cloud_->addFault(QStringLiteral("/api/auth/me"),
                                 QStringLiteral("delay:%1").arg(test::outlastsPrompt().count())));
        std::stop_source stop;
        // Must be armed before run(), which blocks until the call is over; the timer fires inside
        // the event loop that waitFor runs.
        QTimer::singleShot(100, [&stop] { stop.request_stop(); });
        QElapsedTimer clock;
        clock.start();
        const auto result = run<GeneratedAPI::UserResponse>(
            APIOperation::currentUser, request(APIOperation::currentUser, {}, {}, "token"), stop.get_token());
        QVERIFY(!result);
        QVERIFY(result.error().isCancelled());
        QVERIFY(clock.elapsed() < test::promptBound().count());
    }
};

// The class carries Q_OBJECT inside a .cpp file, so its meta-object code has to be pulled in by
// the .moc include at the end.
TAVLIN_TEST(ExecuteRequestDevCloudTest)

} // namespace execute_request_dev_cloud_test

#include "ExecuteRequestDevCloudTest.moc"
