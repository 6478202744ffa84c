/*
 * Runs the story-summary operations (read, request, poll) against a scripted transport, so each
 * test decides the server's reply and then inspects both the mapped result and the HTTP request
 * that was recorded. The helpers at the top build JSON replies by joining strings, and the
 * fixture's read, ask and poll wrappers block on the coroutine and hand back its outcome. A test
 * therefore queues its reply first, calls a wrapper second and looks at the transport last. Tables
 * feed the reply rules, with errors written as short names that are turned back into APIError
 * values for comparison.
 */
#include "api/operations/MaterialSummaryOperations.h"

#include "api/ScriptedTransport.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <map>

namespace material_summary_operations_test {

using namespace tavlin;

using tavlin::test::ScriptedTransport;

namespace {

// The identifiers are upper-case here, while the expected URLs below spell them in lower case
// without braces. The URL comparisons thus also fix how the operations write a UUID into a path.
const QUuid project(QStringLiteral("{6F1C33C8-46B5-4C16-9F0A-53C1B43B5D22}"));
const QUuid file(QStringLiteral("{0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11}"));
const QUuid request(QStringLiteral("{3F2504E0-4F89-41D3-9A0C-0305E82C3301}"));
const QUuid summaryID(QStringLiteral("{44444444-4444-4444-8444-444444444444}"));

// Each expected URL is this text plus a suffix, so a change to the project or file identifier
// above must be repeated here by hand.
const QString base =
    QStringLiteral("https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22/"
                   "files/0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");
// Replies carry the file identifier in upper case although the request path used lower case. Tests
// that accept such a reply show that the identifiers are compared as UUIDs and not as text.
const QByteArray fileText = "0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11";
const QByteArray otherFileText = "9E8D7C6B-5A49-4838-8271-605F4E3D2C1B";
const QByteArray requestText = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";

// Gives nullopt both for a success and for an error that holds no APIError. A comparison with an
// expected APIError therefore fails in either case, and callers need no separate check that the
// call failed.
template<class T> std::optional<APIError> apiErrorOf(const std::expected<T, APICallError> &result)
{
    if (result)
        return std::nullopt;
    if (const APIError *error = result.error().apiError())
        return *error;
    return std::nullopt;
}

// Lets data rows name an error as plain text, which also makes a row easy to read. The lookup uses
// at(), so a name that is not in the map throws std::out_of_range instead of matching some
// default; add a new name here before using it in a row.
APIError namedError(const QString &name)
{
    static const std::map<QString, APIError> names{
        {QStringLiteral("invalidResponse"), APIError::invalidResponse},
        {QStringLiteral("validation"), APIError::validation},
        {QStringLiteral("unauthorized"), APIError::unauthorized},
        {QStringLiteral("decoding"), APIError::decoding},
        {QStringLiteral("http200"), APIError::httpStatus(200)},
        {QStringLiteral("http409"), APIError::httpStatus(409)},
    };
    return names.at(name);
}

// The extra members are pasted straight before the closing brace, so a non-empty argument has to
// begin with a comma: ",\"heard_summary\":{}" gives valid JSON, the same text without the comma
// does not. With no arguments the result is the smallest summary these tests treat as valid,
// belonging to the requested file.
QByteArray summaryJSON(const QByteArray &members = {}, const QByteArray &fileID = fileText)
{
    return "{\"id\":\"44444444-4444-4444-8444-444444444444\",\"file_id\":\"" + fileID +
           "\",\"created_at\":\"2026-01-01T00:00:00Z\",\"updated_at\":\"2026-01-02T00:00:00Z\"" + members +
           "}";
}

// Starts with a comma, as summaryJSON needs. The values deliberately mix strings, objects, a null
// and a number inside the lists, because the findings are expected to be kept as raw JSON values,
// and the empty shorts_candidates list is there to be told apart from an absent one.
QByteArray fullSummaryMembers()
{
    return ",\"themes\":[\"Home\",{\"name\":\"Roots\"}],\"motifs\":[\"door\"],"
           "\"standout_moments\":[{\"text\":\"We came back.\"}],\"shorts_candidates\":[],"
           "\"narrative_spine\":\" a spine \",\"full_summary\":\"All of it.\","
           "\"show_vs_tell_moments\":[{\"moment\":\"m\"}],\"plant_payoff_opportunities\":[null],"
           "\"speaker_contributions\":{\"Anna\":\"host\"},\"mood\":\"warm\",\"hook_candidates\":[1]";
}

// The arguments are inserted without JSON escaping. A caller that wants a control character in the
// value must pass the escape itself, as the "status trimmed" row does with a backslash followed by
// n.
QByteArray acceptedJSON(const QByteArray &type, const QByteArray &status)
{
    return "{\"type\":\"" + type + "\",\"status\":\"" + status + "\",\"request_id\":\"" + requestText + "\"}";
}

// An empty summary leaves the member out altogether rather than writing null or an empty object.
// The defaults (revision 5, type shorts, the polled request) describe a matching reply, so a row
// overrides just the value it wants to break.
QByteArray requestStatusJSON(const QByteArray &status, const QByteArray &summary, qint64 revision = 5,
                             const QByteArray &type = "shorts", const QByteArray &requestID = requestText)
{
    QByteArray json = "{\"request_id\":\"" + requestID + "\",\"type\":\"" + type + "\",\"status\":\"" +
                      status + "\",\"source_revision\":" + QByteArray::number(revision);
    if (!summary.isEmpty())
        json += ",\"summary\":" + summary;
    return json + "}";
}

// A heard summary is read leniently: an unusable field falls back to its own default and the read
// still succeeds. The defaults are version 0, empty locale, revision -1 and no sentences. The last
// two columns describe the first sentence and count only when there is one.
void addHeardSummaryRows()
{
    const QByteArray idA = "\"11111111-1111-4111-8111-111111111111\"";
    // Mixed case on purpose: the "complete" row expects this to equal the same UUID written in
    // capitals.
    const QByteArray idB = "\"aaaaaaaa-AAAA-4aaa-8aaa-aaaaaaaaaaaa\"";
    QTest::addColumn<QByteArray>("heard");
    QTest::addColumn<qint64>("schemaVersion");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("sourceRevision");
    QTest::addColumn<int>("sentences");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<int>("firstIDs");
    QTest::newRow("empty object") << QByteArray("{}") << qint64(0) << "" << qint64(-1) << 0 << "" << 0;
    // The first sentence keeps the spaces around its text, so sentence text is not trimmed. Its
    // two identifiers also make this the row that triggers the order check in
    // readsTheHeardSummary.
    QTest::newRow("complete")
        << "{\"schema_version\":1,\"locale\":\"ru\",\"source_revision\":12,\"sentences\":"
           "[{\"text\":\" He came. \",\"evidence_segment_ids\":[" +
               idA + "," + idB + "]},{\"text\":\"B.\"}]}"
        << qint64(1) << "ru" << qint64(12) << 2 << " He came. " << 2;
    // Fields fail one by one: 1.5 is not a whole number and the version drops to 0, yet the
    // revision beside it is still read as 3.
    QTest::newRow("fractional version") << QByteArray("{\"schema_version\":1.5,\"source_revision\":3}")
                                        << qint64(0) << "" << qint64(3) << 0 << "" << 0;
    QTest::newRow("version as text") << QByteArray("{\"schema_version\":\"1\"}") << qint64(0) << ""
                                     << qint64(-1) << 0 << "" << 0;
    // 1e19 is a whole number but exceeds the largest qint64, about 9.22e18, so it must give the
    // default -1 and not a wrapped or clamped value.
    QTest::newRow("revision beyond 64 bits")
        << QByteArray("{\"source_revision\":1e19}") << qint64(0) << "" << qint64(-1) << 0 << "" << 0;
    QTest::newRow("locale not text") << QByteArray("{\"locale\":5}") << qint64(0) << "" << qint64(-1) << 0
                                     << "" << 0;
    QTest::newRow("sentences not a list")
        << QByteArray("{\"sentences\":{\"text\":\"A.\"}}") << qint64(0) << "" << qint64(-1) << 0 << "" << 0;
    // List items that cannot be read still count. The number, the empty object and the null each
    // become an empty sentence, hence 3 sentences and not 0 or 1.
    QTest::newRow("sentences that are not objects")
        << QByteArray("{\"sentences\":[3,{},null]}") << qint64(0) << "" << qint64(-1) << 3 << "" << 0;
    // One bad identifier discards the whole identifier list of its sentence: the expected count is
    // 0, not 1, although the first entry is valid. The text of the sentence survives.
    QTest::newRow("one identifier is not a UUID")
        << "{\"sentences\":[{\"text\":\"A.\",\"evidence_segment_ids\":[" + idA + ",\"nope\"]}]}" << qint64(0)
        << "" << qint64(-1) << 1 << "A." << 0;
    // QUuid itself parses the form with braces, so this row holds the mapping to a stricter rule
    // than a plain QUuid conversion would give.
    QTest::newRow("identifier in braces")
        << QByteArray(
               "{\"sentences\":[{\"evidence_segment_ids\":[\"{11111111-1111-4111-8111-111111111111}\"]}]}")
        << qint64(0) << "" << qint64(-1) << 1 << "" << 0;
    QTest::newRow("identifier not text") << QByteArray("{\"sentences\":[{\"evidence_segment_ids\":[1]}]}")
                                         << qint64(0) << "" << qint64(-1) << 1 << "" << 0;
    QTest::newRow("text not text") << QByteArray("{\"sentences\":[{\"text\":[\"A.\"]}]}") << qint64(0) << ""
                                   << qint64(-1) << 1 << "" << 0;
}

// Polling is strict where the heard summary is lenient: one mismatch refuses the whole reply. For
// rows with accepted set to false the other two flags are not looked at. Accepted rows need the
// exact status word, the request identifier that was polled, type shorts and a revision above
// zero.
void addRequestStatusRows()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("withSummary");
    QTest::newRow("processing") << requestStatusJSON("processing", {}) << true << false << false;
    // A summary is required for completed but merely allowed for processing. When present it is
    // handed on, so callers can't take its presence as a sign of completion.
    QTest::newRow("processing with a summary")
        << requestStatusJSON("processing", summaryJSON()) << true << false << true;
    QTest::newRow("completed") << requestStatusJSON("completed", summaryJSON()) << true << true << true;
    QTest::newRow("completed without summary")
        << requestStatusJSON("completed", {}) << false << false << false;
    QTest::newRow("status Completed")
        << requestStatusJSON("Completed", summaryJSON()) << false << false << false;
    QTest::newRow("status done") << requestStatusJSON("done", summaryJSON()) << false << false << false;
    QTest::newRow("status complete") << requestStatusJSON("complete", summaryJSON()) << false << false
                                     << false;
    // This identifier differs from the polled one in its last digit alone, 2 instead of 1.
    QTest::newRow("another request") << requestStatusJSON("processing", {}, 5, "shorts",
                                                          "3F2504E0-4F89-41D3-9A0C-0305E82C3302")
                                     << false << false << false;
    QTest::newRow("another type") << requestStatusJSON("processing", {}, 5, "full") << false << false
                                  << false;
    QTest::newRow("revision 0") << requestStatusJSON("processing", {}, 0) << false << false << false;
    QTest::newRow("negative revision") << requestStatusJSON("processing", {}, -3) << false << false << false;
    // The owner of the summary is checked whenever a summary is present, not just once the request
    // has completed.
    QTest::newRow("summary of another file while processing")
        << requestStatusJSON("processing", summaryJSON({}, otherFileText)) << false << false << false;
}

QByteArray summaryRefusal(const char *code)
{
    return "{\"detail\":{\"code\":\"" + QByteArray(code) + "\"}}";
}

} // namespace

class MaterialSummaryOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    // Holds the same transport object as transport_, which is how a test can script replies and
    // read requests behind the client's back.
    APIClient client_;

    // waitFor runs an event loop until the coroutine finishes, so the tests can stay ordinary
    // functions. The reply must already be queued when this is called. The outcome has two layers:
    // the outer one tells success from error, the inner optional tells a summary from none.
    APICallOutcome<std::optional<AudioMaterialSummary>> read(const QString &token = QStringLiteral("tok"))
    {
        return QCoro::waitFor(storySummary(client_, project, file, token, {}));
    }
    APICallOutcome<AudioStorySummaryAccepted> ask(const QString &type,
                                                  const QString &token = QStringLiteral("tok"))
    {
        return QCoro::waitFor(requestStorySummary(client_, project, file, type, token, {}));
    }
    APICallOutcome<AudioStorySummaryRequestReceipt> poll(const QString &token = QStringLiteral("tok"))
    {
        return QCoro::waitFor(storySummaryRequest(client_, project, file, request, token, {}));
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so recorded
    // requests, queued replies and changes to client_ such as a dropped base URL do not leak into
    // the next case.
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(QStringLiteral("https://api.example.test/api")), transport_, nullptr};
    }

    void readSendsOneGet()
    {
        // A JSON null is a successful answer meaning that no summary exists. It is distinct from
        // an empty body, which readFailures expects to be a decoding error.
        transport_->reply(200, "null");
        const auto result = read();
        QVERIFY(result);
        QVERIFY(!result->has_value());
        const HTTPRequest &sent = transport_->requests.first();
        QCOMPARE(sent.method, QByteArray("GET"));
        QCOMPARE(sent.url.toString(QUrl::FullyEncoded), base + QStringLiteral("/story-summary"));
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok"));
        // Neither a body nor a Content-Type belongs on this request; sending the header without a
        // body would fail here.
        QVERIFY(!sent.header("Content-Type"));
        QVERIFY(sent.body.isEmpty());
        // The read has no cap on the reply size, in contrast to polling, where
        // pollSendsABoundedGet expects a fixed limit.
        QVERIFY(transport_->lastUnbounded);
    }

    // Compares with a default-constructed summary in which two fields are set, so a member missing
    // from the reply must leave its field exactly at the default.
    void readMapsAMinimalSummary()
    {
        transport_->reply(200, summaryJSON());
        const auto result = read();
        // Both layers are checked before the double dereference below; QVERIFY leaves the function
        // on failure.
        QVERIFY(result && result->has_value());
        AudioMaterialSummary expected;
        expected.id = summaryID;
        expected.fileID = file;
        QCOMPARE(**result, expected);
        QVERIFY(!(*result)->shortsCandidates);
        QVERIFY(!(*result)->heardSummary);
        QVERIFY(!(*result)->expectedSourceRevision);
    }

    // Checks that findings are copied as they came, including odd items and surrounding spaces,
    // and that they are not filtered or reshaped.
    void readCopiesTheFindings()
    {
        transport_->reply(200, summaryJSON(fullSummaryMembers() + ",\"heard_summary\":{}"));
        const auto result = read();
        QVERIFY(result && result->has_value());
        const AudioMaterialSummary &summary = **result;
        // The outer parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(summary.themes, (QList<JSONValue>{QStringLiteral("Home"),
                                                   JSONValue::Object{{QStringLiteral("name"), "Roots"}}}));
        QCOMPARE(summary.motifs, QList<JSONValue>{QStringLiteral("door")});
        QCOMPARE(summary.standoutMoments.size(), 1);
        // An empty list in the reply has to stay an engaged optional with no items. The minimal
        // summary, where the member is absent, expects a disengaged one.
        QCOMPARE(summary.shortsCandidates, std::optional<QList<JSONValue>>(QList<JSONValue>{}));
        QCOMPARE(summary.narrativeSpine, std::optional<QString>(QStringLiteral(" a spine ")));
        QCOMPARE(summary.fullSummary, std::optional<QString>(QStringLiteral("All of it.")));
        // An empty object still yields a heard summary filled with defaults; the optional is empty
        // only when the member was absent, as in readMapsAMinimalSummary.
        QCOMPARE(summary.heardSummary, std::optional<AudioHeardSummary>(AudioHeardSummary{0, {}, -1, {}}));
        QCOMPARE(summary.showVsTellMoments.size(), 1);
        QCOMPARE(summary.plantPayoffOpportunities, QList<JSONValue>{JSONValue(nullptr)});
        QCOMPARE(summary.speakerContributions,
                 (QMap<QString, JSONValue>{{QStringLiteral("Anna"), QStringLiteral("host")}}));
        // Reading does not fill this field even for a full reply, so code that needs a value there
        // has to get it elsewhere.
        QVERIFY(!summary.expectedSourceRevision);
    }

    void readsTheHeardSummary_data() { addHeardSummaryRows(); }
    void readsTheHeardSummary()
    {
        QFETCH(QByteArray, heard);
        QFETCH(qint64, schemaVersion);
        QFETCH(QString, locale);
        QFETCH(qint64, sourceRevision);
        QFETCH(int, sentences);
        QFETCH(QString, firstText);
        QFETCH(int, firstIDs);
        transport_->reply(200, summaryJSON(",\"heard_summary\":" + heard));
        const auto result = read();
        // The order matters: each test guards the dereference that follows it, and && stops at the
        // first that fails.
        QVERIFY(result && result->has_value() && (*result)->heardSummary);
        const AudioHeardSummary &summary = *(*result)->heardSummary;
        QCOMPARE(summary.schemaVersion, schemaVersion);
        QCOMPARE(summary.locale, locale);
        QCOMPARE(summary.sourceRevision, sourceRevision);
        QCOMPARE(summary.sentences.size(), sentences);
        // first() must not be called on an empty list, so rows that expect no sentences skip these
        // checks.
        if (sentences > 0) {
            QCOMPARE(summary.sentences.first().text, firstText);
            QCOMPARE(summary.sentences.first().evidenceSegmentIDs.size(), firstIDs);
        }
        // Only the "complete" row has two identifiers. Checking the last one proves that their
        // order is kept and that letter case in the reply does not matter.
        if (firstIDs == 2) {
            QCOMPARE(summary.sentences.first().evidenceSegmentIDs.last(),
                     QUuid(QStringLiteral("AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA")));
        }
    }

    void readFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected");
        QTest::newRow("summary of another file")
            << 200 << summaryJSON(fullSummaryMembers(), otherFileText) << "tok"
            << "invalidResponse";
        QTest::newRow("empty body") << 200 << QByteArray() << "tok"
                                    << "decoding";
        QTest::newRow("array") << 200 << QByteArray("[]") << "tok"
                               << "decoding";
        // The same status and code become a typed refusal when polling (see pollFailures). A plain
        // read does not interpret the code and reports the bare HTTP status.
        QTest::newRow("409 is generic") << 409 << summaryRefusal("SUMMARY_SUPERSEDED") << "tok"
                                        << "http409";
        // The reply would have been a valid one, so the error can only come from the check made
        // before sending.
        QTest::newRow("empty token") << 200 << QByteArray("null") << QString() << "unauthorized";
    }
    void readFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, token);
        QFETCH(QString, expected);
        transport_->reply(status, body, {{"content-type", "application/json"}});
        QCOMPARE(apiErrorOf(read(token)), namedError(expected));
        // Every failing row but the one with the empty token must have reached the server exactly
        // once, which also rules out a silent retry.
        QCOMPARE(transport_->requests.size(), token.isEmpty() ? 0 : 1);
    }

    // The type is checked before anything else, the base URL included.
    void requestRefusesOtherTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("capital S") << "Shorts";
        QTest::newRow("another type") << "full";
        QTest::newRow("empty") << "";
        QTest::newRow("with a space") << "shorts ";
    }
    void requestRefusesOtherTypes()
    {
        QFETCH(QString, type);
        // With no base URL the request could not be built, so getting validation here shows that
        // the type check comes first.
        client_.baseURL.reset();
        QCOMPARE(apiErrorOf(ask(type)), APIError::validation);
        QCOMPARE(transport_->requests.size(), 0);
    }

    // The type travels in the query string and the POST has no body, so there is no Content-Type
    // either.
    void requestSendsOnePost()
    {
        transport_->reply(202, acceptedJSON("shorts", "queued"));
        const auto result = ask(QStringLiteral("shorts"));
        QVERIFY(result);
        // Status comes before type in this aggregate. Both are strings, so swapping them would
        // compile and only the comparison would notice.
        QCOMPARE(*result,
                 (AudioStorySummaryAccepted{QStringLiteral("queued"), QStringLiteral("shorts"), request}));
        const HTTPRequest &sent = transport_->requests.first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.url.toString(QUrl::FullyEncoded), base + QStringLiteral("/story-summary?type=shorts"));
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(!sent.header("Content-Type"));
        QVERIFY(sent.body.isEmpty());
    }

    void requestReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // the status kept, or the error
        QTest::newRow("plain") << 202 << acceptedJSON("shorts", "queued") << "queued";
        // The doubled backslash puts a JSON escape into the reply, which decodes to a real
        // newline. The space in front and the newline behind are both stripped.
        QTest::newRow("status trimmed") << 202 << acceptedJSON("shorts", " queued\\n") << "queued";
        // A status text that is not fit to show is replaced by "unknown" and the request still
        // counts as accepted. The same holds for the overlong, token-like and empty texts below.
        QTest::newRow("status with a link") << 202 << acceptedJSON("shorts", "see http://x") << "unknown";
        QTest::newRow("status of 121 characters")
            << 202 << acceptedJSON("shorts", QByteArray(121, 'q')) << "unknown";
        QTest::newRow("status with a token marker")
            << 202 << acceptedJSON("shorts", "bearer abc") << "unknown";
        QTest::newRow("empty status") << 202 << acceptedJSON("shorts", "") << "unknown";
        // A leading exclamation mark means the rest names an error for namedError. Unlike the
        // status text, the type must match exactly, so a mismatch refuses the reply.
        QTest::newRow("another type") << 202 << acceptedJSON("full", "queued") << "!invalidResponse";
        QTest::newRow("type in capitals") << 202 << acceptedJSON("SHORTS", "queued") << "!invalidResponse";
        // The body is a valid one; the status alone makes it fail, because this operation expects
        // 202.
        QTest::newRow("200 instead of 202") << 200 << acceptedJSON("shorts", "queued") << "!http200";
        QTest::newRow("no request id")
            << 202 << QByteArray("{\"type\":\"shorts\",\"status\":\"queued\"}") << "!decoding";
    }
    void requestReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        transport_->reply(status, body);
        const auto result = ask(QStringLiteral("shorts"));
        // For example "!http200" loses its first character and becomes the name "http200", whereas
        // "queued" is compared with the status directly.
        if (expected.startsWith(u'!')) {
            QCOMPARE(apiErrorOf(result), namedError(expected.mid(1)));
        } else {
            QVERIFY(result);
            QCOMPARE(result->status, expected);
            QCOMPARE(result->type, QStringLiteral("shorts"));
            QCOMPARE(result->requestID, std::optional<QUuid>(request));
        }
    }

    void requestNeedsAToken()
    {
        QCOMPARE(apiErrorOf(ask(QStringLiteral("shorts"), QString())), APIError::unauthorized);
        QCOMPARE(transport_->requests.size(), 0);
    }

    void pollSendsABoundedGet()
    {
        transport_->reply(200, requestStatusJSON("processing", {}));
        QVERIFY(poll());
        const HTTPRequest &sent = transport_->requests.first();
        QCOMPARE(sent.method, QByteArray("GET"));
        QCOMPARE(sent.url.toString(QUrl::FullyEncoded),
                 base + QStringLiteral("/story-summary/requests/3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(sent.body.isEmpty());
        // 4'194'304 bytes is 4 * 1024 * 1024. The "over the byte limit" row in pollFailures uses
        // one byte more, so both numbers must change together.
        QCOMPARE(transport_->lastLimit, 4'194'304);
        QVERIFY(!transport_->lastUnbounded);
    }

    void pollChecksTheReply_data() { addRequestStatusRows(); }
    void pollChecksTheReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        QFETCH(bool, completed);
        QFETCH(bool, withSummary);
        transport_->reply(200, reply);
        const auto result = poll();
        if (!accepted) {
            QCOMPARE(apiErrorOf(result), APIError::invalidResponse);
            // A refused reply has no value to look at, so the checks below must not run.
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->requestID, request);
        QCOMPARE(result->type, QStringLiteral("shorts"));
        QCOMPARE(result->sourceRevision, qint64(5));
        QCOMPARE(result->status, completed ? AudioStorySummaryRequestStatus::completed
                                           : AudioStorySummaryRequestStatus::processing);
        // Compared on its own and not derived from completed, since a processing reply may carry a
        // summary too.
        QCOMPARE(result->summary.has_value(), withSummary);
        if (withSummary) {
            QCOMPARE(result->summary->fileID, file);
            QCOMPARE(result->summary->id, summaryID);
        }
    }

    // A refusal is recognised by status and code together. A known status with an unfamiliar code
    // falls back to the general API error, so 422 gives validation and 409 gives the plain status.
    void pollFailures_data()
    {
        using F = AudioStorySummaryRequestFailure;
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("refusal"); // -1: the API error below
        QTest::addColumn<QString>("error");
        QTest::newRow("superseded") << 409 << summaryRefusal("SUMMARY_SUPERSEDED") << int(F::superseded)
                                    << "";
        QTest::newRow("source changed")
            << 409 << summaryRefusal("SUMMARY_SOURCE_CHANGED") << int(F::sourceChanged) << "";
        QTest::newRow("result empty")
            << 422 << summaryRefusal("SUMMARY_RESULT_EMPTY") << int(F::resultEmpty) << "";
        QTest::newRow("409 with another code") << 409 << summaryRefusal("OTHER") << -1 << "http409";
        QTest::newRow("422 with another code") << 422 << summaryRefusal("OTHER") << -1 << "validation";
        // 4'194'305 spaces are one byte above the limit. The expected invalidResponse shows that
        // the size is judged before the text is parsed, as blank text would otherwise be a
        // decoding matter.
        QTest::newRow("over the byte limit") << 200 << QByteArray(4'194'305, ' ') << -1 << "invalidResponse";
    }
    void pollFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, refusal);
        QFETCH(QString, error);
        transport_->reply(status, body, {{"content-type", "application/json"}});
        const auto result = poll();
        QVERIFY(!result);
        // The enum is stored as an int in the table, with -1 marking rows that expect an APIError
        // instead. The typed failure is a separate alternative of the error, so get() has to
        // return a non-null pointer for it.
        if (refusal >= 0) {
            const auto *failure = result.error().get<AudioStorySummaryRequestFailure>();
            QVERIFY(failure);
            QCOMPARE(int(*failure), refusal);
        } else {
            QCOMPARE(apiErrorOf(result), namedError(error));
        }
    }

    void pollNeedsAToken()
    {
        QCOMPARE(apiErrorOf(poll(QString())), APIError::unauthorized);
        QCOMPARE(transport_->requests.size(), 0);
    }

    // Checks that the object interface passes its arguments on to the same operations. The type
    // "long" is refused before anything is sent, so three calls leave just two requests.
    void liveInterfaceForwards()
    {
        LiveAudioMaterialSummaryAPI api(client_);
        transport_->reply(200, "null");
        QVERIFY(QCoro::waitFor(api.storySummary(project, file, QStringLiteral("tok"), {})));
        QCOMPARE(apiErrorOf(QCoro::waitFor(api.requestStorySummary(project, file, QStringLiteral("long"),
                                                                   QStringLiteral("tok"), {}))),
                 APIError::validation);
        // Drops whatever is left of the first script, so that the status reply queued next is the
        // one the poll receives.
        transport_->outcomes.clear();
        transport_->reply(200, requestStatusJSON("processing", {}));
        QVERIFY(QCoro::waitFor(api.storySummaryRequest(project, file, request, QStringLiteral("tok"), {})));
        QCOMPARE(transport_->requests.size(), 2);
    }
};

TAVLIN_TEST(MaterialSummaryOperationsTest)

} // namespace material_summary_operations_test

#include "MaterialSummaryOperationsTest.moc"
