/*
 * Runs the review, preflight and approval of a legacy audio transcript against scripted HTTP
 * replies and a receipt store, without a network. JSON builders make the service's answers,
 * helpers queue them and wait for the coroutine, and the describe overloads turn the outcome into
 * a short string that the data tables compare. Test slots share the transport, store and client,
 * which init rebuilds. Replies must be queued in the order the operations ask: file list, summary
 * and preflight for a review; the approval, then file list and summary, when an approval is read
 * back.
 */
#include "api/operations/LegacyAudioApprovalOperations.h"

#include "api/RecordTestSupport.h"
#include "api/ScriptedTransport.h"
#include "content/InMemoryAudioTranscriptReviewReceiptStore.h"
#include "content/UnavailableAudioTranscriptReviewReceiptStore.h"
#include "core/Sleep.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QTest>

namespace legacy_audio_approval_operations_test {

// GCC 12 takes the error variants copied into std::unexpected in these tables for possibly
// uninitialised (a false positive of its variant inlining).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// These ids appear a second time as text, in the constants below or inside the JSON builders. Both
// spellings must stay equal, because the operations match reply text against the QUuid values they
// were given.
const QUuid projectID = QUuid::fromString(u"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22");
const QUuid fileID = QUuid::fromString(u"0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");
const QUuid receiptID = QUuid::fromString(u"2d2f9b84-4d2a-4b74-9f63-8c7fac9e3a33");
const QUuid runID = QUuid::fromString(u"c0ffee00-1234-4abc-9def-0123456789ab");
const QUuid selectsID = QUuid::fromString(u"66666666-7777-4888-9999-aaaaaaaaaaaa");
const QUuid transcriptID = QUuid::fromString(u"bbbbbbbb-cccc-4ddd-8eee-ffffffffffff");
const char *const project = "6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22";
// The other project and file stand for well-formed ids that were not asked for, so rows using them
// fail on the mismatch and not on parsing.
const char *const otherProject = "7a2d44d9-57c6-4d27-8a1b-64d2c54c6e33";
const char *const file = "0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11";
const char *const otherFile = "1c1e8a73-3c1f-4a63-8e52-7b6e9b8d2f22";
// Built from the ids above at start-up. Objects of one source file are initialised in order of
// definition, so this must stay below them or it would copy ids that are not yet set.
const AudioTranscriptReviewReceipt storedReceipt{projectID, fileID, receiptID};

// Gives each kind its own name, so a failed comparison prints words. A kind without a case yields
// an empty string, which no table row expects, so the row using it fails.
QString describe(const LegacyAudioApprovalServiceError &error)
{
    using K = LegacyAudioApprovalServiceError::Kind;
    switch (error.kind) {
    case K::serviceDisabled:
        return u"serviceDisabled"_s;
    case K::authenticationRequired:
        return u"authenticationRequired"_s;
    case K::connectionUnavailable:
        return u"connectionUnavailable"_s;
    case K::staleState:
        return u"staleState"_s;
    case K::notCompleted:
        return u"notCompleted"_s;
    case K::partialTranscript:
        return u"partialTranscript"_s;
    case K::degradedTranscript:
        return u"degradedTranscript"_s;
    case K::transcriptTooLarge:
        return u"transcriptTooLarge"_s;
    case K::sourceBindingInvalid:
        return u"sourceBindingInvalid"_s;
    case K::serviceUnavailable:
        return u"serviceUnavailable"_s;
    case K::invalidServerState:
        return u"invalidServerState"_s;
    }
    return {};
}

// Flattens the three sources of failure into one string. Service and store errors are asked for
// first; what remains must be a call error, since it is dereferenced without a test.
QString describe(const LegacyAudioApprovalFailure &failure)
{
    if (const auto *service = failure.serviceError())
        return describe(*service);
    if (failure.storeError())
        return u"store error"_s;
    const APICallError &call = *failure.callError();
    // Cancellation is told apart before the API error is looked at, so a stopped call is never
    // reported as "other".
    if (call.isCancelled())
        return u"cancelled"_s;
    const APIError *api = call.apiError();
    if (!api)
        return u"other"_s;
    switch (api->kind) {
    case APIError::Kind::httpStatus:
        // The status stays in the text so that a test can tell which of two failing reads was
        // reported, for example 500 from the file list against 404 from the summary.
        return u"httpStatus(%1)"_s.arg(api->statusCode);
    case APIError::Kind::unauthorized:
        return u"unauthorized"_s;
    case APIError::Kind::forbidden:
        return u"forbidden"_s;
    case APIError::Kind::decoding:
        return u"decoding"_s;
    case APIError::Kind::contractUnavailable:
        return u"contractUnavailable"_s;
    default:
        return u"api error"_s;
    }
}

QString describe(ScenarioGenerationServiceBlocker blocker)
{
    switch (blocker) {
    case ScenarioGenerationServiceBlocker::approvedVersionCapability:
        return u"approvedVersion"_s;
    case ScenarioGenerationServiceBlocker::resultWriteCapability:
        return u"resultWrite"_s;
    case ScenarioGenerationServiceBlocker::approvedVersionAndResultWriteCapabilities:
        return u"both"_s;
    }
    return {};
}

// Keeps the one detail that separates similar outcomes: the transcript revision of an existing
// approval, as in "alreadyApproved(3)", or the blocker of a disabled service, as in
// "serviceDisabled(both)". A failed outcome goes to the failure overload, so success and failure
// share one expected column.
QString describe(const LegacyAudioApprovalOutcome<LegacyAudioApprovalReview> &outcome)
{
    if (!outcome)
        return describe(outcome.error());
    using R = LegacyAudioApprovalReview;
    if (outcome->get<R::Required>())
        return u"required"_s;
    if (const auto *approved = outcome->get<R::AlreadyApproved>())
        return u"alreadyApproved(%1)"_s.arg(approved->pins.projectTranscriptRevision);
    if (const auto *disabled = outcome->get<R::ServiceDisabled>())
        return u"serviceDisabled(%1)"_s.arg(describe(disabled->blocker));
    return u"notApplicable"_s;
}

// The defaults describe the file the tests ask for, completed and at content revision 4. That 4
// also stands in the preflight object, the approval object and the context; changing it in one
// place alone makes the passing rows fail.
JSONValue::Object fileObject(const char *id = file, qint64 revision = 4, const char *status = "completed",
                             const char *projectText = project)
{
    return {{"id", id},
            {"project_id", projectText},
            {"filename", "interview.m4a"},
            {"content_type", "audio/mp4"},
            {"size_bytes", 2048},
            {"duration_seconds", nullptr},
            {"content_revision", revision},
            {"status", status},
            {"original_name", nullptr},
            {"created_at", "2026-01-02T03:04:05Z"},
            {"updated_at", "2026-01-02T03:04:05Z"},
            {"resolved_locale", "en"}};
}

// The body is a bare array in the given order, and duplicates are kept, which the row with the
// requested file twice needs.
QByteArray listOf(std::initializer_list<JSONValue::Object> files)
{
    JSONValue::Array array;
    for (const auto &object : files)
        array.push_back(object);
    return text(JSONValue(std::move(array)));
}

// Only the two flags the review gates on vary; the rest stay true so that no other flag can
// explain a disabled outcome. With pin false and writes true the expected blocker is
// approvedVersion, with the values swapped it is resultWrite, and with both false it is both.
JSONValue::Object capabilities(bool pin, bool writes)
{
    return {{"material_read", true},
            {"workspace_jobs_read", true},
            {"sync_lifecycle", true},
            {"sync_exact_result_read", true},
            {"approved_downstream_pin", pin},
            {"audio_selects", true},
            {"project_transcript_read", true},
            {"project_transcript_mutations", true},
            {"audio_select_suggestions", true},
            {"downstream_audio_writes", writes}};
}

// The review state is free text so that rows can pass "pending" or "Approved"; only the exact
// lower-case "approved" counts as approved.
JSONValue syncRun(const char *reviewState = "approved")
{
    return JSONValue::Object{{"id", "c0ffee00-1234-4abc-9def-0123456789ab"},
                             {"review_state", reviewState},
                             {"revision_token", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
                             {"approved_by_user_id", nullptr},
                             {"approved_at", nullptr}};
}

// The revision defaults to 3 while the approval reply carries 2, so the pins in a result show
// whether they came from the summary or from the reply.
JSONValue selects(qint64 revision = 3, bool outdated = false)
{
    return JSONValue::Object{{"id", "66666666-7777-4888-9999-aaaaaaaaaaaa"},
                             {"project_transcript_id", "bbbbbbbb-cccc-4ddd-8eee-ffffffffffff"},
                             {"project_transcript_revision", revision},
                             {"outdated", outdated}};
}

// Without arguments this is a project with nothing approved and both gated capabilities on, which
// lets a review go on to the preflight. Run and selects are separate so that a row can supply one
// without the other.
QByteArray summary(JSONValue run = nullptr, JSONValue chosen = nullptr,
                   JSONValue::Object flags = capabilities(true, true), const char *projectText = project)
{
    return text(JSONValue::Object{{"project_id", projectText},
                                  {"revision", nullptr},
                                  {"updated_at", "2026-01-02T03:04:05Z"},
                                  {"approved_sync_run", std::move(run)},
                                  {"approved_audio_selects", std::move(chosen)},
                                  {"capabilities", std::move(flags)}});
}

// The answer names the file and content revision it speaks for, and the review checks both against
// its own. Approvable and the failure code are set independently so that contradictory answers can
// be built.
JSONValue::Object preflightObject(bool approvable = true, JSONValue code = nullptr, qint64 revision = 4,
                                  const char *source = file)
{
    return {{"contract_version", "legacy-audio-generator-v1"},
            {"source_file_id", source},
            {"source_content_revision", revision},
            {"approvable", approvable},
            {"failure_code", std::move(code)}};
}

JSONValue::Object approvalObject()
{
    return {{"contract_version", "legacy-audio-generator-v1"},
            {"sync_run_id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"project_transcript_id", "bbbbbbbb-cccc-4ddd-8eee-ffffffffffff"},
            {"project_transcript_revision", 2},
            {"audio_selects_version_id", "66666666-7777-4888-9999-aaaaaaaaaaaa"},
            {"source_file_id", file},
            {"source_content_revision", 4}};
}

// A reply body of exactly `size` bytes: the object padded with trailing spaces.
QByteArray padded(const JSONValue::Object &object, qsizetype size)
{
    // Trailing spaces are legal JSON whitespace, so the padded body decodes as before and only its
    // length can change the outcome. The size must not be below the object's own length, or the
    // count of spaces would be negative.
    QByteArray body = text(object);
    return body + QByteArray(size - body.size(), ' ');
}

// Wraps the code as an object under "detail", the one shape from which a refusal's code is read. A
// plain text detail or a numeric code is tested separately as unreadable.
QByteArray detailCode(const char *code)
{
    return text(JSONValue::Object{{"detail", JSONValue::Object{{"code", code}}}});
}

// Spelled out by hand because the test compares the request byte for byte: keys in alphabetical
// order, no spaces, ids in upper case, and missing expectations written as null and not left out.
// Request URLs use the lower-case form of the same ids.
QByteArray approveBody(bool expectations)
{
    const QByteArray run = expectations ? R"("C0FFEE00-1234-4ABC-9DEF-0123456789AB")" : "null";
    const QByteArray chosen = expectations ? R"("66666666-7777-4888-9999-AAAAAAAAAAAA")" : "null";
    return R"({"expected_approved_audio_selects_version_id":)" + chosen +
           R"(,"expected_approved_sync_run_id":)" + run +
           R"(,"expected_content_revision":4,"file_id":"0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11"})";
}

// One review: the two reads, the receipt store and the preflight answer.
struct Scenario
{
    // Left untouched, these defaults lead through all three requests to "required", so each row
    // changes just what it is about. The list also holds a second file, so the review has to pick
    // the requested one by id.
    int filesStatus = 200;
    QByteArray files = listOf({fileObject(otherFile), fileObject()});
    int summaryStatus = 200;
    // The namespace is spelled out because the member of the same name hides the function inside
    // this struct.
    QByteArray summary = legacy_audio_approval_operations_test::summary();
    bool receipt = false;
    bool storeUnavailable = false;
    int preflightStatus = 200;
    QByteArray preflight = text(preflightObject());
};

// Builds what an approval is given after a review: the content revision 4 and, on request, the
// receipt and the approved versions seen then. The receipt flag has to agree with the store's
// content, or the approval ends as staleState before anything is sent.
LegacyAudioApprovalContext context(bool withReceipt, bool withExpectations = false)
{
    return {projectID,
            fileID,
            4,
            withExpectations ? std::optional(runID) : std::nullopt,
            withExpectations ? std::optional(selectsID) : std::nullopt,
            withReceipt ? std::optional(storedReceipt) : std::nullopt};
}

// The file list fails after a moment; the summary read waits until it is stopped.
class SlowReadsTransport final : public HTTPTransport
{
public:
    // Filled when a request arrives and not when it ends, so it shows that the summary read began
    // although the file list had not yet failed.
    QStringList started;
    bool summaryStopped = false;

    // Chooses its behaviour by the end of the path, since one transport serves both reads. The
    // file list's answer is the only one that can decide the review, because the summary read ends
    // as cancelled whichever way its sleep finishes.
    QCoro::Task<HTTPSendResult> send(HTTPRequest request, qint64, bool, std::stop_token stop) override
    {
        const QString path = request.url.path();
        started.append(path.section(u'/', -1));
        if (path.endsWith(u"/files")) {
            // The short pause leaves time for the second read to start. It gets an empty stop
            // token, so it runs to its end even if a stop is requested.
            co_await sleepFor(std::chrono::milliseconds(20), {});
            HTTPResponse response;
            response.statusCode = 500;
            co_return response;
        }
        const auto slept = co_await sleepFor(test::outlastsPrompt(), stop);
        // A sleep cut short by the stop token gives no value, so the flag is set only when the
        // read was really stopped and stays false if the wait ran out.
        summaryStopped = !slept;
        co_return std::unexpected(HTTPTransportFailure::cancelled);
    }
};

} // namespace

class LegacyAudioApprovalOperationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedTransport> transport_;
    std::shared_ptr<InMemoryAudioTranscriptReviewReceiptStore> store_;
    APIClient client_;

    // The same store is held twice: by the client, which the operations use, and by its concrete
    // type, through which tests read the receipts left afterwards. Replacing just one of the two
    // would make those checks look at the wrong store.
    void useStore(QList<AudioTranscriptReviewReceipt> receipts)
    {
        store_ = std::make_shared<InMemoryAudioTranscriptReviewReceiptStore>(std::move(receipts));
        client_.transcriptReviewReceiptStore = store_;
    }

    // Queues all three replies even when the review should end after two requests. An early end
    // then shows in the request count, and a review that wrongly went on would get a valid
    // preflight answer and fail the row.
    LegacyAudioApprovalOutcome<LegacyAudioApprovalReview> review(const Scenario &scenario)
    {
        transport_->reply(scenario.filesStatus, scenario.files);
        transport_->reply(scenario.summaryStatus, scenario.summary);
        transport_->reply(scenario.preflightStatus, scenario.preflight);
        if (scenario.receipt)
            useStore({storedReceipt});
        // Comes after the receipt step so that the unavailable store wins when both flags are set.
        // It replaces the client's store only; store_ keeps pointing to the in-memory one.
        if (scenario.storeUnavailable)
            client_.transcriptReviewReceiptStore =
                std::make_shared<UnavailableAudioTranscriptReviewReceiptStore>();
        return QCoro::waitFor(legacyAudioApprovalReview(client_, projectID, fileID, u"tok"_s, {}));
    }

    LegacyAudioApprovalOutcome<ScenarioGenerationPins> approve(LegacyAudioApprovalContext approvalContext)
    {
        return QCoro::waitFor(approveLegacyAudio(client_, std::move(approvalContext), u"tok"_s, {}));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so scripted
    // replies, recorded requests and receipts never carry over. The store starts empty, which
    // matches a context built without a receipt.
    void init()
    {
        transport_ = std::make_shared<ScriptedTransport>();
        client_ = APIClient{QUrl(u"https://api.example.test/api"_s), transport_, nullptr};
        useStore({});
    }

    // The request count is half of each expectation: 2 means the review was settled by the file
    // list, summary and receipt store, 3 means the preflight was asked as well.
    void review_data()
    {
        QTest::addColumn<Scenario>("scenario");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("requests");
        const auto row = [](const char *name, Scenario scenario, const char *outcome, int requests) {
            QTest::newRow(name) << scenario << QString::fromLatin1(outcome) << requests;
        };
        const auto withFiles = [](QByteArray files) {
            Scenario scenario;
            scenario.files = std::move(files);
            return scenario;
        };
        const auto withSummary = [](QByteArray body, bool receipt = false) {
            Scenario scenario;
            scenario.summary = std::move(body);
            scenario.receipt = receipt;
            return scenario;
        };
        const auto withPreflight = [](JSONValue::Object body) {
            Scenario scenario;
            scenario.preflight = text(body);
            return scenario;
        };

        row("nothing approved yet", Scenario{}, "required", 3);
        // The foreign entry is not the requested file, which is present and valid, yet one file of
        // another project makes the whole list unusable.
        row("file of another project",
            withFiles(listOf({fileObject(otherFile, 4, "completed", otherProject), fileObject()})),
            "invalidServerState", 2);
        row("requested file twice", withFiles(listOf({fileObject(), fileObject()})), "invalidServerState", 2);
        row("requested file missing", withFiles(listOf({fileObject(otherFile)})), "invalidServerState", 2);
        // The status is "processing" on purpose. That alone would give notCompleted, so the
        // expected invalidServerState shows that the revision is checked before the status.
        row("content revision 0", withFiles(listOf({fileObject(file, 0, "processing")})),
            "invalidServerState", 2);
        row("still processing", withFiles(listOf({fileObject(file, 4, "processing")})), "notCompleted", 2);
        row("status in another letter case", withFiles(listOf({fileObject(file, 4, "Completed")})),
            "notCompleted", 2);
        // Two reasons to stop are given at once, an unfinished file and both capabilities off; the
        // file's status has to be the one reported.
        Scenario processingAndDisabled = withFiles(listOf({fileObject(file, 4, "processing")}));
        processingAndDisabled.summary = summary(nullptr, nullptr, capabilities(false, false));
        row("status before capabilities", processingAndDisabled, "notCompleted", 2);
        row("summary of another project",
            withSummary(summary(nullptr, nullptr, capabilities(true, true), otherProject)),
            "invalidServerState", 2);

        // The gate decides before the receipt store is read.
        Scenario disabled = withSummary(summary(nullptr, nullptr, capabilities(false, false)));
        // A store that cannot be read would turn the outcome into "store error", as the row below
        // these three shows. The scenario is reused with only its summary replaced, so the setting
        // holds for all three.
        disabled.storeUnavailable = true;
        row("both capabilities off", disabled, "serviceDisabled(both)", 2);
        disabled.summary = summary(nullptr, nullptr, capabilities(false, true));
        row("publishing off", disabled, "serviceDisabled(approvedVersion)", 2);
        disabled.summary = summary(nullptr, nullptr, capabilities(true, false));
        row("result writing off", disabled, "serviceDisabled(resultWrite)", 2);
        Scenario storeDown;
        storeDown.storeUnavailable = true;
        row("receipt store unavailable", storeDown, "store error", 2);

        // Without a receipt, an existing approval is accepted only if run and selects are both
        // there, the run is approved, the selects are not outdated and the revision is at least 1.
        // The rows after this one break one condition each and expect staleState.
        row("approved, no receipt", withSummary(summary(syncRun(), selects())), "alreadyApproved(3)", 2);
        row("approved but outdated, no receipt", withSummary(summary(syncRun(), selects(3, true))),
            "staleState", 2);
        row("run not approved, no receipt", withSummary(summary(syncRun("pending"), selects())), "staleState",
            2);
        row("revision 0, no receipt", withSummary(summary(syncRun(), selects(0))), "staleState", 2);
        row("run only, no receipt", withSummary(summary(syncRun(), nullptr)), "staleState", 2);
        row("selects only, no receipt", withSummary(summary(nullptr, selects())), "staleState", 2);
        // A receipt changes what an outdated approval means: it now leads on to the preflight,
        // where the same summary without a receipt was staleState. Half an approval, an unapproved
        // run or revision 0 stays staleState even with a receipt.
        row("receipt, nothing approved", withSummary(summary(), true), "required", 3);
        row("receipt, approved but outdated", withSummary(summary(syncRun(), selects(3, true)), true),
            "required", 3);
        row("receipt, run only", withSummary(summary(syncRun(), nullptr), true), "staleState", 2);
        row("receipt, selects only", withSummary(summary(nullptr, selects()), true), "staleState", 2);
        row("receipt, run not approved", withSummary(summary(syncRun("Approved"), selects()), true),
            "staleState", 2);
        row("receipt, revision 0", withSummary(summary(syncRun(), selects(0)), true), "staleState", 2);

        // The flag and the code must agree: approvable goes with no code, not approvable with one.
        // A 200 reply that breaks this is refused and neither half of it is believed.
        row("approvable with a code", withPreflight(preflightObject(true, "legacy_audio_transcript_empty")),
            "invalidServerState", 3);
        row("not approvable without a code", withPreflight(preflightObject(false)), "invalidServerState", 3);
        row("another content revision", withPreflight(preflightObject(true, nullptr, 5)),
            "invalidServerState", 3);
        row("another source file", withPreflight(preflightObject(true, nullptr, 4, otherFile)),
            "invalidServerState", 3);
        row("another contract",
            withPreflight(with(preflightObject(), u"contract_version"_s, "legacy-audio-generator-v2")),
            "invalidServerState", 3);
        // A 503 from the preflight becomes connectionUnavailable, while a failing status from the
        // two reads comes through unchanged, as httpStatus(404) does in the last row.
        Scenario preflightDown;
        preflightDown.preflightStatus = 503;
        row("preflight unavailable", preflightDown, "connectionUnavailable", 3);

        // The two statuses differ so that the outcome names its source: the file list's failure is
        // reported even though the summary failed too.
        Scenario filesFail;
        filesFail.filesStatus = 500;
        filesFail.summaryStatus = 401;
        row("both reads fail", filesFail, "httpStatus(500)", 2);
        Scenario summaryFail;
        summaryFail.summaryStatus = 404;
        row("summary read fails", summaryFail, "httpStatus(404)", 2);
    }
    void review()
    {
        QFETCH(Scenario, scenario);
        QFETCH(QString, outcome);
        QFETCH(int, requests);
        QCOMPARE(describe(review(scenario)), outcome);
        QCOMPARE(transport_->requests.size(), requests);
    }

    // Both reads are under way at once; when one fails the other is stopped and has ended
    // before the review reports the failure.
    void reviewReadsConcurrently()
    {
        auto transport = std::make_shared<SlowReadsTransport>();
        client_.transport = transport;
        QElapsedTimer timer;
        timer.start();
        const auto result =
            QCoro::waitFor(legacyAudioApprovalReview(client_, projectID, fileID, u"tok"_s, {}));
        QCOMPARE(describe(result), u"httpStatus(500)"_s);
        // The order is fixed as well as the overlap. Replies scripted in a queue are matched to
        // requests by position, so the other tests depend on the file list being asked for first.
        QCOMPARE(transport->started, (QStringList{u"files"_s, u"summary"_s}));
        QVERIFY(transport->summaryStopped);
        // The stopped flag does not say how soon the stop came; the timer bounds the whole review.
        QVERIFY(timer.elapsed() < test::promptBound().count());
    }

    // The mapping is not one to one: an empty and a partial transcript both become
    // partialTranscript. Codes are matched exactly, so an unknown one or a known one in capitals
    // is invalidServerState.
    void failureCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("not completed") << u"legacy_audio_transcript_not_completed"_s << u"notCompleted"_s;
        QTest::newRow("empty") << u"legacy_audio_transcript_empty"_s << u"partialTranscript"_s;
        QTest::newRow("partial") << u"legacy_audio_transcript_partial"_s << u"partialTranscript"_s;
        QTest::newRow("degraded") << u"legacy_audio_transcript_degraded"_s << u"degradedTranscript"_s;
        QTest::newRow("too large") << u"legacy_audio_transcript_too_large"_s << u"transcriptTooLarge"_s;
        QTest::newRow("binding") << u"legacy_audio_source_binding_invalid"_s << u"sourceBindingInvalid"_s;
        QTest::newRow("unknown") << u"legacy_audio_other"_s << u"invalidServerState"_s;
        QTest::newRow("other case") << u"LEGACY_AUDIO_TRANSCRIPT_EMPTY"_s << u"invalidServerState"_s;
    }
    // The same code reaches the client by two routes, as the failure code of a 200 preflight and
    // as the detail of a 422 approval reply, and both must give the same outcome.
    void failureCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, outcome);
        Scenario fromPreflight;
        fromPreflight.preflight = text(preflightObject(false, code));
        QCOMPARE(describe(review(fromPreflight)), outcome);

