/*
 * Checks the story plan operations from end to end through LiveAudioStoryPlanAPI, with
 * ScriptedTransport giving the HTTP replies and recording the requests. Each slot scripts a reply
 * and makes a call, mostly by operation name through run(), then compares short texts that
 * describe() makes from the error or the revision evidence. The JSON builders produce replies that
 * pass the checks, and the data rows change one aspect at a time with patched(). The defaults fit
 * together: run() sends revision 4 and token "secret", which the expected headers and
 * conflictBody() repeat. The order is fixed: the reply must be scripted before run(), and init()
 * gives each data row a new transport and client.
 */
#include "api/operations/StoryPlanOperations.h"

#include "api/ScriptedTransport.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

namespace story_plan_operations_test {

using namespace tavlin;

using tavlin::test::ScriptedTransport;

namespace {

const QUuid project(QStringLiteral("6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"));
const QUuid file(QStringLiteral("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"));
const QUuid story(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
// Given in upper case, but QUuid keeps no case. The expected path of "exclude" has it in lower
// case, while JSON bodies are expected in upper case through upper().
const QUuid segment(QStringLiteral("A1B2C3D4-0000-4000-8000-00000000BEEF"));
const QUuid otherID(QStringLiteral("9e2b6a40-1c1d-4e3f-8a55-0d2f1c3b4a5e"));

// Spelled out instead of being built from project and file, so the expected URL does not depend on
// how a QUuid is formatted. The part up to /api is the base URL set in init().
const QString fileURL =
    QStringLiteral("https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"
                   "/files/0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");

QString upper(const QUuid &id)
{
    // QUuid::toString gives lower case, so the conversion is what yields the form expected in
    // request bodies and used in the replies.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QByteArray bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Marks a member to leave out (an object cannot hold an undefined value).
const QJsonValue absent(QJsonValue::Null);

// The object with the given members changed or, where the change is absent, left out.
QJsonObject patched(QJsonObject object, const QJsonObject &changes)
{
    // Looks at top-level members only, and a nested object or array in the changes replaces the
    // old one whole. Because null means removal, a member that is really null cannot be produced
    // here. Removing a key that the object lacks does nothing. The object is a by-value copy, so
    // the caller's stays as it was.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull())
            object.remove(it.key());
        else
            object.insert(it.key(), it.value());
    }
    return object;
}

QJsonObject row(const QString &id, const QJsonObject &changes = {})
{
    // The changes can also add members that the base row lacks, such as start_time or window.
    return patched({{"id", id}, {"role", "opening"}, {"quote", "We met in June."}, {"speaker", "Anna"}},
                   changes);
}

QJsonObject window(double start, double end, int segments)
{
    return {{"start_time", start}, {"end_time", end}, {"segments", segments}};
}

QJsonObject previewJSON(const QJsonArray &items = {row("row-1"), row("row-2")})
{
    // The revision 11 matters to tests that also send a revision header: a header of 12 would
    // disagree with it, so revisionEvidence() replaces this member.
    return {{"status", "ready"},
            {"plan", QJsonObject{{"opening_id", "row-1"}, {"items", items}}},
            {"prefs", QJsonObject{{"mode", "strict"}}},
            {"material_revision", 11}};
}

QJsonObject planJSON()
{
    // The counts satisfy the checks with room for one change at a time: covered 1, reachable 2,
    // total 2. Row "a" is the covered one and "b" adds no fields to the base row.
    return {{"story_version_id", upper(story)},
            {"schema_version", 1},
            {"covered", 1},
            {"items_total", 2},
            {"items_reachable", 2},
            {"items", QJsonArray{row("a", {{"covered", true}, {"window_missing_segments", 0}}), row("b")}}};
}

QJsonObject dropsJSON()
{
    // The counts add up: 1 record stored plus 2 truncated gives the total of 3, and the array
    // holds that one record.
    return {{"story_version_id", upper(story)},
            {"generated_at", "2026-01-01T10:00:00Z"},
            {"total_dropped", 3},
            {"records_stored", 1},
            {"truncated", 2},
            {"records", QJsonArray{QJsonObject{{"stage", "filter"},
                                               {"rule", "too_short"},
                                               {"reason_key", "too_short"},
                                               {"category", "length"},
                                               {"label_en", "Too short"},
                                               {"text_preview", "Yes."}}}}};
}

QJsonObject overrideJSON(const QUuid &id = segment)
{
    // The default id echoes the segment that run() sends. Passing another id gives a well-formed
    // reply that belongs to a different segment.
    return {{"segment_id", upper(id)}, {"created_at", "2026-01-01T10:00:00Z"}};
}

QByteArray conflictBody(qint64 expected = 4)
{
    // The default of 4 equals the revision run() sends, so the conflict is taken as an answer to
    // that request. describe() turns it into "conflict(4,6,t-1)".
    return bytes({{"trace_id", "t-1"},
                  {"detail", QJsonObject{{"expected_revision", expected}, {"current_revision", 6}}}});
}

QString describe(const APICallError &error)
{
    // Turns an error into text so that data rows can hold the expectation as a QString and a
    // failed comparison shows what came instead. An HTTP status keeps its code, as in
    // "httpStatus(409)", while other API errors show the number of their kind, which is useful
    // only for equality.
    if (const APIError *api = error.apiError()) {
        if (api->kind == APIError::Kind::httpStatus)
            return QStringLiteral("httpStatus(%1)").arg(api->statusCode);
        return QStringLiteral("api(%1)").arg(int(api->kind));
    }
    // A revision conflict is a separate alternative of APICallError, not a kind of APIError, so it
    // is asked for after apiError() gave nothing.
    if (const auto *conflict = error.get<MaterialRevisionConflict>())
        return QStringLiteral("conflict(%1,%2,%3)")
            .arg(conflict->expectedRevision)
            .arg(conflict->currentRevision)
            .arg(conflict->traceID);
    return QStringLiteral("other");
}

QString api(APIError error)
{
    // The APIError converts to APICallError here, so expected and actual failures go through the
    // same formatting and compare equal exactly when their texts do.
    return describe(error);
}

QString describe(const MaterialRevisionEvidence &evidence)
{
    // The revision is printed for a usable value only. The switch has no default label, which lets
    // a compiler that warns about unhandled enumerators point out a new kind, and the return after
    // it covers the invalid case.
    switch (evidence.kind) {
    case MaterialRevisionEvidence::Kind::value:
        return QStringLiteral("value(%1)").arg(evidence.revision);
    case MaterialRevisionEvidence::Kind::missing:
        return QStringLiteral("missing");
    case MaterialRevisionEvidence::Kind::invalid:
        break;
    }
    return QStringLiteral("invalid");
}

// What one call gave: its failure (empty on success) and, for the writes, the evidence.
struct Outcome
{
    QString failure;
    QString evidence;
};

template<class T> Outcome outcomeOf(const APICallOutcome<T> &result)
{
    // Used for the reads, which have no revision evidence, so that text stays empty whether the
    // call succeeds or fails.
    return {result ? QString() : describe(result.error()), {}};
}

} // namespace

// Qt Test runs the private slots, and a slot with a matching _data slot runs once for each row of
// its table. The helpers above the slots section are plain members, so they are not run as tests.
class StoryPlanOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    // Holds the same transport as transport_, which is how a slot can script replies and read
    // requests after the call was made through the client.
    APIClient client_;
    // The reply of the last "prefs" run, kept because Outcome holds only texts. It is empty after
    // a failed save.
    std::optional<AudioStoryPlanPreviewMutationResponse> saved_;

