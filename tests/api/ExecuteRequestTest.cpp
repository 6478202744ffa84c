/*
 * Checks how executeRequest turns one transport outcome into a typed reply or an APICallError,
 * with no network involved. Each run() scripts a single outcome on a ScriptedTransport, executes
 * the call under a given profile and returns the result, while the transport records the request
 * and limit it was given. The data-driven tests compare errors as text made by describe(), so one
 * column can hold different error types. init() replaces transport and client before each test
 * function and row, so recorded requests start from none. The last tests leave the transport aside
 * and call the query-item helpers and the synthetic host API directly.
 */
#include "api/APIClientProtocol.h"
#include "api/APIOperationProfiles.h"
#include "api/ExecuteRequest.h"
#include "api/GeneratedAPIAccount.h"

#include "ScriptedTransport.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace execute_request_test {

using namespace tavlin;

using tavlin::test::ScriptedTransport;

namespace {

// Without explicit headers the reply has no Content-Type either. That matters for guarded and
// classified operations, which need one before they read a refusal body.
HTTPResponse reply(int status, QByteArray body = {}, HTTPHeaderFields headers = {})
{
    HTTPResponse response;
    response.statusCode = status;
    response.body = std::move(body);
    response.headers = std::move(headers);
    return response;
}

// A complete record that decodes as FolderResponse; the tests rely on the name "Weddings" and on
// sort_order 2. It also serves as the "valid but wrong shape" body where a list is expected.
const QByteArray folderJSON = "{\"id\":\"6F1C33C8-46B5-4C16-9F0A-53C1B43B5D22\","
                              "\"owner_id\":\"0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11\",\"name\":\"Weddings\","
                              "\"sort_order\":2,\"created_at\":\"2026-01-01T00:00:00Z\","
                              "\"updated_at\":\"2026-01-02T00:00:00Z\"}";

// Padding uses spaces after the closing brace, which JSON allows, so a padded body differs from
// the plain one in size alone. A paddedTo of 0, or one below the natural length, leaves the body
// as it is.
QByteArray conflictJSON(qsizetype paddedTo = 0)
{
    QByteArray body = "{\"detail\":{\"expected_revision\":7,\"current_revision\":9},"
                      "\"trace_id\":\"trace-1\"}";
    if (paddedTo > body.size())
        body.append(QByteArray(paddedTo - body.size(), ' '));
    return body;
}

// The story id has to stay the same as storyID below and as the id in the export queries, or the
// stale-source rows would no longer match.
const QByteArray staleBody = "{\"detail\":{\"code\":\"stale_source\","
                             "\"story_id\":\"3f2504e0-4f89-11d3-9a0c-0305e82c3301\","
                             "\"source_revision\":3,\"current_revision\":5}}";
const QUuid storyID(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));

// Describes a plain operation: one accepted status, no reply headers to keep and no conflict
// handling. Its path is never turned into a URL, because run() supplies the URL itself, and the
// limit is likewise passed to run() separately.
APIOperationProfile testProfile(int accepted, APIReplyForm form = APIReplyForm::decoded)
{
    APIOperationProfile profile;
    profile.method = "GET";
    profile.pathTemplate = QStringLiteral("/test");
    profile.acceptedStatuses = {accepted};
    profile.replyForm = form;
    return profile;
}

// Gives each error a short text that a data row can state in advance. Tests for other types come
// after cancellation and APIError; "?" marks an error of none of these types and matches no
// expected value.
QString describe(const APICallError &error)
{
    if (error.isCancelled())
        return QStringLiteral("cancelled");
    if (const APIError *api = error.apiError()) {
        // The status number is part of the text for this kind, otherwise a 409 and a 412 would
        // compare as equal. Other kinds show their enum number, so rows get their expected text by
        // calling describe() too.
        if (api->kind == APIError::Kind::httpStatus)
            return QStringLiteral("httpStatus(%1)").arg(api->statusCode);
        return QStringLiteral("api(%1)").arg(int(api->kind));
    }
    if (error.get<AudioExportRecoveryFailure>())
        return QStringLiteral("exportRecovery");
    if (error.get<AudioStorySummaryRequestFailure>())
        return QStringLiteral("summaryRequest");
    if (error.get<MaterialRevisionConflictError>())
        return QStringLiteral("conflict");
    return QStringLiteral("?");
}

} // namespace

class ExecuteRequestTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    APIClient client_;

    // The outcome is either a response or an unexpected transport failure. Leaving out the limit
    // means an unbounded send, even when the profile has a byteLimit of its own; tests that want
    // that limit pass it in.
    template<class Reply>
    APICallResult<Reply> run(const APIOperationProfile &profile, HTTPSendResult outcome,
                             std::optional<qint64> limit = std::nullopt,
                             QUrl url = QUrl(QStringLiteral("https://api.example.test/api/test")))
    {
        // Assigning the list, not appending to it, means exactly one outcome is scripted for the
        // call. The recorded requests are not reset here, only in init().
        transport_->outcomes = {std::move(outcome)};
        HTTPRequest request;
        request.url = std::move(url);
        return QCoro::waitFor(executeRequest<Reply>(client_, request, limit, profile));
    }

private slots:
    // Runs before each row as well as each function. Test and client share the transport, so after
    // a call the test can read what was sent.
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(QStringLiteral("https://api.example.test/api")), transport_, nullptr};
    }

    // The failure kind is stored as an int and cast back in the test. Cancellation must stay
    // recognisable as such and not turn into a transport error.
    void transportFailuresKeepTheirKind_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cancelled") << int(HTTPTransportFailure::Kind::cancelled) << "cancelled";
        QTest::newRow("transport") << int(HTTPTransportFailure::Kind::transport)
                                   << describe(APIError::transport);
        QTest::newRow("invalid response") << int(HTTPTransportFailure::Kind::invalidResponse)
                                          << describe(APIError::invalidResponse);
    }
    void transportFailuresKeepTheirKind()
    {
        QFETCH(int, failure);
        QFETCH(QString, expected);
        const auto result = run<GeneratedAPI::FolderResponse>(
            testProfile(200), std::unexpected(HTTPTransportFailure{HTTPTransportFailure::Kind(failure)}));
        QVERIFY(!result);
        QCOMPARE(describe(result.error()), expected);
    }

    // The limit is checked before the status: an oversized refusal never reaches the classifier.
    void byteLimitComesBeforeTheStatus_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("bodySize");
        QTest::addColumn<bool>("passes");
        QTest::newRow("exactly the limit") << qint64(10) << 200 << 10 << true;
        QTest::newRow("one byte over") << qint64(10) << 200 << 11 << false;
        QTest::newRow("over, on a refusal") << qint64(10) << 409 << 11 << false;
        // An empty body is not larger than 0, yet the row fails: a limit has to be positive to be
        // usable, and the negative row below ends the same way.
        QTest::newRow("zero limit") << qint64(0) << 200 << 0 << false;
        QTest::newRow("negative limit") << qint64(-1) << 200 << 0 << false;
    }
    void byteLimitComesBeforeTheStatus()
    {
        QFETCH(qint64, limit);
        QFETCH(int, status);
        QFETCH(int, bodySize);
        QFETCH(bool, passes);
        // Raw bytes are used so that a body of x characters can succeed; with a decoded form the
        // passing row would fail on JSON instead.
        const auto result = run<QByteArray>(testProfile(200, APIReplyForm::rawBytes),
                                            reply(status, QByteArray(bodySize, 'x')), limit);
        // The limit must reach the transport unchanged, and the send must not be marked unbounded,
        // even for 0 and -1.
        QCOMPARE(transport_->lastLimit, limit);
        QVERIFY(!transport_->lastUnbounded);
        if (passes) {
            QVERIFY(result);
            QCOMPARE(result->body.size(), bodySize);
        } else {
            QVERIFY(!result);
            QCOMPARE(result.error(), APICallError(APIError::invalidResponse));
        }
    }

    // 401, 403, 422 and 429 have errors of their own; other refused statuses keep their number.
    // The accepted status comes from the profile, so a 200 carrying a valid folder is still
    // refused by an operation that expects 201.
    void refusedStatusesMapOnce_data()
    {
        QTest::addColumn<int>("accepted");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("401 with a JSON error") << 200 << 401 << QByteArray("{\"detail\":{\"code\":\"x\"}}")
                                               << describe(APIError::unauthorized);
        QTest::newRow("403") << 200 << 403 << QByteArray() << describe(APIError::forbidden);
        QTest::newRow("422") << 200 << 422 << QByteArray() << describe(APIError::validation);
        QTest::newRow("429") << 200 << 429 << QByteArray() << describe(APIError::rateLimited);
        QTest::newRow("500") << 200 << 500 << QByteArray() << "httpStatus(500)";
        QTest::newRow("302") << 200 << 302 << QByteArray() << "httpStatus(302)";
        // The body is a proper revision conflict, but this profile isn't guarded, so it is not
        // read and the plain status remains.
        QTest::newRow("409 unguarded") << 200 << 409 << conflictJSON() << "httpStatus(409)";
        QTest::newRow("200 for a 201 operation") << 201 << 200 << folderJSON << "httpStatus(200)";
        QTest::newRow("204 for a 200 operation") << 200 << 204 << QByteArray() << "httpStatus(204)";
    }
    void refusedStatusesMapOnce()
    {
        QFETCH(int, accepted);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const auto result = run<GeneratedAPI::FolderResponse>(testProfile(accepted), reply(status, body));
        QVERIFY(!result);
        QCOMPARE(describe(result.error()), expected);
        // One recorded request shows that a refusal, 429 and 500 included, is not retried.
        QCOMPARE(transport_->requests.size(), 1);
        QVERIFY(transport_->lastUnbounded);
    }

    // The Reply type decides what "nothing" may look like: an empty list is valid for QList, a
    // JSON null for std::optional, and neither type accepts a missing body. Whatever doesn't fit
    // is a decoding error, since the status was already accepted.
    void decodedReplies()
    {
        auto record = run<GeneratedAPI::FolderResponse>(testProfile(201), reply(201, folderJSON));
        QVERIFY(record);
        QCOMPARE(record->statusCode, 201);
        QCOMPARE(record->body.name, QStringLiteral("Weddings"));
        QVERIFY(!record->suggestedFilename);

        auto emptyList = run<QList<GeneratedAPI::FolderResponse>>(testProfile(200), reply(200, "[]"));
        QVERIFY(emptyList && emptyList->body.isEmpty());
        // A single object is not wrapped into a list of one.
        auto listAsObject = run<QList<GeneratedAPI::FolderResponse>>(testProfile(200), reply(200, folderJSON));
        QCOMPARE(listAsObject.error(), APICallError(APIError::decoding));

        auto absent = run<std::optional<GeneratedAPI::FolderResponse>>(testProfile(200), reply(200, "null"));
        QVERIFY(absent && !absent->body);
        auto present = run<std::optional<GeneratedAPI::FolderResponse>>(testProfile(200), reply(200, folderJSON));
        QVERIFY(present && present->body && present->body->sortOrder == 2);
        // An empty body is not the same as null. Only the literal null gives an absent value; zero
        // bytes are a decoding error.
        auto emptyOptional = run<std::optional<GeneratedAPI::FolderResponse>>(testProfile(200), reply(200));
        QCOMPARE(emptyOptional.error(), APICallError(APIError::decoding));
        auto nullRecord = run<GeneratedAPI::FolderResponse>(testProfile(200), reply(200, "null"));
        QCOMPARE(nullRecord.error(), APICallError(APIError::decoding));
        auto notJSON = run<GeneratedAPI::FolderResponse>(testProfile(200), reply(200, "<html>"));
        QCOMPARE(notJSON.error(), APICallError(APIError::decoding));
    }

    // Only a top-level object is accepted. Members are counted whatever their value, so "c":null
    // counts and the first row has 3.
    void jsonObjectReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("members"); // -1: decoding failure
        QTest::newRow("mixed members") << QByteArray("{\"a\":1,\"b\":[true,\"x\"],\"c\":null}") << 3;
        QTest::newRow("empty array member") << QByteArray("{\"speakers\":[]}") << 1;
        QTest::newRow("empty object") << QByteArray("{}") << 0;
        QTest::newRow("array") << QByteArray("[]") << -1;
        QTest::newRow("null") << QByteArray("null") << -1;
        QTest::newRow("text") << QByteArray("\"x\"") << -1;
        QTest::newRow("empty body") << QByteArray() << -1;
    }
    void jsonObjectReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, members);
        const auto result = run<JSONObjectReply>(testProfile(200), reply(200, body));
        if (members < 0) {
            QCOMPARE(result.error(), APICallError(APIError::decoding));
        } else {
            QVERIFY(result);
            QCOMPARE(result->body.size(), members);
        }
    }

    // A reply without a body still has two ways to fail: 204 with the two bytes {} is an
    // invalidResponse, and an empty 200 is httpStatus(200), because the profile accepts 204.
    void noBodyReplies()
    {
        const APIOperationProfile profile = operationProfile(APIOperation::deleteFolder);
        auto ok = run<NoReplyBody>(profile, reply(204, {}, {{"x-material-revision", "3"}}));
        QVERIFY(ok);
        QCOMPARE(ok->statusCode, 204);
        // The revision header was sent, but deleteFolder's profile doesn't ask for it.
        // guardedSuccessKeepsTheRevision shows the opposite case with deleteStory.
        QVERIFY(ok->responseHeaders.isEmpty());
        QCOMPARE(run<NoReplyBody>(profile, reply(204, "{}")).error(), APICallError(APIError::invalidResponse));
        QCOMPARE(run<NoReplyBody>(profile, reply(200)).error(), APICallError(APIError::httpStatus(200)));
    }

    // The profile spells the name X-Material-Revision while the reply has it in lower case, so
    // matching ignores case and the key is stored in lower case. The content-disposition header
    // sent alongside is dropped.
    void onlyTheProfilesReplyHeadersAreKept()
    {
        const HTTPHeaderFields headers{{"x-material-revision", "8"}, {"content-disposition", "attachment"}};
        APIOperationProfile withRevision = testProfile(200);
        withRevision.replyHeaders = {QStringLiteral("X-Material-Revision")};
        auto guardedResult = run<GeneratedAPI::FolderResponse>(withRevision, reply(200, folderJSON, headers));
        QVERIFY(guardedResult);
        QCOMPARE(guardedResult->responseHeaders,
                 (QMap<QString, QString>{{QStringLiteral("x-material-revision"), QStringLiteral("8")}}));

        auto plainResult = run<GeneratedAPI::FolderResponse>(testProfile(200), reply(200, folderJSON, headers));
        QVERIFY(plainResult && plainResult->responseHeaders.isEmpty());
    }

    void exportsSuggestAFilename_data()
    {
        QTest::addColumn<QByteArray>("disposition"); // empty: no header
        QTest::addColumn<QString>("suggested");      // empty: none
        // The extension is replaced, not extended: Story.xml becomes Story.fcpxml.
        QTest::newRow("quoted xml name") << QByteArray("attachment; filename=\"Story.xml\"") << "Story.fcpxml";
        QTest::newRow("no header") << QByteArray() << QString();
        // Nothing usable is left of a name made of dots alone, so there is no suggestion. An
        // unquoted filename gives none either, and in neither case does the export fail.
        QTest::newRow("only dots") << QByteArray("attachment; filename=\"...\"") << QString();
        QTest::newRow("unquoted name") << QByteArray("attachment; filename=Story.xml") << QString();
    }
    void exportsSuggestAFilename()
    {
        QFETCH(QByteArray, disposition);
        QFETCH(QString, suggested);
        HTTPHeaderFields headers;
        if (!disposition.isEmpty())
            headers.append({"content-disposition", disposition});
        const auto result = run<QByteArray>(operationProfile(APIOperation::narrativeXMLExport),
                                            reply(200, "<xmeml/>", headers));
        QVERIFY(result);
        QCOMPARE(result->body, QByteArray("<xmeml/>"));
        // value_or folds "no suggestion" into an empty string, which is how the rows write it.
        QCOMPARE(result->suggestedFilename.value_or(QString()), suggested);
        // The header is kept in its raw form even when no filename could be taken from it, as in
        // the rows with dots and without quotes.
        if (disposition.isEmpty())
            QVERIFY(result->responseHeaders.isEmpty());
        else
            QCOMPARE(result->responseHeaders.value(QStringLiteral("content-disposition")),
                     QString::fromLatin1(disposition));
    }

    // A structured conflict needs status 409, a JSON content type, at most 4096 bytes and a body
    // that decodes in full. A 409 that misses one of the others becomes invalidResponse, while
    // another status is mapped as usual and its body ignored.
    void guardedConflicts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType"); // "-": no header
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QByteArray json = "application/json";
        QTest::newRow("conflict with charset") << 409 << QByteArray("application/json; charset=utf-8")
                                               << conflictJSON() << "conflict";
        // Surrounding spaces and letter case of the media type don't matter.
        QTest::newRow("capitals and spaces") << 409 << QByteArray(" APPLICATION/JSON ") << conflictJSON()
                                             << "conflict";
        // An empty part before the first semicolon is skipped, so application/json is still found
        // as the type.
        QTest::newRow("leading semicolon") << 409 << QByteArray(";application/json") << conflictJSON()
                                           << "conflict";
        // The padding is whitespace, so this row and the next hold the same valid JSON and differ
        // by one byte: 4096 is still read, 4097 is not.
        QTest::newRow("exactly 4096 bytes") << 409 << json << conflictJSON(4096) << "conflict";
        QTest::newRow("4097 bytes") << 409 << json << conflictJSON(4097) << describe(APIError::invalidResponse);
        // An empty header and a missing one are separate inputs with the same result; "-" stands
        // for the missing one because the empty value is taken by this row.
        QTest::newRow("empty content type") << 409 << QByteArray("") << conflictJSON()
                                            << describe(APIError::invalidResponse);
        QTest::newRow("no content type") << 409 << QByteArray("-") << conflictJSON()
                                         << describe(APIError::invalidResponse);
        QTest::newRow("problem json") << 409 << QByteArray("application/problem+json") << conflictJSON()
                                      << describe(APIError::invalidResponse);
        QTest::newRow("html") << 409 << QByteArray("text/html") << conflictJSON()
                              << describe(APIError::invalidResponse);
        QTest::newRow("empty body") << 409 << json << QByteArray() << describe(APIError::invalidResponse);
        // Both revisions are present, but a conflict without its trace id is not accepted in part.
        QTest::newRow("no trace id") << 409 << json
                                     << QByteArray("{\"detail\":{\"expected_revision\":7,\"current_revision\":9}}")
                                     << describe(APIError::invalidResponse);
        QTest::newRow("422 with JSON") << 422 << json << conflictJSON() << describe(APIError::validation);
        QTest::newRow("412") << 412 << json << conflictJSON() << "httpStatus(412)";
    }
    void guardedConflicts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        HTTPHeaderFields headers;
        if (contentType != "-")
            headers.append({"content-type", contentType});
        // Runs each row against two guarded operations, so a refusal is shown not to depend on the
        // reply form of a success.
        for (const APIOperation operation : {APIOperation::renameStory, APIOperation::deleteStory}) {
            const APIOperationProfile profile = operationProfile(operation);
            std::optional<APICallError> failure;
            // The Reply type has to follow the profile's form, and the two results have different
            // types, so only the error is carried out of the branches. FolderResponse is merely a
            // decodable type here; a refused body is never decoded as one.
            if (profile.replyForm == APIReplyForm::noBody) {
                const auto result = run<NoReplyBody>(profile, reply(status, body, headers));
                QVERIFY(!result);
                failure = result.error();
            } else {
                const auto result = run<GeneratedAPI::FolderResponse>(profile, reply(status, body, headers));
                QVERIFY(!result);
                failure = result.error();
            }
            QCOMPARE(describe(*failure), expected);
            // Skipped for rows that expect another error. The values come from conflictJSON:
            // trace-1 and current revision 9.
            if (const auto *conflict = failure->get<MaterialRevisionConflictError>()) {
                QCOMPARE(conflict->statusCode, 409);
                QCOMPARE(conflict->body.traceId, QStringLiteral("trace-1"));
                QCOMPARE(conflict->body.detail.currentRevision, 9);
            }
        }
    }

    // Here the reply spells the header in capitals, and it is still found and stored under the
    // lower-case key.
    void guardedSuccessKeepsTheRevision()
    {
        const APIOperationProfile profile = operationProfile(APIOperation::deleteStory);
        const auto result = run<NoReplyBody>(profile, reply(204, {}, {{"X-MATERIAL-REVISION", "12"}}));
        QVERIFY(result);
        QCOMPARE(result->responseHeaders,
                 (QMap<QString, QString>{{QStringLiteral("x-material-revision"), QStringLiteral("12")}}));
    }

    // The classifier sees only the story id of a single well-formed query item.
    void classifiedExportRefusals_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QString story = QStringLiteral("story_id=3f2504e0-4f89-11d3-9a0c-0305e82c3301");
        const QByteArray multicam = "{\"detail\":{\"code\":\"multicam_mapping_incomplete\","
                                    "\"partial_available\":false,\"beats\":[]}}";
        QTest::newRow("stale source") << int(APIOperation::narrativeXMLExport) << story << 409 << staleBody
                                      << "exportRecovery";
        // The query has the id in capitals and the body in lower case. They match because they are
        // compared as UUIDs, not as text.
        QTest::newRow("stale source, upper-case id") << int(APIOperation::markersExport)
                                                     << QStringLiteral("story_id=3F2504E0-4F89-11D3-9A0C-0305E82C3301")
                                                     << 409 << staleBody << "exportRecovery";
        // Even two identical ids count as no id. Without one the stale-source body can't be tied
        // to the request, and this operation then reports invalidResponse, not httpStatus(409).
        QTest::newRow("story id twice") << int(APIOperation::narrativeXMLExport) << story + u'&' + story << 409
                                        << staleBody << describe(APIError::invalidResponse);
        QTest::newRow("no story id") << int(APIOperation::narrativeFCPXMLExport) << QString() << 409
                                     << staleBody << describe(APIError::invalidResponse);
        QTest::newRow("annotated export is not classified") << int(APIOperation::annotatedXMLExport) << story
                                                            << 409 << staleBody << "httpStatus(409)";
        // The multicam code is recognised only for the FCPXML export. The same 422 on the XML
        // export, in the next row, falls back to the validation error.
        QTest::newRow("multicam on the FCPXML export") << int(APIOperation::narrativeFCPXMLExport) << story
                                                       << 422 << multicam << "exportRecovery";
        QTest::newRow("multicam on the XML export") << int(APIOperation::narrativeXMLExport) << story << 422
                                                    << multicam << describe(APIError::validation);
    }
    void classifiedExportRefusals()
    {
        QFETCH(int, operation);
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QUrl url(QStringLiteral("https://api.example.test/api/projects/p/files/f/export/x"));
        // Setting no query at all for the empty case keeps the URL free of a trailing question
        // mark.
        if (!query.isEmpty())
            url.setQuery(query);
        const APIOperationProfile profile = operationProfile(APIOperation(operation));
        // Uses the profile's own byte limit and the real content type, so the row's operation,
        // query, status and body are what decide the result.
        const auto result = run<QByteArray>(profile, reply(status, body, {{"content-type", "application/json"}}),
                                            profile.byteLimit, url);
        QVERIFY(!result);
        QCOMPARE(describe(result.error()), expected);
        // Stale source and incomplete multicam mapping are both described as "exportRecovery", so
        // the variant has to be checked before the stale-source fields are read.
        if (const auto *failure = result.error().template get<AudioExportRecoveryFailure>();
            failure && std::holds_alternative<AudioExportStaleSource>(*failure)) {
            const auto &stale = std::get<AudioExportStaleSource>(*failure);
            QCOMPARE(stale.storyID, storyID);
            QCOMPARE(stale.sourceRevision, 3);
            QCOMPARE(stale.currentRevision, 5);
        }
    }

    // The code SUMMARY_SUPERSEDED counts only together with 409. With 422 the same body is ignored
    // and the status gives the validation error.
    void summaryRequestRefusals()
    {
        const APIOperationProfile profile = operationProfile(APIOperation::storySummaryRequestStatus);
        const HTTPHeaderFields json{{"content-type", "application/json"}};
        const auto superseded =
            run<JSONObjectReply>(profile, reply(409, "{\"detail\":{\"code\":\"SUMMARY_SUPERSEDED\"}}", json),
                                 profile.byteLimit);
        QCOMPARE(superseded.error(), APICallError(AudioStorySummaryRequestFailure::superseded));
        const auto wrongStatus =
            run<JSONObjectReply>(profile, reply(422, "{\"detail\":{\"code\":\"SUMMARY_SUPERSEDED\"}}", json),
                                 profile.byteLimit);
        QCOMPARE(wrongStatus.error(), APICallError(APIError::validation));
    }

    // Exactly one item with the right name must hold a plain UUID. The name is compared after
    // percent-decoding (%5F is an underscore) and with regard to case, whereas the case of the
    // value is free.
    void queryItemUUIDReadsOneWellFormedItem_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("found");
        const QString id = QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
        QTest::newRow("one item") << "https://h/api?story_id=" + id << true;
        QTest::newRow("upper case value") << "https://h/api?a=1&story_id=" + id.toUpper() << true;
        QTest::newRow("percent-encoded name") << "https://h/api?story%5Fid=" + id << true;
        QTest::newRow("twice") << "https://h/api?story_id=" + id + "&story_id=" + id << false;
        QTest::newRow("capital name") << "https://h/api?STORY_ID=" + id << false;
        QTest::newRow("not a UUID") << "https://h/api?story_id=abc" << false;
        // QUuid itself would parse an id in braces, so the helper has to be stricter than a plain
        // conversion.
        QTest::newRow("braced UUID") << "https://h/api?story_id={" + id + "}" << false;
        QTest::newRow("without value") << "https://h/api?story_id" << false;
        QTest::newRow("no query") << "https://h/api" << false;
    }
    void queryItemUUIDReadsOneWellFormedItem()
    {
        QFETCH(QString, url);
        QFETCH(bool, found);
        const auto id = queryItemUUID(u"story_id", queryItems(QUrl(url)));
        QCOMPARE(id.has_value(), found);
        if (found)
            QCOMPARE(*id, storyID);
    }

    // Having no user is a successful answer with an empty optional, not an error, so a caller sees
    // a signed-out state. Login and listing projects fail with contractUnavailable whatever
    // credentials or token they get.
    void testHostNeverSignsIn()
    {
        TavlinSyntheticXCTestHostAPI host;
        const auto user = QCoro::waitFor(host.currentUser(QStringLiteral("token"), {}));
        QVERIFY(user && !user->has_value());
        const auto login = QCoro::waitFor(host.login(QStringLiteral("a@b.c"), QStringLiteral("pw"), {}));
        QCOMPARE(login.error(), APICallError(APIError::contractUnavailable));
        const auto projects = QCoro::waitFor(host.listProjects(QStringLiteral("token"), {}));
        QCOMPARE(projects.error(), APICallError(APIError::contractUnavailable));
    }
};

TAVLIN_TEST(ExecuteRequestTest)

} // namespace execute_request_test

#include "ExecuteRequestTest.moc"