        // Drops whatever the review left scripted, so that the 422 is the next reply the approval
        // gets.
        transport_->outcomes.clear();
        transport_->reply(422, detailCode(code.toUtf8().constData()));
        QCOMPARE(describe(approve(context(false)).error()), outcome);
    }

    void reviewHandsOverWhatWasReviewed()
    {
        Scenario scenario;
        // Outdated selects together with a receipt are the case in which the review still ends as
        // Required while there are approved versions to hand over. The context must then carry the
        // run and selects ids as expectations, next to the receipt and revision 4.
        scenario.summary = summary(syncRun(), selects(3, true));
        scenario.receipt = true;
        const auto result = review(scenario);
        QVERIFY(result);
        const auto *required = result->get<LegacyAudioApprovalReview::Required>();
        QVERIFY(required);
        QCOMPARE(required->context, context(true, true));

        const HTTPRequest &preflight = transport_->requests.last();
        QCOMPARE(preflight.method, QByteArray("GET"));
        // The whole URL is compared, so the order of the query items counts: the expected revision
        // comes before the file id.
        QCOMPARE(preflight.url.toString(QUrl::FullyEncoded),
                 u"https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22/"
                 "legacy-audio-generator-inputs/preflight?expected_content_revision=4"
                 "&file_id=0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"_s);
        QCOMPARE(preflight.header("Accept"), QByteArray("application/json"));
        QCOMPARE(preflight.header("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(!preflight.header("Content-Type"));
        QVERIFY(preflight.body.isEmpty());
        QVERIFY(transport_->lastUnbounded);
        QVERIFY(transport_->requests.at(0).url.path().endsWith(u"/files"));
        QVERIFY(transport_->requests.at(1).url.path().endsWith(u"/workspace/summary"));
    }

    void approvalAlreadyDoneCarriesThePins()
    {
        Scenario scenario;
        scenario.summary = summary(syncRun(), selects());
        const auto result = review(scenario);
        QVERIFY(result);
        // Revision 3 and the transcript id come from the approved selects and the run id from the
        // sync run, so the pins are put together from two parts of the summary.
        QCOMPARE(*result, (LegacyAudioApprovalReview{LegacyAudioApprovalReview::AlreadyApproved{
                              {runID, transcriptID, 3, selectsID}}}));
    }

    void approveSendsTheExpectations_data()
    {
        QTest::addColumn<bool>("expectations");
        QTest::newRow("absent, written as null") << false;
        QTest::newRow("present") << true;
    }
    void approveSendsTheExpectations()
    {
        QFETCH(bool, expectations);
        useStore({storedReceipt});
        transport_->reply(200, text(approvalObject()));
        const auto result = approve(context(true, expectations));
        QVERIFY(result);
        // The pins are taken from the approval's own reply, hence revision 2. A successful
        // approval also consumes the receipt, so the same one cannot support a second approval.
        QCOMPARE(*result, (ScenarioGenerationPins{runID, transcriptID, 2, selectsID}));
        QVERIFY(store_->receipts().isEmpty());

        QCOMPARE(transport_->requests.size(), 1);
        const HTTPRequest &request = transport_->requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.url.toString(QUrl::FullyEncoded),
                 u"https://api.example.test/api/projects/6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22/"
                 "legacy-audio-generator-inputs/approve"_s);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(request.body, approveBody(expectations));
        QCOMPARE(request.timeout, std::chrono::milliseconds(60'000));
    }

    // The receipt the review rested on must still be the stored one; otherwise nothing is sent.
    void approveGuardsTheReceipt_data()
    {
        QTest::addColumn<bool>("contextReceipt");
        QTest::addColumn<QList<AudioTranscriptReviewReceipt>>("stored");
        QTest::addColumn<QString>("outcome");
        const QList<AudioTranscriptReviewReceipt> none;
        QTest::newRow("none then none") << false << none << u"ok"_s;
        QTest::newRow("same receipt") << true << QList{storedReceipt} << u"ok"_s;
        QTest::newRow("issued after the review") << false << QList{storedReceipt} << u"staleState"_s;
        QTest::newRow("removed after the review") << true << none << u"staleState"_s;
        // The stored receipt covers the same project and file and differs only in its own id, for
        // which the run id is borrowed. Finding some receipt for the file is therefore not enough;
        // it has to be the very one reviewed.
        QTest::newRow("issued anew") << true
                                     << QList<AudioTranscriptReviewReceipt>{{projectID, fileID, runID}}
                                     << u"staleState"_s;
    }
    void approveGuardsTheReceipt()
    {
        QFETCH(bool, contextReceipt);
        QFETCH(QList<AudioTranscriptReviewReceipt>, stored);
        QFETCH(QString, outcome);
        useStore(stored);
        transport_->reply(200, text(approvalObject()));
        const auto result = approve(context(contextReceipt));
        QCOMPARE(result ? u"ok"_s : describe(result.error()), outcome);
        QCOMPARE(transport_->requests.size(), result ? 1 : 0);
        // Success empties the store and sends one request. A stale receipt sends none and leaves
        // the store as it was, so "issued anew" ends with 0 requests and 1 receipt.
        QCOMPARE(store_->receipts().size(), result ? 0 : stored.size());
    }

    // Covers the preconditions checked locally: a content revision of at least 1, for approval and
    // preflight alike, a token that is not empty, and a base URL. The base URL is reset last
    // because every call after that would fail for want of it.
    void approveRefusesBeforeSending()
    {
        auto badContext = context(false);
        badContext.contentRevision = 0;
        QCOMPARE(describe(approve(badContext).error()), u"invalidServerState"_s);
        QCOMPARE(
            describe(QCoro::waitFor(legacyAudioApprovalPreflight(client_, badContext, u"tok"_s, {})).error()),
            u"invalidServerState"_s);
        // Calls the operation directly, since the approve helper always passes a token.
        QCOMPARE(describe(QCoro::waitFor(approveLegacyAudio(client_, context(false), QString(), {})).error()),
                 u"unauthorized"_s);
        client_.baseURL.reset();
        QCOMPARE(describe(approve(context(false)).error()), u"contractUnavailable"_s);
        QVERIFY(transport_->requests.isEmpty());
    }

    // Each body decodes and differs from a good reply in one field, so it is the comparison with
    // the request, or the lower bound of 1 on the transcript revision, that refuses it.
    void approvalReplyChecks_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("another contract")
            << text(with(approvalObject(), u"contract_version"_s, "legacy-audio-generator-v2"));
        QTest::newRow("another file") << text(with(approvalObject(), u"source_file_id"_s, otherFile));
        QTest::newRow("another revision") << text(with(approvalObject(), u"source_content_revision"_s, 5));
        QTest::newRow("transcript revision 0")
            << text(with(approvalObject(), u"project_transcript_revision"_s, 0));
    }
    void approvalReplyChecks()
    {
        QFETCH(QByteArray, body);
        useStore({storedReceipt});
        transport_->reply(200, body);
        QCOMPARE(describe(approve(context(true)).error()), u"invalidServerState"_s);
        // A reply that cannot be tied to this request must not use up the receipt.
        QCOMPARE(store_->receipts(), QList{storedReceipt});
    }

    // Both own-status operations classify replies alike; the approval is the one exercised here.
    void replyClassification_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("200") << 200 << text(approvalObject()) << u"ok"_s;
        // 4096 bytes is the largest body accepted. The same object padded by one more byte is
        // refused, and the limit holds for a 422 body too, whose code is then ignored.
        QTest::newRow("200 of 4096 bytes") << 200 << padded(approvalObject(), 4096) << u"ok"_s;
        QTest::newRow("200 of 4097 bytes")
            << 200 << padded(approvalObject(), 4097) << u"invalidServerState"_s;
        QTest::newRow("200 undecodable") << 200 << QByteArray("{}") << u"invalidServerState"_s;
        QTest::newRow("201") << 201 << text(approvalObject()) << u"invalidServerState"_s;
        QTest::newRow("401") << 401 << QByteArray() << u"authenticationRequired"_s;
        QTest::newRow("403") << 403 << QByteArray() << u"forbidden"_s;
        QTest::newRow("404") << 404 << QByteArray() << u"serviceUnavailable"_s;
        // A 409 means staleState whatever code it carries; only a 422 has its code read. The
        // degraded code here would otherwise give degradedTranscript.
        QTest::newRow("409 with a code")
            << 409 << detailCode("legacy_audio_transcript_degraded") << u"staleState"_s;
        QTest::newRow("422 with a code")
            << 422 << detailCode("legacy_audio_transcript_too_large") << u"transcriptTooLarge"_s;
        QTest::newRow("422 with a text detail")
            << 422 << text(JSONValue::Object{{"detail", "legacy_audio_transcript_too_large"}})
            << u"invalidServerState"_s;
        QTest::newRow("422 with a numeric code")
            << 422 << text(JSONValue::Object{{"detail", JSONValue::Object{{"code", 7}}}})
            << u"invalidServerState"_s;
        QTest::newRow("422 without a body") << 422 << QByteArray() << u"invalidServerState"_s;
        QTest::newRow("422 over 4096 bytes")
            << 422
            << padded(JSONValue::Object{{"detail",
                                         JSONValue::Object{{"code", "legacy_audio_transcript_too_large"}}}},
                      4097)
            << u"invalidServerState"_s;
        QTest::newRow("418") << 418 << QByteArray() << u"invalidServerState"_s;
        // 429 and 500 to 599 count as the service being out of reach for now. Statuses with no
        // meaning of their own, such as 201, 418 and 600, are invalidServerState.
        QTest::newRow("429") << 429 << QByteArray() << u"connectionUnavailable"_s;
        QTest::newRow("500") << 500 << QByteArray() << u"connectionUnavailable"_s;
        QTest::newRow("503") << 503 << QByteArray() << u"connectionUnavailable"_s;
        QTest::newRow("599") << 599 << QByteArray() << u"connectionUnavailable"_s;
        QTest::newRow("600") << 600 << QByteArray() << u"invalidServerState"_s;
    }
    void replyClassification()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        transport_->reply(status, body);
        const auto result = approve(context(false));
        QCOMPARE(result ? u"ok"_s : describe(result.error()), outcome);
        // The first send is the approval itself. Later ones may follow, because a status such as
        // 503 makes the operation read the service's state back; no reads are scripted for that
        // here, and the approval's own failure is what is expected.
        QVERIFY(transport_->unboundedSends.first());
    }

    // An approval whose reply was lost, failed on the service or could not be read may have been
    // applied: the service's approval is read back. Approved versions current for the reviewed
    // file revision are the approval, and the receipt is consumed as after a reply; anything
    // else keeps the failure and the receipt.
    void anApprovalWithoutAReplyIsReadBack_data()
    {
        QTest::addColumn<int>("status"); // of the approval's reply; 0: the connection was lost
        QTest::addColumn<QByteArray>("files");
        QTest::addColumn<int>("summaryStatus");
        QTest::addColumn<QByteArray>("summary");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("sent");
        const QByteArray files = listOf({fileObject(otherFile), fileObject()});
        const QByteArray approved = summary(syncRun(), selects(3));
        QTest::newRow("lost, approved since") << 0 << files << 200 << approved << u"pins 3"_s << 3;
        // The body sent with every status in this table is an empty object, so a 200 is a reply
        // that cannot be decoded and leaves open whether the approval took effect.
        QTest::newRow("unreadable reply, approved since")
            << 200 << files << 200 << approved << u"pins 3"_s << 3;
        QTest::newRow("503, approved since") << 503 << files << 200 << approved << u"pins 3"_s << 3;
        QTest::newRow("lost, still outdated")
            << 0 << files << 200 << summary(syncRun(), selects(3, true)) << u"connectionUnavailable"_s << 3;
        QTest::newRow("lost, nothing approved")
            << 0 << files << 200 << summary() << u"connectionUnavailable"_s << 3;
        QTest::newRow("lost, the run not approved")
            << 0 << files << 200 << summary(syncRun("pending"), selects(3)) << u"connectionUnavailable"_s
            << 3;
        // The file is now at revision 5 while revision 4 was reviewed. The approved versions may
        // belong to the new content, so they do not prove this approval and the lost connection
        // stays the outcome.
        QTest::newRow("lost, the file's content changed since")
            << 0 << listOf({fileObject(file, 5)}) << 200 << approved << u"connectionUnavailable"_s << 3;
        QTest::newRow("lost, the file gone")
            << 0 << listOf({fileObject(otherFile)}) << 200 << approved << u"connectionUnavailable"_s << 3;
        QTest::newRow("lost, another project's summary")
            << 0 << files << 200 << summary(syncRun(), selects(3), capabilities(true, true), otherProject)
            << u"connectionUnavailable"_s << 3;
        QTest::newRow("lost, the summary unreadable")
            << 0 << files << 500 << approved << u"connectionUnavailable"_s << 3;
        // A 409 is a definite answer, so one request is all that is sent, even though the scripted
        // reads would show approved versions.
        QTest::newRow("refused: nothing is read back")
            << 409 << files << 200 << approved << u"staleState"_s << 1;
    }
    void anApprovalWithoutAReplyIsReadBack()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, files);
        QFETCH(int, summaryStatus);
        QFETCH(QByteArray, summary);
        QFETCH(QString, outcome);
        QFETCH(int, sent);
        useStore({storedReceipt});
        if (status == 0)
            transport_->outcomes.push_back(std::unexpected(HTTPTransportFailure::transport));
        else
            transport_->reply(status, QByteArray("{}"));
        // The reads are queued behind the approval in the order they are asked for, file list
        // before summary. In the refused row they stay unused.
        transport_->reply(200, files);
        transport_->reply(summaryStatus, summary);
        const auto result = approve(context(true));
        QCOMPARE(result ? u"pins %1"_s.arg(result->projectTranscriptRevision) : describe(result.error()),
                 outcome);
        // Read back, the pins carry the summary's revision 3; revision 2 would be that of a normal
        // approval reply.
        if (result)
            QCOMPARE(*result, (ScenarioGenerationPins{runID, transcriptID, 3, selectsID}));
        QCOMPARE(transport_->requests.size(), sent);
        QCOMPARE(transport_->requests.first().method, QByteArray("POST"));
        // A read-back may only read. A second POST would risk applying the approval twice, so
        // everything after the first request must be a GET.
        for (const HTTPRequest &read : transport_->requests.mid(1))
            QCOMPARE(read.method, QByteArray("GET"));
        QCOMPARE(store_->receipts(), result ? QList<AudioTranscriptReviewReceipt>() : QList{storedReceipt});
    }

    // A broken connection and an answer that is not HTTP both become the service error
    // connectionUnavailable. Cancellation keeps its own outcome, so a caller can tell its own stop
    // from a connection problem.
    void transportFailures_data()
    {
        QTest::addColumn<HTTPTransportFailure>("failure");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("transport") << HTTPTransportFailure::transport << u"connectionUnavailable"_s;
        QTest::newRow("not HTTP") << HTTPTransportFailure::invalidResponse << u"connectionUnavailable"_s;
        QTest::newRow("cancelled") << HTTPTransportFailure::cancelled << u"cancelled"_s;
    }
    void transportFailures()
    {
        QFETCH(HTTPTransportFailure, failure);
        QFETCH(QString, outcome);
        transport_->outcomes.push_back(std::unexpected(failure));
        QCOMPARE(describe(approve(context(false)).error()), outcome);
        // The preflight has to translate a transport failure just as the approval did, so both are
        // held to the same expected outcome.
        auto preflight = QCoro::waitFor(legacyAudioApprovalPreflight(client_, context(false), u"tok"_s, {}));
        QCOMPARE(describe(preflight.error()), outcome);
    }
};

TAVLIN_TEST(LegacyAudioApprovalOperationsTest)

} // namespace legacy_audio_approval_operations_test

#include "LegacyAudioApprovalOperationsTest.moc"