    // Runs one operation by name through the model's interface. "prefs" sends two fields,
    // "prefs-empty" none; "include" creates an override, "include-reason" with a reason key,
    // "exclude" removes it.
    Outcome run(const QString &op, qint64 revision = 4, const QString &token = QStringLiteral("secret"))
    {
        // Built for each call from the current client_, so a change made to the client before
        // run(), such as clearing its base URL, applies to the call.
        LiveAudioStoryPlanAPI plans(client_);
        // The two names share one method and differ in the flag: "build" passes true and is
        // expected as POST, "preview" passes false and is expected as GET. The revision argument
        // is ignored here and for "plan" and "drops".
        if (op == u"preview" || op == u"build")
            return outcomeOf(
                QCoro::waitFor(plans.storyPlanPreview(project, file, op == u"build", token, {})));
        if (op == u"plan")
            return outcomeOf(QCoro::waitFor(plans.storyPlan(project, file, story, token, {})));
        if (op == u"drops")
            return outcomeOf(QCoro::waitFor(plans.preLlmDrops(project, file, story, token, {})));
        if (op.startsWith(u"prefs")) {
            GeneratedAPI::StoryPlanPrefsUpdateRequest prefs;
            // Only the exact name sets the fields. "prefs-empty" also enters this branch through
            // its prefix, but leaves both unset and so should send an empty object.
            if (op == u"prefs") {
                prefs.orderedSegmentIds = QList<QUuid>{segment, otherID};
                prefs.mode = QStringLiteral("strict");
            }
            const auto result =
                QCoro::waitFor(plans.saveStoryPlanPrefs(project, file, prefs, revision, token, {}));
            // Assigned on failure too, so a reply from an earlier save cannot be mistaken for this
            // one.
            saved_ = result ? std::optional(*result) : std::nullopt;
            return {result ? QString() : describe(result.error()),
                    result ? describe(result->revisionEvidence) : QString()};
        }
        // Any name not handled above ends up here as an override write, including a misspelled
        // one. A new operation therefore needs its branch before this point.
        const std::optional<QString> reason =
            op == u"include-reason" ? std::optional(QStringLiteral("too_short")) : std::nullopt;
        const auto result = QCoro::waitFor(
            plans.setIncludeOverride(project, file, segment, reason, op != u"exclude", revision, token, {}));
        // For an override write the result itself is the evidence, whereas a preferences save
        // carries it beside the preview.
        return {result ? QString() : describe(result.error()), result ? describe(*result) : QString()};
    }

    void respond(int status, QByteArray body = {}, HTTPHeaderFields headers = {})
    {
        // Dropping what was scripted before makes the last respond() win. revisionEvidence()
        // relies on this when it replaces the standard reply; without it the older reply would
        // still be queued.
        transport_->outcomes.clear();
        transport_->reply(status, std::move(body), std::move(headers));
    }

    // The accepted reply of each operation.
    void respondWithSuccess(const QString &op, HTTPHeaderFields headers = {})
    {
        // Removing an override is accepted with 204 and no body, while the others need 200 with
        // JSON. The final branch serves "preview", "build" and both "prefs" names, since a save is
        // also answered with a preview.
        if (op == u"exclude")
            respond(204, {}, std::move(headers));
        else if (op.startsWith(u"include"))
            respond(200, bytes(overrideJSON()), std::move(headers));
        else if (op == u"plan")
            respond(200, bytes(planJSON()), std::move(headers));
        else if (op == u"drops")
            respond(200, bytes(dropsJSON()), std::move(headers));
        else
            respond(200, bytes(previewJSON()), std::move(headers));
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before each data row, so the request list starts empty and a base
        // URL cleared by one row is back for the next. The transport must exist before the client
        // is made, because the client takes its pointer.
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(QStringLiteral("https://api.example.test/api")), transport_, nullptr};
        saved_.reset();
    }

    void requests_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QJsonValue>("body");     // undefined: no body and no Content-Type
        QTest::addColumn<QByteArray>("revision"); // null: no revision header
        // Undefined differs from an empty object: "preferences, nothing set" expects a body of {}
        // with a Content-Type, while rows with this value expect neither.
        const QJsonValue none(QJsonValue::Undefined);
        const QString storyPath = QStringLiteral("/stories/3f2504e0-4f89-11d3-9a0c-0305e82c3301");
        QTest::newRow("preview read")
            << "preview" << QByteArray("GET") << "/story-plan-preview" << true << none << QByteArray();
        QTest::newRow("preview build")
            << "build" << QByteArray("POST") << "/story-plan-preview" << true << none << QByteArray();
        QTest::newRow("version plan")
            << "plan" << QByteArray("GET") << storyPath + "/story-plan" << true << none << QByteArray();
        QTest::newRow("dropped quotes")
            << "drops" << QByteArray("GET") << storyPath + "/pre-llm-drops" << true << none << QByteArray();
        QTest::newRow("preferences") << "prefs" << QByteArray("PUT") << "/story-plan-prefs" << true
                                     << QJsonValue(QJsonObject{{"ordered_segment_ids",
                                                                QJsonArray{upper(segment), upper(otherID)}},
                                                               {"mode", "strict"}})
                                     << QByteArray("4");
        QTest::newRow("preferences, nothing set") << "prefs-empty" << QByteArray("PUT") << "/story-plan-prefs"
                                                  << true << QJsonValue(QJsonObject{}) << QByteArray("4");
        QTest::newRow("include") << "include" << QByteArray("POST") << "/include-overrides" << true
                                 << QJsonValue(QJsonObject{{"segment_id", upper(segment)}})
                                 << QByteArray("4");
        QTest::newRow("include with a reason")
            << "include-reason" << QByteArray("POST") << "/include-overrides" << true
            << QJsonValue(QJsonObject{{"segment_id", upper(segment)}, {"source_reason_key", "too_short"}})
            << QByteArray("4");
        // The segment travels in the path instead of a body, in lower case. This is also the one
        // row that expects no Accept header, matching its reply of 204 without content.
        QTest::newRow("exclude") << "exclude" << QByteArray("DELETE")
                                 << "/include-overrides/a1b2c3d4-0000-4000-8000-00000000beef" << false << none
                                 << QByteArray("4");
    }
    void requests()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(bool, accept);
        QFETCH(QJsonValue, body);
        QFETCH(QByteArray, revision);
        respondWithSuccess(op);
        // The call has to succeed first. Otherwise a refused reply could hide behind a request
        // that looks right.
        QCOMPARE(run(op).failure, QString());

        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, method);
        // FullyEncoded compares the URL as it would be sent, with no percent-encoding decoded for
        // display.
        QCOMPARE(request.url.toString(QUrl::FullyEncoded), fileURL + path);
        QCOMPARE(request.header("Accept"),
                 accept ? std::optional<QByteArray>("application/json") : std::optional<QByteArray>());
        QCOMPARE(request.header("Authorization"), std::optional<QByteArray>("Bearer secret"));
        // A null QByteArray in the row stands for a header that must be absent. It becomes an
        // empty optional, which differs from an optional holding an empty value.
        QCOMPARE(request.header("X-Expected-Material-Revision"),
                 revision.isNull() ? std::optional<QByteArray>() : std::optional(revision));
        QCOMPARE(request.timeout, std::chrono::milliseconds(std::chrono::seconds(60)));
        QVERIFY(transport_->lastUnbounded);
        if (body.isUndefined()) {
            QVERIFY(request.body.isEmpty());
            QVERIFY(!request.header("Content-Type"));
        } else {
            QCOMPARE(request.header("Content-Type"), std::optional<QByteArray>("application/json"));
            // Compared as parsed objects, so the order of members does not matter. The order
            // inside ordered_segment_ids still does, because arrays compare by position.
            QCOMPARE(QJsonDocument::fromJson(request.body).object(), body.toObject());
        }
    }

    void refusedBeforeSending_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<qint64>("revision");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("baseURL");
        QTest::addColumn<QString>("expected");
        const QString validation = api(APIError::validation);
        const QString unauthorized = api(APIError::unauthorized);
        const QString unavailable = api(APIError::contractUnavailable);
        // The revision rows carry a token and a base URL, and the token rows use revision 4, so
        // each row has a single cause for its refusal and does not depend on which check runs
        // first.
        QTest::newRow("preferences at -1") << "prefs" << qint64(-1) << "t" << true << validation;
        QTest::newRow("include at -1") << "include" << qint64(-1) << "t" << true << validation;
        QTest::newRow("exclude at -1") << "exclude" << qint64(-1) << "t" << true << validation;
        QTest::newRow("preferences without token") << "prefs" << qint64(4) << "" << true << unauthorized;
        QTest::newRow("include without token") << "include" << qint64(4) << "" << true << unauthorized;
        QTest::newRow("exclude without token") << "exclude" << qint64(4) << "" << true << unauthorized;
        QTest::newRow("plan without token") << "plan" << qint64(4) << "" << true << unauthorized;
        // A line break could not stand in an Authorization header, so such a token is expected to
        // count as unauthorized just as an empty one does.
        QTest::newRow("token with a line break") << "preview" << qint64(4) << "a\nb" << true << unauthorized;
        QTest::newRow("preview without base URL") << "preview" << qint64(4) << "t" << false << unavailable;
        QTest::newRow("exclude without base URL") << "exclude" << qint64(4) << "t" << false << unavailable;
    }
    void refusedBeforeSending()
    {
        QFETCH(QString, op);
        QFETCH(qint64, revision);
        QFETCH(QString, token);
        QFETCH(bool, baseURL);
        QFETCH(QString, expected);
        if (!baseURL)
            client_.baseURL.reset();
        // A reply that would be accepted is scripted on purpose. If the call were sent after all,
        // run() would report success and the comparison would fail, besides the request showing up
        // in the transport.
        respondWithSuccess(op);
        QCOMPARE(run(op, revision, token).failure, expected);
        QVERIFY(transport_->requests.isEmpty());
    }

    void previewChecks_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("accepted");
        const auto withRows = [](QJsonArray items) { return previewJSON(items); };
        // Makes a preview with a single row, so the given times or window are the only thing that
        // differs from an accepted reply.
        const auto timed = [&](QJsonObject changes) { return withRows({row("row-1", changes)}); };
        QTest::newRow("complete") << previewJSON() << true;
        QTest::newRow("revision -1") << patched(previewJSON(), {{"material_revision", -1}}) << false;
        // Plan and revision are both optional, so their absence passes; the row above shows that a
        // revision which is present must not be negative.
        QTest::newRow("no revision and no plan") << QJsonObject{{"status", "none"}} << true;
        QTest::newRow("plan without items")
            << QJsonObject{{"status", "ready"}, {"plan", QJsonObject{}}} << true;
        QTest::newRow("repeated id") << withRows({row("row-1"), row("row-1")}) << false;
        QTest::newRow("empty id") << withRows({row("")}) << false;
        QTest::newRow("blank quote") << withRows({row("row-1", {{"quote", " \n\t\r\n "}})}) << false;
        // Equal times are accepted, so the rule is end >= start: 4 to 4 passes and 5 to 4 fails.
        QTest::newRow("start 4, end 4") << timed({{"start_time", 4}, {"end_time", 4}}) << true;
        QTest::newRow("start 5, end 4") << timed({{"start_time", 5}, {"end_time", 4}}) << false;
        // An end without a start is allowed but still has its own lower bound, so 3 passes and -1
        // fails though there is no start to compare with.
        QTest::newRow("end 3 without start") << timed({{"end_time", 3}}) << true;
        QTest::newRow("end -1 without start") << timed({{"end_time", -1}}) << false;
        QTest::newRow("start -0.5") << timed({{"start_time", -0.5}}) << false;
        QTest::newRow("window 2 to 1") << timed({{"window", window(2, 1, 1)}}) << false;
        QTest::newRow("window of 0 segments") << timed({{"window", window(1, 2, 0)}}) << false;
        QTest::newRow("window from -1") << timed({{"window", window(-1, 2, 1)}}) << false;
        // A window may have no length, but it must cover at least one segment: 1 to 1 with 1
        // segment passes, while 1 to 2 with 0 segments fails.
        QTest::newRow("window 1 to 1") << timed({{"window", window(1, 1, 1)}}) << true;
    }
    void previewChecks()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(bool, accepted);
        respond(200, bytes(reply));
        LiveAudioStoryPlanAPI plans(client_);
        const auto preview =
            QCoro::waitFor(plans.storyPlanPreview(project, file, false, QStringLiteral("t"), {}));
        if (!accepted) {
            // QVERIFY leaves the slot when it fails, so error() is read only if the call really
            // failed. The same holds for the dereference of an accepted preview further down.
            QVERIFY(!preview);
            QCOMPARE(describe(preview.error()), api(APIError::invalidResponse));
            return;
        }
        QVERIFY(preview);
        // Returned as decoded, unchanged.
        QCOMPARE(*preview, coding::decodeJSON<GeneratedAPI::StoryPlanPreviewResponse>(bytes(reply)).value());
    }

    void versionReadChecks_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<bool>("accepted");
        const QJsonValue otherStory(upper(otherID));
        QTest::newRow("plan") << "plan" << QJsonObject{} << true;
        // Accepted although items_total stays 2, so the counts are not required to match the rows
        // when the list is left out.
        QTest::newRow("plan without items") << "plan" << QJsonObject{{"items", absent}} << true;
        QTest::newRow("plan of another version")
            << "plan" << QJsonObject{{"story_version_id", otherStory}} << false;
        // The base reply has a total of 2, so 3 reachable breaks reachable <= total.
        QTest::newRow("plan with reachable over total")
            << "plan" << QJsonObject{{"items_reachable", 3}} << false;
        // Reachable is lowered to 0 together with the total, so 0 <= 0 still holds and only
        // covered 1 against total 0 breaks the rule.
        QTest::newRow("plan with total under covered")
            << "plan" << QJsonObject{{"items_total", 0}, {"items_reachable", 0}} << false;
        QTest::newRow("plan with negative schema") << "plan" << QJsonObject{{"schema_version", -1}} << false;
        QTest::newRow("plan with missing segments -1")
            << "plan" << QJsonObject{{"items", QJsonArray{row("a", {{"window_missing_segments", -1}})}}}
            << false;
        QTest::newRow("plan with a blank quote")
            << "plan" << QJsonObject{{"items", QJsonArray{row("a", {{"quote", " "}})}}} << false;
        QTest::newRow("plan with a repeated id")
            << "plan" << QJsonObject{{"items", QJsonArray{row("a"), row("a")}}} << false;
        QTest::newRow("drops") << "drops" << QJsonObject{} << true;
        QTest::newRow("drops without records") << "drops" << QJsonObject{{"records", absent}} << true;
        // The body is well formed, but its id is not the story that run() asked for, so the reply
        // must not be taken for the requested version.
        QTest::newRow("drops of another version")
            << "drops" << QJsonObject{{"story_version_id", otherStory}} << false;
        QTest::newRow("drops truncated -1") << "drops" << QJsonObject{{"truncated", -1}} << false;
        QTest::newRow("drops total -1") << "drops" << QJsonObject{{"total_dropped", -1}} << false;
        QTest::newRow("drops stored -1") << "drops" << QJsonObject{{"records_stored", -1}} << false;
    }
    void versionReadChecks()
    {
        QFETCH(QString, op);
        QFETCH(QJsonObject, changes);
        QFETCH(bool, accepted);
        // An empty set of changes leaves the standard reply as it is, which makes the rows "plan"
        // and "drops" the accepted baseline for the others.
        respond(200, bytes(patched(op == u"plan" ? planJSON() : dropsJSON(), changes)));
        QCOMPARE(run(op).failure, accepted ? QString() : api(APIError::invalidResponse));
    }

    // JSON cannot carry NaN or infinity, but a lenient decoder could: the checks refuse them.
    void checksRefuseNonFiniteTimes()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // Filled by position, so this list depends on the order of the fields in the generated
        // struct. The times and the window start out unset.
        GeneratedAPI::StoryPlanPreviewItemResponse item{QStringLiteral("r"),
                                                        QStringLiteral("opening"),
                                                        QStringLiteral("Yes."),
                                                        {},
                                                        QString(),
                                                        {},
                                                        {},
                                                        {},
                                                        {},
                                                        false,
                                                        false,
                                                        false};
        GeneratedAPI::StoryPlanPreviewResponse preview{
            QStringLiteral("ready"), {}, GeneratedAPI::StoryPlanPreviewPlan{}, {}, {}};
        // Each call changes a fresh copy of the item and replaces the whole list, so one bad value
        // does not carry over into the next check.
        const auto check = [&](auto change) {
            auto changed = item;
            change(changed);
            preview.plan->items = QList{changed};
            return isValidStoryPlanPreview(preview);
        };
        // The unchanged item must pass first; otherwise the refusals below could come from some
        // other field and prove nothing about the times.
        QVERIFY(check([](auto &) {}));
        // NaN compares false with every number, so tests such as "below 0" or "end before start"
        // would let it through. A positive infinity passes them too, as it lies after any finite
        // start. Both need an explicit test for finite values.
        QVERIFY(!check([&](auto &i) { i.startTime = nan; }));
        QVERIFY(!check([&](auto &i) { i.endTime = inf; }));
        QVERIFY(!check([&](auto &i) { i.window = GeneratedAPI::StoryPlanWindow{nan, 1, 1}; }));
        QVERIFY(!check([&](auto &i) { i.window = GeneratedAPI::StoryPlanWindow{0, inf, 1}; }));

        GeneratedAPI::StoryPlanResponse plan;
        plan.storyVersionId = story;
        plan.items = QList{GeneratedAPI::StoryPlanItemResponse{}};
        plan.items->first().id = QStringLiteral("r");
        plan.items->first().quote = QStringLiteral("Yes.");
        plan.itemsTotal = 1;
        // The same baseline step for the version plan: it is accepted before the start time is
        // changed, so the refusal after it is due to that change.
        QVERIFY(isValidStoryPlan(plan, story));
        plan.items->first().startTime = -inf;
        QVERIFY(!isValidStoryPlan(plan, story));
    }

    void replyFailures_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QString invalid = api(APIError::invalidResponse);
        const QByteArray json("application/json");
        const QString conflict = QStringLiteral("conflict(4,6,t-1)");
        // The body is a valid preview, which shows that the status alone decides: a build accepts
        // 200 and no other success code seen here, neither 201 nor 204.
        QTest::newRow("build answered 201")
            << "build" << 201 << json << bytes(previewJSON()) << "httpStatus(201)";
        QTest::newRow("build answered 204") << "build" << 204 << json << QByteArray() << "httpStatus(204)";
        // A read sends no expected revision, so 409 stays a plain HTTP status even with a
        // well-formed conflict body. The writes below turn the same body into a revision conflict.
        QTest::newRow("preview answered 409")
            << "preview" << 409 << json << conflictBody() << "httpStatus(409)";
        QTest::newRow("plan answered 409") << "plan" << 409 << json << conflictBody() << "httpStatus(409)";
        QTest::newRow("drops answered 422")
            << "drops" << 422 << json << QByteArray() << api(APIError::validation);
        QTest::newRow("preferences answered 422")
            << "prefs" << 422 << json << QByteArray() << api(APIError::validation);
        QTest::newRow("preferences answered 401")
            << "prefs" << 401 << json << QByteArray() << api(APIError::unauthorized);
        // The media type has to match regardless of case, surrounding spaces and parameters;
        // text/plain with the same body is refused further down.
        QTest::newRow("preferences conflict with charset")
            << "prefs" << 409 << QByteArray(" Application/JSON ; charset=utf-8") << conflictBody()
            << conflict;
        QTest::newRow("include conflict") << "include" << 409 << json << conflictBody() << conflict;
        QTest::newRow("exclude conflict") << "exclude" << 409 << json << conflictBody() << conflict;
        // The body names expected revision 5 while the request sent 4, so it does not answer this
        // request and counts as an invalid response, not a conflict.
        QTest::newRow("conflict for another revision")
            << "include" << 409 << json << conflictBody(5) << invalid;
        QTest::newRow("conflict as plain text")
            << "prefs" << 409 << QByteArray("text/plain") << conflictBody() << invalid;
        QTest::newRow("empty conflict") << "include" << 409 << json << QByteArray() << invalid;
        // Trailing spaces are valid JSON whitespace, so this body and the next differ in length
        // alone. The limit is inclusive: 4096 bytes are still read as a conflict and 4097 are
        // refused.
        QTest::newRow("conflict of 4097 bytes")
            << "exclude" << 409 << json
            << conflictBody().append(QByteArray(4097 - conflictBody().size(), ' ')) << invalid;
        QTest::newRow("conflict body of 4096 bytes")
            << "exclude" << 409 << json
            << conflictBody().append(QByteArray(4096 - conflictBody().size(), ' ')) << conflict;
        // A save reply goes through the same checks as a preview read, so a repeated row id fails
        // here as well. It parses as JSON, hence invalidResponse, while the next row fails earlier
        // with a decoding error.
        QTest::newRow("preferences reply breaks the preview check")
            << "prefs" << 200 << json << bytes(previewJSON({row("x"), row("x")})) << invalid;
        QTest::newRow("preferences reply not JSON")
            << "prefs" << 200 << json << QByteArray("saved") << api(APIError::decoding);
        QTest::newRow("include for another segment")
            << "include" << 200 << json << bytes(overrideJSON(otherID)) << invalid;
        // 204 means no content, so a body contradicts the status and is refused even though it is
        // valid JSON. The next row shows that 200 is not accepted for a removal either.
        QTest::newRow("exclude answered 204 with a body")
            << "exclude" << 204 << json << QByteArray("{}") << invalid;
        QTest::newRow("exclude answered 200")
            << "exclude" << 200 << json << QByteArray() << "httpStatus(200)";
    }
    void replyFailures()
    {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // The header name is in lower case here, so the conflict rows also depend on it being
        // found whatever its case.
        respond(status, body, {{"content-type", contentType}});
        QCOMPARE(run(op).failure, expected);
        QCOMPARE(transport_->requests.size(), 1); // never retried
    }

    void revisionEvidence_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("header"); // null: no header
        QTest::addColumn<QJsonValue>("body");   // the preview's material_revision
        QTest::addColumn<QString>("expected");
        const QJsonValue none = absent;
        QTest::newRow("header and body agree")
            << "prefs" << QByteArray("12") << QJsonValue(12) << "value(12)";
        QTest::newRow("body only") << "prefs" << QByteArray() << QJsonValue(12) << "value(12)";
        QTest::newRow("header and body differ") << "prefs" << QByteArray("12") << QJsonValue(13) << "invalid";
        // The header is not ignored when it cannot be read: "1.0" gives invalid although the body
        // holds a usable 1.
        QTest::newRow("unusable header") << "prefs" << QByteArray("1.0") << QJsonValue(1) << "invalid";
        QTest::newRow("neither") << "prefs" << QByteArray() << none << "missing";
        QTest::newRow("include without header") << "include" << QByteArray() << none << "missing";
        // A leading plus sign is accepted and "+8" gives 8, while "-8" below is invalid. For the
        // override writes the body column is not used.
        QTest::newRow("include") << "include" << QByteArray("+8") << none << "value(8)";
        QTest::newRow("exclude") << "exclude" << QByteArray("8") << none << "value(8)";
        QTest::newRow("exclude with a negative header") << "exclude" << QByteArray("-8") << none << "invalid";
    }
    void revisionEvidence()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, header);
        QFETCH(QJsonValue, body);
        QFETCH(QString, expected);
        HTTPHeaderFields headers;
        // A null value means the header is not sent at all, which is what leads to "missing" when
        // the body has no revision either.
        if (!header.isNull())
            headers.append({"x-material-revision", header});
        respondWithSuccess(op, headers);
        // Replaces the reply scripted just above, since the standard preview always has revision
        // 11. A null body value makes patched() remove the member, which gives the rows without a
        // revision in the body.
        if (op == u"prefs")
            respond(200, bytes(patched(previewJSON(), {{"material_revision", body}})), headers);
        const Outcome outcome = run(op);
        QCOMPARE(outcome.failure, QString()); // an unusable revision is the caller's to judge
        QCOMPARE(outcome.evidence, expected);
        if (op == u"prefs") {
            // Checked for each "prefs" row, including those whose evidence is invalid or missing:
            // the saved preview must still reach the caller.
            QVERIFY(saved_);
            QCOMPARE(saved_->preview.prefs->mode, QStringLiteral("strict"));
        }
    }
};

TAVLIN_TEST(StoryPlanOperationsTest)

} // namespace story_plan_operations_test

#include "StoryPlanOperationsTest.moc"
